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

} // namespace

RowIndex::TextLines::TextLines(QStringView text)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        m_lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    m_lines << text.mid(start);
}

bool RowIndex::isTimeLine(QStringView line)
{
    return line.contains(kArrow) || eventHeadLength(line) > 0;
}

QStringView RowIndex::headOf(QStringView line)
{
    const qsizetype eventHead = eventHeadLength(line);
    return line.left(eventHead > 0 ? eventHead : HeadLength);
}

quint32 RowIndex::hashOfHead(QStringView head)
{
    const size_t hash = qHash(head);
    return quint32(hash ^ (quint64(hash) >> 32));
}

quint32 RowIndex::hashOf(QStringView line)
{
    return hashOfHead(headOf(line));
}

void RowIndex::clear()
{
    m_hashes.clear();
    m_timeLines.clear();
}

void RowIndex::reserve(int lines)
{
    m_hashes.reserve(std::size_t(std::max(lines, 0)));
}

void RowIndex::addLine(int line, QStringView text)
{
    m_hashes.resize(std::size_t(line) + 1);
    m_hashes[std::size_t(line)] = hashOf(text);
    if (isTimeLine(text))
        m_timeLines.push_back(line);
}

RowIndex RowIndex::fromText(const TextLines &lines)
{
    RowIndex index;
    index.reserve(int(lines.views().size()));
    int n = 0;
    for (const QStringView line : lines.views())
        index.addLine(n++, line);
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

    // The hashes: the old lines' are overwritten by the new ones' where
    // their numbers meet (typing in a line moves nothing), and the rest
    // make room or close up once.
    const auto at = m_hashes.begin() + first;
    if (shift > 0)
        m_hashes.insert(at + removed, std::size_t(shift), 0);
    else if (shift < 0)
        m_hashes.erase(at + added, at + removed);
    for (int i = 0; i < added; ++i)
        m_hashes[std::size_t(first + i)] = hashOf(lines.at(i));

    // Time lines: those before stay, the old ones give way to the new ones,
    // those after move along, in place.
    const auto before = std::lower_bound(m_timeLines.begin(), m_timeLines.end(), first);
    const auto after = std::lower_bound(before, m_timeLines.end(), end);
    for (auto it = after; it != m_timeLines.end(); ++it)
        *it += shift;
    std::vector<int> times;
    for (int i = 0; i < added; ++i) {
        if (isTimeLine(lines.at(i)))
            times.push_back(first + i);
    }
    const auto kept = m_timeLines.erase(before, after);
    m_timeLines.insert(kept, times.cbegin(), times.cend());
}

std::optional<RowIndex::TimeLine> RowIndex::timeLineFrom(int from, const Lines &text) const
{
    const auto it = std::lower_bound(m_timeLines.cbegin(), m_timeLines.cend(), from);
    if (it == m_timeLines.cend())
        return std::nullopt;
    return TimeLine { *it, headOf(text.line(*it)).toString() };
}

std::optional<int> RowIndex::lineWithHead(QStringView head, const Lines &text, int except) const
{
    const quint32 hash = hashOfHead(head);
    const quint32 *hashes = m_hashes.data();
    const int count = lineCount();
    for (int line = 0; line < count; ++line) {
        if (hashes[line] != hash || line == except)
            continue;
        if (headOf(text.line(line)) == head)
            return line;
    }
    return std::nullopt;
}

std::optional<int> RowIndex::timeLineWithHead(QStringView head, const Lines &text) const
{
    const quint32 hash = hashOfHead(head);
    for (const int line : m_timeLines) {
        if (m_hashes[std::size_t(line)] == hash && headOf(text.line(line)) == head)
            return line;
    }
    return std::nullopt;
}

} // namespace Dravik::Editing
