/*
 * Writes alarm lines into history files, one per day or one per run, each stamped with its time to
 * the millisecond. The tests check the day split at midnight, adds from a second thread, and that
 * the alarm log keeps lines the window drops. They also check that a history that cannot be
 * written reports once.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "core/AlarmHistory.h"
#include "core/AlarmLog.h"
#include "support/Files.h"

namespace {

// 2026-12-11 23:59:59 UTC, a second before midnight.
constexpr std::int64_t kBeforeMidnightUs = 1'797'033'599'000'000;

class AlarmHistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The day split and the expected times are in UTC, so the zone is fixed for each test and
        // unset afterwards.
        setenv("TZ", "UTC", 1);
        tzset();
        // The process id keeps test processes running at once out of each other's folders.
        m_Folder = std::filesystem::temp_directory_path() / ("quelt-alarms-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(m_Folder);
        unsetenv("TZ");
        tzset();
    }
    std::filesystem::path m_Folder;
};

}  // namespace

TEST_F(AlarmHistoryTest, LinesGoToTheFileOfTheirDayWithTheirTimeAndNoneIsLost)
{
    CAlarmHistory history;
    history.Start(m_Folder.string(), CAlarmHistory::Where::FOLDER_PER_DAY, nullptr);
    // 0.5 s after 23:59:59 falls on the 11th, and 1.25 s after falls at 00:00:00.250 on the 12th.
    history.Add(kBeforeMidnightUs + 500'000, "遥控选点成功 ! 点号=5 合");
    history.Add(kBeforeMidnightUs + 1'250'000, "链路层通讯失败 ！");
    // Another thread raises lines too, each after the day's first.
    std::thread other([&] {
        for (int i = 0; i < 100; ++i)
            history.Add(kBeforeMidnightUs + 2'000'000 + i, "line " + std::to_string(i));
    });
    other.join();
    // The files are read only after Stop.
    history.Stop();

    EXPECT_EQ(ReadOctets((m_Folder / "alarms-2026-12-11.log").string()),
              "2026-12-11 23:59:59.500  遥控选点成功 ! 点号=5 合\n");
    const std::string today = ReadOctets((m_Folder / "alarms-2026-12-12.log").string());
    EXPECT_EQ(today.substr(0, today.find('\n') + 1), "2026-12-12 00:00:00.250  链路层通讯失败 ！\n");
    // One line from the owner thread plus 100 from the other.
    EXPECT_EQ(LineCount(today), 101);
    EXPECT_NE(today.find("2026-12-12 00:00:01.000  line 99\n"), std::string::npos);
}

TEST_F(AlarmHistoryTest, TheAlarmLogKeepsEveryLineTheWindowDrops)
{
    const std::string file = (m_Folder / "run.log").string();
    g_AlarmLog.Clear();
    g_AlarmLog.KeepHistory(file, CAlarmHistory::Where::ONE_FILE);
    // The history keeps all 80 lines, though the window shows only 50.
    for (int i = 0; i < 80; ++i)  // more than the window's 50 lines
        AddAlarm("告警 " + std::to_string(i));
    g_AlarmLog.StopHistory();
    const std::string history = ReadOctets(file);
    EXPECT_EQ(LineCount(history), 80);
    // The first line has a full date, a time with milliseconds and two spaces before the text.
    EXPECT_TRUE(std::regex_search(history, std::regex(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}  告警 0\n)")))
        << history.substr(0, 60);
    EXPECT_NE(history.find("  告警 79\n"), std::string::npos);
    g_AlarmLog.Clear();
}

TEST_F(AlarmHistoryTest, AHistoryThatCannotBeWrittenSaysSoOnceAndStops)
{
    CAlarmHistory history;
    int nFailures = 0;
    std::string why;
    // The parent folder does not exist, so the history cannot be written.
    const std::string file = (m_Folder / "no-such-folder" / "alarms.log").string();
    history.Start(file, CAlarmHistory::Where::ONE_FILE, [&](const std::string& reason) {
        ++nFailures;
        why = reason;
    });
    history.Add(kBeforeMidnightUs, "a");
    history.Add(kBeforeMidnightUs, "b");
    history.Stop();
    // Two adds fail, but the failure is reported once, with the path and the system's reason.
    EXPECT_EQ(nFailures, 1);
    EXPECT_EQ(why, file + ": No such file or directory");
}
