#pragma once
// What the RTU under test has, as the engineer declares it before a conformance run: the
// checks that need a feature it lacks are not applicable rather than failed.
#include <vector>

struct RtuAbilities {
    int nSubsetLevel = 2;  // the DNP subset level the RTU claims: 1 or 2
    int nMaster = 3;       // the master's link address for the run
    int nRtu = 4;          // the RTU's link address
    int nBinaryInputs = 128;
    int nAnalogInputs = 128;
    int nCounters = 64;
    std::vector<int> ControlPoints;  // points that may be operated during the run; none: no controls
    int nSelectTimeoutS = 10;        // how long a select waits for its operate
    bool bUnsolicited = false;
    bool bTimeSync = true;
    bool bUtcTime = true;       // its clock counts IEEE 1815 UTC; false: ms since the 1st of the month
    bool bLanTime = false;      // takes the LAN procedure: RECORD_CURRENT_TIME, then a write of 50.3
    bool bFreeze = true;
    bool bSelfAddress = false;  // answers link frames to 0xFFFC
    bool bRestart = false;      // cold and warm restarts may be asked for
    int nFieldWaitS = 0;        // > 0: checks that need an input changed in the field wait this long for it
    int nAnswerMs = 3000;       // how long an answer may take on this line: silence longer than this is no answer
};
