/*
 * Starts the program. It parses the command line, which exits on an error (code 2), help or
 * version, and maps the port devices. When asked it starts the demo RTU on TCP or on
 * pseudo-terminals, with code 1 if that fails. Then it either runs the conformance check headless,
 * or builds the QApplication with language, profile, notifications, alarm history and startup
 * settings and hands control to theApp through a CQtShell. After ExitInstance the demo and the
 * alarm history are stopped, and ExitInstance's result is the exit code.
 */
#include <QApplication>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Quelt.h"
#include "app/Recording.h"
#include "app/RunState.h"
#include "channel/PortMap.h"
#include "conform/Console.h"
#include "conform/PointList.h"
#include "conform/PortRun.h"
#include "core/AlarmLog.h"
#include "core/Config.h"
#include "core/Notify.h"
#include "monitor/EventWording.h"
#include "sim/DemoRtu.h"
#include "ui/QtNotify.h"
#include "ui/ReportPdf.h"
#include "ui/QtShell.h"
#include "ui/StationProfile.h"
#include "ui/Translations.h"

namespace {

void InstallChosenLanguage(QCoreApplication& app, const CommandLine& cl)
{
    std::string warning;
    // The QUELT_LANG environment value is weighed with the command line; a warning is printed but
    // does not stop the run.
    const std::string language = ChosenLanguage(cl, std::getenv("QUELT_LANG"), warning);
    if (!warning.empty())
        std::fprintf(stderr, "quelt: %s\n", warning.c_str());
    // A language that fails to install is only reported; the run goes on with whatever texts are
    // left.
    if (std::string problem; !InstallLanguage(app, language == "en" ? Language::ENGLISH : Language::CHINESE, problem))
        std::fprintf(stderr, "quelt: %s\n", problem.c_str());
}

// The profile of --config over the defaults; false, said on stderr, when it is refused.
bool ReadStartupProfile(const CommandLine& cl, StationProfile& profile)
{
    // Defaults are set first, so the profile is read over the defaults' current profile.
    SetConfigDefaults();
    profile = CurrentProfile();
    std::string error;
    if (LoadProfile(cl.ConfigPath, profile, error))
        return true;
    std::fprintf(stderr, "quelt: %s\n", error.c_str());
    return false;
}

// --conformance: the check without a window, and without a display: the report's PDF is
// laid out by Qt's text layout on the offscreen platform.
int RunConformanceWithoutWindow(const CommandLine& cl, char* pszProgram)
{
    int nQtArgc = 1;
    char* args[] = {pszProgram, nullptr};
    // The platform is set before QGuiApplication is built, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(nQtArgc, args);
    InstallChosenLanguage(app, cl);
    SetConfigDefaults();
    if (!cl.ConfigPath.empty()) {
        StationProfile profile;
        if (!ReadStartupProfile(cl, profile))
            return 1;
        ApplyProfileAtStart(profile);
    }
    // Abilities are taken from COM2's configuration, with the field wait from the command line.
    RtuAbilities abilities = ConfiguredAbilities(COM2);
    abilities.nFieldWaitS = cl.nFieldWaitS;
    std::string error;
    // A bad point list stops the run with code 2, as a command-line error does.
    if (!ParsePointList(cl.ControlPoints, 65535, abilities.ControlPoints, error)) {
        std::fprintf(stderr, "quelt: --control-points: %s\n", error.c_str());
        return 2;
    }
    return RunConformanceConsole(cl.ConformanceDir, abilities, stdout, stderr, WriteConformPdf);
}

}  // namespace

int main(int argc, char* argv[])
{
    const CommandLine cl = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!cl.Error.empty()) {
        std::fprintf(stderr, "quelt: %s\n", cl.Error.c_str());
        return 2;
    }
    if (cl.bHelp) {
        std::fputs(CommandLineUsage(), stdout);
        return 0;
    }
    if (cl.bVersion) {
        std::fputs(VersionText().c_str(), stdout);
        return 0;
    }
    if (cl.bVerbose)
        SetVerboseTraces(true);
    // Only the ports given a device on the command line are remapped.
    for (int nPort = 0; nPort < 2; ++nPort)
        if (!cl.Devices[nPort].empty())
            MapPortDevice(nPort, cl.Devices[nPort]);
    CDemoRtu demo;
    SimOptions demoOptions = CDemoRtu::DemoOptions();
    demoOptions.bUtcTime = cl.bUtcTime;  // the demo's RTU keeps the master's convention
    std::string reason;
    // The demo is started before the conformance branch, so a conformance run can use it as well.
    if (cl.bDemo && cl.bTcp && !demo.StartOnTcp(demoOptions, reason)) {
        std::fprintf(stderr, "quelt: cannot start the demo's RTU on TCP: %s\n", reason.c_str());
        return 1;
    }
    if (cl.bDemo && !cl.bTcp && !demo.Start(demoOptions)) {
        std::perror("quelt: cannot create the demo's pseudo-terminals");
        return 1;
    }
    if (!cl.ConformanceDir.empty())
        return RunConformanceWithoutWindow(cl, argv[0]);

    int nQtArgc = 1;  // the options are ours, not Qt's
    QApplication app(nQtArgc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quelt"));  // settings: ~/.config/Quelt/Quelt.conf
    QApplication::setApplicationName(QStringLiteral("Quelt"));
    QApplication::setApplicationVersion(QStringLiteral(QUELT_VERSION));
    // The run's end is left to theApp rather than to closing the last window.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallChosenLanguage(app, cl);
    if (!cl.ConfigPath.empty()) {
        // Read now, put in at the run's start: a profile that is refused changes nothing.
        StationProfile profile;
        if (!ReadStartupProfile(cl, profile))
            return 1;
        // The lambda holds its own copy of the profile and applies it when the startup settings
        // are put in.
        SetStartupSettings([profile] { ApplyProfileAtStart(profile); });
    }
    InstallQtNotify();
    InstallEventWording();  // the engine's events become the alarm and traffic windows' lines
    // History goes to one given file, or to a folder per day under the app's local data, which is
    // created if missing. QFile::encodeName gives the local 8-bit path.
    if (!cl.AlarmLog.empty()) {
        g_AlarmLog.KeepHistory(cl.AlarmLog, CAlarmHistory::Where::ONE_FILE);
    } else {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
                               QStringLiteral("/alarms");
        QDir().mkpath(folder);
        g_AlarmLog.KeepHistory(QFile::encodeName(folder).toStdString(), CAlarmHistory::Where::FOLDER_PER_DAY);
    }

    // Demo mode implies auto start.
    SetAutoStart(cl.bDemo || cl.bAuto);
    SetStartupTimeFormat(cl.bUtcTime ? TIME_FORMAT_UTC : TIME_FORMAT_MONTH);
    SetStartupRecording({cl.RecordPath, cl.nRecordMaxMb, cl.nRecordFiles});
    CQtShell shell;
    theApp.InitInstance(shell);
    const int nResult = theApp.ExitInstance();
    demo.Stop();  // after the master has let go of its ports
    g_AlarmLog.StopHistory();  // all of it written
    return nResult;
}
