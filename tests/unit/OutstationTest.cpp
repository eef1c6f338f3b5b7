/*
 * Exercises the simulated RTU with no serial line in between: each test builds link frames, hands
 * them to COutstation::Receive, and collects the octets the RTU writes through its output
 * callback, reassembled into whole frames by a CFrameAssembler, along with its log lines. Controls
 * and Response consume and clear the collected frames, so each check sees only what came out since
 * the previous one. Make replaces the RTU with new options but keeps the fixture's collected
 * frames, its assembler and its transport sequence, so sequence numbers keep rising across Make
 * calls within one test. One test also checks the simulator's command-line parsing.
 */
#include <gtest/gtest.h>

#include "core/Clock.h"
#include "sim/SimDatabase.h"
#include "proto/LinkFrame.h"
#include "sim/Outstation.h"
#include "support/Hex.h"

namespace {

// The simulated RTU stepped directly: frames in, frames out.
class OutstationTest : public ::testing::Test {
protected:
    // The callbacks capture this, so the RTU they are handed to must not outlive the fixture;
    // holding it in m_pRtu ties the two lifetimes together.
    void Make(SimOptions options = {})
    {
        // Whatever the caller sets, nChangeMs is forced to 0 for every RTU made here.
        options.nChangeMs = 0;
        m_pRtu = std::make_unique<COutstation>(
            options,
            [this](const std::vector<std::uint8_t>& octets) {
                // One write may complete no frame or several; only complete frames reach m_Frames,
                // and a partial one waits in m_Reader for the next write.
                for (auto& frame : m_Reader.Push(octets.data(), static_cast<int>(octets.size())))
                    m_Frames.push_back(frame);
            },
            [this](const std::string& line) { m_Log.push_back(line); });
    }
    void SetUp() override { Make(); }

    void SendFrame(std::uint8_t byCtrl, const std::vector<std::uint8_t>& data = {}, int nDest = 54)
    {
        std::uint8_t frame[dl::kMaxFrameSize];
        // The frame goes to nDest from source 3246; one test sends to 3246 itself to show that a
        // frame for another address gets nothing back.
        const int n = BuildLinkFrame(byCtrl, nDest, 3246, data.data(), static_cast<int>(data.size()), frame);
        m_pRtu->Receive(frame, n);
    }
    // An application request in one segment of unconfirmed user data.
    void Request(const std::string& fragment)
    {
        std::vector<std::uint8_t> segment = FromHex(fragment);
        // The transport octet is 0xC0 (first and final segment) with a six-bit sequence that wraps
        // from 63 to 0, so every request goes as a single segment; 0xC4 marks it as unconfirmed
        // user data.
        segment.insert(segment.begin(), static_cast<std::uint8_t>(0xC0 | (m_byTpSeq++ & 0x3F)));
        SendFrame(0xC4, segment);
    }
    // Control octets of the frames sent since the last call.
    std::vector<std::uint8_t> Controls()
    {
        std::vector<std::uint8_t> controls;
        // Octet 3 of each frame is the link control octet, after the two start octets and the
        // length.
        for (const auto& frame : m_Frames)
            controls.push_back(frame[3]);
        m_Frames.clear();
        return controls;
    }
    // The response fragment, reassembled from its segments; checks their numbering.
    std::vector<std::uint8_t> Response()
    {
        std::vector<std::uint8_t> fragment;
        int nExpected = -1;
        for (const auto& frame : m_Frames) {
            // In the frames the assembler returns, the transport header sits at index 8 and the
            // application octets follow from index 9.
            const std::uint8_t th = frame[8];
            // In the transport header the first-segment bit is 0x40 and the final bit 0x80;
            // sequences must run on by one modulo 64, so 63 followed by 0 passes.
            EXPECT_EQ(th & 0x40, fragment.empty() ? 0x40 : 0) << "FIR on the first segment only";
            if (nExpected >= 0) {
                EXPECT_EQ(th & 0x3F, nExpected) << "consecutive segments";
            }
            nExpected = ((th & 0x3F) + 1) % 64;
            fragment.insert(fragment.end(), frame.begin() + 9, frame.end());
            if ((th & 0x80) != 0)
                break;
        }
        // Clearing also drops any frames after the final segment, so a second response in the same
        // batch never reaches later checks.
        m_Frames.clear();
        return fragment;
    }

    std::unique_ptr<COutstation> m_pRtu;
    CFrameAssembler m_Reader;
    std::vector<std::vector<std::uint8_t>> m_Frames;
    std::vector<std::string> m_Log;
    // The next transport sequence number; Make does not reset it.
    std::uint8_t m_byTpSeq = 0;
};

}  // namespace

TEST_F(OutstationTest, SilentUntilResetIgnoresConfirmedDataWithoutANack)
{
    SimOptions options;
    options.bSilentUntilReset = true;
    Make(options);
    // With bSilentUntilReset, confirmed user data before a reset gets no reply at all, whereas the
    // default RTU answers it with a NACK (0x01), as LinkServices shows.
    SendFrame(0xF3, {0xC0, 0xC0, 0x01, 0x3C, 0x02, 0x06});  // confirmed data before a reset
    EXPECT_EQ(Controls(), std::vector<std::uint8_t>{}) << "no NACK, no response";
    SendFrame(0xC0);
    EXPECT_EQ(Controls(), std::vector<std::uint8_t>{0x00});
    SendFrame(0xF3, {0xC0, 0xC0, 0x01, 0x3C, 0x02, 0x06});
    EXPECT_EQ(Controls(), (std::vector<std::uint8_t>{0x00, 0x44}));
}

TEST_F(OutstationTest, LinkServices)
{
    SendFrame(0xC3 | 0x30, {0xC0, 0xC0, 0x01, 0x3C, 0x02, 0x06});  // confirmed data before a reset
    EXPECT_EQ(Controls(), std::vector<std::uint8_t>{0x01});        // NACK
    SendFrame(0xC0);
    EXPECT_EQ(Controls(), std::vector<std::uint8_t>{0x00});  // ACK
    SendFrame(0xC9);
    EXPECT_EQ(Controls(), std::vector<std::uint8_t>{0x0B});  // link status
    SendFrame(0xF3, {0xC0, 0xC0, 0x01, 0x3C, 0x02, 0x06});  // FCB 1: ACK and a response
    EXPECT_EQ(Controls(), (std::vector<std::uint8_t>{0x00, 0x44}));
    // The FCB bit (0x20) equals the one in the last accepted frame, so the frame counts as a
    // repeat: it is acknowledged but not passed on, and no response follows.
    SendFrame(0xF3, {0xC1, 0xC1, 0x01, 0x3C, 0x02, 0x06});  // the same FCB again: ACK only
    EXPECT_EQ(Controls(), std::vector<std::uint8_t>{0x00});
    SendFrame(0xC4, {}, 3246);                                // not addressed to us
    EXPECT_EQ(Controls(), std::vector<std::uint8_t>{});
    const std::uint8_t badCrc[] = {0x05, 0x64, 0x05, 0xC9, 0x36, 0x00, 0xAE, 0x0C, 0xE8, 0x72};
    m_pRtu->Receive(badCrc, sizeof badCrc);  // ignored, and said so
    EXPECT_EQ(Controls(), std::vector<std::uint8_t>{});
    ASSERT_FALSE(m_Log.empty());
    EXPECT_EQ(m_Log.back(), "frame with a bad CRC ignored");
}

TEST_F(OutstationTest, BusyRtuSetsDfcInItsAcks)
{
    SimOptions options;
    options.nBusyMs = 60000;
    Make(options);
    SendFrame(0xC0);
    SendFrame(0xC9);
    // While busy, the data-flow-control bit 0x10 is added to both replies: the ACK 0x00 becomes
    // 0x10 and the link status 0x0B becomes 0x1B.
    EXPECT_EQ(Controls(), (std::vector<std::uint8_t>{0x10, 0x1B}));
}

TEST_F(OutstationTest, LongResponsesGoOutInConsecutiveSegments)
{
    Request("C3 01 1E 02 06");  // 128 analogs: 4 + 7 + 384 octets
    const std::vector<std::uint8_t> response = Response();
    // Each analog takes three octets, a flag and a 16-bit value, so the fragment is 395 octets
    // long and Response has to join several segments to rebuild it.
    ASSERT_EQ(response.size(), 4u + 7 + 3 * 128);
    // C3 is the application control with the first and final bits and sequence 3; 81 is the
    // response function code.
    EXPECT_EQ(ToHex({response.begin(), response.begin() + 2}), "C3 81");
    // A freshly made RTU reports its restart in IIN1 until the master clears it.
    EXPECT_EQ(response[2] & COutstation::IIN1_RESTART, COutstation::IIN1_RESTART);
    EXPECT_EQ(ToHex({response.begin() + 4, response.begin() + 11}), "1E 02 01 00 00 7F 00");
}

TEST_F(OutstationTest, QualifierStyles)
{
    SimOptions options;
    options.bCompact = true;
    Make(options);
    Request("C1 01 1E 02 06");
    const std::vector<std::uint8_t> response = Response();
    // With bCompact, the range 0..127 goes as an 8-bit start and stop under qualifier 0 instead of
    // 16-bit ones.
    EXPECT_EQ(ToHex({response.begin() + 4, response.begin() + 9}), "1E 02 00 00 7F");  // 8-bit range
}

TEST_F(OutstationTest, EventsStayUntilTheMatchingConfirm)
{
    m_pRtu->Database().SetBinary(1, 0, 1000);  // point 1 starts off: no change
    m_pRtu->Database().SetBinary(2, 1, 1000);  // class 1
    Request("C5 01 3C 02 06");
    std::vector<std::uint8_t> response = Response();
    EXPECT_EQ(response[0], 0xE5);  // CON, sequence 5
    EXPECT_EQ(ToHex({response.begin() + 4, response.end()}), "02 02 28 01 00 02 00 81 E8 03 00 00 00 00");
    // A confirm releases events only when its sequence matches the response that carried them; C6
    // does not match E5, so the next read reports the event again.
    Request("C6 00");  // a confirm with the wrong sequence releases nothing
    Request("C7 01 3C 02 06");
    response = Response();
    ASSERT_EQ(response[0], 0xE7);
    // Sent again, this time with a CTO (unsynchronised: nobody set the clock) and a
    // relative time.
    EXPECT_EQ(ToHex({response.begin() + 4, response.end()}), "33 02 07 01 E8 03 00 00 00 00 02 03 28 01 00 02 00 81 00 00");
    Request("C7 00");
    Request("C8 01 3C 02 06");
    response = Response();
    EXPECT_EQ(response[0], 0xC8);  // nothing left, no confirm asked
    EXPECT_EQ(response.size(), 4u);
}

// Its clock in IEEE 1815 UTC: what the master writes, from the first octet of the write
// on; before that its own, off the computer's by the offset, with IIN1.4 and unsynchronised
// CTOs. An RTU set by GPS never asks and keeps its own.
TEST_F(OutstationTest, UtcClockIsSetByTheWriteOrKeptWhenSetByOtherMeans)
{
    constexpr std::uint64_t kWritten = 1'773'144'000'000;  // 2026-03-10 12:00:00.000 UTC
    constexpr long long kThreeHours = 3 * 3'600'000;
    constexpr long long kSlackMs = 60'000;  // the real time a test takes, generously
    // The signed difference, in ms, between the RTU's clock and the computer's UTC time; here it
    // is about -3 hours, from nClockOffsetS.
    const auto offComputer = [this] { return static_cast<long long>(m_pRtu->RtuTime()) - static_cast<long long>(UtcMs()); };
    for (const bool bNoTimeSync : {false, true}) {
        SimOptions options;
        options.bUtcTime = true;
        options.nClockOffsetS = -3 * 3600;
        options.bNoTimeSync = bNoTimeSync;
        Make(options);
        EXPECT_NEAR(offComputer(), -kThreeHours, kSlackMs);
        m_pRtu->Database().SetBinary(2, 1, m_pRtu->RtuTime());
        Request("C0 01 3C 02 07 01");  // one event, with its 48-bit time
        std::vector<std::uint8_t> response = Response();
        // Four application header octets, then a 5-octet object header, a 2-octet index, a flag
        // octet and the 6-octet time, which makes 14; the stamp therefore starts at 4 + 5 + 2 + 1
        // = 12.
        ASSERT_EQ(response.size(), 4u + 14);
        EXPECT_EQ(response[2] & COutstation::IIN1_NEED_TIME, bNoTimeSync ? 0 : COutstation::IIN1_NEED_TIME);
        const std::vector<std::uint8_t> stamp(response.begin() + 12, response.end());
        EXPECT_EQ(ToHex(stamp), Time48Hex(m_pRtu->Database().History().back().qwTime));
        // A present-day millisecond count needs more than 32 bits, so non-zero top octets show
        // that all six octets were written.
        EXPECT_NE(stamp[5] | stamp[4], 0) << "all 48 bits";

        // Function 02 writes one 50.1 time object (qualifier 7, count 1) carrying kWritten.
        Request("C1 02 32 01 07 01 " + Time48Hex(kWritten));
        response = Response();
        if (bNoTimeSync) {
            EXPECT_NEAR(offComputer(), -kThreeHours, kSlackMs) << "the write is ignored";
            EXPECT_NE(m_Log.back().find("ignored"), std::string::npos) << m_Log.back();
        } else {
            EXPECT_NEAR(static_cast<long long>(m_pRtu->RtuTime()), static_cast<long long>(kWritten), kSlackMs);
            EXPECT_EQ(response[2] & COutstation::IIN1_NEED_TIME, 0);
            EXPECT_NE(m_Log.back().find("clock set to 1773144000000 ms"), std::string::npos) << m_Log.back();
        }
        // Events after it: a CTO, synchronised either way now.
        m_pRtu->Database().SetBinary(3, 1, m_pRtu->RtuTime());
        Request("C2 00");  // the confirm releases the first event
        Request("C3 01 3C 02 06");
        response = Response();
        ASSERT_GE(response.size(), 8u);
        EXPECT_EQ(ToHex({response.begin() + 4, response.begin() + 8}), "33 01 07 01");
        Request("C3 00");

        // The delay measurement answers with its turnaround in milliseconds.
        Request("C4 17");
        response = Response();
        ASSERT_EQ(response.size(), 4u + 6);
        // The answer is one 52.2 object whose 16-bit little-endian millisecond value is read from
        // octets 8 and 9, low octet first.
        EXPECT_EQ(ToHex({response.begin() + 4, response.begin() + 8}), "34 02 07 01");
        EXPECT_LT(response[8] | response[9] << 8, 1000);
    }
}

TEST_F(OutstationTest, SelectBeforeOperateAsTheStandardSays)
{
    ScopedFakeClock clock;
    // Index 5 under qualifier 0x28, then a close (0x40) with count 1 and an on-time of 1000 ms;
    // trip changes only the code to 0x80, and longer only the on-time to 1001, so an operate must
    // repeat the selected block exactly.
    const std::string block = "0C 01 28 01 00 05 00 40 01 E8 03 00 00 00 00 00 00 00";
    const std::string trip = "0C 01 28 01 00 05 00 80 01 E8 03 00 00 00 00 00 00 00";
    const std::string longer = "0C 01 28 01 00 05 00 40 01 E9 03 00 00 00 00 00 00 00";
    // nStatus is the status octet ending the echoed block: 0 for success, 1 where the select
    // expired, 2 where no matching select is held (none at all, another code or on-time, a
    // sequence that is not the select's plus one, a request in between, or one already used), and
    // 4 for a point the RTU lacks.
    const struct {
        const char* what;
        std::vector<std::string> requests;  // the last one's echo is checked
        int nStatus;
        int nSecondsBefore = 0;             // before the last request
    } cases[] = {
        {"operate without a select", {"C0 04 " + block}, 2},
        {"select", {"C0 03 " + block}, 0},
        {"select then operate", {"C0 03 " + block, "C1 04 " + block}, 0},
        {"another control code", {"C0 03 " + block, "C1 04 " + trip}, 2},
        {"another on-time", {"C0 03 " + block, "C1 04 " + longer}, 2},
        {"not the next sequence", {"C0 03 " + block, "C2 04 " + block}, 2},
        {"a request between", {"C0 03 " + block, "C9 01 3C 02 06", "C1 04 " + block}, 2},
        {"the select expired", {"C0 03 " + block, "C1 04 " + block}, 1, 11},
        {"in time", {"C0 03 " + block, "C1 04 " + block}, 0, 10},
        {"an operate uses up its select", {"C0 03 " + block, "C1 04 " + block, "C2 04 " + block}, 2},
        {"a point the RTU lacks", {"C0 03 0C 01 28 01 00 00 04 40 01 E8 03 00 00 00 00 00 00 00"}, 4},
    };
    // Each case starts from a fresh RTU, while the fake clock keeps its advances from earlier
    // cases; only the gap between the select and the operate matters.
    for (const auto& c : cases) {
        Make();
        std::vector<std::uint8_t> echo;
        for (std::size_t i = 0; i < c.requests.size(); ++i) {
            // The delay comes just before the final request: 10 s after the select the operate
            // still succeeds, and 11 s is too late.
            if (i + 1 == c.requests.size())
                clock.AdvanceSeconds(c.nSecondsBefore);
            Request(c.requests[i]);
            echo = Response();
        }
        ASSERT_FALSE(echo.empty()) << c.what;
        EXPECT_EQ(echo.back(), c.nStatus) << c.what;
    }
    // A successful close sets the input the relay drives.
    Make();
    Request("C0 03 " + block);
    Request("C1 04 " + block);
    Response();
    EXPECT_EQ(m_pRtu->Database().Yx(5), 1);
}

TEST_F(OutstationTest, UnsupportedFunctionsRestartsAndTheRestartIndication)
{
    Request("C4 10");  // initialise application is not offered
    std::vector<std::uint8_t> response = Response();
    EXPECT_EQ(response[3] & COutstation::IIN2_NO_FUNC, COutstation::IIN2_NO_FUNC);
    Request("C5 02 50 01 00 07 07 00");  // clear the restart indication
    EXPECT_EQ(Response()[2] & COutstation::IIN1_RESTART, 0);
    // A warm restart: the wait in 52.2 (500 ms), then the indication is set again.
    Request("C6 0E");
    response = Response();
    EXPECT_EQ(std::vector<std::uint8_t>(response.begin() + 4, response.end()),
              (std::vector<std::uint8_t>{0x34, 0x02, 0x07, 0x01, 0xF4, 0x01}));
    Request("C7 01 3C 02 06");
    EXPECT_EQ(Response()[2] & COutstation::IIN1_RESTART, COutstation::IIN1_RESTART);
}

TEST(SimCommandLineTest, OptionsAndErrors)
{
    EXPECT_EQ(ParseSimCommandLine({"/dev/pts/7"}).Options.nBaudRate, 1200) << "the master's default line speed";
    SimCommandLine cl = ParseSimCommandLine({"/dev/pts/7", "--baud", "1200", "--compact-qualifiers", "--busy",
                                             "--silent-after", "3", "--drop-octets", "5"});
    ASSERT_EQ(cl.Error, "");
    EXPECT_EQ(cl.Device, "/dev/pts/7");
    EXPECT_EQ(cl.Options.nBaudRate, 1200);
    EXPECT_TRUE(cl.Options.bCompact);
    // --busy takes no value and sets 6000 ms, a tenth of the 60000 that the fixture's busy tests
    // set directly.
    EXPECT_EQ(cl.Options.nBusyMs, 6000);
    EXPECT_EQ(cl.Options.nSilentAfter, 3);
    EXPECT_EQ(cl.Options.nDropPercent, 5);
    // Each bad line must give an error on a single line; an empty list fails for lack of a device,
    // and a second device is refused as well.
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {}, {"/dev/x", "--baud"}, {"/dev/x", "--baud", "fast"}, {"/dev/x", "--drop-octets", "101"},
             {"/dev/x", "--frobnicate"}, {"/dev/x", "/dev/y"}}) {
        const SimCommandLine c = ParseSimCommandLine(bad);
        EXPECT_FALSE(c.Error.empty()) << (bad.empty() ? "(none)" : bad.back());
        EXPECT_EQ(c.Error.find('\n'), std::string::npos);
    }
    // --help alone sets bHelp even though no device is given.
    EXPECT_TRUE(ParseSimCommandLine({"--help"}).bHelp);

    cl = ParseSimCommandLine({"/dev/x", "--fragment", "249", "--analog-class", "1", "--malformed", "group",
                              "--operate-fail", "--reply-delay-ms", "5000", "--restart-after", "20"});
    ASSERT_EQ(cl.Error, "");
    EXPECT_EQ(cl.Options.nFragment, 249);
    EXPECT_EQ(cl.Options.nAnalogClass, 1);
    EXPECT_EQ(cl.Options.nMalformed, SimOptions::MALFORMED_GROUP);
    EXPECT_TRUE(cl.Options.bOperateFail);
    EXPECT_EQ(cl.Options.nReplyDelayMs, 5000);
    EXPECT_EQ(cl.Options.nRestartAfter, 20);
    cl = ParseSimCommandLine({"/dev/x", "--time", "utc", "--clock-offset", "-10800", "--no-time-sync"});
    ASSERT_EQ(cl.Error, "");
    EXPECT_TRUE(cl.Options.bUtcTime);
    EXPECT_EQ(cl.Options.nClockOffsetS, -10800);
    EXPECT_TRUE(cl.Options.bNoTimeSync);
    EXPECT_FALSE(ParseSimCommandLine({"/dev/x"}).Options.bUtcTime) << "the master's default convention";
    // Every bad vector here has at least two entries, so bad[1] names the option at fault in the
    // failure message.
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"/dev/x", "--malformed", "badly"}, {"/dev/x", "--malformed"}, {"/dev/x", "--fragment", "10"},
             {"/dev/x", "--binary-class", "4"}, {"/dev/x", "--time", "gps"}, {"/dev/x", "--clock-offset", "1e9"}})
        EXPECT_FALSE(ParseSimCommandLine(bad).Error.empty()) << bad[1];
}

namespace {

// The octets of the objects in a response fragment, as hex.
std::string Objects(const std::vector<std::uint8_t>& response)
{
    // ToHex writes two digits and a space per octet, so n octets give 3n - 1 characters; the four
    // application header octets are skipped.
    return response.size() > 4 ? ToHex({response.begin() + 4, response.end()}) : "";
}

}  // namespace

TEST_F(OutstationTest, ClassZeroReturnsEveryStaticObject)
{
    Request("C1 01 3C 01 06");
    const std::string objects = Objects(Response());
    // Binary inputs with status, the relays' status, counters, frozen counters, analogs and the
    // setpoints' status (16-bit while every setpoint fits): all of each.
    std::size_t nAt = 0;
    for (const char* header : {"01 02 01 00 00 7F 00", "0A 02 01 00 00 7F 00", "14 01 01 00 00 3F 00",
                               "15 01 01 00 00 3F 00", "1E 02 01 00 00 7F 00", "28 02 01 00 00 07 00"}) {
        // The search resumes at the previous match, so the headers must appear in this order.
        const std::size_t nFound = objects.find(header, nAt);
        ASSERT_NE(nFound, std::string::npos) << header;
        nAt = nFound;
    }
    // Each part is a 7-octet header plus its points: 128 one-octet points twice (135 each), 64
    // five-octet counters twice (327 each), 128 three-octet analogs (391) and 8 three-octet
    // setpoints, with the whole string 3n - 1 characters long.
    EXPECT_EQ(objects.size(), (135u + 135 + 327 + 327 + 391 + 7 + 8 * 3) * 3 - 1);
}

TEST_F(OutstationTest, StaticReadsHonourTheirRangeOrCount)
{
    const struct {
        const char* request;
        const char* header;  // of the object answered; empty: none
        std::size_t nPoints;
        int nIin2;
    } cases[] = {
        {"1E 02 06", "1E 02 01 00 00 7F 00", 128, 0},
        {"1E 02 00 05 09", "1E 02 01 05 00 09 00", 5, 0},
        {"1E 02 01 05 00 09 00", "1E 02 01 05 00 09 00", 5, 0},
        {"1E 02 01 7E 00 FF 00", "1E 02 01 7E 00 7F 00", 2, 0},  // clipped to the points there are
        {"1E 02 07 03", "1E 02 01 00 00 02 00", 3, 0},
        {"1E 02 08 03 00", "1E 02 01 00 00 02 00", 3, 0},
        {"1E 02 01 00 02 00 03", "", 0, COutstation::IIN2_PARAMETER},  // none of these points
        {"1E 02 01 09 00 05 00", "", 0, COutstation::IIN2_PARAMETER},  // stop before start
        {"1E 02 05", "", 0, COutstation::IIN2_PARAMETER},              // a qualifier not offered
        {"1E 01 06", "", 0, COutstation::IIN2_OBJECT_UNKNOWN},          // 32-bit analogs: none
        {"46 01 06", "", 0, COutstation::IIN2_OBJECT_UNKNOWN},          // file transfer
    };
    for (const auto& c : cases) {
        Request(std::string("C1 01 ") + c.request);
        const std::vector<std::uint8_t> response = Response();
        ASSERT_GE(response.size(), 4u) << c.request;
        // Only the low four bits of IIN2 are compared; naming no existing point, a stop before the
        // start, an unoffered qualifier or an unsupported object each set an error bit and return
        // no objects.
        EXPECT_EQ(response[3] & 0x0F, c.nIin2) << c.request;
        const std::string objects = Objects(response);
        if (*c.header == '\0') {
            EXPECT_EQ(objects, "") << c.request;
            continue;
        }
        // The 20 characters are the 7 header octets; in every case here the answer uses a 16-bit
        // range whatever the request's qualifier, so count 3 under qualifier 7 becomes 0..2 and
        // 126..255 is clipped to 126..127.
        EXPECT_EQ(objects.substr(0, 20), c.header) << c.request;
        EXPECT_EQ(objects.size(), (7 + 3 * c.nPoints) * 3 - 1) << c.request;
    }
}

TEST_F(OutstationTest, LargeResponsesGoOutInFragmentsEachAfterItsConfirm)
{
    SimOptions options;
    options.nYc = 1024;
    options.nFragment = 249;
    Make(options);
    Request("C3 01 1E 02 06");  // 1024 analogs: about 3 kB
    std::vector<int> points;
    std::uint8_t bySeq = 3;
    for (int nFragment = 0;; ++nFragment) {
        const std::vector<std::uint8_t> response = Response();
        ASSERT_GE(response.size(), 4u);
        // No fragment may exceed nFragment octets.
        ASSERT_LE(response.size(), 249u);
        // In the application control, FIR is 0x80, FIN 0x40 and CON 0x20, the reverse of the
        // transport header's first and final bits; the sequence takes the low four bits and wraps
        // at 16.
        const bool bFin = (response[0] & 0x40) != 0;
        EXPECT_EQ(response[0] & 0x80, nFragment == 0 ? 0x80 : 0) << "FIR on the first only";
        EXPECT_EQ(response[0] & 0x20, bFin ? 0 : 0x20) << "CON on every fragment but the last";
        EXPECT_EQ(response[0] & 0x0F, bySeq) << nFragment;
        // Each fragment holds whole 30.2 objects under 16-bit ranges, walked header by header: 7
        // octets, plus 3 per point.
        for (std::size_t p = 4; p < response.size();) {  // 30.2 objects, 16-bit ranges
            ASSERT_EQ(ToHex({response.begin() + static_cast<long>(p), response.begin() + static_cast<long>(p) + 3}),
                      "1E 02 01");
            const int nStart = response[p + 3] | (response[p + 4] << 8);
            const int nStop = response[p + 5] | (response[p + 6] << 8);
            for (int i = nStart; i <= nStop; ++i)
                points.push_back(i);
            p += 7 + 3 * static_cast<std::size_t>(nStop - nStart + 1);
        }
        if (bFin)
            break;
        // A confirm carrying the next sequence instead of this one must not release the next
        // fragment.
        Request(ToHex({static_cast<std::uint8_t>(0xC0 | ((bySeq + 1) & 0x0F)), 0x00}));  // wrong sequence
        EXPECT_TRUE(m_Frames.empty()) << "the next fragment waits for the right confirm";
        Request(ToHex({static_cast<std::uint8_t>(0xC0 | bySeq), 0x00}));
        bySeq = (bySeq + 1) & 0x0F;
    }
    // The collected points must be 0..1023, each once and in order, so no point is lost or
    // repeated at a fragment boundary.
    ASSERT_EQ(points.size(), 1024u);
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ(points[static_cast<std::size_t>(i)], i);

    // A new request abandons the rest of a response.
    Request("C5 01 1E 02 06");
    Response();
    Request("C0 01 3C 02 06");
    Response();
    // The confirm for sequence 5 now brings nothing, because the class read in between replaced
    // the unfinished response.
    Request("C5 00");
    EXPECT_TRUE(m_Frames.empty());
}

TEST_F(OutstationTest, EventsComeInTheOrderTheyHappenedAndReadsHonourTheirGroup)
{
    SimOptions options;
    options.nAnalogClass = 1;  // both kinds in class 1
    Make(options);
    CSimDatabase& db = m_pRtu->Database();
    // The times 1000 to 4000 interleave the two kinds as binary, analog, binary, analog.
    db.SetBinary(2, 1, 1000);
    db.SetAnalog(5, 3000, 2000);
    db.SetBinary(4, 1, 3000);
    db.SetAnalog(6, 3000, 4000);
    const std::string b2 = "02 00 81 E8 03 00 00 00 00";
    const std::string b4 = "04 00 81 B8 0B 00 00 00 00";

    Request("C1 01 02 02 06");  // binary events only
    EXPECT_EQ(Objects(Response()), "02 02 28 02 00 " + b2 + " " + b4);
    Request("C2 01 02 01 06");  // without time
    EXPECT_EQ(Objects(Response()), "02 01 28 02 00 02 00 81 04 00 81");
    Request("C3 01 20 02 07 01");  // one analog event
    EXPECT_EQ(Objects(Response()), "20 02 28 01 00 05 00 01 B8 0B");
    Request("C4 01 3C 02 06");  // class 1: all four, one header per run
    const std::vector<std::uint8_t> response = Response();
    EXPECT_EQ(response[0], 0xE4);  // events: a confirm is asked for
    // A class read lists events by time and opens a new header each time the group changes, so the
    // four events take four headers of one object each.
    EXPECT_EQ(Objects(response), "02 02 28 01 00 " + b2 + " 20 02 28 01 00 05 00 01 B8 0B 02 02 28 01 00 " + b4 +
                                     " 20 02 28 01 00 06 00 01 B8 0B");
    Request("C4 00");
    Request("C5 01 3C 02 06");
    EXPECT_EQ(Objects(Response()), "") << "confirmed events are gone";
}

TEST_F(OutstationTest, FullEventBufferSaysSoUntilTheMasterTakesEvents)
{
    CSimDatabase& db = m_pRtu->Database();
    // 300 alternating changes of point 0 overfill the event buffer, so the overflow bit is set.
    for (int i = 0; i < 300; ++i)
        db.SetBinary(0, i % 2, static_cast<std::uint32_t>(i));
    Request("C1 01 50 01 06");
    std::vector<std::uint8_t> response = Response();
    EXPECT_EQ(response[3] & COutstation::IIN2_EVENT_OVERFLOW, COutstation::IIN2_EVENT_OVERFLOW);
    Request("C2 01 3C 02 06");
    response = Response();
    // The confirm takes its sequence from the class response itself; releasing those events clears
    // the overflow.
    Request(ToHex({static_cast<std::uint8_t>(0xC0 | (response[0] & 0x0F)), 0x00}));
    Request("C3 01 50 01 06");
    EXPECT_EQ(Response()[3] & COutstation::IIN2_EVENT_OVERFLOW, 0);
}

TEST_F(OutstationTest, ConfirmedUserDataWaitsForTheResetAndEachAcknowledgement)
{
    SimOptions options;
    options.bConfirmedData = true;
    options.nYc = 200;  // a response of three frames
    Make(options);
    Request("C1 01 1E 02 06");
    // As primary, the RTU first sends reset link states (0x40) and holds its data until the master
    // acknowledges it.
    EXPECT_EQ(Controls(), std::vector<std::uint8_t>{0x40}) << "its reset of the link first, alone";
    SendFrame(0x80);  // the master's ACK
    // 0x73 is primary, FCB 1, FCV and confirmed user data; the fragment of 200 analogs takes three
    // frames, and each waits for its own ACK.
    EXPECT_EQ(Controls(), std::vector<std::uint8_t>{0x73}) << "confirmed user data, FCB 1, one frame";
    SendFrame(0x80);
    EXPECT_EQ(Controls(), std::vector<std::uint8_t>{0x53}) << "FCB 0 for the next";
    SendFrame(0x81);  // a NACK: the master lost the link state
    // After the NACK the RTU resets the link again and resends the unacknowledged frame with FCB
    // 1.
    EXPECT_EQ(Controls(), std::vector<std::uint8_t>{0x40});
    SendFrame(0x80);
    EXPECT_EQ(Controls(), std::vector<std::uint8_t>{0x73}) << "the same frame again after the new reset";
    SendFrame(0x80);
    EXPECT_EQ(Controls(), std::vector<std::uint8_t>{0x53});
    SendFrame(0x80);
    // The third frame was acknowledged, so nothing is left to send.
    EXPECT_TRUE(Controls().empty());
}

TEST_F(OutstationTest, ResetFirstIsSentAtStartAndAcknowledged)
{
    SimOptions options;
    options.bResetFirst = true;
    Make(options);
    m_pRtu->Start();
    // With bResetFirst, Start sends the link reset 0x40 on its own before any request.
    EXPECT_EQ(Controls(), std::vector<std::uint8_t>{0x40});
    SendFrame(0x80);
    EXPECT_EQ(m_Log.back(), "link towards the master reset");
    Request("C1 01 50 01 06");  // responses stay unconfirmed without --confirmed-data
    EXPECT_EQ(Controls(), std::vector<std::uint8_t>{0x44});
}

TEST_F(OutstationTest, UnsolicitedResponsesOnlyWhenEnabledAndUntilConfirmed)
{
    SimOptions options;
    options.bUnsolicited = true;
    Make(options);
    m_pRtu->Start();
    std::vector<std::uint8_t> response = Response();
    ASSERT_GE(response.size(), 4u);
    EXPECT_EQ(ToHex({response.begin(), response.begin() + 2}), "F0 82");  // FIR FIN CON UNS, sequence 0
    EXPECT_EQ(Objects(response), "") << "the null response at start";
    // D0 carries the UNS bit (0x10) and sequence 0, matching the unsolicited response it confirms.
    Request("D0 00");  // its confirm, UNS set

    m_pRtu->Database().SetBinary(2, 1, 1000);
    m_pRtu->Tick();
    // The event waits because no class has been enabled for unsolicited reporting.
    EXPECT_TRUE(m_Frames.empty()) << "nothing enabled yet";
    // Function 0x14 with the class-1 object 60.2 enables unsolicited reporting of class 1.
    Request("C1 14 3C 02 06");  // enable class 1
    Response();
    m_pRtu->Tick();
    response = Response();
    ASSERT_GE(response.size(), 4u);
    // Unsolicited responses keep their own sequence, so the next one is 1.
    EXPECT_EQ(ToHex({response.begin(), response.begin() + 2}), "F1 82");
    EXPECT_EQ(Objects(response), "02 02 28 01 00 02 00 81 E8 03 00 00 00 00");
    Request("D1 00");
    EXPECT_EQ(m_pRtu->Database().EventCount(), 0u) << "confirmed: the event is gone";
    Request("C2 15 3C 02 06");  // disable it again
    Response();
    m_pRtu->Database().SetBinary(4, 1, 2000);
    m_pRtu->Tick();
    EXPECT_TRUE(m_Frames.empty());
}

TEST_F(OutstationTest, StoppedFaultsLeaveAHealthyRtu)
{
    SimOptions options;
    options.nDropPercent = 100;
    options.nBusyMs = 60000;
    Make(options);
    SendFrame(0xC0);  // reset link states: acknowledged, but every octet is lost
    EXPECT_TRUE(Controls().empty());

    // StopFaults clears both faults at once: the reply is heard and carries no DFC (0x0B rather
    // than 0x1B).
    m_pRtu->StopFaults();
    SendFrame(0xC9);  // request link status
    EXPECT_EQ(Controls(), std::vector<std::uint8_t>{0x0B}) << "heard, and no longer busy";
}

namespace {

// A request again with its sequence number and octets is the master's retry of a lost
// response: the same response, not the request done twice.
TEST_F(OutstationTest, ARepeatedRequestGetsTheSameResponseAgain)
{
    // Object 30.2 under qualifier 0 with start 0 and stop 0 asks for point 0 alone.
    Request("C3 01 1E 02 00 00 00");  // READ 30.2, point 0, sequence 3
    const std::vector<std::uint8_t> first = Response();
    ASSERT_GE(first.size(), 4u);
    m_pRtu->Database().SetAnalog(0, 1234, 0);
    // The same sequence and octets return the stored response, although point 0 now holds 1234.
    Request("C3 01 1E 02 00 00 00");
    EXPECT_EQ(Response(), first);
    Request("C4 01 1E 02 00 00 00");  // a new sequence number: read anew
    const std::vector<std::uint8_t> fresh = Response();
    ASSERT_GE(fresh.size(), 4u);
    EXPECT_EQ(fresh[0] & 0x0F, 4);
    // The fresh read ends with D2 04, which is 1234 little-endian.
    EXPECT_EQ(std::vector<std::uint8_t>(fresh.end() - 2, fresh.end()), (std::vector<std::uint8_t>{0xD2, 0x04}));
}

}  // namespace

TEST_F(OutstationTest, ClassAssignmentMovesThePointsEventsOrStopsThem)
{
    // iin2 returns 0xFF when no response came, so a missing response fails every comparison.
    const auto iin2 = [this] {
        const std::vector<std::uint8_t> response = Response();
        return response.size() >= 4 ? response[3] : 0xFF;
    };
    // Function 0x16 sends class object 60.1, then binary inputs 1.0 over range 0..7; those points
    // move to class 0, while point 8 keeps class 1.
    Request("C1 16 3C 01 06 01 00 00 00 07");  // binary inputs 0 to 7: no class
    EXPECT_EQ(iin2(), 0x00);
    CSimDatabase& db = m_pRtu->Database();
    EXPECT_EQ(db.EventClass(SimEvent::BINARY, 7), 0);
    EXPECT_EQ(db.EventClass(SimEvent::BINARY, 8), 1);
    const std::size_t nEvents = db.EventCount();
    db.SetBinary(3, db.Yx(3) ^ 1, 1000);
    EXPECT_EQ(db.EventCount(), nEvents) << "a point of no class makes no event";
    Request("C2 16 3C 04 06 1E 00 00 02 05");  // analogs 2 to 5: class 3
    EXPECT_EQ(iin2(), 0x00);
    EXPECT_EQ(db.EventClass(SimEvent::ANALOG, 5), 3);
    Request("C3 16 3C 02 06 14 00 00 00 03");  // counters make no events here
    EXPECT_EQ(iin2(), 0x02) << "IIN2.1";
    Request("C4 16 3C 02 06 01 00 01 00 00 FF 00");  // past the 128 binary inputs
    EXPECT_EQ(iin2(), 0x04) << "IIN2.2";
}
