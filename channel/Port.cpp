/*
 * Wraps one ILine for a port number. Open picks a serial device or a TCP line from the port's
 * device string. ApplySettings pushes the current configuration and sets the per-octet write
 * time-out. Read and Write pass every octet to the line tap. Step, run by the poll thread, lets
 * the line maintain itself, reads, and re-applies the settings after kSilenceSeconds without
 * input.
 */
#include "channel/Port.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "channel/PortMap.h"
#include "channel/SerialPort.h"
#include "channel/TcpLine.h"
#include "core/Clock.h"
#include "core/Config.h"
#include "core/Notify.h"
#include "core/EngineEvents.h"
#include "record/LineTap.h"

namespace {

// Integer division: 1200 baud gives 16 ms per octet, 9600 gives 2, 19200 gives 1, and a zero or
// negative speed gives 0.
int WriteMsPerOctetAt(int nBaudRate) { return nBaudRate > 0 ? 19200 / nBaudRate : 0; }

}  // namespace

// m_pLine starts as an unopened serial port, so it is never null even when Open fails.
CPort::CPort(int nPort) : m_pLine(std::make_unique<CSerialPort>()), m_nPort(nPort), m_tLastRecv(MonotonicMs())
{
    Open();
}

CPort::CPort(int nPort, std::unique_ptr<ILine> pLine)
    : m_pLine(std::move(pLine)), m_nPort(nPort), m_tLastRecv(MonotonicMs())
{
    m_nWriteMsPerOctet = WriteMsPerOctetAt(g_nBaudRate);
    ApplySettings();
}

CPort::~CPort() { Close(); }

bool CPort::Open()
{
    const std::string device = PortDevice(m_nPort);
    if (IsTcpDevice(device))
        return OpenTcp(device);
    auto pPort = std::make_unique<CSerialPort>();
    if (!pPort->Open(device)) {
        // A user without a terminal sees only the box: it names the port and says why; the
        // alarm window keeps it after the box is gone.
        const std::string reason = std::strerror(errno);
        ShowMessageBox(PortName(m_nPort) + "\n" + device + ": " + reason);
        ReportEvent(ev::PortNotOpened{m_nPort, device, reason});
        return false;
    }
    // Only a device that opened replaces m_pLine; on failure the previous line stays.
    m_pLine = std::move(pPort);
    m_nWriteMsPerOctet = WriteMsPerOctetAt(g_nBaudRate);
    // Drops whatever the device buffered before this open, before the settings are applied.
    m_pLine->Purge();
    return ApplySettings();
}

bool CPort::OpenTcp(const std::string& device)
{
    std::string reason;
    const std::optional<TcpEndpoint> endpoint = ParseTcpDevice(device, &reason);
    if (!endpoint) {
        ShowMessageBox(PortName(m_nPort) + "\n" + device + ": " + reason);
        ReportEvent(ev::PortNotOpened{m_nPort, device, reason});
        return false;
    }
    // It connects in the poll steps that follow, never here on the GUI thread.
    m_pLine = std::make_unique<CTcpLine>(*endpoint);
    // TCP writes get a time-out of 0 ms; ApplySettings also leaves this value alone for network
    // lines.
    m_nWriteMsPerOctet = 0;
    return true;
}

bool CPort::ApplySettings()
{
    const LineSettings settings = CurrentLineSettings();
    if (!m_pLine->Apply(settings))
        return false;
    if (!m_pLine->IsNetwork())  // writes are paced by the speed the port now has
        m_nWriteMsPerOctet = WriteMsPerOctetAt(settings.nBaudRate);
    return true;
}

void CPort::Close() { m_pLine->Close(); }

int CPort::Read(std::uint8_t* pBuffer, int nMax)
{
    const int nRead = m_pLine->Read(pBuffer, nMax);
    TapOctets(m_nPort, qdec::Direction::Received, pBuffer, nRead);
    return nRead;
}

int CPort::Write(const std::uint8_t* pData, int nCount)
{
    int nWritten = 0;
    const std::int64_t tStartUs = LineTap() != nullptr ? MonotonicUs() : 0;
    // The time-out scales with the frame: 100 octets at 1200 baud allow 100 × 16 = 1600 ms.
    if (!m_pLine->Write(pData, nCount, nCount * m_nWriteMsPerOctet, nWritten))
        return 0;
    TapOctets(m_nPort, qdec::Direction::Sent, pData, nWritten, tStartUs);
    if (nWritten == nCount)
        VerboseTrace("\n" + std::to_string(nWritten) + " bytes written");
    else
        DebugTrace("\nProbable Write Timeout: Total of " + std::to_string(nWritten) + " bytes sent");
    return nWritten;
}

CPort::ReadStep CPort::Step(std::uint8_t (&buffer)[kReadMax])
{
    m_pLine->Maintain();
    ReadStep step;
    step.nOctets = Read(buffer, kReadMax);
    if (step.nOctets > 0) {
        m_tLastRecv = MonotonicMs();
    } else if (MonotonicMs() - m_tLastRecv > kSilenceSeconds * 1000LL) {
        step.bSettingsReapplied = ApplySettings();
        // Restarting the silence clock means a silent line is re-set once every kSilenceSeconds,
        // not at every step.
        m_tLastRecv = MonotonicMs();
    }
    return step;
}
