#pragma once
// "导出告警记录": what of the alarm history to export (all of it or a time range) and as
// what (CSV or text). The file is chosen after it.
#include <QDialog>

#include "monitor/AlarmExport.h"

class QComboBox;
class QDateTimeEdit;
class QRadioButton;

class CAlarmExportDlg : public QDialog {
    Q_OBJECT
public:
    // The range starts at this run's start and ends now until the operator changes it.
    CAlarmExportDlg(const QDateTime& runStart, QWidget* pParent = nullptr);

    AlarmTimeRange Range() const;
    AlarmExportFormat Format() const;

    QRadioButton* m_pAll;
    QRadioButton* m_pBetween;
    QDateTimeEdit* m_pFrom;
    QDateTimeEdit* m_pTo;
    QComboBox* m_pFormat;  // CSV, then text

    void accept() override;
};
