/*
 * Owns the process's single line tap and single pcapng recorder, and keeps the recording asked for
 * at start. StartLineTap hooks alarms to the tap's loss and the recorder's errors, then installs
 * the tap so line octets reach it. StartRecording opens the recorder with a name and a description
 * for each of the two ports, and only then adds it as a sink of the tap. StopLineTap first
 * uninstalls the tap, then stops it, then closes the recording.
 */
#include "app/Recording.h"

#include "channel/LineSettings.h"
#include "channel/PortMap.h"
#include "channel/TcpEndpoint.h"
#include "core/AlarmLog.h"
#include "core/Translate.h"
#include "record/LineTap.h"
#include "record/Recorder.h"

using lang::translate;

namespace {

RecordingRequest g_StartupRecording;
// The recorder outlives the tap that feeds it: statics end in reverse order.
CPcapngRecorder g_Recorder;
CLineTap g_Tap;

// A TCP line by its endpoint, "tcp 10.0.0.5:20000"; a serial one by its device.
std::string InterfaceName(int nPort)
{
    const std::string device = PortDevice(nPort);
    // A serial device does not parse as TCP, so it yields no endpoint and its device path becomes
    // the name.
    const std::optional<TcpEndpoint> endpoint = ParseTcpDevice(device);
    return endpoint ? "tcp " + endpoint->Text() : device;
}

std::string InterfaceDescription(int nPort)
{
    if (IsTcpDevice(PortDevice(nPort)))
        return PortName(nPort) + " DNP3 " + InterfaceName(nPort);
    // Both serial ports get their description from the same current line settings. The text is
    // captured when the recording opens, so later changes to the line settings do not show in it.
    const LineSettings line = CurrentLineSettings();
    return PortName(nPort) + " DNP3 " + std::to_string(line.nBaudRate) + " " + std::to_string(line.nDataBits) +
           ParityLetter(line.nParity) + StopBitsText(line.nStopBits);
}

}  // namespace

void SetStartupRecording(const RecordingRequest& request) { g_StartupRecording = request; }

const RecordingRequest& StartupRecording() { return g_StartupRecording; }

void StartLineTap()
{
    g_Tap.OnFirstLoss([](std::uint64_t nLost) {
        AddAlarm(lang::Fill(translate("Recording", "报文监听队列已满, 丢失 %1 字节 (记录中已注明)"), nLost));
    });
    g_Recorder.OnError(
        [](const std::string& reason) { AddAlarm(lang::Fill(translate("Recording", "报文记录已停止: %1"), reason)); });
    g_Tap.Start();
    InstallLineTap(&g_Tap);
}

void AddTapSink(ITapSink* pSink) { g_Tap.AddSink(pSink); }

void RemoveTapSink(ITapSink* pSink) { g_Tap.RemoveSink(pSink); }

void StopLineTap()
{
    // The lines stop feeding the tap before the tap stops, so no octets arrive at a stopped tap.
    InstallLineTap(nullptr);
    g_Tap.Stop();
    StopRecording();
}

bool StartRecording(const RecordingRequest& request, std::string& reason)
{
    RecordingOptions options;
    options.Path = request.Path;
    options.nMaxMb = request.nMaxMb;
    options.nFiles = request.nFiles;
    for (int nPort = 0; nPort < 2; ++nPort) {
        options.Names[nPort] = InterfaceName(nPort);
        options.Descriptions[nPort] = InterfaceDescription(nPort);
    }
    // On failure the tap never gets the recorder, and reason holds what Open reported.
    if (!g_Recorder.Open(options, reason))
        return false;
    g_Tap.AddSink(&g_Recorder);
    return true;
}

void StopRecording()
{
    // The recorder is taken off the tap before it closes, so no record reaches a closed file.
    g_Tap.RemoveSink(&g_Recorder);
    g_Recorder.Close();
}

bool IsRecording() { return g_Recorder.IsOpen(); }

std::string RecordingPath() { return g_Recorder.CurrentPath(); }
