// Station profiles from the menu: saved, opened again from "最近的配置", a faulty one refused
// with nothing changed; and a profile as the run's start.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QMenu>
#include <QProcess>
#include <QSettings>

#include <cstdlib>
#include <fstream>

#include "app/RunState.h"
#include "commands/CommandQueue.h"
#include "core/AlarmLog.h"
#include "core/Config.h"
#include "gui/AppRun.h"
#include "ui/MainMenu.h"
#include "ui/QueltDlg.h"
#include "ui/StationProfile.h"

namespace {

// Opens the modal file dialog that the menu action nId brings up, selects path in it and accepts
// it, returning what WithModalDialog reports.
bool ChooseFile(CQueltDlg& dlg, int nId, const std::string& path)
{
    return WithModalDialog<QFileDialog>(dlg.MenuAction(nId), [&](QFileDialog& files) {
        files.selectFile(QString::fromStdString(path));
        QMetaObject::invokeMethod(&files, "accept");  // as the Save or Open button does
    });
}

// Every line of the global alarm log is compared whole, so a line that merely contains text does
// not count as a match.
bool HasAlarm(const std::string& text)
{
    for (const AlarmLine& line : g_AlarmLog.Lines())
        if (line.Text == text)
            return true;
    return false;
}

class ProfileTest : public PtyAppTest {
protected:
    void SetUp() override
    {
        PtyAppTest::SetUp();
        // The recent-profiles list lives in QSettings and would otherwise carry over between
        // tests, leaving the recent menu enabled when a test expects it disabled.
        QSettings().remove(QStringLiteral("profiles/recent"));
        // mkdtemp rewrites the XXXXXX in place, so the template must be a writable char array, and
        // a null return fails the setup.
        char dir[] = "/tmp/quelt-profile-gui-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_Dir = dir;
    }
    void TearDown() override
    {
        // Drops the startup hook that a test may install, so later runs start without applying a
        // profile.
        SetStartupSettings(nullptr);
        std::system(("rm -rf " + m_Dir).c_str());
        PtyAppTest::TearDown();
    }

    std::string m_Dir;
};

// The settings and queue are changed after saving, so the equality after reopening shows they were
// read back from the file.
TEST_F(ProfileTest, SavedThenOpenedFromTheRecentListGivesTheSameSettings)
{
    RunQuelt([&](CQueltDlg& dlg) {
        EXPECT_FALSE(dlg.MenuAction(ID_RECENT_PROFILES)->isEnabled());  // nothing to list yet
        g_nRtuAddress = 7;
        g_nScanPeriod = 5;
        g_nCallMode = CALL_BY_OBJECT;
        CommandQueue().Load({{0x01, 60, 2}, RelayCommand(0x03, 9, true, 800)}, 4);
        const StationProfile saved = CurrentProfile();
        const std::string path = m_Dir + "/station-7.ini";
        ASSERT_TRUE(ChooseFile(dlg, ID_SAVE_PROFILE, m_Dir + "/station-7"));  // the suffix is added
        ASSERT_TRUE(std::ifstream(path).good());

        g_nRtuAddress = 9;
        g_nScanPeriod = 3;
        g_nCallMode = CALL_BY_CLASS;
        CommandQueue().DeleteAll();
        QAction* pRecent = dlg.MenuAction(ID_RECENT_PROFILES);
        ASSERT_TRUE(pRecent->isEnabled());
        ASSERT_EQ(pRecent->menu()->actions().size(), 1);
        // The entry text is "&1 " plus the full path, including the .ini suffix that the save
        // added.
        EXPECT_EQ(pRecent->menu()->actions()[0]->text().toStdString(), "&1 " + path);
        pRecent->menu()->actions()[0]->trigger();

        EXPECT_EQ(CurrentProfile(), saved);
        EXPECT_TRUE(HasAlarm("已打开配置 " + path));
        // A profile that opens cleanly shows no message box.
        EXPECT_TRUE(m_MessageBoxes.empty());
    });
}

TEST_F(ProfileTest, AFaultyProfileIsRefusedWithItsLineAndNothingChanges)
{
    const std::string path = m_Dir + "/faulty.ini";
    std::ofstream(path) << "[rtu]\nrtu_address = 12\n\n[line]\nbaud = 115200\n";
    RunQuelt([&](CQueltDlg& dlg) {
        const StationProfile before = CurrentProfile();
        ASSERT_TRUE(ChooseFile(dlg, ID_OPEN_PROFILE, path));
        EXPECT_EQ(CurrentProfile(), before);  // the address on line 2 was not taken either
        ASSERT_EQ(m_MessageBoxes.size(), 1u);
        // The message gives the heading, the path, the line number, the offending line as written
        // and the allowed values.
        EXPECT_EQ(m_MessageBoxes[0], "配置未打开, 设置未改变\n" + path +
                                         ": 第 5 行: baud = 115200: 应为300, 600, 1200, 2400, 4800, 9600 之一");
        EXPECT_FALSE(dlg.MenuAction(ID_RECENT_PROFILES)->isEnabled());  // a refused profile is not listed
    });
}

TEST_F(ProfileTest, TheRunStartsFromTheProfileAndAutoStillApplies)
{
    StationProfile profile;
    std::string error;
    // ParseProfile fills error on failure, and that text is streamed into the assertion message.
    ASSERT_TRUE(ParseProfile("[rtu]\nrtu_address = 321\ntime_format = utc\n[mode]\nask = manual\n", profile, error))
        << error;
    // The lambda captures profile by value, so it stays valid when the hook runs inside RunQuelt.
    SetStartupSettings([profile] { ApplyProfileAtStart(profile); });
    SetAutoStart(true);
    RunQuelt([&](CQueltDlg&) {
        EXPECT_EQ(g_nRtuAddress.load(), 321);
        EXPECT_EQ(g_nTimeFormat.load(), TIME_FORMAT_UTC);
        EXPECT_EQ(g_nAskMode.load(), ASK_AUTO);  // --auto after the profile
    });
    // Auto start is switched off again so later tests do not begin in automatic mode.
    SetAutoStart(false);
}

// The program itself refuses a faulty --config before it shows a window.
TEST(ProfileCommandLineTest, AFaultyConfigEndsTheStartWithItsLine)
{
    char dir[] = "/tmp/quelt-config-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/faulty.ini";
    std::ofstream(path) << "[mode]\nask = often\n";
    // The built program runs as a separate process, with --lang en making its error text English,
    // and is given up to 30 seconds to finish.
    QProcess quelt;
    quelt.start(QStringLiteral(QUELT_PROGRAM), {QStringLiteral("--config"), QString::fromStdString(path),
                                                 QStringLiteral("--lang"), QStringLiteral("en")});
    ASSERT_TRUE(quelt.waitForFinished(30000));
    EXPECT_EQ(quelt.exitCode(), 1);
    const std::string said = quelt.readAllStandardError().toStdString();
    // find rather than equality allows other output on stderr around the expected line.
    EXPECT_NE(said.find("quelt: " + path + ": line 2: ask = often: must be one of auto, manual\n"), std::string::npos)
        << said;
    std::system((std::string("rm -rf ") + dir).c_str());
}

}  // namespace
