/*
 * Drives the send-queue dialog opened from menu id 32809: its list of queued commands, the delete
 * and delete-all buttons (1009, 1010), the run-count edit 1012, and the confirm (1) and cancel (2)
 * buttons. Entries are queued straight through CommandQueue with one fixed manual choice, and
 * RunState reads back the run count and the endless flag as one pair so each outcome is a single
 * comparison. Most tests switch to automatic mode before queuing. The one test that stays in
 * manual mode waits for the queue to be used up before opening the dialog.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>

#include <mutex>

#include "commands/CommandQueue.h"
#include "commands/CommandTable.h"
#include "commands/DispCommand.h"
#include "core/Config.h"
#include "core/Locks.h"
#include "gui/AppRun.h"
#include "gui/EventLoop.h"
#include "ui/QueltDlg.h"

namespace {

// Reads the texts of the dialog's list widget in row order.
QStringList Lines(const CDispCommand& queue)
{
    QStringList lines;
    for (int i = 0; i < queue.m_listCmd->count(); ++i)
        lines << queue.m_listCmd->item(i)->text();
    return lines;
}

// nId must name a menu command, since FindMenuCommand's result is dereferenced unchecked. Point 12
// and nCloseTrip 1 show up in a select line as "点号=12,性质=分".
void Add(int nId, int nRunTimes = 1)
{
    ManualChoice choice;
    choice.nQueueMode = 1;
    choice.nRunTimes = nRunTimes;
    choice.nPoint = 12;
    choice.nCloseTrip = 1;
    CommandQueue().Queue(*FindMenuCommand(nId), choice);
}

// Returns the pair (remaining runs, 1 if running endlessly else 0); for example {0, 1} means a
// zero count with the endless loop on.
std::pair<int, int> RunState()
{
    return {CommandQueue().RunCount(), CommandQueue().RunsEndlessly() ? 1 : 0};
}

}  // namespace

// In automatic mode the queue is kept but not run, so the poll thread leaves it alone.
class SendQueueTest : public PtyAppTest {
protected:
    // Opens "显示发送队列" and lets the work act on the dialog.
    static void WithQueue(CQueltDlg& dlg, const std::function<void(CDispCommand&)>& work)
    {
        // Expects the dialog to have been shown and handled; the work must close it with button 1
        // or 2.
        EXPECT_TRUE(WithModalDialog<CDispCommand>(dlg.MenuAction(32809), work));
    }
};

// With an empty queue, no row is selected, both delete buttons are disabled and the run count
// reads 1.
TEST_F(SendQueueTest, EmptyQueueAndThreeEntries)
{
    RunQuelt([&](CQueltDlg& dlg) {
        g_nAskMode = ASK_AUTO;
        WithQueue(dlg, [](CDispCommand& queue) {
            EXPECT_EQ(queue.windowTitle().toStdString(), "发送命令列表");
            EXPECT_EQ(queue.m_listCmd->count(), 0);
            EXPECT_EQ(queue.m_listCmd->currentRow(), -1);
            EXPECT_FALSE(Find<QAbstractButton>(queue, 1009)->isEnabled());
            EXPECT_FALSE(Find<QAbstractButton>(queue, 1010)->isEnabled());
            EXPECT_EQ(Find<QLineEdit>(queue, 1012)->text().toStdString(), "1");
            Click(queue, 2);
        });

        // The three ids give the three lines below, in the order they were queued.
        Add(32791);
        Add(32807);
        Add(32801);
        WithQueue(dlg, [](CDispCommand& queue) {
            EXPECT_EQ(Lines(queue), (QStringList{QStringLiteral("召唤Class 1数据(60.2)"),
                                                 QStringLiteral("遥控选点命令,点号=12,性质=分"),
                                                 QStringLiteral("延时测量(52.1)")}));
            // Opening the dialog selects the last row, here row 2 of 3.
            EXPECT_EQ(queue.m_listCmd->currentRow(), 2);
            EXPECT_TRUE(Find<QAbstractButton>(queue, 1009)->isEnabled());
            EXPECT_TRUE(Find<QAbstractButton>(queue, 1010)->isEnabled());

            // Delete line 1 of A, B, C: the queue is A, C at once, the last line selected.
            queue.m_listCmd->setCurrentRow(1);
            Click(queue, 1009);
            EXPECT_EQ(Lines(queue), (QStringList{QStringLiteral("召唤Class 1数据(60.2)"), QStringLiteral("延时测量(52.1)")}));
            const std::vector<CommandItem> left = CommandQueue().Entries();
            ASSERT_EQ(left.size(), 2u);
            // The remaining second entry has byFunc 23, the delay-measurement command, which shows
            // that the middle entry was removed rather than the last.
            EXPECT_EQ(left[1].byFunc, 23);
            EXPECT_EQ(queue.m_listCmd->currentRow(), 1);

            // Each click deletes the current row, so two more clicks empty the queue, and then
            // both delete buttons are disabled.
            Click(queue, 1009);
            Click(queue, 1009);
            EXPECT_TRUE(CommandQueue().Entries().empty());
            EXPECT_FALSE(Find<QAbstractButton>(queue, 1009)->isEnabled());
            EXPECT_FALSE(Find<QAbstractButton>(queue, 1010)->isEnabled());
            Click(queue, 2);
        });
    });
}

// Delete-all acts on the queue at once, while cancel discards the edited count of 9, so the run
// count stays at the 4 given when queuing.
TEST_F(SendQueueTest, DeleteAllThenCancelKeepsTheRunCount)
{
    RunQuelt([&](CQueltDlg& dlg) {
        g_nAskMode = ASK_AUTO;
        Add(32791, 4);
        Add(32792, 4);
        WithQueue(dlg, [](CDispCommand& queue) {
            EXPECT_EQ(Find<QLineEdit>(queue, 1012)->text().toStdString(), "4");
            Click(queue, 1010);
            EXPECT_EQ(queue.m_listCmd->count(), 0);
            EXPECT_FALSE(Find<QAbstractButton>(queue, 1009)->isEnabled());
            Find<QLineEdit>(queue, 1012)->setText(QStringLiteral("9"));
            Click(queue, 2);
        });
        EXPECT_TRUE(CommandQueue().Entries().empty()) << "deletions are final";
        EXPECT_EQ(RunState(), std::pair(4, 0));
    });
}

TEST_F(SendQueueTest, RunCountOnConfirm)
{
    RunQuelt([&](CQueltDlg& dlg) {
        g_nAskMode = ASK_AUTO;
        Add(32791, 3);
        // "0" turns on endless running with a count of 0, while 5 and 1024 are kept as counts with
        // the loop off.
        const struct {
            const char* text;
            std::pair<int, int> state;  // run count, loop
        } cases[] = {{"0", {0, 1}}, {"5", {5, 0}}, {"1024", {1024, 0}}};
        for (const auto& c : cases) {
            WithQueue(dlg, [&](CDispCommand& queue) {
                Find<QLineEdit>(queue, 1012)->setText(QString::fromUtf8(c.text));
                Click(queue, 1);
            });
            EXPECT_EQ(RunState(), c.state) << c.text;
        }
        // 1025 is one past the limit, so it is refused with a message, the dialog stays open, and
        // cancelling keeps the last accepted value of 1024.
        WithQueue(dlg, [&](CDispCommand& queue) {
            Find<QLineEdit>(queue, 1012)->setText(QStringLiteral("1025"));
            Click(queue, 1);
            EXPECT_EQ(m_MessageBoxes, std::vector<std::string>{"Please enter an integer between 0 and 1024."});
            EXPECT_TRUE(queue.isVisible());
            Click(queue, 2);
        });
        EXPECT_EQ(RunState(), std::pair(1024, 0));
    });
}

TEST_F(SendQueueTest, UsedUpQueueConfirmedUnchangedRunsEndlessly)
{
    RunQuelt([&](CQueltDlg& dlg) {
        Add(32791, 1);
        // Manual mode runs the queue once; then no runs are left.
        ProcessEventsUntil([] { return RunState().first == 0; }, 10000);
        ASSERT_EQ(RunState(), std::pair(0, 0));
        WithQueue(dlg, [](CDispCommand& queue) {
            EXPECT_EQ(Find<QLineEdit>(queue, 1012)->text().toStdString(), "0");
            Click(queue, 1);
        });
        // Confirming the unchanged "0" on a used-up queue switches on endless running.
        EXPECT_EQ(RunState(), std::pair(0, 1));
    });
}

TEST_F(SendQueueTest, EndlessRunsOfAQueueWithAControlAreAskedFirst)
{
    RunQuelt([&](CQueltDlg& dlg) {
        g_nAskMode = ASK_AUTO;
        Add(32791, 1);
        Add(32817, 1);  // select and operate
        for (const char* answer : {"否", "是"}) {
            AskedBox asked;
            WithQueue(dlg, [&](CDispCommand& queue) {
                Find<QLineEdit>(queue, 1012)->setText(QStringLiteral("0"));
                // AnswerNextBox must be armed before the click that raises the box; it records the
                // box's text and default button into asked.
                AnswerNextBox(QString::fromUtf8(answer), asked);
                Click(queue, 1);
                EXPECT_EQ(asked.text, "发送队列中有遥控命令, 确认无限循环执行?");
                EXPECT_EQ(asked.defaultButton, "否");
                EXPECT_EQ(queue.isVisible(), std::string(answer) == "否") << "否 keeps the dialog open";
                if (queue.isVisible()) {
                    EXPECT_EQ(RunState(), std::pair(1, 0)) << "nothing changed yet";
                    Click(queue, 2);
                }
            });
            // Only "是" applies the endless loop; after "否" and cancel, the count of 1 is
            // unchanged.
            EXPECT_EQ(RunState(), std::string(answer) == "是" ? std::pair(0, 1) : std::pair(1, 0)) << answer;
        }
    });
}
