/*
 * Holds the tables that turn protocol codes into the operator's words, together with the lookups
 * over them. Each table keeps untranslated source texts marked for extraction. Every lookup
 * translates the matching text when it is called, in the context stored with it, so the result
 * follows the chosen language. The lookups are linear searches. A code missing from a table gives
 * back the input, an empty string, or nothing added, depending on the function.
 */
#include "monitor/OperatorNames.h"

#include <sstream>
#include <string_view>

#include "core/Translate.h"
#include "proto/AppNames.h"

using lang::translate;

namespace {

// One protocol name with its word and the translation context to look it up in.
struct Name {
    const char* pszProtocol;
    const char* pszContext;  // the link's functions apart: their words repeat the application's
    const char* pszName;
};

// The two user-data link functions map to the same word, so the name alone does not tell confirmed
// from unconfirmed.
constexpr Name kFunctions[] = {
    {"CONFIRM", "Names", QT_TRANSLATE_NOOP("Names", "确认")},
    {"READ", "Names", QT_TRANSLATE_NOOP("Names", "读")},
    {"WRITE", "Names", QT_TRANSLATE_NOOP("Names", "写")},
    {"SELECT", "Names", QT_TRANSLATE_NOOP("Names", "选择")},
    {"OPERATE", "Names", QT_TRANSLATE_NOOP("Names", "执行")},
    {"DIRECT_OPERATE", "Names", QT_TRANSLATE_NOOP("Names", "直接执行")},
    {"DIRECT_OPERATE_NR", "Names", QT_TRANSLATE_NOOP("Names", "直接执行(不回答)")},
    {"IMMED_FREEZE", "Names", QT_TRANSLATE_NOOP("Names", "立即冻结")},
    {"IMMED_FREEZE_NR", "Names", QT_TRANSLATE_NOOP("Names", "立即冻结(不回答)")},
    {"FREEZE_CLEAR", "Names", QT_TRANSLATE_NOOP("Names", "冻结并清零")},
    {"FREEZE_CLEAR_NR", "Names", QT_TRANSLATE_NOOP("Names", "冻结并清零(不回答)")},
    {"COLD_RESTART", "Names", QT_TRANSLATE_NOOP("Names", "冷启动")},
    {"WARM_RESTART", "Names", QT_TRANSLATE_NOOP("Names", "热启动")},
    {"ENABLE_UNSOLICITED", "Names", QT_TRANSLATE_NOOP("Names", "允许主动上送")},
    {"DISABLE_UNSOLICITED", "Names", QT_TRANSLATE_NOOP("Names", "禁止主动上送")},
    {"DELAY_MEASURE", "Names", QT_TRANSLATE_NOOP("Names", "延时测量")},
    {"RECORD_CURRENT_TIME", "Names", QT_TRANSLATE_NOOP("Names", "记录当前时间")},
    {"RESPONSE", "Names", QT_TRANSLATE_NOOP("Names", "响应")},
    {"UNSOLICITED_RESPONSE", "Names", QT_TRANSLATE_NOOP("Names", "主动上送")},
    {"RESET_LINK_STATES", "LinkNames", QT_TRANSLATE_NOOP("LinkNames", "复位")},
    {"TEST_LINK_STATES", "LinkNames", QT_TRANSLATE_NOOP("LinkNames", "测试")},
    {"REQUEST_LINK_STATUS", "LinkNames", QT_TRANSLATE_NOOP("LinkNames", "请求链路状态")},
    {"ACK", "LinkNames", QT_TRANSLATE_NOOP("LinkNames", "确认")},
    {"NACK", "LinkNames", QT_TRANSLATE_NOOP("LinkNames", "否认")},
    {"LINK_STATUS", "LinkNames", QT_TRANSLATE_NOOP("LinkNames", "链路状态")},
    {"NOT_SUPPORTED", "LinkNames", QT_TRANSLATE_NOOP("LinkNames", "不支持")},
    {"NOT_FUNCTIONING", "LinkNames", QT_TRANSLATE_NOOP("LinkNames", "未工作")},
    {"CONFIRMED_USER_DATA", "LinkNames", QT_TRANSLATE_NOOP("LinkNames", "用户数据")},
    {"UNCONFIRMED_USER_DATA", "LinkNames", QT_TRANSLATE_NOOP("LinkNames", "用户数据")},
};

// IIN1 bits 0..7, then IIN2 bits 0..7, as the decoder numbers them.
constexpr const char* kIin[16] = {
    QT_TRANSLATE_NOOP("Names", "广播"),         QT_TRANSLATE_NOOP("Names", "有类1事件"),
    QT_TRANSLATE_NOOP("Names", "有类2事件"),    QT_TRANSLATE_NOOP("Names", "有类3事件"),
    QT_TRANSLATE_NOOP("Names", "需要对时"),     QT_TRANSLATE_NOOP("Names", "就地控制"),
    QT_TRANSLATE_NOOP("Names", "设备故障"),     QT_TRANSLATE_NOOP("Names", "设备重启"),
    QT_TRANSLATE_NOOP("Names", "功能码不支持"), QT_TRANSLATE_NOOP("Names", "对象未知"),
    QT_TRANSLATE_NOOP("Names", "参数错误"),     QT_TRANSLATE_NOOP("Names", "事件缓冲溢出"),
    QT_TRANSLATE_NOOP("Names", "操作已在执行"), QT_TRANSLATE_NOOP("Names", "配置损坏"),
    QT_TRANSLATE_NOOP("Names", "保留2"),        QT_TRANSLATE_NOOP("Names", "保留1"),
};

// The groups of IEEE 1815 by the words a Chinese RTU manual uses.
constexpr struct {
    // Group numbers are searched one by one; a group not listed, such as 5, has no name.
    int nGroup;
    const char* pszName;
} kGroups[] = {
    {0, QT_TRANSLATE_NOOP("Names", "设备属性")},       {1, QT_TRANSLATE_NOOP("Names", "遥信")},
    {2, QT_TRANSLATE_NOOP("Names", "遥信变位")},       {3, QT_TRANSLATE_NOOP("Names", "双点遥信")},
    {4, QT_TRANSLATE_NOOP("Names", "双点遥信变位")},   {10, QT_TRANSLATE_NOOP("Names", "遥控输出状态")},
    {11, QT_TRANSLATE_NOOP("Names", "遥控输出变位")},  {12, QT_TRANSLATE_NOOP("Names", "遥控命令")},
    {13, QT_TRANSLATE_NOOP("Names", "遥控命令事件")},  {20, QT_TRANSLATE_NOOP("Names", "电度")},
    {21, QT_TRANSLATE_NOOP("Names", "冻结电度")},      {22, QT_TRANSLATE_NOOP("Names", "电度变化")},
    {23, QT_TRANSLATE_NOOP("Names", "冻结电度变化")},  {30, QT_TRANSLATE_NOOP("Names", "遥测")},
    {31, QT_TRANSLATE_NOOP("Names", "冻结遥测")},      {32, QT_TRANSLATE_NOOP("Names", "遥测变化")},
    {33, QT_TRANSLATE_NOOP("Names", "冻结遥测变化")},  {34, QT_TRANSLATE_NOOP("Names", "遥测死区")},
    {40, QT_TRANSLATE_NOOP("Names", "遥调输出状态")},  {41, QT_TRANSLATE_NOOP("Names", "遥调命令")},
    {42, QT_TRANSLATE_NOOP("Names", "遥调输出变化")},  {43, QT_TRANSLATE_NOOP("Names", "遥调命令事件")},
    {50, QT_TRANSLATE_NOOP("Names", "时间")},          {51, QT_TRANSLATE_NOOP("Names", "公共时标")},
    {52, QT_TRANSLATE_NOOP("Names", "时延")},          {60, QT_TRANSLATE_NOOP("Names", "类数据")},
    {70, QT_TRANSLATE_NOOP("Names", "文件")},          {80, QT_TRANSLATE_NOOP("Names", "内部指示")},
    {81, QT_TRANSLATE_NOOP("Names", "存储对象")},      {82, QT_TRANSLATE_NOOP("Names", "设备描述")},
    {83, QT_TRANSLATE_NOOP("Names", "私有对象")},      {85, QT_TRANSLATE_NOOP("Names", "数据集原型")},
    {86, QT_TRANSLATE_NOOP("Names", "数据集描述")},    {87, QT_TRANSLATE_NOOP("Names", "数据集")},
    {88, QT_TRANSLATE_NOOP("Names", "数据集事件")},    {90, QT_TRANSLATE_NOOP("Names", "应用标识")},
    {91, QT_TRANSLATE_NOOP("Names", "活动状态")},      {100, QT_TRANSLATE_NOOP("Names", "浮点数")},
    {101, QT_TRANSLATE_NOOP("Names", "BCD数")},        {102, QT_TRANSLATE_NOOP("Names", "无符号整数")},
    {110, QT_TRANSLATE_NOOP("Names", "字符串")},       {111, QT_TRANSLATE_NOOP("Names", "字符串事件")},
    {112, QT_TRANSLATE_NOOP("Names", "虚拟终端输出")}, {113, QT_TRANSLATE_NOOP("Names", "虚拟终端事件")},
    {120, QT_TRANSLATE_NOOP("Names", "安全认证")},     {121, QT_TRANSLATE_NOOP("Names", "安全统计")},
    {122, QT_TRANSLATE_NOOP("Names", "安全统计变化")},
};

}  // namespace

const char* GroupName(int nGroup)
{
    // Returns the translated name of the first entry for that group, or an empty string.
    for (const auto& group : kGroups)
        if (group.nGroup == nGroup)
            return translate("Names", group.pszName);
    return "";
}

const char* OperatorName(const char* pszProtocol)
{
    // Names are compared as text, not as pointers. An unknown name returns the caller's own
    // pointer, which lives only as long as the caller's string.
    for (const Name& name : kFunctions)
        if (std::string_view(name.pszProtocol) == pszProtocol)
            return translate(name.pszContext, name.pszName);
    return pszProtocol;
}

std::string IinNamesText(std::uint16_t wIin)
{
    std::string text;
    // Bits go from 0 upward in kIin's order and are joined by single spaces. Which bit of wIin
    // each index tests is decided by qdec::IinBitSet.
    for (int nBit = 0; nBit < 16; ++nBit)
        if (qdec::IinBitSet(wIin, nBit))
            text += std::string(text.empty() ? "" : " ") + translate("Names", kIin[nBit]);
    return text;
}

std::string ObjectsText(const std::string& summary)
{
    // Splitting on whitespace also collapses runs of spaces to a single space in the result.
    std::istringstream words(summary);
    std::string word;
    std::string text;
    while (words >> word) {
        // Only words of exactly four characters, from 60.1 to 60.4, are renamed, and the class
        // number is one less than the variation: 60.1 gives 类0 and 60.3 gives 类2.
        if (word.size() == 4 && word.compare(0, 3, "60.") == 0 && word[3] >= '1' && word[3] <= '4')
            word = lang::Fill(translate("Names", "类%1"), word[3] - '1');
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

std::string IinMeaning(int nBit)
{
    struct Meaning {
        int nBit;
        const char* pszText;
    };
    // Only the bits listed here have a meaning; bits 0 to 3, 7, 14 and 15 give an empty string.
    static constexpr Meaning kMeanings[] = {
        {4, QT_TRANSLATE_NOOP("Names", "RTU请求对时")},        {5, QT_TRANSLATE_NOOP("Names", "RTU处于就地控制")},
        {6, QT_TRANSLATE_NOOP("Names", "RTU设备故障")},        {8, QT_TRANSLATE_NOOP("Names", "RTU不支持该功能码")},
        {9, QT_TRANSLATE_NOOP("Names", "RTU不支持该对象")},    {10, QT_TRANSLATE_NOOP("Names", "RTU报参数错误")},
        {11, QT_TRANSLATE_NOOP("Names", "RTU事件缓冲区溢出")}, {12, QT_TRANSLATE_NOOP("Names", "RTU报操作已在执行")},
        {13, QT_TRANSLATE_NOOP("Names", "RTU配置损坏")},
    };
    for (const Meaning& m : kMeanings)
        if (m.nBit == nBit)
            return std::string(translate("Names", m.pszText)) + "(IIN" + (nBit < 8 ? "1." : "2.") +
                   std::to_string(nBit % 8) + ")";
    return {};
}
