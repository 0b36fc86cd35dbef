#include "editing/rowindex.h"

#include <algorithm>

namespace Dravik::Editing {

namespace {
const QString kArrow = QStringLiteral(" --> ");
}

bool RowIndex::isTimeLine(QStringView line)
{
    return line.contains(kArrow);
}

void RowIndex::clear()
{
    m_timeLines.clear();
    m_heads.clear();
    m_firstTimeLine.clear();
    m_lineCount = 0;
}

void RowIndex::addLine(int line, QStringView text)
{
    const QString head = text.left(HeadLength).toString();
    m_heads[head].append(line);
    if (isTimeLine(text)) {
        m_timeLines.append({ line, head });
        if (!m_firstTimeLine.contains(head)) // lines come in order: the first one wins
            m_firstTimeLine.insert(head, line);
    }
    m_lineCount = std::max(m_lineCount, line + 1);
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

std::optional<RowIndex::TimeLine> RowIndex::timeLineFrom(int from) const
{
    const auto it = std::lower_bound(m_timeLines.cbegin(), m_timeLines.cend(), from,
        [](const TimeLine &t, int line) { return t.line < line; });
    if (it == m_timeLines.cend())
        return std::nullopt;
    return *it;
}

std::optional<int> RowIndex::lineWithHead(QStringView head, int except) const
{
    const auto it = m_heads.constFind(head.toString());
    if (it == m_heads.cend())
        return std::nullopt;
    for (int line : *it) {
        if (line != except)
            return line;
    }
    return std::nullopt;
}

std::optional<int> RowIndex::timeLineWithHead(QStringView head) const
{
    const auto it = m_firstTimeLine.constFind(head.toString());
    if (it == m_firstTimeLine.cend())
        return std::nullopt;
    return *it;
}

} // namespace Dravik::Editing
