#include "ui/FileChoice.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>

namespace {

// Qt's own icon provider reads a file to guess its type, and would block for ever on a
// FIFO in the folder shown; the name and the kind are enough to choose a capture file.
class CPlainIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override { return icon(info.isDir() ? Folder : File); }
    QString type(const QFileInfo& info) const override
    {
        if (info.isDir())
            return QStringLiteral("Folder");
        return info.suffix().isEmpty() ? QStringLiteral("File") : info.suffix() + QStringLiteral(" File");
    }
};

}  // namespace

std::string ChooseFile(QWidget* pOwner, bool bSave, const QString& caption, const QStringList& filters,
                       const QString& suffix)
{
    static QString s_LastFolder = QDir::homePath();
    CPlainIconProvider icons;
    QFileDialog dialog(pOwner, caption);
    dialog.setDirectory(s_LastFolder);
    dialog.setIconProvider(&icons);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setAcceptMode(bSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(bSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    if (bSave)
        dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString chosen = dialog.selectedFiles().constFirst();
    s_LastFolder = QFileInfo(chosen).absolutePath();
    return QFile::encodeName(chosen).toStdString();
}

