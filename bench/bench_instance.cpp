// A second start handing a file to the running instance, from process start
// to the running instance's confirmation (the second start's exit), against a
// plain Qt Core program that connects to the same socket and sends the same
// request. Median of twenty runs each, interleaved, with a real first
// instance under its own Xvfb.
#include "xvfbserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 20;

qint64 median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return (values[values.size() / 2] + values[(values.size() - 1) / 2]) / 2;
}

// Runs a program to its end; its duration in microseconds, -1 on failure.
qint64 timedRun(const QString &program, const QStringList &arguments, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(5000);
        return -1;
    }
    const qint64 micros = timer.nsecsElapsed() / 1000;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 ? micros : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Dravik::Test::XServer x;
    if (!x.start()) {
        std::fprintf(stderr, "bench_instance: no Xvfb\n");
        return 1;
    }
    QTemporaryDir home;
    const QString run = home.filePath(QStringLiteral("run"));
    QDir().mkpath(run);
    QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), x.display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
    // The version check at start asks nothing beyond this machine.
    env.insert(QStringLiteral("DRAVIK_HOME_PAGE"), QStringLiteral("http://127.0.0.1:9/"));

    const QString file = home.filePath(QStringLiteral("film.srt"));
    QFile srt(file);
    srt.open(QIODevice::WriteOnly);
    srt.write("1\r\n00:00:01,000 --> 00:00:02,000\r\nThe house is big.\r\n\r\n");
    srt.close();

    const QString dravik = QStringLiteral(DRAVIK_BINARY);
    const QString probe = QStringLiteral(DRAVIK_PROBE_BINARY);
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(dravik, {});
    // The first hand-over waits until the running instance serves.
    if (timedRun(dravik, { file }, env) < 0) {
        std::fprintf(stderr, "bench_instance: the first instance did not take a request\n");
        first.kill();
        first.waitForFinished(5000);
        return 1;
    }
    const QString socket = QDir(run).filePath(QStringLiteral("xyz123Dravikxyz123-%1").arg(::getuid()));

    std::vector<qint64> second, plain;
    for (int i = 0; i < kRuns; ++i) {
        plain.push_back(timedRun(probe, { socket, file }, env));
        second.push_back(timedRun(dravik, { file }, env));
    }
    first.kill();
    first.waitForFinished(5000);
    for (const auto *list : { &second, &plain }) {
        if (std::any_of(list->begin(), list->end(), [](qint64 v) { return v < 0; })) {
            std::fprintf(stderr, "bench_instance: a hand-over failed\n");
            return 1;
        }
    }
    const qint64 s = median(second);
    const qint64 p = median(plain);
    std::printf(
        "second start handing a file over, median of %d: dravik %.1f ms, plain Qt Core client %.1f ms, "
        "ratio %.2f (limit 1.50)\n",
        kRuns, s / 1000.0, p / 1000.0, double(s) / double(p));
    return double(s) <= 1.5 * double(p) ? 0 : 2;
}
