/*
 * Runs the master against the simulated RTU over a pty pair, or over loopback TCP, and does the
 * GUI's share of the work on the test thread. SetUp clears the shared response and alarm state and
 * maps COM2 to the RTU's pty and COM1 to a spare one. Start or StartOnTcp must come next: it
 * builds the RTU, starts it, then creates the channels. RunUntil pumps responses, alarms and
 * traffic text, and alarms reach m_Alarms through AddLine. The RTU's own log arrives from its
 * thread under m_mxLog, and the event lines it implies are compared with those the master
 * reported.
 */
#include "e2e/EndToEnd.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "channel/PortMap.h"
#include "app/Channels.h"
#include "core/Config.h"
#include "core/Locks.h"
#include "core/ResponseList.h"
#include "core/TrafficLines.h"
#include "sim/TcpListenLine.h"

void EndToEndTest::SetUp()
{
    SharedStateTest::SetUp();
    ClearResponses();
    g_AlarmLog.Clear();
    // The notifier does nothing, so queued alarms reach AddLine only when RunUntil calls Drain on
    // this thread.
    g_AlarmLog.Attach(this, [] {});  // drained by RunUntil, on this thread
    MapPortDevice(COM2, m_RtuLine.Device());
    MapPortDevice(COM1, m_OtherLine.Device());
}

void EndToEndTest::TearDown()
{
    // The channels go before the RTU stops, so the master no longer polls when the RTU is stopped.
    // m_pRtu is null when a test never started one.
    DestroyChannels();
    if (m_pRtu)
        m_pRtu->Stop();
    g_AlarmLog.Detach();
    g_AlarmLog.Clear();
    ClearResponses();
    SharedStateTest::TearDown();
}

void EndToEndTest::Start(const SimOptions& options)
{
    // The RTU drives the pty's master side, while the master's COM2 opens the device that SetUp
    // mapped.
    m_pRtu = std::make_unique<CSimRunner>(options, MakeFdLine(m_RtuLine.MasterFd()), RtuLogger());
    m_pRtu->Start();
    m_tStarted = std::time(nullptr);
    CreateChannels();
}

COutstation::Log EndToEndTest::RtuLogger()
{
    return [this](const std::string& line) {
        std::lock_guard lock(m_mxLog);
        m_RtuLog.push_back(line);
    };
}

void EndToEndTest::StartOnTcp(const SimOptions& options, int nDropAfterS)
{
    const COutstation::Log log = RtuLogger();
    std::string error;
    // Port 0 lets the system choose a free port, and Port() reports it. If listening fails, the
    // ASSERT returns from this method, so no RTU and no channels are started.
    std::unique_ptr<CTcpListenLine> line = CTcpListenLine::Listen("127.0.0.1:0", nDropAfterS, log, error);
    ASSERT_NE(line, nullptr) << error;
    MapPortDevice(COM2, "tcp://127.0.0.1:" + std::to_string(line->Port()));
    m_pRtu = std::make_unique<CSimRunner>(options, std::move(line), log);
    m_pRtu->Start();
    m_tStarted = std::time(nullptr);
    CreateChannels();
}

void EndToEndTest::ExpectOneStartupFreeze(const std::string& why)
{
    // Time zones are whole quarter hours from UTC, so local quarter hours begin with UTC's.
    const auto nQuartersBegun = static_cast<int>(std::time(nullptr) / 900 - m_tStarted / 900);
    const int nFreezes = CountRtuLog("counters frozen");
    EXPECT_GE(nFreezes, 1) << why;
    EXPECT_LE(nFreezes, 1 + nQuartersBegun) << why;
}

bool EndToEndTest::RunUntil(const std::function<bool()>& condition, int nSeconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(nSeconds);
    for (;;) {
        m_Handler.ProcessResponses();
        g_AlarmLog.Drain();
        {
            std::lock_guard lock(g_csDisplay);
            m_RecvText += g_RecvLines.TakeAll();
            g_SendLines.Clear();
        }
        // The condition is tested after each pump and before the deadline check, so the last pass
        // still counts. It is polled about every 500 ms.
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
}

void EndToEndTest::RunFor(int nMilliseconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMilliseconds);
    // The second bound always exceeds the wait (1500 ms gives 3 s), so this returns once the time
    // has passed, up to 500 ms late.
    RunUntil([until] { return std::chrono::steady_clock::now() >= until; }, nMilliseconds / 1000 + 2);
}

std::vector<std::string> EndToEndTest::RtuLog()
{
    std::lock_guard lock(m_mxLog);
    return m_RtuLog;
}

int EndToEndTest::CountRtuLog(const std::string& text)
{
    const std::vector<std::string> log = RtuLog();
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& line) {
        return line.find(text) != std::string::npos;
    }));
}

int EndToEndTest::CountAlarms(const std::string& text) const
{
    // Counts exact matches, unlike CountRtuLog's substring search.
    return static_cast<int>(std::count(m_Alarms.begin(), m_Alarms.end(), text));
}

std::vector<std::string> EndToEndTest::AlarmsBesidesDelay() const
{
    std::vector<std::string> alarms;
    for (const std::string& alarm : m_Alarms)
        if (alarm.rfind("时延测量: ", 0) != 0)
            alarms.push_back(alarm);
    return alarms;
}

bool EndToEndTest::DeliverAllEvents(int nSeconds)
{
    // Faults and value changes stop first so the event count can only fall. The extra second
    // afterwards lets the final response's alarms be drained.
    m_pRtu->With([](COutstation& rtu) {
        rtu.StopFaults();
        rtu.SetChangePeriod(0);
        return 0;
    });
    const bool bDelivered =
        RunUntil([this] { return m_pRtu->With([](COutstation& rtu) { return rtu.Database().EventCount() == 0; }); },
                 nSeconds);
    RunFor(1000);
    return bDelivered;
}

namespace {

// The event line the operator should see for an event the RTU raised, written here from
// the RTU's time, not by the master's formatter: in UTC its own local date, marked when no
// set clock reads so; in the default convention the day it carries, of this month (the
// one before when that day is still to come: no run spans more than a day).
std::string ExpectedEventLine(const SimEvent& e)
{
    std::tm tm{};
    int nMs = 0;
    const char* pszMark = "";
    if (g_nTimeFormat.load() == TIME_FORMAT_UTC) {
        const auto t = static_cast<std::time_t>(e.qwTime / 1000);
        localtime_r(&t, &tm);
        nMs = static_cast<int>(e.qwTime % 1000);
        const auto nNowMs = static_cast<std::uint64_t>(std::time(nullptr)) * 1000;
        if (e.qwTime < 631'152'000'000ULL || e.qwTime > nNowMs + 86'400'000)
            pszMark = " (RTU时钟未同步?)";
    } else {
        const std::time_t now = std::time(nullptr);
        localtime_r(&now, &tm);
        // The default convention counts milliseconds from day 1 of the month. For example,
        // 90'061'001 gives day 2, then r = 3'661'001, which is 01:01:01 and 1 ms.
        const auto nDay = static_cast<int>(e.qwTime / 86'400'000) + 1;
        // A day still to come belongs to the previous month. mktime normalises a month of -1 into
        // December of the year before, and tm_isdst of -1 lets it choose daylight saving time
        // itself.
        if (nDay > tm.tm_mday) {
            tm.tm_mday = 1;
            tm.tm_mon -= 1;
            tm.tm_isdst = -1;
            std::mktime(&tm);
        }
        const auto r = static_cast<long>(e.qwTime % 86'400'000);
        tm.tm_mday = nDay;
        tm.tm_hour = static_cast<int>(r / 3'600'000);
        tm.tm_min = static_cast<int>(r % 3'600'000 / 60'000);
        tm.tm_sec = static_cast<int>(r % 60'000 / 1000);
        nMs = static_cast<int>(r % 1000);
    }
    char line[160];
    // %3d pads the milliseconds with spaces, not zeros, and station 54 is the SimOptions default
    // address. Both must stay the same as the master's alarm line, or the sorted lists differ.
    std::snprintf(line, sizeof line, "%04d-%02d-%02d %02d:%02d:%02d:%3d 站号=54 点号=%d 状态=%d%s", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, nMs, e.nPoint, e.nValue, pszMark);
    return line;
}

}  // namespace

std::vector<std::string> EndToEndTest::ExpectedEventLines()
{
    std::vector<std::string> lines;
    m_pRtu->With([&lines](COutstation& rtu) {
        // Only binary events are listed, and the sort makes the comparison independent of the
        // order of delivery.
        for (const SimEvent& e : rtu.Database().History())
            if (e.kind == SimEvent::BINARY)
                lines.push_back(ExpectedEventLine(e));
        return 0;
    });
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::vector<std::string> EndToEndTest::ReportedEventLines() const
{
    std::vector<std::string> lines;
    for (const std::string& alarm : m_Alarms)
        if (alarm.find("站号=54") != std::string::npos)
            lines.push_back(alarm);
    std::sort(lines.begin(), lines.end());
    return lines;
}

int EndToEndTest::AddLine(const AlarmLine& line)
{
    // The returned index is the line's position, and since DeleteLine does nothing it stays valid.
    m_Alarms.push_back(line.Text);
    return static_cast<int>(m_Alarms.size()) - 1;
}
