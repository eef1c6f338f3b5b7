#pragma once
// A conformance check: a small script over the line that sends what a rule of IEEE 1815
// is about and judges what the RTU does, with the frames that prove it.
#include <vector>

#include "conform/Abilities.h"
#include "conform/Verdict.h"

class CConformSession;

struct ConformCheck {
    const char* pszId;    // "link.reset": stable, for reports and tests
    const char* pszName;  // what is checked, in Chinese; ConformText gives the chosen language
    const char* pszRule;  // what the standard requires, in our own words
    bool (*Applies)(const RtuAbilities& abilities);
    // Runs on a line whose link may be in any state; leaves it reset or not as it likes.
    CheckResult (*Run)(CConformSession& session);
};

// Every check, in the order they run: unsolicited responses disabled, link, reads, transport,
// application, unsolicited responses enabled (and disabled again), restarts, and last those
// that need the operator in the field.
const std::vector<ConformCheck>& ConformChecks();
// A check's name or rule in the chosen language.
const char* ConformText(const char* pszText);

// The checks of each layer (LinkChecks.cpp, ...).
enum class UnsolicitedStep { DISABLE, ENABLE };
void AddUnsolicitedChecks(std::vector<ConformCheck>& checks, UnsolicitedStep step);
void AddLinkChecks(std::vector<ConformCheck>& checks);
void AddReadChecks(std::vector<ConformCheck>& checks);
void AddAppChecks(std::vector<ConformCheck>& checks);
void AddControlChecks(std::vector<ConformCheck>& checks);
void AddServiceChecks(std::vector<ConformCheck>& checks);
void AddRestartChecks(std::vector<ConformCheck>& checks);
void AddFieldChecks(std::vector<ConformCheck>& checks);
