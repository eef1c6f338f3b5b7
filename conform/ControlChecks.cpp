// Select before operate, as IEEE 1815 asks: the matching operate, with the next sequence
// number and in time, succeeds; an operate without its select, with other objects, after
// the select ran out, or with another request between, is refused with the status that
// says why. The checks operate only the points the engineer allowed.
#include <algorithm>
#include <string>

#include "conform/Answers.h"
#include "conform/Check.h"
#include "conform/CheckKit.h"
#include "conform/Session.h"
#include "core/Translate.h"
#include "decode/Link.h"

using lang::translate;

namespace {

// Function codes placed in the octet right after AppRequest's control octet.
constexpr std::uint8_t kSelect = 0x03, kOperate = 0x04, kDirectOperate = 0x05, kDirectOperateNr = 0x06;
constexpr std::uint8_t kClose = 0x41, kTrip = 0x81;  // pulse on, close or trip
constexpr int kOnMs = 100;
// The control statuses the checks expect in the last octet of the echoed block.
enum Status : int { SUCCESS = 0, TIMEOUT = 1, NO_SELECT = 2 };

// 12.1, one block by a 16-bit index.
std::vector<std::uint8_t> Block(int nPoint, std::uint8_t byCode)
{
    // Point index and on time go low octet first, so nPoint 300 gives index octets 0x2C, 0x01. The
    // final octet is the request's status, 0; Echo leaves it out of the comparison and returns the
    // RTU's value there.
    return {12, 1, 0x28, 0x01, 0x00, static_cast<std::uint8_t>(nPoint & 0xFF), static_cast<std::uint8_t>(nPoint >> 8),
            byCode, 0x01, kOnMs & 0xFF, kOnMs >> 8, 0, 0, 0, 0, 0, 0, 0x00};
}

// The status the RTU's echo carries, or -1 with the fault when there is no proper echo.
int Echo(CConformSession& s, std::uint8_t byFunc, const std::vector<std::uint8_t>& block, std::string& fault)
{
    // Each request takes a fresh sequence number, and the response is judged against that same
    // number.
    const std::uint8_t bySeq = s.NextSeq();
    std::vector<std::uint8_t> body{byFunc};
    body.insert(body.end(), block.begin(), block.end());
    // Transport faults are reported first; only when there are none is the response judged by
    // ResponseFault with the sequence number and the answer time allowed.
    const CConformSession::Answer answer = s.Ask(AppRequest(bySeq, body));
    if (!answer.TransportFaults.empty())
        fault = answer.TransportFaults.front();
    else
        fault = ResponseFault(answer, bySeq, s.Abilities().nAnswerMs);
    if (!fault.empty())
        return -1;
    const std::vector<std::uint8_t>& f = answer.Fragments.front();
    // Only the first fragment is read, and its first four octets are dropped so the echo lines up
    // with the request's objects; std::min keeps a short fragment from being read past its end.
    const std::vector<std::uint8_t> echo(f.begin() + std::min<std::size_t>(4, f.size()), f.end());
    // The echo must be as long as the block and equal to it in every octet but the last, the
    // status; an 18-octet block needs an 18-octet echo.
    if (echo.size() != block.size() || !std::equal(block.begin(), block.end() - 1, echo.begin())) {
        fault = lang::Fill(translate("Conformance", "回答的对象与请求不同: %1"), qdec::HexText(echo));
        return -1;
    }
    return echo.back();
}

// Selects the first allowed point; false, with the result to give, when the select failed.
bool Selected(CConformSession& s, const CheckSpan& span, std::uint8_t byCode, CheckResult& result)
{
    std::string fault;
    // front() needs a non-empty ControlPoints, which MayOperate, the Applies of every check in
    // this file, requires.
    const int nStatus = Echo(s, kSelect, Block(s.Abilities().ControlPoints.front(), byCode), fault);
    if (nStatus == SUCCESS)
        return true;
    // A refused or broken select leaves the operate rule unjudged, so the result is incomplete
    // rather than a failure.
    result = span.Result(Verdict::INCOMPLETE,
                         nStatus < 0 ? fault
                                     : lang::Fill(translate("Conformance", "选择被拒绝 (状态 %1), 无法判断"), nStatus));
    return false;
}

// Sends an operate with the given block and passes only when the echoed status equals nExpected; a
// broken echo or any other status fails.
CheckResult ExpectStatus(CConformSession& s, const CheckSpan& span, const std::vector<std::uint8_t>& block, int nExpected)
{
    std::string fault;
    const int nStatus = Echo(s, kOperate, block, fault);
    if (nStatus < 0)
        return span.Result(Verdict::FAIL, fault);
    if (nStatus != nExpected)
        return span.Result(Verdict::FAIL,
                           lang::Fill(translate("Conformance", "执行的状态为 %1, 应为 %2"), nStatus, nExpected));
    return span.Result(Verdict::PASS);
}

CheckResult SelectThenOperate(CConformSession& s)
{
    const CheckSpan span(s);
    std::string fault;
    const std::vector<std::uint8_t> block = Block(s.Abilities().ControlPoints.front(), kClose);
    // Here the select itself is under test, so its failure fails the check, unlike in Selected.
    const int nSelect = Echo(s, kSelect, block, fault);
    if (nSelect != SUCCESS)
        return span.Result(Verdict::FAIL, nSelect < 0 ? fault
                                                      : lang::Fill(translate("Conformance", "选择的状态为 %1, 应为 0"),
                                                                   nSelect));
    // The operate repeats the selected block exactly, with the next sequence number taken inside
    // Echo.
    return ExpectStatus(s, span, block, SUCCESS);
}

CheckResult OperateWithoutSelect(CConformSession& s)
{
    const CheckSpan span(s);
    // The read only cancels any select left by an earlier check; its answer is not looked at.
    s.Ask(AppRequest(s.NextSeq(), {kRead, 60, 1, 0x06}));  // no select stands
    return ExpectStatus(s, span, Block(s.Abilities().ControlPoints.front(), kClose), NO_SELECT);
}

CheckResult OperateOtherObjects(CConformSession& s)
{
    const CheckSpan span(s);
    CheckResult result;
    if (!Selected(s, span, kClose, result))
        return result;
    // Same point, but trip instead of the selected close, so the objects differ only in the
    // control code octet.
    return ExpectStatus(s, span, Block(s.Abilities().ControlPoints.front(), kTrip), NO_SELECT);
}

CheckResult OperateTooLate(CConformSession& s)
{
    const CheckSpan span(s);
    CheckResult result;
    if (!Selected(s, span, kClose, result))
        return result;
    // Waits a second past the declared select timeout; with nSelectTimeoutS 5 the pause is 6000
    // ms.
    s.Pause(s.Abilities().nSelectTimeoutS * 1000 + 1000);
    return ExpectStatus(s, span, Block(s.Abilities().ControlPoints.front(), kClose), TIMEOUT);
}

CheckResult RequestBetween(CConformSession& s)
{
    const CheckSpan span(s);
    CheckResult result;
    if (!Selected(s, span, kClose, result))
        return result;
    // The read between select and operate is the only difference from SelectThenOperate, since the
    // operate repeats the selected block.
    s.Ask(AppRequest(s.NextSeq(), {kRead, 60, 1, 0x06}));
    return ExpectStatus(s, span, Block(s.Abilities().ControlPoints.front(), kClose), NO_SELECT);
}

CheckResult DirectOperate(CConformSession& s)
{
    const CheckSpan span(s);
    std::string fault;
    // Direct operate needs no select, so one echo with status 0 is enough.
    const int nStatus = Echo(s, kDirectOperate, Block(s.Abilities().ControlPoints.front(), kClose), fault);
    if (nStatus < 0)
        return span.Result(Verdict::FAIL, fault);
    if (nStatus != SUCCESS)
        return span.Result(Verdict::FAIL,
                           lang::Fill(translate("Conformance", "直接执行的状态为 %1, 应为 0"), nStatus));
    return span.Result(Verdict::PASS);
}

// Direct operate, no acknowledgement: no response at all.
CheckResult DirectOperateNoAnswer(CConformSession& s)
{
    const CheckSpan span(s);
    const std::vector<std::uint8_t> block = Block(s.Abilities().ControlPoints.front(), kClose);
    std::vector<std::uint8_t> body{kDirectOperateNr};
    body.insert(body.end(), block.begin(), block.end());
    // Ask is called directly because no echo is expected; the check passes only when no fragment
    // comes back.
    const CConformSession::Answer answer = s.Ask(AppRequest(s.NextSeq(), body));
    if (answer.Fragments.empty())
        return span.Result(Verdict::PASS);
    return span.Result(Verdict::FAIL, lang::Fill(translate("Conformance", "不需回答的直接执行得到了响应: %1"),
                                                 qdec::HexText(answer.Fragments.front())));
}

bool MayOperate(const RtuAbilities& a) { return !a.ControlPoints.empty(); }

}  // namespace

void AddControlChecks(std::vector<ConformCheck>& checks)
{
    // The order of this array is the order these checks run in, after the service checks in
    // ConformChecks.
    const ConformCheck control[] = {
        {"app.select-operate", QT_TRANSLATE_NOOP("Conformance", "选择后执行"),
         QT_TRANSLATE_NOOP("Conformance", "选择以原样回显并状态 0 回答; 随后序号加一、对象相同的执行成功 (状态 0)"), MayOperate,
         SelectThenOperate},
        {"app.operate-without-select", QT_TRANSLATE_NOOP("Conformance", "未选择的执行"),
         QT_TRANSLATE_NOOP("Conformance", "没有选择在先的执行被拒绝, 状态 2 (NO_SELECT)"), MayOperate, OperateWithoutSelect},
        {"app.operate-other-objects", QT_TRANSLATE_NOOP("Conformance", "对象不同的执行"),
         QT_TRANSLATE_NOOP("Conformance", "对象与选择不同的执行被拒绝, 状态 2 (NO_SELECT)"), MayOperate, OperateOtherObjects},
        {"app.operate-too-late", QT_TRANSLATE_NOOP("Conformance", "选择超时后的执行"),
         QT_TRANSLATE_NOOP("Conformance", "选择超时之后的执行被拒绝, 状态 1 (TIMEOUT)"), MayOperate, OperateTooLate},
        {"app.operate-after-request", QT_TRANSLATE_NOOP("Conformance", "中间有其它请求的执行"),
         QT_TRANSLATE_NOOP("Conformance", "选择与执行之间有其它请求时, 执行被拒绝, 状态 2 (NO_SELECT)"), MayOperate,
         RequestBetween},
        {"app.direct-operate", QT_TRANSLATE_NOOP("Conformance", "直接执行"),
         QT_TRANSLATE_NOOP("Conformance", "直接执行 (功能码 5) 以原样回显并状态 0 回答"), MayOperate, DirectOperate},
        {"app.direct-operate-nr", QT_TRANSLATE_NOOP("Conformance", "直接执行 (不回答)"),
         QT_TRANSLATE_NOOP("Conformance", "不需回答的直接执行 (功能码 6) 没有响应"), MayOperate, DirectOperateNoAnswer},
    };
    checks.insert(checks.end(), std::begin(control), std::end(control));
}
