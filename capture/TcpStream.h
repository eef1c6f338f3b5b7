#pragma once
// One direction of a TCP connection put back in order by sequence number, as Wireshark
// reads it: retransmitted octets dropped, a segment that comes early held until the octets
// before it come, and a gap said when held segments can wait no longer (too many held, or
// the capture ends).
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace qdec {

class CTcpStream {
public:
    // Held octets beyond this make the earliest gap final.
    static constexpr std::size_t kMaxHeldOctets = 1 << 20;

    // In stream order: octets, or a gap of nMissing octets before the pieces after it.
    struct Piece {
        std::uint64_t nMissing = 0;
        std::vector<std::uint8_t> Octets;
        std::int64_t tUs = 0;
    };

    void Add(std::uint32_t nSeq, bool bSyn, const std::uint8_t* pData, std::size_t nCount, std::int64_t tUs,
             std::vector<Piece>& out);
    // The capture has ended: what is held goes, each gap before it said.
    void End(std::vector<Piece>& out);

private:
    void Drain(std::vector<Piece>& out);
    void CloseEarliestGap(std::vector<Piece>& out);

    bool m_bSynced = false;
    std::uint32_t m_nBase = 0;   // the sequence number of stream offset 0
    std::int64_t m_nNext = 0;    // stream offset of the next octet to deliver
    std::map<std::int64_t, Piece> m_Held;  // by stream offset
    std::size_t m_nHeld = 0;
};

}  // namespace qdec
