#include "engine/longsegments.h"

#include <vector>

namespace Dravik::Zelmar::LongSegments {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == QChar(0xA0) || c == QChar(0x3000);
}

bool endsSentence(QChar c)
{
    return c == u'.' || c == u'?' || c == u'!' || c == u';' || c == QChar(0x3002) || c == QChar(0xFF01)
        || c == QChar(0xFF1F);
}

// Where to cut text[from, from + limit): the length of the piece taken. The
// strongest break in the last half of the window wins, then the strongest
// anywhere, then the last place allowed at all.
qsizetype cutLength(QStringView text, qsizetype from, qsizetype limit)
{
    const QStringView window = text.mid(from, limit + 1); // one more: a blank right after the limit counts
    const qsizetype size = std::min(limit, window.size());
    // blocked[i]: a cut at i would fall inside a tag ("<" then a letter or "/",
    // up to its ">"), or a tag still open at the window's end.
    std::vector<char> blocked(size_t(size + 1), 0);
    for (qsizetype j = 0; j + 1 < window.size(); ++j) {
        if (window.at(j) != u'<' || !(window.at(j + 1).isLetter() || window.at(j + 1) == u'/'))
            continue;
        qsizetype k = j + 1;
        while (k < window.size() && window.at(k) != u'>' && window.at(k) != u'<')
            ++k;
        for (qsizetype c = j + 1; c <= std::min(k, size); ++c)
            blocked[size_t(c)] = 1;
        j = k - 1;
    }
    // A cut at i leaves window[0, i) in the piece; window.at(i) starts the rest.
    qsizetype lineBreak = -1;
    qsizetype sentence = -1;
    qsizetype blank = -1;
    qsizetype anywhere = -1;
    for (qsizetype i = size; i > 0; --i) {
        if (blocked[size_t(i)])
            continue;
        const QChar next = i < window.size() ? window.at(i) : QChar();
        const QChar last = window.at(i - 1);
        if (anywhere < 0 && !(last.isHighSurrogate() && next.isLowSurrogate()))
            anywhere = i;
        if (lineBreak < 0 && last == u'\n')
            lineBreak = i;
        if (sentence < 0 && endsSentence(last) && (isBlank(next) || last.unicode() >= 0x3000))
            sentence = i;
        if (blank < 0 && isBlank(next) && !isBlank(last))
            blank = i;
        if (lineBreak >= 0 && sentence >= 0)
            break;
    }
    for (const qsizetype at : { lineBreak, sentence }) {
        if (at >= size / 2)
            return at;
    }
    for (const qsizetype at : { lineBreak, sentence, blank, anywhere }) {
        if (at > 0)
            return at;
    }
    // One tag longer than a whole piece: it has to be cut.
    return size;
}

} // namespace

Split split(const QString &text, qsizetype maxChars)
{
    Split result;
    const QStringView view(text);
    qsizetype from = 0;
    while (text.size() - from > maxChars) {
        const qsizetype length = cutLength(view, from, maxChars);
        qsizetype piece = length;
        // Blanks at the cut belong to the joiner, on both sides.
        while (piece > 0 && isBlank(view.at(from + piece - 1)))
            --piece;
        qsizetype next = from + length;
        while (next < text.size() && isBlank(view.at(next)))
            ++next;
        if (piece == 0)
            piece = length; // a run of blanks longer than a piece stays a piece of its own
        result.pieces.append(view.mid(from, piece).toString());
        result.joiners.append(view.mid(from + piece, next - from - piece).toString());
        from = next;
    }
    result.pieces.append(view.mid(from).toString());
    return result;
}

QString join(const Split &split, const QStringList &translatedPieces)
{
    QString out;
    for (qsizetype i = 0; i < translatedPieces.size(); ++i) {
        if (i > 0)
            out += split.joiners.value(i - 1);
        out += translatedPieces.at(i);
    }
    return out;
}

} // namespace Dravik::Zelmar::LongSegments
