/*
 * Builds the status line's one text and its alarm flag from a StatusFacts, with the pieces joined
 * by kSeparator. It begins with the port name and device, then gives either a conformance note, a
 * note that there is no channel, or the full line: connection state, ask mode, recording mark,
 * link health, counts, paused windows and recording file. Each piece goes through translate under
 * the "StatusLine" context, so the text follows the installed language.
 */
#include "ui/StatusText.h"

#include <cstdio>

#include "channel/PortMap.h"
#include "channel/TcpEndpoint.h"
#include "core/Clock.h"
#include "core/Config.h"
#include "core/Translate.h"

using lang::translate;

namespace {

constexpr const char* kSeparator = "  |  ";

std::string LinkText(const EngineStatus& engine)
{
    switch (engine.health) {
    case LinkHealth::NOT_RESET:
        return translate("StatusLine", "链路未复位");
    case LinkHealth::NORMAL:
        return translate("StatusLine", "链路正常");
    case LinkHealth::FAILED:
        break;
    }
    // A tLastAnswer of 0 means no answer has been seen. Otherwise the local time of the last
    // answer is printed as HH:MM:SS, so 9:05:03 becomes "09:05:03".
    if (engine.tLastAnswer == 0)
        return translate("StatusLine", "通讯失败 (无响应)");
    const LocalTime t = Clock().LocalAt(engine.tLastAnswer);
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", t.nHour, t.nMinute, t.nSecond);
    return lang::Fill(translate("StatusLine", "通讯失败 (最后响应 %1)"), clock);
}

std::string CountsText(const EngineCounts& c)
{
    return lang::Fill(translate("StatusLine", "请求 %1  响应 %2  超时 %3  CRC错 %4"), c.nRequests, c.nAnswers,
                      c.nTimeOuts, c.nCrcFailures);
}

std::string PauseText(const int (&flags)[kPauseWindows])
{
    // QT_TRANSLATE_NOOP only marks these names for extraction; they are looked up later under the
    // same context.
    static const char* const kNames[kPauseWindows] = {
        QT_TRANSLATE_NOOP("StatusLine", "接收"), QT_TRANSLATE_NOOP("StatusLine", "发送"),
        QT_TRANSLATE_NOOP("StatusLine", "结果"), QT_TRANSLATE_NOOP("StatusLine", "分析")};
    std::string paused;
    int nPaused = 0;
    for (int w = 0; w < kPauseWindows; ++w) {
        if (flags[w] == 0)
            continue;
        paused += std::string(nPaused == 0 ? "" : " ") + translate("StatusLine", kNames[w]);
        ++nPaused;
    }
    // Nothing paused gives an empty string, which the caller drops together with its separator.
    // All windows paused gives one combined text. Otherwise the paused names are joined by spaces,
    // so flags {1,0,1,0} give the first and third names.
    if (nPaused == 0)
        return "";
    return nPaused == kPauseWindows ? translate("StatusLine", "输出全部暂停")
                                    : lang::Fill(translate("StatusLine", "暂停: %1"), paused);
}

}  // namespace

StatusText ComposeStatusText(const StatusFacts& facts)
{
    StatusText status;
    std::string& text = status.text;
    text = PortName(facts.nPort) + " " + facts.device + " ";
    // During a conformance run the text ends after this note, and bAlarm stays false.
    if (facts.bConformance) {
        text += translate("StatusLine", "一致性测试中, 常规召唤暂停");
        return status;
    }
    if (!facts.engine.bEngine) {
        text += translate("StatusLine", "无规约通道");
        status.bAlarm = true;
        return status;
    }
    // A TCP device shows whether it is connected; an open serial port shows its line settings
    // instead.
    const bool bTcp = IsTcpDevice(facts.device);
    if (facts.engine.bPortOpen) {
        text += bTcp ? translate("StatusLine", "已连接") : LineSettingsText(facts.line);
    } else {
        text += bTcp ? translate("StatusLine", "未连接") : translate("StatusLine", "端口未打开");
        status.bAlarm = true;
    }
    text += kSeparator;
    text += facts.nAskMode == ASK_AUTO ? translate("StatusLine", "自动问答") : translate("StatusLine", "人工询问");
    // The recording mark comes early and the file name comes last, so a narrow label cuts the name
    // before the mark.
    if (!facts.recording.empty())
        text += std::string(kSeparator) + translate("StatusLine", "记录中");
    text += kSeparator;
    text += LinkText(facts.engine);
    // The alarm already raised for a closed port is kept, and a FAILED link raises it as well.
    status.bAlarm = status.bAlarm || facts.engine.health == LinkHealth::FAILED;
    text += kSeparator;
    text += CountsText(facts.engine.counts);
    if (const std::string paused = PauseText(facts.pauseFlags); !paused.empty())
        text += kSeparator + paused;
    if (!facts.recording.empty())
        text += kSeparator + lang::Fill(translate("StatusLine", "记录文件: %1"), facts.recording);
    return status;
}
