#pragma once
// The alarm history: every alarm and event line with the date and time it was raised,
// appended to a file per day (FOLDER/alarms-YYYY-MM-DD.log) or to one file. The window
// keeps only its newest lines; the history keeps them all. A thread of its own writes, so
// that those who raise alarms (the poll thread, under the channel lock) never wait for a
// disk.
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CAlarmHistory {
public:
    enum class Where { FOLDER_PER_DAY, ONE_FILE };

    CAlarmHistory() = default;
    CAlarmHistory(const CAlarmHistory&) = delete;
    CAlarmHistory& operator=(const CAlarmHistory&) = delete;
    ~CAlarmHistory() { Stop(); }

    // onFailure is told once, from the writer's thread, when a write fails; the history
    // then stops writing (what it could not write is not retried).
    void Start(std::string path, Where where, std::function<void(const std::string&)> onFailure);
    // Any thread; tWallUs is when the line was raised (microseconds since 1970, local time
    // in the file).
    void Add(std::int64_t tWallUs, std::string text);
    // Writes what is queued, then ends.
    void Stop();
    // Waits until every line added so far is written; then the history's files, oldest
    // first. Called on the thread that starts and stops the history.
    std::vector<std::string> SyncedFiles();

    // "2026-12-12 19:53:38.123  text": a line as the history holds it, without its end.
    static std::string LineText(std::int64_t tWallUs, const std::string& text);
    // The file of a day in a folder: "FOLDER/alarms-2026-12-12.log".
    static std::string DayFile(const std::string& folder, std::int64_t tWallUs);

private:
    void Run();
    bool Write(std::int64_t tWallUs, const std::string& text);

    std::mutex m_mx;
    std::condition_variable m_cv;         // the writer waits for lines
    std::condition_variable m_cvWritten;  // SyncedFiles waits for the writer
    std::deque<std::pair<std::int64_t, std::string>> m_Queue;
    std::uint64_t m_nAdded = 0;
    std::uint64_t m_nWritten = 0;  // written, or given up on after a failure
    bool m_bAccepting = false;  // between Start and Stop
    bool m_bStopping = false;
    std::thread m_Writer;       // Start and Stop only, which never run at once
    // Set by Start before the writer runs; read by it and by SyncedFiles.
    std::string m_Path;
    Where m_Where = Where::ONE_FILE;
    // The writer's own, never touched by another thread while it runs.
    std::function<void(const std::string&)> m_OnFailure;
    std::string m_OpenPath;
    std::FILE* m_pFile = nullptr;
    bool m_bFailed = false;
};
