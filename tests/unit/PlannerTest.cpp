// What the master asks next, through the planner's own face.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/Config.h"
#include "proto/FunctionCodes.h"
#include "dnp3/Planner.h"
#include "support/StateReset.h"

namespace {

std::string Name(const RequestItem& item)
{
    return std::to_string(item.byFunc) + ":" + std::to_string(item.byGroup) + "." + std::to_string(item.byVar);
}

// Both clocks at the same second.
ClockReading At(std::time_t t) { return {t * 1000, t}; }

// Everything planned now, as sent one after the other.
std::vector<std::string> Drain(CPlanner& planner, const ClockReading& now)
{
    std::vector<std::string> sent;
    for (const RequestItem* pItem = planner.Next(); pItem != nullptr; pItem = planner.Next()) {
        sent.push_back(Name(*pItem));
        planner.OnRequestSent(*pItem, now);
        planner.OnNextSent();
    }
    return sent;
}

// A clock read just across a second boundary: its local time is already one second on.
class SkewedClock : public FakeClock {
public:
    using FakeClock::FakeClock;
    LocalTime LocalNow() const override { return LocalAt(Now() + 1); }
};

}  // namespace

class PlannerTest : public SharedStateTest {};

TEST_F(PlannerTest, RestartBringsTheStartupSequenceBackOnlyAfterTheBitWasCleared)
{
    CPlanner planner(0);
    planner.Plan(At(3), 3, true, false);
    ASSERT_EQ(Drain(planner, At(3)).size(), 11u) << "the start-up sequence";
    planner.FollowIndications(0x80, true);  // still set from the start: no new restart
    planner.Plan(At(6), 3, true, false);
    EXPECT_EQ(Drain(planner, At(6)).front(), "1:60.2") << "the batch: the start-up sequence did the periodic reads";
    planner.FollowIndications(0x00, true);
    planner.FollowIndications(0x80, true);  // set again: the RTU restarted
    planner.Plan(At(9), 3, true, false);
    const std::vector<std::string> sent = Drain(planner, At(9));
    ASSERT_EQ(sent.size(), 11u);
    EXPECT_EQ(sent.front(), "1:80.1");
}

TEST_F(PlannerTest, QuarterHourOfTheCounterReadComesFromOneReadingOfTheClock)
{
    // The start-up sequence reads the counters at 10:14:59, while a second reading of the
    // clock would already show 10:15: they were read in the quarter hour from 10:00, so the
    // first batch after 10:15 reads them again.
    SkewedClock clock;
    clock.SetLocal({2026, 12, 10, 10, 14, 59, 999});
    SetClock(&clock);
    const std::time_t t = clock.Now();
    CPlanner planner(0);
    planner.Plan(At(t), 3, true, false);
    const std::vector<std::string> startup = Drain(planner, At(t));
    planner.Plan(At(t + 3), 3, true, false);
    const std::vector<std::string> batch = Drain(planner, At(t + 3));
    SetClock(nullptr);
    EXPECT_EQ(std::count(startup.begin(), startup.end(), "1:21.1"), 1);
    EXPECT_EQ(std::count(batch.begin(), batch.end(), "1:21.1"), 1);
}
