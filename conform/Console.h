#pragma once
// quelt --conformance FOLDER: the whole run against the RTU behind the engine's port, with
// the line settings and addresses the configuration words hold, without a window. It says
// each check as it starts and the verdicts at the end, and leaves its evidence in FOLDER.
#include <cstdio>
#include <functional>
#include <string>

#include "conform/Abilities.h"

struct ConformRun;

// Evidence written beside the report and the frames (the PDF); false with the reason.
using MoreEvidence = std::function<bool(const std::string& folder, const ConformRun& run, std::string& error)>;

// 0: every applicable check passed; 1: a check failed or could not be finished, the line
// did not open, or the evidence could not be written (said on err).
int RunConformanceConsole(const std::string& folder, const RtuAbilities& abilities, std::FILE* out, std::FILE* err,
                          const MoreEvidence& more = {});
