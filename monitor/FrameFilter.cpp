/*
 * Decides which analysed frames the analysis window lists and builds the text of each list cell.
 * FrameFilter::Matches applies the port, direction and fault tests before the costlier
 * case-insensitive text search. FrameColumnText maps a frame and a column to its display string,
 * with translated words for the direction and for a good checksum. FrameColumnTitle gives the
 * translated header of each column.
 */
#include "core/Translate.h"
#include "monitor/FrameFilter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

std::string Lower(std::string text)
{
    // tolower is passed unsigned char values, as it requires. It works byte by byte, so a
    // multi-byte character is compared as its bytes.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return text;
}

// A negative value gives an empty cell. Other values round to whole milliseconds, half away from
// zero: 12.5 becomes 13.
std::string Milliseconds(double dMs) { return dMs < 0 ? std::string() : std::to_string(std::llround(dMs)); }

}  // namespace

const char* FrameColumnTitle(int nColumn)
{
    static const char* const kTitles[kFrameColumns] = {
        QT_TRANSLATE_NOOP("CAnalysisWindow", "时间"), QT_TRANSLATE_NOOP("CAnalysisWindow", "间隔"),
        QT_TRANSLATE_NOOP("CAnalysisWindow", "端口"), QT_TRANSLATE_NOOP("CAnalysisWindow", "方向"),
        QT_TRANSLATE_NOOP("CAnalysisWindow", "长度"), QT_TRANSLATE_NOOP("CAnalysisWindow", "摘要"),
        QT_TRANSLATE_NOOP("CAnalysisWindow", "校验"), QT_TRANSLATE_NOOP("CAnalysisWindow", "响应时间")};
    // Columns outside 0..kFrameColumns-1 get an empty title.
    return nColumn >= 0 && nColumn < kFrameColumns ? lang::translate("CAnalysisWindow", kTitles[nColumn]) : "";
}

bool FrameFilter::Matches(const AnalysedFrame& frame) const
{
    const qdec::LineRecord& r = frame.Record;
    // Only the lowest bit of the record's port is compared, so port 2 counts as 0 and port 3 as 1.
    if (nPort >= 0 && (r.nPort & 1) != nPort)
        return false;
    if (nDirection >= 0 && (r.dir == qdec::Direction::Sent ? 0 : 1) != nDirection)
        return false;
    if (bFaultsOnly && !frame.bFault)
        return false;
    if (Text.empty())
        return true;
    const std::string needle = Lower(Text);
    // The text is searched for in both summaries, and each is lowercased again on every call.
    for (const std::string* pHay : {&frame.Summary, &frame.FrameSummary})
        if (Lower(*pHay).find(needle) != std::string::npos)
            return true;
    return false;
}

std::string FrameColumnText(const AnalysedFrame& frame, FrameColumn column)
{
    const qdec::LineRecord& r = frame.Record;
    switch (column) {
    case COL_TIME: {
        if (r.tWallUs <= 0)
            return "-";
        const std::time_t t = static_cast<std::time_t>(r.tWallUs / 1'000'000);
        std::tm tm{};
        localtime_r(&t, &tm);
        char text[16];
        // The milliseconds come from the microseconds: 1234567 µs gives 1234567 / 1000 % 1000 =
        // 234. The 12 characters and the terminator fit in 16 bytes.
        std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", tm.tm_hour, tm.tm_min, tm.tm_sec,
                      static_cast<int>(r.tWallUs / 1000 % 1000));
        return text;
    }
    case COL_INTERVAL:
        return Milliseconds(frame.dIntervalMs);
    case COL_PORT:
        return qdec::PortText(r);
    case COL_DIRECTION:
        return r.dir == qdec::Direction::Sent ? lang::translate("CAnalysisWindow", "发送")
                                              : lang::translate("CAnalysisWindow", "接收");
    case COL_LENGTH:
        // Lost and gap records show how many octets were lost, not their own octet count.
        return std::to_string(r.kind == qdec::RecordKind::Lost || r.kind == qdec::RecordKind::Gap ? r.nLost
                                                                                                    : r.Octets.size());
    case COL_SUMMARY:
        return frame.Summary;
    case COL_CRC:
        if (frame.CrcText == "-")
            return "-";
        return frame.CrcText == "ok" ? lang::translate("CAnalysisWindow", "正确") : frame.CrcText;
    case COL_RESPONSE:
        return Milliseconds(frame.dResponseMs);
    // Not a real column. This case, and any value outside the enum, end with an empty text.
    case kFrameColumns:
        break;
    }
    return {};
}
