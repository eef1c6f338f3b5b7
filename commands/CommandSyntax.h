#pragma once
// A command as one line of text, as a station profile's [queue] holds it:
//   READ 60.2
//   SELECT 12.1 point=5 trip on=500
//   SELECT 12.1 point=4 pulse-off count=2 on=100 off=200
//   DIRECT_OPERATE 41.3 point=2 value=12.5
// the function by its IEEE 1815 name, the object as group.variation, then the command's
// own options. Only what the command menus can make is taken: a profile never makes the
// engine send a request the operator could not have asked for.
#include <string>
#include <string_view>

#include "proto/Command.h"

std::string CommandSyntax(const CommandItem& command);

// The command of the line, or false with what is wrong in the operator's words (the option
// named).
bool ParseCommandSyntax(std::string_view text, CommandItem& command, std::string& error);

// A setpoint typed in a dialog, for the block of this variation; or the refusal in the
// operator's words, the block's range named.
bool ReadSetpointValue(const std::string& text, std::uint8_t byVar, double& dValue, std::string& error);

// Event classes as a list, "1,2,3": bit n of byClasses is class n. False for an empty list,
// a class outside 1 to 3 or one named twice.
bool ParseClassList(std::string_view text, std::uint8_t& byClasses);
std::string ClassListText(std::uint8_t byClasses);
