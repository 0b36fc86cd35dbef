#include "subtitle/webvttformat.h"

#include "subtitle/markup.h"
#include "subtitle/textlines.h"
#include "translation/subtitlelines.h"
#include "translation/subtitlenotice.h"

#include <QList>

namespace Dravik::Subtitle {

namespace {

const QLatin1String kArrow("-->");

struct Line
{
    QString text;
    QString ending;
};

bool startsWithHeader(QStringView line)
{
    while (line.startsWith(QChar(0xFEFF)))
        line = line.mid(1);
    return startsWithWord(line, QLatin1String("WEBVTT"));
}

// The tags of cue text ("<v Roger>", "</c>", "<00:01.500>") as spans; a '<'
// without its '>' on the same line is text. Files made from other formats
// often carry their position blocks ("{\an8}"): those are no words either.
QList<Span> tagSpans(QStringView text)
{
    QList<Span> spans;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar open = text.at(i);
        QChar close;
        if (open == u'<')
            close = u'>';
        else if (open == u'{' && i + 1 < text.size() && text.at(i + 1) == u'\\')
            close = u'}';
        else
            continue;
        qsizetype end = i + 1;
        while (end < text.size() && text.at(end) != close && text.at(end) != u'\n' && text.at(end) != open)
            ++end;
        if (end < text.size() && text.at(end) == close) {
            spans.append({ i, end + 1 });
            i = end;
        }
    }
    return spans;
}

class WebVttReader : public SubtitleReader
{
protected:
    void addLine(const QString &line, const QString &ending) override
    {
        if (m_state == State::Start) {
            m_state = State::Blocks;
            if (startsWithHeader(line)) {
                m_state = State::Header;
                m_kept += line + ending;
                return;
            }
        }
        if (m_state == State::Header) {
            // The header's own text runs to the first empty line; a timing
            // line there starts the cues without one.
            if (!line.contains(kArrow)) {
                if (isBlankLine(line))
                    m_state = State::Blocks;
                m_kept += line + ending;
                return;
            }
            m_state = State::Blocks;
        }
        if (isBlankLine(line)) {
            flushBlock();
            m_kept += line + ending;
            return;
        }
        m_block.append({ line, ending });
    }

    void endOfText() override
    {
        flushBlock();
        if (!m_kept.isEmpty()) {
            Piece piece;
            piece.kept = std::exchange(m_kept, {});
            emitPiece(std::move(piece));
        }
    }

private:
    enum class State { Start, Header, Blocks };

    void keep(const Line &line) { m_kept += line.text + line.ending; }

    void flushBlock()
    {
        const qsizetype n = m_block.size();
        if (n == 0)
            return;
        const QString &first = m_block.first().text;
        if (startsWithWord(first, QLatin1String("NOTE")) || startsWithWord(first, QLatin1String("STYLE"))
            || startsWithWord(first, QLatin1String("REGION"))) {
            for (const Line &line : std::as_const(m_block))
                keep(line);
            m_block.clear();
            return;
        }
        qsizetype i = 0;
        while (i < n) {
            qsizetype timing = -1;
            if (m_block.at(i).text.contains(kArrow))
                timing = i;
            else if (i + 1 < n && m_block.at(i + 1).text.contains(kArrow))
                timing = i + 1;
            if (timing < 0) {
                // Neither a cue nor a block we know: kept as it came.
                keep(m_block.at(i++));
                continue;
            }
            QString head;
            for (qsizetype k = i; k <= timing; ++k)
                head += m_block.at(k).text + m_block.at(k).ending;
            // A line holding "-->" ends the cue's text and starts the next cue.
            qsizetype end = timing + 1;
            while (end < n && !m_block.at(end).text.contains(kArrow))
                ++end;
            emitCue(std::move(head), m_block.at(timing).text, timing + 1, end);
            i = end;
        }
        m_block.clear();
    }

    void emitCue(QString head, const QString &timingLine, qsizetype from, qsizetype to)
    {
        Piece piece;
        piece.kept = std::exchange(m_kept, {});
        piece.head = std::move(head);
        piece.hasEntry = true;
        const qsizetype arrow = timingLine.indexOf(kArrow);
        const QStringView start = QStringView(timingLine).left(arrow).trimmed();
        const QStringView rest = QStringView(timingLine).mid(arrow + kArrow.size()).trimmed();
        // Cue settings follow the end time after a blank.
        qsizetype blank = 0;
        while (blank < rest.size() && !rest.at(blank).isSpace())
            ++blank;
        piece.startMs = WebVttFormat::parseTimestamp(start).value_or(-1);
        piece.endMs = WebVttFormat::parseTimestamp(rest.left(blank)).value_or(-1);

        QString joined;
        for (qsizetype k = from; k < to; ++k) {
            const Line &line = m_block.at(k);
            piece.original += line.text + line.ending;
            if (k > from)
                joined += u'\n';
            joined += line.text;
            if (k + 1 < to)
                piece.breaks.append(line.ending);
            else
                piece.tail = line.ending;
        }
        if (from < to) {
            ProtectedText protectedText = protectSpans(joined, tagSpans(joined));
            if (hasWords(protectedText.text)) {
                piece.segments.append(std::move(protectedText.text));
                piece.markup = std::move(protectedText.markup);
            }
        }
        emitPiece(std::move(piece));
    }

    State m_state = State::Start;
    QString m_kept;
    QList<Line> m_block;
};

class WebVttWriter : public SubtitleWriter
{
public:
    using SubtitleWriter::SubtitleWriter;

    QString write(const Piece &piece, const QStringList &translations) override
    {
        if (!piece.hasEntry)
            return piece.kept;
        noteEnd(piece.endMs);
        if (piece.segments.isEmpty() || translations.isEmpty() || translations.first().trimmed().isEmpty()
            || translations.first() == piece.segments.first())
            return piece.kept + piece.head + piece.original;
        const QString restored = restoreSpans(translations.first(), { piece.segments.first(), piece.markup });
        QStringList lines = translatedLines(restored);
        if (lines.isEmpty())
            return piece.kept + piece.head + piece.original;
        // An arrow in the text would be read as the start of another cue.
        for (QString &line : lines)
            line.replace(kArrow, QLatin1String("--&gt;"));
        const QString lineBreak = !piece.breaks.isEmpty() ? piece.breaks.first()
            : !piece.tail.isEmpty()                       ? piece.tail
                                                          : QStringLiteral("\n");
        return piece.kept + piece.head + lines.join(lineBreak) + piece.tail;
    }
};

QString twoDigits(qint64 value)
{
    return QString::number(value).rightJustified(2, u'0');
}

QString creditLine(const Translation::NoticeContext &notice)
{
    return QStringLiteral("Auto translated by \"<b>") + notice.title + QStringLiteral("</b>\" ")
        + notice.version;
}

QString cueTiming(qint64 startMs, qint64 endMs)
{
    return WebVttFormat::formatTimestamp(startMs) + QStringLiteral(" --> ")
        + WebVttFormat::formatTimestamp(endMs);
}

// The cue that opens the text: who translated it and from which language.
QString noticeCue(const Translation::NoticeContext &notice, const QString &sourceCode, const QString &eol)
{
    return cueTiming(0, 10000) + eol + creditLine(notice) + eol
        + QStringLiteral("<i>This file was translated from</i> <b>") + sourceCode + QStringLiteral("</b> ")
        + notice.date + eol + eol;
}

QString manualCue(const Translation::NoticeContext &notice, const QString &eol)
{
    return cueTiming(11000, 15000) + eol + QStringLiteral("Manually edited by ") + notice.userName + eol
        + eol;
}

// The cue after the last subtitle, with the empty line before it.
QString downloadCue(const Translation::NoticeContext &notice, qint64 endSeconds, const QString &eol)
{
    const qint64 startMs = (endSeconds + 1) * 1000;
    return eol + eol + cueTiming(startMs, startMs + 600000) + eol + creditLine(notice) + eol
        + QStringLiteral("Download for <b>FREE</b> at <b>") + notice.homeHost + QStringLiteral("</b>") + eol;
}

// Reads a text as far as its first cue, given in chunks, and tells where
// that cue's lines start.
class FirstCue
{
public:
    void feed(QStringView chunk)
    {
        m_reader.feed(chunk);
        look();
    }
    void finish()
    {
        m_reader.finish();
        look();
    }
    bool found() const { return m_found; }
    // The first cue's position in the text, -1 while none was read.
    qsizetype position() const { return m_found ? m_at : -1; }

private:
    void look()
    {
        if (m_found)
            return;
        for (const Piece &piece : m_reader.take()) {
            m_at += piece.kept.size();
            if (piece.hasEntry) {
                m_found = true;
                return;
            }
            m_at += piece.head.size() + piece.original.size();
        }
    }

    WebVttReader m_reader;
    qsizetype m_at = 0;
    bool m_found = false;
};

// Pieces end at an empty line, where the header lies behind; a reader takes
// up a piece once it has read a header.
class WebVttPieceRule : public PieceRule
{
public:
    bool mayEndAfter(QStringView line) override { return isBlankLine(line); }
    QString context() const override { return QStringLiteral("WEBVTT\n\n"); }
};

// The text up to the first cue is held until that cue is read; the download
// cue takes the place of the line breaks at the end.
class WebVttCreditWriter : public CreditWriter
{
public:
    explicit WebVttCreditWriter(const CreditRequest &request)
        : m_notice(*request.notice)
        , m_sourceCode(request.sourceCode)
        , m_manualEdit(request.manualEdit)
    {
    }

    QString add(const QString &translated) override
    {
        if (!m_first)
            return m_breaks.pass(translated);
        m_held += translated;
        m_first->feed(translated);
        return m_first->found() ? place() : QString();
    }

    QString finish(const QString &lastTimeLine, int) override
    {
        QString out;
        if (m_first) {
            m_first->finish();
            out = place();
        }
        if (const std::optional<qint64> end = Translation::timeLineEndSeconds(lastTimeLine)) {
            m_breaks.drop();
            const QString trailer = downloadCue(m_notice, *end, m_eol);
            m_trailerLength = int(trailer.size());
            return out + trailer;
        }
        return out + m_breaks.release();
    }

private:
    // Everything held, with the entries before the first cue (or after the
    // text, when it has none).
    QString place()
    {
        m_eol = firstLineBreak(m_held, QStringLiteral("\n"));
        const QString header = noticeCue(m_notice, m_sourceCode, m_eol);
        const QString manual = m_manualEdit ? manualCue(m_notice, m_eol) : QString();
        m_manualLength = int(manual.size());
        const qsizetype insertAt = m_first->position();
        m_first.reset();
        QString text = std::exchange(m_held, {});
        if (insertAt < 0) {
            while (text.endsWith(u'\n') || text.endsWith(u'\r'))
                text.chop(1);
            if (text.isEmpty())
                m_headerLength = int(header.size());
            else
                text += m_eol + m_eol;
            text += header + manual;
        } else {
            if (insertAt == 0)
                m_headerLength = int(header.size());
            text.insert(insertAt, header + manual);
        }
        return m_breaks.pass(text);
    }

    Translation::NoticeContext m_notice;
    QString m_sourceCode;
    bool m_manualEdit = false;
    std::optional<FirstCue> m_first { std::in_place }; // until the first cue is read
    QString m_held; // the text before the first cue, while it is looked for
    QString m_eol;
    TrailingBreaks m_breaks { TrailingBreaks::Kind::AnyBreaks };
};

} // namespace

QString WebVttFormat::name() const
{
    return QStringLiteral("WebVTT");
}

QStringList WebVttFormat::extensions() const
{
    return { QStringLiteral("vtt") };
}

QStringList WebVttFormat::mimeTypes() const
{
    return { QStringLiteral("text/vtt") };
}

bool WebVttFormat::recognises(QStringView head) const
{
    return startsWithHeader(head);
}

std::unique_ptr<SubtitleReader> WebVttFormat::newReader() const
{
    return std::make_unique<WebVttReader>();
}

std::unique_ptr<SubtitleWriter> WebVttFormat::newWriter(int firstNumber) const
{
    return std::make_unique<WebVttWriter>(firstNumber);
}

std::optional<qint64> WebVttFormat::parseTimestamp(QStringView text)
{
    // [hh:]mm:ss.ttt, read loosely: "," before the fraction, any number of its digits.
    const qsizetype dot = std::max(text.lastIndexOf(u'.'), text.lastIndexOf(u','));
    const QStringView clock = dot >= 0 ? text.left(dot) : text;
    const QList<QStringView> fields = clock.split(u':');
    if (fields.size() < 2 || fields.size() > 3)
        return std::nullopt;
    qint64 seconds = 0;
    for (const QStringView field : fields) {
        bool ok = false;
        const qint64 value = field.toLongLong(&ok);
        if (!ok || value < 0 || field.isEmpty() || !field.front().isDigit())
            return std::nullopt;
        seconds = seconds * 60 + value;
    }
    qint64 ms = 0;
    if (dot >= 0) {
        const QStringView fraction = text.mid(dot + 1);
        if (fraction.isEmpty())
            return std::nullopt;
        QString digits = fraction.left(3).toString();
        while (digits.size() < 3)
            digits += u'0';
        bool ok = false;
        ms = digits.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    return seconds * 1000 + ms;
}

QString WebVttFormat::formatTimestamp(qint64 ms)
{
    return twoDigits(ms / 3600000) + u':' + twoDigits(ms / 60000 % 60) + u':' + twoDigits(ms / 1000 % 60)
        + u'.' + QString::number(ms % 1000).rightJustified(3, u'0');
}

CreditedText WebVttFormat::addCredits(const QString &text, const CreditRequest &request) const
{
    const Translation::NoticeContext &notice = *request.notice;
    const QString eol = firstLineBreak(text, QStringLiteral("\n"));
    const QString header = noticeCue(notice, request.sourceCode, eol);
    const QString manual = request.manualEdit ? manualCue(notice, eol) : QString();

    // The entries go before the first cue: the header and the STYLE and
    // REGION blocks a player reads before any cue stay in front.
    // The text is read only as far as its first cue.
    FirstCue first;
    constexpr qsizetype chunk = 64 * 1024;
    for (qsizetype fed = 0; !first.found();) {
        const bool last = fed >= text.size();
        if (last)
            first.finish();
        else
            first.feed(QStringView(text).mid(fed, chunk));
        fed += chunk;
        if (last)
            break;
    }

    CreditedText result;
    const qsizetype insertAt = first.position();
    if (insertAt < 0) {
        // No cue: the entries follow what there is, after an empty line.
        QString before = text;
        while (before.endsWith(u'\n') || before.endsWith(u'\r'))
            before.chop(1);
        if (!before.isEmpty())
            before += eol + eol;
        result.text = before + header + manual;
        if (before.isEmpty())
            result.headerLength = int(header.size());
    } else {
        result.text = text.left(insertAt) + header + manual + text.mid(insertAt);
        if (insertAt == 0)
            result.headerLength = int(header.size());
    }
    result.manualLength = int(manual.size());

    if (const std::optional<qint64> end = Translation::timeLineEndSeconds(request.lastTimeLine)) {
        while (result.text.endsWith(u'\n') || result.text.endsWith(u'\r'))
            result.text.chop(1);
        const QString trailer = downloadCue(notice, *end, eol);
        result.text += trailer;
        result.trailerLength = int(trailer.size());
    }
    return result;
}

std::unique_ptr<PieceRule> WebVttFormat::newPieceRule() const
{
    return std::make_unique<WebVttPieceRule>();
}

std::unique_ptr<CreditWriter> WebVttFormat::newCreditWriter(const CreditRequest &request) const
{
    return std::make_unique<WebVttCreditWriter>(request);
}

} // namespace Dravik::Subtitle
