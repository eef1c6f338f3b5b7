#pragma once
// The manual-command dialog (template 135): replace the queue or add to it, how many runs,
// and for the control commands the point, close or trip, the relay time and the rest of the
// control relay output block: the operation, pulse count, off time and clear bit.
#include <QDialog>

#include "commands/CommandQueue.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class CQueltCmd : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 135;
    explicit CQueltCmd(QWidget* pParent = nullptr);

    int m_nPointIdx = 0;      // edit 1015, 0 to 1024
    int m_nRunTimes = 1;      // edit 1012, 0 to 1024; 0 runs endlessly
    int m_nQueueMode = 0;     // radios 1013 replace (0), 1014 add (1)
    int m_nCloseTripSel = 0;  // list 1016: "合" (0), "分" (1), "无" (2)
    long m_lRelayMs = 0;      // edit 1017, 0 to 60000
    int m_nOperationSel = 0;  // list 1030: no operation, pulse on, pulse off, latch on, latch off
    int m_nCount = 1;         // edit 1031, 1 to 255
    long m_lOffMs = 0;        // edit 1032, 0 to 60000
    bool m_bClear = false;    // check 1033
    int m_bCtrlFields = 0;    // point, action and relay time usable
    int m_bClassFields = 0;   // the event classes usable (checks 1034 to 1036)
    std::uint8_t m_byClasses = 0x0E;  // bit n: class n
    QString m_strTitle;

    ManualChoice Choice() const;
    void SetChoice(const ManualChoice& choice);

    void accept() override;

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    QLineEdit* m_pPoint;
    QLineEdit* m_pRunTimes;
    QButtonGroup* m_pQueueMode;
    QComboBox* m_pCloseTrip;
    QLineEdit* m_pRelayMs;
    QComboBox* m_pOperation;
    QLineEdit* m_pCount;
    QLineEdit* m_pOffMs;
    QCheckBox* m_pClear;
    QCheckBox* m_pClass[3];
    QLabel* m_pClassLabel;  // the classes are shown only for the command that takes them
    QLabel* m_pAutoModeNote;  // shown in automatic mode, where the queue is kept but not sent
};
