// With --lang en every text the operator reads is English: menus, dialogs, captions, the
// status line, the analysis window and the alarm lines. Chinese stays the default.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QTreeWidget>

#include <string>

#include "commands/DispCommand.h"
#include "commands/QueltCmd.h"
#include "core/Config.h"
#include "core/EngineEvents.h"
#include "gui/AppRun.h"
#include "monitor/AlarmMessage.h"
#include "monitor/AnalysisWindow.h"
#include "monitor/EventWording.h"
#include "monitor/LoadQueltData.h"
#include "monitor/RecvMessage.h"
#include "monitor/ResultMessage.h"
#include "monitor/SendMessage.h"
#include "response/QueltHandler.h"
#include "ui/AboutDlg.h"
#include "ui/AlarmExportDlg.h"
#include "ui/ChannelParam.h"
#include "ui/ConformanceDlg.h"
#include "ui/ConformanceProgress.h"
#include "ui/HelpWindows.h"
#include "ui/MainMenu.h"
#include "ui/ModeParam.h"
#include "ui/QtShell.h"
#include "ui/QueltDlg.h"
#include "ui/RTUDialog.h"
#include "ui/StatusLine.h"
#include "ui/Translations.h"

namespace {

// Counts as CJK any UTF-16 unit in three ranges: U+2E80 through U+9FFF (the CJK radicals up to the
// end of the unified ideographs, kana included), the compatibility ideographs U+F900–U+FAFF, and
// the halfwidth and fullwidth forms U+FF00–U+FFEF. So a fullwidth colon or comma is caught as well
// as a Han character, while the arrow U+2192 in an English alarm line lies below U+2E80 and
// passes.
bool IsCjk(QChar ch)
{
    const char16_t c = ch.unicode();
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// The texts of a window that hold a CJK character, each with where it was found.
class ChineseFinder {
public:
    // Counts every text it is given, empty ones included, and records a text once, with its place,
    // at the first CJK character; the early return keeps a long Chinese text from being listed
    // once per character.
    void Check(const QString& where, const QString& text)
    {
        ++m_nTexts;
        for (const QChar ch : text)
            if (IsCjk(ch)) {
                m_Found << where + QStringLiteral(": ") + text;
                return;
            }
    }

    // Walks a menu and, through each action that opens a submenu, that submenu as well,
    // lengthening the place with " > " and the item's text so that a finding names its path;
    // separators are checked as empty texts.
    void Menu(const QString& where, const QMenu& menu)
    {
        Check(where, menu.title());
        for (const QAction* pAction : menu.actions()) {
            Check(where, pAction->text());
            if (pAction->menu() != nullptr)
                Menu(where + QStringLiteral(" > ") + pAction->text(), *pAction->menu());
        }
    }

    // Checks the window's title and every descendant widget that findChildren returns, hidden ones
    // included: the tooltip of each, then the text that each kind of widget shows. The place is
    // the class name, so two windows of one class share it.
    void Window(const QWidget& window)
    {
        const QString where = window.metaObject()->className();
        Check(where, window.windowTitle());
        for (const QWidget* pWidget : window.findChildren<QWidget*>()) {
            Check(where, pWidget->toolTip());
            if (const auto* pLabel = qobject_cast<const QLabel*>(pWidget))
                Check(where, pLabel->text());
            if (const auto* pButton = qobject_cast<const QAbstractButton*>(pWidget))
                Check(where, pButton->text());
            if (const auto* pGroup = qobject_cast<const QGroupBox*>(pWidget))
                Check(where, pGroup->title());
            if (const auto* pEdit = qobject_cast<const QLineEdit*>(pWidget))
                Check(where, pEdit->placeholderText());
            if (const auto* pCombo = qobject_cast<const QComboBox*>(pWidget))
                for (int i = 0; i < pCombo->count(); ++i)
                    Check(where, pCombo->itemText(i));
            if (const auto* pView = qobject_cast<const QAbstractItemView*>(pWidget); pView && pView->model())
                Model(where, *pView->model());
        }
    }

    // Texts lets a test prove the finder saw something; Found is empty when no checked text held a
    // CJK character, and otherwise lists one finding per line.
    int Texts() const { return m_nTexts; }
    std::string Found() const { return m_Found.join(QLatin1Char('\n')).toStdString(); }

private:
    // Header labels of every column, then the cells of at most the first 50 rows, so rows past the
    // fiftieth of a long table go unseen.
    void Model(const QString& where, const QAbstractItemModel& model)
    {
        for (int c = 0; c < model.columnCount(); ++c)
            Check(where, model.headerData(c, Qt::Horizontal).toString());
        for (int r = 0; r < std::min(model.rowCount(), 50); ++r)
            for (int c = 0; c < model.columnCount(); ++c)
                Check(where, model.index(r, c).data().toString());
    }

    int m_nTexts = 0;
    QStringList m_Found;
};

// English is installed after the base fixture's own SetUp; a failure to install aborts the test
// there instead of letting it pass on Chinese texts.
class EnglishTest : public PtyAppTest {
protected:
    void SetUp() override
    {
        PtyAppTest::SetUp();
        std::string problem;
        ASSERT_TRUE(InstallLanguage(*qApp, Language::ENGLISH, problem)) << problem;
    }
    // Chinese is put back before the base fixture tears down, so the tests that follow see the
    // default language; a problem while restoring it is not checked.
    void TearDown() override
    {
        std::string problem;
        InstallLanguage(*qApp, Language::CHINESE, problem);
        PtyAppTest::TearDown();
    }
};

// Opens a modal dialog from the menu and looks at all of it.
template <class Dialog>
void LookAtDialog(CQueltDlg& dlg, int nMenuId, ChineseFinder& finder)
{
    // Triggers the menu action, inspects the dialog while it is up, and rejects it so the modal
    // run returns; the menu id goes into the failure message, which tells which dialog never
    // appeared.
    EXPECT_TRUE(WithModalDialog<Dialog>(dlg.MenuAction(nMenuId), [&](Dialog& dialog) {
        finder.Window(dialog);
        dialog.reject();
    })) << nMenuId;
}

TEST_F(EnglishTest, MenusDialogsWindowsAndTheStatusLineSayNothingInChinese)
{
    RunQuelt([&](CQueltDlg& dlg) {
        ChineseFinder finder;
        // Each top-level popup is walked under the place "menu"; bar entries without a menu are
        // not looked at.
        for (const QAction* pPopup : dlg.findChild<QMenuBar*>()->actions())
            if (pPopup->menu() != nullptr)
                finder.Menu(QStringLiteral("menu"), *pPopup->menu());
        finder.Check(QStringLiteral("status line"), dlg.StatusLine()->FullText());
        // The strip and the six monitoring windows are inspected whether they are shown or not.
        for (QWidget* pWindow : std::initializer_list<QWidget*>{&dlg, g_wndRecv, g_wndSend, g_wndResult, g_wndAlarm,
                                                                 g_wndCapture, g_wndAnalysis})
            finder.Window(*pWindow);
        LookAtDialog<CChannelParam>(dlg, ID_CHANNEL_PARAM, finder);
        LookAtDialog<CRTUDialog>(dlg, ID_RTU_PARAM, finder);
        LookAtDialog<CModeParam>(dlg, ID_MODE_PARAM, finder);
        LookAtDialog<CQueltCmd>(dlg, 32817, finder);  // select and operate: every field shown
        LookAtDialog<CQueltCmd>(dlg, 32791, finder);
        LookAtDialog<CDispCommand>(dlg, ID_SHOW_QUEUE, finder);
        LookAtDialog<CAlarmExportDlg>(dlg, ID_EXPORT_ALARMS, finder);
        LookAtDialog<CConformanceDlg>(dlg, ID_CONFORMANCE, finder);
        CConformanceProgress progress(COM2, RtuAbilities{}, QStringLiteral("/tmp/unused"), &dlg);  // never shown: no run
        finder.Window(progress);
        LookAtDialog<CShortcutsDlg>(dlg, ID_HELP_KEYS, finder);
        LookAtDialog<CAboutDlg>(dlg, ID_HELP_ABOUT, finder);
        // The guide is a non-modal window, so only its title is checked once the action shows it.
        dlg.MenuAction(ID_HELP_GUIDE)->trigger();
        finder.Check(QStringLiteral("guide"), dlg.UserGuide()->windowTitle());

        EXPECT_EQ(finder.Found(), "");
        EXPECT_GT(finder.Texts(), 300);  // the finder saw the windows, not an empty shell

        // The words themselves, as an English-reading engineer meets them.
        QStringList titles;
        for (const QAction* pPopup : dlg.findChild<QMenuBar*>()->actions())
            titles << pPopup->text();
        // Joining with '|' compares the order of the top-level menus as well as their words, and a
        // single failure prints all seven.
        EXPECT_EQ(titles.join(QLatin1Char('|')).toStdString(), "Settings|Commands|Windows|Display|Capture|Exit|Help");
        EXPECT_EQ(dlg.MenuAction(32817)->text().toStdString(), "Control: select and operate");
        EXPECT_EQ(dlg.MenuAction(ID_RECORD)->text().toStdString(), "Start recording (pcapng)...");
        // The whole status line is compared; only the device path comes from the fixture's m_Com2,
        // so the rest of the wording and the zero counters are fixed.
        EXPECT_EQ(dlg.StatusLine()->FullText().toStdString(),
                  "COM2 " + m_Com2.Device() + " 1200,8,N,1  |  Manual requests  |  Link not reset  |  "
                  "Requests 0  Answers 0  Time-outs 0  CRC faults 0");
    });
}

TEST_F(EnglishTest, AlarmLinesAreEnglish)
{
    // Three commands shared by the exact table and by the sweep below; the expected lines show the
    // relay command's point 5 worded as "close".
    const CommandItem select = RelayCommand(fc::SELECT, 5, false, 500);
    const CommandItem operate = RelayCommand(fc::OPERATE, 5, false, 500);
    const CommandItem setpoint = SetpointCommand(fc::SELECT, 3, 2, 12.5);
    using Outcome = ev::ControlOutcome;
    // Each entry pairs an event with the exact English line that AlarmText must give. The two
    // Indication rows show how a bit index is worded: 9 reads IIN2.1 and 4 reads IIN1.4.
    const struct {
        EngineEvent event;
        const char* line;
    } cases[] = {
        {ev::PortNotOpened{1, "/dev/ttyS1", "No such file or directory"},
         "Port not open: COM2 /dev/ttyS1 (No such file or directory)"},
        {ev::TcpConnectFailed{"Connection refused", 5}, "TCP connection failed: Connection refused, retrying in 5 s"},
        {ev::OtherStation{10, 3246}, "Frame not for this station: src 10 → dest 3246"},
        {ev::LinkFailed{true}, "Link layer failed ! RTU refused (NACK), resetting the link"},
        {ev::ResponseDropped{ev::ResponseDropped::Why::SEQUENCE_GAP},
         "Response segments out of sequence, response abandoned !"},
        {ev::DelayMeasured{true, 12, 140, 64}, "Delay measurement: round trip 140 ms, RTU turnaround 12 ms, one-way delay 64 ms"},
        {ev::Indication{9, {0xC0, 0x01, 0x1E, 0x05, 0x06}}, "RTU does not know the object(IIN2.1): READ 30.5"},
        {ev::Indication{4, {}}, "RTU needs time(IIN1.4): unsolicited"},
        {Outcome{select, Outcome::Result::SUCCEEDED}, "Control select succeeded ! point=5 close"},
        {Outcome{operate, Outcome::Result::FAILED_STATUS, {}, 4}, "Control operate failed ! point=5 close status=4"},
        {Outcome{operate, Outcome::Result::OPERATE_CANCELLED, Outcome::Cancel::SELECT_REFUSED_BY_IIN, 0, 13},
         "Control select refused: RTU configuration corrupt(IIN2.5), operate cancelled ! point=5 close"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AlarmText(c.event), c.line);

    // Every kind of alarm the engine raises, in every variant the wording knows: none Chinese.
    std::vector<EngineEvent> all = {ev::TcpConnected{"192.0.2.10:20000"}, ev::TcpLost{"reset"}, ev::ReceiveOverflow{},
                                    ev::LinkFailed{false}, ev::SegmentsDropped{}, ev::AppFailed{},
                                    ev::DelayMeasured{false}, ev::DelayMeasured{true, 12, -1, 0}};
    // Three ResponseDropped reasons that are not in the exact table are added, so more wordings of
    // a dropped response are swept.
    for (auto why : {ev::ResponseDropped::Why::NO_FIR, ev::ResponseDropped::Why::WRONG_SEQUENCE,
                     ev::ResponseDropped::Why::FIR_IN_CONTINUATION})
        all.push_back(ev::ResponseDropped{why});
    // Raises each bit index from 0 to 15, which by the mapping above covers both indication
    // octets, each time with one fixed set of header octets.
    for (int nBit = 0; nBit < 16; ++nBit)
        all.push_back(ev::Indication{nBit, {0xC3, 0x01, 0x3C, 0x02, 0x06}});
    // Three commands under three function codes give nine commands. Each gets five results, a late
    // success, an unanswered send and six cancellations, 13 outcomes in all, or 117 together; the
    // list then holds 8 + 3 + 16 + 117 = 144 events.
    for (const CommandItem& sent : {select, operate, setpoint})
        for (const std::uint8_t byFunc : {fc::SELECT, fc::OPERATE, fc::DIRECT_OPERATE}) {
            CommandItem command = sent;
            // Overriding byFunc runs the setpoint and relay commands through the select, operate
            // and direct operate wording alike.
            command.byFunc = byFunc;
            for (auto result : {Outcome::Result::SUCCEEDED, Outcome::Result::FAILED_STATUS, Outcome::Result::MISMATCH,
                                Outcome::Result::REFUSED_BY_IIN, Outcome::Result::TIMED_OUT})
                all.push_back(Outcome{command, result, {}, 2, 9});
            all.push_back(Outcome{command, Outcome::Result::SUCCEEDED, {}, 0, -1, 3300});  // late
            all.push_back(Outcome{command, Outcome::Result::SENT_UNANSWERED});
            for (auto cancel : {Outcome::Cancel::SELECT_STATUS, Outcome::Cancel::SELECT_REFUSED_BY_IIN,
                                Outcome::Cancel::SELECT_MISMATCH, Outcome::Cancel::SELECT_LATE,
                                Outcome::Cancel::SELECT_UNANSWERED, Outcome::Cancel::SELECT_EXPIRED})
                all.push_back(Outcome{command, Outcome::Result::OPERATE_CANCELLED, cancel, 2, 9});
        }
    ChineseFinder finder;
    for (const EngineEvent& event : all)
        finder.Check(QStringLiteral("alarm"), QString::fromStdString(AlarmText(event)));
    // An event line from SoeLine is swept as well, under its own place name.
    finder.Check(QStringLiteral("event"), QString::fromStdString(SoeLine(0, 7, 1)));
    EXPECT_EQ(finder.Found(), "");
}

}  // namespace
