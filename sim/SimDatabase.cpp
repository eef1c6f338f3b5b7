/*
 * Holds the simulated points and the event buffer they feed. Evolve and the outside setters change
 * inputs through SetBinary and SetAnalog, which raise events through AddEvent. An event then
 * passes from PendingEvents through MarkSent with a response's sequence to Confirm with that same
 * sequence, which removes it. The buffer holds at most kMaxEvents events, and each event raised is
 * also kept in m_History.
 */
#include "sim/SimDatabase.h"

#include <algorithm>

// Each input table gets at least one point, so Evolve's random draws always have a range; the
// setpoints may number zero.
CSimDatabase::CSimDatabase(int nYx, int nYc, int nYm, unsigned nSeed, int nBinaryClass, int nAnalogClass, int nYt)
    : m_Yx(static_cast<std::size_t>(std::max(nYx, 1))), m_Yc(static_cast<std::size_t>(std::max(nYc, 1))),
      m_Ym(static_cast<std::size_t>(std::max(nYm, 1))), m_Frozen(m_Ym.size()), m_Yk(m_Yx.size()),
      m_Yt(static_cast<std::size_t>(std::max(nYt, 0))), m_Random(nSeed),
      m_nBinaryClass(std::clamp(nBinaryClass, 1, 3)), m_nAnalogClass(std::clamp(nAnalogClass, 1, 3))
{
    m_YxClass.assign(m_Yx.size(), m_nBinaryClass);
    m_YcClass.assign(m_Yc.size(), m_nAnalogClass);
    // A recognisable start: every third input on, analogs rising with their index.
    for (std::size_t i = 0; i < m_Yx.size(); ++i)
        m_Yx[i] = i % 3 == 0 ? 1 : 0;
    for (std::size_t i = 0; i < m_Yc.size(); ++i)
        m_Yc[i] = static_cast<std::int16_t>(static_cast<int>(i * 100 % 30000) - 5000);
    for (std::size_t i = 0; i < m_Ym.size(); ++i)
        m_Ym[i] = static_cast<std::uint32_t>(i * 1000);
}

void CSimDatabase::Evolve(std::uint64_t qwNow)
{
    std::uniform_int_distribution<int> yx(0, YxCount() - 1);
    // Flipping with XOR always changes the drawn input, so each step raises an event unless that
    // point's class is 0.
    const int nPoint = yx(m_Random);
    SetBinary(nPoint, m_Yx[static_cast<std::size_t>(nPoint)] ^ 1, qwNow);

    std::uniform_int_distribution<int> yc(0, YcCount() - 1);
    std::uniform_int_distribution<int> drift(-300, 300);
    // The two draws may pick the same point.
    for (int n = 0; n < 2; ++n) {
        const int nPoint = yc(m_Random);
        SetAnalog(nPoint, m_Yc[static_cast<std::size_t>(nPoint)] + drift(m_Random), qwNow);
    }
    for (std::size_t i = 0; i < m_Ym.size(); ++i)
        m_Ym[i] += static_cast<std::uint32_t>(i % 7 + 1);
}

void CSimDatabase::SetBinary(int nPoint, int nState, std::uint64_t qwNow)
{
    if (nPoint < 0 || nPoint >= YxCount() || m_Yx[static_cast<std::size_t>(nPoint)] == nState)
        return;
    m_Yx[static_cast<std::size_t>(nPoint)] = nState;
    AddEvent(SimEvent::BINARY, nPoint, nState, qwNow);
}

void CSimDatabase::SetAnalog(int nPoint, int nValue, std::uint64_t qwNow)
{
    if (nPoint < 0 || nPoint >= YcCount())
        return;
    std::int16_t& nOld = m_Yc[static_cast<std::size_t>(nPoint)];
    nValue = std::clamp(nValue, -32768, 32767);
    // The deadband is measured from the current value and not from the last reported one, so steps
    // of 50 move the value without any event. From 1000, a move to 1099 stays silent, while a move
    // to 1100 raises an event.
    if (std::abs(nValue - nOld) >= 100)  // the deadband
        AddEvent(SimEvent::ANALOG, nPoint, nValue, qwNow);
    nOld = static_cast<std::int16_t>(nValue);
}

void CSimDatabase::Freeze(bool bClear)
{
    m_Frozen = m_Ym;
    if (bClear)
        std::fill(m_Ym.begin(), m_Ym.end(), 0u);
}

void CSimDatabase::AddEvent(SimEvent::Kind kind, int nPoint, int nValue, std::uint64_t qwNow)
{
    const std::vector<int>& classes = kind == SimEvent::ANALOG ? m_YcClass : m_YxClass;
    const int nClass = classes[static_cast<std::size_t>(nPoint)];
    if (nClass == 0)
        return;  // assigned to no class: its changes make no event
    SimEvent event{kind, nClass, nPoint, nValue, qwNow, -1, m_nNextId++};
    m_History.push_back(event);
    // When the buffer is full, the oldest event moves to m_Dropped even if it was already sent and
    // is awaiting its confirm.
    if (m_Events.size() >= kMaxEvents) {
        m_Dropped.push_back(m_Events.front());
        m_Events.pop_front();
        m_bOverflow = true;
    }
    m_Events.push_back(event);
}

std::vector<SimEvent> CSimDatabase::PendingEvents(unsigned uClasses, unsigned uKinds) const
{
    std::vector<SimEvent> events;
    // Bit c of uClasses selects class c, so 0b0110 means classes 1 and 2. Events that were sent
    // but are not yet confirmed are included.
    for (const SimEvent& e : m_Events)
        if ((uKinds & e.kind) != 0 && (uClasses >> e.nClass & 1u) != 0)
            events.push_back(e);
    return events;
}

void CSimDatabase::MarkSent(const std::vector<std::uint64_t>& ids, int nSeq)
{
    for (SimEvent& e : m_Events)
        if (std::find(ids.begin(), ids.end(), e.nId) != ids.end())
            e.nSentInSeq = nSeq;
}

bool CSimDatabase::HasEvents(int nClass) const
{
    return std::any_of(m_Events.begin(), m_Events.end(), [nClass](const SimEvent& e) { return e.nClass == nClass; });
}

void CSimDatabase::Confirm(int nSeq)
{
    // Overflow clears only when the confirm actually removed events.
    if (std::erase_if(m_Events, [nSeq](const SimEvent& e) { return e.nSentInSeq == nSeq; }) > 0)
        m_bOverflow = false;  // the master has taken events: there is room again
}

bool CSimDatabase::AssignClass(int nGroup, int nFirst, int nLast, int nClass)
{
    std::vector<int>* pClasses = nGroup == 1 ? &m_YxClass : nGroup == 30 ? &m_YcClass : nullptr;
    // Only groups 1 and 30 carry classes. An empty range, or one that runs past the points,
    // assigns nothing.
    if (pClasses == nullptr || nFirst < 0 || nFirst > nLast || nLast >= static_cast<int>(pClasses->size()))
        return false;
    std::fill(pClasses->begin() + nFirst, pClasses->begin() + nLast + 1, nClass);
    return true;
}
