/*
 * Fetches a web page, decodes it, translates its text segments from English with the component's
 * current engine, and writes the rebuilt page to a cache file that is then opened in the browser.
 * decodePage and translatedPagePath supply the decoding and the file name. OpenTranslatedPage
 * opens the original address directly for English, and also as a fallback whenever fetching,
 * translating, writing or opening the copy fails.
 */
#include "engine/translatedpage.h"

#include "engine/engines/httpexchange.h"
#include "engine/htmlsegments.h"
#include "engine/zelmartranslator.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>

namespace Dravik::Zelmar {

QString decodePage(const QByteArray &body, const QByteArray &contentType)
{
    // Captures the name after "charset=", with an optional quote: "text/html;
    // charset=\"ISO-8859-1\"" yields ISO-8859-1.
    static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*[\"']?([A-Za-z0-9_.:-]+)"),
        QRegularExpression::CaseInsensitiveOption);
    QString name = charset.match(QString::fromLatin1(contentType)).captured(1);
    // Only the first 2048 bytes are searched, read as Latin-1, so an ASCII meta declaration is
    // found whatever the page's real encoding.
    if (name.isEmpty())
        name = charset.match(QString::fromLatin1(body.left(2048))).captured(1);
    if (!name.isEmpty()) {
        QStringDecoder decoder(name.toLatin1().constData());
        // A name that Qt does not know gives an invalid decoder and falls through to UTF-8.
        if (decoder.isValid())
            return decoder.decode(body);
    }
    return QString::fromUtf8(body);
}

QString translatedPagePath(const QUrl &url, const QString &code)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/dravik/pages");
    // "/docs/guide.v2.html" gives "guide.v2", then "guide_v2". A path ending in "/" has no base
    // name and becomes "index".
    QString name = QFileInfo(url.path()).completeBaseName();
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    if (name.isEmpty())
        name = QStringLiteral("index");
    // Pages of the same name at different addresses do not overwrite each other.
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha1).toHex().left(8));
    // Name, the first eight hex digits of the URL's SHA-1, the language code and ".html", for
    // example guide_v2-<hash>.de.html.
    return folder + QLatin1Char('/') + name + QLatin1Char('-') + hash + QLatin1Char('.') + code
        + QStringLiteral(".html");
}

bool ZelmarTranslator::openUrl(const QUrl &url)
{
    // An opener set on the component takes precedence over xdg-open.
    if (m_urlOpener)
        return m_urlOpener(url);
    // startDetached reports only whether xdg-open could be started, not whether a browser showed
    // the page.
    return QProcess::startDetached(QStringLiteral("xdg-open"), { url.toString(QUrl::FullyEncoded) });
}

Result<QString> ZelmarTranslator::translatePageFile(const QUrl &url, const QString &targetCode, int timeoutMs)
{
    HttpClient network;
    Result<HttpAnswer> answer = exchangeHttp(network, url, QByteArray(), QByteArray(), timeoutMs, {});
    if (!answer)
        return answer.error();
    // Any status of 400 or above becomes a Server error; otherwise the body is used as it came.
    if (answer->status >= 400)
        return makeError(Error::Server,
            QStringLiteral("the server answered %1 for %2").arg(answer->status).arg(url.toString()));

    Result<TranslationEngine *> current = engine();
    if (!current)
        return current.error();
    // An empty content type is passed, so only a charset declared inside the body decides the
    // decoding.
    const HtmlSegments page(decodePage(answer->body, QByteArray()));
    const QStringList texts = page.texts();
    Result<QStringList> translated = (*current)->translate({ QStringLiteral("en"), targetCode }, texts, {});
    if (!translated)
        return translated.error();
    // A reply with a different number of texts is refused before anything is written.
    if (translated->size() != texts.size())
        return makeError(Error::Server, QStringLiteral("the translation of the page came back incomplete"));

    const QString path = translatedPagePath(url, targetCode);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier copy whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return makeError(Error::Unwritable, path + QStringLiteral(": ") + file.errorString());
    file.write(withBaseAndCharset(page.rebuild(*translated), url.toString()).toUtf8());
    if (!file.commit())
        return makeError(Error::Unwritable, path + QStringLiteral(": ") + file.errorString());
    return path;
}

Result<QString> ZelmarTranslator::OpenTranslatedPage(
    const QString &address, const QString &targetCode, int timeoutMs)
{
    const QUrl url(address);
    if (targetCode.isEmpty() || targetCode == QLatin1String("en")) {
        // The pages are written in English.
        if (openUrl(url))
            return address;
        return makeError(Error::Unsupported, QStringLiteral("the browser did not open %1").arg(address));
    }
    Result<QString> translated = translatePageFile(url, targetCode, timeoutMs);
    if (translated) {
        if (openUrl(QUrl::fromLocalFile(*translated)))
            return translated;
        // A copy that was written but could not be opened is reported as Unsupported.
        translated
            = makeError(Error::Unsupported, QStringLiteral("the browser did not open the translated page"));
    }
    // The original page is opened on every failure, whether or not that succeeds, and the caller
    // still receives the translation error.
    openUrl(url);
    return translated.error();
}

} // namespace Dravik::Zelmar
