#pragma once
// The class-assignment dialog: replace the queue or add to it, the group, the first and
// last point and the event class (none, 1, 2, 3) they go to, how many runs. A range past
// the points the RTU is configured with is refused here, naming the field.
#include <QDialog>

#include "commands/CommandQueue.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;

class CAssignClassCmd : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 161;
    explicit CAssignClassCmd(QWidget* pParent = nullptr);

    QString m_strTitle;

    void SetChoice(const ManualChoice& choice) { m_Choice = choice; }
    ManualChoice Choice() const { return m_Choice; }

    void accept() override;

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    ManualChoice m_Choice;
    QButtonGroup* m_pQueueMode;  // 1013, 1014
    QComboBox* m_pGroup;         // 1050
    QLineEdit* m_pStart;         // 1051
    QLineEdit* m_pStop;          // 1052
    QComboBox* m_pClass;         // 1053: none, 1, 2, 3
    QLineEdit* m_pRunTimes;      // 1012
};
