#include "system/instancechannel.h"

#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace Dravik;
using namespace Dravik::System;

namespace {

// A running instance on a listening socket: accepts one connection, reads
// one request and confirms it (or, with confirm off, closes without a word).
class FakeInstance
{
public:
    FakeInstance(int listenFd, bool confirm)
    {
        m_thread = std::thread([this, listenFd, confirm] {
            const int fd = ::accept(listenFd, nullptr, nullptr);
            if (fd < 0)
                return;
            QByteArray buffer;
            char chunk[256];
            while (true) {
                const std::optional<Result<InstanceRequest>> taken = takeInstanceRequest(buffer);
                if (taken) {
                    if (*taken)
                        m_received = taken->value();
                    break;
                }
                const ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
                if (n <= 0)
                    break;
                buffer.append(chunk, n);
            }
            if (confirm)
                ::send(fd, kInstanceConfirmation, 3, MSG_NOSIGNAL);
            ::close(fd);
            m_done = true;
        });
    }
    ~FakeInstance() { join(); }
    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    std::optional<InstanceRequest> received()
    {
        join();
        return m_received;
    }

private:
    std::thread m_thread;
    std::optional<InstanceRequest> m_received;
    std::atomic<bool> m_done { false };
};

} // namespace

class TestInstanceChannel : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    InstanceOptions options(const QString &name) const
    {
        InstanceOptions o;
        o.socketPath = m_dir.filePath(name);
        o.confirmTimeoutMs = 2000;
        o.lockTimeoutMs = 500;
        return o;
    }

private slots:
    void socketPathIsPerUserInRuntimeFolder()
    {
        qputenv("XDG_RUNTIME_DIR", m_dir.path().toUtf8());
        QCOMPARE(instanceSocketPath(QStringLiteral("Dravik")),
            m_dir.filePath(QStringLiteral("xyz123Dravikxyz123-%1").arg(::getuid())));
    }

    void commandText_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing") << QString() << QStringLiteral("ShowMe");
        QTest::newRow("only quotes") << QStringLiteral("\"''\"") << QStringLiteral("ShowMe");
        QTest::newRow("quoted, spaces, apostrophe")
            << QStringLiteral("\"/films/My Film's cut.srt\"") << QStringLiteral("/films/My Films cut.srt");
        QTest::newRow("relative") << QStringLiteral("sub/a.srt") << QStringLiteral("/work/dir/sub/a.srt");
        QTest::newRow("relative with dots") << QStringLiteral("../a.srt") << QStringLiteral("/work/a.srt");
    }
    void commandText()
    {
        QFETCH(QString, argument);
        QFETCH(QString, expected);
        QCOMPARE(instanceCommandText(argument, QStringLiteral("/work/dir")), expected);
    }

    void requestsSurviveTheWireInPieces()
    {
        const InstanceRequest file { InstanceRequest::CommandText, QStringLiteral("/tmp/Ünïcode file.srt") };
        const InstanceRequest clip { InstanceRequest::Clipboard, QString() };
        const QByteArray wire = encodeInstanceRequest(file) + encodeInstanceRequest(clip);
        QByteArray buffer;
        QList<InstanceRequest> got;
        for (char c : wire) {
            buffer.append(c);
            while (const auto taken = takeInstanceRequest(buffer)) {
                QVERIFY(taken->ok());
                got << taken->value();
            }
        }
        QCOMPARE(got.size(), 2);
        QVERIFY(got.at(0) == file);
        QVERIFY(got.at(1) == clip);
        QVERIFY(buffer.isEmpty());
    }

    void malformedRequestsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("wire");
        QTest::newRow("zero length") << QByteArray("\0\0\0\0", 4);
        QTest::newRow("too long") << QByteArray("\x7f\0\0\0", 4);
        QTest::newRow("unknown kind") << QByteArray("\0\0\0\2Xa", 6);
    }
    void malformedRequestsAreRefused()
    {
        QFETCH(QByteArray, wire);
        const auto taken = takeInstanceRequest(wire);
        QVERIFY(taken.has_value());
        QCOMPARE(taken->errorCode(), Error::InvalidArgument);
    }

    void firstStartListensAndSecondHandsOver()
    {
        const InstanceOptions o = options(QStringLiteral("a"));
        const Result<InstanceClaim> first
            = claimInstance(o, { InstanceRequest::CommandText, QStringLiteral("x") });
        QVERIFY2(first.ok(), qPrintable(first.errorMessage()));
        QCOMPARE(first->outcome, InstanceClaim::First);
        QVERIFY(first->listenFd >= 0);
        QCOMPARE(QFileInfo(o.socketPath).permissions()
                & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
            QFile::Permissions());

        FakeInstance running(first->listenFd, true);
        const InstanceRequest request { InstanceRequest::CommandText, QStringLiteral("/tmp/b c.srt") };
        const Result<InstanceClaim> second = claimInstance(o, request);
        QVERIFY2(second.ok(), qPrintable(second.errorMessage()));
        QCOMPARE(second->outcome, InstanceClaim::HandedOver);
        QVERIFY(running.received() == request);
        ::close(first->listenFd);
    }

    void noConfirmationIsAFailedHandOver()
    {
        InstanceOptions o = options(QStringLiteral("silent"));
        const Result<InstanceClaim> first = claimInstance(o, {});
        QVERIFY(first.ok());
        {
            FakeInstance running(first->listenFd, false);
            QCOMPARE(
                sendToRunningInstance(o, { InstanceRequest::Clipboard, {} }).errorCode(), Error::Network);
        }
        // Connected but never answered: the wait ends at the timeout.
        o.confirmTimeoutMs = 200;
        QCOMPARE(sendToRunningInstance(o, { InstanceRequest::Clipboard, {} }).errorCode(), Error::Timeout);
        ::close(first->listenFd);
    }

    void anotherUsersInstanceIsNotTalkedTo()
    {
        InstanceOptions o = options(QStringLiteral("other"));
        const Result<InstanceClaim> first = claimInstance(o, {});
        QVERIFY(first.ok());
        FakeInstance running(first->listenFd, true);
        o.expectedUid = ::getuid() + 1;
        const Result<InstanceClaim> second
            = claimInstance(o, { InstanceRequest::CommandText, QStringLiteral("f") });
        QCOMPARE(second.errorCode(), Error::Unsupported);
        // Refused before anything was sent.
        QVERIFY(!running.received().has_value());
        ::close(first->listenFd);
    }

    void staleSocketIsReplaced()
    {
        const InstanceOptions o = options(QStringLiteral("stale"));
        const Result<InstanceClaim> dead = claimInstance(o, {});
        QVERIFY(dead.ok());
        ::close(dead->listenFd); // the instance died; its socket file stays
        QVERIFY(QFile::exists(o.socketPath));
        QCOMPARE(sendToRunningInstance(o, {}).errorCode(), Error::NotFound);
        const Result<InstanceClaim> next = claimInstance(o, {});
        QVERIFY2(next.ok(), qPrintable(next.errorMessage()));
        QCOMPARE(next->outcome, InstanceClaim::First);
        ::close(next->listenFd);
    }

    void somethingElseInTheWayIsNotRemoved()
    {
        const InstanceOptions o = options(QStringLiteral("file"));
        QFile in(o.socketPath);
        QVERIFY(in.open(QIODevice::WriteOnly));
        in.write("keep");
        in.close();
        // Not a socket: a start cannot take the name, and the file survives.
        const Result<InstanceClaim> claim = claimInstance(o, {});
        QCOMPARE(claim.errorCode(), Error::Exists);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QCOMPARE(in.readAll(), QByteArray("keep"));
    }

    void lockIsExclusive()
    {
        const QString path = m_dir.filePath(QStringLiteral("l.lock"));
        InstanceLock a;
        QVERIFY(a.acquire(path, 100).ok());
        InstanceLock b;
        QCOMPARE(b.acquire(path, 100).errorCode(), Error::Timeout);
        a.release();
        QVERIFY(b.acquire(path, 100).ok());
    }
};

DRAVIK_TEST_MAIN_CORE(TestInstanceChannel)
#include "tst_instancechannel.moc"
