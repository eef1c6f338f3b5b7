#include "sim/OutstationLine.h"

#include <algorithm>

#include "sim/Outstation.h"

COutstationLine::COutstationLine(const SimOptions& options)
    : m_pRtu(std::make_unique<COutstation>(options, [this](const std::vector<std::uint8_t>& octets) {
          m_FromRtu.insert(m_FromRtu.end(), octets.begin(), octets.end());
      }))
{
    m_pRtu->Start();  // as a device powered up: a null unsolicited response first, if it has them
}

COutstationLine::~COutstationLine() = default;

int COutstationLine::Read(std::uint8_t* pBuffer, int nMax)
{
    m_pRtu->Tick();  // time passes for the RTU too: selections expire, events come
    const int n = std::min(nMax, static_cast<int>(m_FromRtu.size()));
    std::copy_n(m_FromRtu.begin(), n, pBuffer);
    m_FromRtu.erase(m_FromRtu.begin(), m_FromRtu.begin() + n);
    return n;
}

bool COutstationLine::Write(const std::uint8_t* pData, int nCount, int, int& nWritten)
{
    m_pRtu->Receive(pData, nCount);
    nWritten = nCount;
    return true;
}
