/*
 * Drives CPort and CBareChannel against a pseudo-terminal pair. Each test maps a COM name to the
 * pair's device with MapPortDevice and opens the port. It then plays the far end through m_Line,
 * either writing octets in or reading back what the port sent. A fake clock is advanced by hand,
 * so silence timing can be stepped in whole seconds, while waits on the kernel use the real steady
 * clock. Failed opens are checked through the message boxes, traces and alarm log collected by the
 * SharedStateTest base and the globals.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "channel/PortMap.h"
#include "channel/Channel.h"
#include "core/Clock.h"
#include "core/Config.h"
#include "core/Locks.h"
#include "core/Notify.h"
#include "core/TrafficLines.h"
#include "core/AlarmLog.h"
#include "support/Pty.h"
#include "support/StateReset.h"

namespace {

// Waits for the kernel (not for the code under test) to deliver n octets.
bool WaitForWaiting(const CPort& port, int n)
{
    // The deadline uses std::chrono::steady_clock directly, so advancing the test's fake clock
    // neither shortens nor lengthens it; 20 s only bounds a failing wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Polls every 1 ms until at least n octets are waiting on the port's line: true as soon as
    // they are, false once the deadline passes.
    while (port.Line().Waiting() < n) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace

class PortTest : public SharedStateTest {
protected:
    // Advanced with AdvanceSeconds; the port's silence count follows it, as the reset test shows.
    ScopedFakeClock m_Clock;
    // The far end of the line: Device() is the path the port opens, Write feeds octets to the port
    // and ReadCount takes what the port wrote.
    PtyPair m_Line;
};

TEST_F(PortTest, Com2OpensItsMappedDeviceAndReadsAtMost1024OctetsPerStep)
{
    MapPortDevice(COM2, m_Line.Device());
    CPort port(COM2);
    ASSERT_TRUE(port.IsOpen());
    std::vector<std::uint8_t> data(1500);
    // Octet i holds i × 7 cut to 8 bits, so the values vary and a dropped or reordered chunk would
    // show in the comparison.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 7);
    m_Line.Write(data);
    // All 1500 must be waiting before stepping; otherwise a step could return fewer than 1024 only
    // because the kernel had not delivered them yet.
    ASSERT_TRUE(WaitForWaiting(port, 1500));

    std::vector<std::uint8_t> all;
    std::vector<int> steps;
    for (int i = 0; i < 3; ++i) {
        std::uint8_t buffer[CPort::kReadMax];
        const CPort::ReadStep step = port.Step(buffer);
        steps.push_back(step.nOctets);
        all.insert(all.end(), buffer, buffer + step.nOctets);
    }
    // 1500 = 1024 + 476; the third step finds nothing waiting and reports 0 octets.
    EXPECT_EQ(steps, (std::vector<int>{1024, 476, 0}));
    EXPECT_EQ(all, data);
}

TEST_F(PortTest, BareChannelShowsEveryOctetAsReceiveTraffic)
{
    MapPortDevice(COM1, m_Line.Device());
    CBareChannel channel(COM1);
    m_Line.Write({0x05, 0x64, 0xAB});
    // Until the kernel has handed all three over (a generous bound only for the failure).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        // One poll may take only part of what arrived, so polling repeats until three entries sit
        // on the receive lines.
        channel.PollStep();
        // g_RecvLines is read under g_csDisplay, the same lock held for the final TakeAll.
        std::lock_guard lock(g_csDisplay);
        if (g_RecvLines.Count() >= 3 || std::chrono::steady_clock::now() > deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::lock_guard lock(g_csDisplay);
    EXPECT_EQ(g_RecvLines.TakeAll(), "05 64 AB ");  // no line end from the bare channel
}

TEST_F(PortTest, WrittenOctetsReachTheFarEnd)
{
    MapPortDevice(COM2, m_Line.Device());
    CPort port(COM2);
    const std::vector<std::uint8_t> frame = {0x05, 0x64, 0x05, 0xC0, 0x36, 0x00, 0xAE, 0x0C};
    EXPECT_EQ(port.Write(frame.data(), static_cast<int>(frame.size())), 8);
    EXPECT_EQ(m_Line.ReadCount(frame.size()), frame);
}

TEST_F(PortTest, WriteTimeoutPerOctetFollowsTheSpeedThePortHas)
{
    MapPortDevice(COM2, m_Line.Device());
    // Each expected timeout is 19,200 divided by the speed: 300 gives 64 ms and 9600 gives 2 ms.
    for (const auto& [nBaud, nMs] : {std::pair{300, 64}, {1200, 16}, {4800, 4}, {9600, 2}}) {
        g_nBaudRate = nBaud;
        CPort port(COM2);
        EXPECT_EQ(port.WriteMsPerOctet(), nMs) << nBaud;
        g_nBaudRate = 300;  // not yet applied to the port
        EXPECT_EQ(port.WriteMsPerOctet(), nMs) << nBaud;
        // Only ApplySettings takes up the changed g_nBaudRate, after which the 300-baud timeout of
        // 64 ms holds.
        ASSERT_TRUE(port.ApplySettings());
        EXPECT_EQ(port.WriteMsPerOctet(), 64) << nBaud;
    }
}

TEST_F(PortTest, PortThatFailsToOpenIsReportedAndStaysHarmless)
{
    MapPortDevice(COM2, "/nonexistent/quelt-tty");
    CPort port(COM2);
    EXPECT_FALSE(port.IsOpen());
    // The box names the port and, on a line of its own, the device and the reason.
    EXPECT_EQ(m_MessageBoxes, std::vector<std::string>{"COM2\n/nonexistent/quelt-tty: " +
                                                       std::string(std::strerror(ENOENT))});
    // The alarm window keeps it after the box is gone.
    EXPECT_EQ(g_AlarmLog.Texts(), std::vector<std::string>{"端口未打开: COM2 /nonexistent/quelt-tty (" +
                                                           std::string(std::strerror(ENOENT)) + ")"});
    std::uint8_t buf[CPort::kReadMax];
    // With no device open, every call reports 0 octets or false instead of touching a line.
    EXPECT_EQ(port.Read(buf, 16), 0);
    EXPECT_EQ(port.Write(buf, 4), 0);
    EXPECT_FALSE(port.ApplySettings());
    EXPECT_EQ(port.Step(buf).nOctets, 0);
}

TEST_F(PortTest, SecondOpenOfTheSameDeviceIsRefused)
{
    MapPortDevice(COM1, m_Line.Device());
    MapPortDevice(COM2, m_Line.Device());
    CPort first(COM1);
    // Both names map to one pty; the first open holds it, so the second is refused with EBUSY and
    // only COM2 is reported.
    CPort second(COM2);
    EXPECT_TRUE(first.IsOpen());
    EXPECT_FALSE(second.IsOpen());
    EXPECT_EQ(m_MessageBoxes,
              std::vector<std::string>{"COM2\n" + m_Line.Device() + ": " + std::strerror(EBUSY)});
}

TEST_F(PortTest, SilenceResetsTheLineAfterMoreThanThirtySecondsAndAgainEvery31)
{
    MapPortDevice(COM2, m_Line.Device());
    CPort port(COM2);
    int nResets = 0;
    const auto step = [&] {
        std::uint8_t buffer[CPort::kReadMax];
        nResets += port.Step(buffer).bSettingsReapplied ? 1 : 0;
    };
    const struct {
        int nAdvance;  // seconds since the previous step
        int nResets;   // resets seen after the step
    } steps[] = {
        {30, 0},  // exactly 30 s of silence is not yet more than 30
        {1, 1},   // 31 s
        {30, 1},  // the count restarts at the reset
        {1, 2},
        {31, 3},
    };
    // No octets arrive during these steps, so only the fake clock decides when the silence passes
    // 30 s.
    for (const auto& s : steps) {
        m_Clock.AdvanceSeconds(s.nAdvance);
        step();
        EXPECT_EQ(nResets, s.nResets) << "after +" << s.nAdvance << " s";
    }

    // Octets arriving restart the silence count.
    m_Clock.AdvanceSeconds(20);
    // The octet comes 20 s after the third reset; without it, the next 30 s would make 50 s of
    // silence and a fourth reset.
    m_Line.Write({0x01});
    ASSERT_TRUE(WaitForWaiting(port, 1));
    step();
    m_Clock.AdvanceSeconds(30);
    step();
    // 30 s after the octet is not more than 30, so the count stays at three.
    EXPECT_EQ(nResets, 3);
}

TEST_F(PortTest, PerFrameWriteTraceOnlyWhenAskedFor)
{
    MapPortDevice(COM2, m_Line.Device());
    CPort port(COM2);
    const std::uint8_t frame[4] = {0x05, 0x64, 0x05, 0xC0};
    SetVerboseTraces(false);
    EXPECT_EQ(port.Write(frame, 4), 4);
    EXPECT_TRUE(m_Traces.empty());
    SetVerboseTraces(true);
    EXPECT_EQ(port.Write(frame, 4), 4);
    SetVerboseTraces(false);
    // Exactly one trace, from the single write made while verbose traces were on.
    EXPECT_EQ(m_Traces, std::vector<std::string>{"\n4 bytes written"});
}
