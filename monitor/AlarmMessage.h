#pragma once
// The alarm window: the list of the alarm log, newest at the bottom and selected, each line
// with the time it was raised in a column before its text.
#include "core/AlarmLog.h"
#include "monitor/MonitorWindow.h"

class QTreeWidget;

class CAlarmMessage : public CMonitorWindow, public IAlarmList {
    Q_OBJECT
public:
    static constexpr int IDD = 144;
    enum Column { COLUMN_TIME, COLUMN_TEXT };
    CAlarmMessage();
    ~CAlarmMessage() override;

    int AddLine(const AlarmLine& line) override;
    void SelectLine(int nIndex) override;
    void DeleteLine(int nIndex) override;

    QTreeWidget* m_AlarmList;  // control 1009
};
