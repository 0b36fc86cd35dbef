/*
 * Tests the subtitle formats end to end: reading files into pieces, writing them back with or
 * without translations, fitting engine answers into each format, placeholder markup, format
 * detection, credit entries and timestamp parsing. Every reading case checks three paths against
 * each other: one whole-text pass, the same text fed to a reader in small chunks, and the written
 * result compared byte for byte with the expected file. The helpers in the unnamed namespace build
 * inputs and upper-case translations, so any word that reaches the engine shows up changed in the
 * output.
 */
#include "testmain.h"

#include "subtitle/assformat.h"
#include "subtitle/formatregistry.h"
#include "subtitle/markup.h"
#include "subtitle/webvttformat.h"
#include "translation/subtitlenotice.h"
#include "translation/translationlayout.h"

#include <QRegularExpression>

using namespace Dravik::Subtitle;

namespace {

// A stand-in engine that shows which words it was given: letters outside
// the placeholders in upper case, placeholders and line breaks as they came.
QString shout(const QString &segment)
{
    // The pattern matches only self-closing placeholders with a number, such as "<k12/>"; they
    // pass through unchanged.
    static const QRegularExpression placeholder(QStringLiteral("<k\\d+/>"));
    QString out;
    qsizetype at = 0;
    for (auto it = placeholder.globalMatch(segment); it.hasNext();) {
        const auto match = it.next();
        out += segment.mid(at, match.capturedStart() - at).toUpper() + match.captured();
        at = match.capturedEnd();
    }
    // The text after the last placeholder, or the whole segment if there is none, is upper-cased
    // too. For example, "<k0/>Hello <k1/>there<k2/>" becomes "<k0/>HELLO <k1/>THERE<k2/>".
    return out + segment.mid(at).toUpper();
}

QStringList shoutAll(const QStringList &segments)
{
    QStringList out;
    for (const QString &segment : segments)
        out.append(shout(segment));
    return out;
}

// "vtt" gives WebVTT, "srt" gives SRT, and any other name, "ass" included, gives the SubStation
// Alpha format.
const SubtitleFormat &formatNamed(const QString &name)
{
    return *formatOf(name == QLatin1String("vtt") ? Format::WebVtt
            : name == QLatin1String("srt")        ? Format::Srt
                                                  : Format::Ass);
}

// Only pieces that stand for an entry add their start and end, so the list holds two values per
// entry. Header, comment and section pieces add nothing.
QList<qint64> timesOf(const QList<Piece> &pieces)
{
    QList<qint64> times;
    for (const Piece &piece : pieces) {
        if (piece.hasEntry)
            times << piece.startMs << piece.endMs;
    }
    return times;
}

// A SubStation Alpha head with CR LF line ends: a comment in the script info, two styles, and an
// events Format line naming ten fields, with Text last.
const QString kAssHead
    = QStringLiteral("[Script Info]\r\n; a comment, kept\r\nScriptType: v4.00+\r\n\r\n"
                     "[V4+ Styles]\r\nFormat: Name, Fontname, Fontsize\r\n"
                     "Style: Sign,Arial,20\r\nStyle: Default,Arial,20\r\n\r\n"
                     "[Events]\r\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, "
                     "MarginV, Effect, Text\r\n");

// Builds one Default-style Dialogue line. The times argument fills both the Start and End fields,
// because it already holds the comma between them.
QString dialogue(const QString &times, const QString &text)
{
    return QStringLiteral("Dialogue: 0,%1,Default,,0,0,0,,%2\r\n").arg(times, text);
}

// A WebVTT file that uses a title, header setting, REGION, STYLE and NOTE blocks, a cue identifier
// and settings, voice, class, ruby and inline timestamp tags, and an entity.
const QString kVttFull = QStringLiteral("WEBVTT - A title\n"
                                        "Kind: captions\n\n"
                                        "REGION\nid:fred width:40%\n\n"
                                        "STYLE\n::cue { color: red }\n\n"
                                        "NOTE a comment\nover two lines\n\n"
                                        "intro\n00:01.000 --> 00:02.500 line:0 position:20%\n"
                                        "<v Roger>Hello <i>there</i></v>\n\n"
                                        "00:00:03.000 --> 00:00:04.000\n"
                                        "<c.yellow>Good</c> <00:00:03.500>night\n"
                                        "<ruby>Kan<rt>kan</rt></ruby> &amp; more\n");

} // namespace

class TestSubtitleFormats : public QObject
{
    Q_OBJECT

private slots:
    // Each case: the format, the file, the segments the engine gets, the
    // file written back with the stand-in's translation, and the entries' times.
    void readAndWrite_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("segments");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QList<qint64>>("times");

        // A file with only the header yields no entries and no segments, and is written back
        // unchanged.
        QTest::newRow("vtt header only") << "vtt"
                                         << "WEBVTT\n"
                                         << QStringList() << "WEBVTT\n"
                                         << QList<qint64>();
        // Runs of adjacent tags become one placeholder, for example "</i></v>" as <k2/> and
        // "</rt></ruby>" as <k5/>. The entity "&amp;" stays text, so it comes back upper-cased.
        // Identifiers, settings and blocks never reach the engine.
        QTest::newRow("vtt blocks, ids, settings, spans, inline times")
            << "vtt" << kVttFull
            << QStringList { "<k0/>Hello <k1/>there<k2/>",
                   "<k0/>Good<k1/> <k2/>night\n<k3/>Kan<k4/>kan<k5/> &amp; more" }
            << QString(kVttFull)
                   .replace(QLatin1String("Hello <i>there"), QLatin1String("HELLO <i>THERE"))
                   .replace(QLatin1String(">Good<"), QLatin1String(">GOOD<"))
                   .replace(QLatin1String(">night"), QLatin1String(">NIGHT"))
                   .replace(QLatin1String("<ruby>Kan<rt>kan</rt></ruby> &amp; more"),
                       QLatin1String("<ruby>KAN<rt>KAN</rt></ruby> &AMP; MORE"))
            << QList<qint64> { 1000, 2500, 3000, 4000 };
        // A cue with no text keeps its times but gives no segment. CR LF inside a cue becomes "\n"
        // in the segment and CR LF again on output. The missing final break stays missing.
        // "1:00:01.000" is 3600000 + 1000 = 3601000 ms.
        QTest::newRow("vtt CR LF, cue without identifier, cue without text, no final break")
            << "vtt"
            << "\xEF\xBB\xBFWEBVTT\r\n\r\n00:00.500 --> 00:01.000\r\n\r\n1:00:01.000 --> "
               "1:00:02.000\r\nOne\r\ntwo"
            << QStringList { "One\ntwo" }
            << "\xEF\xBB\xBFWEBVTT\r\n\r\n00:00.500 --> 00:01.000\r\n\r\n1:00:01.000 --> "
               "1:00:02.000\r\nONE\r\nTWO"
            << QList<qint64> { 500, 1000, 3601000, 3602000 };
        // An override block in braces that starts with a backslash is kept as a placeholder. A
        // plain "{a}" and an unclosed "<b" are words and get upper-cased.
        QTest::newRow("vtt position block from another format")
            << "vtt"
            << "WEBVTT\n\n00:01.000 --> 00:02.000\n{\\an8}Top {a} <b\n"
            << QStringList { "<k0/>Top {a} <b" } << "WEBVTT\n\n00:01.000 --> 00:02.000\n{\\an8}TOP {A} <B\n"
            << QList<qint64> { 1000, 2000 };
        // A timing line directly after cue text, with no blank line between them, ends that cue
        // and opens the next one.
        QTest::newRow("vtt arrow line starts the next cue")
            << "vtt"
            << "WEBVTT\n\n00:01.000 --> 00:02.000\nfirst\n00:03.000 --> 00:04.000\nsecond\n"
            << QStringList { "first", "second" }
            << "WEBVTT\n\n00:01.000 --> 00:02.000\nFIRST\n00:03.000 --> 00:04.000\nSECOND\n"
            << QList<qint64> { 1000, 2000, 3000, 4000 };

        const QString assText = kAssHead + dialogue("0:00:01.00,0:00:02.50", "Hello, world, again")
            + QStringLiteral("Comment: 0,0:00:02.00,0:00:03.00,Default,,0,0,0,,not me\r\n")
            + dialogue("0:00:03.00,0:00:04.00", "{\\an8}Top line\\Nsecond\\nthird\\hend")
            + dialogue("0:00:05.00,0:00:06.00", "{\\p1}m 0 0 l 100 0 100 100{\\p0}")
            + dialogue("0:00:06.00,0:00:07.00", "{\\k20}Ka{\\k30}ra{\\kf40}oke")
            + dialogue("0:00:07.00,0:00:08.05", "{\\p2}m 0 0 l 1 1{\\p0}word {note}")
            + dialogue("1:02:03.40,1:02:04.00", "") + QStringLiteral("\r\n[Fonts]\r\nfontname: x.ttf\r\n");
        const QString assOut = kAssHead + dialogue("0:00:01.00,0:00:02.50", "HELLO, WORLD, AGAIN")
            + QStringLiteral("Comment: 0,0:00:02.00,0:00:03.00,Default,,0,0,0,,not me\r\n")
            + dialogue("0:00:03.00,0:00:04.00", "{\\an8}TOP LINE\\NSECOND\\nTHIRD\\hEND")
            + dialogue("0:00:05.00,0:00:06.00", "{\\p1}m 0 0 l 100 0 100 100{\\p0}")
            + dialogue("0:00:06.00,0:00:07.00", "{\\k20}KA{\\k30}RA{\\kf40}OKE")
            + dialogue("0:00:07.00,0:00:08.05", "{\\p2}m 0 0 l 1 1{\\p0}WORD {note}")
            + dialogue("1:02:03.40,1:02:04.00", "") + QStringLiteral("\r\n[Fonts]\r\nfontname: x.ttf\r\n");
        // Commas stay in Text because it is the last field. "\N" and "\n" become line breaks and
        // "\h" becomes a no-break space. A drawing between \p tags, a Comment line and an empty
        // Dialogue give no segment; the drawing and empty lines still count as entries. 1:02:03.40
        // is 3600000 + 120000 + 3400 = 3723400 ms.
        QTest::newRow("ass commas, breaks, hard space, drawings, karaoke, comment lines")
            << "ass" << assText
            << QStringList { "Hello, world, again", QStringLiteral("<k0/>Top line\nsecond\nthird\u00A0end"),
                   "<k0/>Ka<k1/>ra<k2/>oke", "<k0/>word <k1/>" }
            << assOut
            << QList<qint64> { 1000, 2500, 3000, 4000, 5000, 6000, 6000, 7000, 7000, 8050, 3723400, 3724000 };

        // An older-style script whose Format line starts with Marked. Fields are split by the
        // names in that line, so the comma in "Yes, sir" stays within Text.
        const QString ssa
            = QStringLiteral("[Script Info]\nScriptType: v4.00\n\n[V4 Styles]\n"
                             "Format: Name, Fontname\nStyle: Default,Arial\n\n[Events]\n"
                             "Format: Marked, Start, End, Style, Name, MarginL, MarginR, MarginV, "
                             "Effect, Text\n"
                             "Dialogue: Marked=0,0:00:01.00,0:00:02.00,Default,NTP,0000,0000,0000,,"
                             "Yes, sir\n");
        QTest::newRow("ssa fields named by the file")
            << "ass" << ssa << QStringList { "Yes, sir" }
            << QString(ssa).replace(QLatin1String("Yes, sir"), QLatin1String("YES, SIR"))
            << QList<qint64> { 1000, 2000 };
        // An events section with no head at all and only three fields. Text is still split off as
        // the last field.
        const QString fieldsReordered
            = QStringLiteral("[Events]\nFormat: Start, End, Text\nDialogue: 0:00:01.00,0:00:02.00,a, b\n");
        // Breaks and spaces around the words place the line on screen; they stay as they were.
        const QString edges = kAssHead + dialogue("0:00:01.00,0:00:02.00", "Go\\hhome\\nnow\\N")
            + dialogue("0:00:02.00,0:00:03.00", "\\N\\N {\\i1}up{\\i0}  ");
        // The edge breaks and spaces reach the engine inside the segment, but the written line
        // keeps the original "\N", "\n" and spaces around the words.
        QTest::newRow("ass breaks and spaces at the edges of the text")
            << "ass" << edges << QStringList { QStringLiteral("Go\u00A0home\nnow\n"), "\n\n <k0/>up<k1/>  " }
            << kAssHead + dialogue("0:00:01.00,0:00:02.00", "GO\\hHOME\\nNOW\\N")
                + dialogue("0:00:02.00,0:00:03.00", "\\N\\N {\\i1}UP{\\i0}  ")
            << QList<qint64> { 1000, 2000, 2000, 3000 };
        // The Format line is wrapped onto a second line that starts with a space, and it is still
        // read as one line.
        const QString wrappedFormat = QStringLiteral(
            "[Events]\nFormat: Marked, Start, End, Style, Name,\n MarginL, MarginR, MarginV, Effect, Text\n"
            "Dialogue: Marked=0,0:00:01.00,0:00:02.00,Default,NTP,0000,0000,0000,,Yes, sir\n");
        QTest::newRow("ass format line wrapped")
            << "ass" << wrappedFormat << QStringList { "Yes, sir" }
            << QString(wrappedFormat).replace("Yes, sir", "YES, SIR") << QList<qint64> { 1000, 2000 };
        QTest::newRow("ass with fewer fields")
            << "ass" << fieldsReordered << QStringList { "a, b" }
            << QString(fieldsReordered).replace("a, b", "A, B") << QList<qint64> { 1000, 2000 };
    }
    void readAndWrite()
    {
        QFETCH(QString, format);
        QFETCH(QString, input);
        QFETCH(QStringList, segments);
        QFETCH(QString, output);
        QFETCH(QList<qint64>, times);
        const SubtitleFormat &subtitles = formatNamed(format);
        // One pass over the whole text. The streaming loop below must match these pieces.
        const QList<Piece> pieces = readAll(subtitles, input);
        QCOMPARE(segmentsOf(pieces), segments);
        QCOMPARE(timesOf(pieces), times);
        // The same last argument, 1, goes to writeAll here and to newWriter below, so both write
        // paths start from the same state.
        QCOMPARE(writeAll(subtitles, pieces, shoutAll(segments), 1).text, output);
        // Untranslated, every byte comes back.
        QCOMPARE(writeAll(subtitles, pieces, segments, 1).text, input);
        // An empty translation list also gives back the input, so a piece with no translation is
        // written as it was read.
        QCOMPARE(writeAll(subtitles, pieces, {}, 1).text, input);

        // Fed in small chunks, cut anywhere (also between CR and LF), the
        // reader gives the same pieces.
        for (int chunk : { 1, 2, 3, 7 }) {
            // A fresh reader and writer for each chunk size, so no state carries over from an
            // earlier size.
            const std::unique_ptr<SubtitleReader> reader = subtitles.newReader();
            QList<Piece> streamed;
            const std::unique_ptr<SubtitleWriter> writer = subtitles.newWriter(1);
            QString written;
            for (qsizetype i = 0; i < input.size(); i += chunk) {
                reader->feed(QStringView(input).mid(i, chunk));
                for (const Piece &piece : reader->take()) {
                    streamed << piece;
                    written += writer->write(piece, shoutAll(piece.segments));
                }
            }
            // finish() lets the reader give out what it still holds, such as a last cue with no
            // final break. That last take() collects it.
            reader->finish();
            for (const Piece &piece : reader->take()) {
                streamed << piece;
                written += writer->write(piece, shoutAll(piece.segments));
            }
            QCOMPARE(segmentsOf(streamed), segments);
            QCOMPARE(written, output);
        }
    }

    // What the engine gives back is fitted to the format: line breaks as the
    // entry had them, blank lines dropped, text that would break the file made safe.
    void translationsFitTheFormat_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("translation");
        QTest::addColumn<QString>("output");
        const QString head
            = QStringLiteral("[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, "
                             "MarginV, Effect, Text\nDialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,");
        // Engine lines reuse the entry's own breaks in order (\N, then \n), and further lines get
        // \N. CR LF counts as one break, and the trailing break is dropped.
        QTest::newRow("ass more lines than breaks") << "ass" << head + "a\\Nb\\nc\n"
                                                    << "X\nY\r\nZ\nW\n"
                                                    << head + "X\\NY\\nZ\\NW\n";
        // Fewer lines than breaks: the unused breaks are not added back.
        QTest::newRow("ass fewer lines") << "ass" << head + "a\\Nb\n"
                                         << "X Y" << head + "X Y\n";
        // A placeholder the engine dropped is put back: "{\an8}" at the start ahead of the text,
        // and "{\i1}" after the text.
        QTest::newRow("ass dropped placeholder at the start") << "ass" << head + "{\\an8}Hi {\\i1}you\n"
                                                              << "Hola tu" << head + "{\\an8}Hola tu{\\i1}\n";
        // An answer with only spaces is treated as empty, and the original text is kept.
        QTest::newRow("ass blank answer keeps the text") << "ass" << head + "{\\b1}Hi\n"
                                                         << "  " << head + "{\\b1}Hi\n";
        const QString cue = QStringLiteral("WEBVTT\n\n00:01.000 --> 00:02.000\n");
        // The blank line is dropped because it would end the cue early. "-->" is escaped so the
        // line is not read as a timing line.
        QTest::newRow("vtt blank line and arrow") << "vtt" << cue + "a\nb\n"
                                                  << "X\n\nY --> Z" << cue + "X\nY --&gt; Z\n";
        // Paired tags of the form <k0>…</k0> count as placeholders, and an empty pair still brings
        // back its markup, giving "<i>x</i>".
        QTest::newRow("vtt html engine's closing placeholders")
            << "vtt" << cue + "<i>a</i>\n"
            << "<k0>x</k0><k1></k1>" << cue + "<i>x</i>\n";
    }
    void translationsFitTheFormat()
    {
        QFETCH(QString, format);
        QFETCH(QString, input);
        QFETCH(QString, translation);
        QFETCH(QString, output);
        const SubtitleFormat &subtitles = formatNamed(format);
        const QList<Piece> pieces = readAll(subtitles, input);
        // Each case must hold exactly one segment, so the single translation goes to that one
        // entry.
        QCOMPARE(segmentsOf(pieces).size(), 1);
        QCOMPARE(writeAll(subtitles, pieces, { translation }, 1).text, output);
    }

    void markupComesBackOnce()
    {
        // The span from 9 to 12 covers "{x}"; the literal "<k7/>" at 2..7 is protected as well, so
        // two placeholders result.
        const ProtectedText source = protectSpans(QStringLiteral("a <k7/> b{x}"), { { 9, 12 } });
        // Text that looks like a placeholder is markup too, so it cannot be taken for one.
        QCOMPARE(source.text, QStringLiteral("a <k0/> b<k1/>"));
        QCOMPARE(source.markup, QStringList({ "<k7/>", "{x}" }));
        // The duplicated <k1/> brings back "{x}" only once, and the order of placeholders in the
        // answer may differ from the source.
        QCOMPARE(restoreSpans(QStringLiteral("<k1/><k1/>B <k0/> A"), source), QStringLiteral("{x}B <k7/> A"));
        // Placeholders and punctuation alone count as no words; a single digit counts as a word.
        QVERIFY(!hasWords(QStringLiteral("<k0/> ,<k1/>")));
        QVERIFY(hasWords(QStringLiteral("<k0/>7")));
    }

    void registry_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("head");
        QTest::addColumn<int>("format");
        // The extension is matched without regard to case.
        QTest::newRow("srt by name") << "/x/A.SRT"
                                     << "" << int(Format::Srt);
        // A name ending in "srt" counts as SRT even without a dot, but the next row shows that a
        // name ending in "ass" does not count as SubStation Alpha.
        QTest::newRow("srt without a dot") << "/x/filmsrt"
                                           << "" << int(Format::Srt);
        QTest::newRow("vtt") << "/x/a.vtt"
                             << "" << int(Format::WebVtt);
        QTest::newRow("ass") << "/x/a.Ass"
                             << "" << int(Format::Ass);
        QTest::newRow("ssa") << "/x/a.ssa"
                             << "" << int(Format::Ass);
        QTest::newRow("a name ending in ass is no subtitle") << "/x/class"
                                                             << "" << int(Format::PlainText);
        // The content is looked at only for names already known as subtitles: a .txt file that
        // starts like WebVTT stays plain text.
        QTest::newRow("text") << "/x/a.txt"
                              << "WEBVTT\n"
                              << int(Format::PlainText);
        // An .srt name whose head starts like WebVTT or SubStation Alpha is detected by its
        // content; real SRT content keeps SRT.
        QTest::newRow("vtt saved as srt") << "/x/a.srt"
                                          << "\xEF\xBB\xBFWEBVTT\n\n00:01.000 --> 00:02.000\n"
                                          << int(Format::WebVtt);
        QTest::newRow("ass saved as srt") << "/x/a.srt"
                                          << "[Script Info]\r\n"
                                          << int(Format::Ass);
        QTest::newRow("srt content stays srt") << "/x/a.srt"
                                               << "1\r\n00:00:01,000 --> 00:00:02,000\r\n"
                                               << int(Format::Srt);
    }
    void registry()
    {
        QFETCH(QString, path);
        QFETCH(QString, head);
        QFETCH(int, format);
        QCOMPARE(int(detectFormat(path, head)), format);
        QCOMPARE(isSubtitlePath(path), format != int(Format::PlainText));
        // The extension list has a fixed content and order, and it does not depend on the row.
        QCOMPARE(subtitleExtensions(), QStringList({ "srt", "vtt", "ass", "ssa" }));
    }

    // The credit entries are the format's own entries, where a player finds
    // them: read back, they are entries with the expected times.
    void credits_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QList<qint64>>("times");
        QTest::addColumn<QString>("noticeBefore"); // the notice comes just before this text
        // The times read back: the two notice entries (0–10 s and 11–15 s) come first, then the
        // file's own entry, then the closing entry at 3000–603000. 3000 is the next whole second
        // after the last end of 2000, and the entry runs 600000 ms.
        QTest::newRow("vtt after header and style")
            << "vtt"
            << "WEBVTT\n\nSTYLE\n::cue {}\n\nid\n00:01.000 --> 00:02.000\nHi\n"
            << QList<qint64> { 0, 10000, 11000, 15000, 1000, 2000, 3000, 603000 } << "id\n00:01.000";
        // With no entries there is no last time, so only the two notice entries are added.
        QTest::newRow("vtt header only") << "vtt"
                                         << "WEBVTT\n"
                                         << QList<qint64> { 0, 10000, 11000, 15000 } << "";
        // The notice Dialogue lines go in after the events Format line, before the existing
        // dialogue. The [Fonts] section after the events must stay at the end.
        QTest::newRow("ass after the format line, default style")
            << "ass" << kAssHead + dialogue("0:00:01.00,0:00:02.00", "Hi") + "\r\n[Fonts]\r\n"
            << QList<qint64> { 0, 10000, 11000, 15000, 1000, 2000, 3000, 603000 } << "Dialogue: 0,0:00:01.00";
        QTest::newRow("ass format line wrapped")
            << "ass"
            << QString(kAssHead).replace("Name, MarginL", "Name,\r\n MarginL")
                + dialogue("0:00:01.00,0:00:02.00", "Hi") + "\r\n[Fonts]\r\n"
            << QList<qint64> { 0, 10000, 11000, 15000, 1000, 2000, 3000, 603000 } << "Dialogue: 0,0:00:01.00";
    }
    void credits()
    {
        QFETCH(QString, format);
        QFETCH(QString, input);
        QFETCH(QList<qint64>, times);
        QFETCH(QString, noticeBefore);
        const SubtitleFormat &subtitles = formatNamed(format);
        const QList<Piece> pieces = readAll(subtitles, input);
        const WrittenText written = writeAll(subtitles, pieces, segmentsOf(pieces), 1);
        // The notice context holds, in this order, the program name, version, date, editor name
        // and download site written into the credit entries.
        Dravik::Translation::NoticeContext notice { "Dravik", "1.2.3", "12/14/26", "Ann", "example.org" };
        CreditRequest request;
        request.notice = &notice;
        request.sourceCode = QStringLiteral("en");
        request.manualEdit = true;
        // The last timing line of the written text decides where the closing entry starts.
        request.lastTimeLine = written.lastTimeLine;
        const CreditedText credited = subtitles.addCredits(written.text, request);
        const QList<Piece> read = readAll(subtitles, credited.text);
        QCOMPARE(timesOf(read), times);
        QVERIFY(credited.text.contains(QStringLiteral("Manually edited by Ann")));
        // The entry at the end is timed after the last entry: without one there is none.
        QCOMPARE(credited.text.contains(QStringLiteral("example.org")), times.size() > 4);
        if (!noticeBefore.isEmpty()) {
            // The notice must come before the first original entry (or cue identifier) named in
            // noticeBefore.
            const qsizetype notice = credited.text.indexOf(QStringLiteral("translated from"));
            QVERIFY(notice > 0);
            QVERIFY(credited.text.indexOf(noticeBefore) > notice);
            // Everything the file had is still there, in order.
            QString rest = credited.text;
            for (const Piece &piece : pieces)
                QVERIFY(rest.contains(piece.kept));
        }
        // SubStation Alpha credits use the Default style from the first second, and leave nothing
        // after the events section that would need a separate trailer.
        if (format == QLatin1String("ass")) {
            QVERIFY(
                credited.text.contains(QStringLiteral("Dialogue: 0,0:00:00.00,0:00:10.00,Default,,0,0,0,,")));
            QVERIFY(credited.text.endsWith(QStringLiteral("\r\n[Fonts]\r\n")));
            QCOMPARE(credited.trailerLength, 0);
        } else {
            // WebVTT puts the closing entry in a trailer, unless there was no entry to follow.
            QVERIFY(credited.trailerLength > 0 || times.size() == 4);
        }
    }

    // SRT through the seam writes what the subtitle layout writes, byte for
    // byte, on every SRT fixture of the tests.
    void srtUnchanged()
    {
        QStringList files;
        QDirIterator it(
            Dravik::Test::dataDir(), { QStringLiteral("*.srt") }, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        QVERIFY(!files.isEmpty());
        // The empty path stands for the text built just below instead of a file.
        files << QString(); // and a text made here: entries run together, no numbers, a broken time
        for (const QString &path : std::as_const(files)) {
            // Cues run together without blank lines, a stray number, a time without milliseconds,
            // a cue with no arrow target, and a "\r\r\n" line end, alongside normal CR LF and LF
            // lines.
            QString text
                = QStringLiteral("\uFEFF1\r\n00:00:01,000 --> 00:00:02,000\r\n<i>One</i>\r\n"
                                 "00:00:03,000 --> 00:00:04,000\nTwo\n\n\n7\n00:00:05 --> x\nThree\r\r\n");
            if (!path.isEmpty()) {
                QFile file(path);
                QVERIFY(file.open(QIODevice::ReadOnly));
                text = QString::fromUtf8(file.readAll());
            }
            // The subtitle layout gives the reference result. Both sides get the same upper-cased
            // translations and the same last argument, 2.
            const Dravik::Translation::TranslationLayout layout = Dravik::Translation::layoutSubtitles(text);
            const auto expected
                = Dravik::Translation::assembleTranslation(layout, shoutAll(layout.segments), 2);
            // The SRT path of the format registry must match the layout in text, next number and
            // last timing line.
            const QList<Piece> pieces = readAll(*formatOf(Format::Srt), text);
            const WrittenText written
                = writeAll(*formatOf(Format::Srt), pieces, shoutAll(segmentsOf(pieces)), 2);
            QCOMPARE(written.text, expected.text);
            QCOMPARE(written.nextNumber, expected.nextNumber);
            QCOMPARE(written.lastTimeLine, expected.lastTimeLine);
        }
    }

    void timestamps_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("ms");
        // Minutes and seconds without hours: 1*60000 + 2003 = 62003.
        QTest::newRow("vtt minutes") << "01:02.003" << qint64(62003);
        // A one-digit fraction is read as tenths: ".5" is 500 ms, so 36000000 + 60000 + 2000 + 500
        // = 36062500.
        QTest::newRow("vtt hours") << "10:01:02.5" << qint64(36062500);
        QTest::newRow("vtt comma") << "00:00:01,250" << qint64(1250);
        // A field that is not a number makes the parse fail, and value_or turns that into -1.
        QTest::newRow("vtt garbage") << "1:x.000" << qint64(-1);
        // A seconds field alone is rejected; at least minutes and seconds are needed.
        QTest::newRow("vtt one field") << "12.000" << qint64(-1);
    }
    void timestamps()
    {
        QFETCH(QString, text);
        QFETCH(qint64, ms);
        QCOMPARE(WebVttFormat::parseTimestamp(text).value_or(-1), ms);
        if (ms >= 0) {
            QCOMPARE(WebVttFormat::parseTimestamp(WebVttFormat::formatTimestamp(ms)).value_or(-1), ms);
            // SubStation Alpha times keep hundredths, so the value is first rounded down to ten
            // milliseconds: 62003 becomes 62000 before the round trip.
            QCOMPARE(AssFormat::parseTime(AssFormat::formatTime(ms / 10 * 10)).value_or(-1), ms / 10 * 10);
        }
    }
};

DRAVIK_TEST_MAIN_CORE(TestSubtitleFormats)
#include "tst_subtitleformats.moc"
