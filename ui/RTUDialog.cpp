/*
 * The RTU parameter dialog: six digit-only line edits built from kRtuFields, plus a combo for the
 * time format. Their values live in int members reached through the kMembers pointer-to-member
 * table, which is indexed like kRtuFields. SetValues fills those members and showEvent copies them
 * into the edits, so a caller sets the values before the dialog opens. accept checks every edit
 * before writing any member back, and Values reads the members out after the dialog is confirmed.
 */
#include "ui/RTUDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/Config.h"
#include "dialog/DialogSupport.h"

CRTUDialog::CRTUDialog(QWidget* pParent) : QDialog(pParent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(tr("远动参数"));

    auto* pForm = new QFormLayout;
    // One validator is shared by all six edits. It only stops non-digits while typing, so empty
    // text or a number out of range still reaches accept, which hands ReadIntegerControl the field
    // with its bounds.
    auto* pDigits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    for (int i = 0; i < kRtuFieldCount; ++i) {
        auto* pEdit = WithId(new QLineEdit(this), kRtuFields[i].field.nControlId);
        pEdit->setAlignment(Qt::AlignCenter);
        pEdit->setValidator(pDigits);  // digits only, as typed
        pForm->addRow(new QLabel(QString::fromUtf8(RtuFieldLabel(i)), this), pEdit);
        m_pEdits[i] = pEdit;
    }
    m_pTimeFormat = WithId(new QComboBox(this), kTimeFormatControl);
    for (int nFormat = 0; nFormat < kTimeFormatCount; ++nFormat)
        m_pTimeFormat->addItem(QString::fromUtf8(TimeFormatName(nFormat)));
    m_pTimeFormat->setToolTip(tr("RTU时钟的计时方式: 本月1日0点起的毫秒数, 或 IEEE 1815 的 UTC 1970年起的毫秒数"));
    pForm->addRow(new QLabel(tr("时间格式"), this), m_pTimeFormat);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pForm);
    pLayout->addLayout(ConfirmCancelButtons(this, tr("确定"), tr("取消")));
}

// Must stay in RtuField order, the same as kRtuFields, since index i of both names one value:
// index 3 is the YC count's edit and m_nYcNum.
int CRTUDialog::* const CRTUDialog::kMembers[kRtuFieldCount] = {
    &CRTUDialog::m_nScanPeriod, &CRTUDialog::m_nMasterAddress, &CRTUDialog::m_nRtuAddress,
    &CRTUDialog::m_nYcNum,      &CRTUDialog::m_nYmNum,         &CRTUDialog::m_nYxNum,
};

RtuValues CRTUDialog::Values() const
{
    RtuValues v;
    for (int i = 0; i < kRtuFieldCount; ++i)
        v.n[i] = this->*kMembers[i];
    v.nTimeFormat = m_nTimeFormat;
    return v;
}

void CRTUDialog::SetValues(const RtuValues& values)
{
    for (int i = 0; i < kRtuFieldCount; ++i)
        this->*kMembers[i] = values.n[i];
    m_nTimeFormat = values.nTimeFormat;
}

void CRTUDialog::showEvent(QShowEvent* pEvent)
{
    for (int i = 0; i < kRtuFieldCount; ++i)
        m_pEdits[i]->setText(QString::number(this->*kMembers[i]));
    // Any format other than UTC shows as entry 0, the month format; accept maps the two entries
    // back the same way.
    m_pTimeFormat->setCurrentIndex(m_nTimeFormat == TIME_FORMAT_UTC ? 1 : 0);
    QDialog::showEvent(pEvent);
}

void CRTUDialog::accept()
{
    // Nothing is taken over until every field has passed.
    int values[kRtuFieldCount];
    // A failing field returns with the dialog still open and no member changed. A valid scan
    // period followed by a refused RTU address leaves the old scan period in place.
    for (int i = 0; i < kRtuFieldCount; ++i)
        if (!ReadIntegerControl(m_pEdits[i], kRtuFields[i].field, values[i]))
            return;
    for (int i = 0; i < kRtuFieldCount; ++i)
        this->*kMembers[i] = values[i];
    m_nTimeFormat = m_pTimeFormat->currentIndex() == 1 ? TIME_FORMAT_UTC : TIME_FORMAT_MONTH;
    QDialog::accept();
}
