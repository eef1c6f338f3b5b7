#pragma once
// What the engine (the DNP3 layers and the channels under them) tells the rest of the
// program: typed events, never window text. The GUI words them for the alarm and traffic
// windows in one place (monitor/EventWording); a test may listen as well. Events are
// reported on the thread that saw them, mostly the poll thread under g_csChannel, so a
// listener returns quickly and never waits for the GUI thread.
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "proto/Command.h"

namespace ev {

// The line.
struct PortNotOpened {
    int nPort = 0;
    std::string Device;
    std::string Reason;
};
struct TcpConnected {
    std::string Endpoint;  // "HOST:PORT"
};
struct TcpConnectFailed {
    std::string Reason;
    int nRetrySeconds = 0;
};
struct TcpLost {
    std::string Reason;
};

// The traffic: what went to the line and what came from it. The octets are valid only
// during the call.
struct FrameSent {
    std::span<const std::uint8_t> Octets;
    bool bRepeat = false;   // the link layer's retransmission of its last frame
    bool bAwaited = false;  // an answer is awaited
};
struct OctetsReceived {
    std::span<const std::uint8_t> Octets;
};
struct ReceivedFrameEnded {};  // the receive parser ended a frame (whole or dropped)
struct ReceiveFailed {
    bool bTimedOut = false;  // else a frame came but was not the answer (a CRC failed)
};

// The link layer.
struct OtherStation {  // said once per source address
    int nSrc = 0;
    int nDest = 0;
};
struct ReceiveOverflow {};  // received data was more than the link layer could hold
struct LinkFailed {
    bool bRefused = false;  // a NACK: the link is reset again
};

// The transport and application layers.
struct RequestTooLong {};
struct SegmentsDropped {};  // more unhandled response segments than kept: the oldest went
struct ResponseDropped {
    enum class Why { NO_FIR, WRONG_SEQUENCE, FIR_IN_CONTINUATION, SEQUENCE_GAP } why = Why::NO_FIR;
};
struct AppFailed {};  // the RTU answered none of the tries
struct DelayMeasured {
    bool bDelayObject = true;  // the answer carried 52.1 or 52.2
    int nTurnaroundMs = 0;     // the RTU's, from its answer
    int nRoundTripMs = -1;     // -1: not known
    int nDelayMs = 0;          // the one-way delay now allowed for
};
// An IIN bit newly set in an answer (numbered as 80.1 numbers them: IIN1.0 is 0, IIN2.0
// is 8), with the request it answered (control, function, objects); none for an
// unsolicited response.
struct Indication {
    int nBit = 0;
    std::vector<std::uint8_t> Request;
};
// The RTU took a cold or warm restart and asked the master to wait this long before it
// talks to it again (-1: its answer named no time).
struct RestartAnswered {
    bool bCold = true;
    int nWaitMs = -1;
};
// The wait after a restart is over: the link is reset and (automatic mode) the start-up
// sequence runs again.
struct RestartWaitOver {};
// A control or setpoint went out (the dialogs preset the last one).
struct ControlSent {
    CommandItem command;
};
// The one outcome of each select, operate or direct operate: the command it sent, and how
// it ended.
struct ControlOutcome {
    enum class Result {
        SUCCEEDED,
        FAILED_STATUS,
        MISMATCH,
        REFUSED_BY_IIN,
        TIMED_OUT,
        OPERATE_CANCELLED,
        SENT_UNANSWERED,  // a direct operate without acknowledgement went to the line
    };
    // Why an operate queued behind its select did not go.
    enum class Cancel {
        SELECT_STATUS,
        SELECT_REFUSED_BY_IIN,
        SELECT_MISMATCH,
        SELECT_LATE,
        SELECT_UNANSWERED,
        SELECT_EXPIRED,  // the RTU's select time-out (nStatus seconds) ran out before the operate
    };
    CommandItem command;  // byFunc says select, operate or direct operate
    Result result = Result::SUCCEEDED;
    Cancel cancel = Cancel::SELECT_UNANSWERED;
    int nStatus = 0;                  // FAILED_STATUS, SELECT_STATUS
    int nIinBit = -1;                 // REFUSED_BY_IIN, SELECT_REFUSED_BY_IIN
    int nLateMs = -1;                 // an echo come after another request went out: how late
};

}  // namespace ev

using EngineEvent =
    std::variant<ev::PortNotOpened, ev::TcpConnected, ev::TcpConnectFailed, ev::TcpLost, ev::FrameSent,
                 ev::OctetsReceived, ev::ReceivedFrameEnded, ev::ReceiveFailed, ev::OtherStation,
                 ev::ReceiveOverflow, ev::LinkFailed, ev::RequestTooLong, ev::SegmentsDropped, ev::ResponseDropped,
                 ev::AppFailed, ev::DelayMeasured, ev::Indication, ev::ControlSent, ev::ControlOutcome,
                 ev::RestartAnswered, ev::RestartWaitOver>;

class IEngineListener {
public:
    virtual ~IEngineListener() = default;
    virtual void OnEngineEvent(const EngineEvent& event) = 0;
};

// Listeners in the order added. After RemoveEngineListener returns, the listener is called
// no more.
void AddEngineListener(IEngineListener* pListener);
void RemoveEngineListener(IEngineListener* pListener);
// To every listener, in order, on the calling thread.
void ReportEvent(const EngineEvent& event);
