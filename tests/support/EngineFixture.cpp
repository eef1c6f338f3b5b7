/*
 * Builds each engine test on shared state reset to defaults: the alarm log is cleared and a
 * CapturingEngine runs on COM2 over a CMemoryLine. The engine owns the line, and the fixture keeps
 * only a raw pointer to read what was written. The helpers drain written octets as hex, drain the
 * send and receive traffic texts under the display lock, and feed octets. They also advance the
 * fake clock and run one engine cycle.
 */
#include "support/EngineFixture.h"

#include <mutex>

#include "core/Config.h"
#include "core/EngineStatus.h"
#include "core/Locks.h"
#include "core/TrafficLines.h"
#include "proto/LinkFrame.h"
#include "core/AlarmLog.h"
#include "support/Frames.h"
#include "support/Hex.h"

void EngineTest::SetUp()
{
    SharedStateTest::SetUp();
    g_AlarmLog.Clear();
    CreateEngine();
}

void EngineTest::CreateEngine()
{
    // The old engine goes first, removing its listener and destroying its line before a new one is
    // made.
    m_pEngine.reset();
    auto pLine = std::make_unique<CMemoryLine>();
    // The raw pointer is taken before ownership moves into the engine, and it stays valid only
    // while that engine lives.
    m_pLine = pLine.get();
    m_pEngine = std::make_unique<CapturingEngine>(COM2, std::move(pLine));
}

CapturingEngine::CapturingEngine(int nPort, std::unique_ptr<ILine> pLine) : CQueltProtocol(nPort, std::move(pLine))
{
    // Registered for the engine's whole life and removed in the destructor, so no event reaches a
    // destroyed object.
    AddEngineListener(this);
}

CapturingEngine::~CapturingEngine() { RemoveEngineListener(this); }

void CapturingEngine::OnEngineEvent(const EngineEvent& event)
{
    // Only FrameSent events are kept. Their octets are copied into a fresh vector per frame.
    if (const auto* pSent = std::get_if<ev::FrameSent>(&event))
        Frames.emplace_back(pSent->Octets.begin(), pSent->Octets.end());
}

void EngineTest::TearDown()
{
    // The engine is destroyed before shared state is reset, so it never runs against defaults.
    m_pEngine.reset();
    g_AlarmLog.Clear();
    SharedStateTest::TearDown();
}

std::string EngineTest::Sent() { return ToHex(m_pLine->TakeWritten()); }

std::string EngineTest::SendText()
{
    std::lock_guard lock(g_csDisplay);
    return g_SendLines.TakeAll();
}

std::string EngineTest::RecvText()
{
    std::lock_guard lock(g_csDisplay);
    return g_RecvLines.TakeAll();
}

void EngineTest::Feed(const std::string& hex)
{
    const std::vector<std::uint8_t> data = FromHex(hex);
    // All octets of the hex go in as a single read.
    m_pEngine->OnReceive(data.data(), static_cast<int>(data.size()));
}

std::string EngineTest::RtuFrame(std::uint8_t byCtrl, const std::string& userData, int nDest, int nSrc)
{
    return FrameHex(byCtrl, nDest, nSrc, userData);
}

void EngineTest::AdvanceAndStep(int nSeconds)
{
    m_Clock.AdvanceSeconds(nSeconds);
    m_pEngine->OnCycle();
}

void EngineTest::ResetLink()
{
    // Three seconds on makes the engine's cycle send a link reset, whose exact octets are
    // asserted.
    AdvanceAndStep(3);
    ASSERT_EQ(Sent(), "05 64 05 C0 36 00 AE 0C A7 07");
    Feed(RtuFrame(0x00));  // ACK
    ASSERT_NE(g_EngineStatus.Read().health, LinkHealth::NOT_RESET);
    // Both traffic texts are drained, so the test sees only what comes after the reset.
    SendText();
    RecvText();
}
