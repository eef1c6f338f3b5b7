/*
 * The fixture plays both the link layer's host and the parser's handler. Parsed frames go straight
 * to m_Link, and every frame m_Link writes is appended to m_Sent and m_Shown. Sent and Shown hand
 * back what has built up and leave it empty. Feed pushes octets through the parser one by one, as
 * the line would deliver them.
 */
#include "support/LinkStack.h"

#include <utility>
#include <vector>

#include "core/AlarmLog.h"
#include "support/Frames.h"
#include "support/Hex.h"

void LinkStackTest::SetUp()
{
    SharedStateTest::SetUp();
    g_AlarmLog.Clear();
    // Master 3246 and RTU 54, the same addresses RtuFrame builds.
    m_Link.SetAddresses(3246, 54);
}

void LinkStackTest::TearDown()
{
    g_AlarmLog.Clear();
    SharedStateTest::TearDown();
}

void LinkStackTest::WriteFrame(const std::uint8_t* pFrame, int nSize, bool bRepeat, bool bAwaited)
{
    const std::string hex = ToHex(std::vector<std::uint8_t>(pFrame, pFrame + nSize));
    // Octets of successive frames join into one space-separated string with no leading space.
    m_Sent += (m_Sent.empty() ? "" : " ") + hex;
    // "R> " marks a repeated frame and "=> " a first sending. A trailing " <=" marks a frame that
    // awaits an answer.
    m_Shown += std::string(bRepeat ? "R> " : "=> ") + hex + (bAwaited ? " <=\n" : "\n");
}

std::string LinkStackTest::Sent() { return std::exchange(m_Sent, {}); }

std::string LinkStackTest::Shown() { return std::exchange(m_Shown, {}); }

void LinkStackTest::Feed(const std::string& hex)
{
    for (const std::uint8_t by : FromHex(hex))
        m_Parser.Receive(by);
}

std::string LinkStackTest::RtuFrame(std::uint8_t byCtrl, const std::string& userData)
{
    return FrameHex(byCtrl, 3246, 54, userData);
}

void LinkStackTest::AdvanceAndStep(int nSeconds)
{
    m_Clock.AdvanceSeconds(nSeconds);
    // Step always gets kPeriod, however many seconds the clock moved.
    m_Link.Step(kPeriod);
}

void LinkStackTest::ResetLink()
{
    // One maintenance period on, the link sends its reset. The RTU's ACK must leave it reset, and
    // the shown lines up to here are dropped.
    AdvanceAndStep(kPeriod);
    ASSERT_EQ(Sent(), "05 64 05 C0 36 00 AE 0C A7 07");
    Feed(RtuFrame(0x00));  // ACK
    ASSERT_TRUE(m_Link.IsReset());
    Shown();
}

std::string LinkStackTest::TakeData()
{
    std::uint8_t buffer[dl::kMaxUserData];
    int nLength = 0;
    // TakeUserData returns 1 for data, 2 for a failed link, and anything else for none.
    switch (m_Link.TakeUserData(buffer, nLength)) {
    case 1:
        return ToHex(std::vector<std::uint8_t>(buffer, buffer + nLength));
    case 2:
        return "failure";
    default:
        return "";
    }
}

bool LinkStackTest::SendData(bool bConfirmed, const std::string& hex, bool bAwaitApp)
{
    const std::vector<std::uint8_t> data = FromHex(hex);
    return m_Link.SendUserData(bConfirmed, data.data(), static_cast<int>(data.size()), true, bAwaitApp);
}
