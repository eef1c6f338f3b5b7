#pragma once
// The run-mode dialog (template 137): automatic or manual enquiry, by class or by object,
// and whether the automatic start-up ends by enabling the RTU's unsolicited responses, of
// which classes. The call-mode and unsolicited choices matter only in automatic mode and
// are enabled only then.
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;

class CModeParam : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 137;
    explicit CModeParam(QWidget* pParent = nullptr);

    int m_nAskMode = -1;   // radios 1005 "自动问答" (0), 1004 "人工询问" (1)
    int m_nCallMode = -1;  // radios 1002 "按类别召唤" (0), 1003 "按对象召唤" (1)
    // Radios 1006 "禁止" (0) and 1007 "允许" (the classes of checks 1008 to 1010, bit n
    // class n); enabling none is disabling.
    int m_nUnsolClasses = 0;
    // Time-outs for slow lines: edits 1020 (link, ms), 1021 (answer, s; 0 from the scan
    // period) and 1022 (the RTU's select time-out, s).
    int m_nLinkTimeoutMs = 3000;
    int m_nAnswerTimeoutS = 0;
    int m_nSelectTimeoutS = 10;

    void accept() override;

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    void EnableCallMode();

    QRadioButton* m_pAuto;
    QRadioButton* m_pManual;
    QRadioButton* m_pByClass;
    QRadioButton* m_pByObject;
    QRadioButton* m_pUnsolOff;
    QRadioButton* m_pUnsolOn;
    QCheckBox* m_pUnsolClass[3];
    QLineEdit* m_pLinkTimeout;
    QLineEdit* m_pAnswerTimeout;
    QLineEdit* m_pSelectTimeout;
};
