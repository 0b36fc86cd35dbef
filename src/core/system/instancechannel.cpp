#include "system/instancechannel.h"

#include "system/commandline.h"
#include "system/syserror.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Dravik::System {

namespace {

// Closes a descriptor when it goes out of scope unless it was released.
class FdGuard
{
public:
    explicit FdGuard(int fd)
        : m_fd(fd)
    {
    }
    ~FdGuard()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

Result<sockaddr_un> socketAddress(const QString &path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    if (encoded.isEmpty() || encoded.size() >= int(sizeof(address.sun_path)))
        return makeError(Error::InvalidArgument, QStringLiteral("The socket path is too long: %1").arg(path));
    std::memcpy(address.sun_path, encoded.constData(), encoded.size());
    return address;
}

uid_t expected(const InstanceOptions &options)
{
    return options.expectedUid.value_or(::getuid());
}

// Connects to the socket; the errno of the failure otherwise.
int connectSocket(const sockaddr_un &address, int &error)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
        error = errno;
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends the request and waits for the running instance's confirmation.
Status deliver(int fd, const InstanceOptions &options, const InstanceRequest &request)
{
    const std::optional<uid_t> peer = peerUid(fd);
    if (!peer || *peer != expected(options))
        return makeError(Error::Unsupported,
            QStringLiteral("The running instance at %1 belongs to another user; the request was not sent.")
                .arg(options.socketPath));

    const QByteArray data = encodeInstanceRequest(request);
    qsizetype sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return makeError(Error::Network,
                QStringLiteral("Could not hand the request to the running instance: %1").arg(sysErrorText()));
        sent += n;
    }

    QByteArray answer;
    QElapsedTimer clock;
    clock.start();
    const QByteArray confirmation(kInstanceConfirmation);
    while (answer.size() < confirmation.size()) {
        const qint64 left = options.confirmTimeoutMs - clock.elapsed();
        if (left <= 0)
            return makeError(Error::Timeout,
                QStringLiteral("The running instance did not confirm the request within %1 seconds.")
                    .arg(options.confirmTimeoutMs / 1000.0));
        pollfd p { fd, POLLIN, 0 };
        const int ready = ::poll(&p, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue;
        char buffer[16];
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return makeError(Error::Network,
                QStringLiteral("The running instance closed the connection without confirming."));
        answer.append(buffer, n);
    }
    if (!answer.startsWith(confirmation))
        return makeError(Error::Network, QStringLiteral("The running instance gave an unexpected answer."));
    return Done {};
}

// A socket file left behind by an instance that died: removed when it is a
// socket of this user, refused otherwise.
Status removeStaleSocket(const QString &path, uid_t uid)
{
    struct stat info
    {
    };
    const QByteArray encoded = QFile::encodeName(path);
    if (::lstat(encoded.constData(), &info) != 0)
        return errno == ENOENT ? Status(Done {})
                               : makeError(Error::Unreadable, path + QStringLiteral(": ") + sysErrorText());
    if (!S_ISSOCK(info.st_mode) || info.st_uid != uid)
        return makeError(Error::Exists,
            QStringLiteral("%1 is in the way and is not a socket of this user; remove it to run the program.")
                .arg(path));
    if (::unlink(encoded.constData()) != 0 && errno != ENOENT)
        return makeError(Error::Unwritable, path + QStringLiteral(": ") + sysErrorText());
    return Done {};
}

Result<int> bindListening(const sockaddr_un &address, const QString &path)
{
    FdGuard fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0)
        return makeError(Error::Unwritable, QStringLiteral("No socket: ") + sysErrorText());
    // Owner-only from the moment the file exists: no other user can connect.
    const mode_t previous = ::umask(077);
    const int bound = ::bind(fd.get(), reinterpret_cast<const sockaddr *>(&address), sizeof(address));
    const int bindError = errno;
    ::umask(previous);
    if (bound != 0)
        return makeError(Error::Unwritable, path + QStringLiteral(": ") + sysErrorText(bindError));
    ::chmod(address.sun_path, 0600);
    if (::listen(fd.get(), 64) != 0)
        return makeError(Error::Unwritable, path + QStringLiteral(": ") + sysErrorText());
    return fd.release();
}

} // namespace

QString instanceMarker(const QString &appTitle)
{
    return QStringLiteral("xyz123") + appTitle + QStringLiteral("xyz123");
}

QString instanceSocketPath(const QString &appTitle)
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::tempPath();
    return QDir(folder).filePath(instanceMarker(appTitle) + QLatin1Char('-') + QString::number(::getuid()));
}

QByteArray encodeInstanceRequest(const InstanceRequest &request)
{
    QByteArray payload = request.kind == InstanceRequest::Clipboard ? QByteArray("C") : QByteArray("T");
    payload += request.text.toUtf8();
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(payload.size()), out.data());
    return out + payload;
}

std::optional<Result<InstanceRequest>> takeInstanceRequest(QByteArray &buffer)
{
    if (buffer.size() < 4)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(buffer.constData());
    if (length == 0 || length > quint32(kMaxInstanceRequest))
        return Result<InstanceRequest>(makeError(
            Error::InvalidArgument, QStringLiteral("A request of %1 bytes was refused.").arg(length)));
    if (buffer.size() < qsizetype(4 + length))
        return std::nullopt;
    const QByteArray payload = buffer.mid(4, length);
    buffer.remove(0, 4 + length);
    InstanceRequest request;
    if (payload.at(0) == 'C')
        request.kind = InstanceRequest::Clipboard;
    else if (payload.at(0) != 'T')
        return Result<InstanceRequest>(makeError(Error::InvalidArgument, QStringLiteral("Unknown request.")));
    request.text = QString::fromUtf8(payload.mid(1));
    return Result<InstanceRequest>(request);
}

QString instanceCommandText(const QString &commandLineFile, const QString &workingFolder)
{
    const QString file = cleanCommandLineFile(commandLineFile);
    if (file.isEmpty())
        return QStringLiteral("ShowMe");
    if (QDir::isRelativePath(file))
        return QDir::cleanPath(QDir(workingFolder).absoluteFilePath(file));
    return file;
}

InstanceLock::~InstanceLock()
{
    release();
}

Status InstanceLock::acquire(const QString &lockPath, int timeoutMs)
{
    release();
    const mode_t previous = ::umask(077);
    m_fd = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ::umask(previous);
    if (m_fd < 0)
        return makeError(Error::Unwritable, lockPath + QStringLiteral(": ") + sysErrorText());
    QElapsedTimer clock;
    clock.start();
    while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            const QString why = sysErrorText();
            release();
            return makeError(Error::Unwritable, lockPath + QStringLiteral(": ") + why);
        }
        if (clock.elapsed() >= timeoutMs) {
            release();
            return makeError(Error::Timeout, QStringLiteral("Another start holds %1.").arg(lockPath));
        }
        ::usleep(2000);
    }
    return Done {};
}

void InstanceLock::release()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
        m_fd = -1;
    }
}

Result<InstanceClaim> claimInstance(const InstanceOptions &options, const InstanceRequest &request)
{
    const Result<sockaddr_un> address = socketAddress(options.socketPath);
    if (!address)
        return address.error();
    QDir().mkpath(QFileInfo(options.socketPath).absolutePath());

    InstanceLock lock;
    if (const Status locked
        = lock.acquire(options.socketPath + QStringLiteral(".lock"), options.lockTimeoutMs);
        !locked)
        return locked.error();

    int error = 0;
    const int fd = connectSocket(*address, error);
    if (fd >= 0) {
        // An instance listens: it takes the request, and the lock is not
        // needed while waiting for its confirmation.
        lock.release();
        FdGuard guard(fd);
        const Status delivered = deliver(fd, options, request);
        if (!delivered)
            return delivered.error();
        return InstanceClaim { InstanceClaim::HandedOver, -1 };
    }
    if (error != ECONNREFUSED && error != ENOENT)
        return makeError(error == EACCES ? Error::Unsupported : Error::Network,
            QStringLiteral("Cannot reach the running instance at %1: %2")
                .arg(options.socketPath, sysErrorText(error)));
    if (error == ECONNREFUSED) {
        if (const Status removed = removeStaleSocket(options.socketPath, expected(options)); !removed)
            return removed.error();
    }
    const Result<int> listening = bindListening(*address, options.socketPath);
    if (!listening)
        return listening.error();
    return InstanceClaim { InstanceClaim::First, *listening };
}

Status sendToRunningInstance(const InstanceOptions &options, const InstanceRequest &request)
{
    const Result<sockaddr_un> address = socketAddress(options.socketPath);
    if (!address)
        return address.error();
    int error = 0;
    const int fd = connectSocket(*address, error);
    if (fd < 0) {
        if (error == ECONNREFUSED || error == ENOENT)
            return makeError(Error::NotFound, QStringLiteral("No running instance."));
        return makeError(Error::Network,
            QStringLiteral("Cannot reach the running instance at %1: %2")
                .arg(options.socketPath, sysErrorText(error)));
    }
    FdGuard guard(fd);
    return deliver(fd, options, request);
}

std::optional<uid_t> peerUid(int fd)
{
    ucred credentials {};
    socklen_t length = sizeof(credentials);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0
        || length != sizeof(credentials))
        return std::nullopt;
    return credentials.uid;
}

} // namespace Dravik::System
