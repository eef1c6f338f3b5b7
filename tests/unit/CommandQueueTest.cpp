/*
 * Checks the menu command table and the process-wide command queue, which manual commands are put
 * on and the engine takes runs from. Command looks an id up and throws if it is absent, so a wrong
 * id fails the test at once. Because CommandQueue() is shared, the fixture resets the queue and
 * the remembered last control before each test and the queue again after it. The tests cover the
 * replace and add modes, the run count, the queue's size limits, presets taken from the last
 * reported control, the question asked before controls run again, and edits made while runs are
 * taken.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <set>
#include <thread>

#include "commands/CommandQueue.h"
#include "commands/CommandTable.h"

namespace {

const MenuCommand& Command(int nId)
{
    const MenuCommand* p = FindMenuCommand(nId);
    if (p == nullptr)
        throw std::invalid_argument("no such command");
    return *p;
}

ManualChoice Choice(int nQueueMode, int nRunTimes)
{
    ManualChoice c;
    c.nQueueMode = nQueueMode;
    c.nRunTimes = nRunTimes;
    return c;
}

class CommandQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CommandQueue().Reset();
        CommandQueue().ResetLastControl();
    }
    void TearDown() override { CommandQueue().Reset(); }
};

}  // namespace

TEST(CommandTableTest, EveryCommandOnceWithItsCaption)
{
    std::set<int> ids;
    for (const MenuCommand& c : kMenuCommands)
        ids.insert(c.nId);
    // Ids go into a set, so a duplicate id would bring the count below 37.
    EXPECT_EQ(ids.size(), 37u);  // 25 of the first menu, direct relays, setpoints, restarts, unsolicited, freezes
    EXPECT_EQ(CommandCaption(Command(32862)), "人工命令－遥调(选择并执行)命令");
    EXPECT_EQ(CommandCaption(Command(32790)), "人工命令－召唤RTU IIN(80.1)");
    EXPECT_EQ(FindMenuCommand(32809), nullptr);  // the send-queue dialog is not a command
    const MenuCommand& soe = Command(32811);
    EXPECT_EQ((std::tuple{soe.byFunc, soe.byGroup, soe.byVar}), (std::tuple{1, 60, 2}));
}

TEST_F(CommandQueueTest, ReplaceAndAddTakeOverTheRunCount)
{
    // Queue mode 1 adds and 0 replaces. The run count comes from the latest choice either way, and
    // a count of 0 means endless, with RunCount then reporting 0.
    CommandQueue().Queue(Command(32791), Choice(1, 1));
    CommandQueue().Queue(Command(32796), Choice(0, 3));  // replace
    std::vector<CommandItem> entries = CommandQueue().Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ((std::tuple{entries[0].byFunc, entries[0].byGroup, entries[0].byVar}), (std::tuple{1, 30, 2}));
    EXPECT_EQ(CommandQueue().RunCount(), 3);
    EXPECT_FALSE(CommandQueue().RunsEndlessly());

    CommandQueue().Queue(Command(32812), Choice(1, 0));  // add, endless
    entries = CommandQueue().Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].byFunc, 7);
    EXPECT_TRUE(CommandQueue().RunsEndlessly());
    EXPECT_EQ(CommandQueue().RunCount(), 0);
}

TEST_F(CommandQueueTest, FullQueueIgnoresAnAddedCommandButTakesTheRunCount)
{
    // 256 adds fill the queue; the next add is ignored, yet its run count of 5 still takes effect.
    for (int i = 0; i < 256; ++i)
        CommandQueue().Queue(Command(32791), Choice(1, 1));
    CommandQueue().Queue(Command(32796), Choice(1, 5));
    const std::vector<CommandItem> full = CommandQueue().Entries();
    ASSERT_EQ(full.size(), 256u);
    EXPECT_EQ(full[255].byGroup, 60);
    EXPECT_EQ(CommandQueue().RunCount(), 5);

    const struct {
        int nBefore, nAfter;
    } pairs[] = {{199, 201}, {200, 200}, {0, 2}};
    for (const auto& p : pairs) {
        CommandQueue().Load({full.begin(), full.begin() + p.nBefore}, 1);
        ManualChoice c = Choice(1, 1);
        c.nPoint = 5;
        c.nCloseTrip = 1;
        c.lRelayMs = 500;
        CommandQueue().Queue(Command(32817), c);
        const std::vector<CommandItem> after = CommandQueue().Entries();
        EXPECT_EQ(static_cast<int>(after.size()), p.nAfter) << p.nBefore;
        if (p.nAfter > p.nBefore) {
            const CommandItem& select = after[p.nBefore];
            const CommandItem& operate = after[p.nBefore + 1];
            EXPECT_EQ((std::tuple{select.byFunc, operate.byFunc}), (std::tuple{3, 4}));
            EXPECT_EQ(operate.nPoint, 5);
            // nCloseTrip 1 becomes the TRIP code and lRelayMs 500 the last field, and the operate
            // is marked as following its select.
            EXPECT_EQ(operate.crob, (obj::Crob{obj::Crob::Op::NUL, obj::Crob::Tcc::TRIP, false, false, 1, 500}));
            EXPECT_TRUE(operate.bWithSelect);
        }
    }
}

TEST_F(CommandQueueTest, ControlPresetsComeFromTheLastControlCommand)
{
    ReportEvent(ev::ControlSent{RelayCommand(fc::SELECT, 9, true, 500)});  // the engine's report of a control sent
    const struct {
        int nId;
        int nPoint, nCloseTrip;
        std::int32_t lRelayMs;
    } cases[] = {{32807, 9, 1, 500}, {32808, 9, 1, 0}, {32817, 9, 1, 0}, {32791, 0, 0, 0}};
    for (const auto& c : cases) {
        const ManualChoice choice = ManualChoicePresets(Command(c.nId));
        EXPECT_EQ((std::tuple{choice.nPoint, choice.nCloseTrip, choice.lRelayMs}),
                  (std::tuple{c.nPoint, c.nCloseTrip, c.lRelayMs}))
            << c.nId;
        EXPECT_EQ(choice.nRunTimes, 1);
        EXPECT_EQ(choice.nQueueMode, 0);
    }
}

TEST_F(CommandQueueTest, DeletingEntriesAndSettingTheRunCount)
{
    CommandQueue().Queue(Command(32791), Choice(0, 1));  // A
    CommandQueue().Queue(Command(32792), Choice(1, 1));  // B
    CommandQueue().Queue(Command(32793), Choice(1, 1));  // C
    // Delete takes an index and returns how many entries remain; an index past the end, or a
    // negative one, deletes nothing.
    EXPECT_EQ(CommandQueue().Delete(1), 2);
    std::vector<CommandItem> left = CommandQueue().Entries();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].byVar, 2);
    EXPECT_EQ(left[1].byVar, 4);
    EXPECT_EQ(CommandQueue().Delete(2), 2) << "no such entry";
    EXPECT_EQ(CommandQueue().Delete(-1), 2);
    CommandQueue().DeleteAll();
    EXPECT_TRUE(CommandQueue().Entries().empty());
    EXPECT_EQ(CommandQueue().Delete(0), 0);

    CommandQueue().SetRunCount(0);
    EXPECT_TRUE(CommandQueue().RunsEndlessly());
    EXPECT_EQ(CommandQueue().RunCount(), 0);
    CommandQueue().SetRunCount(5);
    EXPECT_FALSE(CommandQueue().RunsEndlessly());
    EXPECT_EQ(CommandQueue().RunCount(), 5);
}

TEST_F(CommandQueueTest, ConfirmingACommandThatRunsQueuedControlsAgainIsAskedFirst)
{
    // The queue: select and execute on point 5 (close), a read, a select on point 6 (trip).
    CommandQueue().Queue(Command(32817), ManualChoice{0, 1, 5, 0, 1000});
    CommandQueue().Queue(Command(32791), ManualChoice{1, 1});
    CommandQueue().Queue(Command(32807), ManualChoice{1, 1, 6, 1, 0});
    const std::vector<CommandItem> queue = CommandQueue().Entries();
    const std::vector<CommandItem> reads = {{1, 60, 2}};
    const struct {
        const char* what;
        std::vector<CommandItem> queue;
        bool bAdding, bControlCommand;
        int nRunTimes;
        std::string question;
    } cases[] = {
        {"a read added", queue, true, false, 1, "发送队列中已有遥控命令: 点号=5 合, 点号=6 分, 将再次执行, 确认?"},
        {"a read added, endless", queue, true, false, 0,
         "发送队列中已有遥控命令: 点号=5 合, 点号=6 分, 将无限循环执行, 确认?"},
        {"a control added", queue, true, true, 2, "发送队列中已有遥控命令: 点号=5 合, 点号=6 分, 将再次执行, 确认?"},
        {"replacing the queue", queue, false, false, 1, ""},
        {"a control replacing it, endless", queue, false, true, 0, "发送队列中有遥控命令, 确认无限循环执行?"},
        {"a read added to reads", reads, true, false, 0, ""},
        {"a control added to reads, endless", reads, true, true, 0, "发送队列中有遥控命令, 确认无限循环执行?"},
    };
    // Adding to a queue that already holds controls always asks, naming each point. Replacing the
    // queue asks only when the new command is a control to be run endlessly. A queue of reads also
    // asks only when an endless control is added.
    for (const auto& c : cases)
        EXPECT_EQ(ControlRunQuestion(c.queue, c.bAdding, c.bControlCommand, c.nRunTimes), c.question) << c.what;
}

// The operator edits the queue while the engine takes its runs and reports the controls it
// sends: each under the queue's own lock (TSan sees it when one is not), and a run is always
// whole entries of one moment.
TEST_F(CommandQueueTest, EditsAndTheEnginesRunsNeverMeet)
{
    constexpr int kRounds = 2000;
    std::atomic<bool> bDone{false};
    std::atomic<int> nEngineRounds{0};
    std::thread engine([&] {
        do {
            // Every entry of a run taken must carry function 1, 3 or 4, the only codes the edits
            // below ever queue.
            if (const std::optional<std::vector<CommandItem>> run = CommandQueue().TakeRun()) {
                for (const CommandItem& item : *run)
                    ASSERT_TRUE(item.byFunc == 1 || item.byFunc == 3 || item.byFunc == 4) << int(item.byFunc);
            }
            ReportEvent(ev::ControlSent{RelayCommand(fc::SELECT, 7, true, 100)});
            ++nEngineRounds;
        } while (!bDone.load());
    });
    ManualChoice add = Choice(1, 0);  // endless: a run is always due
    add.nPoint = 7;
    // The edits go on until the engine has run alongside them a while.
    for (int i = 0; i < kRounds || nEngineRounds.load() < 100; ++i) {
        CommandQueue().Queue(Command(i % 2 == 0 ? 32791 : 32817), add);
        // Clearing every 50 edits keeps the queue well below its limits, so the adds keep
        // succeeding.
        if (i % 50 == 49)
            CommandQueue().DeleteAll();
        (void)CommandQueue().Entries();
        (void)ManualChoicePresets(Command(32807));
    }
    bDone.store(true);
    engine.join();
    // Every report the engine makes names point 7 with 100, so LastControl ends as {7, 1, 100}
    // however the two threads interleave.
    EXPECT_EQ(CommandQueue().LastControl(), (CtrlCommand{7, 1, 100}));
}
