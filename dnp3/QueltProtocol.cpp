// The engine's own part: the cycle over the layers, the line below the link layer (every
// octet shown and parsed, a frame under way given up after a silence or a time-out) and
// whether the poll thread should step it again at once.
#include "dnp3/QueltProtocol.h"

#include <algorithm>

#include "core/Clock.h"
#include "core/EngineStatus.h"
#include "core/Translate.h"

CQueltProtocol::CQueltProtocol(int nPort)
    : m_Port(nPort), m_Procedure(m_Transport, m_Link, *this, m_Settings, MonotonicMs())
{
    TakeSettings();
    PublishStatus();
}

CQueltProtocol::CQueltProtocol(int nPort, std::unique_ptr<ILine> pLine)
    : m_Port(nPort, std::move(pLine)), m_Procedure(m_Transport, m_Link, *this, m_Settings, MonotonicMs())
{
    TakeSettings();
    PublishStatus();
}

CQueltProtocol::~CQueltProtocol() { g_EngineStatus.SetNoEngine(); }

void CQueltProtocol::TakeSettings()
{
    m_Settings = EngineSettings::Read();
    m_Link.SetAddresses(m_Settings.nMaster, m_Settings.nRtu);
    m_Link.SetAnswerTimeout(m_Settings.nLinkTimeoutMs);
}

void CQueltProtocol::PollStep()
{
    std::uint8_t buffer[CPort::kReadMax];
    const CPort::ReadStep step = m_Port.Step(buffer);
    OnReceive(buffer, step.nOctets);
    OnCycle();
}

void CQueltProtocol::OnCycle()
{
    TakeSettings();  // the dialogs may have changed them
    FollowSession();
    KeepAliveStep();
    AbandonStaleFrame();
    m_Link.Step(m_Settings.WaitPeriod());
    m_Procedure.ReceiveStep();
    m_Procedure.Step(ReadClocks());
    // What the application step handed down goes out in the same cycle.
    if (m_Link.HasFrameToWrite())
        m_Link.Step(m_Settings.WaitPeriod());
    PublishStatus();
}

void CQueltProtocol::FollowSession()
{
    const int nSession = m_Port.Line().Session();
    if (nSession == m_nSession)
        return;
    m_nSession = nSession;
    m_nSessionStartMs = MonotonicMs();
    m_bKeepAliveSent = false;
    // Nothing of the old connection may complete a frame or answer a request of the new.
    DropFrameUnderWay();
    m_Link.Restart();
    m_Transport.Restart();
    m_Procedure.Restart();
}

void CQueltProtocol::KeepAliveStep()
{
    if (!m_Port.Line().IsNetwork() || !IsPortOpen())
        return;
    const std::int64_t nSilentMs = MonotonicMs() - std::max(m_nLastRxMs, m_nSessionStartMs);
    const std::int64_t nPeriodMs = m_Settings.nKeepAliveSeconds * 1000LL;
    if (nSilentMs < nPeriodMs) {
        m_bKeepAliveSent = false;
        return;
    }
    if (!m_bKeepAliveSent)
        m_bKeepAliveSent = m_Link.RequestLinkStatus();
    if (nSilentMs >= nPeriodMs + m_Settings.nLinkTimeoutMs)
        m_Port.Line().Drop(lang::Fill(lang::translate("Engine", "保活无应答, %1 秒未收到数据"), nSilentMs / 1000));
}

void CQueltProtocol::PublishStatus()
{
    // The RTU acknowledged a link reset again: it answers, whatever was lost before.
    if (m_bAnswerLost && m_Link.IsReset())
        m_bAnswerLost = false;
    // Down at once with what took it down: a frame given up or refused, the RTU's silence,
    // a connection lost while the link was up.
    LinkHealth health = LinkHealth::NORMAL;
    if (m_bAnswerLost || m_Link.IsDown() || (!IsPortOpen() && m_Link.IsReset()))
        health = LinkHealth::FAILED;
    else if (!m_Link.IsReset())
        health = LinkHealth::NOT_RESET;
    g_EngineStatus.SetState(IsPortOpen(), health);
}

void CQueltProtocol::OnAnswered()
{
    m_bAnswerLost = false;
    g_EngineStatus.SetLastAnswer(Now());
}

bool CQueltProtocol::WantsCycle() const
{
    // Each of these moves on in one cycle, so the poll thread's burst of steps ends.
    if (m_Link.HasFrameToWrite())
        return true;
    if (m_Link.HasNewsForTransport())
        return true;  // a segment (or a failure) for the transport
    return m_Procedure.WantsStep(m_Link.CanSend());
}

void CQueltProtocol::WriteFrame(const std::uint8_t* pFrame, int nSize, bool bRepeat, bool bAwaited)
{
    std::uint8_t stamped[dl::kMaxFrameSize];
    pFrame = m_Procedure.AtHandOver(pFrame, std::min(nSize, dl::kMaxFrameSize), stamped);
    // Only what went out is reported as sent: nothing when the port is not open, the start
    // of the frame when the line stalled.
    nSize = m_Port.Write(pFrame, nSize);
    if (nSize == 0)
        return;
    ShowReceived();  // what came before it, first
    ReportEvent(ev::FrameSent{{pFrame, static_cast<std::size_t>(nSize)}, bRepeat, bAwaited});
}

void CQueltProtocol::OnReceiveFailed(bool bTimedOut)
{
    ShowReceived();
    ReportEvent(ev::ReceiveFailed{bTimedOut});
}

std::int64_t CQueltProtocol::SilenceLimitMs() const
{
    // A few octet times, but never below what a USB adapter's latency timer can hold back.
    return std::max<std::int64_t>(kMinSilenceMs, 4 * OctetMicroseconds() / 1000);
}

int CQueltProtocol::SettleMs() const
{
    if (m_Parser.MissingOctets() == 0)
        return 0;
    const int nMissing = m_Parser.MissingOctets() - m_Port.Line().Waiting();
    if (nMissing <= 0)
        return 0;
    return static_cast<int>(nMissing * OctetMicroseconds() / 1000) + 1;
}

void CQueltProtocol::OnReceive(const std::uint8_t* pData, int nCount)
{
    if (nCount <= 0)
        return;
    m_nLastRxMs = MonotonicMs();
    m_Procedure.OnOctetsArrived(MonotonicUs());
    // A frame that spans reads restarts the wait for an answer with every further read.
    if (m_Parser.InFrame())
        m_Link.OnFrameFlowing();
    // The octets are reported in runs, each ended where the parser ends a frame, so that
    // the traffic shows them in the order they came with what the engine did between.
    m_Received = {pData, static_cast<std::size_t>(nCount)};
    m_nShown = m_nTaken = 0;
    for (int i = 0; i < nCount; ++i) {
        m_nTaken = static_cast<std::size_t>(i) + 1;
        m_Parser.Receive(pData[i]);
    }
    ShowReceived();
    m_Received = {};
    m_nShown = m_nTaken = 0;
    PublishStatus();  // the link's state changes with the frame that changes it
}

void CQueltProtocol::ShowReceived()
{
    if (m_nTaken > m_nShown)
        ReportEvent(ev::OctetsReceived{m_Received.subspan(m_nShown, m_nTaken - m_nShown)});
    m_nShown = m_nTaken;
}

void CQueltProtocol::OnFrameEnd()
{
    ShowReceived();
    ReportEvent(ev::ReceivedFrameEnded{});
}

void CQueltProtocol::AbandonStaleFrame()
{
    // Only a read that found nothing proves a silence: octets that a read finds may have
    // arrived at any moment since the read before, so no gap can be told from them.
    if (MonotonicMs() - m_nLastRxMs > SilenceLimitMs())
        DropFrameUnderWay();
}

void CQueltProtocol::AbandonFrame()
{
    // Nothing went out on a port that is not open, so nothing timed out.
    if (IsPortOpen()) {
        g_EngineStatus.Count(CEngineStatusBoard::TIME_OUTS);
        // A link reset nobody answers: the line is dead, not merely not yet reset.
        if (!m_Link.IsReset())
            m_bAnswerLost = true;
    }
    DropFrameUnderWay();
}

void CQueltProtocol::OnBadFrame()
{
    g_EngineStatus.Count(CEngineStatusBoard::CRC_FAILURES);
    m_Link.OnBadFrame();
}

void CQueltProtocol::DropFrameUnderWay()
{
    // A frame cut short by lost octets would otherwise take the first octets of the next
    // one to complete itself, and that frame would be lost as well.
    if (m_Parser.Abandon())
        OnFrameEnd();
}
