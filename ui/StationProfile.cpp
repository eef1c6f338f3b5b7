/*
 * Converts station profiles between the settings in force, INI text and a parsed StationProfile.
 * CurrentProfile gathers the globals, the channel words and the command queue. ProfileText writes
 * them as [line], [rtu], [mode] and [queue] sections. ParseProfile reads such text line by line
 * over a base profile, checking each section, key and value against kKeys and ReadValue, and
 * writes the base only once every line has passed. ApplyProfile pushes a profile into the running
 * channels and globals; ApplyProfileAtStart sets only the words, before the channels exist.
 */
#include "ui/StationProfile.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "channel/PortMap.h"
#include "channel/TcpEndpoint.h"
#include "commands/CommandSyntax.h"
#include "core/Config.h"
#include "core/Translate.h"
#include "proto/AppNames.h"
#include "proto/FunctionCodes.h"

using lang::translate;

namespace {

// The position is the profile's port number: "COM1" reads as 0 and "COM2" as 1, and ProfileText
// writes the name at line.nPort.
constexpr const char* kPortEntries[2] = {"COM1", "COM2"};

// The keys each section may hold.
const std::map<std::string, std::vector<std::string>, std::less<>> kKeys = {
    {"line", {"type", "port", "baud", "data_bits", "parity", "stop_bits", "host", "tcp_port", "keep_alive"}},
    {"rtu", {"scan_period", "master_address", "rtu_address", "analog_inputs", "counters", "binary_inputs", "time_format"}},
    {"mode", {"ask", "call", "unsolicited", "link_timeout_ms", "answer_timeout", "select_timeout"}},
    {"queue", {"run_times", "command"}},
};

// The RTU fields by key, in RtuField order.
constexpr const char* kRtuKeys[kRtuFieldCount] = {"scan_period",   "master_address", "rtu_address",
                                                 "analog_inputs", "counters",       "binary_inputs"};

// Blanks are space, tab and carriage return, so a file with CRLF endings reads like one with LF.
// Text that is all blanks gives an empty view, and " a b\r" gives "a b".
std::string_view Trim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// A ';' or '#' after a blank starts a comment; no value of a profile holds one.
std::string_view WithoutComment(std::string_view value)
{
    // Starts at 1 because a blank must come first. "1,2#x" keeps its '#', while " auto ; note" is
    // cut at the ';', leaving " auto " for the caller's Trim.
    for (std::size_t i = 1; i < value.size(); ++i)
        if ((value[i] == ';' || value[i] == '#') && (value[i - 1] == ' ' || value[i - 1] == '\t'))
            return value.substr(0, i);
    return value;
}

template <std::size_t N>
std::string OneOf(const char* const (&entries)[N])
{
    // Joins the entries with commas, so {"serial", "tcp"} gives "serial, tcp", then fills the list
    // into the translated phrase.
    std::string list;
    for (const char* pszEntry : entries)
        list += (list.empty() ? "" : ", ") + std::string(pszEntry);
    return lang::Fill(translate("StationProfile", "%1 之一"), list);
}

std::string WholeNumber(int nMin, int nMax)
{
    return lang::Fill(translate("StationProfile", "%1 到 %2 的整数"), nMin, nMax);
}

bool ReadNumber(std::string_view text, int nMin, int nMax, int& nValue)
{
    int n = 0;
    // from_chars accepts a leading minus but no plus sign or blanks, and the whole text must be
    // used up. So "12a", an empty value, and a number beyond int or outside nMin..nMax all fail,
    // and nValue is then left untouched.
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || p != text.data() + text.size() || n < nMin || n > nMax)
        return false;
    nValue = n;
    return true;
}

template <std::size_t N>
int PositionIn(const char* const (&entries)[N], std::string_view text)
{
    // Exact, case-sensitive match; -1 when the text is not among the entries.
    for (std::size_t i = 0; i < N; ++i)
        if (text == entries[i])
            return static_cast<int>(i);
    return -1;
}

// One key's value into the profile; the expected form when the value does not fit.
std::string ReadValue(const std::string& section, const std::string& key, std::string_view value,
                      StationProfile& p, std::vector<CommandItem>& queue)
{
    // An empty return means the value was taken. ParseProfile has already checked that the key
    // belongs to the section.
    ChannelChoice& line = p.line;
    if (section == "line") {
        if (key == "type") {
            if (value != "serial" && value != "tcp")
                return OneOf({"serial", "tcp"});
            line.bTcp = value == "tcp";
        } else if (key == "port") {
            // The position is stored before it is checked, so a refused value leaves -1 in p. p is
            // a copy that ParseProfile drops on any fault, so the caller's profile never sees it.
            if ((line.nPort = PositionIn(kPortEntries, value)) < 0)
                return OneOf(kPortEntries);
        } else if (key == "baud") {
            if ((line.nBaudIdx = PositionIn(kBaudEntries, value)) < 0)
                return OneOf(kBaudEntries);
        } else if (key == "data_bits") {
            if ((line.nDataBitsIdx = PositionIn(kDataBitsEntries, value)) < 0)
                return OneOf(kDataBitsEntries);
        } else if (key == "parity") {
            if ((line.nParityIdx = PositionIn(kParityEntries, value)) < 0)
                return OneOf(kParityEntries);
        } else if (key == "stop_bits") {
            if ((line.nStopBitsIdx = PositionIn(kStopBitsEntries, value)) < 0)
                return OneOf(kStopBitsEntries);
        } else if (key == "host") {
            std::string host(value);
            // Brackets around an IPv6 literal are removed, so "[::1]" becomes "::1". "[]" is only
            // two characters long, so it is kept as it is and left to IsValidHost.
            if (host.size() > 2 && host.front() == '[' && host.back() == ']')
                host = host.substr(1, host.size() - 2);
            if (!IsValidHost(host))
                return translate("StationProfile", "主机名或IP地址");
            line.Host = host;
        } else if (key == "tcp_port") {
            if (!ReadNumber(value, 1, 65535, line.nTcpPort))
                return WholeNumber(1, 65535);
        } else if (key == "keep_alive") {
            if (!ReadNumber(value, 1, 3600, line.nKeepAliveSeconds))
                return WholeNumber(1, 3600);
        }
    } else if (section == "rtu") {
        // The key's position in kRtuKeys gives the field, and kRtuFields gives its bounds.
        // rtu_address = 70000 is therefore refused as a whole number from 1 to 65535.
        for (int f = 0; f < kRtuFieldCount; ++f) {
            if (key != kRtuKeys[f])
                continue;
            const IntegerField& field = kRtuFields[f].field;
            if (!ReadNumber(value, field.nMin, field.nMax, p.rtu.n[f]))
                return WholeNumber(field.nMin, field.nMax);
        }
        if (key == "time_format") {
            if (value != "month" && value != "utc")
                return OneOf({"month", "utc"});
            p.rtu.nTimeFormat = value == "utc" ? TIME_FORMAT_UTC : TIME_FORMAT_MONTH;
        }
    } else if (section == "mode") {
        if (key == "ask") {
            if (value != "auto" && value != "manual")
                return OneOf({"auto", "manual"});
            p.nAskMode = value == "auto" ? ASK_AUTO : ASK_MANUAL;
        } else if (key == "call") {
            if (value != "class" && value != "object")
                return OneOf({"class", "object"});
            p.nCallMode = value == "class" ? CALL_BY_CLASS : CALL_BY_OBJECT;
        } else if (key == "unsolicited") {
            // "off" leaves the mask at 0, which ProfileText writes back as "off"; any other value
            // must be a class list that ParseClassList turns into bits.
            std::uint8_t byClasses = 0;
            if (value != "off" && !ParseClassList(value, byClasses))
                return translate("StationProfile", "off 或类别列表, 如 1,2,3");
            p.nUnsolClasses = byClasses;
        } else if (key == "link_timeout_ms") {
            if (!ReadNumber(value, 500, 60000, p.nLinkTimeoutMs))
                return WholeNumber(500, 60000);
        } else if (key == "answer_timeout") {
            // 0 is allowed here: the profile reads it as three scan periods.
            if (!ReadNumber(value, 0, 600, p.nAnswerTimeoutS))
                return WholeNumber(0, 600);
        } else if (key == "select_timeout") {
            if (!ReadNumber(value, 1, 600, p.nSelectTimeoutS))
                return WholeNumber(1, 600);
        }
    } else if (section == "queue") {
        if (key == "run_times") {
            // 0 stands for an endless run, which is how CurrentProfile writes an endless queue.
            if (!ReadNumber(value, 0, 1024, p.nRunTimes))
                return WholeNumber(0, 1024);
        } else if (key == "command") {
            CommandItem item{};
            // The count is checked before the command is parsed, so once kMaxCommands are held,
            // any further command line is refused whatever it says. A syntax fault returns
            // ParseCommandSyntax's own message as the expected form.
            if (queue.size() >= static_cast<std::size_t>(kMaxCommands))
                return lang::Fill(translate("StationProfile", "至多 %1 条命令"), kMaxCommands);
            std::string error;
            if (!ParseCommandSyntax(value, item, error))
                return error;
            queue.push_back(item);
        }
    }
    return {};
}

std::string LineFault(int nLine, const std::string& what)
{
    return lang::Fill(translate("StationProfile", "第 %1 行: %2"), nLine, what);
}

// The RTU's values, the modes and the queue, the same at start and while running.
void ApplyAllButTheLine(const StationProfile& p)
{
    // Shared by both apply paths. The RTU values go first, so their point counts are set before
    // the modes, and the queue with its run count is loaded last.
    ApplyRtuValues(p.rtu);
    g_nAskMode = p.nAskMode;
    g_nCallMode = p.nCallMode;
    g_nUnsolClasses = p.nUnsolClasses;
    g_nLinkTimeoutMs = p.nLinkTimeoutMs;
    g_nAnswerTimeoutS = p.nAnswerTimeoutS;
    g_nSelectTimeoutS = p.nSelectTimeoutS;
    CommandQueue().Load(p.queue, p.nRunTimes);
}

}  // namespace

StationProfile CurrentProfile()
{
    StationProfile p;
    // The line is the current channel words turned back into dialog choices, so it matches what
    // the channel dialog would show.
    p.line = ChoiceFromWords(CurrentChannelWords());
    p.rtu = CurrentRtuValues();
    p.nAskMode = g_nAskMode;
    p.nCallMode = g_nCallMode;
    p.nUnsolClasses = g_nUnsolClasses;
    p.nLinkTimeoutMs = g_nLinkTimeoutMs;
    p.nAnswerTimeoutS = g_nAnswerTimeoutS;
    p.nSelectTimeoutS = g_nSelectTimeoutS;
    p.queue = CommandQueue().Entries();
    p.nRunTimes = CommandQueue().RunsEndlessly() ? 0 : CommandQueue().RunCount();
    return p;
}

std::string ProfileText(const StationProfile& p)
{
    std::ostringstream out;
    const ChannelChoice& line = p.line;
    // An index out of range, such as -1, writes no line. The key is then absent, and a later parse
    // keeps the base's value for it.
    auto entry = [&out](const char* pszKey, const auto& entries, int nIdx) {
        if (nIdx >= 0 && nIdx < static_cast<int>(std::size(entries)))
            out << pszKey << " = " << entries[nIdx] << "\n";
    };
    out << "; Quelt station profile (Quelt 站点配置)\n"
        << "\n[line]\n"
        << "type = " << (line.bTcp ? "tcp" : "serial") << "\n";
    entry("port", kPortEntries, line.nPort);
    entry("baud", kBaudEntries, line.nBaudIdx);
    entry("data_bits", kDataBitsEntries, line.nDataBitsIdx);
    entry("parity", kParityEntries, line.nParityIdx);
    entry("stop_bits", kStopBitsEntries, line.nStopBitsIdx);
    // With no host there is no host line, so reading the file back keeps the base's host.
    if (!line.Host.empty())
        out << "host = " << line.Host << "\n";
    out << "tcp_port = " << line.nTcpPort << "\n"
        << "keep_alive = " << line.nKeepAliveSeconds << "\n"
        << "\n[rtu]\n";
    for (int f = 0; f < kRtuFieldCount; ++f)
        out << kRtuKeys[f] << " = " << p.rtu.n[f] << "\n";
    out << "time_format = " << (p.rtu.nTimeFormat == TIME_FORMAT_UTC ? "utc" : "month") << "\n"
        << "\n[mode]\n"
        << "ask = " << (p.nAskMode == ASK_AUTO ? "auto" : "manual") << "\n"
        << "call = " << (p.nCallMode == CALL_BY_CLASS ? "class" : "object") << "\n"
        << "unsolicited = " << (p.nUnsolClasses == 0 ? "off" : ClassListText(static_cast<std::uint8_t>(p.nUnsolClasses)))
        << "\n"
        << "link_timeout_ms = " << p.nLinkTimeoutMs << "\n"
        << "answer_timeout = " << p.nAnswerTimeoutS << "\n"
        << "select_timeout = " << p.nSelectTimeoutS << "\n"
        << "\n[queue]\n"
        << "run_times = " << p.nRunTimes << "\n";
    for (const CommandItem& item : p.queue)
        out << "command = " << CommandSyntax(item) << "\n";
    return out.str();
}

bool ParseProfile(std::string_view text, StationProfile& profile, std::string& error)
{
    // Works on a copy and on a separate queue. The caller's profile is replaced only at the very
    // end, so any fault leaves it exactly as it was.
    StationProfile p = profile;
    std::vector<CommandItem> queue;
    // Set once any [queue] header appears. A [queue] section with no command lines therefore
    // empties the queue, while a file with no [queue] keeps the base's queue.
    bool bQueueSection = false;
    std::string section;
    std::set<std::string> seen;
    int nLine = 0;
    while (!text.empty()) {
        ++nLine;
        // Lines are split on '\n', and a last line without a newline is still read. nLine counts
        // every line, blank and comment lines included, so the messages point at the file's own
        // line numbers.
        const std::size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::string_view line = Trim(raw);
        // Whole-line comments may start after leading blanks; only a value's trailing comment
        // needs a blank before it.
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            // The name inside the brackets is trimmed, so "[ rtu ]" selects rtu. A section may
            // appear again later in the file.
            section = std::string(Trim(line.substr(1, line.size() - 2)));
            if (!kKeys.count(section)) {
                error = LineFault(nLine, lang::Fill(translate("StationProfile", "未知的节 [%1]"), section));
                return false;
            }
            // Stays true once set, even after a later header names another section.
            bQueueSection = bQueueSection || section == "queue";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            error = LineFault(nLine, lang::Fill(translate("StationProfile", "\"%1\" 既不是 [节] 也不是 键 = 值"),
                                                std::string(line)));
            return false;
        }
        const std::string key(Trim(line.substr(0, equals)));
        const std::string_view value = Trim(WithoutComment(line.substr(equals + 1)));
        const auto known = kKeys.find(section);
        // Before the first header the section is empty, which kKeys does not hold, so "type = tcp"
        // on the first line is refused as a key outside any section.
        if (known == kKeys.end()) {
            error = LineFault(nLine, lang::Fill(translate("StationProfile", "%1 不在任何节中"), key));
            return false;
        }
        if (std::find(known->second.begin(), known->second.end(), key) == known->second.end()) {
            error = LineFault(nLine, lang::Fill(translate("StationProfile", "[%1] 中没有 %2 这一项"), section, key));
            return false;
        }
        // command is the only key that may repeat. The entry is "section.key", so two sections may
        // share a key name, but scan_period given twice in [rtu] fails even when the [rtu] header
        // is repeated in between.
        if (key != "command" && !seen.insert(section + "." + key).second) {
            error = LineFault(nLine, lang::Fill(translate("StationProfile", "%1 出现了两次"), key));
            return false;
        }
        // A non-empty result is the expected form, quoted in the message together with the key and
        // the value as written.
        if (const std::string expected = ReadValue(section, key, value, p, queue); !expected.empty()) {
            error = LineFault(nLine, lang::Fill(translate("StationProfile", "%1 = %2: 应为%3"), key,
                                                std::string(value), expected));
            return false;
        }
    }
    if (bQueueSection)
        p.queue = std::move(queue);
    profile = std::move(p);
    return true;
}

void ApplyProfile(const StationProfile& p)
{
    // The line's choices are merged into the current channel words and applied before the rest of
    // the profile.
    ApplyChannelWords(WordsFromChoice(p.line, CurrentChannelWords()));
    ApplyAllButTheLine(p);
}

void ApplyProfileAtStart(const StationProfile& p)
{
    // The words go straight into the globals because there are no channels yet to re-program.
    const ChannelWords w = WordsFromChoice(p.line, CurrentChannelWords());
    g_nBaudRate = w.nBaudRate;
    g_nDataBits = w.nDataBits;
    g_nParity = w.nParity;
    g_nStopBits = w.nStopBits;
    g_nComPort = w.nComPort;
    g_nKeepAliveSeconds = w.nKeepAliveSeconds;
    // COM2 is mapped to a device only when it differs from COM2's present one.
    if (w.Com2Device != PortDevice(COM2))
        MapPortDevice(COM2, w.Com2Device);
    ApplyAllButTheLine(p);
}
