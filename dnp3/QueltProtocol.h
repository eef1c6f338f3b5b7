#pragma once
// The DNP3 master engine on the channel of g_nComPort: the face the rest of the program
// knows, over its port and one small class per layer (receive parser, link layer,
// transport, application procedure). Everything runs on the poll thread under g_csChannel.
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "channel/Channel.h"
#include "dnp3/AppProcedure.h"
#include "dnp3/EngineSettings.h"
#include "dnp3/LinkLayer.h"
#include "dnp3/LinkParser.h"
#include "dnp3/Transport.h"

class CQueltProtocol : public IChannel,
                       private CLinkParser::IHandler,
                       private CLinkLayer::IHost,
                       private CAppProcedure::IHost {
public:
    explicit CQueltProtocol(int nPort);
    CQueltProtocol(int nPort, std::unique_ptr<ILine> pLine);
    ~CQueltProtocol() override;

    // The poll step: what the port read, then one cycle.
    void PollStep() override;
    bool WantsCycle() const override;
    int SettleMs() const override;
    CPort& Port() override { return m_Port; }
    const CPort& Port() const override { return m_Port; }

    // One cycle: a frame given up after a silence, the link send step, the transport
    // receive step, the application step.
    void OnCycle();
    // Octets from the line: every one shown and parsed.
    void OnReceive(const std::uint8_t* pData, int nCount);

    // The application layer's request builders: 0 handed down, 1 busy or refused, 2 too
    // long, 3 bad function code.
    int SendRead(const std::uint8_t* pObjects, int nLength) { return m_Procedure.SendRead(pObjects, nLength); }
    int SendWrite(const std::uint8_t* pObjects, int nLength) { return m_Procedure.SendWrite(pObjects, nLength); }
    int SendControl(const CommandItem& command) { return m_Procedure.SendControl(command); }
    int SendFreeze(std::uint8_t byFunc, const std::uint8_t* pObjects, int nLength)
    {
        return m_Procedure.SendFreeze(byFunc, pObjects, nLength);
    }
    int SendFunctionOnly(std::uint8_t byFunc) { return m_Procedure.SendFunctionOnly(byFunc); }
    int SendUnsolicitedCtrl(std::uint8_t byFunc, const std::uint8_t* pObjects, int nLength)
    {
        return m_Procedure.SendUnsolicitedCtrl(byFunc, pObjects, nLength);
    }
    int SendDelayMeasure() { return m_Procedure.SendDelayMeasure(); }
    int SendRecordCurrentTime() { return m_Procedure.SendRecordCurrentTime(); }
    int SendTimeSync() { return m_Procedure.SendTimeSync(); }

private:
    // The silence after which a frame under way is abandoned.
    static constexpr std::int64_t kMinSilenceMs = 50;
    std::int64_t SilenceLimitMs() const;
    // An octet on the line takes at most eleven bit times (start, eight data, parity, stop).
    std::int64_t OctetMicroseconds() const { return 11'000'000 / m_Settings.nBaudRate; }

    // What the receive parser finds.
    void OnFrameEnd() override;
    void OnHeaderFrame(const std::uint8_t* pFrame) override { m_Link.OnHeaderFrame(pFrame); }
    void OnDataFrame(const std::uint8_t* pFrame, int nLength) override { m_Link.OnDataFrame(pFrame, nLength); }
    void OnBadFrame() override;
    bool TakesUserData() const override { return m_Link.TakesUserData(); }
    // What the link layer needs.
    void WriteFrame(const std::uint8_t* pFrame, int nSize, bool bRepeat, bool bAwaited) override;
    void OnReceiveFailed(bool bTimedOut) override;
    // The link's wait for an answer ran out.
    void AbandonFrame() override;
    // What the application procedure needs.
    bool IsNetwork() const override { return m_Port.Line().IsNetwork(); }
    void OnAnswered() override;
    void OnAnswerLost() override { m_bAnswerLost = true; }

    // The operator's settings, at the start of the cycle.
    void TakeSettings();
    // The octets of the read under way that the parser took since the last report.
    void ShowReceived();
    // A new connection of a network line: every layer starts afresh, the link with its
    // reset and automatic mode with the start-up sequence.
    void FollowSession();
    // A network line silent for the keep-alive period gets a link-status request; silent
    // for the link's time-out beyond that, it is given up and connected anew.
    void KeepAliveStep();
    // At the start of a cycle: a frame under way is given up after a silence longer than
    // SilenceLimitMs.
    void AbandonStaleFrame();
    void DropFrameUnderWay();
    // The port, the link's health and the last answer, for the status line.
    void PublishStatus();
    bool IsPortOpen() const { return m_Port.IsOpen(); }

    EngineSettings m_Settings = EngineSettings::Read();
    CPort m_Port;
    CLinkParser m_Parser{*this};
    CLinkLayer m_Link{*this};
    CTransport m_Transport{m_Link};
    CAppProcedure m_Procedure;
    std::int64_t m_nLastRxMs = 0;  // monotonic time of the last read that found octets
    std::span<const std::uint8_t> m_Received;  // the read under way
    std::size_t m_nTaken = 0;                  // of it, given to the parser
    std::size_t m_nShown = 0;                  // of it, reported
    // The RTU stopped answering (the application gave up, or a link reset went unanswered),
    // until it answers again.
    bool m_bAnswerLost = false;
    int m_nSession = 0;  // of the line, as last followed
    std::int64_t m_nSessionStartMs = 0;
    bool m_bKeepAliveSent = false;
};
