#pragma once
// The one judge of selects and operates, on the poll thread. Each control that goes out
// ends in exactly one outcome line, in the order the controls went out: its echo judged
// against the block it sent (status, and whether it is that block at all), an IIN that
// says why it was refused, or a time-out. A select's outcome decides whether the operate
// queued behind it may follow.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CControlJudge {
public:
    static constexpr std::int64_t kAnswerLimitMs = 15'000;

    // A select or operate went out with this sequence and block. A control still without
    // its outcome is told now as timed out: the answer to it can no longer be told from
    // the new one's, and its line must come first. The same control sent again (the RTU
    // refused the frame it went in) is the same control: one outcome.
    std::vector<std::string> OnControlSent(std::uint8_t byFunc, std::uint8_t bySeq, const std::uint8_t* pObjects,
                                           int nLength, std::int64_t nNowMs, bool bAgain = false);
    // Another request went out with this sequence: once the counter comes round to the
    // control's, its echo cannot be told apart and the wait for it ends.
    std::vector<std::string> OnRequestSent(std::uint8_t bySeq);

    // A response fragment is the awaited control's answer: its first fragment carries the
    // control's sequence.
    bool IsEcho(const std::vector<std::uint8_t>& fragment) const;
    // The echo come after another request (byRequestSeq) went out: a single fragment with
    // the control's sequence whose first object is a control relay output block.
    bool IsLateEcho(const std::vector<std::uint8_t>& fragment, std::uint8_t byRequestSeq) const;
    // Judges the control by its answer; its outcome line.
    std::string TakeEcho(const std::vector<std::uint8_t>& fragment, bool bLate);
    // A control unanswered for kAnswerLimitMs: its outcome.
    std::vector<std::string> CheckDeadline(std::int64_t nNowMs);
    // The line is gone (a new connection, another port): a control still awaited is told.
    std::vector<std::string> Abandon();

    // The operate queued behind its select goes out only on the select's good echo.
    struct OperateVerdict {
        bool bSend = false;
        std::vector<std::string> lines;  // the select's own outcome if still untold, then why not
    };
    OperateVerdict JudgeOperate();

    // The function of the control awaited or last judged.
    std::uint8_t Func() const { return m_byFunc; }

private:
    enum class SelectOutcome { AWAITED, CONFIRMED, REFUSED, REFUSED_BY_IIN, MISMATCH, LATE };

    // "遥控选点超时 ! 点号=5 合"
    std::string OutcomeLine(const std::string& outcome, const std::string& detail = "") const;
    std::vector<std::string> TellTimedOut();

    std::uint8_t m_byFunc = 0;
    std::uint8_t m_bySeq = 0;
    std::vector<std::uint8_t> m_Objects;
    bool m_bAwaited = false;      // sent, and its outcome not yet told
    std::int64_t m_nDeadlineMs = 0;
    SelectOutcome m_SelectOutcome = SelectOutcome::AWAITED;  // of the last select
    std::uint8_t m_bySelectStatus = 0;
    std::string m_IinRefusal;  // REFUSED_BY_IIN: why
};

// "点号=5 合" for a control relay output block with a 16-bit index (as the master sends
// them); empty for any other.
std::string DescribeControlBlock(const std::vector<std::uint8_t>& objects);
