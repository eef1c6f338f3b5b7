/*
 * Turns the engine's events into what the operator sees. Traffic events are written straight into
 * the send and receive windows, most of them under the display lock, and every other event becomes
 * one alarm-log line in the chosen language. CEventWording::OnEngineEvent tries ShowTraffic first
 * and asks AlarmText for a line only when the event was not traffic; an empty line adds no alarm.
 * Control outcomes take their words from one of two parallel tables, relays or setpoints, and then
 * by the command's function code. One listener object is registered with the engine by
 * InstallEventWording and removed by UninstallEventWording, both guarded by one mutex and a flag.
 */
#include "monitor/EventWording.h"

#include <mutex>
#include <string_view>
#include <utility>

#include "channel/PortMap.h"
#include "commands/DescribeCommand.h"
#include "core/AlarmLog.h"
#include "core/Locks.h"
#include "core/TrafficLines.h"
#include "core/Translate.h"
#include "monitor/OperatorNames.h"
#include "monitor/RequestText.h"
#include "proto/FunctionCodes.h"

using lang::translate;

namespace {

// A bit index in the 0..15 numbering that IinMeaning uses. IinMeaning has no entry for this bit,
// so the Indication case words it on its own.
constexpr int kIinRestart = 7;  // IIN1.7, as 80.1 numbers it

// Merges several lambdas into one visitor for std::visit. The deduction guide below lets it be
// built from the lambdas without naming their types.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// The words of a control's outcome lines, for relays (遥控) and setpoints (遥调).
struct OutcomeWords {
    // Each outcome comes in three forms, chosen by the command's function code: select, operate,
    // and anything else as direct operate.
    const char* pszSelectOk;
    const char* pszOperateOk;
    const char* pszDirectOk;
    const char* pszSelectFailed;
    const char* pszOperateFailed;
    const char* pszDirectFailed;
    const char* pszSelectTimedOut;
    const char* pszOperateTimedOut;
    const char* pszDirectTimedOut;
    const char* pszMismatch;  // a select's, operate's or direct operate's echo of other objects
    // Why the operate queued with its select did not go.
    const char* pszSelectStatus;
    // %1 takes the IinMeaning text of the refusing bit.
    const char* pszSelectRefused;
    const char* pszSelectMismatch;
    const char* pszSelectLate;
    const char* pszSelectUnanswered;
    const char* pszSentUnanswered;  // a direct operate without acknowledgement
    // %1 is filled with a number of seconds.
    const char* pszSelectExpired;
    const char* pszSelectOkLate;  // %1: seconds
    // Like the select form, these take %1 as seconds from LateSeconds.
    const char* pszOperateOkLate;
    const char* pszDirectOkLate;
};

// The initialisers fill OutcomeWords by position, so their order must match the field order
// exactly. QT_TRANSLATE_NOOP only marks the texts for extraction; translate looks them up each
// time a line is built.
const OutcomeWords kRelayWords = {
    QT_TRANSLATE_NOOP("EventWording", "遥控选点成功 !"),
    QT_TRANSLATE_NOOP("EventWording", "遥控执行成功 !"),
    QT_TRANSLATE_NOOP("EventWording", "遥控直接执行成功 !"),
    QT_TRANSLATE_NOOP("EventWording", "遥控选点失败 !"),
    QT_TRANSLATE_NOOP("EventWording", "遥控执行失败 !"),
    QT_TRANSLATE_NOOP("EventWording", "遥控直接执行失败 !"),
    QT_TRANSLATE_NOOP("EventWording", "遥控选点超时 !"),
    QT_TRANSLATE_NOOP("EventWording", "遥控执行超时 !"),
    QT_TRANSLATE_NOOP("EventWording", "遥控直接执行超时 !"),
    nullptr,  // relays: "失败 ! … 返校不符", as always
    QT_TRANSLATE_NOOP("EventWording", "遥控选点返校状态 %1, 遥控执行已取消 !"),
    QT_TRANSLATE_NOOP("EventWording", "遥控选点被拒绝: %1, 遥控执行已取消 !"),
    QT_TRANSLATE_NOOP("EventWording", "遥控选点返校不符, 遥控执行已取消 !"),
    QT_TRANSLATE_NOOP("EventWording", "遥控选点返校迟到, 其间已发出其他请求, 遥控执行已取消 !"),
    QT_TRANSLATE_NOOP("EventWording", "遥控选点无返校, 遥控执行已取消 !"),
    QT_TRANSLATE_NOOP("EventWording", "遥控直接执行(不回答)已发出 !"),
    QT_TRANSLATE_NOOP("EventWording", "遥控选点已超过RTU的选择时限 %1 s, 遥控执行已取消 !"),
    QT_TRANSLATE_NOOP("EventWording", "遥控选点成功 (返校迟到 %1 s) !"),
    QT_TRANSLATE_NOOP("EventWording", "遥控执行成功 (返校迟到 %1 s) !"),
    QT_TRANSLATE_NOOP("EventWording", "遥控直接执行成功 (返校迟到 %1 s) !"),
};

// Same order as kRelayWords. Unlike relays, setpoints have a mismatch text of their own, which
// ControlOutcomeText uses in place of the generic failure text plus detail.
const OutcomeWords kSetpointWords = {
    QT_TRANSLATE_NOOP("EventWording", "遥调选择成功 !"),
    QT_TRANSLATE_NOOP("EventWording", "遥调执行成功 !"),
    QT_TRANSLATE_NOOP("EventWording", "遥调直接执行成功 !"),
    QT_TRANSLATE_NOOP("EventWording", "遥调选择失败 !"),
    QT_TRANSLATE_NOOP("EventWording", "遥调执行失败 !"),
    QT_TRANSLATE_NOOP("EventWording", "遥调直接执行失败 !"),
    QT_TRANSLATE_NOOP("EventWording", "遥调选择超时 !"),
    QT_TRANSLATE_NOOP("EventWording", "遥调执行超时 !"),
    QT_TRANSLATE_NOOP("EventWording", "遥调直接执行超时 !"),
    QT_TRANSLATE_NOOP("EventWording", "遥调返校错误 !"),
    QT_TRANSLATE_NOOP("EventWording", "遥调选择返校状态 %1, 遥调执行已取消 !"),
    QT_TRANSLATE_NOOP("EventWording", "遥调选择被拒绝: %1, 遥调执行已取消 !"),
    QT_TRANSLATE_NOOP("EventWording", "遥调选择返校错误, 遥调执行已取消 !"),
    QT_TRANSLATE_NOOP("EventWording", "遥调选择返校迟到, 其间已发出其他请求, 遥调执行已取消 !"),
    QT_TRANSLATE_NOOP("EventWording", "遥调选择无返校, 遥调执行已取消 !"),
    QT_TRANSLATE_NOOP("EventWording", "遥调直接执行(不回答)已发出 !"),
    QT_TRANSLATE_NOOP("EventWording", "遥调选择已超过RTU的选择时限 %1 s, 遥调执行已取消 !"),
    QT_TRANSLATE_NOOP("EventWording", "遥调选择成功 (返校迟到 %1 s) !"),
    QT_TRANSLATE_NOOP("EventWording", "遥调执行成功 (返校迟到 %1 s) !"),
    QT_TRANSLATE_NOOP("EventWording", "遥调直接执行成功 (返校迟到 %1 s) !"),
};

// "4.0": tenths of a second.
std::string LateSeconds(int nMs)
{
    // Integer division keeps one truncated decimal: 4050 ms gives 4 and 50 / 100 = 0, so 4.0; 1290
    // ms gives 1.2.
    return std::to_string(nMs / 1000) + "." + std::to_string(nMs % 1000 / 100);
}

// "遥控选点超时 ! 点号=5 合 ...": the outcome first, then what it acts on, then the detail.
std::string OutcomeLine(const char* pszOutcome, const CommandItem& command, const std::string& detail = "",
                        const std::string& arg = "")
{
    // With no argument the pattern is used as it is, so a %1 in it would stay unfilled; every
    // shown call that uses a %1 pattern passes a non-empty arg.
    const std::string outcome = arg.empty() ? std::string(translate("EventWording", pszOutcome))
                                            : lang::Fill(translate("EventWording", pszOutcome), arg);
    std::string line = outcome + " " + DescribeTarget(command);
    // An empty detail adds no trailing space, for example when IinMeaning has no text for the bit.
    if (!detail.empty())
        line += " " + detail;
    return line;
}

// Builds one alarm line for a control's result. The first switch handles finished results; only
// OPERATE_CANCELLED reaches the second switch, which words why the queued operate was dropped.
std::string ControlOutcomeText(const ev::ControlOutcome& o)
{
    using Result = ev::ControlOutcome::Result;
    using Cancel = ev::ControlOutcome::Cancel;
    // Setpoints and relays go through every branch below in the same way; only the word table
    // differs.
    const OutcomeWords& w = o.command.IsSetpoint() ? kSetpointWords : kRelayWords;
    const std::uint8_t byFunc = o.command.byFunc;
    const auto pick = [byFunc](const char* pszSelect, const char* pszOperate, const char* pszDirect) {
        // Any function code other than SELECT or OPERATE takes the direct-operate text.
        return byFunc == fc::SELECT ? pszSelect : byFunc == fc::OPERATE ? pszOperate : pszDirect;
    };
    // The failure text is chosen once because three results share it.
    const char* pszFailed = pick(w.pszSelectFailed, w.pszOperateFailed, w.pszDirectFailed);
    switch (o.result) {
    case Result::SUCCEEDED:
        if (o.nLateMs >= 0)  // true, and late: what follows says what came of the operate
            return OutcomeLine(pick(w.pszSelectOkLate, w.pszOperateOkLate, w.pszDirectOkLate), o.command, "",
                               LateSeconds(o.nLateMs));
        // A negative nLateMs takes the plain success text with no seconds.
        return OutcomeLine(pick(w.pszSelectOk, w.pszOperateOk, w.pszDirectOk), o.command);
    case Result::FAILED_STATUS:
        // The status number goes into the detail: status 4 gives the failure text, the target,
        // then 状态=4.
        return OutcomeLine(pszFailed, o.command, lang::Fill(translate("EventWording", "状态=%1"), o.nStatus));
    case Result::MISMATCH:
        // The relay table holds nullptr here, so relays fall through to the generic failure text
        // with 返校不符 as the detail.
        if (w.pszMismatch != nullptr)
            return OutcomeLine(w.pszMismatch, o.command);
        return OutcomeLine(pszFailed, o.command, translate("EventWording", "返校不符"));
    case Result::REFUSED_BY_IIN:
        // IinMeaning words the refusing IIN bit; a bit it does not list leaves the detail empty.
        return OutcomeLine(pszFailed, o.command, IinMeaning(o.nIinBit));
    case Result::TIMED_OUT:
        return OutcomeLine(pick(w.pszSelectTimedOut, w.pszOperateTimedOut, w.pszDirectTimedOut), o.command);
    case Result::SENT_UNANSWERED:
        return OutcomeLine(w.pszSentUnanswered, o.command);
    case Result::OPERATE_CANCELLED:
        // Breaking out here moves on to the second switch, which reads o.cancel.
        break;
    }
    // Unlike OutcomeLine, this always fills %1, even with an empty argument. It puts the filled
    // pattern before the target and adds no detail.
    const auto cancelled = [&o](const char* pszPattern, const std::string& arg) {
        return lang::Fill(translate("EventWording", pszPattern), arg) + " " + DescribeTarget(o.command);
    };
    switch (o.cancel) {
    case Cancel::SELECT_STATUS:
        return cancelled(w.pszSelectStatus, std::to_string(o.nStatus));
    case Cancel::SELECT_REFUSED_BY_IIN:
        return cancelled(w.pszSelectRefused, IinMeaning(o.nIinBit));
    case Cancel::SELECT_MISMATCH:
        return OutcomeLine(w.pszSelectMismatch, o.command);
    case Cancel::SELECT_LATE:
        return OutcomeLine(w.pszSelectLate, o.command);
    case Cancel::SELECT_EXPIRED:
        return cancelled(w.pszSelectExpired, std::to_string(o.nStatus));
    case Cancel::SELECT_UNANSWERED:
        // SELECT_UNANSWERED, and any cancel value the switch does not name, end at the return
        // below.
        break;
    }
    return OutcomeLine(w.pszSelectUnanswered, o.command);
}

std::string DelayText(const ev::DelayMeasured& d)
{
    // There are three cases: the answer had no delay object; the turnaround is known but the round
    // trip is not (negative nRoundTripMs); or the full measurement with the one-way delay.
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
        // SEQUENCE_GAP breaks out so that every path returns a text, including values outside the
        // enum.
        break;
    }
    return translate("EventWording", "响应分段序号不连续, 响应中止 !");
}

// The traffic items of an event; false when it is no traffic event.
bool ShowTraffic(const EngineEvent& event)
{
    // Each traffic alternative returns true. The generic lambda at the end returns false for every
    // other event, so OnEngineEvent passes that event on to AlarmText.
    return std::visit(
        Overloaded{
            [](const ev::FrameSent& e) {
                // Prefix, octets, line end, and "<= " on the receive side when an answer is
                // awaited, all under one hold of the display lock.
                std::lock_guard lock(g_csDisplay);
                // Repeated frames are prefixed R> instead of =>, so a retry can be told apart from
                // a first send.
                AppendSendText(std::string_view(e.bRepeat ? "R> " : "=> "));
                for (const std::uint8_t by : e.Octets)
                    AppendSendText(by);
                AppendSendText('\r');
                AppendSendText('\n');
                // The receive window gets its <= prefix now, before any answer octets arrive, so
                // the octets that OctetsReceived appends later follow it on the same line.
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
                // Ends the received line that OctetsReceived events have been filling, possibly
                // over several events.
                AppendRecvText('\r');
                AppendRecvText('\n');
                return true;
            },
            [](const ev::ReceiveFailed& e) {
                // This text is fixed English and does not go through translate.
                AppendRecvText(std::string_view(e.bTimedOut ? "Receiving TimeOut !\r\n" : "Receiving Error !\r\n"));
                return true;
            },
            [](const auto&) { return false; },
        },
        event);
}

// The single listener registered with the engine. It has static storage, so the pointer the engine
// holds stays valid for the whole run.
CEventWording g_Wording;
std::mutex g_mxInstalled;
// True while g_Wording is registered; it is read and written only under g_mxInstalled.
bool g_bInstalled = false;

}  // namespace

// Events without a case here, the traffic ones included, fall to the generic lambda and give an
// empty string, which OnEngineEvent treats as no alarm.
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
                if (e.nBit == kIinRestart)  // whatever was asked: the RTU started afresh
                    return std::string(translate("EventWording", "RTU已重启 (IIN1.7)"));
                // Otherwise the line is the bit's meaning, then the request that drew it, or 主动上送
                // when the event carries no request. For a bit that IinMeaning does not list, only
                // the colon and the rest remain.
                return IinMeaning(e.nBit) + ": " +
                       (e.Request.empty() ? std::string(translate("EventWording", "主动上送"))
                                          : RequestText(e.Request));
            },
            [](const ev::ControlOutcome& e) { return ControlOutcomeText(e); },
            [](const ev::RestartAnswered& e) -> std::string {
                // A negative nWaitMs is the answer without a wait time. Both texts of each
                // conditional are marked with QT_TRANSLATE_NOOP, so extraction finds both
                // alternatives.
                if (e.nWaitMs < 0)
                    return translate("EventWording",
                                     e.bCold ? QT_TRANSLATE_NOOP("EventWording", "RTU冷启动: 回答中没有等待时间(52.1/52.2), 立即复位链路")
                                             : QT_TRANSLATE_NOOP("EventWording", "RTU热启动: 回答中没有等待时间(52.1/52.2), 立即复位链路"));
                return lang::Fill(translate("EventWording", e.bCold ? QT_TRANSLATE_NOOP("EventWording", "RTU冷启动: 等待 %1 ms 后复位链路")
                                                                    : QT_TRANSLATE_NOOP("EventWording", "RTU热启动: 等待 %1 ms 后复位链路")),
                                  e.nWaitMs);
            },
            [](const ev::RestartWaitOver&) -> std::string {
                return translate("EventWording", "RTU重启等待结束, 复位链路");
            },
            [](const auto&) { return std::string(); },
        },
        event);
}

void CEventWording::OnEngineEvent(const EngineEvent& event)
{
    // ShowTraffic handles traffic events completely, so they never reach the alarm log.
    if (ShowTraffic(event))
        return;
    // An event that AlarmText does not word gives an empty text and adds nothing.
    if (std::string text = AlarmText(event); !text.empty())
        AddAlarm(std::move(text));
}

void InstallEventWording()
{
    std::lock_guard lock(g_mxInstalled);
    // std::exchange sets the flag and returns its old value, so only the first of repeated calls
    // registers the listener.
    if (!std::exchange(g_bInstalled, true))
        AddEngineListener(&g_Wording);
}

void UninstallEventWording()
{
    std::lock_guard lock(g_mxInstalled);
    // Removes the listener only while it is installed, so calling this without Install, or twice,
    // does nothing.
    if (std::exchange(g_bInstalled, false))
        RemoveEngineListener(&g_Wording);
}
