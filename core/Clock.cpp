/*
 * Supplies the program's clocks through the atomic pointer g_pClock: the system clock by default,
 * or a FakeClock that a test installs with SetClock. Breakdown turns epoch milliseconds into a
 * LocalTime, local for the system clock and UTC for the fake one. The month-relative helpers
 * convert between a LocalTime and milliseconds since the 1st of the month, and DateOfMonthTime
 * uses DaysFromCivil to pick the month such a value belongs to.
 */
#include "core/Clock.h"

#include <chrono>

namespace {

LocalTime Breakdown(std::int64_t nEpochMs, bool bLocal)
{
    // Whole seconds go to the C breakdown; the millisecond field is the remainder, nEpochMs %
    // 1000.
    const std::time_t t = static_cast<std::time_t>(nEpochMs / 1000);
    std::tm tm{};
    if (bLocal)
        localtime_r(&t, &tm);
    else
        gmtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
            tm.tm_min,         tm.tm_sec,     static_cast<int>(nEpochMs % 1000)};
}

class SystemClock : public IClock {
public:
    std::time_t Now() const override { return std::time(nullptr); }
    LocalTime LocalNow() const override
    {
        using namespace std::chrono;
        const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch());
        return Breakdown(ms.count(), true);
    }
    LocalTime LocalAt(std::time_t t) const override { return Breakdown(static_cast<std::int64_t>(t) * 1000, true); }
    std::int64_t MonotonicMs() const override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    std::int64_t WallUs() const override
    {
        using namespace std::chrono;
        return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    }
    std::int64_t MonotonicUs() const override
    {
        using namespace std::chrono;
        return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    }
};

const SystemClock g_SystemClock;
std::atomic<const IClock*> g_pClock{&g_SystemClock};

}  // namespace

std::uint32_t MillisecondsOfDay(const LocalTime& t)
{
    // Example: 01:02:03.456 gives (62*60+3)*1000+456 = 3,723,456.
    return static_cast<std::uint32_t>((t.nHour * 60 + t.nMinute) * 60 + t.nSecond) * 1000u +
           static_cast<std::uint32_t>(t.nMillisecond);
}

std::uint32_t MillisecondsOfMonth(const LocalTime& t)
{
    // Example: the 3rd at 01:02:03.456 gives 2*86,400,000 + 3,723,456 = 176,523,456.
    return static_cast<std::uint32_t>(t.nDay - 1) * 86'400'000u + MillisecondsOfDay(t);
}

namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian), for any month number: 13
// is January of the next year, 0 December of the one before.
std::int64_t DaysFromCivil(int nYear, int nMonth, int nDay)
{
    // Normalises the month first: month 13 of 2026 becomes January 2027, and month 0 gives year-1
    // (since -1/12 truncates to 0, minus 1) and month ((-1%12)+12)%12+1 = 12.
    nYear += (nMonth - 1) / 12 - (nMonth < 1 ? 1 : 0);
    nMonth = ((nMonth - 1) % 12 + 12) % 12 + 1;
    // Years are counted from March so the leap day falls last; era floors toward negative years.
    // Check: 1970-01-01 gives y=1969, doy=306, era=4, yoe=369, doe=135,080, and
    // 4*146,097+135,080-719,468 = 0.
    const int y = nMonth <= 2 ? nYear - 1 : nYear;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (nMonth + (nMonth > 2 ? -3 : 9)) + 2) / 5 + nDay - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<std::int64_t>(era) * 146097 + doe - 719468;
}

// Difference of the 1sts of consecutive months, e.g. February 2024: 29; December uses month 13.
int DaysInMonth(int nYear, int nMonth) { return static_cast<int>(DaysFromCivil(nYear, nMonth + 1, 1) - DaysFromCivil(nYear, nMonth, 1)); }

}  // namespace

LocalTime DateOfMonthTime(std::uint32_t dwMsOfMonth, const LocalTime& now, bool* pbExists)
{
    constexpr std::int64_t kDayMs = 86'400'000;
    const int nDay = static_cast<int>(dwMsOfMonth / kDayMs) + 1;
    const std::int64_t nMsOfDay = dwMsOfMonth % kDayMs;
    const std::int64_t nNow = DaysFromCivil(now.nYear, now.nMonth, now.nDay) * kDayMs + MillisecondsOfDay(now);
    int nBest = 0;
    std::int64_t nBestGap = -1;
    // Tries the same day and time in the previous, current and next month; with the strict < a tie
    // keeps the earlier offset. Example: now 2026-04-01 00:00:05 and day 31 23:59:58 picks March,
    // 7 s away.
    for (const int nOffset : {-1, 0, 1}) {
        const std::int64_t nAt = DaysFromCivil(now.nYear, now.nMonth + nOffset, nDay) * kDayMs + nMsOfDay;
        const std::int64_t nGap = nAt > nNow ? nAt - nNow : nNow - nAt;
        if (nBestGap < 0 || nGap < nBestGap) {
            nBest = nOffset;
            nBestGap = nGap;
        }
    }
    LocalTime t;
    // Counting in months lets offset -1 from January wrap: 2026*12+0-1 = 24,311 gives year 2025,
    // month 12.
    const int nMonths = now.nYear * 12 + (now.nMonth - 1) + nBest;
    t.nYear = nMonths / 12;
    t.nMonth = nMonths % 12 + 1;
    t.nDay = nDay;
    t.nHour = static_cast<int>(nMsOfDay / 3'600'000);
    t.nMinute = static_cast<int>(nMsOfDay % 3'600'000 / 60'000);
    t.nSecond = static_cast<int>(nMsOfDay % 60'000 / 1000);
    t.nMillisecond = static_cast<int>(nMsOfDay % 1000);
    if (pbExists != nullptr)
        *pbExists = nDay <= DaysInMonth(t.nYear, t.nMonth);
    return t;
}

LocalTime LocalAtMs(std::uint64_t qwMs)
{
    // LocalAt takes whole seconds and leaves milliseconds at 0, so they are put back from the
    // remainder.
    LocalTime t = Clock().LocalAt(static_cast<std::time_t>(qwMs / 1000));
    t.nMillisecond = static_cast<int>(qwMs % 1000);
    return t;
}

// Acquire pairs with the release in SetClock, so a clock installed before threads start is seen
// whole.
const IClock& Clock() { return *g_pClock.load(std::memory_order_acquire); }

void SetClock(const IClock* pClock)
{
    g_pClock.store(pClock ? pClock : &g_SystemClock, std::memory_order_release);
}

std::time_t FakeClock::Now() const { return static_cast<std::time_t>(m_nEpochMs / 1000); }

LocalTime FakeClock::LocalNow() const { return Breakdown(m_nEpochMs, false); }

LocalTime FakeClock::LocalAt(std::time_t t) const { return Breakdown(static_cast<std::int64_t>(t) * 1000, false); }

void FakeClock::SetLocal(const LocalTime& t)
{
    std::tm tm{};
    tm.tm_year = t.nYear - 1900;
    tm.tm_mon = t.nMonth - 1;
    tm.tm_mday = t.nDay;
    tm.tm_hour = t.nHour;
    tm.tm_min = t.nMinute;
    tm.tm_sec = t.nSecond;
    // timegm reads the fields as UTC, the inverse of LocalNow's gmtime_r, so LocalNow afterwards
    // returns t; the monotonic clock is left as it is.
    m_nEpochMs = static_cast<std::int64_t>(timegm(&tm)) * 1000 + t.nMillisecond;
}
