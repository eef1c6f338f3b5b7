/*
 * Turns a queue entry into the line shown by the send-queue dialog and the alarm window.
 * DescribeCommand takes the first row of kRows whose function, group and variation match the item,
 * translates its text, then appends details by kind. Setpoints get point and value, other control
 * functions get point and relay action, class assignment gets group, range and class, and
 * enable-unsolicited gets its class list. RelayAction turns a CROB into words and is shared with
 * DescribeTarget.
 */
#include "commands/DescribeCommand.h"

#include "commands/CommandSyntax.h"
#include "core/Translate.h"
#include "proto/FunctionCodes.h"

namespace {

// Wildcard for a row's group or variation. -1 lies outside the 0 to 255 of the item's byte fields,
// so it never equals a real value.
constexpr int kAny = -1;

// Rows are tried in order; the first whose function, group and variation match names the
// entry. kAny matches every value. A control entry's text takes its point and action.
struct DescriptionRow {
    int nFunc;
    int nGroup;
    int nVar;
    const char* pszText;
};

// Order matters. Each specific row sits before the kAny row of the same function, and the group-41
// setpoint rows come before the SELECT and OPERATE rows with a kAny group, which would otherwise
// name a setpoint as a relay command. For example, READ 1.3 passes the 1.1 and 1.2 rows and lands
// on the READ 1.kAny row.
const DescriptionRow kRows[] = {
    {fc::READ, 1, 1, QT_TRANSLATE_NOOP("Commands", "召唤遥信状态(1.1)")},
    {fc::READ, 1, 2, QT_TRANSLATE_NOOP("Commands", "召唤遥信状态(1.2)")},
    {fc::READ, 1, kAny, QT_TRANSLATE_NOOP("Commands", "召唤遥信状态类别非法")},
    {fc::READ, 2, 1, QT_TRANSLATE_NOOP("Commands", "召唤遥信COS(2.1)")},
    {fc::READ, 2, kAny, QT_TRANSLATE_NOOP("Commands", "召唤遥信COS类别非法")},
    {fc::READ, 20, 1, QT_TRANSLATE_NOOP("Commands", "召唤32位电度数据(20.1)")},
    {fc::READ, 20, 2, QT_TRANSLATE_NOOP("Commands", "召唤16位电度数据(20.2)")},
    {fc::READ, 20, kAny, QT_TRANSLATE_NOOP("Commands", "召唤电度数据类别非法")},
    // Reads of the frozen counters are named like the freezes.
    {fc::READ, 21, 1, QT_TRANSLATE_NOOP("Commands", "32位电度冻结(20.1)")},
    {fc::READ, 21, 2, QT_TRANSLATE_NOOP("Commands", "16位电度冻结(20.2)")},
    {fc::READ, 21, kAny, QT_TRANSLATE_NOOP("Commands", "电度冻结类别非法")},
    {fc::READ, 30, 2, QT_TRANSLATE_NOOP("Commands", "召唤遥测全数据(30.2)")},
    {fc::READ, 30, kAny, QT_TRANSLATE_NOOP("Commands", "召唤遥测全数据类别非法")},
    {fc::READ, 32, 2, QT_TRANSLATE_NOOP("Commands", "召唤遥测变化数据(32.2)")},
    {fc::READ, 32, kAny, QT_TRANSLATE_NOOP("Commands", "召唤遥测变化数据类别非法")},
    {fc::READ, 60, 2, QT_TRANSLATE_NOOP("Commands", "召唤Class 1数据(60.2)")},
    {fc::READ, 60, 3, QT_TRANSLATE_NOOP("Commands", "召唤Class 2数据(60.3)")},
    {fc::READ, 60, 4, QT_TRANSLATE_NOOP("Commands", "召唤Class 3数据(60.4)")},
    {fc::READ, 60, kAny, QT_TRANSLATE_NOOP("Commands", "召唤Class数据类别非法")},
    {fc::READ, 80, 1, QT_TRANSLATE_NOOP("Commands", "召唤RTU IIN(80.1)")},
    {fc::READ, 80, kAny, QT_TRANSLATE_NOOP("Commands", "召唤RTU IIN类别非法")},
    {fc::READ, kAny, kAny, QT_TRANSLATE_NOOP("Commands", "读对象非法")},
    {fc::WRITE, 50, kAny, QT_TRANSLATE_NOOP("Commands", "同步RTU时钟(50.1)")},
    {fc::WRITE, 80, kAny, QT_TRANSLATE_NOOP("Commands", "清除RTU IIN(80.1)")},
    {fc::WRITE, kAny, kAny, QT_TRANSLATE_NOOP("Commands", "写对象非法")},
    {fc::SELECT, 41, kAny, QT_TRANSLATE_NOOP("Commands", "遥调选择命令")},
    {fc::OPERATE, 41, kAny, QT_TRANSLATE_NOOP("Commands", "遥调执行命令")},
    {fc::DIRECT_OPERATE, 41, kAny, QT_TRANSLATE_NOOP("Commands", "遥调直接执行命令")},
    {fc::DIRECT_OPERATE_NR, 41, kAny, QT_TRANSLATE_NOOP("Commands", "遥调直接执行(不回答)命令")},
    {fc::SELECT, kAny, kAny, QT_TRANSLATE_NOOP("Commands", "遥控选点命令")},
    {fc::OPERATE, kAny, kAny, QT_TRANSLATE_NOOP("Commands", "遥控执行命令")},
    {fc::DIRECT_OPERATE, 12, kAny, QT_TRANSLATE_NOOP("Commands", "遥控直接执行命令")},
    {fc::DIRECT_OPERATE_NR, 12, kAny, QT_TRANSLATE_NOOP("Commands", "遥控直接执行(不回答)命令")},
    {fc::IMMED_FREEZE, kAny, 1, QT_TRANSLATE_NOOP("Commands", "32位电度冻结(20.1)")},
    {fc::IMMED_FREEZE, kAny, 2, QT_TRANSLATE_NOOP("Commands", "16位电度冻结(20.2)")},
    {fc::IMMED_FREEZE, kAny, kAny, QT_TRANSLATE_NOOP("Commands", "冻结对象非法")},
    {fc::FREEZE_CLEAR, 20, 0, QT_TRANSLATE_NOOP("Commands", "电度冻结并清零(20.0)")},
    {fc::IMMED_FREEZE_NR, 20, 0, QT_TRANSLATE_NOOP("Commands", "电度冻结, 不回答(20.0)")},
    {fc::FREEZE_CLEAR_NR, 20, 0, QT_TRANSLATE_NOOP("Commands", "电度冻结并清零, 不回答(20.0)")},
    {fc::DISABLE_UNSOLICITED, kAny, 2, QT_TRANSLATE_NOOP("Commands", "关闭Class 1数据主动响应")},
    {fc::DISABLE_UNSOLICITED, kAny, 3, QT_TRANSLATE_NOOP("Commands", "关闭Class 2数据主动响应")},
    {fc::DISABLE_UNSOLICITED, kAny, 4, QT_TRANSLATE_NOOP("Commands", "关闭Class 3数据主动响应")},
    {fc::DISABLE_UNSOLICITED, kAny, kAny, QT_TRANSLATE_NOOP("Commands", "关闭RTU主动响应对象非法")},
    {fc::DELAY_MEASURE, kAny, kAny, QT_TRANSLATE_NOOP("Commands", "延时测量(52.1)")},
    {fc::COLD_RESTART, kAny, kAny, QT_TRANSLATE_NOOP("Commands", "冷启动")},
    {fc::ENABLE_UNSOLICITED, kAny, kAny, QT_TRANSLATE_NOOP("Commands", "允许RTU主动上送")},
    {fc::ASSIGN_CLASS, kAny, 0, QT_TRANSLATE_NOOP("Commands", "分配事件类别")},
    {fc::WARM_RESTART, kAny, kAny, QT_TRANSLATE_NOOP("Commands", "热启动")},
};

// kAny matches any value; otherwise the two values must be equal.
bool Matches(int nPattern, int nValue) { return nPattern == kAny || nPattern == nValue; }


// RelayAction indexes this by the operation's numeric value, so the order here must follow
// obj::Crob::Op. It is reached only after IsKnownCode has accepted the code.
const char* const kOperationWords[] = {
    QT_TRANSLATE_NOOP("Commands", "空操作"),   QT_TRANSLATE_NOOP("Commands", "脉冲合"),
    QT_TRANSLATE_NOOP("Commands", "脉冲分"),   QT_TRANSLATE_NOOP("Commands", "锁存合"),
    QT_TRANSLATE_NOOP("Commands", "锁存分"),
};

std::string RelayAction(const obj::Crob& crob)
{
    using Op = obj::Crob::Op;
    std::string words;
    // An unrecognized code is shown as its raw number and nothing else.
    if (!crob.IsKnownCode())
        return lang::Fill(lang::translate("Commands", "控制码=%1"), static_cast<int>(crob.Code()));
    if (crob.tcc != obj::Crob::Tcc::NUL)
        words = lang::translate("Commands", crob.tcc == obj::Crob::Tcc::TRIP ? QT_TRANSLATE_NOOP("Commands", "分")
                                                                            : QT_TRANSLATE_NOOP("Commands", "合"));
    // The operation word is added when there is an operation, or when no trip/close word was
    // written. So a code with both parts NUL still shows the first word of kOperationWords, and
    // TRIP with a NUL operation shows the trip word alone.
    if (crob.op != Op::NUL || words.empty())
        words += (words.empty() ? "" : " ") + std::string(lang::translate("Commands", kOperationWords[static_cast<int>(crob.op)]));
    // Count and off time appear only when they differ from 1 and 0; the on time is never shown.
    if (crob.byCount != 1)
        words += " " + lang::Fill(lang::translate("Commands", "次数=%1"), static_cast<int>(crob.byCount));
    if (crob.dwOffMs != 0)
        words += " " + lang::Fill(lang::translate("Commands", "断开时间=%1ms"), static_cast<long long>(crob.dwOffMs));
    if (crob.bClear)
        words += std::string(" ") + lang::translate("Commands", "清除");
    return words;
}

}  // namespace

// Returns the generic unknown-function text when no row matches, for example DIRECT_OPERATE on a
// group other than 12 or 41.
std::string DescribeCommand(const CommandItem& item)
{
    for (const DescriptionRow& row : kRows) {
        if (row.nFunc != item.byFunc || !Matches(row.nGroup, item.byGroup) || !Matches(row.nVar, item.byVar))
            continue;
        std::string text = lang::translate("Commands", row.pszText);
        // The setpoint test comes first because setpoints share the SELECT to DIRECT_OPERATE_NR
        // functions with relays. For enable-unsolicited with byClasses 0 and variation 3, the
        // shift gives 1u << 2 = 4, shown as class 2. Entries parsed from text carry variation 0,
        // so they always show byClasses.
        if (item.IsSetpoint())
            text += lang::Fill(lang::translate("Commands", ",点号=%1,值=%2"), item.nPoint,
                               obj::AnalogOutputText(item.byVar, item.dValue));
        else if (item.byFunc >= fc::SELECT && item.byFunc <= fc::DIRECT_OPERATE_NR)
            text += lang::Fill(lang::translate("Commands", ",点号=%1,性质=%2"), item.nPoint, RelayAction(item.crob));
        else if (item.byFunc == fc::ASSIGN_CLASS)
            text += lang::Fill(item.byClass == 0 ? lang::translate("Commands", " %1.0 点号=%2-%3 无类别")
                                                 : lang::translate("Commands", " %1.0 点号=%2-%3 Class %4"),
                               static_cast<int>(item.byGroup), item.nPoint, item.nStop, static_cast<int>(item.byClass));
        else if (item.byFunc == fc::ENABLE_UNSOLICITED)  // the classes chosen, or the one its variation names
            text += " Class " + ClassListText(item.byClasses != 0 || item.byVar < 2 || item.byVar > 4
                                                  ? item.byClasses
                                                  : static_cast<std::uint8_t>(1u << (item.byVar - 1)));
        return text;
    }
    return lang::translate("Commands", "功能码非法");
}

// The same point and value text as DescribeCommand, without the row text in front. Any item that
// is not a setpoint is rendered as a relay, whatever its function.
std::string DescribeTarget(const CommandItem& item)
{
    if (item.IsSetpoint())
        return lang::Fill(lang::translate("Commands", "点号=%1 值=%2"), item.nPoint, obj::AnalogOutputText(item.byVar, item.dValue));
    return lang::Fill(lang::translate("Commands", "点号=%1"), item.nPoint) + " " + RelayAction(item.crob);
}
