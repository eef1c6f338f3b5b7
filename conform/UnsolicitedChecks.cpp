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

// The fault of the answer to enabling or disabling unsolicited responses of classes 1 to 3.
std::string Switch(CConformSession& s, const CheckSpan& span, std::uint8_t byFunction, std::optional<CheckResult>& broken)
{
    const std::uint8_t bySeq = s.NextSeq();
    const CConformSession::Answer answer =
        s.Ask(AppRequest(bySeq, {byFunction, 60, 2, 0x06, 60, 3, 0x06, 60, 4, 0x06}));
    if ((broken = TransportBroken(span, answer)))
        return {};
    if (std::string fault = ResponseFault(answer, bySeq, s.Abilities().nAnswerMs); !fault.empty())
        return fault;
    if (const std::uint8_t byIin2 = answer.Fragments.front()[3]; (byIin2 & kIin2NoFunction) != 0 ||
                                                                 (byIin2 & kIin2ObjectUnknown) != 0)
        return lang::Fill(translate("Conformance", "IIN2 %1: 功能码 %2 被拒绝"), HexOctet(byIin2), HexOctet(byFunction));
    return {};
}

CheckResult Disable(CConformSession& s)
{
    const CheckSpan span(s);
    std::optional<CheckResult> broken;
    if (const std::string fault = Switch(s, span, kDisableUnsolicited, broken); broken || !fault.empty())
        return broken ? *broken : span.Judge(fault);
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
    std::optional<CheckResult> broken;
    for (const std::uint8_t byFunction : {kEnableUnsolicited, kDisableUnsolicited})
        if (const std::string fault = Switch(s, span, byFunction, broken); broken || !fault.empty())
            return broken ? *broken : span.Judge(fault);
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
