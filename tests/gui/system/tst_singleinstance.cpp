#include "testmain.h"
#include "xvfbserver.h"

#include "system/instancechannel.h"
#include "system/instanceserver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace Dravik;

namespace {

QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A socket in dir that a start reaches, waiting confirmMs for its confirmation.
System::InstanceOptions socketIn(const QTemporaryDir &dir, int confirmMs)
{
    System::InstanceOptions options;
    options.socketPath = dir.filePath(QStringLiteral("s"));
    options.confirmTimeoutMs = confirmMs;
    return options;
}

// A start's request: the sending blocks, so it runs in a thread of its own
// while the server's loop turns.
std::thread sendRequest(const System::InstanceOptions &options, Status &sent)
{
    return std::thread([&options, &sent] {
        sent = System::sendToRunningInstance(
            options, { System::InstanceRequest::CommandText, QStringLiteral("/x.srt") });
    });
}

} // namespace

// Real program starts under Xvfb, each with its own XDG folders and runtime folder.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private:
    Test::XServer m_x;
    QTemporaryDir m_home;
    std::vector<std::unique_ptr<QProcess>> m_running;

    QProcessEnvironment environment(const QString &log) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_x.display());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("run")));
        env.insert(QStringLiteral("DRAVIK_INSTANCE_LOG"), log);
        return env;
    }

    QProcess *start(const QStringList &arguments, const QString &log)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment(log));
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->setWorkingDirectory(m_home.path());
        process->start(QStringLiteral(DRAVIK_BINARY), arguments);
        m_running.push_back(std::move(process));
        return m_running.back().get();
    }

    // Waits until a start has made the channel its own: a connection is then
    // taken (the stale socket of a killed instance refuses it). Without this
    // wait a later start could win the race and become the running one.
    bool waitUntilListening() const
    {
        const QString path
            = m_home.filePath(QStringLiteral("run/dravik-%1/xyz123Dravikxyz123").arg(::getuid()));
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 60000) {
            QLocalSocket probe;
            probe.connectToServer(path);
            if (probe.waitForConnected(1000))
                return true;
            QTest::qWait(50);
        }
        return false;
    }

    // A later start: hands its request over and ends with status 0.
    void handOver(const QStringList &arguments, const QString &log)
    {
        QProcess *second = start(arguments, log);
        QVERIFY(second->waitForFinished(90000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
    }

    void stopAll()
    {
        for (auto &process : m_running) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(10000);
            }
        }
        m_running.clear();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_x.start());
        QVERIFY(QDir().mkpath(m_home.filePath(QStringLiteral("run"))));
        QFile::setPermissions(
            m_home.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void cleanupTestCase() { stopAll(); }

    void secondStartHandsOverItsFile()
    {
        const QString log = m_home.filePath(QStringLiteral("first.log"));
        QProcess *first = start({}, log);
        QVERIFY(first->waitForStarted());
        QVERIFY(waitUntilListening());

        // Without a file the running window is asked to come forward.
        handOver({}, log);
        QVERIFY(first->state() == QProcess::Running);
        QTRY_VERIFY2(readFile(log).contains(QStringLiteral("request=ShowMe\tsource=\tvisible=1\n")),
            qPrintable(readFile(log)));

        // A quoted path with spaces and an apostrophe: the apostrophe is removed on the way.
        const QString folder = m_home.filePath(QStringLiteral("sub titles"));
        QVERIFY(QDir().mkpath(folder));
        const QString arrives = folder + QStringLiteral("/My Films cut.srt");
        QFile srt(arrives);
        QVERIFY(srt.open(QIODevice::WriteOnly));
        srt.write("1\r\n00:00:01,000 --> 00:00:02,000\r\nThe house is big.\r\n\r\n");
        srt.close();
        handOver({ QLatin1Char('"') + folder + QStringLiteral("/My Film's cut.srt\"") }, log);
        QTRY_VERIFY2(
            readFile(log).contains(QStringLiteral("request=%1\tsource=%1\tvisible=1\n").arg(arrives)),
            qPrintable(readFile(log)));

        // A relative path means the second start's folder.
        QFile::copy(arrives, m_home.filePath(QStringLiteral("rel.srt")));
        handOver({ QStringLiteral("rel.srt") }, log);
        QTRY_VERIFY2(readFile(log).contains(
                         QStringLiteral("source=%1\t").arg(m_home.filePath(QStringLiteral("rel.srt")))),
            qPrintable(readFile(log)));
        QVERIFY(first->state() == QProcess::Running);
    }

    void staleSocketAfterKillIsReplaced()
    {
        QVERIFY(!m_running.empty());
        QProcess *first = m_running.front().get();
        QVERIFY(first->state() == QProcess::Running);
        first->kill(); // SIGKILL: the socket file stays behind
        QVERIFY(first->waitForFinished(10000));
        stopAll();

        const QString log = m_home.filePath(QStringLiteral("next.log"));
        QProcess *next = start({}, log);
        QVERIFY(next->waitForStarted());
        QVERIFY(waitUntilListening());
        handOver({}, log);
        QTRY_VERIFY(readFile(log).contains(QStringLiteral("request=ShowMe")));
        QVERIFY(next->state() == QProcess::Running);
        stopAll();
    }

    void tenSimultaneousStartsLeaveOne()
    {
        const QString log = m_home.filePath(QStringLiteral("ten.log"));
        for (int i = 0; i < 10; ++i)
            start({}, log);
        QElapsedTimer clock;
        clock.start();
        int running = 10;
        while (clock.elapsed() < 120000) {
            running = 0;
            for (auto &process : m_running) {
                process->waitForFinished(100);
                if (process->state() != QProcess::NotRunning)
                    ++running;
            }
            if (running <= 1)
                break;
        }
        QCOMPARE(running, 1);
        for (auto &process : m_running) {
            if (process->state() == QProcess::NotRunning)
                QCOMPARE(process->exitCode(), 0);
        }
        // The nine others were all handed over to the one left.
        QTRY_COMPARE(readFile(log).count(QStringLiteral("request=ShowMe")), 9);
        stopAll();
    }

    // A runtime folder others can write to (no sticky bit) cannot hold a
    // private channel: the start says so and runs on its own, it does not
    // fail, and it makes nothing in that folder.
    void unsafeRuntimeFolderMeansRunningAlone()
    {
        QTemporaryDir shared;
        QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 0777) == 0);
        QProcess alone;
        QProcessEnvironment env = environment(m_home.filePath(QStringLiteral("alone.log")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), shared.path());
        alone.setProcessEnvironment(env);
        alone.setWorkingDirectory(m_home.path());
        alone.start(QStringLiteral(DRAVIK_BINARY), {});
        QVERIFY(alone.waitForStarted());
        QByteArray errors;
        QElapsedTimer clock;
        clock.start();
        while (!errors.contains("hand over to") && clock.elapsed() < 60000
            && alone.state() == QProcess::Running) {
            alone.waitForReadyRead(500);
            errors += alone.readAllStandardError();
        }
        const bool running = alone.state() == QProcess::Running;
        alone.kill();
        alone.waitForFinished(10000);
        QVERIFY2(running, errors.constData());
        QVERIFY2(errors.contains("no running instance to hand over to"), errors.constData());
        QVERIFY2(errors.contains("not private"), errors.constData());
        QVERIFY2(!errors.contains("could not take the request"), errors.constData());
        QVERIFY(QDir(shared.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System));
    }

    // Starts that connect and never send hold at most a bounded number of
    // the running side's descriptors; a start that queued meanwhile is
    // served once they go.
    void idleConnectionsAreBounded()
    {
        QTemporaryDir dir;
        const System::InstanceOptions options = socketIn(dir, 10000);
        const Result<System::InstanceClaim> claim = System::claimInstance(options, {});
        QVERIFY(claim.ok());
        int handled = 0;
        Gui::InstanceServer server([&handled](const System::InstanceRequest &) { ++handled; });
        QVERIFY(server.listen(claim->listenFd));
        QTest::qWait(50);

        const auto openDescriptors = [] {
            return QDir(QStringLiteral("/proc/self/fd"))
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
                .size();
        };
        const qsizetype before = openDescriptors();
        const QByteArray path = QFile::encodeName(options.socketPath);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        std::vector<int> idle;
        for (int i = 0; i < 40; ++i) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            QVERIFY(fd >= 0);
            QVERIFY(::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0);
            idle.push_back(fd);
        }
        QTest::qWait(300);
        const qsizetype accepted = openDescriptors() - before - qsizetype(idle.size());
        QVERIFY2(accepted > 0 && accepted <= 16, qPrintable(QString::number(accepted)));

        Status sent = Done {};
        std::thread client = sendRequest(options, sent);
        QTest::qWait(200);
        QCOMPARE(handled, 0);
        for (const int fd : idle)
            ::close(fd);
        QTRY_COMPARE_WITH_TIMEOUT(handled, 1, 4000);
        client.join();
        QVERIFY2(sent.ok(), qPrintable(sent.errorMessage()));
    }

    // The running side refuses a start of another user: faked here by
    // expecting another uid than the one connecting.
    void anotherUserIsRefused()
    {
        QTemporaryDir dir;
        const System::InstanceOptions options = socketIn(dir, 3000);
        const Result<System::InstanceClaim> claim = System::claimInstance(options, {});
        QVERIFY(claim.ok());
        int handled = 0;
        Gui::InstanceServer server([&handled](const System::InstanceRequest &) { ++handled; });
        server.setExpectedUid(::getuid() + 1);
        QVERIFY(server.listen(claim->listenFd));
        QSignalSpy refused(&server, &Gui::InstanceServer::refused);

        Status sent = Done {};
        std::thread client = sendRequest(options, sent);
        QTRY_COMPARE_WITH_TIMEOUT(refused.size(), 1, 5000);
        client.join();
        QCOMPARE(handled, 0);
        QVERIFY(!sent.ok());

        // The same user is served and confirmed.
        server.setExpectedUid(::getuid());
        std::thread again = sendRequest(options, sent);
        QTRY_COMPARE_WITH_TIMEOUT(handled, 1, 5000);
        again.join();
        QVERIFY2(sent.ok(), qPrintable(sent.errorMessage()));
    }

    // The running window may ask the user something before it opens the file
    // (unsaved changes): the start is confirmed at once, not after the answer.
    void requestIsConfirmedBeforeTheUserAnswers()
    {
        QTemporaryDir dir;
        const System::InstanceOptions options = socketIn(dir, 1500);
        const Result<System::InstanceClaim> claim = System::claimInstance(options, {});
        QVERIFY(claim.ok());
        int handled = 0;
        Gui::InstanceServer server([&handled](const System::InstanceRequest &) {
            // A question the user takes longer to answer than the start waits.
            QEventLoop asking;
            QTimer::singleShot(2500, &asking, &QEventLoop::quit);
            asking.exec();
            ++handled;
        });
        QVERIFY(server.listen(claim->listenFd));
        Status sent = Done {};
        std::thread client = sendRequest(options, sent);
        QTRY_COMPARE_WITH_TIMEOUT(handled, 1, 10000);
        client.join();
        QVERIFY2(sent.ok(), qPrintable(sent.errorMessage()));
    }
};

DRAVIK_TEST_MAIN_GUI(TestSingleInstance)
#include "tst_singleinstance.moc"
