#pragma once
// The operator's settings as the engine uses them: read once when the channel starts and
// again at the start of every cycle, so that a cycle never sees a setting change half way
// and the engine never writes one.
#include <algorithm>
#include <cstdint>

struct EngineSettings {
    int nMaster = 0;
    int nRtu = 0;
    int nScanPeriod = 3;  // seconds, 1 to 60
    bool bAutomatic = false;
    bool bByObject = false;  // automatic polls by object rather than by class
    int nTimeFormat = 0;
    int nKeepAliveSeconds = 1;  // a network line's silence before its link status is asked
    int nBaudRate = 1200;
    std::uint8_t byUnsolClasses = 0;  // automatic mode: enabled at the end of the start-up

    static EngineSettings Read();
    // At least 2 s: the link's checks and the answer's time-out (three of these) count from
    // it, so that they outlast the link's own wait of 3 s.
    int WaitPeriod() const { return std::max(nScanPeriod, 2); }
};
