/*
 * A Qt dialog that edits one class-assignment choice. The caller sets the choice with SetChoice,
 * and showEvent copies it into the controls each time the dialog opens. accept reads the fields
 * back and checks them, and it writes m_Choice only when every check passes, so a cancelled dialog
 * or a refused field leaves the caller's choice untouched. The group list and the range check come
 * from the command queue's kAssignableGroups and AssignRangeFault.
 */
#include "commands/AssignClassCmd.h"

#include <algorithm>

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/Notify.h"
#include "core/Translate.h"
#include "dialog/DialogSupport.h"

namespace {

// Each field pairs a control id with the bounds that ReadIntegerControl is given along with the
// edit.
const IntegerField kStartField{1051, 0, 65535};
const IntegerField kStopField{1052, 0, 65535};
const IntegerField kRunTimesField{1012, 0, 1024};


}  // namespace

CAssignClassCmd::CAssignClassCmd(QWidget* pParent)
    : QDialog(pParent),
            m_pGroup(WithId(new QComboBox(this), 1050)),
      m_pStart(NumberEdit(this, kStartField.nControlId)),
      m_pStop(NumberEdit(this, kStopField.nControlId)),
      m_pClass(WithId(new QComboBox(this), 1053)),
      m_pRunTimes(NumberEdit(this, kRunTimesField.nControlId))
{
    setObjectName(QString::number(IDD));
    for (const AssignableGroup& g : kAssignableGroups)
        m_pGroup->addItem(QStringLiteral("%1.0 %2").arg(g.byGroup).arg(QString::fromUtf8(lang::translate("Commands", g.pszName))));
    m_pClass->addItems({tr("无类别"), tr("Class 1"), tr("Class 2"), tr("Class 3")});  // the index is the class

    auto* pFields = new QGridLayout;
    pFields->addWidget(new QLabel(tr("对象"), this), 0, 0);
    pFields->addWidget(m_pGroup, 0, 1);
    pFields->addWidget(new QLabel(tr("起始点号"), this), 1, 0);
    pFields->addWidget(m_pStart, 1, 1);
    pFields->addWidget(new QLabel(tr("终止点号"), this), 2, 0);
    pFields->addWidget(m_pStop, 2, 1);
    pFields->addWidget(new QLabel(tr("事件类别"), this), 3, 0);
    pFields->addWidget(m_pClass, 3, 1);
    pFields->addWidget(new QLabel(tr("运行次数[0为循环执行]"), this), 4, 0);
    pFields->addWidget(m_pRunTimes, 4, 1);
    auto* pLayout = new QVBoxLayout(this);
    m_pQueueMode = AddQueueModeRadios(this, pLayout);
    pLayout->addLayout(pFields);
    pLayout->addLayout(ConfirmCancelButtons(this, tr("确认"), tr("取消")));
}

void CAssignClassCmd::showEvent(QShowEvent* pEvent)
{
    setWindowTitle(m_strTitle);
    // QButtonGroup::button returns null for an id no radio has, so an unknown queue mode leaves
    // the radios as they were.
    if (QAbstractButton* pMode = m_pQueueMode->button(m_Choice.nQueueMode))
        pMode->setChecked(true);
    // If no group matches, the combo keeps its current index: the first group after construction,
    // or whatever was shown last time.
    for (int i = 0; i < static_cast<int>(std::size(kAssignableGroups)); ++i)
        if (kAssignableGroups[i].byGroup == m_Choice.byAssignGroup)
            m_pGroup->setCurrentIndex(i);
    m_pStart->setText(QString::number(m_Choice.nPoint));
    m_pStop->setText(QString::number(m_Choice.nStop));
    // The clamp keeps the index inside the combo's four items; byClass 7, for example, shows Class
    // 3.
    m_pClass->setCurrentIndex(std::clamp<int>(m_Choice.byClass, 0, 3));
    m_pRunTimes->setText(QString::number(m_Choice.nRunTimes));
    QDialog::showEvent(pEvent);
}

void CAssignClassCmd::accept()
{
    int nStart = 0;
    int nStop = 0;
    int nRunTimes = 0;
    // Both ends are read before the range check needs them. The run count is read only after the
    // range passes, so focus goes to the first field that is at fault.
    if (!ReadIntegerControl(m_pStart, kStartField, nStart) || !ReadIntegerControl(m_pStop, kStopField, nStop))
        return;
    // The max with 0 turns an index of -1 (nothing selected) into the first group.
    const std::uint8_t byGroup = kAssignableGroups[std::max(m_pGroup->currentIndex(), 0)].byGroup;
    if (const std::string fault = AssignRangeFault(byGroup, nStart, nStop); !fault.empty()) {
        ShowMessageBox(fault);
        // AssignRangeFault names the start when start > stop and otherwise the stop, and the focus
        // follows it. For example, start 10 and stop 200 with 128 points configured selects the
        // stop field.
        QLineEdit* pField = nStart > nStop ? m_pStart : m_pStop;
        pField->setFocus();
        pField->selectAll();
        return;
    }
    if (!ReadIntegerControl(m_pRunTimes, kRunTimesField, nRunTimes))
        return;
    // checkedId is -1 when no radio is checked, which becomes 0 (replace the queue).
    m_Choice.nQueueMode = std::max(m_pQueueMode->checkedId(), 0);
    m_Choice.nRunTimes = nRunTimes;
    m_Choice.byAssignGroup = byGroup;
    m_Choice.nPoint = nStart;
    m_Choice.nStop = nStop;
    m_Choice.byClass = static_cast<std::uint8_t>(std::max(m_pClass->currentIndex(), 0));
    QDialog::accept();
}
