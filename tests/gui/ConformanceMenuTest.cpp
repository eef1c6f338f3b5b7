// "发送命令" → "一致性测试…" against the demo's RTU while the engine polls it: the engine
// leaves the port for the run (the status line says so), the operator sees each check and
// can stop, and polling comes back afterwards with a fresh link reset.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Quelt.h"
#include "app/RunState.h"
#include "core/AlarmLog.h"
#include "gui/AppRun.h"
#include "gui/EventLoop.h"
#include "monitor/SendMessage.h"
#include "sim/DemoRtu.h"
#include "ui/ConformanceDlg.h"
#include "ui/ConformanceProgress.h"
#include "ui/QtShell.h"
#include "ui/QueltDlg.h"
#include "ui/StatusLine.h"

namespace {

const QString kLinkReset = QStringLiteral("=> 05 64 05 C0 ");

class ConformanceMenuTest : public SharedStateTest {
protected:
    void SetUp() override
    {
        SharedStateTest::SetUp();
        char dir[] = "/tmp/quelt-conformance-menu-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_Dir = dir;
    }
    void TearDown() override
    {
        if (!HasFailure())
            std::filesystem::remove_all(m_Dir);
        SharedStateTest::TearDown();
    }

    // Chooses the item, fills the dialog, and while the run goes on notes what the operator
    // sees; stopAt > 0 clicks 停止 once that check has begun.
    void RunFromTheMenu(CQueltDlg& dlg, const std::string& folder, int nStopAt)
    {
        QTimer watch;
        watch.setInterval(100);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* pProgress = qobject_cast<CConformanceProgress*>(QApplication::activeModalWidget());
            if (pProgress == nullptr)
                return;
            m_Seen.push_back(pProgress->m_pCheck->text().toStdString());
            if (pProgress->m_pInstruction->isVisible())
                m_Instruction = pProgress->m_pInstruction->text().toStdString();
            m_Status = dlg.StatusLine()->FullText().toStdString();
            if (nStopAt > 0 && pProgress->m_pCheck->text().startsWith(QStringLiteral("检查 %1 /").arg(nStopAt)) &&
                pProgress->m_pStop->isEnabled())
                pProgress->m_pStop->click();
        });
        watch.start();
        const bool bChoice = WithModalDialog<CConformanceDlg>(dlg.MenuAction(ID_CONFORMANCE), [&](CConformanceDlg& choice) {
            EXPECT_EQ(choice.m_pBinaryInputs->value(), 128);  // the settings' point counts
            EXPECT_EQ(choice.m_pSubset->currentText().toStdString(), "子集级别 2");
            choice.m_pControlPoints->setText(QStringLiteral("3"));
            choice.m_pFieldWait->setValue(30);  // the demo's RTU changes its inputs by itself
            choice.m_pRestart->setChecked(true);
            EXPECT_EQ(choice.m_pSelectTimeout->value(), 10);  // as the demo's RTU has it
            EXPECT_EQ(choice.m_pAnswerTime->value(), 2000);   // an RTU on TCP
            choice.m_pFolder->setText(QString::fromStdString(folder));
            choice.accept();
        });
        watch.stop();
        EXPECT_TRUE(bChoice);
        auto* pOutcome = dlg.findChild<QMessageBox*>(QStringLiteral("conformanceOutcome"));
        ASSERT_NE(pOutcome, nullptr);
        m_Outcome = pOutcome->text().toStdString();
        pOutcome->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the box is gone
        EXPECT_EQ(dlg.findChild<QMessageBox*>(QStringLiteral("conformanceOutcome")), nullptr);
    }

    std::string m_Dir;
    std::vector<std::string> m_Seen;
    std::string m_Status;
    std::string m_Outcome;
    std::string m_Instruction;
};

TEST_F(ConformanceMenuTest, TheRunTakesThePortFromPollingAndGivesItBack)
{
    CDemoRtu demo;
    std::string reason;
    ASSERT_TRUE(demo.StartOnTcp(CDemoRtu::DemoOptions(), reason)) << reason;
    SetAutoStart(true);
    CQtShell shell;
    shell.OnMainDialogUp = [&](CQueltDlg& dlg) {
        const auto resets = [] { return g_wndSend->m_editMsg->toPlainText().count(kLinkReset); };
        ASSERT_TRUE(ProcessEventsUntil([&] { return resets() >= 1; }, 20000));

        // Stopped at the fourth check: that one and the rest are incomplete.
        RunFromTheMenu(dlg, m_Dir + "/stopped", 4);
        EXPECT_NE(m_Outcome.find("有检查没有通过或没有完成"), std::string::npos) << m_Outcome;
        EXPECT_NE(m_Outcome.find("通过 2, 不通过 0, 不适用 1, 未完成 "), std::string::npos) << m_Outcome;
        EXPECT_NE(m_Status.find("一致性测试中, 常规召唤暂停"), std::string::npos) << m_Status;
        ASSERT_FALSE(m_Seen.empty());
        EXPECT_NE(m_Seen.back().find(": 确认用户数据的 FCB 交替 (link.fcb)"), std::string::npos) << m_Seen.back();

        // The whole run: every applicable check passes.
        m_Seen.clear();
        const int nResetsBefore = resets();
        RunFromTheMenu(dlg, m_Dir + "/whole", 0);
        EXPECT_NE(m_Outcome.find("所有适用的检查都通过了\n通过 37, 不通过 0, 不适用 3, 未完成 0"), std::string::npos)
            << m_Outcome;
        EXPECT_TRUE(std::any_of(m_Seen.begin(), m_Seen.end(), [](const std::string& seen) {
            return seen.ends_with(": 选择超时后的执行 (app.operate-too-late)");  // the one that waits longest
        }));
        EXPECT_EQ(m_Instruction, "现场操作: 请使 RTU 的一个遥信输入变位 (最多等待 30 秒)");
        // The run's frames were in the send window: the conformance check's own link reset.
        EXPECT_GT(resets(), nResetsBefore);
        std::ifstream report(m_Dir + "/whole/report.html");
        std::stringstream html;
        html << report.rdbuf();
        EXPECT_NE(html.str().find("<span class=\"pass\">通过 37</span>"), std::string::npos);
        EXPECT_GT(std::filesystem::file_size(m_Dir + "/whole/report.pdf"), 1000u);
        const std::vector<std::string> alarms = g_AlarmLog.Texts();
        EXPECT_NE(std::find(alarms.begin(), alarms.end(), "一致性测试开始, 常规召唤暂停"), alarms.end());
        EXPECT_NE(std::find(alarms.begin(), alarms.end(),
                            "一致性测试结束: 通过 37, 不通过 0, 不适用 3, 未完成 0; 报告 " + m_Dir + "/whole/report.html"),
                  alarms.end());

        // Polling is back: the engine resets the link anew and the status line says how it is.
        const int nResetsAfter = resets();
        EXPECT_TRUE(ProcessEventsUntil([&] { return resets() > nResetsAfter; }, 20000));
        EXPECT_TRUE(ProcessEventsUntil(
            [&] { return dlg.StatusLine()->FullText().contains(QStringLiteral("链路正常")); }, 20000))
            << dlg.StatusLine()->FullText().toStdString();
        dlg.reject();
    };
    theApp.InitInstance(shell);
    theApp.ExitInstance();
    SetAutoStart(false);
    demo.Stop();
}

}  // namespace
