#pragma once
// The command line names the devices behind COM1 and COM2, asks for the demo, automatic
// mode, the RTU's time convention, a recording or debug output. Of the configuration
// words only the ask mode and the time format take their starting value from it.
#include <string>
#include <vector>

struct CommandLine {
    bool bHelp = false;
    bool bVersion = false;
    bool bVerbose = false;   // per-frame debug traces on stderr
    bool bDemo = false;      // both ports on ptys, a simulated RTU behind COM2
    bool bTcp = false;       // the demo's RTU on TCP over loopback
    bool bAuto = false;      // start in automatic mode
    bool bUtcTime = false;   // --time utc: the RTU's clock in IEEE 1815 UTC
    std::string Devices[2];  // empty: the default device of that port
    std::string RecordPath;  // empty: no recording from the start
    std::string AlarmLog;    // empty: the alarm history goes to a file per day in the data folder
    std::string Language;    // "zh" or "en"; empty: QUELT_LANG decides, else Chinese
    std::string ConfigPath;  // a station profile to start from; empty: the defaults
    std::string ConformanceDir;  // run the conformance check without a window, evidence here
    std::string ControlPoints;   // with it: the points its control checks may operate, "0-3, 7"
    int nFieldWaitS = 0;         // with it: > 0, the operator changes an input in the field within this time
    int nRecordMaxMb = 0;    // > 0: a ring of files of this size
    int nRecordFiles = 0;    // > 0: keep only this many
    std::string Error;       // one line; set when the arguments are unusable
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);
// The interface's language: --lang, else QUELT_LANG (pszEnvironment, may be null), else "zh".
// A QUELT_LANG that names no language we have is left aside with a warning.
std::string ChosenLanguage(const CommandLine& cl, const char* pszEnvironment, std::string& warning);
const char* CommandLineUsage();
// "quelt 0.1" and a line saying what it is.
std::string VersionText();
