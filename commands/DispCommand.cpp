/*
 * A dialog over the shared command queue. Each time it is shown, it refills the list from
 * CommandQueue().Entries(), one DescribeCommand line per entry in queue order, so list row i
 * matches queue entry i when deleting. Deleting one or all entries changes the queue at once. The
 * run count typed in the field is taken into m_nRunTimes only when accept validates it and any
 * control confirmation is granted.
 */
#include "commands/DispCommand.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "commands/CommandQueue.h"
#include "commands/DescribeCommand.h"
#include "dialog/DialogSupport.h"

namespace {

// The control id and the 0 to 1024 range that ReadIntegerControl enforces for the run count on
// accept.
const IntegerField kRunTimesField{1012, 0, 1024};

}  // namespace

CDispCommand::CDispCommand(QWidget* pParent)
    : QDialog(pParent),
      m_listCmd(WithId(new QListWidget(this), 1007)),
      m_pRunTimes(WithId(new QLineEdit(this), kRunTimesField.nControlId)),
      m_pDelete(WithId(new QPushButton(tr("删除命令"), this), 1009)),
      m_pDeleteAll(WithId(new QPushButton(tr("全部删除"), this), 1010))
{
    setObjectName(QString::number(IDD));
    setWindowTitle(tr("发送命令列表"));
    m_listCmd->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listCmd->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_listCmd->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_listCmd->setMinimumSize(260, 280);
    // The validator admits digits only, including an empty field; the range is checked later in
    // accept.
    m_pRunTimes->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_pRunTimes));
    auto* pOk = WithId(new QPushButton(tr("发送命令"), this), IDOK);
    auto* pCancel = WithId(new QPushButton(tr("取消"), this), IDCANCEL);
    pOk->setDefault(true);
    connect(pOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pDelete, &QPushButton::clicked, this, &CDispCommand::OnDeleteCommand);
    connect(m_pDeleteAll, &QPushButton::clicked, this, &CDispCommand::OnDeleteAll);

    auto* pButtons = new QVBoxLayout;
    for (QPushButton* pButton : {m_pDelete, m_pDeleteAll, pOk, pCancel})
        pButtons->addWidget(pButton);
    pButtons->addStretch();
    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(m_listCmd, 0, 0, 1, 2);
    pLayout->addLayout(pButtons, 0, 2);
    pLayout->addWidget(new QLabel(tr("运行次数[0为循环执行]"), this), 1, 0);
    pLayout->addWidget(m_pRunTimes, 1, 1);
}

void CDispCommand::showEvent(QShowEvent* pEvent)
{
    // Each showing starts from the last accepted run count, so an edit that was never accepted is
    // discarded.
    m_pRunTimes->setText(QString::number(m_nRunTimes));
    m_listCmd->clear();
    for (const CommandItem& item : CommandQueue().Entries())
        m_listCmd->addItem(QString::fromStdString(DescribeCommand(item)));
    const int nCount = m_listCmd->count();
    m_listCmd->setCurrentRow(nCount - 1);  // none with an empty queue
    EnableDeleteButtons(nCount > 0);
    QDialog::showEvent(pEvent);
}

void CDispCommand::EnableDeleteButtons(bool bEnable)
{
    m_pDelete->setEnabled(bEnable);
    m_pDeleteAll->setEnabled(bEnable);
}

void CDispCommand::OnDeleteCommand()
{
    const QListWidgetItem* pSelected = m_listCmd->currentItem();
    // An item can be current without being selected, so both are checked before anything is
    // deleted.
    if (pSelected == nullptr || !pSelected->isSelected())
        return;
    const int nSelected = m_listCmd->row(pSelected);
    // The queue entry is removed first, then the matching row. Delete returns the number of
    // entries left, which decides whether the buttons are disabled or the new last row is
    // selected.
    const int nLeft = CommandQueue().Delete(nSelected);
    delete m_listCmd->takeItem(nSelected);
    if (nLeft == 0)
        EnableDeleteButtons(false);
    else
        m_listCmd->setCurrentRow(nLeft - 1);
}

void CDispCommand::OnDeleteAll()
{
    if (m_listCmd->count() == 0)
        return;
    m_listCmd->clear();
    CommandQueue().DeleteAll();
    EnableDeleteButtons(false);
}

void CDispCommand::accept()
{
    int nRunTimes = 0;
    // An invalid or out-of-range count returns without closing the dialog.
    if (!ReadIntegerControl(m_pRunTimes, kRunTimesField, nRunTimes))
        return;
    const std::vector<CommandItem> queue = CommandQueue().Entries();
    const std::string question = ControlRunQuestion(queue, false, HoldsControl(queue), nRunTimes);
    // ControlRunQuestion returns an empty string when no confirmation is needed. A refusal keeps
    // the dialog open and leaves m_nRunTimes unchanged.
    if (!question.empty() && !ConfirmControls(m_pRunTimes, QString::fromStdString(question)))
        return;  // nothing taken over
    m_nRunTimes = nRunTimes;
    QDialog::accept();
}
