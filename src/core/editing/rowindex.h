#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <optional>
#include <vector>

namespace Dravik::Editing {

// The lines of one subtitle text that matter for keeping two boxes on the
// same entry: the time lines (lines holding " --> ", and SubStation Alpha's
// Dialogue lines) in order, and every line's head (its first 12 characters,
// the start time of a time line; a Dialogue line's runs through its start
// time), by its hash, for finding the line that starts with a given time. Built once per text, so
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
    // Room for lines to be added, so that a large index grows once.
    void reserve(int lines) { m_byHash.reserve(std::size_t(std::max(lines, 0))); }
    // Splits at CR LF, LF or CR and adds every line.
    static RowIndex fromText(QStringView text);

    // An edit of the text: lines [first, first + removed) became lines (in
    // order, numbered from first), and the lines after them moved along.
    // Costs a pass over the index's arrays, never a read of the text.
    void replaceLines(int first, int removed, const QList<QStringView> &lines);

    int lineCount() const { return m_lineCount; }
    int timeLineCount() const { return int(m_timeLines.size()); }
    bool hasTimeLines() const { return !m_timeLines.empty(); }

    // The first time line at or after line from.
    std::optional<TimeLine> timeLineFrom(int from) const;
    // The first line, in order, whose head equals head and whose number is
    // not except.
    std::optional<int> lineWithHead(QStringView head, int except = -1) const;
    // The first time line whose head equals head.
    std::optional<int> timeLineWithHead(QStringView head) const;

private:
    QStringView timeHeadAt(std::size_t time) const;
    // Lines whose head has the hash of head, in line order.
    template <typename Visit> void forEachLineWithHead(QStringView head, Visit visit) const;

    int m_lineCount = 0;
    // The time lines' numbers, ascending, and their heads one after the
    // other: time line i's head runs from m_timeHeadOffsets[i] to
    // m_timeHeadOffsets[i + 1]. Other lines keep no head, only its hash below,
    // so that an index of a large text costs a few bytes per line.
    std::vector<int> m_timeLines;
    QString m_timeHeads {};
    std::vector<qsizetype> m_timeHeadOffsets { 0 };
    // (hash of the head, line) for every line, sorted on the first look-up.
    // Equal 64-bit hashes count as equal heads.
    mutable std::vector<std::pair<size_t, int>> m_byHash;
    mutable bool m_sorted = true;
};

} // namespace Dravik::Editing
