/*
 * Assembles every layer's checks into one list and translates their texts under the Conformance
 * context.
 */
#include "conform/Check.h"

#include "core/Translate.h"

const std::vector<ConformCheck>& ConformChecks()
{
    // A function-local static, so the list is built on the first call, and the order of the Add
    // calls below is the order the checks run in.
    static const std::vector<ConformCheck> checks = [] {
        std::vector<ConformCheck> all;
        AddUnsolicitedChecks(all, UnsolicitedStep::DISABLE);
        AddLinkChecks(all);
        AddReadChecks(all);
        AddAppChecks(all);
        AddServiceChecks(all);
        AddControlChecks(all);
        AddUnsolicitedChecks(all, UnsolicitedStep::ENABLE);
        AddRestartChecks(all);
        AddFieldChecks(all);
        return all;
    }();
    return checks;
}

const char* ConformText(const char* pszText) { return lang::translate("Conformance", pszText); }
