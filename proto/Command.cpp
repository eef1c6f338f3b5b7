/*
 * Builds the object octets of an operator command and judges a control's echo against them.
 * RelayCommand and SetpointCommand fill a CommandItem, and CommandObjects turns it into headers
 * and blocks chosen by its function. JudgeEcho compares a response's objects with those same
 * octets, so the octets sent for a control must be kept until its answer is judged.
 */
#include "proto/Command.h"

#include <algorithm>

CommandItem RelayCommand(std::uint8_t byFunc, int nPoint, bool bTrip, std::uint32_t dwOnMs)
{
    CommandItem command;
    command.byFunc = byFunc;
    command.byGroup = obj::Crob::kGroup;
    command.byVar = 1;
    command.nPoint = nPoint;
    command.crob.tcc = bTrip ? obj::Crob::Tcc::TRIP : obj::Crob::Tcc::CLOSE;
    command.crob.dwOnMs = dwOnMs;
    return command;
}

CommandItem SetpointCommand(std::uint8_t byFunc, std::uint8_t byVar, int nPoint, double dValue)
{
    CommandItem command;
    command.byFunc = byFunc;
    command.byGroup = obj::AnalogOutput::kGroup;
    command.byVar = byVar;
    command.nPoint = nPoint;
    command.dValue = dValue;
    return command;
}

obj::Octets CommandObjects(const CommandItem& c)
{
    obj::Octets out;
    // The group 60 variation is the class plus one: class 2 is written as 60.3.
    const auto classHeader = [&out](int nClass) {
        obj::WriteAll(out, 60, static_cast<std::uint8_t>(nClass + 1));  // 60.1 is class 0
    };
    switch (c.byFunc) {
    case fc::READ:
    case fc::IMMED_FREEZE:
    case fc::IMMED_FREEZE_NR:
    case fc::FREEZE_CLEAR:
    case fc::FREEZE_CLEAR_NR:
        obj::WriteAll(out, c.byGroup, c.byVar);
        break;
    case fc::SELECT:
    case fc::OPERATE:
    case fc::DIRECT_OPERATE:
    case fc::DIRECT_OPERATE_NR:
        // A select or operate on any group but 12 or 41 gets no objects.
        if (!c.IsControl())
            break;
        // One object, a 16-bit count and index, then its block.
        obj::WriteOneIndexed(out, c.byGroup, c.byVar, static_cast<std::uint16_t>(c.nPoint));
        if (c.IsSetpoint())
            obj::Write(out, c.Setpoint());
        else
            obj::Write(out, obj::Crob{c.crob.op, c.crob.tcc, c.crob.bClear, false, c.crob.byCount, c.crob.dwOnMs,
                                      c.crob.dwOffMs, obj::STATUS_SUCCESS});
        break;
    case fc::ENABLE_UNSOLICITED:
    case fc::DISABLE_UNSOLICITED:
        if (c.byClasses == 0) {  // one class, named by the variation (60.2 is class 1)
            obj::WriteAll(out, c.byGroup, c.byVar);
            break;
        }
        // Bit 0 of byClasses is ignored: 0x0A (bits 1 and 3) writes 60.2 then 60.4.
        for (int nClass = 1; nClass <= 3; ++nClass)
            if ((c.byClasses & (1u << nClass)) != 0)
                classHeader(nClass);
        break;
    case fc::ASSIGN_CLASS:
        // The class header comes before the range of points it assigns.
        classHeader(c.byClass);
        obj::WriteRange(out, c.byGroup, c.byVar, static_cast<std::uint16_t>(c.nPoint), static_cast<std::uint16_t>(c.nStop));
        break;
    default:
        break;
    }
    return out;
}

EchoVerdict JudgeEcho(const obj::Octets& sent, const std::uint8_t* pEcho, int nLength)
{
    EchoVerdict verdict;
    // Nothing sent, or an echo shorter than what was sent, leaves bSame false and status 0.
    if (sent.empty() || nLength < static_cast<int>(sent.size()))
        return verdict;
    const std::size_t nStatusAt = sent.size() - 1;  // every block ends in its status
    // Everything before the status must match; octets of the echo past the sent length are not
    // looked at.
    verdict.bSame = std::equal(sent.begin(), sent.begin() + static_cast<long>(nStatusAt), pEcho);
    verdict.byStatus = verdict.bSame ? pEcho[nStatusAt] : 0;
    return verdict;
}
