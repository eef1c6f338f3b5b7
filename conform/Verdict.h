#pragma once
// The outcome of one conformance check.
#include <cstddef>
#include <string>

enum class Verdict { PASS, FAIL, NOT_APPLICABLE, INCOMPLETE };

// "通过", "不通过", "不适用", "未完成", in the chosen language.
const char* VerdictText(Verdict verdict);

struct CheckResult {
    Verdict verdict = Verdict::INCOMPLETE;
    // Why: for a failure the rule and the octet that broke it ("the ACK's DIR bit is 1:
    // frames from an outstation carry DIR 0 (octet 3 of frame 2: C0)").
    std::string Finding;
    // The frames that prove it: records [nFirstRecord, nFirstRecord + nRecords) of the run.
    std::size_t nFirstRecord = 0;
    std::size_t nRecords = 0;
};
