/*
 * Turns the argument vector into a CommandLine, then checks the options against one another;
 * ChosenLanguage settles the interface language from that result and an environment value, and the
 * last two functions return fixed texts. ParseCommandLine walks the arguments once, and an option
 * that takes a value moves the shared index i onto that value itself, so the loop's own increment
 * then steps past it. Problems are carried as a single line in CommandLine::Error: the loop stops
 * at the first one, and the cross-checks run only when parsing found none.
 */
#include "app/CommandLine.h"

#include <charconv>

#include "channel/TcpEndpoint.h"

namespace {

// The value after option i, as a whole number in [1, nMax]; an error when there is none.
int Count(const std::vector<std::string>& args, std::size_t& i, int nMax, std::string& error)
{
    // The option is read before i moves, so the message names the option and not the bad value.
    const std::string& option = args[i];
    int n = 0;
    // When the option is the last argument, i stays put, n stays 0 and only the error is set.
    if (i + 1 < args.size()) {
        const std::string& value = args[++i];
        // from_chars rejects a leading space or '+', and it reports overflow as an error code. The
        // end-pointer check rejects trailing text, so "12x" fails. The range check rejects values
        // outside the limits: "--field-wait 0" and "--field-wait 601" both fail.
        const auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        if (ec == std::errc() && p == value.data() + value.size() && n >= 1 && n <= nMax)
            return n;
    }
    error = "option " + option + " needs a number from 1 to " + std::to_string(nMax);
    // Zero on failure is also the field's "not given" value; the loop stops anyway because error
    // is now set.
    return 0;
}

// An exact, case-sensitive match, so "EN" or "en_US" is not a language.
bool IsLanguage(const std::string& language) { return language == "zh" || language == "en"; }

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    CommandLine cl;
    // Because the loop stops at the first error, only that one error is reported and the rest of
    // the arguments go unread.
    for (std::size_t i = 0; i < args.size() && cl.Error.empty(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            cl.bHelp = true;
        } else if (arg == "--version") {
            cl.bVersion = true;
        } else if (arg == "--verbose") {
            cl.bVerbose = true;
        } else if (arg == "--demo") {
            cl.bDemo = true;
        } else if (arg == "--auto") {
            cl.bAuto = true;
        } else if (arg == "--tcp") {
            cl.bTcp = true;
        } else if (arg == "--com1" || arg == "--com2" || arg == "--record" || arg == "--alarm-log" || arg == "--config" ||
                   arg == "--conformance" || arg == "--control-points") {
            // Only the wording of the missing-value error depends on the option; all seven options
            // take the next argument as it stands.
            const char* pszWhat = arg == "--com1" || arg == "--com2" ? " needs a DEVICE"
                                  : arg == "--control-points"        ? " needs a LIST"
                                  : arg == "--conformance"           ? " needs a DIR"
                                                                     : " needs a FILE";
            // An empty next argument counts as missing. A next argument that starts with "--" is
            // still taken as the value, so "--record --verbose" records to a file named
            // "--verbose".
            if (i + 1 >= args.size() || args[i + 1].empty())
                cl.Error = "option " + arg + pszWhat;
            else if (arg == "--record")
                cl.RecordPath = args[++i];
            else if (arg == "--alarm-log")
                cl.AlarmLog = args[++i];
            else if (arg == "--config")
                cl.ConfigPath = args[++i];
            else if (arg == "--conformance")
                cl.ConformanceDir = args[++i];
            else if (arg == "--control-points")
                cl.ControlPoints = args[++i];
            else
                cl.Devices[arg == "--com1" ? 0 : 1] = args[++i];
        } else if (arg == "--time") {
            // With no value left, the empty string fails the check below. When --time is given
            // twice, the last one wins.
            const std::string convention = i + 1 < args.size() ? args[++i] : "";
            // bUtcTime is assigned in both cases, so "--time utc --time month" ends as month.
            if (convention == "month" || convention == "utc")
                cl.bUtcTime = convention == "utc";
            else
                cl.Error = "option --time needs month or utc";
        } else if (arg == "--lang") {
            const std::string language = i + 1 < args.size() ? args[++i] : "";
            if (IsLanguage(language))
                cl.Language = language;
            else
                cl.Error = "option --lang needs zh or en";
        } else if (arg == "--record-max-mb") {
            // Repeating the option overwrites the earlier count, and a failed count leaves 0
            // behind together with the error.
            cl.nRecordMaxMb = Count(args, i, 1'000'000, cl.Error);
        } else if (arg == "--field-wait") {
            cl.nFieldWaitS = Count(args, i, 600, cl.Error);
        } else if (arg == "--record-files") {
            cl.nRecordFiles = Count(args, i, 100'000, cl.Error);
        } else {
            // Any argument not listed above is rejected, positional words included.
            cl.Error = "unknown option " + arg + " (try --help)";
        }
    }
    // A parse error returns at once, so the cross-checks below never overwrite it.
    if (!cl.Error.empty())
        return cl;
    std::string why;
    // These rules are one else-if chain, so only the first conflict is reported. For example,
    // "--record f --record-files 5" passes the --record rule and fails only at the last rule, for
    // the missing --record-max-mb.
    if (cl.bDemo && !(cl.Devices[0].empty() && cl.Devices[1].empty()))
        cl.Error = "--demo chooses both devices itself; leave out --com1 and --com2";
    else if (cl.bTcp && !cl.bDemo)
        cl.Error = "--tcp belongs to --demo; name a TCP RTU with --com2 tcp://HOST[:PORT]";
    else if (IsTcpDevice(cl.Devices[0]))
        cl.Error = "COM1 is a serial port; a TCP RTU goes on --com2";
    else if (IsTcpDevice(cl.Devices[1]) && !ParseTcpDevice(cl.Devices[1], &why))
        cl.Error = "--com2 " + cl.Devices[1] + ": " + why;
    else if ((cl.nRecordMaxMb > 0 || cl.nRecordFiles > 0) && cl.RecordPath.empty())
        cl.Error = "--record-max-mb and --record-files need --record FILE";
    else if (!cl.ControlPoints.empty() && cl.ConformanceDir.empty())
        cl.Error = "--control-points belongs to --conformance DIR";
    else if (cl.nFieldWaitS > 0 && cl.ConformanceDir.empty())
        cl.Error = "--field-wait belongs to --conformance DIR";
    else if (cl.nRecordFiles > 0 && cl.nRecordMaxMb == 0)
        cl.Error = "--record-files needs --record-max-mb (the size of each file)";
    // Error is empty here only when every rule passed.
    return cl;
}

// Precedence is --lang first, then the environment value, then "zh". cl.Language needs no check
// here, because ParseCommandLine only ever stores "zh" or "en" in it.
std::string ChosenLanguage(const CommandLine& cl, const char* pszEnvironment, std::string& warning)
{
    if (!cl.Language.empty())
        return cl.Language;
    // A null pointer is treated like an unset variable: it gives "zh" with no warning.
    const std::string fromEnvironment = pszEnvironment != nullptr ? pszEnvironment : "";
    if (IsLanguage(fromEnvironment))
        return fromEnvironment;
    // warning is written only for a non-empty value that is not a language, for example
    // QUELT_LANG=fr; otherwise the caller's string is left untouched.
    if (!fromEnvironment.empty())
        warning = "QUELT_LANG=" + fromEnvironment + " is not zh or en; the interface stays Chinese";
    return "zh";
}

const char* CommandLineUsage()
{
    // One fixed string literal, so the caller gets a pointer that stays valid for the whole run.
    return "Usage: quelt [--config FILE] [--com1 DEVICE] [--com2 DEVICE] [--auto] [--time month|utc]\n"
           "             [--record FILE [--record-max-mb N [--record-files K]]]\n"
           "             [--alarm-log FILE] [--lang zh|en] [--verbose]\n"
           "       quelt --demo [--tcp] [--config FILE] [--time month|utc] [--record FILE ...]\n"
           "                    [--lang zh|en] [--verbose]\n"
           "       quelt [--demo] [--config FILE] [--com2 DEVICE] --conformance DIR\n"
           "             [--control-points LIST] [--field-wait SECONDS] [--lang zh|en]\n"
           "DNP3 master station and protocol analyser for one RTU on a serial line or TCP.\n"
           "\n"
           "  --config FILE       start from the station profile in FILE (\"参数设置\" → \"保存配置…\"\n"
           "                      writes one); --auto and --time utc still apply after it\n"
           "  --conformance DIR   check the RTU behind COM2 against IEEE 1815 without a window,\n"
           "                      with the line and addresses of --config or the defaults; the\n"
           "                      report and the frames go to DIR; exit 0 when every applicable\n"
           "                      check passes, 1 otherwise\n"
           "  --control-points LIST  with --conformance: the points whose controls the check may\n"
           "                      operate, e.g. 0-3,7 (default none: no control is checked)\n"
           "  --field-wait SECONDS  with --conformance: at the end, ask for a binary input to be\n"
           "                      changed at the RTU and wait this long for its event (1-600)\n"
           "  --com1 DEVICE       serial device behind COM1 (default /dev/ttyS0)\n"
           "  --com2 DEVICE       serial device behind COM2 (default /dev/ttyS1), or an RTU on\n"
           "                      the network: tcp://HOST[:PORT] (port 20000 unless given; an\n"
           "                      IPv6 address in brackets: tcp://[fe80::1]:20000)\n"
           "  --demo              both ports on pseudo-terminals, a simulated RTU behind COM2\n"
           "  --tcp               with --demo: the simulated RTU on TCP over loopback instead\n"
           "  --auto              start in automatic mode (the demo always does)\n"
           "  --time month        the RTU's clock counts milliseconds since 00:00 local time of\n"
           "                      the 1st of the month (default; \"时间格式\" in \"远动参数\")\n"
           "  --time utc          the RTU's clock is IEEE 1815 UTC, milliseconds since 1970\n"
           "  --record FILE       record both lines from start to exit as pcapng (Wireshark)\n"
           "  --record-max-mb N   a ring: a new file every N MB, named FILE_00001_<time>\n"
           "  --record-files K    keep only the newest K files of the ring\n"
           "  --alarm-log FILE    append every alarm and event line, with its date and time, to\n"
           "                      FILE (default: a file per day, alarms-YYYY-MM-DD.log, in\n"
           "                      ~/.local/share/Quelt/Quelt/alarms)\n"
           "  --lang zh|en        the interface's language: Chinese (default) or English (also\n"
           "                      QUELT_LANG=en); capture files stay GBK either way\n"
           "  --verbose           per-frame debug traces on stderr (also QUELT_VERBOSE=1)\n"
           "  --version           print the version and exit\n"
           "  -h, --help          show this help and exit\n"
           "\n"
           "The DNP3 engine starts on COM2; the other port shows what it receives.\n";
}

std::string VersionText()
{
    // QUELT_VERSION is appended to a std::string, so it must be a string literal or something
    // convertible to one.
    return std::string("quelt ") + QUELT_VERSION + "\nDNP3 (IEEE 1815) master station and protocol analyser\n";
}
