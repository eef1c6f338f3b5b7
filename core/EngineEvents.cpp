#include "core/EngineEvents.h"

#include <algorithm>
#include <mutex>

namespace {

// Held while events go out, so that a listener removed is never called afterwards.
// Recursive: a listener may report an event of its own.
std::recursive_mutex g_mxListeners;
std::vector<IEngineListener*> g_Listeners;

}  // namespace

void AddEngineListener(IEngineListener* pListener)
{
    std::lock_guard lock(g_mxListeners);
    g_Listeners.push_back(pListener);
}

void RemoveEngineListener(IEngineListener* pListener)
{
    std::lock_guard lock(g_mxListeners);
    g_Listeners.erase(std::remove(g_Listeners.begin(), g_Listeners.end(), pListener), g_Listeners.end());
}

void ReportEvent(const EngineEvent& event)
{
    std::lock_guard lock(g_mxListeners);
    for (IEngineListener* pListener : g_Listeners)
        pListener->OnEngineEvent(event);
}
