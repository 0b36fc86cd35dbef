/*
 * Line-level helpers for subtitle text. They test for blank lines and leading keywords, find the
 * line-break style a text uses, and split a translation into its non-blank LF lines.
 * TrailingBreaks is a stateful filter for text that arrives in pieces: each pass call writes the
 * body of its piece and holds that piece's trailing breaks until the next call, release or drop.
 */
#include "subtitle/textlines.h"

#include "text/linebreaks.h"

#include <QStringList>

namespace Dravik::Subtitle {

bool isBlankLine(QStringView line)
{
    for (QChar c : line) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

bool startsWithWord(QStringView line, QLatin1String word, QLatin1String after)
{
    if (!line.startsWith(word, Qt::CaseInsensitive))
        return false;
    // When the word fills the line, or after is empty, nothing after the word is checked. So
    // "WEBVTT x" passes (' ' is in " \t") but "WEBVTTX" fails.
    if (line.size() == word.size() || after.size() == 0)
        return true;
    const QChar next = line.at(word.size());
    return next == u'\n' || next == u'\r' || after.contains(next);
}

QString firstLineBreak(QStringView text, const QString &fallback)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\n')
            return QStringLiteral("\n");
        // A CR counts as "\r\n" only when an LF follows it directly.
        if (text.at(i) == u'\r')
            return i + 1 < text.size() && text.at(i + 1) == u'\n' ? QStringLiteral("\r\n")
                                                                  : QStringLiteral("\r");
    }
    return fallback;
}

QStringList translatedLines(const QString &translation)
{
    // Every break is an LF before the split, so splitting on '\n' alone finds all lines.
    const QString text = Text::toLineFeeds(translation);
    QStringList lines;
    for (const QString &line : text.split(u'\n')) {
        if (!isBlankLine(line))
            lines.append(line);
    }
    return lines;
}

QString TrailingBreaks::pass(const QString &text)
{
    qsizetype keep = text.size();
    if (m_kind == Kind::CrLfPairs) {
        // Only whole CR LF pairs are held: "a\r\n\r\n" writes "a", while "a\n\r\n" holds just the
        // last pair.
        while (keep >= 2 && text.at(keep - 2) == u'\r' && text.at(keep - 1) == u'\n')
            keep -= 2;
    } else {
        while (keep >= 1 && (text.at(keep - 1) == u'\r' || text.at(keep - 1) == u'\n'))
            --keep;
    }
    // A piece made only of breaks adds to the held run and writes nothing.
    if (keep == 0) {
        m_held += text;
        return {};
    }
    // The output is the earlier held run followed by this piece's body. This piece's own trailing
    // breaks become the new held run. With "\n" held, pass("b\n\n") returns "\nb" and holds
    // "\n\n".
    QString out = std::exchange(m_held, text.mid(keep));
    out += QStringView(text).left(keep);
    return out;
}

} // namespace Dravik::Subtitle
