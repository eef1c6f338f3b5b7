/*
 * Moves the run-mode settings between the dialog's public members and its controls. Each time the
 * dialog is shown, showEvent copies the members into the radios, checks and edits, and the button
 * groups' clicks keep the enabling current. accept copies the controls back into the members only
 * when all three time-outs read. A caller sets the members before running the dialog and reads
 * them back only after it is accepted.
 */
#include "ui/ModeParam.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialog/DialogSupport.h"

namespace {

// The first value is the edit's control id; the whole field goes to ReadIntegerControl when the
// dialog is accepted.
const IntegerField kLinkTimeoutField{1020, 500, 60000};
const IntegerField kAnswerTimeoutField{1021, 0, 600};
const IntegerField kSelectTimeoutField{1022, 1, 600};

QLineEdit* NumberEdit(int nId)
{
    auto* pEdit = WithId(new QLineEdit, nId);
    pEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), pEdit));
    return pEdit;
}

// A frame with two radios whose button ids are the member's values 0 and 1.
QButtonGroup* RadioPair(QWidget* pParent, QVBoxLayout* pLayout, const QString& frame, QRadioButton* pFirst,
                        QRadioButton* pSecond)
{
    auto* pFrame = new QGroupBox(frame, pParent);
    auto* pColumn = new QVBoxLayout(pFrame);
    pFirst->setParent(pFrame);
    pSecond->setParent(pFrame);
    pColumn->addWidget(pFirst);
    pColumn->addWidget(pSecond);
    auto* pGroup = new QButtonGroup(pParent);
    // These ids are what idClicked passes to the handlers, which store them as the member's value,
    // so the first radio always stands for 0.
    pGroup->addButton(pFirst, 0);
    pGroup->addButton(pSecond, 1);
    pLayout->addWidget(pFrame);
    return pGroup;
}

}  // namespace

CModeParam::CModeParam(QWidget* pParent)
    : QDialog(pParent),
      m_pAuto(WithId(new QRadioButton(tr("自动问答")), 1005)),
      m_pManual(WithId(new QRadioButton(tr("人工询问")), 1004)),
      m_pByClass(WithId(new QRadioButton(tr("按类别召唤")), 1002)),
      m_pByObject(WithId(new QRadioButton(tr("按对象召唤")), 1003)),
      m_pUnsolOff(WithId(new QRadioButton(tr("禁止")), 1006)),
      m_pUnsolOn(WithId(new QRadioButton(tr("允许")), 1007)),
      m_pUnsolClass{WithId(new QCheckBox(tr("Class 1")), 1008), WithId(new QCheckBox(tr("Class 2")), 1009),
                    WithId(new QCheckBox(tr("Class 3")), 1010)},
      m_pLinkTimeout(NumberEdit(kLinkTimeoutField.nControlId)),
      m_pAnswerTimeout(NumberEdit(kAnswerTimeoutField.nControlId)),
      m_pSelectTimeout(NumberEdit(kSelectTimeoutField.nControlId))
{
    setObjectName(QString::number(IDD));
    setWindowTitle(tr("运行参数"));
    auto* pLayout = new QVBoxLayout(this);
    QButtonGroup* pAsk = RadioPair(this, pLayout, tr("询问方式"), m_pAuto, m_pManual);
    QButtonGroup* pCall = RadioPair(this, pLayout, tr("召唤方式"), m_pByClass, m_pByObject);
    // The enquiry mode is stored as soon as a radio is clicked, so EnableCallMode sees the new
    // choice before accept.
    connect(pAsk, &QButtonGroup::idClicked, this, [this](int nMode) {
        m_nAskMode = nMode;
        EnableCallMode();
    });
    connect(pCall, &QButtonGroup::idClicked, this, [this](int nMode) { m_nCallMode = nMode; });
    QButtonGroup* pUnsol = RadioPair(this, pLayout, tr("RTU主动上送 (启动过程结束时)"), m_pUnsolOff, m_pUnsolOn);
    auto* pClasses = new QHBoxLayout;
    for (QCheckBox* pClass : m_pUnsolClass)
        pClasses->addWidget(pClass);
    // The checks join the column of the "允许" radio's frame; m_pUnsolOn's parent is that frame only
    // once RadioPair above has run.
    static_cast<QVBoxLayout*>(m_pUnsolOn->parentWidget()->layout())->addLayout(pClasses);
    // Either unsolicited radio re-runs the enabling, so the class checks follow "允许".
    connect(pUnsol, &QButtonGroup::idClicked, this, [this] { EnableCallMode(); });
    auto* pTimes = new QGroupBox(tr("超时 (慢速线路, 如无线或卫星)"), this);
    auto* pTimesForm = new QFormLayout(pTimes);
    pTimesForm->addRow(tr("链路确认超时(毫秒)"), m_pLinkTimeout);
    pTimesForm->addRow(tr("应答超时(秒, 0为扫描周期的3倍)"), m_pAnswerTimeout);
    pTimesForm->addRow(tr("RTU选择超时(秒)"), m_pSelectTimeout);
    pLayout->addWidget(pTimes);
    pLayout->addLayout(ConfirmCancelButtons(this, tr("确认"), tr("取消")));
}

void CModeParam::showEvent(QShowEvent* pEvent)
{
    m_pAuto->setChecked(m_nAskMode == 0);
    m_pManual->setChecked(m_nAskMode == 1);
    m_pByClass->setChecked(m_nCallMode == 0);
    m_pByObject->setChecked(m_nCallMode == 1);
    m_pUnsolOff->setChecked(m_nUnsolClasses == 0);
    m_pUnsolOn->setChecked(m_nUnsolClasses != 0);
    // Check c (Class c+1) reads bit c+1: m_nUnsolClasses 6, which is bits 1 and 2, checks Class 1
    // and Class 2 only.
    for (int c = 0; c < 3; ++c)  // enabling starts with every class
        m_pUnsolClass[c]->setChecked(m_nUnsolClasses == 0 || (m_nUnsolClasses & (2 << c)) != 0);
    m_pLinkTimeout->setText(QString::number(m_nLinkTimeoutMs));
    m_pAnswerTimeout->setText(QString::number(m_nAnswerTimeoutS));
    m_pSelectTimeout->setText(QString::number(m_nSelectTimeoutS));
    EnableCallMode();
    QDialog::showEvent(pEvent);
}

void CModeParam::EnableCallMode()
{
    // Anything but automatic (0), the unset -1 included, disables the call-mode and unsolicited
    // radios; the class checks also need "允许" checked.
    const bool bAutomatic = m_nAskMode == 0;
    m_pByClass->setEnabled(bAutomatic);
    m_pByObject->setEnabled(bAutomatic);
    m_pUnsolOff->setEnabled(bAutomatic);
    m_pUnsolOn->setEnabled(bAutomatic);
    for (QCheckBox* pClass : m_pUnsolClass)
        pClass->setEnabled(bAutomatic && m_pUnsolOn->isChecked());
}

void CModeParam::accept()
{
    int nLinkMs = 0;
    int nAnswerS = 0;
    int nSelectS = 0;
    // The reads stop at the first failure, which returns without closing the dialog and leaves
    // every member as it was, since none is assigned until all three have passed.
    if (!ReadIntegerControl(m_pLinkTimeout, kLinkTimeoutField, nLinkMs) ||
        !ReadIntegerControl(m_pAnswerTimeout, kAnswerTimeoutField, nAnswerS) ||
        !ReadIntegerControl(m_pSelectTimeout, kSelectTimeoutField, nSelectS))
        return;
    m_nLinkTimeoutMs = nLinkMs;
    m_nAnswerTimeoutS = nAnswerS;
    m_nSelectTimeoutS = nSelectS;
    if (m_pAuto->isChecked() || m_pManual->isChecked())
        m_nAskMode = m_pAuto->isChecked() ? 0 : 1;
    if (m_pByClass->isChecked() || m_pByObject->isChecked())
        m_nCallMode = m_pByClass->isChecked() ? 0 : 1;
    // Classes are collected only while "允许" is checked, and "允许" with no class checked stores 0,
    // the same as "禁止"; Class 1 and Class 3 checked give 2 | 8 = 10.
    m_nUnsolClasses = 0;
    for (int c = 0; c < 3 && m_pUnsolOn->isChecked(); ++c)
        if (m_pUnsolClass[c]->isChecked())
            m_nUnsolClasses |= 2 << c;
    QDialog::accept();
}
