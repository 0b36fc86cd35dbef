/*
 * Runs the real program's translate command on subtitle files and judges the result two ways: by
 * reading the written file directly, and by what external SRT readers, driven by a Python script,
 * report for the source and the output. runTranslate starts the binary with a caller-built
 * environment. readWithOtherReaders turns the script's tab-separated lines into entries per
 * reader. markupAndWords reduces each entry to its markup and a letter flag per gap, so a source
 * and its translation can be compared without comparing words.
 */
#include "testmain.h"

#include "translation/markupspans.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// A default Run, status -1 with no message, stands for a run that did not end in time or did not
// exit normally.
struct Run
{
    int status = -1;
    QString err;
};

// Runs the real program's translate command with the real Apertium engine.
Run runTranslate(const QStringList &args, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(DRAVIK_BINARY), QStringList { QStringLiteral("translate") } + args);
    // The real engine can be slow, so the wait is 180 s; a run still going by then yields the
    // default Run.
    if (!process.waitForFinished(180000))
        return {};
    // A crash also gives status -1, so a test expecting 0 fails for a crash as for an error exit.
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAllStandardError()) };
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Entry
{
    qint64 startMs = 0;
    qint64 endMs = 0;
    QString text;
};

// What other programs' SRT readers see in a file, per reader.
QMap<QString, QList<Entry>> readWithOtherReaders(const QString &path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
        { Dravik::Test::dataDir() + QStringLiteral("/../support/srtreaders.py"), path });
    // The script's exit is not checked; if it cannot run, the output is empty and so is the map,
    // and the callers' checks for the "srt" and "ffprobe" readers fail.
    python.waitForFinished(60000);
    QMap<QString, QList<Entry>> seen;
    const QString out = QString::fromUtf8(python.readAllStandardOutput());
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Each line is reader, start ms, end ms and text; a text holding a tab splits into more
        // than four fields and that entry is dropped.
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() == 4)
            seen[fields.at(0)].append({ fields.at(1).toLongLong(), fields.at(2).toLongLong(), fields.at(3) });
        else if (fields.value(0) == QLatin1String("missing"))
            qWarning("the SRT reader %s is not installed", qPrintable(fields.value(1)));
    }
    return seen;
}

// The markup of an entry's text in order, and for each run between the
// markup whether it holds words.
QPair<QStringList, QList<bool>> markupAndWords(const QString &text)
{
    QStringList markup;
    QList<bool> words;
    qsizetype at = 0;
    // Records whether the stretch from at to end holds any letter; with n markup spans this runs n
    // + 1 times, so words always has one more item than markup.
    const auto addRun = [&](qsizetype end) {
        const QStringView run = QStringView(text).mid(at, end - at);
        words << std::any_of(run.begin(), run.end(), [](QChar c) { return c.isLetter(); });
    };
    for (const Dravik::Translation::MarkupSpan &span : Dravik::Translation::markupSpans(text)) {
        addRun(span.start);
        markup << text.mid(span.start, span.length);
        at = span.start + span.length;
    }
    // The stretch after the last span; for text with no markup this is the single flag for the
    // whole text.
    addRun(text.size());
    return { markup, words };
}

} // namespace

class TestWildSubtitles : public QObject
{
    Q_OBJECT

private slots:
    // A subtitle with override blocks, Extended SubRip coordinates and short
    // fractions goes English -> Spanish -> Italian, under a desktop locale
    // that is not installed. Every other reader sees the same entries with
    // the same times, every block and tag in place, and the closing entry
    // after the film.
    void twoStepRouteKeepsWhatReadersSee()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("wild.srt"));
        QVERIFY(QFile::copy(Dravik::Test::dataDir() + QStringLiteral("/subtitles/overrides.srt"), source));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A locale that is not installed, to show the command still works under it.
        environment.insert(QStringLiteral("LANG"), QStringLiteral("tt_TT.UTF-8"));
        // LC_ALL would override LANG, so it is removed.
        environment.remove(QStringLiteral("LC_ALL"));
        const Run run = runTranslate(
            { QStringLiteral("--from"), QStringLiteral("en"), QStringLiteral("--to"), QStringLiteral("it"),
                QStringLiteral("--coding"), QStringLiteral("utf-8-nobom"), source },
            environment);
        QVERIFY2(run.status == 0, qPrintable(run.err));
        const QString output = dir.filePath(QStringLiteral("wild [Italian].srt"));
        const QString written = QString::fromUtf8(readAll(output));

        // Time lines exactly as they were written, each on a line of its own.
        const QStringList outputLines = written.split(QStringLiteral("\r\n"));
        const QString input = QString::fromUtf8(readAll(source));
        // The fraction part is \d+, so times with fewer than three digits after the comma are
        // counted too.
        static const QRegularExpression timeLine(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d,\\d+ --> "));
        int timeLines = 0;
        for (const QString &line : input.split(QStringLiteral("\r\n"))) {
            if (!timeLine.match(line).hasMatch())
                continue;
            ++timeLines;
            // The whole source line, including anything after the arrow, must appear unchanged as
            // one output line.
            QVERIFY2(outputLines.contains(line), qPrintable(line));
        }
        QCOMPARE(timeLines, 5);
        // None of these strings may appear anywhere in the written file.
        for (const char *mark : { "#", "@", "*", "<prn" })
            QVERIFY2(!written.contains(QLatin1String(mark)), qPrintable(written));

        const QMap<QString, QList<Entry>> before = readWithOtherReaders(source);
        const QMap<QString, QList<Entry>> after = readWithOtherReaders(output);
        QVERIFY(before.contains(QStringLiteral("srt")));
        QVERIFY(before.contains(QStringLiteral("ffprobe")));
        for (auto it = before.begin(); it != before.end(); ++it) {
            const QString &reader = it.key();
            const QList<Entry> &original = it.value();
            const QList<Entry> translated = after.value(reader);
            QCOMPARE(original.size(), 5);
            // The translation notice first, the closing entry last.
            QVERIFY2(translated.size() == original.size() + 2, qPrintable(reader));
            qint64 latest = 0;
            for (qsizetype k = 0; k < original.size(); ++k) {
                const Entry &a = original.at(k);
                // Offset by one, past the leading notice entry.
                const Entry &b = translated.at(k + 1);
                QVERIFY2(a.startMs == b.startMs && a.endMs == b.endMs,
                    qPrintable(QStringLiteral("%1 entry %2").arg(reader).arg(k + 1)));
                latest = std::max(latest, a.endMs);
                // For ffprobe only the times are compared; its text is not checked for markup.
                if (reader == QLatin1String("ffprobe"))
                    continue;
                const auto [markup, words] = markupAndWords(a.text);
                const auto [markupOut, wordsOut] = markupAndWords(b.text);
                // Same markup in the same order and letters in the same gaps, so tags and blocks
                // kept their places around the words.
                QVERIFY2(markupOut == markup && wordsOut == words, qPrintable(reader + u' ' + b.text));
                QVERIFY2(b.text != a.text, qPrintable(b.text)); // translated
            }
            // The closing entry must start after the latest end time of any source entry.
            QVERIFY2(translated.last().startMs > latest, qPrintable(reader));
        }
    }

    // A Windows-1251 subtitle on a UTF-8 desktop reads right only when the
    // code page is given; the option is checked before any work.
    void readCodePageOption()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("cyr.txt"));
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // "Къщата е голяма." in Windows-1251.
        file.write("\xCA\xFA\xF9\xE0\xF2\xE0 \xE5 \xE3\xEE\xEB\xFF\xEC\xE0.\r\n");
        file.close();
        const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QStringList common { QStringLiteral("--from"), QStringLiteral("bg"), QStringLiteral("--to"),
            QStringLiteral("mk"), QStringLiteral("--coding"), QStringLiteral("utf-8-nobom") };

        Run run = runTranslate(
            common + QStringList { QStringLiteral("--read-codepage"), QStringLiteral("1251"), source },
            environment);
        QVERIFY2(run.status == 0, qPrintable(run.err));
        const QString translated
            = QString::fromUtf8(readAll(dir.filePath(QStringLiteral("cyr [Macedonian].txt"))));
        // The output's opening characters must match the expected Macedonian text, which only
        // comes out when the bytes were read as code page 1251.
        QVERIFY2(translated.startsWith(QString::fromUtf16(u"\u041A\u0443\u045C\u0430\u0442\u0430 ")),
            qPrintable(translated));

        run = runTranslate(
            common + QStringList { QStringLiteral("--read-codepage"), QStringLiteral("77777"), source },
            environment);
        // An unknown code page ends the run with status 2 and names the value in the message.
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(QStringLiteral("unknown code page '77777'")), qPrintable(run.err));
    }
};

DRAVIK_TEST_MAIN_CORE(TestWildSubtitles)
#include "tst_wildsubtitles.moc"
