#include "engine/engines/httpexchange.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace Dravik::Zelmar {

namespace {

constexpr int cancelPollMs = 25;

} // namespace

QString serverName(const QUrl &url)
{
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString();
}

Result<HttpAnswer> exchangeHttp(HttpClient &network, const QUrl &url, const QByteArray &contentType,
    const QByteArray &body, int timeoutMs, const TranslateControl &control)
{
    const QString server = serverName(url);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return makeError(
            Error::InvalidArgument, QStringLiteral("the server address %1 is not valid").arg(server));

    HttpRequest request;
    request.url = url;
    request.headers.append(std::pair<QByteArray, QByteArray>("Accept", "application/json"));
    if (!body.isNull()) {
        request.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", contentType));
        request.body = body;
    }
    QEventLoop loop;
    Result<std::unique_ptr<HttpTransfer>> started
        = network.start(request, { {}, {}, [&loop] { loop.quit(); } });
    if (!started)
        return makeError(Error::Network,
            QStringLiteral("cannot reach the server %1: %2").arg(server, started.errorMessage()));
    const std::unique_ptr<HttpTransfer> reply = std::move(started).value();

    bool cancelled = false;
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer poll;
    poll.setInterval(cancelPollMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (control.cancelled && control.cancelled()) {
            cancelled = true;
            loop.quit();
        } else if (elapsed.elapsed() >= timeoutMs) {
            loop.quit();
        }
    });
    poll.start();
    if (!reply->isFinished())
        loop.exec();
    poll.stop();

    if (!reply->isFinished()) {
        // Destroying the transfer aborts it.
        if (cancelled)
            return makeError(Error::Cancelled, QStringLiteral("the translation was cancelled"));
        return makeError(Error::Timeout,
            QStringLiteral("the server %1 did not answer within %2 s").arg(server).arg(timeoutMs / 1000));
    }

    HttpAnswer answer;
    answer.body = reply->readAll();
    answer.status = reply->status();
    if (answer.status == 0)
        return makeError(Error::Network,
            QStringLiteral("cannot reach the server %1: %2").arg(server, reply->errorString()));
    return answer;
}

QString scrubSecret(const QString &text, const QString &secret)
{
    if (secret.isEmpty() || text.isEmpty())
        return text;
    constexpr qsizetype fragment = 8;
    // Percent-encoding as a form body or a query writes it; either hex case
    // is matched since the comparison ignores case.
    const QStringList forms { secret, QString::fromLatin1(QUrl::toPercentEncoding(secret)),
        QString::fromLatin1(QUrl::toPercentEncoding(secret, " ")).replace(u' ', u'+') };
    QList<bool> hidden(text.size(), false);
    for (const QString &form : forms) {
        const qsizetype window = std::min(fragment, form.size());
        for (qsizetype start = 0; start + window <= form.size(); ++start) {
            const QStringView piece = QStringView(form).mid(start, window);
            for (qsizetype at = text.indexOf(piece, 0, Qt::CaseInsensitive); at >= 0;
                 at = text.indexOf(piece, at + 1, Qt::CaseInsensitive))
                std::fill(hidden.begin() + at, hidden.begin() + at + window, true);
        }
    }
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!hidden.at(i))
            out += text.at(i);
        else if (i == 0 || !hidden.at(i - 1))
            out += QStringLiteral("(key)");
    }
    return out;
}

bool pauseUnlessCancelled(int ms, const TranslateControl &control)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < ms) {
        if (control.cancelled && control.cancelled())
            return false;
        QEventLoop loop;
        QTimer::singleShot(std::min<qint64>(cancelPollMs, ms - elapsed.elapsed()), &loop, &QEventLoop::quit);
        loop.exec();
    }
    return !(control.cancelled && control.cancelled());
}

} // namespace Dravik::Zelmar
