#pragma once
// One conformance run over the engine's line: it sends the frames a check makes, gathers
// what the RTU sends back as whole frames, and keeps every frame of the run, in order and
// with its time, as the run's evidence.
#include <cstdint>
#include <functional>
#include <string>
#include <span>
#include <vector>

#include "conform/Abilities.h"
#include "decode/Record.h"
#include "decode/Transport.h"
#include "record/TapFramer.h"

class ILine;

class CConformSession {
public:
    // Waits up to n ms for octets on the line (a test's fake clock only moves on).
    using Wait = std::function<void(int nMs)>;

    CConformSession(ILine& line, const RtuAbilities& abilities, Wait wait);

    const RtuAbilities& Abilities() const { return m_Abilities; }

    // Once this says stop, every wait on the line ends at once: the check under way cannot
    // be judged and the run ends after it.
    void StopWhen(std::function<bool()> stopAsked) { m_StopAsked = std::move(stopAsked); }
    bool Stopped() const { return m_StopAsked && m_StopAsked(); }
    // Who hears a check that needs the operator in the field (an input to change) and how
    // long it waits; the check goes on by itself meanwhile.
    using Instruct = std::function<void(const std::string& text, int nLimitS)>;
    void InstructWith(Instruct instruct) { m_Instruct = std::move(instruct); }
    void TellOperator(const std::string& text, int nLimitS) const
    {
        if (m_Instruct)
            m_Instruct(text, nLimitS);
    }
    const std::vector<qdec::LineRecord>& Records() const { return m_Records; }
    // Every unsolicited fragment the RTU sent during the run, in order.
    const std::vector<std::vector<std::uint8_t>>& Unsolicited() const { return m_Unsolicited; }

    // A link frame from the master: DIR set, the master as source, to the RTU unless told.
    std::vector<std::uint8_t> Frame(std::uint8_t byCtrl, std::span<const std::uint8_t> userData = {}) const;
    std::vector<std::uint8_t> FrameTo(int nDest, std::uint8_t byCtrl, std::span<const std::uint8_t> userData = {}) const;

    // Octets to the line, kept as one record; false when the line took them not all.
    bool Send(const std::vector<std::uint8_t>& octets);
    // What the RTU sends, until nFrames whole frames came or the RTU has been silent for
    // its answer time. Each is kept in the records too. The RTU's own link requests and its
    // unsolicited responses are no answer to anything: they are kept in the records,
    // answered or confirmed, and left out.
    std::vector<qdec::LineRecord> Await(int nFrames);
    // Resets the link and takes its ACK; false when none came.
    bool ResetLink();

    // An application request, whole: its fragment in segments of unconfirmed user data, the
    // response fragments it brings (each confirmed when the RTU asks), until the last one
    // or silence. The frames of the exchange are kept in the records.
    struct Answer {
        std::vector<std::vector<std::uint8_t>> Fragments;  // the response's application fragments, in order
        std::vector<std::vector<std::uint8_t>> Unsolicited;  // unsolicited fragments that came meanwhile
        std::vector<qdec::LineRecord> Frames;               // the RTU's frames
        std::vector<std::string> TransportFaults;           // what its segments broke
        std::vector<std::vector<std::uint8_t>> BadCrcFrames;  // frames whose CRC failed, dropped
    };
    // With bConfirm false no confirm goes out for the response, as if it was lost: the
    // exchange ends with the first fragment that asks for one.
    Answer Ask(const std::vector<std::uint8_t>& request, bool bConfirm = true);
    // The same, with the request's segments as given (transport header first in each).
    Answer AskInSegments(const std::vector<std::vector<std::uint8_t>>& segments, bool bConfirm = true);
    // Lets time pass on the line (a select runs out), whatever comes meanwhile.
    void Pause(int nMs);
    // The next application sequence number for a request, 0 to 15.
    std::uint8_t NextSeq() { return static_cast<std::uint8_t>(m_nAppSeq++ & 0x0F); }

private:
    Answer Exchange(const std::vector<std::vector<std::uint8_t>>& segments, bool bConfirm);
    // Taken records into the run's records and the traffic windows; all but unsolicited
    // segments into answers.
    void Keep(std::vector<qdec::LineRecord>& taken, std::vector<qdec::LineRecord>& answers);
    // The RTU's own link requests are the master's to answer at once, as a master's link
    // layer does: an ACK to a reset, a test or confirmed user data, LINK_STATUS to a status
    // request. True for those that are no answer to anything (all but user data).
    bool AnswerLinkRequest(const qdec::LineRecord& record);
    // A segment of an unsolicited fragment is taken here (the fragment confirmed when whole
    // and asked for): true. Anything else: false.
    bool TakeUnsolicited(const qdec::LineRecord& record);
    // The confirm of the fragment with this application control octet.
    void Confirm(std::uint8_t byControl);
    // What waits on the line into records; the octets taken.
    int Take(std::vector<qdec::LineRecord>& out);

    ILine& m_Line;
    RtuAbilities m_Abilities;
    Wait m_Wait;
    std::function<bool()> m_StopAsked;
    qdec::CFragmentAssembler m_UnsolicitedSegments;
    bool m_bUnsolicitedUnderWay = false;
    std::vector<std::vector<std::uint8_t>> m_Unsolicited;  // every unsolicited fragment of the run
    Instruct m_Instruct;
    CTapFramer m_Framer;
    std::vector<qdec::LineRecord> m_Records;
    int m_nAppSeq = 0;
    int m_nTransportSeq = 0;
};

// A frame the line spoilt (its CRC failed), named by its first octets.
std::string SpoiltFrameText(const std::vector<std::uint8_t>& frame);
