/*
 * Writes alarm lines to a log on a background thread. Add queues stamped text under the mutex, Run
 * swaps the whole queue out and writes it without the lock, and SyncedFiles waits until every line
 * added so far is written before listing the files. Add drops lines unless Start has run and Stop
 * has not; Stop lets the thread drain the queue, joins it and closes the file. Failures are
 * reported through the callback on the writer thread.
 */
#include "core/AlarmHistory.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <regex>
#include <utility>

#include "core/Clock.h"

namespace {

LocalTime LocalOf(std::int64_t tWallUs) { return LocalAtMs(static_cast<std::uint64_t>(tWallUs / 1000)); }

}  // namespace

std::string CAlarmHistory::LineText(std::int64_t tWallUs, const std::string& text)
{
    const LocalTime t = LocalOf(tWallUs);
    char stamp[96];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d  ", t.nYear, t.nMonth, t.nDay, t.nHour,
                  t.nMinute, t.nSecond, t.nMillisecond);
    return stamp + text;
}

std::string CAlarmHistory::DayFile(const std::string& folder, std::int64_t tWallUs)
{
    const LocalTime t = LocalOf(tWallUs);
    char name[64];
    std::snprintf(name, sizeof name, "alarms-%04d-%02d-%02d.log", t.nYear, t.nMonth, t.nDay);
    return folder + "/" + name;
}

void CAlarmHistory::Start(std::string path, Where where, std::function<void(const std::string&)> onFailure)
{
    // Any previous writer is stopped and joined first, so two threads never write at once.
    Stop();
    m_Path = std::move(path);
    m_Where = where;
    m_OnFailure = std::move(onFailure);
    m_bFailed = false;
    {
        std::lock_guard lock(m_mx);
        m_bStopping = false;
        m_bAccepting = true;
    }
    m_Writer = std::thread([this] { Run(); });
}

void CAlarmHistory::Add(std::int64_t tWallUs, std::string text)
{
    {
        std::lock_guard lock(m_mx);
        if (!m_bAccepting)
            return;
        m_Queue.emplace_back(tWallUs, std::move(text));
        ++m_nAdded;
    }
    m_cv.notify_one();
}

void CAlarmHistory::Stop()
{
    {
        std::lock_guard lock(m_mx);
        // Stopping twice, or before any Start, does nothing.
        if (!m_bAccepting)
            return;
        m_bAccepting = false;
        m_bStopping = true;
    }
    m_cv.notify_one();
    m_Writer.join();
    if (m_pFile != nullptr)
        std::fclose(m_pFile);
    m_pFile = nullptr;
    m_OpenPath.clear();
}

void CAlarmHistory::Run()
{
    std::unique_lock lock(m_mx);
    for (;;) {
        // Wakes on new lines or a stop; on a stop the queue is drained before the thread returns.
        m_cv.wait(lock, [this] { return m_bStopping || !m_Queue.empty(); });
        if (m_Queue.empty())
            return;  // stopping, and all written
        std::deque<std::pair<std::int64_t, std::string>> lines;
        lines.swap(m_Queue);
        lock.unlock();
        // After the first failure, later lines are dropped but still counted as written, so
        // SyncedFiles does not wait for them.
        for (const auto& [tWallUs, text] : lines)
            if (!m_bFailed && !Write(tWallUs, text))
                m_bFailed = true;
        if (m_pFile != nullptr && !m_bFailed && std::fflush(m_pFile) != 0) {
            m_bFailed = true;
            if (m_OnFailure)
                m_OnFailure(m_OpenPath + ": " + std::strerror(errno));
        }
        lock.lock();
        m_nWritten += lines.size();
        m_cvWritten.notify_all();
    }
}

std::vector<std::string> CAlarmHistory::SyncedFiles()
{
    {
        std::unique_lock lock(m_mx);
        const std::uint64_t nTarget = m_nAdded;
        // The target is the count at the call, so lines added meanwhile do not prolong the wait; a
        // stop ends it too.
        m_cvWritten.wait(lock, [&] { return !m_bAccepting || m_nWritten >= nTarget; });
    }
    std::vector<std::string> files;
    std::error_code ec;
    if (m_Path.empty())
        return files;
    if (m_Where == Where::ONE_FILE) {
        if (std::filesystem::is_regular_file(m_Path, ec))
            files.push_back(m_Path);
        return files;
    }
    // The day files sort by their names in date order.
    static const std::regex kDayFile(R"(alarms-\d{4}-\d\d-\d\d\.log)");
    for (const auto& entry : std::filesystem::directory_iterator(m_Path, ec))
        if (entry.is_regular_file(ec) && std::regex_match(entry.path().filename().string(), kDayFile))
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

bool CAlarmHistory::Write(std::int64_t tWallUs, const std::string& text)
{
    const std::string path = m_Where == Where::FOLDER_PER_DAY ? DayFile(m_Path, tWallUs) : m_Path;
    // The file is reopened in append mode only when the path changes, as when the local date moves
    // on under FOLDER_PER_DAY; a failed open leaves it null and the write below reports it.
    if (path != m_OpenPath) {
        if (m_pFile != nullptr)
            std::fclose(m_pFile);
        m_pFile = std::fopen(path.c_str(), "ab");
        m_OpenPath = path;
    }
    const std::string line = LineText(tWallUs, text) + "\n";
    if (m_pFile == nullptr || std::fwrite(line.data(), 1, line.size(), m_pFile) != line.size()) {
        if (m_OnFailure)
            m_OnFailure(path + ": " + std::strerror(errno));
        return false;
    }
    return true;
}
