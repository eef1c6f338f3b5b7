/*
 * Keeps the process-wide alarm log. Each Add stamps the text with the wall clock, hands it to the
 * history writer, keeps it among the newest kMaxTexts under m_mx and, once a list is attached,
 * queues it in m_Pending. A caller on the owner thread drains the queue itself; any other thread
 * calls the wake function outside the lock, and the owner thread drains later. Attach must run on
 * the list's owner thread, since it records that thread and refills the list directly.
 */
#include "core/AlarmLog.h"

#include "core/Clock.h"
#include "core/Translate.h"

CAlarmLog g_AlarmLog;

int AddAlarm(std::string text)
{
    g_AlarmLog.Add(std::move(text));
    return 0;
}

void CAlarmLog::KeepHistory(std::string path, CAlarmHistory::Where where)
{
    // A history that cannot be written says so once, in the window (and not in itself).
    m_History.Start(std::move(path), where, [](const std::string& why) {
        // Runs on the history's writer thread, which is not the owner thread, so this alarm
        // reaches the list through the wake path.
        AddAlarm(lang::Fill(lang::translate("AlarmLog", "告警记录已停止: %1"), why));
    });
}

void CAlarmLog::Add(std::string text)
{
    // The stamp is taken once, so the history and the kept line carry the same time; the history
    // is fed before m_mx is taken, so the two locks are not held together here.
    AlarmLine line{Clock().WallUs(), std::move(text)};
    m_History.Add(line.tWallUs, line.Text);
    std::function<void()> wake;
    bool bOwnerThread = false;
    {
        std::lock_guard lock(m_mx);
        // At most kMaxTexts are kept: with 31 already kept, the 32nd pushes out the oldest.
        if (m_AlarmTexts.size() >= kMaxTexts)
            m_AlarmTexts.pop_front();
        m_AlarmTexts.push_back(line);
        if (!m_Wake)
            return;  // no list yet: it is filled from the kept texts when it comes
        m_Pending.push_back(std::move(line));
        bOwnerThread = std::this_thread::get_id() == m_Owner;
        // The wake function is copied under the lock, so a Detach in between cannot clear it
        // mid-call, and it is called after the lock is released.
        if (!bOwnerThread)
            wake = m_Wake;
    }
    // On the owner thread the list follows at once, after anything queued before.
    if (bOwnerThread)
        Drain();
    else
        wake();
}

void CAlarmLog::Attach(IAlarmList* pList, std::function<void()> wake)
{
    std::deque<AlarmLine> kept;
    {
        std::lock_guard lock(m_mx);
        m_pList = pList;
        m_Wake = std::move(wake);
        m_Owner = std::this_thread::get_id();
        // Anything pending is also among the kept texts refilled below; keeping both would show it
        // twice.
        m_Pending.clear();  // they are among the kept texts
        kept = m_AlarmTexts;
    }
    for (const AlarmLine& line : kept)
        ShowOnList(line);
}

void CAlarmLog::Detach()
{
    std::lock_guard lock(m_mx);
    m_pList = nullptr;
    m_Wake = nullptr;
    m_Pending.clear();
}

// Takes one line at a time and releases m_mx before touching the list, so other threads' Add calls
// do not wait on the list box.
void CAlarmLog::Drain()
{
    for (;;) {
        AlarmLine line;
        {
            std::lock_guard lock(m_mx);
            if (m_Pending.empty())
                return;
            line = std::move(m_Pending.front());
            m_Pending.pop_front();
        }
        ShowOnList(line);
    }
}

void CAlarmLog::ShowOnList(const AlarmLine& line)
{
    if (m_pList == nullptr)
        return;
    int nIndex = m_pList->AddLine(line);
    m_pList->SelectLine(nIndex);
    while (nIndex >= kMaxLines) {
        m_pList->DeleteLine(0);
        --nIndex;
    }
}

std::vector<std::string> CAlarmLog::Texts() const
{
    std::lock_guard lock(m_mx);
    std::vector<std::string> texts;
    texts.reserve(m_AlarmTexts.size());
    for (const AlarmLine& line : m_AlarmTexts)
        texts.push_back(line.Text);
    return texts;
}

std::vector<AlarmLine> CAlarmLog::Lines() const
{
    std::lock_guard lock(m_mx);
    return {m_AlarmTexts.begin(), m_AlarmTexts.end()};
}

// Empties only the kept and queued texts; the list box and the history are left as they are.
void CAlarmLog::Clear()
{
    std::lock_guard lock(m_mx);
    m_AlarmTexts.clear();
    m_Pending.clear();
}
