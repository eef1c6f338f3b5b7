#pragma once
// The poll thread: one poll step for entry 0 and then entry 1 of the channel table, each
// under g_csChannel, until the stop flag is set; then it sleeps until octets arrive on a
// line, WakePollThread is called or 100 ms have passed, whichever comes first.
#include <mutex>

// Returns 0 when the stop flag ends it.
int PollThreadProc();
// Ends the poll thread's wait at once (the stop flag, new channels, a changed queue).
void WakePollThread();
// Ends its wait and keeps it from waiting on the lines until the lock is released: hold
// it while channels (and their ports) are replaced. Take it before g_csChannel.
std::unique_lock<std::mutex> KeepPollThreadOffTheLines();
