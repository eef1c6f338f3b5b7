#include "app/Channels.h"

#include <mutex>

#include "channel/Channel.h"
#include "channel/ChannelTable.h"
#include "channel/PollThread.h"
#include "core/Config.h"
#include "core/Locks.h"
#include "dnp3/QueltProtocol.h"

namespace {

bool g_bEngineSuspended = false;  // under g_csChannel

// Builds the pair for g_nComPort in port order (the engine left out while it is
// suspended); any other value creates none.
void CreateChannelObjects()
{
    const int nEnginePort = g_nComPort;
    if (nEnginePort != COM1 && nEnginePort != COM2)
        return;
    for (int nPort = COM1; nPort <= COM2; ++nPort) {
        if (nPort == nEnginePort && g_bEngineSuspended)
            continue;
        if (nPort == nEnginePort)
            g_Channels.pChannel[nPort] = std::make_unique<CQueltProtocol>(nPort);
        else
            g_Channels.pChannel[nPort] = std::make_unique<CBareChannel>(nPort);
    }
}

void StopPollThread()
{
    g_Channels.nStop.store(1, std::memory_order_release);
    WakePollThread();
    if (g_Channels.PollThread.joinable())
        g_Channels.PollThread.join();
}

}  // namespace

void CreateChannels()
{
    StopPollThread();  // never two poll threads
    {
        std::lock_guard lock(g_csChannel);
        // Old channels first: they hold their ports exclusively, the new ones would not open.
        g_Channels.pChannel[0].reset();
        g_Channels.pChannel[1].reset();
        CreateChannelObjects();
    }
    g_Channels.nStop.store(0, std::memory_order_release);
    g_Channels.PollThread = std::thread(PollThreadProc);
}

void RecreateChannels()
{
    const auto offTheLines = KeepPollThreadOffTheLines();
    std::lock_guard lock(g_csChannel);
    g_Channels.pChannel[0].reset();
    g_Channels.pChannel[1].reset();
    CreateChannelObjects();
}

void SuspendEngine()
{
    const auto offTheLines = KeepPollThreadOffTheLines();
    std::lock_guard lock(g_csChannel);
    g_bEngineSuspended = true;
    const int nEnginePort = g_nComPort;
    if (nEnginePort == COM1 || nEnginePort == COM2)
        g_Channels.pChannel[nEnginePort].reset();  // its port closes with it
}

void ResumeEngine()
{
    const auto offTheLines = KeepPollThreadOffTheLines();
    std::lock_guard lock(g_csChannel);
    g_bEngineSuspended = false;
    const int nEnginePort = g_nComPort;
    if ((nEnginePort == COM1 || nEnginePort == COM2) && !g_Channels.pChannel[nEnginePort])
        g_Channels.pChannel[nEnginePort] = std::make_unique<CQueltProtocol>(nEnginePort);
}

bool IsEngineSuspended()
{
    std::lock_guard lock(g_csChannel);
    return g_bEngineSuspended;
}

bool EnginePortClosed()
{
    const int nEnginePort = g_nComPort;
    if (nEnginePort != COM1 && nEnginePort != COM2)
        return false;
    std::lock_guard lock(g_csChannel);
    const auto& pChannel = g_Channels.pChannel[nEnginePort];
    return pChannel && !pChannel->Port().IsOpen();
}

void ResetChannelLines()
{
    // The poll thread writes to the same ports and re-applies their settings after a
    // silence: never at the same time.
    std::lock_guard lock(g_csChannel);
    for (auto& pChannel : g_Channels.pChannel)
        if (pChannel)
            pChannel->Port().ApplySettings();
}

void ShutdownChannels()
{
    StopPollThread();
    std::lock_guard lock(g_csChannel);
    for (auto& pChannel : g_Channels.pChannel)
        if (pChannel)
            pChannel->Port().Close();
}

void DestroyChannels()
{
    ShutdownChannels();
    std::lock_guard lock(g_csChannel);
    g_Channels.pChannel[0].reset();
    g_Channels.pChannel[1].reset();
    g_bEngineSuspended = false;
}
