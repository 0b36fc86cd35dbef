#include "app/guimain.h"

#include "app/maincontroller.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace Dravik::Gui {

bool restrictedFeatures(const QStringList &arguments)
{
    if (qEnvironmentVariable("DRAVIK_ALL_FEATURES") == QLatin1String("1"))
        return false;
    return arguments.contains(QLatin1String(kRestrictedFeaturesOption))
        || qEnvironmentVariable("DRAVIK_RESTRICTED_FEATURES") == QLatin1String("1");
}

int runGui(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dravik"));
    // The exit sequence ends the program, also while the window is already hidden.
    QApplication::setQuitOnLastWindowClosed(false);

    MainController::Setup setup;
    setup.arguments = QApplication::arguments().mid(1);
    setup.featuresRestricted = restrictedFeatures(setup.arguments);
    setup.arguments.removeAll(QLatin1String(kRestrictedFeaturesOption));
    MainController program(std::move(setup));

    // For the start-up benchmark: report the first paint of the main window on
    // standard output, and with "exit" end right after it.
    const QByteArray probe = qgetenv("DRAVIK_REPORT_FIRST_PAINT");
    if (!probe.isEmpty()) {
        program.onFirstPaint = [exitAfter = probe == "exit"] {
            std::fputs("first-paint\n", stdout);
            std::fflush(stdout);
            if (exitAfter)
                QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        };
    }

    QObject::connect(
        &program, &MainController::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    if (!program.start())
        return 0;
    return QApplication::exec();
}

} // namespace Dravik::Gui
