/*
 * Takes one snapshot of the operator's settings from the shared atomic globals, bounding each
 * value so that the engine can use it as it stands.
 */
#include "dnp3/EngineSettings.h"

#include "core/Config.h"

EngineSettings EngineSettings::Read()
{
    // Relaxed loads: each value is read on its own, with no ordering among them.
    const auto word = [](const auto& w) { return w.load(std::memory_order_relaxed); };
    EngineSettings s;
    s.nMaster = word(g_nMasterAddress);
    s.nRtu = word(g_nRtuAddress);
    s.nScanPeriod = std::clamp(word(g_nScanPeriod), 1, 60);
    s.bAutomatic = word(g_nAskMode) == ASK_AUTO;
    s.bByObject = word(g_nCallMode) == CALL_BY_OBJECT;
    s.nTimeFormat = word(g_nTimeFormat);
    s.nKeepAliveSeconds = std::max(word(g_nKeepAliveSeconds), 1);
    s.nBaudRate = std::max(word(g_nBaudRate), 1);
    // Keeps classes 1 to 3 only (bit n is class n): 0x0F gives 0x0E.
    s.byUnsolClasses = static_cast<std::uint8_t>(word(g_nUnsolClasses) & 0x0E);
    s.nLinkTimeoutMs = std::clamp(word(g_nLinkTimeoutMs), 500, 60000);
    // 0 stays, meaning three wait periods.
    s.nAnswerTimeoutS = std::clamp(word(g_nAnswerTimeoutS), 0, 600);
    s.nSelectTimeoutS = std::clamp(word(g_nSelectTimeoutS), 1, 600);
    return s;
}
