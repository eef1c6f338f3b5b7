#pragma once
// The conformance run under way: which check of how many, its name, the time since the
// start, what the operator is asked to do in the field, and a button that stops the run.
// The run goes on a thread of its own over the engine's port; the dialog closes itself when
// the run has ended and its evidence is written.
#include <QDialog>
#include <QElapsedTimer>

#include <atomic>
#include <string>
#include <thread>

#include "conform/Run.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

struct ConformOutcome {
    bool bRan = false;         // the port opened and the checks ran
    bool bEvidence = false;    // the report and the frames were written
    std::string Error;         // why not
    ConformRun Run;
};

class CConformanceProgress : public QDialog {
    Q_OBJECT
public:
    CConformanceProgress(int nPort, const RtuAbilities& abilities, const QString& folder, QWidget* pParent = nullptr);
    ~CConformanceProgress() override;

    // Once the dialog has closed itself.
    const ConformOutcome& Outcome() const { return m_Outcome; }

    QLabel* m_pCheck;
    QLabel* m_pElapsed;
    QLabel* m_pInstruction;
    QProgressBar* m_pBar;
    QPushButton* m_pStop;

    // Esc and the window's close button stop the run, as the button does; the dialog
    // closes when the run has ended.
    void reject() override;

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    void Start();
    void OnProgress(int nCheck, int nChecks, const QString& name);
    void OnInstruction(const QString& text, int nLimitS);
    void OnEnded();
    void ShowElapsed();

    int m_nPort;
    RtuAbilities m_Abilities;
    std::string m_Folder;
    ConformOutcome m_Outcome;  // written by the run's thread until it ends
    std::atomic<bool> m_bStop{false};
    std::thread m_Run;
    QElapsedTimer m_Since;
    QTimer* m_pTick;
};
