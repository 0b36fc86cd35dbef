#pragma once

#include "system/instancechannel.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <sys/types.h>

class QSocketNotifier;

namespace Dravik::Gui {

// The running instance's end of the single-instance channel: serves the
// requests of later starts on the listening socket the start-up check made,
// accepts only connections of the same user (a bounded number at once),
// hands each request to the handler and confirms it once the handler has
// returned. Plain sockets under
// the event loop's notifiers: the network library is not needed for this.
class InstanceServer : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(const System::InstanceRequest &request)>;

    explicit InstanceServer(Handler handler, QObject *parent = nullptr);
    ~InstanceServer() override;

    // Serves on an already listening socket (taken over, closed with the server).
    bool listen(int listeningFd);
    // The user whose starts are served; the program's own by default.
    void setExpectedUid(uid_t uid) { m_expectedUid = uid; }

signals:
    // A connection was dropped: another user's, or a malformed request.
    void refused(const QString &why);
    // A request was handled and confirmed.
    void handled(const System::InstanceRequest &request);

private:
    struct Connection;

    void onNewConnection();
    // Stops taking connections for ms (until resumed when 0).
    void pauseAccepting(int ms);
    void resumeAccepting();
    void onReadyRead(int fd);
    void closeConnection(int fd);

    Handler m_handler;
    int m_listenFd = -1;
    QString m_socketPath;
    QSocketNotifier *m_notifier = nullptr;
    std::map<int, std::unique_ptr<Connection>> m_connections;
    uid_t m_expectedUid;
};

} // namespace Dravik::Gui
