/*
 * Checks the translation layout. layoutSubtitles and layoutPlainText split the input into segments
 * to send to an engine plus the structure kept around them. assembleTranslation puts the
 * translated segments back into that structure, numbers subtitle entries from a given start, and
 * reports the next number, the last time line and the latest time shown. markSegments stands in
 * for the engine by wrapping each sent line in braces, so the tests can see which lines were sent.
 * Subtitle output uses CR LF line breaks.
 */
#include "testmain.h"

#include "translation/subtitlelines.h"
#include "translation/translationlayout.h"

using namespace Dravik::Translation;

namespace {

// A stand-in translation that shows which lines went to the engine: every
// line of a segment is wrapped in braces, line breaks kept.
QStringList markSegments(const QStringList &segments)
{
    // Each segment is split into lines at '\n' and each line is wrapped in braces; the lines are
    // joined again with '\n', so the segment keeps its line count.
    QStringList out;
    for (const QString &segment : segments) {
        QStringList lines = segment.split(QLatin1Char('\n'));
        for (QString &line : lines)
            line = QLatin1Char('{') + line + QLatin1Char('}');
        out.append(lines.join(QLatin1Char('\n')));
    }
    return out;
}

} // namespace

class TestTranslationLayout : public QObject
{
    Q_OBJECT

private slots:
    void timeLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("strict");
        QTest::newRow("strict") << "00:01:02,003 --> 00:01:04,500" << true << "00:01:02,003 --> 00:01:04,500";
        // One-digit fields and dots are accepted, and short fractions are read as tenths or
        // hundredths: .5 becomes 500 ms and .25 becomes 250 ms.
        QTest::newRow("dots and short fields")
            << "0:1:2.5-->0:01:04.25" << true << "00:01:02,500 --> 00:01:04,250";
        // Text after the end time, such as coordinates, is kept in the strict form.
        QTest::newRow("coordinates kept") << "00:00:01,000 --> 00:00:02,000 X1:10 X2:20" << true
                                          << "00:00:01,000 --> 00:00:02,000 X1:10 X2:20";
        QTest::newRow("minutes out of range") << "00:61:00,000 --> 00:62:00,000" << false << "";
        QTest::newRow("no arrow") << "00:00:01,000 00:00:02,000" << false << "";
        QTest::newRow("text") << "Hello --> there" << false << "";
    }
    void timeLines()
    {
        QFETCH(QString, line);
        QFETCH(bool, valid);
        QFETCH(QString, strict);
        const auto time = parseTimeLine(line);
        QCOMPARE(time.has_value(), valid);
        if (valid)
            QCOMPARE(formatTimeLine(*time), strict);
    }

    void textLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("text");
        // A number with spaces around it, a time line, a broken line that still has an arrow, and
        // a blank line are not text. A line that merely starts with digits is text.
        QTest::newRow("number") << " 12 " << false;
        QTest::newRow("time") << "00:00:01,000 --> 00:00:02,000" << false;
        QTest::newRow("broken time") << "00:00:01,000 --> garbage" << false;
        QTest::newRow("blank") << "   " << false;
        QTest::newRow("words") << "<i>Hello</i>" << true;
        QTest::newRow("number in words") << "12 monkeys" << true;
    }
    void textLines()
    {
        QFETCH(QString, line);
        QFETCH(bool, text);
        QCOMPARE(isTextLine(line), text);
    }

    void wellFormedSubtitles()
    {
        const QString srt = QStringLiteral(
            "1\r\n00:00:01,000 --> 00:00:02,000\r\n<i>Hello</i>\r\nthere\r\n\r\n"
            "2\r\n00:00:03,000 --> 00:00:04,000\r\n<font color=\"#ff0000\">Bye</font>\r\n\r\n");
        // The lines of one entry form one segment joined by '\n', and markup stays inside the
        // segment.
        const TranslationLayout layout = layoutSubtitles(srt);
        QCOMPARE(
            layout.segments, QStringList({ "<i>Hello</i>\nthere", "<font color=\"#ff0000\">Bye</font>" }));
        // Numbering starts at 5, so the two entries become 5 and 6 and the next number is 7.
        const AssembledText out = assembleTranslation(layout, markSegments(layout.segments), 5);
        QCOMPARE(out.text,
            QStringLiteral(
                "5\r\n00:00:01,000 --> 00:00:02,000\r\n{<i>Hello</i>}\r\n{there}\r\n\r\n"
                "6\r\n00:00:03,000 --> 00:00:04,000\r\n{<font color=\"#ff0000\">Bye</font>}\r\n\r\n"));
        QCOMPARE(out.nextNumber, 7);
        QCOMPARE(out.lastTimeLine, QStringLiteral("00:00:03,000 --> 00:00:04,000"));
    }

    // Each case: every input line's text survives somewhere, the lines meant
    // as text are translated, and structure lines are not sent.
    void malformedSubtitles_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("translated"); // lines that must come back marked
        QTest::addColumn<int>("nextNumber"); // after numbering from 1
        // Byte-order marks are dropped, however many there are, and LF input comes out with CR LF.
        QTest::newRow("LF only, BOM") << QStringLiteral(
            "\xFEFF"
            "1\n00:00:01,000 --> 00:00:02,000\nOne\n\n2\n00:00:03,000 --> 00:00:04,000\nTwo\n")
                                      << QStringList { "One", "Two" } << 3;
        QTest::newRow("BOM twice") << QStringLiteral(
            "\xFEFF\xFEFF"
            "1\n00:00:01,000 --> 00:00:02,000\nOne\n\n2\n00:00:03,000 --> 00:00:04,000\nTwo\n")
                                   << QStringList { "One", "Two" } << 3;
        QTest::newRow("BOM run before text") << QStringLiteral("\xFEFF\xFEFF\xFEFF"
                                                               "One\r\n")
                                             << QStringList { "One" } << 1;
        QTest::newRow("mixed line ends") << QStringLiteral(
            "1\r\n00:00:01,000 --> 00:00:02,000\nOne\r\n\n2\r00:00:03,000 --> 00:00:04,000\rTwo")
                                         << QStringList { "One", "Two" } << 3;
        // CR CR LF counts as a single line break, so "One" and "line" stay two lines of one
        // segment.
        QTest::newRow("CR CR LF") << QStringLiteral(
            "1\r\r\n00:00:01,000 --> 00:00:02,000\r\r\nOne\r\r\nline\r\r\n\r\r\n2\r\r\n00:00:03,000 --> "
            "00:00:04,000\r\r\nTwo\r\r\n")
                                  << QStringList { "One}\r\n{line", "Two" } << 3;
        QTest::newRow("missing number")
            << QStringLiteral("00:00:01,000 --> 00:00:02,000\nOne\n\n2\n00:00:03,000 --> 00:00:04,000\nTwo\n")
            << QStringList { "One", "Two" } << 3;
        QTest::newRow("broken time line")
            << QStringLiteral("1\n00:00:01 --> soon\nOne\n\n2\n00:00:03,000 --> 00:00:04,000\nTwo\n")
            << QStringList { "One", "Two" } << 3;
        QTest::newRow("missing time line")
            << QStringLiteral("1\nOne\n\n2\n00:00:03,000 --> 00:00:04,000\nTwo\n")
            << QStringList { "One", "Two" } << 3;
        QTest::newRow("no blank between entries") << QStringLiteral(
            "1\n00:00:01,000 --> 00:00:02,000\nOne\n2\n00:00:03,000 --> 00:00:04,000\nTwo\n")
                                                  << QStringList { "One", "Two" } << 3;
        QTest::newRow("trailing blank lines")
            << QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\nOne\n\n\n\n  \n") << QStringList { "One" }
            << 2;
        QTest::newRow("entry without text")
            << QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\n\n2\n00:00:03,000 --> 00:00:04,000\nTwo\n")
            << QStringList { "Two" } << 3;
        // The lone "7" is kept as an entry of its own and numbered 1, so "One" becomes 2 and the
        // next number is 3.
        QTest::newRow("lonely number")
            << QStringLiteral("7\n\n1\n00:00:01,000 --> 00:00:02,000\nOne\n") << QStringList { "One" } << 3;
        // Text with no number or time lines forms no entries, so the next number stays at the
        // starting 1 and every line is translated.
        QTest::newRow("not subtitles at all") << QStringLiteral("Just a line\nand another\n\nthird")
                                              << QStringList { "Just a line", "and another", "third" } << 1;
        QTest::newRow("empty") << QString() << QStringList {} << 1;
    }
    void malformedSubtitles()
    {
        QFETCH(QString, input);
        QFETCH(QStringList, translated);
        QFETCH(int, nextNumber);
        const TranslationLayout layout = layoutSubtitles(input);
        const AssembledText out = assembleTranslation(layout, markSegments(layout.segments), 1);
        // Byte-order marks are removed from the reference copy because the output drops them.
        QString plainInput = input;
        plainInput.remove(QChar(0xFEFF));
        for (const QString &line : plainInput.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
            // Number lines are skipped because they come out renumbered.
            if (line.trimmed().isEmpty() || isNumberLine(line))
                continue; // numbers are renumbered
            QVERIFY2(out.text.contains(line), qPrintable(line));
        }
        for (const QString &line : translated)
            QVERIFY2(out.text.contains(QLatin1Char('{') + line + QLatin1Char('}')), qPrintable(line));
        // No segment may carry a time line or a number line, so structure is never sent for
        // translation.
        for (const QString &segment : layout.segments) {
            QVERIFY2(!segment.contains(QLatin1String("-->")), qPrintable(segment));
            for (const QString &line : segment.split(QLatin1Char('\n')))
                QVERIFY2(!isNumberLine(line), qPrintable(segment));
        }
        QCOMPARE(out.nextNumber, nextNumber);
        // Every line break in the output must be CR LF.
        QVERIFY(!out.text.contains(QRegularExpression(QStringLiteral("[^\r]\n|\r[^\n]"))));
        // What was written reads back and is written the same again.
        const TranslationLayout again = layoutSubtitles(out.text);
        QCOMPARE(assembleTranslation(again, again.segments, 1).text, out.text);
    }

    // Time lines come out as they were written, whatever readers make of
    // them; the entry added after the file starts after the latest time any
    // line shows, read as the latest any reader could take it.
    void timeLinesKeptAndLatestTimeFound_data()
    {
        QTest::addColumn<QString>("timeLines"); // one per entry, joined by '|'
        QTest::addColumn<qint64>("latestMs");
        QTest::addColumn<QString>("lastTimeLine");
        QTest::newRow("standard") << "00:00:01,000 --> 00:00:02,000|00:00:05,000 --> 00:00:07,250"
                                  << qint64(7250) << "00:00:05,000 --> 00:00:07,250";
        QTest::newRow("coordinates after two spaces")
            << "00:00:00,946 --> 00:00:03,364  X1:010 X2:060 Y1:020 Y2:040|"
               "00:00:04,000 --> 00:00:05,500  X1:010 X2:060 Y1:020 Y2:040"
            << qint64(5500) << "00:00:04,000 --> 00:00:05,500";
        // The output keeps each time line as written, while lastTimeLine is given in strict form:
        // ".16" becomes 160 ms, and the latest time is 2 min 14.5 s, 134500 ms.
        QTest::newRow("short fractions") << "00:02:04,08 --> 00:02:05,16|00:02:12.16 --> 00:02:14.5"
                                         << qint64(134500) << "00:02:12,160 --> 00:02:14,500";
        // When a time line is not a strict pair, lastTimeLine uses the latest time found on it as
        // both start and end. Here "015" is read as 15 s.
        QTest::newRow("three-digit seconds last")
            << "00:00:01,000 --> 00:00:02,000|00:00:013,567 --> 00:00:015,000" << qint64(15000)
            << "00:00:15,000 --> 00:00:15,000";
        QTest::newRow("missing end time") << "00:00:01,000 --> 00:00:02,000|00:09:00,000 -->"
                                          << qint64(540000) << "00:09:00,000 --> 00:09:00,000";
        QTest::newRow("times without arrow") << "00:00:01,000 --> 00:00:02,000|00:03:00,000 00:03:02,500"
                                             << qint64(182500) << "00:03:02,500 --> 00:03:02,500";
        // lastTimeLine follows the entry with the latest time, not the entry that comes last.
        QTest::newRow("latest entry not last")
            << "00:50:00,000 --> 00:50:02,000|00:00:01,000 --> 00:00:02,000" << qint64(3002000)
            << "00:50:00,000 --> 00:50:02,000";
        // With no readable time, latestMs has no value and lastTimeLine is empty.
        QTest::newRow("no clock at all") << "--> soon" << qint64(-1) << "";
    }
    void timeLinesKeptAndLatestTimeFound()
    {
        QFETCH(QString, timeLines);
        QFETCH(qint64, latestMs);
        QFETCH(QString, lastTimeLine);
        QString input;
        QString expected;
        int number = 1;
        for (const QString &time : timeLines.split(QLatin1Char('|'))) {
            // The input uses LF; the expected output has CR LF and braced text, with the time line
            // copied as written.
            input += QStringLiteral("%1\n%2\nLine %1\n\n").arg(number).arg(time);
            expected += QStringLiteral("%1\r\n%2\r\n{Line %1}\r\n\r\n").arg(number).arg(time);
            ++number;
        }
        const TranslationLayout layout = layoutSubtitles(input);
        const AssembledText out = assembleTranslation(layout, markSegments(layout.segments), 1);
        QCOMPARE(out.text, expected);
        QCOMPARE(out.latestMs.value_or(-1), latestMs);
        QCOMPARE(out.lastTimeLine, lastTimeLine);
    }

    // Every entry that comes out has its own number, in order, also one
    // whose time line is missing and a number standing alone.
    void everyEntryNumberedOnce()
    {
        // An entry without a time line and a trailing lone number each keep their own number, 2
        // and 4.
        const TranslationLayout layout = layoutSubtitles(
            QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\nB\n\n3\n00:00:05,000 --> "
                           "00:00:06,000\nC\n\n4\n"));
        const AssembledText out = assembleTranslation(layout, layout.segments, 1);
        QCOMPARE(out.text,
            QStringLiteral(
                "1\r\n00:00:01,000 --> 00:00:02,000\r\nA\r\n\r\n2\r\nB\r\n\r\n3\r\n00:00:05,000 --> "
                "00:00:06,000\r\nC\r\n\r\n4\r\n"));
        QCOMPARE(out.nextNumber, 5);
    }

    void entriesThatRanTogetherAreSeparated()
    {
        // Entries written without blank lines between them are split at a number line or a time
        // line. "Three" has a time line but no number and becomes entry 3, with a blank line
        // inserted before it.
        const TranslationLayout layout
            = layoutSubtitles(QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\nOne\n2\n00:00:03,000 --> "
                                             "00:00:04,000\nTwo\n00:00:05,000 --> 00:00:06,000\nThree"));
        QCOMPARE(layout.segments, QStringList({ "One", "Two", "Three" }));
        QCOMPARE(assembleTranslation(layout, layout.segments, 1).text,
            QStringLiteral("1\r\n00:00:01,000 --> 00:00:02,000\r\nOne\r\n\r\n2\r\n00:00:03,000 --> "
                           "00:00:04,000\r\nTwo\r\n"
                           "\r\n3\r\n00:00:05,000 --> 00:00:06,000\r\nThree\r\n"));
    }

    // Entries that came without their number line are numbered with the
    // others: 1, -, -, 2, 3 comes out as one unbroken run from NextNumber.
    // A number line is one also behind a stray byte-order mark.
    void entriesWithoutNumbersAreNumbered()
    {
        const TranslationLayout layout = layoutSubtitles(
            QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\nA\n\n00:00:03,000 --> 00:00:04,000\nB\n\n"
                           "00:00:05,000 --> 00:00:06,000\nC\n\n2\n00:00:07,000 --> 00:00:08,000\nD\n\n"
                           "3\n00:00:09,000 --> 00:00:10,000\nE\n"));
        // Numbering starts at 2, so the five entries become 2 to 6 and the next number is 7.
        const AssembledText out = assembleTranslation(layout, layout.segments, 2);
        QStringList numbers;
        const QStringList lines = out.text.split(QStringLiteral("\r\n"));
        // An entry's number is taken as the line just before each time line.
        for (int i = 0; i + 1 < lines.size(); ++i) {
            if (lines.at(i + 1).contains(QLatin1String("-->")))
                numbers << lines.at(i);
        }
        QCOMPARE(numbers, QStringList({ "2", "3", "4", "5", "6" }));
        QCOMPARE(out.nextNumber, 7);

        // Two files joined: the second one's byte-order mark sits before its first number.
        const TranslationLayout joined = layoutSubtitles(QString::fromUtf16(
            u"1\n00:00:01,000 --> 00:00:02,000\nA\n\n\uFEFF1\n00:00:03,000 --> 00:00:04,000\nB\n"));
        QCOMPARE(assembleTranslation(joined, joined.segments, 1).text,
            QStringLiteral("1\r\n00:00:01,000 --> 00:00:02,000\r\nA\r\n\r\n2\r\n00:00:03,000 --> "
                           "00:00:04,000\r\nB\r\n"));
    }

    void engineLineBreaksDoNotBreakEntries()
    {
        const TranslationLayout layout = layoutSubtitles(QStringLiteral(
            "1\n00:00:01,000 --> 00:00:02,000\nOne\nTwo\n\n2\n00:00:03,000 --> 00:00:04,000\nThree\n"));
        // An engine that drops a line break, adds empty lines, or answers nothing.
        const AssembledText out = assembleTranslation(layout, { QStringLiteral("Uno\n\nDos"), QString() }, 1);
        QCOMPARE(out.text,
            QStringLiteral("1\r\n00:00:01,000 --> 00:00:02,000\r\nUno\r\nDos\r\n\r\n"
                           "2\r\n00:00:03,000 --> 00:00:04,000\r\nThree\r\n"));
    }

    void plainTextKeepsLineStructure_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // Plain text keeps its own line endings, its blank lines and its lack of a final break,
        // and only non-blank lines are sent. Numbering starts at 0 here.
        QTest::newRow("CR LF and empty lines")
            << QStringLiteral("a\r\n\r\nb\r\n") << QStringLiteral("{a}\r\n\r\n{b}\r\n");
        QTest::newRow("LF, no final break") << QStringLiteral("a\n  \nb") << QStringLiteral("{a}\n  \n{b}");
        // Leading indent and trailing whitespace stay outside the sent segment.
        QTest::newRow("indent kept") << QStringLiteral("  key = a value\t\n")
                                     << QStringLiteral("  {key = a value}\t\n");
        QTest::newRow("only empty lines") << QStringLiteral("\n\n") << QStringLiteral("\n\n");
    }
    void plainTextKeepsLineStructure()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        const TranslationLayout layout = layoutPlainText(input);
        QCOMPARE(assembleTranslation(layout, markSegments(layout.segments), 0).text, expected);
    }

    void plainTextNeverGainsLines()
    {
        // A plain-text line that comes back with an extra line break is joined with a space, so
        // the line count does not grow. A whitespace-only answer keeps the original "two".
        const TranslationLayout layout = layoutPlainText(QStringLiteral("one\ntwo\n"));
        const AssembledText out
            = assembleTranslation(layout, { QStringLiteral("uno\ndos"), QStringLiteral("\n") }, 0);
        QCOMPARE(out.text, QStringLiteral("uno dos\ntwo\n"));
    }
};

DRAVIK_TEST_MAIN_CORE(TestTranslationLayout)
#include "tst_translationlayout.moc"
