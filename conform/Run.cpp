/*
 * Runs every registered check in order over one session and gathers the verdicts, then counts and
 * summarises them. RunConformance gives the session the stop and instruction hooks before the
 * first check and lists every check in Checks up front, so Checks names them all even when a stop
 * ends the run early; Results is then padded with INCOMPLETE to the same length. Passed needs a
 * run that was not stopped, a result for each check and none FAIL or INCOMPLETE, so NOT_APPLICABLE
 * does not spoil a pass.
 */
#include "conform/Run.h"

#include <cstdio>

#include "conform/Session.h"
#include "core/Clock.h"
#include "core/Translate.h"

bool ConformRun::Passed() const
{
    if (bStopped || Results.size() != Checks.size())
        return false;
    for (const CheckResult& result : Results)
        if (result.verdict == Verdict::FAIL || result.verdict == Verdict::INCOMPLETE)
            return false;
    return true;
}

int ConformRun::Count(Verdict verdict) const
{
    int n = 0;
    for (const CheckResult& result : Results)
        n += result.verdict == verdict ? 1 : 0;
    return n;
}

std::string ConformSummary(const ConformRun& run)
{
    std::string text;
    for (const Verdict verdict : {Verdict::PASS, Verdict::FAIL, Verdict::NOT_APPLICABLE, Verdict::INCOMPLETE})
        text += (text.empty() ? "" : ", ") + std::string(VerdictText(verdict)) + " " + std::to_string(run.Count(verdict));
    return text;
}

ConformRun RunConformance(CConformSession& session, const std::string& rtuIdentity, const RunHooks& hooks)
{
    ConformRun run;
    run.Abilities = session.Abilities();
    run.RtuIdentity = rtuIdentity;
    // Started is local time as "YYYY-MM-DD hh:mm:ss".
    const LocalTime t = Clock().LocalNow();
    char started[32];
    std::snprintf(started, sizeof started, "%04d-%02d-%02d %02d:%02d:%02d", t.nYear, t.nMonth, t.nDay, t.nHour,
                  t.nMinute, t.nSecond);
    run.Started = started;
    session.StopWhen(hooks.StopAsked);
    session.InstructWith(hooks.Instruct);
    const std::vector<ConformCheck>& checks = ConformChecks();
    for (const ConformCheck& check : checks)
        run.Checks.push_back(&check);
    for (std::size_t i = 0; i < checks.size(); ++i) {
        const ConformCheck& check = checks[i];
        if (hooks.StopAsked && hooks.StopAsked()) {
            run.bStopped = true;
            break;
        }
        if (hooks.Progress)
            hooks.Progress(static_cast<int>(i) + 1, static_cast<int>(checks.size()), check);
        // A check that does not apply sends nothing; its result spans zero records from the
        // current count, so the report prints no frames for it.
        run.Results.push_back(check.Applies(run.Abilities)
                                  ? check.Run(session)
                                  : CheckResult{Verdict::NOT_APPLICABLE, {}, session.Records().size(), 0});
        // Stopping marks the check that was running INCOMPLETE rather than trusting its verdict.
        if (session.Stopped()) {  // its waits were cut short: what it found proves nothing
            run.Results.back().verdict = Verdict::INCOMPLETE;
            run.Results.back().Finding = lang::translate("Conformance", "测试被停止");
            run.bStopped = true;
            break;
        }
    }
    // Every check not reached gets INCOMPLETE, so Results always matches Checks in length.
    while (run.Results.size() < run.Checks.size())
        run.Results.push_back({Verdict::INCOMPLETE, {}, session.Records().size(), 0});
    run.Records = session.Records();
    return run;
}
