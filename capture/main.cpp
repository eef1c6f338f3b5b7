// quelt-decode: DNP3 frames from recordings, capture files and hex, explained.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "decode/Frame.h"
#include "capture/Inputs.h"

namespace {

// Printed to standard output by -h or --help, which then exits 0 before any file is read.
const char kUsage[] =
    "Usage: quelt-decode [--csv] [--time month|utc] [--port N]... [FILE...]\n"
    "Explains DNP3 (IEEE 1815) frames layer by layer: link, transport, application.\n"
    "Reads each FILE in turn, or standard input when there is none (also for \"-\"):\n"
    "  - pcap and pcapng: Quelt's recordings (quelt --record), other captures of DNP3 over\n"
    "    UDP or TCP port 20000 (each TCP connection put back in order by its sequence\n"
    "    numbers: retransmissions dropped, octets not captured said), serial captures of\n"
    "    linktype 250 (RTAC);\n"
    "  - Quelt's capture files (the text of a traffic window: \"=> \", \"R> \", \"<= \" lines);\n"
    "  - plain hex, spaces optional, one frame or a stream of them per line (\"#\" starts\n"
    "    a comment).\n"
    "\n"
    "  --csv          one row per frame: time, delta_ms, port, direction, length, link\n"
    "                 function, destination, source, CRC, transport, application function,\n"
    "                 sequence, IIN, objects\n"
    "  --time month   48-bit times as milliseconds since the 1st of the month (default,\n"
    "                 as the master sets the RTU's clock)\n"
    "  --time utc     48-bit times as IEEE 1815 UTC milliseconds since 1970\n"
    "  --port N       DNP3 over UDP and TCP port N instead of 20000; repeat for more ports\n"
    "  -h, --help     show this help and exit\n"
    "\n"
    "Without --csv each frame is a line (time, +ms since the previous frame on its port,\n"
    "port, => sent by the master or <= received, octets, summary), then one indented line\n"
    "per layer, object and point; \"!\" marks what is wrong (CRC, a cut, noise, a malformed\n"
    "object). A bad frame is described, never fatal. A file that cannot be read (missing,\n"
    "a directory, empty, not a known format) is one line on stderr, and the exit status\n"
    "is 1 once the rest is done. A capture with nothing to decode in it (no DNP3 on the\n"
    "ports, a linktype not read) is said on stderr too, with exit status 0.\n";

}  // namespace

// Options are parsed in one pass before any file is read, so an option after a file name still
// applies to every file. Files are then read in the order given. The exit status is 2 for a bad
// option, 1 if any file failed, and 0 otherwise.
int main(int argc, char* argv[])
{
    bool bCsv = false;
    qdec::ReadOptions options;
    bool bPortsGiven = false;
    qdec::TimeConvention convention = qdec::TimeConvention::MonthRelative;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--csv") {
            bCsv = true;
        } else if (arg == "--time" && i + 1 < argc && (std::strcmp(argv[i + 1], "month") == 0 || std::strcmp(argv[i + 1], "utc") == 0)) {
            convention = std::strcmp(argv[++i], "utc") == 0 ? qdec::TimeConvention::Utc : qdec::TimeConvention::MonthRelative;
        } else if (arg == "--port" && i + 1 < argc) {
            char* pEnd = nullptr;
            const unsigned long nPort = std::strtoul(argv[++i], &pEnd, 10);
            // Rejects an empty value, trailing non-digits such as "20000x", 0, and anything above
            // 65535.
            if (*argv[i] == '\0' || *pEnd != '\0' || nPort == 0 || nPort > 65535) {
                std::fprintf(stderr, "quelt-decode: --port %s: not a port (1 to 65535)\n", argv[i]);
                return 2;
            }
            // The first --port drops the ports ReadOptions starts with, so --port 502 --port 503
            // reads only 502 and 503.
            if (!bPortsGiven)
                options.Ports.clear();
            bPortsGiven = true;
            options.Ports.push_back(static_cast<unsigned>(nPort));
        } else if (arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "quelt-decode: unknown option %s (try --help)\n", arg.c_str());
            return 2;
        } else {
            files.push_back(arg);
        }
    }
    // With no file named, standard input is read once under the name "-".
    if (files.empty())
        files.push_back("-");
    int nStatus = 0;
    // The CSV header is written once for the whole run, not per file.
    if (bCsv)
        std::printf("%s\n", qdec::CsvHeader());
    for (const std::string& name : files) {
        std::string reason;
        // With stdio, not streams: a stream's read of a directory throws instead of failing.
        std::FILE* pFile = name == "-" ? stdin : std::fopen(name.c_str(), "rb");
        // A failed open takes its reason from errno, and the file counts as failed.
        bool bRead = pFile != nullptr;
        if (pFile == nullptr) {
            reason = std::strerror(errno);
        } else {
            // Each file on its own: its fragments and intervals do not run into the next.
            qdec::CStreamDecoder decoder(convention);
            // Each record is described and written as soon as the reader hands it over. For pcap
            // input, output therefore starts before the capture ends.
            bRead = qdec::ReadStream(
                pFile,
                [&](qdec::LineRecord&& record) {
                    const qdec::FrameDescription d = decoder.Describe(std::move(record));
                    const std::string text = bCsv ? qdec::CsvRow(d) : qdec::DescriptionText(d);
                    std::fwrite(text.data(), 1, text.size(), stdout);
                    std::fputc('\n', stdout);
                },
                reason, options);
            // Standard input is left open. A named file is closed here whether or not reading
            // succeeded.
            if (pFile != stdin)
                std::fclose(pFile);
        }
        // A reason can come with success, such as a capture with nothing decoded. It is printed,
        // but only a failed open or read sets status 1.
        if (!reason.empty())
            std::fprintf(stderr, "quelt-decode: %s: %s\n", name == "-" ? "standard input" : name.c_str(), reason.c_str());
        if (!bRead)
            nStatus = 1;
    }
    return nStatus;
}
