/*
 * Gives the Chinese wording the operator sees for protocol function names, IIN bits, object groups
 * and request summaries. Function names are looked up by their English protocol text, so
 * ChineseName can take the output of AppFunctionName or a link function name. A missing name falls
 * back to that English text. The IIN text follows IinBitSet's bit numbering, like the English
 * names. ChineseObjects rewrites class-data headers in a space-separated object summary.
 */
#include "proto/ChineseNames.h"

#include <sstream>
#include <string_view>

#include "proto/AppNames.h"

namespace {

struct Name {
    const char* pszProtocol;
    const char* pszChinese;
};

// Matched by string, not by code, so application and link function names share one table. CONFIRM
// and ACK read alike, as do the two user-data names.
constexpr Name kFunctions[] = {
    {"CONFIRM", "确认"},
    {"READ", "读"},
    {"WRITE", "写"},
    {"SELECT", "选择"},
    {"OPERATE", "执行"},
    {"DIRECT_OPERATE", "直接执行"},
    {"DIRECT_OPERATE_NR", "直接执行(不回答)"},
    {"IMMED_FREEZE", "立即冻结"},
    {"IMMED_FREEZE_NR", "立即冻结(不回答)"},
    {"FREEZE_CLEAR", "冻结并清零"},
    {"FREEZE_CLEAR_NR", "冻结并清零(不回答)"},
    {"COLD_RESTART", "冷启动"},
    {"WARM_RESTART", "热启动"},
    {"ENABLE_UNSOLICITED", "允许主动上送"},
    {"DISABLE_UNSOLICITED", "禁止主动上送"},
    {"DELAY_MEASURE", "延时测量"},
    {"RECORD_CURRENT_TIME", "记录当前时间"},
    {"RESPONSE", "响应"},
    {"UNSOLICITED_RESPONSE", "主动上送"},
    {"RESET_LINK_STATES", "复位"},
    {"TEST_LINK_STATES", "测试"},
    {"REQUEST_LINK_STATUS", "请求链路状态"},
    {"ACK", "确认"},
    {"NACK", "否认"},
    {"LINK_STATUS", "链路状态"},
    {"NOT_SUPPORTED", "不支持"},
    {"NOT_FUNCTIONING", "未工作"},
    {"CONFIRMED_USER_DATA", "用户数据"},
    {"UNCONFIRMED_USER_DATA", "用户数据"},
};

// IIN1 bits 0..7, then IIN2 bits 0..7, as the decoder numbers them.
constexpr const char* kIin[16] = {
    "广播", "有类1事件", "有类2事件", "有类3事件", "需要对时", "就地控制", "设备故障", "设备重启",
    "功能码不支持", "对象未知", "参数错误", "事件缓冲溢出", "操作已在执行", "配置损坏", "保留2", "保留1",
};

// The groups of IEEE 1815 by the words a Chinese RTU manual uses.
constexpr struct {
    int nGroup;
    const char* pszName;
} kGroups[] = {
    {0, "设备属性"},       {1, "遥信"},           {2, "遥信变位"},       {3, "双点遥信"},
    {4, "双点遥信变位"},   {10, "遥控输出状态"},   {11, "遥控输出变位"},   {12, "遥控命令"},
    {13, "遥控命令事件"},  {20, "电度"},           {21, "冻结电度"},       {22, "电度变化"},
    {23, "冻结电度变化"},  {30, "遥测"},           {31, "冻结遥测"},       {32, "遥测变化"},
    {33, "冻结遥测变化"},  {34, "遥测死区"},       {40, "遥调输出状态"},   {41, "遥调命令"},
    {42, "遥调输出变化"},  {43, "遥调命令事件"},   {50, "时间"},           {51, "公共时标"},
    {52, "时延"},          {60, "类数据"},         {70, "文件"},           {80, "内部指示"},
    {81, "存储对象"},      {82, "设备描述"},       {83, "私有对象"},       {85, "数据集原型"},
    {86, "数据集描述"},    {87, "数据集"},         {88, "数据集事件"},     {90, "应用标识"},
    {91, "活动状态"},      {100, "浮点数"},        {101, "BCD数"},         {102, "无符号整数"},
    {110, "字符串"},       {111, "字符串事件"},    {112, "虚拟终端输出"},  {113, "虚拟终端事件"},
    {120, "安全认证"},     {121, "安全统计"},      {122, "安全统计变化"},
};

}  // namespace

// Linear search over the group list; an unlisted group gives an empty string, never null.
const char* ChineseGroupName(int nGroup)
{
    for (const auto& group : kGroups)
        if (group.nGroup == nGroup)
            return group.pszName;
    return "";
}

const char* ChineseName(const char* pszProtocol)
{
    for (const Name& name : kFunctions)
        if (std::string_view(name.pszProtocol) == pszProtocol)
            return name.pszChinese;
    // An unknown name comes back unchanged, so the caller always has text to show.
    return pszProtocol;
}

std::string ChineseIinText(std::uint16_t wIin)
{
    std::string text;
    // Same order as IinNames, IIN1.0 first, one space between names, empty when no bit is set.
    for (int nBit = 0; nBit < 16; ++nBit)
        if (qdec::IinBitSet(wIin, nBit))
            text += std::string(text.empty() ? "" : " ") + kIin[nBit];
    return text;
}

std::string ChineseObjects(const std::string& summary)
{
    std::istringstream words(summary);
    std::string word;
    std::string text;
    // Splitting on whitespace also collapses runs of spaces, so the result is single-spaced.
    while (words >> word) {
        // Only the bare four-character words 60.1 to 60.4 are rewritten, as the class one below
        // the variation. "60.1" becomes 类0 and "60.3" becomes 类2, while "60.5" or "60.2×3" pass
        // through unchanged.
        if (word.size() == 4 && word.compare(0, 3, "60.") == 0 && word[3] >= '1' && word[3] <= '4')
            word = std::string("类") + static_cast<char>(word[3] - 1);
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

std::string ChineseIinMeaning(int nBit)
{
    struct Meaning {
        int nBit;
        const char* pszText;
    };
    // Only these bits have a meaning for the operator; every other bit gives an empty string.
    static constexpr Meaning kMeanings[] = {
        {4, "RTU请求对时"},      {5, "RTU处于就地控制"},    {6, "RTU设备故障"},
        {8, "RTU不支持该功能码"}, {9, "RTU不支持该对象"},     {10, "RTU报参数错误"},
        {11, "RTU事件缓冲区溢出"}, {12, "RTU报操作已在执行"}, {13, "RTU配置损坏"},
    };
    for (const Meaning& m : kMeanings)
        if (m.nBit == nBit)
            return std::string(m.pszText) + "(IIN" + (nBit < 8 ? "1." : "2.") + std::to_string(nBit % 8) + ")";
    return {};
}
