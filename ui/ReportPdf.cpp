/*
 * Lays the conformance report's HTML out with QTextDocument and prints it to report.pdf in the
 * given folder: A4 portrait, 15 mm margins, 150 dpi. Success is judged afterwards from the size of
 * the file.
 */
#include "ui/ReportPdf.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include "conform/Run.h"
#include "core/Translate.h"

bool WriteConformPdf(const std::string& folder, const ConformRun& run, std::string& error)
{
    const QString path = QDir(QFile::decodeName(folder.c_str())).filePath(QStringLiteral("report.pdf"));
    QPdfWriter pdf(path);
    pdf.setTitle(QString::fromStdString(run.RtuIdentity));
    pdf.setCreator(QStringLiteral("Quelt " QUELT_VERSION));
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                  QPageLayout::Millimeter));
    pdf.setResolution(150);
    QTextDocument document;
    document.setHtml(QString::fromStdString(ConformReportHtml(run)));
    document.print(&pdf);
    // QPdfWriter says nothing of a file it could not write: look at what is there.
    if (QFile(path).size() <= 0) {
        error = lang::Fill(lang::translate("Conformance", "无法写入 %1"), path.toStdString());
        return false;
    }
    return true;
}
