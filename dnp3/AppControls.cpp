// Selects and operates on the poll thread: each echo is judged here, once, so that the
// operate goes out only after a matching echo of its select with status 0, and a control
// answered late (after the IIN read that replaced it went out) still reports its true
// outcome.
#include "dnp3/AppProcedure.h"

#include "core/Clock.h"
#include "core/ResponseList.h"
#include "proto/AppControl.h"
#include "proto/FunctionCodes.h"

bool CAppProcedure::IsLateControlEcho(const std::vector<std::uint8_t>& fragment) const
{
    return m_ControlJudge.IsLateEcho(fragment, m_App.RequestSeq());
}

void CAppProcedure::TakeLateControlEchoes()
{
    // While nothing is awaited a late echo is reported at once, not at the next request.
    const auto isLateEcho = [this](const CTransport::Result& result) {
        return !result.bFailed && result.Fragment.size() >= 2 && result.Fragment[1] == fc::RESPONSE &&
               IsLateControlEcho(result.Fragment);
    };
    for (const CTransport::Result& result : m_Transport.TakeIf(isLateEcho))
        LateControlEcho(result.Fragment);
}

bool CAppProcedure::OperateMayFollow(const CommandItem& operate)
{
    // An operate queued with its select goes out only on a good echo that answered that
    // select itself; one queued alone is the operator's own choice.
    if (!operate.bWithSelect)
        return true;
    m_ControlJudge.SetSelectTimeout(m_Settings.nSelectTimeoutS * 1000LL);
    const CControlJudge::OperateVerdict verdict = m_ControlJudge.JudgeOperate(operate, MonotonicMs());
    Report(verdict.outcomes);
    return verdict.bSend;
}

void CAppProcedure::LateControlEcho(const std::vector<std::uint8_t>& fragment)
{
    if ((fragment[0] & ac::CON) != 0)
        m_App.AskConfirm(fragment[0] & ac::SEQ);
    ReportEvent(m_ControlJudge.TakeEcho(fragment, true, MonotonicMs()));
    PushResponse(ToResponseElement(fragment.data(), static_cast<int>(fragment.size())));
}

void CAppProcedure::Report(const CControlJudge::Outcomes& outcomes)
{
    for (const ev::ControlOutcome& outcome : outcomes)
        ReportEvent(outcome);
}
