#pragma once
// A station profile: one station's settings kept in a readable file, so that each start
// need not begin from the defaults. It holds the line (serial settings or a TCP endpoint),
// the RTU's addresses, point counts, scan period and time convention, the ask and call
// modes, and the command queue. The file is INI text that Quelt writes and an engineer may
// edit; a file that does not parse, or holds a value out of its range, is refused with its
// line and value, and nothing of it is applied.
#include <string>
#include <string_view>
#include <vector>

#include "commands/CommandQueue.h"
#include "ui/ChannelSettings.h"
#include "ui/RtuSettings.h"

struct StationProfile {
    ChannelChoice line;  // as the channel dialog holds it: list positions, port, TCP fields
    RtuValues rtu;
    int nAskMode = 0;
    int nCallMode = 0;
    int nUnsolClasses = 0;  // enabled at the end of the automatic start-up; 0 none
    int nLinkTimeoutMs = 3000;
    int nAnswerTimeoutS = 0;  // 0: three scan periods
    int nSelectTimeoutS = 10;
    std::vector<CommandItem> queue;
    int nRunTimes = 1;  // 0 runs endlessly
    bool operator==(const StationProfile&) const = default;
};

// The settings in force now.
StationProfile CurrentProfile();

// The profile as the file's text.
std::string ProfileText(const StationProfile& profile);

// Reads a profile's text over the base: each key found replaces its value, a [queue]
// section replaces the queue. False, with "line N: key = value: why", at the first fault;
// the profile is then left as it was.
bool ParseProfile(std::string_view text, StationProfile& profile, std::string& error);

// The file's whole round: false with the reason ("FILE: ...") when it cannot be written
// (the old file then stays) or read, or when its text is refused.
bool SaveProfile(const std::string& path, const StationProfile& profile, std::string& error);
bool LoadProfile(const std::string& path, StationProfile& profile, std::string& error);

// While running: as confirming the three parameter dialogs would (the line re-programmed or
// the channels rebuilt where it changed), then the queue.
void ApplyProfile(const StationProfile& profile);
// At start, before the channels exist: the words only.
void ApplyProfileAtStart(const StationProfile& profile);
