/*
 * Checks how captures of several kinds become line records, and how the quelt-decode program
 * treats its inputs. The helpers build inputs octet by octet: Ethernet, IPv4 and TCP packets
 * wrapped in pcapng, classic pcap files, receive-window text and plain hex. Read hands each input
 * to ReadRecords, and Seen turns every record into one string so that a whole result compares at
 * once. The program tests run the built binary through the shell with std::system, check its
 * stdout, stderr and exit status, and then remove the temporary files they made.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "decode/Frame.h"
#include "capture/Inputs.h"
#include "monitor/CaptureFile.h"
#include "record/Pcapng.h"
#include "support/Files.h"
#include "support/Hex.h"
#include "support/Recordings.h"
#include "support/Tshark.h"

using namespace qdec;

namespace {

// Both frames are used whole or cut up by Part. kRead is 18 octets and kResponse is 17. The
// decoder reads kRead as an UNCONFIRMED_USER_DATA READ from 3246 to 54, as the CSV row expected at
// the end of this file shows.
const char kRead[] = "05 64 0B C4 36 00 AE 0C BA 7A C0 C0 01 3C 02 06 54 E0";
const char kResponse[] = "05 64 0A 44 AE 0C 36 00 BF D6 C0 C0 81 00 00 9C E8";

// "COM2 => F 05 64 ..." per record.
std::vector<std::string> Seen(const std::vector<LineRecord>& records)
{
    // The letter comes from indexing "FNTLG" by the kind's value, so these letters must stay in
    // the enum's order: the expectations read Frame as F, Noise as N, Truncated as T and Gap as G.
    // A Gap record shows its nLost count in place of octets, as in "G 11".
    std::vector<std::string> seen;
    for (const LineRecord& r : records)
        seen.push_back(PortText(r) + (r.dir == Direction::Sent ? " => " : " <= ") +
                       "FNTLG"[static_cast<int>(r.kind)] + " " +
                       (r.kind == RecordKind::Gap ? std::to_string(r.nLost) : ToHex(r.Octets)));
    return seen;
}

// The test fails, with ReadRecords' reason attached, only when the success flag differs from bOk.
// The records are returned either way, so a read meant to fail can still be checked for emptiness.
std::vector<LineRecord> Read(const std::string& content, bool bOk = true)
{
    std::vector<LineRecord> records;
    std::string reason;
    EXPECT_EQ(ReadRecords(content, records, reason), bOk) << reason;
    return records;
}

// Octets are carried as a std::string because the pcapng builders' results are joined into one
// file string.
std::string Octets(const std::vector<std::uint8_t>& v) { return {v.begin(), v.end()}; }

std::vector<std::uint8_t> Bytes(std::initializer_list<int> octets)
{
    std::vector<std::uint8_t> v;
    for (const int n : octets)
        v.push_back(static_cast<std::uint8_t>(n));
    return v;
}

// An Ethernet frame of IPv4 and TCP between the master 10.0.0.1:nMasterPort and the
// outstation 10.0.0.5:20000.
std::vector<std::uint8_t> TcpPacket(bool bToStation, std::uint32_t nSeq, const std::vector<std::uint8_t>& payload,
                                    int nMasterPort = 0xC000)
{
    std::vector<std::uint8_t> p = Bytes({0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 6, 0x08, 0x00, 0x45, 0, 0, 0, 0, 0, 0x40, 0, 64,
                                         6, 0, 0, 10, 0, 0, 1, 10, 0, 0, 5});
    // Offsets 26–29 and 30–33 hold the IPv4 source and destination, so swapping them turns the
    // packet round to run from the outstation.
    if (!bToStation)
        std::swap_ranges(p.begin() + 26, p.begin() + 30, p.begin() + 30);
    const std::vector<std::uint8_t> master = Bytes({nMasterPort >> 8, nMasterPort & 0xFF});
    const std::vector<std::uint8_t> station = Bytes({0x4E, 0x20});
    // The source port comes first: the master's port on a packet to the outstation, and 20000
    // (0x4E20) on one from it.
    p.insert(p.end(), (bToStation ? master : station).begin(), (bToStation ? master : station).end());
    p.insert(p.end(), (bToStation ? station : master).begin(), (bToStation ? station : master).end());
    // The sequence number goes in network order, followed by the rest of a 20-octet TCP header
    // with fixed fields.
    const std::vector<std::uint8_t> rest =
        Bytes({static_cast<int>(nSeq >> 24), static_cast<int>(nSeq >> 16 & 0xFF), static_cast<int>(nSeq >> 8 & 0xFF),
               static_cast<int>(nSeq & 0xFF), 0, 0, 0, 1, 0x50, 0x18, 0x20, 0, 0, 0, 0, 0});
    p.insert(p.end(), rest.begin(), rest.end());
    // The IPv4 total length counts everything after the Ethernet header. The headers come to 54
    // octets, so an 18-octet payload gives 54 - 14 + 18 = 58.
    const std::size_t nIpLength = p.size() - 14 + payload.size();
    p[16] = static_cast<std::uint8_t>(nIpLength >> 8);
    p[17] = static_cast<std::uint8_t>(nIpLength);
    p.insert(p.end(), payload.begin(), payload.end());
    return p;
}

std::string Pcapng(const std::vector<std::vector<std::uint8_t>>& packets)
{
    std::string file = Octets(pcapng::SectionHeader("test")) + Octets(pcapng::InterfaceDescription("eth0", ""));
    std::int64_t tUs = 1'000'000;
    // Timestamps start 1 s in and the pre-increment adds 1 ms before each packet, so the first
    // packet sits at 1,001,000 µs and the times rise strictly.
    for (const std::vector<std::uint8_t>& packet : packets)
        file += Octets(pcapng::EnhancedPacket(0, tUs += 1000, packet, pcapng::kInbound, {}));
    return file;
}

std::vector<std::uint8_t> Part(const char* pszHex, std::size_t nFrom, std::size_t nTo = std::string::npos)
{
    // This is a half-open slice [nFrom, nTo) of the hex, with nTo clamped to the end. Part(kRead,
    // 0, 7) is the first 7 octets and Part(kRead, 7) is the other 11.
    const std::vector<std::uint8_t> all = FromHex(pszHex);
    return {all.begin() + static_cast<std::ptrdiff_t>(nFrom),
            all.begin() + static_cast<std::ptrdiff_t>(std::min(nTo, all.size()))};
}

}  // namespace

TEST(DecodeInputTest, ARecordingReadsBackAsTheRecordsThatMadeIt)
{
    // WriteRecording and then ReadRecords on the same file: port, direction, kind, octets and
    // microsecond time must all come back unchanged.
    const std::string path = TempPath("back.pcapng");
    const auto rec = [](int nPort, Direction dir, RecordKind kind, const std::string& hex, std::int64_t t) {
        LineRecord r;
        r.nPort = nPort;
        r.dir = dir;
        r.kind = kind;
        r.tWallUs = t;
        r.Octets = FromHex(hex);
        return r;
    };
    // The ports read back one higher as COM names: nPort 1 gives COM2 and nPort 0 gives COM1.
    WriteRecording(path, {rec(1, Direction::Sent, RecordKind::Frame, kRead, 1'765'432'100'000'001),
                          rec(1, Direction::Received, RecordKind::Frame, kResponse, 1'765'432'100'200'002),
                          rec(0, Direction::Received, RecordKind::Noise, "FF 13", 1'765'432'100'300'003),
                          rec(1, Direction::Received, RecordKind::Truncated, "05 64 0A", 1'765'432'100'400'004)});
    const std::vector<LineRecord> records = Read(ReadOctets(path));
    EXPECT_EQ(Seen(records), (std::vector<std::string>{"COM2 => F " + std::string(kRead), "COM2 <= F " + std::string(kResponse),
                                                        "COM1 <= N FF 13", "COM2 <= T 05 64 0A"}));
    // This guards the indexing below, since a Seen mismatch alone would not stop the test.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[1].tWallUs, 1'765'432'100'200'002);
    std::filesystem::remove(path);
}

// quelt-decode reads a capture as it comes: through a pipe as from its file, past the
// octets it looks at first, and a capture cut off is read up to the cut.
TEST(DecodeInputTest, ACaptureIsReadAsItComesFromAFileOrAPipe)
{
    const std::string path = TempPath("stream.pcapng");
    constexpr int kFrames = 3000;  // about 300 KB: well past the first 64 KiB
    std::vector<LineRecord> records(kFrames);
    // Sent and received records alternate 1 ms apart, so the recording holds 1,500 of each frame.
    for (int i = 0; i < kFrames; ++i) {
        LineRecord& r = records[static_cast<std::size_t>(i)];
        r.nPort = 1;
        r.dir = i % 2 == 0 ? Direction::Sent : Direction::Received;
        r.tWallUs = 1'765'432'100'000'000 + i * 1000;
        r.Octets = FromHex(i % 2 == 0 ? kRead : kResponse);
    }
    WriteRecording(path, records);
    // --csv writes a header row and then one row per frame, hence kFrames + 1 lines are expected.
    const std::string program = std::string(QUELT_DECODE_PROGRAM) + " --csv";
    const std::string fromFile = CommandOutput(program + " " + path);
    EXPECT_EQ(LineCount(fromFile), kFrames + 1);
    // Piped input, given either with no file name or with "-", must produce exactly what reading
    // the file does.
    EXPECT_EQ(CommandOutput("cat " + path + " | " + program), fromFile);
    EXPECT_EQ(CommandOutput("cat " + path + " | " + program + " -"), fromFile);

    // Cut in the middle of a packet: the frames before the cut, the fault on stderr, status 1.
    const std::string cut = TempPath("cut.pcapng");
    // The appended 16 octets begin a pcapng block of type 6 that declares 64 octets (0x40) but
    // ends after 16, so the reader meets the end of input inside a packet. The explicit length 16
    // is needed because the literal holds NUL octets.
    WriteOctets(cut, ReadOctets(path) + std::string("\x06\0\0\0\x40\0\0\0\0\0\0\0\0\0\0\0", 16));
    const std::string err = TempPath("cut.err");
    const std::string out = TempPath("cut.out");
    // The shell redirections put stdout and stderr in separate files so that each can be checked.
    const int nStatus = std::system((program + " " + cut + " >" + out + " 2>" + err).c_str());
    ASSERT_TRUE(WIFEXITED(nStatus));
    EXPECT_EQ(WEXITSTATUS(nStatus), 1);
    const std::string rows = ReadOctets(out);
    // Every whole frame before the cut is still written, so the rows equal those of the uncut
    // file.
    EXPECT_EQ(rows, fromFile);
    // rfind at position 0 is a starts-with test: the message must begin with the program's name
    // and the file, whatever wording follows.
    EXPECT_EQ(ReadOctets(err).rfind("quelt-decode: " + cut + ": ", 0), 0u) << ReadOctets(err);
    for (const std::string& file : {path, cut, err, out})
        std::filesystem::remove(file);
}

TEST(DecodeInputTest, OthersCapturesOfDnp3OverTcpUdpAndSerialAreFramedAsTheLineWas)
{
    // A TCP stream whose first segment ends inside a frame, IPv4 on Ethernet.
    const std::vector<std::uint8_t> read = FromHex(kRead);
    const std::vector<std::uint8_t> response = FromHex(kResponse);
    // Sequence 1 carries octets 0–6 and sequence 8 (1 + 7) carries the other 11. The reader must
    // therefore join the two segments before it can frame the READ. The response arrives in a
    // single segment.
    const std::string file = Pcapng({TcpPacket(true, 1, Part(kRead, 0, 7)), TcpPacket(true, 8, Part(kRead, 7)),
                                     TcpPacket(false, 1, response)});
    // A connection is named by the outstation's address and port and then the master's; the master
    // port 0xC000 is 49152.
    EXPECT_EQ(Seen(Read(file)),
              (std::vector<std::string>{"tcp 10.0.0.5:20000/10.0.0.1:49152 => F " + std::string(kRead),
                                        "tcp 10.0.0.5:20000/10.0.0.1:49152 <= F " + std::string(kResponse)}));

    // A classic pcap of linktype 250: a 12-octet serial header before the octets.
    std::string rtac = Octets(Bytes({0xD4, 0xC3, 0xB2, 0xA1, 2, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 250, 0, 0, 0}));
    // Each classic pcap record header holds the second, zero microseconds, then the captured and
    // original lengths. Both lengths are the octets plus the 12-octet serial header, which is all
    // zeros here.
    const auto serial = [&](const std::vector<std::uint8_t>& octets, int nSecond) {
        const auto n = static_cast<int>(octets.size() + 12);
        rtac += Octets(Bytes({nSecond, 0, 0, 0, 0, 0, 0, 0, n, 0, 0, 0, n, 0, 0, 0}));
        rtac += std::string(12, '\0') + Octets(octets);
    };
    serial(read, 1);
    serial(response, 2);
    EXPECT_EQ(Seen(Read(rtac)), (std::vector<std::string>{"serial => F " + std::string(kRead),
                                                           "serial <= F " + std::string(kResponse)}));
}

TEST(DecodeInputTest, TcpIsPutBackPerConnectionBySequenceNumber)
{
    // Every case sends to the outstation from the default master port, so all expected lines share
    // this prefix.
    const std::string to = "tcp 10.0.0.5:20000/10.0.0.1:49152 => ";
    const std::string read = kRead;
    struct Case {
        const char* pszName;
        std::vector<std::vector<std::uint8_t>> packets;
        std::vector<std::string> seen;
    } const cases[] = {
        {"a retransmitted segment is read once",
         {TcpPacket(true, 100, FromHex(kRead)), TcpPacket(true, 100, FromHex(kRead)), TcpPacket(true, 118, FromHex(kRead))},
         {to + "F " + read, to + "F " + read}},
        {"a retransmission that overlaps and goes on gives only its new octets",
         {TcpPacket(true, 100, Part(kRead, 0, 10)), TcpPacket(true, 100, FromHex(kRead))},
         {to + "F " + read}},
        {"segments out of order are put back in order",
         {TcpPacket(true, 82, FromHex(kRead)), TcpPacket(true, 107, Part(kRead, 7)), TcpPacket(true, 100, Part(kRead, 0, 7))},
         {to + "F " + read, to + "F " + read}},
        {"octets not captured are said, and the next frame read after them",
         {TcpPacket(true, 100, Part(kRead, 0, 7)), TcpPacket(true, 118, FromHex(kRead))},
         {to + "T 05 64 0B C4 36 00 AE", to + "G 11", to + "F " + read}},
        {"sequence numbers that wrap",
         {TcpPacket(true, 0xFFFFFFFC, Part(kRead, 0, 7)), TcpPacket(true, 3, Part(kRead, 7))},
         {to + "F " + read}},
    };
    // Tracing the cases: seq 100, 100 again, then 118 (100 + 18) gives two frames. 10 octets at
    // 100 followed by 18 at 100 adds only octets 10 to 17. Seq 82 (ending at 100), 107 and 100 are
    // put back as 82, 100, 107. 7 octets at 100 end at 107, so the 11 octets before 118 are a gap
    // and the 7 a cut frame. 0xFFFFFFFC plus 7 wraps to 3.
    for (const Case& c : cases)
        EXPECT_EQ(Seen(Read(Pcapng(c.packets))), c.seen) << c.pszName;

    // Two connections to the one outstation, their segments interleaved: each its own stream.
    const std::vector<LineRecord> two = Read(Pcapng({TcpPacket(true, 1, Part(kRead, 0, 9), 0xC000),
                                                     TcpPacket(true, 500, Part(kRead, 0, 4), 0xC001),
                                                     TcpPacket(true, 10, Part(kRead, 9), 0xC000),
                                                     TcpPacket(true, 504, Part(kRead, 4), 0xC001)}));
    EXPECT_EQ(Seen(two), (std::vector<std::string>{"tcp 10.0.0.5:20000/10.0.0.1:49152 => F " + read,
                                                   "tcp 10.0.0.5:20000/10.0.0.1:49153 => F " + read}));
}

TEST(DecodeInputTest, OtherPortsAreReadWhenAskedAndACaptureWithoutDnp3SaysSo)
{
    // DNP3 to port 20001: nothing at 20000, the frame with --port 20001.
    std::vector<std::uint8_t> packet = TcpPacket(true, 1, FromHex(kRead));
    // In a packet to the outstation its port is the second one, octets 36–37. The value 0x4E20 is
    // 20000, so a low octet of 0x21 makes 20001.
    packet[37] = 0x21;  // destination port 20001
    const std::string file = Pcapng({packet});
    std::vector<LineRecord> records;
    std::string reason;
    // A capture with nothing on the ports looked at still reads successfully; the empty result is
    // explained through reason.
    EXPECT_TRUE(ReadRecords(file, records, reason));
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(reason, "no DNP3 in the capture (UDP or TCP port 20000, or serial)");
    ReadOptions options;
    options.Ports = {20001, 20002};
    reason.clear();
    // With 20001 among the ports the frame is found, and reason stays empty because DNP3 was
    // present.
    EXPECT_TRUE(ReadRecords(file, records, reason, options));
    EXPECT_EQ(reason, "");
    EXPECT_EQ(Seen(records), (std::vector<std::string>{"tcp 10.0.0.5:20001/10.0.0.1:49152 => F " + std::string(kRead)}));

    // A linktype not read here (147, a user's own).
    std::string user = Octets(Bytes({0xD4, 0xC3, 0xB2, 0xA1, 2, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 147, 0, 0, 0}));
    // This one record's two octets are never looked at, because the linktype is unknown. The read
    // still succeeds, with the reason set.
    user += Octets(Bytes({1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 0x05, 0x64}));
    records.clear();
    reason.clear();
    EXPECT_TRUE(ReadRecords(user, records, reason));
    EXPECT_EQ(reason, "linktype 147 is not one read here: nothing decoded");
}

TEST(DecodeInputTest, CaptureFilesAndHexGiveTheFramesTheyShow)
{
    // A receive window's text: answers split over lines, a time-out note, noise.
    const std::string capture = EncodeCapture("=> " + std::string(kRead) + " \r\n<= 05 64 0A 44 AE 0C 36 00 \r\nBF D6 C0 C0 "
                                              "81 00 00 9C E8 \r\nReceiving TimeOut !\r\nR> " + std::string(kRead) + " \r\n<= 00 ");
    EXPECT_EQ(DetectInput(capture), InputKind::Capture);
    EXPECT_EQ(Seen(Read(capture)), (std::vector<std::string>{"capture => F " + std::string(kRead),
                                                              "capture <= F " + std::string(kResponse),
                                                              "capture => F " + std::string(kRead), "capture <= N 00"}));
    // A window that dropped its oldest text: the first frame lost its "=> ", its DIR bit
    // still says the master sent it.
    EXPECT_EQ(Seen(Read(EncodeCapture("0C BA 7A C0 C0 01 3C 02 06 54 E0 \r\n=> " + std::string(kRead) + " \r\n<= "))),
              (std::vector<std::string>{"capture <= N 0C BA 7A C0 C0 01 3C 02 06 54 E0", "capture => F " + std::string(kRead)}));
    // Text that begins straight with a frame and no arrow still gives it as sent. A trailing empty
    // "<= " adds no record.
    EXPECT_EQ(Seen(Read(EncodeCapture(std::string(kRead) + " \r\n<= " + std::string(kResponse) + " \r\n"))),
              (std::vector<std::string>{"capture => F " + std::string(kRead), "capture <= F " + std::string(kResponse)}));
    // Plain hex accepts comment lines starting with #, octets grouped without spaces and comma
    // lists with 0x prefixes. The two frames come out sent and then received.
    EXPECT_EQ(Seen(Read("# a read and its answer\n0564 0BC4 3600 AE0C BA7A C0C0 013C 0206 54E0\n0x05,0x64,0x0A,0x44,0xAE,"
                        "0x0C,0x36,0x00,0xBF,0xD6,0xC0,0xC0,0x81,0x00,0x00,0x9C,0xE8\n")),
              (std::vector<std::string>{"hex => F " + std::string(kRead), "hex <= F " + std::string(kResponse)}));
    // A non-hex digit, an odd count of digits, and input that opens like a pcapng section header
    // but is not one each fail the read and give no records.
    EXPECT_TRUE(Read("05 64 0G\n", false).empty());
    EXPECT_TRUE(Read("05 6\n", false).empty());
    EXPECT_TRUE(Read(std::string("\x0A\x0D\x0D\x0A", 4) + "broken", false).empty());
}

TEST(DecodeInputTest, AFileThatCannotBeReadIsOneLineOnStderrAndTheRestIsDone)
{
    const std::string good = TempPath("good.hex");
    WriteOctets(good, std::string(kRead) + "\n");
    const std::string missing = TempPath("missing.hex");
    const std::string out = TempPath("out.txt");
    const std::string err = TempPath("err.txt");
    const std::string empty = TempPath("empty.hex");
    WriteOctets(empty, "");
    const std::string directory = std::filesystem::temp_directory_path().string();
    // One run gets four inputs: a missing file, a directory, an empty file and a good one. Each
    // fault gives one stderr line, in argument order, and the good file is still decoded. The exit
    // status is still 1.
    const int nStatus = std::system((std::string(QUELT_DECODE_PROGRAM) + " --csv " + missing + " " + directory + " " +
                                     empty + " " + good + " >" + out + " 2>" + err).c_str());
    ASSERT_TRUE(WIFEXITED(nStatus));
    EXPECT_EQ(WEXITSTATUS(nStatus), 1);
    EXPECT_EQ(ReadOctets(err), "quelt-decode: " + missing + ": No such file or directory\n" +
                                   "quelt-decode: " + directory + ": Is a directory\n" +
                                   "quelt-decode: " + empty + ": empty\n");
    // In this row the port column is "hex", the kind of input, and the first column is "-".
    EXPECT_EQ(ReadOctets(out), std::string(CsvHeader()) + "\n-,,hex,sent,18,UNCONFIRMED_USER_DATA,54,3246,ok,FIR FIN seq 0,READ,0,,60.2\n");
    EXPECT_NE(CommandOutput(std::string(QUELT_DECODE_PROGRAM) + " --help").find("--csv"), std::string::npos);
    for (const std::string& path : {good, empty, out, err})
        std::filesystem::remove(path);
}
