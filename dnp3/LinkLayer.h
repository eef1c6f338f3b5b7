#pragma once
// The master's link layer: the primary station (its link reset, the frames it sends with
// time-out and retransmission, its FCB) and the secondary station (the RTU's link
// requests answered, the RTU's FCB, the user data it sends queued for the transport).
// The two directions count their FCBs independently.
#include <cstdint>
#include <deque>
#include <set>
#include <vector>

#include "proto/LinkFrame.h"

class CLinkLayer {
public:
    class IHost {
    public:
        // Writes a frame; bRepeat: the retransmission of the last one; bAwaited: an answer
        // to it is awaited.
        virtual void WriteFrame(const std::uint8_t* pFrame, int nSize, bool bRepeat, bool bAwaited) = 0;
        // The wait for an answer ended without one: silence, or a frame that failed.
        virtual void OnReceiveFailed(bool bTimedOut) = 0;
        // The wait for an answer ran out: a frame still under way is given up.
        virtual void AbandonFrame() = 0;

    protected:
        ~IHost() = default;
    };

    static constexpr std::int64_t kAnswerTimeoutMs = 3000;  // unless the operator sets another
    static constexpr int kMaxRetransmissions = 3;
    static constexpr std::size_t kMaxRecvQueue = 64;  // segments; a response has at most 9

    explicit CLinkLayer(IHost& host);

    // The addresses frames are sent with and answered to.
    void SetAddresses(int nMaster, int nRtu);
    // How long an ACK or an answer is waited for before the frame is sent again.
    void SetAnswerTimeout(std::int64_t nMs) { m_nAnswerTimeoutMs = nMs; }
    std::int64_t AnswerTimeoutMs() const { return m_nAnswerTimeoutMs; }

    // One send step: the next queued frame, the wait for its answer with retransmissions,
    // and every nMaintenancePeriod seconds the link reset or the busy RTU's status.
    void Step(int nMaintenancePeriod);

    // What the receive parser found.
    void OnHeaderFrame(const std::uint8_t* pFrame);
    void OnDataFrame(const std::uint8_t* pFrame, int nLength);
    void OnBadFrame();
    // More octets of a frame under way arrived: they restart the wait for an answer.
    void OnFrameFlowing();
    bool TakesUserData() const { return m_bReset; }

    // The face the transport sees. Whether a frame with user data may be queued now.
    bool CanSend() const;
    // Queues one frame of user data; false when the link cannot take it now. A confirmed
    // frame awaits its ACK (and retransmits it when bRetransmit); bAwaitApp marks a frame
    // that an application response answers.
    bool SendUserData(bool bConfirmed, const std::uint8_t* pData, int nLength, bool bRetransmit, bool bAwaitApp);
    // 0 nothing, 1 the oldest received user data copied (pBuffer holds kMaxUserData),
    // 2 the link failed (said in the alarm window).
    int TakeUserData(std::uint8_t* pBuffer, int& nLength);
    // The application response awaited has come in full.
    void OnAnswerComplete();
    // The link is to be reset again before anything more is sent (the RTU fell silent).
    void ForgetReset() { m_bReset = false; }
    // The RTU's link state is lost: the link is reset before anything more is sent.
    void ResetAtOnce();
    // The RTU may have lost its link state: the next confirmed frame waits for a link reset
    // (unconfirmed ones go as they are).
    void ResetBeforeNextConfirmed() { m_bResetBeforeConfirmed = true; }
    // A new connection: nothing of the old one is awaited, queued or counted, and the
    // link is reset at the next step.
    void Restart();
    // Asks the RTU for its link status when the link is idle (a keep-alive); false when
    // something is queued or awaited.
    bool RequestLinkStatus();

    bool IsReset() const { return m_bReset; }
    // A frame went unanswered through its retries, or was refused, and the RTU has sent
    // nothing since.
    bool IsDown() const { return m_bDown; }
    bool IsRemoteBusy() const { return m_bRemoteBusy; }
    // A frame waits to be written, and nothing holds it back.
    bool HasFrameToWrite() const;
    bool HasNewsForTransport() const { return !m_RecvQueue.empty() || m_Failure != Failure::NONE; }
    // The user data last written was refused with a NACK: the RTU never took it, so it may
    // be sent again once the link is reset (the RTU lost its link state in a restart).
    bool LastFrameRefused() const { return m_bLastFrameRefused; }

private:
    std::int64_t m_nAnswerTimeoutMs = kAnswerTimeoutMs;
    static constexpr std::uint8_t AWAIT_LINK = 1;  // ACK or link status to a frame sent
    static constexpr std::uint8_t AWAIT_APP = 2;   // an application response

    struct SendElement {
        bool bRetransmit;
        std::uint8_t byAwaiting;
        std::vector<std::uint8_t> Frame;
    };

    void WriteQueuedFrame();
    // Time-out or CRC failure of what is awaited: retransmits, or gives up.
    void CheckAnswer(std::int64_t nNowMs);
    void Maintain(std::int64_t nNowMs, int nPeriod);
    void SendSecondary(std::uint8_t byFunc);
    void SendLinkRequest(std::uint8_t byFunc);
    void OnRtuResetLinkStates();
    void OnAnswerToUs(std::uint8_t byCtrl);
    void OnRequestFromRtu(std::uint8_t byCtrl);
    // False when the queue is full and the segment was dropped.
    bool QueueReceivedData(const std::uint8_t* pFrame, int nLength);
    // A frame of the RTU to us. Another station's is never acknowledged or taken; the
    // first from each source is said.
    bool IsFromOurRtu(const std::uint8_t* pFrame);

    IHost& m_Host;
    int m_nMaster = 0;
    int m_nRtu = 0;
    std::set<int> m_ForeignSources;  // said once each, for these addresses

    // Primary station.
    bool m_bReset = false;
    bool m_bResetPending = false;
    bool m_bRemoteBusy = false;
    // User data went unanswered, or was refused: said once to the transport.
    enum class Failure { NONE, UNANSWERED, REFUSED };
    Failure m_Failure = Failure::NONE;
    bool m_bLastFrameRefused = false;
    bool m_bDown = false;
    bool m_bResetBeforeConfirmed = false;
    bool m_bRxError = false;
    std::uint8_t m_nAwaiting = 0;
    bool m_bAwaitedUserData = false;  // else a link request: its loss is not reported upwards
    bool m_bRetransmit = false;
    int m_nRetries = 0;
    std::int64_t m_tmResponse;   // monotonic ms: the start of the wait for an answer
    std::int64_t m_tmLinkCheck;  // and of the maintenance period
    std::uint8_t m_LastFrame[dl::kMaxFrameSize] = {};
    std::deque<SendElement> m_SendQueue;
    std::uint8_t m_nSendFcb = 1;

    // Secondary station.
    std::uint8_t m_nRecvFcb = 1;
    std::deque<std::vector<std::uint8_t>> m_RecvQueue;  // header octets + user data
    bool m_bRecvOverflow = false;
};
