/*
 * Turns marked-up subtitle text into text an engine can handle, and back again. protectSpans
 * replaces each given span with a numbered self-closing tag and stores the original markup under
 * that index. restoreSpans takes the translation with the same ProtectedText and maps every tag
 * back through its index. hasWords lets callers skip segments that hold only placeholders, spaces
 * and punctuation. All three share placeholderPattern, so any tag form that is accepted on the way
 * back is also protected on the way in.
 */
#include "subtitle/markup.h"

#include <QRegularExpression>

#include <algorithm>

namespace Dravik::Subtitle {

namespace {

// Group 1 holds the slash of a closing form. Group 2 holds the index, at most six digits.
const QRegularExpression &placeholderPattern()
{
    // Also the forms an HTML engine gives back: "<k0>", "</k0>", "<k0 />".
    static const QRegularExpression pattern(QStringLiteral(R"(<\s*(/?)\s*k(\d{1,6})\s*/?\s*>)"));
    return pattern;
}

QString placeholder(qsizetype index)
{
    return QStringLiteral("<k%1/>").arg(index);
}

} // namespace

ProtectedText protectSpans(QStringView text, QList<Span> spans)
{
    // Text in the source that already looks like a placeholder becomes a span as well, so it is
    // stored as markup and restored verbatim.
    for (auto it = placeholderPattern().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        spans.append({ match.capturedStart(), match.capturedEnd() });
    }
    // The appended matches and the caller's spans arrive unordered. The merge loop needs them
    // sorted by begin so it can walk left to right.
    std::sort(spans.begin(), spans.end(), [](const Span &a, const Span &b) { return a.begin < b.begin; });

    ProtectedText result;
    result.text.reserve(text.size());
    qsizetype at = 0;
    for (qsizetype i = 0; i < spans.size();) {
        const qsizetype begin = std::max(spans.at(i).begin, at);
        qsizetype end = std::max(spans.at(i).end, begin);
        ++i;
        // Touching or overlapping spans are one piece of markup.
        while (i < spans.size() && spans.at(i).begin <= end) {
            end = std::max(end, spans.at(i).end);
            ++i;
        }
        // An empty span adds no placeholder.
        if (end == begin)
            continue;
        result.text += text.mid(at, begin - at);
        // The index is the number of markup entries so far, so tags are numbered 0, 1, 2 in text
        // order.
        result.text += placeholder(result.markup.size());
        result.markup.append(text.mid(begin, end - begin).toString());
        at = end;
    }
    result.text += text.mid(at);
    return result;
}

QString restoreSpans(const QString &translated, const ProtectedText &source)
{
    if (source.markup.isEmpty())
        return translated;
    QList<bool> used(source.markup.size(), false);
    QString out;
    out.reserve(translated.size() + 16);
    qsizetype at = 0;
    for (auto it = placeholderPattern().globalMatch(translated); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(translated).mid(at, match.capturedStart() - at);
        at = match.capturedEnd();
        bool ok = false;
        const qsizetype index = match.captured(2).toLongLong(&ok);
        // Some tags are removed without putting markup in their place: a closing form, an index
        // that does not parse, an index out of range, or a second use of an index. The text before
        // such a tag has already been copied.
        if (match.capturedLength(1) > 0 || !ok || index >= source.markup.size() || used.at(index))
            continue;
        used[index] = true;
        out += source.markup.at(index);
    }
    out += QStringView(translated).mid(at);

    QString front;
    // Markup whose tag the engine lost goes in front if the protected source began with that tag,
    // and at the end otherwise. For example, source "<k0/>Hi<k1/>" translated as "Salut" gives
    // markup0 + "Salut" + markup1.
    for (qsizetype i = 0; i < source.markup.size(); ++i) {
        if (used.at(i))
            continue;
        if (source.text.startsWith(placeholder(i)))
            front += source.markup.at(i);
        else
            out += source.markup.at(i);
    }
    return front + out;
}

bool hasWords(QStringView protectedText)
{
    // Only the gaps between placeholders are scanned, so the "k" and the digits inside a tag never
    // count as words.
    qsizetype at = 0;
    for (auto it = placeholderPattern().globalMatch(protectedText); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        for (QChar c : protectedText.mid(at, match.capturedStart() - at)) {
            if (c.isLetterOrNumber())
                return true;
        }
        at = match.capturedEnd();
    }
    for (QChar c : protectedText.mid(at)) {
        if (c.isLetterOrNumber())
            return true;
    }
    return false;
}

} // namespace Dravik::Subtitle
