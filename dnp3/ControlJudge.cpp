/*
 * Judges each select and operate by its answer. OnControlSent records the command, its sequence,
 * the object octets it sent and a deadline. A response carrying that sequence is judged by
 * TakeEcho against those octets and the echoed status. Otherwise CheckDeadline, OnRequestSent or
 * Abandon close it through TellTimedOut. Clearing m_bAwaited is what keeps each control to one
 * outcome. A select's result stays in m_SelectOutcome, which JudgeOperate reads to send the
 * operate or cancel it with a reason.
 */
#include "dnp3/ControlJudge.h"

#include <algorithm>

#include "dnp3/IinWatch.h"
#include "proto/AppControl.h"
#include "proto/FunctionCodes.h"

namespace {

// Octet 0 is control, 1 is function, 2 and 3 are the IIN, so objects start at 4 and index 3 is the
// IIN's second octet.
constexpr std::size_t kIinEnd = 4;  // objects of a response start after control, function, IIN

using Result = ev::ControlOutcome::Result;
using Cancel = ev::ControlOutcome::Cancel;

}  // namespace

CControlJudge::Outcomes CControlJudge::OnControlSent(const CommandItem& command, std::uint8_t bySeq,
                                                     std::int64_t nNowMs, bool bAgain)
{
    obj::Octets objects = CommandObjects(command);
    // The same control resent keeps its deadline and send time; only the sequence its answer will
    // carry changes.
    if (bAgain && m_bAwaited && m_Command.byFunc == command.byFunc && m_Objects == objects) {
        m_bySeq = bySeq;  // its answer carries the new sequence; the deadline stays
        return {};
    }
    // A control still awaited is told first as timed out, so outcomes stay in send order.
    Outcomes outcomes = TellTimedOut();
    m_Command = command;
    m_bySeq = bySeq;
    m_Objects = std::move(objects);
    m_bAwaited = true;
    // With the 15000 ms limit and a send at 1000, the deadline is 16000; CheckDeadline times out
    // at 16000 itself, since it compares with >=.
    m_nDeadlineMs = nNowMs + m_nAnswerLimitMs;
    m_nSentMs = nNowMs;
    if (command.byFunc == fc::SELECT)
        m_SelectOutcome = SelectOutcome::AWAITED;
    return outcomes;
}

CControlJudge::Outcomes CControlJudge::OnRequestSent(std::uint8_t bySeq)
{
    return m_bAwaited && m_bySeq == bySeq ? TellTimedOut() : Outcomes{};
}

bool CControlJudge::IsEcho(const std::vector<std::uint8_t>& fragment) const
{
    // Only the sequence bits and FIR are compared; a later fragment of the same response is not an
    // echo.
    return m_bAwaited && !fragment.empty() && (fragment[0] & ac::FIR) != 0 && (fragment[0] & ac::SEQ) == m_bySeq;
}

bool CControlJudge::IsLateEcho(const std::vector<std::uint8_t>& fragment, std::uint8_t byRequestSeq) const
{
    // The group check on the first object guards against a response to another request that
    // happens to reuse the control's sequence.
    return IsEcho(fragment) && byRequestSeq != m_bySeq && fragment.size() > kIinEnd &&
           fragment[kIinEnd] == m_Command.byGroup;
}

ev::ControlOutcome CControlJudge::TakeEcho(const std::vector<std::uint8_t>& fragment, bool bLate, std::int64_t nNowMs)
{
    // Cleared first, so a later deadline check or Abandon reports nothing more for this control.
    m_bAwaited = false;
    const bool bSelect = m_Command.byFunc == fc::SELECT;
    const EchoVerdict echo =
        fragment.size() > kIinEnd
            ? JudgeEcho(m_Objects, fragment.data() + kIinEnd, static_cast<int>(fragment.size() - kIinEnd))
            : EchoVerdict{};
    if (!echo.bSame) {
        // No echo of the block sent; an IIN may say why the RTU refused it.
        m_nIinRefusalBit = fragment.size() >= kIinEnd ? IinRefusalBit(fragment[3]) : -1;
        if (bSelect)
            m_SelectOutcome = m_nIinRefusalBit < 0 ? SelectOutcome::MISMATCH : SelectOutcome::REFUSED_BY_IIN;
        ev::ControlOutcome outcome = Outcome(m_nIinRefusalBit < 0 ? Result::MISMATCH : Result::REFUSED_BY_IIN);
        outcome.nIinBit = m_nIinRefusalBit;
        return outcome;
    }
    const std::uint8_t byStatus = echo.byStatus;
    if (bSelect) {
        m_bySelectStatus = byStatus;
        // A non-zero status counts as REFUSED whether the echo was late or not.
        if (byStatus != 0)
            m_SelectOutcome = SelectOutcome::REFUSED;
        else
            m_SelectOutcome = bLate ? SelectOutcome::LATE : SelectOutcome::CONFIRMED;
    }
    ev::ControlOutcome outcome = Outcome(byStatus != 0 ? Result::FAILED_STATUS : Result::SUCCEEDED);
    outcome.nStatus = byStatus;
    if (bLate)
        outcome.nLateMs = static_cast<int>(std::max<std::int64_t>(nNowMs - m_nSentMs, 0));
    return outcome;
}

CControlJudge::Outcomes CControlJudge::CheckDeadline(std::int64_t nNowMs)
{
    return m_bAwaited && nNowMs >= m_nDeadlineMs ? TellTimedOut() : Outcomes{};
}

CControlJudge::Outcomes CControlJudge::Abandon() { return TellTimedOut(); }

CControlJudge::Outcomes CControlJudge::TellTimedOut()
{
    if (!m_bAwaited)
        return {};
    m_bAwaited = false;
    return {Outcome(Result::TIMED_OUT)};
}

CControlJudge::OperateVerdict CControlJudge::JudgeOperate(const CommandItem& operate, std::int64_t nNowMs)
{
    OperateVerdict verdict;
    // An operate whose objects differ from the last select's falls to SELECT_UNANSWERED.
    const bool bItsSelect = m_Command.byFunc == fc::SELECT && m_Objects == CommandObjects(operate);
    if (m_Command.byFunc == fc::SELECT)
        verdict.outcomes = TellTimedOut();  // the select's outcome comes before the operate's
    ev::ControlOutcome cancelled = Outcome(Result::OPERATE_CANCELLED);
    cancelled.command = operate;
    switch (bItsSelect ? m_SelectOutcome : SelectOutcome::AWAITED) {
    case SelectOutcome::CONFIRMED:
        // Sent at 0 with a 10000 ms select time-out, an operate at 9999 goes; one at 10000 is
        // cancelled.
        if (nNowMs - m_nSentMs < m_nSelectTimeoutMs) {
            verdict.bSend = true;
            return verdict;
        }
        cancelled.cancel = Cancel::SELECT_EXPIRED;  // the RTU would refuse it (status 1)
        // The time-out in seconds, rounded up: 10000 gives 10, 2500 gives 3.
        cancelled.nStatus = static_cast<int>((m_nSelectTimeoutMs + 999) / 1000);
        break;
    case SelectOutcome::REFUSED:
        cancelled.cancel = Cancel::SELECT_STATUS;
        cancelled.nStatus = m_bySelectStatus;
        break;
    case SelectOutcome::REFUSED_BY_IIN:
        cancelled.cancel = Cancel::SELECT_REFUSED_BY_IIN;
        cancelled.nIinBit = m_nIinRefusalBit;
        break;
    case SelectOutcome::MISMATCH:
        cancelled.cancel = Cancel::SELECT_MISMATCH;
        break;
    case SelectOutcome::LATE:
        // The IIN read that went between makes a strict RTU refuse the operate anyway.
        cancelled.cancel = Cancel::SELECT_LATE;
        break;
    case SelectOutcome::AWAITED:
    default:
        cancelled.cancel = Cancel::SELECT_UNANSWERED;
        break;
    }
    verdict.outcomes.push_back(std::move(cancelled));
    return verdict;
}

ev::ControlOutcome CControlJudge::Outcome(Result result) const
{
    ev::ControlOutcome outcome;
    outcome.command = m_Command;
    outcome.result = result;
    return outcome;
}
