/*
 * Turns a queued command into one line of text and back. CommandSyntax writes a CommandItem as
 * function name, group.variation and options, and ParseCommandSyntax reads such a line. The parser
 * accepts only the function/object pairs the menu table lists, or the relay and setpoint controls
 * the dialogs build. It splits the line on whitespace and picks a path by function:
 * enable-unsolicited, assign-class, the object-free restarts, then the rest, whose control options
 * go one by one to ReadControlOption. ReadInt and ReadDouble demand that the whole word be a
 * number, and ParseClassList and ClassListText share the layout where bit n is class n.
 */
#include "commands/CommandSyntax.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "commands/CommandQueue.h"
#include "commands/CommandTable.h"
#include "core/Translate.h"
#include "proto/AppNames.h"

using lang::translate;

namespace {

using Op = obj::Crob::Op;
using Tcc = obj::Crob::Tcc;

// The words of a relay's trip/close code and operation.
struct Word {
    const char* pszWord;
    bool bTcc;  // else an operation
    int nValue;
};
// Parsing and writing use this one table, so a word added here is both accepted and printed.
// Entries with bTcc set carry a trip/close code and the others an operation.
const Word kRelayWords[] = {
    {"close", true, static_cast<int>(Tcc::CLOSE)},       {"trip", true, static_cast<int>(Tcc::TRIP)},
    {"pulse-on", false, static_cast<int>(Op::PULSE_ON)}, {"pulse-off", false, static_cast<int>(Op::PULSE_OFF)},
    {"latch-on", false, static_cast<int>(Op::LATCH_ON)}, {"latch-off", false, static_cast<int>(Op::LATCH_OFF)},
};

// The controls the dialogs make: a relay by 12.1, a setpoint by 41.1 to 41.4.
bool IsControlObject(int nFunc, int nGroup, int nVar)
{
    // Every function from SELECT to DIRECT_OPERATE_NR counts as a control function. A relay must
    // be variation 1 of the CROB group, while any analog-output variation for which
    // AnalogOutputSize returns non-zero is taken as a setpoint.
    const bool bControlFunc = nFunc >= fc::SELECT && nFunc <= fc::DIRECT_OPERATE_NR;
    return bControlFunc && ((nGroup == obj::Crob::kGroup && nVar == 1) ||
                            (nGroup == obj::AnalogOutput::kGroup && obj::AnalogOutputSize(static_cast<std::uint8_t>(nVar)) > 0));
}

// The commands that name no object: the function says it all.
bool IsFunctionAlone(int nFunc) { return nFunc == fc::COLD_RESTART || nFunc == fc::WARM_RESTART; }

// Exact match against the menu table, so a line can only name a function/group/variation triple
// that some menu entry carries: READ 60.2 passes and READ 60.5 does not.
bool IsMenuCommand(int nFunc, int nGroup, int nVar)
{
    for (const MenuCommand& command : kMenuCommands)
        if (command.byFunc == nFunc && command.byGroup == nGroup && command.byVar == nVar)
            return true;
    return false;
}

// std::from_chars takes no leading blanks or '+' sign, and the end check rejects trailing
// characters, so "12x" and "" both fail. An out-of-range or overflowing number also fails, and
// llValue is left untouched on every failure.
bool ReadInt(std::string_view text, long long llMin, long long llMax, long long& llValue)
{
    long long ll = 0;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), ll);
    if (ec != std::errc() || p != text.data() + text.size() || ll < llMin || ll > llMax)
        return false;
    llValue = ll;
    return true;
}

// Copied into a std::string because strtod needs a terminated buffer. The value counts only if
// strtod consumed every character, so "12.5" passes while "12.5V" and the empty string fail; on
// failure dValue keeps its old value.
bool ReadDouble(std::string_view text, double& dValue)
{
    const std::string copy(text);
    char* pEnd = nullptr;
    const double d = std::strtod(copy.c_str(), &pEnd);
    if (copy.empty() || pEnd != copy.c_str() + copy.size())
        return false;
    dValue = d;
    return true;
}

// Builds the error text from the translated pattern: what was expected, then the option actually
// given.
std::string Expected(const std::string& option, const std::string& what)
{
    return lang::Fill(translate("CommandSyntax", "%1 (而非 %2)"), what, option);
}

std::string WholeNumber(long long llMin, long long llMax)
{
    return lang::Fill(translate("CommandSyntax", "%1 到 %2 的整数"), llMin, llMax);
}

// One option of a control: false with the error set.
bool ReadControlOption(const std::string& option, CommandItem& c, bool& bPoint, bool& bValue, bool& bTcc, bool& bOp,
                       std::string& error)
{
    // Each option is either a bare word or key=value. Without '=' the key is the whole option and
    // the value is empty, which is why every keyed branch also checks eq.
    const std::size_t eq = option.find('=');
    const std::string key = option.substr(0, eq);
    const std::string_view value = eq == std::string::npos ? std::string_view() : std::string_view(option).substr(eq + 1);
    long long ll = 0;
    if (key == "point" && eq != std::string::npos) {
        // point= is read before anything else so it serves relays and setpoints alike; only 0 to
        // 1024 is accepted.
        if (!ReadInt(value, 0, 1024, ll)) {
            error = Expected(option, WholeNumber(0, 1024));
            return false;
        }
        c.nPoint = static_cast<int>(ll);
        bPoint = true;
        return true;
    }
    // Relies on the caller having set the group and variation already. After point=, a setpoint
    // takes only value=, so relay words are refused here.
    if (c.IsSetpoint()) {
        if (key != "value" || eq == std::string::npos) {
            error = Expected(option, translate("CommandSyntax", "遥调的选项 point=, value="));
            return false;
        }
        double dMin = 0;
        double dMax = 0;
        // The range is fetched only for the refusal text; AnalogOutputFits is what decides.
        obj::AnalogOutputRange(c.byVar, dMin, dMax);
        // A value that parses but fails AnalogOutputFits is still left in c.dValue. On a false
        // return ParseCommandSyntax does not copy c into its result, so this does no harm.
        if (!ReadDouble(value, c.dValue) || !obj::AnalogOutputFits(c.byVar, c.dValue)) {
            error = Expected(option, lang::Fill(translate("CommandSyntax", "%1 到 %2 (41.%3)"), obj::AnalogOutputText(c.byVar, dMin),
                                               obj::AnalogOutputText(c.byVar, dMax), static_cast<int>(c.byVar)));
            return false;
        }
        bValue = true;
        return true;
    }
    // Each relay word sets either the code or the operation and raises the matching flag, so "trip
    // pulse-on" fills both. A second word of the same kind overwrites the first.
    for (const Word& word : kRelayWords)
        if (option == word.pszWord) {
            if (word.bTcc)
                c.crob.tcc = static_cast<Tcc>(word.nValue);
            else
                c.crob.op = static_cast<Op>(word.nValue);
            (word.bTcc ? bTcc : bOp) = true;
            return true;
        }
    // Raises both flags so that the bOp/bTcc fix-up in ParseCommandSyntax leaves the zero code
    // alone.
    if (option == "nul") {  // no trip/close code and no operation: code 0
        c.crob.tcc = Tcc::NUL;
        c.crob.op = Op::NUL;
        bTcc = bOp = true;
        return true;
    }
    if (option == "clear") {
        c.crob.bClear = true;
        return true;
    }
    if (key == "count" && eq != std::string::npos) {
        // count= takes 1 to 255, the range of the byte it is stored in.
        if (!ReadInt(value, 1, 255, ll)) {
            error = Expected(option, WholeNumber(1, 255));
            return false;
        }
        c.crob.byCount = static_cast<std::uint8_t>(ll);
        return true;
    }
    if ((key == "on" || key == "off") && eq != std::string::npos) {
        // on= and off= take 0 to 0xFFFFFFFF, exactly the range of the 32-bit millisecond fields,
        // so the cast below loses no bits.
        if (!ReadInt(value, 0, 0xFFFFFFFFLL, ll)) {
            error = Expected(option, WholeNumber(0, 0xFFFFFFFFLL));
            return false;
        }
        (key == "on" ? c.crob.dwOnMs : c.crob.dwOffMs) = static_cast<std::uint32_t>(ll);
        return true;
    }
    // Every other word ends here, including value= given to a relay.
    error = Expected(option, translate("CommandSyntax", "遥控的选项 point=, close, trip, nul, pulse-on, pulse-off, "
                                                        "latch-on, latch-off, count=, on=, off=, clear"));
    return false;
}

// "1.0 range=0-7 class=2": a group's points to a class (none: no class).
bool ParseAssignClass(const std::string& object, std::istringstream& words, CommandItem& command, std::string& error)
{
    // The object must be a group number, a dot and the variation "0", and the group must be listed
    // in kAssignableGroups. "1.1" fails on the variation.
    const std::size_t dot = object.find('.');
    long long llGroup = -1;
    const bool bGroup = dot != std::string::npos && ReadInt(std::string_view(object).substr(0, dot), 0, 255, llGroup) &&
                        std::string_view(object).substr(dot + 1) == "0" &&
                        std::any_of(std::begin(kAssignableGroups), std::end(kAssignableGroups),
                                    [&](const AssignableGroup& g) { return g.byGroup == llGroup; });
    if (!bGroup) {
        error = Expected(object, translate("CommandSyntax", "1.0, 3.0, 10.0, 20.0, 21.0, 30.0 或 40.0"));
        return false;
    }
    // The item is built locally and copied into command only after every check, so a failed parse
    // leaves command as it was.
    CommandItem c{fc::ASSIGN_CLASS, static_cast<std::uint8_t>(llGroup), 0};
    bool bRange = false;
    bool bClass = false;
    for (std::string option; words >> option;) {
        long long llStart = 0;
        long long llStop = 0;
        long long llClass = 0;
        const std::size_t dash = option.find('-');
        // The start is the text between "range=" and the first dash. The stop is read with llStart
        // as its minimum, so "range=0-7" gives points 0 to 7 and "range=7-0" is refused.
        if (option.rfind("range=", 0) == 0 && dash != std::string::npos &&
            ReadInt(std::string_view(option).substr(6, dash - 6), 0, 65535, llStart) &&
            ReadInt(std::string_view(option).substr(dash + 1), llStart, 65535, llStop)) {
            c.nPoint = static_cast<int>(llStart);
            c.nStop = static_cast<int>(llStop);
            bRange = true;
        } else if (option == "class=none" ||
                   (option.rfind("class=", 0) == 0 && ReadInt(std::string_view(option).substr(6), 0, 3, llClass))) {
            // class=none leaves llClass at 0, so 0 means no class, which CommandSyntax writes back
            // as "none". When an option is given twice, the last one wins.
            c.byClass = static_cast<std::uint8_t>(llClass);
            bClass = true;
        } else {
            error = Expected(option, translate("CommandSyntax", "range=起-止 (0 到 65535, 起不大于止) 或 class=1, 2, 3, none"));
            return false;
        }
    }
    // Both options are required, so an empty option list also fails here.
    if (!bRange || !bClass) {
        error = translate("CommandSyntax", "分配类别的命令带 range= 和 class=");
        return false;
    }
    command = c;
    return true;
}

}  // namespace

// Writes the syntax ParseCommandSyntax reads: function name, then object, then options in a fixed
// order.
std::string CommandSyntax(const CommandItem& c)
{
    if (IsFunctionAlone(c.byFunc))
        return qdec::AppFunctionName(c.byFunc);
    // The object is not written; ParseCommandSyntax restores group 60 and variation 0 when it
    // reads the line.
    if (c.byFunc == fc::ENABLE_UNSOLICITED)
        return std::string(qdec::AppFunctionName(c.byFunc)) + " class=" + ClassListText(c.byClasses);
    std::string text = std::string(qdec::AppFunctionName(c.byFunc)) + " " + std::to_string(c.byGroup) + "." +
                       std::to_string(c.byVar);
    if (c.byFunc == fc::ASSIGN_CLASS)
        return text + " range=" + std::to_string(c.nPoint) + "-" + std::to_string(c.nStop) +
               " class=" + (c.byClass == 0 ? std::string("none") : std::to_string(c.byClass));
    if (!c.IsControl())
        return text;
    text += " point=" + std::to_string(c.nPoint);
    if (c.IsSetpoint())
        return text + " value=" + obj::AnalogOutputText(c.byVar, c.dValue);
    const obj::Crob& crob = c.crob;
    // "nul" is written only when both the code and the operation are zero. Otherwise each table
    // word whose value equals the current code or operation is appended, so TRIP with PULSE_ON
    // gives " trip pulse-on".
    if (crob.tcc == Tcc::NUL && crob.op == Op::NUL)
        text += " nul";
    for (const Word& word : kRelayWords)
        if (word.nValue == static_cast<int>(word.bTcc ? static_cast<int>(crob.tcc) : static_cast<int>(crob.op)))
            text += std::string(" ") + word.pszWord;
    // count= is left out when it is 1 and off= when it is 0, but on= is always written.
    if (crob.byCount != 1)
        text += " count=" + std::to_string(crob.byCount);
    text += " on=" + std::to_string(crob.dwOnMs);
    if (crob.dwOffMs != 0)
        text += " off=" + std::to_string(crob.dwOffMs);
    if (crob.bClear)
        text += " clear";
    return text;
}

// The first two words are the function and the object, and everything after them is options. The
// function is found by trying each code from 0 to 255 against AppFunctionName, and the first hit
// wins. An unknown name leaves nFunc at -1, which only the general error further down reports.
bool ParseCommandSyntax(std::string_view text, CommandItem& command, std::string& error)
{
    std::istringstream words{std::string(text)};
    std::string function, object;
    words >> function >> object;
    int nFunc = -1;
    for (int f = 0; f < 256 && nFunc < 0; ++f)
        if (function == qdec::AppFunctionName(f))
            nFunc = f;
    if (nFunc == fc::ENABLE_UNSOLICITED) {  // the classes are its only option
        std::uint8_t byClasses = 0;
        std::string extra;
        // The class list must be the object word itself, and nothing may follow it: "class=1,3"
        // gives byClasses 0b1010. Group 60 and variation 0 match the enable-unsolicited entry of
        // the menu table.
        if (object.rfind("class=", 0) != 0 || !ParseClassList(std::string_view(object).substr(6), byClasses) ||
            (words >> extra)) {
            error = Expected(object + (extra.empty() ? "" : " " + extra), translate("CommandSyntax", "class=1,2,3 之类的类别列表"));
            return false;
        }
        command = CommandItem{fc::ENABLE_UNSOLICITED, 60, 0};
        command.byClasses = byClasses;
        return true;
    }
    if (nFunc == fc::ASSIGN_CLASS)
        return ParseAssignClass(object, words, command, error);
    // nFunc >= 0 keeps an unknown name out of this check. The restarts take no object word, so any
    // word after the function is an error.
    if (nFunc >= 0 && IsFunctionAlone(nFunc)) {
        if (!object.empty()) {
            error = Expected(object, translate("CommandSyntax", "此命令没有选项"));
            return false;
        }
        command = CommandItem{static_cast<std::uint8_t>(nFunc)};
        return true;
    }
    const std::size_t dot = object.find('.');
    long long llGroup = 0;
    long long llVar = 0;
    // Group and variation are each read as 0 to 255, and the pair must be a menu triple or a
    // dialog-built control. A setpoint variation other than the menu's 41.2 gets in only through
    // IsControlObject.
    if (nFunc < 0 || dot == std::string::npos || !ReadInt(std::string_view(object).substr(0, dot), 0, 255, llGroup) ||
        !ReadInt(std::string_view(object).substr(dot + 1), 0, 255, llVar) ||
        (!IsMenuCommand(nFunc, static_cast<int>(llGroup), static_cast<int>(llVar)) &&
         !IsControlObject(nFunc, static_cast<int>(llGroup), static_cast<int>(llVar)))) {
        error = translate("CommandSyntax", "命令菜单中的一条命令, 如 READ 60.2 或 SELECT 12.1 point=5 trip on=500");
        return false;
    }
    CommandItem c{static_cast<std::uint8_t>(nFunc), static_cast<std::uint8_t>(llGroup), static_cast<std::uint8_t>(llVar)};
    std::vector<std::string> options;
    for (std::string option; words >> option;)
        options.push_back(option);
    // Plain commands take no options at all; the first extra word is the one named in the error.
    if (!c.IsControl()) {
        if (!options.empty()) {
            error = Expected(options.front(), translate("CommandSyntax", "此命令没有选项"));
            return false;
        }
        command = c;
        return true;
    }
    bool bPoint = false;
    bool bValue = false;
    bool bTcc = false;
    bool bOp = false;
    // Options are applied in order, so a later word overrides an earlier one. The first bad option
    // stops the parse and leaves command untouched.
    for (const std::string& option : options)
        if (!ReadControlOption(option, c, bPoint, bValue, bTcc, bOp, error))
            return false;
    if (bOp && !bTcc)  // "latch-on" alone is the operation alone
        c.crob.tcc = Tcc::NUL;
    // point= is required for every control, and value= for setpoints as well. Relay words, count,
    // on, off and clear may all be left out, keeping whatever c was constructed with.
    if (!bPoint || (c.IsSetpoint() && !bValue)) {
        error = c.IsSetpoint() ? translate("CommandSyntax", "遥调命令带 point= 和 value=")
                               : translate("CommandSyntax", "遥控命令带 point=");
        return false;
    }
    command = c;
    return true;
}

// Trims blanks only (not tabs), then requires strtod to consume the whole rest and the value to
// fit the variation, so " 12 " passes while "" and "12a" fail. The refusal names the range and,
// for variations above 2, a limit of 7 significant digits for variation 3 and 15 otherwise. dValue
// changes only on success.
bool ReadSetpointValue(const std::string& text, std::uint8_t byVar, double& dValue, std::string& error)
{
    const std::size_t first = text.find_first_not_of(' ');
    const std::string trimmed = first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
    char* pEnd = nullptr;
    const double d = trimmed.empty() ? 0 : std::strtod(trimmed.c_str(), &pEnd);
    if (trimmed.empty() || pEnd != trimmed.c_str() + trimmed.size() || !obj::AnalogOutputFits(byVar, d)) {
        double dMin = 0;
        double dMax = 0;
        obj::AnalogOutputRange(byVar, dMin, dMax);
        if (byVar <= 2)
            error = lang::Fill(translate("CommandSyntax", "41.%1 的值为 %2 到 %3 之间的整数。"), static_cast<int>(byVar),
                               obj::AnalogOutputText(byVar, dMin), obj::AnalogOutputText(byVar, dMax));
        else
            error = lang::Fill(translate("CommandSyntax", "41.%1 的值为 %2 到 %3 之间, 至多 %4 位有效数字。"),
                               static_cast<int>(byVar), obj::AnalogOutputText(byVar, dMin), obj::AnalogOutputText(byVar, dMax),
                               byVar == 3 ? 7 : 15);
        return false;
    }
    dValue = d;
    return true;
}

// Reads comma-separated items, each as 1 to 3, and sets bit n for class n, so "1,3" gives bits 1
// and 3, i.e. 10. Because the loop runs while nAt <= size, a trailing comma yields one more,
// empty, item. An empty text, an empty item as in "1," or "1,,2", or a class named twice fails,
// and byClasses is written only on success.
bool ParseClassList(std::string_view text, std::uint8_t& byClasses)
{
    std::uint8_t by = 0;
    for (std::size_t nAt = 0; nAt <= text.size();) {
        const std::size_t nComma = std::min(text.find(',', nAt), text.size());
        long long llClass = 0;
        if (!ReadInt(text.substr(nAt, nComma - nAt), 1, 3, llClass) || (by & (1u << llClass)) != 0)
            return false;
        by = static_cast<std::uint8_t>(by | 1u << llClass);
        nAt = nComma + 1;
    }
    byClasses = by;
    return true;
}

// The inverse of ParseClassList: set bits 1 to 3 in ascending order, so 10 gives "1,3". A value
// with none of those bits set gives an empty string.
std::string ClassListText(std::uint8_t byClasses)
{
    std::string text;
    for (int nClass = 1; nClass <= 3; ++nClass)
        if ((byClasses & (1u << nClass)) != 0)
            text += (text.empty() ? "" : ",") + std::to_string(nClass);
    return text;
}
