/*
 * Checks the alarm window from two sides. Alarms added on a worker thread under a fake clock must
 * reach the list in order, capped and time-stamped. The export action, reachable from both the
 * menu and the list's context menu, must write the run's history to CSV. The first test drives the
 * list through the shared alarm log. The second runs the main dialog and fills the export dialog
 * and the file dialog it opens. Each test leaves the shared log cleared or its history stopped.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QFileDialog>
#include <QTreeWidget>

#include <filesystem>
#include <regex>
#include <thread>

#include "core/Clock.h"
#include "gui/AppRun.h"
#include "gui/EventLoop.h"
#include "monitor/AlarmMessage.h"
#include "support/Files.h"
#include "ui/AlarmExportDlg.h"
#include "ui/QtShell.h"
#include "ui/QueltDlg.h"

namespace {

// Reads one cell's text from the window's alarm list; the row must already exist.
std::string Cell(const CAlarmMessage& window, int nRow, int nColumn)
{
    return window.m_AlarmList->topLevelItem(nRow)->text(nColumn).toStdString();
}

}  // namespace

TEST(AlarmWindowTest, AlarmsFromAnotherThreadReachTheListInOrderEachWithTheTimeItWasRaised)
{
    ScopedFakeClock clock(1'797'033'599'500);  // 2026-12-11 23:59:59.500
    g_AlarmLog.Clear();
    // An alarm added before the window exists must still appear once the window is built.
    g_AlarmLog.Add("启动前的告警");  // kept, shown when the window initialises
    CAlarmMessage window;
    EXPECT_EQ(window.windowTitle().toStdString(), "告警信息");
    ASSERT_EQ(window.findChild<QTreeWidget*>(QStringLiteral("1009")), window.m_AlarmList);
    ASSERT_EQ(window.m_AlarmList->topLevelItemCount(), 1);
    EXPECT_EQ(Cell(window, 0, 0), "23:59:59.500");
    EXPECT_EQ(Cell(window, 0, 1), "启动前的告警");

    // The clock advances before each add, so alarm i carries 23:59:59.500 plus 25×(i+1) ms: alarm
    // 10 is at 23:59:59.775 and alarm 59 at 00:00:01.000.
    std::thread poll([&] {
        for (int i = 0; i < 60; ++i) {
            clock.Advance(25);
            AddAlarm("链路层通讯失败 ！ " + std::to_string(i));
        }
    });
    poll.join();
    ProcessEventsUntil([&] { return window.m_AlarmList->topLevelItemCount() >= 50; });
    // One more pass of the event loop shows the list stops at 50 rows rather than still growing.
    QApplication::processEvents();
    ASSERT_EQ(window.m_AlarmList->topLevelItemCount(), 50);
    EXPECT_EQ(Cell(window, 49, 1), "链路层通讯失败 ！ 59");
    // Of the 61 alarms, the start-up one and alarms 0 to 9 were dropped to keep the newest 50.
    EXPECT_EQ(Cell(window, 0, 1), "链路层通讯失败 ！ 10");
    EXPECT_EQ(Cell(window, 0, 0), "23:59:59.775");
    EXPECT_EQ(Cell(window, 49, 0), "00:00:01.000");  // over midnight: the day is on the tooltip
    EXPECT_EQ(window.m_AlarmList->topLevelItem(49)->toolTip(0).toStdString(), "2026-12-12");
    // The newest row is left as the current item.
    EXPECT_EQ(window.m_AlarmList->indexOfTopLevelItem(window.m_AlarmList->currentItem()), 49);

    window.resize(768, 96);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(window.m_AlarmList->geometry(), window.rect());  // the list fills the window
    // The whole time shows, and the text has the rest of the width.
    const QFontMetrics metrics(window.m_AlarmList->font());
    EXPECT_GE(window.m_AlarmList->columnWidth(0), metrics.horizontalAdvance(QStringLiteral("00:00:01.000")));
    EXPECT_EQ(window.m_AlarmList->visualItemRect(window.m_AlarmList->currentItem()).isValid(), true);
    g_AlarmLog.Clear();
}

class AlarmExportGuiTest : public PtyAppTest {};

TEST_F(AlarmExportGuiTest, TheHistoryOfThisRunIsExportedFromTheMenuAndTheWindowsRightClick)
{
    const std::string folder = TempPath("alarm-export-gui");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    g_AlarmLog.KeepHistory(folder, CAlarmHistory::Where::FOLDER_PER_DAY);
    const std::string out = folder + "/export.csv";
    RunQuelt([&](CQueltDlg& dlg) {
        QAction* pExport = dlg.MenuAction(32835);
        ASSERT_NE(pExport, nullptr);
        // The same action must also be on the list's right-click menu.
        EXPECT_TRUE(g_wndAlarm->m_AlarmList->actions().contains(pExport));
        for (int i = 0; i < 60; ++i)  // more than the window keeps
            AddAlarm("遥控选点成功 ! 点号=" + std::to_string(i) + ", 合");
        EXPECT_TRUE(WithModalDialog<CAlarmExportDlg>(pExport, [&](CAlarmExportDlg& choice) {
            EXPECT_TRUE(choice.m_pBetween->isChecked());  // this run, up to now
            choice.m_pFormat->setCurrentIndex(0);          // CSV
            // Queued before the click so that it runs once the file dialog's modal loop has
            // started; it picks the output path and accepts.
            QTimer::singleShot(0, [&] {
                if (auto* pFiles = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                    pFiles->selectFile(QString::fromStdString(out));
                    QMetaObject::invokeMethod(pFiles, "accept");
                }
            });
            Click(choice, 1);
        }));
    });
    g_AlarmLog.StopHistory();
    ASSERT_EQ(m_MessageBoxes.size(), 1u);
    EXPECT_EQ(m_MessageBoxes[0].rfind("已导出 ", 0), 0u) << m_MessageBoxes[0];
    const std::string csv = ReadOctets(out);
    EXPECT_EQ(csv.rfind("time,text\n", 0), 0u);
    // Alarm 0 was dropped from the window yet is still exported, so the export comes from the kept
    // history rather than the list.
    EXPECT_TRUE(std::regex_search(csv, std::regex(R"(\n\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3},"遥控选点成功 ! 点号=0, 合"\n)")))
        << csv.substr(0, 200);
    EXPECT_NE(csv.find(",\"遥控选点成功 ! 点号=59, 合\"\n"), std::string::npos);
    std::filesystem::remove_all(folder);
}
