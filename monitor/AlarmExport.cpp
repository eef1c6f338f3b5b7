/*
 * Copies alarm history lines from the given day files into one output file, as text or CSV,
 * keeping only lines whose leading stamp falls in the range unless the range is open at both ends.
 * Files are read line by line in the order given. A line's time comes only from the fixed-shape
 * stamp that HasStamp checks. InRange and DayOutside compare times as strings, which orders them
 * correctly because every field is zero-padded to a fixed width. AlarmExportNote turns the result
 * into the operator's message.
 */
#include "monitor/AlarmExport.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/Translate.h"
#include "decode/Format.h"

using lang::translate;

namespace {

// "2026-12-12 19:53:38.123  text": the history's line, its time 23 characters.
constexpr std::size_t kStampLength = 23;
constexpr std::size_t kSecondsLength = 19;  // the stamp without its milliseconds

bool HasStamp(const std::string& line)
{
    static constexpr char kShape[] = "dddd-dd-dd dd:dd:dd.ddd  ";
    // The shape is 25 characters: the 23 of the stamp and the two spaces before the text, so a
    // shorter line cannot carry it.
    if (line.size() < sizeof kShape - 1)
        return false;
    for (std::size_t i = 0; i + 1 < sizeof kShape; ++i) {
        const bool bDigit = line[i] >= '0' && line[i] <= '9';
        if (kShape[i] == 'd' ? !bDigit : line[i] != kShape[i])
            return false;
    }
    return true;
}

bool InRange(const std::string& stamp, const AlarmTimeRange& range)
{
    // Milliseconds are cut off, so a To of "2026-12-12 19:53:38" still takes a line stamped
    // 19:53:38.999.
    const std::string seconds = stamp.substr(0, kSecondsLength);
    return (range.From.empty() || seconds >= range.From) && (range.To.empty() || seconds <= range.To);
}

// A day file ("alarms-2026-12-12.log") whose day lies outside the range need not be read.
bool DayOutside(const std::string& file, const AlarmTimeRange& range)
{
    const std::string name = std::filesystem::path(file).filename().string();
    // Only names of exactly 21 characters, as "alarms-2026-12-12.log" (7 + 10 + 4), are judged by
    // their day; any other file is always read.
    if (name.size() != 21 || name.compare(0, 7, "alarms-") != 0)
        return false;
    const std::string day = name.substr(7, 10);
    return (!range.From.empty() && day < range.From.substr(0, 10)) ||
           (!range.To.empty() && day > range.To.substr(0, 10));
}

bool SameFile(const std::string& a, const std::string& b)
{
    // On an error the non-throwing form returns false, so a path that cannot be compared does not
    // stop the export.
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
}

}  // namespace

AlarmExportResult ExportAlarmHistory(const std::vector<std::string>& files, const AlarmTimeRange& range,
                                     AlarmExportFormat format, const std::string& outPath)
{
    AlarmExportResult result;
    for (const std::string& file : files)
        if (SameFile(file, outPath)) {
            result.Error = outPath + ": " + translate("AlarmExport", "这是告警记录本身");
            return result;
        }
    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    if (!out) {
        result.Error = outPath + ": " + std::strerror(errno);
        return result;
    }
    if (format == AlarmExportFormat::CSV)
        out << "time,text\n";
    const bool bWhole = range.From.empty() && range.To.empty();
    std::string line;
    for (const std::string& file : files) {
        if (DayOutside(file, range))
            continue;
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            result.Error = file + ": " + std::strerror(errno);
            return result;
        }
        while (std::getline(in, line)) {
            // Strips the carriage return of CRLF files, so the stamp check and the CSV text see
            // the same line.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty())
                continue;
            const bool bStamped = HasStamp(line);
            if (!bStamped) {
                ++result.nUnreadable;
                // An unstamped line is counted whether or not it is written; with a range it is
                // always left out.
                result.bUnreadableLeftOut = !bWhole;
                if (!bWhole)
                    continue;  // its time is not known, so neither is whether it is in range
            } else if (!InRange(line, range)) {
                continue;
            }
            // A stamped CSV row splits at the stamp and skips the two spaces after it; an
            // unstamped line, which reaches here only in a whole export, gets an empty time field.
            if (format == AlarmExportFormat::TEXT)
                out << line << '\n';
            else if (bStamped)
                out << line.substr(0, kStampLength) << ',' << qdec::CsvField(line.substr(kStampLength + 2)) << '\n';
            else
                out << ',' << qdec::CsvField(line) << '\n';
            ++result.nLines;
        }
        if (in.bad()) {
            result.Error = file + ": " + std::strerror(errno);
            return result;
        }
    }
    // Writes are buffered and closing flushes them, so a failed write is caught here and bOk stays
    // false.
    out.close();
    if (!out) {
        result.Error = outPath + ": " + std::strerror(errno);
        return result;
    }
    result.bOk = true;
    return result;
}

std::string AlarmExportNote(const AlarmExportResult& result, const std::string& outPath)
{
    std::string note = lang::Fill(translate("AlarmExport", "已导出 %1 条告警: %2"), result.nLines, outPath);
    if (result.nUnreadable > 0)
        note += lang::Fill(result.bUnreadableLeftOut ? translate("AlarmExport", "（%1 行没有时间, 未导出）")
                                                     : translate("AlarmExport", "（%1 行没有时间）"),
                           result.nUnreadable);
    return note;
}
