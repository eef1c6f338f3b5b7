#pragma once
// A port of the channel table: the line behind COM1 or COM2 (a serial device, or a TCP
// connection for "tcp://HOST[:PORT]"), opened, set, read and written, with every octet
// that passes handed to the line tap. The channels own one each.
#include <cstdint>
#include <memory>
#include <string>

#include "channel/Line.h"

class CPort {
public:
    static constexpr int kReadMax = 1024;       // octets taken per read step
    static constexpr int kSilenceSeconds = 30;  // silence after which the settings are applied again

    // Opens the port at once; a port that fails to open leaves a usable object.
    explicit CPort(int nPort);
    // On a line opened elsewhere (in memory, for tests); the line settings are applied.
    CPort(int nPort, std::unique_ptr<ILine> pLine);
    ~CPort();
    CPort(const CPort&) = delete;
    CPort& operator=(const CPort&) = delete;

    bool Open();
    // True when the port took the settings.
    bool ApplySettings();
    void Close();

    struct ReadStep {
        int nOctets = 0;                  // read into the buffer
        bool bSettingsReapplied = false;  // after a silence of more than kSilenceSeconds
    };
    // One step of the poll thread: the line moves on (a TCP connection connects, retries,
    // sends what waits), then at most kReadMax octets are read.
    ReadStep Step(std::uint8_t (&buffer)[kReadMax]);
    int Read(std::uint8_t* pBuffer, int nMax);
    // The octets that went out: fewer than nCount when the line stalled, 0 when the write
    // could not start.
    int Write(const std::uint8_t* pData, int nCount);

    int Number() const { return m_nPort; }
    ILine& Line() { return *m_pLine; }
    const ILine& Line() const { return *m_pLine; }
    bool IsOpen() const { return m_pLine->IsOpen(); }
    // For poll(2): readable when octets arrive; -1 when the line has none.
    int Descriptor() const { return m_pLine->Descriptor(); }
    // Write time-out per octet at the speed the port was last set to: 19200 / baud ms.
    int WriteMsPerOctet() const { return m_nWriteMsPerOctet; }

private:
    bool OpenTcp(const std::string& device);

    std::unique_ptr<ILine> m_pLine;
    int m_nPort;
    std::int64_t m_tLastRecv;  // monotonic ms of the last octets read
    int m_nWriteMsPerOctet = 0;
};
