#include "subtitle/assformat.h"

#include "subtitle/markup.h"
#include "subtitle/textlines.h"
#include "translation/subtitlenotice.h"

#include <QList>

namespace Dravik::Subtitle {

namespace {

const QChar kHardSpace(0x00A0);

bool isSectionLine(QStringView line)
{
    const QStringView trimmed = line.trimmed();
    return trimmed.size() >= 2 && trimmed.front() == u'[' && trimmed.back() == u']';
}

QString sectionName(QStringView line)
{
    return line.trimmed().toString().toLower();
}

bool isEventsSection(const QString &section)
{
    return section == QLatin1String("[events]");
}

bool isStylesSection(const QString &section)
{
    return section == QLatin1String("[v4+ styles]") || section == QLatin1String("[v4 styles]")
        || section == QLatin1String("[v4++ styles]");
}

// "Format: Layer, Start, End, ..." as lower-case field names.
QStringList formatFields(QStringView line)
{
    QStringList fields;
    for (const QStringView field : line.mid(line.indexOf(u':') + 1).split(u','))
        fields.append(field.trimmed().toString().toLower());
    return fields;
}

// The fields of the events' Format line. Text is always the last field; a
// line without it (wrapped onto the next line, or cut short) does not say
// where the text starts, so the usual fields stand in for it.
QStringList eventFields(QStringView line)
{
    QStringList fields = formatFields(line);
    if (!fields.isEmpty() && fields.last() == QLatin1String("text"))
        return fields;
    const bool marked = !fields.isEmpty() && fields.first() == QLatin1String("marked");
    return { marked ? QStringLiteral("marked") : QStringLiteral("layer"), QStringLiteral("start"),
        QStringLiteral("end"), QStringLiteral("style"), QStringLiteral("name"), QStringLiteral("marginl"),
        QStringLiteral("marginr"), QStringLiteral("marginv"), QStringLiteral("effect"),
        QStringLiteral("text") };
}

QStringView skipMarks(QStringView line)
{
    while (line.startsWith(QChar(0xFEFF)))
        line = line.mid(1);
    return line;
}

// The number after "\p" in an override block, the drawing mode it sets
// (0 ends a drawing); nothing when the block does not set it.
std::optional<int> drawingMode(QStringView block)
{
    std::optional<int> mode;
    for (qsizetype i = block.indexOf(QLatin1String("\\p")); i >= 0;
         i = block.indexOf(QLatin1String("\\p"), i + 2)) {
        qsizetype end = i + 2;
        while (end < block.size() && block.at(end).isDigit())
            ++end;
        if (end > i + 2)
            mode = block.mid(i + 2, end - i - 2).toInt();
    }
    return mode;
}

// The Text field as the engine sees it: override blocks and drawings as
// spans, \N and \n as line breaks, \h as a hard space.
struct EngineText
{
    QString text;
    QList<Span> spans;
    QStringList breaks;
    bool hardSpaces = false;
};

EngineText engineText(QStringView field)
{
    EngineText out;
    out.text.reserve(field.size());
    // A text that holds a hard space of its own keeps \h as markup, so the
    // two come back apart.
    const bool literalHardSpace = field.contains(kHardSpace);
    bool drawing = false;
    auto protect = [&](QStringView markup) {
        const qsizetype begin = out.text.size();
        out.text += markup;
        if (!out.spans.isEmpty() && out.spans.last().end == begin)
            out.spans.last().end = out.text.size();
        else
            out.spans.append({ begin, out.text.size() });
    };
    qsizetype i = 0;
    const qsizetype n = field.size();
    while (i < n) {
        const QChar c = field.at(i);
        if (c == u'{') {
            const qsizetype close = field.indexOf(u'}', i + 1);
            if (close >= 0) {
                const QStringView block = field.mid(i, close - i + 1);
                if (const std::optional<int> mode = drawingMode(block))
                    drawing = *mode > 0;
                protect(block);
                i = close + 1;
                continue;
            }
        }
        // The commands of a drawing are shapes, not words.
        if (drawing) {
            qsizetype end = field.indexOf(u'{', i);
            if (end < 0)
                end = n;
            protect(field.mid(i, end - i));
            i = end;
            continue;
        }
        if (c == u'\\' && i + 1 < n) {
            const QChar next = field.at(i + 1);
            if (next == u'N' || next == u'n') {
                out.text += u'\n';
                static const QString hardBreak = QStringLiteral("\\N");
                static const QString softBreak = QStringLiteral("\\n");
                out.breaks.append(next == u'N' ? hardBreak : softBreak);
                i += 2;
                continue;
            }
            if (next == u'h') {
                if (literalHardSpace) {
                    protect(field.mid(i, 2));
                } else {
                    out.text += kHardSpace;
                    out.hardSpaces = true;
                }
                i += 2;
                continue;
            }
        }
        out.text += c;
        ++i;
    }
    return out;
}

class AssReader : public SubtitleReader
{
protected:
    void addLine(const QString &line, const QString &ending) override
    {
        const QStringView view = skipMarks(line);
        if (isSectionLine(view)) {
            m_section = sectionName(view);
        } else if (isEventsSection(m_section)) {
            const QStringView trimmed = view.trimmed();
            if (startsWithWord(trimmed, QLatin1String("Format:"), QLatin1String(""))) {
                m_fields = eventFields(trimmed);
            } else if (startsWithWord(trimmed, QLatin1String("Dialogue:"), QLatin1String(""))
                && readDialogue(line, ending)) {
                return;
            }
        }
        m_kept += line;
        m_kept += ending;
    }

    void endOfText() override
    {
        if (!m_kept.isEmpty()) {
            Piece piece;
            piece.kept = std::exchange(m_kept, {});
            emitPiece(std::move(piece));
        }
    }

private:
    int fieldIndex(QLatin1String name, int fallback) const
    {
        const qsizetype index = m_fields.indexOf(name);
        return index >= 0 ? int(index) : fallback;
    }

    bool readDialogue(const QString &line, const QString &ending)
    {
        // The Text field is the last; commas in it are text.
        const int textField = m_fields.size() > 1 ? int(m_fields.size()) - 1 : 9;
        const qsizetype colon = line.indexOf(u':');
        QList<qsizetype> commas;
        commas.reserve(textField);
        for (qsizetype at = colon + 1; commas.size() < textField;) {
            at = line.indexOf(u',', at);
            if (at < 0)
                return false;
            commas.append(at);
            ++at;
        }
        auto field = [&](int index) {
            if (index < 0 || index >= textField)
                return QStringView();
            const qsizetype begin = index == 0 ? colon + 1 : commas.at(index - 1) + 1;
            return QStringView(line).mid(begin, commas.at(index) - begin).trimmed();
        };

        Piece piece;
        piece.kept = std::exchange(m_kept, {});
        piece.hasEntry = true;
        piece.startMs = AssFormat::parseTime(field(fieldIndex(QLatin1String("start"), 1))).value_or(-1);
        piece.endMs = AssFormat::parseTime(field(fieldIndex(QLatin1String("end"), 2))).value_or(-1);
        const qsizetype textStart = commas.last() + 1;
        piece.head = line.left(textStart);
        piece.original = line.mid(textStart);
        piece.tail = ending;
        EngineText text = engineText(piece.original);
        ProtectedText protectedText = protectSpans(text.text, text.spans);
        if (hasWords(protectedText.text)) {
            piece.segments.append(std::move(protectedText.text));
            piece.markup = std::move(protectedText.markup);
            piece.breaks = std::move(text.breaks);
            piece.hardSpaces = text.hardSpaces;
        }
        emitPiece(std::move(piece));
        return true;
    }

    QString m_section;
    QStringList m_fields;
    QString m_kept;
};

class AssWriter : public SubtitleWriter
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
            return piece.kept + piece.head + piece.original + piece.tail;

        // Line breaks and hard spaces go back into the format's own form
        // before the markup returns, so markup is never touched by it.
        QString translation = translations.first();
        translation.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        translation.replace(u'\r', u'\n');
        while (translation.endsWith(u'\n') || translation.endsWith(u' '))
            translation.chop(1);
        while (translation.startsWith(u'\n') || translation.startsWith(u' '))
            translation.remove(0, 1);
        // Breaks and spaces before the first word or after the last one
        // place the line on screen (a trailing \N lifts it a line): they
        // come back from the source, not from the engine.
        const QString &source = piece.segments.first();
        auto isEdge = [](QChar c) { return c == u'\n' || c == u' '; };
        qsizetype lead = 0;
        while (lead < source.size() && isEdge(source.at(lead)))
            ++lead;
        qsizetype trail = source.size();
        while (trail > lead && isEdge(source.at(trail - 1)))
            --trail;
        const qsizetype leadBreaks = QStringView(source).left(lead).count(u'\n');
        const qsizetype trailBreaks = QStringView(source).mid(trail).count(u'\n');
        const qsizetype middleBreaks = piece.breaks.size() - leadBreaks - trailBreaks;
        QString text;
        text.reserve(translation.size() + 16);
        qsizetype nextBreak = 0;
        auto edge = [&](QStringView run) {
            for (const QChar c : run)
                text += c == u'\n' && nextBreak < piece.breaks.size() ? piece.breaks.at(nextBreak++)
                                                                      : QString(c);
        };
        edge(QStringView(source).left(lead));
        qsizetype usedMiddle = 0;
        for (const QChar c : std::as_const(translation)) {
            if (c == u'\n') {
                if (usedMiddle < middleBreaks) {
                    text += piece.breaks.at(nextBreak++);
                    ++usedMiddle;
                } else {
                    text += QLatin1String("\\N");
                }
            } else if (c == kHardSpace && piece.hardSpaces) {
                text += QLatin1String("\\h");
            } else {
                text += c;
            }
        }
        nextBreak = piece.breaks.size() - trailBreaks;
        edge(QStringView(source).mid(trail));
        return piece.kept + piece.head + restoreSpans(text, { piece.segments.first(), piece.markup })
            + piece.tail;
    }
};

QString twoDigits(qint64 value)
{
    return QString::number(value).rightJustified(2, u'0');
}

// Where the credit lines go in a file's events, and what they are made of.
struct EventsPlan
{
    qsizetype afterFormat = -1; // the first event line's position
    qsizetype afterLastEvent = -1; // just after the last Dialogue or Comment line
    // The same places as the number of lines before them.
    qsizetype afterFormatLines = -1;
    qsizetype afterLastEventLines = -1;
    QStringList fields;
    QString style;
    QString lineBreak;
};

// Makes the plan from a text's lines, given in chunks. A line ends at LF,
// CR LF or a lone CR.
class EventsPlanner
{
public:
    void feed(QStringView chunk, bool atEnd)
    {
        QString joined;
        QStringView text = chunk;
        if (!m_pending.isEmpty()) {
            joined = m_pending;
            joined += chunk;
            text = joined;
        }
        const qsizetype size = text.size();
        qsizetype at = 0;
        while (at < size) {
            qsizetype end = at;
            while (end < size && text.at(end) != u'\n' && text.at(end) != u'\r')
                ++end;
            // The line, or whether its CR is followed by LF, ends in a later chunk.
            if (!atEnd && (end == size || (end + 1 == size && text.at(end) == u'\r')))
                break;
            qsizetype next = end;
            if (next < size && text.at(next) == u'\r')
                ++next;
            if (next < size && text.at(next) == u'\n')
                ++next;
            addLine(text.mid(at, end - at), text.mid(end, next - end));
            at = next;
        }
        m_pending = text.mid(at).toString();
    }

    EventsPlan plan() const
    {
        EventsPlan plan = m_plan;
        if (plan.style.isEmpty())
            plan.style = m_firstStyle.isEmpty() ? QStringLiteral("Default") : m_firstStyle;
        if (plan.fields.size() < 2)
            plan.fields = { QStringLiteral("layer"), QStringLiteral("start"), QStringLiteral("end"),
                QStringLiteral("style"), QStringLiteral("name"), QStringLiteral("marginl"),
                QStringLiteral("marginr"), QStringLiteral("marginv"), QStringLiteral("effect"),
                QStringLiteral("text") };
        if (plan.lineBreak.isEmpty())
            plan.lineBreak = m_firstBreak.isEmpty() ? QStringLiteral("\r\n") : m_firstBreak;
        return plan;
    }

private:
    void addLine(QStringView whole, QStringView lineBreak)
    {
        const qsizetype at = m_at;
        const qsizetype next = at + whole.size() + lineBreak.size();
        const qsizetype lines = m_lines;
        m_at = next;
        ++m_lines;
        if (m_firstBreak.isEmpty())
            m_firstBreak = lineBreak.toString();
        const QStringView line = skipMarks(whole);
        const QStringView trimmed = line.trimmed();
        if (isSectionLine(line)) {
            m_section = sectionName(line);
            if (isEventsSection(m_section)) {
                m_plan.afterFormat = m_plan.afterLastEvent = next;
                m_plan.afterFormatLines = m_plan.afterLastEventLines = m_lines;
                m_plan.lineBreak = lineBreak.toString();
            }
        } else if (isStylesSection(m_section)
            && startsWithWord(trimmed, QLatin1String("Style:"), QLatin1String(""))) {
            const QString name = trimmed.mid(6).split(u',').value(0).trimmed().toString();
            if (m_firstStyle.isEmpty())
                m_firstStyle = name;
            if (name.compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0 && m_plan.style.isEmpty())
                m_plan.style = name;
        } else if (isEventsSection(m_section)) {
            if (startsWithWord(trimmed, QLatin1String("Format:"), QLatin1String(""))) {
                m_plan.fields = eventFields(trimmed);
                if (!m_sawEvent) {
                    m_plan.afterFormat = next;
                    m_plan.afterFormatLines = m_lines;
                }
                if (next > m_plan.afterLastEvent) {
                    m_plan.afterLastEvent = next;
                    m_plan.afterLastEventLines = m_lines;
                }
                if (!lineBreak.isEmpty())
                    m_plan.lineBreak = lineBreak.toString();
            } else if (startsWithWord(trimmed, QLatin1String("Dialogue:"), QLatin1String(""))
                || startsWithWord(trimmed, QLatin1String("Comment:"), QLatin1String(""))) {
                // The credits go before the first event, so a Format line
                // wrapped onto the next lines stays whole.
                if (!m_sawEvent) {
                    m_plan.afterFormat = at;
                    m_plan.afterFormatLines = lines;
                }
                m_sawEvent = true;
                m_plan.afterLastEvent = next;
                m_plan.afterLastEventLines = m_lines;
            }
        }
    }

    EventsPlan m_plan;
    QString m_section;
    QString m_firstStyle;
    QString m_firstBreak;
    QString m_pending; // the start of a line whose end has not come yet
    bool m_sawEvent = false;
    qsizetype m_at = 0;
    qsizetype m_lines = 0;
};

EventsPlan planEvents(const QString &text)
{
    EventsPlanner planner;
    planner.feed(text, true);
    return planner.plan();
}

QString dialogueLine(const EventsPlan &plan, qint64 startMs, qint64 endMs, const QString &text)
{
    QStringList values;
    for (const QString &field : plan.fields) {
        if (field == QLatin1String("start"))
            values.append(AssFormat::formatTime(startMs));
        else if (field == QLatin1String("end"))
            values.append(AssFormat::formatTime(endMs));
        else if (field == QLatin1String("style"))
            values.append(plan.style);
        else if (field == QLatin1String("marked"))
            values.append(QStringLiteral("Marked=0"));
        else if (field == QLatin1String("layer") || field.startsWith(QLatin1String("margin")))
            values.append(QStringLiteral("0"));
        else if (field == QLatin1String("text"))
            values.append(text);
        else
            values.append(QString());
    }
    // The text is the last field even where a file names it elsewhere.
    if (!plan.fields.contains(QLatin1String("text")))
        values.append(text);
    return QStringLiteral("Dialogue: ") + values.join(u',') + plan.lineBreak;
}

// Colours as the format writes them: &HBBGGRR&.
const QLatin1String kBlue("{\\c&HFF8000&}");
const QLatin1String kGreen("{\\c&H80FF80&\\b1}");
const QLatin1String kYellow("{\\c&H80FFFF&\\b1}");
const QLatin1String kRed("{\\c&H2020FF&\\b1}");

QString assCredit(const Translation::NoticeContext &notice)
{
    return kBlue + QStringLiteral("Auto translated by \"") + kGreen + notice.title
        + QStringLiteral("{\\b0\\c&HFF8000&}\" ") + notice.version;
}

QString noticeLine(
    const EventsPlan &plan, const Translation::NoticeContext &notice, const QString &sourceCode)
{
    return dialogueLine(plan, 0, 10000,
        assCredit(notice) + QStringLiteral("\\N{\\c&H80FFFF&\\i1}This file was translated from{\\i0\\b1} ")
            + sourceCode + QStringLiteral("{\\b0} ") + notice.date);
}

QString manualLine(const EventsPlan &plan, const Translation::NoticeContext &notice)
{
    return dialogueLine(plan, 11000, 15000, kBlue + QStringLiteral("Manually edited by ") + notice.userName);
}

// The line after the last subtitle, starting a second after its end.
QString downloadLine(const EventsPlan &plan, const Translation::NoticeContext &notice, qint64 endSeconds)
{
    const qint64 startMs = (endSeconds + 1) * 1000;
    return dialogueLine(plan, startMs, startMs + 600000,
        assCredit(notice) + QStringLiteral("\\NDownload for ") + kRed
            + QStringLiteral("FREE{\\b0\\c&HFF8000&} at ") + kYellow + notice.homeHost
            + QStringLiteral("{\\b0}"));
}

// A piece may end after any line; its reader first reads the section it
// starts in and the events' field order.
class AssPieceRule : public PieceRule
{
public:
    bool mayEndAfter(QStringView whole) override
    {
        const QStringView line = skipMarks(whole);
        const QStringView trimmed = line.trimmed();
        if (isSectionLine(line)) {
            m_section = line.toString();
            m_inEvents = isEventsSection(sectionName(line));
            m_context.clear();
        } else if (m_inEvents && startsWithWord(trimmed, QLatin1String("Format:"), QLatin1String(""))) {
            m_format = trimmed.toString();
            m_context.clear();
        }
        return true;
    }

    QString context() const override
    {
        if (m_context.isEmpty() && (!m_format.isEmpty() || !m_section.isEmpty())) {
            if (!m_format.isEmpty())
                m_context = QStringLiteral("[Events]\n") + m_format + u'\n';
            if (!m_section.isEmpty())
                m_context += m_section + u'\n';
        }
        return m_context;
    }

private:
    QString m_section; // the last section line
    bool m_inEvents = false;
    QString m_format; // the last Format line of an events section
    mutable QString m_context;
};

// The plan comes from a survey of the whole source. The translation's lines
// are the source's, one for one, so the places are counted in lines: the
// notice lines go in front of the first event, the download line after the
// last one, and what follows that is held until the end.
class AssCreditWriter : public CreditWriter
{
public:
    explicit AssCreditWriter(const CreditRequest &request)
        : m_notice(*request.notice)
        , m_sourceCode(request.sourceCode)
        , m_manualEdit(request.manualEdit)
    {
    }

    bool surveysSource() const override { return true; }
    void survey(QStringView chunk) override { m_planner.feed(chunk, false); }
    void endSurvey() override
    {
        m_planner.feed({}, true);
        m_plan = m_planner.plan();
    }

    QString add(const QString &translated) override
    {
        if (m_plan.afterFormat < 0)
            return translated;
        QString out;
        const qsizetype size = translated.size();
        qsizetype at = 0;
        for (;;) {
            placeAtLine(out);
            if (at == size)
                break;
            qsizetype end = at;
            while (end < size && translated.at(end) != u'\n' && translated.at(end) != u'\r')
                ++end;
            qsizetype next = end;
            if (next < size && translated.at(next) == u'\r')
                ++next;
            if (next < size && translated.at(next) == u'\n')
                ++next;
            take(out, QStringView(translated).mid(at, next - at));
            at = next;
            // A line without a break is the last; it is counted at the end.
            if (next == end)
                m_openLine = true;
            else
                ++m_lines;
        }
        return out;
    }

    QString finish(const QString &lastTimeLine, int) override
    {
        if (m_plan.afterFormat < 0)
            return {};
        QString out;
        if (m_openLine)
            ++m_lines;
        placeAtLine(out);
        QString trailer;
        if (const std::optional<qint64> end = Translation::timeLineEndSeconds(lastTimeLine))
            trailer = downloadLine(m_plan, m_notice, *end);
        // The last event line may end the file without a line break.
        if (!trailer.isEmpty() && !m_lastWritten.isNull() && m_lastWritten != u'\n' && m_lastWritten != u'\r')
            out += m_plan.lineBreak;
        if (m_held.isEmpty())
            m_trailerLength = int(trailer.size());
        return out + trailer + m_held;
    }

private:
    // The notice lines, and the hold after the last event, where the lines so far reach them.
    void placeAtLine(QString &out)
    {
        if (!m_headerPlaced && m_lines == m_plan.afterFormatLines) {
            m_headerPlaced = true;
            out += noticeLine(m_plan, m_notice, m_sourceCode);
            if (m_manualEdit) {
                const QString manual = manualLine(m_plan, m_notice);
                m_manualLength = int(manual.size());
                out += manual;
            }
        }
        if (m_lines == m_plan.afterLastEventLines)
            m_holding = true;
    }

    void take(QString &out, QStringView text)
    {
        if (m_holding) {
            m_held += text;
        } else if (!text.isEmpty()) {
            out += text;
            m_lastWritten = text.back();
        }
    }

    Translation::NoticeContext m_notice;
    QString m_sourceCode;
    bool m_manualEdit = false;
    EventsPlanner m_planner;
    EventsPlan m_plan;
    qsizetype m_lines = 0; // whole lines passed
    bool m_openLine = false;
    bool m_headerPlaced = false;
    bool m_holding = false; // past the last event: held for the download line
    QString m_held;
    QChar m_lastWritten; // the last character before the download line's place
};

} // namespace

QString AssFormat::name() const
{
    return QStringLiteral("SubStation Alpha");
}

QStringList AssFormat::extensions() const
{
    return { QStringLiteral("ass"), QStringLiteral("ssa") };
}

QStringList AssFormat::mimeTypes() const
{
    return { QStringLiteral("text/x-ssa") };
}

bool AssFormat::recognises(QStringView head) const
{
    const QStringView start = skipMarks(head).trimmed();
    return start.startsWith(QLatin1String("[Script Info]"), Qt::CaseInsensitive);
}

std::unique_ptr<SubtitleReader> AssFormat::newReader() const
{
    return std::make_unique<AssReader>();
}

std::unique_ptr<SubtitleWriter> AssFormat::newWriter(int firstNumber) const
{
    return std::make_unique<AssWriter>(firstNumber);
}

std::optional<qint64> AssFormat::parseTime(QStringView text)
{
    const QList<QStringView> fields = text.trimmed().split(u':');
    if (fields.size() != 3)
        return std::nullopt;
    bool okH = false;
    bool okM = false;
    const qint64 hours = fields.at(0).toLongLong(&okH);
    const qint64 minutes = fields.at(1).toLongLong(&okM);
    const QStringView secondsField = fields.at(2);
    const qsizetype dot = secondsField.indexOf(u'.');
    bool okS = false;
    const qint64 seconds = (dot >= 0 ? secondsField.left(dot) : secondsField).toLongLong(&okS);
    if (!okH || !okM || !okS || hours < 0 || minutes < 0 || seconds < 0)
        return std::nullopt;
    qint64 ms = 0;
    if (dot >= 0) {
        // The fraction is a decimal one: ".5" is half a second, ".05" five hundredths.
        QString digits = secondsField.mid(dot + 1).left(3).toString();
        while (digits.size() < 3)
            digits += u'0';
        bool okF = false;
        ms = digits.toLongLong(&okF);
        if (!okF)
            return std::nullopt;
    }
    return ((hours * 60 + minutes) * 60 + seconds) * 1000 + ms;
}

QString AssFormat::formatTime(qint64 ms)
{
    return QString::number(ms / 3600000) + u':' + twoDigits(ms / 60000 % 60) + u':'
        + twoDigits(ms / 1000 % 60) + u'.' + twoDigits(ms % 1000 / 10);
}

CreditedText AssFormat::addCredits(const QString &text, const CreditRequest &request) const
{
    CreditedText result;
    result.text = text;
    const EventsPlan plan = planEvents(text);
    // A file without events has nowhere a player would show them.
    if (plan.afterFormat < 0)
        return result;
    const Translation::NoticeContext &notice = *request.notice;
    const QString header = noticeLine(plan, notice, request.sourceCode);
    const QString manual = request.manualEdit ? manualLine(plan, notice) : QString();
    QString trailer;
    if (const std::optional<qint64> end = Translation::timeLineEndSeconds(request.lastTimeLine))
        trailer = downloadLine(plan, notice, *end);

    QString before = text.left(plan.afterLastEvent);
    // The last event line may end the file without a line break.
    if (!trailer.isEmpty() && !before.isEmpty() && !before.endsWith(u'\n') && !before.endsWith(u'\r'))
        before += plan.lineBreak;
    result.text = text.left(plan.afterFormat) + header + manual + before.mid(plan.afterFormat) + trailer
        + text.mid(plan.afterLastEvent);
    result.manualLength = int(manual.size());
    if (plan.afterLastEvent == text.size())
        result.trailerLength = int(trailer.size());
    return result;
}

std::unique_ptr<PieceRule> AssFormat::newPieceRule() const
{
    return std::make_unique<AssPieceRule>();
}

std::unique_ptr<CreditWriter> AssFormat::newCreditWriter(const CreditRequest &request) const
{
    return std::make_unique<AssCreditWriter>(request);
}

} // namespace Dravik::Subtitle
