// The main window with one large subtitle file, in a process of its own per
// file so that the peak memory belongs to that file alone:
//   bench_bigwindow FILE [KEYS]
// opens FILE through File > Open (the user's way), waits until the window
// has painted it, clicks into the source box, then types KEYS characters into
// it one at a time, undoes each of them and redoes them, each through the Edit
// menu's own command. Prints one line of key=value figures:
// the time to open and paint, the time of the first click, the peak resident memory (VmHWM) and the file
// size, and the median and 99th percentile of one keystroke, one undo and one
// redo in milliseconds, each measured until the window's event loop is idle
// again (refreshes, the row index and the status included).

#include "app/maincontroller.h"
#include "app/mainwindow.h"
#include "commands/mainmenus.h"
#include "controls/unitext.h"
#include "engine/zelmartranslator.h"
#include "localisation/menuitem.h"
#include "ui/scriptedinteraction.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Dravik;

namespace {

qint64 statusValue(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

double percentile(std::vector<double> samples, double p)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, std::size_t(p * double(samples.size())))];
}

// Runs one user action and everything it queued (refreshes, repaints).
template <typename Action> double timed(Action action)
{
    QElapsedTimer t;
    t.start();
    action();
    QCoreApplication::processEvents();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("DRAVIK_HOME_PAGE", "http://127.0.0.1:9/");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_bigwindow FILE [KEYS]\n");
        return 2;
    }
    const QString film = QFile::decodeName(argv[1]);
    const int keys = argc > 2 ? std::atoi(argv[2]) : 200;

    Zelmar::ScriptedInteraction scripted;
    Gui::MainController::Setup setup;
    setup.interaction = &scripted;
    setup.featuresRestricted = true;
    setup.startupFailureBox = [](const QString &, const QString &) { return 2; };
    Gui::MainController program(std::move(setup));
    if (!program.start()) {
        std::fprintf(stderr, "start-up failed\n");
        return 1;
    }
    Gui::MainWindow *window = program.window();
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        std::fprintf(stderr, "the window was not exposed\n");
    QCoreApplication::processEvents();
    const qint64 rssBefore = statusValue("VmRSS:");

    scripted.queuePaths({ film });
    const double openMs = timed([&] {
        window->menus()->item(Localisation::Menu::F, 0)->trigger();
        window->repaint();
    });
    Gui::UniText *box = window->box(1);
    const qint64 peakAfterOpen = statusValue("VmHWM:");
    if (box->isEmpty()) {
        std::fprintf(stderr, "the file was not opened\n");
        return 1;
    }

    // A click in the box, as a user's first one: the row synchronisation
    // builds the box's row index.
    const double clickMs
        = timed([&] { QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(5, 5)); });

    // Typing in the middle of the text, where the row index and the
    // history have the most on both sides.
    box->setFocus();
    const int lengthBefore = box->length();
    box->setSel(lengthBefore / 2, lengthBefore / 2);
    std::vector<double> typed, undone, redone;
    QAction *undo = window->menus()->item(Localisation::Menu::E, 0);
    QAction *redo = window->menus()->item(Localisation::Menu::E, 1);
    for (int i = 0; i < keys; ++i)
        typed.push_back(timed([&] { QTest::keyClick(box, char('a' + i % 26)); }));
    if (box->length() != lengthBefore + keys) {
        std::fprintf(stderr, "the keystrokes did not reach the text\n");
        return 1;
    }
    for (int i = 0; i < keys; ++i)
        undone.push_back(timed([&] { undo->trigger(); }));
    if (box->length() >= lengthBefore + keys) {
        std::fprintf(stderr, "undo did not change the text\n");
        return 1;
    }
    for (int i = 0; i < keys; ++i)
        redone.push_back(timed([&] { redo->trigger(); }));
    const qint64 peak = statusValue("VmHWM:");

    std::printf(
        "file_bytes=%lld open_ms=%.1f click_ms=%.1f peak_open_bytes=%lld peak_bytes=%lld base_bytes=%lld "
        "key_median_ms=%.2f key_p99_ms=%.2f undo_median_ms=%.2f undo_p99_ms=%.2f "
        "redo_median_ms=%.2f redo_p99_ms=%.2f\n",
        qlonglong(QFileInfo(film).size()), openMs, clickMs, qlonglong(peakAfterOpen), qlonglong(peak),
        qlonglong(rssBefore), percentile(typed, 0.5), percentile(typed, 0.99), percentile(undone, 0.5),
        percentile(undone, 0.99), percentile(redone, 0.5), percentile(redone, 0.99));
    std::fflush(stdout);
    program.component()->CloseDown();
    std::_Exit(0);
}
