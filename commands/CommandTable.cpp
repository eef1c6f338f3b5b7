/*
 * Holds the fixed table of manual commands. Each entry pairs a menu id and a translatable menu
 * text with the function, group and variation to queue, and the kind of handling it gets.
 * QT_TRANSLATE_NOOP only marks each text for the "Commands" context; CommandText looks it up at
 * run time under that same context, so the source string doubles as the lookup key.
 * FindMenuCommand maps a menu id back to its entry, and CommandSyntax.cpp scans the same table to
 * decide which queue lines are accepted.
 */
#include "commands/CommandTable.h"

#include "core/Translate.h"
#include "proto/FunctionCodes.h"

// "延时测量(52.1)" queues the delay measurement itself, as the start-up sequence sends it;
// the send-queue list names delay-measurement entries by this text.
const MenuCommand kMenuCommands[kMenuCommandCount] = {
    {32790, QT_TRANSLATE_NOOP("Commands", "召唤RTU IIN(80.1)"), fc::READ, 80, 1, CommandKind::Plain},
    {32797, QT_TRANSLATE_NOOP("Commands", "清除RTU IIN(80.1)"), fc::WRITE, 80, 1, CommandKind::Plain},
    {32801, QT_TRANSLATE_NOOP("Commands", "延时测量(52.1)"), fc::DELAY_MEASURE, 52, 1, CommandKind::Plain},
    {32798, QT_TRANSLATE_NOOP("Commands", "同步RTU时钟(50.1)"), fc::WRITE, 50, 1, CommandKind::Plain},
    {32806, QT_TRANSLATE_NOOP("Commands", "关闭Class 1数据主动响应"), fc::DISABLE_UNSOLICITED, 60, 2,
     CommandKind::Plain},
    {32802, QT_TRANSLATE_NOOP("Commands", "关闭Class 2数据主动响应"), fc::DISABLE_UNSOLICITED, 60, 3,
     CommandKind::Plain},
    {32804, QT_TRANSLATE_NOOP("Commands", "关闭Class 3数据主动响应"), fc::DISABLE_UNSOLICITED, 60, 4,
     CommandKind::Plain},
    {32791, QT_TRANSLATE_NOOP("Commands", "召唤Class 1数据(60.2)"), fc::READ, 60, 2, CommandKind::Plain},
    {32792, QT_TRANSLATE_NOOP("Commands", "召唤Class 2数据(60.3)"), fc::READ, 60, 3, CommandKind::Plain},
    {32793, QT_TRANSLATE_NOOP("Commands", "召唤Class 3数据(60.4)"), fc::READ, 60, 4, CommandKind::Plain},
    {32795, QT_TRANSLATE_NOOP("Commands", "召唤遥信状态(1.1)"), fc::READ, 1, 1, CommandKind::Plain},
    {32794, QT_TRANSLATE_NOOP("Commands", "召唤遥信状态(1.2)"), fc::READ, 1, 2, CommandKind::Plain},
    {32810, QT_TRANSLATE_NOOP("Commands", "召唤遥信COS(2.1)"), fc::READ, 2, 1, CommandKind::Plain},
    {32811, QT_TRANSLATE_NOOP("Commands", "召唤遥信SOE(2.2,2.3)"), fc::READ, 60, 2, CommandKind::Plain},
    {32796, QT_TRANSLATE_NOOP("Commands", "召唤遥测全数据(30.2)"), fc::READ, 30, 2, CommandKind::Plain},
    {32800, QT_TRANSLATE_NOOP("Commands", "召唤遥测变化数据(32.2)"), fc::READ, 32, 2, CommandKind::Plain},
    {32812, QT_TRANSLATE_NOOP("Commands", "32位电度冻结(20.1)"), fc::IMMED_FREEZE, 20, 1, CommandKind::Plain},
    {32813, QT_TRANSLATE_NOOP("Commands", "16位电度冻结(20.2)"), fc::IMMED_FREEZE, 20, 2, CommandKind::Plain},
    {32814, QT_TRANSLATE_NOOP("Commands", "召唤32位电度数据(20.1)"), fc::READ, 20, 1, CommandKind::Plain},
    {32815, QT_TRANSLATE_NOOP("Commands", "召唤16位电度数据(20.2)"), fc::READ, 20, 2, CommandKind::Plain},
    {32816, QT_TRANSLATE_NOOP("Commands", "召唤32位冻结电度数据(21.1)"), fc::READ, 21, 1, CommandKind::Plain},
    {32803, QT_TRANSLATE_NOOP("Commands", "召唤16位冻结电度数据(21.2)"), fc::READ, 21, 2, CommandKind::Plain},
    {32807, QT_TRANSLATE_NOOP("Commands", "遥控选点命令"), fc::SELECT, 12, 1, CommandKind::Select},
    {32808, QT_TRANSLATE_NOOP("Commands", "遥控执行命令"), fc::OPERATE, 12, 1, CommandKind::Operate},
    {32817, QT_TRANSLATE_NOOP("Commands", "遥控(选点并执行)命令"), fc::SELECT, 12, 1, CommandKind::SelectAndOperate},
    {32860, QT_TRANSLATE_NOOP("Commands", "遥控(直接执行)命令"), fc::DIRECT_OPERATE, 12, 1, CommandKind::Direct},
    {32861, QT_TRANSLATE_NOOP("Commands", "遥控(直接执行, 不回答)命令"), fc::DIRECT_OPERATE_NR, 12, 1,
     CommandKind::Direct},
    // The setpoint's variation is the operator's choice in the dialog.
    {32862, QT_TRANSLATE_NOOP("Commands", "遥调(选择并执行)命令"), fc::SELECT, 41, 2, CommandKind::Setpoint},
    {32863, QT_TRANSLATE_NOOP("Commands", "遥调(直接执行)命令"), fc::DIRECT_OPERATE, 41, 2, CommandKind::Setpoint},
    {32864, QT_TRANSLATE_NOOP("Commands", "遥调(直接执行, 不回答)命令"), fc::DIRECT_OPERATE_NR, 41, 2,
     CommandKind::Setpoint},
    // Functions without objects.
    {32865, QT_TRANSLATE_NOOP("Commands", "冷启动"), fc::COLD_RESTART, 0, 0, CommandKind::Plain},
    {32866, QT_TRANSLATE_NOOP("Commands", "热启动"), fc::WARM_RESTART, 0, 0, CommandKind::Plain},
    {32867, QT_TRANSLATE_NOOP("Commands", "允许RTU主动上送"), fc::ENABLE_UNSOLICITED, 60, 0, CommandKind::Classes},
    // Freeze and clear, and the freezes without acknowledgement, of every counter (20.0).
    {32868, QT_TRANSLATE_NOOP("Commands", "电度冻结并清零(20.0)"), fc::FREEZE_CLEAR, 20, 0, CommandKind::Plain},
    {32869, QT_TRANSLATE_NOOP("Commands", "电度冻结, 不回答(20.0)"), fc::IMMED_FREEZE_NR, 20, 0, CommandKind::Plain},
    {32870, QT_TRANSLATE_NOOP("Commands", "电度冻结并清零, 不回答(20.0)"), fc::FREEZE_CLEAR_NR, 20, 0,
     CommandKind::Plain},
    // The group, range and class are the operator's choice in the dialog.
    {32871, QT_TRANSLATE_NOOP("Commands", "分配事件类别"), fc::ASSIGN_CLASS, 1, 0, CommandKind::AssignClass},
};

// Linear search in table order; returns nullptr for an id that no entry carries.
const MenuCommand* FindMenuCommand(int nId)
{
    for (const MenuCommand& command : kMenuCommands)
        if (command.nId == nId)
            return &command;
    return nullptr;
}

// Translated under the same "Commands" context the table's texts are marked with, so pszText must
// be passed unchanged.
const char* CommandText(const MenuCommand& command) { return lang::translate("Commands", command.pszText); }

// Fills the translated caption pattern with the translated menu text, so both halves follow the
// chosen language.
std::string CommandCaption(const MenuCommand& command)
{
    return lang::Fill(lang::translate("Commands", "人工命令－%1"), CommandText(command));
}
