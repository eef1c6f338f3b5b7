/*
 * Checks that DetailLines, fed the decoder's description of one received record, gives one line
 * per link header, user data, transport, application header, object and point. Each line is a
 * Chinese label, then the decoder's protocol terms in parentheses. A frame whose header CRC fails,
 * and bytes that form no frame, each come out as a single line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decode/Frame.h"
#include "monitor/DetailWording.h"
#include "support/Frames.h"
#include "support/Hex.h"

namespace {

// Wraps the octets in a record of the given kind, always marked received. It describes the record
// with a fresh CStreamDecoder, so nothing carries over between calls.
std::vector<std::string> Lines(const std::string& hex, qdec::RecordKind kind = qdec::RecordKind::Frame)
{
    qdec::LineRecord r;
    r.kind = kind;
    r.dir = qdec::Direction::Received;
    r.Octets = FromHex(hex);
    return DetailLines(qdec::CStreamDecoder().Describe(r));
}

}  // namespace

TEST(DetailWordingTest, EachLineIsItsChineseLabelThenTheProtocolsTermsInParentheses)
{
    // A response with IIN1.4, a binary input event and an analog change event.
    EXPECT_EQ(Lines(FrameHex(0x44, 3246, 54,
                             "C1 E5 81 10 00 02 02 28 01 00 03 00 81 00 00 00 00 00 00 20 02 28 01 00 07 00 01 10 00")),
              (std::vector<std::string>{
                  "链路层 用户数据 (link 05 64 len 34  ctrl 44 PRM FCB=0 FCV=0  UNCONFIRMED_USER_DATA (4)  dest 3246  "
                  "src 54  header CRC ok)",
                  "用户数据 (user data 29 octets in 2 blocks, CRC ok)",
                  "传输层 (transport C1 FIR FIN seq 1)",
                  "应用层 响应  需要对时 (application E5 FIR FIN CON seq 5  RESPONSE (129)  IIN 1000 NEED_TIME)",
                  "对象 遥信变位 (2.2 Binary Input Event - With Absolute Time  qualifier 28 (count 1, 2-octet index))",
                  "点 3 (value 1  time 00:00:00.000 (raw 0)  flags 81 ONLINE)",
                  "对象 遥测变化 (32.2 Analog Input Event - 16-bit  qualifier 28 (count 1, 2-octet index))",
                  "点 7 (value 16  flags 01 ONLINE)",
              }));
    // Class objects by their class; a fault is said to be one.
    EXPECT_EQ(Lines(FrameHex(0xC4, 54, 3246, "C0 C5 01 3C 02 06"))[4],
              "对象 类1 (60.2 Class Objects - Class 1 Data  qualifier 06 (all))");
    // These are the octets of the link reset with its last CRC octet changed (08 for 07), so the
    // header check fails. No layer above the link is decoded, leaving one line.
    const std::vector<std::string> spoilt = Lines("05 64 05 C0 36 00 AE 0C A7 08");
    ASSERT_EQ(spoilt.size(), 1u);
    // rfind from position 0 returning 0 tests that the line starts with this prefix; the rest of
    // the line is left unchecked.
    EXPECT_EQ(spoilt[0].rfind("链路层 复位 (link 05 64 len 5  ctrl C0", 0), 0u) << spoilt[0];
    // A noise record is counted in octets, three here, and is not decoded as a frame.
    EXPECT_EQ(Lines("00 11 22", qdec::RecordKind::Noise),
              std::vector<std::string>{"噪声 3 字节 (noise between frames: not a link frame)"});
}
