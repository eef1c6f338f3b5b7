#include "dnp3/ControlJudge.h"

#include <algorithm>

#include "dnp3/IinWatch.h"
#include "proto/AppControl.h"
#include "proto/FunctionCodes.h"

namespace {

constexpr std::size_t kIinEnd = 4;         // objects of a response start after control, function, IIN
constexpr std::size_t kStatusOffset = 17;  // of the control relay output block's header and object
constexpr std::uint8_t kCrobGroup = 12;

using Result = ev::ControlOutcome::Result;
using Cancel = ev::ControlOutcome::Cancel;

}  // namespace

CControlJudge::Outcomes CControlJudge::OnControlSent(std::uint8_t byFunc, std::uint8_t bySeq,
                                                     const std::uint8_t* pObjects, int nLength, std::int64_t nNowMs,
                                                     bool bAgain)
{
    const std::vector<std::uint8_t> objects(pObjects, pObjects + std::max(nLength, 0));
    if (bAgain && m_bAwaited && m_byFunc == byFunc && m_Objects == objects) {
        m_bySeq = bySeq;  // its answer carries the new sequence; the deadline stays
        return {};
    }
    Outcomes outcomes = TellTimedOut();
    m_byFunc = byFunc;
    m_bySeq = bySeq;
    m_Objects = objects;
    m_bAwaited = true;
    m_nDeadlineMs = nNowMs + kAnswerLimitMs;
    if (byFunc == fc::SELECT)
        m_SelectOutcome = SelectOutcome::AWAITED;
    return outcomes;
}

CControlJudge::Outcomes CControlJudge::OnRequestSent(std::uint8_t bySeq)
{
    return m_bAwaited && m_bySeq == bySeq ? TellTimedOut() : Outcomes{};
}

bool CControlJudge::IsEcho(const std::vector<std::uint8_t>& fragment) const
{
    return m_bAwaited && !fragment.empty() && (fragment[0] & ac::FIR) != 0 && (fragment[0] & ac::SEQ) == m_bySeq;
}

bool CControlJudge::IsLateEcho(const std::vector<std::uint8_t>& fragment, std::uint8_t byRequestSeq) const
{
    return IsEcho(fragment) && byRequestSeq != m_bySeq && fragment.size() > kIinEnd &&
           fragment[kIinEnd] == kCrobGroup;
}

ev::ControlOutcome CControlJudge::TakeEcho(const std::vector<std::uint8_t>& fragment, bool bLate)
{
    m_bAwaited = false;
    const bool bSelect = m_byFunc == fc::SELECT;
    const bool bSameBlock = fragment.size() > kIinEnd + kStatusOffset && m_Objects.size() > kStatusOffset &&
                            std::equal(m_Objects.begin(), m_Objects.begin() + kStatusOffset, fragment.begin() + kIinEnd);
    if (!bSameBlock) {
        // No echo of the block sent; an IIN may say why the RTU refused it.
        m_nIinRefusalBit = fragment.size() >= kIinEnd ? IinRefusalBit(fragment[3]) : -1;
        if (bSelect)
            m_SelectOutcome = m_nIinRefusalBit < 0 ? SelectOutcome::MISMATCH : SelectOutcome::REFUSED_BY_IIN;
        ev::ControlOutcome outcome = Outcome(m_nIinRefusalBit < 0 ? Result::MISMATCH : Result::REFUSED_BY_IIN);
        outcome.nIinBit = m_nIinRefusalBit;
        return outcome;
    }
    const std::uint8_t byStatus = fragment[kIinEnd + kStatusOffset];
    if (bSelect) {
        m_bySelectStatus = byStatus;
        if (byStatus != 0)
            m_SelectOutcome = SelectOutcome::REFUSED;
        else
            m_SelectOutcome = bLate ? SelectOutcome::LATE : SelectOutcome::CONFIRMED;
    }
    ev::ControlOutcome outcome = Outcome(byStatus != 0 ? Result::FAILED_STATUS : Result::SUCCEEDED);
    outcome.nStatus = byStatus;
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

CControlJudge::OperateVerdict CControlJudge::JudgeOperate()
{
    OperateVerdict verdict;
    if (m_byFunc == fc::SELECT)
        verdict.outcomes = TellTimedOut();  // the select's outcome comes before the operate's
    ev::ControlOutcome cancelled = Outcome(Result::OPERATE_CANCELLED);
    switch (m_SelectOutcome) {
    case SelectOutcome::CONFIRMED:
        verdict.bSend = true;
        return verdict;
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
    outcome.bSelect = m_byFunc == fc::SELECT;
    outcome.result = result;
    outcome.Block = m_Objects;
    return outcome;
}
