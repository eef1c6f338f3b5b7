// The control points an engineer types for a conformance run.
#include <gtest/gtest.h>

#include "conform/PointList.h"

namespace {

// Every accepted text parses to sorted points with duplicates dropped, and PointListText writes
// them back in one canonical form: "7,0-3" and "0-3, 7" both give {0, 1, 2, 3, 7} and print as
// "0-3, 7".
TEST(PointListTest, NumbersAndRangesInOrderEachOnce)
{
    const struct {
        const char* text;
        std::vector<int> points;
        const char* back;
    } cases[] = {
        {"", {}, ""},
        {"   ", {}, ""},
        {"7", {7}, "7"},
        {"0-3, 7", {0, 1, 2, 3, 7}, "0-3, 7"},
        {"7,0-3", {0, 1, 2, 3, 7}, "0-3, 7"},
        {"5 3 4 5", {3, 4, 5}, "3-5"},
        {" 2 - 4 ,9,", {2, 3, 4, 9}, "2-4, 9"},
        {"65535", {65535}, "65535"},
    };
    for (const auto& c : cases) {
        // The 99 set beforehand must be gone after a successful parse, so the call replaces the
        // vector rather than appending to it.
        std::vector<int> points{99};
        std::string error;
        ASSERT_TRUE(ParsePointList(c.text, 65535, points, error)) << c.text << ": " << error;
        EXPECT_EQ(points, c.points) << c.text;
        EXPECT_EQ(PointListText(points), c.back) << c.text;
    }
}

TEST(PointListTest, AnythingElseIsRefusedWithWhereAndLeavesThePoints)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"a", "点号表 \"a\" 有误: 第 1 个字符处应为 0 到 99 的点号"},
        {"1,,2", "点号表 \"1,,2\" 有误: 第 3 个字符处应为 0 到 99 的点号"},
        {"-3", "点号表 \"-3\" 有误: 第 1 个字符处应为 0 到 99 的点号"},
        {"100", "点号表 \"100\" 有误: 第 4 个字符处应为 0 到 99 的点号"},
        {"99999999999999999999", "点号表 \"99999999999999999999\" 有误: 第 4 个字符处应为 0 到 99 的点号"},
        {"5-2", "点号表 \"5-2\" 有误: 第 4 个字符处的范围不对"},
        {"5-", "点号表 \"5-\" 有误: 第 3 个字符处的范围不对"},
        {"3;4", "点号表 \"3;4\" 有误: 第 2 个字符处应为 0 到 99 的点号"},
    };
    for (const auto& c : cases) {
        // On a refusal the list must still hold {1, 2}: a failed parse leaves the caller's points
        // untouched.
        std::vector<int> points{1, 2};
        std::string error;
        // With a maximum of 99, the error names the allowed range and the character position of
        // the fault, counted from 1.
        EXPECT_FALSE(ParsePointList(c.text, 99, points, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(points, (std::vector<int>{1, 2})) << c.text;
    }
    std::vector<int> points;
    std::string error;
    // Every point here lies within 65535, yet the 65536 points of the range exceed the 256-point
    // limit.
    EXPECT_FALSE(ParsePointList("0-65535", 65535, points, error));
    EXPECT_EQ(error, "点号表 \"0-65535\" 多于 256 个点");
}

}  // namespace
