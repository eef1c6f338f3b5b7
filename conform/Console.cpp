#include "conform/Console.h"

#include <poll.h>

#include <thread>

#include "channel/Line.h"
#include "channel/LineSettings.h"
#include "channel/Port.h"
#include "channel/PortMap.h"
#include "channel/TcpEndpoint.h"
#include "conform/Run.h"
#include "conform/Session.h"
#include "core/Clock.h"
#include "core/Config.h"
#include "core/Translate.h"

using lang::translate;

namespace {

constexpr int kConnectMs = 10'000;
constexpr int kTcpAnswerMs = 2000;  // a TCP RTU that does not take the connection by then is not there

// Waits for octets, or for time to pass on a line that has no descriptor; a TCP line moves on.
void WaitOnLine(ILine& line, int nMs)
{
    line.Maintain();
    if (const int fd = line.Descriptor(); fd >= 0) {
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, nMs);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(nMs));
    }
}

}  // namespace

RtuAbilities ConfiguredAbilities()
{
    RtuAbilities a;
    a.nMaster = g_nMasterAddress & 0xFFFF;
    a.nRtu = g_nRtuAddress & 0xFFFF;
    a.nBinaryInputs = g_nYxPoints;
    a.nAnalogInputs = g_nYcPoints;
    a.nCounters = g_nYmPoints;
    a.bUtcTime = g_nTimeFormat == TIME_FORMAT_UTC;
    // The longest frame at the line's speed, and a second for the RTU to think; on TCP the
    // network's delays instead of a speed.
    const int nBaud = std::max(300, g_nBaudRate.load());
    a.nAnswerMs = IsTcpDevice(PortDevice(COM2)) ? kTcpAnswerMs : 1000 + 292 * 11 * 1000 / nBaud;
    return a;
}

int RunConformanceConsole(const std::string& folder, std::FILE* out, std::FILE* err)
{
    CPort port(COM2);
    ILine& line = port.Line();
    for (const std::int64_t tEnd = MonotonicMs() + kConnectMs; !line.IsOpen() && MonotonicMs() < tEnd;)
        WaitOnLine(line, 50);
    const std::string device = PortDevice(COM2);
    if (!line.IsOpen()) {
        std::fprintf(err, "quelt: %s\n",
                     lang::Fill(translate("Conformance", "无法打开 %1, 一致性测试没有进行"), device).c_str());
        return 1;
    }
    const LineSettings settings = CurrentLineSettings();
    const std::string identity =
        lang::Fill(translate("Conformance", "RTU %1, 主站 %2, COM2 %3 %4,%5,%6,%7"), g_nRtuAddress & 0xFFFF,
                   g_nMasterAddress & 0xFFFF, device, settings.nBaudRate, settings.nDataBits,
                   ParityLetter(settings.nParity), StopBitsText(settings.nStopBits));
    CConformSession session(line, ConfiguredAbilities(), [&line](int nMs) { WaitOnLine(line, nMs); });
    const std::int64_t tStart = MonotonicMs();
    RunHooks hooks;
    hooks.Progress = [&](int n, int nAll, const ConformCheck& check) {
        std::fprintf(out, "%s\n",
                     lang::Fill(translate("Conformance", "检查 %1 / %2: %3 (%4), 已用 %5 秒"), n, nAll,
                                ConformText(check.pszName), check.pszId, (MonotonicMs() - tStart) / 1000)
                         .c_str());
        std::fflush(out);
    };
    const ConformRun run = RunConformance(session, identity, hooks);
    for (std::size_t i = 0; i < run.Checks.size(); ++i)
        std::fprintf(out, "%-34s %s%s%s\n", run.Checks[i]->pszId, VerdictText(run.Results[i].verdict),
                     run.Results[i].Finding.empty() ? "" : ": ", run.Results[i].Finding.c_str());
    std::string error;
    if (!WriteConformEvidence(folder, run, error)) {
        std::fprintf(err, "quelt: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(out, "%s\n", lang::Fill(translate("Conformance", "报告: %1/report.html, 报文: %1/frames.pcapng"),
                                         folder).c_str());
    return run.Passed() ? 0 : 1;
}
