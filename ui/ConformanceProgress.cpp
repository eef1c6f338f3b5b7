/*
 * Runs the conformance check on a thread of its own while the dialog shows its progress. The
 * thread starts when the dialog is first shown and calls RunConformanceOnPort with hooks; only if
 * the run took place does it also write the evidence. The hooks, and the end of the run, post
 * lambdas to the GUI thread with queued invokeMethod, so the widgets are changed only there.
 * Stopping goes through the atomic m_bStop, which the run polls through StopAsked. The dialog
 * accepts itself only in OnEnded, after joining the thread.
 */
#include "ui/ConformanceProgress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "conform/PortRun.h"

CConformanceProgress::CConformanceProgress(int nPort, const RtuAbilities& abilities, const QString& folder,
                                           QWidget* pParent)
    : QDialog(pParent),
      m_pCheck(new QLabel(tr("正在打开端口..."), this)),
      m_pElapsed(new QLabel(this)),
      m_pInstruction(new QLabel(this)),
      m_pBar(new QProgressBar(this)),
      m_pStop(new QPushButton(tr("停止"), this)),
      m_nPort(nPort),
      m_Abilities(abilities),
      m_Folder(folder.toStdString()),
      m_pTick(new QTimer(this))
{
    setWindowTitle(tr("一致性测试"));
    auto* pLayout = new QVBoxLayout(this);
    m_pCheck->setMinimumWidth(420);
    pLayout->addWidget(m_pCheck);
    pLayout->addWidget(m_pBar);
    pLayout->addWidget(m_pElapsed);
    m_pInstruction->setWordWrap(true);
    m_pInstruction->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    m_pInstruction->hide();
    pLayout->addWidget(m_pInstruction);
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch();
    pButtons->addWidget(m_pStop);
    pLayout->addLayout(pButtons);
    // Range 0..1 at value 0 until the first progress report gives the real number of checks.
    m_pBar->setRange(0, 1);
    m_pBar->setValue(0);
    // The button goes through the overridden reject, so it asks for a stop instead of closing the
    // dialog under a running thread.
    connect(m_pStop, &QPushButton::clicked, this, &CConformanceProgress::reject);
    connect(m_pTick, &QTimer::timeout, this, &CConformanceProgress::ShowElapsed);
    // m_Since is not started yet, so this shows "0:00" before the run.
    ShowElapsed();
}

CConformanceProgress::~CConformanceProgress()
{
    // Raising the flag first lets the run end early, and joining makes the destructor wait for the
    // thread that captured this. A std::thread that is still joinable when destroyed calls
    // std::terminate.
    m_bStop = true;
    if (m_Run.joinable())
        m_Run.join();
}

void CConformanceProgress::showEvent(QShowEvent* pEvent)
{
    QDialog::showEvent(pEvent);
    // showEvent can come more than once. Once started, m_Run is joinable, and once ended the
    // outcome is set, so Start runs only on the first show.
    if (!m_Run.joinable() && !m_Outcome.bRan && m_Outcome.Error.empty())
        Start();
}

void CConformanceProgress::Start()
{
    // The clock starts with the run; ticks every second refresh the elapsed line.
    m_Since.start();
    m_pTick->start(1000);
    m_Run = std::thread([this] {
        RunHooks hooks;
        hooks.StopAsked = [this] { return m_bStop.load(); };
        // The display name "name (id)" is built on the run's thread and captured by value, so the
        // posted lambda holds no reference to check after the hook returns.
        hooks.Progress = [this](int n, int nAll, const ConformCheck& check) {
            const QString name = QStringLiteral("%1 (%2)").arg(QString::fromUtf8(ConformText(check.pszName)),
                                                              QString::fromUtf8(check.pszId));
            QMetaObject::invokeMethod(this, [this, n, nAll, name] { OnProgress(n, nAll, name); }, Qt::QueuedConnection);
        };
        hooks.Instruct = [this](const std::string& text, int nLimitS) {
            const QString what = QString::fromStdString(text);
            QMetaObject::invokeMethod(this, [this, what, nLimitS] { OnInstruction(what, nLimitS); },
                                      Qt::QueuedConnection);
        };
        // m_Outcome is written only by this thread until OnEnded runs. OnEnded joins before
        // anything reads it.
        m_Outcome.bRan = RunConformanceOnPort(m_nPort, m_Abilities, hooks, m_Outcome.Run, m_Outcome.Error);
        if (m_Outcome.bRan)
            m_Outcome.bEvidence = WriteConformEvidence(m_Folder, m_Outcome.Run, m_Outcome.Error);
        // Posted last, after all writes to m_Outcome, so OnEnded finds the outcome complete.
        QMetaObject::invokeMethod(this, [this] { OnEnded(); }, Qt::QueuedConnection);
    });
}

void CConformanceProgress::OnProgress(int nCheck, int nChecks, const QString& name)
{
    m_pCheck->setText(tr("检查 %1 / %2: %3").arg(nCheck).arg(nChecks).arg(name));
    m_pBar->setRange(0, nChecks);
    // The bar shows checks finished: for check 3 of 10 it stands at 2 of 10.
    m_pBar->setValue(nCheck - 1);
    m_pInstruction->hide();  // an instruction belongs to the check that gave it
}

void CConformanceProgress::OnInstruction(const QString& text, int nLimitS)
{
    m_pInstruction->setText(tr("现场操作: %1 (最多等待 %2 秒)").arg(text).arg(nLimitS));
    m_pInstruction->show();
}

void CConformanceProgress::ShowElapsed()
{
    // For example, 125000 ms gives 125 s, which is shown as "2:05", with the seconds padded to two
    // digits.
    const qint64 nSeconds = m_Since.isValid() ? m_Since.elapsed() / 1000 : 0;
    m_pElapsed->setText(tr("已用 %1:%2").arg(nSeconds / 60).arg(nSeconds % 60, 2, 10, QLatin1Char('0')));
}

void CConformanceProgress::OnEnded()
{
    // OnEnded is the thread's last posted act, so this join only waits for its lambda to return.
    // After it, reject sees a thread that is not joinable.
    if (m_Run.joinable())
        m_Run.join();
    m_pTick->stop();
    QDialog::accept();
}

void CConformanceProgress::reject()
{
    // Not joinable means never started or already joined. Otherwise the stop is only asked for:
    // the button is disabled so further presses do nothing, and the dialog stays open until
    // OnEnded closes it with accept.
    if (!m_Run.joinable()) {  // never started, or ended
        QDialog::reject();
        return;
    }
    m_bStop = true;
    m_pStop->setEnabled(false);
    m_pStop->setText(tr("正在停止..."));
}
