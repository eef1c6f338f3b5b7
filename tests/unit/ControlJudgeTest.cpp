// The judging of controls through its own face: the control sent, its echo (or silence)
// in, one outcome out (as the alarm window words it), and what the operate behind a select
// may do.
#include <gtest/gtest.h>

#include <algorithm>

#include "dnp3/ControlJudge.h"
#include "monitor/EventWording.h"
#include "proto/Command.h"
#include "proto/FunctionCodes.h"
#include "support/Hex.h"

namespace {

using Lines = std::vector<std::string>;

// Turns one outcome into the alarm window's text, so every expectation compares what the operator
// would read.
std::string Words(const ev::ControlOutcome& outcome) { return AlarmText(outcome); }

// Keeps the outcomes in order, which matters where a select's time-out must come before the
// operate it cancels.
Lines Words(const CControlJudge::Outcomes& outcomes)
{
    Lines lines;
    for (const ev::ControlOutcome& outcome : outcomes)
        lines.push_back(AlarmText(outcome));
    return lines;
}

// A response fragment with this control octet whose objects are the command's, its index
// moved by nIndexDelta and its status set.
std::vector<std::uint8_t> Echo(std::uint8_t byCtrl, const CommandItem& command, int nIndexDelta, std::uint8_t byStatus)
{
    // The objects start at offset 4, after the control octet, the response function and two IIN
    // octets left at zero. byCtrl's low bits must match the control's sequence, as 0xC3 for
    // sequence 3 and 0xCA for 10.
    std::vector<std::uint8_t> fragment = {byCtrl, fc::RESPONSE, 0x00, 0x00};
    const obj::Octets objects = CommandObjects(command);
    fragment.insert(fragment.end(), objects.begin(), objects.end());
    // Offset 5 into the objects is the low octet of the point index; the setpoint layout below
    // shows index 02 there. A delta of 1 turns point 5 into 6, so the echo names another point.
    fragment[4 + 5] = static_cast<std::uint8_t>(fragment[4 + 5] + nIndexDelta);
    // The status is the last octet of the objects, so any nonzero byStatus reads as the RTU's
    // refusal.
    fragment.back() = byStatus;
    return fragment;
}

CommandItem Relay(std::uint8_t byFunc, int nPoint, bool bTrip, std::uint32_t dwOnMs)
{
    return RelayCommand(byFunc, nPoint, bTrip, dwOnMs);
}

}  // namespace

// Each case runs on a fresh judge through the whole cycle. The select goes out with sequence 3 at
// time 0, its answer is taken, the operate behind it is judged, and then a late deadline check
// must stay silent.
TEST(ControlJudgeTest, EachAnswerIsOneLineNamingThePointAndWhatTheOperateMayDo)
{
    const CommandItem block = Relay(fc::SELECT, 5, false, 1000);
    // With only four octets, the refusal comes from the IIN alone and there are no objects to
    // compare.
    const std::vector<std::uint8_t> refusedByIin = {0xC3, fc::RESPONSE, 0x00, 0x02};  // IIN2.1, no objects
    const struct {
        const char* what;
        std::vector<std::uint8_t> answer;
        bool bLate;
        std::string line;
        Lines operate;  // what the operate queued behind the select is told
    } cases[] = {
        {"status 0", Echo(0xC3, block, 0, 0), false, "遥控选点成功 ! 点号=5 合", {}},
        {"refused", Echo(0xC3, block, 0, 4), false, "遥控选点失败 ! 点号=5 合 状态=4",
         {"遥控选点返校状态 4, 遥控执行已取消 ! 点号=5 合"}},
        {"another point echoed", Echo(0xC3, block, 1, 0), false, "遥控选点失败 ! 点号=5 合 返校不符",
         {"遥控选点返校不符, 遥控执行已取消 ! 点号=5 合"}},
        {"refused by IIN", refusedByIin, false, "遥控选点失败 ! 点号=5 合 RTU不支持该对象(IIN2.1)",
         {"遥控选点被拒绝: RTU不支持该对象(IIN2.1), 遥控执行已取消 ! 点号=5 合"}},
        {"late", Echo(0xC3, block, 0, 0), true, "遥控选点成功 (返校迟到 4.0 s) ! 点号=5 合",
         {"遥控选点返校迟到, 其间已发出其他请求, 遥控执行已取消 ! 点号=5 合"}},
    };
    for (const auto& c : cases) {
        CControlJudge judge;
        // Sending a control yields no outcome when no earlier control is still awaited.
        EXPECT_EQ(Words(judge.OnControlSent(block, 3, 0)), Lines{}) << c.what;
        ASSERT_TRUE(judge.IsEcho(c.answer)) << c.what;
        // Every case passes a delay of 4,000 ms, but only the late case, with bLate true, shows it
        // in its line as 4.0 s.
        EXPECT_EQ(Words(judge.TakeEcho(c.answer, c.bLate, 4'000)), c.line) << c.what;
        EXPECT_FALSE(judge.IsEcho(c.answer)) << c.what << ": answered once";
        CommandItem operate = block;
        operate.byFunc = fc::OPERATE;
        const CControlJudge::OperateVerdict verdict = judge.JudgeOperate(operate);
        // The operate may go out only after a select that succeeded. In every other case here it
        // is held back, with one line saying why.
        EXPECT_EQ(verdict.bSend, c.operate.empty()) << c.what;
        EXPECT_EQ(Words(verdict.outcomes), c.operate) << c.what;
        // 60 s is far past the 15 s wait, so silence here shows that a control whose outcome has
        // been given is no longer timed.
        EXPECT_EQ(Words(judge.CheckDeadline(60'000)), Lines{}) << c.what << ": no time-out after the outcome";
    }
}

TEST(ControlJudgeTest, OperateOutcomesNameTheTrippedPointAndTheStatus)
{
    const CommandItem block = Relay(fc::OPERATE, 6, true, 500);
    CControlJudge judge;
    judge.OnControlSent(block, 9, 0);
    // Sequence 9 is matched by control octet 0xC9, and status 4 on an operate gives the
    // execution-failure line with that status.
    EXPECT_EQ(Words(judge.TakeEcho(Echo(0xC9, block, 0, 4), false)), "遥控执行失败 ! 点号=6 分 状态=4");
    judge.OnControlSent(block, 10, 0);
    EXPECT_EQ(Words(judge.TakeEcho(Echo(0xCA, block, 0, 0), false)), "遥控执行成功 ! 点号=6 分");
}

TEST(ControlJudgeTest, SilenceIsOneTimeOutAfterFifteenSecondsOrWhenItCanNoLongerBeAnswered)
{
    const CommandItem select5 = Relay(fc::SELECT, 5, false, 1000);
    CommandItem operate5 = select5;
    operate5.byFunc = fc::OPERATE;
    const CommandItem operate6 = Relay(fc::OPERATE, 6, true, 0);
    CControlJudge judge;
    // The select is sent at 1,000 ms, so its 15 s wait ends at 16,000: 15,999 is still inside and
    // 16,000 gives the time-out.
    judge.OnControlSent(select5, 3, 1'000);
    EXPECT_EQ(Words(judge.CheckDeadline(15'999)), Lines{});
    EXPECT_EQ(Words(judge.CheckDeadline(16'000)), Lines{"遥控选点超时 ! 点号=5 合"});
    EXPECT_EQ(Words(judge.CheckDeadline(30'000)), Lines{}) << "once";
    EXPECT_FALSE(judge.IsEcho(Echo(0xC3, select5, 0, 0))) << "a late answer tells nothing more";

    // The operate behind a select without an answer: the select's outcome comes first.
    judge.OnControlSent(select5, 4, 20'000);
    // The select sent at 20,000 has had no answer. Judging the operate closes the select with its
    // time-out first, then cancels the operate, and no deadline check is needed.
    const CControlJudge::OperateVerdict verdict = judge.JudgeOperate(operate5);
    EXPECT_FALSE(verdict.bSend);
    EXPECT_EQ(Words(verdict.outcomes), (Lines{"遥控选点超时 ! 点号=5 合", "遥控选点无返校, 遥控执行已取消 ! 点号=5 合"}));

    // The next control ends the wait for the one before, which is told first.
    judge.OnControlSent(operate5, 5, 40'000);
    // operate5, sent at 40,000, is still within its 15 s when operate6 goes out at 41,000. Its
    // wait ends there anyway, and the new send returns its time-out.
    EXPECT_EQ(Words(judge.OnControlSent(operate6, 6, 41'000)), Lines{"遥控执行超时 ! 点号=5 合"});
    // So does the sequence counter coming round to the control's.
    for (std::uint8_t bySeq = 7; bySeq < 16; ++bySeq)
        EXPECT_EQ(Words(judge.OnRequestSent(bySeq)), Lines{});
    // Requests with sequences 7 to 15 leave operate6 (sequence 6) waiting. Only the request that
    // reuses 6 gives its time-out, because an echo could no longer be told from the new answer.
    EXPECT_EQ(Words(judge.OnRequestSent(6)), Lines{"遥控执行超时 ! 点号=6 分"});
    // And a line that is gone.
    judge.OnControlSent(select5, 7, 50'000);
    // Abandon closes whatever control is awaited with its time-out. A second call finds nothing
    // and gives nothing.
    EXPECT_EQ(Words(judge.Abandon()), Lines{"遥控选点超时 ! 点号=5 合"});
    EXPECT_EQ(Words(judge.Abandon()), Lines{});
}

TEST(ControlJudgeTest, ALateEchoIsTheControlsOwnSequenceAndBlock)
{
    const CommandItem block = Relay(fc::OPERATE, 5, false, 1000);
    CControlJudge judge;
    judge.OnControlSent(block, 3, 0);
    const std::vector<std::uint8_t> late = Echo(0xC3, block, 0, 0);
    // The second argument is the sequence now awaited. While that is still the control's own 3,
    // the answer is not late. Once request 4 is awaited, an answer with the control's sequence and
    // block is its late echo.
    EXPECT_FALSE(judge.IsLateEcho(late, 3)) << "the control itself is awaited: it is no late echo";
    EXPECT_TRUE(judge.IsLateEcho(late, 4));
    EXPECT_FALSE(judge.IsLateEcho(Echo(0xC2, block, 0, 0), 4)) << "another sequence";
    EXPECT_FALSE(judge.IsLateEcho({0xC3, fc::RESPONSE, 0x00, 0x00, 0x01, 0x02, 0x00}, 4)) << "no control block";
}

TEST(ControlJudgeTest, ASetpointIsJudgedAgainstItsOwnObjectAndWordedAsOne)
{
    // 41.2, point 2, 1234: the echo must carry the same point, value and variation.
    const CommandItem select = SetpointCommand(fc::SELECT, 2, 2, 1234);
    // These are the setpoint's objects as sent. Each case below alters the point, the value, the
    // status or the variation of this layout.
    EXPECT_EQ(ToHex(CommandObjects(select)), "29 02 28 01 00 02 00 D2 04 00");
    // C3 81 00 00 is a response header for sequence 3 with zero IIN, so the cases differ only in
    // their objects.
    const auto echo = [](const std::string& objects) { return FromHex("C3 81 00 00 " + objects); };
    const struct {
        const char* what;
        std::string objects;
        std::string line;
        Lines operate;
    } cases[] = {
        {"accepted", "29 02 28 01 00 02 00 D2 04 00", "遥调选择成功 ! 点号=2 值=1234", {}},
        {"status 12", "29 02 28 01 00 02 00 D2 04 0C", "遥调选择失败 ! 点号=2 值=1234 状态=12",
         {"遥调选择返校状态 12, 遥调执行已取消 ! 点号=2 值=1234"}},
        {"another value", "29 02 28 01 00 02 00 D3 04 00", "遥调返校错误 ! 点号=2 值=1234",
         {"遥调选择返校错误, 遥调执行已取消 ! 点号=2 值=1234"}},
        {"another point", "29 02 28 01 00 03 00 D2 04 00", "遥调返校错误 ! 点号=2 值=1234",
         {"遥调选择返校错误, 遥调执行已取消 ! 点号=2 值=1234"}},
        {"another variation", "29 01 28 01 00 02 00 D2 04 00 00 00", "遥调返校错误 ! 点号=2 值=1234",
         {"遥调选择返校错误, 遥调执行已取消 ! 点号=2 值=1234"}},
    };
    // A mismatch of point, value or variation gives the same error line and cancels the operate. A
    // matching echo with status 12 gives a failure instead, and only the matching echo with status
    // 0 lets the operate go.
    for (const auto& c : cases) {
        CControlJudge judge;
        judge.OnControlSent(select, 3, 0);
        EXPECT_EQ(Words(judge.TakeEcho(echo(c.objects), false)), c.line) << c.what;
        CommandItem operate = select;
        operate.byFunc = fc::OPERATE;
        const CControlJudge::OperateVerdict verdict = judge.JudgeOperate(operate);
        EXPECT_EQ(verdict.bSend, c.operate.empty()) << c.what;
        EXPECT_EQ(Words(verdict.outcomes), c.operate) << c.what;
    }
    CControlJudge judge;
    // This direct operate uses variation 3 on point 7. With no select before it, its own echo ends
    // it, and the line shows the value as 12.5.
    judge.OnControlSent(SetpointCommand(fc::DIRECT_OPERATE, 3, 7, 12.5), 4, 0);
    EXPECT_EQ(Words(judge.TakeEcho(echo("29 03 28 01 00 07 00 00 00 48 41 00"), false)), "遥调直接执行成功 ! 点号=7 值=12.5");
}

TEST(ControlJudgeTest, AnOperateDueAfterTheRtusSelectTimeOutIsNotSentAndSaysWhy)
{
    const CommandItem select = Relay(fc::SELECT, 5, false, 1000);
    CommandItem operate = select;
    operate.byFunc = fc::OPERATE;
    CControlJudge judge;
    // The RTU's select time limit is 10 s; JudgeOperate takes the operate's own time as its second
    // argument.
    judge.SetSelectTimeout(10'000);
    judge.OnControlSent(select, 3, 0);
    EXPECT_EQ(Words(judge.TakeEcho(Echo(0xC3, select, 0, 0), false)), "遥控选点成功 ! 点号=5 合");
    // The select was sent at 0, so 9,999 ms later falls within the 10,000 ms limit.
    EXPECT_TRUE(judge.JudgeOperate(operate, 9'999).bSend) << "within the RTU's time";
    judge.OnControlSent(select, 4, 20'000);
    judge.TakeEcho(Echo(0xC4, select, 0, 0), false);
    // The select was sent at 20,000 and the operate is due at 30,000. That is exactly 10,000 ms
    // later, which already counts as past the limit.
    const CControlJudge::OperateVerdict verdict = judge.JudgeOperate(operate, 30'000);
    EXPECT_FALSE(verdict.bSend);
    EXPECT_EQ(Words(verdict.outcomes), Lines{"遥控选点已超过RTU的选择时限 10 s, 遥控执行已取消 ! 点号=5 合"});
}
