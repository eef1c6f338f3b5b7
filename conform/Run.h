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
    int Count(Verdict verdict) const;
};

// "通过 28, 不通过 0, 不适用 1, 未完成 0".
std::string ConformSummary(const ConformRun& run);

struct RunHooks {
    // Before each check: its number from 1, how many there are, the check.
    std::function<void(int nCheck, int nChecks, const ConformCheck& check)> Progress;
    // Asked between checks and while the line is awaited: true stops the run, and the
    // check under way is incomplete.
    std::function<bool()> StopAsked;
    // A check that needs the operator in the field: what to do, and how long it waits.
    std::function<void(const std::string& text, int nLimitS)> Instruct;
};

ConformRun RunConformance(CConformSession& session, const std::string& rtuIdentity, const RunHooks& hooks = {});

// The report: the RTU as configured, the date, Quelt's version, a summary table, then each
// check with what it sent, what the standard requires, its verdict, what it found, and its
// frames as the analysis window explains them.
std::string ConformReportHtml(const ConformRun& run);

// report.html and frames.pcapng in the folder (made if missing); false with the reason.
bool WriteConformEvidence(const std::string& folder, const ConformRun& run, std::string& error);
