/*
 * Asks what part of the alarm history to export and in which format. Two radio buttons choose
 * between every record and a range bounded by two date-time edits, and a combo box chooses CSV or
 * text. Range and Format read the widgets, so callers query them after the dialog is accepted.
 * accept keeps the dialog open while the chosen range starts after it ends.
 */
#include "ui/AlarmExportDlg.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/Notify.h"
#include "dialog/DialogSupport.h"

namespace {

// The same pattern formats the edits on screen and the strings Range returns, so exported bounds
// have the seconds resolution the operator sees.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QDateTimeEdit* TimeEdit(const QDateTime& t, QWidget* pParent)
{
    auto* pEdit = new QDateTimeEdit(t, pParent);
    pEdit->setDisplayFormat(kTimeFormat);
    pEdit->setCalendarPopup(true);
    return pEdit;
}

}  // namespace

CAlarmExportDlg::CAlarmExportDlg(const QDateTime& runStart, QWidget* pParent)
    : QDialog(pParent),
      m_pAll(new QRadioButton(tr("全部告警记录"))),
      m_pBetween(new QRadioButton(tr("时间段"))),
      m_pFrom(TimeEdit(runStart, this)),
      m_pTo(TimeEdit(QDateTime::currentDateTime(), this)),
      m_pFormat(new QComboBox(this))
{
    setWindowTitle(tr("导出告警记录"));
    auto* pLayout = new QVBoxLayout(this);
    auto* pWhat = new QGroupBox(tr("范围"), this);
    auto* pRange = new QFormLayout(pWhat);
    // The two radios are built without a parent; adding them to the group box's layout makes them
    // its children, and Qt's auto-exclusivity among sibling radios then lets only one be checked.
    pRange->addRow(m_pAll);
    pRange->addRow(m_pBetween);
    pRange->addRow(tr("从"), m_pFrom);
    pRange->addRow(tr("到"), m_pTo);
    pLayout->addWidget(pWhat);
    // The range is the starting choice. The toggled handler is connected after this call, so it
    // does not run now; the edits start enabled, which fits the checked range.
    m_pBetween->setChecked(true);
    // Choosing "all" unchecks the range radio, whose toggled(false) disables both edits; choosing
    // the range again re-enables them.
    connect(m_pBetween, &QRadioButton::toggled, this, [this](bool bOn) {
        m_pFrom->setEnabled(bOn);
        m_pTo->setEnabled(bOn);
    });
    auto* pFormat = new QFormLayout;
    m_pFormat->addItems({QStringLiteral("CSV"), tr("文本")});
    pFormat->addRow(tr("格式"), m_pFormat);
    pLayout->addLayout(pFormat);
    pLayout->addLayout(ConfirmCancelButtons(this, tr("导出..."), tr("取消")));
}

AlarmTimeRange CAlarmExportDlg::Range() const
{
    // With "all" chosen, a default-constructed range is returned and the edits are ignored.
    if (m_pAll->isChecked())
        return {};
    return {m_pFrom->dateTime().toString(kTimeFormat).toStdString(),
            m_pTo->dateTime().toString(kTimeFormat).toStdString()};
}

AlarmExportFormat CAlarmExportDlg::Format() const
{
    // Index 0 is CSV because of the order in which the items were added; any other index,
    // including -1 for no selection, gives text.
    return m_pFormat->currentIndex() == 0 ? AlarmExportFormat::CSV : AlarmExportFormat::TEXT;
}

void CAlarmExportDlg::accept()
{
    // Only a chosen range is checked, and equal start and end are accepted. On a reversed range
    // the start edit gets focus and the dialog stays open.
    if (m_pBetween->isChecked() && m_pFrom->dateTime() > m_pTo->dateTime()) {
        ShowMessageBox(tr("时间段的开始晚于结束").toStdString());
        m_pFrom->setFocus();
        return;
    }
    QDialog::accept();
}
