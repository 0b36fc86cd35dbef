/*
 * Splits an HTML page into markup parts and translatable parts in one regular-expression pass over
 * its tokens; callers then take the translatable texts and splice translations back in the same
 * order. Text and inline tags gather into a piece. Any other tag, comment or declaration flushes
 * the piece and goes to markup, and the content of script, style and textarea goes to markup
 * whole, up to the matching end tag. A piece counts as translatable only when a letter remains
 * outside its tags.
 */
#include "engine/htmlsegments.h"

#include <QRegularExpression>
#include <QSet>

namespace Dravik::Zelmar {

namespace {

// Elements whose tags stay inside a translated piece.
const QSet<QString> &inlineElements()
{
    static const QSet<QString> names { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("i"),
        QStringLiteral("u"), QStringLiteral("em"), QStringLiteral("strong"), QStringLiteral("span"),
        QStringLiteral("font"), QStringLiteral("small"), QStringLiteral("big"), QStringLiteral("code"),
        QStringLiteral("abbr"), QStringLiteral("sub"), QStringLiteral("sup"), QStringLiteral("mark"),
        QStringLiteral("q"), QStringLiteral("s"), QStringLiteral("cite") };
    return names;
}

// Elements whose content is not text to translate.
bool isRawElement(const QString &name)
{
    return name == QLatin1String("script") || name == QLatin1String("style")
        || name == QLatin1String("textarea");
}

// The element name of a tag or end tag, in lower case; "" when the text after "<" or "</" does not
// start with a letter.
QString tagName(const QString &tag)
{
    static const QRegularExpression name(QStringLiteral("^</?\\s*([A-Za-z][A-Za-z0-9]*)"));
    const QRegularExpressionMatch match = name.match(tag);
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

QString decodeEntities(const QString &text)
{
    // Decodes numeric entities and &nbsp;, &quot; and &apos;; every other named entity, &amp;,
    // &lt; and &gt; among them, is copied as written. For example "&#x41;" has body "#x41", is
    // read as hex 41 = 65 and becomes "A".
    static const QRegularExpression entity(QStringLiteral("&(#[0-9]+|#[xX][0-9A-Fa-f]+|[A-Za-z]+);"));
    QString out;
    qsizetype last = 0;
    auto it = entity.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        const QString body = m.captured(1);
        QString replacement = m.captured(0);
        if (body.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            // A number that does not parse, is 0 or lies beyond U+10FFFF keeps its entity text.
            const uint code = body.at(1).toLower() == QLatin1Char('x') ? body.mid(2).toUInt(&ok, 16)
                                                                       : body.mid(1).toUInt(&ok, 10);
            // Characters that are markup stay written as entities.
            if (ok && code != '<' && code != '>' && code != '&' && code > 0 && code < 0x110000)
                replacement = QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
        } else if (body == QLatin1String("nbsp")) {
            replacement = QChar(0xA0);
        } else if (body == QLatin1String("quot")) {
            replacement = QLatin1Char('"');
        } else if (body == QLatin1String("apos")) {
            replacement = QLatin1Char('\'');
        }
        out += replacement;
    }
    return out + text.mid(last);
}

// True when a letter remains once tags are removed, so "<b>42</b>" or a lone dash stays markup.
bool hasWords(const QString &text)
{
    static const QRegularExpression tag(QStringLiteral("<[^<>]*>"));
    QString plain = text;
    plain.remove(tag);
    for (const QChar c : plain) {
        if (c.isLetter())
            return true;
    }
    return false;
}

} // namespace

HtmlSegments::HtmlSegments(const QString &html)
{
    // Tokens: comments, doctype/processing instructions, tags, and text.
    static const QRegularExpression token(QStringLiteral("<!--.*?-->|<![^>]*>|<\\?[^>]*>|</?[A-Za-z][^<>]*>"),
        QRegularExpression::DotMatchesEverythingOption);
    QString piece; // text and inline tags of the current piece
    QString markup;
    // For "<p> Hello <b>world</b></p>" the piece " Hello <b>world</b>" is flushed at "</p>": the
    // markup "<p> " is appended, then the translatable "Hello <b>world</b>", and the next markup
    // starts empty.
    const auto flushPiece = [&] {
        if (piece.isEmpty())
            return;
        // Spaces at the ends stay markup, so the layout around a piece is kept.
        qsizetype start = 0;
        qsizetype end = piece.size();
        while (start < end && piece.at(start).isSpace())
            ++start;
        while (end > start && piece.at(end - 1).isSpace())
            --end;
        const QString core = piece.mid(start, end - start);
        if (hasWords(core)) {
            markup += piece.left(start);
            // Each translatable part is preceded by a markup part, which may be empty.
            m_parts.append({ markup, false });
            m_parts.append({ decodeEntities(core), true });
            markup = piece.mid(end);
        } else {
            // A piece without words becomes markup as it stands, with its blanks and entities
            // untouched.
            markup += piece;
        }
        piece.clear();
    };

    qsizetype at = 0;
    auto it = token.globalMatch(html);
    QString rawUntil; // inside <script>/<style>: everything is markup until its end tag
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString between = html.mid(at, m.capturedStart() - at);
        const QString tok = m.captured(0);
        at = m.capturedEnd();
        // In raw mode text and tokens bypass the piece, and only an end tag of the same name
        // leaves it.
        if (!rawUntil.isEmpty()) {
            markup += between + tok;
            if (tok.startsWith(QLatin1String("</")) && tagName(tok) == rawUntil)
                rawUntil.clear();
            continue;
        }
        piece += between;
        // Comments, doctypes and processing instructions get no name, so they end a piece.
        const QString name = tok.startsWith(QLatin1String("<!")) || tok.startsWith(QLatin1String("<?"))
            ? QString()
            : tagName(tok);
        if (!name.isEmpty() && inlineElements().contains(name) && !piece.trimmed().isEmpty()) {
            piece += tok;
            continue;
        }
        if (!name.isEmpty() && inlineElements().contains(name)) {
            // An inline tag that opens a piece belongs to it as well.
            piece += tok;
            continue;
        }
        flushPiece();
        markup += tok;
        // An end tag or a self-closing <script/> does not enter raw mode.
        if (!tok.startsWith(QLatin1String("</")) && isRawElement(name) && !tok.endsWith(QLatin1String("/>")))
            rawUntil = name;
    }
    // Text after the last token joins the piece unless a raw element is still open, in which case
    // it is markup.
    if (rawUntil.isEmpty())
        piece += html.mid(at);
    else
        markup += html.mid(at);
    flushPiece();
    if (!markup.isEmpty())
        m_parts.append({ markup, false });
}

QStringList HtmlSegments::texts() const
{
    QStringList out;
    for (const Part &part : m_parts) {
        if (part.translatable)
            out << part.text;
    }
    return out;
}

QString HtmlSegments::rebuild(const QStringList &translations) const
{
    // When the count differs from texts(), every piece is kept as it was; otherwise the
    // translations are used in order.
    const bool replace = translations.size() == texts().size();
    QString out;
    int k = 0;
    for (const Part &part : m_parts) {
        if (part.translatable && replace)
            out += translations.at(k++);
        else
            out += part.text;
    }
    return out;
}

QString withBaseAndCharset(const QString &html, const QString &baseUrl)
{
    // Quotes in the address become %22 so they cannot close the href attribute.
    QString base = QStringLiteral("<meta charset=\"utf-8\"><base href=\"%1\">")
                       .arg(QString(baseUrl).replace(QLatin1Char('"'), QStringLiteral("%22")));
    // Matches "<head>" or "<head lang=...>" in any case, but not "<header>", because a blank or
    // ">" must follow the name; when there is no head, the tags go first.
    static const QRegularExpression head(
        QStringLiteral("<head(\\s[^>]*)?>"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(html);
    if (m.hasMatch())
        return html.left(m.capturedEnd()) + base + html.mid(m.capturedEnd());
    return base + html;
}

} // namespace Dravik::Zelmar
