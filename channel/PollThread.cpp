#include "channel/PollThread.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "channel/Channel.h"
#include "channel/ChannelTable.h"
#include "core/EngineEvents.h"
#include "core/Locks.h"

ChannelTable g_Channels;

void CBareChannel::PollStep()
{
    std::uint8_t buffer[CPort::kReadMax];
    const CPort::ReadStep step = m_Port.Step(buffer);
    if (step.nOctets > 0)
        ReportEvent(ev::OctetsReceived{{buffer, static_cast<std::size_t>(step.nOctets)}});
}

namespace {

constexpr int kSettleMaxMs = 100;  // the longest wait for the rest of a frame
// The longest wait on the lines. Every time-out is checked this often; and a line whose
// octets the kernel is slow to hand over (its worker starved on a busy machine) is looked
// at again this soon: waiting up to a second let them lie for seconds under load.
constexpr int kPollMs = 100;
constexpr int kBurstMax = 16;  // steps in a row while a channel has work at once

int WakeDescriptor()
{
    static const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return fd;
}

// Held by the poll thread while it waits on the lines' descriptors: a port closed under
// a poll(2) stays busy for whoever opens it next.
std::mutex g_mxLineWait;

void WaitForWork()
{
    // A frame under way is left to arrive whole first: one wake-up for its rest rather
    // than one for each piece the line delivers.
    int nSettleMs = 0;
    {
        std::lock_guard lock(g_csChannel);
        for (const auto& pChannel : g_Channels.pChannel)
            if (pChannel)
                nSettleMs = std::max(nSettleMs, pChannel->SettleMs());
    }
    if (nSettleMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(nSettleMs, kSettleMaxMs)));
        return;
    }
    std::lock_guard waiting(g_mxLineWait);
    pollfd fds[3];
    nfds_t n = 0;
    if (WakeDescriptor() >= 0)
        fds[n++] = {WakeDescriptor(), POLLIN, 0};
    {
        std::lock_guard lock(g_csChannel);
        for (const auto& pChannel : g_Channels.pChannel)
            if (pChannel && pChannel->Port().Descriptor() >= 0)
                fds[n++] = {pChannel->Port().Descriptor(), POLLIN, 0};
    }
    // A channel replaced meanwhile leaves a stale descriptor here: at worst the wait runs
    // its 100 ms, and the new channel wakes it anyway.
    if (::poll(fds, n, kPollMs) > 0 && WakeDescriptor() >= 0 && (fds[0].revents & POLLIN) != 0) {
        std::uint64_t nWakes = 0;
        (void)!::read(WakeDescriptor(), &nWakes, sizeof nWakes);
    }
}

}  // namespace

std::unique_lock<std::mutex> KeepPollThreadOffTheLines()
{
    WakePollThread();
    return std::unique_lock<std::mutex>(g_mxLineWait);
}

void WakePollThread()
{
    const std::uint64_t one = 1;
    if (WakeDescriptor() >= 0)
        (void)!::write(WakeDescriptor(), &one, sizeof one);
}

int PollThreadProc()
{
    for (;;) {
        bool bMore = false;
        int nSteps = 0;
        do {
            bMore = false;
            for (int i = 0; i < 2; ++i) {
                std::lock_guard lock(g_csChannel);
                if (IChannel* pChannel = g_Channels.pChannel[i].get()) {
                    pChannel->PollStep();
                    bMore = bMore || pChannel->WantsCycle();
                }
            }
        } while (bMore && ++nSteps < kBurstMax);
        if (g_Channels.nStop.load(std::memory_order_acquire) != 0)
            return 0;
        WaitForWork();
    }
}
