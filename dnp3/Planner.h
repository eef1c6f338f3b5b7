#pragma once
// What the master asks next, apart from how it asks: in automatic mode the start-up
// sequence, then a batch of polls per scan period with the periodic counter, clock and
// static-data requests; in manual mode the operator's command queue, run by run.
#include <cstdint>
#include <ctime>
#include <deque>

#include "core/Clock.h"
#include "proto/Command.h"

// One request to send, with everything it sends: an operator's command is the queue's own
// object, from its entry to the judgement of its echo.
using RequestItem = CommandItem;

class CPlanner {
public:
    explicit CPlanner(std::int64_t nNowMs) : m_tLastScan(nNowMs) {}

    // Fills the lists when they ran empty and the scan period (seconds) is over. In
    // automatic mode the start-up ends by enabling the unsolicited responses of these
    // classes (bit n is class n), after the integrity poll; 0 leaves them disabled.
    void Plan(const ClockReading& now, int nScanPeriod, bool bAutomatic, bool bByObject,
              std::uint8_t byUnsolClasses = 0);
    // The request to send next (start-up requests first), or none.
    const RequestItem* Next() const;
    // Next() went out: it becomes the outstanding request.
    void OnNextSent();
    // A request went out (first time or again): the periodic requests count from now.
    void OnRequestSent(const RequestItem& item, const ClockReading& now);
    const RequestItem& Outstanding() const { return m_Outstanding; }
    bool HasRequests() const { return !m_listInit.empty() || !m_listPoll.empty(); }

    // A new connection: what was planned is dropped (the operator's queue stays where it
    // is) and automatic mode starts with the start-up sequence, at once.
    void Restart();

    // Restart (IIN1.7) and need-time (IIN1.4) as the RTU reports them.
    void FollowIndications(std::uint8_t byIin1, bool bAutomatic);

private:
    // Whether the scan period is over, and the next one begins now.
    bool ScanDue(std::int64_t nNowMs, int nScanPeriod);
    void PlanAutomatic(const ClockReading& now, int nScanPeriod, bool bByObject, std::uint8_t byUnsolClasses);
    void PlanManual(std::int64_t nNowMs, int nScanPeriod);

    std::deque<RequestItem> m_listInit;  // start-up requests, served first
    std::deque<RequestItem> m_listPoll;  // periodic requests, polls, the manual queue
    RequestItem m_Outstanding{};          // the request last sent
    // Monotonic ms; the periodic ones long ago, so that the first checks fire.
    std::int64_t m_tLastScan;
    std::int64_t m_tLastTimeSync = kLongAgoMs;
    std::int64_t m_tLastAnalog = kLongAgoMs;
    // The counters are read once in each quarter hour of the calendar.
    std::time_t m_tLastCounter = 0;
    bool m_bInitNeeded = true;
    bool m_bRestartCleared = false;  // a response since the last restart had IIN1.7 clear
};
