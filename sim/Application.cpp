// The simulated RTU's application layer: every request the master sends, answered as a
// conformant outstation would: responses in as many fragments as they need, events in the
// order they happened, select before operate.
#include <algorithm>

#include "core/Clock.h"
#include "proto/FunctionCodes.h"
#include "proto/Objects.h"
#include "sim/Outstation.h"

namespace {

// Bits of the application control octet: first fragment, final fragment, confirm requested and
// unsolicited. The low four bits carry the sequence number.
constexpr std::uint8_t kFir = 0x80, kFin = 0x40, kCon = 0x20, kUns = 0x10;
constexpr std::uint8_t kSeqMask = 0x0F;

std::string ObjectName(int nGroup, int nVar) { return std::to_string(nGroup) + "." + std::to_string(nVar); }

// The range field of a read request's object header: which points, or how many.
struct Asked {
    bool bOk = true;
    int nFirst = 0;
    // The defaults cover every point with no limit on the count, which is what qualifier 0x06
    // leaves them as.
    int nLast = 0xFFFF;
    std::size_t nMax = static_cast<std::size_t>(-1);  // count qualifiers: at most this many
};

// Reads the range field that follows a qualifier, and moves p past it only when its octets are all
// there. Qualifier 0x00 has one-octet start and stop, 0x01 has two-octet little-endian start and
// stop, 0x07 and 0x08 have a one- or two-octet count, and 0x06 has none. Any other qualifier, or
// too few octets, clears bOk. For example, 0x01 followed by 05 00 0A 00 asks for points 5 to 10.
Asked ReadRange(const std::vector<std::uint8_t>& req, std::size_t& p, std::uint8_t byQualifier)
{
    Asked asked;
    const auto has = [&](std::size_t n) { return p + n <= req.size(); };
    switch (byQualifier) {
    case 0x06:  // all
        break;
    case 0x00:
        if ((asked.bOk = has(2))) {
            asked.nFirst = req[p];
            asked.nLast = req[p + 1];
            p += 2;
        }
        break;
    case 0x01:
        if ((asked.bOk = has(4))) {
            asked.nFirst = req[p] | (req[p + 1] << 8);
            asked.nLast = req[p + 2] | (req[p + 3] << 8);
            p += 4;
        }
        break;
    case 0x07:
        if ((asked.bOk = has(1)))
            asked.nMax = req[p++];
        break;
    case 0x08:
        if ((asked.bOk = has(2))) {
            asked.nMax = static_cast<std::size_t>(req[p] | (req[p + 1] << 8));
            p += 2;
        }
        break;
    default:
        asked.bOk = false;
        break;
    }
    // A start past the stop is refused as well. For example, qualifier 0x00 with start 9 and stop
    // 3 fails.
    asked.bOk = asked.bOk && asked.nFirst <= asked.nLast;
    return asked;
}

// The 48-bit time of a write of 50.1 or 50.3 with a count of one.
std::uint64_t WrittenTime(const std::vector<std::uint8_t>& req)
{
    std::uint64_t qwTime = 0;
    // Takes octets 6 to 11, after the control and function octets and the four-octet object
    // header, least significant first. The loop runs i from 5 down to 0, so req[11] ends up as the
    // highest octet. Write calls this only after checking that at least 12 octets are there.
    for (std::size_t i = 6; i-- > 0;)
        qwTime = qwTime << 8 | req[6 + i];
    return qwTime;
}

}  // namespace

void COutstation::OnRequest(const std::vector<std::uint8_t>& req)
{
    // Without both a control octet and a function code there is nothing to answer.
    if (req.size() < 2)
        return;
    const std::uint8_t bySeq = req[0] & kSeqMask;
    const std::uint8_t byFunc = req[1];
    // Confirms are handled before the silent and restart faults and before m_nRequests is counted,
    // so they never bring those faults closer. The UNS bit sends a confirm to the unsolicited
    // exchange instead of the solicited one.
    if (byFunc == fc::CONFIRM) {
        if ((req[0] & kUns) != 0)
            OnUnsolicitedConfirm(bySeq);
        else
            OnConfirm(bySeq);
        return;
    }
    // Silent fault: once nSilentAfter requests have been counted, this request and every later one
    // goes unanswered. m_bSilent also stops the unsolicited steps. A negative setting turns the
    // fault off, and 0 silences the very first request.
    if (m_Options.nSilentAfter >= 0 && m_nRequests >= m_Options.nSilentAfter) {
        m_bSilent = true;
        if (m_Log)
            m_Log("fault: silent from now on");
        return;
    }
    ++m_nRequests;
    // Restart fault: the nRestartAfter-th request gets no answer. With nRestartAfter 3, the third
    // request triggers Restart and is dropped.
    if (m_Options.nRestartAfter > 0 && m_nRequests == m_Options.nRestartAfter) {
        Restart();  // this request is lost with the rest
        return;
    }
    // A request identical to the previous one, sequence number included, gets the stored response
    // again without being processed a second time. Only a response sent in one fragment (FIR and
    // FIN both set) is stored, so a repeat of a request whose response was split goes through the
    // full handling again.
    if (req == m_LastRequest && !m_LastResponse.empty()) {
        if (m_Log)
            m_Log("request seq " + std::to_string(bySeq) + " repeated: the same response again");
        SendFragment(m_LastResponse);
        return;
    }
    m_LastRequest = req;
    m_LastResponse.clear();
    // A new request abandons the rest of a response under way, and any request but the
    // operate that follows it cancels a select.
    m_PendingFragments.clear();
    // -1 means no confirm is awaited, since it never equals a four-bit sequence number.
    m_nAwaitConfirm = -1;
    if (byFunc != fc::OPERATE && byFunc != fc::SELECT)
        m_Selection.reset();

    Reply reply;
    // The time of the request's first octet travels with the reply. Record current time, the clock
    // write and the delay measurement all work from it.
    reply.tRequest = m_tFrameStart;
    bool bRestarts = false;
    switch (byFunc) {
    case fc::READ:
        Read(req, reply);
        break;
    case fc::WRITE:
        Write(req, reply);
        break;
    case fc::SELECT:
    case fc::OPERATE:
        Control(req, bySeq, byFunc == fc::OPERATE ? ControlStep::OPERATE : ControlStep::SELECT, reply);
        break;
    case fc::DIRECT_OPERATE:
    case fc::DIRECT_OPERATE_NR:
        Control(req, bySeq, ControlStep::DIRECT, reply);
        // The no-response variant still executes the control. bNone only stops any reply from
        // being built or sent.
        reply.bNone = byFunc == fc::DIRECT_OPERATE_NR;
        break;
    case fc::IMMED_FREEZE:
    case fc::IMMED_FREEZE_NR:
    case fc::FREEZE_CLEAR:
    case fc::FREEZE_CLEAR_NR:
        // The freeze-and-clear functions ask the database to clear as well as freeze.
        m_Db.Freeze(byFunc == fc::FREEZE_CLEAR || byFunc == fc::FREEZE_CLEAR_NR);
        reply.bNone = byFunc == fc::IMMED_FREEZE_NR || byFunc == fc::FREEZE_CLEAR_NR;
        reply.note = "counters frozen";
        break;
    case fc::ENABLE_UNSOLICITED:
    case fc::DISABLE_UNSOLICITED:
        SetUnsolicited(req, byFunc == fc::ENABLE_UNSOLICITED);
        reply.note = byFunc == fc::ENABLE_UNSOLICITED ? "unsolicited responses enabled" : "unsolicited responses disabled";
        break;
    case fc::ASSIGN_CLASS:
        AssignClass(req, reply);
        break;
    case fc::RECORD_CURRENT_TIME:
        m_tRecorded = reply.tRequest;
        reply.note = "current time recorded";
        break;
    case fc::COLD_RESTART:
    case fc::WARM_RESTART:
        // The time object tells the master how long to wait before it talks to us again.
        reply.objects.push_back({{52, 2, 0x07, 0x01, static_cast<std::uint8_t>(kRestartMs & 0xFF),
                                  static_cast<std::uint8_t>(kRestartMs >> 8)},
                                 {}});
        reply.note = byFunc == fc::COLD_RESTART ? "cold restart" : "warm restart";
        // RestartAsked runs only after this response has been sent or queued, so the response
        // itself is built before the restart's state is set.
        bRestarts = true;
        break;
    case fc::DELAY_MEASURE:
        // The zero delay is a placeholder. Respond overwrites it just before sending, so a reply
        // held back by nReplyDelayMs reports a turnaround that includes that delay.
        reply.objects.push_back({{52, 2, 0x07, 0x01, 0x00, 0x00}, {}});
        reply.bDelayMeasure = true;
        reply.note = "delay measurement";
        break;
    default:
        // An unsupported function is still answered, with IIN2's no-function bit set.
        reply.byIin2 |= IIN2_NO_FUNC;
        reply.note = "function " + std::to_string(byFunc) + " not supported";
        break;
    }
    if (m_Log)
        m_Log("request seq " + std::to_string(bySeq) + " function " + std::to_string(byFunc) + ": " + reply.note);
    if (reply.bNone)
        return;
    // SpoilObjects may damage the objects before they are split into fragments, so a damaged
    // object goes out like any other.
    SpoilObjects(reply.objects);
    if (m_Options.nReplyDelayMs > 0)  // a slow device: every request is answered, late
        m_Delayed.push_back({bySeq, std::move(reply), Clock::now() + std::chrono::milliseconds(m_Options.nReplyDelayMs)});
    else
        Respond(bySeq, std::move(reply));
    if (bRestarts)
        RestartAsked();
}

void COutstation::SpoilObjects(std::vector<ResponseObject>& objects)
{
    // The fault applies only when a malformed mode is set and the reply holds objects. The counter
    // advances only for such replies, so of three in a row, the first two go out intact and the
    // third is damaged.
    if (m_Options.nMalformed == SimOptions::MALFORMED_NONE || objects.empty() || ++m_nResponsesWithObjects % 3 != 0)
        return;
    std::vector<std::uint8_t>& first = objects.front().Octets;
    switch (m_Options.nMalformed) {
    case SimOptions::MALFORMED_QUALIFIER:
        // Octet 2 of the first object is its qualifier.
        first[2] = 0x05;  // not a qualifier any object of a response uses
        break;
    case SimOptions::MALFORMED_OVERRUN:
        // Dropping the last octet of the last object leaves its range claiming more data than
        // follows.
        objects.back().Octets.resize(objects.back().Octets.size() - 1);  // its range runs past the end
        break;
    default:
        // Any other mode puts an object of group 99, variation 1, qualifier all ahead of the real
        // ones.
        objects.insert(objects.begin(), ResponseObject{{99, 1, 0x06}, {}});
        break;
    }
    if (m_Log)
        m_Log("fault: a malformed object sent");
}

// Drops every exchange under way: the link reset and expected FCB, pending and stored responses,
// the select, delayed replies, a partly assembled fragment, awaited acknowledgements, the awaited
// unsolicited confirm and the recorded time. The event database, unsolicited enablement and
// restart indication are left as they are.
void COutstation::ForgetExchanges()
{
    m_bLinkReset = false;
    m_nExpectedFcb = 1;
    m_PendingFragments.clear();
    m_LastRequest.clear();
    m_LastResponse.clear();
    m_nAwaitConfirm = -1;
    m_Selection.reset();
    m_Delayed.clear();
    m_Fragment.clear();
    m_nNextSegmentSeq = -1;
    m_AwaitedAck.reset();
    m_UserDataQueue.clear();
    m_bPrimaryReset = false;
    m_UnsolAwaited.reset();
    m_tRecorded.reset();
}

// Unlike RestartAsked, this restart also drops the pending fragments and delayed replies, and it
// always sets the restart indication, whatever bNoRestartFlag says.
void COutstation::Restart()
{
    ForgetExchanges();
    m_uUnsolClasses = 0;
    m_bUnsolNullDue = m_Options.bUnsolicited;
    m_bRestart = true;
    m_bNeedTime = !m_Options.bNoTimeSync;
    if (m_Log)
        m_Log("fault: restart");
}

void COutstation::RestartAsked()
{
    // What a restart leaves for the master to see, the response to the request that asked
    // for it still on its way: the link and the application start afresh, the restart
    // indication is set and the clock needs setting.
    m_bLinkReset = false;
    // Pending fragments, the awaited confirm and delayed replies are kept here, so that the
    // response to the restart request still reaches the master.
    m_nExpectedFcb = 1;
    m_LastRequest.clear();
    m_LastResponse.clear();
    m_Selection.reset();
    m_uUnsolClasses = 0;
    m_bUnsolNullDue = m_Options.bUnsolicited;
    m_bRestart = !m_Options.bNoRestartFlag;
    m_bNeedTime = !m_Options.bNoTimeSync;
}

void COutstation::OnNewConnection()
{
    // A fresh assembler discards any part of a frame left over from the previous connection.
    m_Assembler = CFrameAssembler();
    ForgetExchanges();
}

void COutstation::OnConfirm(std::uint8_t bySeq)
{
    // Only the confirm the last fragment asked for counts.
    if (m_nAwaitConfirm != bySeq) {
        if (m_Log)
            m_Log("confirm seq " + std::to_string(bySeq) + " ignored: none awaited with that sequence");
        return;
    }
    m_nAwaitConfirm = -1;
    // The number released is the event count before minus the count after. With bKeepEvents set,
    // the database is not touched, and 0 events are reported released.
    const std::size_t nBefore = m_Db.EventCount();
    if (!m_Options.bKeepEvents)
        m_Db.Confirm(bySeq);
    if (m_Log)
        m_Log("confirm seq " + std::to_string(bySeq) + ": " + std::to_string(nBefore - m_Db.EventCount()) +
              " events released");
    // Each further fragment is sent only once the previous one's confirm arrives, so a long
    // response goes out one fragment at a time.
    if (!m_PendingFragments.empty())
        SendNextFragment();
}

ResponseOptions COutstation::BuildOptions() const
{
    // The object space of a fragment is nFragment, raised to at least 64, minus the four header
    // octets. For example, 2048 gives 2044, and 10 gives 60.
    return {m_Options.bCompact, static_cast<std::size_t>(std::max(m_Options.nFragment, 64)) - 4, IsClockSynced()};
}

void COutstation::Respond(std::uint8_t bySeq, Reply reply)
{
    if (reply.bDelayMeasure && !reply.objects.empty()) {
        // From the first octet of the request to the first of this answer, in ms.
        const auto turnaround = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - reply.tRequest);
        // The turnaround is clamped to 0 to 65535 ms and stored low octet first in octets 4 and 5,
        // which follow the object's group, variation, qualifier and count.
        const auto nMs = static_cast<unsigned>(std::clamp<long long>(turnaround.count(), 0, 0xFFFF));
        std::vector<std::uint8_t>& delay = reply.objects.front().Octets;
        delay[4] = static_cast<std::uint8_t>(nMs);
        delay[5] = static_cast<std::uint8_t>(nMs >> 8);
        if (m_Log)
            m_Log("turnaround reported: " + std::to_string(nMs) + " ms");
    }
    const std::vector<std::vector<ResponseObject>> fragments =
        PackFragments(reply.objects, static_cast<std::size_t>(m_Options.nFragment));
    m_PendingFragments.assign(fragments.begin(), fragments.end());
    // The first fragment carries the request's sequence number. SendNextFragment numbers each
    // later one with the next value, modulo 16.
    m_byNextFragSeq = bySeq;
    m_bFirstFragment = true;
    // The reply's IIN2 bits are kept for every fragment of this response.
    m_byRespIin2 = reply.byIin2;
    if (m_Log && fragments.size() > 1)
        m_Log("response in " + std::to_string(fragments.size()) + " fragments");
    SendNextFragment();
}

void COutstation::SendNextFragment()
{
    const std::vector<ResponseObject> objects = std::move(m_PendingFragments.front());
    m_PendingFragments.pop_front();
    const bool bFin = m_PendingFragments.empty();
    std::vector<std::uint64_t> eventIds;
    // The four header octets (control, function, IIN1 and IIN2) are reserved here and filled in
    // after the objects are appended.
    std::vector<std::uint8_t> fragment(4);
    for (const ResponseObject& object : objects) {
        fragment.insert(fragment.end(), object.Octets.begin(), object.Octets.end());
        eventIds.insert(eventIds.end(), object.EventIds.begin(), object.EventIds.end());
    }
    // Every fragment but the last, and every one that reports events, asks for a confirm.
    const bool bCon = !bFin || !eventIds.empty();
    const std::uint8_t bySeq = m_byNextFragSeq;
    fragment[0] = static_cast<std::uint8_t>((m_bFirstFragment ? kFir : 0) | (bFin ? kFin : 0) | (bCon ? kCon : 0) | bySeq);
    fragment[1] = fc::RESPONSE;
    // The events are tagged with this sequence number, so a confirm carrying it releases exactly
    // them.
    m_Db.MarkSent(eventIds, bySeq);
    fragment[2] = Iin1();
    fragment[3] = Iin2(m_byRespIin2);
    m_nAwaitConfirm = bCon ? bySeq : -1;
    m_bFirstFragment = false;
    // The sequence wraps from 15 back to 0.
    m_byNextFragSeq = static_cast<std::uint8_t>((bySeq + 1) & kSeqMask);
    // Only a response complete in one fragment is stored for answering a repeated request.
    if ((fragment[0] & (kFir | kFin)) == (kFir | kFin))
        m_LastResponse = fragment;
    SendFragment(fragment);
}

void COutstation::Read(const std::vector<std::uint8_t>& req, Reply& reply)
{
    std::string names;
    // Cleared at each read, so an event matched by two headers of one request (for example 60.2
    // and 2.0) is reported only once.
    m_SentEventIds.clear();
    const ResponseOptions options = BuildOptions();
    // Binary events of a class poll: every other one with a CTO and relative times.
    const int nClassBinaryVar = m_bUseCto ? 3 : 2;
    bool bClassPoll = false;
    // Each header needs at least three octets. A bad range field ends the loop with a parameter
    // error, and the objects already added stay in the reply.
    for (std::size_t p = 2; p + 3 <= req.size();) {
        const std::uint8_t byGroup = req[p];
        const std::uint8_t byVar = req[p + 1];
        const std::uint8_t byQualifier = req[p + 2];
        p += 3;
        const Asked asked = ReadRange(req, p, byQualifier);
        if (!asked.bOk) {
            reply.byIin2 |= IIN2_PARAMETER;
            break;
        }
        names += (names.empty() ? "" : ", ") + ObjectName(byGroup, byVar);
        if (byGroup == 60 && byVar == 1) {  // class 0: every static object there is
            // Class 0 adds groups 1, 10, 20, 21, 30 and 40 at variation 0, over points 0 to
            // 0xFFFF.
            for (const std::uint8_t byStatic : {1, 10, 20, 21, 30, 40})
                AddStaticObjects(m_Db, byStatic, 0, 0, 0xFFFF, options, reply.objects);
        } else if (byGroup == 60 && byVar >= 2 && byVar <= 4) {
            // Variation 2 sets bit 1 (class 1), 3 sets bit 2 and 4 sets bit 3, matching the 0x0E
            // that stands for classes 1 to 3 together. For a count qualifier, nMax caps the number
            // of events.
            AddEvents(1u << (byVar - 1), SimEvent::BINARY | SimEvent::ANALOG, nClassBinaryVar, asked.nMax, reply);
            bClassPoll = true;
        } else if (byGroup == 2 && byVar <= 3) {
            // Variation 0 of group 2 is answered as variation 2.
            AddEvents(0x0E, SimEvent::BINARY, byVar == 0 ? 2 : byVar, asked.nMax, reply);
        } else if (byGroup == 32 && (byVar == 0 || byVar == 2)) {
            AddEvents(0x0E, SimEvent::ANALOG, 2, asked.nMax, reply);
        } else if (byGroup == 80 && byVar == 1) {
            // Qualifier 0x00 with start 0 and stop 15, followed by IIN1 and IIN2 as sixteen packed
            // bits.
            reply.objects.push_back({{80, 1, 0x00, 0x00, 0x0F, Iin1(), Iin2(reply.byIin2)}, {}});
        } else if (byGroup == 2 || byGroup == 32 || byGroup == 60) {
            reply.byIin2 |= IIN2_OBJECT_UNKNOWN;
        } else {
            const std::size_t nBefore = reply.objects.size();
            // A count qualifier reads as points 0 through count minus one: a count of 5 gives
            // points 0 to 4.
            const int nLast = asked.nMax == static_cast<std::size_t>(-1) ? asked.nLast
                                                                        : static_cast<int>(asked.nMax) - 1;
            // A false return means the group is not served. A true return that added nothing means
            // none of the points asked for exist.
            if (!AddStaticObjects(m_Db, byGroup, byVar, asked.nFirst, nLast, options, reply.objects))
                reply.byIin2 |= IIN2_OBJECT_UNKNOWN;
            else if (reply.objects.size() == nBefore)
                reply.byIin2 |= IIN2_PARAMETER;  // none of the points asked for exists
        }
    }
    if (bClassPoll)
        m_bUseCto = !m_bUseCto;
    reply.note = "read " + names + (reply.detail.empty() ? "" : ": " + reply.detail);
}

void COutstation::AddEvents(unsigned uClasses, unsigned uKinds, int nBinaryVar, std::size_t nMax, Reply& reply)
{
    std::vector<SimEvent> events;
    for (const SimEvent& e : m_Db.PendingEvents(uClasses, uKinds)) {
        if (events.size() >= nMax)
            break;
        // An event in the unsolicited response awaiting its confirm is that response's:
        // it goes again in its retry, never in a solicited response as well.
        if (m_UnsolAwaited && e.nSentInSeq == kUnsolicitedMark + m_UnsolAwaited->bySeq)
            continue;
        if (std::find(m_SentEventIds.begin(), m_SentEventIds.end(), e.nId) == m_SentEventIds.end()) {
            events.push_back(e);
            m_SentEventIds.push_back(e.nId);
        }
    }
    AddEventObjects(events, nBinaryVar, BuildOptions(), reply.objects);
    const auto nBinary = std::count_if(events.begin(), events.end(), [](const SimEvent& e) { return e.kind == SimEvent::BINARY; });
    reply.detail += (reply.detail.empty() ? "" : ", ") + std::to_string(nBinary) + " binary and " +
                    std::to_string(static_cast<long>(events.size()) - nBinary) + " analog events";
}

void COutstation::Write(const std::vector<std::uint8_t>& req, Reply& reply)
{
    // True when the octets after the control and function octets begin with head.
    const auto Is = [&req](std::initializer_list<std::uint8_t> head) {
        return req.size() >= 2 + head.size() && std::equal(head.begin(), head.end(), req.begin() + 2);
    };
    // A 50.1 write with a count of 1 needs 12 octets: 2 for control and function, 4 for the object
    // header and 6 for the time.
    if (Is({50, 1, 0x07, 0x01}) && req.size() >= 12) {
        const std::uint64_t qwTime = WrittenTime(req);
        if (m_Options.bNoTimeSync) {
            reply.note = "clock write of " + std::to_string(qwTime) + " ms ignored: the clock is set by other means";
            return;
        }
        // The time written is that of the request's first octet, as IEEE 1815 counts it.
        m_qwTimeBase = qwTime;
        m_tTimeBase = reply.tRequest;
        m_bNeedTime = false;
        // The offset is only reported in the note. It is the simulated RTU's time minus this
        // computer's time.
        const long long llOff = static_cast<long long>(RtuTime()) - static_cast<long long>(ComputerTime());
        reply.note = "clock set to " + std::to_string(qwTime) + " ms, " + std::to_string(llOff) +
                     " ms from this computer's clock";
    } else if (Is({50, 3, 0x07, 0x01}) && req.size() >= 12) {
        // The master's time when "record current time" left it; ours then was noted.
        const std::uint64_t qwTime = WrittenTime(req);
        if (m_Options.bNoTimeSync) {
            reply.note = "clock write of " + std::to_string(qwTime) + " ms ignored: the clock is set by other means";
        } else if (!m_tRecorded) {
            reply.byIin2 |= IIN2_PARAMETER;
            reply.note = "50.3 without a recorded time";
        } else {
            // The recorded instant is used once and then cleared, so a second 50.3 without a new
            // record gets a parameter error.
            m_qwTimeBase = qwTime;
            m_tTimeBase = *m_tRecorded;
            m_tRecorded.reset();
            m_bNeedTime = false;
            const long long llOff = static_cast<long long>(RtuTime()) - static_cast<long long>(ComputerTime());
            reply.note = "clock set to " + std::to_string(qwTime) + " ms at the recorded time, " +
                         std::to_string(llOff) + " ms from this computer's clock";
        }
    } else if (Is({80, 1, 0x00, 0x07, 0x07}) && req.size() >= 8) {
        // Only a written 0 in bit 0 clears the restart indication. A written 1 leaves it as it
        // was.
        if ((req[7] & 1) == 0)
            m_bRestart = false;
        reply.note = "device restart indication cleared";
    } else {
        reply.byIin2 |= IIN2_OBJECT_UNKNOWN;
        reply.note = "write of an unknown object";
    }
}

void COutstation::AssignClass(const std::vector<std::uint8_t>& req, Reply& reply)
{
    // A class header (60.1 is no class), then the points it takes, until the next class.
    int nClass = -1;
    std::string names;
    for (std::size_t p = 2; p < req.size();) {
        const std::optional<obj::Header> h = obj::ReadHeader(req, p);
        if (!h) {
            reply.byIin2 |= IIN2_PARAMETER;
            break;
        }
        p += static_cast<std::size_t>(h->nSize);
        if (h->byGroup == 60 && h->byVar >= 1 && h->byVar <= 4 && h->byQualifier == obj::ALL) {
            nClass = h->byVar - 1;
            continue;
        }
        // Only groups 1 and 30 can take a class. A group with no points counts as unknown as well.
        const int nPoints = h->byGroup == 1 ? m_Db.YxCount() : h->byGroup == 30 ? m_Db.YcCount() : 0;
        if (nPoints == 0) {
            reply.byIin2 |= IIN2_OBJECT_UNKNOWN;
            break;
        }
        // A range header assigns its start to stop. Qualifier all assigns every point of the
        // group, and any other qualifier fails the check below.
        const int nFirst = h->IsRange() ? static_cast<int>(h->nStart) : 0;
        const int nLast = h->IsRange() ? static_cast<int>(h->nStop) : nPoints - 1;
        // A failure ends the request, and assignments made for earlier headers stay in effect.
        if (nClass < 0 || (!h->IsRange() && h->byQualifier != obj::ALL) || !m_Db.AssignClass(h->byGroup, nFirst, nLast, nClass)) {
            reply.byIin2 |= IIN2_PARAMETER;
            break;
        }
        names += (names.empty() ? "" : ", ") + ObjectName(h->byGroup, h->byVar) + " points " + std::to_string(nFirst) +
                 "-" + std::to_string(nLast) + " to class " + std::to_string(nClass);
    }
    reply.note = "class assigned: " + (names.empty() ? std::string("none") : names);
}

void COutstation::SetUnsolicited(const std::vector<std::uint8_t>& req, bool bEnable)
{
    unsigned uClasses = 0;
    // The headers are stepped three octets at a time. Only 60.2 to 60.4 count, setting the same
    // class bits AddEvents uses.
    for (std::size_t p = 2; p + 3 <= req.size(); p += 3)
        if (req[p] == 60 && req[p + 1] >= 2 && req[p + 1] <= 4)
            uClasses |= 1u << (req[p + 1] - 1);
    if (bEnable) {
        m_uUnsolClasses |= uClasses;
    } else {
        m_uUnsolClasses &= ~uClasses;
        if (m_uUnsolClasses == 0) {  // the master has seen us and wants none: stop repeating
            m_bUnsolNullDue = false;
            m_UnsolAwaited.reset();
        }
    }
}

void COutstation::UnsolicitedStep()
{
    if (!m_Options.bUnsolicited || m_bSilent)
        return;
    if (m_UnsolAwaited) {
        // While a confirm is awaited, the same fragment with the same sequence number is resent
        // every kUnsolicitedRetry, and nothing new goes out.
        if (Clock::now() - m_UnsolAwaited->tSent >= kUnsolicitedRetry) {  // no confirm: again
            m_UnsolAwaited->tSent = Clock::now();
            SendFragment(m_UnsolAwaited->Fragment);
        }
        return;
    }
    if (m_bUnsolNullDue) {
        // The null response after a restart carries no objects but still awaits its confirm. The
        // confirm is what clears m_bUnsolNullDue.
        SendUnsolicited({});
        if (m_Log)
            m_Log("unsolicited null response");
        return;
    }
    if (m_uUnsolClasses == 0 || !m_PendingFragments.empty() || m_nAwaitConfirm >= 0)
        return;  // nothing enabled, or a solicited response under way
    std::vector<SimEvent> events;
    // A negative nSentInSeq marks an event not yet sent in any response.
    for (const SimEvent& e : m_Db.PendingEvents(m_uUnsolClasses, SimEvent::BINARY | SimEvent::ANALOG))
        if (e.nSentInSeq < 0)
            events.push_back(e);
    if (events.empty())
        return;
    std::vector<ResponseObject> objects;
    AddEventObjects(events, 2, BuildOptions(), objects);
    const std::vector<std::vector<ResponseObject>> fragments = PackFragments(objects, static_cast<std::size_t>(m_Options.nFragment));
    // Events beyond the first fragment stay unsent, and a later step picks them up once this one
    // is confirmed.
    SendUnsolicited(fragments.front());  // the rest in the next ones
    if (m_Log)
        m_Log("unsolicited response with events");
}

void COutstation::SendUnsolicited(const std::vector<ResponseObject>& objects)
{
    const std::uint8_t bySeq = m_byUnsolSeq;
    // Unsolicited responses keep their own sequence counter, which also wraps modulo 16.
    m_byUnsolSeq = static_cast<std::uint8_t>((m_byUnsolSeq + 1) & kSeqMask);
    std::vector<std::uint8_t> fragment(4);
    std::vector<std::uint64_t> eventIds;
    for (const ResponseObject& object : objects) {
        fragment.insert(fragment.end(), object.Octets.begin(), object.Octets.end());
        eventIds.insert(eventIds.end(), object.EventIds.begin(), object.EventIds.end());
    }
    fragment[0] = static_cast<std::uint8_t>(kFir | kFin | kCon | kUns | bySeq);
    fragment[1] = fc::UNSOLICITED_RESPONSE;
    // The events are tagged with kUnsolicitedMark plus this sequence number, keeping them apart
    // from solicited sends.
    m_Db.MarkSent(eventIds, kUnsolicitedMark + bySeq);
    fragment[2] = Iin1();
    fragment[3] = Iin2(0);
    // The whole fragment is kept, so a retry resends it unchanged.
    m_UnsolAwaited = UnsolicitedAwaited{bySeq, fragment, Clock::now()};
    SendFragment(fragment);
    if (m_Options.bUnsolRepeat) {  // fault: sent again at once, its confirm not awaited
        SendFragment(fragment);
        if (m_Log)
            m_Log("fault: unsolicited response repeated");
    }
}

void COutstation::OnUnsolicitedConfirm(std::uint8_t bySeq)
{
    // A confirm for any other sequence number, or one arriving when none is awaited, is ignored.
    if (!m_UnsolAwaited || m_UnsolAwaited->bySeq != bySeq)
        return;
    m_UnsolAwaited.reset();
    m_bUnsolNullDue = false;
    // Unlike OnConfirm, this release happens even when bKeepEvents is set.
    m_Db.Confirm(kUnsolicitedMark + bySeq);
}
