#pragma once
// "一致性测试": what the RTU under test has and where the evidence goes. Its fields start
// from the settings in force (addresses, point counts, time convention, the line's answer
// time); the run starts when it is confirmed.
#include <QDialog>

#include "conform/Abilities.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

class CConformanceDlg : public QDialog {
    Q_OBJECT
public:
    CConformanceDlg(const RtuAbilities& configured, const QString& folder, QWidget* pParent = nullptr);

    // What was chosen; valid once the dialog was accepted.
    const RtuAbilities& Abilities() const { return m_Abilities; }
    QString Folder() const;

    QComboBox* m_pSubset;
    QSpinBox* m_pBinaryInputs;
    QSpinBox* m_pAnalogInputs;
    QSpinBox* m_pCounters;
    QLineEdit* m_pControlPoints;  // "0-3, 7"; empty: no control is operated
    QSpinBox* m_pSelectTimeout;
    QSpinBox* m_pAnswerTime;  // ms of silence that are no answer
    QCheckBox* m_pUnsolicited;
    QCheckBox* m_pTimeSync;
    QCheckBox* m_pUtcTime;
    QCheckBox* m_pLanTime;
    QCheckBox* m_pFreeze;
    QCheckBox* m_pSelfAddress;
    QCheckBox* m_pRestart;
    QSpinBox* m_pFieldWait;  // seconds the operator has to change an input; 0: not asked
    QLineEdit* m_pFolder;

    void accept() override;

private:
    void OnBrowse();

    RtuAbilities m_Abilities;
};
