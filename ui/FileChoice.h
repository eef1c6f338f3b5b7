#pragma once
// The file dialogs of the menu commands.
#include <QString>
#include <QStringList>

#include <string>

class QWidget;

// A save dialog (the suffix added to a bare name, replacing a file confirmed) or an open
// dialog, owned by the main window, captioned with the menu item that opened it, in the
// folder last used (at first the home folder). The chosen path, empty when cancelled.
std::string ChooseFile(QWidget* pOwner, bool bSave, const QString& caption, const QStringList& filters,
                       const QString& suffix);
