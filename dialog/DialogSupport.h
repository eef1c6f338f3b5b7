#pragma once
// What every dialog of the program shares: controls found by their numeric ids, the confirm and
// cancel buttons, and reading integer fields with the framework's messages.
#include <QString>

#include "dialog/IntegerField.h"

class QButtonGroup;
class QDialog;
class QLayout;
class QLineEdit;
class QWidget;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// Gives a control its numeric id, by which tests and the dialog find it again.
template <class Control>
Control* WithId(Control* pControl, int nId)
{
    pControl->setObjectName(QString::number(nId));
    return pControl;
}

// A line edit found by its id that takes only what the pattern allows (digits by default).
QLineEdit* NumberEdit(QWidget* pParent, int nId, const char* pszPattern = "[0-9]*");

// The command dialogs' choice between replacing the queue (radio 1013, button id 0) and
// adding to it (1014, id 1), in an untitled frame added to the layout.
QButtonGroup* AddQueueModeRadios(QWidget* pParent, QLayout* pLayout);

// The confirm (id 1, the default) and cancel (id 2) buttons, right-aligned; no cancel
// button when its text is empty.
QLayout* ConfirmCancelButtons(QDialog* pDialog, const QString& confirm, const QString& cancel);

// Runs a dialog of the main window: modal to the strip only (the monitoring windows stay
// usable), centred on the desktop rather than on the thin strip, of fixed size like a
// dialog template. Returns its result.
int RunDialog(QDialog& dialog);

// Asks a question with "是" and "否", "否" the default and the answer to Escape; true for "是".
bool AskYesNo(QWidget* pOwner, const QString& question);

// Asks before a confirm runs controls ("是" / "否", "否" the default); true when the
// operator confirms. Else the run-count field gets the focus, its text selected, so that
// a count can be set or the dialog cancelled.
bool ConfirmControls(QLineEdit* pRunTimes, const QString& question);

// Reads one integer field on confirm. On a bad value: the framework's message, the focus
// on the field with its text selected, and false.
bool ReadIntegerControl(QLineEdit* pEdit, const IntegerField& field, int& nValue);
