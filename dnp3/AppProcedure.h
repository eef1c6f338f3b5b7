#pragma once
// The master's application-layer procedure over the transport: one request outstanding at
// a time, confirms before anything else, a failed request tried again (or the IIN read in
// its place) and given up after the second retry, selects and operates judged once, and
// what must happen as a request goes to the line (the delay measurement's moment, the time
// written). It runs on the poll thread, one step per engine cycle.
#include <cstdint>
#include <vector>

#include "core/Clock.h"
#include "dnp3/AppLayer.h"
#include "dnp3/ClockSync.h"
#include "dnp3/ControlJudge.h"
#include "dnp3/EngineSettings.h"
#include "dnp3/IinWatch.h"
#include "dnp3/LinkLayer.h"
#include "dnp3/Planner.h"
#include "dnp3/Transport.h"

class CAppProcedure {
public:
    static constexpr int kMaxObjectOctets = 245;
    static constexpr int kTriesBeforeGivingUp = 2;  // retries after the first request

    // What the procedure needs of the engine around it.
    class IHost {
    public:
        virtual bool IsNetwork() const = 0;
        // The RTU answered: it is there.
        virtual void OnAnswered() = 0;
        // The RTU answered none of the tries.
        virtual void OnAnswerLost() = 0;

    protected:
        ~IHost() = default;
    };

    // What one step does, in this order of precedence.
    enum class Duty {
        CONFIRM,       // a confirm is owed: it goes first, or waits for the link
        RETRY,         // the request failed: tried again, its IIN probed, or given up
        AWAIT,         // the answer (or its next fragment) is awaited
        NEXT_REQUEST,  // idle: the planner's next request goes out
    };

    // The settings are the engine's, as it read them at the start of its cycle.
    CAppProcedure(CTransport& transport, CLinkLayer& link, IHost& host, const EngineSettings& settings,
                  std::int64_t nNowMs);
    ~CAppProcedure();
    CAppProcedure(const CAppProcedure&) = delete;
    CAppProcedure& operator=(const CAppProcedure&) = delete;

    // The transport's receive step: a segment of the awaited answer keeps its wait alive.
    void ReceiveStep();
    // One step: unsolicited responses and late control echoes taken, then the duty due.
    void Step(const ClockReading& now);
    // Whether a step could move on at once (with the link free to send or not).
    bool WantsStep(bool bLinkCanSend) const;
    // A new connection: nothing of the old one is awaited, owed or planned.
    void Restart();

    // Octets arrived at this monotonic time: the first after the delay measurement went out
    // is its answer's.
    void OnOctetsArrived(std::int64_t nNowUs);
    // A frame goes to the line: the delay measurement notes the moment, the time
    // synchronisation takes the time then. Returns the frame to write (pCopy when stamped).
    const std::uint8_t* AtHandOver(const std::uint8_t* pFrame, int nSize, std::uint8_t* pCopy);

    // Request builders: 0 handed down, 1 busy or refused, 2 too long, 3 bad function code.
    int SendConfirm();
    int SendUnsolicitedConfirm();
    int SendRead(const std::uint8_t* pObjects, int nLength);
    int SendWrite(const std::uint8_t* pObjects, int nLength);
    // A select, operate or direct operate of a relay or a setpoint, with the command's own
    // objects; its answer is judged against them.
    int SendControl(const CommandItem& command);
    int SendFreeze(std::uint8_t byFunc, const std::uint8_t* pObjects, int nLength);
    int SendFunctionOnly(std::uint8_t byFunc);
    int SendUnsolicitedCtrl(std::uint8_t byFunc, const std::uint8_t* pObjects, int nLength);
    int SendDelayMeasure();
    int SendRecordCurrentTime();
    // 50.1 at the time it goes out, or on a network in UTC 50.3 with the time "record
    // current time" went out.
    int SendTimeSync();

    Duty NextDuty() const;

private:
    // A request whose hand-over to the line matters, queued and not yet written.
    enum class HandOver { NONE, DELAY_MEASURE, RECORD_TIME, TIME_SYNC };

    // Takes every unsolicited response out of the transport's results, noting a confirm.
    void TakeUnsolicited();
    void SendDueConfirm();
    // An answer to an enable or disable of unsolicited responses: the classes now enabled.
    void FollowUnsolicitedSwitch(const std::vector<std::uint8_t>& fragment);
    void RetryOrGiveUp();
    void WaitStep(std::int64_t nNowMs);
    // A fragment with function code 0x81 while an answer is awaited.
    void ResponseFragment(const std::vector<std::uint8_t>& fragment, std::int64_t nNowMs);
    // The IIN of a response newly set, reported with the request it answered (none for
    // an unsolicited response).
    void WatchIndications(const std::vector<std::uint8_t>& fragment, bool bUnsolicited = false);
    void SendNextRequest();
    // A cold or warm restart was answered: the time it asks for is waited, then the link
    // is reset and the start-up sequence runs again.
    void RestartAnswered(const std::vector<std::uint8_t>& fragment, std::int64_t nNowMs);
    // True while that wait lasts; its end resets the link.
    bool RestartWaitStep(std::int64_t nNowMs);
    static bool IsRepeatable(const RequestItem& item);
    // After a failure: the request again if harmless, else a read of the IIN. Until the
    // link takes it, the retry stays due.
    void RetryRequest();
    // Sends one request item; returns the builder's result, 0 also for items that are
    // dropped without sending.
    int DispatchRequest(const RequestItem& item);
    // IEEE 1815's procedure for networks: "record current time", then 50.3.
    bool UsesLanTimeSync() const;

    // The common part of every builder: readiness, header, hand-over.
    int SendFragment(std::uint8_t byCtrl, std::uint8_t byFunc, const std::uint8_t* pObjects, int nLength,
                     bool bConfirmed, bool bRequest);
    int SendRequest(std::uint8_t byFunc, const std::uint8_t* pObjects, int nLength, bool bConfirmed);

    // Selects and operates. A response to the control sent last, come after another
    // request went out:
    bool IsLateControlEcho(const std::vector<std::uint8_t>& fragment) const;
    // A late echo: confirmed if asked, judged, handed on for the image.
    void LateControlEcho(const std::vector<std::uint8_t>& fragment);
    void TakeLateControlEchoes();
    // False (with the outcome saying why) when the operate must not follow its select.
    bool OperateMayFollow(const CommandItem& operate);
    static void Report(const CControlJudge::Outcomes& outcomes);

    CTransport& m_Transport;
    CLinkLayer& m_Link;
    IHost& m_Host;
    const EngineSettings& m_Settings;
    CAppLayer m_App;
    CPlanner m_Planner;
    CControlJudge m_ControlJudge;
    CIinWatch m_IinWatch;
    CClockSync m_ClockSync;
    // How the next request goes out: new, or in place of the one that failed.
    CAppLayer::Try m_NextTry = CAppLayer::Try::NEW;
    bool m_bRetrying = false;  // a request failed; its retry or probe is not answered yet
    std::vector<std::uint8_t> m_RequestSent;  // the last request fragment, for the IIN lines
    HandOver m_HandOver = HandOver::NONE;
    // The first read that found octets after the delay measurement went out: its answer's
    // first octet, on a line the RTU keeps quiet otherwise. A frame's own start would be
    // late when the parser finds it only on hunting again through octets read earlier.
    std::int64_t m_nRestartWaitUntilMs = -1;  // monotonic; -1: no restart awaited
    std::uint8_t m_byUnsolEnabled = 0;  // the classes the RTU took an enable for (bit n: class n)
    std::vector<std::uint8_t> m_LastUnsolicited;  // the last one taken: its repeat is not
    bool m_bAwaitingFirstOctet = false;
    std::int64_t m_nFirstOctetUs = -1;
};
