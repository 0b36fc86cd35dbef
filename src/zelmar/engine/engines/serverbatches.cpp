/*
 * Converts segments to and from the HTML a server accepts, splits over-long segments at natural
 * breaks, and packs the pieces into size-limited requests. translateInRequests drives all of it.
 * Each segment with a letter or digit is split by splitToLimit, which relies on cutPoint. The
 * pieces are sent through the caller's send, and each answer's count is checked. Each segment's
 * translated pieces are then rejoined with the original joiners and passed with the source to
 * ApertiumStream::tidy. Segments without words come back unchanged.
 */
#include "engine/engines/serverbatches.h"

#include "engine/engines/apertiumstream.h"

#include <QRegularExpression>

namespace Dravik::Zelmar::ServerBatches {

namespace {

const QRegularExpression &tagPattern()
{
    // A '<' or '</' followed by a letter, then anything but angle brackets or line feeds up to
    // '>', counts as a tag. So "<font color=red>" is a tag, while "x<3>" and "a < b" stay text.
    static const QRegularExpression pattern(QStringLiteral("</?[A-Za-z][^<>\\n]*>"));
    return pattern;
}

bool hasWords(const QString &segment)
{
    // Whitespace or punctuation alone never reaches a server.
    return std::any_of(segment.begin(), segment.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

QString escapeText(QStringView text)
{
    QString out;
    // Only a starting size: each escaped character grows the text.
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'&')
            out += QStringLiteral("&amp;");
        else if (c == u'<')
            out += QStringLiteral("&lt;");
        else if (c == u'>')
            out += QStringLiteral("&gt;");
        else if (c == u'\0')
            continue; // servers cut the text at a NUL
        else
            out += c;
    }
    return out;
}

// The longest prefix of text within the limit that ends at one of the break
// points, tried from the strongest break to none.
qsizetype cutPoint(const QString &text, int limit, const std::function<int(const QString &)> &measure)
{
    // The largest prefix length that fits, found by halving.
    qsizetype low = 1;
    // The search assumes measure grows with length. Because low starts at 1, even a first
    // character over the limit comes back as a one-character prefix.
    qsizetype high = text.size();
    while (low < high) {
        // Rounding mid up keeps the loop moving when low and high are one apart: with low 4 and
        // high 5, mid is 5, not 4.
        const qsizetype mid = (low + high + 1) / 2;
        if (measure(text.left(mid)) <= limit)
            low = mid;
        else
            high = mid - 1;
    }
    const qsizetype fits = low;
    const QStringView head = QStringView(text).left(fits);
    for (const QString &breakAt : { QStringLiteral("\n"), QStringLiteral(". "), QStringLiteral("? "),
             QStringLiteral("! "), QStringLiteral(" ") }) {
        const qsizetype at = head.lastIndexOf(breakAt);
        // at > 0 skips a break at the very start, which would give an empty piece. For ". " the
        // cut falls after the period, so "Hi. There" cuts at 3 and keeps "Hi."; for a
        // one-character break the cut falls before it.
        if (at > 0)
            return at + (breakAt.size() > 1 ? 1 : 0);
    }
    // No break point fits, so the cut lands at the longest fitting prefix, possibly inside a word.
    return fits;
}

} // namespace

bool hasTags(const QString &segment)
{
    return segment.contains(tagPattern());
}

QString toHtml(const QString &segment)
{
    QString out;
    qsizetype last = 0;
    auto matches = tagPattern().globalMatch(segment);
    while (matches.hasNext()) {
        const auto match = matches.next();
        // Text between tags is escaped and the tags are copied unchanged, so "<i>a&b</i>" becomes
        // "<i>a&amp;b</i>".
        out += escapeText(QStringView(segment).mid(last, match.capturedStart() - last));
        out += match.capturedView();
        last = match.capturedEnd();
    }
    out += escapeText(QStringView(segment).mid(last));
    return out;
}

QString fromHtml(const QString &html)
{
    // Only these names and numeric references are decoded; any other, such as "&eacute;", stays as
    // written.
    static const QRegularExpression entity(
        QStringLiteral("&(#[0-9]+|#[xX][0-9a-fA-F]+|amp|lt|gt|quot|apos|nbsp);"));
    QString out;
    qsizetype last = 0;
    auto matches = entity.globalMatch(html);
    while (matches.hasNext()) {
        const auto match = matches.next();
        out += QStringView(html).mid(last, match.capturedStart() - last);
        const QString name = match.captured(1);
        if (name == QLatin1String("amp"))
            out += u'&';
        else if (name == QLatin1String("lt"))
            out += u'<';
        else if (name == QLatin1String("gt"))
            out += u'>';
        else if (name == QLatin1String("quot"))
            out += u'"';
        else if (name == QLatin1String("apos"))
            out += u'\'';
        else if (name == QLatin1String("nbsp"))
            out += QChar(0xA0);
        else {
            const bool hex = name.size() > 1 && (name.at(1) == u'x' || name.at(1) == u'X');
            bool ok = false;
            const uint code = hex ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
            // A number that fails to parse, is zero, or lies past U+10FFFF keeps its original
            // entity text.
            if (ok && code > 0 && code <= 0x10FFFF)
                out += QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
            else
                out += match.capturedView();
        }
        last = match.capturedEnd();
    }
    out += QStringView(html).mid(last);
    return out;
}

SplitText splitToLimit(const QString &text, int limit, const std::function<int(const QString &)> &measure)
{
    SplitText split;
    QString rest = text;
    // Each pass removes at least one character, since cutPoint returns at least 1. The size check
    // ends the loop when one character still measures over the limit.
    while (measure(rest) > limit && rest.size() > 1) {
        const qsizetype cut = cutPoint(rest, limit, measure);
        // The break character itself goes into the joiner.
        qsizetype next = cut;
        // Spaces and line feeds right after the cut move into the joiner. So "a b" cut at 1 gives
        // pieces "a" and "b" with joiner " ".
        while (next < rest.size() && (rest.at(next) == u' ' || rest.at(next) == u'\n'))
            ++next;
        split.pieces.append(rest.left(cut));
        split.joiners.append(rest.mid(cut, next - cut));
        rest = rest.mid(next);
    }
    split.pieces.append(rest);
    return split;
}

Result<QStringList> translateInRequests(const QStringList &segments, int limit, int maxPerRequest,
    const std::function<int(const QString &)> &measure, const SendRequest &send,
    const TranslateControl &control)
{
    // Every piece to send, with the segment it belongs to.
    QList<SplitText> splits;
    // pieces and owner run in step: owner[k] is the index of the segment that piece k came from.
    QStringList pieces;
    QList<int> owner;
    for (int i = 0; i < segments.size(); ++i) {
        SplitText split;
        // A segment without words keeps an empty SplitText, which marks it to be copied back
        // without being sent.
        if (hasWords(segments.at(i))) {
            split = splitToLimit(segments.at(i), limit, measure);
            for (const QString &piece : std::as_const(split.pieces)) {
                pieces.append(piece);
                owner.append(i);
            }
        }
        splits.append(split);
    }

    QStringList translated;
    translated.reserve(pieces.size());
    auto report = [&] {
        if (control.progress) {
            // The segment owning the first untranslated piece counts as not done. With pieces
            // owned by 0, 0 and 1 and two translated, progress is 1 of 2.
            const int done
                = translated.size() < owner.size() ? owner.at(translated.size()) : int(segments.size());
            control.progress(done, int(segments.size()));
        }
    };
    report();
    qsizetype next = 0;
    while (next < pieces.size()) {
        if (control.cancelled && control.cancelled())
            return makeError(Error::Cancelled, QStringLiteral("the translation was cancelled"));
        QStringList request;
        int size = 0;
        while (next < pieces.size() && request.size() < maxPerRequest) {
            const int pieceSize = measure(pieces.at(next));
            // A piece always goes into an empty request, so one piece over the limit is sent alone
            // instead of stalling the loop.
            if (!request.isEmpty() && size + pieceSize > limit)
                break;
            request.append(pieces.at(next));
            size += pieceSize;
            ++next;
        }
        auto answer = send(request);
        if (!answer)
            return answer.error();
        // A wrong count fails the whole run, since the pieces could no longer be matched to their
        // segments.
        if (answer->size() != request.size())
            return makeError(Error::Server,
                QStringLiteral("the server returned %1 translations for %2 texts")
                    .arg(answer->size())
                    .arg(request.size()));
        translated += *answer;
        report();
    }

    QStringList result;
    result.reserve(segments.size());
    qsizetype at = 0;
    // at walks the translations in the order the pieces were queued, so each segment takes its own
    // pieces back in sequence.
    for (int i = 0; i < segments.size(); ++i) {
        const SplitText &split = splits.at(i);
        if (split.pieces.isEmpty()) {
            result.append(segments.at(i));
            continue;
        }
        QString joined;
        for (qsizetype k = 0; k < split.pieces.size(); ++k) {
            // joiners[k - 1] is the text that stood between pieces k - 1 and k in the source.
            if (k > 0)
                joined += split.joiners.at(k - 1);
            joined += translated.at(at++);
        }
        result.append(ApertiumStream::tidy(segments.at(i), joined));
    }
    return result;
}

} // namespace Dravik::Zelmar::ServerBatches
