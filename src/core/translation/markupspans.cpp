#include "translation/markupspans.h"

#include <QRegularExpression>

#include <optional>

namespace Dravik::Translation {

namespace {

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// The end (one past '}') of the brace block opening at `at`, if it closes on
// its own line without another brace opening first.
std::optional<qsizetype> blockEnd(QStringView text, qsizetype at)
{
    for (qsizetype i = at + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'}')
            return i + 1;
        if (c == u'{' || isLineBreak(c))
            return std::nullopt;
    }
    return std::nullopt;
}

// The drawing scale a block sets, when it sets one: the last "\pN" in it
// counts, as the last of two settings wins.
std::optional<int> drawingScale(QStringView block)
{
    static const QRegularExpression scale(QStringLiteral(R"(\\p(\d+))"));
    std::optional<int> value;
    for (auto it = scale.globalMatch(block); it.hasNext();)
        value = it.next().capturedView(1).toInt();
    return value;
}

} // namespace

QList<MarkupSpan> markupSpans(QStringView text)
{
    static const QRegularExpression tag(QStringLiteral("</?[A-Za-z][^<>\\n]*>"));
    QList<MarkupSpan> spans;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == u'<') {
            const auto match = tag.match(
                text, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
            if (match.hasMatch()) {
                spans.append({ i, match.capturedLength() });
                i += match.capturedLength();
                continue;
            }
        } else if (c == u'{') {
            if (const std::optional<qsizetype> end = blockEnd(text, i)) {
                qsizetype spanEnd = *end;
                const std::optional<int> scale = drawingScale(text.sliced(i, *end - i));
                if (scale && *scale != 0) {
                    // The drawing runs on to the block that sets the scale back to 0.
                    spanEnd = n;
                    for (qsizetype k = *end; k < n; ++k) {
                        if (text.at(k) != u'{')
                            continue;
                        const std::optional<qsizetype> close = blockEnd(text, k);
                        if (close && drawingScale(text.sliced(k, *close - k)) == 0) {
                            spanEnd = *close;
                            break;
                        }
                    }
                }
                spans.append({ i, spanEnd - i });
                i = spanEnd;
                continue;
            }
        }
        ++i;
    }
    return spans;
}

} // namespace Dravik::Translation
