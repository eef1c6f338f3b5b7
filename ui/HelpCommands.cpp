// The "帮助" commands of the main window: the user guide (also F1, from any window of the
// program), the keyboard shortcuts and the about box.
#include <QAction>
#include <QKeySequence>

#include "dialog/DialogSupport.h"
#include "ui/HelpWindows.h"
#include "ui/QueltDlg.h"

void CQueltDlg::SetUpHelpCommands()
{
    m_Commands[ID_HELP_GUIDE] = [this] { OnUserGuide(); };
    m_Commands[ID_HELP_KEYS] = [this] { OnShortcuts(); };
    m_Commands[ID_HELP_ABOUT] = [this] { OnAbout(); };
    if (QAction* pGuide = MenuAction(ID_HELP_GUIDE)) {
        pGuide->setShortcut(QKeySequence::HelpContents);
        pGuide->setShortcutContext(Qt::ApplicationShortcut);
    }
}

void CQueltDlg::OnUserGuide()
{
    // A window of its own, not the strip's child: it stays while the operator works.
    if (!m_pGuide)
        m_pGuide = std::make_unique<CUserGuide>();
    m_pGuide->show();
    m_pGuide->raise();
    m_pGuide->activateWindow();
}

void CQueltDlg::OnShortcuts()
{
    CShortcutsDlg dlg(this);
    RunDialog(dlg);
}
