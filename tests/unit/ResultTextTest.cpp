/*
 * Tests BuildResultText, which turns an RTU address and a point table into CRLF-ended sections for
 * YX, YC and YM points, ending with an empty line. Each test fills a local Image, takes a view
 * over its arrays through Slot, and compares the whole text or searches it for pieces.
 */
#include <gtest/gtest.h>

#include "response/ResultText.h"

namespace {

// A private image slot: the text depends only on what it is given.
struct Image {
    YXPoint yx[kPointCapacity] = {};
    YCPoint yc[kPointCapacity] = {};
    YMPoint ym[kPointCapacity] = {};
    // The counts say how many entries of each array the text covers; the arrays themselves are
    // always kPointCapacity long.
    RtuPointTable Slot(int nYX, int nYC, int nYM) { return {nYX, yx, nYC, yc, nYM, ym}; }
};

}  // namespace

TEST(ResultTextTest, ExactLayout)
{
    Image image;
    image.yx[0].byState = 1;
    image.yx[9].byState = 3;  // only bit 0 counts
    image.yc[0].nValue = -5;
    image.yc[2].nValue = -32768;
    image.yc[3].nValue = 32767;
    image.ym[1].dwValue = 4'000'000'000u;
    // Ten YX points make G00 for points 0 to 7 and a two-digit G01 for points 8 and 9. YC values
    // are signed and padded to five digits, so 0 reads +00000.
    EXPECT_EQ(BuildResultText(54, image.Slot(10, 4, 2)),
              "RTUID=54\r\n"
              "YX Point Number=10\r\n"
              "G00=10000000 G01=01\r\n"
              "YC Point Number=4\r\n"
              "P000=-00005 P001=+00000 P002=-32768 P003=+32767 \r\n"
              "YM Point Number=2\r\n"
              "P00=0 P01=4000000000 \r\n"
              "\r\n");
}

TEST(ResultTextTest, TheOutputsStatusFollowsTheInputsItActsOnOnlyWhenReported)
{
    Image image;
    RtuPointTable slot = image.Slot(2, 1, 1);
    // Relays add a status section after the YX points and setpoints after the YC points; each
    // counts its own entries.
    slot.Outputs.Relays = {{0, 0x81}, {7, 0x01}};
    slot.Outputs.Setpoints = {{2, {2, -1234}}, {3, {3, 12.5}}};
    EXPECT_EQ(BuildResultText(54, slot),
              "RTUID=54\r\n"
              "YX Point Number=2\r\n"
              "G00=00\r\n"
              "遥控状态 Point Number=2\r\n"
              "P000=1 P007=0 \r\n"
              "YC Point Number=1\r\n"
              "P000=+00000 \r\n"
              "遥调状态 Point Number=2\r\n"
              "P002=-1234 P003=12.5 \r\n"
              "YM Point Number=1\r\n"
              "P00=0 \r\n"
              "\r\n");
}

TEST(ResultTextTest, NumbersWidenPastTheirMinimumWidth)
{
    Image image;
    // Indices widen at their limits. 1024 YX points make 128 groups of eight, the last G127. YC
    // indices go from three digits to four at P1000, and YM indices from two to three at P100.
    const std::string text = BuildResultText(65535, image.Slot(1024, 1024, 1024));
    EXPECT_NE(text.find("RTUID=65535\r\n"), std::string::npos);
    EXPECT_NE(text.find(" G127=00000000\r\n"), std::string::npos);
    EXPECT_NE(text.find("P999=+00000 P1000=+00000 "), std::string::npos);
    EXPECT_NE(text.find("P99=0 P100=0 "), std::string::npos);
    EXPECT_NE(text.find("P1023=0 \r\n\r\n"), std::string::npos);
}
