#pragma once
// Exporting the alarm history: all of it, or the lines raised within a time range, as the
// history's own text lines or as CSV (time,text). The history's files are read a line at a
// time, so a history of months exports without holding it.
#include <cstddef>
#include <string>
#include <vector>

enum class AlarmExportFormat { TEXT, CSV };

// Local times "YYYY-MM-DD hh:mm:ss", both ends within; empty: open at that end.
struct AlarmTimeRange {
    std::string From;
    std::string To;
};

struct AlarmExportResult {
    bool bOk = false;
    std::size_t nLines = 0;       // exported
    std::size_t nUnreadable = 0;  // lines without a time (a hand edit, a cut-off last line)
    bool bUnreadableLeftOut = false;  // they are exported with the whole history, not with a range
    std::string Error;            // when not bOk: what failed and where
};

AlarmExportResult ExportAlarmHistory(const std::vector<std::string>& files, const AlarmTimeRange& range,
                                     AlarmExportFormat format, const std::string& outPath);

// What the operator reads after an export: "已导出 12 条告警: PATH", with the unreadable lines.
std::string AlarmExportNote(const AlarmExportResult& result, const std::string& outPath);
