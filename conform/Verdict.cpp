/*
 * Turns a verdict into its text in the chosen language.
 */
#include "conform/Verdict.h"

#include "core/Translate.h"

const char* VerdictText(Verdict verdict)
{
    switch (verdict) {
    case Verdict::PASS:
        return lang::translate("Conformance", "通过");
    case Verdict::FAIL:
        return lang::translate("Conformance", "不通过");
    case Verdict::NOT_APPLICABLE:
        return lang::translate("Conformance", "不适用");
    // INCOMPLETE, and any value outside the four, falls through to the last text.
    case Verdict::INCOMPLETE:
        break;
    }
    return lang::translate("Conformance", "未完成");
}
