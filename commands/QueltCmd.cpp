/*
 * Builds the manual-command dialog, fills its widgets from the public members each time it is
 * shown, and writes back into those members only when Confirm passes every check. The caller sets
 * the members, either directly or through SetChoice, together with m_bCtrlFields and
 * m_bClassFields, and then shows the dialog. showEvent copies the members into the widgets. accept
 * reads the widgets back, asks about runs of queued controls, and stores the values only when
 * every step passes. Choice packs the members into a ManualChoice afterwards.
 */
#include "commands/QueltCmd.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "commands/CommandQueue.h"
#include "core/Config.h"
#include "core/Notify.h"
#include "dialog/DialogSupport.h"

namespace {

// Each field pairs a control id with its range. For example, the pulse count accepts 1 to 255, so
// ReadIntegerControl refuses a typed 0 for that edit.
const IntegerField kPointField{1015, 0, 1024};
const IntegerField kRunTimesField{1012, 0, 1024};
const IntegerField kRelayField{1017, 0, 60000};
const IntegerField kCountField{1031, 1, 255};
const IntegerField kOffField{1032, 0, 60000};


}  // namespace

// Every widget gets this dialog as its Qt parent, so each one is deleted along with the dialog.
CQueltCmd::CQueltCmd(QWidget* pParent)
    : QDialog(pParent),
      m_pPoint(NumberEdit(this, kPointField.nControlId)),
      m_pRunTimes(NumberEdit(this, kRunTimesField.nControlId)),
            m_pCloseTrip(WithId(new QComboBox(this), 1016)),
      m_pRelayMs(NumberEdit(this, kRelayField.nControlId)),
      m_pOperation(WithId(new QComboBox(this), 1030)),
      m_pCount(NumberEdit(this, kCountField.nControlId)),
      m_pOffMs(NumberEdit(this, kOffField.nControlId)),
      m_pClear(WithId(new QCheckBox(tr("清除"), this), 1033)),
      m_pClass{WithId(new QCheckBox(tr("Class 1"), this), 1034), WithId(new QCheckBox(tr("Class 2"), this), 1035),
               WithId(new QCheckBox(tr("Class 3"), this), 1036)},
      m_pClassLabel(new QLabel(tr("类别"), this)),
      m_pAutoModeNote(new QLabel(tr("当前为自动问答模式, 命令将在切换到人工询问后执行"), this))
{
    setObjectName(QString::number(IDD));
    setWindowTitle(tr("人工命令"));

    // The index of the chosen item is what m_nCloseTripSel stores, so this list must stay in this
    // order.
    m_pCloseTrip->addItems({tr("合"), tr("分"), tr("无")});
    // In the order of the operation codes: the index is the code.
    m_pOperation->addItems({tr("空操作"), tr("脉冲合"), tr("脉冲分"), tr("锁存合"), tr("锁存分")});

    auto* pFields = new QGridLayout;
    pFields->addWidget(new QLabel(tr("遥控对象"), this), 0, 0);
    pFields->addWidget(m_pPoint, 0, 1);
    pFields->addWidget(new QLabel(tr("遥控性质"), this), 0, 2);
    pFields->addWidget(m_pCloseTrip, 0, 3);
    pFields->addWidget(new QLabel(tr("遥控继电器触点吸合时间"), this), 1, 0, 1, 3);
    pFields->addWidget(m_pRelayMs, 1, 3);
    pFields->addWidget(new QLabel(tr("操作方式"), this), 2, 0);
    pFields->addWidget(m_pOperation, 2, 1);
    pFields->addWidget(new QLabel(tr("脉冲次数"), this), 2, 2);
    pFields->addWidget(m_pCount, 2, 3);
    pFields->addWidget(new QLabel(tr("断开时间(毫秒)"), this), 3, 0, 1, 3);
    pFields->addWidget(m_pOffMs, 3, 3);
    pFields->addWidget(m_pClear, 4, 0, 1, 4);
    auto* pClasses = new QHBoxLayout;
    pClasses->addWidget(m_pClassLabel);
    for (QCheckBox* pClass : m_pClass)
        pClasses->addWidget(pClass);
    // The class row is placed in grid row 6, below the run count in row 5, even though it is added
    // first.
    pFields->addLayout(pClasses, 6, 0, 1, 4);
    pFields->addWidget(new QLabel(tr("运行次数[0为循环执行]"), this), 5, 0, 1, 3);
    pFields->addWidget(m_pRunTimes, 5, 3);

    auto* pLayout = new QVBoxLayout(this);
    // The radios' button ids are the queue-mode numbers, 0 to replace and 1 to add. showEvent
    // looks them up with button() and accept reads them with checkedId().
    m_pQueueMode = AddQueueModeRadios(this, pLayout);
    pLayout->addLayout(pFields);
    m_pAutoModeNote->setObjectName(QStringLiteral("AutoModeNote"));
    m_pAutoModeNote->setWordWrap(true);
    pLayout->addWidget(m_pAutoModeNote);
    pLayout->addLayout(ConfirmCancelButtons(this, tr("确认"), tr("取消")));
}

ManualChoice CQueltCmd::Choice() const
{
    ManualChoice c;
    c.nQueueMode = m_nQueueMode;
    c.nRunTimes = m_nRunTimes;
    c.nPoint = m_nPointIdx;
    c.nCloseTrip = m_nCloseTripSel;
    // Both times are held as long and narrowed here. accept only stores values that passed a 0 to
    // 60000 field, so they fit in 32 bits.
    c.lRelayMs = static_cast<std::int32_t>(m_lRelayMs);
    c.op = static_cast<obj::Crob::Op>(m_nOperationSel);
    c.nCount = m_nCount;
    c.lOffMs = static_cast<std::int32_t>(m_lOffMs);
    c.bClear = m_bClear;
    c.byClasses = m_byClasses;
    return c;
}

// Only the members change here; the widgets pick up the new values on the next showEvent.
void CQueltCmd::SetChoice(const ManualChoice& c)
{
    m_nQueueMode = c.nQueueMode;
    m_nRunTimes = c.nRunTimes;
    m_nPointIdx = c.nPoint;
    m_nCloseTripSel = c.nCloseTrip;
    m_lRelayMs = c.lRelayMs;
    m_nOperationSel = static_cast<int>(c.op);
    m_nCount = c.nCount;
    m_lOffMs = c.lOffMs;
    m_bClear = c.bClear;
    m_byClasses = c.byClasses;
}

void CQueltCmd::showEvent(QShowEvent* pEvent)
{
    setWindowTitle(m_strTitle);
    m_pPoint->setText(QString::number(m_nPointIdx));
    m_pRunTimes->setText(QString::number(m_nRunTimes));
    // button() gives null for a mode with no radio, and in that case the current check is left as
    // it is.
    if (QAbstractButton* pMode = m_pQueueMode->button(m_nQueueMode))
        pMode->setChecked(true);
    m_pCloseTrip->setCurrentIndex(m_nCloseTripSel);
    m_pRelayMs->setText(QString::number(m_lRelayMs));
    m_pOperation->setCurrentIndex(m_nOperationSel);
    m_pCount->setText(QString::number(m_nCount));
    m_pOffMs->setText(QString::number(m_lOffMs));
    m_pClear->setChecked(m_bClear);
    // When m_bCtrlFields is 0, these widgets are greyed out but keep their text. The queue mode,
    // run count and class checks stay usable.
    for (QWidget* pControl : {static_cast<QWidget*>(m_pPoint), static_cast<QWidget*>(m_pCloseTrip),
                              static_cast<QWidget*>(m_pRelayMs), static_cast<QWidget*>(m_pOperation),
                              static_cast<QWidget*>(m_pCount), static_cast<QWidget*>(m_pOffMs),
                              static_cast<QWidget*>(m_pClear)})
        pControl->setEnabled(m_bCtrlFields != 0);
    for (int c = 0; c < 3; ++c) {
        // Class c+1 is bit c+1. With the default 0x0E all three checks are ticked, and with 0x0A
        // only Class 1 and Class 3 are.
        m_pClass[c]->setChecked((m_byClasses & (2 << c)) != 0);
        m_pClass[c]->setVisible(m_bClassFields != 0);
    }
    m_pClassLabel->setVisible(m_bClassFields != 0);
    // The global ask mode is read again on every show, so the note follows any change to it made
    // between shows.
    m_pAutoModeNote->setVisible(g_nAskMode.load(std::memory_order_relaxed) == ASK_AUTO);
    QDialog::showEvent(pEvent);
}

void CQueltCmd::accept()
{
    // In the order of the data exchange; nothing is taken over until all pass.
    int nPoint = 0;
    int nRunTimes = 0;
    int nRelayMs = 0;
    // nCount starts at 1 so that it lies inside kCountField's range even when the greyed count
    // field is not read.
    int nCount = 1;
    int nOffMs = 0;
    if (!ReadIntegerControl(m_pPoint, kPointField, nPoint) || !ReadIntegerControl(m_pRunTimes, kRunTimesField, nRunTimes) ||
        !ReadIntegerControl(m_pRelayMs, kRelayField, nRelayMs))
        return;
    // The block's other fields matter to controls alone; greyed, they keep what they hold.
    if (m_bCtrlFields != 0 &&
        (!ReadIntegerControl(m_pCount, kCountField, nCount) || !ReadIntegerControl(m_pOffMs, kOffField, nOffMs)))
        return;
    // Ticking Class 1 and Class 3 gives 0x02 | 0x08 = 0x0A.
    std::uint8_t byClasses = 0;
    for (int c = 0; c < 3; ++c)
        if (m_pClass[c]->isChecked())
            byClasses = static_cast<std::uint8_t>(byClasses | 2 << c);
    // Hidden class checks are not required, and their state is not taken over further down.
    if (m_bClassFields != 0 && byClasses == 0) {
        ShowMessageBox(tr("请至少选择一个类别。").toStdString());
        m_pClass[0]->setFocus();
        return;
    }
    // A breaker never moves by surprise: controls already queued run again when a command
    // is added, and a run count of 0 runs them endlessly.
    const int nQueueMode = std::max(m_pQueueMode->checkedId(), 0);
    // An empty question means no confirmation is needed. Otherwise, a refusal in ConfirmControls
    // returns here, leaving the dialog open and every member unchanged.
    const std::string question = ControlRunQuestion(CommandQueue().Entries(), nQueueMode == 1, m_bCtrlFields != 0, nRunTimes);
    if (!question.empty() && !ConfirmControls(m_pRunTimes, QString::fromStdString(question)))
        return;  // nothing taken over
    m_nPointIdx = nPoint;
    m_nRunTimes = nRunTimes;
    m_nQueueMode = nQueueMode;
    // currentIndex() is -1 when the list has no selection, so the max turns that into item 0.
    m_nCloseTripSel = std::max(m_pCloseTrip->currentIndex(), 0);
    m_lRelayMs = nRelayMs;
    if (m_bClassFields != 0)
        m_byClasses = byClasses;
    if (m_bCtrlFields != 0) {
        m_nOperationSel = std::max(m_pOperation->currentIndex(), 0);
        m_nCount = nCount;
        m_lOffMs = nOffMs;
        m_bClear = m_pClear->isChecked();
    }
    QDialog::accept();
}
