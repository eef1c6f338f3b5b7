// The simulated RTU's controls: relays (12.1) and setpoints (41.1 to 41.4), selected and
// operated or operated directly, as a strict outstation takes them: the operate repeats its
// select's objects octet for octet, with the next sequence number, in time.
#include <cstdio>

#include "core/Clock.h"
#include "proto/Objects.h"
#include "sim/Outstation.h"

namespace {

constexpr std::uint8_t kSeqMask = 0x0F;

}  // namespace

namespace {

// What an accepted relay command leaves the relay and the input it drives at: 1 on, 0 off,
// -1 unchanged. A close, latch on or pulse on turns it on; a trip, latch off or pulse off
// turns it off.
int RelayState(const obj::Crob& crob)
{
    using Op = obj::Crob::Op;
    if (crob.tcc == obj::Crob::Tcc::CLOSE)
        return 1;
    if (crob.tcc == obj::Crob::Tcc::TRIP)
        return 0;
    if (crob.op == Op::LATCH_ON || crob.op == Op::PULSE_ON)
        return 1;
    if (crob.op == Op::LATCH_OFF || crob.op == Op::PULSE_OFF)
        return 0;
    return -1;
}

}  // namespace

void COutstation::Control(const std::vector<std::uint8_t>& req, std::uint8_t bySeq, ControlStep step, Reply& reply)
{
    const bool bOperate = step != ControlStep::SELECT;
    // One object, indexed by 8 or 16 bits: a control relay output block (12.1) or an analog
    // output block (41.1 to 41.4).
    const std::optional<obj::Header> header = obj::ReadHeader(req, 2);
    const bool bRelay = header && header->byGroup == obj::Crob::kGroup && header->byVar == 1;
    const bool bSetpoint = header && header->byGroup == obj::AnalogOutput::kGroup && obj::AnalogOutputSize(header->byVar) > 0;
    const std::size_t nIndexAt = header ? 2 + static_cast<std::size_t>(header->nSize) : 0;
    const std::size_t nBlockAt = header ? nIndexAt + static_cast<std::size_t>(header->IndexSize()) : 0;
    const std::size_t nBlockSize = bRelay ? obj::Crob::kSize : bSetpoint ? obj::AnalogOutputSize(header->byVar) : 0;
    if (!header || (!bRelay && !bSetpoint)) {
        reply.byIin2 |= header ? IIN2_OBJECT_UNKNOWN : IIN2_PARAMETER;
        reply.note = "control of an unknown object";
        m_Selection.reset();
        return;
    }
    if (!header->IsIndexed() || header->nCount != 1 || req.size() < nBlockAt + nBlockSize) {
        reply.byIin2 |= IIN2_PARAMETER;
        reply.note = "malformed control request";
        m_Selection.reset();
        return;
    }
    const int nPoint = static_cast<int>(obj::ReadIndex(req, nIndexAt, header->IndexSize()));
    const std::vector<std::uint8_t> objects(req.begin() + 2, req.begin() + static_cast<long>(nBlockAt + nBlockSize));
    const std::optional<obj::Crob> crob = bRelay ? obj::ReadCrob(req, nBlockAt) : std::nullopt;
    const std::optional<obj::AnalogOutput> setpoint =
        bSetpoint ? obj::ReadAnalogOutput(req, nBlockAt, header->byVar) : std::nullopt;
    // What this RTU cannot do at all: a point it lacks, a code it does not know, no pulse.
    const int nPoints = bRelay ? m_Db.YkCount() : m_Db.YtCount();
    const bool bUnsupported = nPoint >= nPoints || (crob && (!crob->IsKnownCode() || crob->byCount == 0)) ||
                              (crob && crob->op == obj::Crob::Op::NUL && crob->tcc == obj::Crob::Tcc::NUL);
    std::uint8_t byStatus = CONTROL_SUCCESS;
    const std::int64_t nNowMs = ::MonotonicMs();
    if (!bOperate) {
        m_Selection.reset();
        if (m_Options.bCrobFail || m_Options.bSelectFail || bUnsupported)
            byStatus = CONTROL_NOT_SUPPORTED;
        else
            m_Selection = Selection{objects, bySeq, nNowMs};
    } else {
        // The operate repeats the select's objects octet for octet, carries the next
        // sequence number and comes in time, with no other request between.
        const bool bMatches = m_Selection && m_Selection->Objects == objects &&
                              ((m_Selection->bySeq + 1) & kSeqMask) == bySeq;
        const bool bDirect = step == ControlStep::DIRECT;  // needs no select
        if (!bDirect && !bMatches)
            byStatus = CONTROL_NO_SELECT;
        else if (!bDirect && nNowMs - m_Selection->tWhen > m_Options.nSelectTimeout * 1000LL)
            byStatus = CONTROL_TIMEOUT;
        else if (m_Options.bCrobFail || m_Options.bOperateFail || bUnsupported)
            byStatus = CONTROL_NOT_SUPPORTED;  // nothing will move
        m_Selection.reset();
        if (byStatus == CONTROL_SUCCESS && crob) {
            const int nState = RelayState(*crob);
            // A pulse leaves the relay off again; a latch or a close or trip stays.
            const bool bPulse = crob->op == obj::Crob::Op::PULSE_ON || crob->op == obj::Crob::Op::PULSE_OFF;
            if (nState >= 0) {
                m_Db.SetOutput(nPoint, bPulse ? 0 : nState);
                m_Db.SetBinary(nPoint, nState, RtuTime());
            }
        } else if (byStatus == CONTROL_SUCCESS && setpoint) {
            m_Db.SetSetpoint(nPoint, setpoint->dValue);
        }
    }
    ResponseObject echo{objects, {}};
    echo.Octets.back() = byStatus;
    if (setpoint && m_Options.bSetpointOther) {  // fault: the echo names another value
        obj::AnalogOutput other = *setpoint;
        other.dValue += 1;
        other.byStatus = byStatus;
        echo.Octets.resize(nBlockAt - 2);
        obj::Write(echo.Octets, other);
        if (m_Log)
            m_Log("fault: setpoint echoed with another value");
    }
    reply.objects.push_back(std::move(echo));
    const char* pszStep = step == ControlStep::DIRECT ? "direct operate" : bOperate ? "operate" : "select";
    if (crob) {
        static const char* const kTcc[4] = {"", " close", " trip", " tcc-3"};
        static const char* const kOp[5] = {"", " pulse-on", " pulse-off", " latch-on", " latch-off"};
        char code[8];
        std::snprintf(code, sizeof code, "%02X", crob->Code());
        reply.note = std::string(pszStep) + " point " + std::to_string(nPoint) +
                     kTcc[static_cast<int>(crob->tcc) & 3] +
                     (crob->op <= obj::Crob::Op::LATCH_OFF ? kOp[static_cast<int>(crob->op)] : "") + " code " + code +
                     (crob->bClear ? " clear" : "") + " count " + std::to_string(crob->byCount) + " on " +
                     std::to_string(crob->dwOnMs) + " ms off " + std::to_string(crob->dwOffMs) +
                     " ms: status " + std::to_string(byStatus);
    } else {
        char value[40];
        std::snprintf(value, sizeof value, "%.17g", setpoint->dValue);
        reply.note = std::string(pszStep) + " setpoint " + std::to_string(nPoint) + " 41." +
                     std::to_string(header->byVar) + " value " + value + ": status " + std::to_string(byStatus);
    }
}

