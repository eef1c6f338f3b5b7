#pragma once
// A line whose far end is a simulated RTU in the same process: what the channel writes
// goes straight to the RTU, whose answers wait to be read. The conformance check runs
// over it in tests, and against the simulated RTU without a device.
#include <deque>
#include <memory>

#include "channel/Line.h"
#include "sim/SimOptions.h"

class COutstation;

class COutstationLine : public ILine {
public:
    explicit COutstationLine(const SimOptions& options);
    ~COutstationLine() override;

    COutstation& Rtu() { return *m_pRtu; }

    bool IsOpen() const override { return true; }
    bool Apply(const LineSettings&) override { return true; }
    int Waiting() const override { return static_cast<int>(m_FromRtu.size()); }
    int Read(std::uint8_t* pBuffer, int nMax) override;
    bool Write(const std::uint8_t* pData, int nCount, int nTimeoutMs, int& nWritten) override;
    void Purge() override { m_FromRtu.clear(); }
    void Close() override {}

private:
    std::deque<std::uint8_t> m_FromRtu;
    std::unique_ptr<COutstation> m_pRtu;
};
