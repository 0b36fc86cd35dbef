/*
 * Checks the job-status formatters: progress bar widths, the progress line for each file, the
 * sentence and summary at the end of a job, and elapsed-time text. Each test builds JobCounters by
 * position and compares the returned strings or pixel widths. The end-of-job formatters take
 * messageText as their source of message texts, so their expected strings depend on its fixed
 * table.
 */
#include "testmain.h"
#include "translation/jobstatus.h"

using namespace Dravik::Translation;

namespace {

// Returns fixed English texts for the message numbers the end-of-job formatters look up. Any other
// number comes back as "#n", so an unexpected lookup shows up in a failed comparison instead of as
// an empty string.
QString messageText(int n)
{
    switch (n) {
    case 19:
        return QStringLiteral("translated in");
    case 24:
        return QStringLiteral("Language");
    case 25:
        return QStringLiteral("Languages");
    case 26:
        return QStringLiteral("File");
    case 27:
        return QStringLiteral("Files");
    case 32:
        return QStringLiteral("bytes per second");
    case 49:
        return QStringLiteral("Done");
    case 50:
        return QStringLiteral("into");
    default:
        return QStringLiteral("#%1").arg(n);
    }
}

} // namespace

class TestJobStatus : public QObject
{
    Q_OBJECT
private slots:
    void progressBar_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("width");
        // Zero percent still draws one hundredth of the width (4 of 400 pixels), so the bar is
        // never fully empty; 50 percent gives 200.
        QTest::newRow("zero shows one hundredth") << 0 << 4;
        QTest::newRow("half") << 50 << 200;
        QTest::newRow("full") << 100 << 400;
    }
    void progressBar()
    {
        QFETCH(int, percent);
        QFETCH(int, width);
        QCOMPARE(progressBarWidth(400, percent), width);
    }

    void oneFileIntoThreeTargets_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("line");
        QTest::newRow("first") << 1 << "0%, film.srt, => Spanish 1/3";
        QTest::newRow("second") << 2 << "33%, film.srt, => Spanish 2/3";
        QTest::newRow("third") << 3 << "66%, film.srt, => Spanish 3/3";
    }
    void oneFileIntoThreeTargets()
    {
        QFETCH(int, target);
        QFETCH(QString, line);
        // The counters are positional, so they follow JobCounters' declaration order: one file,
        // three targets, target - 1 finished. The percent is the finished share of three, for
        // example target 2 gives 1 of 3, shown as 33%.
        JobCounters job { 1, 3, target - 1, 0, false, target };
        QCOMPARE(progressLine(job, {}, {}, QStringLiteral("Spanish"), QStringLiteral("film.srt")), line);
        // The expected width is 400 / 4 * target, so the bar moves in quarters for three targets:
        // target 1 gives 100 and target 3 gives 300.
        QCOMPARE(jobBarWidth(400, job), int(std::lround(400.0 / 4 * target)));
    }

    void folderJobLineAndSingleTranslation()
    {
        // Two of five files are done, which gives 40%. The caller's file text is used as given,
        // the language names are joined with " => ", and the "(3/5)" count is appended.
        JobCounters folder { 5, 1, 2, 0, true, 1 };
        QCOMPARE(progressLine(folder, QStringLiteral("'c.srt', 3/5"), QStringLiteral("English"),
                     QStringLiteral("German"), {}),
            QStringLiteral("40%, 'c.srt', 3/5 English => German  (3/5)"));
        JobCounters single { 1, 1, 0, 0, false, 1 };
        // One file into one language gets no progress line and a zero-width job bar.
        QCOMPARE(progressLine(single, {}, {}, QStringLiteral("German"), QStringLiteral("a.srt")), QString());
        QCOMPARE(jobBarWidth(400, single), 0);
    }

    void endOfJobTexts()
    {
        // Five files pick the plural text and one file picks the singular; the count and the
        // elapsed text are inserted unchanged.
        QCOMPARE(jobEndLine(messageText, 5, QStringLiteral("00:01:02")),
            QStringLiteral("5 files translated in 00:01:02"));
        QCOMPARE(jobEndLine(messageText, 1, QStringLiteral("00:00:02")),
            QStringLiteral("1 file translated in 00:00:02"));
        JobCounters job { 3, 2, 6, 12000, true, 1 };
        // The summary reports 6/6 for three files into two languages, and 12000 bytes over 4
        // seconds as 3000 bytes per second. The size text is passed in already formatted.
        QCOMPARE(jobSummary(messageText, job, QStringLiteral("11.7 KB"), 4),
            QStringLiteral("Done, 6/6 files into 2 languages (11.7 KB, 3000 bytes per second)."));
        // 3723000 ms is 1 h 2 min 3 s.
        QCOMPARE(formatElapsed(3723000), QStringLiteral("01:02:03"));
    }
};

DRAVIK_TEST_MAIN_CORE(TestJobStatus)
#include "tst_jobstatus.moc"
