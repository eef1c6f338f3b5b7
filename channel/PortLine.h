#pragma once
// A port seen as a line, for code that drives the line itself rather than through a channel
// (the conformance check): its reads and writes pass the line tap like the engine's, so the
// recording and the analysis window see them too.
#include "channel/Port.h"

class CPortLine final : public ILine {
public:
    explicit CPortLine(CPort& port) : m_Port(port) {}

    bool IsOpen() const override { return m_Port.IsOpen(); }
    bool Apply(const LineSettings& settings) override { return m_Port.Line().Apply(settings); }
    int Waiting() const override { return m_Port.Line().Waiting(); }
    int Read(std::uint8_t* pBuffer, int nMax) override { return m_Port.Read(pBuffer, nMax); }
    // Paced by the port's own speed, not by the caller's time-out.
    bool Write(const std::uint8_t* pData, int nCount, int /*nTimeoutMs*/, int& nWritten) override
    {
        nWritten = m_Port.Write(pData, nCount);
        return nWritten > 0 || nCount == 0;
    }
    void Purge() override { m_Port.Line().Purge(); }
    void Close() override { m_Port.Close(); }
    int Descriptor() const override { return m_Port.Descriptor(); }
    void Maintain() override { m_Port.Line().Maintain(); }
    bool IsNetwork() const override { return m_Port.Line().IsNetwork(); }
    int Session() const override { return m_Port.Line().Session(); }
    void Drop(const std::string& reason) override { m_Port.Line().Drop(reason); }

private:
    CPort& m_Port;
};
