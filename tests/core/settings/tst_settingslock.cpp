#include "testmain.h"

#include "settings/ini.h"
#include "settings/settingkeys.h"
#include "settings/settingsfile.h"

#include <QElapsedTimer>
#include <QLockFile>
#include <QProcess>
#include <QThread>

#include <memory>

using namespace Dravik;
using namespace Dravik::Settings;

namespace {

constexpr int kWorkers = 4;
constexpr int kAddsEach = 40;

// The child side: adds 1 to the counter kAddsEach times, as four programs
// finishing translations at once would.
int addWorker(const QString &path)
{
    for (int i = 0; i < kAddsEach; ++i) {
        if (!iniAddValue(path, Keys::NTranslated.key, 1))
            return 1;
    }
    return 0;
}

} // namespace

class TestSettingsLock : public QObject
{
    Q_OBJECT
private slots:
    // Read-modify-write of Settings.ini by several processes at once loses no
    // update: the counter ends at the sum, and the other keys survive.
    void parallelCountersLoseNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Settings.ini"));
        QVERIFY(iniWrite(path, SettingsSection, Keys::Font.key, QStringLiteral("Tahoma")));
        QList<QProcess *> workers;
        for (int i = 0; i < kWorkers; ++i) {
            auto *process = new QProcess(this);
            process->start(QCoreApplication::applicationFilePath(), { QStringLiteral("--add-worker"), path });
            workers << process;
        }
        for (QProcess *process : workers) {
            QVERIFY(process->waitForFinished(60000));
            QCOMPARE(process->exitCode(), 0);
        }
        QCOMPARE(
            iniRead(path, SettingsSection, Keys::NTranslated.key), QString::number(kWorkers * kAddsEach));
        QCOMPARE(iniRead(path, SettingsSection, Keys::Font.key), QStringLiteral("Tahoma"));
        // The lock is released: a later write goes through at once.
        QVERIFY(iniWrite(path, SettingsSection, Keys::LngS.key, QStringLiteral("3")));
    }

    // The window's save takes the same lock: a save while another process
    // holds it waits, and writes once the lock is free.
    void saveWaitsForTheLock()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Settings.ini"));
        QVERIFY(iniWrite(path, SettingsSection, Keys::NTranslated.key, QStringLiteral("5")));
        auto lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
        QVERIFY(lock->tryLock(0));
        QElapsedTimer clock;
        clock.start();
        QThread *unlocker = QThread::create([&] {
            QThread::msleep(300);
            lock->unlock();
        });
        unlocker->start();
        SettingsState state;
        QVERIFY(saveSettingsFile(path, state));
        unlocker->wait();
        delete unlocker;
        // It could only write after the other holder let go.
        QVERIFY(clock.elapsed() >= 300);
        QCOMPARE(iniRead(path, SettingsSection, Keys::NTranslated.key), QStringLiteral("5"));
        QCOMPARE(iniRead(path, SettingsSection, Keys::LngS.key), QStringLiteral("14"));
    }
};

int main(int argc, char *argv[])
{
    if (argc == 3 && QByteArray(argv[1]) == "--add-worker") {
        QCoreApplication app(argc, argv);
        return addWorker(QString::fromLocal8Bit(argv[2]));
    }
    Dravik::Test::isolateEnvironment();
    QCoreApplication app(argc, argv);
    TestSettingsLock test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settingslock.moc"
