#include "app/guimain.h"

#include "app/maincontroller.h"
#include "app/startupprefetch.h"
#include "clipboard/clipboardfeature.h"
#include "controls/deferrediconstyle.h"
#include "system/instanceserver.h"
#include "system/singleinstance.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>

namespace Dravik::Gui {

namespace {

// For the single-instance tests: with DRAVIK_INSTANCE_LOG set, each request
// handed over by a later start is appended to that file with what the window
// shows afterwards (the source file and whether the window is visible).
void logInstanceRequest(MainController &program, const QString &text)
{
    const QString path = qEnvironmentVariable("DRAVIK_INSTANCE_LOG");
    if (path.isEmpty())
        return;
    QFile log(path);
    if (!log.open(QIODevice::Append))
        return;
    const QString line = QStringLiteral("request=%1\tsource=%2\tvisible=%3\n")
                             .arg(text, program.document().sourcePath,
                                 program.window()->isVisible() ? QStringLiteral("1") : QStringLiteral("0"));
    log.write(line.toUtf8());
}

// Whether Qt has a display to open the window on: a platform chosen through
// the environment or an argument, or an X or Wayland display.
bool displayGiven(int argc, char *argv[])
{
    for (const char *name : { "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY" }) {
        if (!qEnvironmentVariableIsEmpty(name))
            return true;
    }
    for (int i = 1; i < argc; ++i) {
        for (const char *option : { "-platform", "--platform", "-display", "--display" }) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
    }
    // Wayland's default display, which clients find without the variable.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFile::exists(QString::fromLocal8Bit(runtime + "/wayland-0"));
}

} // namespace

int runGui(int argc, char *argv[])
{
    // A second start hands its file to the running instance before any GUI loads.
    const InstanceStart instance = checkSingleInstance(
        argc, argv, [&](const QString &why) { reportHandOverFailure(argc, argv, why); });
    if (instance.exitStatus)
        return *instance.exitStatus;
    if (!displayGiven(argc, argv)) {
        std::fputs("dravik: no display to open the window on (DISPLAY is not set); the commands of "
                   "'dravik --help' need none\n",
            stderr);
        return 1;
    }

    StartupPrefetch prefetch;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dravik"));
    // The exit sequence ends the program, also while the window is already hidden.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setStyle(new DeferredIconStyle);
    prefetch.finish();
    // The accessibility bridge connects to the session bus when it is first
    // asked for, as the first window shows. Without a bus, the bus library
    // forks this process to start one, and after a fork the first write to
    // every page the process had faults. Asked for here, before the windows
    // are built, the fork finds a small process.
    QAccessible::isActive();

    MainController::Setup setup;
    setup.arguments = QApplication::arguments().mid(1);
    setup.featuresRestricted = restrictedFeatures(setup.arguments);
    setup.arguments.removeAll(QLatin1String(kRestrictedFeaturesOption));
    MainController program(std::move(setup));

    // For the start-up benchmark: report the first paint of the main window on
    // standard output, and with "exit" end right after it.
    // The paint may come before the event loop runs, where exit() does
    // nothing, so the flag ends the program there.
    const QByteArray probe = qgetenv("DRAVIK_REPORT_FIRST_PAINT");
    bool exitAfterPaint = false;
    if (!probe.isEmpty()) {
        program.onFirstPaint = [&exitAfterPaint, exitAfter = probe == "exit"] {
            std::fputs("first-paint\n", stdout);
            std::fflush(stdout);
            if (exitAfter) {
                exitAfterPaint = true;
                QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
            }
        };
    }

    QObject::connect(
        &program, &MainController::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    if (!program.start())
        return 0;
    // Later starts' requests arrive as the command box's text once the window is up.
    std::unique_ptr<InstanceServer> server(serveInstanceRequests(
        instance.listenFd,
        [&program](const QString &text) {
            if (!program.window() || program.app().closing)
                return;
            program.handleInstanceMessage(text);
            if (program.window()->isVisible()) {
                program.window()->raise();
                program.window()->activateWindow();
            }
            logInstanceRequest(program, text);
        },
        [&program] {
            if (program.clipboard() && !program.app().closing)
                program.clipboard()->clipboardTranslate(true);
        }));
    if (exitAfterPaint)
        return 0;
    return QApplication::exec();
}

} // namespace Dravik::Gui
