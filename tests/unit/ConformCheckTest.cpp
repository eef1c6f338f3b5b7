// The conformance checks, run against the simulated RTU in this process: it passes each
// one, and a fault option fails exactly the checks about it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "conform/Check.h"
#include "conform/CheckKit.h"
#include "conform/Run.h"
#include "conform/Session.h"
#include "core/Clock.h"
#include "decode/Link.h"
#include "sim/Outstation.h"
#include "sim/OutstationLine.h"
#include "support/Tshark.h"

namespace {

class ConformCheckTest : public ::testing::Test {
protected:
    void SetUp() override { SetClock(&m_Clock); }
    void TearDown() override { SetClock(nullptr); }

    // The verdict of each check, by id, against an RTU with these options.
    std::map<std::string, Verdict> Run(SimOptions options, RtuAbilities abilities = {})
    {
        options.nChangeMs = 0;
        abilities.nRtu = options.nAddress;
        abilities.nMaster = options.nMaster;
        COutstationLine line(options);
        // Two inputs changed before the run: events wait for the master.
        line.Rtu().Database().SetBinary(3, 1, line.Rtu().RtuTime());
        line.Rtu().Database().SetAnalog(7, 1234, line.Rtu().RtuTime());
        CConformSession session(line, abilities, [this](int nMs) { m_Clock.Advance(nMs); });
        std::map<std::string, Verdict> verdicts;
        for (const ConformCheck& check : ConformChecks()) {
            const CheckResult result = check.Applies(abilities) ? check.Run(session)
                                                                 : CheckResult{Verdict::NOT_APPLICABLE, {}, 0, 0};
            verdicts[check.pszId] = result.verdict;
            m_Findings[check.pszId] = result.Finding;
            m_Frames[check.pszId].clear();
            for (std::size_t i = 0; i < result.nRecords; ++i)
                m_Frames[check.pszId].push_back(qdec::HexText(session.Records()[result.nFirstRecord + i].Octets));
        }
        m_nUnsolicited = session.Unsolicited().size();
        return verdicts;
    }

    FakeClock m_Clock;
    std::size_t m_nUnsolicited = 0;
    std::map<std::string, std::string> m_Findings;
    std::map<std::string, std::vector<std::string>> m_Frames;
};

const std::map<std::string, Verdict> kAllPass = {
    {"app.unsolicited-disable", Verdict::NOT_APPLICABLE},
    {"app.unsolicited-enable", Verdict::NOT_APPLICABLE},
    {"link.reset", Verdict::PASS},
    {"link.status", Verdict::PASS},
    {"link.fcb", Verdict::PASS},
    {"link.bad-start", Verdict::PASS},
    {"link.header-crc", Verdict::PASS},
    {"link.other-destination", Verdict::PASS},
    {"link.block-crc", Verdict::PASS},
    {"link.undefined-function", Verdict::PASS},
    {"link.self-address", Verdict::NOT_APPLICABLE},
    {"app.read-static-default", Verdict::PASS},
    {"app.read-static-variation", Verdict::PASS},
    {"app.read-range", Verdict::PASS},
    {"app.read-event-classes", Verdict::PASS},
    {"app.read-events-count", Verdict::PASS},
    {"transport.segments", Verdict::PASS},
    {"transport.multi-segment-request", Verdict::PASS},
    {"transport.out-of-sequence", Verdict::PASS},
    {"app.read-class0", Verdict::PASS},
    {"app.repeated-request", Verdict::PASS},
    {"app.unknown-function", Verdict::PASS},
    {"app.unknown-object", Verdict::PASS},
    {"app.bad-range", Verdict::PASS},
    {"app.events-confirmed", Verdict::PASS},
    {"app.delay-measure", Verdict::PASS},
    {"app.time-write", Verdict::PASS},
    {"app.time-write-lan", Verdict::NOT_APPLICABLE},
    {"app.freeze", Verdict::PASS},
    {"app.freeze-clear", Verdict::PASS},
    {"app.select-operate", Verdict::NOT_APPLICABLE},
    {"app.operate-without-select", Verdict::NOT_APPLICABLE},
    {"app.operate-other-objects", Verdict::NOT_APPLICABLE},
    {"app.operate-too-late", Verdict::NOT_APPLICABLE},
    {"app.operate-after-request", Verdict::NOT_APPLICABLE},
    {"app.direct-operate", Verdict::NOT_APPLICABLE},
    {"app.direct-operate-nr", Verdict::NOT_APPLICABLE},
    {"app.warm-restart", Verdict::NOT_APPLICABLE},
    {"app.cold-restart", Verdict::NOT_APPLICABLE},
    {"field.input-change", Verdict::NOT_APPLICABLE},
};

// With point 5 allowed to operate, the select-before-operate checks run.
RtuAbilities Controls()
{
    RtuAbilities abilities;
    abilities.ControlPoints = {5};
    return abilities;
}

std::map<std::string, Verdict> ControlsRun(std::map<std::string, Verdict> verdicts)
{
    for (const char* pszId : {"app.select-operate", "app.operate-without-select", "app.operate-other-objects",
                              "app.operate-too-late", "app.operate-after-request", "app.direct-operate",
                              "app.direct-operate-nr"})
        if (verdicts[pszId] == Verdict::NOT_APPLICABLE)
            verdicts[pszId] = Verdict::PASS;
    return verdicts;
}

TEST_F(ConformCheckTest, TheSimulatedRtuPassesEveryCheckWithTheFramesThatProveIt)
{
    EXPECT_EQ(Run({}), kAllPass);
    for (const auto& [id, finding] : m_Findings)
        EXPECT_EQ(finding, "") << id;
    // RTU 54, master 3246: the reset and its ACK, as IEEE 1815 frames them.
    EXPECT_EQ(m_Frames["link.reset"], (std::vector<std::string>{"05 64 05 C0 36 00 AE 0C A7 07",
                                                                "05 64 05 00 AE 0C 36 00 FF 2E"}));
    EXPECT_EQ(m_Frames["link.status"], (std::vector<std::string>{"05 64 05 C9 36 00 AE 0C E8 71",
                                                                 "05 64 05 0B AE 0C 36 00 BC 1E"}));
    // The bad frames go out alone, unanswered.
    EXPECT_EQ(m_Frames["link.header-crc"], (std::vector<std::string>{"05 64 05 C9 36 00 AE 0C 17 71"}));
    EXPECT_EQ(m_Frames["link.other-destination"], (std::vector<std::string>{"05 64 05 C9 35 00 AE 0C A9 7B"}));
    // Binary inputs 1 to 6 by an 8-bit range, analogs 125 to 127 by a 16-bit one, one request.
    ASSERT_FALSE(m_Frames["app.read-range"].empty());
    EXPECT_EQ(m_Frames["app.read-range"].front(),
              "05 64 14 C4 36 00 AE 0C 99 46 C6 C6 01 01 00 00 01 06 1E 00 01 7D 00 7F 00 16 1B");
    // The undefined function is answered NOT_SUPPORTED.
    EXPECT_EQ(m_Frames["link.undefined-function"], (std::vector<std::string>{"05 64 05 C7 36 00 AE 0C B5 EE",
                                                                             "05 64 05 0F AE 0C 36 00 A4 92"}));
}

TEST_F(ConformCheckTest, EachFaultFailsItsOwnCheckAndNoOther)
{
    SimOptions anyAddress;
    anyAddress.bAnyAddress = true;
    std::map<std::string, Verdict> expected = kAllPass;
    expected["link.other-destination"] = Verdict::FAIL;
    EXPECT_EQ(Run(anyAddress), expected);
    const std::string finding = m_Findings["link.other-destination"];
    EXPECT_EQ(finding.rfind("不应回答, 却回答了 (帧 ", 0), 0u) << finding;
    EXPECT_NE(finding.find("): 05 64 05 0B AE 0C 36 00 BC 1E"), std::string::npos) << finding;

    // An RTU that says it answers its self address, but does not.
    RtuAbilities selfAddress;
    selfAddress.bSelfAddress = true;
    expected = kAllPass;
    expected["link.self-address"] = Verdict::FAIL;
    EXPECT_EQ(Run({}, selfAddress), expected);
    EXPECT_EQ(m_Findings["link.self-address"], "没有回答 (等待了 3000 ms)");

    // An RTU that keeps its events after their confirm sends them again.
    SimOptions keepEvents;
    keepEvents.bKeepEvents = true;
    expected = kAllPass;
    expected["app.events-confirmed"] = Verdict::FAIL;
    EXPECT_EQ(Run(keepEvents), expected);
    EXPECT_EQ(m_Findings["app.events-confirmed"].rfind("已确认的事件又被发送: ", 0), 0u) << m_Findings["app.events-confirmed"];

    // The LAN procedure where the RTU takes it: RECORD_CURRENT_TIME (24), then 50.3 with the
    // master's time of that moment.
    RtuAbilities lan;
    lan.bLanTime = true;
    expected = kAllPass;
    expected["app.time-write-lan"] = Verdict::PASS;
    EXPECT_EQ(Run({}, lan), expected);
    ASSERT_EQ(m_Frames["app.time-write-lan"].size(), 4u);
    // After the link header and the transport and application control octets: the function.
    EXPECT_EQ(m_Frames["app.time-write-lan"][0].substr(36, 2), "18");  // RECORD_CURRENT_TIME
    EXPECT_EQ(m_Frames["app.time-write-lan"][2].substr(36, 14), "02 32 03 07 01");  // WRITE 50.3, count 1

    // Restarts where they are allowed: the time to wait, the restart indication, cleared.
    RtuAbilities restarts;
    restarts.bRestart = true;
    expected = kAllPass;
    expected["app.warm-restart"] = Verdict::PASS;
    expected["app.cold-restart"] = Verdict::PASS;
    EXPECT_EQ(Run({}, restarts), expected);
    // The restart indication cleared (80.1 written), WARM_RESTART (14) and its response with
    // 52.2, 500 ms; after the link reset, IIN1.7 set, cleared once more.
    const std::vector<std::string>& warm = m_Frames["app.warm-restart"];
    ASSERT_EQ(warm.size(), 10u);
    EXPECT_EQ(warm[0].substr(36, 20), "02 50 01 00 07 07 00");
    EXPECT_EQ(warm[1].substr(36, 8), "81 00 00");
    EXPECT_EQ(warm[2].substr(36, 2), "0E");
    EXPECT_EQ(warm[3].substr(36, 26), "81 00 00 34 02 07 01 F4 01");
    EXPECT_EQ(warm[4], "05 64 05 C0 36 00 AE 0C A7 07");
    EXPECT_EQ(warm[7].substr(36, 8), "81 90 00");  // IIN1.7, and IIN1.4: the clock needs setting
    EXPECT_EQ(warm[9].substr(36, 8), "81 10 00");
    // An RTU that does not say it restarted.
    SimOptions noFlag;
    noFlag.bNoRestartFlag = true;
    expected["app.warm-restart"] = Verdict::FAIL;
    expected["app.cold-restart"] = Verdict::FAIL;
    EXPECT_EQ(Run(noFlag, restarts), expected);
    EXPECT_EQ(m_Findings["app.warm-restart"], "重新启动之后 IIN1.7 (设备重启) 没有置位: IIN1 10");

    // An RTU that sends unsolicited responses: its null one at start is confirmed and they
    // are disabled before the link's checks, which then hear nothing unasked for.
    SimOptions unsolicited;
    unsolicited.bUnsolicited = true;
    RtuAbilities withUnsolicited;
    withUnsolicited.bUnsolicited = true;
    expected = kAllPass;
    expected["app.unsolicited-disable"] = Verdict::PASS;
    expected["app.unsolicited-enable"] = Verdict::PASS;
    EXPECT_EQ(Run(unsolicited, withUnsolicited), expected);
    // DISABLE_UNSOLICITED (21) of classes 1, 2, 3; the null unsolicited response of the
    // RTU's start (CON UNS, seq 0) and its confirm (FIR FIN UNS, seq 0); the response; silence.
    EXPECT_EQ(m_Frames["app.unsolicited-disable"],
              (std::vector<std::string>{"05 64 11 C4 36 00 AE 0C 10 BE C0 C0 15 3C 02 06 3C 03 06 3C 04 06 1A 55",
                                        "05 64 0A 44 AE 0C 36 00 BF D6 C0 F0 82 90 00 43 A2",
                                        "05 64 08 C4 36 00 AE 0C EA E9 C1 D0 00 A3 50",
                                        "05 64 0A 44 AE 0C 36 00 BF D6 C1 C0 81 94 00 57 38"}));

    // An RTU that sends them though the engineer did not say so: whatever comes unasked is
    // confirmed and is no answer to the checks that expect silence.
    EXPECT_EQ(Run(unsolicited), kAllPass);
    EXPECT_GE(m_nUnsolicited, 1u);  // the null one at start at least

    // An RTU with more binary inputs than the engineer declared: the reads of them whole say
    // so, and the range past the declared last point is answered.
    RtuAbilities fewer;
    fewer.nBinaryInputs = 100;
    expected = kAllPass;
    expected["app.read-static-default"] = Verdict::FAIL;
    expected["app.read-static-variation"] = Verdict::FAIL;
    expected["app.bad-range"] = Verdict::FAIL;
    EXPECT_EQ(Run({}, fewer), expected);
    EXPECT_EQ(m_Findings["app.read-static-default"], "读 1.0 得到 128 个点, 应为 100 个 (点 0 到 99)");
    EXPECT_EQ(m_Findings["app.read-static-variation"], "读 1.2 得到 128 个点, 应为 100 个 (点 0 到 99)");

    // Responses of several segments with a sequence number skipped: the transport's check
    // fails; the application's checks that read over it cannot judge, and say why.
    SimOptions badSegments;
    badSegments.bCompact = false;
    badSegments.nBadSegmentEvery = 1;
    expected = kAllPass;
    expected["transport.segments"] = Verdict::FAIL;
    for (const char* pszId : {"transport.multi-segment-request", "app.read-class0", "app.repeated-request",
                              "app.read-static-default", "app.read-static-variation"})
        expected[pszId] = Verdict::INCOMPLETE;
    EXPECT_EQ(Run(badSegments), expected);
    EXPECT_EQ(m_Findings["transport.segments"].rfind("传输层序号 ", 0), 0u) << m_Findings["transport.segments"];
    EXPECT_EQ(m_Findings["app.read-class0"].rfind("传输层有错, 无法判断: 传输层序号 ", 0), 0u) << m_Findings["app.read-class0"];
}

// The whole run leaves its evidence: a report that names the RTU and every verdict, and a
// recording of every frame that Wireshark's dissector reads.
TEST_F(ConformCheckTest, ARunWritesItsReportAndARecordingTsharkReads)
{
    SimOptions options;
    options.nChangeMs = 0;
    options.bAnyAddress = true;  // one check fails, so the report shows a failure too
    COutstationLine line(options);
    RtuAbilities abilities;
    abilities.nRtu = options.nAddress;
    abilities.nMaster = options.nMaster;
    CConformSession session(line, abilities, [this](int nMs) { m_Clock.Advance(nMs); });
    std::vector<std::string> progress;
    RunHooks hooks;
    hooks.Progress = [&](int n, int m, const ConformCheck& check) {
        progress.push_back(std::to_string(n) + "/" + std::to_string(m) + " " + check.pszId);
    };
    const ConformRun run = RunConformance(session, "RTU 54, master 3246, in-process", hooks);
    ASSERT_EQ(run.Results.size(), ConformChecks().size());
    EXPECT_EQ(progress.front(), "1/40 app.unsolicited-disable");
    EXPECT_EQ(progress.back(), "40/40 field.input-change");
    EXPECT_FALSE(run.Passed());

    char dir[] = "/tmp/quelt-conform-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string error;
    const std::string folder = std::string(dir) + "/runs/rtu-54";  // folders above it made too
    ASSERT_TRUE(WriteConformEvidence(folder, run, error)) << error;
    std::ifstream file(folder + "/report.html");
    std::stringstream html;
    html << file.rdbuf();
    const std::string report = html.str();
    for (const char* pszPart : {"<h1>一致性测试报告</h1>", "RTU 54, master 3246, in-process", "Quelt " QUELT_VERSION,
                                "通过 23</span>", "不通过 1</span>", "不适用 14</span>", "未完成 2</span>",
                                "<td class=\"fail\">不通过</td>", "id=\"link.other-destination\"",
                                "<td>遥信 128, 遥测 128, 电度 64</td>", "<th>可遥控的点</th><td>无</td>",
                                "<td>对时 (UTC), 电度冻结</td>", "<td>应答时间 3000 ms, 选择超时 10 秒, 现场等待 0 秒</td>",
                                "05 64 05 C0 36 00 AE 0C A7 07", "链路层 复位 (link "})
        EXPECT_NE(report.find(pszPart), std::string::npos) << pszPart;

    ASSERT_TRUE(HaveTshark()) << "tshark is missing: ./run.sh installs it";
    const std::string pcap = folder + "/frames.pcapng";
    std::istringstream packets(Tshark(pcap, "-T fields -e frame.number"));
    std::size_t nPackets = 0;
    for (std::string row; std::getline(packets, row);)
        ++nPackets;
    EXPECT_EQ(nPackets, run.Records.size());
    // The reset and its ACK as Wireshark reads them.
    EXPECT_EQ(Tshark(pcap, "-Y \"frame.number <= 2\" -T fields -e dnp3.ctl -e dnp3.dst -e dnp3.src"),
              "0xc0\t54\t3246\n0x00\t3246\t54\n");
    std::system((std::string("rm -rf ") + dir).c_str());
}

// Select before operate and direct operate against the simulated RTU, and its three control
// faults: each fails the checks about a successful control; those that need a select first
// cannot judge.
TEST_F(ConformCheckTest, SelectBeforeOperateAndTheControlFaults)
{
    EXPECT_EQ(Run({}, Controls()), ControlsRun(kAllPass));

    SimOptions operateFail;
    operateFail.bOperateFail = true;
    std::map<std::string, Verdict> expected = ControlsRun(kAllPass);
    expected["app.select-operate"] = Verdict::FAIL;
    expected["app.direct-operate"] = Verdict::FAIL;  // the relay will not move for either
    EXPECT_EQ(Run(operateFail, Controls()), expected);
    EXPECT_EQ(m_Findings["app.select-operate"], "执行的状态为 4, 应为 0");

    for (bool bCrob : {false, true}) {
        SimOptions selectFail;
        (bCrob ? selectFail.bCrobFail : selectFail.bSelectFail) = true;
        expected = ControlsRun(kAllPass);
        expected["app.select-operate"] = Verdict::FAIL;
        if (bCrob)
            expected["app.direct-operate"] = Verdict::FAIL;
        for (const char* pszId : {"app.operate-other-objects", "app.operate-too-late", "app.operate-after-request"})
            expected[pszId] = Verdict::INCOMPLETE;
        EXPECT_EQ(Run(selectFail, Controls()), expected) << bCrob;
        EXPECT_EQ(m_Findings["app.select-operate"], "选择的状态为 4, 应为 0");
        EXPECT_EQ(m_Findings["app.operate-too-late"], "选择被拒绝 (状态 4), 无法判断");
    }
}

// A check that needs the field: the operator is told what to do, and the change made is
// found among the events, never one from before; nobody acting leaves it incomplete once
// the time allowed has passed.
TEST_F(ConformCheckTest, AnInputChangedInTheFieldIsFoundAmongTheEvents)
{
    const auto check = std::find_if(ConformChecks().begin(), ConformChecks().end(), [](const ConformCheck& c) {
        return std::string(c.pszId) == "field.input-change";
    });
    ASSERT_NE(check, ConformChecks().end());
    RtuAbilities abilities;
    EXPECT_FALSE(check->Applies(abilities));  // only when the operator offers to act
    abilities.nFieldWaitS = 60;
    EXPECT_TRUE(check->Applies(abilities));
    for (const bool bOperatorActs : {true, false}) {
        SimOptions options;
        options.nChangeMs = 0;
        COutstationLine line(options);
        line.Rtu().Database().SetBinary(3, 1, line.Rtu().RtuTime());  // before the operator was asked
        abilities.nRtu = options.nAddress;
        abilities.nMaster = options.nMaster;
        std::int64_t tTold = -1;
        std::string told;
        bool bChanged = false;
        CConformSession session(line, abilities, [&](int nMs) {
            m_Clock.Advance(nMs);
            if (bOperatorActs && !bChanged && tTold >= 0 && m_Clock.MonotonicMs() - tTold >= 7000) {
                CSimDatabase& db = line.Rtu().Database();
                db.SetBinary(9, db.Yx(9) == 0 ? 1 : 0, line.Rtu().RtuTime());
                bChanged = true;
            }
        });
        session.InstructWith([&](const std::string& text, int nLimitS) {
            told = text + " / " + std::to_string(nLimitS);
            tTold = m_Clock.MonotonicMs();
        });
        const CheckResult result = check->Run(session);
        EXPECT_EQ(told, "请使 RTU 的一个遥信输入变位 / 60");
        if (bOperatorActs) {
            EXPECT_EQ(result.verdict, Verdict::PASS);
            EXPECT_EQ(result.Finding.rfind("遥信 9 的变位事件 (2.", 0), 0u) << result.Finding;
            EXPECT_LT(m_Clock.MonotonicMs() - tTold, 12'000);  // found at the next read
        } else {
            EXPECT_EQ(result.verdict, Verdict::INCOMPLETE);
            EXPECT_EQ(result.Finding, "60 秒内没有遥信变位事件");
            EXPECT_GE(m_Clock.MonotonicMs() - tTold, 60'000);
            EXPECT_LT(m_Clock.MonotonicMs() - tTold, 70'000);
        }
    }
}

// Unsolicited fragments that come during an exchange are kept apart from the response and
// confirmed with UNS set, as the RTU needs to stop repeating them.
TEST_F(ConformCheckTest, UnsolicitedFragmentsAreConfirmedWithUnsAndKeptApart)
{
    SimOptions options;
    options.nChangeMs = 0;
    options.bUnsolicited = true;
    COutstationLine line(options);
    line.Rtu().Database().SetAnalog(7, 1234, line.Rtu().RtuTime());
    RtuAbilities abilities;
    abilities.nRtu = options.nAddress;
    abilities.nMaster = options.nMaster;
    CConformSession session(line, abilities, [this](int nMs) { m_Clock.Advance(nMs); });
    // Enable class 1 to 3 unsolicited responses: the event goes out unasked.
    const CConformSession::Answer enabled =
        session.Ask(AppRequest(session.NextSeq(), {0x14, 60, 2, 0x06, 60, 3, 0x06, 60, 4, 0x06}));
    const CConformSession::Answer answer = session.Ask(AppRequest(session.NextSeq(), {0x01, 60, 1, 0x06}));
    std::vector<std::vector<std::uint8_t>> unsolicited = enabled.Unsolicited;
    unsolicited.insert(unsolicited.end(), answer.Unsolicited.begin(), answer.Unsolicited.end());
    ASSERT_FALSE(unsolicited.empty());
    EXPECT_EQ(unsolicited.back()[1], 0x82);  // UNSOLICITED_RESPONSE
    for (const auto* pAnswer : {&enabled, &answer})
        for (const std::vector<std::uint8_t>& fragment : pAnswer->Fragments)
            EXPECT_EQ(fragment[1], 0x81);  // the responses alone
    // The confirm of the last unsolicited fragment: FIR FIN UNS and its sequence, CONFIRM.
    const std::uint8_t byConfirm = static_cast<std::uint8_t>(0xD0 | (unsolicited.back()[0] & 0x0F));
    bool bConfirmed = false;
    for (const qdec::LineRecord& record : session.Records()) {
        const qdec::LinkFrameInfo link = qdec::DecodeLinkFrame(record.Octets);
        bConfirmed = bConfirmed || (record.dir == qdec::Direction::Sent && link.userData.size() == 3 &&
                                    link.userData[1] == byConfirm && link.userData[2] == 0x00);
    }
    EXPECT_TRUE(bConfirmed);
}

// What IEEE 1815 leaves to the outstation is no fault: responses as confirmed user data
// (each frame acknowledged by the master), a link reset towards the master at start, busy
// (DFC) link answers, a clock set by other means, 8-bit qualifiers, small fragments.
TEST_F(ConformCheckTest, ConformantVariantsOfTheRtuPassEveryCheck)
{
    const struct {
        const char* what;
        void (*set)(SimOptions&);
    } variants[] = {
        {"confirmed user data", [](SimOptions& o) { o.bConfirmedData = true; }},
        {"link reset first", [](SimOptions& o) { o.bResetFirst = true; }},
        {"silent until reset", [](SimOptions& o) { o.bSilentUntilReset = true; }},
        {"busy", [](SimOptions& o) { o.nBusyMs = 6000; }},
        {"no time sync", [](SimOptions& o) { o.bNoTimeSync = true; }},
        {"compact qualifiers", [](SimOptions& o) { o.bCompact = true; }},
        {"256-octet fragments", [](SimOptions& o) { o.nFragment = 256; }},
    };
    for (const auto& v : variants) {
        SimOptions options;
        v.set(options);
        EXPECT_EQ(Run(options, Controls()), ControlsRun(kAllPass)) << v.what;
    }
}

// Frames spoilt on their way from the RTU: the finding says so rather than "no response".
TEST_F(ConformCheckTest, ACorruptFrameIsNamedAsSuch)
{
    SimOptions corrupt;
    corrupt.nCorruptEvery = 5;
    Run(corrupt, Controls());
    for (const char* pszId : {"transport.segments", "app.select-operate"})  // a response, a control's echo
        EXPECT_EQ(m_Findings[pszId].rfind("响应帧的 CRC 错, 帧被丢弃: 05 64 ", 0), 0u) << pszId << ": " << m_Findings[pszId];
}

// The operator stops a run while a check awaits the RTU: the wait ends at once, that check
// and the ones after it are 未完成, and the run has not passed.
TEST_F(ConformCheckTest, AStoppedRunEndsTheCheckUnderWayAndLeavesTheRestIncomplete)
{
    SimOptions options;
    options.nChangeMs = 0;
    COutstationLine line(options);
    RtuAbilities abilities;
    abilities.nRtu = options.nAddress;
    abilities.nMaster = options.nMaster;
    CConformSession session(line, abilities, [this](int nMs) { m_Clock.Advance(nMs); });
    int nStarted = 0;
    std::int64_t tStopAsked = -1;
    RunHooks hooks;
    hooks.Progress = [&](int, int, const ConformCheck&) { ++nStarted; };
    hooks.StopAsked = [&] {
        if (nStarted == 3 && tStopAsked < 0)
            tStopAsked = m_Clock.MonotonicMs();
        return nStarted == 3;
    };
    const ConformRun run = RunConformance(session, "RTU 54", hooks);
    EXPECT_TRUE(run.bStopped);
    EXPECT_FALSE(run.Passed());
    ASSERT_EQ(run.Results.size(), run.Checks.size());
    EXPECT_EQ(run.Results[1].verdict, Verdict::PASS);  // link.status ran whole
    EXPECT_EQ(run.Results[2].verdict, Verdict::INCOMPLETE);
    EXPECT_EQ(run.Results[2].Finding, "测试被停止");
    for (std::size_t i = 3; i < run.Results.size(); ++i)
        EXPECT_EQ(run.Results[i].verdict, Verdict::INCOMPLETE) << run.Checks[i]->pszId;
    EXPECT_LT(m_Clock.MonotonicMs() - tStopAsked, abilities.nAnswerMs);  // no answer time waited out
}

}  // namespace
