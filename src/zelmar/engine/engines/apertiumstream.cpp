#include "engine/engines/apertiumstream.h"

#include "translation/markupspans.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace Dravik::Zelmar::ApertiumStream {

namespace {

const QString specialCharacters = QStringLiteral("\\[]^$/@<>{}");

// A separator superblank holds '@' and the index; segment superblanks always
// start with '<' (a tag), '{' (a brace block) or a line break, so the two
// cannot be confused.
const QChar separatorMark = u'@';

void appendEscaped(QString &out, QStringView text)
{
    for (QChar c : text) {
        if (specialCharacters.contains(c))
            out += u'\\';
        out += c;
    }
}

void appendSuperblank(QString &out, QStringView content)
{
    out += u'[';
    appendEscaped(out, content);
    out += u']';
}

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

bool isMark(QChar c)
{
    return c == u'*' || c == u'#' || c == u'@';
}

int markIndex(QChar c)
{
    return c == u'*' ? 0 : c == u'#' ? 1 : 2;
}

// The engine's analysis tags that escape into its output when it cannot
// generate a word ("Vas-y." coming back as "Vas-<prn>."): a run of tags
// without blanks or attributes.
const QRegularExpression &engineTagRun()
{
    static const QRegularExpression pattern(QStringLiteral(R"((?:<[^<>\s/"'=]+>)+)"));
    return pattern;
}

// A mark character standing before a word (not inside one) in a text.
bool marksWordAt(QStringView text, qsizetype i)
{
    return isMark(text.at(i)) && i + 1 < text.size() && text.at(i + 1).isLetterOrNumber()
        && (i == 0 || !text.at(i - 1).isLetterOrNumber());
}

// How often each mark character stands before a word.
std::array<int, 3> wordMarkCounts(QStringView text)
{
    std::array<int, 3> counts {};
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (marksWordAt(text, i))
            ++counts[size_t(markIndex(text.at(i)))];
    }
    return counts;
}

// Takes out what the engine marks words with: '*' (unknown), '#' (could not
// be generated) and '@' (could not be transferred) before a word, and
// stray analysis tags with the mark before them. The user's own text stays:
// marks before words when the translation has no more of them than the
// source (a translated "*sigh*"), else those the source has before the same
// word; a mark inside a word (mail@example.com) unless the source has no
// such character at all; and tags the source holds.
QString withoutEngineMarks(const QString &source, const QString &translation)
{
    QString out;
    out.reserve(translation.size());
    const auto &tags = engineTagRun();
    const std::array<int, 3> sourceMarks = wordMarkCounts(source);
    const std::array<int, 3> translationMarks = wordMarkCounts(translation);
    const qsizetype n = translation.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = translation.at(i);
        const bool marked = isMark(c) && i + 1 < n;
        if (c == u'<' || (marked && translation.at(i + 1) == u'<')) {
            const qsizetype at = c == u'<' ? i : i + 1;
            const auto match = tags.match(translation, at, QRegularExpression::NormalMatch,
                QRegularExpression::AnchorAtOffsetMatchOption);
            if (match.hasMatch()) {
                bool foreign = true;
                static const QRegularExpression oneTag(QStringLiteral("<[^<>]+>"));
                for (auto it = oneTag.globalMatch(match.capturedView()); it.hasNext();) {
                    if (source.contains(it.next().capturedView()))
                        foreign = false;
                }
                if (foreign) {
                    i = match.capturedEnd() - 1;
                    continue;
                }
            }
        }
        if (marksWordAt(translation, i)) {
            const auto mark = size_t(markIndex(c));
            qsizetype end = i + 1;
            while (end < n && translation.at(end).isLetterOrNumber())
                ++end;
            if (translationMarks[mark] > sourceMarks[mark]
                && !source.contains(QStringView(translation).mid(i, end - i)))
                continue;
        } else if (marked && translation.at(i + 1).isLetterOrNumber() && !source.contains(c)) {
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace

QString encodeSegment(const QString &segment)
{
    QString out;
    out.reserve(segment.size() + segment.size() / 8 + 8);
    // Tags and override blocks travel in superblanks: the engine passes them
    // untouched and keeps them where they stood among the words.
    const QList<Translation::MarkupSpan> spans = Translation::markupSpans(segment);
    qsizetype nextSpan = 0;
    qsizetype i = 0;
    const qsizetype n = segment.size();
    while (i < n) {
        if (nextSpan < spans.size() && spans.at(nextSpan).start == i) {
            const Translation::MarkupSpan &span = spans.at(nextSpan++);
            QString content = segment.mid(span.start, span.length);
            content.remove(QChar(0));
            appendSuperblank(out, content);
            i += span.length;
            continue;
        }
        const QChar c = segment.at(i);
        // A NUL would end the block early; a damaged file may carry one.
        if (c == u'\0') {
            ++i;
            continue;
        }
        if (isLineBreak(c)) {
            qsizetype end = i;
            while (end < n && isLineBreak(segment.at(end)))
                ++end;
            appendSuperblank(out, QStringView(segment).mid(i, end - i));
            i = end;
            continue;
        }
        appendEscaped(out, QStringView(segment).mid(i, 1));
        ++i;
    }
    return out;
}

QString encodeBlock(const QStringList &segments)
{
    QString out;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (i > 0) {
            out += u'[';
            out += u'\\';
            out += separatorMark;
            out += QString::number(i - 1);
            out += u']';
        }
        out += encodeSegment(segments.at(i));
        // A full stop followed by an empty superblank ends a sentence for the
        // engine without being text: words of one segment cannot be reordered
        // into the next, and the stop is dropped again on the way back.
        out += QStringLiteral(".[]");
    }
    return out;
}

std::optional<QStringList> decodeBlock(const QString &output, int segmentCount)
{
    QStringList pieces;
    QString current;
    int expectedSeparator = 0;
    const qsizetype n = output.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = output.at(i);
        if (c == u'\\' && i + 1 < n) {
            current += output.at(i + 1);
            i += 2;
            continue;
        }
        if (c == u'[') {
            // A word-bound blank "[[...]]" carries markup metadata only.
            if (i + 1 < n && output.at(i + 1) == u'[') {
                const qsizetype close = output.indexOf(QStringLiteral("]]"), i + 2);
                i = close < 0 ? n : close + 2;
                continue;
            }
            QString content;
            qsizetype j = i + 1;
            while (j < n && output.at(j) != u']') {
                if (output.at(j) == u'\\' && j + 1 < n)
                    ++j;
                content += output.at(j);
                ++j;
            }
            i = j + 1;
            if (content.startsWith(separatorMark)) {
                bool ok = false;
                const int index = content.mid(1).toInt(&ok);
                if (!ok || index != expectedSeparator)
                    return std::nullopt;
                ++expectedSeparator;
                pieces.append(current);
                current.clear();
            } else {
                current += content;
            }
            continue;
        }
        if (c == u'.') {
            // Our sentence break; some chains put a blank between its stop and its superblank.
            qsizetype j = i + 1;
            while (j < n && output.at(j) == u' ')
                ++j;
            if (QStringView(output).mid(j, 2) == QLatin1String("[]")) {
                i = j + 2;
                continue;
            }
        }
        if (c == u']' || c == u'\0') {
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    pieces.append(current);
    if (pieces.size() != segmentCount)
        return std::nullopt;
    return pieces;
}

QString tidy(const QString &source, const QString &translation)
{
    QString out = withoutEngineMarks(source, translation);

    const auto lines = source.split(u'\n');
    const bool sourceHasDoubleSpace = source.contains(QStringLiteral("  "));
    const bool sourceLinesPadded = std::any_of(lines.begin(), lines.end(),
        [](const QString &line) { return line.startsWith(u' ') || line.endsWith(u' '); });
    if (!sourceHasDoubleSpace) {
        static const QRegularExpression spaces(QStringLiteral(" {2,}"));
        out.replace(spaces, QStringLiteral(" "));
    }
    if (!sourceLinesPadded) {
        QStringList outLines = out.split(u'\n');
        for (QString &line : outLines) {
            qsizetype start = 0;
            while (start < line.size() && line.at(start) == u' ')
                ++start;
            qsizetype end = line.size();
            while (end > start && line.at(end - 1) == u' ')
                --end;
            line = line.mid(start, end - start);
        }
        out = outLines.join(u'\n');
    }
    // Tags keep the space the source had beside them: "<i> Hola</i>" reads badly.
    static const QRegularExpression spaceAfterOpenTag(QStringLiteral("(<[A-Za-z][^<>]*>) +"));
    static const QRegularExpression spaceBeforeCloseTag(QStringLiteral(" +(</[A-Za-z][^<>]*>)"));
    if (!source.contains(spaceAfterOpenTag))
        out.replace(spaceAfterOpenTag, QStringLiteral("\\1"));
    if (!source.contains(spaceBeforeCloseTag))
        out.replace(spaceBeforeCloseTag, QStringLiteral("\\1"));
    return out;
}

} // namespace Dravik::Zelmar::ApertiumStream
