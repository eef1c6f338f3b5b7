/*
 * Turns each record from the line tap into a list row. CFrameAnalyser decodes the record with a
 * stream decoder that carries state from record to record, writes the operator's summary, and
 * pairs answers with the requests they answer, keeping one waiting request per kind and port.
 * CAnalysedFrames runs this on the tap's thread and queues rows under a mutex; the GUI's TakeNew
 * moves them into the store, which only the GUI reads. Descriptions are not kept, so
 * DescribeInFull, TextOfFrames and CsvOfFrames decode the stored records again with a fresh
 * decoder, in stream order, so that fragments come out whole.
 */
#include "monitor/AnalysedFrames.h"

#include "core/Config.h"
#include "core/Translate.h"
#include "monitor/OperatorNames.h"

using qdec::Direction;
using qdec::RecordKind;

using lang::translate;

namespace {

bool AnswerExpected(int nFunction)
{
    // Codes from 0x80 up never wait for an answer; below that, only the listed functions go
    // unanswered.
    switch (nFunction) {
    case 0:   // CONFIRM
    case 6:   // DIRECT_OPERATE_NR
    case 8:   // IMMED_FREEZE_NR
    case 10:  // FREEZE_CLEAR_NR
    case 12:  // FREEZE_AT_TIME_NR
    case 33:  // AUTH_REQ_NO_ACK
        return false;
    default:
        return nFunction < 0x80;
    }
}

// " 非本站 源 10 → 目的 3246" for a frame that is neither the master's to the configured RTU
// nor the RTU's to the master: the engine neither takes nor answers it.
std::string ForeignAddresses(const qdec::FrameDescription& d)
{
    const qdec::LinkHeader& h = d.Link.header;
    // Addresses are judged only where the header CRC passed, so a damaged header is not reported
    // as another station.
    if (d.Record.kind != RecordKind::Frame || !d.Link.headerCrc.bOk)
        return {};
    const int nMaster = g_nMasterAddress.load(std::memory_order_relaxed) & 0xFFFF;
    const int nRtu = g_nRtuAddress.load(std::memory_order_relaxed) & 0xFFFF;
    if ((h.nSrc == nMaster && h.nDest == nRtu) || (h.nSrc == nRtu && h.nDest == nMaster))
        return {};
    return "  " + lang::Fill(translate("AnalysedFrames", "非本站 源 %1 → 目的 %2"), h.nSrc, h.nDest);
}

// Times read as the operator set the RTU's clock to count.
qdec::TimeConvention ChosenConvention()
{
    return g_nTimeFormat.load(std::memory_order_relaxed) == TIME_FORMAT_UTC ? qdec::TimeConvention::Utc
                                                                            : qdec::TimeConvention::MonthRelative;
}

// A zero monotonic time counts as absent, and the wall time stands in; a missing end time falls
// back to the start.
std::int64_t StartUs(const qdec::LineRecord& r) { return r.tMonoUs != 0 ? r.tMonoUs : r.tWallUs; }
std::int64_t EndUs(const qdec::LineRecord& r) { return r.tMonoEndUs != 0 ? r.tMonoEndUs : StartUs(r); }

}  // namespace

std::string OperatorSummary(const qdec::FrameDescription& d)
{
    const qdec::LineRecord& r = d.Record;
    switch (r.kind) {
    case RecordKind::Noise:
        return lang::Fill(translate("AnalysedFrames", "噪声 %1 字节"), r.Octets.size());
    case RecordKind::Lost:
        return lang::Fill(translate("AnalysedFrames", "监听丢失 %1 字节"), r.nLost);
    case RecordKind::Gap:
        return lang::Fill(translate("AnalysedFrames", "缺少 %1 字节"), r.nLost);
    case RecordKind::Truncated:
        return lang::Fill(translate("AnalysedFrames", "截断 %1 字节"), r.Octets.size());
    case RecordKind::Frame:
        break;
    }
    const qdec::LinkHeader& h = d.Link.header;
    std::string text;
    if (d.App.bPresent) {
        text = OperatorName(qdec::AppFunctionName(d.App.nFunction));
        const std::string objects = ObjectsText(d.App.ObjectSummary);
        // Requests list their objects before seq; responses put them after the IIN names, so seq
        // leads.
        const bool bResponse = d.App.nFunction >= 0x81;
        const bool bObjectsFirst = !bResponse && !objects.empty();
        if (bObjectsFirst)
            text += " " + objects;
        text += (bObjectsFirst ? "  seq " : " seq ") + std::to_string(d.App.nSeq);
        if (d.App.bHasIin && d.App.wIin != 0)
            text += "  IIN " + IinNamesText(d.App.wIin);
        if (bResponse && !objects.empty())
            text += "  " + objects;
        if (!d.App.Fault.empty())
            text += std::string("  ") + translate("AnalysedFrames", "(对象错)");
        return text;
    }
    text = lang::Fill(translate("AnalysedFrames", "链路 %1 %2→%3"),
                      OperatorName(qdec::LinkFunctionName(h.bPrm, h.nFunction)), h.nSrc, h.nDest);
    // A frame with no application layer shows a CRC failure first; otherwise a transport segment
    // that has not completed a fragment shows its segment seq.
    if (d.CrcText != "ok")
        text += std::string("  ") + translate("AnalysedFrames", "CRC错");
    else if (d.Transport.bPresent && !d.bFragment)
        text += "  " + lang::Fill(translate("AnalysedFrames", "分段 seq %1"), d.Transport.nSeq);
    return text;
}

namespace {

bool SameLine(const qdec::LineRecord& a, const qdec::LineRecord& b)
{
    // Ports are compared by their lowest bit, the same index the analyser's per-port state uses.
    return (a.nPort & 1) == (b.nPort & 1) && a.dir == b.dir && a.PortName == b.PortName;
}

}  // namespace

qdec::FrameDescription DescribeInFull(const std::deque<AnalysedFrame>& frames, std::size_t nAt)
{
    constexpr std::size_t kMaxSegments = 64;  // a fragment of 2048 octets has at most 9
    const qdec::LineRecord& target = frames[nAt].Record;
    std::vector<std::size_t> chain = {nAt};
    // Walks back over earlier records of the same line until a fragment start is in the chain,
    // taking at most 64. Example: the target is at 10, 9 is in the other direction, and 8 and 7
    // are on its line with FIR at 7. The chain is 10, 8, 7, decoded as 7, 8, 10, and the last
    // description is the target's.
    for (std::size_t i = nAt; i > 0 && chain.size() < kMaxSegments;) {
        if (frames[chain.back()].bFragmentStart)
            break;
        --i;
        if (SameLine(frames[i].Record, target))
            chain.push_back(i);
    }
    qdec::CStreamDecoder decoder(ChosenConvention());
    qdec::FrameDescription d;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        d = decoder.Describe(frames[*it].Record);
    // The fresh decoder saw none of the records before the chain, so the stored interval replaces
    // its own.
    d.dDeltaMs = frames[nAt].dIntervalMs;
    return d;
}

namespace {

// Each chosen frame described in the stream of all the frames kept (a fragment needs the
// segments before it), in the store's order.
template <class Use>
void DescribeChosen(const std::deque<AnalysedFrame>& frames, const std::vector<const AnalysedFrame*>& chosen, Use use)
{
    qdec::CStreamDecoder decoder(ChosenConvention());
    std::size_t nNext = 0;
    // One pass decodes every frame up to the last chosen one, so each chosen frame has the state
    // of all earlier frames. The pointers in chosen must point into frames and follow their order,
    // since they are matched by address one at a time.
    for (const AnalysedFrame& f : frames) {
        if (nNext == chosen.size())
            return;
        qdec::FrameDescription d = decoder.Describe(f.Record);
        if (chosen[nNext] == &f) {
            d.dDeltaMs = f.dIntervalMs;
            use(f, d);
            ++nNext;
        }
    }
}

}  // namespace

std::string TextOfFrames(const std::deque<AnalysedFrame>& frames, const std::vector<const AnalysedFrame*>& chosen)
{
    std::string text;
    DescribeChosen(frames, chosen,
                   [&](const AnalysedFrame&, const qdec::FrameDescription& d) { text += qdec::DescriptionText(d) + "\n"; });
    return text;
}

std::string CsvOfFrames(const std::deque<AnalysedFrame>& frames, const std::vector<const AnalysedFrame*>& chosen)
{
    // The window's response time after the decoder's columns.
    std::string csv = std::string(qdec::CsvHeader()) + ",response_ms\n";
    DescribeChosen(frames, chosen, [&](const AnalysedFrame& f, const qdec::FrameDescription& d) {
        csv += qdec::CsvRow(d) + ",";
        // A frame with no answer leaves the column empty; otherwise the time is written in
        // milliseconds to three decimals.
        if (f.dResponseMs >= 0) {
            char response[32];
            std::snprintf(response, sizeof response, "%.3f", f.dResponseMs);
            csv += response;
        }
        csv += "\n";
    });
    return csv;
}

AnalysedFrame CFrameAnalyser::Analyse(qdec::LineRecord record)
{
    AnalysedFrame f;
    f.nNumber = m_nNext++;
    // Set for every record, so a change of the time format applies from the next one.
    m_Decoder.SetConvention(ChosenConvention());
    qdec::FrameDescription d = m_Decoder.Describe(std::move(record));
    f.dIntervalMs = d.dDeltaMs;
    f.bFault = d.bFault;
    f.bFragmentStart = !d.Transport.bPresent || d.Transport.bFir;
    f.Summary = OperatorSummary(d) + ForeignAddresses(d);
    f.FrameSummary = d.Summary;
    f.CrcText = d.CrcText;
    // Pair reads d.Record, so it must run before the record is moved out below.
    Pair(d, f);
    f.Record = std::move(d.Record);
    f.Record.Octets.shrink_to_fit();  // the tap's buffer may have grown for a longer frame
    return f;
}

void CFrameAnalyser::Pair(const qdec::FrameDescription& d, AnalysedFrame& f)
{
    const qdec::LineRecord& r = d.Record;
    const int nPort = r.nPort & 1;
    if (r.kind != RecordKind::Frame || !d.Link.CrcOk())
        return;
    const qdec::LinkHeader& h = d.Link.header;
    const auto answer = [&](Pending& pending) {
        // An nNumber of 0 means nothing waits; clearing after the answer keeps a second answer
        // unpaired.
        if (pending.nNumber == 0)
            return;
        f.nAnswers = pending.nNumber;
        f.dResponseMs = static_cast<double>(StartUs(r) - pending.tEndUs) / 1000.0;
        pending = {};
    };
    if (r.dir == Direction::Sent) {
        // A sent primary frame with one of these link functions waits for a secondary answer; an
        // application request waits separately, and one frame can do both.
        if (h.bPrm && (h.nFunction == 0 || h.nFunction == 2 || h.nFunction == 3 || h.nFunction == 9)) {
            m_Link[nPort] = {f.nNumber, EndUs(r), -1};
            f.bRequest = true;
        }
        if (d.bFragment && d.App.bPresent && AnswerExpected(d.App.nFunction)) {
            m_App[nPort] = {f.nNumber, EndUs(r), d.App.nSeq};
            f.bRequest = true;
        }
        return;
    }
    if (!h.bPrm) {
        answer(m_Link[nPort]);
        return;
    }
    if (d.Transport.bPresent && d.Transport.bFir)
        m_tFirUs[nPort] = StartUs(r);  // a long answer counts from its first segment
    // Only a 0x81 carrying the waiting request's seq answers it; any other function or seq leaves
    // it waiting.
    if (d.bFragment && d.App.bPresent && d.App.nFunction == 0x81 && d.App.nSeq == m_App[nPort].nAppSeq &&
        m_App[nPort].nNumber != 0) {
        // Example: the request ended at 1,000,000 µs and the first segment started at 1,012,500
        // µs, giving 12.5 ms. Without a recorded first segment, this frame's own start is used.
        const std::int64_t tFirstUs = m_tFirUs[nPort] != 0 ? m_tFirUs[nPort] : StartUs(r);
        f.nAnswers = m_App[nPort].nNumber;
        f.dResponseMs = static_cast<double>(tFirstUs - m_App[nPort].tEndUs) / 1000.0;
        m_App[nPort] = {};
    }
}

void CAnalysedFrames::OnRecord(const qdec::LineRecord& record)
{
    std::lock_guard lock(m_mx);
    m_Arrived.push_back(m_Analyser.Analyse(record));
    // The analyser runs under the lock as well; beyond kMaxFrames the oldest waiting rows go,
    // counted until the GUI takes them.
    if (m_Arrived.size() > kMaxFrames) {  // the GUI has not come for a long time
        const std::size_t nOver = m_Arrived.size() - kMaxFrames;
        m_Arrived.erase(m_Arrived.begin(), m_Arrived.begin() + static_cast<long>(nOver));
        m_nDroppedArrived += nOver;
    }
}

std::size_t CAnalysedFrames::TakeNew()
{
    std::vector<AnalysedFrame> arrived;
    {
        std::lock_guard lock(m_mx);
        // The swap holds the lock only for the exchange; m_Frames belongs to the GUI and needs no
        // lock.
        arrived.swap(m_Arrived);
        m_nDropped += m_nDroppedArrived;
        m_nDroppedArrived = 0;
    }
    for (AnalysedFrame& f : arrived)
        m_Frames.push_back(std::move(f));
    // Example: 99,990 stored and 20 new makes 100,010, so the 10 oldest leave, yet 20 is returned.
    while (m_Frames.size() > kMaxFrames) {
        m_Frames.pop_front();
        ++m_nDropped;
    }
    return arrived.size();
}

void CAnalysedFrames::Clear()
{
    std::lock_guard lock(m_mx);
    // The analyser is not reset, so numbering and any waiting request carry on after a clear.
    m_Arrived.clear();
    m_Frames.clear();
    m_nDropped = 0;
    m_nDroppedArrived = 0;
}
