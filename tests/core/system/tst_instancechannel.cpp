/*
 * Tests the single-instance channel. A start either claims a per-user socket and listens on it, or
 * hands its request to the instance already listening there and waits for that instance's
 * confirmation. The socket lives in a folder that must be private to the user and is guarded by a
 * lock file. Requests are encoded so they can be taken one at a time from a growing byte buffer.
 * FakeInstance plays the running instance on a thread on the listening descriptor returned by a
 * first claim. SecondUser, which needs root and is otherwise skipped, runs shell commands as
 * another Unix user to plant files where a start looks.
 */
#include "system/instancechannel.h"

#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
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
    // The thread starts at once and blocks in accept until a client connects. Before each recv it
    // tries the bytes it already has, so a request that has fully arrived is used without waiting
    // for more. A request that fails to decode ends the loop without storing anything.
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
    // A std::thread that is still joinable when destroyed ends the process, so the destructor
    // joins it first.
    ~FakeInstance() { join(); }
    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    // Joins before reading m_received, so the result is read only after the thread has finished
    // its one connection and no race is possible.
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

// A Unix user of the test's own, made with useradd and removed with userdel
// when the test ends; commands run as it through setpriv.
class SecondUser
{
public:
    // The user is removed only if make got as far as creating it, which is when m_name is set.
    ~SecondUser()
    {
        if (!m_name.isEmpty())
            QProcess::execute(QStringLiteral("userdel"), { m_name });
    }

    // "" when the user exists now; else why it could not be made.
    QString make()
    {
        if (::geteuid() != 0)
            return QStringLiteral("making a second user needs root");
        // Adding the process id to the name keeps two test runs from colliding on the same user.
        const QString name = QStringLiteral("dvkt%1").arg(::getpid());
        QProcess add;
        add.start(QStringLiteral("useradd"),
            { QStringLiteral("--system"), QStringLiteral("--no-create-home"), QStringLiteral("--user-group"),
                QStringLiteral("--shell"), QStringLiteral("/usr/sbin/nologin"), name });
        // The reason for a failure combines useradd's error output with QProcess's own error text,
        // which covers both a failed command and a failed start.
        if (!add.waitForFinished(30000) || add.exitStatus() != QProcess::NormalExit || add.exitCode() != 0)
            return QStringLiteral("useradd failed: ") + QString::fromLocal8Bit(add.readAllStandardError())
                + add.errorString();
        // The name is set before the lookup, so the destructor removes the user even if the lookup
        // below fails.
        m_name = name;
        const passwd *entry = ::getpwnam(name.toLocal8Bit().constData());
        if (!entry)
            return QStringLiteral("the new user %1 is unknown").arg(name);
        m_uid = entry->pw_uid;
        m_gid = entry->pw_gid;
        return {};
    }
    uid_t uid() const { return m_uid; }

    // Runs a shell command as this user; its exit status (-1 when it did
    // not end). Its output is dropped: refusals are expected.
    int run(const QString &command) const
    {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        // setpriv sets both the real and effective ids. --clear-groups drops the test's
        // supplementary groups so the command gets no access through them.
        process.start(QStringLiteral("setpriv"),
            { QStringLiteral("--reuid=%1").arg(m_uid), QStringLiteral("--regid=%1").arg(m_gid),
                QStringLiteral("--clear-groups"), QStringLiteral("--"), QStringLiteral("/bin/sh"),
                QStringLiteral("-c"), command });
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
            return -1;
        return process.exitCode();
    }

private:
    QString m_name;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
};

} // namespace

class TestInstanceChannel : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // The short lock wait keeps contended cases quick, while the confirmation wait leaves room for
    // the thread of FakeInstance.
    InstanceOptions options(const QString &name) const
    {
        InstanceOptions o;
        o.socketPath = m_dir.filePath(name);
        o.confirmTimeoutMs = 2000;
        o.lockTimeoutMs = 500;
        return o;
    }

private slots:
    void socketPathIsInAPerUserFolder()
    {
        // The socket sits in a folder named after the real user id, under XDG_RUNTIME_DIR when
        // that variable is set.
        const QString own = QStringLiteral("dravik-%1/xyz123Dravikxyz123").arg(::getuid());
        qputenv("XDG_RUNTIME_DIR", m_dir.path().toUtf8());
        QCOMPARE(instanceSocketPath(QStringLiteral("Dravik")), m_dir.filePath(own));
        // Without a runtime folder: the temporary folder.
        qunsetenv("XDG_RUNTIME_DIR");
        const QByteArray tmp = qgetenv("TMPDIR");
        // The trailing slash in TMPDIR does not produce a doubled separator in the expected path.
        qputenv("TMPDIR", m_dir.path().toUtf8() + "/tmp/");
        QCOMPARE(instanceSocketPath(QStringLiteral("Dravik")), m_dir.filePath(QStringLiteral("tmp/") + own));
        qputenv("TMPDIR", tmp);
    }

    // A missing socket folder is made private; a hand-over to a folder that
    // does not exist finds no instance (and makes nothing).
    void missingFolderIsMadePrivate()
    {
        InstanceOptions o = options(QStringLiteral("made/s"));
        // Sending finds no instance (NotFound) and does not create the missing folder. Only a
        // claim creates it.
        QCOMPARE(sendToRunningInstance(o, {}).errorCode(), Error::NotFound);
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("made"))));
        const Result<InstanceClaim> claim = claimInstance(o, {});
        QVERIFY2(claim.ok(), qPrintable(claim.errorMessage()));
        // The folder ends up with mode 0700. Qt reports the owner bits both as Owner and as User
        // because the test's user owns the folder.
        QCOMPARE(QFileInfo(m_dir.filePath(QStringLiteral("made"))).permissions(),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                | QFile::ExeUser);
        ::close(claim->listenFd);
    }

    // Folders others could enter, or replace from the folder above, are not
    // used: the start runs on its own (Unwritable, as with no channel at
    // all), says why, and leaves nothing in them.
    void foldersOthersCanReachAreNotUsed_data()
    {
        QTest::addColumn<QString>("make");
        QTest::addColumn<QString>("reason");
        // Each command runs inside a fresh top folder where f was first made 0700, and changes f
        // or its parent. The expected text is part of the claim's error message. The sticky 1777
        // parent, like /tmp, is the one row that must succeed, which is why its reason is empty.
        QTest::newRow("others can enter") << "chmod 0777 f"
                                          << "mode 0777";
        QTest::newRow("the group can enter") << "chmod 0750 f"
                                             << "mode 0750";
        QTest::newRow("a symbolic link") << "mv f g && ln -s g f"
                                         << "symbolic link";
        QTest::newRow("a plain file") << "rmdir f && touch f"
                                      << "not a folder";
        QTest::newRow("in a folder all can write") << "chmod 0777 ."
                                                   << "without the sticky bit";
        QTest::newRow("in a folder of the group") << "chmod 0770 ."
                                                  << "without the sticky bit";
        QTest::newRow("in a sticky folder all can write") << "chmod 1777 ."
                                                          << "";
    }
    void foldersOthersCanReachAreNotUsed()
    {
        QFETCH(QString, make);
        QFETCH(QString, reason);
        QTemporaryDir top;
        QVERIFY(QDir(top.path()).mkdir(QStringLiteral("f")));
        QFile::setPermissions(
            top.filePath(QStringLiteral("f")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(QProcess::execute(QStringLiteral("/bin/sh"),
                     { QStringLiteral("-c"), QStringLiteral("cd '%1' && %2").arg(top.path(), make) }),
            0);
        // Snapshots of the top folder and of g (which exists only in the link row) prove
        // afterwards that the refused start created nothing, not even through the link.
        const QStringList before
            = QDir(top.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        const QStringList inside = QDir(top.filePath(QStringLiteral("g")))
                                       .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);

        InstanceOptions o;
        o.socketPath = top.filePath(QStringLiteral("f/s"));
        o.lockTimeoutMs = 500;
        const Result<InstanceClaim> claim = claimInstance(o, {});
        if (reason.isEmpty()) {
            QVERIFY2(claim.ok(), qPrintable(claim.errorMessage()));
            ::close(claim->listenFd);
            return;
        }
        QCOMPARE(claim.errorCode(), Error::Unwritable);
        QVERIFY2(claim.errorMessage().contains(reason), qPrintable(claim.errorMessage()));
        QVERIFY2(
            claim.errorMessage().contains(QLatin1String("not private")), qPrintable(claim.errorMessage()));
        // The hand-over path refuses the same folder with the same code, so neither direction uses
        // it.
        QCOMPARE(sendToRunningInstance(o, {}).errorCode(), Error::Unwritable);
        QCOMPARE(QDir(top.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), before);
        QCOMPARE(QDir(top.filePath(QStringLiteral("g")))
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
            inside);
        if (QFileInfo(top.filePath(QStringLiteral("f"))).isDir())
            QVERIFY(QDir(top.filePath(QStringLiteral("f")))
                        .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System));
    }

    // A symbolic link or a pipe where the lock belongs is neither followed
    // nor waited on.
    void lockIsNeverFollowed()
    {
        const QString target = m_dir.filePath(QStringLiteral("elsewhere"));
        const QString link = m_dir.filePath(QStringLiteral("linked.lock"));
        QVERIFY(QFile::link(target, link));
        InstanceLock lock;
        // A symbolic link where the lock belongs is refused as Exists, and its target is not
        // created.
        const Status viaLink = lock.acquire(link, 100);
        QCOMPARE(viaLink.errorCode(), Error::Exists);
        QVERIFY(viaLink.errorMessage().contains(QLatin1String("symbolic link")));
        QVERIFY(!QFileInfo::exists(target));

        const QString pipe = m_dir.filePath(QStringLiteral("pipe.lock"));
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        // A FIFO is also refused as Exists within the 100 ms, rather than blocking on open.
        QCOMPARE(lock.acquire(pipe, 100).errorCode(), Error::Exists);
    }

    void commandText_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("expected");
        // When nothing usable remains after quotes are removed, the command is ShowMe. Quotes and
        // apostrophes are removed even from inside the path. Relative paths are resolved against
        // the given working folder, and ".." parts are collapsed.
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
        // The wire is fed one byte at a time. takeInstanceRequest returns nothing until a whole
        // request is buffered, then removes it from the buffer. The inner loop takes every
        // complete request, so both come out in order and no bytes are left over.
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
        // Each of these inputs is refused with InvalidArgument as soon as it is read, instead of
        // being held while waiting for more bytes.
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
        // The first claim gets a listening descriptor and owns it; the test closes it. The socket
        // file gives no read or write access to the group or to others.
        QCOMPARE(first->outcome, InstanceClaim::First);
        QVERIFY(first->listenFd >= 0);
        QCOMPARE(QFileInfo(o.socketPath).permissions()
                & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
            QFile::Permissions());

        FakeInstance running(first->listenFd, true);
        const InstanceRequest request { InstanceRequest::CommandText, QStringLiteral("/tmp/b c.srt") };
        // The second claim finds the listener, sends its request, and counts as HandedOver only
        // after the confirmation arrives.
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
            // The instance reads the request and closes without confirming, which is Network. The
            // block joins the thread before the next step.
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
        // Expecting a different owner uid makes the claim refuse the socket with Unsupported. The
        // fake instance then shows that no request reached it.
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
        // A regular file at the socket path is Exists: the claim neither removes nor overwrites
        // it, as the unchanged content shows.
        QCOMPARE(claim.errorCode(), Error::Exists);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QCOMPARE(in.readAll(), QByteArray("keep"));
    }

    // Another user shares the folder the channel lives in (like /tmp) and
    // plants what it can where a start looks: no start fails for it, none
    // creates a file where the plants point, and once the start has made its
    // private folder the other user can neither reach nor change it.
    void anotherUserCannotBlockOrRedirectAStart()
    {
        SecondUser other;
        const QString why = other.make();
        if (!why.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no second user for this test: ") + why));
        QTemporaryDir top;
        // The top folder is 0705 so the second user can pass through it. The shared folder below
        // it is 01777, like /tmp.
        QFile::setPermissions(top.path(),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        const QString shared = top.filePath(QStringLiteral("shared"));
        QVERIFY(QDir().mkpath(shared));
        QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        // XDG_RUNTIME_DIR points at the shared folder only while the socket path is computed, and
        // is restored at once.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(shared));
        InstanceOptions o;
        o.socketPath = instanceSocketPath(QStringLiteral("Dravik"));
        o.lockTimeoutMs = 500;
        o.confirmTimeoutMs = 2000;
        qputenv("XDG_RUNTIME_DIR", runtime);
        const QString folder = QFileInfo(o.socketPath).absolutePath();
        QVERIFY(folder.startsWith(shared + QLatin1Char('/')));
        const QString victimFile = top.filePath(QStringLiteral("victim"));
        const QString lockName = QFileInfo(o.socketPath).fileName() + QStringLiteral(".lock");
        // Every round first has the other user place a file and a lock link to the victim under
        // further names in the shared folder, next to the actual plant.
        const QString oldNames
            = QStringLiteral("touch '%1/xyz123Dravikxyz123-%2' && ln -s '%3' '%1/xyz123Dravikxyz123-%2.lock'")
                  .arg(shared)
                  .arg(::getuid())
                  .arg(victimFile);

        // One plant pre-makes the socket folder open to all, with the lock name linked to the
        // victim's file. The other makes the folder a link to a folder the other user owns. Both
        // must make the start fail as not private without creating the victim.
        const QStringList plants {
            // The folder itself, open to all, with a lock that points at the victim's file.
            QStringLiteral("mkdir -m 0777 '%1' && ln -s '%2' '%1/%3'").arg(folder, victimFile, lockName),
            // The folder as a link to a folder of the other user.
            QStringLiteral("mkdir -m 0777 '%1/mine' && ln -s '%1/mine' '%2'").arg(shared, folder),
        };
        for (const QString &plant : plants) {
            QCOMPARE(other.run(oldNames + QStringLiteral(" && ") + plant), 0);
            const Result<InstanceClaim> claim = claimInstance(o, {});
            QCOMPARE(claim.errorCode(), Error::Unwritable);
            QVERIFY2(claim.errorMessage().contains(QLatin1String("not private")),
                qPrintable(claim.errorMessage()));
            QVERIFY(!QFileInfo::exists(victimFile));
            // The shared folder is emptied between rounds, dot entries included, by the other
            // user, who owns what it planted.
            QCOMPARE(other.run(QStringLiteral("rm -rf '%1'/* '%1'/.[!.]*").arg(shared)), 0);
        }

        // Nothing planted: the start makes its folder and serves in it.
        QCOMPARE(other.run(oldNames), 0);
        const Result<InstanceClaim> first = claimInstance(o, {});
        QVERIFY2(first.ok(), qPrintable(first.errorMessage()));
        QCOMPARE(first->outcome, InstanceClaim::First);
        QVERIFY(!QFileInfo::exists(victimFile));
        // Once the private folder exists, the other user can neither create a file in it, rename
        // it, take its lock, nor connect to its socket. Each of these commands must exit with a
        // nonzero status.
        QVERIFY(other.run(QStringLiteral("touch '%1/x'").arg(folder)) != 0);
        QVERIFY(other.run(QStringLiteral("mv '%1' '%1.away'").arg(folder)) != 0);
        QVERIFY(other.run(QStringLiteral("/usr/bin/flock -n '%1/%2' true").arg(folder, lockName)) != 0);
        QVERIFY(other.run(QStringLiteral("/usr/bin/python3 -c 'import socket,sys; "
                                         "socket.socket(socket.AF_UNIX).connect(sys.argv[1])' '%1'")
                              .arg(o.socketPath))
            != 0);
        // The start's own next start still hands over.
        FakeInstance running(first->listenFd, true);
        const Result<InstanceClaim> second
            = claimInstance(o, { InstanceRequest::CommandText, QStringLiteral("/x.srt") });
        QVERIFY2(second.ok(), qPrintable(second.errorMessage()));
        QCOMPARE(second->outcome, InstanceClaim::HandedOver);
        QCOMPARE(running.received()->text, QStringLiteral("/x.srt"));
        ::close(first->listenFd);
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
