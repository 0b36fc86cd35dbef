/*
 * Runs the translate subcommand of the built program as a child process and checks what it writes.
 * The cases cover the requested coding and markup, timings read back by an outside SRT parser, and
 * an existing output kept unless --overwrite is given. They also cover language folders and a log
 * for folder jobs, a large file split across two chains that must match a single run byte for
 * byte, unreachable servers, selection by --ext, and usage errors. The helpers copy one fixture
 * under any name, generate large subtitle files and find a local port with no listener.
 */
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

namespace {

// Holds the exit code, or -1 after a crash or a run that outlasted the wait.
struct Run
{
    int status = -1;
    QString out;
    QString err;
};

// Runs the real program with the real Apertium engine, in the test's own XDG folders.
Run runDravik(const QStringList &args)
{
    // The child inherits the test's environment and working directory, so rows that want a file
    // found pass absolute paths.
    QProcess process;
    // "translate" is always the first argument, so callers pass only what follows it.
    process.start(QStringLiteral(DRAVIK_BINARY), QStringList { QStringLiteral("translate") } + args);
    if (!process.waitForFinished(120000))
        return {};
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAllStandardOutput()),
        QString::fromUtf8(process.readAllStandardError()) };
}

// Returns an empty array when the file cannot be opened, so a content check then fails.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Copies subtitles/dialogue.srt whatever name is asked for. The copy's result is not checked, so a
// failed copy shows up only later, as a missing or empty file.
QString copyFixture(const QTemporaryDir &dir, const QString &name)
{
    const QString target = dir.filePath(name);
    QFile::copy(Dravik::Test::dataDir() + QStringLiteral("/subtitles/dialogue.srt"), target);
    return target;
}

// Timings of an SRT file as read by an independent SRT reader (python3-srt).
QStringList srtTimings(const QString &path)
{
    // The first two bytes choose the decoding: either UTF-16 mark gives UTF-16, and anything else
    // is read as UTF-8 with any leading mark dropped. Each entry prints as its index, start and
    // end in SRT form.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral("-c"),
            QStringLiteral(
                "import srt,sys\n"
                "raw = open(sys.argv[1], 'rb').read()\n"
                "text = raw.decode('utf-16' if raw[:2] in (b'\\xff\\xfe', b'\\xfe\\xff') else 'utf-8-sig')\n"
                "for s in srt.parse(text):\n"
                "    print(s.index, srt.timedelta_to_srt_timestamp(s.start),"
                " srt.timedelta_to_srt_timestamp(s.end))\n"),
            path });
    // If Python or its srt module is absent, the output is empty and the caller's comparison
    // fails.
    python.waitForFinished(30000);
    // Skipping empty parts drops the blank piece after the final newline.
    return QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A subtitle file of `count` entries, every line different.
QByteArray bigSubtitles(int count)
{
    // Four subjects by five objects, plus the entry's own number in the text, keep every line
    // different.
    static const char *const subjects[] = { "My brother", "The old teacher", "Your friend", "The doctor" };
    static const char *const objects[]
        = { "a red car", "the blue door", "an old book", "the small boat", "a new phone" };
    QByteArray text;
    for (int i = 0; i < count; ++i) {
        // Entry i starts 3i seconds in, running from ,250 to ,900 of that second. For i = 1234, s
        // = 3702 gives 01:01:42,250 --> 01:01:42,900 with entry number 1235, subject index 1234 %
        // 4 = 2 and object index 308 % 5 = 3.
        const int s = i * 3;
        // Each of %2, %3 and %4 appears twice, and arg fills every occurrence, so start and end
        // share the same second. The two-string arg then fills %5 and %6 together, and the last
        // arg fills %7.
        text += QStringLiteral("%1\r\n%2:%3:%4,250 --> %2:%3:%4,900\r\n%5 found %6 number %7.\r\n\r\n")
                    .arg(i + 1)
                    .arg(s / 3600, 2, 10, QLatin1Char('0'))
                    .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                    .arg(s % 60, 2, 10, QLatin1Char('0'))
                    .arg(QLatin1String(subjects[i % 4]), QLatin1String(objects[i / 4 % 5]))
                    .arg(i)
                    .toUtf8();
    }
    return text;
}

// Listens on a port the system picks and returns its number. The listener closes when probe goes
// out of scope, so the test itself no longer answers there.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

class TestTranslateCommand : public QObject
{
    Q_OBJECT

private slots:
    void translatesSubtitleIntoSpanish()
    {
        QTemporaryDir dir;
        const QString source = copyFixture(dir, QStringLiteral("dialogue.srt"));
        // Asks explicitly for UTF-16 little-endian output.
        const Run run = runDravik({ QStringLiteral("--to"), QStringLiteral("es"), QStringLiteral("--from"),
            QStringLiteral("en"), QStringLiteral("--coding"), QStringLiteral("utf-16le"), source });
        QCOMPARE(run.status, 0);
        const QString output = dir.filePath(QStringLiteral("dialogue [Spanish].srt"));
        const QByteArray bytes = readAll(output);
        QVERIFY(bytes.startsWith("\xFF\xFE")); // the coding asked for
        // Decodes after the two-byte mark, counting two bytes per code unit.
        const QString text = QString::fromUtf16(
            reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
        QVERIFY(text.contains(QStringLiteral("<i>")));
        QVERIFY(text.contains(QStringLiteral("<b>")));
        QVERIFY(text.contains(QStringLiteral("Buenos d")));
        QVERIFY(!text.contains(QLatin1Char('*')));
        // Before the window's first start no settings file is made, so that start still writes its defaults.
        QVERIFY(!QFileInfo::exists(
            qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/dravik/Settings.ini")));

        // Notice entry first, subtitles from 2 on with their timing, the download notice last.
        const QStringList timings = srtTimings(output);
        // If the outside reader fails to parse the file, fewer lines come back, so this comparison
        // also checks that the output is valid SRT.
        QCOMPARE(timings,
            QStringList({ QStringLiteral("1 00:00:00,000 00:00:10,000"),
                QStringLiteral("2 00:00:01,000 00:00:02,500"), QStringLiteral("3 00:00:03,000 00:00:05,000"),
                QStringLiteral("4 00:59:57,000 00:59:58,900"),
                QStringLiteral("5 00:59:59,000 01:09:59,000") }));
    }

    void existingOutputIsKeptUnlessOverwriteIsGiven()
    {
        QTemporaryDir dir;
        const QString source = copyFixture(dir, QStringLiteral("film.srt"));
        const QString first = dir.filePath(QStringLiteral("film [Spanish].srt"));
        // An existing output holding "keep me" must survive the first run.
        QFile old(first);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("keep me");
        old.close();

        Run run = runDravik({ QStringLiteral("--to"), QStringLiteral("es"), QStringLiteral("--from"),
            QStringLiteral("en"), source });
        QCOMPARE(run.status, 0);
        QCOMPARE(readAll(first), QByteArray("keep me"));
        // Without --overwrite, the result takes the numbered form: no space before the tag and a 1
        // before the extension.
        const QString second = dir.filePath(QStringLiteral("film[Spanish]1.srt"));
        QVERIFY(readAll(second).contains("Buenos d"));
        // Standard error names the path that was actually written.
        QVERIFY(run.err.contains(second));

        // With --overwrite, the existing output is replaced in place.
        run = runDravik({ QStringLiteral("--to"), QStringLiteral("es"), QStringLiteral("--from"),
            QStringLiteral("en"), QStringLiteral("--overwrite"), source });
        QCOMPARE(run.status, 0);
        QVERIFY(readAll(first).contains("Buenos d"));
    }

    void folderJobWritesLanguageFoldersAndALog()
    {
        QTemporaryDir dir;
        // Two subtitles in season and one in season/extra, all copies of the same fixture.
        QDir(dir.path()).mkdir(QStringLiteral("season"));
        QDir(dir.path()).mkpath(QStringLiteral("season/extra"));
        copyFixture(dir, QStringLiteral("season/e1.srt"));
        copyFixture(dir, QStringLiteral("season/e2.srt"));
        copyFixture(dir, QStringLiteral("season/extra/e3.srt"));
        const QString folder = dir.filePath(QStringLiteral("season"));
        // Two --to options give two targets, and --recursive reaches the subfolder.
        const Run run = runDravik({ QStringLiteral("--to"), QStringLiteral("es"), QStringLiteral("--to"),
            QStringLiteral("ca"), QStringLiteral("--from"), QStringLiteral("en"),
            QStringLiteral("--recursive"), QStringLiteral("--log"), folder });
        QCOMPARE(run.status, 0);
        // Each output sits in a language folder beside its source, under the source's own name,
        // and contains a <font> tag.
        for (const char *out : { "Spanish/e1.srt", "Catalan/e1.srt", "Spanish/e2.srt", "Catalan/e2.srt",
                 "extra/Spanish/e3.srt", "extra/Catalan/e3.srt" })
            QVERIFY2(readAll(folder + QLatin1Char('/') + QString::fromLatin1(out)).contains("<font"), out);
        // Three files by two targets gives 6/6.
        QVERIFY(run.err.contains(QStringLiteral("6/6")));
        const QDir logs(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/dravik/Log files"));
        const QStringList logFiles = logs.entryList(QDir::Files);
        // The job writes a single log file.
        QCOMPARE(logFiles.size(), 1);
        const QByteArray log = readAll(logs.filePath(logFiles.first()));
        // The log starts with a UTF-8 mark and a row of asterisks, and its start and end markers
        // enclose the lines for the files.
        QVERIFY(log.startsWith("\xEF\xBB\xBF*************************"));
        QVERIFY(log.indexOf("START LOGFILE") < log.indexOf("Spanish/e1.srt"));
        QVERIFY(log.indexOf("Catalan/e2.srt") < log.indexOf("END LOGFILE"));

        // Again: nothing is replaced, the new results take numbered names.
        QCOMPARE(runDravik({ QStringLiteral("--to"), QStringLiteral("es"), QStringLiteral("--from"),
                               QStringLiteral("en"), folder })
                     .status,
            0);
        // The earlier results are left in place, so the new Spanish output takes the numbered name
        // e1[1].srt.
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Spanish/e1[1].srt")));
    }

    // A subtitle file of 2,500 entries goes to two local chains in pieces;
    // joined, it is byte for byte what the single engine writes (numbers,
    // timings and the added credit entries), and the log names the pieces.
    void largeSubtitleInPiecesMatchesOneEngine()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(QStringLiteral("job"));
        // The same 2,500 entries go into a folder for the pooled run and beside it for the single
        // run.
        const QByteArray big = bigSubtitles(2500);
        for (const QString &name : { QStringLiteral("job/big.srt"), QStringLiteral("alone.srt") }) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(big);
        }
        // Both runs share these options, so they differ only in --jobs, --log and taking a folder.
        const QStringList common { QStringLiteral("--to"), QStringLiteral("es"), QStringLiteral("--from"),
            QStringLiteral("en"), QStringLiteral("--no-cache") };
        const Run alone = runDravik(common + QStringList { dir.filePath(QStringLiteral("alone.srt")) });
        QVERIFY2(alone.status == 0, qPrintable(alone.err));
        // Two jobs over the folder split the file, and --log records the pieces.
        const Run pooled = runDravik(common
            + QStringList { QStringLiteral("--jobs"), QStringLiteral("2"), QStringLiteral("--log"),
                dir.filePath(QStringLiteral("job")) });
        QVERIFY2(pooled.status == 0, qPrintable(pooled.err));
        const QByteArray one = readAll(dir.filePath(QStringLiteral("alone [Spanish].srt")));
        // 2501 shows the numbering shift: the notice entry comes first, so the last of the 2,500
        // source entries becomes 2501.
        QVERIFY(one.contains("2501\r\n"));
        // The pooled output must equal the single run's output byte for byte.
        QCOMPARE(readAll(dir.filePath(QStringLiteral("job/Spanish/big.srt"))), one);
        // Not a terminal: a plain line for each file done.
        QVERIFY2(pooled.err.contains(QStringLiteral("1/1 files, ")), qPrintable(pooled.err));

        const QDir logs(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/dravik/Log files"));
        QByteArray log;
        // Every log file in the folder is read, since earlier slots may have left logs in the same
        // data folder.
        for (const QString &name : logs.entryList(QDir::Files))
            log += readAll(logs.filePath(name));
        // Pieces hold 1,000 segments each: the first covers 1-1000, and the last, 2001-2500, holds
        // the remaining 500.
        QVERIFY(log.contains("segments 1-1000 of 2500: translated through apertium chain "));
        QVERIFY(log.contains("segments 2001-2500 of 2500: translated through apertium chain "));
    }

    // No server answers: every file fails with a line naming the server, and
    // nothing is written, not even a language folder or a temporary file.
    void everyServerGoneWritesNothing()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(QStringLiteral("season"));
        copyFixture(dir, QStringLiteral("season/e1.srt"));
        copyFixture(dir, QStringLiteral("season/e2.srt"));
        // A local port nothing listens on, so every connection is refused.
        const QString server = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
        // The server is given as kind=URL followed by options, here two slots on the dead address.
        const Run run = runDravik({ QStringLiteral("--to"), QStringLiteral("es"), QStringLiteral("--from"),
            QStringLiteral("en"), QStringLiteral("--quiet"), QStringLiteral("--server"),
            QStringLiteral("apy=%1,slots=2").arg(server), dir.filePath(QStringLiteral("season")) });
        QCOMPARE(run.status, 1);
        // Each file fails with its own line, naming its path and the target.
        for (const char *file : { "e1.srt", "e2.srt" })
            QVERIFY2(run.err.contains(QStringLiteral("/season/%1' into Spanish: ").arg(QLatin1String(file))),
                qPrintable(run.err));
        // The failing server is named by its kind and address.
        QVERIFY2(run.err.contains(QStringLiteral("apy ") + server), qPrintable(run.err));
        QVERIFY(!run.err.contains(QStringLiteral(" files, ")));
        // Only the two inputs remain: no Spanish folder and no temporary file.
        QCOMPARE(
            QDir(dir.filePath(QStringLiteral("season"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList({ QStringLiteral("e1.srt"), QStringLiteral("e2.srt") }));
    }

    // --ext picks one format's files out of a folder, told by their dot and
    // extension; each is written back in its own format.
    void folderJobByFormat_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("output"); // in the language folder
        QTest::addColumn<QString>("translated");
        // The voice tag stays in front of the translated text.
        QTest::newRow("vtt") << "vtt"
                             << "b.vtt"
                             << "<v Anna>Buenos d";
        // In the Dialogue line the text follows the empty Effect field, hence the ",," in front of
        // it.
        QTest::newRow("ass") << "ass"
                             << "c.ass"
                             << ",,Buenos d";
        QTest::newRow("ssa") << "ssa"
                             << "d.ssa"
                             << ",,Buenos d";
    }
    void folderJobByFormat()
    {
        QFETCH(QString, ext);
        QFETCH(QString, output);
        QFETCH(QString, translated);
        QTemporaryDir dir;
        const QString folder = dir.path();
        // Writes raw bytes into the temporary folder that serves as the job's input.
        const auto write = [&](const char *name, const QByteArray &bytes) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        // An SRT copy is there too, so the folder holds one file of each kind and --ext has to
        // choose.
        copyFixture(dir, QStringLiteral("a.srt"));
        write("b.vtt", "WEBVTT\n\n00:01.000 --> 00:02.000\n<v Anna>Good morning.\n");
        const QByteArray events
            = "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, "
              "Effect, Text\nDialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Good morning.\n";
        // The ass and ssa files differ only in ScriptType and extension, and share the same Events
        // section.
        write("c.ass", "[Script Info]\nScriptType: v4.00+\n\n" + events);
        write("d.ssa", "[Script Info]\nScriptType: v4.00\n\n" + events);
        write("class", "Good morning."); // ends in "ass" but is no subtitle file
        const Run run = runDravik({ QStringLiteral("--to"), QStringLiteral("es"), QStringLiteral("--from"),
            QStringLiteral("en"), QStringLiteral("--ext"), ext, folder });
        QCOMPARE(run.status, 0);
        const QStringList written = QDir(folder + QStringLiteral("/Spanish")).entryList(QDir::Files);
        // Exactly one file in Spanish shows that only the chosen extension was picked, and "class"
        // was not.
        QCOMPARE(written, QStringList { output });
        const QString text = QString::fromUtf8(readAll(folder + QStringLiteral("/Spanish/") + output));
        QVERIFY2(text.contains(translated), qPrintable(text));
        // The credit entries in the format's own form.
        QVERIFY2(text.contains(QStringLiteral("Auto translated by")), qPrintable(text));
        // No <font> tag is written into these formats.
        QVERIFY(!text.contains(QStringLiteral("<font")));
    }

    void failuresAndUsage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // Usage errors end with status 2; failures found while working end with 1.
        QTest::newRow("no file") << QStringList { QStringLiteral("--to"), QStringLiteral("es") } << 2
                                 << "no file";
        QTest::newRow("unknown option")
            << QStringList { QStringLiteral("--bogus"), QStringLiteral("x") } << 2 << "unknown option";
        QTest::newRow("unknown language") << QStringList { QStringLiteral("--to"), QStringLiteral("xx"),
            QStringLiteral("a") } << 2 << "unknown target language";
        // A missing file is a run-time failure with status 1, reported by its name.
        QTest::newRow("missing file") << QStringList { QStringLiteral("--to"), QStringLiteral("es"),
            QStringLiteral("/nonexistent/film.srt") }
                                      << 1 << "film.srt";
        // Zero jobs is rejected as a usage error.
        QTest::newRow("jobs zero") << QStringList { QStringLiteral("--jobs"), QStringLiteral("0"),
            QStringLiteral("a") } << 2
                                   << "--jobs takes a whole number";
        // A server without a kind prefix gets a message showing the apy=URL form.
        QTest::newRow("server without kind") << QStringList { QStringLiteral("--server"),
            QStringLiteral("http://127.0.0.1:2737"), QStringLiteral("a") }
                                             << 2 << "apy=URL";
        // @SOURCE@ is replaced by the copied fixture's path in failuresAndUsage, so these rows
        // fail on the option they test and not on a missing file.
        QTest::newRow("unknown folder extension") << QStringList { QStringLiteral("--to"),
            QStringLiteral("es"), QStringLiteral("--ext"), QStringLiteral("mkv"), QStringLiteral("@SOURCE@") }
                                                  << 2 << "--ext takes srt, vtt, ass, ssa or txt";
        // English to Japanese is a pair no engine offers, so it fails at run time with status 1.
        QTest::newRow("pair no engine has") << QStringList { QStringLiteral("--to"), QStringLiteral("ja"),
            QStringLiteral("--from"), QStringLiteral("en"), QStringLiteral("@SOURCE@") }
                                            << 1 << "English to Japanese";
    }
    void failuresAndUsage()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString source = copyFixture(dir, QStringLiteral("a.srt"));
        // Puts the real fixture path wherever a row holds @SOURCE@.
        args.replaceInStrings(QStringLiteral("@SOURCE@"), source);
        const Run run = runDravik(args);
        QCOMPARE(run.status, status);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // No Japanese output may be left, whatever the row.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("a [Japanese].srt"))));
    }
};

DRAVIK_TEST_MAIN_CORE(TestTranslateCommand)
#include "tst_translatecommand.moc"
