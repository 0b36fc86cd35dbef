/*
 * Checks translateText, which calls a translate callback and wraps its result for subtitle formats
 * with a leading notice entry, an optional manual-edit entry and a trailing download notice. It
 * reports the length of each added part. The test also checks find/replace lists, the output path
 * builders and the joining of box blocks. The callback gets a TranslateCall and reports back
 * through it: the next entry number, the detected source code, the last time line, and
 * cancellation or an error.
 */
#include "subtitle/formatregistry.h"
#include "testmain.h"
#include "translation/outputname.h"
#include "translation/translatetext.h"

using namespace Dravik::Translation;

namespace {

// Fixed notice values, so the expected notice lines can be written out literally.
NoticeContext context()
{
    return NoticeContext { QStringLiteral("Dravik"), QStringLiteral("1.2.3"), QStringLiteral("13/12/2026"),
        QStringLiteral("anna"), QStringLiteral("dravik.example") };
}

// Stands in for the component: renumbers two entries from nextNumber and
// reports the last time line, as the component's contract says.
QString twoEntries(TranslateCall &call, const QString &lastTime)
{
    // Reads the number it was asked to start from, reports "en" as the detected source, and moves
    // nextNumber on by the two entries it wrote.
    const int first = call.nextNumber;
    call.sourceCode = QStringLiteral("en");
    call.lastTimeLine = lastTime;
    call.nextNumber = first + 2;
    // The second entry uses the given time line, so the download notice is placed after that
    // entry's end time.
    return QStringLiteral("%1\r\n00:00:01,000 --> 00:00:02,000\r\nHola\r\n\r\n%2\r\n%3\r\nAdiós\r\n\r\n")
        .arg(first)
        .arg(first + 1)
        .arg(lastTime);
}

} // namespace

class TestTranslateText : public QObject
{
    Q_OBJECT
private slots:
    void subtitleEntriesAreNumberedAroundTheTranslation_data()
    {
        QTest::addColumn<bool>("manual");
        QTest::addColumn<int>("firstSubtitle");
        // The notice takes entry 1 and the manual-edit entry, when enabled, takes entry 2, so the
        // subtitles start at 2 or 3.
        QTest::newRow("notice only") << false << 2;
        QTest::newRow("with manual edit") << true << 3;
    }
    void subtitleEntriesAreNumberedAroundTheTranslation()
    {
        QFETCH(bool, manual);
        QFETCH(int, firstSubtitle);
        TranslateTextOptions options;
        options.format = Dravik::Subtitle::Format::Srt;
        options.manualEdit = manual;
        options.notice = context();
        int askedNumber = -1;
        const auto translate = [&](TranslateCall &call) {
            askedNumber = call.nextNumber;
            return twoEntries(call, QStringLiteral("00:00:03,000 --> 00:00:04,500"));
        };
        // The source code passed in is empty, so result.sourceCode comes from what the callback
        // reports.
        const TranslatedText result
            = translateText(translate, QStringLiteral("x"), QStringLiteral("es"), {}, options);
        QCOMPARE(askedNumber, firstSubtitle);
        QCOMPARE(result.sourceCode, QStringLiteral("en"));
        const QStringList lines = result.text.split(QStringLiteral("\r\n"));
        QCOMPARE(lines.first(), QStringLiteral("1"));
        // The notice entry shows for the first ten seconds, and its text is spread over several
        // lines of coloured markup.
        QCOMPARE(lines.at(1), QStringLiteral("00:00:00,000 --> 00:00:10,000"));
        QCOMPARE(lines.at(2),
            QStringLiteral(
                "<font color=\"0080ff\">Auto translated by \"</font><font color=\"80ff80\"><b>Dravik"
                "</b></font><font color=\"0080ff\">\" 1.2.3"));
        QCOMPARE(lines.at(3),
            QStringLiteral("</font><font color=\"ffff80\"><i>This file was translated from </i><b>en</b> "
                           "13/12/2026</font>"));
        // The first subtitle follows the added entries after a blank line, numbered where the
        // callback was told to start.
        QVERIFY(result.text.contains(QStringLiteral("\r\n\r\n%1\r\n00:00:01,000").arg(firstSubtitle)));
        if (manual) {
            QCOMPARE(lines.at(5), QStringLiteral("2"));
            // The manual-edit entry runs from 11 to 15 seconds, after the notice's ten seconds.
            QCOMPARE(lines.at(6), QStringLiteral("00:00:11,000 --> 00:00:15,000"));
            QCOMPARE(lines.at(7), QStringLiteral("<font color=\"0080ff\">Manually edited by anna</font>"));
            QVERIFY(result.manualLength > 0);
        } else {
            QCOMPARE(result.manualLength, 0);
        }
        // The download notice takes the number after the last subtitle and ends the file.
        QVERIFY(result.text.contains(
            QStringLiteral("Adiós\r\n\r\n%1\r\n00:00:05,000 --> 00:10:05,000\r\n").arg(firstSubtitle + 2)));
        QVERIFY(result.text.endsWith(QStringLiteral("<font color=\"ffff80\"><b>dravik.example</b></font>")));
        QVERIFY(result.headerLength > 0);
        // The header length covers exactly the notice entry as translationNoticeEntry builds it
        // for the detected source.
        QCOMPARE(
            result.text.left(result.headerLength), translationNoticeEntry(context(), QStringLiteral("en")));
        // The trailer starts with the blank line that separates it from the last subtitle.
        QCOMPARE(result.text.right(result.trailerLength).left(4), QStringLiteral("\r\n\r\n"));
    }

    void downloadNoticeTiming_data()
    {
        QTest::addColumn<QString>("timeLine");
        QTest::addColumn<QString>("expected"); // "" = no notice
        QTest::newRow("ordinary") << "00:00:03,000 --> 00:00:04,500"
                                  << "00:00:05,000 --> 00:10:05,000";
        QTest::newRow("hour boundary") << "00:59:58,000 --> 00:59:59,999"
                                       << "01:00:00,000 --> 01:10:00,000";
        // Hours go on past 23 and do not wrap to zero.
        QTest::newRow("past midnight keeps counting") << "23:59:00,000 --> 23:59:59,000"
                                                      << "24:00:00,000 --> 24:10:00,000";
        // An end time that cannot be read, a minute field over 59, or a missing end time gives no
        // notice at all.
        QTest::newRow("broken end time") << "00:00:03,000 --> 00:0x:04,500"
                                         << "";
        QTest::newRow("minutes out of range") << "00:00:03,000 --> 00:61:04,500"
                                              << "";
        QTest::newRow("too short") << "00:00:03,000 -->"
                                   << "";
    }
    void downloadNoticeTiming()
    {
        QFETCH(QString, timeLine);
        QFETCH(QString, expected);
        // 9 is the entry number. The entry starts with the blank-line separator, so after the
        // split, index 3 is the time line that follows the number.
        const std::optional<QString> entry = downloadNoticeEntry(context(), timeLine, 9);
        if (expected.isEmpty()) {
            QVERIFY(!entry.has_value());
            return;
        }
        QVERIFY(entry.has_value());
        QCOMPARE(entry->split(QStringLiteral("\r\n")).at(3), expected);
    }

    void plainTextGetsNoEntries()
    {
        TranslateTextOptions options;
        options.notice = context();
        // The second pair has an empty Find value and ends the list, so "hogar" is never turned
        // into "never".
        options.findReplace = { { QStringLiteral("casa"), QStringLiteral("hogar") },
            { QString(), QStringLiteral("x") }, { QStringLiteral("hogar"), QStringLiteral("never") } };
        int askedNumber = -1;
        const auto translate = [&](TranslateCall &call) {
            askedNumber = call.nextNumber;
            call.lastTimeLine = QStringLiteral("00:00:03,000 --> 00:00:04,500");
            return QStringLiteral("mi casa\r\nsu casa");
        };
        const TranslatedText result = translateText(
            translate, QStringLiteral("a\r\nb"), QStringLiteral("es"), QStringLiteral("en"), options);
        // With no subtitle format set, numbering starts at 0 and no entries are added, even though
        // the callback reports a time line.
        QCOMPARE(askedNumber, 0);
        // An empty Find value ends the list: the third pair never applies.
        QCOMPARE(result.text, QStringLiteral("mi hogar\r\nsu hogar"));
        QCOMPARE(result.headerLength + result.trailerLength + result.manualLength, 0);
    }

    void findReplaceListFromLanguageFile()
    {
        const QString text
            = QStringLiteral("[Info]\r\nName=Spanish\r\n[Find]\r\n1=coche\r\n2=Hola\r\n4=never\r\n"
                             "[Replace]\r\n1=carro\r\n2=Buenas\r\n");
        // Find and Replace keys are read from 1 upward until one is missing, so key 4 is never
        // reached.
        const FindReplaceList pairs = findReplaceList(text);
        QCOMPARE(pairs.size(), 2); // key 3 is missing: the list ends there
        QCOMPARE(pairs.at(0), qMakePair(QStringLiteral("coche"), QStringLiteral("carro")));
        QCOMPARE(
            applyFindReplace(QStringLiteral("Hola, el coche"), pairs), QStringLiteral("Buenas, el carro"));
        // Without a Find section the list is empty.
        QVERIFY(findReplaceList(QStringLiteral("[Info]\r\nName=x\r\n")).isEmpty());
    }

    void failureAddsNothing()
    {
        TranslateTextOptions options;
        options.format = Dravik::Subtitle::Format::Srt;
        // A cancelled call with an error text yields empty text and no added parts; the error is
        // passed through.
        const auto translate = [](TranslateCall &call) {
            call.cancelled = true;
            call.errorText = QStringLiteral("stopped");
            return QString();
        };
        const TranslatedText result
            = translateText(translate, QStringLiteral("1"), QStringLiteral("es"), {}, options);
        QVERIFY(result.text.isEmpty());
        QVERIFY(result.cancelled);
        QCOMPARE(result.errorText, QStringLiteral("stopped"));
        QCOMPARE(result.headerLength, 0);
    }

    void outputNames_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("numbered");
        QTest::addColumn<QString>("folderJob");
        QTest::addColumn<QString>("folderNumbered");
        // The columns are: document output with " [lang]" before the last extension; the numbered
        // variant with "[lang]N"; a folder job placing the file in a subfolder named after the
        // language; and its numbered variant with "[N]" before the extension.
        QTest::newRow("srt") << "/m/film.srt"
                             << "/m/film [German].srt"
                             << "/m/film[German]2.srt"
                             << "/m/German/film.srt"
                             << "/m/German/film[3].srt";
        // Only the file name changes: no extension, a short one, dots in folders, a hidden file.
        QTest::newRow("no extension") << "/d/x/y"
                                      << "/d/x/y [German]"
                                      << "/d/x/y[German]2"
                                      << "/d/x/German/y"
                                      << "/d/x/German/y[3]";
        QTest::newRow("notes") << "notes"
                               << "notes [German]"
                               << "notes[German]2"
                               << "German/notes"
                               << "German/notes[3]";
        QTest::newRow("short extension") << "/m/a.md"
                                         << "/m/a [German].md"
                                         << "/m/a[German]2.md"
                                         << "/m/German/a.md"
                                         << "/m/German/a[3].md";
        QTest::newRow("dot in folder") << "/m.v2/readme"
                                       << "/m.v2/readme [German]"
                                       << "/m.v2/readme[German]2"
                                       << "/m.v2/German/readme"
                                       << "/m.v2/German/readme[3]";
        // A leading dot is part of the name and is not taken as an extension.
        QTest::newRow("hidden file") << "/m/.profile"
                                     << "/m/.profile [German]"
                                     << "/m/.profile[German]2"
                                     << "/m/German/.profile"
                                     << "/m/German/.profile[3]";
        // Only the last extension is split off, so ".en" stays in the name.
        QTest::newRow("two dots") << "/m/film.en.srt"
                                  << "/m/film.en [German].srt"
                                  << "/m/film.en[German]2.srt"
                                  << "/m/German/film.en.srt"
                                  << "/m/German/film.en[3].srt";
    }
    void outputNames()
    {
        QFETCH(QString, source);
        QFETCH(QString, document);
        QFETCH(QString, numbered);
        QFETCH(QString, folderJob);
        QFETCH(QString, folderNumbered);
        QCOMPARE(documentOutputPath(source, QStringLiteral("German")), document);
        QCOMPARE(documentNumberedPath(source, QStringLiteral("German"), 2), numbered);
        QCOMPARE(folderJobOutputPath(source, QStringLiteral("German")), folderJob);
        QCOMPARE(folderJobNumberedPath(folderJob, source, 3), folderNumbered);
    }

    void folderJobNumbersAndSubtitlePaths()
    {
        const QString out = QStringLiteral("/m/German/film.srt");
        // The number is inserted into the source file's name inside the folder of the given output
        // path; 10 takes two digits with no padding.
        QCOMPARE(folderJobNumberedPath(out, QStringLiteral("/m/film.srt"), 10),
            QStringLiteral("/m/German/film[10].srt"));
        const QStringList taken { QStringLiteral("/m/German/film[1].srt"),
            QStringLiteral("/m/German/film[2].srt") };
        // The candidates [1] and [2] are taken, so the first free path is [3].
        QCOMPARE(
            firstFreePath([&](int n) { return folderJobNumberedPath(out, QStringLiteral("/m/film.srt"), n); },
                [&](const QString &p) { return taken.contains(p); }),
            QStringLiteral("/m/German/film[3].srt"));
        // Only the file name is kept, with its space turned into an underscore.
        QCOMPARE(scrollDiffKey(QStringLiteral("/home/a/.../my film.srt")), QStringLiteral("my_film.srt"));
        // The subtitle extension check ignores case.
        QVERIFY(Dravik::Subtitle::isSubtitlePath(QStringLiteral("/x/A.SRT")));
        QVERIFY(!Dravik::Subtitle::isSubtitlePath(QStringLiteral("/x/a.txt")));
    }

    void boxTranslationBlocks()
    {
        // Each block gets a START header numbered n/3 with its language. Three blocks give three
        // START markers but only two END markers, and the empty Italian text leaves the output
        // ending right after its header and blank line.
        const QString joined = joinTargetBlocks({ { QStringLiteral("Spanish"), QStringLiteral("uno") },
            { QStringLiteral("French"), QStringLiteral("un") }, { QStringLiteral("Italian"), QString() } });
        QCOMPARE(joined.count(QStringLiteral(" START ")), 3);
        QCOMPARE(joined.count(QStringLiteral(" END ")), 2);
        QVERIFY(joined.startsWith(
            QStringLiteral("*************** START 1/3 - Spanish ***************\r\n\r\nuno")));
        QVERIFY(joined.endsWith(QStringLiteral("START 3/3 - Italian ***************\r\n\r\n")));
    }
};

DRAVIK_TEST_MAIN_CORE(TestTranslateText)
#include "tst_translatetext.moc"
