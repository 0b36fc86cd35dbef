/*
 * Runs one HTTP exchange with a translation server inside a local event loop, and hides API keys
 * in text from servers. exchangeHttp starts a transfer, collects the body as it arrives, and polls
 * every 25 ms for a cancel or the deadline. scrubSecret searches the text and up to three
 * unescaped forms of it for pieces of the key. It maps each hit back to the original characters
 * through the start and end lists of Unescaped. pauseUnlessCancelled waits in slices of the same
 * poll period.
 */
#include "engine/engines/httpexchange.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace Dravik::Zelmar {

namespace {

// Cancel and timeout are checked only at this interval, so either can take effect up to about 25
// ms late.
constexpr int cancelPollMs = 25;

// A text with escapes undone, and for each of its characters the part of the
// original text it stands for: [start, end).
struct Unescaped
{
    QString text;
    // start[k] is the first index in the original text of character k; for the undecoded text it
    // is k itself.
    QList<qsizetype> start;
    // end[k] is one past its last original index, so "%41" decodes to one character with start 0
    // and end 3.
    QList<qsizetype> end;
};

// Any character outside 0-9, a-f and A-F gives -1, and hexNumber then rejects the whole number.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// The number in text[from, from + count) in hex; -1 when it is none.
int hexNumber(const QString &text, qsizetype from, qsizetype count)
{
    // A number that runs past the end is no number, so a "%4" at the end of a text is not an
    // escape.
    if (from + count > text.size())
        return -1;
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const int digit = hexValue(text.at(i));
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

// One escape at text[at]: a percent escape of an ASCII character, a JSON
// \uXXXX or an HTML &#N; or &#xH;. Sets the character and returns the
// escape's length; 0 when none starts there.
qsizetype escapeAt(const QString &text, qsizetype at, QChar &out)
{
    const QChar c = text.at(at);
    if (c == u'%') {
        const int value = hexNumber(text, at + 1, 2);
        // Only values below 0x80 decode, so "%C3" stays three characters; UTF-8 multi-byte
        // sequences are never joined.
        if (value >= 0 && value < 0x80) {
            out = QChar(value);
            return 3;
        }
    } else if (c == u'\\' && at + 1 < text.size() && text.at(at + 1) == u'u') {
        const int value = hexNumber(text, at + 2, 4);
        if (value >= 0) {
            out = QChar(value);
            return 6;
        }
    } else if (c == u'&' && at + 2 < text.size() && text.at(at + 1) == u'#') {
        // Up to six digits are read, in decimal or in hex after x, and a ';' must follow. The
        // value must lie between 1 and 0xFFFF. For example "&#65;" gives 'A' with length 5, while
        // "&#0;" and "&#65" without the semicolon are left as they are.
        const bool hex = text.at(at + 2) == u'x' || text.at(at + 2) == u'X';
        const qsizetype digits = at + (hex ? 3 : 2);
        qsizetype stop = digits;
        while (stop < text.size() && stop - digits < 6
            && (hex ? hexValue(text.at(stop)) >= 0 : text.at(stop).isDigit()))
            ++stop;
        if (stop > digits && stop < text.size() && text.at(stop) == u';') {
            bool ok = false;
            const uint value = QStringView(text).mid(digits, stop - digits).toUInt(&ok, hex ? 16 : 10);
            if (ok && value > 0 && value <= 0xFFFF) {
                out = QChar(char16_t(value));
                return stop + 1 - at;
            }
        }
    }
    return 0;
}

// Undoes one layer of escapes. Each escape becomes one character whose span runs from the start of
// its first character to the end of its last, so spans compose across layers. Example: "%2541"
// becomes "%41" with '%' spanning 0 to 3; the next layer gives 'A' spanning 0 to 5.
Unescaped unescapeOnce(const Unescaped &in)
{
    Unescaped out;
    const QString &text = in.text;
    for (qsizetype i = 0; i < text.size();) {
        QChar decoded;
        const qsizetype length = escapeAt(text, i, decoded);
        out.text += length > 0 ? decoded : text.at(i);
        out.start.append(in.start.at(i));
        out.end.append(in.end.at(i + std::max<qsizetype>(length, 1) - 1));
        i += std::max<qsizetype>(length, 1);
    }
    return out;
}

} // namespace

// Keeps only the scheme, host and port, so a key in the path, the query or the user info never
// appears in a message.
QString serverName(const QUrl &url)
{
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString();
}

Result<HttpAnswer> exchangeHttp(HttpClient &network, const QUrl &url, const QByteArray &contentType,
    const QByteArray &body, int timeoutMs, const TranslateControl &control, qint64 maxBodyBytes)
{
    const QString server = serverName(url);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return makeError(
            Error::InvalidArgument, QStringLiteral("the server address %1 is not valid").arg(server));

    HttpRequest request;
    request.url = url;
    request.headers.append(std::pair<QByteArray, QByteArray>("Accept", "application/json"));
    // A null body means GET. An empty but non-null body still counts as a body, sending the
    // content type and keeping redirects to the same origin.
    if (!body.isNull()) {
        request.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", contentType));
        request.body = body;
        request.sameOriginRedirectsOnly = true;
    }
    QEventLoop loop;
    // The answer is taken as it arrives, so that a limit holds before the
    // whole answer is in memory.
    QByteArray received;
    bool tooLarge = false;
    HttpTransfer *transfer = nullptr;
    // take does nothing until transfer is set. Once the limit is crossed it stops reading, drops
    // what it had and quits the loop; the transfer is then destroyed on return.
    const auto take = [&] {
        if (!transfer || tooLarge)
            return;
        received += transfer->readAll();
        if (maxBodyBytes > 0 && received.size() > maxBodyBytes) {
            tooLarge = true;
            received.clear();
            loop.quit();
        }
    };
    Result<std::unique_ptr<HttpTransfer>> started
        = network.start(request, { take, {}, [&loop] { loop.quit(); } });
    if (!started)
        return makeError(Error::Network,
            QStringLiteral("cannot reach the server %1: %2").arg(server, started.errorMessage()));
    const std::unique_ptr<HttpTransfer> reply = std::move(started).value();
    transfer = reply.get();

    bool cancelled = false;
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer poll;
    poll.setInterval(cancelPollMs);
    // Cancel is checked before the deadline, so a cancel that falls due at the deadline is
    // reported as Cancelled rather than Timeout.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (control.cancelled && control.cancelled()) {
            cancelled = true;
            loop.quit();
        } else if (elapsed.elapsed() >= timeoutMs) {
            loop.quit();
        }
    });
    poll.start();
    // A transfer that has already finished needs no loop; the take() after it reads whatever is
    // still buffered.
    if (!reply->isFinished())
        loop.exec();
    poll.stop();
    take();

    if (tooLarge) {
        // Destroying the transfer ends it.
        return makeError(Error::Damaged,
            QStringLiteral("the answer of the server %1 is longer than %2 bytes")
                .arg(server)
                .arg(maxBodyBytes));
    }
    // If the loop ended before the transfer finished, the cause was either a cancel or the
    // deadline.
    if (!reply->isFinished()) {
        // Destroying the transfer aborts it.
        if (cancelled)
            return makeError(Error::Cancelled, QStringLiteral("the translation was cancelled"));
        return makeError(Error::Timeout,
            QStringLiteral("the server %1 did not answer within %2 s").arg(server).arg(timeoutMs / 1000));
    }

    HttpAnswer answer;
    answer.body = received;
    answer.status = reply->status();
    // A status of 0 is taken to mean that no HTTP answer came, and errorString gives the reason.
    if (answer.status == 0)
        return makeError(Error::Network,
            QStringLiteral("cannot reach the server %1: %2").arg(server, reply->errorString()));
    return answer;
}

// Marks every character covered by a match of any window of min(8, form length) characters of each
// form, compared case-insensitively at each level. It then writes "(key)" once for each run of
// marked characters. Example: for the secret "abcdefghij" and the text "x=abcdefgh", the window
// "abcdefgh" matches and the text becomes "x=(key)".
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
    // The text as it is, then with its escapes undone, again and again: a
    // server may escape characters that need none (SECRET%2DKEY), or escape
    // its escapes.
    Unescaped view { text, {}, {} };
    for (qsizetype i = 0; i < text.size(); ++i) {
        view.start.append(i);
        view.end.append(i + 1);
    }
    // Searches the text and then up to three unescaped levels of it, stopping early once a round
    // of unescaping changes nothing.
    for (int level = 0; level < 4; ++level) {
        for (const QString &form : forms) {
            const qsizetype window = std::min(fragment, form.size());
            for (qsizetype start = 0; start + window <= form.size(); ++start) {
                const QStringView piece = QStringView(form).mid(start, window);
                for (qsizetype at = view.text.indexOf(piece, 0, Qt::CaseInsensitive); at >= 0;
                     at = view.text.indexOf(piece, at + 1, Qt::CaseInsensitive))
                    std::fill(hidden.begin() + view.start.at(at),
                        hidden.begin() + view.end.at(at + window - 1), true);
            }
        }
        Unescaped next = unescapeOnce(view);
        if (next.text == view.text)
            break;
        view = std::move(next);
    }
    QString out;
    out.reserve(text.size());
    // Adjacent hidden characters merge into one "(key)", so two touching matches show a single
    // marker.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!hidden.at(i))
            out += text.at(i);
        else if (i == 0 || !hidden.at(i - 1))
            out += QStringLiteral("(key)");
    }
    return out;
}

// Waits in slices of at most 25 ms, each in its own event loop, and checks for a cancel before
// each slice and once more at the end, so a cancel during the last slice still returns false. With
// ms at 0 or below it only checks for a cancel and does not wait.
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
