/*
 * Checks the main dialog's status line while the program runs under RunQuelt. The line's full text
 * joins port, ask mode, link state, pause and counters with "  |  ". The PtyAppTest cases use the
 * fixture's COM2 device with a silent far end. They check the line's place on the menu row, that
 * it is shortened when narrow, that it stays idle when nothing changes, and that a port that will
 * not open shows red. The AppTest case drives a CDemoRtu and clears the counters from the line's
 * context menu.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTimerEvent>

#include "channel/PortMap.h"
#include "core/Config.h"
#include "gui/AppRun.h"
#include "gui/EventLoop.h"
#include "sim/DemoRtu.h"
#include "ui/ChannelParam.h"
#include "ui/PauseState.h"
#include "ui/QueltDlg.h"
#include "ui/StatusLine.h"

namespace {

// Gives std::string so gtest prints the whole text on failure and find can search it.
std::string TextOf(const CStatusLine& line) { return line.FullText().toStdString(); }

}  // namespace

class StatusLineTest : public PtyAppTest {};

TEST_F(StatusLineTest, SitsOnTheMenuRowAfterTheLastTitleAndSaysWhereTheEngineIs)
{
    RunQuelt([&](CQueltDlg& dlg) {
        CStatusLine& line = *dlg.StatusLine();
        // At start the mode is manual, the link is not reset and every counter is zero.
        EXPECT_EQ(TextOf(line), "COM2 " + m_Com2.Device() +
                                    " 1200,8,N,1  |  人工询问  |  链路未复位  |  请求 0  响应 0  超时 0  CRC错 0");
        EXPECT_FALSE(line.IsAlarm());
        // Beside the menu titles, not over them, and the strip keeps its height.
        const QMenuBar* pMenuBar = dlg.findChild<QMenuBar*>();
        const QList<QAction*> titles = pMenuBar->actions();
        // The line starts right of the last menu title's right edge and ends within the bar.
        EXPECT_GT(line.geometry().left(), pMenuBar->actionGeometry(titles.last()).right());
        EXPECT_LE(line.geometry().right(), pMenuBar->width());
        EXPECT_EQ(OuterRect(&dlg).height(), CQueltDlg::kStripHeight);

        // Too narrow for the whole text: cut short, the whole of it in the tool tip.
        dlg.resize(560, dlg.height());
        // The resize is laid out through the event loop, so this waits up to 2000 ms for the shown
        // text to differ from the full text.
        ProcessEventsUntil([&] { return line.text() != line.FullText(); }, 2000);
        EXPECT_TRUE(line.text().endsWith(QStringLiteral("…"))) << line.text().toStdString();
        EXPECT_EQ(line.toolTip(), line.FullText());
    });
}

TEST_F(StatusLineTest, QuietWhenNothingChanges)
{
    RunQuelt([&](CQueltDlg& dlg) {
        CStatusLine& line = *dlg.StatusLine();
        ProcessEventsUntil([&] { return line.isVisible() && !line.text().isEmpty(); });
        QApplication::processEvents();
        // The far ends are silent and the mode manual: ticks of the half-second timer find
        // nothing new and draw nothing.
        EventCounter paints(&line, QEvent::Paint);
        EventCounter ticks(&dlg, QEvent::Timer);
        // Eight ticks of a half-second timer take about four seconds. The 20000 ms limit only
        // guards against a hang.
        EXPECT_TRUE(ProcessEventsUntil([&] { return ticks.nCount >= 8; }, 20000));
        // No paint in those ticks means an unchanged text is not redrawn.
        EXPECT_EQ(paints.nCount, 0);

        dlg.MenuAction(ID_PAUSE_ALL)->trigger();  // the pause shows at once
        // No events are processed after the trigger, so the text must already carry the pause.
        EXPECT_NE(TextOf(line).find("|  输出全部暂停"), std::string::npos) << TextOf(line);
    });
}

TEST_F(StatusLineTest, ClosedPortIsRedUntilTheChannelDialogOpensIt)
{
    // COM2 is mapped before the program starts, so its first open fails.
    MapPortDevice(COM2, "/nonexistent/quelt-tty");
    RunQuelt([&](CQueltDlg& dlg) {
        CStatusLine& line = *dlg.StatusLine();
        EXPECT_NE(TextOf(line).find("COM2 /nonexistent/quelt-tty 端口未打开  |"), std::string::npos) << TextOf(line);
        EXPECT_TRUE(line.IsAlarm());
        EXPECT_TRUE(line.styleSheet().contains(QStringLiteral("#c00000")));

        // The mapping changes only here. The line stays red until the channel dialog reopens the
        // port.
        MapPortDevice(COM2, m_Com2.Device());  // the adapter is plugged in
        // The checks after this call run once the modal channel dialog has closed.
        EXPECT_TRUE(WithModalDialog<CChannelParam>(dlg.MenuAction(32771), [](CChannelParam& channel) {
            Click(channel, 1);  // confirmed unchanged
        }));
        EXPECT_FALSE(line.IsAlarm());
        EXPECT_NE(TextOf(line).find("COM2 " + m_Com2.Device() + " 1200,8,N,1  |"), std::string::npos) << TextOf(line);
        EXPECT_FALSE(line.styleSheet().contains(QStringLiteral("#c00000")));
    });
    // Counted after the run: the failed open raised exactly one message box.
    EXPECT_EQ(m_MessageBoxes.size(), 1u);
}

class StatusLineRtuTest : public AppTest {};

TEST_F(StatusLineRtuTest, FollowsTheRtuAndItsCountsClearFromTheContextMenu)
{
    CDemoRtu demo;
    ASSERT_TRUE(demo.Start(SimOptions{}));
    RunQuelt([&](CQueltDlg& dlg) {
        CStatusLine& line = *dlg.StatusLine();
        // The ask mode is set through the global directly, not through a menu.
        g_nAskMode = ASK_AUTO;
        // The request and response counts must both start with a nonzero digit, so at least one
        // exchange has been answered.
        const QRegularExpression answered(QStringLiteral("自动问答  \\|  链路正常  \\|  请求 [1-9][0-9]*  响应 [1-9]"));
        EXPECT_TRUE(ProcessEventsUntil([&] { return line.FullText().contains(answered); }, 30000)) << TextOf(line);

        QAction* pClear = line.findChild<QAction*>(QStringLiteral("ClearCounts"));
        ASSERT_NE(pClear, nullptr);
        EXPECT_TRUE(line.actions().contains(pClear));  // on its context menu
        EXPECT_EQ(line.contextMenuPolicy(), Qt::ActionsContextMenu);
        pClear->trigger();
        // The counts read zero straight after the trigger, with no events processed.
        EXPECT_NE(TextOf(line).find("请求 0  响应 0  超时 0  CRC错 0"), std::string::npos) << TextOf(line);
        // And they count on from there.
        const QRegularExpression counting(QStringLiteral("响应 [1-9]"));
        EXPECT_TRUE(ProcessEventsUntil([&] { return line.FullText().contains(counting); }, 30000)) << TextOf(line);
    });
    // The demo RTU outlives the whole run and is stopped only after RunQuelt returns.
    demo.Stop();
}
