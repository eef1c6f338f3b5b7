#pragma once
// The main window's menu (resource 129): its popups, items, ids and nesting, as plain data.
#include <string>
#include <vector>

enum MainMenuId {
    ID_ABOUT = 16,  // the about item; on the strip's context menu here
    ID_CHANNEL_PARAM = 32771,
    ID_RTU_PARAM = 32774,
    ID_MODE_PARAM = 32775,
    // "参数设置": station profiles.
    ID_SAVE_PROFILE = 32843,     // "保存配置…"
    ID_OPEN_PROFILE = 32844,     // "打开配置…"
    ID_RECENT_PROFILES = 32845,  // "最近的配置", a submenu of the last profiles saved or opened
    ID_RECENT_PROFILE_FIRST = 32850,  // its entries, newest first, up to kRecentProfiles
    ID_CONFORMANCE = 32846,  // "发送命令" → "一致性测试…", the last item
    ID_WND_RECV = 32777,
    ID_WND_SEND = 32778,
    ID_WND_RESULT = 32779,
    ID_WND_ALARM = 32780,
    ID_WND_ANALYSIS = 32833,  // "报文分析窗口", after the other four
    ID_CAPTURE_SEND = 32788,
    ID_SHOW_CAPTURE = 32789,
    ID_CAPTURE_RECV = 32799,
    ID_SHOW_QUEUE = 32809,
    ID_RECORD = 32830,  // "开始记录(pcapng)..." while not recording, "停止记录" while recording
    ID_EXPORT_ALARMS = 32835,  // "导出告警记录...", also on the alarm window's context menu
    ID_APP_EXIT = 57665,
    // "帮助", the last popup.
    ID_HELP_GUIDE = 32840,  // "使用说明", also F1 anywhere
    ID_HELP_KEYS = 32841,   // "快捷键"
    ID_HELP_ABOUT = 32842,  // "关于 Quelt", the same box as the strip's about item
};

constexpr int kRecentProfiles = 5;

// An item, or a submenu when it has children (its id is then 0).
struct MenuNode {
    std::string Text;
    int nId = 0;
    std::vector<MenuNode> Children;
};

// The popups in order, "参数设置" to "帮助". Within a popup a separator stands between consecutive items;
// the submenus of "发送命令" have none.
std::vector<MenuNode> MainMenuResource();  // in the chosen language

constexpr int kInfoControlPopup = 3;  // "信息控制": the pause items, by position

// The recording item's text: "开始记录(pcapng)..." while not recording, "停止记录" while recording.
const char* RecordItemText(bool bRecording);
