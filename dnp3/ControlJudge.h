#pragma once
// The one judge of selects and operates, on the poll thread. Each control that goes out
// ends in exactly one outcome, in the order the controls went out: its echo judged
// against the command's own objects (status, and whether it is that object at all), an IIN
// that says why it was refused, or a time-out. A select's outcome decides whether the
// operate queued with it may follow.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/EngineEvents.h"

class CControlJudge {
public:
    static constexpr std::int64_t kAnswerLimitMs = 15'000;  // unless the answer may take longer
    // A slow line's answer time-out, when it is longer than kAnswerLimitMs.
    void SetAnswerLimit(std::int64_t nMs) { m_nAnswerLimitMs = std::max(nMs, kAnswerLimitMs); }
    // The RTU refuses an operate that comes later than this after its select.
    void SetSelectTimeout(std::int64_t nMs) { m_nSelectTimeoutMs = nMs; }

    // A control went out with this sequence. A control still without its outcome is told
    // now as timed out: the answer to it can no longer be told from the new one's, and its
    // line must come first. The same control sent again (the RTU refused the frame it went
    // in) is the same control: one outcome.
    using Outcomes = std::vector<ev::ControlOutcome>;
    Outcomes OnControlSent(const CommandItem& command, std::uint8_t bySeq, std::int64_t nNowMs, bool bAgain = false);
    // Another request went out with this sequence: once the counter comes round to the
    // control's, its echo cannot be told apart and the wait for it ends.
    Outcomes OnRequestSent(std::uint8_t bySeq);

    // A response fragment is the awaited control's answer: its first fragment carries the
    // control's sequence.
    bool IsEcho(const std::vector<std::uint8_t>& fragment) const;
    // The echo come after another request (byRequestSeq) went out: a single fragment with
    // the control's sequence whose first object is of the control's group.
    bool IsLateEcho(const std::vector<std::uint8_t>& fragment, std::uint8_t byRequestSeq) const;
    // Judges the control by its answer; a late one (come after another request went out)
    // says how late, from the control going out to now.
    ev::ControlOutcome TakeEcho(const std::vector<std::uint8_t>& fragment, bool bLate, std::int64_t nNowMs = 0);
    // A control unanswered for kAnswerLimitMs: its outcome.
    Outcomes CheckDeadline(std::int64_t nNowMs);
    // The line is gone (a new connection, another port): a control still awaited is told.
    Outcomes Abandon();

    // The operate queued with its select goes out only on that select's good echo.
    struct OperateVerdict {
        bool bSend = false;
        Outcomes outcomes;  // the select's own outcome if still untold, then why not
    };
    // An operate due after the RTU's select time-out ran out is not sent either.
    OperateVerdict JudgeOperate(const CommandItem& operate, std::int64_t nNowMs = 0);

private:
    enum class SelectOutcome { AWAITED, CONFIRMED, REFUSED, REFUSED_BY_IIN, MISMATCH, LATE };

    ev::ControlOutcome Outcome(ev::ControlOutcome::Result result) const;
    Outcomes TellTimedOut();

    CommandItem m_Command;  // the control awaited or last judged
    std::uint8_t m_bySeq = 0;
    obj::Octets m_Objects;  // what it sent
    bool m_bAwaited = false;      // sent, and its outcome not yet told
    std::int64_t m_nDeadlineMs = 0;
    std::int64_t m_nSentMs = 0;  // when the control awaited or last judged went out
    std::int64_t m_nAnswerLimitMs = kAnswerLimitMs;
    std::int64_t m_nSelectTimeoutMs = 10'000;
    SelectOutcome m_SelectOutcome = SelectOutcome::AWAITED;  // of the last select
    std::uint8_t m_bySelectStatus = 0;
    int m_nIinRefusalBit = -1;  // REFUSED_BY_IIN: why
};
