// The station profile items of "参数设置": save the settings to a file, open one, and the
// last few again from "最近的配置".
#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

#include "core/AlarmLog.h"
#include "core/Notify.h"
#include "ui/FileChoice.h"
#include "ui/MainMenu.h"
#include "ui/QueltDlg.h"
#include "ui/StationProfile.h"

namespace {

// The QSettings key holding the recent profiles as absolute paths, newest first.
const QString kRecentKey = QStringLiteral("profiles/recent");

QStringList ProfileFilters()
{
    return {QCoreApplication::translate("CQueltDlg", "站点配置 (*.ini)"),
            QCoreApplication::translate("CQueltDlg", "所有文件 (*)")};
}

}  // namespace

void CQueltDlg::SetUpProfileCommands()
{
    m_Commands[ID_SAVE_PROFILE] = [this] { OnSaveProfile(); };
    m_Commands[ID_OPEN_PROFILE] = [this] { OnOpenProfile(); };
    // Without this submenu, UpdateRecentProfiles returns at once, so the submenu is attached
    // before the list is filled.
    if (QAction* pRecent = MenuAction(ID_RECENT_PROFILES))
        pRecent->setMenu(new QMenu(this));
    UpdateRecentProfiles();
}

void CQueltDlg::OnSaveProfile()
{
    const std::string path = ChooseFile(this, true, tr("保存配置"), ProfileFilters(), QStringLiteral("ini"));
    if (path.empty())
        return;
    std::string error;
    if (!SaveProfile(path, CurrentProfile(), error)) {
        ShowMessageBox(tr("配置未保存\n%1").arg(QString::fromStdString(error)).toStdString());
        return;
    }
    // A profile is remembered only after it has been written.
    RememberProfile(QFile::decodeName(path.c_str()));
}

void CQueltDlg::OnOpenProfile()
{
    const std::string path = ChooseFile(this, false, tr("打开配置"), ProfileFilters(), QStringLiteral("ini"));
    if (!path.empty())
        OpenProfile(QFile::decodeName(path.c_str()));
}

bool CQueltDlg::OpenProfile(const QString& path)
{
    // The file is loaded over a copy of the current settings and applied only on success, so a
    // failed load leaves the settings as they were.
    StationProfile profile = CurrentProfile();
    std::string error;
    if (!LoadProfile(QFile::encodeName(path).toStdString(), profile, error)) {
        ShowMessageBox(tr("配置未打开, 设置未改变\n%1").arg(QString::fromStdString(error)).toStdString());
        return false;
    }
    ApplyProfile(profile);
    AddAlarm(tr("已打开配置 %1").arg(path).toStdString());
    RememberProfile(path);
    RefreshStatusLine();
    return true;
}

void CQueltDlg::RememberProfile(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QSettings settings;
    QStringList recent = settings.value(kRecentKey).toStringList();
    // Removing the same absolute path first keeps one entry per file: with [a, b, c, d, e], saving
    // c gives [c, a, b, d, e], and a new f then gives [f, a, b, c, d] once cut to kRecentProfiles.
    recent.removeAll(absolute);
    recent.prepend(absolute);
    settings.setValue(kRecentKey, recent.mid(0, kRecentProfiles));
    UpdateRecentProfiles();
}

void CQueltDlg::UpdateRecentProfiles()
{
    QAction* pRecent = MenuAction(ID_RECENT_PROFILES);
    if (pRecent == nullptr || pRecent->menu() == nullptr)
        return;
    QMenu* pMenu = pRecent->menu();
    pMenu->clear();
    // The list is cut again here, so a longer stored list never shows more than kRecentProfiles
    // entries.
    const QStringList recent = QSettings().value(kRecentKey).toStringList().mid(0, kRecentProfiles);
    for (int i = 0; i < recent.size(); ++i) {
        const QString path = recent[i];
        QAction* pEntry = pMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(path));
        // The entries are named like AddCommand's actions so that MenuAction finds them, but each
        // opens its captured path directly rather than through m_Commands.
        pEntry->setObjectName(QString::number(ID_RECENT_PROFILE_FIRST + i));
        pEntry->setData(ID_RECENT_PROFILE_FIRST + i);
        connect(pEntry, &QAction::triggered, this, [this, path] { OpenProfile(path); });
    }
    // An empty list disables the submenu item.
    pRecent->setEnabled(!recent.isEmpty());
}
