/*
 * Builds the conformance-test settings form: every field starts from the RtuAbilities passed in,
 * and the report folder from the caller. Pressing the start button goes through accept, which
 * parses the control point list and checks the folder before copying the whole form into a copy of
 * the abilities, so Abilities() matches the form only after acceptance. Fields of RtuAbilities
 * that have no widget here keep the values given at construction, because accept starts from
 * m_Abilities. Browsing only replaces the folder text.
 */
#include "ui/ConformanceDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "conform/PointList.h"
#include "core/Notify.h"
#include "dialog/DialogSupport.h"

namespace {

// kMaxPoints caps each point-count spin box at 0..65536 points, while kMaxPoint is the highest
// point number ParsePointList accepts for control points; with numbers from 0 to 65535 that is the
// same 65536 points.
constexpr int kMaxPoints = 65536;
constexpr int kMaxPoint = 65535;

// The range is set before the value because setValue clamps to the current range: the other way
// round, an answer time of 1000 would be clamped to the default maximum of 99. A configured value
// outside [nMin, nMax] is clamped, e.g. a select timeout of 0 shows as 1.
QSpinBox* Count(int nValue, int nMin, int nMax, QWidget* pParent)
{
    auto* pSpin = new QSpinBox(pParent);
    pSpin->setRange(nMin, nMax);
    pSpin->setValue(nValue);
    return pSpin;
}

// A check box with its label and initial state, parented to the dialog so Qt deletes it with the
// dialog.
QCheckBox* Ability(const QString& text, bool bOn, QWidget* pParent)
{
    auto* pBox = new QCheckBox(text, pParent);
    pBox->setChecked(bOn);
    return pBox;
}

}  // namespace

CConformanceDlg::CConformanceDlg(const RtuAbilities& configured, const QString& folder, QWidget* pParent)
    : QDialog(pParent),
      m_pSubset(new QComboBox(this)),
      m_pBinaryInputs(Count(configured.nBinaryInputs, 0, kMaxPoints, this)),
      m_pAnalogInputs(Count(configured.nAnalogInputs, 0, kMaxPoints, this)),
      m_pCounters(Count(configured.nCounters, 0, kMaxPoints, this)),
      m_pControlPoints(new QLineEdit(QString::fromStdString(PointListText(configured.ControlPoints)), this)),
      m_pSelectTimeout(Count(configured.nSelectTimeoutS, 1, 600, this)),
      m_pAnswerTime(Count(configured.nAnswerMs, 200, 60'000, this)),
      m_pUnsolicited(Ability(tr("支持主动响应 (可启用和禁止)"), configured.bUnsolicited, this)),
      m_pTimeSync(Ability(tr("支持对时"), configured.bTimeSync, this)),
      m_pUtcTime(Ability(tr("时钟为 UTC (否则为每月1日0时起的毫秒)"), configured.bUtcTime, this)),
      m_pLanTime(Ability(tr("支持 LAN 对时 (记录当前时间, 写 50.3)"), configured.bLanTime, this)),
      m_pFreeze(Ability(tr("支持电度冻结"), configured.bFreeze, this)),
      m_pSelfAddress(Ability(tr("回答自身地址 0xFFFC"), configured.bSelfAddress, this)),
      m_pRestart(Ability(tr("允许冷启动和热启动 RTU"), configured.bRestart, this)),
      m_pFieldWait(Count(configured.nFieldWaitS, 0, 600, this)),
      m_pFolder(new QLineEdit(folder, this)),
      m_Abilities(configured)
{
    setWindowTitle(tr("一致性测试"));
    auto* pLayout = new QVBoxLayout(this);

    auto* pRtu = new QGroupBox(tr("被测 RTU"), this);
    auto* pForm = new QFormLayout(pRtu);
    m_pSubset->addItems({tr("子集级别 1"), tr("子集级别 2")});
    // Level 1 maps to index 0 and any other level to index 1. Since accept stores index + 1, a
    // configured level other than 1 or 2 comes back as 2.
    m_pSubset->setCurrentIndex(configured.nSubsetLevel == 1 ? 0 : 1);
    pForm->addRow(tr("子集级别"), m_pSubset);
    pForm->addRow(tr("遥信点数"), m_pBinaryInputs);
    pForm->addRow(tr("遥测点数"), m_pAnalogInputs);
    pForm->addRow(tr("电度点数"), m_pCounters);
    m_pControlPoints->setPlaceholderText(tr("例如 0-3, 7; 空: 不做遥控"));
    m_pControlPoints->setToolTip(tr("测试中可以操作的遥控点号; 只操作第一个"));
    pForm->addRow(tr("可遥控的点"), m_pControlPoints);
    m_pSelectTimeout->setSuffix(tr(" 秒"));
    pForm->addRow(tr("选择超时"), m_pSelectTimeout);
    m_pAnswerTime->setSuffix(tr(" 毫秒"));
    m_pAnswerTime->setSingleStep(100);
    m_pAnswerTime->setToolTip(tr("RTU 最长多久开始回答; 超过这个时间的沉默即为没有回答"));
    pForm->addRow(tr("应答时间"), m_pAnswerTime);
    // Each ability becomes a full-width row, in the order listed here.
    for (QCheckBox* pBox : {m_pUnsolicited, m_pTimeSync, m_pUtcTime, m_pLanTime, m_pFreeze, m_pSelfAddress, m_pRestart})
        pForm->addRow(pBox);
    // The special text replaces the minimum value 0, so the operator sees "不做" rather than "0 秒"
    // when no field change is to be asked for.
    m_pFieldWait->setSpecialValueText(tr("不做"));
    m_pFieldWait->setSuffix(tr(" 秒"));
    m_pFieldWait->setToolTip(tr("测试最后请操作员在现场使一个遥信变位, 最多等待这么久"));
    pForm->addRow(tr("现场遥信变位"), m_pFieldWait);
    pLayout->addWidget(pRtu);

    auto* pWhere = new QHBoxLayout;
    auto* pBrowse = new QPushButton(tr("浏览..."), this);
    pWhere->addWidget(m_pFolder, 1);
    pWhere->addWidget(pBrowse);
    auto* pEvidence = new QFormLayout;
    pEvidence->addRow(tr("报告文件夹"), pWhere);
    pLayout->addLayout(pEvidence);
    connect(pBrowse, &QPushButton::clicked, this, &CConformanceDlg::OnBrowse);
    pLayout->addLayout(ConfirmCancelButtons(this, tr("开始测试"), tr("取消")));
    m_pFolder->setMinimumWidth(360);
}

// Trimmed, so a folder typed as spaces alone counts as empty in accept.
QString CConformanceDlg::Folder() const { return m_pFolder->text().trimmed(); }

void CConformanceDlg::OnBrowse()
{
    // The directory picker opens at the folder now typed. It returns an empty string when
    // cancelled, and the test below then leaves the text unchanged.
    const QString chosen = QFileDialog::getExistingDirectory(this, tr("报告文件夹"), Folder());
    if (!chosen.isEmpty())
        m_pFolder->setText(chosen);
}

// If a check fails, the message is shown, focus moves to the field at fault and the method returns
// without closing. The dialog then stays open with the operator's entries. The point list is
// checked before the folder, so a bad list is reported first even when the folder is also empty.
void CConformanceDlg::accept()
{
    // Work on a copy: m_Abilities is replaced only after both checks pass, so a refused attempt
    // leaves Abilities() as it was.
    RtuAbilities a = m_Abilities;
    std::string error;
    // On success the parsed numbers are written into a.ControlPoints. Text such as "0-3, 7" is the
    // form the placeholder shows, and an empty list means no control is operated.
    if (!ParsePointList(m_pControlPoints->text().toStdString(), kMaxPoint, a.ControlPoints, error)) {
        ShowMessageBox(error);
        m_pControlPoints->setFocus();
        return;
    }
    if (Folder().isEmpty()) {
        ShowMessageBox(tr("请指定报告文件夹").toStdString());
        m_pFolder->setFocus();
        return;
    }
    // Undoes the index mapping of the constructor: index 0 becomes level 1 and index 1 becomes
    // level 2.
    a.nSubsetLevel = m_pSubset->currentIndex() + 1;
    a.nBinaryInputs = m_pBinaryInputs->value();
    a.nAnalogInputs = m_pAnalogInputs->value();
    a.nCounters = m_pCounters->value();
    a.nSelectTimeoutS = m_pSelectTimeout->value();
    a.nAnswerMs = m_pAnswerTime->value();
    a.bUnsolicited = m_pUnsolicited->isChecked();
    a.bTimeSync = m_pTimeSync->isChecked();
    a.bUtcTime = m_pUtcTime->isChecked();
    a.bLanTime = m_pLanTime->isChecked();
    a.bFreeze = m_pFreeze->isChecked();
    a.bSelfAddress = m_pSelfAddress->isChecked();
    a.bRestart = m_pRestart->isChecked();
    a.nFieldWaitS = m_pFieldWait->value();
    // Commit before QDialog::accept, so the caller that reads Abilities() after Accepted sees
    // these values.
    m_Abilities = a;
    QDialog::accept();
}
