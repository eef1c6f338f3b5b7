/*
 * Puts one direction of a TCP connection back in stream order by turning 32-bit sequence numbers
 * into 64-bit offsets from the first segment seen. Add stores each segment in m_Held by offset,
 * keeping the longer copy when two start at the same offset. Drain then hands out every held piece
 * that reaches the next offset due, trimmed of octets already given. When held octets pass
 * kMaxHeldOctets, or at End, CloseEarliestGap reports the missing stretch as a gap piece and moves
 * on.
 */
#include "capture/TcpStream.h"

namespace qdec {

void CTcpStream::Add(std::uint32_t nSeq, bool bSyn, const std::uint8_t* pData, std::size_t nCount, std::int64_t tUs,
                     std::vector<Piece>& out)
{
    if (bSyn)
        ++nSeq;  // a SYN takes a sequence number of its own
    if (!m_bSynced) {
        m_bSynced = true;
        m_nBase = nSeq;
    }
    if (nCount == 0)
        return;
    // Where the segment starts, from the next octet due; sequence numbers wrap at 2^32.
    const auto nAhead = static_cast<std::int32_t>(nSeq - static_cast<std::uint32_t>(m_nBase + m_nNext));
    // With base 1000 and 10 octets already given, a segment at 1015 gives nAhead 5 and offset 15.
    // One at 1005 gives -5 and offset 5, which Drain trims or drops as already seen.
    const std::int64_t nOffset = m_nNext + nAhead;
    Piece& held = m_Held[nOffset];
    if (nCount > held.Octets.size()) {
        m_nHeld += nCount - held.Octets.size();
        held.Octets.assign(pData, pData + nCount);
        held.tUs = tUs;
    }
    Drain(out);
    while (m_nHeld > kMaxHeldOctets)
        CloseEarliestGap(out);
}

void CTcpStream::End(std::vector<Piece>& out)
{
    while (!m_Held.empty())
        CloseEarliestGap(out);
}

void CTcpStream::Drain(std::vector<Piece>& out)
{
    while (!m_Held.empty() && m_Held.begin()->first <= m_nNext) {
        auto it = m_Held.begin();
        Piece piece = std::move(it->second);
        const std::int64_t nOffset = it->first;
        m_Held.erase(it);
        m_nHeld -= piece.Octets.size();
        const auto nSeen = static_cast<std::size_t>(m_nNext - nOffset);  // sent before: a retransmission
        if (nSeen >= piece.Octets.size())
            continue;
        piece.Octets.erase(piece.Octets.begin(), piece.Octets.begin() + static_cast<std::ptrdiff_t>(nSeen));
        m_nNext += static_cast<std::int64_t>(piece.Octets.size());
        out.push_back(std::move(piece));
    }
}

void CTcpStream::CloseEarliestGap(std::vector<Piece>& out)
{
    if (m_Held.empty())
        return;
    const auto it = m_Held.begin();
    if (it->first > m_nNext) {
        out.push_back({static_cast<std::uint64_t>(it->first - m_nNext), {}, it->second.tUs});
        m_nNext = it->first;
    }
    Drain(out);
}

}  // namespace qdec
