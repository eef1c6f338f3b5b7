/*
 * Keeps the startup choices taken from the command line and applies them in a fixed order when the
 * run starts. First every setting goes to its default, then the profile callback runs, then --auto
 * and --time utc override it. After that come the point counts, the line tap and any startup
 * recording. The channels are created last, so the poll thread starts with the tap already
 * installed.
 */
#include "app/RunState.h"

#include <atomic>
#include <functional>

#include "app/Channels.h"
#include "app/Recording.h"
#include "commands/CommandQueue.h"
#include "core/AlarmLog.h"
#include "core/Config.h"
#include "core/Notify.h"
#include "core/Translate.h"
#include "response/FrameHandler.h"

using lang::translate;

namespace {

std::atomic<bool> g_bAutoStart{false};
std::atomic<int> g_nStartupTimeFormat{TIME_FORMAT_MONTH};
std::function<void()> g_StartupSettings;  // set before the run starts, read by its start

}  // namespace

void SetAutoStart(bool bAuto) { g_bAutoStart = bAuto; }
void SetStartupTimeFormat(int nFormat) { g_nStartupTimeFormat = nFormat; }
void SetStartupSettings(std::function<void()> apply) { g_StartupSettings = std::move(apply); }

void InitialiseRunState()
{
    SetConfigDefaults();
    CommandQueue().ResetLastControl();
    if (g_StartupSettings)
        g_StartupSettings();
    if (g_bAutoStart)
        g_nAskMode = ASK_AUTO;
    // UTC is only ever switched on here, never reset, so a profile that sets UTC keeps it even
    // without --time utc.
    if (g_nStartupTimeFormat == TIME_FORMAT_UTC)
        g_nTimeFormat = TIME_FORMAT_UTC;
    SetPointCounts();
    StartLineTap();
    if (!StartupRecording().Path.empty()) {
        std::string reason;
        // A failed recording does not stop the start: it is shown to the operator and added to the
        // alarm log, and the channels are still created.
        if (!StartRecording(StartupRecording(), reason)) {
            ShowMessageBox(lang::Fill(translate("Recording", "无法开始记录\n%1"), reason));
            AddAlarm(lang::Fill(translate("Recording", "无法开始记录: %1"), reason));
        }
    }
    CreateChannels();
}
