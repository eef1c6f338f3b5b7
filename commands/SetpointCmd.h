#pragma once
// The setpoint dialog (遥调): replace the queue or add to it, the point, the value and the
// analog output block that carries it (41.1 to 41.4), how many runs. A value the chosen
// block cannot carry as written is refused here, naming the block's range.
#include <QDialog>

#include "commands/CommandQueue.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;

class CSetpointCmd : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 160;
    explicit CSetpointCmd(QWidget* pParent = nullptr);

    QString m_strTitle;

    // The dialog's fields from the choice, and back once confirmed.
    void SetChoice(const ManualChoice& choice);
    ManualChoice Choice() const { return m_Choice; }

    void accept() override;

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    ManualChoice m_Choice;
    QButtonGroup* m_pQueueMode;
    QLineEdit* m_pPoint;     // 1015
    QLineEdit* m_pValue;     // 1040
    QComboBox* m_pVariation; // 1041: 41.1 to 41.4
    QLineEdit* m_pRunTimes;  // 1012
    QLabel* m_pAutoModeNote;
};
