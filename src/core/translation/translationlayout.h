#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Dravik::Translation {

// One line of a text prepared for translation and the part it plays.
struct LayoutLine
{
    enum Role {
        Blank, // empty or blanks only: kept as it came, never sent
        Number, // the number line of a subtitle entry: renumbered
        Time, // a readable time line: kept as it came
        Kept, // a line that is neither text nor readable structure: kept as it came
        Text, // part of a segment sent to the engine
    };
    Role role = Blank;
    QString text;
    QString ending; // the line break that followed it in the input ("" for the last line)
    int segment = -1; // for Text lines
    QString lead; // blanks before the text of a plain text line, put back after translation
    QString trail; // blanks after it
    bool startsEntryWithoutGap = false; // a subtitle entry that followed its neighbour without an empty line
    bool numberBefore
        = false; // the time line of an entry that came without a number: one is written before it
};

// A text split into the lines to keep and the segments to translate. A
// subtitle entry's text lines form one segment joined by LF, so the engine
// sees an entry as a unit and no entry merges with its neighbour; each
// non-empty plain text line is a segment of its own.
struct TranslationLayout
{
    bool subtitle = false;
    QList<LayoutLine> lines;
    QStringList segments;
};

// The pieces of a translated text that the caller gets back.
struct AssembledText
{
    QString text;
    int nextNumber = 0; // subtitles: the number after the last renumbered entry
    // Subtitles: the latest time any entry's time line shows, in whatever
    // form it was written (broken time lines included), so that an entry
    // added after the file's end never covers one of its subtitles.
    std::optional<qint64> latestMs;
    // Subtitles: a standard time line ending at latestMs ("" without one),
    // for the entry added after the last subtitle: the line that showed it,
    // its position coordinates left out.
    QString lastTimeLine;
};

// Reads SRT text loosely: LF, CR LF or CR, a byte order mark, entries without
// a number, broken time lines, entries not separated by an empty line, and
// trailing blank lines. Never fails: what cannot be told apart is kept.
TranslationLayout layoutSubtitles(const QString &text);

// Plain text: each line with text is one segment; empty lines stay empty.
TranslationLayout layoutPlainText(const QString &text);

// Puts the translated segments (same number and order as layout.segments)
// back into the layout. Subtitles: every entry (also one that came without
// its number line or its time line) numbered from nextNumber, time lines
// kept as they came, every line ending in CR LF. Plain text: the line structure and line breaks of
// the input, one output line per input line.
AssembledText assembleTranslation(
    const TranslationLayout &layout, const QStringList &translations, int nextNumber);

} // namespace Dravik::Translation
