#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>

namespace Dravik::Translation {
struct NoticeContext;
struct TranslationLayout;
} // namespace Dravik::Translation

namespace Dravik::Subtitle {

// The kind of text a translation works on. Callers pass it by value; plain
// text is every line on its own, the others are subtitle formats.
enum class Format { PlainText, Srt, WebVtt, Ass };

// One step of a subtitle file in reading order: text written back exactly as
// it came, then at most one entry (or, for SRT, a run of entries).
struct Piece
{
    QString kept; // headers, styles, notes, comments, blank lines, the entry's own timing lines
    bool hasEntry = false;
    qint64 startMs = -1; // -1 when the timing cannot be read
    qint64 endMs = -1;
    // What the engine translates: lines joined by LF, markup the format keeps
    // replaced by placeholder tags (see markup.h). Empty when the entry holds
    // nothing to translate.
    QStringList segments;
    // How the format writes the entry back; only its own writer reads these.
    QString
        original; // the entry's text exactly as it came, written back when nothing came of the translation
    QString head; // text written before the translated text
    QString tail; // text written after it
    QStringList breaks; // the line breaks between the text lines, in order
    QStringList markup; // the spans behind the placeholders, in order
    bool hardSpaces = false; // the format's hard spaces stand as U+00A0 in the segment
    std::shared_ptr<const Translation::TranslationLayout> layout; // SRT: the lines of its run
};

// Reads a subtitle text piece by piece. The text may come in chunks cut
// anywhere, so a large file never has to be held whole; what the reader
// learned earlier (a section, a field order) carries over to later chunks.
class SubtitleReader
{
public:
    virtual ~SubtitleReader() = default;

    // The next part of the text.
    virtual void feed(QStringView chunk);
    // The text has ended: what is still held comes out as pieces.
    virtual void finish();
    // The pieces read so far and not taken yet, in order.
    QList<Piece> take();

protected:
    // One whole line and the break that ended it ("" for a last line without one).
    virtual void addLine(const QString &line, const QString &ending) = 0;
    virtual void endOfText() = 0;
    void emitPiece(Piece piece);

private:
    void splitLines(bool atEnd);

    QString m_pending;
    QList<Piece> m_ready;
};

// Writes pieces back one after the other, each with its translations.
class SubtitleWriter
{
public:
    explicit SubtitleWriter(int firstNumber)
        : m_nextNumber(firstNumber)
    {
    }
    virtual ~SubtitleWriter() = default;

    // The text for the piece: what it kept, then its entry with the
    // translations (as many as piece.segments; a missing or blank one keeps
    // the original text).
    virtual QString write(const Piece &piece, const QStringList &translations) = 0;

    // The number after the last entry written (SRT numbers its entries; the
    // others leave the first number as it was given).
    int nextNumber() const { return m_nextNumber; }
    // The latest end time among the entries written.
    std::optional<qint64> latestEndMs() const { return m_latestEndMs; }
    // The latest end as a standard time line ("" when no entry had a readable time),
    // the form the entry added after the last subtitle is timed from.
    virtual QString lastTimeLine() const;

protected:
    void noteEnd(qint64 endMs);

    int m_nextNumber = 0;
    std::optional<qint64> m_latestEndMs;
};

// What a translated subtitle text gets added in the user's name.
struct CreditRequest
{
    const Translation::NoticeContext *notice = nullptr;
    QString sourceCode;
    bool manualEdit = false;
    QString lastTimeLine; // the latest end time, a standard time line; "" adds no entry at the end
    int nextNumber = 0; // SRT: the number of the entry at the end
};

// The translated text with its credit entries and their lengths. A length is
// counted only for an entry at the very start or end of the text, the parts
// row synchronisation keeps the caret out of.
struct CreditedText
{
    QString text;
    int headerLength = 0;
    int manualLength = 0;
    int trailerLength = 0;
};

// Follows a text line by line as it is cut into pieces that are read and
// translated one by one: says after which lines a piece may end, and what a
// reader of the text from such a place on has to read first.
class PieceRule
{
public:
    virtual ~PieceRule() = default;

    // The next whole line, its break left off. True when a piece may end after it.
    virtual bool mayEndAfter(QStringView line) = 0;
    // Lines that bring a new reader to where the whole text's reader stands
    // after the lines so far (the header, the section and its field order).
    // The format writes them back unchanged, so a piece's translation opens
    // with them as they are.
    virtual QString context() const { return {}; }
};

// Adds the credit entries to a translation written piece by piece, in the
// same place and form as addCredits gives the whole translation. Text an
// entry may still have to go in front of is held back until its place is known.
class CreditWriter
{
public:
    virtual ~CreditWriter() = default;

    // True when the entries' place and form depend on the whole text: the
    // source is then given to survey() once, in order, before the first add().
    virtual bool surveysSource() const { return false; }
    virtual void survey(QStringView chunk) { Q_UNUSED(chunk) }
    virtual void endSurvey() { }

    // The next piece of the translation; returns what can be written now.
    virtual QString add(const QString &translated) = 0;
    // What is still held, with the entry after the last subtitle when
    // lastTimeLine holds the latest end (nextNumber: its number, where the
    // format numbers its entries).
    virtual QString finish(const QString &lastTimeLine, int nextNumber) = 0;

    // The entries' lengths as addCredits counts them, known once finished.
    int headerLength() const { return m_headerLength; }
    int manualLength() const { return m_manualLength; }
    int trailerLength() const { return m_trailerLength; }

protected:
    int m_headerLength = 0;
    int m_manualLength = 0;
    int m_trailerLength = 0;
};

class SubtitleFormat
{
public:
    virtual ~SubtitleFormat() = default;

    virtual Format id() const = 0;
    // The name shown in file dialogs.
    virtual QString name() const = 0;
    // Lower case, without the dot; the first is the one new files get.
    virtual QStringList extensions() const = 0;
    // The desktop's MIME types of the format.
    virtual QStringList mimeTypes() const = 0;
    // True when the start of a text (a few kilobytes) is plainly this format.
    virtual bool recognises(QStringView head) const = 0;

    virtual std::unique_ptr<SubtitleReader> newReader() const = 0;
    // firstNumber: the number the first entry gets where the format numbers its entries.
    virtual std::unique_ptr<SubtitleWriter> newWriter(int firstNumber) const = 0;

    // The credit entries in the format's own form, each where a player reads it.
    virtual CreditedText addCredits(const QString &text, const CreditRequest &request) const = 0;

    // For a text translated piece by piece: where the pieces may be cut, and
    // the credit entries added as the pieces are written (request's
    // lastTimeLine and nextNumber come to CreditWriter::finish instead).
    virtual std::unique_ptr<PieceRule> newPieceRule() const = 0;
    virtual std::unique_ptr<CreditWriter> newCreditWriter(const CreditRequest &request) const = 0;
};

// A whole text read in one go.
QList<Piece> readAll(const SubtitleFormat &format, QStringView text);

// The segments of the pieces, in order: what goes to the engine.
QStringList segmentsOf(const QList<Piece> &pieces);

struct WrittenText
{
    QString text;
    int nextNumber = 0;
    QString lastTimeLine;
};

// Writes the pieces back with the translations of segmentsOf(pieces), in the same order.
WrittenText writeAll(const SubtitleFormat &format, const QList<Piece> &pieces,
    const QStringList &translations, int firstNumber);

} // namespace Dravik::Subtitle
