#include "translation/piececutter.h"

#include "subtitle/subtitleformat.h"

namespace Dravik::Translation {

namespace {

bool isBlankLine(QStringView line)
{
    for (const QChar c : line) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

} // namespace

PieceCutter::PieceCutter(std::unique_ptr<Subtitle::PieceRule> rule, qsizetype pieceChars)
    : m_rule(std::move(rule))
    , m_pieceChars(qMax<qsizetype>(pieceChars, 1))
{
}

PieceCutter::~PieceCutter() = default;

void PieceCutter::append(QStringView text)
{
    if (text.contains(QChar(0))) {
        QString clean = text.toString();
        clean.remove(QChar(0));
        m_buffer += clean;
    } else {
        m_buffer += text;
    }
}

void PieceCutter::finish()
{
    m_finished = true;
}

void PieceCutter::scan()
{
    const qsizetype size = m_buffer.size();
    const QChar *data = m_buffer.constData();
    while (m_scan < size) {
        // The line's end and its line break, read as the layout reads them:
        // LF, CR LF, CR CR LF (one break) or a lone CR.
        qsizetype end = m_scan;
        while (end < size && data[end] != QLatin1Char('\n') && data[end] != QLatin1Char('\r'))
            ++end;
        if (end == size)
            return; // the line is not complete yet
        qsizetype breakLength = 1;
        if (data[end] == QLatin1Char('\r')) {
            if (end + 2 >= size && !m_finished)
                return; // what follows the CR decides the break's length
            if (end + 1 < size && data[end + 1] == QLatin1Char('\n'))
                breakLength = 2;
            else if (end + 2 < size && data[end + 1] == QLatin1Char('\r')
                && data[end + 2] == QLatin1Char('\n'))
                breakLength = 3;
        }
        const qsizetype next = end + breakLength;
        if (next == size && !m_finished)
            return; // the next line's first character decides whether a piece may end here
        const QStringView line(data + m_scan, end - m_scan);
        const bool blank = isBlankLine(line);
        if (!blank) {
            if (m_pendingCut > 0) {
                m_cut = m_pendingCut;
                m_cutContext = m_pendingContext;
            }
            m_textSeen = true;
        }
        const bool mayEnd = !m_rule || m_rule->mayEndAfter(line);
        // A byte-order mark at a piece's start would be taken for the text's signature.
        const bool mayCut = mayEnd && next < size && data[next] != QChar(0xFEFF);
        if (m_textSeen && mayCut) {
            m_pendingCut = next;
            if (m_rule)
                m_pendingContext = m_rule->context();
        }
        m_scan = next;
        if (m_cut >= m_pieceChars)
            return;
    }
}

std::optional<TextPiece> PieceCutter::next()
{
    scan();
    if (m_cut < m_pieceChars) {
        if (!m_finished || m_buffer.isEmpty())
            return std::nullopt;
        // The rest: every complete line was read and no further piece can be cut.
        TextPiece rest { std::move(m_buffer), std::move(m_startContext) };
        m_buffer.clear();
        m_scan = 0;
        m_textSeen = false;
        m_pendingCut = m_cut = -1;
        m_cutChars += rest.text.size();
        return rest;
    }
    TextPiece piece { m_buffer.left(m_cut), std::exchange(m_startContext, m_cutContext) };
    m_buffer.remove(0, m_cut);
    m_cutChars += piece.text.size();
    // Everything after the cut was read already; its places to cut move with it.
    m_scan -= m_cut;
    m_pendingCut = m_pendingCut > m_cut ? m_pendingCut - m_cut : -1;
    m_cut = -1;
    m_textSeen = true; // a place to cut is taken only with text after it
    return piece;
}

} // namespace Dravik::Translation
