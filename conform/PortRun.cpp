#include "conform/PortRun.h"

#include <poll.h>

#include <algorithm>
#include <thread>

#include "channel/LineSettings.h"
#include "channel/Port.h"
#include "channel/PortLine.h"
#include "channel/PortMap.h"
#include "channel/TcpEndpoint.h"
#include "conform/Session.h"
#include "core/Clock.h"
#include "core/Config.h"
#include "core/Translate.h"

using lang::translate;

namespace {

constexpr int kConnectMs = 10'000;
constexpr int kTcpAnswerMs = 2000;  // a TCP RTU that does not answer by then is not there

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

RtuAbilities ConfiguredAbilities(int nPort)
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
    const bool bTcp = IsTcpDevice(PortDevice(nPort));
    a.nAnswerMs = bTcp ? kTcpAnswerMs : 1000 + 292 * 11 * 1000 / nBaud;
    a.bLanTime = bTcp;  // an RTU on the network sets its clock the LAN way
    return a;
}

std::string ConfiguredIdentity(int nPort)
{
    const std::string device = PortDevice(nPort);
    // A TCP line has no speed or framing of its own.
    const std::string line = IsTcpDevice(device) ? device : device + " " + LineSettingsText(CurrentLineSettings());
    return lang::Fill(translate("Conformance", "RTU %1, 主站 %2, %3 %4"), g_nRtuAddress & 0xFFFF, g_nMasterAddress & 0xFFFF,
                      PortName(nPort), line);
}

bool RunConformanceOnPort(int nPort, const RtuAbilities& abilities, const RunHooks& hooks, ConformRun& run,
                          std::string& error)
{
    CPort port(nPort);
    CPortLine line(port);
    const auto stopAsked = [&hooks] { return hooks.StopAsked && hooks.StopAsked(); };
    for (const std::int64_t tEnd = MonotonicMs() + kConnectMs; !line.IsOpen() && MonotonicMs() < tEnd && !stopAsked();)
        WaitOnLine(line, 50);
    if (!line.IsOpen()) {
        error = lang::Fill(translate("Conformance", "无法打开 %1, 一致性测试没有进行"), PortDevice(nPort));
        return false;
    }
    CConformSession session(line, abilities, [&line](int nMs) { WaitOnLine(line, nMs); });
    run = RunConformance(session, ConfiguredIdentity(nPort), hooks);
    return true;
}
