// quelt-decode and Wireshark's DNP3 dissector read the same points from a recording of
// every object family: the same point numbers, and the same values where the dissector
// gives them. run.sh installs tshark.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "decode/Frame.h"
#include "support/Files.h"
#include "support/Frames.h"
#include "support/Hex.h"
#include "support/Recordings.h"
#include "support/Tshark.h"

namespace {

// One frame of the recording: a name used only in failure messages, the fragment written after "C0
// C0 ", and the tshark fields that hold the point numbers and values. A null value field means
// only point numbers are compared.
struct Family {
    const char* pszName;
    const char* pszFragment;   // after the application control octet C0
    const char* pszIndexField;  // where the dissector puts point numbers
    const char* pszValueField;  // and their values; nullptr: it shows none
};

// One object a frame. Groups 31 and 80 are left out: this dissector does not read frozen
// analog inputs, and reads the packed IIN of 80.1 against IEEE 1815's bit order.
const Family kFamilies[] = {
    {"binary input 1.2", "81 00 00 01 02 00 00 02 81 01 81", "dnp3.al.point_index", nullptr},
    {"binary input event 2.2", "81 00 00 02 02 17 01 03 81 E8 03 00 00 00 00", "dnp3.al.index", nullptr},
    {"double-bit input 3.1", "81 00 00 03 01 00 00 04 E4 01", "dnp3.al.point_index", "dnp3.al.2bit"},
    {"double-bit input event 4.1", "82 00 00 04 01 28 01 00 00 00 41", "dnp3.al.index", nullptr},
    {"binary output status 10.2", "81 00 00 0A 02 00 00 01 81 01", "dnp3.al.point_index", nullptr},
    {"binary output event 11.2", "81 00 00 0B 02 17 01 03 81 E8 03 00 00 00 00", "dnp3.al.index", nullptr},
    {"control relay output block 12.1", "81 00 00 0C 01 17 01 05 41 01 F4 01 00 00 00 00 00 00 00", "dnp3.al.index",
     "dnp3.al.ctrlstatus"},
    {"binary command event 13.1", "81 00 00 0D 01 17 01 02 81", "dnp3.al.index", "dnp3.al.ctrlstatus"},
    {"counter 20.1", "81 00 00 14 01 00 00 01 01 0A 00 00 00 01 FF FF 00 00", "dnp3.al.point_index", "dnp3.al.cnt"},
    {"frozen counter 21.1", "81 00 00 15 01 00 03 03 01 0B 00 00 00", "dnp3.al.point_index", "dnp3.al.cnt"},
    {"counter event 22.1", "81 00 00 16 01 17 01 04 01 0C 00 00 00", "dnp3.al.index", "dnp3.al.cnt"},
    {"frozen counter event 23.1", "81 00 00 17 01 17 01 00 01 0A 00 00 00", "dnp3.al.index", "dnp3.al.cnt"},
    {"analog input 30.1", "81 00 00 1E 01 00 00 00 01 D2 04 00 00", "dnp3.al.point_index", "dnp3.al.ana.int"},
    {"analog input 30.2", "81 00 00 1E 02 00 00 01 01 10 00 01 E0 FF", "dnp3.al.point_index", "dnp3.al.ana.int"},
    {"analog input 30.4", "81 00 00 1E 04 00 05 06 10 00 20 00", "dnp3.al.point_index", "dnp3.al.ana.int"},
    {"analog input 30.5", "81 00 00 1E 05 00 00 00 01 00 00 C0 3F", "dnp3.al.point_index", "dnp3.al.ana.float"},
    {"analog input event 32.1", "81 00 00 20 01 17 01 07 01 64 00 00 00", "dnp3.al.index", "dnp3.al.ana.int"},
    {"analog deadband 34.1", "81 00 00 22 01 00 02 02 05 00", "dnp3.al.point_index", "dnp3.al.ana.int"},
    {"analog output status 40.2", "81 00 00 28 02 00 01 01 01 10 00", "dnp3.al.point_index", "dnp3.al.anaout.int"},
    {"analog output block 41.2", "81 00 00 29 02 17 01 03 2C 01 00", "dnp3.al.index", "dnp3.al.anaout.int"},
    // The master's setpoints, as the one codec writes them: one block with a 16-bit index.
    {"setpoint select 41.1", "03 29 01 28 01 00 02 00 F9 FF FF FF 00", "dnp3.al.index", "dnp3.al.anaout.int"},
    {"setpoint direct operate 41.3", "05 29 03 28 01 00 03 00 00 00 48 41 00", "dnp3.al.index", "dnp3.al.anaout.float"},
    {"setpoint operate 41.4", "04 29 04 28 01 00 04 01 00 00 00 00 00 00 D0 BF 00", "dnp3.al.index",
     "dnp3.al.anaout.double"},
    {"analog output status 40.3", "81 00 00 28 03 00 02 02 01 00 00 48 41", "dnp3.al.point_index",
     "dnp3.al.anaout.float"},
    {"relay latch-on direct operate 12.1", "06 0C 01 28 01 00 06 00 03 01 00 00 00 00 00 00 00 00 00", "dnp3.al.index",
     "dnp3.al.ctrlstatus"},
    {"analog output event 42.2", "81 00 00 2A 02 17 01 03 01 2C 01", "dnp3.al.index", "dnp3.al.anaout.int"},
    {"analog command event 43.2", "81 00 00 2B 02 17 01 05 00 64 00", "dnp3.al.index", "dnp3.al.anaout.int"},
    {"time and date 50.1", "81 00 00 32 01 07 01 E8 03 00 00 00 00", "dnp3.al.point_index", nullptr},
    {"common time of occurrence 51.1", "81 00 00 33 01 07 01 E8 03 00 00 00 00", "dnp3.al.point_index", nullptr},
    {"time delay 52.2", "81 00 00 34 02 07 01 C8 00", "dnp3.al.point_index", nullptr},
    {"octet string 110.4", "81 00 00 6E 04 00 00 00 41 42 43 44", "dnp3.al.point_index", nullptr},
    {"device attribute 0.252", "81 00 00 00 FC 00 00 00 01 04 41 43 4D 45", "dnp3.al.point_index", "dnp3.al.da.value"},
};

// Both decoders are reduced to this shape so that one string comparison decides whether they
// agree.
struct Points {
    std::string Indexes;  // "0,1,2"
    std::string Values;   // "16,-32"; empty where the dissector shows none
};

// Ours: "[5] value 300  status 0 SUCCESS", "[0] \"ACME\"", "[2] commanded 1, status 1 ...".
Points Ours(const std::string& fragmentHex, const Family& family)
{
    // Each fragment is decoded on its own here, wrapped by the same FrameHex call and "C0 C0 "
    // prefix as in the recording, so both decoders see the same octets.
    qdec::LineRecord r;
    r.dir = qdec::Direction::Received;
    r.Octets = FromHex(FrameHex(0x44, 3246, 54, "C0 C0 " + fragmentHex));
    const qdec::FrameDescription d = qdec::CStreamDecoder().Describe(r);
    // For families whose value field is the control status, the compared value is the status
    // number. For example, "[2] commanded 1, status 1 ..." gives "1".
    const bool bStatus = family.pszValueField != nullptr && std::string(family.pszValueField) == "dnp3.al.ctrlstatus";
    // Group 1 is the point number, group 2 is a "value" token and group 3 is quoted text; both
    // value groups are optional. For example, "[5] value 300  status 0 SUCCESS" gives 5 and 300,
    // and "[0] \"ACME\"" gives 0 and ACME. Static, so it is compiled once for all calls.
    static const std::regex kPoint(R"re(^\[(\d+)\] (?:value (\S+)|"([^"]*)")?)re");
    static const std::regex kStatus(R"(status (\d+))");
    Points points;
    for (const qdec::Item& item : d.App.Items) {
        std::smatch m;
        // Only depth-3 items whose text starts with "[n]" count as points; every other item is
        // skipped.
        if (item.nDepth != 3 || !std::regex_search(item.Text, m, kPoint))
            continue;
        // The separator is chosen once per point and used for both lists, so point numbers and
        // values stay in step. The first point gets none.
        const std::string sep = points.Indexes.empty() ? "" : ",";
        points.Indexes += sep + m[1].str();
        // Families without a value field leave Values empty, and the test then compares the point
        // numbers alone.
        if (family.pszValueField == nullptr)
            continue;
        std::smatch status;
        // The status number is used first, when the family wants it and "status N" appears.
        // Otherwise the "value" token is used, else the quoted text; that text is empty when
        // neither matched, so an empty value is still appended and positions stay aligned.
        const std::string value = bStatus && std::regex_search(item.Text, status, kStatus) ? status[1].str()
                                  : m[2].matched                                         ? m[2].str()
                                                                                         : m[3].str();
        points.Values += sep + value;
    }
    return points;
}

}  // namespace

TEST(TsharkAgreementTest, BothReadTheSamePointsOfEveryObjectFamily)
{
    // An assertion, not an expectation: without tshark the test stops here instead of failing once
    // for each family.
    ASSERT_TRUE(HaveTshark()) << "tshark is missing: ./run.sh installs it";
    const std::string path = TempPath("families.pcapng");
    std::vector<qdec::LineRecord> records;
    // A start time in microseconds. Because the addition happens before the assignment, the first
    // record is stamped 100000 later than this value and each later record another 100000 later,
    // keeping the recording in table order.
    std::int64_t t = 1'765'432'100'000'000;
    for (const Family& family : kFamilies) {
        // One record for each family, in table order, so frame n of the file is the nth table
        // entry; the second loop depends on this.
        qdec::LineRecord& r = records.emplace_back();
        r.nPort = 1;
        r.dir = qdec::Direction::Received;
        r.tWallUs = (t += 100'000);
        r.Octets = FromHex(FrameHex(0x44, 3246, 54, std::string("C0 C0 ") + family.pszFragment));
    }
    WriteRecording(path, records);

    // Counts from 1, as Wireshark numbers frames, so it matches frame.number.
    int nFrame = 0;
    for (const Family& family : kFamilies) {
        ++nFrame;
        // -Y keeps the single frame, and -T fields prints only the named fields, with ';' between
        // fields. Repeated occurrences of one field come out comma-joined by tshark's default,
        // which is why Ours joins with commas, for example "0,1;16,-32".
        std::string fields = std::string("-Y frame.number==") + std::to_string(nFrame) +
                             " -T fields -E separator=';' -e " + family.pszIndexField;
        if (family.pszValueField != nullptr)
            fields += std::string(" -e ") + family.pszValueField;
        std::string theirs = Tshark(path, fields);
        // tshark ends its output line with a newline, which Ours does not produce, so one trailing
        // newline is dropped.
        if (!theirs.empty() && theirs.back() == '\n')
            theirs.pop_back();
        const Points ours = Ours(family.pszFragment, family);
        // Without this check, a family both sides decode to nothing would pass the comparison
        // below.
        EXPECT_FALSE(ours.Indexes.empty()) << family.pszName;
        // The expected string is the point numbers alone, or the point numbers and values joined
        // by ';' as tshark prints two fields.
        EXPECT_EQ(theirs, family.pszValueField == nullptr ? ours.Indexes : ours.Indexes + ";" + ours.Values)
            << family.pszName;
    }
    // Expectations do not abort the test, so the temporary file is removed even when some family
    // disagreed.
    std::filesystem::remove(path);
}
