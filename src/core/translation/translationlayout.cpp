#include "translation/translationlayout.h"

#include "translation/subtitlelines.h"

namespace Dravik::Translation {

namespace {

struct RawLine
{
    QString text;
    QString ending;
};

QList<RawLine> splitLines(const QString &input)
{
    // Byte-order marks at the start are no text; files joined or saved twice
    // by other programs can carry several.
    qsizetype marks = 0;
    while (marks < input.size() && input.at(marks) == QChar(0xFEFF))
        ++marks;
    const QString text = input.mid(marks);
    QList<RawLine> lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        qsizetype endLength = 1;
        if (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
            endLength = 2;
        // CR CR LF comes from converting line breaks twice; it is one break, not an empty line.
        else if (c == QLatin1Char('\r') && i + 2 < size && text.at(i + 1) == QLatin1Char('\r')
            && text.at(i + 2) == QLatin1Char('\n'))
            endLength = 3;
        lines.append({ text.mid(start, i - start), text.mid(i, endLength) });
        i += endLength - 1;
        start = i + 1;
    }
    if (start < size)
        lines.append({ text.mid(start), QString() });
    return lines;
}

LayoutLine makeLine(const RawLine &raw)
{
    LayoutLine line;
    line.text = raw.text;
    line.ending = raw.ending;
    return line;
}

bool isBlank(const QString &line)
{
    return line.trimmed().isEmpty();
}

// Splits a run of non-blank lines where a new entry visibly starts: a number
// followed by a time line, or a time line not preceded by a number.
QList<QList<int>> splitEntries(const QList<RawLine> &lines, int from, int to)
{
    QList<QList<int>> entries;
    QList<int> current;
    for (int i = from; i < to; ++i) {
        const bool startsEntry = i > from
            && ((isNumberLine(lines[i].text) && i + 1 < to && isTimeLike(lines[i + 1].text))
                || (isTimeLike(lines[i].text) && !isNumberLine(lines[i - 1].text)));
        if (startsEntry && !current.isEmpty()) {
            entries.append(current);
            current.clear();
        }
        current.append(i);
    }
    if (!current.isEmpty())
        entries.append(current);
    return entries;
}

// A time line is written back exactly as it came: readers differ in how
// they take short fractions, and what follows the times (position
// coordinates and their spacing) is read by some of them.
void addTimeLine(LayoutLine &line)
{
    line.role = parseTimeLine(line.text) ? LayoutLine::Time : LayoutLine::Kept;
}

} // namespace

TranslationLayout layoutSubtitles(const QString &text)
{
    TranslationLayout layout;
    layout.subtitle = true;
    const QList<RawLine> raw = splitLines(text);
    for (const RawLine &line : raw)
        layout.lines.append(makeLine(line));

    const int count = int(raw.size());
    int i = 0;
    while (i < count) {
        if (isBlank(raw[i].text)) {
            layout.lines[i].text.clear();
            ++i;
            continue;
        }
        int end = i;
        while (end < count && !isBlank(raw[end].text))
            ++end;
        bool firstOfRun = true;
        for (const QList<int> &entry : splitEntries(raw, i, end)) {
            layout.lines[entry[0]].startsEntryWithoutGap = !firstOfRun;
            firstOfRun = false;
            int first = 0;
            const int n = int(entry.size());
            if (n > 1 && isNumberLine(raw[entry[0]].text) && isTimeLike(raw[entry[1]].text)) {
                layout.lines[entry[0]].role = LayoutLine::Number;
                addTimeLine(layout.lines[entry[1]]);
                first = 2;
            } else if (isTimeLike(raw[entry[0]].text)) {
                // An entry without its number line gets one, so that the
                // numbering runs on without gaps.
                addTimeLine(layout.lines[entry[0]]);
                layout.lines[entry[0]].numberBefore = true;
                first = 1;
            } else if (isNumberLine(raw[entry[0]].text)) {
                // A number without a time line: the entry is broken, but it
                // is one, and takes its place in the numbering so that no
                // two entries come out with one number.
                layout.lines[entry[0]].role = LayoutLine::Number;
                first = 1;
            }
            if (first >= n)
                continue;
            QStringList segmentLines;
            const int segment = int(layout.segments.size());
            for (int k = first; k < n; ++k) {
                LayoutLine &line = layout.lines[entry[k]];
                line.role = LayoutLine::Text;
                line.segment = segment;
                segmentLines.append(line.text);
            }
            layout.segments.append(segmentLines.join(QLatin1Char('\n')));
        }
        i = end;
    }
    return layout;
}

TranslationLayout layoutPlainText(const QString &text)
{
    TranslationLayout layout;
    for (const RawLine &raw : splitLines(text)) {
        LayoutLine line = makeLine(raw);
        if (!isBlank(raw.text)) {
            qsizetype begin = 0;
            qsizetype end = raw.text.size();
            while (raw.text.at(begin).isSpace())
                ++begin;
            while (raw.text.at(end - 1).isSpace())
                --end;
            line.role = LayoutLine::Text;
            line.lead = raw.text.left(begin);
            line.trail = raw.text.mid(end);
            line.segment = int(layout.segments.size());
            layout.segments.append(raw.text.mid(begin, end - begin));
        }
        layout.lines.append(line);
    }
    return layout;
}

AssembledText assembleTranslation(
    const TranslationLayout &layout, const QStringList &translations, int nextNumber)
{
    AssembledText result;
    result.nextNumber = nextNumber;
    const QString crlf = QStringLiteral("\r\n");
    auto translationOf = [&](int segment) {
        const QString translated = segment < translations.size() ? translations.at(segment) : QString();
        // An empty answer for a text would lose the text; keep the original instead.
        return translated.trimmed().isEmpty() ? layout.segments.at(segment) : translated;
    };

    if (!layout.subtitle) {
        for (const LayoutLine &line : layout.lines) {
            if (line.role == LayoutLine::Text) {
                QString translated = translationOf(line.segment);
                translated.replace(QLatin1String("\r\n"), QLatin1String(" "));
                translated.replace(QLatin1Char('\n'), QLatin1Char(' '));
                translated.replace(QLatin1Char('\r'), QLatin1Char(' '));
                result.text += line.lead + translated.trimmed() + line.trail;
            } else {
                result.text += line.text;
            }
            result.text += line.ending;
        }
        return result;
    }

    int lastSegment = -1;
    qint64 latestStartMs = 0;
    for (const LayoutLine &line : layout.lines) {
        // Entries that ran together get the empty line a player needs between them.
        if (line.startsEntryWithoutGap)
            result.text += crlf;
        if (line.numberBefore)
            result.text += QString::number(result.nextNumber++) + crlf;
        switch (line.role) {
        case LayoutLine::Number:
            result.text += QString::number(result.nextNumber++) + crlf;
            break;
        case LayoutLine::Time:
        case LayoutLine::Kept:
            if (const std::optional<qint64> latest = latestTimeMs(line.text);
                latest && (!result.latestMs || *latest >= *result.latestMs)) {
                result.latestMs = latest;
                const std::optional<TimeLine> time = parseTimeLine(line.text);
                latestStartMs = time && time->endMs == *latest ? time->startMs : *latest;
            }
            result.text += line.text + crlf;
            break;
        case LayoutLine::Blank:
            result.text += line.text + crlf;
            break;
        case LayoutLine::Text: {
            if (line.segment == lastSegment)
                break;
            lastSegment = line.segment;
            QString translated = translationOf(line.segment);
            translated.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            translated.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            // An empty line inside an entry would end it early for a player.
            for (const QString &part : translated.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                if (!part.trimmed().isEmpty())
                    result.text += part + crlf;
            }
            break;
        }
        }
    }
    if (result.latestMs)
        result.lastTimeLine = formatTimeLine({ latestStartMs, *result.latestMs, {} });
    return result;
}

} // namespace Dravik::Translation
