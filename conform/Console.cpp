/*
 * Runs every conformance check on the line without a window, printing progress, operator
 * instructions and a verdict table to out, and failures to err. RunConformanceOnPort drives the
 * run and reports through the RunHooks callbacks. Afterwards the evidence is written and, when
 * given, the extra evidence hook runs.
 */
#include "conform/Console.h"

#include "conform/PortRun.h"
#include "conform/Run.h"
#include "core/Clock.h"
#include "core/Config.h"
#include "core/Translate.h"

using lang::translate;

int RunConformanceConsole(const std::string& folder, const RtuAbilities& abilities, std::FILE* out, std::FILE* err,
                          const MoreEvidence& more)
{
    const std::int64_t tStart = MonotonicMs();
    RunHooks hooks;
    // Elapsed time is whole seconds since tStart, by integer division, so 2500 ms shows as 2.
    hooks.Progress = [&](int n, int nAll, const ConformCheck& check) {
        std::fprintf(out, "%s\n",
                     lang::Fill(translate("Conformance", "检查 %1 / %2: %3 (%4), 已用 %5 秒"), n, nAll,
                                ConformText(check.pszName), check.pszId, (MonotonicMs() - tStart) / 1000)
                         .c_str());
        std::fflush(out);
    };
    hooks.Instruct = [&](const std::string& text, int nLimitS) {
        std::fprintf(out, "%s\n",
                     lang::Fill(translate("Conformance", ">>> %1 (最多等待 %2 秒)"), text, nLimitS).c_str());
        std::fflush(out);
    };
    ConformRun run;
    std::string error;
    if (!RunConformanceOnPort(COM2, abilities, hooks, run, error)) {
        std::fprintf(err, "quelt: %s\n", error.c_str());
        return 1;
    }
    // Checks and Results are read by the same index, one result per check; the colon and finding
    // are left off when the finding is empty.
    for (std::size_t i = 0; i < run.Checks.size(); ++i)
        std::fprintf(out, "%-34s %s%s%s\n", run.Checks[i]->pszId, VerdictText(run.Results[i].verdict),
                     run.Results[i].Finding.empty() ? "" : ": ", run.Results[i].Finding.c_str());
    // more runs only after the report and frames were written, and whichever step fails leaves its
    // reason in error.
    if (!WriteConformEvidence(folder, run, error) || (more && !more(folder, run, error))) {
        std::fprintf(err, "quelt: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(out, "%s\n", lang::Fill(translate("Conformance", "报告: %1/report.html, 报文: %1/frames.pcapng"),
                                         folder).c_str());
    return run.Passed() ? 0 : 1;
}
