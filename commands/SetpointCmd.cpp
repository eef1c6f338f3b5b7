/*
 * Builds the setpoint dialog, keeps the whole ManualChoice it was given, and shows that choice's
 * queue mode, point, value, variation and run count when the dialog opens. accept checks the
 * point, then the value against the chosen variation, then the run count, and asks about queued
 * controls. It writes into m_Choice only after all of these pass, and leaves the choice's other
 * fields as they were given.
 */
#include "commands/SetpointCmd.h"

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

#include "commands/CommandSyntax.h"
#include "commands/DescribeCommand.h"
#include "core/Config.h"
#include "core/Notify.h"
#include "core/Translate.h"
#include "dialog/DialogSupport.h"

namespace {

const IntegerField kPointField{1015, 0, 1024};
const IntegerField kRunTimesField{1012, 0, 1024};


}  // namespace

// Every widget gets this dialog as its Qt parent, so each one is deleted along with the dialog.
CSetpointCmd::CSetpointCmd(QWidget* pParent)
    : QDialog(pParent),
            m_pPoint(NumberEdit(this, kPointField.nControlId)),
      m_pValue(NumberEdit(this, 1040, "[-+0-9.eE ]*")),
      m_pVariation(WithId(new QComboBox(this), 1041)),
      m_pRunTimes(NumberEdit(this, kRunTimesField.nControlId)),
      m_pAutoModeNote(new QLabel(tr("当前为自动问答模式, 命令将在切换到人工询问后执行"), this))
{
    setObjectName(QString::number(IDD));
    setWindowTitle(tr("遥调命令"));

    // In the order of the variations: index 0 is 41.1.
    m_pVariation->addItems({tr("41.1 32位整数"), tr("41.2 16位整数"), tr("41.3 单精度浮点"), tr("41.4 双精度浮点")});

    auto* pFields = new QGridLayout;
    pFields->addWidget(new QLabel(tr("遥调对象"), this), 0, 0);
    pFields->addWidget(m_pPoint, 0, 1);
    pFields->addWidget(new QLabel(tr("设定值"), this), 1, 0);
    pFields->addWidget(m_pValue, 1, 1);
    pFields->addWidget(new QLabel(tr("对象类型"), this), 2, 0);
    pFields->addWidget(m_pVariation, 2, 1);
    pFields->addWidget(new QLabel(tr("运行次数[0为循环执行]"), this), 3, 0);
    pFields->addWidget(m_pRunTimes, 3, 1);

    auto* pLayout = new QVBoxLayout(this);
    m_pQueueMode = AddQueueModeRadios(this, pLayout);
    pLayout->addLayout(pFields);
    m_pAutoModeNote->setObjectName(QStringLiteral("AutoModeNote"));
    m_pAutoModeNote->setWordWrap(true);
    pLayout->addWidget(m_pAutoModeNote);
    pLayout->addLayout(ConfirmCancelButtons(this, tr("确认"), tr("取消")));
}

// Only m_Choice changes here; the widgets are filled from it on the next showEvent.
void CSetpointCmd::SetChoice(const ManualChoice& choice) { m_Choice = choice; }

void CSetpointCmd::showEvent(QShowEvent* pEvent)
{
    setWindowTitle(m_strTitle);
    if (QAbstractButton* pMode = m_pQueueMode->button(m_Choice.nQueueMode))
        pMode->setChecked(true);
    m_pPoint->setText(QString::number(m_Choice.nPoint));
    // A variation outside 1 to 4 is clamped before it is shown. For example, 0 becomes 1, which is
    // list index 0, and 7 becomes 4, which is index 3.
    const std::uint8_t byVar = std::clamp<std::uint8_t>(m_Choice.bySetpointVar, 1, 4);
    m_pVariation->setCurrentIndex(byVar - 1);
    // The value is written out in the form of the shown variation, so the text agrees with the
    // selected list item.
    m_pValue->setText(QString::fromStdString(obj::AnalogOutputText(byVar, m_Choice.dValue)));
    m_pRunTimes->setText(QString::number(m_Choice.nRunTimes));
    m_pAutoModeNote->setVisible(g_nAskMode.load(std::memory_order_relaxed) == ASK_AUTO);
    QDialog::showEvent(pEvent);
}

void CSetpointCmd::accept()
{
    int nPoint = 0;
    int nRunTimes = 0;
    if (!ReadIntegerControl(m_pPoint, kPointField, nPoint))
        return;
    // List index 0 to 3 maps to variation 1 to 4. If there is no selection, index -1 becomes 0 and
    // the variation becomes 1.
    const auto byVar = static_cast<std::uint8_t>(std::max(m_pVariation->currentIndex(), 0) + 1);
    double dValue = 0;
    std::string error;
    // The value is parsed against the variation that has just been read. On refusal, the error
    // text is shown and the whole entry is selected for retyping.
    if (!ReadSetpointValue(m_pValue->text().toStdString(), byVar, dValue, error)) {
        ShowMessageBox(error);
        m_pValue->setFocus();
        m_pValue->selectAll();
        return;
    }
    if (!ReadIntegerControl(m_pRunTimes, kRunTimesField, nRunTimes))
        return;
    const int nQueueMode = std::max(m_pQueueMode->checkedId(), 0);
    // The true argument means the setpoint always counts as a control when the run question is
    // worked out.
    const std::string question = ControlRunQuestion(CommandQueue().Entries(), nQueueMode == 1, true, nRunTimes);
    if (!question.empty() && !ConfirmControls(m_pRunTimes, QString::fromStdString(question)))
        return;  // nothing taken over
    m_Choice.nQueueMode = nQueueMode;
    m_Choice.nRunTimes = nRunTimes;
    m_Choice.nPoint = nPoint;
    m_Choice.bySetpointVar = byVar;
    m_Choice.dValue = dValue;
    QDialog::accept();
}
