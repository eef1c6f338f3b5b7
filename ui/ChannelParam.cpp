/*
 * Dialog for a channel's line settings: four serial lists, a COM1/COM2 choice, and a serial-or-TCP
 * choice with host, port and keep-alive fields. The values live in member fields, so the caller
 * calls SetChoice before showing the dialog and Choice after it is accepted. showEvent copies the
 * members into the widgets. accept validates the TCP fields and only then copies the widgets back
 * into the members. Choosing TCP disables the serial lists and COM1 and checks COM2, while
 * choosing serial disables the network fields.
 */
#include "ui/ChannelParam.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "channel/TcpEndpoint.h"
#include "core/Notify.h"
#include "dialog/DialogSupport.h"

namespace {

// One serial list: its control id, a label kept untranslated until use, and the entry texts with
// their count.
struct ListControl {
    int nId;
    const char* pszLabel;
    const char* const* ppszEntries;
    int nEntries;
};

// The order here (baud, data bits, parity, stop bits) must match the members array in UpdateData,
// because m_pLists[i] is filled in this order. Each count must equal the size of its extern entry
// array (6, 4, 3, 3).
const ListControl kLists[4] = {
    {1005, QT_TRANSLATE_NOOP("CChannelParam", "波特率[&B]"), kBaudEntries, 6},
    {1006, QT_TRANSLATE_NOOP("CChannelParam", "数据位[&D]"), kDataBitsEntries, 4},
    {1007, QT_TRANSLATE_NOOP("CChannelParam", "校验位[&P]"), kParityEntries, 3},
    {1008, QT_TRANSLATE_NOOP("CChannelParam", "停止位[&S]"), kStopBitsEntries, 3},
};

}  // namespace

CChannelParam::CChannelParam(QWidget* pParent) : QDialog(pParent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(tr("通道参数"));

    auto* pForm = new QFormLayout;
    for (int i = 0; i < 4; ++i) {
        const ListControl& list = kLists[i];
        auto* pList = WithId(new QComboBox(this), list.nId);  // unsorted, not editable
        for (int e = 0; e < list.nEntries; ++e)
            pList->addItem(QString::fromUtf8(list.ppszEntries[e]));
        // QT_TRANSLATE_NOOP only marks the labels for translation; tr translates them here in the
        // CChannelParam context. The buddy lets the "&" mnemonic move focus to the list.
        auto* pLabel = new QLabel(tr(list.pszLabel), this);
        pLabel->setBuddy(pList);
        pForm->addRow(pLabel, pList);
        m_pLists[i] = pList;
    }

    auto* pFrame = new QGroupBox(tr("端口选择"), this);
    m_pCom1 = WithId(new QRadioButton(QStringLiteral("COM1"), pFrame), 1018);
    m_pCom2 = WithId(new QRadioButton(QStringLiteral("COM2"), pFrame), 1019);
    // The button ids 0 and 1 are the values m_nPort uses. A click updates m_nPort at once, and
    // UpdateData(true) derives it again from the checked state on accept.
    auto* pPorts = new QButtonGroup(this);
    pPorts->addButton(m_pCom1, 0);
    pPorts->addButton(m_pCom2, 1);
    connect(pPorts, &QButtonGroup::idClicked, this, [this](int nPort) { m_nPort = nPort; });
    auto* pPortRow = new QHBoxLayout(pFrame);
    pPortRow->addWidget(m_pCom1);
    pPortRow->addWidget(m_pCom2);

    auto* pColumns = new QHBoxLayout;
    pColumns->addLayout(pForm);
    pColumns->addWidget(pFrame);

    auto* pNetwork = new QGroupBox(tr("线路类型"), this);
    m_pSerial = WithId(new QRadioButton(tr("串口"), pNetwork), 1020);
    m_pTcp = WithId(new QRadioButton(QStringLiteral("TCP"), pNetwork), 1021);
    auto* pTypes = new QButtonGroup(this);
    pTypes->addButton(m_pSerial, 0);
    pTypes->addButton(m_pTcp, 1);
    // idClicked is emitted only for clicks, not for setChecked, so UpdateData(false) calls
    // EnableForLineType itself after loading the radios.
    connect(pTypes, &QButtonGroup::idClicked, this, [this](int) { EnableForLineType(); });
    // One validator serves both numeric fields. It accepts only digits, empty text included, so
    // the numeric ranges are enforced only on accept.
    auto* pDigits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    m_pHost = WithId(new QLineEdit(pNetwork), 1022);
    m_pHost->setPlaceholderText(QStringLiteral("10.0.0.5, rtu.example, fe80::1"));
    m_pTcpPort = WithId(new QLineEdit(pNetwork), 1023);
    m_pTcpPort->setValidator(pDigits);
    m_pKeepAlive = WithId(new QLineEdit(pNetwork), 1024);
    m_pKeepAlive->setValidator(pDigits);
    auto* pTypeRow = new QHBoxLayout;
    pTypeRow->addWidget(m_pSerial);
    pTypeRow->addWidget(m_pTcp);
    pTypeRow->addStretch();
    auto* pNetworkForm = new QFormLayout(pNetwork);
    pNetworkForm->addRow(pTypeRow);
    pNetworkForm->addRow(new QLabel(tr("主机"), pNetwork), m_pHost);
    pNetworkForm->addRow(new QLabel(tr("端口"), pNetwork), m_pTcpPort);
    pNetworkForm->addRow(new QLabel(tr("保活周期(秒)"), pNetwork), m_pKeepAlive);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pColumns);
    pLayout->addWidget(pNetwork);
    pLayout->addLayout(ConfirmCancelButtons(this, tr("确认"), tr("取消")));
}

ChannelChoice CChannelParam::Choice() const
{
    return {m_nBaudIdx, m_nDataBitsIdx, m_nParityIdx, m_nStopBitsIdx, m_nPort, m_bTcp, m_Host, m_nTcpPort, m_nKeepAlive};
}

void CChannelParam::SetChoice(const ChannelChoice& c)
{
    m_nBaudIdx = c.nBaudIdx;
    m_nDataBitsIdx = c.nDataBitsIdx;
    m_nParityIdx = c.nParityIdx;
    m_nStopBitsIdx = c.nStopBitsIdx;
    m_nPort = c.nPort;
    m_bTcp = c.bTcp;
    m_Host = c.Host;
    m_nTcpPort = c.nTcpPort;
    m_nKeepAlive = c.nKeepAliveSeconds;
}

void CChannelParam::showEvent(QShowEvent* pEvent)
{
    // The widgets are loaded before the base class shows the dialog, so they show the stored
    // choice at once. Each showing reloads them, which discards edits left from a cancelled
    // earlier showing.
    UpdateData(false);
    QDialog::showEvent(pEvent);
}

void CChannelParam::accept()
{
    // The TCP fields are read into copies, so a refused field leaves the members as they were and
    // the dialog stays open.
    std::string host = m_Host;
    int nPort = m_nTcpPort;
    int nKeepAlive = m_nKeepAlive;
    // The network fields count only for TCP: a serial line is never refused for them.
    if (m_pTcp->isChecked() && !ReadTcpFields(host, nPort, nKeepAlive))
        return;
    // Only the lists, port and line type are saved here. The TCP members change only when TCP was
    // chosen, so choosing serial keeps the earlier host, port and keep-alive for the next showing.
    UpdateData(true);
    if (m_bTcp) {
        m_Host = host;
        m_nTcpPort = nPort;
        m_nKeepAlive = nKeepAlive;
    }
    QDialog::accept();
}

bool CChannelParam::ReadTcpFields(std::string& host, int& nPort, int& nKeepAlive)
{
    host = m_pHost->text().trimmed().toStdString();
    // The brackets are removed only when something lies between them. For example, "[fe80::1]"
    // becomes "fe80::1", while "[]" is left for IsValidHost to judge.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);  // an IPv6 address as URLs write it
    if (!IsValidHost(host)) {
        ShowMessageBox(tr("请输入主机名或IP地址").toStdString());
        m_pHost->setFocus();
        m_pHost->selectAll();
        return false;
    }
    // The port is read first; because && stops at the first failure, a bad port leaves the
    // keep-alive unread. The allowed ranges are 1 to 65535 for the port and 1 to 3600 for the
    // keep-alive.
    return ReadIntegerControl(m_pTcpPort, {1023, 1, 65535}, nPort) &&
           ReadIntegerControl(m_pKeepAlive, {1024, 1, 3600}, nKeepAlive);
}

void CChannelParam::EnableForLineType()
{
    const bool bTcp = m_pTcp->isChecked();
    for (QComboBox* pList : m_pLists)
        pList->setEnabled(!bTcp);
    m_pCom1->setEnabled(!bTcp);
    // A TCP line is the engine's COM2, so TCP checks COM2 and disables COM1. Choosing serial
    // re-enables COM1 and leaves COM2 checked.
    if (bTcp)
        m_pCom2->setChecked(true);
    m_pHost->setEnabled(bTcp);
    m_pTcpPort->setEnabled(bTcp);
    m_pKeepAlive->setEnabled(bTcp);
}

void CChannelParam::UpdateData(bool bSave)
{
    // This array runs parallel to m_pLists, so position i of each list pairs with its member.
    int* const members[4] = {&m_nBaudIdx, &m_nDataBitsIdx, &m_nParityIdx, &m_nStopBitsIdx};
    for (int i = 0; i < 4; ++i) {
        if (bSave)
            *members[i] = m_pLists[i]->currentIndex();
        else
            m_pLists[i]->setCurrentIndex(*members[i]);
    }
    if (bSave) {
        // When neither port radio is checked, the port becomes -1, just like an empty list.
        m_nPort = m_pCom1->isChecked() ? 0 : m_pCom2->isChecked() ? 1 : -1;
        m_bTcp = m_pTcp->isChecked();
    } else {
        m_pCom1->setChecked(m_nPort == 0);
        m_pCom2->setChecked(m_nPort == 1);
        m_pSerial->setChecked(!m_bTcp);
        m_pTcp->setChecked(m_bTcp);
        m_pHost->setText(QString::fromStdString(m_Host));
        m_pTcpPort->setText(QString::number(m_nTcpPort));
        m_pKeepAlive->setText(QString::number(m_nKeepAlive));
        // Needed because the setChecked calls above do not emit idClicked, so the enabled state
        // would otherwise keep the previous line type.
        EnableForLineType();
    }
}
