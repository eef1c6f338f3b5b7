// "发送命令" → "一致性测试…": the RTU checked against IEEE 1815 over the engine's port. The
// engine leaves the port for the run and comes back to it after, as at start; the other
// port's channel and the monitoring windows go on meanwhile.
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

#include "app/Channels.h"
#include "conform/PortRun.h"
#include "core/AlarmLog.h"
#include "core/Config.h"
#include "core/Notify.h"
#include "dialog/DialogSupport.h"
#include "ui/ConformanceDlg.h"
#include "ui/ConformanceProgress.h"
#include "ui/QueltDlg.h"
#include "ui/ReportPdf.h"

namespace {

// A new folder for each run's evidence, under the home folder.
QString DefaultEvidenceFolder()
{
    return QDir::home().filePath(QStringLiteral("quelt-conformance/") +
                                 QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
}

// What the RTU has as the settings say now, with what the operator chose last time for
// what the settings do not know.
RtuAbilities OfferedAbilities(int nPort, const RtuAbilities* pLast)
{
    RtuAbilities offered = ConfiguredAbilities(nPort);
    if (pLast != nullptr) {
        offered.nSubsetLevel = pLast->nSubsetLevel;
        offered.ControlPoints = pLast->ControlPoints;
        offered.nSelectTimeoutS = pLast->nSelectTimeoutS;
        offered.bUnsolicited = pLast->bUnsolicited;
        offered.bTimeSync = pLast->bTimeSync;
        offered.bLanTime = pLast->bLanTime;
        offered.bFreeze = pLast->bFreeze;
        offered.bSelfAddress = pLast->bSelfAddress;
        offered.bRestart = pLast->bRestart;
        offered.nFieldWaitS = pLast->nFieldWaitS;
    }
    return offered;
}

}  // namespace

void CQueltDlg::SetUpConformanceCommand()
{
    m_Commands[ID_CONFORMANCE] = [this] { OnConformance(); };
}

void CQueltDlg::OnConformance()
{
    const int nPort = g_nComPort;
    if (nPort != COM1 && nPort != COM2)
        return;
    CConformanceDlg choice(OfferedAbilities(nPort, m_pLastConformance.get()), DefaultEvidenceFolder(), this);
    if (RunDialog(choice) != QDialog::Accepted)
        return;
    m_pLastConformance = std::make_unique<RtuAbilities>(choice.Abilities());

    SuspendEngine();
    AddAlarm(tr("一致性测试开始, 常规召唤暂停").toStdString());
    RefreshStatusLine();
    CConformanceProgress progress(nPort, choice.Abilities(), choice.Folder(), this);
    RunDialog(progress);
    ResumeEngine();
    RefreshStatusLine();

    const ConformOutcome& outcome = progress.Outcome();
    if (!outcome.bRan) {
        AddAlarm(outcome.Error);
        ShowMessageBox(outcome.Error);
        return;
    }
    const QString summary = QString::fromStdString(ConformSummary(outcome.Run));
    const QString report = QDir(choice.Folder()).filePath(QStringLiteral("report.html"));
    if (!outcome.bEvidence) {
        AddAlarm(tr("一致性测试结束: %1; 报告未能写出: %2").arg(summary, QString::fromStdString(outcome.Error)).toStdString());
        ShowMessageBox(tr("报告未能写出\n%1").arg(QString::fromStdString(outcome.Error)).toStdString());
        return;
    }
    std::string pdfError;
    if (!WriteConformPdf(choice.Folder().toStdString(), outcome.Run, pdfError))
        AddAlarm(pdfError);
    const QString verdict = outcome.Run.bStopped ? tr("一致性测试被停止") : tr("一致性测试结束");
    AddAlarm(tr("%1: %2; 报告 %3").arg(verdict, summary, report).toStdString());
    auto* pBox = new QMessageBox(outcome.Run.Passed() ? QMessageBox::Information : QMessageBox::Warning, verdict,
                                 tr("%1\n%2\n\n报告: %3").arg(outcome.Run.Passed() ? tr("所有适用的检查都通过了")
                                                                                   : tr("有检查没有通过或没有完成"),
                                                              summary, report),
                                 QMessageBox::Close, this);
    pBox->setObjectName(QStringLiteral("conformanceOutcome"));
    pBox->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* pOpen = pBox->addButton(tr("打开报告"), QMessageBox::AcceptRole);
    connect(pOpen, &QPushButton::clicked, this, [report] { QDesktopServices::openUrl(QUrl::fromLocalFile(report)); });
    pBox->adjustSize();  // on the desktop's middle like the dialogs, not over the thin strip
    pBox->move(QGuiApplication::primaryScreen()->availableGeometry().center() - pBox->rect().center());
    pBox->open();
}
