#pragma once
// The one judge of selects and operates, on the poll thread. Each control that goes out
// ends in exactly one outcome, in the order the controls went out: its echo judged
// against the block it sent (status, and whether it is that block at all), an IIN that
// says why it was refused, or a time-out. A select's outcome decides whether the operate
// queued behind it may follow.
#include <cstdint>
#include <vector>

#include "core/EngineEvents.h"

class CControlJudge {
public:
    static constexpr std::int64_t kAnswerLimitMs = 15'000;

    // A select or operate went out with this sequence and block. A control still without
    // its outcome is told now as timed out: the answer to it can no longer be told from
    // the new one's, and its line must come first. The same control sent again (the RTU
    // refused the frame it went in) is the same control: one outcome.
    using Outcomes = std::vector<ev::ControlOutcome>;
    Outcomes OnControlSent(std::uint8_t byFunc, std::uint8_t bySeq, const std::uint8_t* pObjects,
                                           int nLength, std::int64_t nNowMs, bool bAgain = false);
    // Another request went out with this sequence: once the counter comes round to the
    // control's, its echo cannot be told apart and the wait for it ends.
    Outcomes OnRequestSent(std::uint8_t bySeq);

    // A response fragment is the awaited control's answer: its first fragment carries the
    // control's sequence.
    bool IsEcho(const std::vector<std::uint8_t>& fragment) const;
    // The echo come after another request (byRequestSeq) went out: a single fragment with
    // the control's sequence whose first object is a control relay output block.
    bool IsLateEcho(const std::vector<std::uint8_t>& fragment, std::uint8_t byRequestSeq) const;
    // Judges the control by its answer.
    ev::ControlOutcome TakeEcho(const std::vector<std::uint8_t>& fragment, bool bLate);
    // A control unanswered for kAnswerLimitMs: its outcome.
    Outcomes CheckDeadline(std::int64_t nNowMs);
    // The line is gone (a new connection, another port): a control still awaited is told.
    Outcomes Abandon();

    // The operate queued behind its select goes out only on the select's good echo.
    struct OperateVerdict {
        bool bSend = false;
        Outcomes outcomes;  // the select's own outcome if still untold, then why not
    };
    OperateVerdict JudgeOperate();

    // The function of the control awaited or last judged.
    std::uint8_t Func() const { return m_byFunc; }

private:
    enum class SelectOutcome { AWAITED, CONFIRMED, REFUSED, REFUSED_BY_IIN, MISMATCH, LATE };

    ev::ControlOutcome Outcome(ev::ControlOutcome::Result result) const;
    Outcomes TellTimedOut();

    std::uint8_t m_byFunc = 0;
    std::uint8_t m_bySeq = 0;
    std::vector<std::uint8_t> m_Objects;
    bool m_bAwaited = false;      // sent, and its outcome not yet told
    std::int64_t m_nDeadlineMs = 0;
    SelectOutcome m_SelectOutcome = SelectOutcome::AWAITED;  // of the last select
    std::uint8_t m_bySelectStatus = 0;
    int m_nIinRefusalBit = -1;  // REFUSED_BY_IIN: why
};
