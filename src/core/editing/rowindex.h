#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace Dravik::Editing {

// The lines of one subtitle text that matter for keeping two boxes on the
// same entry: the time lines (lines holding " --> ") in order, and every
// line's head (its first 12 characters, the start time of a time line) for
// finding the line that starts with a given time. Built once per text, so
// that a look-up costs a binary search or a hash probe instead of a scan.
class RowIndex
{
public:
    static constexpr int HeadLength = 12;

    struct TimeLine
    {
        int line = 0; // 0-based logical line (the text split at line breaks)
        QString head;
    };

    // True when the line is a time line.
    static bool isTimeLine(QStringView line);

    // Lines must be added in order, numbered from 0.
    void clear();
    void addLine(int line, QStringView text);
    // Splits at CR LF, LF or CR and adds every line.
    static RowIndex fromText(QStringView text);

    int lineCount() const { return m_lineCount; }
    const QList<TimeLine> &timeLines() const { return m_timeLines; }
    bool hasTimeLines() const { return !m_timeLines.isEmpty(); }

    // The first time line at or after line from.
    std::optional<TimeLine> timeLineFrom(int from) const;
    // The first line, in order, whose head equals head and whose number is
    // not except.
    std::optional<int> lineWithHead(QStringView head, int except = -1) const;
    // The first time line whose head equals head.
    std::optional<int> timeLineWithHead(QStringView head) const;

private:
    QList<TimeLine> m_timeLines;
    QHash<QString, QList<int>> m_heads;
    QHash<QString, int> m_firstTimeLine;
    int m_lineCount = 0;
};

} // namespace Dravik::Editing
