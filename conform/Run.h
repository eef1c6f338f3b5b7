#pragma once
// A whole conformance run: every check in order over one session, what each found, and the
// evidence it leaves: a report in HTML and a pcapng of every frame.
#include <functional>
#include <string>
#include <vector>

#include "conform/Check.h"
#include "decode/Record.h"

class CConformSession;

struct ConformRun {
    RtuAbilities Abilities;
    std::string RtuIdentity;  // as configured: "RTU 54, master 3, COM2 /dev/ttyUSB0 9600,8,N,1"
    std::string Started;      // local date and time the run began, "2026-12-13 01:20:05"
    std::vector<const ConformCheck*> Checks;
    std::vector<CheckResult> Results;  // one per check, in order
    std::vector<qdec::LineRecord> Records;
    bool bStopped = false;  // the operator stopped it: the checks not run are incomplete

    // Every applicable check passed, and none is incomplete.
    bool Passed() const;
};

struct RunHooks {
    // Before each check: its number from 1, how many there are, the check.
    std::function<void(int nCheck, int nChecks, const ConformCheck& check)> Progress;
    // Asked between checks: true stops the run.
    std::function<bool()> StopAsked;
};

ConformRun RunConformance(CConformSession& session, const std::string& rtuIdentity, const RunHooks& hooks = {});

// The report: the RTU as configured, the date, Quelt's version, a summary table, then each
// check with what it sent, what the standard requires, its verdict, what it found, and its
// frames as the analysis window explains them.
std::string ConformReportHtml(const ConformRun& run);

// report.html and frames.pcapng in the folder (made if missing); false with the reason.
bool WriteConformEvidence(const std::string& folder, const ConformRun& run, std::string& error);
