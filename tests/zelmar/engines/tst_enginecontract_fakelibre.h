/*
 * Runs a minimal LibreTranslate-style HTTP server inside the test process on a loopback port
 * chosen by the system. The constructor hooks every new connection to serve(), which gathers bytes
 * until the headers and the Content-Length body have arrived, then lets answer() pick a reply by
 * method, path and the current Mode. answer() also records each /translate JSON body, which
 * translateRequests() returns. listen() has to succeed before url() gives a usable port, and
 * replies are only written while a Qt event loop runs.
 */
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

// A small LibreTranslate-compatible server on 127.0.0.1 for the client's
// tests: it speaks the documented endpoints (/languages, /frontend/settings,
// /translate) and can be told to refuse, throttle or stall. Its "translation"
// upper-cases the text outside tags and entities, which shows where each
// text went.
class FakeLibreServer
{
public:
    // Normal translates, BadRequest answers 400, Forbidden 403, TooManyRequests 429 while the
    // throttle count is not zero, Slow never answers, and Redirect sends /translate elsewhere but
    // still translates /moved/translate.
    enum class Mode { Normal, BadRequest, Forbidden, TooManyRequests, Slow, Redirect };

    FakeLibreServer();
    bool listen();
    QString url() const;

    void setMode(Mode mode) { m_mode = mode; }
    // In TooManyRequests mode, answer 429 this many times, then normally (-1: always).
    void setThrottleCount(int count) { m_throttleCount = count; }
    // 0 means no limit; /frontend/settings reports the same number.
    void setCharLimit(int limit) { m_charLimit = limit; }
    // In Forbidden mode, the body to answer with, made from the key received.
    void setRefusalBody(std::function<QByteArray(const QString &key)> body)
    {
        m_refusalBody = std::move(body);
    }

    // In Redirect mode, /translate answers with this status and address.
    void setRedirect(int status, const QString &to)
    {
        m_redirectStatus = status;
        m_redirectTo = to.toUtf8();
    }

    // The JSON bodies of the /translate requests received so far.
    QList<QJsonObject> translateRequests() const { return m_requests; }

    // Upper-cases only the text between tags and entities, so "a <b>x</b> &amp; y" becomes "A
    // <b>X</b> &amp; Y".
    static QString fakeTranslate(const QString &text);

private:
    void serve(QTcpSocket *socket);
    QByteArray answer(const QByteArray &method, const QByteArray &path, const QByteArray &body, int *status);

    QTcpServer m_server;
    Mode m_mode = Mode::Normal;
    int m_throttleCount = -1;
    int m_charLimit = 0;
    std::function<QByteArray(const QString &key)> m_refusalBody;
    int m_redirectStatus = 307;
    QByteArray m_redirectTo;
    QList<QJsonObject> m_requests;
};

inline FakeLibreServer::FakeLibreServer()
{
    // One signal can stand for several queued connections, so the loop drains them all.
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            serve(socket);
    });
}

inline bool FakeLibreServer::listen()
{
    // Port 0 lets the system choose a free port, which url() reads back afterwards.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

inline QString FakeLibreServer::url() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

inline QString FakeLibreServer::fakeTranslate(const QString &text)
{
    // A tag is a bracketed run with no inner angle brackets, and an entity is "&", letters, digits
    // or "#", then ";". The expression is static, so it is compiled only once.
    static const QRegularExpression tag(QStringLiteral("<[^<>]*>|&[#A-Za-z0-9]+;"));
    QString out;
    qsizetype last = 0;
    auto matches = tag.globalMatch(text);
    while (matches.hasNext()) {
        const auto match = matches.next();
        // Upper-cases the stretch between the previous match and this one, then copies the match
        // unchanged.
        out += text.mid(last, match.capturedStart() - last).toUpper();
        out += match.captured();
        last = match.capturedEnd();
    }
    out += text.mid(last).toUpper();
    return out;
}

inline void FakeLibreServer::serve(QTcpSocket *socket)
{
    // The buffer is shared, so each readyRead call adds to the same bytes of this connection until
    // a whole request is present.
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
        *buffer += socket->readAll();
        // No reply until the blank line that ends the headers has arrived.
        const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QByteArray head = buffer->left(headerEnd);
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        qsizetype length = 0;
        // Header names are matched without regard to case, and "content-length:" has 15
        // characters, hence mid(15); with no such header the body length is 0.
        for (const QByteArray &line : lines) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        // Waits for the whole body: with headers ending at 100 and a length of 20, 124 bytes are
        // needed.
        if (buffer->size() < headerEnd + 4 + length)
            return;
        const QByteArray body = buffer->mid(headerEnd + 4, length);
        int status = 200;
        const QByteArray reply = answer(requestLine.value(0), requestLine.value(1), body, &status);
        // Slow mode leaves the socket open with no reply at all.
        if (status == 0)
            return; // stalls: the client's timeout has to end it
        const QByteArray reason = status == 200 ? "OK" : "Error";
        // Only 307 and 308 carry a Location header; any other status set through setRedirect goes
        // out without one.
        const QByteArray location
            = status == 307 || status == 308 ? "\r\nLocation: " + m_redirectTo : QByteArray();
        // Each connection serves one request and is then closed.
        socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + location
            + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(reply.size())
            + "\r\nConnection: close\r\n\r\n" + reply);
        socket->disconnectFromHost();
    });
}

inline QByteArray FakeLibreServer::answer(
    const QByteArray &method, const QByteArray &path, const QByteArray &body, int *status)
{
    if (method == "GET" && path == "/languages") {
        return R"([{"code":"en","name":"English","targets":["es","fr","zh-Hans"]},)"
               R"({"code":"es","name":"Spanish","targets":["en"]},)"
               R"({"code":"fr","name":"French","targets":["en"]},)"
               R"({"code":"zh-Hans","name":"Chinese","targets":["en"]}])";
    }
    if (method == "GET" && path == "/frontend/settings")
        return "{\"charLimit\":" + QByteArray::number(m_charLimit) + ",\"language\":{}}";
    // /moved/translate is accepted as the target that redirects point clients to.
    if (method != "POST" || (path != "/translate" && path != "/moved/translate")) {
        *status = 404;
        return R"({"error":"Not Found"})";
    }
    // Only /translate is redirected, and it is not recorded; a request that follows to
    // /moved/translate is recorded and translated.
    if (m_mode == Mode::Redirect && path == "/translate") {
        *status = m_redirectStatus;
        return "{}";
    }

    // A body that is not JSON becomes an empty object, and refused requests are recorded as well.
    const QJsonObject request = QJsonDocument::fromJson(body).object();
    m_requests.append(request);
    switch (m_mode) {
    case Mode::BadRequest:
        *status = 400;
        return R"({"error":"Invalid request: unsupported format"})";
    case Mode::Forbidden:
        *status = 403;
        if (m_refusalBody)
            return m_refusalBody(request.value(QLatin1String("api_key")).toString());
        // Some servers quote the rejected key back.
        return QJsonDocument(QJsonObject { { QStringLiteral("error"),
                                 QStringLiteral("Invalid API key: %1")
                                     .arg(request.value(QLatin1String("api_key")).toString()) } })
            .toJson(QJsonDocument::Compact);
    case Mode::TooManyRequests:
        // -1 never reaches zero, so every request gets 429; with 2, two requests are refused and
        // the third is translated.
        if (m_throttleCount != 0) {
            if (m_throttleCount > 0)
                --m_throttleCount;
            *status = 429;
            return R"({"error":"Too many request limits violations"})";
        }
        // Falls through to the normal translation below.
        break;
    case Mode::Slow:
        *status = 0;
        return {};
    case Mode::Redirect:
    case Mode::Normal:
        break;
    }

    // "q" may be a single string or an array of strings, and the reply takes the same shape.
    const QJsonValue q = request.value(QLatin1String("q"));
    int total = 0;
    QJsonArray texts;
    if (q.isArray()) {
        for (const QJsonValue &text : q.toArray()) {
            // The limit counts UTF-16 units summed over the whole array, not per entry.
            total += int(text.toString().size());
            texts.append(fakeTranslate(text.toString()));
        }
    } else {
        total = int(q.toString().size());
    }
    if (m_charLimit > 0 && total > m_charLimit) {
        *status = 400;
        return QByteArray(R"({"error":"Invalid request: request exceeds character limit"})");
    }
    QJsonObject reply;
    if (q.isArray())
        reply.insert(QStringLiteral("translatedText"), texts);
    else
        reply.insert(QStringLiteral("translatedText"), fakeTranslate(q.toString()));
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}
