// The judging of controls through its own face: the control sent, its echo (or silence)
// in, one outcome out (as the alarm window words it), and what the operate behind a select
// may do.
#include <gtest/gtest.h>

#include <algorithm>

#include "dnp3/ControlJudge.h"
#include "proto/FunctionCodes.h"
#include "dnp3/QueltProtocol.h"
#include "monitor/EventWording.h"
#include "support/Hex.h"

namespace {

using Lines = std::vector<std::string>;

std::string Words(const ev::ControlOutcome& outcome) { return AlarmText(outcome); }

Lines Words(const CControlJudge::Outcomes& outcomes)
{
    Lines lines;
    for (const ev::ControlOutcome& outcome : outcomes)
        lines.push_back(AlarmText(outcome));
    return lines;
}

// A response fragment with this control octet and IIN2 whose objects are the block sent,
// its index moved by nIndexDelta and its status set.
std::vector<std::uint8_t> Echo(std::uint8_t byCtrl, const std::uint8_t* pBlock, int nIndexDelta, std::uint8_t byStatus,
                               std::uint8_t byIin2 = 0)
{
    std::vector<std::uint8_t> fragment(4 + 18, 0x00);
    fragment[0] = byCtrl;
    fragment[1] = fc::RESPONSE;
    fragment[3] = byIin2;
    std::copy_n(pBlock, 18, fragment.begin() + 4);
    fragment[4 + 5] = static_cast<std::uint8_t>(fragment[4 + 5] + nIndexDelta);
    fragment.back() = byStatus;
    return fragment;
}

}  // namespace

TEST(ControlJudgeTest, EachAnswerIsOneLineNamingThePointAndWhatTheOperateMayDo)
{
    std::uint8_t block[18];
    CQueltProtocol::BuildControlObjects(block, {5, 0, 1000});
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
        {"late", Echo(0xC3, block, 0, 0), true, "遥控选点成功 ! 点号=5 合",
         {"遥控选点返校超时, 遥控执行已取消 ! 点号=5 合"}},
    };
    for (const auto& c : cases) {
        CControlJudge judge;
        EXPECT_EQ(Words(judge.OnControlSent(fc::SELECT, 3, block, 18, 0)), Lines{}) << c.what;
        ASSERT_TRUE(judge.IsEcho(c.answer)) << c.what;
        EXPECT_EQ(Words(judge.TakeEcho(c.answer, c.bLate)), c.line) << c.what;
        EXPECT_FALSE(judge.IsEcho(c.answer)) << c.what << ": answered once";
        const CControlJudge::OperateVerdict verdict = judge.JudgeOperate();
        EXPECT_EQ(verdict.bSend, c.operate.empty()) << c.what;
        EXPECT_EQ(Words(verdict.outcomes), c.operate) << c.what;
        EXPECT_EQ(Words(judge.CheckDeadline(60'000)), Lines{}) << c.what << ": no time-out after the outcome";
    }
}

TEST(ControlJudgeTest, OperateOutcomesNameTheTrippedPointAndTheStatus)
{
    std::uint8_t block[18];
    CQueltProtocol::BuildControlObjects(block, {6, 1, 500});
    CControlJudge judge;
    judge.OnControlSent(fc::OPERATE, 9, block, 18, 0);
    EXPECT_EQ(Words(judge.TakeEcho(Echo(0xC9, block, 0, 4), false)), "遥控执行失败 ! 点号=6 分 状态=4");
    judge.OnControlSent(fc::OPERATE, 10, block, 18, 0);
    EXPECT_EQ(Words(judge.TakeEcho(Echo(0xCA, block, 0, 0), false)), "遥控执行成功 ! 点号=6 分");
}

TEST(ControlJudgeTest, SilenceIsOneTimeOutAfterFifteenSecondsOrWhenItCanNoLongerBeAnswered)
{
    std::uint8_t select5[18];
    std::uint8_t operate6[18];
    CQueltProtocol::BuildControlObjects(select5, {5, 0, 1000});
    CQueltProtocol::BuildControlObjects(operate6, {6, 1, 0});
    CControlJudge judge;
    judge.OnControlSent(fc::SELECT, 3, select5, 18, 1'000);
    EXPECT_EQ(Words(judge.CheckDeadline(15'999)), Lines{});
    EXPECT_EQ(Words(judge.CheckDeadline(16'000)), Lines{"遥控选点超时 ! 点号=5 合"});
    EXPECT_EQ(Words(judge.CheckDeadline(30'000)), Lines{}) << "once";
    EXPECT_FALSE(judge.IsEcho(Echo(0xC3, select5, 0, 0))) << "a late answer tells nothing more";

    // The operate behind a select without an answer: the select's outcome comes first.
    judge.OnControlSent(fc::SELECT, 4, select5, 18, 20'000);
    const CControlJudge::OperateVerdict verdict = judge.JudgeOperate();
    EXPECT_FALSE(verdict.bSend);
    EXPECT_EQ(Words(verdict.outcomes), (Lines{"遥控选点超时 ! 点号=5 合", "遥控选点无返校, 遥控执行已取消 ! 点号=5 合"}));

    // The next control ends the wait for the one before, which is told first.
    judge.OnControlSent(fc::OPERATE, 5, select5, 18, 40'000);
    EXPECT_EQ(Words(judge.OnControlSent(fc::OPERATE, 6, operate6, 18, 41'000)), Lines{"遥控执行超时 ! 点号=5 合"});
    // So does the sequence counter coming round to the control's.
    for (std::uint8_t bySeq = 7; bySeq < 16; ++bySeq)
        EXPECT_EQ(Words(judge.OnRequestSent(bySeq)), Lines{});
    EXPECT_EQ(Words(judge.OnRequestSent(6)), Lines{"遥控执行超时 ! 点号=6 分"});
    // And a line that is gone.
    judge.OnControlSent(fc::SELECT, 7, select5, 18, 50'000);
    EXPECT_EQ(Words(judge.Abandon()), Lines{"遥控选点超时 ! 点号=5 合"});
    EXPECT_EQ(Words(judge.Abandon()), Lines{});
}

TEST(ControlJudgeTest, ALateEchoIsTheControlsOwnSequenceAndBlock)
{
    std::uint8_t block[18];
    CQueltProtocol::BuildControlObjects(block, {5, 0, 1000});
    CControlJudge judge;
    judge.OnControlSent(fc::OPERATE, 3, block, 18, 0);
    const std::vector<std::uint8_t> late = Echo(0xC3, block, 0, 0);
    EXPECT_FALSE(judge.IsLateEcho(late, 3)) << "the control itself is awaited: it is no late echo";
    EXPECT_TRUE(judge.IsLateEcho(late, 4));
    EXPECT_FALSE(judge.IsLateEcho(Echo(0xC2, block, 0, 0), 4)) << "another sequence";
    EXPECT_FALSE(judge.IsLateEcho({0xC3, fc::RESPONSE, 0x00, 0x00, 0x01, 0x02, 0x00}, 4)) << "no control block";
}
