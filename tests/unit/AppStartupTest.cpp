/*
 * Runs the application's startup and exit against a shell that reports a 1024×768 desktop, records
 * the window placement it is given and counts main-dialog runs, reading the window mask while the
 * dialog runs. One test checks a full start: the command queue is emptied, the three monitor
 * windows are placed and the dialog runs once. The other checks that a failed window creation
 * stops startup before the dialog runs and before the poll thread starts.
 */
#include <gtest/gtest.h>

#include "commands/CommandQueue.h"
#include "app/Channels.h"
#include "app/Quelt.h"
#include "core/TrafficLines.h"
#include "support/StateReset.h"

namespace {

class FakeShell : public IQueltShell {
public:
    explicit FakeShell(bool bCreates) : m_bCreates(bCreates) {}
    void DesktopSize(int& W, int& H) const override
    {
        W = 1024;
        H = 768;
    }
    bool CreateMonitorWindows(const StartupPlacement& p) override
    {
        Placement = p;
        return m_bCreates;
    }
    void RunMainDialog() override
    {
        ++nRuns;
        nMaskDuringRun = g_nWindowMask;
    }

    StartupPlacement Placement;
    int nRuns = 0;
    int nMaskDuringRun = -1;

private:
    bool m_bCreates;
};

}  // namespace

class AppStartupTest : public SharedStateTest {};

TEST_F(AppStartupTest, StartupEmptiesTheQueueSetsTheMaskAndRunsTheMainDialog)
{
    CommandQueue().Load(std::vector<CommandItem>(5, CommandItem{1, 60, 2}), 0);
    g_nWindowMask = 0;
    FakeShell shell(true);
    EXPECT_FALSE(theApp.InitInstance(shell));  // the run is over when the dialog ends
    EXPECT_EQ(shell.nRuns, 1);
    EXPECT_EQ(shell.nMaskDuringRun, 7);
    EXPECT_TRUE(CommandQueue().Entries().empty());
    EXPECT_EQ(CommandQueue().RunCount(), 1);
    EXPECT_FALSE(CommandQueue().RunsEndlessly());
    // The placements tile the desktop: 384 + 640 = 1024 across, and on the right 46 + 347 = 393
    // and 393 + 347 = 740, which matches the result window's 46 + 694.
    EXPECT_EQ(g_RecvWndPos, (WndPos{384, 393, 640, 347}));
    EXPECT_EQ(g_SendWndPos, (WndPos{384, 46, 640, 347}));
    EXPECT_EQ(g_ResultWndPos, (WndPos{0, 46, 384, 694}));
    EXPECT_EQ(theApp.ExitInstance(), 0);
}

TEST_F(AppStartupTest, WindowThatCannotBeCreatedStopsStartup)
{
    FakeShell shell(false);
    EXPECT_FALSE(theApp.InitInstance(shell));
    EXPECT_EQ(shell.nRuns, 0);  // the main dialog never comes up
    EXPECT_FALSE(g_Channels.PollThread.joinable());
    EXPECT_EQ(m_Traces, std::vector<std::string>{"Failed to create map window\n"});
    EXPECT_EQ(theApp.ExitInstance(), 0);
}
