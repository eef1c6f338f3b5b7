// pcap and pcapng through libpcap: Quelt's own recordings packet by packet, others' DNP3
// over UDP or TCP (port 20000, or the ports asked for; TCP put back in order per connection)
// and RTAC serial captures framed as the line tap frames.
#include <arpa/inet.h>
#include <pcap/pcap.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <tuple>

#include "capture/InputsInternal.h"
#include "capture/TcpStream.h"
#include "record/LineTap.h"
#include "record/Pcapng.h"
#include "record/TapFramer.h"

namespace qdec {

namespace {

// Linktype number of RTAC serial captures. Packet takes these before any IP parsing, and
// IsLinktypeRead lists it.
constexpr int kLinktypeRtacSerial = 250;
// Octets of the per-packet header in front of the serial data. Packet skips them and drops a
// packet no longer than this.
constexpr int kRtacHeader = 12;

// Read-only view of n octets at p. Has tests that nCount octets start within bounds without
// forming nAt + nCount, so it cannot overflow. U16 and U32 read big-endian and check nothing, so
// callers test Has first.
struct Span {
    const std::uint8_t* p;
    std::size_t n;
    bool Has(std::size_t nAt, std::size_t nCount) const { return nAt <= n && nCount <= n - nAt; }
    unsigned U16(std::size_t nAt) const { return static_cast<unsigned>(p[nAt] << 8 | p[nAt + 1]); }
    std::uint32_t U32(std::size_t nAt) const { return static_cast<std::uint32_t>(U16(nAt)) << 16 | U16(nAt + 2); }
};

// One end of a conversation. The defaulted comparison orders by address text, then port; it keys
// the maps and breaks the tie in Packet when both ends use a DNP3 port.
struct Endpoint {
    std::string Address;
    unsigned nPort = 0;
    auto operator<=>(const Endpoint&) const = default;
};

// What ReadLink and ReadIp learn of one packet. pMac and Payload point into the packet buffer, so
// they are good only while that packet is handled.
struct Segment {
    bool bTcp = false;
    std::uint32_t nSeq = 0;  // TCP
    bool bSyn = false;
    Endpoint Src;
    Endpoint Dst;
    const std::uint8_t* pMac = nullptr;  // Ethernet source and destination, when there
    Span Payload{nullptr, 0};
};

std::string Ip4Text(const std::uint8_t* p)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, p, text, sizeof text);
    return text;
}

// The brackets keep the ":port" that Packet appends readable.
std::string Ip6Text(const std::uint8_t* p)
{
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(AF_INET6, p, text, sizeof text);
    return std::string("[") + text + "]";
}

// IPv4 or IPv6 at the start of s, then UDP or TCP; false for anything else.
bool ReadIp(Span s, int nVersion, Segment& seg)
{
    // nAt is where the UDP or TCP header begins and nEnd is where the IP packet ends, which can be
    // short of s.n when the link layer pads the frame.
    std::size_t nAt = 0;
    int nProtocol = 0;
    std::size_t nEnd = s.n;
    if (nVersion == 4) {
        if (!s.Has(0, 20) || (s.p[0] >> 4) != 4)
            return false;
        // The header length is the low nibble in 32-bit words. The total length bounds the packet:
        // a 60-octet Ethernet frame holding a 32-octet IP packet gives s.n 46 but nEnd 32, so the
        // padding is not payload.
        nAt = static_cast<std::size_t>(s.p[0] & 0x0F) * 4;
        nEnd = std::min<std::size_t>(s.n, s.U16(2));
        // The mask keeps the more-fragments flag and the fragment offset; any bit set means a
        // fragment.
        if ((s.U16(6) & 0x3FFF) != 0 || nAt < 20)
            return false;  // fragments are not put together
        nProtocol = s.p[9];
        seg.Src.Address = Ip4Text(s.p + 12);
        seg.Dst.Address = Ip4Text(s.p + 16);
    } else {
        if (!s.Has(0, 40) || (s.p[0] >> 4) != 6)
            return false;
        nAt = 40;
        // The payload length excludes the 40-octet fixed header. The next-header field is taken as
        // the transport protocol, so only UDP or TCP directly after the fixed header is read.
        nEnd = std::min<std::size_t>(s.n, 40 + s.U16(4));
        nProtocol = s.p[6];
        seg.Src.Address = Ip6Text(s.p + 8);
        seg.Dst.Address = Ip6Text(s.p + 24);
    }
    // An IPv4 header length beyond the total length leaves no room for a transport header.
    if (nEnd < nAt)
        return false;
    const Span l4{s.p + nAt, nEnd - nAt};
    // 17 is UDP. Its length field, raised to at least the 8-octet header and capped at what was
    // captured, bounds the payload: a length of 12 gives 4 payload octets, and a length of 5 gives
    // none.
    if (nProtocol == 17 && l4.Has(0, 8)) {
        seg.Src.nPort = l4.U16(0);
        seg.Dst.nPort = l4.U16(2);
        seg.Payload = {l4.p + 8, std::min<std::size_t>(l4.n, std::max<unsigned>(l4.U16(4), 8)) - 8};
        return true;
    }
    // 6 is TCP. The data offset in the high nibble of octet 12 gives the header length in 32-bit
    // words, options included.
    if (nProtocol == 6 && l4.Has(0, 20)) {
        const std::size_t nHeader = static_cast<std::size_t>(l4.p[12] >> 4) * 4;
        if (nHeader < 20 || !l4.Has(0, nHeader))
            return false;
        seg.bTcp = true;
        seg.nSeq = l4.U32(4);
        // The SYN flag, which CTcpStream counts as taking a sequence number.
        seg.bSyn = (l4.p[13] & 0x02) != 0;
        seg.Src.nPort = l4.U16(0);
        seg.Dst.nPort = l4.U16(2);
        seg.Payload = {l4.p + nHeader, l4.n - nHeader};
        return true;
    }
    return false;
}

// The IP packet inside a frame of this linktype.
bool ReadLink(int nLinktype, Span s, Segment& seg)
{
    // Each case sets nAt past the link header and nType to an EtherType: 0x0800 reads as IPv4,
    // 0x86DD as IPv6, and anything else is refused.
    std::size_t nAt = 0;
    unsigned nType = 0;
    switch (nLinktype) {
    case DLT_EN10MB:
        if (!s.Has(0, 14))
            return false;
        // Only Ethernet records the MAC addresses, so only Ethernet packets can pass
        // IsQueltPacket.
        seg.pMac = s.p;
        nType = s.U16(12);
        nAt = 14;
        // Each 802.1Q tag is four octets whose last two hold the next EtherType; stacked tags are
        // walked in turn.
        while (nType == 0x8100 && s.Has(nAt, 4)) {  // VLAN tags
            nType = s.U16(nAt + 2);
            nAt += 4;
        }
        break;
    case DLT_LINUX_SLL:
        if (!s.Has(0, 16))
            return false;
        // Linux cooked capture v1 keeps the protocol at octet 14 of a 16-octet header; v2 keeps it
        // first in a 20-octet header.
        nType = s.U16(14);
        nAt = 16;
        break;
    case DLT_LINUX_SLL2:
        if (!s.Has(0, 20))
            return false;
        nType = s.U16(0);
        nAt = 20;
        break;
    case DLT_NULL:
        if (!s.Has(0, 4))
            return false;
        nAt = 4;
        // The 4-octet family header is skipped, and the version comes from the IP header's first
        // nibble, defaulting to IPv4.
        nType = s.Has(4, 1) && (s.p[4] >> 4) == 6 ? 0x86DD : 0x0800;
        break;
    case DLT_RAW:
    case DLT_IPV4:
    case DLT_IPV6:
        // Raw IP has no link header. An empty packet is tried as IPv4 and then fails ReadIp's
        // length check.
        nType = s.n > 0 && (s.p[0] >> 4) == 6 ? 0x86DD : 0x0800;
        break;
    default:
        return false;
    }
    if (nType != 0x0800 && nType != 0x86DD)
        return false;
    return ReadIp({s.p + nAt, s.n - nAt}, nType == 0x0800 ? 4 : 6, seg);
}

// A packet of a Quelt recording: its MAC addresses say the port and who sent it.
bool IsQueltPacket(const Segment& seg)
{
    // Only UDP with Ethernet addresses qualifies. Octet 4 of the source MAC holds the port and
    // octet 5 the direction, and the UDP source port picks DNP3 octets or the other kinds Packet
    // sorts out.
    if (seg.pMac == nullptr || seg.bTcp)
        return false;
    const std::uint8_t* pSrc = seg.pMac + 6;
    return pSrc[0] == 0x02 && pSrc[1] == 0 && pSrc[2] == 0 && pSrc[3] == 0 && (pSrc[4] == 1 || pSrc[4] == 2) &&
           (pSrc[5] == 1 || pSrc[5] == 2) && (seg.Src.nPort == pcapng::kDnp3Port || seg.Src.nPort == pcapng::kOtherPort);
}

// Lists the linktypes that ReadLink and Packet handle. It is used only by NothingRead to say why a
// capture gave nothing.
bool IsLinktypeRead(int nLinktype)
{
    switch (nLinktype) {
    case DLT_EN10MB:
    case DLT_LINUX_SLL:
    case DLT_LINUX_SLL2:
    case DLT_NULL:
    case DLT_RAW:
    case DLT_IPV4:
    case DLT_IPV6:
    case kLinktypeRtacSerial:
        return true;
    default:
        return false;
    }
}

// Turns packets into records. Packet is called for each packet in capture order, then End once,
// after which NothingRead can explain an empty result. Records reach the sink as soon as a framer
// completes them, through Emit, which counts them.
class CPcapReader {
public:
    CPcapReader(const RecordSink& sink, const ReadOptions& options) : m_Sink(sink), m_Options(options) {}

    void Packet(int nLinktype, std::int64_t tUs, Span s);
    void End();
    // Why nothing came of the capture, or "" when something did.
    std::string NothingRead(int nLinktype) const;

private:
    // One direction of a TCP connection, named by its outstation's end and its master's.
    struct TcpDirection {
        std::string Name;
        Direction dir = Direction::Sent;
        CTcpStream stream;
    };

    // Linear search of the ports asked for. Packet calls it on both ends of a segment.
    bool IsDnp3Port(unsigned nPort) const
    {
        return std::find(m_Options.Ports.begin(), m_Options.Ports.end(), nPort) != m_Options.Ports.end();
    }
    void Stream(const std::string& name, Direction dir, std::int64_t tUs, Span payload);
    void Pieces(const TcpDirection& tcp, std::vector<CTcpStream::Piece>& pieces);

    void Emit(LineRecord&& record)
    {
        ++m_nRecords;
        m_Sink(std::move(record));
    }

    // Both references are held, not copied, so the sink and options must outlive the reader.
    const RecordSink& m_Sink;
    const ReadOptions& m_Options;
    std::size_t m_nRecords = 0;
    // Streams of others' captures, by conversation and direction.
    std::map<std::tuple<std::string, Direction>, std::unique_ptr<CTapFramer>> m_Framers;
    std::map<std::pair<Endpoint, Endpoint>, TcpDirection> m_Tcp;  // by source and destination
    // Packets on a DNP3 port, whether or not they framed to anything. This lets NothingRead tell a
    // capture with no DNP3 apart from one whose DNP3 gave no records.
    std::size_t m_nDnp3Packets = 0;
};

// Checks in order: any record emitted gives "", an unread linktype names its number, and no DNP3
// packet lists the ports. For example, --port 502 --port 503 gives "no DNP3 in the capture (UDP or
// TCP port 502, 503, or serial)".
std::string CPcapReader::NothingRead(int nLinktype) const
{
    if (m_nRecords > 0)
        return "";
    if (!IsLinktypeRead(nLinktype))
        return "linktype " + std::to_string(nLinktype) + " is not one read here: nothing decoded";
    if (m_nDnp3Packets == 0) {
        std::string ports;
        for (const unsigned nPort : m_Options.Ports)
            ports += (ports.empty() ? "" : ", ") + std::to_string(nPort);
        return "no DNP3 in the capture (UDP or TCP port " + ports + ", or serial)";
    }
    return "";
}

// Feeds ordered TCP pieces to the framer of that direction. For a gap, the partial frame is
// flushed first so octets before the gap are not joined to those after it. A Gap record then
// carries the missing count and the time of the segment after the gap.
void CPcapReader::Pieces(const TcpDirection& tcp, std::vector<CTcpStream::Piece>& pieces)
{
    for (CTcpStream::Piece& piece : pieces) {
        if (piece.nMissing == 0) {
            Stream(tcp.Name, tcp.dir, piece.tUs, {piece.Octets.data(), piece.Octets.size()});
            continue;
        }
        // The frame the gap cut ends there, and the gap is said.
        if (auto it = m_Framers.find({tcp.Name, tcp.dir}); it != m_Framers.end()) {
            std::vector<LineRecord> framed;
            it->second->Flush(0, framed, true);
            for (LineRecord& r : framed) {
                SetDirectionByDirBit(r);
                r.PortName = tcp.Name;
                Emit(std::move(r));
            }
        }
        LineRecord gap;
        gap.kind = RecordKind::Gap;
        gap.dir = tcp.dir;
        gap.nLost = piece.nMissing;
        gap.tWallUs = gap.tMonoUs = gap.tMonoEndUs = piece.tUs;
        gap.PortName = tcp.Name;
        Emit(std::move(gap));
    }
    pieces.clear();
}

void CPcapReader::Stream(const std::string& name, Direction dir, std::int64_t tUs, Span payload)
{
    // Framers are made on first use for each name and direction, with the line tap's silence time
    // as the third argument.
    auto& pFramer = m_Framers[{name, dir}];
    if (!pFramer)
        pFramer = std::make_unique<CTapFramer>(1, dir, CLineTap::kSilenceUs);
    std::vector<LineRecord> framed;
    // The packet time is passed as all three times. Records framed by this call may hold octets of
    // earlier packets.
    pFramer->Add(payload.p, static_cast<int>(payload.n), tUs, tUs, tUs, framed);
    for (LineRecord& r : framed) {
        // A DNP3 frame's DIR bit overrides the direction taken from the ports.
        SetDirectionByDirBit(r);
        r.PortName = name;
        Emit(std::move(r));
    }
}

void CPcapReader::Packet(int nLinktype, std::int64_t tUs, Span s)
{
    // Serial data has no addresses, so it is named "serial" and given Received, leaving the DIR
    // bit to correct each frame.
    if (nLinktype == kLinktypeRtacSerial) {
        if (s.n > kRtacHeader)
            Stream("serial", Direction::Received, tUs, {s.p + kRtacHeader, s.n - kRtacHeader});
        return;
    }
    Segment seg;
    if (!ReadLink(nLinktype, s, seg))
        return;
    // A Quelt recording is emitted one packet per record, without framing.
    if (IsQueltPacket(seg)) {
        LineRecord r;
        const std::uint8_t* pSrc = seg.pMac + 6;
        // Octet 4 is 1 or 2, giving port 0 or 1.
        r.nPort = pSrc[4] - 1;
        r.dir = pSrc[5] == 1 ? Direction::Sent : Direction::Received;  // as the master saw it
        r.tWallUs = r.tMonoUs = r.tMonoEndUs = tUs;
        r.Octets.assign(seg.Payload.p, seg.Payload.p + seg.Payload.n);
        // Packets from kOtherPort hold what was not a whole frame: no octets means Lost, octets
        // starting 05 64 mean Truncated, and anything else is Noise.
        if (seg.Src.nPort == pcapng::kOtherPort)
            r.kind = r.Octets.empty() ? RecordKind::Lost
                     : r.Octets.size() >= 2 && r.Octets[0] == 0x05 && r.Octets[1] == 0x64 ? RecordKind::Truncated
                                                                                        : RecordKind::Noise;
        Emit(std::move(r));
        return;
    }
    // Packets with a DNP3 port on neither end are skipped and not counted.
    if (!IsDnp3Port(seg.Src.nPort) && !IsDnp3Port(seg.Dst.nPort))
        return;
    ++m_nDnp3Packets;
    // Named by the outstation's end, the one on a DNP3 port.
    const bool bToStation = IsDnp3Port(seg.Dst.nPort) && (!IsDnp3Port(seg.Src.nPort) || seg.Dst > seg.Src);
    const Endpoint& station = bToStation ? seg.Dst : seg.Src;
    const Endpoint& master = bToStation ? seg.Src : seg.Dst;
    const Direction dir = bToStation ? Direction::Sent : Direction::Received;
    const std::string stationText = station.Address + ":" + std::to_string(station.nPort);
    if (!seg.bTcp) {
        // UDP datagrams are framed as they come, one stream per station and direction.
        if (seg.Payload.n > 0)
            Stream("udp " + stationText, dir, tUs, seg.Payload);
        return;
    }
    // Keyed by source then destination, so each direction has its own stream. The name and
    // direction are fixed by the first segment, and both directions get the same name.
    TcpDirection& tcp = m_Tcp[{seg.Src, seg.Dst}];
    if (tcp.Name.empty()) {
        tcp.Name = "tcp " + stationText + "/" + master.Address + ":" + std::to_string(master.nPort);
        tcp.dir = dir;
    }
    std::vector<CTcpStream::Piece> pieces;
    // pieces receives what became in order, plus any gaps closed because too many octets were
    // held.
    tcp.stream.Add(seg.nSeq, seg.bSyn, seg.Payload.p, seg.Payload.n, tUs, pieces);
    Pieces(tcp, pieces);
}

void CPcapReader::End()
{
    // TCP streams are ended first so their held octets and gaps reach the framers before those are
    // flushed. The reverse order would leave those octets unframed.
    for (auto& [key, tcp] : m_Tcp) {
        std::vector<CTcpStream::Piece> pieces;
        tcp.stream.End(pieces);
        Pieces(tcp, pieces);
    }
    // Every framer then gives up its partial frame. The port name is the conversation part of its
    // key.
    for (auto& [key, pFramer] : m_Framers) {
        std::vector<LineRecord> framed;
        pFramer->Flush(0, framed, true);
        for (LineRecord& r : framed) {
            SetDirectionByDirBit(r);
            r.PortName = std::get<0>(key);
            Emit(std::move(r));
        }
    }
}

// A packet's time; 0 (not known) for one no calendar holds, as a damaged file may say.
std::int64_t Microseconds(const timeval& tv)
{
    constexpr long long kLastSecond = 253'402'300'799;  // 9999-12-31 23:59:59
    if (tv.tv_sec < 0 || tv.tv_sec > kLastSecond || tv.tv_usec < 0 || tv.tv_usec >= 1'000'000)
        return 0;
    // The range check keeps the product within int64: 253402300799 seconds times 10^6 is about
    // 2.5e17.
    return static_cast<std::int64_t>(tv.tv_sec) * 1'000'000 + tv.tv_usec;
}

}  // namespace

// Takes ownership of pFile: fclose closes it when libpcap cannot open it, and pcap_close closes it
// otherwise.
bool ReadPcapFile(std::FILE* pFile, const RecordSink& sink, std::string& reason, const ReadOptions& options)
{
    char error[PCAP_ERRBUF_SIZE] = {};
    // Microsecond precision makes libpcap scale nanosecond captures to the microseconds used here.
    pcap_t* p = pcap_fopen_offline_with_tstamp_precision(pFile, PCAP_TSTAMP_PRECISION_MICRO, error);
    if (p == nullptr) {
        std::fclose(pFile);
        reason = error;
        return false;
    }
    CPcapReader reader(sink, options);
    pcap_pkthdr* pHeader = nullptr;
    const u_char* pData = nullptr;
    int nResult = 0;
    // pcap_next_ex gives 1 per packet; any other result ends the loop. PCAP_ERROR means a read
    // error, and the other results mean the end of the file. caplen, the octets captured, bounds
    // every parser.
    while ((nResult = pcap_next_ex(p, &pHeader, &pData)) == 1)
        reader.Packet(pcap_datalink(p), Microseconds(pHeader->ts), {pData, pHeader->caplen});
    // End runs even after a read error, so held or half-framed octets are still emitted.
    reader.End();
    // Only a read error returns false, and its reason wins. A capture with nothing decoded returns
    // true with a reason.
    if (nResult == PCAP_ERROR)
        reason = pcap_geterr(p);
    else
        reason = reader.NothingRead(pcap_datalink(p));
    pcap_close(p);  // closes the file too
    return nResult != PCAP_ERROR;
}

bool ReadPcap(const std::string& content, std::vector<LineRecord>& records, std::string& reason,
              const ReadOptions& options)
{
    // The string is only read (mode rb) and must outlive the call. Records are appended to
    // whatever records already holds.
    std::FILE* pFile = fmemopen(const_cast<char*>(content.data()), content.size(), "rb");
    if (pFile == nullptr) {
        reason = "cannot read the capture in memory";
        return false;
    }
    return ReadPcapFile(pFile, [&records](LineRecord&& r) { records.push_back(std::move(r)); }, reason, options);
}

}  // namespace qdec
