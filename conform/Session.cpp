/*
 * Drives the conformance traffic over the line. Frame and FrameTo wrap user data in a master's
 * link frame, Send writes and records it, and Await reads the line through the framer until enough
 * whole frames arrive or the RTU falls silent. Keep files every received record into the run's
 * records, while AnswerLinkRequest and TakeUnsolicited answer the RTU's own link requests and
 * reassemble and confirm unsolicited fragments out of the answers' way. Ask splits a request into
 * transport segments and Exchange reassembles the response. Ask and Confirm draw on one transport
 * sequence counter, so its numbers run on across requests and confirms.
 */
#include "conform/Session.h"

#include "channel/Line.h"
#include "core/Clock.h"
#include "core/EngineEvents.h"
#include "core/Translate.h"
#include "decode/Link.h"
#include "decode/Transport.h"
#include "proto/AppControl.h"
#include "proto/LinkFrame.h"

#include <algorithm>

namespace {

constexpr int kStepMs = 10;  // how often the line is looked at while an answer is awaited
constexpr std::size_t kMaxAnswerFrames = 4096;

}  // namespace

// Keeps a reference to the line, so the line must outlive the session. The framer gets the answer
// time in microseconds, widened to 64 bits first so that a large nAnswerMs cannot overflow int.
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
    // The buffer is sized for the largest frame and user data past kMaxUserData is cut off; the
    // length BuildLinkFrame returns then trims the buffer to the frame actually built.
    std::vector<std::uint8_t> frame(dl::kMaxFrameSize);
    const int nData = static_cast<int>(std::min<std::size_t>(userData.size(), dl::kMaxUserData));
    frame.resize(static_cast<std::size_t>(BuildLinkFrame(static_cast<std::uint8_t>(byCtrl | dl::DIR), nDest,
                                                         m_Abilities.nMaster, userData.data(), nData, frame.data())));
    return frame;
}

bool CConformSession::Send(const std::vector<std::uint8_t>& octets)
{
    // The record is kept before the write, so a frame stays in the evidence even when the write
    // fails.
    qdec::LineRecord record;
    record.dir = qdec::Direction::Sent;
    record.tWallUs = Clock().WallUs();
    record.tMonoUs = record.tMonoEndUs = Clock().MonotonicUs();
    record.Octets = octets;
    record.PortName = "RTU";
    m_Records.push_back(std::move(record));
    ReportEvent(ev::FrameSent{{octets.data(), octets.size()}});  // the traffic windows show the run too
    int nWritten = 0;
    // A write may take as long as the octets need at the slowest speed: 11 bits at 300 bit/s.
    const int nTimeoutMs = 1000 + static_cast<int>(octets.size()) * 37;
    // A 292-octet frame gets 1000 + 292 × 37 = 11804 ms, 37 ms being one octet at that speed,
    // rounded up.
    return m_Line.Write(octets.data(), static_cast<int>(octets.size()), nTimeoutMs, nWritten) &&
           nWritten == static_cast<int>(octets.size());
}

int CConformSession::Take(std::vector<qdec::LineRecord>& out)
{
    std::uint8_t buffer[512];
    int nTaken = 0;
    // Reads until the line has nothing left, stamping each chunk with the time it was read; the
    // octet count returned lets Await tell that the RTU is still talking.
    for (int n; (n = m_Line.Read(buffer, sizeof buffer)) > 0;) {
        const std::int64_t tMonoUs = Clock().MonotonicUs();
        m_Framer.Add(buffer, n, Clock().WallUs(), tMonoUs, tMonoUs, out);
        nTaken += n;
    }
    return nTaken;
}

std::vector<qdec::LineRecord> CConformSession::Await(int nFrames)
{
    std::vector<qdec::LineRecord> answers;
    // With nAnswerMs 500, Await ends after 500 ms without octets, and after 5000 ms in any case.
    std::int64_t tQuietUntil = Clock().MonotonicMs() + m_Abilities.nAnswerMs;
    // An RTU that never stops sending does not hold the run: ten answer times at most.
    const std::int64_t tEnd = Clock().MonotonicMs() + 10 * std::int64_t{m_Abilities.nAnswerMs};
    for (;;) {
        std::vector<qdec::LineRecord> taken;
        const int nTaken = Take(taken);
        Keep(taken, answers);
        int nWhole = 0;
        for (const qdec::LineRecord& record : answers)
            nWhole += record.kind == qdec::RecordKind::Frame ? 1 : 0;
        if (nWhole >= nFrames)
            break;
        if (nTaken > 0)
            tQuietUntil = Clock().MonotonicMs() + m_Abilities.nAnswerMs;  // the RTU is still talking
        // On silence, the hard limit or a stop, the framer is flushed, so octets it still holds
        // become records before Await returns.
        if (Clock().MonotonicMs() >= std::min(tQuietUntil, tEnd) || Stopped()) {
            std::vector<qdec::LineRecord> rest;
            m_Framer.Flush(Clock().MonotonicUs(), rest, true);
            Keep(rest, answers);
            break;
        }
        m_Wait(kStepMs);
    }
    return answers;
}

void CConformSession::Keep(std::vector<qdec::LineRecord>& taken, std::vector<qdec::LineRecord>& answers)
{
    // Every record reaches the run's records before it is sorted out, so link requests and
    // unsolicited segments stay in the evidence though they never reach answers; it is copied
    // there because it is moved into answers afterwards.
    for (qdec::LineRecord& record : taken) {
        record.PortName = "RTU";
        m_Records.push_back(record);
        ReportEvent(ev::OctetsReceived{{record.Octets.data(), record.Octets.size()}});
        ReportEvent(ev::ReceivedFrameEnded{});
        if (!AnswerLinkRequest(record) && !TakeUnsolicited(record))
            answers.push_back(std::move(record));
    }
}

bool CConformSession::AnswerLinkRequest(const qdec::LineRecord& record)
{
    if (record.kind != qdec::RecordKind::Frame)
        return false;
    const qdec::LinkFrameInfo link = qdec::DecodeLinkFrame(record.Octets);
    // Only a good frame with PRM set is a request from the RTU; a secondary frame such as an ACK
    // passes on as an answer.
    if (!link.CrcOk() || !link.header.bPrm)
        return false;
    switch (link.header.nFunction) {
    case dl::RESET_LINK_STATES:
    case dl::TEST_LINK_STATES:
        Send(Frame(dl::ACK));
        return true;
    case dl::REQUEST_LINK_STATUS:
        Send(Frame(dl::LINK_STATUS));
        return true;
    case dl::CONFIRMED_USER_DATA:
        Send(Frame(dl::ACK));
        return false;  // its data is the RTU's answer all the same
    default:
        return false;
    }
}

bool CConformSession::TakeUnsolicited(const qdec::LineRecord& record)
{
    if (record.kind != qdec::RecordKind::Frame)
        return false;
    const qdec::LinkFrameInfo link = qdec::DecodeLinkFrame(record.Octets);
    if (!link.CrcOk() || !link.header.bPrm || link.userData.empty())
        return false;
    const qdec::TransportHeader t = qdec::ReadTransportHeader(link.userData);
    // Only a first segment decides whether a fragment is unsolicited, by the UNS bit of the
    // application control octet just after the transport header; later segments follow that
    // decision until a final segment ends it.
    if (t.bFir)
        m_bUnsolicitedUnderWay = link.userData.size() >= 2 && (link.userData[1] & ac::UNS) != 0;
    if (!m_bUnsolicitedUnderWay)
        return false;
    qdec::CFragmentAssembler::Result result = m_UnsolicitedSegments.Add(link.userData);
    if (t.bFin)
        m_bUnsolicitedUnderWay = false;
    if (result.bComplete && result.Fragment.size() >= 2) {
        if ((result.Fragment[0] & ac::CON) != 0)  // the RTU repeats it until confirmed
            Confirm(result.Fragment[0]);
        m_Unsolicited.push_back(std::move(result.Fragment));
    }
    return true;
}

// One segment: 0xC0 sets FIR and FIN in the transport header, the application control octet takes
// FIR, FIN and the fragment's SEQ and UNS bits, and function code 0 is the confirm.
void CConformSession::Confirm(std::uint8_t byControl)
{
    // An unsolicited fragment's confirm carries UNS, a response's does not.
    const std::uint8_t confirm[] = {static_cast<std::uint8_t>(0xC0 | (m_nTransportSeq++ & 0x3F)),
                                    static_cast<std::uint8_t>(ac::FIR | ac::FIN | (byControl & (ac::SEQ | ac::UNS))),
                                    0x00};
    Send(Frame(dl::PRM | dl::UNCONFIRMED_USER_DATA, confirm));
}

void CConformSession::Pause(int nMs)
{
    // Waits in steps of at most 100 ms and ends early on a stop; it takes nothing from the line
    // itself, so what arrives meanwhile is read by the next Await.
    for (const std::int64_t tEnd = Clock().MonotonicMs() + nMs; Clock().MonotonicMs() < tEnd && !Stopped();)
        m_Wait(static_cast<int>(std::min<std::int64_t>(kStepMs * 10, tEnd - Clock().MonotonicMs())));
}

bool CConformSession::ResetLink()
{
    if (!Send(Frame(dl::PRM | dl::RESET_LINK_STATES)))
        return false;
    // The mask 0x4F on the control octet keeps PRM and the function code and drops DIR and the two
    // bits between them, so only an ACK from a secondary matches.
    for (const qdec::LineRecord& record : Await(1))
        if (record.kind == qdec::RecordKind::Frame && record.Octets.size() >= 4 && (record.Octets[3] & 0x4F) == dl::ACK)
            return true;
    return false;
}

CConformSession::Answer CConformSession::Ask(const std::vector<std::uint8_t>& request, bool bConfirm)
{
    // Segments of at most 249 octets of the fragment, each behind its transport header.
    constexpr std::size_t kPerSegment = dl::kMaxUserData - 1;
    // A 500-octet request makes (500 + 248) / 249 = 3 segments of 249, 249 and 2 octets; an empty
    // request still makes one segment, its header alone.
    const std::size_t nSegments = std::max<std::size_t>(1, (request.size() + kPerSegment - 1) / kPerSegment);
    std::vector<std::vector<std::uint8_t>> segments(nSegments);
    for (std::size_t i = 0; i < nSegments; ++i) {
        const std::size_t at = i * kPerSegment;
        const std::size_t n = std::min(kPerSegment, request.size() - at);
        std::vector<std::uint8_t>& segment = segments[i];
        // 0x40 marks the first segment, 0x80 the last, and the low six bits carry the running
        // transport sequence; a lone segment gets both flags.
        segment.push_back(static_cast<std::uint8_t>((i == 0 ? 0x40 : 0) | (i + 1 == nSegments ? 0x80 : 0) |
                                                    (m_nTransportSeq++ & 0x3F)));
        segment.insert(segment.end(), request.data() + at, request.data() + at + n);
    }
    return AskInSegments(segments, bConfirm);
}

CConformSession::Answer CConformSession::AskInSegments(const std::vector<std::vector<std::uint8_t>>& segments,
                                                      bool bConfirm)
{
    // Counting the unsolicited fragments first gives the answer only those that came during this
    // exchange.
    const std::size_t nUnsolicitedBefore = m_Unsolicited.size();
    Answer answer = Exchange(segments, bConfirm);
    answer.Unsolicited.assign(m_Unsolicited.begin() + static_cast<std::ptrdiff_t>(nUnsolicitedBefore), m_Unsolicited.end());
    return answer;
}

CConformSession::Answer CConformSession::Exchange(const std::vector<std::vector<std::uint8_t>>& segments, bool bConfirm)
{
    Answer answer;
    for (const std::vector<std::uint8_t>& segment : segments)
        Send(Frame(dl::PRM | dl::UNCONFIRMED_USER_DATA, segment));
    qdec::CFragmentAssembler assembler;
    int nLastSeq = -1;
    std::size_t nSpoiltBefore = 0;  // frames spoilt by the line up to the last good segment
    // However long the RTU goes on, the exchange ends: a response is at most a few hundred frames.
    while (answer.Frames.size() < kMaxAnswerFrames) {
        // Nothing back means the RTU went silent, and the answer ends with what it has.
        const std::vector<qdec::LineRecord> frames = Await(1);
        if (frames.empty())
            return answer;
        bool bLast = false;
        for (const qdec::LineRecord& record : frames) {
            answer.Frames.push_back(record);
            const qdec::LinkFrameInfo link = qdec::DecodeLinkFrame(record.Octets);
            if (record.kind == qdec::RecordKind::Frame && !link.CrcOk())
                answer.BadCrcFrames.push_back(record.Octets);
            if (record.kind != qdec::RecordKind::Frame || !link.CrcOk() || link.userData.empty())
                continue;
            // A segment after the first must carry the last sequence plus one modulo 64, so 0
            // after 63 is in order.
            const qdec::TransportHeader t = qdec::ReadTransportHeader(link.userData);
            // A segment missing behind a frame the line spoilt is the line's doing, not the RTU's.
            if (nLastSeq >= 0 && !t.bFir && t.nSeq != ((nLastSeq + 1) & 0x3F))
                answer.TransportFaults.push_back(
                    nSpoiltBefore != answer.BadCrcFrames.size()
                        ? SpoiltFrameText(answer.BadCrcFrames.back())
                        : lang::Fill(lang::translate("Conformance", "传输层序号 %1 接在 %2 之后"), t.nSeq, nLastSeq));
            nSpoiltBefore = answer.BadCrcFrames.size();
            nLastSeq = t.nSeq;
            qdec::CFragmentAssembler::Result result = assembler.Add(link.userData);
            if (!result.Note.empty())
                answer.TransportFaults.push_back(result.Note);
            if (!result.bComplete || result.Fragment.size() < 2)
                continue;
            const std::uint8_t byControl = result.Fragment[0];
            answer.Fragments.push_back(std::move(result.Fragment));
            // Without confirms, the fragments after the one asking for a confirm are not awaited.
            if ((byControl & ac::CON) != 0 && !bConfirm)
                return answer;  // the RTU waits for a confirm that will not come
            if ((byControl & ac::CON) != 0)  // the RTU waits for our confirm
                Confirm(byControl);
            // Only the FIN bit of the last fragment completed in this batch decides whether the
            // response is over.
            bLast = (byControl & ac::FIN) != 0;
        }
        if (bLast)
            return answer;
    }
    return answer;
}

std::string SpoiltFrameText(const std::vector<std::uint8_t>& frame)
{
    // A 292-octet frame is shown by its first 10 octets and an ellipsis; a frame of 10 octets or
    // fewer is shown whole.
    const std::size_t nShown = std::min<std::size_t>(frame.size(), 10);  // its header names it
    return lang::Fill(lang::translate("Conformance", "响应帧的 CRC 错, 帧被丢弃: %1"),
                      qdec::HexText({frame.data(), nShown}) + (frame.size() > nShown ? " …" : ""));
}
