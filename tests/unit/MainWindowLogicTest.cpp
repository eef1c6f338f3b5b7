/*
 * Checks the main window's logic that needs no window: which pause-menu items are enabled and what
 * they read, how channel-dialog list positions translate to stored channel values and back
 * (including a TCP line carried on COM2), and how an integer field's text is read against a range.
 * The channel tests depend on the global configuration and the port-device map, so they call
 * SetConfigDefaults and ResetPortDevices before relying on either.
 */
#include <gtest/gtest.h>

#include <string>

#include "channel/PortMap.h"
#include "core/Config.h"
#include "dialog/IntegerField.h"
#include "ui/ChannelSettings.h"
#include "ui/PauseState.h"

TEST(PauseStateTest, GroupItemsFollowTheFourFlags)
{
    // Each mask is one combination of paused windows, with bit w pausing window w; mask 5 (binary
    // 0101) pauses windows 0 and 2, so nPaused is 2.
    for (int nMask = 0; nMask < 1 << kPauseWindows; ++nMask) {
        int flags[kPauseWindows] = {};
        int nPaused = 0;
        for (int w = 0; w < kPauseWindows; ++w) {
            flags[w] = nMask >> w & 1;
            nPaused += flags[w];
        }
        const PauseGroupState s = ComputePauseGroupState(flags);
        // Pause-all stays enabled while any window still runs, and continue-all while any is
        // paused, so a mixed mask such as 5 enables both.
        EXPECT_EQ(s.bPauseAllEnabled, nPaused < kPauseWindows) << nMask;
        EXPECT_EQ(s.bContinueAllEnabled, nPaused > 0) << nMask;
    }
}

TEST(PauseStateTest, EachItemNamesWhatItDoesNext)
{
    const struct {
        PauseWindow window;
        int nId, nPosition;
        const char* running;
        const char* paused;
    } cases[] = {
        {PAUSE_RECV, 32781, 0, "接收暂停显示", "接收继续显示"},
        {PAUSE_SEND, 32783, 2, "发送暂停显示", "发送继续显示"},
        {PAUSE_RESULT, 32785, 4, "结果暂停刷新", "结果继续刷新"},
        {PAUSE_ANALYSIS, 32834, 6, "分析暂停显示", "分析继续显示"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kPauseItems[c.window].nId, c.nId);
        EXPECT_EQ(kPauseItems[c.window].nPosition, c.nPosition);
        // The second argument is the paused flag: a running window's item shows the pausing text
        // and a paused window's the continuing one, so each item names what a click would do.
        EXPECT_STREQ(PauseItemText(c.window, 0), c.running);
        EXPECT_STREQ(PauseItemText(c.window, 1), c.paused);
    }
}

TEST(ChannelSettingsTest, TranslationBothWays)
{
    const std::string kSerial = "/dev/ttyS1";
    // Position -> value for every list, and back.
    const struct {
        ChannelChoice choice;
        ChannelWords words;
    } cases[] = {
        {ChannelChoice::Serial(0, 0, 0, 0, 0), {300, 8, 1, 0, COM1, kSerial, 60}},
        {ChannelChoice::Serial(1, 1, 1, 1, 1), {600, 7, 2, 1, COM2, kSerial, 60}},
        {ChannelChoice::Serial(2, 2, 2, 2, 1), {1200, 6, 0, 2, COM2, kSerial, 60}},
        {ChannelChoice::Serial(3, 3, 2, 0, 0), {2400, 5, 0, 0, COM1, kSerial, 60}},
        {ChannelChoice::Serial(4, 0, 2, 0, 0), {4800, 8, 0, 0, COM1, kSerial, 60}},
        {ChannelChoice::Serial(5, 0, 2, 0, 0), {9600, 8, 0, 0, COM1, kSerial, 60}},
    };
    // Every field the choice should supply is preset to -5, so a value copied through from the
    // current words instead of translated would show; the expected keep-alive of 60 against -5
    // shows that the choice supplies it too.
    const ChannelWords unused{-5, -5, -5, -5, -5, kSerial, -5};
    for (const auto& c : cases) {
        // Positions and stored values need not coincide: in the third list, position 2 stores 0
        // and position 0 stores 1, while the fourth list stores its position unchanged.
        EXPECT_EQ(WordsFromChoice(c.choice, unused), c.words) << c.words.nBaudRate;
        EXPECT_EQ(ChoiceFromWords(c.words), c.choice) << c.words.nBaudRate;
    }

    SetConfigDefaults();  // "1200", "8", "NONE", "1", COM2
    ResetPortDevices();
    EXPECT_EQ(ChoiceFromWords(CurrentChannelWords()), ChannelChoice::Serial(2, 0, 2, 0, 1));
    EXPECT_STREQ(kParityEntries[2], "NONE");
    EXPECT_STREQ(kStopBitsEntries[1], "1.5");

    // A value without an entry is no selection; no selection keeps the current value.
    EXPECT_EQ(ChoiceFromWords({19200, 9, 3, 5, 2, kSerial, 60}), ChannelChoice{});
    const ChannelWords current{1200, 8, 0, 0, COM2, kSerial, 60};
    // An empty ChannelChoice, which is what ChoiceFromWords returns for a value with no entry,
    // leaves the current words untouched rather than writing defaults.
    EXPECT_EQ(WordsFromChoice(ChannelChoice{}, current), current);
}

TEST(ChannelSettingsTest, ATcpLineIsTheEnginesCom2AndTheSerialDeviceComesBack)
{
    ResetPortDevices();
    // The serial device is mapped to COM2 first, so WordsFromChoice has one to remember when the
    // TCP line takes COM2 over.
    MapPortDevice(COM2, "/dev/ttyUSB1");
    const ChannelWords serial{1200, 8, 0, 0, COM1, "/dev/ttyUSB1", 60};
    ChannelChoice tcp = ChoiceFromWords(serial);
    tcp.bTcp = true;
    tcp.Host = "fe80::1";
    tcp.nTcpPort = 20001;
    tcp.nKeepAliveSeconds = 30;
    const ChannelWords words = WordsFromChoice(tcp, serial);
    EXPECT_EQ(words.nComPort, COM2) << "COM1 stays serial";
    // Host and port are folded into one device string, with the IPv6 address in brackets so that
    // its colons stay apart from the port.
    EXPECT_EQ(words.Com2Device, "tcp://[fe80::1]:20001");
    EXPECT_EQ(words.nKeepAliveSeconds, 30);
    const ChannelChoice back = ChoiceFromWords(words);
    EXPECT_TRUE(back.bTcp);
    EXPECT_EQ(back.Host, "fe80::1");
    EXPECT_EQ(back.nTcpPort, 20001);

    // Mapping the TCP address onto COM2, as applying the words would, checks that switching back
    // still yields the earlier serial device rather than the address now mapped there.
    MapPortDevice(COM2, words.Com2Device);
    ChannelChoice again = back;
    again.bTcp = false;
    EXPECT_EQ(WordsFromChoice(again, words).Com2Device, "/dev/ttyUSB1") << "the serial device it had";
    ResetPortDevices();
}

TEST(IntegerFieldTest, ReadsLikeTheFrameworksDataExchange)
{
    const std::string notInteger = "Please enter an integer.";
    const std::string scan = "Please enter an integer between 1 and 60.";
    const struct {
        const char* text;
        int nValue;
        std::string error;
    } cases[] = {
        {"1", 1, ""},          {"60", 60, ""},          {" 7 ", 7, ""},       {"+5", 5, ""},
        {"0", 0, scan},        {"61", 0, scan},         {"-3", 0, scan},      {"99999999999999", 0, scan},
        {"", 0, notInteger},   {"  ", 0, notInteger},   {"12a", 0, notInteger}, {"-", 0, notInteger},
        {"1 2", 0, notInteger}, {"0x10", 0, notInteger},
    };
    for (const auto& c : cases) {
        // Surrounding spaces and a leading plus are accepted, while inner spaces, letters or a hex
        // prefix make the text no integer; a number too large for int still gets the range message
        // rather than the not-an-integer one.
        const IntegerFieldResult r = ReadIntegerField(c.text, 1, 60);
        EXPECT_EQ(r.Error, c.error) << '"' << c.text << '"';
        if (c.error.empty()) {
            EXPECT_EQ(r.nValue, c.nValue) << c.text;
        }
    }
    // The bounds in the message come from the arguments: here 65536 is checked against an upper
    // bound of 65535.
    EXPECT_EQ(ReadIntegerField("65536", 1, 65535).Error, "Please enter an integer between 1 and 65535.");
}
