/*
 * Turns each captured line record into a FrameDescription and renders it as text or as a CSV row.
 * CStreamDecoder::Describe works out the time since the port's last record and describes records
 * that are not frames. For frames it decodes the link header and CRCs, reads the transport octet,
 * feeds user data to a fragment assembler kept per port and direction, and decodes the application
 * layer of a completed fragment. The per-port maps persist across calls until Reset.
 * DescriptionText and CsvRow only read a finished description.
 */
#include "decode/Frame.h"

#include "decode/Format.h"

#include <cstdio>
#include <ctime>
#include <string_view>

namespace qdec {

namespace {

std::string CrcFault(const char* pszWhat, const CrcCheck& c)
{
    return Format("%s CRC %04X, expected %04X", pszWhat, c.wFound, c.wExpected);
}

// Each field is shown only once its octets are there: the start at 2 octets, the length at 3, the
// control and function at 4, and the addresses at 8, so a 3-octet frame shows only its start and
// length.
void DescribeLink(FrameDescription& d)
{
    const LinkFrameInfo& l = d.Link;
    const LinkHeader& h = l.header;
    std::string line = "link";
    if (l.nOctets >= 2)
        line += h.bStartOk ? " 05 64" : Format(" start %02X %02X (not 05 64)", d.Record.Octets[0], d.Record.Octets[1]);
    if (l.nOctets >= 3)
        line += Format(" len %d", h.nLen) + (l.bLenInvalid ? " (below 5)" : "");
    if (l.nOctets >= 4) {
        line += Format("  ctrl %02X", h.byCtrl) + (h.bDir ? " DIR" : "") + (h.bPrm ? " PRM" : "");
        // FCB and FCV belong to primary frames; a secondary frame shows the same bit as DFC.
        if (h.bPrm)
            line += Format(" FCB=%d FCV=%d", h.bFcb, h.bFcvDfc);
        else if (h.bFcvDfc)
            line += " DFC";
        line += Format("  %s (%d)", LinkFunctionName(h.bPrm, h.nFunction), h.nFunction);
    }
    if (l.nOctets >= 8)
        line += Format("  dest %d  src %d", h.nDest, h.nSrc);
    if (l.headerCrc.bPresent)
        line += l.headerCrc.bOk ? "  header CRC ok" : "  " + CrcFault("header", l.headerCrc);
    const bool bHeaderFault = (l.headerCrc.bPresent && !l.headerCrc.bOk) || !h.bStartOk || l.bLenInvalid;
    // The header item covers at most the 10 octets of start, length, control, addresses and header
    // CRC.
    d.Items.push_back({1, line, 0, std::min(l.nOctets, 10), bHeaderFault});
    int nBlock = 0;
    bool bBlocksOk = true;
    for (const CrcCheck& c : l.blocks) {
        ++nBlock;
        if (c.bPresent && !c.bOk) {
            bBlocksOk = false;
            // Each failed block is marked over its data and its 2 CRC octets; blocks are numbered
            // from 1.
            d.Items.push_back({2, CrcFault(Format("block %d", nBlock).c_str(), c), c.nOffset, c.nLength + 2, true});
        }
    }
    // The all-good line appears only when every block passed and the frame is whole.
    if (!l.blocks.empty() && bBlocksOk && !l.bTruncated)
        d.Items.push_back({2, Format("user data %d octets in %d block%s, CRC ok", static_cast<int>(l.userData.size()),
                                     nBlock, nBlock == 1 ? "" : "s"),
                           10, l.nOctets - 10});
}

// The CRC column holds the first failure, the header before the blocks; otherwise it holds "cut
// short" or "ok".
void SetCrcText(FrameDescription& d)
{
    const LinkFrameInfo& l = d.Link;
    if (l.headerCrc.bPresent && !l.headerCrc.bOk) {
        d.CrcText = CrcFault("header", l.headerCrc);
        return;
    }
    int nBlock = 0;
    for (const CrcCheck& c : l.blocks) {
        ++nBlock;
        if (c.bPresent && !c.bOk) {
            d.CrcText = CrcFault(Format("block %d", nBlock).c_str(), c);
            return;
        }
    }
    d.CrcText = l.bTruncated ? "cut short" : "ok";
}

std::string WallText(std::int64_t tWallUs)
{
    if (tWallUs <= 0)
        return "-";
    // Whole seconds go to localtime_r and the remainder is printed as microseconds, so a time
    // ending in 500000 µs ends in ".500000".
    const std::time_t t = static_cast<std::time_t>(tWallUs / 1'000'000);
    std::tm tm{};
    if (localtime_r(&t, &tm) == nullptr)
        return "-";
    return Format("%04d-%02d-%02d %02d:%02d:%02d.%06d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                  tm.tm_min, tm.tm_sec, static_cast<int>(tWallUs % 1'000'000));
}

const char* Arrow(Direction dir) { return dir == Direction::Sent ? "=>" : "<="; }

}  // namespace

std::string PortText(const LineRecord& record)
{
    if (!record.PortName.empty())
        return record.PortName;
    // Without a name, port 0 shows as COM1.
    return "COM" + std::to_string(record.nPort + 1);
}

// Forgets partial fragments and last times, so the next record starts a new fragment and has no
// delta.
void CStreamDecoder::Reset()
{
    m_Assemblers.clear();
    m_tLastUs.clear();
}

FrameDescription CStreamDecoder::Describe(LineRecord record)
{
    FrameDescription d;
    d.Record = std::move(record);
    const LineRecord& r = d.Record;
    const std::string port = PortText(r);
    // The monotonic time is preferred; a record with neither time leaves the port's last time
    // alone and gets no delta.
    const std::int64_t t = r.tMonoUs != 0 ? r.tMonoUs : r.tWallUs;
    if (t != 0) {
        // Deltas are kept per port, so interleaved records on two ports each count from their own
        // port's last record.
        const auto it = m_tLastUs.find(port);
        if (it != m_tLastUs.end())
            d.dDeltaMs = static_cast<double>(t - it->second) / 1000.0;
        m_tLastUs[port] = t;
    }
    const int n = static_cast<int>(r.Octets.size());
    // Not a frame: a summary and one line that says what it is.
    const auto notAFrame = [&d](std::string summary, std::string line, int nOffset, int nLength) {
        d.Summary = std::move(summary);
        d.CrcText = "-";
        d.Items.push_back({1, std::move(line), nOffset, nLength, true});
        d.bFault = true;
    };
    // Lost and gap records carry a count in nLost and no octets, so their item has offset -1 and
    // length 0.
    const std::string lost = Format("%llu octets", static_cast<unsigned long long>(r.nLost));
    switch (r.kind) {
    case RecordKind::Noise:
        notAFrame(Format("noise, %d octet%s", n, n == 1 ? "" : "s"), "noise between frames: not a link frame", 0, n);
        return d;
    case RecordKind::Lost:
        notAFrame(lost + " lost by the line tap", lost + " lost by the line tap (its queue was full)", -1, 0);
        return d;
    case RecordKind::Gap:
        notAFrame(lost + " missing", lost + " missing from the TCP stream (not captured); read on after them", -1, 0);
        return d;
    case RecordKind::Frame:
    case RecordKind::Truncated:
        break;
    }
    d.Link = DecodeLinkFrame(r.Octets);
    DescribeLink(d);
    SetCrcText(d);
    const LinkHeader& h = d.Link.header;
    d.Summary = Format("%s %d→%d", LinkFunctionName(h.bPrm, h.nFunction), h.nSrc, h.nDest);
    // A frame is a fault for a bad CRC, a cut record, a wrong start or a length below 5.
    d.bFault = !d.Link.CrcOk() || r.kind == RecordKind::Truncated || !h.bStartOk || d.Link.bLenInvalid;
    // A cut frame is described no further than its link header.
    if (r.kind == RecordKind::Truncated || d.Link.bTruncated) {
        const std::string cut = d.Link.nExpected > 0 ? Format("frame cut short: %d of %d octets", n, d.Link.nExpected)
                                                     : Format("frame cut short: %d octets, header incomplete", n);
        d.Items.push_back({2, cut, 0, n, true});
        d.Summary = "cut short (" + d.Summary + ")";
        return d;
    }
    // Only primary functions 3 and 4 carry user data; a fault is named for any other frame that
    // has some.
    const bool bDataFunction = h.bPrm && (h.nFunction == 3 || h.nFunction == 4);
    // An unknown function is named only once the header is whole, so a cut header is not blamed
    // for it.
    if (d.Link.bHeaderWhole && std::string_view(LinkFunctionName(h.bPrm, h.nFunction)) == "UNKNOWN") {
        d.Items.push_back({2, Format("link function %d is not defined for a %s frame", h.nFunction,
                                     h.bPrm ? "primary" : "secondary"),
                           3, 1, true});
        d.bFault = true;
    } else if (d.Link.bHeaderWhole && !bDataFunction && !d.Link.userData.empty()) {
        d.Items.push_back({2, Format("%s carries %d octets of data; it takes none",
                                     LinkFunctionName(h.bPrm, h.nFunction), static_cast<int>(d.Link.userData.size())),
                           UserDataOffset(0), n - UserDataOffset(0), true});
        d.bFault = true;
    }
    if (!bDataFunction || d.Link.userData.empty())
        return d;
    d.Transport = ReadTransportHeader(d.Link.userData);
    const TransportHeader& tp = d.Transport;
    d.Items.push_back({1,
                       Format("transport %02X", tp.byHeader) + (tp.bFir ? " FIR" : "") + (tp.bFin ? " FIN" : "") +
                           Format(" seq %d", tp.nSeq),
                       UserDataOffset(0), 1});
    // A segment with a failed block is not fed to the assembler, so its octets never join a
    // fragment.
    if (!d.Link.CrcOk()) {
        d.Items.push_back({2, "user data not taken: CRC failure", -1, 0, true});
        return d;
    }
    // operator[] makes an assembler on first use; keying by port and direction keeps the two
    // directions of a port apart.
    CFragmentAssembler::Result result = m_Assemblers[{port, r.dir}].Add(d.Link.userData);
    if (!result.Note.empty()) {
        d.Items.push_back({2, result.Note, -1, 0, true});
        d.bFault = true;
    }
    // Until the final segment arrives, the frame shows only its segment.
    if (!result.bComplete) {
        d.Summary += Format("  segment%s seq %d, fragment continues", tp.bFir ? " FIR" : "", tp.nSeq);
        return d;
    }
    d.bFragment = true;
    d.nSegments = result.nSegments;
    d.App = DecodeApplication(result.Fragment, m_Convention);
    if (d.nSegments > 1)
        d.Items.push_back({2, Format("fragment of %d segments, %d octets", d.nSegments,
                                     static_cast<int>(result.Fragment.size())),
                           -1, 0});
    // Application items keep their offsets within the fragment, and bInFragment marks them as
    // such.
    for (Item item : d.App.Items) {
        item.bInFragment = true;
        d.Items.push_back(std::move(item));
    }
    if (d.App.bPresent) {
        d.Summary += Format("  %s seq %d", AppFunctionName(d.App.nFunction), d.App.nSeq);
        if (d.App.bHasIin)
            d.Summary += Format("  IIN %04X", d.App.wIin);
        if (!d.App.ObjectSummary.empty())
            d.Summary += "  " + d.App.ObjectSummary;
    }
    // The first application fault goes into the summary in brackets and marks the whole frame as a
    // fault.
    if (!d.App.Fault.empty()) {
        d.Summary += "  [" + d.App.Fault + "]";
        d.bFault = true;
    }
    return d;
}

// Writes one header line, then each item indented two spaces per depth with "! " before faults,
// then the octets in hex.
std::string DescriptionText(const FrameDescription& d)
{
    const LineRecord& r = d.Record;
    const int n = static_cast<int>(r.Octets.size());
    std::string text = WallText(r.tWallUs);
    // A negative delta is left out.
    if (d.dDeltaMs >= 0)
        text += Format("  +%.3f ms", d.dDeltaMs);
    text += "  " + PortText(r) + " " + Arrow(r.dir) + Format("  %d octet%s  ", n, n == 1 ? "" : "s") + d.Summary + "\n";
    for (const Item& item : d.Items)
        text += std::string(static_cast<std::size_t>(item.nDepth) * 2, ' ') + (item.bFault ? "! " : "") + item.Text +
                "\n";
    if (!r.Octets.empty())
        text += "  octets " + HexText(r.Octets) + "\n";
    return text;
}

// Fourteen columns; CsvRow writes them in the same order and keeps every column, empty when it has
// no value.
const char* CsvHeader()
{
    return "time,delta_ms,port,direction,length,link_function,destination,source,crc,transport,"
           "app_function,app_seq,iin,objects";
}

std::string CsvRow(const FrameDescription& d)
{
    const LineRecord& r = d.Record;
    const bool bLink = r.kind == RecordKind::Frame || r.kind == RecordKind::Truncated;
    const LinkHeader& h = d.Link.header;
    std::string row = CsvField(WallText(r.tWallUs)) + "," + (d.dDeltaMs >= 0 ? Format("%.3f", d.dDeltaMs) : "") + "," +
                      CsvField(PortText(r)) + "," + (r.dir == Direction::Sent ? "sent" : "received") + "," +
                      std::to_string(r.Octets.size()) + ",";
    // The function needs the control octet, so frames under 4 octets and records that are not
    // frames get a kind name or nothing.
    if (bLink && d.Link.nOctets >= 4)
        row += LinkFunctionName(h.bPrm, h.nFunction);
    else
        row += r.kind == RecordKind::Noise  ? "noise"
               : r.kind == RecordKind::Lost ? "lost"
               : r.kind == RecordKind::Gap  ? "missing"
                                            : "";
    row += ",";
    // Both addresses need 8 octets; otherwise the two columns stay empty.
    if (bLink && d.Link.nOctets >= 8)
        row += std::to_string(h.nDest) + "," + std::to_string(h.nSrc);
    else
        row += ",";
    row += "," + CsvField(d.CrcText) + ",";
    if (d.Transport.bPresent)
        row += Format("%s%s seq %d", d.Transport.bFir ? "FIR " : "", d.Transport.bFin ? "FIN" : "", d.Transport.nSeq);
    row += ",";
    // Without an application layer, the four application columns are written empty.
    if (d.App.bPresent)
        row += std::string(AppFunctionName(d.App.nFunction)) + "," + std::to_string(d.App.nSeq) + "," +
               (d.App.bHasIin ? Format("%04X", d.App.wIin) : "") + "," + CsvField(d.App.ObjectSummary);
    else
        row += ",,,";
    return row;
}

}  // namespace qdec
