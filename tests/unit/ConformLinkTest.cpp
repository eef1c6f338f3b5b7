// The link layer's conformance checks, run against the simulated RTU in this process: it
// passes each one, and a fault option fails exactly the check about it.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "conform/Check.h"
#include "conform/Session.h"
#include "core/Clock.h"
#include "decode/Link.h"
#include "sim/OutstationLine.h"

namespace {

class ConformLinkTest : public ::testing::Test {
protected:
    void SetUp() override { SetClock(&m_Clock); }
    void TearDown() override { SetClock(nullptr); }

    // The verdict of each link check, by id, against an RTU with these options.
    std::map<std::string, Verdict> Run(SimOptions options, RtuAbilities abilities = {})
    {
        options.nChangeMs = 0;
        abilities.nRtu = options.nAddress;
        abilities.nMaster = options.nMaster;
        COutstationLine line(options);
        CConformSession session(line, abilities, [this](int nMs) { m_Clock.Advance(nMs); });
        std::map<std::string, Verdict> verdicts;
        for (const ConformCheck& check : ConformChecks()) {
            if (std::string(check.pszId).rfind("link.", 0) != 0)
                continue;
            const CheckResult result = check.Applies(abilities) ? check.Run(session)
                                                                 : CheckResult{Verdict::NOT_APPLICABLE, {}, 0, 0};
            verdicts[check.pszId] = result.verdict;
            m_Findings[check.pszId] = result.Finding;
            m_Frames[check.pszId].clear();
            for (std::size_t i = 0; i < result.nRecords; ++i)
                m_Frames[check.pszId].push_back(qdec::HexText(session.Records()[result.nFirstRecord + i].Octets));
        }
        return verdicts;
    }

    FakeClock m_Clock;
    std::map<std::string, std::string> m_Findings;
    std::map<std::string, std::vector<std::string>> m_Frames;
};

const std::map<std::string, Verdict> kAllPass = {
    {"link.reset", Verdict::PASS},
    {"link.status", Verdict::PASS},
    {"link.fcb", Verdict::PASS},
    {"link.bad-start", Verdict::PASS},
    {"link.header-crc", Verdict::PASS},
    {"link.other-destination", Verdict::PASS},
    {"link.block-crc", Verdict::PASS},
    {"link.undefined-function", Verdict::PASS},
    {"link.self-address", Verdict::NOT_APPLICABLE},
};

TEST_F(ConformLinkTest, TheSimulatedRtuPassesEveryLinkCheckWithTheFramesThatProveIt)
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
    // The undefined function is answered NOT_SUPPORTED.
    EXPECT_EQ(m_Frames["link.undefined-function"], (std::vector<std::string>{"05 64 05 C7 36 00 AE 0C B5 EE",
                                                                             "05 64 05 0F AE 0C 36 00 A4 92"}));
}

TEST_F(ConformLinkTest, EachFaultFailsItsOwnCheckAndNoOther)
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
}

}  // namespace
