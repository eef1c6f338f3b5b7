// The services around the data: delay measurement and the time written, by the serial and
// by the LAN procedure (IIN1.4 cleared after it), and the counters frozen, with and without
// clearing.
#include <string>

#include "conform/Answers.h"
#include "conform/Check.h"
#include "conform/CheckKit.h"
#include "conform/Session.h"
#include "core/Clock.h"
#include "core/Translate.h"
#include "decode/Link.h"

using lang::translate;

namespace {

constexpr std::uint8_t kWrite = 0x02, kImmedFreeze = 0x07, kFreezeClear = 0x09, kDelayMeasure = 0x17,
                       kRecordCurrentTime = 0x18;
constexpr std::uint8_t kIin1NeedTime = 0x10;

CheckResult DelayMeasurement(CConformSession& s)
{
    const CheckSpan span(s);
    const Accepted accepted = AskAccepted(s, span, {kDelayMeasure});
    if (accepted.verdict)
        return *accepted.verdict;
    const std::vector<std::uint8_t>& response = accepted.Response();
    // 52.1 (seconds) or 52.2 (ms), one object by count.
    if (response.size() < 10 || response[4] != 52 || (response[5] != 1 && response[5] != 2))
        return span.Result(Verdict::FAIL, lang::Fill(translate("Conformance", "响应中没有时延对象 52.1 或 52.2: %1"),
                                                     qdec::HexText(response)));
    return span.Result(Verdict::PASS);
}

// The master's clock now in the convention declared: IEEE 1815 UTC, or the month's
// milliseconds some masters use.
std::uint64_t MasterTimeMs(const RtuAbilities& a) { return a.bUtcTime ? UtcMs() : MillisecondsOfMonth(Clock().LocalNow()); }

// A write of the time object, 50.1 (the time now) or 50.3 (the time recorded), count 1.
CheckResult WriteTime(CConformSession& s, const CheckSpan& span, int nVariation, std::uint64_t qwMs)
{
    std::vector<std::uint8_t> body{kWrite, 50, static_cast<std::uint8_t>(nVariation), 0x07, 0x01};
    for (int i = 0; i < 6; ++i)
        body.push_back(static_cast<std::uint8_t>(qwMs >> (8 * i)));
    const Accepted accepted = AskAccepted(s, span, body);
    if (accepted.verdict)
        return *accepted.verdict;
    const std::vector<std::uint8_t>& response = accepted.Response();
    if ((response[2] & kIin1NeedTime) != 0)
        return span.Result(Verdict::FAIL, lang::Fill(translate("Conformance", "对时之后 IIN1.4 仍然置位: IIN1 %1"),
                                                     HexOctet(response[2])));
    return span.Result(Verdict::PASS);
}

CheckResult TimeWrite(CConformSession& s)
{
    const CheckSpan span(s);
    return WriteTime(s, span, 1, MasterTimeMs(s.Abilities()));
}

// The LAN procedure: the RTU notes its time when RECORD_CURRENT_TIME arrives, and the
// master then writes what its own clock said at that moment as 50.3.
CheckResult LanTimeWrite(CConformSession& s)
{
    const CheckSpan span(s);
    const std::uint64_t qwRecorded = MasterTimeMs(s.Abilities());
    if (const Accepted accepted = AskAccepted(s, span, {kRecordCurrentTime}); accepted.verdict)
        return *accepted.verdict;
    return WriteTime(s, span, 3, qwRecorded);
}

CheckResult Freeze(CConformSession& s, std::uint8_t byFunction)
{
    const CheckSpan span(s);
    const Accepted accepted = AskAccepted(s, span, {byFunction, 20, 0, 0x06});
    return accepted.verdict ? *accepted.verdict : span.Result(Verdict::PASS);
}

CheckResult ImmediateFreeze(CConformSession& s) { return Freeze(s, kImmedFreeze); }
CheckResult FreezeAndClear(CConformSession& s) { return Freeze(s, kFreezeClear); }

bool SetsTime(const RtuAbilities& a) { return a.bTimeSync; }
bool SetsTimeOnLan(const RtuAbilities& a) { return a.bTimeSync && a.bLanTime; }
bool Freezes(const RtuAbilities& a) { return a.bFreeze; }

}  // namespace

void AddServiceChecks(std::vector<ConformCheck>& checks)
{
    const ConformCheck services[] = {
        {"app.delay-measure", QT_TRANSLATE_NOOP("Conformance", "时延测量"),
         QT_TRANSLATE_NOOP("Conformance", "时延测量 (功能码 23) 以含 52.1 或 52.2 的响应回答"), SetsTime, DelayMeasurement},
        {"app.time-write", QT_TRANSLATE_NOOP("Conformance", "对时"),
         QT_TRANSLATE_NOOP("Conformance", "写 50.1 (对时) 被接受, 其响应中 IIN1.4 (需要对时) 已清除"), SetsTime, TimeWrite},
        {"app.time-write-lan", QT_TRANSLATE_NOOP("Conformance", "LAN 对时"),
         QT_TRANSLATE_NOOP("Conformance", "记录当前时间 (功能码 24) 被接受, 随后写 50.3 (记录时刻的时间) 被接受, 其响应中 IIN1.4 已清除"),
         SetsTimeOnLan, LanTimeWrite},
        {"app.freeze", QT_TRANSLATE_NOOP("Conformance", "电度立即冻结"),
         QT_TRANSLATE_NOOP("Conformance", "立即冻结 (功能码 7) 全部计数器被接受"), Freezes, ImmediateFreeze},
        {"app.freeze-clear", QT_TRANSLATE_NOOP("Conformance", "电度冻结并清零"),
         QT_TRANSLATE_NOOP("Conformance", "冻结并清零 (功能码 9) 全部计数器被接受"), Freezes, FreezeAndClear},
    };
    checks.insert(checks.end(), std::begin(services), std::end(services));
}
