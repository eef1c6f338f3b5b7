// The link-layer procedures of the master: keeping the link reset, answering the RTU's
// link requests, sending queued frames with time-out and retransmission, and reporting
// a link failure upwards.
#include "dnp3/LinkLayer.h"

#include <algorithm>
#include <utility>

#include "core/Clock.h"
#include "core/EngineEvents.h"

CLinkLayer::CLinkLayer(IHost& host) : m_Host(host), m_tmResponse(MonotonicMs()), m_tmLinkCheck(m_tmResponse) {}

void CLinkLayer::SetAddresses(int nMaster, int nRtu)
{
    if ((nMaster & 0xFFFF) != m_nMaster || (nRtu & 0xFFFF) != m_nRtu) {
        m_ForeignSources.clear();  // whose frames are foreign changed
        // Another station: nothing is known of its link until it answers a reset.
        if (m_bReset) {
            m_bReset = false;
            m_tmLinkCheck = kLongAgoMs;
        }
    }
    m_nMaster = nMaster & 0xFFFF;
    m_nRtu = nRtu & 0xFFFF;
}

bool CLinkLayer::IsFromOurRtu(const std::uint8_t* pFrame)
{
    if ((pFrame[3] & dl::DIR) != 0)
        return false;  // a master's frame (our own echoed, or another's): not for us
    const int nDest = pFrame[4] | (pFrame[5] << 8);
    const int nSrc = pFrame[6] | (pFrame[7] << 8);
    if (nDest == m_nMaster && nSrc == m_nRtu) {
        m_bDown = false;
        return true;
    }
    if (m_ForeignSources.insert(nSrc).second)
        ReportEvent(ev::OtherStation{nSrc, nDest});
    return false;
}

bool CLinkLayer::CanSend() const
{
    return m_bReset && (m_nAwaiting & AWAIT_LINK) == 0 && m_SendQueue.empty() && !m_bRemoteBusy &&
           m_Failure == Failure::NONE;
}

bool CLinkLayer::HasFrameToWrite() const
{
    return !m_SendQueue.empty() && (m_nAwaiting & AWAIT_LINK) == 0 && !m_bRemoteBusy;
}

bool CLinkLayer::SendUserData(bool bConfirmed, const std::uint8_t* pData, int nLength, bool bRetransmit,
                              bool bAwaitApp)
{
    if (!CanSend())
        return false;
    if (bConfirmed && std::exchange(m_bResetBeforeConfirmed, false)) {
        ResetAtOnce();
        return false;
    }
    auto byCtrl = static_cast<std::uint8_t>(dl::DIR | dl::PRM);
    if (bConfirmed) {
        byCtrl |= dl::CONFIRMED_USER_DATA | dl::FCV;
        if (m_nSendFcb == 1)
            byCtrl |= dl::FCB;
        m_nSendFcb ^= 1;
    } else {
        byCtrl |= dl::UNCONFIRMED_USER_DATA;
    }
    SendElement element;
    element.bRetransmit = bConfirmed && bRetransmit;
    element.byAwaiting = static_cast<std::uint8_t>((bConfirmed ? AWAIT_LINK : 0) | (bAwaitApp ? AWAIT_APP : 0));
    element.Frame.resize(dl::kMaxFrameSize);
    element.Frame.resize(static_cast<std::size_t>(
        BuildLinkFrame(byCtrl, m_nRtu, m_nMaster, pData, std::clamp(nLength, 0, dl::kMaxUserData),
                       element.Frame.data())));
    m_SendQueue.push_back(std::move(element));
    return true;
}

void CLinkLayer::Restart()
{
    m_bReset = false;
    m_bResetPending = false;
    m_bRemoteBusy = false;
    m_Failure = Failure::NONE;
    m_bLastFrameRefused = false;
    m_bDown = false;
    m_bResetBeforeConfirmed = false;
    m_bRxError = false;
    m_nAwaiting = 0;
    m_bAwaitedUserData = false;
    m_bRetransmit = false;
    m_nRetries = 0;
    m_tmResponse = MonotonicMs();
    m_tmLinkCheck = kLongAgoMs;  // the reset goes out at once
    m_SendQueue.clear();
    m_nSendFcb = 1;
    m_nRecvFcb = 1;
    m_RecvQueue.clear();
    m_bRecvOverflow = false;
}

bool CLinkLayer::RequestLinkStatus()
{
    if (m_nAwaiting != 0 || !m_SendQueue.empty())
        return false;
    SendLinkRequest(dl::REQUEST_LINK_STATUS);
    return true;
}

void CLinkLayer::Step(int nMaintenancePeriod)
{
    const std::int64_t nNowMs = MonotonicMs();
    if (HasFrameToWrite())
        WriteQueuedFrame();
    if (m_nAwaiting != 0)
        CheckAnswer(nNowMs);
    else
        Maintain(nNowMs, nMaintenancePeriod);
}

void CLinkLayer::WriteQueuedFrame()
{
    const SendElement element = std::move(m_SendQueue.front());
    m_SendQueue.pop_front();
    const int nSize = std::min(LinkFrameSize(element.Frame[2]), static_cast<int>(element.Frame.size()));
    m_nAwaiting = element.byAwaiting;
    m_bAwaitedUserData = true;
    m_bLastFrameRefused = false;
    m_bRetransmit = element.bRetransmit;
    m_nRetries = 0;
    if (m_nAwaiting != 0) {
        m_bRxError = false;  // the new wait starts clean
        m_tmResponse = MonotonicMs();
        std::copy_n(element.Frame.data(), nSize, m_LastFrame);
    }
    m_Host.WriteFrame(element.Frame.data(), nSize, false, m_nAwaiting != 0);
}

void CLinkLayer::CheckAnswer(std::int64_t nNowMs)
{
    if (nNowMs - m_tmResponse <= m_nAnswerTimeoutMs && !m_bRxError)
        return;
    const bool bSpoilt = m_bRxError;  // an answer came, spoilt: the RTU is there
    if (m_bRxError) {
        m_Host.OnReceiveFailed(false);
        m_bRxError = false;
    } else {
        m_Host.AbandonFrame();
        m_Host.OnReceiveFailed(true);
    }
    m_tmResponse = nNowMs;
    if (m_bRetransmit && m_nRetries < kMaxRetransmissions) {
        ++m_nRetries;
        m_Host.WriteFrame(m_LastFrame, LinkFrameSize(m_LastFrame[2]), true, true);
        return;
    }
    // Confirmed user data met with silence through its retries: the RTU may have lost its
    // link state (a restart), and such an RTU ignores confirmed frames until reset. An ACK
    // spoilt on the line says nothing of the kind, and what follows it is still taken.
    if (m_bAwaitedUserData && (m_nAwaiting & AWAIT_LINK) != 0 && !bSpoilt)
        ResetAtOnce();
    m_nAwaiting = 0;
    m_bDown = true;
    if (m_bAwaitedUserData)
        m_Failure = Failure::UNANSWERED;
}

void CLinkLayer::ResetAtOnce()
{
    m_bReset = false;
    m_tmLinkCheck = kLongAgoMs;
}

void CLinkLayer::Maintain(std::int64_t nNowMs, int nPeriod)
{
    if (nNowMs - m_tmLinkCheck < nPeriod * 1000LL)
        return;
    if (m_bRemoteBusy) {
        SendLinkRequest(dl::REQUEST_LINK_STATUS);
    } else if (!m_bReset) {
        SendLinkRequest(dl::RESET_LINK_STATES);
        m_bResetPending = true;
    }
    m_tmLinkCheck = nNowMs;
}

void CLinkLayer::SendSecondary(std::uint8_t byFunc)
{
    // The secondary station's answer: what the primary station awaits is left as it is.
    const HeaderFrame frame = BuildHeaderFrame(static_cast<std::uint8_t>(dl::DIR | byFunc), m_nRtu, m_nMaster);
    m_Host.WriteFrame(frame.data(), dl::kHeaderSize, false, false);
}

void CLinkLayer::SendLinkRequest(std::uint8_t byFunc)
{
    const HeaderFrame frame =
        BuildHeaderFrame(static_cast<std::uint8_t>(dl::DIR | dl::PRM | byFunc), m_nRtu, m_nMaster);
    m_nAwaiting |= AWAIT_LINK;
    m_bRetransmit = true;
    m_nRetries = 0;
    m_bAwaitedUserData = false;
    m_bRxError = false;
    std::copy(frame.begin(), frame.end(), m_LastFrame);
    m_tmResponse = MonotonicMs();
    m_Host.WriteFrame(frame.data(), dl::kHeaderSize, false, true);
}

void CLinkLayer::OnRtuResetLinkStates()
{
    m_nRecvFcb = 1;
    m_nSendFcb = 1;
    SendSecondary(dl::ACK);
    m_bReset = true;
    SendLinkRequest(dl::RESET_LINK_STATES);
}

void CLinkLayer::OnHeaderFrame(const std::uint8_t* pFrame)
{
    if (!IsFromOurRtu(pFrame))
        return;
    const std::uint8_t byCtrl = pFrame[3];
    const bool bAwaitingLink = (m_nAwaiting & AWAIT_LINK) != 0;
    if ((byCtrl & dl::PRM) == 0) {  // the RTU's answer, if one is awaited
        if (bAwaitingLink) {
            m_nAwaiting &= static_cast<std::uint8_t>(~AWAIT_LINK);
            OnAnswerToUs(byCtrl);
        }
        return;
    }
    // The RTU's own request: the secondary station answers it, and the primary station's
    // wait goes on, but for the RTU's reset, with which user data awaiting its ACK is lost.
    if (bAwaitingLink && (byCtrl & dl::FUNC) == dl::RESET_LINK_STATES) {
        m_nAwaiting &= static_cast<std::uint8_t>(~AWAIT_LINK);
        if (m_bAwaitedUserData)
            m_Failure = Failure::UNANSWERED;
    }
    OnRequestFromRtu(byCtrl);
}

void CLinkLayer::OnAnswerToUs(std::uint8_t byCtrl)
{
    switch (byCtrl & dl::FUNC) {
    case dl::ACK:
        if (m_bResetPending) {
            // Our reset restarts our direction only: what the RTU sends keeps its own
            // count until the RTU resets.
            m_Failure = Failure::NONE;
            m_bReset = true;
            m_nSendFcb = 1;
            m_bResetPending = false;
        }
        if ((byCtrl & dl::DFC) != 0)
            m_bRemoteBusy = true;
        break;
    case dl::NACK:
        // The frame was not taken. After a restart the RTU's link is not reset: reset it
        // before anything more goes out; nothing answers the refused frame.
        m_Failure = Failure::REFUSED;
        m_bDown = true;
        if (m_bAwaitedUserData) {
            m_bLastFrameRefused = true;
            m_nAwaiting = 0;
            ResetAtOnce();
        }
        break;
    case dl::LINK_STATUS:
        if ((byCtrl & dl::DFC) == 0)
            m_bRemoteBusy = false;
        break;
    default:
        break;
    }
}

void CLinkLayer::OnRequestFromRtu(std::uint8_t byCtrl)
{
    switch (byCtrl & dl::FUNC) {
    case dl::RESET_LINK_STATES:
        OnRtuResetLinkStates();
        break;
    case dl::RESET_USER_PROCESS:
        if (m_bReset)
            SendSecondary(dl::ACK);
        break;
    case dl::TEST_LINK_STATES:
        if (m_bReset && (byCtrl & dl::FCV) != 0) {
            if (((byCtrl & dl::FCB) != 0 ? 1 : 0) == m_nRecvFcb)
                m_nRecvFcb ^= 1;
            SendSecondary(dl::ACK);
        }
        break;
    case dl::REQUEST_LINK_STATUS:
        if (m_bReset)
            SendSecondary(dl::LINK_STATUS);
        break;
    default:  // 3 to 8, 10 to 15
        if (m_bReset)
            SendSecondary(dl::NOT_FUNCTIONING);
        break;
    }
}

void CLinkLayer::OnDataFrame(const std::uint8_t* pFrame, int nLength)
{
    if (!IsFromOurRtu(pFrame))
        return;
    const std::uint8_t byCtrl = pFrame[3];
    if ((m_nAwaiting & AWAIT_APP) != 0)
        m_tmResponse = MonotonicMs();  // each frame of a long response gives the next its time
    switch (byCtrl & dl::FUNC) {
    case dl::UNCONFIRMED_USER_DATA:
        QueueReceivedData(pFrame, nLength);
        break;
    case dl::CONFIRMED_USER_DATA:
        if (((byCtrl & dl::FCB) != 0 ? 1 : 0) == m_nRecvFcb) {
            if (!QueueReceivedData(pFrame, nLength))
                break;  // unacknowledged, so the RTU sends it again
            m_nRecvFcb ^= 1;
        }
        // A repetition (our ACK was lost) is acknowledged again and discarded.
        SendSecondary(dl::ACK);
        break;
    default:
        break;
    }
}

void CLinkLayer::OnFrameFlowing()
{
    m_tmResponse = MonotonicMs();
}

void CLinkLayer::OnBadFrame()
{
    // A spoilt frame concerns the answer now awaited, if any; it never fails the next one.
    if (m_nAwaiting != 0)
        m_bRxError = true;
}

void CLinkLayer::OnAnswerComplete()
{
    m_nAwaiting &= static_cast<std::uint8_t>(~AWAIT_APP);
}

bool CLinkLayer::QueueReceivedData(const std::uint8_t* pFrame, int nLength)
{
    // The transport takes one segment a cycle; an RTU flooding short frames could outrun
    // it without end. The newest are dropped, and that is said once per flood.
    if (m_RecvQueue.size() >= kMaxRecvQueue) {
        if (!m_bRecvOverflow)
            ReportEvent(ev::ReceiveOverflow{});
        m_bRecvOverflow = true;
        return false;
    }
    m_bRecvOverflow = false;
    m_RecvQueue.emplace_back(pFrame, pFrame + nLength);
    return true;
}

int CLinkLayer::TakeUserData(std::uint8_t* pBuffer, int& nLength)
{
    if (m_Failure != Failure::NONE) {
        ReportEvent(ev::LinkFailed{m_Failure == Failure::REFUSED});
        m_Failure = Failure::NONE;
        return 2;
    }
    if (m_RecvQueue.empty())
        return 0;
    const std::vector<std::uint8_t> element = std::move(m_RecvQueue.front());
    m_RecvQueue.pop_front();
    const int nStored = static_cast<int>(element.size()) - 8;
    nLength = std::clamp(std::min(element[2] - 5, nStored), 0, dl::kMaxUserData);
    std::copy_n(element.data() + 8, nLength, pBuffer);
    return 1;
}
