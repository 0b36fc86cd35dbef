// The HTTP side of the program on Qt Network, built as a module that the
// component loads with the first request: the network library and the
// Kerberos, proxy and resolver libraries behind it then cost nothing at
// start-up or when nothing goes on the network.
#include "engine/network/httptransfer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace {

using Dravik::Zelmar::HttpRequest;
using Dravik::Zelmar::HttpSession;
using Dravik::Zelmar::HttpTransfer;

constexpr qint64 kReadBufferBytes = 8 << 20;

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    const int defaultPort = a.scheme() == QLatin1String("https") ? 443 : 80;
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(defaultPort) == b.port(defaultPort);
}

class QtHttpTransfer : public HttpTransfer
{
public:
    QtHttpTransfer(QNetworkReply *reply, Handlers handlers, bool sameOriginOnly)
        : m_reply(reply)
        , m_handlers(std::move(handlers))
    {
        if (sameOriginOnly) {
            // Checked before the redirect is followed: nothing of the request
            // is sent to another server.
            const QUrl origin = reply->request().url();
            m_connections << QObject::connect(
                reply, &QNetworkReply::redirected, reply, [this, origin](const QUrl &to) {
                    if (!m_reply)
                        return;
                    if (sameOrigin(origin, to)) {
                        emit m_reply->redirectAllowed();
                        return;
                    }
                    m_refusedRedirect = to;
                    m_reply->abort();
                });
        }
        if (m_handlers.readyRead)
            m_connections << QObject::connect(
                reply, &QNetworkReply::readyRead, reply, [this] { m_handlers.readyRead(); });
        if (m_handlers.progress)
            m_connections << QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                [this](qint64 received, qint64 total) { m_handlers.progress(received, total); });
        if (m_handlers.finished)
            m_connections << QObject::connect(
                reply, &QNetworkReply::finished, reply, [this] { m_handlers.finished(); });
    }

    ~QtHttpTransfer() override
    {
        if (!m_reply)
            return;
        for (const QMetaObject::Connection &connection : std::as_const(m_connections))
            QObject::disconnect(connection);
        if (!m_reply->isFinished())
            m_reply->abort();
        m_reply->deleteLater();
    }

    bool isFinished() const override { return !m_reply || m_reply->isFinished(); }
    void abort() override
    {
        if (m_reply)
            m_reply->abort();
    }
    QByteArray readAll() override { return m_reply ? m_reply->readAll() : QByteArray(); }
    qint64 bytesAvailable() const override { return m_reply ? m_reply->bytesAvailable() : 0; }
    int status() const override
    {
        if (!m_refusedRedirect.isEmpty())
            return 0;
        return m_reply ? m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
    }
    bool failed() const override
    {
        return !m_refusedRedirect.isEmpty() || !m_reply || m_reply->error() != QNetworkReply::NoError;
    }
    QString errorString() const override
    {
        if (!m_refusedRedirect.isEmpty())
            return QStringLiteral("the server sent the request on to another server (%1), which was not "
                                  "followed, so nothing of the request went there")
                .arg(m_refusedRedirect
                         .adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment
                             | QUrl::RemoveUserInfo)
                         .toString());
        return m_reply ? m_reply->errorString() : QStringLiteral("the connection was closed");
    }
    QUrl url() const override { return m_reply ? m_reply->url() : QUrl(); }

private:
    // The manager may go first and take its replies with it.
    QPointer<QNetworkReply> m_reply;
    Handlers m_handlers;
    // A redirect to another server that was not followed.
    QUrl m_refusedRedirect;
    QList<QMetaObject::Connection> m_connections;
};

class QtHttpSession : public HttpSession
{
public:
    std::unique_ptr<HttpTransfer> start(const HttpRequest &request, HttpTransfer::Handlers handlers) override
    {
        QNetworkRequest qrequest(request.url);
        qrequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
            request.sameOriginRedirectsOnly ? QNetworkRequest::UserVerifiedRedirectPolicy
                                            : QNetworkRequest::NoLessSafeRedirectPolicy);
        if (request.bypassCache) {
            qrequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
            qrequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        }
        if (request.transferTimeoutMs > 0)
            qrequest.setTransferTimeout(request.transferTimeoutMs);
        for (const auto &[name, value] : request.headers)
            qrequest.setRawHeader(name, value);
        QNetworkReply *reply
            = request.body.isNull() ? m_network.get(qrequest) : m_network.post(qrequest, request.body);
        // The reply holds at most this much that was not read yet: a large
        // download waits for its reader instead of piling up in memory.
        reply->setReadBufferSize(kReadBufferBytes);
        return std::make_unique<QtHttpTransfer>(reply, std::move(handlers), request.sameOriginRedirectsOnly);
    }

private:
    QNetworkAccessManager m_network;
};

} // namespace

extern "C" Q_DECL_EXPORT HttpSession *dravikOpenHttpSession()
{
    return new QtHttpSession;
}
