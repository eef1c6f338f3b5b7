// The one codec of object headers and control blocks, hex in and hex out as IEEE 1815
// lays them out; and a command's text as a profile holds it.
#include <gtest/gtest.h>

#include "commands/CommandQueue.h"
#include "commands/CommandSyntax.h"
#include "core/Config.h"
#include "proto/Command.h"
#include "proto/Objects.h"
#include "support/Hex.h"

namespace {

// Renders what ReadHeader finds at nPos as one comparable line: group.variation, the qualifier in
// decimal, start-stop, count, octets consumed and index width, or "none" when ReadHeader returns
// nothing.
std::string HeaderText(const std::string& hex, std::size_t nPos = 0)
{
    const std::vector<std::uint8_t> data = FromHex(hex);
    const std::optional<obj::Header> h = obj::ReadHeader(data, nPos);
    if (!h)
        return "none";
    return std::to_string(h->byGroup) + "." + std::to_string(h->byVar) + " q" + std::to_string(h->byQualifier) + " " +
           std::to_string(h->nStart) + "-" + std::to_string(h->nStop) + " n" + std::to_string(h->nCount) + " size " +
           std::to_string(h->nSize) + " index " + std::to_string(h->IndexSize());
}

}  // namespace

TEST(ObjectCodecTest, HeadersAreReadWithinTheirOctetsOrNotAtAll)
{
    const struct {
        const char* hex;
        const char* header;
    } cases[] = {
        {"3C 02 06", "60.2 q6 0-0 n0 size 3 index 0"},
        {"01 02 00 03 09", "1.2 q0 3-9 n7 size 5 index 0"},
        {"1E 01 01 00 01 FF 03", "30.1 q1 256-1023 n768 size 7 index 0"},
        {"02 01 07 05", "2.1 q7 0-0 n5 size 4 index 0"},
        {"02 01 08 05 01", "2.1 q8 0-0 n261 size 5 index 0"},
        {"0C 01 17 02", "12.1 q23 0-0 n2 size 4 index 1"},
        {"29 02 28 01 00", "41.2 q40 0-0 n1 size 5 index 2"},
        // Cut short, a range backwards, an unknown qualifier: no header.
        {"3C 02", "none"},
        {"01 02 01 03 00 09", "none"},
        {"01 02 00 09 03", "none"},
        {"0C 01 28 01", "none"},
        {"01 02 05 00 01", "none"},
        {"01 02 39 00 01", "none"},
    };
    // For a range, the count is stop minus start plus one, so "1E 01 01 00 01 FF 03" reads start
    // 0x0100 = 256 and stop 0x03FF = 1023, n768 in 7 octets; a count qualifier gives the count
    // directly, so "02 01 08 05 01" reads 0x0105 = 261. Short input, a backwards range and an
    // unlisted qualifier all give no header.
    for (const auto& c : cases)
        EXPECT_EQ(HeaderText(c.hex), c.header) << c.hex;
    EXPECT_EQ(HeaderText("FF 3C 02 06", 1), "60.2 q6 0-0 n0 size 3 index 0");
    // A start position past the three octets gives no header either.
    EXPECT_EQ(HeaderText("3C 02 06", 4), "none") << "past the end";
}

TEST(ObjectCodecTest, HeadersAreWrittenInTheNarrowestForm)
{
    obj::Octets out;
    // Each writer picks the smallest form that holds its numbers, all little-endian: 0..7 fits
    // 8-bit start and stop under qualifier 0 ("01 00 00 00 07"), while 250..300 needs 16-bit ones
    // under qualifier 1 (FA 00, 2C 01); the single indexed object gets a 16-bit count of 1 and the
    // index 0x1234 as 34 12.
    obj::WriteAll(out, 60, 1);
    obj::WriteRange(out, 1, 0, 0, 7);
    obj::WriteRange(out, 30, 0, 250, 300);
    obj::WriteCount8(out, 2, 1, 5);
    obj::WriteOneIndexed(out, 12, 1, 0x1234);
    EXPECT_EQ(ToHex(out), "3C 01 06 01 00 00 00 07 1E 00 01 FA 00 2C 01 02 01 07 05 0C 01 28 01 00 34 12");
}

TEST(ObjectCodecTest, ControlBlocksRoundTripEveryCodeAndValue)
{
    using Op = obj::Crob::Op;
    using Tcc = obj::Crob::Tcc;
    const struct {
        obj::Crob crob;
        const char* hex;
    } crobs[] = {
        {{Op::NUL, Tcc::CLOSE, false, false, 1, 1000, 0, 0}, "40 01 E8 03 00 00 00 00 00 00 00"},
        {{Op::PULSE_ON, Tcc::TRIP, false, false, 1, 500, 0, 0}, "81 01 F4 01 00 00 00 00 00 00 00"},
        {{Op::PULSE_OFF, Tcc::NUL, true, false, 2, 100, 200, 0}, "22 02 64 00 00 00 C8 00 00 00 00"},
        {{Op::LATCH_ON, Tcc::NUL, false, false, 1, 0, 0, 4}, "03 01 00 00 00 00 00 00 00 00 04"},
        {{Op::LATCH_OFF, Tcc::NUL, false, false, 255, 0xFFFFFFFF, 0, 0}, "04 FF FF FF FF FF 00 00 00 00 00"},
    };
    // The first octet packs the operation in its low bits and the trip-close code in its top two,
    // and the first flag adds 0x20 (PULSE_OFF with it gives 0x22); then follow the count, the
    // on-time and off-time as 32-bit little-endian (1000 is E8 03 00 00), and the status octet
    // last.
    for (const auto& c : crobs) {
        obj::Octets out;
        obj::Write(out, c.crob);
        EXPECT_EQ(ToHex(out), c.hex);
        EXPECT_EQ(obj::ReadCrob(out, 0), c.crob) << c.hex;
    }
    // A code this program never sends (the queue bit, a reserved operation) reads back as it stands.
    const std::vector<std::uint8_t> odd = FromHex("D9 01 00 00 00 00 00 00 00 00 00");
    // ReadCrob does not reject an unlisted code: Code returns the raw first octet, and only
    // IsKnownCode tells such a code apart.
    ASSERT_TRUE(obj::ReadCrob(odd, 0));
    EXPECT_EQ(obj::ReadCrob(odd, 0)->Code(), 0xD9);
    EXPECT_FALSE(obj::ReadCrob(odd, 0)->IsKnownCode());
    EXPECT_FALSE(obj::ReadCrob(odd, 1)) << "cut short";

    const struct {
        obj::AnalogOutput block;
        const char* hex;
    } analogs[] = {
        {{1, -2, 0}, "FE FF FF FF 00"},
        {{2, 1234, 0}, "D2 04 00"},
        {{2, -32768, 12}, "00 80 0C"},
        {{3, 12.5, 0}, "00 00 48 41 00"},
        {{4, -0.25, 0}, "00 00 00 00 00 00 D0 BF 00"},
    };
    // The variation fixes the value's width ahead of the status octet: 1 a 32-bit integer, 2 a
    // 16-bit one (1234 = 0x04D2 as D2 04), 3 a float, 4 a double. Reading back needs the variation
    // passed in, because the octets do not carry it.
    for (const auto& c : analogs) {
        obj::Octets out;
        obj::Write(out, c.block);
        EXPECT_EQ(ToHex(out), c.hex);
        EXPECT_EQ(obj::ReadAnalogOutput(out, 0, c.block.byVar), c.block) << c.hex;
    }
    EXPECT_FALSE(obj::ReadAnalogOutput(FromHex("D2 04"), 0, 2)) << "cut short";
    EXPECT_FALSE(obj::ReadAnalogOutput(FromHex("D2 04 00"), 0, 5)) << "no such variation";
}

TEST(ObjectCodecTest, ASetpointGoesOnlyInAVariationThatHoldsItAsWritten)
{
    const struct {
        std::uint8_t byVar;
        double dValue;
        bool bFits;
    } cases[] = {
        {2, 32767, true},          {2, 32768, false},        {2, -32768, true},     {2, 1.5, false},
        {1, 2147483647.0, true},   {1, 2147483648.0, false}, {3, 12.5, true},       {3, 0.1, true},
        {3, 12.345678, false},     {3, 1e39, false},         {4, 12.345678, true},  {4, 0.1, true},
        {5, 1, false},
    };
    // Fitting is judged by the variation's range and precision, not by an exact binary round trip:
    // 0.1 is accepted as a float although a float cannot hold it exactly, 12.345678 loses digits
    // and is refused, and 1e39 lies beyond float's range. Integer variations refuse any fraction,
    // and a value one past their limit.
    for (const auto& c : cases)
        EXPECT_EQ(obj::AnalogOutputFits(c.byVar, c.dValue), c.bFits) << int(c.byVar) << " " << c.dValue;
}

TEST(ObjectCodecTest, ACommandIsOneLineOfTextAndBackWithEveryOption)
{
    const char* const lines[] = {
        "READ 60.2",
        "SELECT 12.1 point=5 trip on=500",
        "OPERATE 12.1 point=5 close on=0",
        "SELECT 12.1 point=4 pulse-off count=2 on=100 off=200",
        "DIRECT_OPERATE 12.1 point=3 latch-on on=0",
        "DIRECT_OPERATE 12.1 point=3 close latch-on on=0 clear",
        "SELECT 12.1 point=6 nul on=0",
        "SELECT 41.2 point=1 value=1234",
        "DIRECT_OPERATE 41.3 point=2 value=12.5",
        "OPERATE 41.4 point=1024 value=-0.001",
        "SELECT 41.1 point=0 value=-2147483648",
        "ENABLE_UNSOLICITED class=1,3",
        "COLD_RESTART",
        "ASSIGN_CLASS 1.0 range=0-7 class=2",
        "ASSIGN_CLASS 30.0 range=300-310 class=none",
        "FREEZE_CLEAR 20.0",
        "IMMED_FREEZE_NR 20.0",
    };
    for (const char* pszLine : lines) {
        CommandItem command;
        std::string error;
        ASSERT_TRUE(ParseCommandSyntax(pszLine, command, error)) << pszLine << ": " << error;
        // Printing a parsed command reproduces the line exactly, so every line here is already in
        // the order and spelling that CommandSyntax writes; a new option has to be placed so that
        // both directions agree.
        EXPECT_EQ(CommandSyntax(command), pszLine);
    }
    CommandItem latch;
    std::string error;
    ASSERT_TRUE(ParseCommandSyntax("DIRECT_OPERATE 12.1 point=3 latch-on", latch, error));
    // With on= left out, the parse still succeeds; CommandObjects writes a one-object header for
    // point 3 ("28 01 00 03 00"), followed by a latch-on block with count 1 and zero times.
    EXPECT_EQ(ToHex(CommandObjects(latch)), "0C 01 28 01 00 03 00 03 01 00 00 00 00 00 00 00 00 00");
    const struct {
        const char* line;
        const char* objects;
    } requests[] = {
        {"ASSIGN_CLASS 1.0 range=0-7 class=2", "3C 03 06 01 00 00 00 07"},
        {"ASSIGN_CLASS 30.0 range=300-310 class=none", "3C 01 06 1E 00 01 2C 01 36 01"},
        {"ENABLE_UNSOLICITED class=1,3", "3C 02 06 3C 04 06"},
        {"FREEZE_CLEAR 20.0", "14 00 06"},
        {"COLD_RESTART", ""},
    };
    // A class assignment sends the class object first (60.3 for class 2, 60.1 for none) and then
    // the target range in its narrowest form. Enabling unsolicited sends one all-points header per
    // class listed, and a cold restart carries no objects, so its hex is empty.
    for (const auto& r : requests) {
        CommandItem command;
        ASSERT_TRUE(ParseCommandSyntax(r.line, command, error)) << r.line;
        EXPECT_EQ(ToHex(CommandObjects(command)), r.objects) << r.line;
    }
}

TEST(ObjectCodecTest, ABadCommandLineNamesWhatIsWrong)
{
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"WRITE 12.1", "命令菜单中的一条命令, 如 READ 60.2 或 SELECT 12.1 point=5 trip on=500"},
        {"SELECT 12.1 point=1025 trip", "0 到 1024 的整数 (而非 point=1025)"},
        {"SELECT 12.1 point=1 count=0", "1 到 255 的整数 (而非 count=0)"},
        {"SELECT 12.1 point=1 close value=3",
         "遥控的选项 point=, close, trip, nul, pulse-on, pulse-off, latch-on, latch-off, count=, on=, off=, clear "
         "(而非 value=3)"},
        {"SELECT 41.2 point=1 value=32768", "-32768 到 32767 (41.2) (而非 value=32768)"},
        {"SELECT 41.2 point=1 value=1.5", "-32768 到 32767 (41.2) (而非 value=1.5)"},
        {"SELECT 41.2 point=1 trip", "遥调的选项 point=, value= (而非 trip)"},
        {"SELECT 41.2 point=1", "遥调命令带 point= 和 value="},
        {"SELECT 12.1 trip", "遥控命令带 point="},
        {"READ 60.2 point=1", "此命令没有选项 (而非 point=1)"},
        {"COLD_RESTART 0.0", "此命令没有选项 (而非 0.0)"},
        {"ENABLE_UNSOLICITED class=1,4", "class=1,2,3 之类的类别列表 (而非 class=1,4)"},
        {"ASSIGN_CLASS 12.0 range=0-7 class=2", "1.0, 3.0, 10.0, 20.0, 21.0, 30.0 或 40.0 (而非 12.0)"},
        {"ASSIGN_CLASS 1.0 range=7-0 class=2", "range=起-止 (0 到 65535, 起不大于止) 或 class=1, 2, 3, none (而非 range=7-0)"},
        {"ASSIGN_CLASS 1.0 range=0-7", "分配类别的命令带 range= 和 class="},
    };
    for (const auto& c : cases) {
        CommandItem command;
        std::string error;
        // A failed parse returns false and leaves a message naming what was expected, with the
        // offending token quoted in parentheses at the end when there is one.
        EXPECT_FALSE(ParseCommandSyntax(c.line, command, error)) << c.line;
        EXPECT_EQ(error, c.error) << c.line;
    }
}

TEST(ObjectCodecTest, AClassAssignmentPastTheRtusPointsIsRefusedNamingTheField)
{
    SetConfigDefaults();  // 128 binary inputs, 128 analogs, 64 counters
    // Point numbers start at 0, so with 128 binary inputs a stop of 127 passes and 128 is refused.
    // An empty string means the range is accepted, and group 40, having no configured count,
    // accepts anything up to 65535.
    EXPECT_EQ(AssignRangeFault(1, 0, 127), "");
    EXPECT_EQ(AssignRangeFault(1, 0, 128), "终止点号 128 超出RTU的遥信点数 128");
    EXPECT_EQ(AssignRangeFault(21, 10, 64), "终止点号 64 超出RTU的冻结电度点数 64");
    EXPECT_EQ(AssignRangeFault(30, 9, 8), "起始点号 9 大于终止点号 8");
    EXPECT_EQ(AssignRangeFault(40, 0, 65535), "") << "no count configured for analog outputs";
}
