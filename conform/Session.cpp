#include "conform/Session.h"

#include "channel/Line.h"
#include "core/Clock.h"
#include "proto/LinkFrame.h"

#include <algorithm>

namespace {

constexpr int kStepMs = 10;  // how often the line is looked at while an answer is awaited

}  // namespace

CConformSession::CConformSession(ILine& line, const RtuAbilities& abilities, Wait wait)
    : m_Line(line),
      m_Abilities(abilities),
      m_Wait(std::move(wait)),
      m_Framer(1, qdec::Direction::Received, std::int64_t{abilities.nAnswerMs} * 1000)
{
}

std::vector<std::uint8_t> CConformSession::Frame(std::uint8_t byCtrl, std::span<const std::uint8_t> userData) const
{
    return FrameTo(m_Abilities.nRtu, byCtrl, userData);
}

std::vector<std::uint8_t> CConformSession::FrameTo(int nDest, std::uint8_t byCtrl,
                                                   std::span<const std::uint8_t> userData) const
{
    std::vector<std::uint8_t> frame(dl::kMaxFrameSize);
    const int nData = static_cast<int>(std::min<std::size_t>(userData.size(), dl::kMaxUserData));
    frame.resize(static_cast<std::size_t>(BuildLinkFrame(static_cast<std::uint8_t>(byCtrl | dl::DIR), nDest,
                                                         m_Abilities.nMaster, userData.data(), nData, frame.data())));
    return frame;
}

bool CConformSession::Send(const std::vector<std::uint8_t>& octets)
{
    qdec::LineRecord record;
    record.dir = qdec::Direction::Sent;
    record.tWallUs = Clock().WallUs();
    record.tMonoUs = record.tMonoEndUs = Clock().MonotonicUs();
    record.Octets = octets;
    record.PortName = "RTU";
    m_Records.push_back(std::move(record));
    int nWritten = 0;
    // A write may take as long as the octets need at the slowest speed: 11 bits at 300 bit/s.
    const int nTimeoutMs = 1000 + static_cast<int>(octets.size()) * 37;
    return m_Line.Write(octets.data(), static_cast<int>(octets.size()), nTimeoutMs, nWritten) &&
           nWritten == static_cast<int>(octets.size());
}

void CConformSession::Take(std::vector<qdec::LineRecord>& out)
{
    std::uint8_t buffer[512];
    for (int n; (n = m_Line.Read(buffer, sizeof buffer)) > 0;) {
        const std::int64_t tMonoUs = Clock().MonotonicUs();
        m_Framer.Add(buffer, n, Clock().WallUs(), tMonoUs, tMonoUs, out);
    }
}

std::vector<qdec::LineRecord> CConformSession::Await(int nFrames)
{
    std::vector<qdec::LineRecord> received;
    std::int64_t tQuietUntil = Clock().MonotonicMs() + m_Abilities.nAnswerMs;
    // An RTU that never stops sending does not hold the run: ten answer times at most.
    const std::int64_t tEnd = Clock().MonotonicMs() + 10 * std::int64_t{m_Abilities.nAnswerMs};
    for (;;) {
        const std::size_t nBefore = received.size();
        Take(received);
        int nWhole = 0;
        for (const qdec::LineRecord& record : received)
            nWhole += record.kind == qdec::RecordKind::Frame ? 1 : 0;
        if (nWhole >= nFrames)
            break;
        if (received.size() != nBefore || m_Framer.Deadline() != 0)
            tQuietUntil = Clock().MonotonicMs() + m_Abilities.nAnswerMs;  // the RTU is still talking
        if (Clock().MonotonicMs() >= std::min(tQuietUntil, tEnd)) {
            m_Framer.Flush(Clock().MonotonicUs(), received, true);
            break;
        }
        m_Wait(kStepMs);
    }
    for (qdec::LineRecord& record : received) {
        record.PortName = "RTU";
        m_Records.push_back(record);
    }
    return received;
}

bool CConformSession::ResetLink()
{
    if (!Send(Frame(dl::PRM | dl::RESET_LINK_STATES)))
        return false;
    for (const qdec::LineRecord& record : Await(1))
        if (record.kind == qdec::RecordKind::Frame && record.Octets.size() >= 4 && (record.Octets[3] & 0x4F) == dl::ACK)
            return true;
    return false;
}
