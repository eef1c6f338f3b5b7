/*
 * Builds and runs the program's dialogs: buttons, edits and radios get numeric object names
 * through WithId so they can be found again, questions are answered with a "是"/"否" box, and
 * integer fields are read with a message on error. RunDialog sizes, centres and runs a dialog
 * built from these pieces.
 */
#include "dialog/DialogSupport.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>
#include <QRegularExpressionValidator>
#include <QRadioButton>
#include <QGroupBox>
#include <QButtonGroup>
#include <QPushButton>

#include "core/Notify.h"

QLayout* ConfirmCancelButtons(QDialog* pDialog, const QString& confirm, const QString& cancel)
{
    // The confirm button is the default, so Enter accepts the dialog.
    auto* pOk = WithId(new QPushButton(confirm, pDialog), IDOK);
    pOk->setDefault(true);
    QObject::connect(pOk, &QPushButton::clicked, pDialog, &QDialog::accept);
    auto* pRow = new QHBoxLayout;
    pRow->addStretch();
    pRow->addWidget(pOk);
    if (!cancel.isEmpty()) {
        auto* pCancel = WithId(new QPushButton(cancel, pDialog), IDCANCEL);
        QObject::connect(pCancel, &QPushButton::clicked, pDialog, &QDialog::reject);
        pRow->addWidget(pCancel);
    }
    return pRow;
}

int RunDialog(QDialog& dialog)
{
    dialog.setWindowModality(Qt::WindowModal);
    dialog.adjustSize();
    // The size is fixed at what adjustSize gave, so the layout's natural size is kept.
    dialog.setFixedSize(dialog.size());
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    // Centres on the primary screen's usable area: for a 1920x1040 area at (0,0), the centre is
    // (959,519); a 400x300 dialog's rect centre is (199,149), so the dialog moves to (760,370).
    dialog.move(desktop.center() - dialog.rect().center());
    return dialog.exec();
}

QLineEdit* NumberEdit(QWidget* pParent, int nId, const char* pszPattern)
{
    auto* pEdit = WithId(new QLineEdit(pParent), nId);
    // The validator is parented to the edit and goes with it; the default pattern also accepts an
    // empty text.
    pEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(pszPattern)), pEdit));
    return pEdit;
}

QButtonGroup* AddQueueModeRadios(QWidget* pParent, QLayout* pLayout)
{
    auto* pModes = new QGroupBox(pParent);
    auto* pColumn = new QVBoxLayout(pModes);
    auto* pGroup = new QButtonGroup(pParent);
    // Marked for translation only; each text is translated when its radio is made.
    const char* const modes[2] = {QT_TRANSLATE_NOOP("DialogSupport", "清除队列中其它命令，仅执行本命令"),
                                  QT_TRANSLATE_NOOP("DialogSupport", "将本命令增加到查询队列中")};
    for (int i = 0; i < 2; ++i) {
        // Object names 1013 and 1014; ids 0 and 1 within the button group.
        auto* pRadio = WithId(new QRadioButton(QCoreApplication::translate("DialogSupport", modes[i]), pModes), 1013 + i);
        pGroup->addButton(pRadio, i);
        pColumn->addWidget(pRadio);
    }
    pLayout->addWidget(pModes);
    return pGroup;
}

bool AskYesNo(QWidget* pOwner, const QString& question)
{
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), question, QMessageBox::NoButton, pOwner);
    QPushButton* pYes = box.addButton(QCoreApplication::translate("DialogSupport", "是"), QMessageBox::YesRole);
    QPushButton* pNo = box.addButton(QCoreApplication::translate("DialogSupport", "否"), QMessageBox::NoRole);
    box.setDefaultButton(pNo);  // Enter must not start a breaker cycling, nor end a run
    box.setEscapeButton(pNo);
    box.exec();
    // Any way of closing but "是" gives false.
    return box.clickedButton() == pYes;
}

bool ConfirmControls(QLineEdit* pRunTimes, const QString& question)
{
    if (AskYesNo(pRunTimes->window(), question))
        return true;
    pRunTimes->setFocus();
    pRunTimes->selectAll();
    return false;
}

bool ReadIntegerControl(QLineEdit* pEdit, const IntegerField& field, int& nValue)
{
    // A non-empty error means a bad or out-of-range value; nValue is then left as it was.
    const IntegerFieldResult result = ReadIntegerField(pEdit->text().toStdString(), field.nMin, field.nMax);
    if (!result.Error.empty()) {
        ShowMessageBox(result.Error);
        pEdit->setFocus();
        pEdit->selectAll();
        return false;
    }
    nValue = result.nValue;
    return true;
}
