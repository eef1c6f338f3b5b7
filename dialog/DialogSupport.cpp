#include "dialog/DialogSupport.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "core/Notify.h"

QLayout* ConfirmCancelButtons(QDialog* pDialog, const QString& confirm, const QString& cancel)
{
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
    dialog.setFixedSize(dialog.size());
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    dialog.move(desktop.center() - dialog.rect().center());
    return dialog.exec();
}

bool AskYesNo(QWidget* pOwner, const QString& question)
{
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), question, QMessageBox::NoButton, pOwner);
    QPushButton* pYes = box.addButton(QCoreApplication::translate("DialogSupport", "是"), QMessageBox::YesRole);
    QPushButton* pNo = box.addButton(QCoreApplication::translate("DialogSupport", "否"), QMessageBox::NoRole);
    box.setDefaultButton(pNo);  // Enter must not start a breaker cycling, nor end a run
    box.setEscapeButton(pNo);
    box.exec();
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
