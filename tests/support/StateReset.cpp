/*
 * Returns process-wide state to its defaults before and after each test. This covers channels,
 * recording, config, port mapping, window mask, alarm log, responses, the point image and the
 * traffic lines. SharedStateTest also routes message boxes and traces into the fixture's vectors
 * for the test to inspect.
 */
#include "support/StateReset.h"

#include <mutex>

#include "channel/PortMap.h"
#include "app/Channels.h"
#include "app/Recording.h"
#include "core/Config.h"
#include "core/Locks.h"
#include "core/Notify.h"
#include "core/ResponseList.h"
#include "core/TrafficLines.h"
#include "core/AlarmLog.h"
#include "monitor/EventWording.h"
#include "response/FrameHandler.h"

void ResetSharedState()
{
    DestroyChannels();
    StopRecording();
    SetStartupRecording({});
    SetConfigDefaults();
    ResetPortDevices();
    g_nWindowMask = SHOW_SEND | SHOW_RECV | SHOW_RESULT;
    g_AlarmLog.Clear();
    ClearResponses();
    // The point image lives for the process; a test starts from an empty one.
    g_RtuPoints[0].Outputs = {};
    // The point arrays are cleared only when pYX is allocated, over kPointCapacity entries each.
    if (g_RtuPoints[0].pYX != nullptr) {
        for (int i = 0; i < kPointCapacity; ++i) {
            g_RtuPoints[0].pYX[i].byState = 0;
            g_RtuPoints[0].pYC[i].nValue = 0;
            g_RtuPoints[0].pYM[i].dwValue = 0;
        }
    }
    // The traffic lines are cleared under the display lock.
    std::lock_guard lock(g_csDisplay);
    g_SendLines.Clear();
    g_RecvLines.Clear();
}

namespace {
// Guards both collected vectors, since the handlers can be called from any thread.
std::mutex g_mxCollected;
}

void SharedStateTest::SetUp()
{
    ResetSharedState();
    InstallEventWording();  // the alarm and traffic lines the program shows
    SetMessageBoxHandler([this](const std::string& text) {
        std::lock_guard lock(g_mxCollected);
        m_MessageBoxes.push_back(text);
    });
    SetTraceHandler([this](const std::string& text) {
        std::lock_guard lock(g_mxCollected);
        m_Traces.push_back(text);
    });
}

void SharedStateTest::TearDown()
{
    ResetSharedState();
    // The handlers are removed only after the reset, so messages raised while resetting are still
    // collected. No handler is left capturing this fixture once it is gone.
    SetMessageBoxHandler({});
    SetTraceHandler({});
}
