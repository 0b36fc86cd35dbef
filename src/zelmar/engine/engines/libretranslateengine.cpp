/*
 * Talks to a LibreTranslate-style HTTP server. The first call to pairs() or translate() fetches
 * the server's language list and its optional character limit, then caches three things in
 * members: the pairs, a map from ISO codes to the server's own codes, and the limit. translate()
 * wraps the caller's info callback and the returned error so neither carries the API key.
 * translateSegments then checks the pair and hands the segments to ServerBatches, which packs them
 * into requests. translateRequest posts each request to /translate and retries on HTTP 429. A
 * failed load leaves the pairs unset, so the next call asks the server again.
 */
#include "engine/engines/libretranslateengine.h"

#include "engine/engines/httpexchange.h"
#include "engine/engines/serverbatches.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace Dravik::Zelmar {

namespace {

// Without a limit from the server, requests stay this size so progress moves.
constexpr int defaultRequestChars = 5000;
// Caps how many texts go into one request's q array, even when more would fit within the character
// limit.
constexpr int maxPiecesPerRequest = 50;

// The language part of a server code ("pt-BR" -> "pt").
QString isoCode(const QString &serverCode)
{
    // Cuts at the first '-' and then at the first '_', so both "zh_Hant" and "zh-Hans" become
    // "zh". A code with neither separator comes back whole, lowercased.
    return serverCode.section(u'-', 0, 0).section(u'_', 0, 0).toLower();
}

} // namespace

// Prefers the JSON "error" field. A body that is not a JSON object, or has no such field, falls
// back to its first 200 bytes with whitespace runs collapsed.
QString LibreTranslateEngine::serverError(const QByteArray &body) const
{
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    QString text = object.value(QLatin1String("error")).toString().simplified();
    if (text.isEmpty())
        text = QString::fromUtf8(body.left(200)).simplified();
    // A server may quote the key back; it must not reach a message or a log.
    return scrubSecret(text, m_settings.apiKey);
}

// Takes the error by value and changes only its message.
Error LibreTranslateEngine::scrubbed(Error error) const
{
    error.message = scrubSecret(error.message, m_settings.apiKey);
    return error;
}

LibreTranslateEngine::LibreTranslateEngine(EngineSettings settings)
    : m_settings(std::move(settings))
{
}

QString LibreTranslateEngine::name() const
{
    return QStringLiteral("libretranslate");
}

QUrl LibreTranslateEngine::endpoint(const QString &path) const
{
    QString base = m_settings.libreTranslateUrl;
    while (base.endsWith(u'/'))
        base.chop(1);
    return QUrl(base + path);
}

Status LibreTranslateEngine::loadServerFacts(const TranslateControl &control)
{
    // A set m_pairs means a whole earlier load succeeded, so the server is asked only once per
    // engine.
    if (m_pairs)
        return Done {};
    const QUrl languagesUrl = endpoint(QStringLiteral("/languages"));
    auto languages = exchangeHttp(m_network, languagesUrl, {}, {}, m_settings.requestTimeoutMs, control);
    if (!languages)
        return languages.error();
    if (languages->status != 200)
        return makeError(Error::Server,
            QStringLiteral("the server %1 answered HTTP %2: %3")
                .arg(serverName(languagesUrl))
                .arg(languages->status)
                .arg(serverError(languages->body)));
    const QJsonDocument document = QJsonDocument::fromJson(languages->body);
    if (!document.isArray())
        return makeError(Error::Server,
            QStringLiteral("the server %1 does not answer like a LibreTranslate server")
                .arg(serverName(languagesUrl)));
    // codes keeps every listed code as the server writes it, empty ones included. It serves as the
    // default target list below.
    QStringList codes;
    for (const QJsonValue &entry : document.array()) {
        const QString code = entry.toObject().value(QLatin1String("code")).toString();
        codes.append(code);
        // Two server codes with the same language part, such as "zh-Hans" and "zh-Hant", map to
        // whichever comes first; later ones are not stored.
        if (!code.isEmpty() && !m_serverCodes.contains(isoCode(code)))
            m_serverCodes.insert(isoCode(code), code);
    }
    QList<LanguagePair> pairs;
    for (const QJsonValue &entry : document.array()) {
        const QJsonObject language = entry.toObject();
        const QString source = isoCode(language.value(QLatin1String("code")).toString());
        // Older servers list no targets: every language reaches every other.
        QStringList targets = codes;
        // A present but empty targets array leaves that language with no pairs at all.
        if (language.contains(QLatin1String("targets"))) {
            targets.clear();
            for (const QJsonValue &target : language.value(QLatin1String("targets")).toArray())
                targets.append(target.toString());
        }
        for (const QString &target : std::as_const(targets)) {
            const LanguagePair pair { source, isoCode(target) };
            // Targets are reduced to ISO codes too, so "zh-Hans" to "zh-Hant" becomes zh to zh and
            // is dropped. Duplicates from such reductions are kept once.
            if (!pair.from.isEmpty() && !pair.to.isEmpty() && pair.from != pair.to && !pairs.contains(pair))
                pairs.append(pair);
        }
    }

    // The character limit is optional: a server without the settings page has none.
    const QUrl settingsUrl = endpoint(QStringLiteral("/frontend/settings"));
    // A transport failure here fails the whole load even though the limit is optional; only a
    // non-200 answer is tolerated.
    auto settings = exchangeHttp(m_network, settingsUrl, {}, {}, m_settings.requestTimeoutMs, control);
    if (!settings)
        return settings.error();
    if (settings->status == 200)
        m_charLimit
            = QJsonDocument::fromJson(settings->body).object().value(QLatin1String("charLimit")).toInt(-1);
    // Set last, so any earlier failure leaves the pairs unset and the next call fetches both
    // answers again.
    m_pairs = pairs;
    return Done {};
}

Result<QList<LanguagePair>> LibreTranslateEngine::pairs()
{
    // An empty control gives this load no cancellation and no notes.
    if (auto loaded = loadServerFacts({}); !loaded)
        return scrubbed(loaded.error());
    return *m_pairs;
}

Result<QStringList> LibreTranslateEngine::translateRequest(
    const LanguagePair &pair, const QStringList &pieces, const TranslateControl &control)
{
    // One tagged piece switches the whole request to HTML, so every piece is escaped the same way
    // under a single format value.
    const bool html = std::any_of(pieces.begin(), pieces.end(), ServerBatches::hasTags);
    QJsonArray texts;
    for (const QString &piece : pieces)
        texts.append(html ? ServerBatches::toHtml(piece) : piece);
    QJsonObject request {
        { QStringLiteral("q"), texts },
        { QStringLiteral("source"), m_serverCodes.value(pair.from, pair.from) },
        { QStringLiteral("target"), m_serverCodes.value(pair.to, pair.to) },
        { QStringLiteral("format"), html ? QStringLiteral("html") : QStringLiteral("text") },
    };
    if (!m_settings.apiKey.isEmpty())
        request.insert(QStringLiteral("api_key"), m_settings.apiKey);
    const QByteArray body = QJsonDocument(request).toJson(QJsonDocument::Compact);
    const QUrl url = endpoint(QStringLiteral("/translate"));

    // If retryDelayMs were 1000 and maxRetries 3, three 429 answers would wait 1000, 2000 and 4000
    // ms, and a fourth 429 would end with Error::Busy.
    int delayMs = m_settings.retryDelayMs;
    for (int attempt = 0;; ++attempt) {
        auto answer
            = exchangeHttp(m_network, url, "application/json", body, m_settings.requestTimeoutMs, control);
        // A transport failure is returned at once; only a 429 answer is retried.
        if (!answer)
            return answer.error();
        if (answer->status == 429) {
            // Too many requests: wait longer each time, a few times at most.
            if (attempt >= m_settings.maxRetries)
                return makeError(Error::Busy,
                    QStringLiteral("the server %1 refused: too many requests").arg(serverName(url)));
            if (control.info)
                control.info(QStringLiteral("the server %1 is busy; trying again in %2 ms")
                                 .arg(serverName(url))
                                 .arg(delayMs));
            if (!pauseUnlessCancelled(delayMs, control))
                return makeError(Error::Cancelled, QStringLiteral("the translation was cancelled"));
            delayMs *= 2;
            continue;
        }
        // 400 and 403 report the server's own reason without the status number.
        if (answer->status == 400 || answer->status == 403)
            return makeError(Error::Server,
                QStringLiteral("the server %1 refused: %2").arg(serverName(url), serverError(answer->body)));
        if (answer->status != 200)
            return makeError(Error::Server,
                QStringLiteral("the server %1 answered HTTP %2: %3")
                    .arg(serverName(url))
                    .arg(answer->status)
                    .arg(serverError(answer->body)));
        const QJsonValue translated
            = QJsonDocument::fromJson(answer->body).object().value(QLatin1String("translatedText"));
        QStringList result;
        // An array is accepted at any length here; translateInRequests rejects it if the count
        // differs from the pieces sent.
        if (translated.isArray()) {
            for (const QJsonValue &text : translated.toArray())
                result.append(text.toString());
        } else if (translated.isString() && pieces.size() == 1) {
            result.append(translated.toString());
        } else {
            return makeError(Error::Server,
                QStringLiteral("the server %1 sent an answer without a translation").arg(serverName(url)));
        }
        // Decoding only HTML answers keeps a literal "&amp;" in a text answer as the server wrote
        // it.
        if (html) {
            for (QString &text : result)
                text = ServerBatches::fromHtml(text);
        }
        return result;
    }
}

Result<QStringList> LibreTranslateEngine::translate(
    const LanguagePair &pair, const QStringList &segments, const TranslateControl &caller)
{
    // Whatever leaves the engine as text, an error or a note, is scrubbed of the key.
    TranslateControl control = caller;
    // Only info is wrapped; cancelled, progress and route pass through unchanged. The lambda holds
    // caller by reference, which stays valid because control lives only for this call.
    if (caller.info)
        control.info
            = [this, &caller](const QString &info) { caller.info(scrubSecret(info, m_settings.apiKey)); };
    Result<QStringList> result = translateSegments(pair, segments, control);
    // Errors from the load and from every request are scrubbed once here, not at each return.
    if (!result)
        return scrubbed(result.error());
    return result;
}

Result<QStringList> LibreTranslateEngine::translateSegments(
    const LanguagePair &pair, const QStringList &segments, const TranslateControl &control)
{
    if (auto loaded = loadServerFacts(control); !loaded)
        return loaded.error();
    // Runs after the load, so a same-language pair still fails when the server cannot be reached.
    if (pair.from == pair.to)
        return segments;
    // m_pairs is set here because the load above succeeded.
    if (!m_pairs->contains(pair))
        return unsupportedPairError(pair, name());
    // The server's limit counts the characters of all texts of one request.
    const int limit = m_charLimit > 0 ? m_charLimit : defaultRequestChars;
    // Pieces are measured in their escaped form because a tagged request sends them that way. For
    // example, "a<b" measures 6, as "a&lt;b", even when its request goes out as text.
    auto measure = [](const QString &piece) { return int(ServerBatches::toHtml(piece).size()); };
    return ServerBatches::translateInRequests(
        segments, limit, maxPiecesPerRequest, measure,
        [&](const QStringList &pieces) { return translateRequest(pair, pieces, control); }, control);
}

} // namespace Dravik::Zelmar
