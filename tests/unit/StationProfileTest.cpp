/*
 * Tests the station profile. ProfileText writes every field of a StationProfile as sectioned key =
 * value text, ParseProfile reads such text into a profile, and SaveProfile and LoadProfile do the
 * same through a file. Station7 sets each field away from its default, and kStation7Text is the
 * exact text it must give. Parse faults must name the line and value and leave the profile
 * untouched. The fixture adds a fresh temporary folder to SharedStateTest, whose setup the tests
 * rely on because CurrentProfile, ApplyProfileAtStart and CommandQueue work on shared settings.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "channel/PortMap.h"
#include "commands/CommandQueue.h"
#include "core/Config.h"
#include "support/StateReset.h"
#include "ui/StationProfile.h"

namespace {

// Every field away from its default, so that a field lost on the way shows.
StationProfile Station7()
{
    StationProfile p;
    p.line = ChannelChoice::Serial(5, 1, 0, 2, 1);  // 9600, 7 bits, ODD, 2 stop bits, COM2
    p.line.bTcp = true;
    p.line.Host = "fe80::1";
    p.line.nTcpPort = 20001;
    p.line.nKeepAliveSeconds = 45;
    p.rtu.n[RTU_SCAN_PERIOD] = 7;
    p.rtu.n[RTU_MASTER_ADDRESS] = 3;
    p.rtu.n[RTU_RTU_ADDRESS] = 65535;
    p.rtu.n[RTU_YC_NUM] = 1024;
    p.rtu.n[RTU_YM_NUM] = 1;
    p.rtu.n[RTU_YX_NUM] = 77;
    p.rtu.nTimeFormat = TIME_FORMAT_UTC;
    p.nAskMode = ASK_AUTO;
    p.nCallMode = CALL_BY_OBJECT;
    p.nUnsolClasses = 0x0A;  // classes 1 and 3
    p.nLinkTimeoutMs = 6000;  // a radio link
    p.nAnswerTimeoutS = 12;
    p.nSelectTimeoutS = 30;
    // byClasses 0x06 is written as class=1,2, and nUnsolClasses 0x0A as unsolicited = 1,3, so bit
    // n stands for class n.
    CommandItem enable{fc::ENABLE_UNSOLICITED, 60, 0};
    enable.byClasses = 0x06;
    // Brace entries give a function code, group and variation, which the text writes by name and
    // as group.variation: {0x01, 60, 2} reads READ 60.2.
    p.queue = {{0x01, 60, 2},
               RelayCommand(0x03, 5, true, 500),
               RelayCommand(0x04, 1024, false, 60000),
               {0x17, 52, 1},
               SetpointCommand(fc::DIRECT_OPERATE_NR, 3, 2, 12.5),
               enable,
               {fc::COLD_RESTART}};
    // run_times = 0 makes the queue run endlessly once applied, as RunsEndlessly checks below.
    p.nRunTimes = 0;
    return p;
}

// Written out as the file must read, so that a change of the format is a decision.
const char kStation7Text[] = R"(; Quelt station profile (Quelt 站点配置)

[line]
type = tcp
port = COM2
baud = 9600
data_bits = 7
parity = ODD
stop_bits = 2
host = fe80::1
tcp_port = 20001
keep_alive = 45

[rtu]
scan_period = 7
master_address = 3
rtu_address = 65535
analog_inputs = 1024
counters = 1
binary_inputs = 77
time_format = utc

[mode]
ask = auto
call = object
unsolicited = 1,3
link_timeout_ms = 6000
answer_timeout = 12
select_timeout = 30

[queue]
run_times = 0
command = READ 60.2
command = SELECT 12.1 point=5 trip on=500
command = OPERATE 12.1 point=1024 close on=60000
command = DELAY_MEASURE 52.1
command = DIRECT_OPERATE_NR 41.3 point=2 value=12.5
command = ENABLE_UNSOLICITED class=1,2
command = COLD_RESTART
)";

class StationProfileTest : public SharedStateTest {
protected:
    void SetUp() override
    {
        SharedStateTest::SetUp();
        // mkdtemp replaces the X's in place, so dir then holds the new folder's name.
        char dir[] = "/tmp/quelt-profile-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_Dir = dir;
    }
    void TearDown() override
    {
        // Removes the folder with every file a test left in it, such as big.ini.
        std::system(("rm -rf " + m_Dir).c_str());
        SharedStateTest::TearDown();
    }

    std::string m_Dir;
};

TEST_F(StationProfileTest, EveryFieldGoesToTheFileAndComesBack)
{
    const StationProfile station = Station7();
    // Comparing with the literal catches any change of key names, order or value spelling.
    EXPECT_EQ(ProfileText(station), kStation7Text);

    StationProfile read;  // defaults: every field of the file must replace its own
    std::string error;
    ASSERT_TRUE(ParseProfile(kStation7Text, read, error)) << error;
    EXPECT_EQ(read, station);

    // Through a file and into the settings in force, and out again.
    const std::string path = m_Dir + "/station-7.ini";
    ASSERT_TRUE(SaveProfile(path, station, error)) << error;
    // Loading starts from the settings in force, so every field must be replaced to equal station.
    StationProfile loaded = CurrentProfile();
    ASSERT_TRUE(LoadProfile(path, loaded, error)) << error;
    EXPECT_EQ(loaded, station);
    // Puts the profile in force. COM2 then maps to a TCP device with the IPv6 host in brackets,
    // and the line globals follow: baud 9600 and parity ODD, stored as 1.
    ApplyProfileAtStart(loaded);
    EXPECT_EQ(CurrentProfile(), station);
    EXPECT_EQ(PortDevice(COM2), "tcp://[fe80::1]:20001");
    EXPECT_EQ(g_nBaudRate.load(), 9600);
    EXPECT_EQ(g_nParity.load(), 1);
    EXPECT_TRUE(CommandQueue().RunsEndlessly());
}

TEST_F(StationProfileTest, APartialProfileChangesOnlyWhatItNames)
{
    StationProfile profile = CurrentProfile();
    const StationProfile before = profile;
    std::string error;
    // Comment lines may start with # and a trailing ; comment is dropped. Spaces around keys and
    // values are trimmed.
    ASSERT_TRUE(ParseProfile("# only the address\n[rtu]\n  rtu_address =  12  ; the RTU's\n", profile, error)) << error;
    StationProfile expected = before;
    expected.rtu.n[RTU_RTU_ADDRESS] = 12;
    EXPECT_EQ(profile, expected);  // the queue too: no [queue] section, no change

    // A queue of one command run 3 times gives the following [queue] section something to replace.
    CommandQueue().Load({{0x01, 60, 2}}, 3);
    profile = CurrentProfile();
    // CRLF line ends are accepted as well.
    ASSERT_TRUE(ParseProfile("[queue]\r\nrun_times = 1\r\n", profile, error)) << error;
    EXPECT_TRUE(profile.queue.empty());  // a [queue] section is the whole queue
}

TEST_F(StationProfileTest, AFaultNamesItsLineAndValueAndNothingOfTheProfileIsTaken)
{
    // Each fault text is paired with its exact error. "第 N 行" names the line, followed by the
    // line's key = value and the accepted range or choices, with the offending option added for
    // commands.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"[line]\nbaud = 1300\n", "第 2 行: baud = 1300: 应为300, 600, 1200, 2400, 4800, 9600 之一"},
        {"[rtu]\nrtu_address = 12\nscan_period = 61\n", "第 3 行: scan_period = 61: 应为1 到 60 的整数"},
        {"[rtu]\nanalog_inputs = 1025\n", "第 2 行: analog_inputs = 1025: 应为1 到 1024 的整数"},
        {"[rtu]\nmaster_address = 0x10\n", "第 2 行: master_address = 0x10: 应为1 到 65535 的整数"},
        {"[rtu]\nbinary_inputs =\n", "第 2 行: binary_inputs = : 应为1 到 1024 的整数"},
        {"[rtu]\ntime_format = gps\n", "第 2 行: time_format = gps: 应为month, utc 之一"},
        {"[line]\nhost = a b\n", "第 2 行: host = a b: 应为主机名或IP地址"},
        {"[line]\ntcp_port = 70000\n", "第 2 行: tcp_port = 70000: 应为1 到 65535 的整数"},
        {"[mode]\nask = sometimes\n", "第 2 行: ask = sometimes: 应为auto, manual 之一"},
        {"[queue]\nrun_times = -1\n", "第 2 行: run_times = -1: 应为0 到 1024 的整数"},
        {"[queue]\ncommand = WRITE 12.1\n",
         "第 2 行: command = WRITE 12.1: 应为命令菜单中的一条命令, 如 READ 60.2 或 SELECT 12.1 point=5 trip on=500"},
        {"[queue]\ncommand = SELECT 12.1 point=1025 trip on=0\n",
         "第 2 行: command = SELECT 12.1 point=1025 trip on=0: 应为0 到 1024 的整数 (而非 point=1025)"},
        {"[queue]\ncommand = SELECT 12.1 point=3 close count=0\n",
         "第 2 行: command = SELECT 12.1 point=3 close count=0: 应为1 到 255 的整数 (而非 count=0)"},
        {"[queue]\ncommand = SELECT 41.2 point=3 value=40000\n",
         "第 2 行: command = SELECT 41.2 point=3 value=40000: 应为-32768 到 32767 (41.2) (而非 value=40000)"},
        {"[queue]\ncommand = SELECT 12.1 point=3 close speed=2\n",
         "第 2 行: command = SELECT 12.1 point=3 close speed=2: 应为遥控的选项 point=, close, trip, nul, pulse-on, "
         "pulse-off, latch-on, latch-off, count=, on=, off=, clear (而非 speed=2)"},
        {"[mode]\nunsolicited = 4\n", "第 2 行: unsolicited = 4: 应为off 或类别列表, 如 1,2,3"},
        {"[mode]\nlink_timeout_ms = 100\n", "第 2 行: link_timeout_ms = 100: 应为500 到 60000 的整数"},
        {"[queue]\ncommand = READ 60.2 point=1 close on=0\n",
         "第 2 行: command = READ 60.2 point=1 close on=0: 应为此命令没有选项 (而非 point=1)"},
        {"[rtu]\nrtu_address = 1\nrtu_address = 2\n", "第 3 行: rtu_address 出现了两次"},
        {"rtu_address = 1\n", "第 1 行: rtu_address 不在任何节中"},
        {"[station]\n", "第 1 行: 未知的节 [station]"},
        {"[rtu]\nrtu_adress = 1\n", "第 2 行: [rtu] 中没有 rtu_adress 这一项"},
        {"[rtu]\nrtu_address 1\n", "第 2 行: \"rtu_address 1\" 既不是 [节] 也不是 键 = 值"},
    };
    // A non-empty queue makes any change made by a [queue] case show in the comparison.
    CommandQueue().Load({{0x01, 60, 2}}, 3);
    const StationProfile before = CurrentProfile();
    for (const auto& c : cases) {
        // Each case starts again from the same profile, so one case's change cannot hide
        // another's.
        StationProfile profile = before;
        std::string error;
        EXPECT_FALSE(ParseProfile(c.text, profile, error)) << c.text;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(profile, before) << c.text;  // not even the lines before the fault
    }
    // 256 commands fit; the 257th is refused.
    std::string full = "[queue]\n";
    for (int i = 0; i < kMaxCommands; ++i)
        full += "command = READ 60.2\n";
    StationProfile profile = before;
    std::string error;
    EXPECT_TRUE(ParseProfile(full, profile, error)) << error;
    EXPECT_FALSE(ParseProfile(full + "command = READ 60.3\n", profile, error));
    EXPECT_EQ(error, "第 258 行: command = READ 60.3: 应为至多 256 条命令");
}

TEST_F(StationProfileTest, FilesThatCannotBeReadOrWrittenAreSaid)
{
    StationProfile profile = CurrentProfile();
    const StationProfile before = profile;
    std::string error;
    EXPECT_FALSE(LoadProfile(m_Dir + "/none.ini", profile, error));
    // A file that cannot be opened gives its path and the system's message.
    EXPECT_EQ(error, m_Dir + "/none.ini: No such file or directory");
    EXPECT_FALSE(LoadProfile(m_Dir, profile, error));
    EXPECT_EQ(error, m_Dir + ": 不是普通文件");
    // One octet past 1048576 is refused before parsing, even though every line is a comment.
    std::ofstream(m_Dir + "/big.ini") << std::string((1 << 20) + 1, ';');
    EXPECT_FALSE(LoadProfile(m_Dir + "/big.ini", profile, error));
    EXPECT_EQ(error, m_Dir + "/big.ini: 文件超过 1048576 字节, 不是站点配置");
    std::ofstream(m_Dir + "/bad.ini") << "[line]\nparity = MARK\n";
    EXPECT_FALSE(LoadProfile(m_Dir + "/bad.ini", profile, error));
    // A parse fault in a file is reported after the file's path.
    EXPECT_EQ(error, m_Dir + "/bad.ini: 第 2 行: parity = MARK: 应为ODD, EVEN, NONE 之一");
    EXPECT_EQ(profile, before);

    // A save that cannot be made leaves the old file as it was, and no stray file.
    const std::string path = m_Dir + "/kept.ini";
    std::ofstream(path) << "[rtu]\nrtu_address = 9\n";
    // Without write permission on the folder, the path.tmp file that SaveProfile writes first
    // cannot be made, so the old file stays.
    ASSERT_EQ(chmod(m_Dir.c_str(), 0500), 0);
    if (geteuid() != 0) {  // root writes anyway
        EXPECT_FALSE(SaveProfile(path, Station7(), error));
        EXPECT_EQ(error, path + ".tmp: Permission denied");
    }
    // Restores write permission so that TearDown can remove the folder.
    ASSERT_EQ(chmod(m_Dir.c_str(), 0700), 0);
    EXPECT_FALSE(SaveProfile(m_Dir + "/no/such/folder.ini", Station7(), error));
    // A missing folder also fails at the .tmp file, before the target is touched.
    EXPECT_EQ(error, m_Dir + "/no/such/folder.ini.tmp: No such file or directory");
    std::ifstream kept(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "[rtu]\nrtu_address = 9\n");
}

}  // namespace
