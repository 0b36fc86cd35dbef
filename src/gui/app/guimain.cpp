#include "app/guimain.h"

#include "app/program.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace Dravik::Gui {

int runGui(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dravik"));
    // The exit sequence ends the program, also while the window is already hidden.
    QApplication::setQuitOnLastWindowClosed(false);

    Program::Setup setup;
    setup.arguments = QApplication::arguments().mid(1);
    Program program(std::move(setup));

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

    QObject::connect(&program, &Program::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    if (!program.subMain())
        return 0;
    return QApplication::exec();
}

} // namespace Dravik::Gui
