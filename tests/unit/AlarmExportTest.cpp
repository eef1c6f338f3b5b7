/*
 * Exports two days of alarm history to a file as text or CSV, over the whole history or a time
 * range. It compares the output, the line count and the note shown to the operator. It also checks
 * the refusal of an unwritable target or one of the history files. Finally, a running
 * CAlarmHistory must write every added line before SyncedFiles lists the day files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/AlarmHistory.h"
#include "core/Clock.h"
#include "monitor/AlarmExport.h"
#include "support/Files.h"

namespace {

// Two days of history, as the writer leaves them, with a line of a hand edit and a line
// cut off by a power cut.
const char kDay11[] = "2026-12-11 23:59:58.900  遥控选点成功 ! 点号=5 合\n"
                      "a line someone typed\n"
                      "2026-12-11 23:59:59.999  收到非法对象--70 !\n";
// The first line ends in CRLF and the last is cut off without a newline. The expected text shows
// each line ending in a plain "\n".
const char kDay12[] = "2026-12-12 00:00:00.000  链路层通讯失败 ！\r\n"
                      "2026-12-12 08:30:00.250  SOE 站号=1, 点号=3, \"合\", time\n"
                      "2026-12-12 08:3";

class AlarmExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Folder = TempPath("alarm-export");
        // The folder is cleared and recreated, so each test starts with only the two day files.
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder);
        m_Files = {m_Folder + "/alarms-2026-12-11.log", m_Folder + "/alarms-2026-12-12.log"};
        WriteOctets(m_Files[0], kDay11);
        WriteOctets(m_Files[1], kDay12);
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    std::string m_Folder;
    std::vector<std::string> m_Files;
};

}  // namespace

TEST_F(AlarmExportTest, TheWholeHistoryOrARangeAsTextOrCsv)
{
    const std::string out = m_Folder + "/out";
    const struct {
        const char* what;
        AlarmTimeRange range;
        AlarmExportFormat format;
        std::string expected;
        std::size_t nLines;
        std::string note;
    } cases[] = {
        {"whole, text: every line as it stands, unreadable ones too",
         {},
         AlarmExportFormat::TEXT,
         "2026-12-11 23:59:58.900  遥控选点成功 ! 点号=5 合\n"
         "a line someone typed\n"
         "2026-12-11 23:59:59.999  收到非法对象--70 !\n"
         "2026-12-12 00:00:00.000  链路层通讯失败 ！\n"
         "2026-12-12 08:30:00.250  SOE 站号=1, 点号=3, \"合\", time\n"
         "2026-12-12 08:3\n",
         6,
         "已导出 6 条告警: OUT（2 行没有时间）"},
        {"a range over midnight, both ends within, CSV quoted",
         {"2026-12-11 23:59:59", "2026-12-12 08:30:00"},
         AlarmExportFormat::CSV,
         "time,text\n"
         "2026-12-11 23:59:59.999,收到非法对象--70 !\n"
         "2026-12-12 00:00:00.000,链路层通讯失败 ！\n"
         "2026-12-12 08:30:00.250,\"SOE 站号=1, 点号=3, \"\"合\"\", time\"\n",
         3,
         "已导出 3 条告警: OUT（2 行没有时间, 未导出）"},
        {"a range of the second day only: the first day's file is not read",
         {"2026-12-12 00:00:00", ""},
         AlarmExportFormat::CSV,
         "time,text\n"
         "2026-12-12 00:00:00.000,链路层通讯失败 ！\n"
         "2026-12-12 08:30:00.250,\"SOE 站号=1, 点号=3, \"\"合\"\", time\"\n",
         2,
         "已导出 2 条告警: OUT（1 行没有时间, 未导出）"},
        {"a range with nothing in it", {"2026-12-13 00:00:00", ""}, AlarmExportFormat::TEXT, "", 0,
         "已导出 0 条告警: OUT"},
    };
    // Every case writes the same output file, replacing what the previous case wrote.
    for (const auto& c : cases) {
        // Case 1 writes all 6 lines, and the note counts the hand edit and the cut line as having
        // no time. Case 2's range drops 23:59:58.900 but keeps 23:59:59.999 and 08:30:00.250, so
        // both ends match to the second. Case 3 reads only the second file, so just its cut line
        // is counted.
        const AlarmExportResult result = ExportAlarmHistory(m_Files, c.range, c.format, out);
        ASSERT_TRUE(result.bOk) << c.what << ": " << result.Error;
        EXPECT_EQ(ReadOctets(out), c.expected) << c.what;
        EXPECT_EQ(result.nLines, c.nLines) << c.what;
        EXPECT_EQ(AlarmExportNote(result, "OUT"), c.note) << c.what;
    }
}

TEST_F(AlarmExportTest, AFileThatCannotBeWrittenOrIsTheHistoryItselfIsRefused)
{
    // A file under /proc cannot be created, and the error begins with the path and ": ".
    AlarmExportResult result = ExportAlarmHistory(m_Files, {}, AlarmExportFormat::TEXT, "/proc/quelt-alarms.txt");
    EXPECT_FALSE(result.bOk);
    EXPECT_EQ(result.Error.rfind("/proc/quelt-alarms.txt: ", 0), 0u) << result.Error;

    // Exporting onto a history file is refused and leaves that file as it was.
    result = ExportAlarmHistory(m_Files, {}, AlarmExportFormat::TEXT, m_Files[1]);
    EXPECT_FALSE(result.bOk);
    EXPECT_EQ(result.Error, m_Files[1] + ": 这是告警记录本身");
    EXPECT_EQ(ReadOctets(m_Files[1]), kDay12);  // untouched
}

TEST_F(AlarmExportTest, TheHistorysFilesHoldEveryLineAddedBeforeTheyAreListed)
{
    ScopedFakeClock clock(1'797'033'599'000);  // 2026-12-11 23:59:59 UTC
    const std::string folder = m_Folder + "/history";
    std::filesystem::create_directories(folder);
    WriteOctets(folder + "/alarms-2026-12-10.log", "2026-12-10 12:00:00.000  older\n");
    WriteOctets(folder + "/notes.txt", "not the history\n");
    CAlarmHistory history;
    history.Start(folder, CAlarmHistory::Where::FOLDER_PER_DAY, nullptr);
    for (int i = 0; i < 2000; ++i)
        history.Add(clock.WallUs() + i * 1000, "line " + std::to_string(i));  // over midnight
    // Still running: what was added is written before the files are named.
    const std::vector<std::string> files = history.SyncedFiles();
    // The older day file is listed and notes.txt is not, with the files in date order.
    ASSERT_EQ(files, (std::vector<std::string>{folder + "/alarms-2026-12-10.log", folder + "/alarms-2026-12-11.log",
                                               folder + "/alarms-2026-12-12.log"}));
    // The 2000 new lines are split between the 11th and 12th files. The 10th file is not counted.
    EXPECT_EQ(LineCount(ReadOctets(files[1])) + LineCount(ReadOctets(files[2])), 2000);
    history.Stop();
}
