#include "app/RunState.h"

#include <atomic>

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

}  // namespace

void SetAutoStart(bool bAuto) { g_bAutoStart = bAuto; }
void SetStartupTimeFormat(int nFormat) { g_nStartupTimeFormat = nFormat; }

void InitialiseRunState()
{
    SetConfigDefaults();
    if (g_bAutoStart)
        g_nAskMode = ASK_AUTO;
    g_nTimeFormat = g_nStartupTimeFormat.load();
    SetPointCounts();
    CommandQueue().ResetLastControl();
    StartLineTap();
    if (!StartupRecording().Path.empty()) {
        std::string reason;
        if (!StartRecording(StartupRecording(), reason)) {
            ShowMessageBox(lang::Fill(translate("Recording", "无法开始记录\n%1"), reason));
            AddAlarm(lang::Fill(translate("Recording", "无法开始记录: %1"), reason));
        }
    }
    CreateChannels();
}
