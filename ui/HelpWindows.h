#pragma once
// "帮助": the user guide (the README shipped inside the program) in a window of its own,
// and the keyboard shortcuts.
#include <QDialog>
#include <QWidget>

class QTextBrowser;

// The guide: one window, shown again and raised when asked for again.
class CUserGuide : public QWidget {
    Q_OBJECT
public:
    explicit CUserGuide(QWidget* pParent = nullptr);
    QTextBrowser* Text() const { return m_pText; }

private:
    QTextBrowser* m_pText;
};

// The keys the program answers, in a table.
class CShortcutsDlg : public QDialog {
    Q_OBJECT
public:
    explicit CShortcutsDlg(QWidget* pParent = nullptr);
};
