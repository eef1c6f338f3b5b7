/*
 * Tests lang::Fill, which puts each argument at its numbered %n place. Also tests lang::translate,
 * which returns its own source text until a lookup installed through InstallLookup answers, then
 * keeps that answer for later calls with the same text.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "core/Translate.h"

namespace {

TEST(TranslateTest, FillPutsEachArgumentWhereItsNumberStands)
{
    const struct {
        std::string pattern;
        std::string text;
    } cases[] = {
        {"TCP 连接失败: %1, %2 秒后重试", "TCP 连接失败: refused, 5 秒后重试"},
        {"retry in %2 s after: %1", "retry in 5 s after: refused"},  // a translation's own order
        {"%1%1", "refusedrefused"},
        {"100%% %1", "100% refused"},
        {"%3 has no argument", "%3 has no argument"},  // left as it stands, never read past the arguments
        {"ends in %", "ends in %"},
        {"", ""},
    };
    // Every pattern gets the same two arguments, "refused" as %1 and 5 as %2. %% gives one percent
    // sign.
    for (const auto& c : cases)
        EXPECT_EQ(lang::Fill(c.pattern, std::string("refused"), 5), c.text) << c.pattern;
    EXPECT_EQ(lang::Fill("点号=%1", -1), "点号=-1");
}

// Lookup for the test: it upper-cases the source and answers "unknown" with an empty string, which
// translate takes as no answer.
std::string Upper(const char*, const char* source)
{
    std::string text = source;
    for (char& ch : text)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text == "UNKNOWN" ? std::string() : text;
}

TEST(TranslateTest, ATextIsItselfUntilALookupAnswersAndTheAnswerStaysValid)
{
    const char* pszSource = "link up";
    EXPECT_EQ(lang::translate("StatusLine", pszSource), pszSource);  // the very same text, no copy

    lang::InstallLookup(&Upper);
    const char* pszFirst = lang::translate("StatusLine", "link up");
    EXPECT_STREQ(pszFirst, "LINK UP");
    EXPECT_EQ(lang::translate("StatusLine", "link up"), pszFirst);  // asked once, kept for the run
    EXPECT_STREQ(lang::translate("StatusLine", "unknown"), "unknown");  // no answer: the text itself
    // With the lookup removed, translate gives the source text again.
    lang::InstallLookup(nullptr);
    EXPECT_STREQ(lang::translate("StatusLine", "link up"), "link up");
}

}  // namespace
