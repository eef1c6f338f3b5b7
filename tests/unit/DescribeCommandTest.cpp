/*
 * Checks that DescribeCommand turns a queued command into the operator's Chinese wording. Plain
 * entries are given by function code, group and variation, and control entries are built with
 * RelayCommand or SetpointCommand. Each row or call is compared with the exact expected string.
 */
#include <gtest/gtest.h>

#include "commands/CommandQueue.h"
#include "commands/DescribeCommand.h"

TEST(DescribeCommandTest, EveryRowOfTheTable)
{
    // Some rows show that only part of the triple counts. Function 2 with group 50 reads the same
    // for variation 1 and 7. Functions 7 and 21 pick their text by variation whatever the group,
    // and 23 ignores both. Codes 0, 8, 22, 24 and 255 get the illegal-function text, as does 5
    // with a group-20 object.
    const struct {
        int nFunc, nGroup, nVar;
        const char* text;
    } cases[] = {
        {1, 1, 1, "召唤遥信状态(1.1)"},
        {1, 1, 2, "召唤遥信状态(1.2)"},
        {1, 1, 3, "召唤遥信状态类别非法"},
        {1, 2, 1, "召唤遥信COS(2.1)"},
        {1, 2, 2, "召唤遥信COS类别非法"},
        {1, 20, 1, "召唤32位电度数据(20.1)"},
        {1, 20, 2, "召唤16位电度数据(20.2)"},
        {1, 20, 5, "召唤电度数据类别非法"},
        {1, 21, 1, "32位电度冻结(20.1)"},
        {1, 21, 2, "16位电度冻结(20.2)"},
        {1, 21, 9, "电度冻结类别非法"},
        {1, 30, 2, "召唤遥测全数据(30.2)"},
        {1, 30, 1, "召唤遥测全数据类别非法"},
        {1, 32, 2, "召唤遥测变化数据(32.2)"},
        {1, 32, 1, "召唤遥测变化数据类别非法"},
        {1, 60, 2, "召唤Class 1数据(60.2)"},
        {1, 60, 3, "召唤Class 2数据(60.3)"},
        {1, 60, 4, "召唤Class 3数据(60.4)"},
        {1, 60, 1, "召唤Class数据类别非法"},
        {1, 80, 1, "召唤RTU IIN(80.1)"},
        {1, 80, 2, "召唤RTU IIN类别非法"},
        {1, 52, 2, "读对象非法"},
        {2, 50, 1, "同步RTU时钟(50.1)"},
        {2, 50, 7, "同步RTU时钟(50.1)"},
        {2, 80, 1, "清除RTU IIN(80.1)"},
        {2, 1, 1, "写对象非法"},
        {7, 20, 1, "32位电度冻结(20.1)"},
        {7, 99, 2, "16位电度冻结(20.2)"},
        {7, 20, 3, "冻结对象非法"},
        {21, 60, 2, "关闭Class 1数据主动响应"},
        {21, 0, 3, "关闭Class 2数据主动响应"},
        {21, 60, 4, "关闭Class 3数据主动响应"},
        {21, 60, 1, "关闭RTU主动响应对象非法"},
        {23, 52, 1, "延时测量(52.1)"},
        {23, 0, 0, "延时测量(52.1)"},
        {0, 1, 1, "功能码非法"},
        {5, 20, 1, "功能码非法"},  // a direct operate names a relay or a setpoint only
        {8, 20, 1, "功能码非法"},
        {20, 60, 2, "允许RTU主动上送 Class 1"},
        {22, 1, 1, "功能码非法"},
        {24, 1, 1, "功能码非法"},
        {255, 1, 1, "功能码非法"},
    };
    for (const auto& c : cases) {
        // The int fields are narrowed to octets; every value in the table, up to 255, fits.
        const CommandItem item{static_cast<std::uint8_t>(c.nFunc), static_cast<std::uint8_t>(c.nGroup),
                               static_cast<std::uint8_t>(c.nVar)};
        // The streamed triple names the failing row, since the loop runs every row under one test.
        EXPECT_EQ(DescribeCommand(item), c.text) << c.nFunc << " " << c.nGroup << " " << c.nVar;
    }
}

TEST(DescribeCommandTest, ControlEntriesNameTheirPointAndAction)
{
    const struct {
        int nFunc, nPoint, nCloseTrip;
        const char* text;
    } cases[] = {
        {3, 12, 1, "遥控选点命令,点号=12,性质=分"},
        {3, 0, 0, "遥控选点命令,点号=0,性质=合"},
        {4, 1024, 0, "遥控执行命令,点号=1024,性质=合"},
    };
    // A non-zero nCloseTrip passes true, which the texts word as 分; false reads 合. The last
    // argument never shows in these texts.
    for (const auto& c : cases)
        EXPECT_EQ(DescribeCommand(RelayCommand(static_cast<std::uint8_t>(c.nFunc), c.nPoint, c.nCloseTrip != 0, 500)), c.text);

    CommandItem latch = RelayCommand(fc::DIRECT_OPERATE_NR, 3, false, 0);
    latch.crob.tcc = obj::Crob::Tcc::NUL;
    latch.crob.op = obj::Crob::Op::LATCH_ON;
    // The op set after construction is worded on its own here: 锁存合 replaces the 合 that false would
    // give.
    EXPECT_EQ(DescribeCommand(latch), "遥控直接执行(不回答)命令,点号=3,性质=锁存合");
    CommandItem pulses = RelayCommand(fc::DIRECT_OPERATE, 4, true, 100);
    pulses.crob.op = obj::Crob::Op::PULSE_OFF;
    pulses.crob.byCount = 2;
    pulses.crob.dwOffMs = 200;
    // With PULSE_OFF the trip word from the constructor is kept, and the op's word, count and off
    // time follow it. The constructor's 100 does not appear.
    EXPECT_EQ(DescribeCommand(pulses), "遥控直接执行命令,点号=4,性质=分 脉冲分 次数=2 断开时间=200ms");
    // The second argument never appears in the text; the third is the point, and the value follows
    // it.
    EXPECT_EQ(DescribeCommand(SetpointCommand(fc::SELECT, 2, 1, 1234)), "遥调选择命令,点号=1,值=1234");
    EXPECT_EQ(DescribeCommand(SetpointCommand(fc::OPERATE, 3, 2, 12.5)), "遥调执行命令,点号=2,值=12.5");
    // Values print in their shortest form: 1234, 12.5 and -0.001, with no trailing zeros.
    EXPECT_EQ(DescribeCommand(SetpointCommand(fc::DIRECT_OPERATE_NR, 4, 2, -0.001)), "遥调直接执行(不回答)命令,点号=2,值=-0.001");
}
