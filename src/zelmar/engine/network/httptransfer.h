#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <utility>

namespace Dravik::Zelmar {

// One HTTP request: GET without a body, POST with one. Redirects are
// followed when they stay on the same or a safer scheme.
struct HttpRequest
{
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Follow a redirect only to the same scheme, host and port: what the
    // request carries (a key in its body or headers) never goes to another
    // server. A refused redirect fails the transfer with the reason.
    bool sameOriginRedirectsOnly = false;
    // Keep the answer out of any cache.
    bool bypassCache = true;
    // A transfer that stalls this long fails; 0 for no limit.
    int transferTimeoutMs = 0;
};

// A request under way. The handlers run in the event loop of the thread that
// started it; none runs once the transfer is destroyed (which aborts it).
class HttpTransfer
{
public:
    struct Handlers
    {
        std::function<void()> readyRead;
        std::function<void(qint64 received, qint64 total)> progress;
        std::function<void()> finished;
    };

    virtual ~HttpTransfer() = default;
    virtual bool isFinished() const = 0;
    // Ends the transfer; finished follows at once.
    virtual void abort() = 0;
    virtual QByteArray readAll() = 0;
    virtual qint64 bytesAvailable() const = 0;
    // The HTTP status of the answer; 0 when no answer came.
    virtual int status() const = 0;
    // Whether the transfer failed (no connection, an error status, a timeout, an abort).
    virtual bool failed() const = 0;
    virtual QString errorString() const = 0;
    // The address the answer came from, after any redirect.
    virtual QUrl url() const = 0;
};

// The HTTP side of the network library: one connection pool, like a browser
// tab. Lives in the network module, so that the network library and what it
// pulls in load only when something goes on the network.
class HttpSession
{
public:
    virtual ~HttpSession() = default;
    virtual std::unique_ptr<HttpTransfer> start(const HttpRequest &request, HttpTransfer::Handlers handlers)
        = 0;
};

using OpenHttpSession = HttpSession *(*)();

} // namespace Dravik::Zelmar
