/*
 * Plugs SRT into the generic reader, writer and credit interfaces, leaving the real layout work to
 * the Translation code. SrtReader gathers the whole text and turns it into a single piece that
 * carries a shared TranslationLayout. SrtWriter gives that layout and the translations to
 * assembleTranslation, which numbers the entries and reports the last time line. When a text is
 * translated piece by piece, SrtPieceRule cuts at blank lines, and SrtCreditWriter places the
 * notice entries before the first piece and the download entry at the end, in the same places
 * addCredits puts them in a whole text.
 */
#include "subtitle/srtformat.h"

#include "subtitle/textlines.h"
#include "translation/subtitlelines.h"
#include "translation/subtitlenotice.h"
#include "translation/translationlayout.h"

namespace Dravik::Subtitle {

namespace {

// Entries without a number or a blank line between them can only be told
// apart with the whole run in view, so the text is laid out once it is complete.
class SrtReader : public SubtitleReader
{
public:
    // This bypasses the base class's line splitting. The raw chunks, breaks included, are simply
    // appended until finish.
    void feed(QStringView chunk) override { m_text += chunk; }

    // The layout is built once, over everything that was fed.
    void finish() override { endOfText(); }

protected:
    void addLine(const QString &line, const QString &ending) override
    {
        m_text += line;
        m_text += ending;
    }

    void endOfText() override
    {
        // std::exchange empties m_text, so the reader keeps no copy. The layout is shared, so
        // every copy of the piece points to the same object.
        auto layout = std::make_shared<Translation::TranslationLayout>(
            Translation::layoutSubtitles(std::exchange(m_text, {})));
        Piece piece;
        // Even an empty text yields one piece, with hasEntry false.
        piece.hasEntry = !layout->lines.isEmpty();
        piece.segments = layout->segments;
        piece.layout = std::move(layout);
        emitPiece(std::move(piece));
    }

private:
    QString m_text;
};

class SrtWriter : public SubtitleWriter
{
public:
    using SubtitleWriter::SubtitleWriter;

    QString write(const Piece &piece, const QStringList &translations) override
    {
        // A piece with no layout writes only its kept text.
        if (!piece.layout)
            return piece.kept;
        const Translation::AssembledText assembled
            = Translation::assembleTranslation(*piece.layout, translations, m_nextNumber);
        // The returned number becomes the start for the next piece, so numbering runs on across
        // pieces.
        m_nextNumber = assembled.nextNumber;
        // A piece with no time line keeps the one seen earlier. This writer never calls noteEnd,
        // so it reports this stored line instead of the base class's.
        if (!assembled.lastTimeLine.isEmpty())
            m_lastTimeLine = assembled.lastTimeLine;
        return piece.kept + assembled.text;
    }

    QString lastTimeLine() const override { return m_lastTimeLine; }

private:
    QString m_lastTimeLine;
};

// Entries end at an empty line; each piece is laid out on its own.
class SrtPieceRule : public PieceRule
{
public:
    bool mayEndAfter(QStringView line) override { return isBlankLine(line); }
};

// The notice entries open the text; the download entry ends it.
class SrtCreditWriter : public CreditWriter
{
public:
    // request.notice is dereferenced here, so it must not be null. The context is copied into
    // m_notice.
    explicit SrtCreditWriter(const CreditRequest &request)
        : m_notice(*request.notice)
    {
        m_start = Translation::translationNoticeEntry(m_notice, request.sourceCode);
        // The header length counts only the notice entry. The manual entry is counted on its own,
        // even though both wait together in m_start.
        m_headerLength = int(m_start.size());
        if (request.manualEdit) {
            const QString manual = Translation::manualEditEntry(m_notice);
            m_manualLength = int(manual.size());
            m_start += manual;
        }
    }

    QString add(const QString &translated) override
    {
        // The first call puts the notice entries in front of the first piece. The exchange leaves
        // m_start empty, so later calls add nothing in front.
        return m_breaks.pass(std::exchange(m_start, {}) + translated);
    }

    QString finish(const QString &lastTimeLine, int nextNumber) override
    {
        // If no piece was ever added, the notice entries still come out here.
        QString out = m_breaks.pass(std::exchange(m_start, {}));
        std::optional<QString> trailer;
        // There is no download entry without a time line, and downloadNoticeEntry may also return
        // none.
        if (!lastTimeLine.isEmpty())
            trailer = Translation::downloadNoticeEntry(m_notice, lastTimeLine, nextNumber);
        // drop() when a trailer follows and release() otherwise match addCredits, which chops
        // trailing CR LF pairs only before a download entry.
        if (!trailer)
            return out + m_breaks.release();
        m_breaks.drop();
        m_trailerLength = int(trailer->size());
        return out + *trailer;
    }

private:
    Translation::NoticeContext m_notice;
    QString m_start; // the notice entries, until the first piece
    TrailingBreaks m_breaks { TrailingBreaks::Kind::CrLfPairs };
};

} // namespace

QString SrtFormat::name() const
{
    return QStringLiteral("SubRip");
}

QStringList SrtFormat::extensions() const
{
    return { QStringLiteral("srt") };
}

QStringList SrtFormat::mimeTypes() const
{
    return { QStringLiteral("application/x-subrip") };
}

bool SrtFormat::recognises(QStringView head) const
{
    // The first entry: its number line, then a time line.
    QStringList lines;
    // Splitting at LF and then removing CR and U+FEFF lets CRLF text and a leading byte-order mark
    // pass.
    for (const QStringView line : head.split(u'\n')) {
        QString text = line.toString();
        text.remove(QChar(0xFEFF));
        text.remove(u'\r');
        if (!isBlankLine(text))
            lines.append(text);
        // Only the first two non-blank lines are examined.
        if (lines.size() == 2)
            break;
    }
    if (lines.isEmpty())
        return false;
    // A time line as the first non-blank line also counts, for a first entry that has no number
    // line.
    if (Translation::parseTimeLine(lines.first()))
        return true;
    return lines.size() == 2 && Translation::isNumberLine(lines.first())
        && Translation::parseTimeLine(lines.at(1));
}

std::unique_ptr<SubtitleReader> SrtFormat::newReader() const
{
    return std::make_unique<SrtReader>();
}

std::unique_ptr<SubtitleWriter> SrtFormat::newWriter(int firstNumber) const
{
    return std::make_unique<SrtWriter>(firstNumber);
}

CreditedText SrtFormat::addCredits(const QString &text, const CreditRequest &request) const
{
    CreditedText result;
    const QString header = Translation::translationNoticeEntry(*request.notice, request.sourceCode);
    result.headerLength = int(header.size());
    QString manual;
    if (request.manualEdit) {
        manual = Translation::manualEditEntry(*request.notice);
        result.manualLength = int(manual.size());
    }
    // The order is: notice header, then manual entry, then the text.
    result.text = header + manual + text;
    if (!request.lastTimeLine.isEmpty()) {
        if (const std::optional<QString> trailer
            = Translation::downloadNoticeEntry(*request.notice, request.lastTimeLine, request.nextNumber)) {
            // Trailing CR LF pairs are chopped only when a download entry is added, so that the
            // entry follows the last subtitle directly.
            while (result.text.endsWith(QLatin1String("\r\n")))
                result.text.chop(2);
            result.text += *trailer;
            result.trailerLength = int(trailer->size());
        }
    }
    return result;
}

std::unique_ptr<PieceRule> SrtFormat::newPieceRule() const
{
    return std::make_unique<SrtPieceRule>();
}

std::unique_ptr<CreditWriter> SrtFormat::newCreditWriter(const CreditRequest &request) const
{
    return std::make_unique<SrtCreditWriter>(request);
}

} // namespace Dravik::Subtitle
