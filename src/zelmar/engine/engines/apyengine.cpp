/*
 * Translates segments through an APy server over HTTP. On first use it fetches the server's pair
 * list, maps each pair to ISO codes and remembers the server's own spelling of it. translate then
 * has ServerBatches group the segments into requests under a byte and piece limit.
 * translateRequest joins each group's pieces with numbered line-break tags, posts them as HTML and
 * splits the answer at the tags. If the tags do not come back in order, each piece of that group
 * is sent alone. A network failure or a status other than 200 ends the call with an error that
 * names the server.
 */
#include "engine/engines/apyengine.h"

#include "engine/engines/apertiumcodes.h"
#include "engine/engines/httpexchange.h"
#include "engine/engines/serverbatches.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace Dravik::Zelmar {

namespace {

// APy cuts a text into pieces of one pipe buffer (4096 bytes) and translates at
// most ten of them, dropping the rest silently; a request below one buffer is
// never cut, so no tag or separator can be split and nothing is lost.
constexpr int maxRequestBytes = 3800;
// At most this many segments share one request, in addition to the byte limit above.
constexpr int maxPiecesPerRequest = 100;

QString separatorTag(int index)
{
    // A line-break tag: APy's HTML filter ends a sentence there, so the engine
    // moves no words across it, and its own attribute makes it ours.
    return QStringLiteral("<br data-dravik-segment=\"%1\">").arg(index);
}

const QRegularExpression &separatorPattern()
{
    // The server may give the tag back with a closing slash or blanks before '>', so both
    // spellings match; the number is captured for the order check.
    static const QRegularExpression pattern(QStringLiteral("<br data-dravik-segment=\"(\\d+)\"\\s*/?>"));
    return pattern;
}

// The separators must come back numbered 0, 1, 2 in that order, and the piece count must equal
// count; otherwise the result is nullopt. Example: count 3 needs exactly separators 0 and 1, which
// give three pieces. A text holding only separator 0 gives two pieces and fails.
std::optional<QStringList> splitAtSeparators(const QString &text, int count)
{
    QStringList pieces;
    qsizetype last = 0;
    int expected = 0;
    auto matches = separatorPattern().globalMatch(text);
    while (matches.hasNext()) {
        const auto match = matches.next();
        if (match.captured(1).toInt() != expected)
            return std::nullopt;
        ++expected;
        pieces.append(text.mid(last, match.capturedStart() - last));
        last = match.capturedEnd();
    }
    pieces.append(text.mid(last));
    if (pieces.size() != count)
        return std::nullopt;
    return pieces;
}

// Takes the first non-empty field among explanation, message and error, with its whitespace
// collapsed. A body that is not a JSON object has none of these fields, and then its first 200
// bytes are used as the explanation.
QString serverExplanation(const QByteArray &body)
{
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    for (const char *key : { "explanation", "message", "error" }) {
        const QString text = object.value(QLatin1String(key)).toString().simplified();
        if (!text.isEmpty())
            return text;
    }
    return QString::fromUtf8(body.left(200)).simplified();
}

} // namespace

ApyEngine::ApyEngine(EngineSettings settings)
    : m_settings(std::move(settings))
{
}

QString ApyEngine::name() const
{
    return QStringLiteral("apy");
}

QUrl ApyEngine::endpoint(const QString &path) const
{
    QString base = m_settings.apyUrl;
    while (base.endsWith(u'/'))
        base.chop(1);
    return QUrl(base + path);
}

// m_pairs is set only on success, so the list is fetched once and later calls return at once;
// after a failure the next call asks the server again. Pairs that toIso leaves empty, and pairs
// that repeat after mapping, are skipped. So when two server pairs map to the same ISO codes, the
// first one's server spelling is kept.
Status ApyEngine::loadPairs(const TranslateControl &control)
{
    if (m_pairs)
        return Done {};
    const QUrl url = endpoint(QStringLiteral("/listPairs"));
    auto answer = exchangeHttp(m_network, url, {}, {}, m_settings.requestTimeoutMs, control);
    if (!answer)
        return answer.error();
    if (answer->status != 200)
        return makeError(Error::Server,
            QStringLiteral("the APy server %1 answered HTTP %2: %3")
                .arg(serverName(url))
                .arg(answer->status)
                .arg(serverExplanation(answer->body)));
    const QJsonDocument document = QJsonDocument::fromJson(answer->body);
    if (!document.isObject() || !document.object().value(QLatin1String("responseData")).isArray())
        return makeError(Error::Server,
            QStringLiteral("the server %1 does not answer like an APy server").arg(serverName(url)));
    QList<LanguagePair> pairs;
    const QJsonArray list = document.object().value(QLatin1String("responseData")).toArray();
    for (const QJsonValue &entry : list) {
        const QString source = entry.toObject().value(QLatin1String("sourceLanguage")).toString();
        const QString target = entry.toObject().value(QLatin1String("targetLanguage")).toString();
        const LanguagePair pair { ApertiumCodes::toIso(source), ApertiumCodes::toIso(target) };
        if (pair.from.isEmpty() || pair.to.isEmpty() || pairs.contains(pair))
            continue;
        pairs.append(pair);
        m_serverPairs.insert(pair.from + u'-' + pair.to, source + u'|' + target);
    }
    m_pairs = pairs;
    return Done {};
}

// The empty control lets this request time out but never be cancelled.
Result<QList<LanguagePair>> ApyEngine::pairs()
{
    if (auto loaded = loadPairs({}); !loaded)
        return loaded.error();
    return *m_pairs;
}

// The fields are percent-encoded and joined with '&' into a form body. The answer must be JSON
// holding responseData.translatedText as a string; anything else, including a body that is not
// JSON, is a server error.
Result<QString> ApyEngine::translateText(
    const QString &langpair, const QString &html, const TranslateControl &control)
{
    const QUrl url = endpoint(QStringLiteral("/translate"));
    const QList<std::pair<QByteArray, QString>> fields {
        { "langpair", langpair },
        { "q", html },
        { "markUnknown", QStringLiteral("no") },
        { "deformat", QStringLiteral("html") },
        { "reformat", QStringLiteral("html-noent") },
    };
    QByteArray body;
    for (const auto &[key, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += key + '=' + QUrl::toPercentEncoding(value);
    }
    auto answer = exchangeHttp(
        m_network, url, "application/x-www-form-urlencoded", body, m_settings.requestTimeoutMs, control);
    if (!answer)
        return answer.error();
    if (answer->status != 200)
        return makeError(Error::Server,
            QStringLiteral("the APy server %1 answered HTTP %2: %3")
                .arg(serverName(url))
                .arg(answer->status)
                .arg(serverExplanation(answer->body)));
    const QJsonValue text = QJsonDocument::fromJson(answer->body)
                                .object()
                                .value(QLatin1String("responseData"))
                                .toObject()
                                .value(QLatin1String("translatedText"));
    if (!text.isString())
        return makeError(Error::Server,
            QStringLiteral("the APy server %1 sent an answer without a translation").arg(serverName(url)));
    return text.toString();
}

// Separator i-1 goes before piece i, so n pieces carry n-1 separators numbered from 0: pieces A,
// B, C are sent as A, tag 0, B, tag 1, C. Pieces go through toHtml on the way out and fromHtml on
// the way back, in both the joined path and the fallback path.
Result<QStringList> ApyEngine::translateRequest(
    const QString &langpair, const QStringList &pieces, const TranslateControl &control)
{
    QString joined;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            joined += separatorTag(int(i - 1));
        joined += ServerBatches::toHtml(pieces.at(i));
    }
    auto text = translateText(langpair, joined, control);
    if (!text)
        return text.error();
    auto split = splitAtSeparators(*text, int(pieces.size()));
    if (!split) {
        // The server lost or moved a separator: one request per piece instead.
        QStringList single;
        // A failure in any single request fails the whole group, so a partial list is never
        // returned.
        for (const QString &piece : pieces) {
            auto one = translateText(langpair, ServerBatches::toHtml(piece), control);
            if (!one)
                return one.error();
            single.append(*one);
        }
        split = single;
    }
    QStringList result;
    for (const QString &piece : std::as_const(*split))
        result.append(ServerBatches::fromHtml(piece));
    return result;
}

// The pair list is loaded before the same-language shortcut, so a server that cannot be reached
// fails even for a pair like en-en. A pair missing from the server's list is an unsupported-pair
// error.
Result<QStringList> ApyEngine::translate(
    const LanguagePair &pair, const QStringList &segments, const TranslateControl &control)
{
    if (auto loaded = loadPairs(control); !loaded)
        return loaded.error();
    if (pair.from == pair.to)
        return segments;
    const QString langpair = m_serverPairs.value(pair.from + u'-' + pair.to);
    if (langpair.isEmpty())
        return unsupportedPairError(pair, name());
    // Each piece is measured as its HTML in UTF-8 plus one separator tag. separatorTag(0) is the
    // shortest tag, each further digit of the index adds one byte, and the 4 spare bytes cover
    // indexes of up to five digits.
    const int separatorBytes = int(separatorTag(0).size()) + 4;
    auto measure = [separatorBytes](const QString &piece) {
        return int(ServerBatches::toHtml(piece).toUtf8().size()) + separatorBytes;
    };
    // translateRequest is handed to ServerBatches::translateInRequests as the per-request step,
    // together with the byte and piece limits and the measure above.
    return ServerBatches::translateInRequests(
        segments, maxRequestBytes, maxPiecesPerRequest, measure,
        [&](const QStringList &pieces) { return translateRequest(langpair, pieces, control); }, control);
}

} // namespace Dravik::Zelmar
