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

bool RowIndex::isTimeLine(QStringView line)
{
    return line.contains(kArrow) || eventHeadLength(line) > 0;
}

void RowIndex::clear()
{
    m_heads.clear();
    m_headOffsets.assign(1, 0);
    m_timeLines.clear();
    m_byHash.clear();
    m_sorted = true;
}

void RowIndex::addLine(int line, QStringView text)
{
    const qsizetype eventHead = eventHeadLength(text);
    const QStringView head = text.left(eventHead > 0 ? eventHead : HeadLength);
    m_heads.append(head);
    m_headOffsets.push_back(m_heads.size());
    m_byHash.emplace_back(qHash(head), line);
    m_sorted = false;
    if (isTimeLine(text))
        m_timeLines.push_back(line);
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

QStringView RowIndex::headOf(int line) const
{
    const qsizetype from = m_headOffsets[std::size_t(line)];
    return QStringView(m_heads).mid(from, m_headOffsets[std::size_t(line) + 1] - from);
}

bool RowIndex::isTimeLineNumber(int line) const
{
    return std::binary_search(m_timeLines.cbegin(), m_timeLines.cend(), line);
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
        if (headOf(it->second) == head && visit(it->second))
            return;
    }
}

std::optional<RowIndex::TimeLine> RowIndex::timeLineFrom(int from) const
{
    const auto it = std::lower_bound(m_timeLines.cbegin(), m_timeLines.cend(), from);
    if (it == m_timeLines.cend())
        return std::nullopt;
    return TimeLine { *it, headOf(*it).toString() };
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
        if (!isTimeLineNumber(line))
            return false;
        found = line;
        return true;
    });
    return found;
}

} // namespace Dravik::Editing
