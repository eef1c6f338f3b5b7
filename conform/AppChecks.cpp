// The transport's and the application layer's rules that every outstation of subset levels
// 1 and 2 keeps: segments in sequence both ways, a request in two segments taken whole, a
// segment out of sequence dropped; class 0 read, a repeated request answered with the same
// response, and the IIN2 bits for what the RTU cannot do.
#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "conform/Check.h"
#include "conform/Answers.h"
#include "conform/CheckKit.h"
#include "conform/Session.h"
#include "core/Translate.h"
#include "decode/Application.h"
#include "decode/Link.h"
#include "proto/AppControl.h"

using lang::translate;

namespace {

constexpr std::uint8_t kUndefinedFunction = 0x70;  // no application function has this code
constexpr int kUnknownGroup = 127;                 // no object group has this number

std::vector<std::uint8_t> ReadClass0(std::uint8_t bySeq)
{
    return AppRequest(bySeq, {kRead, 60, 1, 0x06});
}

CheckResult Segments(CConformSession& s)
{
    const CheckSpan span(s);
    const std::uint8_t bySeq = s.NextSeq();
    const CConformSession::Answer answer = s.Ask(ReadClass0(bySeq));
    if (!answer.TransportFaults.empty())
        return span.Judge(answer.TransportFaults.front());
    return span.Judge(ResponseFault(answer, bySeq, s.Abilities().nAnswerMs));
}

// A request whose fragment comes in two segments is answered as the whole of it.
CheckResult MultiSegmentRequest(CConformSession& s)
{
    const CheckSpan span(s);
    const std::uint8_t bySeq = s.NextSeq();
    const std::vector<std::uint8_t> request = ReadClass0(bySeq);
    const std::vector<std::vector<std::uint8_t>> segments = {
        {0x40 | 10, request[0], request[1]},         // FIR, transport sequence 10
        {0x80 | 11, request[2], request[3], request[4]},  // FIN, 11
    };
    const CConformSession::Answer answer = s.AskInSegments(segments);
    if (auto broken = TransportBroken(span, answer))
        return *broken;
    return span.Judge(ResponseFault(answer, bySeq, s.Abilities().nAnswerMs));
}

// A segment whose sequence number does not follow ends the fragment under way: nothing of
// it is answered.
CheckResult SegmentOutOfSequence(CConformSession& s)
{
    const CheckSpan span(s);
    const std::vector<std::uint8_t> request = ReadClass0(s.NextSeq());
    const std::vector<std::vector<std::uint8_t>> segments = {
        {0x40 | 20, request[0], request[1]},
        {0x80 | 22, request[2], request[3], request[4]},  // 21 skipped
    };
    const CConformSession::Answer answer = s.AskInSegments(segments);
    if (answer.Fragments.empty())
        return span.Result(Verdict::PASS);
    return span.Result(Verdict::FAIL, lang::Fill(translate("Conformance", "序号不连续的请求得到了响应: %1"),
                                                 qdec::HexText(answer.Fragments.front())));
}

CheckResult ReadClassZero(CConformSession& s)
{
    const CheckSpan span(s);
    const Accepted accepted = AskAccepted(s, span, {kRead, 60, 1, 0x06});
    if (accepted.verdict)
        return *accepted.verdict;
    std::size_t nObjects = 0;
    for (const std::vector<std::uint8_t>& f : accepted.answer.Fragments)
        nObjects += f.size() - 4;
    if (nObjects == 0)
        return span.Judge(translate("Conformance", "类 0 响应没有任何对象"));
    return span.Result(Verdict::PASS);
}

// A request repeated with its sequence number is the master's retry of a lost response:
// the same response again, not the request done twice.
CheckResult RepeatedRequest(CConformSession& s)
{
    const CheckSpan span(s);
    const std::uint8_t bySeq = s.NextSeq();
    const CConformSession::Answer first = s.Ask(ReadClass0(bySeq));
    if (auto broken = TransportBroken(span, first))
        return *broken;
    if (const std::string fault = ResponseFault(first, bySeq, s.Abilities().nAnswerMs); !fault.empty())
        return span.Result(Verdict::INCOMPLETE, fault);
    const CConformSession::Answer again = s.Ask(ReadClass0(bySeq));
    if (auto broken = TransportBroken(span, again))
        return *broken;
    if (again.Fragments != first.Fragments)
        return span.Judge(translate("Conformance", "同一序号的重复请求得到了不同的响应"));
    return span.Result(Verdict::PASS);
}

// A request the RTU cannot do is answered with the IIN2 bit that says why.
CheckResult Refused(CConformSession& s, const std::vector<std::uint8_t>& body, std::uint8_t byBit, const char* pszBit)
{
    const CheckSpan span(s);
    const std::uint8_t bySeq = s.NextSeq();
    const CConformSession::Answer answer = s.Ask(AppRequest(bySeq, body));
    if (auto broken = TransportBroken(span, answer))
        return *broken;
    if (const std::string fault = ResponseFault(answer, bySeq, s.Abilities().nAnswerMs); !fault.empty())
        return span.Judge(fault);
    const std::uint8_t byIin2 = answer.Fragments.front()[3];
    if ((byIin2 & byBit) == 0)
        return span.Judge(lang::Fill(translate("Conformance", "IIN2 %1: 没有置 %2"), HexOctet(byIin2), pszBit));
    return span.Result(Verdict::PASS);
}

CheckResult UnknownFunction(CConformSession& s) { return Refused(s, {kUndefinedFunction}, kIin2NoFunction, "IIN2.0"); }
CheckResult UnknownObject(CConformSession& s)
{
    return Refused(s, {kRead, kUnknownGroup, 1, 0x06}, kIin2ObjectUnknown, "IIN2.1");
}
// Binary inputs by a 16-bit range that lies wholly past the last point: no point of it
// exists (a range that only ends past the last point may be answered with the points there are).
CheckResult BadRange(CConformSession& s)
{
    const int nStart = s.Abilities().nBinaryInputs + 10;
    const int nStop = nStart + 10;
    return Refused(s,
                   {kRead, 1, 0, 0x01, static_cast<std::uint8_t>(nStart & 0xFF), static_cast<std::uint8_t>(nStart >> 8),
                    static_cast<std::uint8_t>(nStop & 0xFF), static_cast<std::uint8_t>(nStop >> 8)},
                   kIin2Parameter, "IIN2.2");
}

// Events whose confirm is lost are sent again; once confirmed, never again.
CheckResult EventsUntilConfirmed(CConformSession& s)
{
    const CheckSpan span(s);
    const std::uint8_t bySeq = s.NextSeq();
    const CConformSession::Answer unconfirmed = s.Ask(ReadEvents(bySeq), false);
    if (auto broken = TransportBroken(span, unconfirmed))
        return *broken;
    if (const std::string fault = ResponseFault(unconfirmed, bySeq, s.Abilities().nAnswerMs); !fault.empty())
        return span.Judge(fault);
    const std::set<std::string> first = Events(unconfirmed);
    if (first.empty())
        return span.Result(Verdict::INCOMPLETE, translate("Conformance", "RTU 没有待送的事件: 在现场使一个输入变化后再测"));
    if ((unconfirmed.Fragments.front()[0] & ac::CON) == 0)
        return span.Judge(translate("Conformance", "带事件的响应没有要求确认 (CON)"));
    const CConformSession::Answer again = s.Ask(ReadEvents(s.NextSeq()));  // confirmed this time
    if (auto broken = TransportBroken(span, again))
        return *broken;
    const std::set<std::string> resent = Events(again);
    for (const std::string& event : first)
        if (!resent.count(event))
            return span.Judge(lang::Fill(translate("Conformance", "未确认的事件没有再次发送: %1"), event));
    const CConformSession::Answer after = s.Ask(ReadEvents(s.NextSeq()));
    if (auto broken = TransportBroken(span, after))
        return *broken;
    for (const std::string& event : Events(after))
        if (resent.count(event))
            return span.Judge(lang::Fill(translate("Conformance", "已确认的事件又被发送: %1"), event));
    return span.Result(Verdict::PASS);
}

bool Always(const RtuAbilities&) { return true; }

}  // namespace

void AddAppChecks(std::vector<ConformCheck>& checks)
{
    const ConformCheck app[] = {
        {"transport.segments", QT_TRANSLATE_NOOP("Conformance", "响应的传输层分段"),
         QT_TRANSLATE_NOOP("Conformance", "响应的分段: 第一段 FIR, 最后一段 FIN, 序号逐段加一"), Always, Segments},
        {"transport.multi-segment-request", QT_TRANSLATE_NOOP("Conformance", "分两段的请求"),
         QT_TRANSLATE_NOOP("Conformance", "分成多段的请求重组后作为整体回答"), Always, MultiSegmentRequest},
        {"transport.out-of-sequence", QT_TRANSLATE_NOOP("Conformance", "序号不连续的分段"),
         QT_TRANSLATE_NOOP("Conformance", "序号不连续的分段使正在重组的请求作废, 不予回答"), Always, SegmentOutOfSequence},
        {"app.read-class0", QT_TRANSLATE_NOOP("Conformance", "召唤类 0 数据"),
         QT_TRANSLATE_NOOP("Conformance", "读 60.1 以 RESPONSE 回答: 序号与请求相同, FIR/FIN 正确, 含静态对象"), Always,
         ReadClassZero},
        {"app.repeated-request", QT_TRANSLATE_NOOP("Conformance", "同一序号的重复请求"),
         QT_TRANSLATE_NOOP("Conformance", "与上一请求序号和内容都相同的请求以同一响应回答, 不再执行"), Always,
         RepeatedRequest},
        {"app.unknown-function", QT_TRANSLATE_NOOP("Conformance", "不支持的功能码"),
         QT_TRANSLATE_NOOP("Conformance", "不支持的应用功能码以置 IIN2.0 的响应回答"), Always, UnknownFunction},
        {"app.unknown-object", QT_TRANSLATE_NOOP("Conformance", "未知的对象"),
         QT_TRANSLATE_NOOP("Conformance", "读未知对象以置 IIN2.1 的响应回答"), Always, UnknownObject},
        {"app.bad-range", QT_TRANSLATE_NOOP("Conformance", "超出范围的点号"),
         QT_TRANSLATE_NOOP("Conformance", "读不存在的点 (范围全在点数之外) 以置 IIN2.2 的响应回答"), Always, BadRange},
        {"app.events-confirmed", QT_TRANSLATE_NOOP("Conformance", "事件的确认"),
         QT_TRANSLATE_NOOP("Conformance", "带事件的响应要求确认 (CON); 确认丢失时事件再次发送, 确认之后不再发送"), Always,
         EventsUntilConfirmed},
    };
    checks.insert(checks.end(), std::begin(app), std::end(app));
}
