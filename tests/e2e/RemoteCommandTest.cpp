// Setpoints (遥调) and relays driven with every option of their block, from the menu's
// commands to the simulated RTU and back: the RTU's log shows exactly the object sent, and
// each request ends in one true outcome line, in the order the requests went out.
#include <gtest/gtest.h>

#include <algorithm>

#include "commands/CommandQueue.h"
#include "commands/CommandSyntax.h"
#include "commands/CommandTable.h"
#include "core/Config.h"
#include "e2e/EndToEnd.h"

namespace {

SimOptions QuietRtu()
{
    SimOptions options;
    options.nChangeMs = 0;
    return options;
}

class RemoteCommandTest : public EndToEndTest {
protected:
    // The outcome lines of controls and setpoints, in order.
    std::vector<std::string> Outcomes() const
    {
        std::vector<std::string> lines;
        for (const std::string& alarm : m_Alarms)
            if (alarm.rfind("遥控", 0) == 0 || alarm.rfind("遥调", 0) == 0)
                lines.push_back(alarm);
        return lines;
    }
    void Queue(int nMenuId, const ManualChoice& choice) { CommandQueue().Queue(*FindMenuCommand(nMenuId), choice); }
    // The lines that say events came again ("重复事件已忽略: 3").
    int RepeatLines() const
    {
        return static_cast<int>(std::count_if(m_Alarms.begin(), m_Alarms.end(), [](const std::string& alarm) {
            return alarm.rfind("重复事件已忽略", 0) == 0;
        }));
    }
};

ManualChoice Setpoint(int nPoint, std::uint8_t byVar, double dValue)
{
    ManualChoice choice;
    choice.nQueueMode = 1;
    choice.nPoint = nPoint;
    choice.bySetpointVar = byVar;
    choice.dValue = dValue;
    return choice;
}

}  // namespace

TEST_F(RemoteCommandTest, SetpointsAndRelayOptionsReachTheRtuAsSentWithOneOutcomeEach)
{
    g_nAskMode = ASK_MANUAL;
    Queue(32862, Setpoint(2, 2, 1234));    // select and operate, 41.2
    Queue(32863, Setpoint(3, 3, 12.5));    // direct operate, 41.3
    Queue(32864, Setpoint(4, 1, -7));      // direct operate without acknowledgement, 41.1
    ManualChoice latch;
    latch.nQueueMode = 1;
    latch.nPoint = 6;
    latch.nCloseTrip = 2;  // neither close nor trip: the operation alone
    latch.op = obj::Crob::Op::LATCH_ON;
    Queue(32861, latch);  // direct operate without acknowledgement
    ManualChoice pulses;
    pulses.nQueueMode = 1;
    pulses.nPoint = 7;
    pulses.nCloseTrip = 1;
    pulses.op = obj::Crob::Op::PULSE_OFF;
    pulses.nCount = 2;
    pulses.lRelayMs = 100;
    pulses.lOffMs = 200;
    Queue(32817, pulses);  // select and execute
    Start(QuietRtu());

    const std::vector<std::string> expected = {
        "遥调选择成功 ! 点号=2 值=1234",   "遥调执行成功 ! 点号=2 值=1234",
        "遥调直接执行成功 ! 点号=3 值=12.5", "遥调直接执行(不回答)已发出 ! 点号=4 值=-7",
        "遥控直接执行(不回答)已发出 ! 点号=6 锁存合",
        "遥控选点成功 ! 点号=7 分 脉冲分 次数=2 断开时间=200ms",
        "遥控执行成功 ! 点号=7 分 脉冲分 次数=2 断开时间=200ms",
    };
    ASSERT_TRUE(RunUntil([&] { return Outcomes().size() >= expected.size(); }, 60)) << Outcomes().size();
    RunFor(4000);  // a scan period more: the queue ran once, nothing follows
    EXPECT_EQ(Outcomes(), expected);

    for (const char* taken : {"select setpoint 2 41.2 value 1234: status 0", "operate setpoint 2 41.2 value 1234: status 0",
                              "direct operate setpoint 3 41.3 value 12.5: status 0",
                              "direct operate setpoint 4 41.1 value -7: status 0",
                              "direct operate point 6 latch-on code 03 count 1 on 0 ms off 0 ms: status 0",
                              "select point 7 trip pulse-off code 82 count 2 on 100 ms off 200 ms: status 0",
                              "operate point 7 trip pulse-off code 82 count 2 on 100 ms off 200 ms: status 0"})
        EXPECT_EQ(CountRtuLog(taken), 1) << taken;
    const std::vector<double> setpoints = m_pRtu->With([](COutstation& rtu) {
        return std::vector<double>{rtu.Database().Yt(2), rtu.Database().Yt(3), rtu.Database().Yt(4)};
    });
    EXPECT_EQ(setpoints, (std::vector<double>{1234, 12.5, -7}));
    const std::vector<int> relays = m_pRtu->With([](COutstation& rtu) {
        return std::vector<int>{rtu.Database().Yk(6), rtu.Database().Yx(6), rtu.Database().Yk(7), rtu.Database().Yx(7)};
    });
    EXPECT_EQ(relays, (std::vector<int>{1, 1, 0, 0})) << "latched on; pulsed off and tripped";
}

TEST_F(RemoteCommandTest, ASetpointEchoedWithAnotherValueIsSaidSoAndItsOperateNeverGoes)
{
    g_nAskMode = ASK_MANUAL;
    // From a profile's line, as an engineer keeps the RTU's commands.
    CommandItem select;
    std::string error;
    ASSERT_TRUE(ParseCommandSyntax("SELECT 41.2 point=2 value=1234", select, error)) << error;
    CommandItem operate = select;
    operate.byFunc = fc::OPERATE;
    CommandQueue().Load({select, operate}, 1);
    SimOptions options = QuietRtu();
    options.bSetpointOther = true;
    Start(options);
    const std::vector<std::string> expected = {"遥调返校错误 ! 点号=2 值=1234",
                                               "遥调选择返校错误, 遥调执行已取消 ! 点号=2 值=1234"};
    ASSERT_TRUE(RunUntil([&] { return Outcomes().size() >= expected.size(); }, 30));
    RunFor(4000);
    EXPECT_EQ(Outcomes(), expected);
    EXPECT_EQ(CountRtuLog("operate setpoint"), 0);
    EXPECT_EQ(m_pRtu->With([](COutstation& rtu) { return rtu.Database().Yt(2); }), 0);
}

TEST_F(RemoteCommandTest, ARestartIsWaitedForThenTheLinkIsResetAndTheRtuSaysItRestarted)
{
    g_nAskMode = ASK_MANUAL;
    CommandItem restart;
    CommandItem readIin;
    std::string error;
    ASSERT_TRUE(ParseCommandSyntax("COLD_RESTART", restart, error)) << error;
    ASSERT_TRUE(ParseCommandSyntax("READ 80.1", readIin, error)) << error;
    CommandQueue().Load({restart, readIin}, 1);
    Start(QuietRtu());
    const auto restartLines = [this] {
        std::vector<std::string> lines;
        for (const std::string& alarm : m_Alarms)
            if (alarm.rfind("RTU已重启", 0) == 0 || alarm.rfind("RTU冷启动", 0) == 0 || alarm.rfind("RTU重启", 0) == 0)
                lines.push_back(alarm);
        return lines;
    };
    // Its answer carries the time to wait (52.2, 500 ms); after it the link is reset and the
    // next answer carries IIN1.7 again: said again, for it restarted again.
    const std::vector<std::string> expected = {"RTU已重启 (IIN1.7)", "RTU冷启动: 等待 500 ms 后复位链路",
                                               "RTU重启等待结束, 复位链路", "RTU已重启 (IIN1.7)"};
    ASSERT_TRUE(RunUntil([&] { return restartLines().size() >= expected.size(); }, 30)) << restartLines().size();
    RunFor(4000);
    EXPECT_EQ(restartLines(), expected);
    EXPECT_EQ(CountRtuLog("cold restart"), 1);
    EXPECT_EQ(CountRtuLog("link reset by the master"), 2);
    EXPECT_EQ(CountRtuLog("read 80.1"), 1);
}

// The start-up ends by enabling the RTU's unsolicited responses; every fifth frame of the
// RTU is spoilt on the line, so confirms go missing and responses come again. Each event
// still reaches the alarm window exactly once, by whichever way it came.
TEST_F(RemoteCommandTest, UnsolicitedEventsArriveExactlyOnceUnderLineFaults)
{
    g_nAskMode = ASK_AUTO;
    g_nUnsolClasses = 0x0E;
    SimOptions options;
    options.bUnsolicited = true;
    options.nChangeMs = 300;
    options.nCorruptEvery = 5;
    Start(options);
    ASSERT_TRUE(RunUntil([this] { return CountRtuLog("unsolicited responses enabled") >= 1; }, 60));
    EXPECT_EQ(CountRtuLog("read 21.1"), 1) << "enabled after the start-up's integrity poll";
    ASSERT_TRUE(RunUntil([this] { return CountRtuLog("unsolicited response with events") >= 5; }, 60));
    ASSERT_TRUE(DeliverAllEvents(60));
    const std::vector<std::string> expected = ExpectedEventLines();
    ASSERT_GE(expected.size(), 5u);
    EXPECT_EQ(ReportedEventLines(), expected);
    EXPECT_EQ(RepeatLines(), 0) << "no event came to the window twice";
}

// An RTU that sends each unsolicited response twice: both are confirmed (with UNS and the
// response's own sequence), the events are taken once.
TEST_F(RemoteCommandTest, ARepeatedUnsolicitedResponseIsConfirmedAgainAndNotTakenTwice)
{
    g_nAskMode = ASK_MANUAL;
    CommandItem enable;
    std::string error;
    ASSERT_TRUE(ParseCommandSyntax("ENABLE_UNSOLICITED class=1,2", enable, error)) << error;
    CommandQueue().Load({enable}, 1);
    SimOptions options;
    options.bUnsolicited = true;
    options.nChangeMs = 400;
    options.bUnsolRepeat = true;
    Start(options);
    ASSERT_TRUE(RunUntil([this] { return CountRtuLog("fault: unsolicited response repeated") >= 4; }, 60));
    ASSERT_TRUE(DeliverAllEvents(30));
    EXPECT_EQ(CountRtuLog("read 60."), 0) << "nothing polled: every event came unsolicited";
    const std::vector<std::string> expected = ExpectedEventLines();
    ASSERT_GE(expected.size(), 3u);
    EXPECT_EQ(ReportedEventLines(), expected);
    EXPECT_EQ(RepeatLines(), 0) << "no event came to the window twice";
}

// An RTU behind a slow radio link answers 4 s after each request: past the link's default
// wait of 3 s. With the time-outs set for it, a setpoint and a relay go through, one true
// line each, and no link failure is said.
TEST_F(RemoteCommandTest, AFourSecondTurnaroundWorksOnceTheTimeOutsAreSet)
{
    g_nAskMode = ASK_MANUAL;
    g_nLinkTimeoutMs = 6000;
    g_nAnswerTimeoutS = 15;
    Queue(32862, Setpoint(2, 2, 1234));
    ManualChoice relay;
    relay.nQueueMode = 1;
    relay.nPoint = 5;
    Queue(32817, relay);
    SimOptions options = QuietRtu();
    options.nReplyDelayMs = 4000;
    Start(options);
    const std::vector<std::string> expected = {"遥调选择成功 ! 点号=2 值=1234", "遥调执行成功 ! 点号=2 值=1234",
                                               "遥控选点成功 ! 点号=5 合", "遥控执行成功 ! 点号=5 合"};
    ASSERT_TRUE(RunUntil([&] { return Outcomes().size() >= expected.size(); }, 60)) << Outcomes().size();
    EXPECT_EQ(Outcomes(), expected);
    EXPECT_EQ(CountAlarms("链路层通讯失败 ！"), 0);
    EXPECT_EQ(m_RecvText.find("Receiving TimeOut"), std::string::npos);
}
