/*
 * Two byte queues behind one mutex. Inject fills the channel's read queue and Read drains it;
 * Write appends to the far end's queue, which TakeWritten empties. Close only stops reads and
 * writes, and Purge empties both queues.
 */
#include "channel/MemoryLine.h"

#include <algorithm>
#include <utility>

int CMemoryLine::Waiting() const
{
    std::lock_guard lock(m_mx);
    return m_bOpen ? static_cast<int>(m_ToChannel.size()) : 0;
}

int CMemoryLine::Read(std::uint8_t* pBuffer, int nMax)
{
    std::lock_guard lock(m_mx);
    if (!m_bOpen || nMax <= 0)
        return 0;
    const int n = std::min(nMax, static_cast<int>(m_ToChannel.size()));
    std::copy_n(m_ToChannel.begin(), n, pBuffer);
    m_ToChannel.erase(m_ToChannel.begin(), m_ToChannel.begin() + n);
    return n;
}

bool CMemoryLine::Write(const std::uint8_t* pData, int nCount, int, int& nWritten)
{
    std::lock_guard lock(m_mx);
    nWritten = 0;
    if (!m_bOpen)
        return false;
    // A line that stalls: the rest of the write timed out.
    const int nTaken = std::min(std::max(nCount, 0), std::exchange(m_nNextWriteMax, INT_MAX));
    // The limit holds for one write only, because exchange restores INT_MAX: after
    // StallNextWriteAfter(3), a 10-octet write takes 3 and the next write takes everything. A
    // negative count takes nothing.
    m_FromChannel.insert(m_FromChannel.end(), pData, pData + nTaken);
    nWritten = nTaken;
    return true;
}

void CMemoryLine::Purge()
{
    std::lock_guard lock(m_mx);
    m_ToChannel.clear();
    m_FromChannel.clear();
}

void CMemoryLine::Close()
{
    std::lock_guard lock(m_mx);
    m_bOpen = false;
}

void CMemoryLine::Inject(const std::vector<std::uint8_t>& octets)
{
    std::lock_guard lock(m_mx);
    // Inject does not check m_bOpen, so octets still queue after Close, but Read then returns
    // nothing.
    m_ToChannel.insert(m_ToChannel.end(), octets.begin(), octets.end());
}

std::vector<std::uint8_t> CMemoryLine::TakeWritten()
{
    std::lock_guard lock(m_mx);
    std::vector<std::uint8_t> written;
    written.swap(m_FromChannel);
    return written;
}
