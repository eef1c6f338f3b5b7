/*
 * Builds the About dialog as a grid: the application icon in column 0, spanning four rows, beside
 * four text rows for the product name with its build version, the project, the licence and the
 * libraries with the running Qt version, and a button row spanning both columns below them.
 */
#include "ui/AboutDlg.h"

#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QtGlobal>

#include "dialog/DialogSupport.h"

// The icon comes from the application's compiled Qt resources and is drawn here at 48 by 48
// pixels.
QIcon AppIcon() { return QIcon(QStringLiteral(":/res/quelt.png")); }

CAboutDlg::CAboutDlg(QWidget* pParent) : QDialog(pParent)
{
    // The dialog's IDD number becomes its object name, the same way CChannelParam sets its own.
    setObjectName(QString::number(IDD));
    setWindowTitle(tr("关于 Quelt"));
    auto* pIcon = new QLabel(this);
    pIcon->setPixmap(AppIcon().pixmap(48, 48));
    auto* pProduct = new QLabel(tr("Quelt DNP3 主站规约调试 版本 %1").arg(QStringLiteral(QUELT_VERSION)), this);
    auto* pProject = new QLabel(tr("Quelt 项目：DNP3 (IEEE 1815) 主站与规约分析工具"), this);
    auto* pLicence = new QLabel(tr("许可：版权所有 © 2026 Quelt 开发者，保留一切权利"), this);
    // The libraries in this program, each under its own licence.
    auto* pLibraries =
        new QLabel(tr("使用的库：Qt %1 (LGPL-3.0)、libxcb (MIT)；quelt-decode 另用 libpcap (BSD-3-Clause)")
                       .arg(QString::fromLatin1(qVersion())),
                   this);
    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(pIcon, 0, 0, 4, 1, Qt::AlignTop);
    pLayout->addWidget(pProduct, 0, 1);
    pLayout->addWidget(pProject, 1, 1);
    pLayout->addWidget(pLicence, 2, 1);
    pLayout->addWidget(pLibraries, 3, 1);
    // A confirm label with an empty cancel label is passed; the row goes below the four text rows
    // and spans both columns.
    pLayout->addLayout(ConfirmCancelButtons(this, tr("确认"), QString()), 4, 0, 1, 2);
}
