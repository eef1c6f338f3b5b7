/*
 * Checks three parts of startup configuration: the defaults SetConfigDefaults writes into the
 * global config words, the parsing of command-line options into a CommandLine with a one-line
 * Error, and the choice of interface language. Each parse is independent. ChosenLanguage takes an
 * already parsed line and the environment value as arguments, so no real environment is read.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "core/Config.h"

TEST(ConfigTest, FreshStartDefaults)
{
    // Two words are moved away from their defaults first, so the check shows that
    // SetConfigDefaults overwrites values, not merely that they start out right.
    g_nBaudRate = 9600;
    g_nComPort = COM1;
    SetConfigDefaults();
    const struct {
        const char* name;
        // Held by reference, so each load reads the global word itself after the reset.
        const ConfigWord& word;
        int nExpected;
    } cases[] = {
        {"port", g_nComPort, COM2},          {"baud", g_nBaudRate, 1200},
        {"data bits", g_nDataBits, 8},       {"parity", g_nParity, 0},
        {"stop bits", g_nStopBits, 0},       {"ask mode", g_nAskMode, ASK_MANUAL},
        {"call mode", g_nCallMode, CALL_BY_CLASS}, {"scan period", g_nScanPeriod, 3},
        {"rtu", g_nRtuAddress, 54},          {"master", g_nMasterAddress, 3246},
        {"yx", g_nYxPoints, 128},            {"yc", g_nYcPoints, 128},
        {"ym", g_nYmPoints, 64},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.word.load(), c.nExpected) << c.name;
}

TEST(CommandLineTest, OptionsAndErrors)
{
    // Errors here include an option missing its value, an empty device, an unknown option, a bare
    // path, --demo with a device, record limits without --record or with a zero or non-numeric
    // size, a TCP port of 99999, a TCP address on COM1, and --tcp without --demo.
    const struct {
        std::vector<std::string> args;
        bool bHelp;
        std::string com1, com2;
        bool bError;
    } cases[] = {
        {{}, false, "", "", false},
        {{"--help"}, true, "", "", false},
        {{"-h"}, true, "", "", false},
        {{"--com1", "/dev/pts/3", "--com2", "/dev/pts/4"}, false, "/dev/pts/3", "/dev/pts/4", false},
        {{"--com2", "/dev/ttyUSB0"}, false, "", "/dev/ttyUSB0", false},
        {{"--com1"}, false, "", "", true},
        {{"--com2", ""}, false, "", "", true},
        {{"--baud", "9600"}, false, "", "", true},
        {{"/dev/ttyS0"}, false, "", "", true},
        {{"--demo"}, false, "", "", false},
        {{"--demo", "--com2", "/dev/pts/4"}, false, "", "", true},
        {{"--record"}, false, "", "", true},
        {{"--record", "a.pcapng", "--record-max-mb", "0"}, false, "", "", true},
        {{"--record", "a.pcapng", "--record-max-mb", "12x"}, false, "", "", true},
        {{"--record-max-mb", "10"}, false, "", "", true},
        {{"--record", "a.pcapng", "--record-files", "3"}, false, "", "", true},
        {{"--record", "a.pcapng", "--record-max-mb", "10", "--record-files", "3", "--auto"}, false, "", "", false},
        {{"--com2", "tcp://10.0.0.5"}, false, "", "tcp://10.0.0.5", false},
        {{"--com2", "tcp://[fe80::1]:20001"}, false, "", "tcp://[fe80::1]:20001", false},
        {{"--com2", "tcp://10.0.0.5:99999"}, false, "", "", true},
        {{"--com1", "tcp://10.0.0.5"}, false, "", "", true},  // COM1 stays serial
        {{"--tcp"}, false, "", "", true},                      // only for the demo
        {{"--demo", "--tcp"}, false, "", "", false},
    };
    for (const auto& c : cases) {
        const CommandLine cl = ParseCommandLine(c.args);
        const std::string where = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(cl.bHelp, c.bHelp) << where;
        // A non-empty Error is the only failure signal; devices are compared only on success, and
        // any error must fit on one line.
        EXPECT_EQ(!cl.Error.empty(), c.bError) << where;
        if (!c.bError) {
            EXPECT_EQ(cl.Devices[0], c.com1) << where;
            EXPECT_EQ(cl.Devices[1], c.com2) << where;
        } else {
            EXPECT_EQ(cl.Error.find('\n'), std::string::npos) << "one line: " << cl.Error;
        }
    }
    EXPECT_TRUE(ParseCommandLine({"--demo"}).bDemo);
    EXPECT_TRUE(ParseCommandLine({"--demo", "--verbose"}).bVerbose);
    EXPECT_TRUE(ParseCommandLine({"--version"}).bVersion);
    // Options may come in any order: --auto before --record still yields the path, a size of 10
    // and a file count of 3.
    const CommandLine ring = ParseCommandLine({"--auto", "--record", "a.pcapng", "--record-max-mb", "10", "--record-files", "3"});
    EXPECT_TRUE(ring.bAuto);
    EXPECT_EQ(ring.RecordPath, "a.pcapng");
    EXPECT_EQ(ring.nRecordMaxMb, 10);
    EXPECT_EQ(ring.nRecordFiles, 3);
    EXPECT_EQ(ParseCommandLine({"--alarm-log", "/tmp/alarms.log"}).AlarmLog, "/tmp/alarms.log");
    EXPECT_EQ(ParseCommandLine({"--alarm-log"}).Error, "option --alarm-log needs a FILE");
    EXPECT_EQ(ParseCommandLine({}).AlarmLog, "");
    EXPECT_EQ(ParseCommandLine({"--conformance", "out", "--control-points", "0-3,7"}).ControlPoints, "0-3,7");
    EXPECT_EQ(ParseCommandLine({"--conformance"}).Error, "option --conformance needs a DIR");
    EXPECT_EQ(ParseCommandLine({"--conformance", "out", "--control-points"}).Error,
              "option --control-points needs a LIST");
    // Options that belong to --conformance are errors without it, and --field-wait must lie
    // between 1 and 600.
    EXPECT_EQ(ParseCommandLine({"--control-points", "0"}).Error, "--control-points belongs to --conformance DIR");
    EXPECT_EQ(ParseCommandLine({"--conformance", "out", "--field-wait", "90"}).nFieldWaitS, 90);
    EXPECT_EQ(ParseCommandLine({"--conformance", "out", "--field-wait", "0"}).Error,
              "option --field-wait needs a number from 1 to 600");
    EXPECT_EQ(ParseCommandLine({"--field-wait", "9"}).Error, "--field-wait belongs to --conformance DIR");
    EXPECT_FALSE(ParseCommandLine({}).bUtcTime);
    EXPECT_FALSE(ParseCommandLine({"--time", "month"}).bUtcTime);
    EXPECT_TRUE(ParseCommandLine({"--demo", "--time", "utc"}).bUtcTime);
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{{"--time"}, {"--time", "UTC"}})
        EXPECT_EQ(ParseCommandLine(bad).Error, "option --time needs month or utc");
    // rfind starting at position 0 can only match at the beginning, so this checks that the text
    // starts with the name, the version and a newline.
    EXPECT_EQ(VersionText().rfind(std::string("quelt ") + QUELT_VERSION + "\n", 0), 0u);
}

// The language: --lang first, then QUELT_LANG, then Chinese; never the system's locale.
TEST(CommandLineTest, LanguageFromTheOptionOrTheEnvironment)
{
    // An empty environment value counts as unset. --lang overrides any environment value, even an
    // unsupported one. A locale-like value is refused with a warning, and Chinese is used.
    const struct {
        std::vector<std::string> args;
        const char* pszEnvironment;
        const char* language;
        bool bWarned;
    } cases[] = {
        {{}, nullptr, "zh", false},
        {{}, "", "zh", false},
        {{}, "en", "en", false},
        {{"--lang", "zh"}, "en", "zh", false},
        {{"--lang", "en"}, nullptr, "en", false},
        {{}, "en_US.UTF-8", "zh", true},  // a locale is not a choice of ours
        {{"--lang", "en"}, "fr", "en", false},
    };
    for (const auto& c : cases) {
        const CommandLine cl = ParseCommandLine(c.args);
        ASSERT_EQ(cl.Error, "");
        std::string warning;
        EXPECT_EQ(ChosenLanguage(cl, c.pszEnvironment, warning), c.language)
            << (c.pszEnvironment ? c.pszEnvironment : "-");
        EXPECT_EQ(!warning.empty(), c.bWarned) << warning;
    }
    // Values are matched exactly, so upper-case EN is rejected just like the unsupported de.
    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{"--lang"}, {"--lang", "EN"}, {"--lang", "de"}})
        EXPECT_EQ(ParseCommandLine(bad).Error, "option --lang needs zh or en");
}
