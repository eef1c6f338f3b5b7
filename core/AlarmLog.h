#pragma once
// The alarm log: every operator-visible event of the run, one finished text per alarm.
// AddAlarm may be called from any thread and never waits for the GUI thread: the poll
// thread calls it holding g_csChannel, which the GUI thread may be waiting for. Texts
// go onto a queue under the log's own short lock and the list's owner thread adds them
// to the list box in call order.
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/AlarmHistory.h"

// One alarm: its text and when it was raised (microseconds since 1970).
struct AlarmLine {
    std::int64_t tWallUs = 0;
    std::string Text;
};

// The list box that shows the alarms.
class IAlarmList {
public:
    virtual ~IAlarmList() = default;
    virtual int AddLine(const AlarmLine& line) = 0;  // returns the new line's index
    virtual void SelectLine(int nIndex) = 0;
    virtual void DeleteLine(int nIndex) = 0;
};

class CAlarmLog {
public:
    static constexpr std::size_t kMaxTexts = 31;  // kept for refilling the list
    static constexpr int kMaxLines = 50;          // shown

    // Any thread: keeps the text with the time it was raised and queues it for the list.
    void Add(std::string text);
    // Attaches the list box (window initialisation) on its owner thread and fills it with
    // the kept texts. wake is called, from any thread, whenever a text is queued; it must
    // not block (post a message that calls Drain on the owner thread).
    void Attach(IAlarmList* pList, std::function<void()> wake);
    void Detach();
    // Owner thread: adds the queued texts to the list in order.
    void Drain();

    std::vector<std::string> Texts() const;
    std::vector<AlarmLine> Lines() const;
    void Clear();
    // From now on every text also goes, with the time it was raised, to the history.
    void KeepHistory(std::string path, CAlarmHistory::Where where);
    void StopHistory() { m_History.Stop(); }
    // Waits until every text added so far is in the history's files; then the files of
    // the history, oldest first (none when no history is kept).
    std::vector<std::string> SyncedHistoryFiles() { return m_History.SyncedFiles(); }

private:
    void ShowOnList(const AlarmLine& line);

    mutable std::mutex m_mx;  // guards everything below but the list itself
    std::deque<AlarmLine> m_AlarmTexts;
    std::deque<AlarmLine> m_Pending;
    std::function<void()> m_Wake;
    std::thread::id m_Owner;
    IAlarmList* m_pList = nullptr;  // touched on the owner thread only
    CAlarmHistory m_History;        // its own lock and thread
};

extern CAlarmLog g_AlarmLog;

// Adds one alarm text to the log; always 0.
int AddAlarm(std::string text);
