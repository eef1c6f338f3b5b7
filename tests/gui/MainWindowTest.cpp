/*
 * Drives the running strip dialog, which the fixture's RunQuelt hands to each test, through its
 * menu and keys, and checks what the operator sees. The menu tree is compared with kExpectedMenu
 * by text, position and id. The window items are stepped through every mask, and visibility, check
 * marks, g_nWindowMask and outer rectangles are compared with ComputeArrangement. Other tests
 * cover closing windows, the pause items, ending the run by key with its confirmation, and the
 * help windows. The tests share the g_wnd globals, g_nWindowMask and the command queue, which the
 * confirmation test empties after each run.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QImage>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QWindow>

#include <string>
#include <vector>

#include "app/WindowLayout.h"
#include "commands/CommandQueue.h"
#include "commands/CommandTable.h"
#include "core/Config.h"
#include "core/TrafficLines.h"
#include "gui/AppRun.h"
#include "gui/EventLoop.h"
#include "monitor/AlarmMessage.h"
#include "monitor/AnalysisWindow.h"
#include "monitor/LoadQueltData.h"
#include "monitor/RecvMessage.h"
#include "monitor/ResultMessage.h"
#include "monitor/SendMessage.h"
#include "ui/AboutDlg.h"
#include "ui/HelpWindows.h"
#include "ui/Placement.h"
#include "ui/QtShell.h"
#include "ui/QueltDlg.h"

// Kept outside the anonymous namespace so that gtest's argument-dependent lookup for QRect finds
// it; failures then print a rectangle as "(x, y) w x h".
inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << "(" << r.x() << ", " << r.y() << ") " << r.width() << " x " << r.height();
}

namespace {

// The bound of a wait for a window to stand where it was placed: the wait ends as soon as
// it does. A window manager on a busy machine (a build beside the tests) may take seconds
// to frame and move a window; the bound only keeps a broken placement from hanging.
constexpr int kPlacedBoundMs = 30000;

// WndPos keeps its size as cx and cy; this turns it into a QRect that can be compared with
// OuterRect.
QRect Rect(const WndPos& p) { return {p.x, p.y, p.cx, p.cy}; }

// Where a window stands as it shows.
class ShownAt : public QObject {
public:
    // Records the geometry at the moment the Show event reaches the window, before any later move,
    // so a test can tell where a re-shown window first appeared; geometry stays a null QRect until
    // the first show.
    explicit ShownAt(QWidget* pWindow) : m_pWindow(pWindow) { pWindow->installEventFilter(this); }
    QRect geometry;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pWatched == m_pWindow && pEvent->type() == QEvent::Show)
            geometry = m_pWindow->geometry();
        return false;
    }

private:
    QWidget* m_pWindow;
};

// A menu entry as expected: a leaf carries its command id, while a submenu carries 0 and lists its
// own pairs of text and id.
struct Item {
    const char* text;
    int nId;  // 0: a submenu, whose items follow in sub
    std::vector<std::pair<const char*, int>> sub;
};

struct Popup {
    const char* text;
    std::vector<Item> items;
};

// The menu as the operator must find it.
const std::vector<Popup> kExpectedMenu = {
    {"参数设置",
     {{"通道参数", 32771, {}},
      {"远动参数", 32774, {}},
      {"运行参数", 32775, {}},
      {"保存配置…", 32843, {}},
      {"打开配置…", 32844, {}},
      {"最近的配置", 32845, {}}}},
    {"发送命令",
     {{"显示发送队列", 32809, {}},
      {"召唤RTU IIN(80.1)", 32790, {}},
      {"清除RTU IIN(80.1)", 32797, {}},
      {"延时测量(52.1)", 32801, {}},
      {"同步RTU时钟(50.1)", 32798, {}},
      {"关闭RTU主动响应",
       0,
       {{"关闭Class 1数据主动响应", 32806}, {"关闭Class 2数据主动响应", 32802}, {"关闭Class 3数据主动响应", 32804}}},
      {"允许RTU主动上送", 32867, {}},
      {"分配事件类别", 32871, {}},
      {"召唤Class数据", 0, {{"召唤Class 1数据(60.2)", 32791}, {"召唤Class 2数据(60.3)", 32792}, {"召唤Class 3数据(60.4)", 32793}}},
      {"召唤遥信状态",
       0,
       {{"召唤遥信状态(1.1)", 32795}, {"召唤遥信状态(1.2)", 32794}, {"召唤遥信COS(2.1)", 32810}, {"召唤遥信SOE(2.2,2.3)", 32811}}},
      {"召唤遥测数据", 0, {{"召唤遥测全数据(30.2)", 32796}, {"召唤遥测变化数据(32.2)", 32800}}},
      {"电度冻结",
       0,
       {{"32位电度冻结(20.1)", 32812},
        {"16位电度冻结(20.2)", 32813},
        {"电度冻结并清零(20.0)", 32868},
        {"电度冻结, 不回答(20.0)", 32869},
        {"电度冻结并清零, 不回答(20.0)", 32870}}},
      {"召唤电度数据",
       0,
       {{"召唤32位电度数据(20.1)", 32814},
        {"召唤16位电度数据(20.2)", 32815},
        {"召唤32位冻结电度数据(21.1)", 32816},
        {"召唤16位冻结电度数据(21.2)", 32803}}},
      {"遥控选点命令", 32807, {}},
      {"遥控执行命令", 32808, {}},
      {"遥控(选点并执行)命令", 32817, {}},
      {"遥控直接执行", 0, {{"遥控(直接执行)命令", 32860}, {"遥控(直接执行, 不回答)命令", 32861}}},
      {"遥调命令",
       0,
       {{"遥调(选择并执行)命令", 32862}, {"遥调(直接执行)命令", 32863}, {"遥调(直接执行, 不回答)命令", 32864}}},
      {"RTU重启", 0, {{"冷启动", 32865}, {"热启动", 32866}}},
      {"一致性测试…", 32846, {}}}},
    {"信息窗口",
     {{"接收窗口", 32777, {}}, {"发送窗口", 32778, {}}, {"结果窗口", 32779, {}}, {"告警窗口", 32780, {}}, {"报文分析窗口", 32833, {}}}},
    {"信息控制",
     {{"接收暂停显示", 32781, {}},
      {"发送暂停显示", 32783, {}},
      {"结果暂停刷新", 32785, {}},
      {"分析暂停显示", 32834, {}},
      {"全部暂停", 32786, {}},
      {"全部继续", 32787, {}}}},
    {"捕获数据", {{"捕获接收数据", 32799, {}}, {"捕获发送数据", 32788, {}}, {"显示捕获数据", 32789, {}}, {"开始记录(pcapng)...", 32830, {}}, {"导出告警记录...", 32835, {}}}},
    {"软件退出", {{"退出(&X)", 57665, {}}}},
    {"帮助", {{"使用说明", 32840, {}}, {"快捷键", 32841, {}}, {"关于 Quelt", 32842, {}}}},
};

std::string Text(const QAction* pAction) { return pAction->text().toStdString(); }

}  // namespace

class MainWindowTest : public PtyAppTest {};

TEST_F(MainWindowTest, MenuHoldsEveryItemWithItsIdAndItsStartingState)
{
    RunQuelt([&](CQueltDlg& dlg) {
        const QList<QAction*> popups = dlg.findChild<QMenuBar*>()->actions();
        // The counts must agree before the index loops below run, or those loops would read past
        // one of the lists.
        ASSERT_EQ(popups.size(), static_cast<qsizetype>(kExpectedMenu.size()));
        for (std::size_t p = 0; p < kExpectedMenu.size(); ++p) {
            const Popup& expected = kExpectedMenu[p];
            EXPECT_EQ(Text(popups[p]), expected.text);
            const QList<QAction*> actions = popups[p]->menu()->actions();
            // Items at even positions, a separator between each two.
            ASSERT_EQ(actions.size(), static_cast<qsizetype>(2 * expected.items.size() - 1)) << expected.text;
            for (std::size_t i = 0; i < expected.items.size(); ++i) {
                const Item& item = expected.items[i];
                if (i > 0) {
                    EXPECT_TRUE(actions[2 * i - 1]->isSeparator()) << item.text;
                }
                // The i-th item sits at index 2i, and the separator before it at 2i − 1.
                const QAction* pAction = actions[2 * i];
                EXPECT_EQ(Text(pAction), item.text);
                if (item.nId != 0) {
                    EXPECT_EQ(pAction->data().toInt(), item.nId) << item.text;
                    // The id is checked both as the action's data and through MenuAction, so the
                    // lookup the other tests rely on returns this very action.
                    EXPECT_EQ(dlg.MenuAction(item.nId), pAction) << item.text;
                    continue;
                }
                // A submenu entry must open a menu whose actions match sub one for one, by text
                // and by id.
                ASSERT_NE(pAction->menu(), nullptr) << item.text;
                const QList<QAction*> sub = pAction->menu()->actions();  // no separators
                ASSERT_EQ(sub.size(), static_cast<qsizetype>(item.sub.size())) << item.text;
                for (std::size_t s = 0; s < item.sub.size(); ++s) {
                    EXPECT_EQ(Text(sub[s]), item.sub[s].first);
                    EXPECT_EQ(sub[s]->data().toInt(), item.sub[s].second) << item.sub[s].first;
                }
            }
        }

        // The receive, send and result window items start checked and the alarm item unchecked;
        // all four are checkable.
        for (const auto& [nId, bChecked] : {std::pair{32777, true}, {32778, true}, {32779, true}, {32780, false}}) {
            EXPECT_TRUE(dlg.MenuAction(nId)->isCheckable()) << nId;
            EXPECT_EQ(dlg.MenuAction(nId)->isChecked(), bChecked) << nId;
        }
        // Nothing is paused at start, so pause-all is enabled and continue-all is not.
        EXPECT_TRUE(dlg.MenuAction(32786)->isEnabled());
        EXPECT_FALSE(dlg.MenuAction(32787)->isEnabled());
        EXPECT_TRUE(dlg.MenuAction(32771)->isEnabled());
        EXPECT_EQ(dlg.windowTitle().toStdString(), "Quelt DNP3 主站规约调试");
        EXPECT_FALSE(dlg.windowIcon().isNull());
        // The strip's icon is checked above; each of these five monitoring windows must carry an
        // icon too.
        for (QWidget* pWindow : {static_cast<QWidget*>(g_wndRecv), static_cast<QWidget*>(g_wndSend),
                                 static_cast<QWidget*>(g_wndResult), static_cast<QWidget*>(g_wndAlarm),
                                 static_cast<QWidget*>(g_wndCapture)})
            EXPECT_FALSE(pWindow->windowIcon().isNull()) << pWindow->windowTitle().toStdString();
    });
}

// Run on the default offscreen desktop, on 800 x 600 and 1024 x 768 with frames, and on a
// virtual X display with and without a window manager (see CMakeLists). A window manager
// frames a window a little after it is shown, so the outer rectangles are waited for.
TEST_F(MainWindowTest, WindowItemsShowHideAndArrangeBelowTheStrip)
{
    RunQuelt([&](CQueltDlg& dlg) {
        // W and H are the desktop size, and every expected rectangle below is derived from them.
        int W = 0;
        int H = 0;
        DesktopSize(W, H);
        QWidget* const windows[3] = {g_wndSend, g_wndRecv, g_wndResult};  // by ArrangedWindow
        const int bits[3] = {SHOW_SEND, SHOW_RECV, SHOW_RESULT};
        // The menu ids of the three windows, in the same order: 32778 send, 32777 receive, 32779
        // result, as kExpectedMenu lists them.
        const int ids[3] = {32778, 32777, 32779};

        // Checks one mask. It reads the stored mask first. After the windows are framed and
        // placed, or the bound runs out, it checks the strip across the top kStripHeight pixels,
        // each arranged window at its computed outer rectangle, and each window's visibility and
        // check mark against its bit. The wait's own result is ignored, so the EXPECTs report
        // which rectangle is wrong.
        auto expectMask = [&](int nMask, const std::string& step) {
            EXPECT_EQ(g_nWindowMask.load(), nMask) << step;
            const Arrangement a = ComputeArrangement(nMask, W, H);
            EXPECT_TRUE(WaitUntilFramed({&dlg, g_wndSend, g_wndRecv, g_wndResult})) << step;
            auto placed = [&] {
                bool bAll = OuterRect(&dlg) == QRect(0, 0, W, kStripHeight);
                for (int i = 0; i < a.nCount; ++i)
                    bAll = bAll && OuterRect(windows[a.items[i].window]) == Rect(a.items[i].pos);
                return bAll;
            };
            ProcessEventsUntil(placed, kPlacedBoundMs);
            EXPECT_EQ(OuterRect(&dlg), QRect(0, 0, W, kStripHeight)) << step;
            for (int i = 0; i < a.nCount; ++i)
                EXPECT_EQ(OuterRect(windows[a.items[i].window]), Rect(a.items[i].pos)) << step;
            for (int w = 0; w < 3; ++w) {
                EXPECT_EQ(windows[w]->isVisible(), (nMask & bits[w]) != 0) << step << " window " << w;
                EXPECT_EQ(dlg.MenuAction(ids[w])->isChecked(), (nMask & bits[w]) != 0) << step;
            }
        };
        // All three windows start shown. The steps below reveal the bits: receive is 2, send is 1
        // and result is 4, so all three make 7.
        expectMask(7, "start");

        // Through every mask: receive off, send off, result off, then back on one by one. A
        // window shown again comes up at its new place, never at its last one first.
        ShownAt shownAt[3] = {ShownAt(windows[0]), ShownAt(windows[1]), ShownAt(windows[2])};
        const struct {
            int nId;
            int nMask;
        } steps[] = {{32777, 5}, {32778, 4}, {32779, 0}, {32778, 1}, {32777, 3}, {32779, 7}, {32778, 6}, {32779, 2}};
        for (const auto& s : steps) {
            dlg.MenuAction(s.nId)->trigger();
            // Lets events queued by the toggle be handled before the mask is checked.
            QApplication::processEvents();
            const std::string step = "toggle " + std::to_string(s.nId) + " -> mask " + std::to_string(s.nMask);
            expectMask(s.nMask, step);
            const Arrangement a = ComputeArrangement(s.nMask, W, H);
            for (int i = 0; i < a.nCount; ++i) {
                const int w = a.items[i].window;
                // Only the window whose item was just toggled, and only while it is in the
                // arrangement, is checked: the centre of the rectangle it had at its Show event
                // must already lie inside its new place.
                if (ids[w] == s.nId) {
                    EXPECT_TRUE(Rect(a.items[i].pos).contains(shownAt[w].geometry.center()))
                        << step << ": shown at " << shownAt[w].geometry.x() << "," << shownAt[w].geometry.y();
                }
            }
            if (s.nMask == 1) {  // alone again after all three were hidden: the full band
                EXPECT_EQ(OuterRect(g_wndSend), QRect(0, 46, W, H - 74));
            }
        }
        // The stored positions keep each window's last arranged place; receive ended alone at mask
        // 2, so it holds the full band.
        EXPECT_EQ(Rect(g_RecvWndPos), QRect(0, 46, W, H - 74));
        // Result was last shown at mask 6, beside receive, and keeps that left three-eighths; with
        // W = 1024 it is 384 pixels wide.
        EXPECT_EQ(Rect(g_ResultWndPos), QRect(0, 46, 3 * W / 8, H - 74)) << "left from mask 6";

        // The alarm window comes and goes without moving anything.
        const QRect recvBefore = OuterRect(g_wndRecv);
        dlg.MenuAction(32780)->trigger();
        // The alarm window's expected rectangle is its startup placement for this desktop, not one
        // from ComputeArrangement.
        const QRect alarm = Rect(ComputeStartupPlacement(W, H).alarm);
        EXPECT_TRUE(WaitUntilFramed({g_wndAlarm}));
        ProcessEventsUntil([&] { return OuterRect(g_wndAlarm) == alarm; }, kPlacedBoundMs);
        EXPECT_EQ(OuterRect(g_wndAlarm), alarm);
        EXPECT_TRUE(g_wndAlarm->isVisible());
        EXPECT_TRUE(dlg.MenuAction(32780)->isChecked());
        EXPECT_EQ(OuterRect(g_wndRecv), recvBefore);
        // The mask is still 2: the alarm window is not one of the three arranged windows.
        EXPECT_EQ(g_nWindowMask.load(), 2);

        // The operator makes it larger and moves it; hidden and shown again, it keeps that.
        // (On X without a window manager nobody but the program can move a window.)
        if (UnderWindowManager() || QGuiApplication::platformName() != QStringLiteral("xcb")) {
            const QRect larger(W / 4, H / 3, W / 2, H / 3);
            if (UnderWindowManager()) {  // an operator comes to a window once it is framed and placed
                ProcessEventsUntil([&] { return !IsBeingPlaced(g_wndAlarm); }, kPlacedBoundMs);
                EXPECT_FALSE(IsBeingPlaced(g_wndAlarm));
            }
            // setGeometry plays the part of the operator's resize and move.
            g_wndAlarm->setGeometry(larger);
            ProcessEventsUntil([&] { return g_wndAlarm->geometry() == larger; }, kPlacedBoundMs);
            dlg.MenuAction(32780)->trigger();
            EXPECT_FALSE(g_wndAlarm->isVisible());
            EXPECT_FALSE(dlg.MenuAction(32780)->isChecked());
            // The hide must reach the screen before the window is shown again, so the show that
            // follows is the one being tested.
            ProcessEventsUntil([&] { return !g_wndAlarm->windowHandle()->isExposed(); }, kPlacedBoundMs);  // gone from the screen
            dlg.MenuAction(32780)->trigger();
            // The rectangle the operator set, not an arranged one, must come back.
            ProcessEventsUntil([&] { return IsFramed(g_wndAlarm) && g_wndAlarm->geometry() == larger; }, kPlacedBoundMs);
            EXPECT_EQ(g_wndAlarm->geometry(), larger);
        }
        // Hidden again, so the run ends with the alarm window as it started.
        dlg.MenuAction(32780)->trigger();
        EXPECT_FALSE(g_wndAlarm->isVisible());
    });
}

TEST_F(MainWindowTest, ClosingAWindowHidesItAndItsItemFollows)
{
    RunQuelt([&](CQueltDlg& dlg) {
        CSendMessage* pSend = g_wndSend;
        pSend->close();  // its own close box
        QApplication::processEvents();
        // The pointer is unchanged: closing hides the window and keeps the object.
        EXPECT_EQ(g_wndSend, pSend);
        EXPECT_FALSE(pSend->isVisible());
        EXPECT_FALSE(dlg.MenuAction(32778)->isChecked());
        EXPECT_EQ(g_nWindowMask.load(), SHOW_RECV | SHOW_RESULT);  // send traffic now goes to receive

        QTest::keyClick(g_wndResult, Qt::Key_Escape);  // the dialog's cancel key
        QApplication::processEvents();
        EXPECT_FALSE(g_wndResult->isVisible());
        EXPECT_FALSE(dlg.MenuAction(32779)->isChecked());
        EXPECT_EQ(g_nWindowMask.load(), SHOW_RECV);

        // The menu shows the window again and its bit returns, which gives receive plus send.
        dlg.MenuAction(32778)->trigger();  // the menu brings it back
        EXPECT_TRUE(pSend->isVisible());
        EXPECT_TRUE(dlg.MenuAction(32778)->isChecked());
        EXPECT_EQ(g_nWindowMask.load(), SHOW_RECV | SHOW_SEND);

        dlg.MenuAction(32780)->trigger();
        // The alarm window's own close unchecks its item, just as the arranged windows' closes do.
        g_wndAlarm->close();
        EXPECT_FALSE(g_wndAlarm->isVisible());
        EXPECT_FALSE(dlg.MenuAction(32780)->isChecked());

        // The capture window has no item among the window items, yet it also survives a close and
        // can be shown again.
        g_wndCapture->show();
        g_wndCapture->close();
        QApplication::processEvents();
        EXPECT_FALSE(g_wndCapture->isVisible());
        g_wndCapture->show();  // still there to show again
        EXPECT_TRUE(g_wndCapture->isVisible());
    });
}

TEST_F(MainWindowTest, PauseItemsSayWhatTheyDoNextAndGroupItemsFollow)
{
    RunQuelt([&](CQueltDlg& dlg) {
        // Index 3 is 信息控制 in kExpectedMenu; its items sit at positions 0, 2, 4 and 6, with
        // separators between them.
        QMenu* pControl = dlg.Popup(3);
        auto textAt = [&](int nPosition) { return Text(pControl->actions().at(nPosition)); };
        // The pair holds the enabled state of pause-all and of continue-all. Traced: after one
        // pause both are enabled; after the fourth, pause-all turns off; continue-all clears every
        // pause and turns itself off.
        auto groups = [&] {
            return std::pair{dlg.MenuAction(32786)->isEnabled(), dlg.MenuAction(32787)->isEnabled()};
        };

        dlg.MenuAction(32781)->trigger();
        EXPECT_EQ(g_wndRecv->m_bPause, 1);
        EXPECT_EQ(textAt(0), "接收继续显示");
        EXPECT_EQ(pControl->actions().at(0)->data().toInt(), 32781);  // same id, new text
        EXPECT_EQ(groups(), std::pair(true, true));
        dlg.MenuAction(32783)->trigger();
        EXPECT_EQ(textAt(2), "发送继续显示");
        EXPECT_EQ(groups(), std::pair(true, true));
        dlg.MenuAction(32785)->trigger();
        EXPECT_EQ(textAt(4), "结果继续刷新");
        EXPECT_EQ(g_wndResult->m_bPause, 1);
        EXPECT_EQ(groups(), std::pair(true, true));
        dlg.MenuAction(32834)->trigger();
        EXPECT_EQ(textAt(6), "分析继续显示");
        EXPECT_EQ(g_wndAnalysis->m_bPause, 1);
        EXPECT_EQ(groups(), std::pair(false, true));

        dlg.MenuAction(32787)->trigger();  // continue all
        EXPECT_EQ(textAt(0), "接收暂停显示");
        EXPECT_EQ(textAt(2), "发送暂停显示");
        EXPECT_EQ(textAt(4), "结果暂停刷新");
        EXPECT_EQ(textAt(6), "分析暂停显示");
        EXPECT_EQ(g_wndRecv->m_bPause + g_wndSend->m_bPause + g_wndResult->m_bPause + g_wndAnalysis->m_bPause, 0);
        EXPECT_EQ(groups(), std::pair(true, false));

        // Pausing and then continuing send on its own leaves nothing paused, so the group items
        // return to pause-all only.
        dlg.MenuAction(32783)->trigger();
        dlg.MenuAction(32783)->trigger();  // and back
        EXPECT_EQ(textAt(2), "发送暂停显示");
        EXPECT_EQ(groups(), std::pair(true, false));

        dlg.MenuAction(32786)->trigger();  // pause all
        // Pause-all sets each of the four m_bPause flags to 1, so their sum is 4, and each item
        // now offers to continue.
        EXPECT_EQ(g_wndRecv->m_bPause + g_wndSend->m_bPause + g_wndResult->m_bPause + g_wndAnalysis->m_bPause, 4);
        EXPECT_EQ(textAt(0), "接收继续显示");
        EXPECT_EQ(groups(), std::pair(false, true));
    });
}

TEST_F(MainWindowTest, EscapeEndsTheRunEvenAfterAMenuWasLeftWithEscape)
{
    bool bEnded = false;
    RunQuelt([&](CQueltDlg& dlg) {
        auto* pBar = dlg.findChild<QMenuBar*>();
        // The last popup is 软件退出. Opening it and leaving it with Escape sets up the case in which
        // the later Escape must still end the run.
        QAction* pExitPopup = pBar->actions().last();
        QTest::mouseClick(pBar, Qt::LeftButton, {}, pBar->actionGeometry(pExitPopup).center());
        ASSERT_TRUE(ProcessEventsUntil([] { return QApplication::activePopupWidget() != nullptr; }));
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        ASSERT_TRUE(ProcessEventsUntil([] { return QApplication::activePopupWidget() == nullptr; }));
        // A click near the strip's bottom-right corner brings focus back to the strip after the
        // popup has closed.
        QTest::mouseClick(&dlg, Qt::LeftButton, {}, QPoint(dlg.width() - 4, dlg.height() - 2));
        QTest::keyClick(dlg.focusWidget() != nullptr ? dlg.focusWidget() : &dlg, Qt::Key_Escape);
        bEnded = ProcessEventsUntil([&] { return !dlg.isVisible(); }, 1000);
    });
    EXPECT_TRUE(bEnded);
}

TEST_F(MainWindowTest, EnterOnTheStripEndsTheRun)
{
    bool bEnded = false;
    RunQuelt([&](CQueltDlg& dlg) {
        // The key goes to the focused widget when there is one, and otherwise to the strip itself.
        QTest::keyClick(dlg.focusWidget() != nullptr ? dlg.focusWidget() : &dlg, Qt::Key_Return);
        bEnded = ProcessEventsUntil([&] { return !dlg.isVisible(); }, 1000);
    });
    EXPECT_TRUE(bEnded);
}

// A key pressed by mistake while the RTU is polled or commands are queued asks first; "否"
// (the default) goes on; the menu's exit command asks nothing.
TEST_F(MainWindowTest, EnterOrEscapeWhilePollingOrWithAQueueAsksBeforeEndingTheRun)
{
    // Runs twice, each time in a fresh run: once with automatic polling and an empty queue, then
    // once with manual asking and one queued command.
    for (const bool bAutomatic : {true, false}) {
        bool bEnded = false;
        RunQuelt([&](CQueltDlg& dlg) {
            g_nAskMode = bAutomatic ? ASK_AUTO : ASK_MANUAL;
            if (!bAutomatic)
                CommandQueue().Queue(*FindMenuCommand(32791), ManualChoice{});
            QWidget* pKeys = dlg.focusWidget() != nullptr ? dlg.focusWidget() : &dlg;
            AskedBox asked;
            // The next message box is answered with 否, and its text and default button are
            // recorded in asked.
            AnswerNextBox(QStringLiteral("否"), asked);
            QTest::keyClick(pKeys, Qt::Key_Escape);
            EXPECT_EQ(asked.text, "确认退出 Quelt?") << bAutomatic;
            EXPECT_EQ(asked.defaultButton, "否");
            // A condition that never holds turns this into a fixed 200 ms of event processing,
            // long enough for a close that must not happen.
            ProcessEventsUntil([] { return false; }, 200);
            EXPECT_TRUE(dlg.isVisible()) << "否 goes on";
            AnswerNextBox(QStringLiteral("是"), asked);
            QTest::keyClick(pKeys, Qt::Key_Return);
            bEnded = ProcessEventsUntil([&] { return !dlg.isVisible(); }, 1000);
        });
        EXPECT_TRUE(bEnded) << bAutomatic;
        // Emptied after each run so that the queued command does not outlive this case.
        CommandQueue().Reset();
    }
}

TEST_F(MainWindowTest, HelpShowsTheGuideFromTheMenuAndF1TheShortcutsAndTheAboutBox)
{
    RunQuelt([&](CQueltDlg& dlg) {
        // 32840 is 使用说明; the guide is a non-modal window that the strip keeps and hands out
        // through UserGuide.
        dlg.MenuAction(32840)->trigger();
        CUserGuide* pGuide = dlg.UserGuide();
        ASSERT_NE(pGuide, nullptr);
        EXPECT_TRUE(pGuide->isVisible());
        EXPECT_EQ(pGuide->windowTitle().toStdString(), "使用说明");
        const QString guide = pGuide->Text()->toPlainText();
        EXPECT_TRUE(guide.contains(QStringLiteral("Quelt is a DNP3 (IEEE 1815) master station"))) << guide.left(200).toStdString();
        EXPECT_TRUE(guide.contains(QStringLiteral("The analysis window")));  // the README's headings
        // Its pictures come with it.
        const QVariant picture = pGuide->Text()->document()->resource(
            QTextDocument::ImageResource, QUrl(QStringLiteral("qrc:/doc/docs/main-screen.png")));
        EXPECT_FALSE(picture.value<QImage>().isNull());

        // F1 from a monitoring window brings the guide back.
        pGuide->hide();
        g_wndRecv->activateWindow();
        ASSERT_TRUE(ProcessEventsUntil([] { return QApplication::activeWindow() == g_wndRecv; }));
        QTest::keyClick(g_wndRecv, Qt::Key_F1);
        EXPECT_TRUE(pGuide->isVisible());
        pGuide->hide();

        EXPECT_TRUE(WithModalDialog<CShortcutsDlg>(dlg.MenuAction(32841), [](CShortcutsDlg& keys) {
            const QTableWidget* pTable = keys.findChild<QTableWidget*>();
            ASSERT_NE(pTable, nullptr);
            QStringList rows;
            for (int r = 0; r < pTable->rowCount(); ++r)
                rows << pTable->item(r, 0)->text() + QLatin1Char(' ') + pTable->item(r, 2)->text();
            EXPECT_TRUE(rows.contains(QStringLiteral("F1 打开使用说明"))) << rows.join('|').toStdString();
            EXPECT_TRUE(rows.contains(QStringLiteral("End 跟随最新报文 (同 跟随最新)"))) << rows.join('|').toStdString();
            // The button whose object name is "1" closes the dialog so that the modal run returns.
            keys.findChild<QAbstractButton*>(QStringLiteral("1"))->click();
        }));
        EXPECT_TRUE(WithModalDialog<CAboutDlg>(dlg.MenuAction(32842), [](CAboutDlg& about) {
            QStringList texts;
            for (const QLabel* pLabel : about.findChildren<QLabel*>())
                texts << pLabel->text();
            const std::string all = texts.join(QLatin1Char('\n')).toStdString();
            // The build's version and Qt's runtime version must both appear, together with the
            // licence label.
            EXPECT_NE(all.find(std::string("版本 ") + QUELT_VERSION), std::string::npos) << all;
            EXPECT_NE(all.find("许可："), std::string::npos) << all;
            EXPECT_NE(all.find(std::string("Qt ") + qVersion()), std::string::npos) << all;
            about.findChild<QAbstractButton*>(QStringLiteral("1"))->click();
        }));
    });
}

TEST_F(MainWindowTest, AboutBoxNamesTheProductAndItsVersion)
{
    RunQuelt([&](CQueltDlg& dlg) {
        // Looks up the about action by id 16 and compares its text exactly, then checks that the
        // box it opens names the product and QUELT_VERSION.
        QAction* pAbout = dlg.MenuAction(16);
        ASSERT_NE(pAbout, nullptr);
        EXPECT_EQ(Text(pAbout), "&About Quelt...");
        const bool bShown = WithModalDialog<CAboutDlg>(pAbout, [](CAboutDlg& about) {
            QStringList texts;
            for (const QLabel* pLabel : about.findChildren<QLabel*>())
                texts << pLabel->text();
            EXPECT_TRUE(texts.join(QLatin1Char('\n')).contains(QStringLiteral("Quelt"))) << texts.join(' ').toStdString();
            EXPECT_TRUE(texts.join(QLatin1Char('\n')).contains(QStringLiteral(QUELT_VERSION)));
            about.findChild<QAbstractButton*>(QStringLiteral("1"))->click();
        });
        EXPECT_TRUE(bShown);
    });
}
