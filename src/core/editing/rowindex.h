#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace Dravik::Editing {

// The lines of one subtitle text that matter for keeping two boxes on the
// same entry: the time lines (lines holding " --> ", and SubStation Alpha's
// Dialogue lines) in order, and a 32-bit hash of every line's head (its first
// 12 characters, the start time of a time line; a Dialogue line's runs
// through its start time). The index keeps no text: a look-up scans the
// hashes, a few bytes per line, and reads the lines whose hash matches from
// the text itself (Lines), so a large text's index costs 4 bytes a line plus
// 4 a time line.
class RowIndex
{
public:
    static constexpr int HeadLength = 12;

    // The text the index was built from, read one line at a time.
    class Lines
    {
    public:
        virtual ~Lines() = default;
        // Logical line n (0-based), without its line break.
        virtual QString line(int n) const = 0;
    };

    // The lines of a text split at CR LF, LF or CR.
    class TextLines : public Lines
    {
    public:
        explicit TextLines(QStringView text);
        QString line(int n) const override { return m_lines.value(n).toString(); }
        const QList<QStringView> &views() const { return m_lines; }

    private:
        QList<QStringView> m_lines;
    };

    struct TimeLine
    {
        int line = 0; // 0-based logical line (the text split at line breaks)
        QString head;
    };

    // True when the line is a time line.
    static bool isTimeLine(QStringView line);
    // What a line is found by: an event's start, or its first characters.
    static QStringView headOf(QStringView line);

    // Lines must be added in order, numbered from 0.
    void clear();
    void addLine(int line, QStringView text);
    // Room for lines to be added, so that a large index grows once.
    void reserve(int lines);
    // Every line of a text.
    static RowIndex fromText(const TextLines &lines);

    // An edit of the text: lines [first, first + removed) became lines (in
    // order, numbered from first), and the lines after them moved along.
    // Costs a pass over the index's arrays, never a read of the text.
    void replaceLines(int first, int removed, const QList<QStringView> &lines);

    int lineCount() const { return int(m_hashes.size()); }
    int timeLineCount() const { return int(m_timeLines.size()); }
    bool hasTimeLines() const { return !m_timeLines.empty(); }

    // The first time line at or after line from, with its head read from text.
    std::optional<TimeLine> timeLineFrom(int from, const Lines &text) const;
    // The first line, in order, whose head equals head and whose number is
    // not except.
    std::optional<int> lineWithHead(QStringView head, const Lines &text, int except = -1) const;
    // The first time line whose head equals head.
    std::optional<int> timeLineWithHead(QStringView head, const Lines &text) const;

    // The hash a head is found by.
    static quint32 hashOfHead(QStringView head);

private:
    static quint32 hashOf(QStringView line);

    // The head hash of every line, by line number.
    std::vector<quint32> m_hashes;
    // The time lines' numbers, ascending.
    std::vector<int> m_timeLines;
};

} // namespace Dravik::Editing
