#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QTcpServer>

// A small LibreTranslate-compatible server on 127.0.0.1 for the client's
// tests: it speaks the documented endpoints (/languages, /frontend/settings,
// /translate) and can be told to refuse, throttle or stall. Its "translation"
// upper-cases the text outside tags and entities, which shows where each
// text went.
class FakeLibreServer {
public:
    enum class Mode { Normal, BadRequest, Forbidden, TooManyRequests, Slow };

    FakeLibreServer();
    bool listen();
    QString url() const;

    void setMode(Mode mode) { m_mode = mode; }
    // In TooManyRequests mode, answer 429 this many times, then normally (-1: always).
    void setThrottleCount(int count) { m_throttleCount = count; }
    void setCharLimit(int limit) { m_charLimit = limit; }

    // The JSON bodies of the /translate requests received so far.
    QList<QJsonObject> translateRequests() const { return m_requests; }

    static QString fakeTranslate(const QString &text);

private:
    void serve(class QTcpSocket *socket);
    QByteArray answer(const QByteArray &method, const QByteArray &path, const QByteArray &body, int *status);

    QTcpServer m_server;
    Mode m_mode = Mode::Normal;
    int m_throttleCount = -1;
    int m_charLimit = 0;
    QList<QJsonObject> m_requests;
};
