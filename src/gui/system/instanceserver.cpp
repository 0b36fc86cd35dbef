#include "system/instanceserver.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <QVariant>

#include <unistd.h>

namespace Dravik::Gui {

namespace {

// A start that connects but never finishes its request is dropped after this.
constexpr int kRequestTimeoutMs = 5000;
const char kBufferProperty[] = "dravikRequestBuffer";

} // namespace

InstanceServer::InstanceServer(Handler handler, QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler))
    , m_server(new QLocalServer(this))
    , m_expectedUid(::getuid())
{
    connect(m_server, &QLocalServer::newConnection, this, &InstanceServer::onNewConnection);
}

InstanceServer::~InstanceServer()
{
    // Closing removes the socket file, so the next start finds no instance.
    // Under the start lock, so that the removal cannot take the socket of a
    // start that just found this one gone and made its own.
    System::InstanceLock lock;
    const QString path = m_server->fullServerName();
    if (!path.isEmpty())
        (void)lock.acquire(path + QStringLiteral(".lock"), 2000);
    m_server->close();
}

bool InstanceServer::listen(int listeningFd)
{
    return m_server->listen(qintptr(listeningFd));
}

void InstanceServer::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        const std::optional<uid_t> peer = System::peerUid(int(socket->socketDescriptor()));
        if (!peer || *peer != m_expectedUid) {
            emit refused(QStringLiteral("a start of another user (uid %1)").arg(peer ? qint64(*peer) : -1));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(kRequestTimeoutMs, socket, [socket] {
            if (!socket->property("dravikHandled").toBool())
                socket->abort();
        });
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

void InstanceServer::onReadyRead(QLocalSocket *socket)
{
    if (socket->property("dravikHandled").toBool())
        return;
    QByteArray buffer = socket->property(kBufferProperty).toByteArray() + socket->readAll();
    const std::optional<Result<System::InstanceRequest>> taken = System::takeInstanceRequest(buffer);
    if (!taken) {
        socket->setProperty(kBufferProperty, buffer);
        return;
    }
    socket->setProperty("dravikHandled", true);
    if (!*taken) {
        emit refused(taken->errorMessage());
        socket->abort();
        return;
    }
    const System::InstanceRequest request = taken->value();
    // The handler may run a dialog with its own event loop; the socket lives on meanwhile.
    const QPointer<QLocalSocket> guard(socket);
    if (m_handler)
        m_handler(request);
    if (guard && socket->state() == QLocalSocket::ConnectedState) {
        socket->write(System::kInstanceConfirmation);
        socket->flush();
        socket->disconnectFromServer();
    }
    emit handled(request);
}

} // namespace Dravik::Gui
