/*
 * Tests runFolderJob, which translates each listed file into every target language and writes the
 * results into language-named folders beside each source, optionally with a log. The helper
 * hooks() wires the job to the real file system and a fake translator that prefixes the target
 * code; most tests replace that translator to slow down, fail or cancel particular files. The
 * checks cover output naming, counts, log layout, results under several workers that match a
 * serial run, cleanup after failures, skipped files, log file names, and the listing that leaves
 * out earlier outputs.
 */
#include "system/files.h"
#include "testmain.h"
#include "text/coding.h"
#include "text/textfile.h"
#include "translation/folderjob.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Dravik;
using namespace Dravik::Translation;

namespace {

// Creates the parent folder first, so paths like "sub/c.txt" can be written. A failed open is
// recorded as a test failure, but QVERIFY only returns from this helper, so the calling test
// carries on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Gives the English text for the job's message numbers. Any number not listed comes back as "#n",
// so a message the job uses unexpectedly shows up visibly in compared text. The summary check
// relies on 27, 41, 25 and 31.
QString messageText(int n)
{
    switch (n) {
    case 24:
        return QStringLiteral("Language");
    case 25:
        return QStringLiteral("Languages");
    case 26:
        return QStringLiteral("File");
    case 27:
        return QStringLiteral("Files");
    case 31:
        return QStringLiteral("Subfolders");
    case 40:
        return QStringLiteral("selected");
    case 41:
        return QStringLiteral("to translate into");
    case 3:
        return QStringLiteral("cancelled");
    case 49:
        return QStringLiteral("Done");
    case 51:
        return QStringLiteral("same as source");
    case 59:
        return QStringLiteral("to translate into");
    default:
        return QStringLiteral("#%1").arg(n);
    }
}

// Real files; the translation marks the text with its target.
FolderJobHooks hooks(int *translations)
{
    FolderJobHooks hooks;
    // Counts calls through the pointer and reports "en" as the detected source. Tests that pass
    // nullptr replace this translate before running, so the pointer is not used there. The output
    // "[es] hello" is 10 bytes, which is the size the first test expects.
    hooks.file.translate = [translations](TranslateCall &call) {
        ++*translations;
        call.sourceCode = QStringLiteral("en");
        return QStringLiteral("[%1] %2").arg(call.targetCode, call.text);
    };
    hooks.file.exists = [](const QString &path) { return System::pathExists(path); };
    hooks.file.makeFolder = [](const QString &folder) { return System::makePath(folder); };
    // Outputs are UTF-8 without a BOM, so the byte size in the log equals the marked text's
    // length. For example, "[es] one" is 8 bytes.
    hooks.file.openOutput = textFileOutputs(Text::Utf8NoBom, 0);
    // Load errors are passed on unchanged as the Result's error. The job itself turns them into
    // skip reasons.
    hooks.load = [](const QString &path) -> Result<QString> {
        Result<Text::LoadedText> loaded = Text::loadTextFile(path, 1, 1252);
        if (!loaded)
            return loaded.error();
        return loaded->text;
    };
    hooks.messageText = messageText;
    // A fixed clock keeps the log timestamps identical between runs, so a serial log and a
    // parallel log can be compared whole.
    hooks.now = [] { return QDateTime(QDate(2026, 12, 13), QTime(10, 20, 30)); };
    return hooks;
}

} // namespace

// Each slot is one Qt Test case. Each works inside a QTemporaryDir, which is removed when the test
// ends.
class TestFolderJob : public QObject
{
    Q_OBJECT
private slots:
    // Three files times two targets gives six translations. The Spanish folder already holds a.txt
    // and a[1].txt, so the new Spanish output of a.txt must become a[2].txt.
    void threeFilesTwoTargetsGiveSixOutputsAndALog()
    {
        QTemporaryDir dir;
        QStringList files;
        for (const char *name : { "a.txt", "b.txt", "sub/c.txt" }) {
            files << dir.filePath(QString::fromLatin1(name));
            writeFile(files.last(), "hello");
        }
        // An earlier result is never replaced: the next numbered name is taken.
        writeFile(dir.filePath(QStringLiteral("Spanish/a.txt")), "old");
        writeFile(dir.filePath(QStringLiteral("Spanish/a[1].txt")), "old");

        int translations = 0;
        FolderJobRequest request;
        request.files = files;
        request.targets = { { "es", "Spanish", {} }, { "fr", "French", {} } };
        request.writeLog = true;
        // The arguments are the file count, the extension, the language count, the folder and a
        // subfolder flag. The checks below expect "3 *.txt- files to translate into 2 languages:"
        // at the start and " + Subfolders" at the end.
        request.summary = folderJobSummary(messageText, 3, QStringLiteral("txt"), 2, dir.path(), true);
        const FolderJobResult result = runFolderJob(request, hooks(&translations));

        QCOMPARE(result.doneCount, 6);
        QCOMPARE(translations, 6);
        QCOMPARE(result.failedCount, 0);
        QVERIFY(!result.stopped);
        // Outputs go into a language folder next to each source, so sub/c.txt lands in
        // sub/Spanish/c.txt rather than in a top-level Spanish folder.
        for (const char *out : { "Spanish/a[2].txt", "French/a.txt", "Spanish/b.txt", "French/b.txt",
                 "sub/Spanish/c.txt", "sub/French/c.txt" })
            QVERIFY2(QFileInfo::exists(dir.filePath(QString::fromLatin1(out))), out);

        QVERIFY(
            request.summary.startsWith(QStringLiteral("3 *.txt- files to translate into 2 languages:\r\n")));
        QVERIFY(request.summary.endsWith(QStringLiteral(" + Subfolders")));
        const QStringList lines = result.log.split(QStringLiteral("\r\n"));
        QVERIFY(lines.first().contains(QStringLiteral(" START LOGFILE")));
        // Each target's entry: output (size), blank, time, source (size), status line.
        const int first = int(
            lines.indexOf(dir.filePath(QStringLiteral("Spanish/a[2].txt")) + QStringLiteral(" (10 bytes)")));
        QVERIFY(first > 0);
        QCOMPARE(lines.at(first + 1), QString());
        QCOMPARE(lines.at(first + 3), files.at(0) + QStringLiteral("    (5 bytes)"));
        QCOMPARE(lines.at(first + 5),
            dir.filePath(QStringLiteral("French/a.txt")) + QStringLiteral(" (10 bytes)"));
        // The log file name must not keep the ':' or '/' of the timestamp. The log file test shows
        // them turned into '.' and '-'.
        QVERIFY(!jobLogFileName(QStringLiteral("13/12/2026 10:20")).contains(QLatin1Char(':')));
        QVERIFY(!jobLogFileName(QStringLiteral("13/12/2026 10:20")).contains(QLatin1Char('/')));
        QVERIFY(jobLogEnd(QStringLiteral("done"), QString(), QStringLiteral("t"))
                    .endsWith(QStringLiteral(" END LOGFILE     *************************")));
    }

    // Files run on several threads at once, each finishing when it likes: the
    // outputs and the log are those of a run one after another, in file order,
    // and each entry names the engine its translation went through.
    void severalWorkersGiveTheOutputsAndLogOfOneAfterAnother()
    {
        // Both counters are overwritten by each run, so the checks after the two runs see the
        // numbers from the four-worker run: 8 files times 2 targets gives 16 translations.
        int translated = 0;
        int finishedFiles = 0;
        const auto run = [&](const QString &root, int workers) -> FolderJobResult {
            QStringList files;
            for (int n = 0; n < 8; ++n) {
                files << root + QStringLiteral("/f%1.txt").arg(n);
                writeFile(files.last(), QByteArray("line ") + QByteArray::number(n));
            }
            // Atomic because translate is called from several worker threads at once.
            std::atomic<int> translations { 0 };
            FolderJobHooks jobHooks = hooks(nullptr);
            jobHooks.file.translate = [&translations](TranslateCall &call) {
                ++translations;
                // Later files finish first.
                const int n = call.text.back().digitValue();
                // Sleeps 5*(8-n) ms: f0 waits 40 ms and f7 waits 5 ms. With four workers, files
                // therefore finish in nearly reverse order.
                std::this_thread::sleep_for(std::chrono::milliseconds(5 * (8 - n)));
                call.sourceCode = QStringLiteral("en");
                // The engine number is n % 3, so f2 and f5 report engine 2. That is the note the
                // French entry checked below must carry.
                call.engineNotes = { QStringLiteral("translated through engine %1").arg(n % 3) };
                return QStringLiteral("[%1] %2").arg(call.targetCode, call.text);
            };
            QStringList finished;
            // Collects every path reported as finished; a count of 8 shows each file is reported
            // exactly once.
            jobHooks.fileFinished = [&](const QString &path, const FileJobResult &) { finished << path; };
            FolderJobRequest request;
            request.files = files;
            request.targets = { { "es", "Spanish", {} }, { "fr", "French", {} } };
            request.writeLog = true;
            request.workers = workers;
            FolderJobResult result = runFolderJob(request, jobHooks);
            translated = translations;
            finishedFiles = int(finished.size());
            // The two runs use different temporary folders. Replacing the root with ROOT lets
            // their logs compare equal text for text.
            result.log.replace(root, QStringLiteral("ROOT"));
            return result;
        };
        QTemporaryDir one;
        QTemporaryDir four;
        const FolderJobResult serial = run(one.path(), 1);
        const FolderJobResult parallel = run(four.path(), 4);
        QCOMPARE(translated, 16);
        QCOMPARE(finishedFiles, 8);
        QCOMPARE(parallel.doneCount, 16);
        QCOMPARE(parallel.failedCount, 0);
        QVERIFY(!parallel.stopped);
        // Equal logs mean entries are written in file order, whatever order the workers finish in.
        QCOMPARE(parallel.log, serial.log);
        QVERIFY(parallel.log.contains(QStringLiteral("French: Done\r\n    translated through engine 2\r\n")));
        QVERIFY(parallel.log.indexOf(QStringLiteral("ROOT/f1.txt"))
            < parallel.log.indexOf(QStringLiteral("ROOT/f2.txt")));
        for (int n = 0; n < 8; ++n) {
            QFile output(four.filePath(QStringLiteral("French/f%1.txt").arg(n)));
            QVERIFY(output.open(QIODevice::ReadOnly));
            QCOMPARE(output.readAll(), QByteArray("[fr] line ") + QByteArray::number(n));
        }
    }

    // Files failing beside files that succeed, all at once: the language
    // folder stays for the written ones; made for failures alone, it goes.
    void failuresBesideSuccessesKeepTheLanguageFolder()
    {
        QTemporaryDir dir;
        QStringList files;
        for (int n = 0; n < 6; ++n) {
            files << dir.filePath(QStringLiteral("f%1.txt").arg(n));
            writeFile(files.last(), QByteArray("line ") + QByteArray::number(n));
        }
        FolderJobHooks jobHooks = hooks(nullptr);
        bool allFail = false;
        jobHooks.file.translate = [&allFail](TranslateCall &call) {
            const int n = call.text.back().digitValue();
            // Odd files fail after 1 ms while even files take 15 ms. The failures are therefore
            // recorded while successful files to the same folder are still running.
            std::this_thread::sleep_for(std::chrono::milliseconds(n % 2 ? 1 : 15));
            if (allFail || n % 2) {
                call.errorText = QStringLiteral("the server failed");
                return QString();
            }
            call.sourceCode = QStringLiteral("en");
            // Returns the text unchanged, so an output holds exactly its source text.
            return call.text;
        };
        FolderJobRequest request;
        request.files = files;
        request.targets = { { "es", "Spanish", {} } };
        request.workers = 6;
        FolderJobResult result = runFolderJob(request, jobHooks);
        QCOMPARE(result.doneCount, 3);
        QCOMPARE(result.failedCount, 3);
        QCOMPARE(QDir(dir.filePath(QStringLiteral("Spanish"))).entryList(QDir::Files),
            QStringList({ QStringLiteral("f0.txt"), QStringLiteral("f2.txt"), QStringLiteral("f4.txt") }));

        // A fresh folder ensures the second run finds no Spanish folder left over from the first
        // run.
        QTemporaryDir other;
        for (QString &file : files)
            file.replace(dir.path(), other.path());
        for (const QString &file : std::as_const(files))
            writeFile(file, "line 1");
        allFail = true;
        request.files = files;
        result = runFolderJob(request, jobHooks);
        QCOMPARE(result.failedCount, 6);
        // Six failures and no success: the Spanish folder made for this run must be removed again.
        QVERIFY(!QFileInfo::exists(other.filePath(QStringLiteral("Spanish"))));
    }

    // A cancel in one file lets no further file start; those running end.
    void cancelWithSeveralWorkersStartsNoFurtherFile()
    {
        QTemporaryDir dir;
        QStringList files;
        for (int n = 0; n < 12; ++n) {
            files << dir.filePath(QStringLiteral("f%1.txt").arg(n));
            writeFile(files.last(), "hello");
        }
        std::atomic<int> calls { 0 };
        FolderJobHooks jobHooks = hooks(nullptr);
        jobHooks.file.translate = [&calls](TranslateCall &call) {
            // The third call to start cancels, and every other call sleeps 20 ms. The two workers
            // are therefore still busy when the cancel arrives.
            if (++calls == 3) {
                call.cancelled = true;
                return QString();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            call.sourceCode = QStringLiteral("en");
            return call.text;
        };
        FolderJobRequest request;
        request.files = files;
        request.targets = { { "es", "Spanish", {} } };
        request.workers = 2;
        const FolderJobResult result = runFolderJob(request, jobHooks);
        QVERIFY(result.stopped);
        // Fewer than 12 calls means that files queued after the cancel never started.
        QVERIFY(calls.load() < 12);
        // The cancelled call writes nothing, so at most the other calls can count as done.
        QVERIFY(result.doneCount <= calls.load() - 1);
    }

    // No worker count is set, so files run in list order, which makes the cancel land exactly on
    // the second file.
    void cancelDuringSecondFileStopsAfterIt()
    {
        QTemporaryDir dir;
        QStringList files;
        for (const char *name : { "a.txt", "b.txt", "c.txt" }) {
            files << dir.filePath(QString::fromLatin1(name));
            writeFile(files.last(), "hello");
        }
        int translations = 0;
        FolderJobHooks jobHooks = hooks(&translations);
        const auto translate = jobHooks.file.translate;
        // The inner translate has raised the counter to 1 after a.txt, so b.txt, the first call
        // seeing 1, is cancelled. Raising the counter here means any later call would translate
        // normally, so any missing output comes from the stop alone.
        jobHooks.file.translate = [&](TranslateCall &call) {
            if (call.text == QStringLiteral("hello") && translations == 1) {
                ++translations;
                call.cancelled = true;
                return QString();
            }
            return translate(call);
        };
        QStringList started;
        jobHooks.fileStarting = [&](int, int, const QString &path) { started << path; };
        FolderJobRequest request;
        request.files = files;
        request.targets = { { "es", "Spanish", {} } };
        const FolderJobResult result = runFolderJob(request, jobHooks);
        QVERIFY(result.stopped);
        QCOMPARE(started, (QStringList { files.at(0), files.at(1) }));
        QCOMPARE(result.doneCount, 1);
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("Spanish/c.txt"))));
    }

    // Every file gets one entry per target, each naming its own target and
    // result; a file that could not be used says why in each of its entries.
    void logEntriesNameTheirOwnTargetAndResult()
    {
        QTemporaryDir dir;
        // empty.txt holds no bytes, and bom.txt holds only the UTF-8 byte order mark. Both are
        // expected to count as empty.
        const QStringList files { dir.filePath(QStringLiteral("a.txt")),
            dir.filePath(QStringLiteral("sub/b.txt")), dir.filePath(QStringLiteral("empty.txt")),
            dir.filePath(QStringLiteral("bom.txt")) };
        writeFile(files[0], "one");
        writeFile(files[1], "two");
        writeFile(files[2], "");
        writeFile(files[3], "\xEF\xBB\xBF");
        int translations = 0;
        FolderJobHooks jobHooks = hooks(&translations);
        const auto translate = jobHooks.file.translate;
        // French fails for b.txt; the language after it is then not tried for that file.
        jobHooks.file.translate = [&](TranslateCall &call) {
            if (call.targetCode == QLatin1String("fr") && call.text == QLatin1String("two")) {
                call.errorText = QStringLiteral("no engine can translate en to fr");
                return QString();
            }
            return translate(call);
        };
        FolderJobRequest request;
        request.files = files;
        request.targets = { { "es", "Spanish", {} }, { "fr", "French", {} }, { "ca", "Catalan", {} } };
        request.writeLog = true;
        const FolderJobResult result = runFolderJob(request, jobHooks);
        // Done counts a.txt's three targets plus b.txt's Spanish, giving 4. Failed counts b.txt's
        // French and Catalan plus three entries each for the two empty files, giving 2 + 6 = 8.
        QCOMPARE(result.doneCount, 4);
        QCOMPARE(result.failedCount, 8);
        QCOMPARE(result.skippedFiles, (QStringList { files[2], files[3] }));
        QVERIFY(result.skipReasons.at(0).contains(QStringLiteral("is empty")));
        QVERIFY(result.skipReasons.at(1).contains(QStringLiteral("is empty")));

        // Entry: output line, blank, time, source line, status line.
        const QStringList lines = result.log.split(QStringLiteral("\r\n"));
        QStringList statuses;
        QStringList outputs;
        // Recognises an entry where line i+1 is blank and line i+3 starts with one of the source
        // paths followed by four spaces and "(". Its output line and its "name: status" text are
        // kept, and the loop then skips past the entry.
        for (int i = 0; i + 4 < lines.size(); ++i) {
            if (lines.at(i + 1).isEmpty() && lines.at(i + 3).contains(QStringLiteral("    ("))
                && files.contains(lines.at(i + 3).section(QStringLiteral("    ("), 0, 0))) {
                outputs << lines.at(i);
                statuses << lines.at(i + 3).section(QStringLiteral("    ("), 0, 0).section(u'/', -1)
                        + QStringLiteral(": ") + lines.at(i + 4);
                i += 4;
            }
        }
        QCOMPARE(statuses,
            (QStringList { "a.txt: Spanish: Done", "a.txt: French: Done", "a.txt: Catalan: Done",
                "b.txt: Spanish: Done", "b.txt: French: no engine can translate en to fr",
                "b.txt: Catalan: not translated, the job stopped for this file before this language",
                "empty.txt: Spanish: '" + files[2] + "' is empty: it holds no text",
                "empty.txt: French: '" + files[2] + "' is empty: it holds no text",
                "empty.txt: Catalan: '" + files[2] + "' is empty: it holds no text",
                "bom.txt: Spanish: '" + files[3] + "' is empty: it holds no text",
                "bom.txt: French: '" + files[3] + "' is empty: it holds no text",
                "bom.txt: Catalan: '" + files[3] + "' is empty: it holds no text" }));
        // Output indices follow file and target order: 0 to 2 for a.txt, 3 to 5 for b.txt, and 6
        // is empty.txt's Spanish.
        QCOMPARE(outputs.at(0), dir.filePath(QStringLiteral("Spanish/a.txt")) + QStringLiteral(" (8 bytes)"));
        QCOMPARE(outputs.at(2), dir.filePath(QStringLiteral("Catalan/a.txt")) + QStringLiteral(" (8 bytes)"));
        // A failed or untried target names no output, and the folder made for it is gone again.
        QCOMPARE(outputs.at(4), QStringLiteral("(nothing written)"));
        QCOMPARE(outputs.at(5), QStringLiteral("(nothing written)"));
        QCOMPARE(outputs.at(6), QStringLiteral("(nothing written)"));
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("sub/Spanish/b.txt"))));
        // The French attempt for b.txt wrote nothing, so its folder under sub is removed, while
        // sub/Spanish keeps its output.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("sub/French"))));
    }

    void unreadableFileIsSkipped()
    {
        QTemporaryDir dir;
        int translations = 0;
        FolderJobRequest request;
        request.files = { dir.filePath(QStringLiteral("missing.txt")) };
        request.targets = { { "es", "Spanish", {} } };
        // The file does not exist, so no translation is attempted. With one target, that skip
        // counts as one failure.
        const FolderJobResult result = runFolderJob(request, hooks(&translations));
        QCOMPARE(result.skippedFiles, request.files);
        QVERIFY(result.skipReasons.first().contains(QStringLiteral("does not exist")));
        QCOMPARE(translations, 0);
        QCOMPARE(result.failedCount, 1);
    }

    // Logs written in the same second each keep a name of their own.
    void logsNeverReplaceEachOther()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Log files"));
        QStringList written;
        // All three logs share one timestamp, so the second and third get " (2)" and " (3)" before
        // the extension instead of replacing the first.
        for (int i = 0; i < 3; ++i) {
            const Result<QString> path
                = writeJobLog(folder, QStringLiteral("13/12/2026 10:20"), QStringLiteral("log %1").arg(i));
            QVERIFY2(path, qPrintable(path.errorMessage()));
            written << *path;
        }
        QCOMPARE(written,
            (QStringList { folder + QStringLiteral("/Log file 13-12-2026 10.20.txt"),
                folder + QStringLiteral("/Log file 13-12-2026 10.20 (2).txt"),
                folder + QStringLiteral("/Log file 13-12-2026 10.20 (3).txt") }));
        for (int i = 0; i < 3; ++i) {
            QFile file(written.at(i));
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Unlike translation outputs, each log file starts with a UTF-8 byte order mark.
            QCOMPARE(file.readAll(), QByteArray("\xEF\xBB\xBFlog ") + QByteArray::number(i));
        }
    }

    // A recursive listing leaves out what earlier jobs wrote into language
    // folders, and only that: a user's own file in a folder named after a
    // language is listed, also when the job's outputs sit beside it.
    void earlierOutputsAreNotListed()
    {
        QTemporaryDir dir;
        const auto path = [&](const char *name) { return dir.filePath(QString::fromUtf8(name)); };
        // Spanish/a.srt, Spanish/a[1].srt and extra/Spanish/b.srt match sources beside their
        // language folders. Spanish/Spanish/a.srt matches Spanish/a.srt. French/own.srt has no
        // source, so it counts as the user's own file.
        for (const char *name : { "a.srt", "Spanish/a.srt", "Spanish/a[1].srt", "French/own.srt",
                 "extra/b.srt", "extra/Spanish/b.srt", "Catalan/renamed.srt", "Catalan/Spanish/renamed.srt",
                 "French/Spanish/own.srt", "Spanish/Spanish/a.srt" })
            writeFile(path(name), "1");
        // Outputs whose sources were renamed or removed since: only the mark tells them.
        for (const char *name :
            { "Catalan/renamed.srt", "Catalan/Spanish/renamed.srt", "French/Spanish/own.srt" })
            markTranslationOutput(path(name));
        // The marks are stored as a user file attribute. Where the file system drops that
        // attribute, the renamed outputs cannot be told apart, so the test is skipped.
        if (!System::hasFileAttribute(path("Catalan/renamed.srt"), "user.dravik.translation"))
            QSKIP("the file system keeps no user attributes");
        const QStringList names { QStringLiteral("Spanish"), QStringLiteral("French"),
            QStringLiteral("Catalan") };
        const auto listed = [&](const QString &root) {
            // The filter receives the root of the listing, so whether a file counts as an output
            // can depend on where the listing started.
            return System::folderFiles(root, QStringLiteral("srt"), true, nullptr,
                [&](const QString &file) { return isJobOutput(file, root, names); });
        };
        // From the top, only the three user files remain. The marked files and the outputs matched
        // to a source beside them are all left out.
        QCOMPARE(
            listed(dir.path()), (QStringList { path("a.srt"), path("extra/b.srt"), path("French/own.srt") }));
        // A language folder chosen itself is the user's choice: its own files are listed,
        // the outputs below it are not.
        QCOMPARE(listed(path("Spanish") + QLatin1Char('/')),
            (QStringList { path("Spanish/a.srt"), path("Spanish/a[1].srt") }));
    }
};

DRAVIK_TEST_MAIN_CORE(TestFolderJob)
#include "tst_folderjob.moc"
