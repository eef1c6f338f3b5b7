#include "monitor/EventWording.h"

#include <mutex>
#include <string_view>
#include <utility>

#include "channel/PortMap.h"
#include "core/AlarmLog.h"
#include "core/Locks.h"
#include "core/TrafficLines.h"
#include "core/Translate.h"
#include "monitor/OperatorNames.h"
#include "monitor/RequestText.h"

using lang::translate;

namespace {

constexpr std::uint8_t kCrobGroup = 12;
constexpr std::uint8_t kIndex16 = 0x28;  // 16-bit count, 16-bit index before each block

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// "遥控选点超时 ! 点号=5 合 ...": the outcome first, then the block, then the detail.
std::string OutcomeLine(const std::string& outcome, const std::vector<std::uint8_t>& block,
                        const std::string& detail = "")
{
    std::string line = outcome;
    if (const std::string described = DescribeControlBlock(block); !described.empty())
        line += " " + described;
    if (!detail.empty())
        line += " " + detail;
    return line;
}

std::string ControlOutcomeText(const ev::ControlOutcome& o)
{
    using Result = ev::ControlOutcome::Result;
    using Cancel = ev::ControlOutcome::Cancel;
    const char* pszFailed =
        o.bSelect ? translate("EventWording", "遥控选点失败 !") : translate("EventWording", "遥控执行失败 !");
    switch (o.result) {
    case Result::SUCCEEDED:
        return OutcomeLine(
            o.bSelect ? translate("EventWording", "遥控选点成功 !") : translate("EventWording", "遥控执行成功 !"),
            o.Block);
    case Result::FAILED_STATUS:
        return OutcomeLine(pszFailed, o.Block, lang::Fill(translate("EventWording", "状态=%1"), o.nStatus));
    case Result::MISMATCH:
        return OutcomeLine(pszFailed, o.Block, translate("EventWording", "返校不符"));
    case Result::REFUSED_BY_IIN:
        return OutcomeLine(pszFailed, o.Block, IinMeaning(o.nIinBit));
    case Result::TIMED_OUT:
        return OutcomeLine(
            o.bSelect ? translate("EventWording", "遥控选点超时 !") : translate("EventWording", "遥控执行超时 !"),
            o.Block);
    case Result::OPERATE_CANCELLED:
        break;
    }
    switch (o.cancel) {
    case Cancel::SELECT_STATUS:
        return OutcomeLine(lang::Fill(translate("EventWording", "遥控选点返校状态 %1, 遥控执行已取消 !"), o.nStatus),
                           o.Block);
    case Cancel::SELECT_REFUSED_BY_IIN:
        return OutcomeLine(
            lang::Fill(translate("EventWording", "遥控选点被拒绝: %1, 遥控执行已取消 !"), IinMeaning(o.nIinBit)),
            o.Block);
    case Cancel::SELECT_MISMATCH:
        return OutcomeLine(translate("EventWording", "遥控选点返校不符, 遥控执行已取消 !"), o.Block);
    case Cancel::SELECT_LATE:
        return OutcomeLine(translate("EventWording", "遥控选点返校超时, 遥控执行已取消 !"), o.Block);
    case Cancel::SELECT_UNANSWERED:
        break;
    }
    return OutcomeLine(translate("EventWording", "遥控选点无返校, 遥控执行已取消 !"), o.Block);
}

std::string DelayText(const ev::DelayMeasured& d)
{
    if (!d.bDelayObject)
        return translate("EventWording", "时延测量: 回答中没有时延对象(52.1/52.2), 单程时延按 0 ms 计");
    if (d.nRoundTripMs < 0)
        return lang::Fill(translate("EventWording", "时延测量: RTU处理 %1 ms, 往返时间未知, 单程时延按 0 ms 计"),
                          d.nTurnaroundMs);
    return lang::Fill(translate("EventWording", "时延测量: 往返 %1 ms, RTU处理 %2 ms, 单程时延 %3 ms"), d.nRoundTripMs,
                      d.nTurnaroundMs, d.nDelayMs);
}

const char* ResponseDroppedText(ev::ResponseDropped::Why why)
{
    switch (why) {
    case ev::ResponseDropped::Why::NO_FIR:
        return translate("EventWording", "响应首段缺少FIR标志, 已丢弃 !");
    case ev::ResponseDropped::Why::WRONG_SEQUENCE:
        return translate("EventWording", "响应序号与请求不符, 已丢弃 !");
    case ev::ResponseDropped::Why::FIR_IN_CONTINUATION:
        return translate("EventWording", "响应后续分段带FIR标志, 响应中止 !");
    case ev::ResponseDropped::Why::SEQUENCE_GAP:
        break;
    }
    return translate("EventWording", "响应分段序号不连续, 响应中止 !");
}

// The traffic items of an event; false when it is no traffic event.
bool ShowTraffic(const EngineEvent& event)
{
    return std::visit(
        Overloaded{
            [](const ev::FrameSent& e) {
                // Prefix, octets, line end, and "<= " on the receive side when an answer is
                // awaited, all under one hold of the display lock.
                std::lock_guard lock(g_csDisplay);
                AppendSendText(std::string_view(e.bRepeat ? "R> " : "=> "));
                for (const std::uint8_t by : e.Octets)
                    AppendSendText(by);
                AppendSendText('\r');
                AppendSendText('\n');
                if (e.bAwaited)
                    AppendRecvText(std::string_view("<= "));
                return true;
            },
            [](const ev::OctetsReceived& e) {
                std::lock_guard lock(g_csDisplay);
                for (const std::uint8_t by : e.Octets)
                    AppendRecvText(by);
                return true;
            },
            [](const ev::ReceivedFrameEnded&) {
                std::lock_guard lock(g_csDisplay);
                AppendRecvText('\r');
                AppendRecvText('\n');
                return true;
            },
            [](const ev::ReceiveFailed& e) {
                AppendRecvText(std::string_view(e.bTimedOut ? "Receiving TimeOut !\r\n" : "Receiving Error !\r\n"));
                return true;
            },
            [](const auto&) { return false; },
        },
        event);
}

CEventWording g_Wording;
std::mutex g_mxInstalled;
bool g_bInstalled = false;

}  // namespace

std::string DescribeControlBlock(const std::vector<std::uint8_t>& objects)
{
    if (objects.size() < 8 || objects[0] != kCrobGroup || objects[2] != kIndex16)
        return {};
    const int nPoint = objects[5] | (objects[6] << 8);
    // The trip/close field of the control code: 01 close, 10 trip.
    return lang::Fill(
        (objects[7] & 0xC0) == 0x80 ? translate("EventWording", "点号=%1 分") : translate("EventWording", "点号=%1 合"),
        nPoint);
}

std::string AlarmText(const EngineEvent& event)
{
    return std::visit(
        Overloaded{
            [](const ev::PortNotOpened& e) -> std::string {
                return lang::Fill(translate("EventWording", "端口未打开: %1 %2 (%3)"), PortName(e.nPort), e.Device,
                                  e.Reason);
            },
            [](const ev::TcpConnected& e) -> std::string {
                return lang::Fill(translate("EventWording", "TCP 连接已建立 %1"), e.Endpoint);
            },
            [](const ev::TcpConnectFailed& e) -> std::string {
                return lang::Fill(translate("EventWording", "TCP 连接失败: %1, %2 秒后重试"), e.Reason,
                                  e.nRetrySeconds);
            },
            [](const ev::TcpLost& e) -> std::string {
                return lang::Fill(translate("EventWording", "TCP 连接断开: %1"), e.Reason);
            },
            [](const ev::OtherStation& e) -> std::string {
                return lang::Fill(translate("EventWording", "非本站报文: 源 %1 → 目的 %2"), e.nSrc, e.nDest);
            },
            [](const ev::ReceiveOverflow&) -> std::string {
                return translate("EventWording", "接收数据过多, 已丢弃 !");
            },
            [](const ev::LinkFailed& e) -> std::string {
                return e.bRefused ? translate("EventWording", "链路层通讯失败 ！ RTU否认(NACK), 重新复位链路")
                                  : translate("EventWording", "链路层通讯失败 ！");
            },
            [](const ev::RequestTooLong&) -> std::string { return "Application Request Message Len > 249 !"; },
            [](const ev::SegmentsDropped&) -> std::string {
                return translate("EventWording", "未处理的响应分段过多, 最早的已丢弃 !");
            },
            [](const ev::ResponseDropped& e) -> std::string { return ResponseDroppedText(e.why); },
            [](const ev::AppFailed&) -> std::string { return translate("EventWording", "应用层通信失败 !"); },
            [](const ev::DelayMeasured& e) { return DelayText(e); },
            [](const ev::Indication& e) {
                return IinMeaning(e.nBit) + ": " +
                       (e.Request.empty() ? std::string(translate("EventWording", "主动上送"))
                                          : RequestText(e.Request));
            },
            [](const ev::ControlOutcome& e) { return ControlOutcomeText(e); },
            [](const auto&) { return std::string(); },
        },
        event);
}

void CEventWording::OnEngineEvent(const EngineEvent& event)
{
    if (ShowTraffic(event))
        return;
    if (std::string text = AlarmText(event); !text.empty())
        AddAlarm(std::move(text));
}

void InstallEventWording()
{
    std::lock_guard lock(g_mxInstalled);
    if (!std::exchange(g_bInstalled, true))
        AddEngineListener(&g_Wording);
}

void UninstallEventWording()
{
    std::lock_guard lock(g_mxInstalled);
    if (std::exchange(g_bInstalled, false))
        RemoveEngineListener(&g_Wording);
}
