/*
 * Checks the program's convert command, which rewrites a text file in another character coding, by
 * running it as a child process in a fresh temporary folder per test. Table rows cover usage
 * errors, run-time failures and conversions whose output bytes are compared by prefix. Other tests
 * cover --info reports, reading files by the locale's code page, and refusing a lossy in-place
 * rewrite. Usage errors end with status 2 and run-time failures with status 1 and a single line on
 * standard error; each message starts with "dravik convert: ".
 */
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct Run
{
    // status stays -1 when the run timed out or the program did not exit normally.
    int status = -1;
    QString out;
    QString err;
};

Run runDravik(
    const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    // Every call runs the convert command, with "convert" put before the given arguments; the
    // environment can be swapped to test locale handling.
    process.start(QStringLiteral(DRAVIK_BINARY), QStringList { QStringLiteral("convert") } + args);
    // After 30 seconds without an ending the result is the default Run: status -1 and no output.
    if (!process.waitForFinished(30000))
        return {};
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAllStandardOutput()),
        QString::fromUtf8(process.readAllStandardError()) };
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString fixture(const char *name)
{
    // Path of a sample file in the codings subfolder of the test data folder.
    return Dravik::Test::dataDir() + QStringLiteral("/codings/") + QString::fromLatin1(name);
}

} // namespace

class TestConvert : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void failures_data();
    void failures();
    void converts_data();
    void converts();
    void info();
    void systemCodePageFollowsLocale();
    void lostCharactersAreCountedAndNeverLostInPlace();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestConvert::init()
{
    // Qt Test calls init before each test function and each data row, so every one of them gets a
    // new empty temporary folder, removed when the next one replaces it.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestConvert::failures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message"); // a part of the one-line message

    // One existing input shared by the rows. 'OUT' is a relative output name, resolved in the
    // temporary folder that failures makes current.
    const QString in = fixture("subtitle-utf8-bom.srt");
    QTest::newRow("no arguments") << QStringList {} << 2 << "usage:";
    QTest::newRow("coding without value") << QStringList { QStringLiteral("--coding") } << 2 << "usage:";
    QTest::newRow("unknown option") << QStringList { QStringLiteral("--frobnicate"), in, QStringLiteral("x") }
                                    << 2 << "--frobnicate";
    QTest::newRow("one file") << QStringList { QStringLiteral("--coding"), QStringLiteral("utf-8"), in } << 2
                              << "usage:";
    // Input and output without --coding name the missing option, while a lone --coding or a single
    // file only print usage.
    QTest::newRow("no coding") << QStringList { in, QStringLiteral("OUT") } << 2 << "--coding";
    QTest::newRow("missing input") << QStringList { QStringLiteral("--coding"), QStringLiteral("utf-8"),
        QStringLiteral("/nonexistent/in.srt"), QStringLiteral("OUT") }
                                   << 1 << "/nonexistent/in.srt' does not exist";
    // Run-time errors (status 1) name the file they concern; an unknown coding is reported against
    // the output file.
    QTest::newRow("unknown coding") << QStringList { QStringLiteral("--coding"), QStringLiteral("klingon"),
        in, QStringLiteral("OUT") } << 1
                                    << "OUT: unknown coding 'klingon'";
    // --codepage is checked too, even with a known coding.
    QTest::newRow("unknown code page") << QStringList { QStringLiteral("--coding"), QStringLiteral("0"),
        QStringLiteral("--codepage"), QStringLiteral("4242"), in, QStringLiteral("OUT") }
                                       << 1 << "unknown code page '4242'";
    // /tmp exists and is a folder, so the input check fails on its kind, not on its absence.
    QTest::newRow("input is a folder") << QStringList { QStringLiteral("--coding"), QStringLiteral("1"),
        QStringLiteral("/tmp"), QStringLiteral("OUT") }
                                       << 1 << "'/tmp': it is a folder";
    // Writing into a folder that does not exist must fail with the target path in the message.
    QTest::newRow("cannot write") << QStringList { QStringLiteral("--coding"), QStringLiteral("1"), in,
        QStringLiteral("/nonexistent/dir/out.srt") }
                                  << 1 << "Cannot write '/nonexistent/dir/out.srt'";
    QTest::newRow("info without files") << QStringList { QStringLiteral("--info") } << 2 << "usage:";
}

void TestConvert::failures()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, message);

    // The current folder is set so that a relative OUT would land in the temporary folder, where
    // the last check looks for it.
    QDir::setCurrent(m_dir->path());
    const Run run = runDravik(args);
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(run.err.startsWith(QStringLiteral("dravik convert: ")));
    // Run-time failures print exactly one line; usage errors may print more.
    if (status == 1)
        QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
    // No failing run may leave an output file behind, not even an empty or partial one.
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("OUT"))));
}

void TestConvert::converts_data()
{
    // Each row gives the options, an input sample and the bytes the output must start with.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("utf-8 signature to utf-16be")
        << QStringList { QStringLiteral("--coding"), QStringLiteral("UTF-16 Big Endian") }
        << fixture("subtitle-utf8-bom.srt") << QByteArray("\xFE\xFF\x00\x31\x00\x0D\x00\x0A", 8);
    // --read-codepage tells how to read an input without a signature.
    QTest::newRow("1251 read as 1251, written as utf-8 without signature")
        << QStringList { QStringLiteral("--coding"), QStringLiteral("1"), QStringLiteral("--read-codepage"),
               QStringLiteral("1251") }
        << fixture("subtitle-cp1251.srt")
        << QByteArray("1\n00:00:01,000 --> 00:00:02,000\n\xD0\x9F\xD1\x80\xD0\xB8");
    // Each '?' is a character that code page 1251 cannot hold. The eight of them are the count
    // that converts expects in the warning.
    QTest::newRow("932 to ansi 1251 replaces what 1251 lacks")
        << QStringList { QStringLiteral("--read-codepage=932"), QStringLiteral("--coding=ansi"),
               QStringLiteral("--codepage=1251") }
        << fixture("subtitle-cp932.srt") << QByteArray("1\n00:00:01,000 --> 00:00:02,000\n????????");
    QTest::newRow("utf-8 signature to utf-32le")
        << QStringList { QStringLiteral("--coding"), QStringLiteral("utf-32le") }
        << fixture("subtitle-utf8-bom.srt") << QByteArray("\xFF\xFE\x00\x00\x31\x00\x00\x00", 8);
    QTest::newRow("utf-7") << QStringList { QStringLiteral("--coding"), QStringLiteral("65000") }
                           << fixture("subtitle-utf8-bom.srt") << QByteArray("+/v8-1\r\n");
}

void TestConvert::converts()
{
    QFETCH(QStringList, options);
    QFETCH(QString, input);
    QFETCH(QByteArray, expected);

    // The output name has an umlaut, a space and CJK characters, so paths beyond ASCII must be
    // passed on and written intact.
    const QString out = m_dir->filePath(QString::fromUtf16(u"\u00FCbersetzt \u65E5\u672C.srt"));
    const Run run = runDravik(options + QStringList { input, out });
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // A conversion that loses characters says how many, naming the file; the others say nothing.
    if (expected.endsWith("???"))
        QCOMPARE(run.err,
            QStringLiteral(
                "dravik convert: warning: '%1': 8 character(s) could not be written in that coding and "
                "became \"?\"\n")
                .arg(out));
    else
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    // Only the start is compared; on a mismatch the first 40 output bytes are shown in hex.
    QVERIFY2(
        readAll(out).startsWith(expected), qPrintable(QString::fromLatin1(readAll(out).left(40).toHex(' '))));

    // A file with signature converts back to the very bytes it came from.
    if (input.endsWith(QLatin1String("utf8-bom.srt"))) {
        // The round trip runs for the UTF-16, UTF-32 and UTF-7 rows alike, since they share the
        // utf8-bom input.
        const QString back = m_dir->filePath(QStringLiteral("back.srt"));
        QCOMPARE(runDravik({ QStringLiteral("--coding"), QStringLiteral("utf-8"), out, back }).status, 0);
        QCOMPARE(readAll(back), readAll(input));
    }
}

void TestConvert::info()
{
    const QString empty = m_dir->filePath(QStringLiteral("empty.txt"));
    // Opening for writing creates an empty file, and the temporary QFile closes it at once.
    QFile(empty).open(QIODevice::WriteOnly);
    const Run run = runDravik({ QStringLiteral("--info"), fixture("subtitle-utf8-bom.srt"),
        fixture("subtitle-cp1251.srt"), QStringLiteral("/nonexistent.srt"), empty });
    // One missing file among four makes the whole run status 1, yet the other three are still
    // reported.
    QCOMPARE(run.status, 1);
    // Standard output holds one tab-separated line per readable file: path, coding number and
    // coding name.
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], fixture("subtitle-utf8-bom.srt") + QStringLiteral("\t65001\tUTF-8"));
    // The 1251 sample has no signature and is reported as ANSI with number 0; an empty file is
    // ANSI too, marked as empty.
    QCOMPARE(lines[1], fixture("subtitle-cp1251.srt") + QStringLiteral("\t0\tANSI"));
    QCOMPARE(lines[2], empty + QStringLiteral("\t0\tANSI (empty file)"));
    // The missing file appears only on standard error.
    QVERIFY(run.err.contains(QStringLiteral("'/nonexistent.srt' does not exist")));
}

void TestConvert::systemCodePageFollowsLocale()
{
    // Without --read-codepage a file without signature is read in the code page of the locale's language.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL and LC_MESSAGES take precedence over LANG, so both are removed for LANG to decide the
    // locale.
    env.remove(QStringLiteral("LC_ALL"));
    env.remove(QStringLiteral("LC_MESSAGES"));
    // A Russian locale sets the code page used to read the signature-less 1251 sample, so the
    // output must hold the expected Cyrillic word.
    env.insert(QStringLiteral("LANG"), QStringLiteral("ru_RU.UTF-8"));
    const QString out = m_dir->filePath(QStringLiteral("ru.srt"));
    const Run run = runDravik(
        { QStringLiteral("--coding"), QStringLiteral("1"), fixture("subtitle-cp1251.srt"), out }, env);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY(QString::fromUtf8(readAll(out))
                .contains(QString::fromUtf16(u"\u041F\u0440\u0438\u0432\u0435\u0442")));
}

void TestConvert::lostCharactersAreCountedAndNeverLostInPlace()
{
    const QString path = m_dir->filePath(QStringLiteral("only copy.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Two characters of this text cannot be written in code page 1252, hence the count of 2 below.
    file.write("\xEF\xBB\xBF"
               "caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87");
    file.close();
    const QByteArray before = readAll(path);
    // Rewriting the only copy would lose the Chinese: refused, the file stays.
    Run run = runDravik({ QStringLiteral("--coding"), QStringLiteral("ansi"), QStringLiteral("--codepage"),
        QStringLiteral("1252"), path, path });
    // The refusal carries status 1 and the count of lost characters, and the bytes on disk stay
    // unchanged.
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(QStringLiteral("2 character(s)")), qPrintable(run.err));
    QCOMPARE(readAll(path), before);
    // In place without loss is allowed.
    run = runDravik({ QStringLiteral("--coding"), QStringLiteral("utf-16le"), path, path });
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // The file now starts with the UTF-16 little-endian byte order mark.
    QVERIFY(readAll(path).startsWith("\xFF\xFE"));
}

DRAVIK_TEST_MAIN_CORE(TestConvert)
#include "tst_convert.moc"
