/*
 * Describes the main window's menus as a tree of MenuNode values {text, id, children}. Top-level
 * entries and submenus carry id 0 and hold their items as children. Item texts come from one of
 * three places: from translate in the "MainMenu" context, from the command table for manual
 * commands, or from PauseItemText for the pause items. MainMenuResource builds the tree fresh on
 * each call, in menu order.
 */
#include "ui/MainMenu.h"

#include "commands/CommandTable.h"
#include "core/Translate.h"
#include "ui/PauseState.h"

using lang::translate;

namespace {

// A manual command: its text comes from the command table, so menu and dialog agree.
MenuNode Command(int nId)
{
    // An id missing from the command table still gets an item, labelled "?", rather than being
    // dropped from the menu.
    const MenuCommand* pCommand = FindMenuCommand(nId);
    return {pCommand != nullptr ? CommandText(*pCommand) : "?", nId, {}};
}

// The children keep the order of ids given.
MenuNode Submenu(const char* pszText, std::initializer_list<int> ids)
{
    MenuNode node{pszText, 0, {}};
    for (int nId : ids)
        node.Children.push_back(Command(nId));
    return node;
}

// The id comes from kPauseItems at that window's index, so the menu and the pause table share one
// id per window.
MenuNode Pause(PauseWindow window) { return {PauseItemText(window, 0), kPauseItems[window].nId, {}}; }

}  // namespace

// The menu is built with false, so it first offers to start recording; the true text is for while
// a recording is running.
const char* RecordItemText(bool bRecording)
{
    return bRecording ? translate("MainMenu", "停止记录") : translate("MainMenu", "开始记录(pcapng)...");
}

std::vector<MenuNode> MainMenuResource()
{
    // Items built with Command take their text from the command table so that menu and dialog
    // agree, while the items written out here carry their text inline.
    return {
        {translate("MainMenu", "参数设置"),
         0,
         {{translate("MainMenu", "通道参数"), ID_CHANNEL_PARAM, {}},
          {translate("MainMenu", "远动参数"), ID_RTU_PARAM, {}},
          {translate("MainMenu", "运行参数"), ID_MODE_PARAM, {}},
          {translate("MainMenu", "保存配置…"), ID_SAVE_PROFILE, {}},
          {translate("MainMenu", "打开配置…"), ID_OPEN_PROFILE, {}},
          {translate("MainMenu", "最近的配置"), ID_RECENT_PROFILES, {}}}},
        {translate("MainMenu", "发送命令"),
         0,
         {{translate("MainMenu", "显示发送队列"), ID_SHOW_QUEUE, {}},
          Command(32790),
          Command(32797),
          Command(32801),
          Command(32798),
          Submenu(translate("MainMenu", "关闭RTU主动响应"), {32806, 32802, 32804}),
          Command(32867),
          Command(32871),
          Submenu(translate("MainMenu", "召唤Class数据"), {32791, 32792, 32793}),
          Submenu(translate("MainMenu", "召唤遥信状态"), {32795, 32794, 32810, 32811}),
          Submenu(translate("MainMenu", "召唤遥测数据"), {32796, 32800}),
          Submenu(translate("MainMenu", "电度冻结"), {32812, 32813, 32868, 32869, 32870}),
          Submenu(translate("MainMenu", "召唤电度数据"), {32814, 32815, 32816, 32803}),
          Command(32807),
          Command(32808),
          Command(32817),
          Submenu(translate("MainMenu", "遥控直接执行"), {32860, 32861}),
          Submenu(translate("MainMenu", "遥调命令"), {32862, 32863, 32864}),
          Submenu(translate("MainMenu", "RTU重启"), {32865, 32866}),
          {translate("MainMenu", "一致性测试…"), ID_CONFORMANCE, {}}}},
        {translate("MainMenu", "信息窗口"),
         0,
         {{translate("MainMenu", "接收窗口"), ID_WND_RECV, {}},
          {translate("MainMenu", "发送窗口"), ID_WND_SEND, {}},
          {translate("MainMenu", "结果窗口"), ID_WND_RESULT, {}},
          {translate("MainMenu", "告警窗口"), ID_WND_ALARM, {}},
          {translate("MainMenu", "报文分析窗口"), ID_WND_ANALYSIS, {}}}},
        {translate("MainMenu", "信息控制"),
         0,
         {Pause(PAUSE_RECV),
          Pause(PAUSE_SEND),
          Pause(PAUSE_RESULT),
          Pause(PAUSE_ANALYSIS),
          {translate("MainMenu", "全部暂停"), ID_PAUSE_ALL, {}},
          {translate("MainMenu", "全部继续"), ID_CONTINUE_ALL, {}}}},
        {translate("MainMenu", "捕获数据"),
         0,
         {{translate("MainMenu", "捕获接收数据"), ID_CAPTURE_RECV, {}},
          {translate("MainMenu", "捕获发送数据"), ID_CAPTURE_SEND, {}},
          {translate("MainMenu", "显示捕获数据"), ID_SHOW_CAPTURE, {}},
          {RecordItemText(false), ID_RECORD, {}},
          {translate("MainMenu", "导出告警记录..."), ID_EXPORT_ALARMS, {}}}},
        {translate("MainMenu", "软件退出"), 0, {{translate("MainMenu", "退出(&X)"), ID_APP_EXIT, {}}}},
        {translate("MainMenu", "帮助"),
         0,
         {{translate("MainMenu", "使用说明"), ID_HELP_GUIDE, {}},
          {translate("MainMenu", "快捷键"), ID_HELP_KEYS, {}},
          {translate("MainMenu", "关于 Quelt"), ID_HELP_ABOUT, {}}}},
    };
}
