/*
 * Provides the machinery shared by every format. SubtitleReader cuts incoming chunks into whole
 * lines with their breaks, hands each line to the format's addLine, and holds the emitted pieces
 * until take(). SubtitleWriter carries the entry number and the latest end time. readAll,
 * segmentsOf and writeAll drive a single reader or writer over a whole text. writeAll relies on
 * each piece's segment count to slice the flat list of translations back into pieces, in order.
 */
#include "subtitle/subtitleformat.h"

#include "translation/subtitlelines.h"

namespace Dravik::Subtitle {

namespace {

// The usual line breaks as shared strings, so that a line costs no allocation for its break.
QString lineBreak(QStringView text)
{
    static const QString lf = QStringLiteral("\n");
    static const QString crLf = QStringLiteral("\r\n");
    // A match returns a copy of a static, which implicit sharing makes free. Any other sequence,
    // such as a lone CR or CR CR LF, gets a new string.
    if (text == lf)
        return lf;
    if (text == crLf)
        return crLf;
    return text.toString();
}

} // namespace

void SubtitleReader::feed(QStringView chunk)
{
    m_pending.append(chunk);
    splitLines(false);
}

void SubtitleReader::finish()
{
    // At the end, a trailing CR counts as a break. Text after the last break becomes the final
    // line, with an empty ending.
    splitLines(true);
    if (!m_pending.isEmpty()) {
        addLine(m_pending, QString());
        m_pending.clear();
    }
    // endOfText comes after the last addLine, so the format can emit what it still holds.
    endOfText();
}

QList<Piece> SubtitleReader::take()
{
    // The exchange leaves m_ready empty, so a later take returns only new pieces.
    return std::exchange(m_ready, {});
}

void SubtitleReader::emitPiece(Piece piece)
{
    m_ready.append(std::move(piece));
}

void SubtitleReader::splitLines(bool atEnd)
{
    const qsizetype size = m_pending.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = m_pending.at(i);
        if (c != u'\n' && c != u'\r')
            continue;
        qsizetype length = 1;
        if (c == u'\r') {
            // A CR at the end of a chunk may be the first half of CR LF.
            if (!atEnd && (i + 1 == size || (i + 2 == size && m_pending.at(i + 1) == u'\r')))
                break;
            if (i + 1 < size && m_pending.at(i + 1) == u'\n')
                length = 2;
            // CR CR LF comes from converting line breaks twice; it is one break.
            else if (i + 2 < size && m_pending.at(i + 1) == u'\r' && m_pending.at(i + 2) == u'\n')
                length = 3;
        }
        addLine(m_pending.mid(start, i - start), lineBreak(QStringView(m_pending).mid(i, length)));
        i += length - 1;
        start = i + 1;
    }
    // Only the consumed text is removed. An unterminated tail waits for the next chunk.
    m_pending.remove(0, start);
}

QString SubtitleWriter::lastTimeLine() const
{
    // With no end noted the result is "", which means no entry is added at the end.
    if (!m_latestEndMs)
        return {};
    // Start and end are both set to the latest end.
    return Translation::formatTimeLine({ *m_latestEndMs, *m_latestEndMs, {} });
}

void SubtitleWriter::noteEnd(qint64 endMs)
{
    // -1 marks a time that could not be read, so negative ends are ignored. Only a strictly later
    // end replaces the stored one.
    if (endMs >= 0 && (!m_latestEndMs || endMs > *m_latestEndMs))
        m_latestEndMs = endMs;
}

QList<Piece> readAll(const SubtitleFormat &format, QStringView text)
{
    const std::unique_ptr<SubtitleReader> reader = format.newReader();
    reader->feed(text);
    reader->finish();
    return reader->take();
}

QStringList segmentsOf(const QList<Piece> &pieces)
{
    QStringList segments;
    for (const Piece &piece : pieces)
        segments += piece.segments;
    return segments;
}

WrittenText writeAll(const SubtitleFormat &format, const QList<Piece> &pieces,
    const QStringList &translations, int firstNumber)
{
    const std::unique_ptr<SubtitleWriter> writer = format.newWriter(firstNumber);
    WrittenText written;
    qsizetype at = 0;
    for (const Piece &piece : pieces) {
        // Each piece gets as many translations as it has segments. If the list runs short, mid
        // returns a shorter or empty list for the later pieces.
        const qsizetype count = piece.segments.size();
        written.text += writer->write(piece, translations.mid(at, count));
        at += count;
    }
    written.nextNumber = writer->nextNumber();
    written.lastTimeLine = writer->lastTimeLine();
    return written;
}

} // namespace Dravik::Subtitle
