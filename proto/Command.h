#pragma once
// One operator command, the same object from the dialog that makes it to the one outcome
// of each request it sends: its function and its typed objects. It writes its own object
// octets, and an echo is judged against exactly what it sent; nothing is completed later
// from a shared record, so two queued controls can never send each other's point.
#include <cstdint>

#include "proto/FunctionCodes.h"
#include "proto/Objects.h"

struct CommandItem {
    // A command of its function and object alone; the rest as the command's kind sets it.
    constexpr CommandItem(std::uint8_t byFunction = 0, std::uint8_t byObjectGroup = 0, std::uint8_t byVariation = 0)
        : byFunc(byFunction), byGroup(byObjectGroup), byVar(byVariation)
    {
    }

    std::uint8_t byFunc = 0;  // DNP3 function code
    std::uint8_t byGroup = 0;
    std::uint8_t byVar = 0;
    int nPoint = 0;          // controls and setpoints: the point; class assignment: the first
    int nStop = 0;           // class assignment: the last point
    obj::Crob crob;          // group 12: what the relay does
    double dValue = 0;       // group 41: the setpoint, in the variation byVar
    std::uint8_t byClass = 0;  // class assignment: 0 to 3
    std::uint8_t byClasses = 0;  // unsolicited switches: bit n is class n (1 to 3)
    bool bWithSelect = false;  // an operate queued with its select: it follows that select alone

    bool operator==(const CommandItem&) const = default;

    // Selects, operates and direct operates, of a relay or a setpoint.
    bool IsControl() const
    {
        return byFunc >= fc::SELECT && byFunc <= fc::DIRECT_OPERATE_NR && (byGroup == 12 || byGroup == 41);
    }
    bool IsSetpoint() const { return IsControl() && byGroup == obj::AnalogOutput::kGroup; }
    // The block the request sends (status 0).
    obj::AnalogOutput Setpoint() const { return {byVar, dValue, obj::STATUS_SUCCESS}; }
};

// A relay command as the control dialog makes it by default: close or trip with no
// operation code, one pulse, the on time given.
CommandItem RelayCommand(std::uint8_t byFunc, int nPoint, bool bTrip, std::uint32_t dwOnMs);
CommandItem SetpointCommand(std::uint8_t byFunc, std::uint8_t byVar, int nPoint, double dValue);

// The object octets of the request, or empty for the requests whose objects the engine
// makes as they go out (the time) or that carry none.
obj::Octets CommandObjects(const CommandItem& command);

// What an answer says of a control: the echo of the objects sent, with its status, or not.
struct EchoVerdict {
    bool bSame = false;       // the objects sent, octet for octet but the status
    std::uint8_t byStatus = 0;
};
// The objects of a response (after its IIN) against the objects the control sent.
EchoVerdict JudgeEcho(const obj::Octets& sent, const std::uint8_t* pEcho, int nLength);
