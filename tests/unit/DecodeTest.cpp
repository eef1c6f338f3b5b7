/*
 * Checks the decoder's text for DNP3 frames, layer by layer. CStreamDecoder::Describe turns one
 * line record into a FrameDescription: indented items, a one-line summary, the CRC text and a
 * fault flag. DecodeApplication reads a single application fragment on its own. One decoder keeps
 * state between records, so segments of one direction are joined into a fragment even with a frame
 * of the other direction between them, and a later segment with no first one is a fault. Expected
 * strings are compared whole, so any change of wording, indentation or order in the decoder shows
 * up here.
 */
#include <gtest/gtest.h>

#include <string>

#include "decode/Frame.h"
#include "support/Frames.h"
#include "support/Hex.h"

using namespace qdec;

namespace {

// Records default to a sent frame, since most cases here are the master's requests.
LineRecord Record(const std::string& hex, Direction dir = Direction::Sent, RecordKind kind = RecordKind::Frame)
{
    LineRecord r;
    r.kind = kind;
    r.dir = dir;
    r.Octets = FromHex(hex);
    return r;
}

// Every line of the description after the frame line, without the octets.
std::string Layers(const FrameDescription& d)
{
    // Each item is indented two spaces per depth and a fault gets "! " in front. AppLines uses the
    // same form, so tests look for "! " followed by the fault's words.
    std::string text;
    for (const Item& item : d.Items)
        text += std::string(static_cast<std::size_t>(item.nDepth) * 2, ' ') + (item.bFault ? "! " : "") + item.Text +
                "\n";
    return text;
}

// kReadClass0 has one user-data block after its 10-octet header; kResetLink is the 10-octet header
// alone.
const char kReadClass0[] = "05 64 0B C4 36 00 AE 0C BA 7A C0 C0 01 3C 02 06 54 E0";
const char kResetLink[] = "05 64 05 C0 36 00 AE 0C A7 07";

}  // namespace

TEST(DecodeTest, ReadOfClassOneReadsLikeTheProtocol)
{
    CStreamDecoder decoder;
    const FrameDescription d = decoder.Describe(Record(kReadClass0));
    // The length octet 0x0B is 11: the 5 header octets it counts (control, destination, source)
    // plus the 6 octets of user data, which fit in one block.
    EXPECT_EQ(Layers(d),
              "  link 05 64 len 11  ctrl C4 DIR PRM FCB=0 FCV=0  UNCONFIRMED_USER_DATA (4)  dest 54  src 3246  "
              "header CRC ok\n"
              "    user data 6 octets in 1 block, CRC ok\n"
              "  transport C0 FIR FIN seq 0\n"
              "  application C0 FIR FIN seq 0  READ (1)\n"
              "    60.2 Class Objects - Class 1 Data  qualifier 06 (all)\n");
    // The summary reads source→destination, 3246→54, the reverse of the header's order of
    // destination then source.
    EXPECT_EQ(d.Summary, "UNCONFIRMED_USER_DATA 3246→54  READ seq 0  60.2");
    EXPECT_EQ(d.CrcText, "ok");
    EXPECT_FALSE(d.bFault);
    // The 18 in the row is the frame's octet count, and the last field lists the objects, as in
    // the summary.
    EXPECT_EQ(CsvRow(d), "-,,COM2,sent,18,UNCONFIRMED_USER_DATA,54,3246,ok,FIR FIN seq 0,READ,0,,60.2");
}

TEST(DecodeTest, LinkOnlyFramesNameTheirFunction)
{
    CStreamDecoder decoder;
    struct Case {
        const char* pszHex;
        const char* pszSummary;
    } const cases[] = {
        {kResetLink, "RESET_LINK_STATES 3246→54"},
        {"05 64 05 C9 36 00 AE 0C E8 71", "REQUEST_LINK_STATUS 3246→54"},
        {"05 64 05 80 36 00 AE 0C 1D 37", "ACK 3246→54"},
        {"05 64 05 8B 36 00 AE 0C 5E 07", "LINK_STATUS 3246→54"},
        {"05 64 05 C0 01 00 00 04 E9 21", "RESET_LINK_STATES 1024→1"},
    };
    // Each frame is header-only (length 5) with good CRCs, so the summary is just the link
    // function and the two addresses. The last case shows the addresses read low octet first: 01
    // 00 is 1 and 00 04 is 1024.
    for (const Case& c : cases) {
        const FrameDescription d = decoder.Describe(Record(c.pszHex));
        EXPECT_EQ(d.Summary, c.pszSummary) << c.pszHex;
        EXPECT_EQ(d.CrcText, "ok") << c.pszHex;
    }
}

TEST(DecodeTest, UndefinedLinkFunctionsAndDataOnLinkServiceFramesAreFaults)
{
    CStreamDecoder decoder;
    struct Case {
        const char* pszHex;
        const char* pszFault;  // "" for none
    } const cases[] = {
        {"05 64 05 C5 36 00 AE 0C B9 A8", "link function 5 is not defined for a primary frame"},
        {"05 64 05 CA 36 00 AE 0C E2 14", "link function 10 is not defined for a primary frame"},
        {"05 64 08 C2 36 00 AE 0C FE 23 01 02 03 40 A7", "TEST_LINK_STATES carries 3 octets of data; it takes none"},
        {"05 64 06 80 36 00 AE 0C 4D A4 AA D9 E3", "ACK carries 1 octets of data; it takes none"},
        {kResetLink, ""},
    };
    // These faults are of meaning, not of transmission, so the CRC stays ok while bFault is set
    // and the fault appears as a "! " item. Length 8 means 3 data octets (8 - 5) and length 6
    // means 1.
    for (const Case& c : cases) {
        const FrameDescription d = decoder.Describe(Record(c.pszHex));
        EXPECT_EQ(d.CrcText, "ok") << c.pszHex;
        EXPECT_EQ(d.bFault, *c.pszFault != '\0') << c.pszHex;
        if (*c.pszFault != '\0') {
            EXPECT_NE(Layers(d).find(std::string("! ") + c.pszFault), std::string::npos) << Layers(d);
        }
    }
}

TEST(DecodeTest, CrcFailuresNameTheBlockAndTheExpectedValue)
{
    CStreamDecoder decoder;
    // Only the last octet differs from kResetLink's A7 07. CRC octets are read low first, so A7 08
    // shows as 08A7 against the expected 07A7.
    const FrameDescription header = decoder.Describe(Record("05 64 05 C0 36 00 AE 0C A7 08"));
    EXPECT_EQ(header.CrcText, "header CRC 08A7, expected 07A7");
    EXPECT_TRUE(header.bFault);
    // This is kReadClass0 with its last octet changed, so block 1 reads 54 E1 as E154. The block's
    // data is not taken, so no application layer is present.
    const FrameDescription block = decoder.Describe(Record("05 64 0B C4 36 00 AE 0C BA 7A C0 C0 01 3C 02 06 54 E1"));
    EXPECT_EQ(block.CrcText, "block 1 CRC E154, expected E054");
    EXPECT_NE(Layers(block).find("! user data not taken: CRC failure"), std::string::npos);
    EXPECT_FALSE(block.App.bPresent);
}

namespace {

std::string AppLines(const std::string& fragmentHex, TimeConvention convention = TimeConvention::MonthRelative)
{
    // The fragment is decoded without link or transport layers, and its items are formatted the
    // same way Layers formats a frame's.
    const std::vector<std::uint8_t> fragment = FromHex(fragmentHex);
    const AppInfo app = DecodeApplication(fragment, convention);
    std::string text;
    for (const Item& item : app.Items)
        text += std::string(static_cast<std::size_t>(item.nDepth) * 2, ' ') + (item.bFault ? "! " : "") + item.Text +
                "\n";
    return text;
}

}  // namespace

TEST(DecodeTest, ResponsesNameTheirIinObjectsAndPoints)
{
    struct Case {
        const char* pszName;
        const char* pszFragment;
        const char* pszLines;
    } const cases[] = {
        {"binary events with absolute time, 16-bit indexes",
         "E3 81 90 00 02 02 28 02 00 05 00 81 C0 65 52 00 00 00 07 00 00 00 00 00 00 00 00",
         "  application E3 FIR FIN CON seq 3  RESPONSE (129)  IIN 9000 NEED_TIME DEVICE_RESTART\n"
         "    2.2 Binary Input Event - With Absolute Time  qualifier 28 (count 2, 2-octet index)\n"
         "      [5] value 1  time 01:30:00.000 (raw 5400000)  flags 81 ONLINE\n"
         "      [7] value 0  time 00:00:00.000 (raw 0)  flags 00\n"},
        {"analog events and values, 8-bit forms",
         "C0 81 00 00 20 02 17 01 03 01 FE FF 1E 02 00 00 01 01 10 00 01 00 80",
         "  application C0 FIR FIN seq 0  RESPONSE (129)  IIN 0000\n"
         "    32.2 Analog Input Event - 16-bit  qualifier 17 (count 1, 1-octet index)\n"
         "      [3] value -2  flags 01 ONLINE\n"
         "    30.2 Analog Input - 16-bit With Flag  qualifier 00 (start 0, stop 1)\n"
         "      [0] value 16  flags 01 ONLINE\n"
         "      [1] value -32768  flags 01 ONLINE\n"},
        {"relative times after a CTO",
         "C1 81 00 00 33 01 07 01 E8 03 00 00 00 00 02 03 28 01 00 09 00 01 0A 00",
         "  application C1 FIR FIN seq 1  RESPONSE (129)  IIN 0000\n"
         "    51.1 Time and Date CTO - Absolute Time, Synchronized  qualifier 07 (count 1)\n"
         "      [0] time day 1 00:00:01.000 (raw 1000)\n"
         "    2.3 Binary Input Event - With Relative Time  qualifier 28 (count 1, 2-octet index)\n"
         "      [9] value 0  time CTO+10 ms = 00:00:01.010  flags 01 ONLINE\n"},
        {"control echo",
         "C2 81 00 00 0C 01 28 01 00 02 00 41 01 E8 03 00 00 00 00 00 00 00",
         "  application C2 FIR FIN seq 2  RESPONSE (129)  IIN 0000\n"
         "    12.1 Control Relay Output Block  qualifier 28 (count 1, 2-octet index)\n"
         "      [2] code 41 PULSE_ON CLOSE, count 1, on 1000 ms, off 0 ms, status 0 SUCCESS\n"},
        {"counters and the delay",
         "C3 81 00 00 14 01 01 00 00 00 00 01 78 56 34 12 34 02 07 01 2C 01",
         "  application C3 FIR FIN seq 3  RESPONSE (129)  IIN 0000\n"
         "    20.1 Counter - 32-bit With Flag  qualifier 01 (start 0, stop 0)\n"
         "      [0] value 305419896  flags 01 ONLINE\n"
         "    52.2 Time Delay - Fine  qualifier 07 (count 1)\n"
         "      [0] delay 300 ms\n"},
        {"IIN object written by the master, packed bits",
         "C4 02 50 01 00 07 07 00",
         "  application C4 FIR FIN seq 4  WRITE (2)\n"
         "    80.1 Internal Indications - Packed Format  qualifier 00 (start 7, stop 7)\n"
         "      [7] 0\n"},
    };
    // The first octet gives FIR, FIN, CON and the sequence (E3 gives all three flags and seq 3),
    // and a response's IIN follows its function. Worked numbers: raw 5,400,000 ms is 01:30:00.000;
    // FE FF is -2; 00 80 is -32768; CTO 1000 ms plus 10 gives 00:00:01.010.
    for (const Case& c : cases)
        EXPECT_EQ(AppLines(c.pszFragment), c.pszLines) << c.pszName;
}

TEST(DecodeTest, EveryObjectFamilyReadsItsPoints)
{
    struct Case {
        const char* pszName;
        const char* pszFragment;
        const char* pszLines;
    } const cases[] = {
        {"double-bit event, unsolicited",
         "F0 82 00 00 04 01 28 01 00 00 00 41",
         "  application F0 FIR FIN CON UNS seq 0  UNSOLICITED_RESPONSE (130)  IIN 0000\n"
         "    4.1 Double-bit Input Event - Without Time  qualifier 28 (count 1, 2-octet index)\n"
         "      [0] value 1 DETERMINED_OFF  flags 41 ONLINE\n"},
        {"double-bit inputs, packed and with flags",
         "C0 81 00 00 03 01 00 00 04 E4 01 03 02 00 00 00 81",
         "  application C0 FIR FIN seq 0  RESPONSE (129)  IIN 0000\n"
         "    3.1 Double-bit Input - Packed Format  qualifier 00 (start 0, stop 4)\n"
         "      [0] value 0 INTERMEDIATE\n"
         "      [1] value 1 DETERMINED_OFF\n"
         "      [2] value 2 DETERMINED_ON\n"
         "      [3] value 3 INDETERMINATE\n"
         "      [4] value 1 DETERMINED_OFF\n"
         "    3.2 Double-bit Input - With Flags  qualifier 00 (start 0, stop 0)\n"
         "      [0] value 2 DETERMINED_ON  flags 81 ONLINE\n"},
        {"outputs: analog status, analog command event, binary output event, binary command event",
         "C0 81 00 00 28 02 00 01 01 01 10 00 2B 02 17 01 05 00 64 00 0B 02 17 01 03 81 E8 03 00 00 00 00 0D 01 17 01 "
         "02 81",
         "  application C0 FIR FIN seq 0  RESPONSE (129)  IIN 0000\n"
         "    40.2 Analog Output Status - 16-bit With Flag  qualifier 00 (start 1, stop 1)\n"
         "      [1] value 16  flags 01 ONLINE\n"
         "    43.2 Analog Output Command Event - 16-bit  qualifier 17 (count 1, 1-octet index)\n"
         "      [5] value 100  status 0 SUCCESS\n"
         "    11.2 Binary Output Event - Status With Time  qualifier 17 (count 1, 1-octet index)\n"
         "      [3] value 1  time 00:00:01.000 (raw 1000)  flags 81 ONLINE\n"
         "    13.1 Binary Output Command Event - Command Status  qualifier 17 (count 1, 1-octet index)\n"
         "      [2] commanded 1, status 1 TIMEOUT\n"},
        {"frozen counter event, frozen analog, deadband",
         "C0 81 00 00 17 01 17 01 00 01 0A 00 00 00 1F 01 00 00 00 01 FF FF FF FF 22 01 00 02 02 05 00",
         "  application C0 FIR FIN seq 0  RESPONSE (129)  IIN 0000\n"
         "    23.1 Frozen Counter Event - 32-bit With Flag  qualifier 17 (count 1, 1-octet index)\n"
         "      [0] value 10  flags 01 ONLINE\n"
         "    31.1 Frozen Analog Input - 32-bit With Flag  qualifier 00 (start 0, stop 0)\n"
         "      [0] value -1  flags 01 ONLINE\n"
         "    34.1 Analog Input Deadband - 16-bit  qualifier 00 (start 2, stop 2)\n"
         "      [2] value 5\n"},
        {"indexed time with a long interval, an octet string",
         "C0 81 00 00 32 04 17 01 00 E8 03 00 00 00 00 0A 00 00 00 04 6E 04 00 00 00 41 42 43 44",
         "  application C0 FIR FIN seq 0  RESPONSE (129)  IIN 0000\n"
         "    50.4 Time and Date - Indexed Absolute Time and Long Interval  qualifier 17 (count 1, 1-octet index)\n"
         "      [0] time day 1 00:00:01.000 (raw 1000)  interval 10, units 4\n"
         "    110.4 Octet String - 4 octets  qualifier 00 (start 0, stop 0)\n"
         "      [0] \"ABCD\"\n"},
        {"device attributes",
         "C0 81 00 00 00 FC 00 00 00 01 04 41 43 4D 45 00 F0 00 00 00 02 02 00 08",
         "  application C0 FIR FIN seq 0  RESPONSE (129)  IIN 0000\n"
         "    0.252 Device Attributes - Device manufacturer's name  qualifier 00 (start 0, stop 0)\n"
         "      [0] \"ACME\"\n"
         "    0.240 Device Attributes - Maximum transmit fragment size  qualifier 00 (start 0, stop 0)\n"
         "      [0] 2048\n"},
        {"an object known only by its size is stepped over and the rest read",
         "C0 81 00 00 65 01 17 01 00 12 34 01 02 00 00 00 01",
         "  application C0 FIR FIN seq 0  RESPONSE (129)  IIN 0000\n"
         "    101.1 Binary-Coded Decimal Integer - Small  qualifier 17 (count 1, 1-octet index)\n"
         "      [0] octets 12 34 (not explained here)\n"
         "    1.2 Binary Input - With Flags  qualifier 00 (start 0, stop 0)\n"
         "      [0] value 0  flags 01 ONLINE\n"},
        {"a secure-authentication request's object read by its size",
         "C0 20 78 01 5B 01 0A 00 01 00 00 00 01 00 04 01 AA BB",
         "  application C0 FIR FIN seq 0  AUTHENTICATE_REQ (32)\n"
         "    120.1 Authentication - Challenge  qualifier 5B (count 1, 2-octet size)\n"
         "      [0] 10 octets: 01 00 00 00 01 00 04 01 AA BB\n"},
    };
    // Double-bit packed values are taken two bits at a time from the low end: E4 gives 0, 1, 2, 3,
    // and the next octet 01 gives 1. The unknown 101.1 is stepped over by its size, so the 1.2
    // after it is still read.
    for (const Case& c : cases)
        EXPECT_EQ(AppLines(c.pszFragment), c.pszLines) << c.pszName;
}

TEST(DecodeTest, MalformedFragmentsAreDescribedUpToTheFaultNamed)
{
    struct Case {
        const char* pszFragment;
        const char* pszFault;
    } const cases[] = {
        {"C0", "application header cut short (1 octets)"},
        {"C0 81 00", "IIN cut short"},
        {"C0 81 00 00 1E", "object header cut short"},
        {"C0 81 00 00 1E 02 01 00", "object 30.2: range field cut short"},
        {"C0 81 00 00 1E 02 00 05 01", "object 30.2: stop 1 before start 5"},
        {"C0 81 00 00 1E 02 00 00 03 01 10 00", "object 30.2 runs past the end: 1 of 4 points"},
        {"C0 81 00 00 1E 63 00 00 03 01", "object 30.99: variation not known, the rest cannot be read"},
        {"C0 81 00 00 46 03 07 01 00", "object 70.3 has no size of its own and no size prefix: the rest cannot be read"},
        {"C0 81 00 00 01 02 7F", "qualifier 7F: prefix code 7 reserved, range code F reserved"},
        {"C0 81 00 00 01 01 0C 00", "qualifier 0C: range code C reserved"},
        {"C0 81 00 00 01 02 ED", "qualifier ED: bit 7 set, range code D reserved"},
        {"C0 81 00 00 00 FC 00 00 00 01 09 41", "attribute 0.252 of 9 octets runs past the end"},
        {"C0 81 00 00 01 01 01 00 00 FF FF", "packed bits run past the end: 0 of 65536 points"},
        {"C0 81 00 00 01 01 28 01 00", "object 1.1: packed bits cannot carry indexes"},
    };
    // Only the first fault met is named, because decoding stops there. Worked cases: 30.2 with
    // start 0, stop 3 needs 4 points of 3 octets but only 01 10 00 is present, hence 1 of 4.
    // Packed 1.1 with start 0, stop FFFF is 65536 points with none present.
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> fragment = FromHex(c.pszFragment);
        EXPECT_EQ(DecodeApplication(fragment, TimeConvention::MonthRelative).Fault, c.pszFault) << c.pszFragment;
    }
}

TEST(DecodeTest, TimesFollowTheConventionTheMasterIsSetTo)
{
    // 2026-03-10 12:00:00.000 UTC written by an IEEE 1815 RTU.
    const char kWrite[] = "C5 02 32 01 07 01 00 46 9E D7 9C 01";
    // TZ is set to UTC and tzset is called so that clock formatting is fixed; both are undone at
    // the end so later tests see the process's own zone.
    setenv("TZ", "UTC", 1);
    tzset();
    // Read under the Utc convention, the same octets give a calendar time; read month-relative,
    // they exceed a month and are marked as not a time of that convention.
    EXPECT_NE(AppLines(kWrite, TimeConvention::Utc).find("time 2026-03-10 12:00:00.000"), std::string::npos);
    EXPECT_NE(AppLines(kWrite, TimeConvention::MonthRelative).find("(beyond a month"), std::string::npos);
    // Beyond a month, a CTO and an event's own time are marked alike.
    EXPECT_EQ(EventTimeText(1'773'144'000'000ULL, TimeConvention::MonthRelative),
              "20:51:14.048 (beyond a month: not a time of this convention)");
    // 1,000 ms is well within a month, so it gets no mark.
    EXPECT_EQ(EventTimeText(1000, TimeConvention::MonthRelative), "00:00:01.000");
    // A CTO with the large value plus a 10 ms relative time carries the mark on to the event:
    // 14.048 plus 10 gives 14.058.
    EXPECT_NE(AppLines("C1 81 00 00 33 01 07 01 00 46 9E D7 9C 01 02 03 28 01 00 09 00 01 0A 00")
                  .find("CTO+10 ms = 20:51:14.058 (beyond a month"),
              std::string::npos);
    unsetenv("TZ");
    tzset();
}

TEST(DecodeTest, SegmentsMakeFragmentsPerDirectionAndStraySegmentsAreSaid)
{
    // A single decoder serves the whole test, because the response's partial fragment must survive
    // the master's request between its two segments.
    CStreamDecoder decoder;
    // A response in two segments, with a request of the master between them.
    const std::string first = FrameHex(0x44, 3246, 54, "40 E0 81 00 00 1E 02 00 00 01 01 10 00");
    const std::string second = FrameHex(0x44, 3246, 54, "81 01 20 00");
    const FrameDescription a = decoder.Describe(Record(first, Direction::Received));
    // A first segment on its own is not a fragment yet; its summary says that a fragment
    // continues.
    EXPECT_FALSE(a.bFragment);
    EXPECT_NE(a.Summary.find("segment FIR seq 0, fragment continues"), std::string::npos);
    const FrameDescription request = decoder.Describe(Record(kReadClass0));
    // The request travels the other way and is a whole fragment by itself, so it leaves the
    // response under way untouched.
    EXPECT_TRUE(request.bFragment);
    const FrameDescription b = decoder.Describe(Record(second, Direction::Received));
    ASSERT_TRUE(b.bFragment);
    EXPECT_EQ(b.nSegments, 2);
    // The 30.2 header and its first point come in the first segment and the second point's three
    // octets in the second, so a count of 2 shows the two were joined.
    EXPECT_EQ(b.App.ObjectSummary, "30.2×2");
    EXPECT_TRUE(b.App.Fault.empty()) << b.App.Fault;
    // The same second segment again: nothing under way now.
    const FrameDescription stray = decoder.Describe(Record(second, Direction::Received));
    EXPECT_FALSE(stray.bFragment);
    EXPECT_TRUE(stray.bFault);
    EXPECT_NE(Layers(stray).find("stray segment (no FIR before it), seq 1"), std::string::npos);
}

TEST(DecodeTest, NoiseCutsAndLossesStandOut)
{
    CStreamDecoder decoder;
    // Noise, cut frames and losses all count as faults; the loop at the end checks that for the
    // first two.
    const FrameDescription noise = decoder.Describe(Record("FF 00", Direction::Received, RecordKind::Noise));
    EXPECT_EQ(noise.Summary, "noise, 2 octets");
    const FrameDescription cut =
        decoder.Describe(Record("05 64 0B C4 36 00 AE 0C BA 7A C0 C0", Direction::Sent, RecordKind::Truncated));
    EXPECT_EQ(cut.Summary, "cut short (UNCONFIRMED_USER_DATA 3246→54)");
    // The cut frame declares length 11, 18 octets in all, and only 12 arrived. Its header is still
    // read to name the function in the summary.
    EXPECT_NE(Layers(cut).find("frame cut short: 12 of 18 octets"), std::string::npos);
    LineRecord lost;
    lost.kind = RecordKind::Lost;
    // A Lost record carries only its count, with no octets.
    lost.nLost = 4096;
    EXPECT_EQ(decoder.Describe(lost).Summary, "4096 octets lost by the line tap");
    for (const FrameDescription* d : {&noise, &cut})
        EXPECT_TRUE(d->bFault);
}
