#include <gtest/gtest.h>

#include <variant>

#include "commands/CommandQueue.h"
#include "commands/CommandTable.h"
#include "core/EngineEvents.h"
#include "core/Config.h"
#include "core/EngineStatus.h"
#include "core/ResponseList.h"
#include "proto/FunctionCodes.h"
#include "core/AlarmLog.h"
#include "support/EngineFixture.h"
#include "support/Frames.h"
#include "support/Hex.h"

namespace {

const std::string kLinkFailure = "链路层通讯失败 ！";
const std::string kAppFailure = "应用层通信失败 !";

// The objects of every response handed on, as hex.
std::vector<std::string> TakeListed();

}  // namespace

// The engine against an RTU played by the test: it acknowledges link requests and
// answers every request with an empty response, and records what the master asked.
class PollCycleTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ClearResponses();
        CommandQueue().Reset();
        CommandQueue().ResetLastControl();
    }
    void TearDown() override
    {
        ClearResponses();
        CommandQueue().Reset();
        EngineTest::TearDown();
    }

    // One poll step's worth: 100 ms later, one engine cycle, the RTU's answers.
    void Cycle()
    {
        m_Clock.Advance(100);
        m_pEngine->OnCycle();
        Serve();
    }
    void RunFor(int nSeconds)
    {
        for (int i = 0; i < nSeconds * 10; ++i)
            Cycle();
    }
    // Runs until n more requests were seen (at most a simulated hour).
    void RunUntilRequests(std::size_t n)
    {
        const std::size_t nTarget = m_Requests.size() + n;
        for (int i = 0; i < 36000 && m_Requests.size() < nTarget; ++i)
            Cycle();
    }
    std::vector<std::string> TakeRequests()
    {
        std::vector<std::string> requests;
        requests.swap(m_Requests);
        return requests;
    }

    void Serve()
    {
        std::vector<std::vector<std::uint8_t>> frames;
        frames.swap(m_pEngine->Frames);
        for (const std::vector<std::uint8_t>& frame : frames) {
            const std::uint8_t byCtrl = frame[3];
            if ((byCtrl & 0x40) == 0 || !m_bRtuAlive)
                continue;  // a secondary frame of the master, or a silent RTU
            switch (byCtrl & 0x0F) {
            case 0:
                m_bLinkLost = false;
                ++m_nLinkResets;
                Feed(RtuFrame(0x00));  // ACK
                break;
            case 9:
                Feed(RtuFrame(0x0B));  // link status
                break;
            case 3:
                if (m_bLinkLost) {  // restarted: refused, or ignored, until reset
                    if (m_bNackWhenLost)
                        Feed(RtuFrame(0x01));
                    break;
                }
                Feed(RtuFrame(0x00));
                [[fallthrough]];
            case 4:
                OnRequest(FrameUserData(frame));
                break;
            default:
                break;
            }
        }
    }

    void OnRequest(const std::vector<std::uint8_t>& segment)
    {
        const std::uint8_t byAppCtrl = segment.at(1);
        const std::uint8_t bySeq = byAppCtrl & 0x0F;
        m_Requests.push_back(ToHex({segment.begin() + 2, segment.end()}));
        m_AppCtrls.push_back(byAppCtrl);
        if (segment.at(2) == 0x00) {
            // A confirm of the first of two fragments lets the second one go.
            if (m_bSecondDue && bySeq == m_bySecondAfter) {
                m_bSecondDue = false;
                SendResponse(static_cast<std::uint8_t>(0x40 | ((bySeq + 1) & 0x0F)), "1E 02 01 01 00 01 00 01 02 00");
            }
            return;  // confirms get no response
        }
        if (!m_bAnswer || !fc::IsAnswered(segment.at(2)))
            return;  // no acknowledgement asked: none given
        if (m_nDropAnswers > 0) {
            --m_nDropAnswers;  // lost on the line
            return;
        }
        if (m_nCutAnswers > 0) {  // its last octets lost on the line
            --m_nCutAnswers;
            const std::uint8_t byTh = static_cast<std::uint8_t>(0xC0 | (m_byRtuTpSeq++ & 0x3F));
            const std::string frame = RtuFrame(0x44, ToHex({byTh, static_cast<std::uint8_t>(0xC0 | bySeq), 0x81, 0, 0}));
            Feed(frame.substr(0, frame.size() - 3 * 3));
            return;
        }
        if (m_bTwoFragments) {  // FIR and CON, the rest after the confirm
            m_bSecondDue = true;
            m_bySecondAfter = bySeq;
            SendResponse(static_cast<std::uint8_t>(0xA0 | bySeq), "1E 02 01 00 00 00 00 01 01 00");
            return;
        }
        std::string echo;  // a select or operate is answered with its objects and a status
        if (segment.at(2) == fc::COLD_RESTART)
            echo = "34 01 07 01 02 00";  // wait 2 s (52.1)
        if (segment.at(2) == 0x03 || segment.at(2) == 0x04) {
            std::vector<std::uint8_t> objects(segment.begin() + 3, segment.end());
            objects.at(5) = static_cast<std::uint8_t>(objects.at(5) + m_nEchoIndexDelta);
            objects.back() = m_byControlStatus;
            echo = ToHex(objects);
        }
        const std::uint8_t byCtrl = static_cast<std::uint8_t>(0xC0 | bySeq | (m_bCon ? 0x20 : 0));
        if (m_nHoldAnswers > 0) {  // answered only once the next request has come
            --m_nHoldAnswers;
            m_Held.emplace_back(byCtrl, echo);
            return;
        }
        for (const auto& [byHeldCtrl, heldEcho] : m_Held)
            SendResponse(byHeldCtrl, heldEcho);
        m_Held.clear();
        SendResponse(byCtrl, echo);
    }
    void SendResponse(std::uint8_t byAppCtrl, const std::string& objects)
    {
        const std::uint8_t byTh = static_cast<std::uint8_t>(0xC0 | (m_byRtuTpSeq++ & 0x3F));
        Feed(RtuFrame(0x44, ToHex({byTh, byAppCtrl, 0x81, m_byIin1, 0x00}) + (objects.empty() ? "" : " " + objects)));
    }

    // The operator's read of class 1 goes out, and its answer is awaited; returns its
    // sequence.
    std::uint8_t AwaitRead()
    {
        g_nAskMode = ASK_MANUAL;
        if (g_EngineStatus.Read().health == LinkHealth::NOT_RESET)
            ResetLink();
        m_pEngine->Frames.clear();
        CommandQueue().Queue(*FindMenuCommand(32791), ManualChoice{});
        for (int i = 0; i < 100 && m_pEngine->Frames.empty(); ++i) {
            m_Clock.Advance(100);
            m_pEngine->OnCycle();
        }
        EXPECT_EQ(m_pEngine->Frames.size(), 1u);
        const std::vector<std::uint8_t> data =
            m_pEngine->Frames.empty() ? std::vector<std::uint8_t>{} : FrameUserData(m_pEngine->Frames.front());
        m_pEngine->Frames.clear();
        Sent();
        return data.size() >= 2 ? data[1] & 0x0F : 0;  // after the transport header
    }
    // The RTU sends one application fragment in as many segments as it needs; the engine
    // takes each in with a cycle of its own.
    void DeliverFragment(const std::vector<std::uint8_t>& fragment)
    {
        for (const std::string& frame : FragmentFrames(fragment)) {
            Feed(frame);
            m_pEngine->OnCycle();
        }
        m_pEngine->OnCycle();  // a confirm due for the fragment before goes first
    }
    // The application octets of the frames the engine wrote (control, function, objects),
    // after two more cycles: one to hand a due confirm down, one to write it.
    std::vector<std::string> Written()
    {
        m_pEngine->OnCycle();
        m_pEngine->OnCycle();
        std::vector<std::vector<std::uint8_t>> frames;
        frames.swap(m_pEngine->Frames);
        Sent();
        std::vector<std::string> written;
        for (const std::vector<std::uint8_t>& frame : frames) {
            const std::vector<std::uint8_t> data = FrameUserData(frame);
            if (!data.empty())
                written.push_back(ToHex({data.begin() + 1, data.end()}));
        }
        return written;
    }
    // The read went out again: its answer failed. Cycles the engine.
    bool RetrySent()
    {
        const std::vector<std::string> written = Written();
        return std::any_of(written.begin(), written.end(),
                           [](const std::string& s) { return s.size() > 3 && s.substr(3) == "01 3C 02 06"; });
    }
    // Nothing is awaited: beyond the answer's time-out no retry goes out.
    bool AwaitsNothing()
    {
        m_Clock.AdvanceSeconds(3 * std::max(g_nScanPeriod.load(), 2) + 1);
        m_pEngine->OnCycle();
        return !RetrySent();
    }
    // The answer to the read with this sequence is still awaited: it is taken now.
    bool TakesAnswer(std::uint8_t bySeq)
    {
        ClearResponses();
        DeliverFragment({static_cast<std::uint8_t>(0xC0 | (bySeq & 0x0F)), 0x81, 0x00, 0x00, 0x01, 0x02, 0x01, 0x00,
                         0x00, 0x00, 0x00, 0x81});
        ResponseElement element;
        return PopResponse(element);
    }
    // The link frames (as hex) that carry one application fragment, 249 octets a segment.
    std::vector<std::string> FragmentFrames(const std::vector<std::uint8_t>& fragment)
    {
        std::vector<std::string> frames;
        for (std::size_t nPos = 0; nPos < fragment.size(); nPos += 249) {
            const std::size_t n = std::min<std::size_t>(249, fragment.size() - nPos);
            std::vector<std::uint8_t> segment(n + 1);
            segment[0] = static_cast<std::uint8_t>((m_byRtuTpSeq++ & 0x3F) | (nPos == 0 ? 0x40 : 0) |
                                                   (nPos + n == fragment.size() ? 0x80 : 0));
            std::copy_n(fragment.begin() + static_cast<long>(nPos), n, segment.begin() + 1);
            frames.push_back(RtuFrame(0x44, ToHex(segment)));
        }
        return frames;
    }

    bool m_bRtuAlive = true;
    bool m_bLinkLost = false;     // the RTU restarted: its link is not reset
    int m_nLinkResets = 0;
    bool m_bNackWhenLost = true;  // it refuses confirmed frames then, or ignores them
    bool m_bAnswer = true;
    bool m_bCon = false;
    bool m_bTwoFragments = false;
    int m_nDropAnswers = 0;
    int m_nCutAnswers = 0;
    std::uint8_t m_byIin1 = 0x00;
    std::uint8_t m_byControlStatus = 0x00;
    int m_nEchoIndexDelta = 0;  // a control echoed for another point
    int m_nHoldAnswers = 0;
    std::vector<std::pair<std::uint8_t, std::string>> m_Held;
    bool m_bSecondDue = false;
    std::uint8_t m_bySecondAfter = 0;
    std::uint8_t m_byRtuTpSeq = 0;
    std::vector<std::string> m_Requests;  // function code and objects, as hex
    std::vector<std::uint8_t> m_AppCtrls;
};

TEST_F(PollCycleTest, AutomaticByClassStartsWithTheStartupSequenceThenBatches)
{
    g_nAskMode = ASK_AUTO;
    RunUntilRequests(11 + 6);
    std::vector<std::string> requests = TakeRequests();
    ASSERT_EQ(requests.size(), 17u);
    EXPECT_EQ(requests[8].substr(0, 14), "02 32 01 07 01");  // the time varies
    requests[8] = "time sync";
    const std::vector<std::string> expected = {
        "01 50 01 06", "15 3C 04 06", "15 3C 03 06", "15 3C 02 06", "02 50 01 00 07 07 00",
        "01 01 01 06", "01 1E 02 06", "17", "time sync", "07 14 01 06", "01 15 01 06",
        // the first batch: class 1, 2, 1, 2, 1, 3
        "01 3C 02 06", "01 3C 03 06", "01 3C 02 06", "01 3C 03 06", "01 3C 02 06", "01 3C 04 06"};
    EXPECT_EQ(requests, expected);
    // Every response reached the response list in the element format.
    ResponseElement element;
    ASSERT_TRUE(PopResponse(element));
    EXPECT_EQ(ToHex(element), "04 00 00 00");
}

TEST_F(PollCycleTest, ByObjectAndThePeriodicRequests)
{
    g_nAskMode = ASK_AUTO;
    g_nCallMode = CALL_BY_OBJECT;
    m_Clock.SetLocal({2026, 12, 10, 10, 7, 20, 0});
    CreateEngine();
    RunUntilRequests(11 + 3);
    std::vector<std::string> requests = TakeRequests();
    ASSERT_EQ(requests.size(), 14u);
    EXPECT_EQ(std::vector<std::string>(requests.begin() + 11, requests.end()),
              (std::vector<std::string>{"01 3C 02 06", "01 02 01 06", "01 20 02 06"}));
    // A minute on, the static reads come first in a batch. The counters, read in the quarter
    // hour that began at 10:00, come again at 10:15 and not before.
    RunFor(60);
    requests = TakeRequests();
    const auto at = std::find(requests.begin(), requests.end(), "01 01 01 06");
    ASSERT_NE(at, requests.end());
    EXPECT_EQ(*(at + 1), "01 1E 02 06");
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "07 14 01 06"), 0);
    m_Clock.SetLocal({2026, 12, 10, 10, 14, 58, 0});
    RunFor(1);
    EXPECT_EQ(std::count(m_Requests.begin(), m_Requests.end(), "07 14 01 06"), 0);
    TakeRequests();
    RunFor(10);
    EXPECT_EQ(std::count(m_Requests.begin(), m_Requests.end(), "07 14 01 06"), 1);
}

TEST_F(PollCycleTest, ManualQueueRunsTheRunCountAndEachControlGoesToItsOwnPoint)
{
    // Two select-and-execute entries and a read, run twice: each control carries the block
    // of its own entry, and each ends in one line of its own, in the order they went out.
    g_nAskMode = ASK_MANUAL;
    ManualChoice choice;
    choice.nPoint = 5;
    choice.nRunTimes = 2;
    choice.lRelayMs = 1000;
    CommandQueue().Queue(*FindMenuCommand(32817), choice);  // point 5, close
    choice.nQueueMode = 1;
    choice.nPoint = 6;
    choice.nCloseTrip = 1;
    choice.lRelayMs = 500;
    CommandQueue().Queue(*FindMenuCommand(32817), choice);  // point 6, trip
    CommandQueue().Queue(*FindMenuCommand(32791), choice);  // class 1

    RunFor(30);
    const std::string select5 = "03 0C 01 28 01 00 05 00 40 01 E8 03 00 00 00 00 00 00 00";
    const std::string operate5 = "04 0C 01 28 01 00 05 00 40 01 E8 03 00 00 00 00 00 00 00";
    const std::string select6 = "03 0C 01 28 01 00 06 00 80 01 F4 01 00 00 00 00 00 00 00";
    const std::string operate6 = "04 0C 01 28 01 00 06 00 80 01 F4 01 00 00 00 00 00 00 00";
    const std::vector<std::string> run = {select5, operate5, select6, operate6, "01 3C 02 06"};
    std::vector<std::string> expected = run;
    expected.insert(expected.end(), run.begin(), run.end());
    EXPECT_EQ(TakeRequests(), expected);
    const std::vector<std::string> outcomes = {"遥控选点成功 ! 点号=5 合", "遥控执行成功 ! 点号=5 合",
                                               "遥控选点成功 ! 点号=6 分", "遥控执行成功 ! 点号=6 分"};
    std::vector<std::string> alarms = outcomes;
    alarms.insert(alarms.end(), outcomes.begin(), outcomes.end());
    EXPECT_EQ(g_AlarmLog.Texts(), alarms);
    EXPECT_EQ(CommandQueue().RunCount(), 0);
    // The control dialogs preset the last control sent.
    EXPECT_EQ(CommandQueue().LastControl(), (CtrlCommand{6, 1, 500}));
}

TEST_F(PollCycleTest, LoopFlagRunsEndlesslyAndDroppedItemsAreNotSent)
{
    g_nAskMode = ASK_MANUAL;
    CommandQueue().Load({{5, 20, 1},   // a direct operate of no relay or setpoint: removed unsent
                         {22, 0, 0},   // removed unsent
                         {2, 60, 1},   // a write of no known object: removed unsent
                         {1, 60, 3}},
                        0);  // endless
    g_nScanPeriod = 1;  // the dialog's least, and what it says
    RunFor(9);
    EXPECT_EQ(TakeRequests(), std::vector<std::string>(8, "01 3C 03 06"));  // at 1, 2, ... 8 s
    EXPECT_TRUE(CommandQueue().RunsEndlessly());
}

TEST_F(PollCycleTest, ARestartIsWaitedForAsTheRtuAsksThenTheLinkIsResetBeforeAnythingMore)
{
    g_nAskMode = ASK_MANUAL;
    CommandQueue().Load({CommandItem{fc::COLD_RESTART}, CommandItem{fc::READ, 80, 1}}, 1);
    RunUntilRequests(1);
    EXPECT_EQ(TakeRequests(), std::vector<std::string>{"0D"});
    const int nResets = m_nLinkResets;
    RunFor(1);
    EXPECT_EQ(TakeRequests(), std::vector<std::string>{}) << "the RTU is restarting: nothing is asked";
    EXPECT_EQ(m_nLinkResets, nResets);
    RunFor(2);
    EXPECT_EQ(m_nLinkResets, nResets + 1) << "the wait is over: the link is reset first";
    EXPECT_EQ(TakeRequests(), std::vector<std::string>{"01 50 01 06"});
    EXPECT_EQ(g_AlarmLog.Texts(), (std::vector<std::string>{"RTU冷启动: 等待 2000 ms 后复位链路", "RTU重启等待结束, 复位链路"}));
}

TEST_F(PollCycleTest, RequestsWithoutAcknowledgementAwaitNothingAndTheNextGoesAtOnce)
{
    g_nAskMode = ASK_MANUAL;
    CommandQueue().Queue(*FindMenuCommand(32869), ManualChoice{});  // freeze, no acknowledgement
    ManualChoice add;
    add.nQueueMode = 1;
    CommandQueue().Queue(*FindMenuCommand(32870), add);  // freeze and clear, no acknowledgement
    CommandQueue().Queue(*FindMenuCommand(32868), add);  // freeze and clear
    CommandQueue().Queue(*FindMenuCommand(32816), add);  // the frozen counters
    RunUntilRequests(4);
    EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"08 14 00 06", "0A 14 00 06", "09 14 00 06", "01 15 01 06"}));
    RunFor(10);
    EXPECT_EQ(RecvText().find("Receiving TimeOut"), std::string::npos) << "no answer was awaited";
    EXPECT_TRUE(g_AlarmLog.Texts().empty());
}

TEST_F(PollCycleTest, DelayMeasurementFromTheMenuIsSentAsFunction23)
{
    g_nAskMode = ASK_MANUAL;
    CommandQueue().Queue(*FindMenuCommand(32801), ManualChoice{});  // "延时测量(52.1)"
    RunUntilRequests(1);
    EXPECT_EQ(TakeRequests(), std::vector<std::string>{"17"});
}

TEST_F(PollCycleTest, ConfirmGoesFirstEchoesTheResponseAndLeavesTheRequestSequence)
{
    g_nAskMode = ASK_MANUAL;
    m_bCon = true;
    ManualChoice add;
    add.nQueueMode = 1;
    CommandQueue().Queue(*FindMenuCommand(32791), add);  // class 1
    CommandQueue().Queue(*FindMenuCommand(32817), add);  // select and operate
    RunUntilRequests(6);
    const std::vector<std::string> requests = TakeRequests();
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_EQ(requests[1], "00");
    EXPECT_EQ(requests[2].substr(0, 2), "03");
    EXPECT_EQ(requests[4].substr(0, 2), "04");
    // Request 0, its confirm 0; the select 1, its confirm 1; the operate the select's + 1,
    // as a strict RTU wants it.
    EXPECT_EQ(m_AppCtrls, (std::vector<std::uint8_t>{0xC0, 0xC0, 0xC1, 0xC1, 0xC2, 0xC2}));
}

TEST_F(PollCycleTest, UnsolicitedResponseIsConfirmedWithItsOwnSequenceAndItsEventsPlaced)
{
    for (const int nMode : {ASK_MANUAL, ASK_AUTO}) {
        g_nAskMode = nMode;
        CreateEngine();
        RunFor(4);  // the link is reset
        TakeRequests();
        m_AppCtrls.clear();
        // The null unsolicited response of an RTU's start: FIR, FIN, CON, UNS, sequence 3.
        Feed(RtuFrame(0x44, "C0 F3 82 80 00"));
        RunFor(1);
        // Once, in between the polls of automatic mode.
        const std::vector<std::string> requests = TakeRequests();
        ASSERT_EQ(std::count(requests.begin(), requests.end(), "00"), 1) << nMode;
        const auto at = std::find(requests.begin(), requests.end(), "00") - requests.begin();
        EXPECT_EQ(m_AppCtrls.at(static_cast<std::size_t>(at)), 0xD3) << nMode;
        if (nMode == ASK_MANUAL) {
            EXPECT_TRUE(TakeListed().empty()) << "nothing to place";
        }
    }
    // Events while none is enabled: not confirmed, so that they stay at the RTU for the polls.
    g_nAskMode = ASK_MANUAL;
    CreateEngine();
    RunFor(4);
    m_AppCtrls.clear();
    TakeListed();
    const std::string events = "82 00 00 02 02 17 01 05 00 81 10 27 00 00 00 00";
    Feed(RtuFrame(0x44, "C1 F4 " + events));
    RunFor(1);
    EXPECT_EQ(std::count(m_AppCtrls.begin(), m_AppCtrls.end(), 0xD4), 0);
    EXPECT_TRUE(TakeListed().empty());
    // Once enabled, events are gone from the RTU once confirmed: they are placed, once; a
    // repeat whose confirm was lost is confirmed again and not placed twice.
    CommandItem enable{fc::ENABLE_UNSOLICITED, 60, 0};
    enable.byClasses = 0x0E;
    CommandQueue().Load({enable}, 1);
    RunUntilRequests(1);
    EXPECT_EQ(TakeRequests(), std::vector<std::string>{"14 3C 02 06 3C 03 06 3C 04 06"});
    for (int nCopy = 0; nCopy < 2; ++nCopy) {
        Feed(RtuFrame(0x44, std::string(nCopy == 0 ? "C2" : "C3") + " F4 " + events));
        RunFor(1);
        EXPECT_EQ(m_AppCtrls.back(), 0xD4) << nCopy;
    }
    const auto listed = TakeListed();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "02 02 17 01 05 00 81 10 27 00 00 00 00"), 1);
}

TEST_F(PollCycleTest, SilentRtuGivesThreeLinkAlarmsThenOneApplicationAlarmAndRecovers)
{
    g_nAskMode = ASK_AUTO;
    RunUntilRequests(11);
    TakeRequests();
    g_AlarmLog.Clear();  // the start-up's delay measurement said its result
    // An unanswered request fails the link after its time-out; so do both repeats. The
    // link resets that follow fail silently.
    m_bRtuAlive = false;
    RunFor(60);
    EXPECT_EQ(g_AlarmLog.Texts(),
              (std::vector<std::string>{kLinkFailure, kLinkFailure, kLinkFailure, kAppFailure}));
    EXPECT_EQ(g_EngineStatus.Read().health, LinkHealth::FAILED);

    // The RTU comes back, not restarted: link reset, then the polls go on where they were.
    g_AlarmLog.Clear();
    m_bRtuAlive = true;
    m_bAnswer = true;
    TakeRequests();
    RunUntilRequests(3);
    const std::vector<std::string> requests = TakeRequests();
    ASSERT_GE(requests.size(), 1u);
    EXPECT_EQ(requests.front().substr(0, 5), "01 3C");
    EXPECT_TRUE(g_AlarmLog.Texts().empty());
}

// The engine's own way out: typed events, for any listener, in the order they happened.
TEST_F(PollCycleTest, AListenerHearsTheEngineInTypedEvents)
{
    struct Recorder : IEngineListener {
        std::vector<std::string> Heard;
        void OnEngineEvent(const EngineEvent& event) override
        {
            if (const auto* pLink = std::get_if<ev::LinkFailed>(&event))
                Heard.push_back(pLink->bRefused ? "link refused" : "link failed");
            else if (std::holds_alternative<ev::AppFailed>(event))
                Heard.push_back("application failed");
        }
    } recorder;
    g_nAskMode = ASK_AUTO;
    RunUntilRequests(11);
    AddEngineListener(&recorder);
    m_bRtuAlive = false;
    RunFor(60);
    RemoveEngineListener(&recorder);
    EXPECT_EQ(recorder.Heard, (std::vector<std::string>{"link failed", "link failed", "link failed",
                                                        "application failed"}));
}

// Manual mode with nothing more to ask: the status follows the RTU's answer to the link
// reset, not the next request, which may never come.
TEST_F(PollCycleTest, StatusTurnsNormalWithTheLinkResetTheRtuAnswersAfterAFailure)
{
    g_nAskMode = ASK_MANUAL;
    RunFor(4);  // the link is reset
    m_bRtuAlive = false;
    CommandQueue().Queue(*FindMenuCommand(32791), ManualChoice{});  // one read of class 1
    const auto appFailures = [] {
        const std::vector<std::string> texts = g_AlarmLog.Texts();
        return std::count(texts.begin(), texts.end(), kAppFailure);
    };
    for (int i = 0; i < 600 && appFailures() == 0; ++i)
        Cycle();
    ASSERT_EQ(appFailures(), 1);
    EXPECT_EQ(g_EngineStatus.Read().health, LinkHealth::FAILED);
    m_bRtuAlive = true;
    const int nResets = m_nLinkResets;
    for (int i = 0; i < 600 && m_nLinkResets == nResets; ++i)
        Cycle();
    Cycle();
    EXPECT_EQ(g_EngineStatus.Read().health, LinkHealth::NORMAL) << "the RTU answered the reset";
    EXPECT_EQ(TakeRequests(), std::vector<std::string>{}) << "and nothing more was asked of it";
}

// The operator sets another RTU address that nothing answers (the RTU here stays 54): the
// status never says the link is fine for it.
TEST_F(PollCycleTest, AnotherRtuAddressIsNotResetUntilThatStationAnswers)
{
    g_nAskMode = ASK_MANUAL;
    RunFor(4);
    EXPECT_EQ(g_EngineStatus.Read().health, LinkHealth::NORMAL);
    g_nRtuAddress = 55;
    RunFor(10);
    EXPECT_EQ(g_EngineStatus.Read().health, LinkHealth::FAILED) << "its link resets go unanswered";
    g_nRtuAddress = 54;
    RunFor(10);
    EXPECT_EQ(g_EngineStatus.Read().health, LinkHealth::NORMAL);
}

TEST_F(PollCycleTest, StatusBoardCountsTheExchangesAndFollowsTheRtu)
{
    const EngineCounts zero = g_EngineStatus.Read().counts;
    auto counts = [&zero] { return CountsSince(g_EngineStatus.Read().counts, zero); };
    EXPECT_TRUE(g_EngineStatus.Read().bEngine);
    EXPECT_TRUE(g_EngineStatus.Read().bPortOpen);
    EXPECT_EQ(g_EngineStatus.Read().health, LinkHealth::NOT_RESET);

    g_nAskMode = ASK_AUTO;
    RunUntilRequests(11);  // the start-up sequence, each request answered
    Cycle();
    EXPECT_EQ(g_EngineStatus.Read().health, LinkHealth::NORMAL);
    EXPECT_EQ(counts(), (EngineCounts{11, 11, 0, 0}));

    std::vector<std::uint8_t> spoilt = FromHex(RtuFrame(0x44, "C0 C0 81 00 00"));
    spoilt.back() ^= 0x01;
    Feed(ToHex(spoilt));
    Feed("05 64 03 44");  // no frame is this short
    EXPECT_EQ(counts().nCrcFailures, 2u);

    // Silent: the line reads failed with the first link failure, not once the application
    // has given up; it stays so, with the time of the last answer, while the link resets
    // go unanswered.
    RunUntilRequests(1);
    const std::time_t tLastAnswer = Now();
    g_AlarmLog.Clear();
    m_bRtuAlive = false;
    for (int i = 0; i < 100 && g_AlarmLog.Texts().empty(); ++i) {
        Cycle();
        if (g_AlarmLog.Texts().empty()) {
            EXPECT_EQ(g_EngineStatus.Read().health, LinkHealth::NORMAL) << i;
        }
    }
    ASSERT_EQ(g_AlarmLog.Texts(), std::vector<std::string>{kLinkFailure});
    EXPECT_EQ(g_EngineStatus.Read().health, LinkHealth::FAILED) << "with the alarm";
    RunFor(60);
    EXPECT_EQ(g_EngineStatus.Read().health, LinkHealth::FAILED);
    EXPECT_EQ(g_EngineStatus.Read().tLastAnswer, tLastAnswer);
    const EngineCounts silent = counts();
    EXPECT_GE(silent.nTimeOuts, 3u);
    EXPECT_EQ(silent.nAnswers, 12u);

    m_bRtuAlive = true;
    RunUntilRequests(2);
    Cycle();
    EXPECT_EQ(g_EngineStatus.Read().health, LinkHealth::NORMAL);
    const EngineCounts back = counts();
    EXPECT_GT(back.nAnswers, silent.nAnswers);
    RunFor(10);  // polls answered: no more time-outs
    EXPECT_GT(counts().nAnswers, back.nAnswers);
    EXPECT_EQ(counts().nTimeOuts, back.nTimeOuts);

    // A lost connection takes the link down with it.
    m_pLine->Close();
    Cycle();
    EXPECT_FALSE(g_EngineStatus.Read().bPortOpen);
    EXPECT_EQ(g_EngineStatus.Read().health, LinkHealth::FAILED);

    m_pEngine.reset();
    EXPECT_FALSE(g_EngineStatus.Read().bEngine);
}

TEST_F(PollCycleTest, SettingTheComputersClockBackOrOnNeitherStopsPollingNorFiresTimeOuts)
{
    g_nAskMode = ASK_AUTO;
    m_Clock.SetLocal({2026, 12, 10, 10, 7, 0, 0});
    CreateEngine();
    RunUntilRequests(11 + 6);  // the start-up sequence and a first batch
    const EngineCounts before = g_EngineStatus.Read().counts;
    for (const int nHours : {-1, +2}) {
        TakeRequests();
        g_AlarmLog.Clear();
        m_Clock.StepCalendar(nHours * 3'600'000LL);
        RunFor(10);
        const std::vector<std::string> requests = TakeRequests();
        // A batch every 3 s goes on; the counters are read in the new quarter hour the
        // calendar shows, once; the clock (every 300 s) is not due.
        EXPECT_GE(std::count(requests.begin(), requests.end(), "01 3C 02 06"), 6) << nHours;
        EXPECT_EQ(std::count(requests.begin(), requests.end(), "07 14 01 06"), 1) << nHours;
        EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                                [](const std::string& r) { return r.rfind("02 32", 0) == 0; }),
                  0)
            << nHours;
        EXPECT_TRUE(g_AlarmLog.Texts().empty()) << nHours;
    }
    EXPECT_EQ(CountsSince(g_EngineStatus.Read().counts, before).nTimeOuts, 0u);
}

TEST_F(PollCycleTest, LostAnswerIsAskedForAgainAndThePollsGoOn)
{
    g_nAskMode = ASK_AUTO;
    RunUntilRequests(11);  // the start-up sequence
    RunUntilRequests(1);   // class 1
    TakeRequests();
    g_AlarmLog.Clear();
    m_nDropAnswers = 1;
    RunUntilRequests(3);
    // The read whose answer was lost, the same read again, then the batch goes on.
    EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"01 3C 03 06", "01 3C 03 06", "01 3C 02 06"}));
    EXPECT_EQ(g_AlarmLog.Texts(), std::vector<std::string>{kLinkFailure});
}

TEST_F(PollCycleTest, AnswerCutShortCostsOneTryAndTheNextAnswerIsTaken)
{
    g_nAskMode = ASK_MANUAL;
    CommandQueue().Queue(*FindMenuCommand(32791), ManualChoice{});  // class 1
    m_nCutAnswers = 1;
    RunFor(20);
    // The cut frame waits for octets that never come; the answer to the second try must
    // not be taken as its end.
    EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"01 3C 02 06", "01 3C 02 06"}));
    EXPECT_EQ(g_AlarmLog.Texts(), std::vector<std::string>{kLinkFailure});
    EXPECT_EQ(TakeListed().size(), 1u);
}

TEST_F(PollCycleTest, LongResponseAtTheDefaultLineSpeedIsWaitedForWhileItFlows)
{
    // 2048 octets in nine frames take about 22 s at 1200 bit/s, far beyond the 9 s
    // response time-out; every frame of the answer restarts the wait.
    g_nAskMode = ASK_MANUAL;
    m_bAnswer = false;
    CommandQueue().Queue(*FindMenuCommand(32796), ManualChoice{});  // all analogs
    RunUntilRequests(1);
    std::vector<std::uint8_t> fragment(2048, 0x00);
    fragment[0] = static_cast<std::uint8_t>(0xC0 | (m_AppCtrls.back() & 0x0F));
    fragment[1] = 0x81;
    std::string line;
    for (const std::string& frame : FragmentFrames(fragment))
        line += frame + " ";
    const std::vector<std::uint8_t> octets = FromHex(line);
    for (std::size_t nPos = 0; nPos < octets.size(); nPos += 12) {  // 12 octets a poll step
        m_Clock.Advance(100);
        const auto first = octets.begin() + static_cast<long>(nPos);
        Feed(ToHex({first, first + static_cast<long>(std::min<std::size_t>(12, octets.size() - nPos))}));
        m_pEngine->OnCycle();
        Serve();
    }
    RunFor(1);
    EXPECT_EQ(TakeRequests(), std::vector<std::string>{"01 1E 02 06"}) << "asked once";
    EXPECT_TRUE(g_AlarmLog.Texts().empty());
    const auto listed = TakeListed();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].size(), 3u * 2044 - 1);
}

TEST_F(PollCycleTest, SpoiltFrameWhileNothingIsAwaitedFailsNoRequest)
{
    g_nAskMode = ASK_MANUAL;
    RunFor(4);  // the link is reset; nothing to ask
    std::vector<std::uint8_t> spoilt = FromHex(RtuFrame(0x44, "C0 C0 81 00 00"));
    spoilt.back() ^= 0x01;
    Feed(ToHex(spoilt));
    CommandQueue().Queue(*FindMenuCommand(32791), ManualChoice{});  // class 1
    RunFor(5);
    EXPECT_EQ(TakeRequests(), std::vector<std::string>{"01 3C 02 06"});
    EXPECT_TRUE(g_AlarmLog.Texts().empty());
    EXPECT_EQ(RecvText().find("Receiving Error"), std::string::npos);
    EXPECT_EQ(TakeListed().size(), 1u);
}

TEST_F(PollCycleTest, ControlOrFreezeWhoseAnswerIsLostIsNeverSentAgain)
{
    // Sent again, an operate could operate twice and a freeze would move the moment the
    // counters were frozen: the IIN are read instead.
    g_nAskMode = ASK_MANUAL;
    for (const int nMenuId : {32808, 32812}) {  // operate; freeze the 32-bit counters
        ManualChoice choice;
        choice.nPoint = 3;
        CommandQueue().Queue(*FindMenuCommand(nMenuId), choice);
        m_nDropAnswers = 1;
        RunUntilRequests(2);
        RunFor(1);
        const std::vector<std::string> requests = TakeRequests();
        ASSERT_EQ(requests.size(), 2u) << nMenuId;
        EXPECT_EQ(requests[0].substr(0, 2), nMenuId == 32808 ? "04" : "07") << nMenuId;
        EXPECT_EQ(requests[1], "01 50 01 06") << nMenuId;
    }
}

TEST_F(PollCycleTest, OperateFollowsOnlyAGoodEchoOfItsSelect)
{
    const struct {
        const char* what;
        std::uint8_t byStatus;
        int nIndexDelta;
        int nDrop;
        std::vector<std::string> functions;  // of the requests sent
        std::vector<std::string> alarms;
    } cases[] = {
        {"echo with status 0", 0, 0, 0, {"03", "04"}, {"遥控选点成功 ! 点号=5 合", "遥控执行成功 ! 点号=5 合"}},
        {"refused", 4, 0, 0, {"03"},
         {"遥控选点失败 ! 点号=5 合 状态=4", "遥控选点返校状态 4, 遥控执行已取消 ! 点号=5 合"}},
        {"another point echoed", 0, 1, 0, {"03"},
         {"遥控选点失败 ! 点号=5 合 返校不符", "遥控选点返校不符, 遥控执行已取消 ! 点号=5 合"}},
        {"no echo", 0, 0, 1, {"03", "01"},
         {kLinkFailure, "遥控选点超时 ! 点号=5 合", "遥控选点无返校, 遥控执行已取消 ! 点号=5 合"}},
    };
    g_nAskMode = ASK_MANUAL;
    for (const auto& c : cases) {
        CreateEngine();
        g_AlarmLog.Clear();
        TakeRequests();
        m_byControlStatus = c.byStatus;
        m_nEchoIndexDelta = c.nIndexDelta;
        m_nDropAnswers = c.nDrop;
        ManualChoice choice;
        choice.nPoint = 5;
        CommandQueue().Queue(*FindMenuCommand(32817), choice);  // select and operate
        RunFor(20);
        std::vector<std::string> functions;
        for (const std::string& request : TakeRequests())
            functions.push_back(request.substr(0, 2));
        EXPECT_EQ(functions, c.functions) << c.what;
        EXPECT_EQ(g_AlarmLog.Texts(), c.alarms) << c.what;
    }
}

TEST_F(PollCycleTest, RtuThatLostItsLinkStateGetsALinkResetAndTheControlGoesThrough)
{
    // Refused with a NACK, the select was never taken: the link is reset at once and the
    // same select goes again, one control with one outcome. Ignored without a NACK, it
    // may have been taken: the link is reset, the IIN are read, and the operate is not sent.
    g_nAskMode = ASK_MANUAL;
    const struct {
        bool bNack;
        std::vector<std::string> functions;  // of the requests the RTU took
        std::vector<std::string> alarms;
    } cases[] = {
        {true, {"03", "04"},
         {kLinkFailure + " RTU否认(NACK), 重新复位链路", "遥控选点成功 ! 点号=5 合", "遥控执行成功 ! 点号=5 合"}},
        {false, {"01"},
         {kLinkFailure, "遥控选点超时 ! 点号=5 合", "遥控选点无返校, 遥控执行已取消 ! 点号=5 合"}},
    };
    for (const auto& c : cases) {
        CreateEngine();
        RunFor(4);  // the link is reset
        g_AlarmLog.Clear();
        TakeRequests();
        m_pEngine->Frames.clear();
        m_bLinkLost = true;
        m_bNackWhenLost = c.bNack;
        ManualChoice choice;
        choice.nPoint = 5;
        CommandQueue().Queue(*FindMenuCommand(32817), choice);  // select and operate
        std::vector<std::string> resets;
        for (int i = 0; i < 200; ++i) {
            m_Clock.Advance(100);
            m_pEngine->OnCycle();
            for (const auto& frame : m_pEngine->Frames)
                if (frame[3] == 0xC0)
                    resets.push_back(ToHex(frame));
            Serve();
        }
        std::vector<std::string> functions;
        for (const std::string& request : TakeRequests())
            functions.push_back(request.substr(0, 2));
        EXPECT_EQ(functions, c.functions) << c.bNack;
        EXPECT_EQ(resets, std::vector<std::string>{"05 64 05 C0 36 00 AE 0C A7 07"}) << c.bNack;
        EXPECT_EQ(g_AlarmLog.Texts(), c.alarms) << c.bNack;
        EXPECT_FALSE(m_bLinkLost);
    }
}

TEST_F(PollCycleTest, LateControlEchoStillAnswersTheControl)
{
    // The echo comes after the IIN read that replaced the control went out: it is the
    // control's answer, whatever else is awaited; an operate after a late select is not
    // sent (a strict RTU refuses it after the read in between).
    g_nAskMode = ASK_MANUAL;
    for (const int nMenuId : {32808, 32817}) {  // operate alone; select and operate
        CreateEngine();
        ClearResponses();
        g_AlarmLog.Clear();
        TakeRequests();
        m_nHoldAnswers = 1;
        ManualChoice choice;
        choice.nPoint = 5;
        CommandQueue().Queue(*FindMenuCommand(nMenuId), choice);
        RunFor(20);
        const auto listed = TakeListed();
        ASSERT_GE(listed.size(), 2u) << nMenuId;
        EXPECT_EQ(listed[0].substr(0, 2), "0C") << "the echo first, then the IIN read's own answer";
        EXPECT_EQ(listed[1], "") << nMenuId;
        // Each control once, with its true outcome and how late it came (3 s of the link's
        // wait, then the read's turn).
        std::vector<std::string> expected = {kLinkFailure};
        if (nMenuId == 32808) {
            expected.push_back("遥控执行成功 (返校迟到 3.3 s) ! 点号=5 合");
        } else {
            expected.push_back("遥控选点成功 (返校迟到 3.3 s) ! 点号=5 合");
            expected.push_back("遥控选点返校迟到, 其间已发出其他请求, 遥控执行已取消 ! 点号=5 合");
        }
        EXPECT_EQ(g_AlarmLog.Texts(), expected) << nMenuId;
    }
}

TEST_F(PollCycleTest, RestartAndNeedTimeIndicationsAreFollowed)
{
    g_nAskMode = ASK_AUTO;
    RunUntilRequests(11);
    TakeRequests();
    m_byIin1 = 0x10;  // needs time
    RunUntilRequests(2);
    m_byIin1 = 0x00;
    RunUntilRequests(8);
    std::vector<std::string> requests = TakeRequests();
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(),
                            [](const std::string& r) { return r.rfind("02 32 01 07 01", 0) == 0; }))
        << "the clock is set with the next batch";

    m_byIin1 = 0x80;  // restarted
    RunUntilRequests(1);
    m_byIin1 = 0x00;
    TakeRequests();
    RunUntilRequests(11);
    requests = TakeRequests();
    ASSERT_EQ(requests.size(), 11u);
    EXPECT_EQ(requests.front(), "01 50 01 06") << "the start-up sequence from its first request";
    EXPECT_EQ(requests[4], "02 50 01 00 07 07 00");
}

TEST_F(PollCycleTest, FragmentsOfUpTo2048OctetsReachTheList)
{
    // 2048 octets is the largest fragment there is; the reassembly buffer holds it.
    for (const int nLength : {2047, 2048}) {
        ClearResponses();
        const std::uint8_t bySeq = AwaitRead();
        std::vector<std::uint8_t> fragment(static_cast<std::size_t>(nLength), 0x00);
        fragment[0] = static_cast<std::uint8_t>(0xE0 | bySeq);  // FIR, FIN, CON
        fragment[1] = 0x81;
        DeliverFragment(fragment);
        ResponseElement element;
        ASSERT_TRUE(PopResponse(element)) << nLength;
        EXPECT_EQ(element.size(), static_cast<std::size_t>(nLength));
        EXPECT_EQ(ToHex({element.begin(), element.begin() + 2}), nLength == 2047 ? "FF 07" : "00 08");
        EXPECT_EQ(Written(), std::vector<std::string>{ToHex({static_cast<std::uint8_t>(0xC0 | bySeq), 0x00})})
            << "the confirm";
        EXPECT_TRUE(AwaitsNothing()) << nLength;
    }
}

TEST_F(PollCycleTest, ResponseTimeoutIsThreeScanPeriodsOfAtLeastTwoSeconds)
{
    // Frames that are not the answer keep the link's wait open, but not the answer's.
    g_nScanPeriod = 1;
    const std::uint8_t bySeq = AwaitRead();
    const auto stray = static_cast<std::uint8_t>(0x80 | ((bySeq + 8) & 0x0F));  // FIR, another sequence
    for (int nSecond = 2; nSecond <= 6; nSecond += 2) {
        m_Clock.AdvanceSeconds(2);
        Feed(RtuFrame(0x44, ToHex({static_cast<std::uint8_t>(0x40 | (m_byRtuTpSeq++ & 0x3F)), stray, 0x81, 0, 0})));
        m_pEngine->OnCycle();
        EXPECT_FALSE(RetrySent()) << nSecond;
    }
    m_Clock.AdvanceSeconds(1);
    m_pEngine->OnCycle();
    EXPECT_TRUE(RetrySent());
    EXPECT_TRUE(g_AlarmLog.Texts().empty()) << "the link did not fail";
}

TEST_F(PollCycleTest, PendingConfirmHoldsBackEveryRequestWhileTheLinkIsBusy)
{
    ResetLink();
    const CommandItem select = RelayCommand(fc::SELECT, 5, false, 1000);
    const obj::Octets objects = CommandObjects(select);
    ASSERT_EQ(m_pEngine->SendControl(select), 0);
    m_pEngine->OnCycle();
    Sent();
    Feed(RtuFrame(0x10));  // ACK with DFC: busy
    // The echo asks for a confirm.
    Feed(RtuFrame(0x44, "C0 E0 81 00 00 " + ToHex(objects)));
    for (int i = 0; i < 3; ++i)
        m_pEngine->OnCycle();
    EXPECT_EQ(Sent(), "") << "the confirm owed waits";
    EXPECT_EQ(m_pEngine->SendRead(objects.data(), 3), 1) << "no request either";

    m_Clock.AdvanceSeconds(3);
    m_pEngine->OnCycle();
    EXPECT_EQ(Sent(), "05 64 05 C9 36 00 AE 0C E8 71") << "the link status is asked for";
    Feed(RtuFrame(0x0B));  // no longer busy
    m_pEngine->Frames.clear();
    EXPECT_EQ(Written(), std::vector<std::string>{"C0 00"});
}

namespace {

// The fragment with this control octet and objects (function 0x81, IIN 00 00).
std::vector<std::uint8_t> Fragment(std::uint8_t byCtrl, const std::string& objects = "")
{
    std::vector<std::uint8_t> fragment = {byCtrl, 0x81, 0x00, 0x00};
    const std::vector<std::uint8_t> octets = FromHex(objects);
    fragment.insert(fragment.end(), octets.begin(), octets.end());
    return fragment;
}

std::vector<std::string> TakeListed()
{
    std::vector<std::string> listed;
    ResponseElement element;
    while (PopResponse(element))
        listed.push_back(ToHex({element.begin() + 4, element.end()}));
    return listed;
}

}  // namespace

namespace {

std::uint8_t Ctrl(std::uint8_t byBits, int nSeq) { return static_cast<std::uint8_t>(byBits | (nSeq & 0x0F)); }

}  // namespace

TEST_F(PollCycleTest, MultiFragmentResponseIsConfirmedAndHandedOnFragmentByFragment)
{
    const std::uint8_t s = AwaitRead();
    DeliverFragment(Fragment(Ctrl(0xA0, s), "01 02 01 00 00 00 00 81"));  // FIR, CON
    EXPECT_EQ(Written(), std::vector<std::string>{ToHex({Ctrl(0xC0, s), 0x00})});

    m_Clock.AdvanceSeconds(2);
    DeliverFragment(Fragment(Ctrl(0x20, s + 1), "1E 02 01 00 00 00 00 01 07 00"));  // CON
    EXPECT_EQ(Written(), std::vector<std::string>{ToHex({Ctrl(0xC0, s + 1), 0x00})});
    m_Clock.AdvanceSeconds(2);
    DeliverFragment(Fragment(Ctrl(0x40, s + 2), "14 01 01 00 00 00 00 01 09 00 00 00"));  // FIN
    EXPECT_EQ(Written(), std::vector<std::string>{}) << "no confirm asked";
    EXPECT_EQ(TakeListed(), (std::vector<std::string>{"01 02 01 00 00 00 00 81", "1E 02 01 00 00 00 00 01 07 00",
                                                      "14 01 01 00 00 00 00 01 09 00 00 00"}));
    EXPECT_TRUE(g_AlarmLog.Texts().empty());
    EXPECT_TRUE(AwaitsNothing()) << "the last fragment ended the response";
}

TEST_F(PollCycleTest, FragmentsThatDoNotBelongAreReportedOnce)
{
    const struct {
        const char* what;
        std::vector<std::pair<std::uint8_t, int>> fragments;  // control bits, sequence after the request's
        std::string alarm;
        std::size_t nListed;
        bool bStillWaiting;
    } cases[] = {
        {"left over from an earlier request", {{0xC0, -1}}, "响应序号与请求不符, 已丢弃 !", 0, true},
        {"a later fragment first", {{0x40, 0}}, "响应首段缺少FIR标志, 已丢弃 !", 0, true},
        {"a sequence skipped", {{0xA0, 0}, {0x40, 2}}, "响应分段序号不连续, 响应中止 !", 1, false},
        {"a first fragment again", {{0xA0, 0}, {0xE0, 1}}, "响应后续分段带FIR标志, 响应中止 !", 1, false},
    };
    for (const auto& c : cases) {
        CreateEngine();
        ClearResponses();
        g_AlarmLog.Clear();
        const std::uint8_t s = AwaitRead();
        for (const auto& [byBits, nDelta] : c.fragments)
            DeliverFragment(Fragment(Ctrl(byBits, s + nDelta)));
        EXPECT_EQ(g_AlarmLog.Texts(), std::vector<std::string>{c.alarm}) << c.what;
        EXPECT_EQ(TakeListed().size(), c.nListed) << c.what;
        EXPECT_FALSE(RetrySent()) << c.what;
        if (c.bStillWaiting) {  // the real answer is taken after the stray fragment
            EXPECT_TRUE(TakesAnswer(s)) << c.what;
        }
        EXPECT_TRUE(AwaitsNothing()) << c.what;
    }
}

TEST_F(PollCycleTest, NextRequestGoesOutOnlyAfterTheLastFragment)
{
    g_nAskMode = ASK_MANUAL;
    m_bTwoFragments = true;
    ManualChoice add;
    add.nQueueMode = 1;
    CommandQueue().Queue(*FindMenuCommand(32791), add);  // class 1
    CommandQueue().Queue(*FindMenuCommand(32792), add);  // class 2
    RunUntilRequests(4);
    // Each response: the first fragment, its confirm, the last fragment; then the next request.
    EXPECT_EQ(TakeRequests(), (std::vector<std::string>{"01 3C 02 06", "00", "01 3C 03 06", "00"}));
    RunFor(1);
    const auto listed = TakeListed();
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[1], "1E 02 01 01 00 01 00 01 02 00");
    EXPECT_TRUE(g_AlarmLog.Texts().empty());
}

TEST_F(PollCycleTest, RtuThatNeverClearsItsRestartBitGetsOneStartupSequence)
{
    g_nAskMode = ASK_AUTO;
    m_byIin1 = 0x80;
    RunUntilRequests(11 + 12);  // the start-up sequence and two batches
    const std::vector<std::string> requests = TakeRequests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "01 50 01 06"), 1);
}

TEST_F(PollCycleTest, LateAnswerToAnEarlierTryCountsUnlessItAsksForAConfirm)
{
    // Static data answered late is still the answer. Events answered late are not: the
    // RTU takes a confirm only for its newest response, so they come again with it.
    for (const auto& [byBits, bTaken] : {std::pair<std::uint8_t, bool>{0xC0, true}, {0xE0, false}}) {
        CreateEngine();
        ClearResponses();
        const std::uint8_t s = AwaitRead();
        m_Clock.AdvanceSeconds(4);  // unanswered: the link fails, and so the request
        m_pEngine->OnCycle();
        ASSERT_EQ(Written(), std::vector<std::string>{ToHex({Ctrl(0xC0, s + 1), 0x01, 0x3C, 0x02, 0x06})})
            << "the read again, with the next sequence";
        g_AlarmLog.Clear();
        DeliverFragment(Fragment(Ctrl(byBits, s), "1E 02 01 00 00 00 00 01 07 00"));
        EXPECT_EQ(TakeListed().size(), bTaken ? 1u : 0u) << int(byBits);
        EXPECT_EQ(g_AlarmLog.Texts().empty(), bTaken) << int(byBits);
        if (!bTaken) {  // the retry's own answer is still awaited
            EXPECT_TRUE(TakesAnswer(static_cast<std::uint8_t>(s + 1))) << int(byBits);
        }
        EXPECT_TRUE(AwaitsNothing()) << int(byBits);
    }
}

TEST_F(PollCycleTest, BrokenFragmentFailsTheRequestOnlyWhenItWasTheAnswer)
{
    // The RTU's output can lag behind: segments of an abandoned response still arriving
    // after the next request went out must not fail that request.
    for (const auto& [nDelta, bFails] : {std::pair<int, bool>{-1, false}, {0, true}}) {
        CreateEngine();
        g_AlarmLog.Clear();
        const std::uint8_t s = AwaitRead();
        std::vector<std::uint8_t> first(250, 0x00);
        first[0] = static_cast<std::uint8_t>(0x40 | (m_byRtuTpSeq++ & 0x3F));  // FIR, no FIN
        first[1] = Ctrl(0xA0, s + nDelta);
        first[2] = 0x81;
        Feed(RtuFrame(0x44, ToHex(first)));
        m_pEngine->OnCycle();
        ++m_byRtuTpSeq;  // a segment lost
        Feed(RtuFrame(0x44, ToHex({static_cast<std::uint8_t>(0x80 | (m_byRtuTpSeq++ & 0x3F)), 0x00})));
        m_pEngine->OnCycle();
        EXPECT_TRUE(g_AlarmLog.Texts().empty()) << nDelta;
        EXPECT_EQ(RetrySent(), bFails) << nDelta;
        if (!bFails) {
            EXPECT_TRUE(TakesAnswer(s)) << nDelta;
        }
    }
}

TEST_F(PollCycleTest, FailureFromBeforeTheRequestDoesNotFailIt)
{
    ResetLink();
    // A fragment broken while nothing was awaited.
    Feed(RtuFrame(0x44, "40 C0 81 00 00"));
    Feed(RtuFrame(0x44, "82 00"));
    m_pEngine->OnCycle();
    m_pEngine->OnCycle();
    const std::uint8_t s = AwaitRead();
    m_pEngine->OnCycle();
    EXPECT_FALSE(RetrySent());
    EXPECT_TRUE(TakesAnswer(s));
}
