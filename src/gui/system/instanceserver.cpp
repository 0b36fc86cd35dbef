#include "system/instanceserver.h"

#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace Dravik::Gui {

namespace {

// A start that connects but never finishes its request is dropped after this.
constexpr int kRequestTimeoutMs = 5000;
// Connections served at once; later ones wait in the socket's queue until
// one of these ends, so starts that never send cannot use up descriptors.
constexpr size_t kMaxConnections = 16;
// With no descriptor to accept into, accepting pauses this long.
constexpr int kAcceptPauseMs = 250;

// The path a listening Unix socket is bound to; "" for an unnamed one.
QString boundPath(int fd)
{
    sockaddr_un address {};
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0
        || address.sun_family != AF_UNIX)
        return {};
    const qsizetype size = qsizetype(length) - qsizetype(offsetof(sockaddr_un, sun_path));
    if (size <= 0 || address.sun_path[0] == 0)
        return {};
    return QFile::decodeName(QByteArray(address.sun_path, qstrnlen(address.sun_path, size_t(size))));
}

} // namespace

struct InstanceServer::Connection
{
    QSocketNotifier *notifier = nullptr;
    QTimer *timeout = nullptr;
    QByteArray buffer;
};

InstanceServer::InstanceServer(Handler handler, QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler))
    , m_expectedUid(::getuid())
{
}

InstanceServer::~InstanceServer()
{
    while (!m_connections.empty())
        closeConnection(m_connections.begin()->first);
    if (m_listenFd < 0)
        return;
    // Closing removes the socket file, so the next start finds no instance.
    // Under the start lock, so that the removal cannot take the socket of a
    // start that just found this one gone and made its own.
    System::InstanceLock lock;
    if (!m_socketPath.isEmpty())
        (void)lock.acquire(m_socketPath + QStringLiteral(".lock"), 2000);
    m_notifier->setEnabled(false);
    ::close(m_listenFd);
    if (!m_socketPath.isEmpty())
        ::unlink(QFile::encodeName(m_socketPath).constData());
}

bool InstanceServer::listen(int listeningFd)
{
    if (m_listenFd >= 0 || listeningFd < 0)
        return false;
    const int flags = ::fcntl(listeningFd, F_GETFL);
    if (flags < 0 || ::fcntl(listeningFd, F_SETFL, flags | O_NONBLOCK) != 0)
        return false;
    m_listenFd = listeningFd;
    m_socketPath = boundPath(listeningFd);
    m_notifier = new QSocketNotifier(qintptr(listeningFd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &InstanceServer::onNewConnection);
    // Starts that connected before the server was up are waiting already.
    QTimer::singleShot(0, this, &InstanceServer::onNewConnection);
    return true;
}

void InstanceServer::pauseAccepting(int ms)
{
    m_notifier->setEnabled(false);
    if (ms > 0)
        QTimer::singleShot(ms, this, &InstanceServer::resumeAccepting);
}

void InstanceServer::resumeAccepting()
{
    if (m_listenFd < 0 || m_notifier->isEnabled())
        return;
    m_notifier->setEnabled(true);
    onNewConnection();
}

void InstanceServer::onNewConnection()
{
    if (m_listenFd < 0)
        return;
    for (;;) {
        if (m_connections.size() >= kMaxConnections) {
            // Resumed when a connection closes.
            pauseAccepting(0);
            return;
        }
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            // Out of descriptors or memory: the waiting start stays queued,
            // and the notifier would fire at once again and again.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                pauseAccepting(kAcceptPauseMs);
            return; // EAGAIN: no more waiting starts
        }
        const std::optional<uid_t> peer = System::peerUid(fd);
        if (!peer || *peer != m_expectedUid) {
            emit refused(QStringLiteral("a start of another user (uid %1)").arg(peer ? qint64(*peer) : -1));
            ::close(fd);
            continue;
        }
        auto connection = std::make_unique<Connection>();
        connection->notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
        connect(connection->notifier, &QSocketNotifier::activated, this, [this, fd] { onReadyRead(fd); });
        connection->timeout = new QTimer(this);
        connection->timeout->setSingleShot(true);
        connect(connection->timeout, &QTimer::timeout, this, [this, fd] { closeConnection(fd); });
        connection->timeout->start(kRequestTimeoutMs);
        m_connections[fd] = std::move(connection);
        onReadyRead(fd);
    }
}

void InstanceServer::onReadyRead(int fd)
{
    const auto found = m_connections.find(fd);
    if (found == m_connections.end())
        return;
    Connection &connection = *found->second;
    char chunk[4096];
    bool ended = false;
    for (;;) {
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got > 0) {
            connection.buffer.append(chunk, qsizetype(got));
            if (connection.buffer.size() > System::kMaxInstanceRequest + 8)
                break; // the request check refuses it
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        ended = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        break;
    }
    const std::optional<Result<System::InstanceRequest>> taken
        = System::takeInstanceRequest(connection.buffer);
    if (!taken) {
        // The start went away before its request was whole.
        if (ended)
            closeConnection(fd);
        return;
    }
    // One request per connection: nothing more is read from it.
    connection.notifier->setEnabled(false);
    connection.timeout->stop();
    if (!*taken) {
        emit refused(taken->errorMessage());
        closeConnection(fd);
        return;
    }
    const System::InstanceRequest request = taken->value();
    // The start is told at once that its request arrived: the handler may ask
    // the user first (a dialog with its own event loop), and the start must
    // not wait for that answer. A start that gave up waiting has closed its
    // end; the confirmation is then lost.
    (void)::send(fd, System::kInstanceConfirmation, sizeof System::kInstanceConfirmation - 1, MSG_NOSIGNAL);
    closeConnection(fd);
    // The server may go while the handler runs.
    const QPointer<InstanceServer> guard(this);
    if (m_handler)
        m_handler(request);
    if (!guard)
        return;
    emit handled(request);
}

void InstanceServer::closeConnection(int fd)
{
    const auto found = m_connections.find(fd);
    if (found == m_connections.end())
        return;
    std::unique_ptr<Connection> connection = std::move(found->second);
    m_connections.erase(found);
    // Either may be the sender of the signal that ends the connection.
    connection->notifier->setEnabled(false);
    connection->notifier->deleteLater();
    connection->timeout->stop();
    connection->timeout->deleteLater();
    ::close(fd);
    if (m_notifier && !m_notifier->isEnabled() && m_connections.size() < kMaxConnections)
        QTimer::singleShot(0, this, &InstanceServer::resumeAccepting);
}

} // namespace Dravik::Gui
