// Unsolicited responses, for an RTU that has them: disabled on request (and then never
// sent), enabled on request. Disabling runs first, so that no unsolicited response (the
// null one an RTU sends at start included) disturbs the checks after it; enabling runs
// after the checks of events, which it would otherwise empty, and disables them again.
#include <string>

#include "conform/Answers.h"
#include "conform/Check.h"
#include "conform/CheckKit.h"
#include "conform/Session.h"
#include "core/Translate.h"
#include "decode/Link.h"

using lang::translate;

namespace {

constexpr std::uint8_t kEnableUnsolicited = 0x14, kDisableUnsolicited = 0x15;

// Unsolicited responses of classes 1 to 3 enabled or disabled; the verdict when the RTU
// does not accept it (an RTU without events of a class may say so with IIN2.2).
std::optional<CheckResult> Switch(CConformSession& s, const CheckSpan& span, std::uint8_t byFunction)
{
    return AskAccepted(s, span, {byFunction, 60, 2, 0x06, 60, 3, 0x06, 60, 4, 0x06}, true,
                       kIin2NoFunction | kIin2ObjectUnknown)
        .verdict;
}

CheckResult Disable(CConformSession& s)
{
    const CheckSpan span(s);
    if (auto verdict = Switch(s, span, kDisableUnsolicited))
        return *verdict;
    // Two answer times of silence: no unsolicited response once they are disabled.
    const std::size_t nBefore = s.Unsolicited().size();
    s.Await(1);
    s.Await(1);
    if (s.Unsolicited().size() > nBefore)
        return span.Judge(lang::Fill(translate("Conformance", "禁止之后仍有主动响应: %1"),
                                     qdec::HexText(s.Unsolicited()[nBefore])));
    return span.Result(Verdict::PASS);
}

CheckResult EnableThenDisable(CConformSession& s)
{
    const CheckSpan span(s);
    for (const std::uint8_t byFunction : {kEnableUnsolicited, kDisableUnsolicited})
        if (auto verdict = Switch(s, span, byFunction))
            return *verdict;
    return span.Result(Verdict::PASS);
}

bool HasUnsolicited(const RtuAbilities& a) { return a.bUnsolicited; }

}  // namespace

void AddUnsolicitedChecks(std::vector<ConformCheck>& checks, UnsolicitedStep step)
{
    if (step == UnsolicitedStep::DISABLE)
        checks.push_back({"app.unsolicited-disable", QT_TRANSLATE_NOOP("Conformance", "禁止主动响应"),
                          QT_TRANSLATE_NOOP("Conformance", "禁止类 1/2/3 的主动响应 (功能码 21) 以 RESPONSE 回答, 此后不再发送主动响应"),
                          HasUnsolicited, Disable});
    else
        checks.push_back({"app.unsolicited-enable", QT_TRANSLATE_NOOP("Conformance", "启用主动响应"),
                          QT_TRANSLATE_NOOP("Conformance", "启用类 1/2/3 的主动响应 (功能码 20) 以 RESPONSE 回答; 然后再次禁止"),
                          HasUnsolicited, EnableThenDisable});
}
