// The run's evidence: the HTML report and the pcapng of its frames.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "conform/PointList.h"
#include "conform/Run.h"
#include "core/Translate.h"
#include "decode/Frame.h"
#include "decode/Link.h"
#include "monitor/DetailWording.h"
#include "record/Pcapng.h"

using lang::translate;

namespace {

// Replaces the four characters that have meaning in HTML text and in double-quoted attributes and
// copies every other byte as it is, so UTF-8 text passes through whole; "a<b" becomes "a&lt;b".
std::string Escaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += ch;
        }
    }
    return out;
}

// The class names here are the ones kStyle defines; INCOMPLETE, and any value outside the four
// cases, gets "incomplete".
const char* VerdictClass(Verdict verdict)
{
    switch (verdict) {
    case Verdict::PASS: return "pass";
    case Verdict::FAIL: return "fail";
    case Verdict::NOT_APPLICABLE: return "na";
    case Verdict::INCOMPLETE: break;
    }
    return "incomplete";
}

// The style sheet goes inline in the head, so the report is one self-contained file; its verdict
// classes match VerdictClass and its frames and detail classes match Frames.
constexpr const char kStyle[] = R"(
body { font-family: "Noto Sans CJK SC", "Noto Sans", sans-serif; margin: 2em; color: #222; }
table { border-collapse: collapse; margin: 0.5em 0 1em; }
th, td { border: 1px solid #bbb; padding: 0.2em 0.6em; text-align: left; vertical-align: top; }
th { background: #eee; }
.pass { color: #176a1f; font-weight: bold; } .fail { color: #b00020; font-weight: bold; }
.na { color: #666; } .incomplete { color: #a05a00; font-weight: bold; }
.frames td { font-family: "Noto Sans Mono", monospace; font-size: 90%; }
.detail { color: #444; white-space: pre-wrap; }
)";

// What the engineer declared the RTU has: the checks that apply follow from it.
void DeclaredAbilities(std::ostringstream& out, const RtuAbilities& a)
{
    // The name is a source string marked with QT_TRANSLATE_NOOP and is only translated here, at
    // output; the value is escaped, the translated name is not.
    const auto row = [&out](const char* pszName, const std::string& value) {
        out << "<tr><th>" << translate("Conformance", pszName) << "</th><td>" << Escaped(value) << "</td></tr>\n";
    };
    row(QT_TRANSLATE_NOOP("Conformance", "点数"),
        lang::Fill(translate("Conformance", "遥信 %1, 遥测 %2, 电度 %3"), a.nBinaryInputs, a.nAnalogInputs, a.nCounters));
    // Control points print as ranges through PointListText, so {0,1,2,3,7} reads "0-3, 7"; an
    // empty list reads as the translated word for none.
    row(QT_TRANSLATE_NOOP("Conformance", "可遥控的点"),
        a.ControlPoints.empty() ? std::string(translate("Conformance", "无")) : PointListText(a.ControlPoints));
    std::string has;
    // Each name is only marked for translation and is looked up in the loop below, only when its
    // flag is set; the time sync name follows bUtcTime, and LAN time is listed only together with
    // time sync.
    const struct {
        bool bHas;
        const char* pszName;
    } abilities[] = {
        {a.bUnsolicited, QT_TRANSLATE_NOOP("Conformance", "主动响应")},
        {a.bTimeSync, a.bUtcTime ? QT_TRANSLATE_NOOP("Conformance", "对时 (UTC)") : QT_TRANSLATE_NOOP("Conformance", "对时 (每月毫秒)")},
        {a.bTimeSync && a.bLanTime, QT_TRANSLATE_NOOP("Conformance", "LAN 对时")},
        {a.bFreeze, QT_TRANSLATE_NOOP("Conformance", "电度冻结")},
        {a.bSelfAddress, QT_TRANSLATE_NOOP("Conformance", "回答自身地址")},
        {a.bRestart, QT_TRANSLATE_NOOP("Conformance", "冷启动和热启动")},
    };
    // The set flags are joined with ", ": two set flags give "A, B", and none leaves has empty,
    // which prints as none.
    for (const auto& ability : abilities)
        if (ability.bHas)
            has += (has.empty() ? "" : ", ") + std::string(translate("Conformance", ability.pszName));
    row(QT_TRANSLATE_NOOP("Conformance", "声明的功能"), has.empty() ? std::string(translate("Conformance", "无")) : has);
    row(QT_TRANSLATE_NOOP("Conformance", "时间"),
        lang::Fill(translate("Conformance", "应答时间 %1 ms, 选择超时 %2 秒, 现场等待 %3 秒"), a.nAnswerMs,
                   a.nSelectTimeoutS, a.nFieldWaitS));
}

// Prints the records one check made; each row is numbered by its place in the whole run and timed
// from the run's first record, not the check's. A check with no records prints no table, and the
// loop stops at the end of run.Records even if the result's span claims more.
void Frames(std::ostringstream& out, const ConformRun& run, const CheckResult& result, qdec::CStreamDecoder& decoder)
{
    if (result.nRecords == 0)
        return;
    out << "<table class=\"frames\"><tr><th>#</th><th>" << translate("Conformance", "时间 (ms)") << "</th><th>"
        << translate("Conformance", "方向") << "</th><th>" << translate("Conformance", "报文与解释") << "</th></tr>\n";
    // An empty record list gives a start of 0; the loop below then prints nothing anyway.
    const std::int64_t tStartUs = run.Records.empty() ? 0 : run.Records.front().tMonoUs;
    for (std::size_t i = result.nFirstRecord; i < result.nFirstRecord + result.nRecords && i < run.Records.size(); ++i) {
        const qdec::LineRecord& r = run.Records[i];
        // The decoder is passed in by reference and shared by all checks of one report, so it is
        // handed the records in the run's order.
        const qdec::FrameDescription d = decoder.Describe(r);
        char ms[32];
        // Microseconds to milliseconds with one decimal: a record 1234567 µs after the first shows
        // "1234.6".
        std::snprintf(ms, sizeof ms, "%.1f", static_cast<double>(r.tMonoUs - tStartUs) / 1000.0);
        // The raw octets as hex, then the decoder's detail lines, one per line inside a pre-wrap
        // block.
        out << "<tr><td>" << i + 1 << "</td><td>" << ms << "</td><td>"
            << (r.dir == qdec::Direction::Sent ? translate("Conformance", "主站 → RTU")
                                               : translate("Conformance", "RTU → 主站"))
            << "</td><td>" << Escaped(qdec::HexText(r.Octets)) << "<div class=\"detail\">";
        for (const std::string& line : DetailLines(d))
            out << Escaped(line) << "\n";
        out << "</div></td></tr>\n";
    }
    out << "</table>\n";
}

}  // namespace

// Builds the page in order: identity table, verdict counts, an index whose links jump to each
// check's heading by its pszId, then one section per check with its rule, verdict, finding and
// frames.
std::string ConformReportHtml(const ConformRun& run)
{
    std::ostringstream out;
    const char* pszTitle = translate("Conformance", "一致性测试报告");
    out << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" << pszTitle << " — "
        << Escaped(run.RtuIdentity) << "</title>\n<style>" << kStyle << "</style>\n</head>\n<body>\n<h1>" << pszTitle
        << "</h1>\n<table>\n";
    out << "<tr><th>" << translate("Conformance", "被测 RTU") << "</th><td>" << Escaped(run.RtuIdentity) << "</td></tr>\n"
        << "<tr><th>" << translate("Conformance", "日期") << "</th><td>" << Escaped(run.Started) << "</td></tr>\n"
        << "<tr><th>" << translate("Conformance", "测试工具") << "</th><td>Quelt " << QUELT_VERSION << "</td></tr>\n"
        << "<tr><th>" << translate("Conformance", "子集级别") << "</th><td>" << run.Abilities.nSubsetLevel
        << "</td></tr>\n";
    DeclaredAbilities(out, run.Abilities);
    out << "</table>\n";

    out << "<h2>" << translate("Conformance", "汇总") << "</h2>\n<p>";
    // Counts appear in this fixed order whatever the results are.
    for (const Verdict verdict : {Verdict::PASS, Verdict::FAIL, Verdict::NOT_APPLICABLE, Verdict::INCOMPLETE})
        out << "<span class=\"" << VerdictClass(verdict) << "\">" << VerdictText(verdict) << " "
            << run.Count(verdict) << "</span>&emsp;";
    if (run.bStopped)
        out << translate("Conformance", "(测试被中止)");
    out << "</p>\n<table>\n<tr><th>#</th><th>" << translate("Conformance", "检查") << "</th><th>"
        << translate("Conformance", "结论") << "</th></tr>\n";
    // Bounded by both vectors, so a run whose Results is shorter than its Checks lists only the
    // checks that have a result.
    for (std::size_t i = 0; i < run.Checks.size() && i < run.Results.size(); ++i)
        out << "<tr><td>" << i + 1 << "</td><td><a href=\"#" << run.Checks[i]->pszId << "\">"
            << Escaped(ConformText(run.Checks[i]->pszName)) << "</a></td><td class=\""
            << VerdictClass(run.Results[i].verdict) << "\">" << VerdictText(run.Results[i].verdict) << "</td></tr>\n";
    out << "</table>\n";

    // One decoder for every section, created before the loop so it carries across checks.
    qdec::CStreamDecoder decoder;
    for (std::size_t i = 0; i < run.Checks.size() && i < run.Results.size(); ++i) {
        const ConformCheck& check = *run.Checks[i];
        const CheckResult& result = run.Results[i];
        out << "<h2 id=\"" << check.pszId << "\">" << i + 1 << ". " << Escaped(ConformText(check.pszName)) << " <small>("
            << check.pszId << ")</small></h2>\n<p><b>" << translate("Conformance", "要求") << ":</b> "
            << Escaped(ConformText(check.pszRule)) << "</p>\n<p><b>" << translate("Conformance", "结论") << ":</b> "
            << "<span class=\"" << VerdictClass(result.verdict) << "\">" << VerdictText(result.verdict) << "</span>";
        if (!result.Finding.empty())
            out << " — " << Escaped(result.Finding);
        out << "</p>\n";
        Frames(out, run, result, decoder);
    }
    out << "</body>\n</html>\n";
    return out.str();
}

// Creates the folder, builds the pcapng in memory, then writes report.html and then frames.pcapng;
// the first failure returns false with the path and reason, and a file already written stays.
bool WriteConformEvidence(const std::string& folder, const ConformRun& run, std::string& error)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);  // the folders above it too, as a new run's folder needs
    if (ec) {
        error = folder + ": " + ec.message();
        return false;
    }
    // Section header and one interface, then each record as UDP packets on interface 0; frames go
    // on the DNP3 port and other records on the other port, so the two kinds are told apart by
    // port.
    std::vector<std::uint8_t> pcap = pcapng::SectionHeader("Quelt " QUELT_VERSION);
    const std::vector<std::uint8_t> idb = pcapng::InterfaceDescription("RTU", run.RtuIdentity);
    pcap.insert(pcap.end(), idb.begin(), idb.end());
    for (const qdec::LineRecord& r : run.Records) {
        const bool bFromMaster = r.dir == qdec::Direction::Sent;
        const std::uint16_t wPort = r.kind == qdec::RecordKind::Frame ? pcapng::kDnp3Port : pcapng::kOtherPort;
        // A record longer than kMaxPayload is split: one of 2.5 times that size gives three
        // packets. The at == 0 test and the break make an empty record still give one empty
        // packet.
        for (std::size_t at = 0; at < r.Octets.size() || at == 0; at += pcapng::kMaxPayload) {
            const std::size_t n = std::min(pcapng::kMaxPayload, r.Octets.size() - at);
            const std::vector<std::uint8_t> packet = pcapng::UdpPacket(1, bFromMaster, wPort, r.Octets.data() + at, n);
            // Packets carry the wall-clock time tWallUs, while the HTML shows monotonic times
            // relative to the first record.
            const std::vector<std::uint8_t> epb = pcapng::EnhancedPacket(
                0, r.tWallUs, packet, bFromMaster ? pcapng::kOutbound : pcapng::kInbound, {});
            pcap.insert(pcap.end(), epb.begin(), epb.end());
            if (r.Octets.empty())
                break;
        }
    }
    const std::string html = ConformReportHtml(run);
    const struct {
        std::string name;
        const char* pData;
        std::size_t nSize;
    } files[] = {{"report.html", html.data(), html.size()},
                 {"frames.pcapng", reinterpret_cast<const char*>(pcap.data()), pcap.size()}};
    for (const auto& file : files) {
        const std::string path = folder + "/" + file.name;
        // O_TRUNC replaces a file left by an earlier run in the same folder.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        bool bOk = fd >= 0;
        // Partial writes continue from where they stopped and EINTR retries; a zero or failed
        // write ends the loop with failure.
        for (std::size_t done = 0; bOk && done < file.nSize;) {
            const ssize_t n = ::write(fd, file.pData + done, file.nSize - done);
            if (n < 0 && errno == EINTR)
                continue;
            bOk = n > 0;
            done += bOk ? static_cast<std::size_t>(n) : 0;
        }
        // A failing close counts as a failed write.
        if (fd >= 0 && ::close(fd) != 0)
            bOk = false;
        if (!bOk) {
            error = path + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}
