#include "dnp3/Planner.h"

#include <algorithm>
#include <iterator>

#include "commands/CommandQueue.h"
#include "core/Clock.h"
#include "proto/FunctionCodes.h"

namespace {

using Item = RequestItem;

const Item kStartupSequence[] = {
    {fc::READ, 80, 1},                 // read the IIN
    {fc::DISABLE_UNSOLICITED, 60, 4},  // disable unsolicited responses, class 3, 2, 1
    {fc::DISABLE_UNSOLICITED, 60, 3},
    {fc::DISABLE_UNSOLICITED, 60, 2},
    {fc::WRITE, 80, 1},                // clear the device-restart indication
    {fc::READ, 1, 1},                  // all binary inputs
    {fc::READ, 30, 2},                 // all 16-bit analog inputs
    {fc::DELAY_MEASURE, 0, 0},
    {fc::WRITE, 50, 1},                // time synchronisation
    {fc::IMMED_FREEZE, 20, 1},         // freeze the 32-bit counters
    {fc::READ, 21, 1},                 // read the frozen counters
};

// Class 1 three times, class 2 twice, class 3 once per scan.
const Item kClassBatch[] = {{fc::READ, 60, 2}, {fc::READ, 60, 3}, {fc::READ, 60, 2},
                            {fc::READ, 60, 3}, {fc::READ, 60, 2}, {fc::READ, 60, 4}};
const Item kObjectBatch[] = {{fc::READ, 60, 2}, {fc::READ, 2, 1}, {fc::READ, 32, 2}};

// First IIN octet.
constexpr std::uint8_t kIin1NeedTime = 0x10;
constexpr std::uint8_t kIin1Restart = 0x80;

constexpr std::int64_t kTimeSyncPeriodMs = 300'000;
constexpr std::int64_t kStaticReadPeriodMs = 60'000;

// The start of the local quarter hour, from one reading of the clock.
std::time_t QuarterHourStart(std::time_t t)
{
    const LocalTime local = Clock().LocalAt(t);
    return t - ((local.nMinute % 15) * 60 + local.nSecond);
}

template <std::size_t N>
void Append(std::deque<Item>& list, const Item (&items)[N])
{
    list.insert(list.end(), std::begin(items), std::end(items));
}

}  // namespace

void CPlanner::Plan(const ClockReading& now, int nScanPeriod, bool bAutomatic, bool bByObject,
                    std::uint8_t byUnsolClasses)
{
    if (bAutomatic)
        PlanAutomatic(now, nScanPeriod, bByObject, byUnsolClasses);
    else
        PlanManual(now.nMonoMs, nScanPeriod);
}

bool CPlanner::ScanDue(std::int64_t nNowMs, int nScanPeriod)
{
    if (nNowMs - m_tLastScan < nScanPeriod * 1000LL)
        return false;
    m_tLastScan = nNowMs;
    return true;
}

void CPlanner::PlanAutomatic(const ClockReading& now, int nScanPeriod, bool bByObject, std::uint8_t byUnsolClasses)
{
    if (!HasRequests() && !ScanDue(now.nMonoMs, nScanPeriod))
        return;
    if (m_bInitNeeded) {
        m_listInit.clear();
        m_listPoll.clear();
        Append(m_listInit, kStartupSequence);
        if (byUnsolClasses != 0) {  // what the integrity poll read is current: events from now on
            Item enable{fc::ENABLE_UNSOLICITED, 60, 0};
            enable.byClasses = byUnsolClasses;
            m_listInit.push_back(enable);
        }
        m_bInitNeeded = false;
    }
    if (!HasRequests()) {
        // A new quarter hour, also when the computer's clock was set back or on.
        if (QuarterHourStart(now.tCalendar) != m_tLastCounter)
            m_listPoll.insert(m_listPoll.end(), {{fc::IMMED_FREEZE, 20, 1}, {fc::READ, 21, 1}});
        if (now.nMonoMs - m_tLastTimeSync >= kTimeSyncPeriodMs)
            m_listPoll.push_back({fc::WRITE, 50, 1});
        if (now.nMonoMs - m_tLastAnalog >= kStaticReadPeriodMs)
            m_listPoll.insert(m_listPoll.end(), {{fc::READ, 1, 1}, {fc::READ, 30, 2}});
    }
    if (!HasRequests()) {
        if (bByObject)
            Append(m_listPoll, kObjectBatch);
        else
            Append(m_listPoll, kClassBatch);
    }
}

void CPlanner::PlanManual(std::int64_t nNowMs, int nScanPeriod)
{
    if (HasRequests() || !ScanDue(nNowMs, nScanPeriod))
        return;
    const std::optional<std::vector<CommandItem>> run = CommandQueue().TakeRun();
    if (!run)
        return;
    m_listPoll.insert(m_listPoll.end(), run->begin(), run->end());
}

void CPlanner::Restart()
{
    m_listInit.clear();
    m_listPoll.clear();
    m_bInitNeeded = true;
    m_tLastScan = kLongAgoMs;
}

const RequestItem* CPlanner::Next() const
{
    const std::deque<RequestItem>& list = m_listInit.empty() ? m_listPoll : m_listInit;
    return list.empty() ? nullptr : &list.front();
}

void CPlanner::OnNextSent()
{
    std::deque<RequestItem>& list = m_listInit.empty() ? m_listPoll : m_listInit;
    if (list.empty())
        return;
    m_Outstanding = list.front();
    list.pop_front();
}

void CPlanner::OnRequestSent(const RequestItem& item, const ClockReading& now)
{
    if (item.byFunc == fc::READ && item.byGroup == 21)
        m_tLastCounter = QuarterHourStart(now.tCalendar);
    else if (item.byFunc == fc::READ && item.byGroup == 30)
        m_tLastAnalog = now.nMonoMs;
    else if (item.byFunc == fc::WRITE && item.byGroup == 50)
        m_tLastTimeSync = now.nMonoMs;
}

void CPlanner::FollowIndications(std::uint8_t byIin1, bool bAutomatic)
{
    const bool bRestart = (byIin1 & kIin1Restart) != 0;
    // A restart is the bit coming back after it was cleared: an RTU that never clears it
    // does not get the start-up sequence over and over.
    const bool bNewRestart = bRestart && m_bRestartCleared;
    if (!bRestart)
        m_bRestartCleared = true;
    if (!bAutomatic || !m_listInit.empty())
        return;  // the operator's queue alone, or the start-up sequence already under way
    if (bNewRestart) {
        m_bInitNeeded = true;  // it restarted: it needs the whole start-up sequence
        m_bRestartCleared = false;
    } else if ((byIin1 & kIin1NeedTime) != 0) {
        m_tLastTimeSync = kLongAgoMs;  // the clock with the next batch
    }
}
