// Start-up time (process start to the main window's first paint) and idle
// resident memory of dravik against a plain Qt Widgets window, median of ten
// runs each (--runs), in turns. With --baseline, an earlier build is timed in
// the same rounds. Needs a display (run under Xvfb without one).
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>
#include <vector>

namespace {

constexpr int kRuns = 10;

QProcessEnvironment environmentFor(const QString &home, const char *probe)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    // The version check at start asks nothing beyond this machine.
    env.insert(QStringLiteral("DRAVIK_HOME_PAGE"), QStringLiteral("http://127.0.0.1:9/"));
    env.insert(QStringLiteral("DRAVIK_REPORT_FIRST_PAINT"), QString::fromLatin1(probe));
    return env;
}

// Starts the program and waits for its first-paint line; -1 on failure.
qint64 waitForFirstPaint(QProcess &process, const QString &program, const QProcessEnvironment &env)
{
    process.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    while (timer.elapsed() < 20000) {
        if (!process.waitForReadyRead(20000 - int(timer.elapsed())))
            break;
        if (process.readAllStandardOutput().contains("first-paint"))
            return timer.nsecsElapsed() / 1000;
    }
    return -1;
}

qint64 startupMicros(const QString &program, const QString &home)
{
    QProcess process;
    const qint64 micros = waitForFirstPaint(process, program, environmentFor(home, "exit"));
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return micros;
}

// Resident memory in KiB one second after the first paint.
qint64 idleResidentKiB(const QString &program, const QString &home)
{
    QProcess process;
    if (waitForFirstPaint(process, program, environmentFor(home, "1")) < 0) {
        process.kill();
        process.waitForFinished(5000);
        return -1;
    }
    QThread::msleep(1000);
    qint64 kib = -1;
    QFile status(QStringLiteral("/proc/%1/status").arg(process.processId()));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                kib = line.mid(6).trimmed().split(' ').first().toLongLong();
        }
    }
    process.kill();
    process.waitForFinished(5000);
    return kib;
}

qint64 median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return (values[values.size() / 2] + values[(values.size() - 1) / 2]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    // The benchmark stays connected to the display while it runs, as the
    // desktop's own programs are. An X server with no client left resets
    // itself (it compiles its keymap again, about 45 ms here), and a program
    // started during the reset waits for it: measured alone, each start
    // would include the reset that the previous one's exit caused.
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Start-up time to the first paint and idle memory of dravik against a plain Qt window."));
    parser.addHelpOption();
    const QCommandLineOption runsOption(QStringLiteral("runs"),
        QStringLiteral("Timed starts of each program (default 10)."), QStringLiteral("n"));
    const QCommandLineOption baselineOption(QStringLiteral("baseline"),
        QStringLiteral("Another dravik build (its dravik-app) whose start-up is timed in the same rounds."),
        QStringLiteral("program"));
    parser.addOptions({ runsOption, baselineOption });
    parser.process(app);
    const int runs = parser.isSet(runsOption) ? std::max(1, parser.value(runsOption).toInt()) : kRuns;
    const QString baseline = parser.value(baselineOption);

    const QString dravik = QStringLiteral(DRAVIK_BINARY);
    const QString hello = QStringLiteral(DRAVIK_HELLO_BINARY);
    QTemporaryDir home;

    // One run each first, so that dravik's first-run settings and the disk cache are not measured.
    startupMicros(dravik, home.path());
    startupMicros(hello, home.path());
    if (!baseline.isEmpty())
        startupMicros(baseline, home.path());

    // The programs take turns in an order drawn anew for every round: a
    // start right after another program's exit is slower than one after a
    // pause, and a fixed order would give that cost to the same program
    // every time.
    struct Timed
    {
        QString program;
        std::vector<qint64> times;
    };
    std::vector<Timed> timed { { dravik, {} }, { hello, {} } };
    if (!baseline.isEmpty())
        timed.push_back({ baseline, {} });
    std::mt19937 random(20261214);
    std::vector<std::size_t> order(timed.size());
    std::iota(order.begin(), order.end(), 0);
    for (int i = 0; i < runs; ++i) {
        std::shuffle(order.begin(), order.end(), random);
        for (std::size_t k : order)
            timed[k].times.push_back(startupMicros(timed[k].program, home.path()));
    }
    const std::vector<qint64> &dravikTimes = timed[0].times;
    const std::vector<qint64> &helloTimes = timed[1].times;

    std::vector<qint64> dravikMemory, helloMemory;
    for (int i = 0; i < kRuns; ++i) {
        helloMemory.push_back(idleResidentKiB(hello, home.path()));
        dravikMemory.push_back(idleResidentKiB(dravik, home.path()));
    }
    std::vector<const std::vector<qint64> *> lists { &dravikMemory, &helloMemory };
    for (const Timed &t : timed)
        lists.push_back(&t.times);
    for (const auto *list : lists) {
        if (std::any_of(list->begin(), list->end(), [](qint64 v) { return v < 0; })) {
            std::fprintf(
                stderr, "bench_startup: a program did not report its first paint (is there a display?)\n");
            return 1;
        }
    }

    const qint64 dt = median(dravikTimes);
    const qint64 ht = median(helloTimes);
    const qint64 dm = median(dravikMemory);
    const qint64 hm = median(helloMemory);
    std::printf(
        "start-up to first paint, median of %d: dravik %.1f ms, hello %.1f ms, ratio %.2f (limit 1.30)\n",
        runs, dt / 1000.0, ht / 1000.0, double(dt) / double(ht));
    if (!baseline.isEmpty()) {
        const qint64 bt = median(timed[2].times);
        std::printf("baseline %s: %.1f ms, ratio %.2f; this build %+.1f ms\n", qPrintable(baseline),
            bt / 1000.0, double(bt) / double(ht), (dt - bt) / 1000.0);
    }
    std::printf(
        "idle resident memory, median of %d: dravik %.1f MB, hello %.1f MB, difference %.1f MB (limit 15)\n",
        kRuns, dm / 1024.0, hm / 1024.0, (dm - hm) / 1024.0);
    const bool ok = double(dt) <= 1.3 * double(ht) && (dm - hm) <= 15 * 1024;
    return ok ? 0 : 2;
}
