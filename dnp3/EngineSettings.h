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
    int nLinkTimeoutMs = 3000;  // the link's wait for an ACK or an answer
    int nAnswerTimeoutS = 0;    // the application's wait for a response; 0: from the scan period
    int nSelectTimeoutS = 10;   // the RTU's: an operate later than this after its select is refused

    static EngineSettings Read();
    // At least 2 s: the link's checks and the answer's time-out (three of these) count from
    // it, so that they outlast the link's own wait of 3 s.
    int WaitPeriod() const { return std::max(nScanPeriod, 2); }
    // The application's wait for a response: as set, or three wait periods.
    std::int64_t AnswerTimeoutMs() const { return nAnswerTimeoutS > 0 ? nAnswerTimeoutS * 1000LL : 3000LL * WaitPeriod(); }
};
