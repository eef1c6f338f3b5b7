#pragma once
// The manual commands of the "发送命令" menu: what each one queues.
#include <cstdint>
#include <string>

enum class CommandKind {
    Plain,             // one entry, no control fields
    Select,            // one control entry, relay time preset from the last control command
    Operate,           // one control entry, relay time starts at 0
    SelectAndOperate,  // two control entries: select, then operate
    Direct,            // one control entry: a direct operate, answered or not
    Setpoint,          // a setpoint (遥调): select and operate, or one direct operate
    Classes,           // one entry naming the event classes chosen
    AssignClass,       // one entry: a range of points of a group to a class
};

struct MenuCommand {
    int nId;
    const char* pszText;  // menu text, in Chinese; the dialog caption is "人工命令－" + text
    std::uint8_t byFunc;
    std::uint8_t byGroup;
    std::uint8_t byVar;
    CommandKind kind;
};

constexpr int kMenuCommandCount = 37;
extern const MenuCommand kMenuCommands[kMenuCommandCount];

// Whether the command acts on something at the RTU (a relay or a setpoint).
constexpr bool IsControlKind(CommandKind kind)
{
    return kind != CommandKind::Plain && kind != CommandKind::Classes && kind != CommandKind::AssignClass;
}

// The command with this menu id, or nullptr.
const MenuCommand* FindMenuCommand(int nId);
// The menu text in the chosen language.
const char* CommandText(const MenuCommand& command);
std::string CommandCaption(const MenuCommand& command);
