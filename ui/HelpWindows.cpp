/*
 * Builds the two help windows: a top-level guide that renders the Markdown README from the
 * program's resources in a text browser, and a dialog that lists the program's keys in a read-only
 * table.
 */
#include "ui/HelpWindows.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <algorithm>
#include <iterator>
#include <QTableWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "dialog/DialogSupport.h"

// Qt::Window makes the guide a top-level window even when it is given a parent.
CUserGuide::CUserGuide(QWidget* pParent) : QWidget(pParent, Qt::Window), m_pText(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("UserGuide"));
    setWindowTitle(tr("使用说明"));
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_pText);
    // Links to outside pages open in the system's browser instead of replacing the guide.
    m_pText->setOpenExternalLinks(true);
    // The README as built into the program, its pictures beside it.
    m_pText->setSource(QUrl(QStringLiteral("qrc:/doc/README.md")), QTextDocument::MarkdownResource);
    // As large as reads well, within the desktop with room for its frame.
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    // For example, on a 1280×720 working area the size is min(820, 1152) = 820 by min(640, 576) =
    // 576.
    resize(std::min(820, desktop.width() * 9 / 10), std::min(640, desktop.height() * 8 / 10));
}

CShortcutsDlg::CShortcutsDlg(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle(tr("快捷键"));
    // QT_TR_NOOP only marks the texts for translation; they are translated when used, with tr in
    // this class's context. Key names stay as written.
    static const struct {
        const char* pszKey;
        const char* pszWhere;
        const char* pszDoes;
    } kKeys[] = {
        {"F1", QT_TR_NOOP("任何窗口"), QT_TR_NOOP("打开使用说明")},
        {"Esc / Enter", QT_TR_NOOP("主窗口 (菜单条)"), QT_TR_NOOP("结束运行, 同 软件退出 → 退出")},
        {"Esc", QT_TR_NOOP("信息窗口"), QT_TR_NOOP("隐藏该窗口 (从 信息窗口 菜单再打开)")},
        {"Enter", QT_TR_NOOP("接收窗口 / 发送窗口"), QT_TR_NOOP("隐藏该窗口")},
        {"End", QT_TR_NOOP("报文分析窗口的列表"), QT_TR_NOOP("跟随最新报文 (同 跟随最新)")},
    };
    // The row count comes from std::size(kKeys), so adding an entry adds a row.
    auto* pTable = new QTableWidget(static_cast<int>(std::size(kKeys)), 3, this);
    pTable->setHorizontalHeaderLabels({tr("按键"), tr("位置"), tr("作用")});
    pTable->verticalHeader()->hide();
    // The table is for reading only: cells cannot be edited.
    pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < pTable->rowCount(); ++r) {
        pTable->setItem(r, 0, new QTableWidgetItem(QString::fromUtf8(kKeys[r].pszKey)));
        pTable->setItem(r, 1, new QTableWidgetItem(tr(kKeys[r].pszWhere)));
        pTable->setItem(r, 2, new QTableWidgetItem(tr(kKeys[r].pszDoes)));
    }
    pTable->resizeColumnsToContents();
    pTable->horizontalHeader()->setStretchLastSection(true);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(pTable);
    pLayout->addLayout(ConfirmCancelButtons(this, tr("确认"), QString()));
    resize(520, 280);
}
