// Cold and warm restarts where the engineer allows them: the RTU answers with the time to
// wait, comes back, says it restarted (IIN1.7, cleared before so that it is this restart's),
// and forgets it once the master writes 80.1.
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

constexpr std::uint8_t kColdRestart = 0x0D, kWarmRestart = 0x0E, kWrite = 0x02;
constexpr std::uint8_t kIin1Restart = 0x80;
constexpr int kLongestRestartMs = 120'000;  // a longer wait asked for is cut to this

// The request accepted: its response's first fragment, or the verdict that ends the check.
std::optional<CheckResult> Exchange(CConformSession& s, const CheckSpan& span, const std::vector<std::uint8_t>& body,
                                    std::vector<std::uint8_t>& fragment)
{
    const Accepted accepted = AskAccepted(s, span, body);
    if (!accepted.verdict)
        fragment = accepted.Response();
    return accepted.verdict;
}

// The restart indication cleared by a write of 80.1 (point 7, 0): the verdict when it is not.
std::optional<CheckResult> ClearRestartIndication(CConformSession& s, const CheckSpan& span)
{
    std::vector<std::uint8_t> f;
    if (auto verdict = Exchange(s, span, {kWrite, 80, 1, 0x00, 0x07, 0x07, 0x00}, f))
        return verdict;
    if ((f[2] & kIin1Restart) != 0)
        return span.Judge(lang::Fill(translate("Conformance", "写 80.1 清除之后 IIN1.7 仍然置位: IIN1 %1"), HexOctet(f[2])));
    return std::nullopt;
}

CheckResult Restart(CConformSession& s, std::uint8_t byFunction)
{
    const CheckSpan span(s);
    // Cleared first, so that the indication seen after is this restart's.
    if (auto verdict = ClearRestartIndication(s, span))
        return *verdict;
    std::vector<std::uint8_t> f;
    if (auto verdict = Exchange(s, span, {byFunction}, f))
        return *verdict;
    // 52.1 (seconds) or 52.2 (milliseconds), one by an 8-bit count: how long to wait.
    if (f.size() < 10 || f[4] != 52 || (f[5] != 1 && f[5] != 2) || f[6] != 0x07 || f[7] != 1)
        return span.Judge(lang::Fill(translate("Conformance", "重新启动的响应中没有时间对象 52.1 或 52.2: %1"),
                                     qdec::HexText(f)));
    const int nValue = f[8] | (f[9] << 8);
    s.Pause(std::min(f[5] == 1 ? nValue * 1000 : nValue, kLongestRestartMs) + s.Abilities().nAnswerMs);
    if (!s.ResetLink())
        return span.Judge(translate("Conformance", "重新启动之后, 链路复位没有得到确认"));
    if (auto verdict = Exchange(s, span, {kRead, 60, 2, 0x06, 60, 3, 0x06, 60, 4, 0x06}, f))
        return *verdict;
    if ((f[2] & kIin1Restart) == 0)
        return span.Judge(lang::Fill(translate("Conformance", "重新启动之后 IIN1.7 (设备重启) 没有置位: IIN1 %1"),
                                     HexOctet(f[2])));
    if (auto verdict = ClearRestartIndication(s, span))
        return *verdict;
    return span.Result(Verdict::PASS);
}

CheckResult WarmRestart(CConformSession& s) { return Restart(s, kWarmRestart); }
CheckResult ColdRestart(CConformSession& s) { return Restart(s, kColdRestart); }

bool MayRestart(const RtuAbilities& a) { return a.bRestart; }

}  // namespace

void AddRestartChecks(std::vector<ConformCheck>& checks)
{
    const ConformCheck restarts[] = {
        {"app.warm-restart", QT_TRANSLATE_NOOP("Conformance", "热启动"),
         QT_TRANSLATE_NOOP("Conformance", "热启动 (功能码 14) 以含 52.1 或 52.2 的响应回答; 之后 IIN1.7 置位, 写 80.1 后清除"),
         MayRestart, WarmRestart},
        {"app.cold-restart", QT_TRANSLATE_NOOP("Conformance", "冷启动"),
         QT_TRANSLATE_NOOP("Conformance", "冷启动 (功能码 13) 以含 52.1 或 52.2 的响应回答; 之后 IIN1.7 置位, 写 80.1 后清除"),
         MayRestart, ColdRestart},
    };
    checks.insert(checks.end(), std::begin(restarts), std::end(restarts));
}
