// The link layer's rules: resets and link status answered, FCB alternation, and silence
// towards every frame an outstation must not take (bad start octets, a CRC that fails,
// another destination, an undefined function).
#include <cstdio>
#include <string>

#include "conform/Check.h"
#include "conform/CheckKit.h"
#include "conform/Session.h"
#include "core/Translate.h"
#include "decode/Link.h"
#include "proto/LinkFrame.h"

using lang::translate;

namespace {

constexpr std::uint8_t kRead = 0x01;
constexpr std::uint8_t kUndefinedFunction = 7;  // no primary function has this code
constexpr std::uint8_t kNotSupported = 15;      // the secondary's answer to a function it lacks
// Used as the destination for the self-address check; the answer must still carry the RTU's own
// address as its source.
constexpr int kSelfAddress = 0xFFFC;

// The record's number in the run, from 1: the last one with its octets (an answer is kept
// as the run's newest record).
std::size_t RecordNumber(const CConformSession& s, const qdec::LineRecord& r)
{
    // Searches from the newest record back and compares octets, so of two identical frames the
    // later one is named; 0 means no record matches.
    for (std::size_t i = s.Records().size(); i > 0; --i)
        if (s.Records()[i - 1].Octets == r.Octets)
            return i;
    return 0;
}

// Where a finding points: the record, an octet and its value.
std::string At(const CConformSession& s, const qdec::LineRecord& r, int nOctet)
{
    // An octet past the record's end shows as "--" instead of a value.
    const std::string value = nOctet < static_cast<int>(r.Octets.size()) ? HexOctet(r.Octets[nOctet]) : "--";
    return lang::Fill(translate("Conformance", "帧 %1 第 %2 字节: %3"), RecordNumber(s, r), nOctet, value);
}

// The records a check made, for its result.

// The first rule an answer of one secondary frame breaks, or nothing.
std::string SecondaryFault(const CConformSession& s, const std::vector<qdec::LineRecord>& answer, int nFunction)
{
    const auto& frames = answer;
    // The rules are tried in a fixed order and only the first broken one is reported, so a CRC
    // fault hides any address fault behind it.
    if (frames.empty())
        return lang::Fill(translate("Conformance", "没有回答 (等待了 %1 ms)"), s.Abilities().nAnswerMs);
    // Only the first frame is judged field by field; further frames become an extra-frame fault,
    // and only once the first is correct.
    const qdec::LineRecord& r = frames.front();
    if (r.kind != qdec::RecordKind::Frame)
        return lang::Fill(translate("Conformance", "回答不是完整的链路帧: %1"), qdec::HexText(r.Octets));
    const qdec::LinkFrameInfo link = qdec::DecodeLinkFrame(r.Octets);
    if (const qdec::CrcCheck* pCrc = link.FirstCrcFault())
        return lang::Fill(translate("Conformance", "CRC 错: %1, 应为 %2%3"), At(s, r, pCrc->nOffset + pCrc->nLength),
                          HexOctet(static_cast<std::uint8_t>(pCrc->wExpected & 0xFF)),
                          HexOctet(static_cast<std::uint8_t>(pCrc->wExpected >> 8)));
    const qdec::LinkHeader& h = link.header;
    // Octet 3 holds DIR, PRM and the function, and octets 4 and 6 start the destination and source
    // addresses named below.
    if (h.bDir)
        return lang::Fill(translate("Conformance", "DIR=1: %1; 从站发出的帧 DIR 应为 0"), At(s, r, 3));
    if (h.bPrm)
        return lang::Fill(translate("Conformance", "PRM=1: %1; 回答是从动帧, PRM 应为 0"), At(s, r, 3));
    if (h.nFunction != nFunction)
        return lang::Fill(translate("Conformance", "功能码 %1 (%2): %3; 应为 %4 (%5)"), h.nFunction,
                          qdec::LinkFunctionName(false, h.nFunction), At(s, r, 3), nFunction,
                          qdec::LinkFunctionName(false, nFunction));
    // The answer must go to nMaster and come from nRtu, as the abilities declare, whatever address
    // the request was sent to.
    if (h.nDest != s.Abilities().nMaster)
        return lang::Fill(translate("Conformance", "目的地址 %1: %2; 应为主站地址 %3"), h.nDest, At(s, r, 4),
                          s.Abilities().nMaster);
    if (h.nSrc != s.Abilities().nRtu)
        return lang::Fill(translate("Conformance", "源地址 %1: %2; 应为从站地址 %3"), h.nSrc, At(s, r, 6),
                          s.Abilities().nRtu);
    if (frames.size() > 1)
        return lang::Fill(translate("Conformance", "多出的帧: %1"), qdec::HexText(frames[1].Octets));
    return {};
}


// A frame the RTU must not take: any answer fails the check.
CheckResult ExpectSilence(CConformSession& s, const CheckSpan& span, const std::vector<std::uint8_t>& frame)
{
    // If nothing went out, silence would prove nothing, so the check is incomplete rather than
    // passed.
    if (!s.Send(frame))
        return span.Result(Verdict::INCOMPLETE, translate("Conformance", "线路没有发出请求"));
    // Any record that comes back fails the check, whether or not it is a whole frame.
    const std::vector<qdec::LineRecord> answer = s.Await(1);
    if (answer.empty())
        return span.Result(Verdict::PASS);
    return span.Result(Verdict::FAIL, lang::Fill(translate("Conformance", "不应回答, 却回答了 (帧 %1): %2"),
                                                 RecordNumber(s, answer.front()), qdec::HexText(answer.front().Octets)));
}

// A read of the RTU's first binary input: a request every outstation answers, and a small answer.
std::vector<std::uint8_t> ReadSegment(std::uint8_t bySeq)
{
    // The transport octet keeps six bits of bySeq and the application control octet four, both
    // with FIR and FIN set; bySeq 3 gives 0xC3 for each.
    const std::uint8_t transport = static_cast<std::uint8_t>(0xC0 | (bySeq & 0x3F));
    const std::uint8_t app = static_cast<std::uint8_t>(0xC0 | (bySeq & 0x0F));
    return {transport, app, kRead, 60, 1, 0x06};  // class 0
}

int UserDataFrames(const std::vector<qdec::LineRecord>& records)
{
    // Counts frames with PRM set and more than 10 octets, so with data past the header; these are
    // taken as proof that the read was processed.
    int n = 0;
    for (const qdec::LineRecord& r : records)
        if (r.kind == qdec::RecordKind::Frame && r.Octets.size() > 10 && (r.Octets[3] & dl::PRM) != 0)
            ++n;
    return n;
}

bool HasAck(const std::vector<qdec::LineRecord>& records)
{
    // A frame counts as an ACK when its control octet, with only PRM and the function kept, equals
    // dl::ACK.
    for (const qdec::LineRecord& r : records)
        if (r.kind == qdec::RecordKind::Frame && r.Octets.size() >= 4 && (r.Octets[3] & (dl::PRM | dl::FUNC)) == dl::ACK)
            return true;
    return false;
}

CheckResult ResetLink(CConformSession& s)
{
    const CheckSpan span(s);
    // PRM makes this a primary request; the answer must be a secondary ACK.
    s.Send(s.Frame(dl::PRM | dl::RESET_LINK_STATES));
    return span.Judge(SecondaryFault(s, s.Await(1), dl::ACK));
}

CheckResult LinkStatus(CConformSession& s)
{
    const CheckSpan span(s);
    s.Send(s.Frame(dl::PRM | dl::REQUEST_LINK_STATUS));
    return span.Judge(SecondaryFault(s, s.Await(1), dl::LINK_STATUS));
}

// FCB alternates from 1 after a reset; a frame that repeats the last FCB is the master's
// retry of a lost ACK: acknowledged again, its data not taken a second time.
CheckResult FrameCountBit(CConformSession& s)
{
    const CheckSpan span(s);
    // A fresh reset makes 1 the FCB the RTU expects next; otherwise the first frame's FCB could
    // match the last one the RTU took and count as a retry.
    if (!s.ResetLink())
        return span.Result(Verdict::INCOMPLETE, translate("Conformance", "链路复位没有得到确认"));
    const std::uint8_t byConfirmed = dl::PRM | dl::FCV | dl::CONFIRMED_USER_DATA;
    const std::vector<std::uint8_t> first = s.Frame(byConfirmed | dl::FCB, ReadSegment(1));
    s.Send(first);
    const std::vector<qdec::LineRecord> answer1 = s.Await(64);
    if (!HasAck(answer1) || UserDataFrames(answer1) == 0)
        return span.Result(Verdict::FAIL, translate("Conformance", "FCB=1 的确认用户数据没有得到 ACK 和响应"));
    s.Send(first);  // as if the ACK was lost
    const std::vector<qdec::LineRecord> answer2 = s.Await(64);
    if (!HasAck(answer2))
        return span.Result(Verdict::FAIL, translate("Conformance", "重发的帧 (FCB 未变) 没有再次得到 ACK"));
    // Data produced by the retried frame means the RTU took it twice; the finding points at the
    // last record received.
    if (UserDataFrames(answer2) != 0)
        return span.Result(Verdict::FAIL, lang::Fill(translate("Conformance", "重发的帧 (FCB 未变) 被再次处理: %1"),
                                                     At(s, answer2.back(), 0)));
    // Without dl::FCB and with sequence 2 this is the next new frame; FCV stays set so the RTU
    // still checks the bit.
    s.Send(s.Frame(byConfirmed, ReadSegment(2)));  // FCB 0: the next frame
    const std::vector<qdec::LineRecord> answer3 = s.Await(64);
    if (!HasAck(answer3) || UserDataFrames(answer3) == 0)
        return span.Result(Verdict::FAIL, translate("Conformance", "FCB=0 的下一帧没有得到 ACK 和响应"));
    return span.Result(Verdict::PASS);
}

CheckResult BadStart(CConformSession& s)
{
    const CheckSpan span(s);
    std::vector<std::uint8_t> frame = s.Frame(dl::PRM | dl::REQUEST_LINK_STATUS);
    // Octet 1 is the second start octet; the rule expects 05 64, so 0x65 breaks only the start
    // while the rest of the frame stays as built.
    frame[1] = 0x65;
    return ExpectSilence(s, span, frame);
}

CheckResult BadHeaderCrc(CConformSession& s)
{
    const CheckSpan span(s);
    std::vector<std::uint8_t> frame = s.Frame(dl::PRM | dl::REQUEST_LINK_STATUS);
    // Octet 8 lies in the header CRC; inverting it leaves every other field valid, so only the CRC
    // is wrong.
    frame[8] ^= 0xFF;
    return ExpectSilence(s, span, frame);
}

CheckResult OtherDestination(CConformSession& s)
{
    const CheckSpan span(s);
    // Any address other than nRtu will do: nRtu 10 gives 9, and nRtu 1 gives 2.
    const int nOther = s.Abilities().nRtu == 1 ? 2 : s.Abilities().nRtu - 1;
    return ExpectSilence(s, span, s.FrameTo(nOther, dl::PRM | dl::REQUEST_LINK_STATUS));
}

CheckResult BadBlockCrc(CConformSession& s)
{
    const CheckSpan span(s);
    if (!s.ResetLink())
        return span.Result(Verdict::INCOMPLETE, translate("Conformance", "链路复位没有得到确认"));
    // After the reset, a frame with FCB 1 and a good CRC would be new data the RTU must
    // acknowledge, so only the bad CRC can account for silence.
    std::vector<std::uint8_t> frame = s.Frame(dl::PRM | dl::FCV | dl::FCB | dl::CONFIRMED_USER_DATA, ReadSegment(3));
    frame.back() ^= 0xFF;  // the user data's CRC
    return ExpectSilence(s, span, frame);
}

// An outstation either ignores a function it does not know or answers NOT_SUPPORTED.
CheckResult UndefinedFunction(CConformSession& s)
{
    const CheckSpan span(s);
    // dl::PRM with the undefined code 7 forms a primary request whose function no primary frame
    // has.
    s.Send(s.Frame(dl::PRM | kUndefinedFunction));
    const std::vector<qdec::LineRecord> answer = s.Await(1);
    if (answer.empty())
        return span.Result(Verdict::PASS);
    // When the RTU answers, the answer must be a correct secondary frame with function 15; silence
    // has already passed above.
    return span.Judge(SecondaryFault(s, answer, kNotSupported));
}

CheckResult SelfAddress(CConformSession& s)
{
    const CheckSpan span(s);
    // SecondaryFault requires the source to be nRtu, so the RTU must answer from its own address,
    // not from 0xFFFC.
    s.Send(s.FrameTo(kSelfAddress, dl::PRM | dl::REQUEST_LINK_STATUS));
    return span.Judge(SecondaryFault(s, s.Await(1), dl::LINK_STATUS));
}

// Every link check runs except the self-address one, which runs only when the RTU declares
// self-address support.
bool Always(const RtuAbilities&) { return true; }
bool AnswersSelfAddress(const RtuAbilities& a) { return a.bSelfAddress; }

}  // namespace

void AddLinkChecks(std::vector<ConformCheck>& checks)
{
    // Checks that need a known FCB reset the link themselves, so the link state left by earlier
    // checks does not matter to them.
    const ConformCheck link[] = {
        {"link.reset", QT_TRANSLATE_NOOP("Conformance", "复位链路"),
         QT_TRANSLATE_NOOP("Conformance",
                           "复位链路状态 (功能码 0) 以 ACK 回答; 从站的帧 DIR=0, PRM=0, 源为从站地址, 目的为主站地址, CRC 正确"),
         Always, ResetLink},
        {"link.status", QT_TRANSLATE_NOOP("Conformance", "请求链路状态"),
         QT_TRANSLATE_NOOP("Conformance", "请求链路状态 (功能码 9) 以链路状态 (功能码 11) 回答"), Always, LinkStatus},
        {"link.fcb", QT_TRANSLATE_NOOP("Conformance", "确认用户数据的 FCB 交替"),
         QT_TRANSLATE_NOOP("Conformance",
                           "复位后第一帧 FCB=1, 之后交替; FCB 未变的重发帧再次以 ACK 回答, 但其数据不再处理"),
         Always, FrameCountBit},
        {"link.bad-start", QT_TRANSLATE_NOOP("Conformance", "起始字节错误的帧"),
         QT_TRANSLATE_NOOP("Conformance", "起始字节不是 05 64 的帧不予回答"), Always, BadStart},
        {"link.header-crc", QT_TRANSLATE_NOOP("Conformance", "报头 CRC 错误的帧"),
         QT_TRANSLATE_NOOP("Conformance", "报头 CRC 错误的帧不予回答"), Always, BadHeaderCrc},
        {"link.other-destination", QT_TRANSLATE_NOOP("Conformance", "发给其它站址的帧"),
         QT_TRANSLATE_NOOP("Conformance", "目的地址不是本站的帧不予回答"), Always, OtherDestination},
        {"link.block-crc", QT_TRANSLATE_NOOP("Conformance", "数据块 CRC 错误的帧"),
         QT_TRANSLATE_NOOP("Conformance", "数据块 CRC 错误的确认用户数据既不确认也不处理"), Always, BadBlockCrc},
        {"link.undefined-function", QT_TRANSLATE_NOOP("Conformance", "未定义的链路功能码"),
         QT_TRANSLATE_NOOP("Conformance", "未定义功能码的帧不予回答, 或以 NOT_SUPPORTED (功能码 15) 回答"), Always,
         UndefinedFunction},
        {"link.self-address", QT_TRANSLATE_NOOP("Conformance", "自身地址 0xFFFC"),
         QT_TRANSLATE_NOOP("Conformance", "支持自身地址的从站回答发给 0xFFFC 的帧, 源地址为其本站地址"),
         AnswersSelfAddress, SelfAddress},
    };
    checks.insert(checks.end(), std::begin(link), std::end(link));
}
