#include "editing/rowindex.h"

#include <QHashFunctions>

#include <algorithm>

namespace Dravik::Editing {

namespace {
const QString kArrow = QStringLiteral(" --> ");

// A SubStation Alpha event line: its head runs through the start time
// ("Dialogue: 0,0:00:01.00"), the only part that tells two events apart and
// that a translation keeps.
qsizetype eventHeadLength(QStringView line)
{
    if (!line.startsWith(QLatin1String("Dialogue:")))
        return -1;
    const qsizetype first = line.indexOf(u',');
    const qsizetype second = first < 0 ? -1 : line.indexOf(u',', first + 1);
    return second;
}

// What a line is found by: an event's start, or the line's first characters.
QStringView headOfLine(QStringView line)
{
    const qsizetype eventHead = eventHeadLength(line);
    return line.left(eventHead > 0 ? eventHead : RowIndex::HeadLength);
}

} // namespace

bool RowIndex::isTimeLine(QStringView line)
{
    return line.contains(kArrow) || eventHeadLength(line) > 0;
}

void RowIndex::clear()
{
    m_lineCount = 0;
    m_timeLines.clear();
    m_timeHeads.clear();
    m_timeHeadOffsets.assign(1, 0);
    m_byHash.clear();
    m_sorted = true;
}

void RowIndex::addLine(int line, QStringView text)
{
    const QStringView head = headOfLine(text);
    m_byHash.emplace_back(qHash(head), line);
    m_sorted = false;
    m_lineCount = line + 1;
    if (isTimeLine(text)) {
        m_timeLines.push_back(line);
        m_timeHeads.append(head);
        m_timeHeadOffsets.push_back(m_timeHeads.size());
    }
}

RowIndex RowIndex::fromText(QStringView text)
{
    RowIndex index;
    int line = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        index.addLine(line++, text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    index.addLine(line, text.mid(start));
    return index;
}

void RowIndex::replaceLines(int first, int removed, const QList<QStringView> &lines)
{
    const int count = lineCount();
    first = std::clamp(first, 0, count);
    removed = std::clamp(removed, 0, count - first);
    const int added = int(lines.size());
    const int shift = added - removed;
    const int end = first + removed; // first line after the old ones

    // The hash entries of the old lines go, the others move with their lines,
    // in place (a copy would double a large index for a moment on every
    // edit). Their order stays: lines after the edit keep theirs among
    // themselves and stay behind the lines before it.
    std::erase_if(m_byHash, [first, end](const std::pair<size_t, int> &entry) {
        return entry.second >= first && entry.second < end;
    });
    for (std::pair<size_t, int> &entry : m_byHash) {
        if (entry.second >= end)
            entry.second += shift;
    }

    // Time lines: those before stay, the old ones give way to the new ones
    // (with their heads, in the one buffer), those after move along.
    const std::size_t before = std::size_t(
        std::lower_bound(m_timeLines.cbegin(), m_timeLines.cend(), first) - m_timeLines.cbegin());
    const std::size_t after
        = std::size_t(std::lower_bound(m_timeLines.cbegin(), m_timeLines.cend(), end) - m_timeLines.cbegin());
    std::vector<int> times(m_timeLines.cbegin(), m_timeLines.cbegin() + std::ptrdiff_t(before));
    QString heads;
    std::vector<qsizetype> lengths;
    for (int i = 0; i < added; ++i) {
        if (isTimeLine(lines.at(i))) {
            const QStringView head = headOfLine(lines.at(i));
            times.push_back(first + i);
            heads.append(head);
            lengths.push_back(head.size());
        }
    }
    for (std::size_t i = after; i < m_timeLines.size(); ++i)
        times.push_back(m_timeLines[i] + shift);
    const qsizetype from = m_timeHeadOffsets[before];
    const qsizetype oldLength = m_timeHeadOffsets[after] - from;
    const qsizetype charShift = heads.size() - oldLength;
    m_timeHeads.replace(from, oldLength, heads);
    std::vector<qsizetype> offsets(
        m_timeHeadOffsets.cbegin(), m_timeHeadOffsets.cbegin() + std::ptrdiff_t(before) + 1);
    qsizetype at = from;
    for (const qsizetype length : lengths)
        offsets.push_back(at += length);
    for (std::size_t i = after + 1; i < m_timeHeadOffsets.size(); ++i)
        offsets.push_back(m_timeHeadOffsets[i] + charShift);
    m_timeLines = std::move(times);
    m_timeHeadOffsets = std::move(offsets);
    m_lineCount = count + shift;

    // The new lines' entries go in at their place when the entries are in
    // order, so that a look-up never sorts the whole index again.
    // Many new lines (a paste) are sorted in once, on the next look-up.
    if (added > 64)
        m_sorted = false;
    for (int i = 0; i < added; ++i) {
        const std::pair<size_t, int> entry(qHash(headOfLine(lines.at(i))), first + i);
        if (m_sorted)
            m_byHash.insert(std::lower_bound(m_byHash.begin(), m_byHash.end(), entry), entry);
        else
            m_byHash.push_back(entry);
    }
}

QStringView RowIndex::timeHeadAt(std::size_t time) const
{
    const qsizetype from = m_timeHeadOffsets[time];
    return QStringView(m_timeHeads).mid(from, m_timeHeadOffsets[time + 1] - from);
}

template <typename Visit> void RowIndex::forEachLineWithHead(QStringView head, Visit visit) const
{
    if (!m_sorted) {
        std::sort(m_byHash.begin(), m_byHash.end());
        m_sorted = true;
    }
    const size_t hash = qHash(head);
    auto it = std::lower_bound(m_byHash.cbegin(), m_byHash.cend(), std::pair<size_t, int>(hash, -1));
    for (; it != m_byHash.cend() && it->first == hash; ++it) {
        if (visit(it->second))
            return;
    }
}

std::optional<RowIndex::TimeLine> RowIndex::timeLineFrom(int from) const
{
    const auto it = std::lower_bound(m_timeLines.cbegin(), m_timeLines.cend(), from);
    if (it == m_timeLines.cend())
        return std::nullopt;
    return TimeLine { *it, timeHeadAt(std::size_t(it - m_timeLines.cbegin())).toString() };
}

std::optional<int> RowIndex::lineWithHead(QStringView head, int except) const
{
    std::optional<int> found;
    forEachLineWithHead(head, [&](int line) {
        if (line == except)
            return false;
        found = line;
        return true;
    });
    return found;
}

std::optional<int> RowIndex::timeLineWithHead(QStringView head) const
{
    std::optional<int> found;
    forEachLineWithHead(head, [&](int line) {
        const auto it = std::lower_bound(m_timeLines.cbegin(), m_timeLines.cend(), line);
        if (it == m_timeLines.cend() || *it != line
            || timeHeadAt(std::size_t(it - m_timeLines.cbegin())) != head)
            return false;
        found = line;
        return true;
    });
    return found;
}

} // namespace Dravik::Editing
