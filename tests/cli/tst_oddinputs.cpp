/*
 * Drives the built program as a child process with unusual inputs, then checks its exit status, a
 * fragment of its standard error and the files it leaves behind. The translate rows are table
 * driven: each row carries the arguments after "translate", a Setup that fills fresh work and
 * outside folders, the expected status and message, and a Check that inspects the folders
 * afterwards. translate() runs these in that order and then looks for leftover temporaries. The
 * other slots run the switches with every display variable removed, run a recursive folder job
 * three times, and translate onto a nearly full tmpfs.
 */
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Holds the exit code, or -1 when the program crashed or did not finish within the wait. A run
// that timed out also keeps both outputs empty.
struct Run
{
    int status = -1;
    QString out;
    QString err;
};

// The program under test; DRAVIK_TEST_PROGRAM runs the same cases against another build.
QString program()
{
    return qEnvironmentVariable("DRAVIK_TEST_PROGRAM", QStringLiteral(DRAVIK_BINARY));
}

// Forces a UTF-8 C locale, so arguments, file names and output are decoded the same way on every
// host, and system error texts such as "No space left on device" come out in English.
QProcessEnvironment environment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return env;
}

// Starts the program in the given folder and waits up to 120 seconds. On timeout a default Run
// comes back, and a crash is reported as status -1 rather than as an exit code. Both streams are
// decoded as UTF-8, matching the locale set by environment().
Run runDravik(const QStringList &args, const QString &folder, const QProcessEnvironment &env = environment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
    process.start(program(), args);
    if (!process.waitForFinished(120000))
        return {};
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAllStandardOutput()),
        QString::fromUtf8(process.readAllStandardError()) };
}

// Files are named by bytes here, so that names which are not UTF-8 can be made and checked.
bool writeBytes(const QByteArray &path, const QByteArray &bytes)
{
    // Binary mode keeps CRLF line ends byte for byte, and the raw path reaches the file system
    // without any text conversion.
    FILE *file = std::fopen(path.constData(), "wb");
    if (!file)
        return false;
    // A short write is remembered, but the file is still closed. A failure reported by fclose,
    // where buffered bytes are flushed, also counts as failure.
    const bool ok = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file) == size_t(bytes.size());
    return std::fclose(file) == 0 && ok;
}

// A missing or unreadable file yields an empty array, the same as an empty file, so a check that
// looks for text in it fails rather than crashes.
QByteArray readBytes(const QByteArray &path)
{
    QByteArray bytes;
    if (FILE *file = std::fopen(path.constData(), "rb")) {
        char buffer[4096];
        size_t n;
        // Appends 4096-byte chunks until fread returns 0, at the end of the file or on a read
        // error.
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            bytes.append(buffer, qsizetype(n));
        std::fclose(file);
    }
    return bytes;
}

// lstat examines the link itself, so a link whose target is absent still counts as a link.
bool isLink(const QByteArray &path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Also uses lstat, so a dangling link counts as existing, and false comes back only when nothing
// at all sits at the name.
bool exists(const QByteArray &path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0;
}

// One SRT entry with CRLF line ends. The checks recognise its translation by the prefix "Buenos d"
// rather than by the whole Spanish sentence.
const QByteArray kSubtitle = "1\r\n00:00:01,000 --> 00:00:02,000\r\nGood morning.\r\n";

// What a row finds in its folder: "work" for the files, "outside" for what must stay untouched.
struct Folders
{
    QByteArray work;
    QByteArray outside;
};
using Setup = std::function<void(const Folders &)>;
using Check = std::function<void(const Folders &, const Run &)>;

} // namespace

// Registering the two function types lets QTest store a Setup and a Check in a data column and
// hand them back through QFETCH.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(Check)

class TestOddInputs : public QObject
{
    Q_OBJECT

private slots:
    // Odd inputs through the real program and the real Apertium engine: a
    // clear error and nothing written, or the right file at the right name.
    void translate_data()
    {
        QTest::addColumn<QStringList>("args"); // after "translate"
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message"); // part of standard error ("" for none expected)
        // Runs after the program and after the status and message checks, with the folders and the
        // captured output.
        QTest::addColumn<Check>("check");

        // Builds a Setup that writes one file into the work folder. Name and bytes are captured by
        // value, since the Setup runs long after this lambda returns.
        const auto file = [](const QByteArray &name, const QByteArray &bytes) {
            return Setup([=](const Folders &f) { QVERIFY(writeBytes(f.work + '/' + name, bytes)); });
        };
        // Passes only when the work folder holds exactly one file, counting hidden and system
        // entries: the input is still there, and neither an output nor a temporary was made.
        // Subfolders are not counted.
        const auto nothingWritten = Check([](const Folders &f, const Run &) {
            QCOMPARE(
                QDir(QString::fromUtf8(f.work)).entryList(QDir::Files | QDir::Hidden | QDir::System).size(),
                1);
        });
        // Naming both source and target keeps language detection and saved settings out of the
        // rows that use this list.
        const QStringList toSpanish { QStringLiteral("--from"), QStringLiteral("en"), QStringLiteral("--to"),
            QStringLiteral("es") };

        // A file that is only a byte order mark holds no text, whichever mark it is.
        for (const auto &[name, bytes] : std::initializer_list<std::pair<const char *, QByteArray>> {
                 { "empty", QByteArray() },
                 { "UTF-16 mark only", QByteArray("\xFF\xFE") },
                 { "UTF-32 mark only", QByteArray("\xFF\xFE\x00\x00", 4) },
                 { "UTF-8 mark only", QByteArray("\xEF\xBB\xBF") },
             })
            QTest::newRow(name) << (toSpanish + QStringList { QStringLiteral("a.srt") })
                                << file("a.srt", bytes) << 1 << "'a.srt' is empty: it holds no text"
                                << nothingWritten;

        // Passing a length keeps the embedded NUL and the bytes after it, which a plain C string
        // would cut off. The output must carry the translation and no NUL byte.
        QTest::newRow("NUL inside a tag")
            << (toSpanish + QStringList { QStringLiteral("a.srt") })
            << file("a.srt",
                   QByteArray("1\r\n00:00:01,000 --> 00:00:02,000\r\n<i\0>Good morning.</i>\r\n", 52))
            << 0 << "" << Check([](const Folders &f, const Run &) {
                   const QByteArray out = readBytes(f.work + "/a [Spanish].srt");
                   QVERIFY(out.contains("Buenos d"));
                   QVERIFY(!out.contains('\0'));
               });

        // Two names that are not UTF-8, beside one that holds what a lossy
        // decoding makes of them: two files, two translations.
        QTest::newRow("names that are not UTF-8")
            << (toSpanish + QStringList { QString::fromLocal8Bit("bad") }) << Setup([](const Folders &f) {
                   // Only the first two names reach the program, through the shell command in
                   // translate(). The third is written but never passed as an argument.
                   for (const QByteArray &name : { QByteArray("bad\xFF\xFE.srt"),
                            QByteArray("bad\xFE\xFF.srt"), QByteArray("bad\xEF\xBF\xBD\xEF\xBF\xBD.srt") })
                       QVERIFY(writeBytes(f.work + '/' + name, kSubtitle));
               })
            << 0 << "" << Check([](const Folders &f, const Run &) {
                   // Each output must lie at the raw bytes of its source name plus the tag, so the
                   // name went through the program byte for byte.
                   QVERIFY(readBytes(f.work + "/bad\xFF\xFE [Spanish].srt").contains("Buenos d"));
                   QVERIFY(readBytes(f.work + "/bad\xFE\xFF [Spanish].srt").contains("Buenos d"));
               });

        // Writes the input and puts a symbolic link where the default output "a [Spanish].srt"
        // would go, pointing at outside/precious.srt. With dangling set, the target is never
        // written, so the link points at nothing.
        const auto link = [](bool dangling) {
            return Setup([=](const Folders &f) {
                QVERIFY(writeBytes(f.work + "/a.srt", kSubtitle));
                if (!dangling)
                    QVERIFY(writeBytes(f.outside + "/precious.srt", "precious"));
                QCOMPARE(::symlink((f.outside + "/precious.srt").constData(),
                             (f.work + "/a [Spanish].srt").constData()),
                    0);
            });
        };
        // Without --overwrite, the link must still stand and the translation must go to the
        // numbered name. With --overwrite, the link itself is replaced by an ordinary file. Either
        // way the outside target must be untouched, still holding "precious" or still absent, so
        // nothing was written through the link.
        const auto linkCheck = [](bool dangling, bool replaced) {
            return Check([=](const Folders &f, const Run &) {
                QCOMPARE(isLink(f.work + "/a [Spanish].srt"), !replaced);
                QVERIFY(readBytes(f.work + (replaced ? "/a [Spanish].srt" : "/a[Spanish]1.srt"))
                            .contains("Buenos d"));
                if (dangling)
                    QVERIFY(!exists(f.outside + "/precious.srt"));
                else
                    QCOMPARE(readBytes(f.outside + "/precious.srt"), QByteArray("precious"));
            });
        };
        // The numbered output name must appear in standard error.
        QTest::newRow("link at the output")
            << (toSpanish + QStringList { QStringLiteral("a.srt") }) << link(false) << 0 << "a[Spanish]1.srt"
            << linkCheck(false, false);
        QTest::newRow("link at the output, --overwrite")
            << (toSpanish + QStringList { QStringLiteral("--overwrite"), QStringLiteral("a.srt") })
            << link(false) << 0 << "" << linkCheck(false, true);
        QTest::newRow("dangling link at the output")
            << (toSpanish + QStringList { QStringLiteral("a.srt") }) << link(true) << 0 << "a[Spanish]1.srt"
            << linkCheck(true, false);
        QTest::newRow("dangling link at the output, --overwrite")
            << (toSpanish + QStringList { QStringLiteral("--overwrite"), QStringLiteral("a.srt") })
            << link(true) << 0 << "" << linkCheck(true, true);

        // The output name comes from the file name only.
        const auto named = [](const QByteArray &output) {
            return Check([=](const Folders &f, const Run &) {
                QVERIFY(readBytes(f.work + '/' + output).contains("Buenos"));
            });
        };
        // With no extension the tag goes at the end of the whole name, giving "notes [Spanish]".
        QTest::newRow("notes") << (toSpanish + QStringList { QStringLiteral("notes") })
                               << file("notes", "Good morning.\n") << 0 << "" << named("notes [Spanish]");
        // The tag goes before the extension: "a.md" gives "a [Spanish].md".
        QTest::newRow("a.md") << (toSpanish + QStringList { QStringLiteral("a.md") })
                              << file("a.md", "Good morning.\n") << 0 << "" << named("a [Spanish].md");
        // Only the last path component is searched for an extension, so "d.x/y" gives "d.x/y
        // [Spanish]" and is never split at the folder's dot into "d [Spanish].x".
        QTest::newRow("no extension, dot in the folder")
            << (toSpanish + QStringList { QStringLiteral("d.x/y") }) << Setup([](const Folders &f) {
                   QVERIFY(QDir().mkpath(QString::fromUtf8(f.work + "/d.x")));
                   QVERIFY(writeBytes(f.work + "/d.x/y", "Good morning.\n"));
               })
            << 0 << "" << Check([](const Folders &f, const Run &) {
                   QVERIFY(readBytes(f.work + "/d.x/y [Spanish]").contains("Buenos"));
                   QVERIFY(!exists(f.work + "/d [Spanish].x"));
               });
        // After "--", a name starting with dashes is a file, and the dashes stay in the output
        // name.
        QTest::newRow("-- ends the options")
            << (toSpanish + QStringList { QStringLiteral("--"), QStringLiteral("--odd.srt") })
            << file("--odd.srt", kSubtitle) << 0 << "" << named("--odd [Spanish].srt");
        // Spanish is asked for three times across two --to options.
        QTest::newRow("a repeated target counts once") << QStringList {
            QStringLiteral("--from"), QStringLiteral("en"), QStringLiteral("--to"), QStringLiteral("es"),
            QStringLiteral("--to"), QStringLiteral("es,es"), QStringLiteral("a.srt")
        } << file("a.srt", kSubtitle) << 0 << "" << Check([](const Folders &f, const Run &run) {
            // One " -> " line in standard output means one translation was made. The absent
            // numbered name shows that no second pass had to step around the first output.
            QCOMPARE(run.out.count(QStringLiteral(" -> ")), 1);
            QVERIFY(!exists(f.work + "/a[Spanish]1.srt"));
        });
        // The same file is given under a plain name, a "./" path and the plain name again.
        QTest::newRow("a file given twice under two names counts once")
            << (toSpanish
                   + QStringList { QStringLiteral("a.srt"), QStringLiteral("./a.srt"),
                       QStringLiteral("a.srt") })
            << file("a.srt", kSubtitle) << 0 << "" << Check([](const Folders &f, const Run &run) {
                   QCOMPARE(run.out.count(QStringLiteral(" -> ")), 1);
                   QVERIFY(!exists(f.work + "/a[Spanish]1.srt"));
               });
        // The blank item between the commas is skipped rather than failing the run: status 0, with
        // both the Spanish and the Catalan outputs present.
        QTest::newRow("a blank item in the target list")
            << QStringList { QStringLiteral("--from"), QStringLiteral("en"), QStringLiteral("--to"),
                   QStringLiteral("es, ,ca"), QStringLiteral("a.srt") }
            << file("a.srt", kSubtitle) << 0 << "" << Check([](const Folders &f, const Run &) {
                   QVERIFY(exists(f.work + "/a [Spanish].srt"));
                   QVERIFY(exists(f.work + "/a [Catalan].srt"));
               });
        // The targets after one no engine reaches are named as not translated.
        QTest::newRow("targets after a failed one")
            << QStringList { QStringLiteral("--from"), QStringLiteral("en"), QStringLiteral("--to"),
                   QStringLiteral("ja,es"), QStringLiteral("a.srt") }
            << file("a.srt", kSubtitle) << 1 << "'a.srt' into Spanish: not translated"
            << Check([](const Folders &f, const Run &) { QVERIFY(!exists(f.work + "/a [Spanish].srt")); });
        // The translation memory fails (its database is a folder here): the
        // translation still completes, and the reason is printed as a warning.
        QTest::newRow("translation memory error")
            << (toSpanish + QStringList { QStringLiteral("a.srt") }) << Setup([](const Folders &f) {
                   QVERIFY(writeBytes(f.work + "/a.srt", kSubtitle));
                   // A folder at the path of the cache database makes opening it fail. translate()
                   // points XDG_CONFIG_HOME at work/config because that folder now exists.
                   QVERIFY(QDir().mkpath(QString::fromUtf8(f.work + "/config/dravik/cache.sqlite")));
               })
            << 0 << "warning: 'a.srt' into Spanish: " << named("a [Spanish].srt");
        // Settings without AutoDetect and LngS: the source is detected as at a
        // first start, never taken to be the language at position 0.
        QTest::newRow("settings without source keys")
            << QStringList { QStringLiteral("--to"), QStringLiteral("es"), QStringLiteral("a.srt") }
            << Setup([](const Folders &f) {
                   QVERIFY(writeBytes(f.work + "/a.srt", kSubtitle));
                   QVERIFY(QDir().mkpath(QString::fromUtf8(f.work + "/config/dravik")));
                   // A settings file holding only a Font key, while the command line gives no
                   // --from.
                   QVERIFY(writeBytes(f.work + "/config/dravik/Settings.ini", "[Settings]\nFont=Arial\n"));
               })
            << 0 << "" << Check([](const Folders &f, const Run &) {
                   QVERIFY(readBytes(f.work + "/a [Spanish].srt").contains("Buenos d"));
                   // The credit entry names the source that was used, which must be the detected
                   // "en".
                   QVERIFY(readBytes(f.work + "/a [Spanish].srt").contains("translated from </i><b>en</b>"));
               });
        // The two non-ASCII characters after "Good morning" cannot be written in the code page
        // chosen by --coding ansi, and standard error must count them.
        QTest::newRow("characters the code page lacks")
            << QStringList { QStringLiteral("--from"), QStringLiteral("en"), QStringLiteral("--to"),
                   QStringLiteral("es"), QStringLiteral("--coding"), QStringLiteral("ansi"),
                   QStringLiteral("a.txt") }
            << file("a.txt", "Good morning \xE4\xB8\xAD\xE6\x96\x87.\n") << 0
            << "a [Spanish].txt': 2 character(s) could not be written"
            << Check([](const Folders &f, const Run &) {
                   const QByteArray out = readBytes(f.work + "/a [Spanish].txt");
                   // Each unwritable character becomes one question mark, and no 0x1A byte stands
                   // in for them.
                   QVERIFY(out.contains("??"));
                   QVERIFY(!out.contains('\x1A'));
               });
    }
    void translate()
    {
        QFETCH(QStringList, args);
        QFETCH(Setup, setup);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(Check, check);
        // Fresh folders for each row, removed when the row ends, so no row sees another's files.
        // encodeName turns their paths into the bytes that writeBytes and lstat expect.
        QTemporaryDir work;
        QTemporaryDir outside;
        const Folders folders { QFile::encodeName(work.path()), QFile::encodeName(outside.path()) };
        setup(folders);
        // A failed QVERIFY inside the Setup only returns from that lambda, so the row has to be
        // stopped here before the program runs.
        if (QTest::currentTestFailed())
            return;
        // A name that is not UTF-8 cannot be written in a QStringList here; the
        // program gets it from the shell's bytes, so it goes through a shell.
        Run run;
        // The "bad" argument only marks the row; its table arguments are ignored. The shell passes
        // the two raw names made by printf's octal escapes, with "$0" bound to the program path
        // given after the script. exec makes the shell's exit code the program's own.
        if (args.contains(QStringLiteral("bad"))) {
            QProcess shell;
            shell.setProcessEnvironment(environment());
            shell.setWorkingDirectory(work.path());
            shell.start(QStringLiteral("/bin/sh"),
                { QStringLiteral("-c"),
                    QStringLiteral(
                        "exec \"$0\" translate --from en --to es \"$(printf 'bad\\377\\376.srt')\" "
                        "\"$(printf 'bad\\376\\377.srt')\""),
                    program() });
            // A timeout fails the row here instead of going on to compare an empty Run.
            QVERIFY(shell.waitForFinished(120000));
            run = { shell.exitCode(), QString::fromUtf8(shell.readAllStandardOutput()),
                QString::fromUtf8(shell.readAllStandardError()) };
        } else {
            QProcessEnvironment env = environment();
            // XDG_CONFIG_HOME is redirected only when the row's Setup made a work/config folder;
            // every other row keeps the inherited config home.
            if (QFileInfo::exists(work.filePath(QStringLiteral("config"))))
                env.insert(QStringLiteral("XDG_CONFIG_HOME"), work.filePath(QStringLiteral("config")));
            run = runDravik(QStringList { QStringLiteral("translate") } + args, work.path(), env);
        }
        // On a wrong status, the failure message shows the actual status and standard error.
        QVERIFY2(
            run.status == status, qPrintable(QStringLiteral("exit %1: %2").arg(run.status).arg(run.err)));
        // An empty message skips the standard error check.
        if (!message.isEmpty())
            QVERIFY2(run.err.contains(message), qPrintable(run.err));
        check(folders, run);
        // No temporary is ever left beside an output.
        const QStringList left
            = QDir(work.path()).entryList({ QStringLiteral("*.dravik-part") }, QDir::Files | QDir::Hidden);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
    }

    // The program's own switches need no display: help and version end with 0,
    // a missing file is reported before any window would open.
    void switchesWithoutADisplay_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out"); // part of standard output
        QTest::addColumn<QString>("err"); // part of standard error
        // Each help row checks for one word its text must contain; the empty expected standard
        // error matches anything.
        QTest::newRow("--help") << QStringList { "--help" } << 0 << "--restricted-features"
                                << "";
        QTest::newRow("-h") << QStringList { "-h" } << 0 << "translate-text"
                            << "";
        QTest::newRow("--version") << QStringList { "--version" } << 0 << "dravik "
                                   << "";
        QTest::newRow("translate --help") << QStringList { "translate", "--help" } << 0 << "--overwrite"
                                          << "";
        QTest::newRow("convert -h") << QStringList { "convert", "-h" } << 0 << "--read-codepage"
                                    << "";
        QTest::newRow("detect --help") << QStringList { "detect", "--help" } << 0 << "usage: dravik detect"
                                       << "";
        // A missing file is reported in standard error with status 1, and nothing is expected on
        // standard output.
        QTest::newRow("missing file") << QStringList { "missing.srt" } << 1 << ""
                                      << "'missing.srt' does not exist";
        // After "--" the name "-x.srt" is a file, not the window switch, so it is reported as
        // missing.
        QTest::newRow("missing file after --")
            << QStringList { "--restricted-features", "--", "-x.srt" } << 1 << ""
            << "'-x.srt' does not exist";
        // Usage errors end with status 2, unlike the failures above, which end with 1.
        QTest::newRow("unknown switch") << QStringList { "--bogus" } << 2 << ""
                                        << "unknown option '--bogus'";
        // -x asks for the window. With no display left in the environment, it fails with status 1
        // instead of opening one.
        QTest::newRow("window without a display") << QStringList { "-x" } << 1 << ""
                                                  << "no display to open the window on";
        // Inside translate, "--help" after "--" is a file name, not the help switch.
        QTest::newRow("translate: -- before --help")
            << QStringList { "translate", "--to", "es", "--", "--help" } << 1 << ""
            << "'--help' does not exist";
    }
    void switchesWithoutADisplay()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QTemporaryDir work;
        QProcessEnvironment env = environment();
        // Removing these leaves the program no display server and no preset Qt platform plugin.
        for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
            env.remove(QString::fromLatin1(name));
        // No running instance of another test takes the window's arguments over.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), work.path());
        // Runs in the empty folder, so relative names such as "missing.srt" resolve there and do
        // not exist.
        const Run run = runDravik(args, work.path(), env);
        QVERIFY2(
            run.status == status, qPrintable(QStringLiteral("exit %1: %2").arg(run.status).arg(run.err)));
        QVERIFY2(run.out.contains(out), qPrintable(run.out));
        QVERIFY2(run.err.contains(err), qPrintable(run.err));
    }

    // A recursive folder job run again never translates its own outputs, also
    // after their source was renamed.
    void folderJobTwiceSkipsItsLanguageFolders()
    {
        QTemporaryDir work;
        const QByteArray root = QFile::encodeName(work.path());
        // One subtitle in season and one in season/extra, so the nested folder is walked too.
        QVERIFY(QDir().mkpath(work.filePath(QStringLiteral("season/extra"))));
        QVERIFY(writeBytes(root + "/season/e1.srt", kSubtitle));
        QVERIFY(writeBytes(root + "/season/extra/e2.srt", kSubtitle));
        // Each run reports its translations done out of those asked for.
        const auto job = [&](const QString &targets, const QString &done) {
            const Run run = runDravik({ QStringLiteral("translate"), QStringLiteral("--from"),
                                          QStringLiteral("en"), QStringLiteral("--to"), targets,
                                          QStringLiteral("--recursive"), QStringLiteral("season") },
                work.path());
            QVERIFY2(run.status == 0, qPrintable(run.err));
            QVERIFY2(run.err.contains(done), qPrintable(run.err));
        };
        // Two files by two targets gives 4/4, leaving a Spanish and a Catalan folder beside each
        // source.
        job(QStringLiteral("es,ca"), QStringLiteral("4/4"));
        // Still 2/2, so the files inside the language folders are not taken as new inputs. Since
        // e1.srt already exists in Spanish, the new results take numbered names.
        job(QStringLiteral("es"), QStringLiteral("2/2"));
        QVERIFY(exists(root + "/season/Spanish/e1[1].srt"));
        QVERIFY(exists(root + "/season/extra/Spanish/e2[1].srt"));
        // After the rename, the source no longer shares a name with its earlier outputs.
        QVERIFY(QFile::rename(work.filePath(QStringLiteral("season/e1.srt")),
            work.filePath(QStringLiteral("season/e1 original.srt"))));
        // Still 2/2, and the renamed source's output appears under its new name beside the earlier
        // ones.
        job(QStringLiteral("es"), QStringLiteral("2/2"));
        QVERIFY(exists(root + "/season/Spanish/e1 original.srt"));
        // A language folder inside another one would mean an output had been translated again.
        for (const char *folder : { "/season/Spanish/Spanish", "/season/extra/Spanish/Spanish",
                 "/season/Catalan/Spanish", "/season/extra/Catalan/Spanish" })
            QVERIFY2(!exists(root + folder), folder);
    }

    // A full disk: the failure says so once, with the system's reason, and
    // the earlier output survives. Needs a small tmpfs (root only).
    void fullDisk()
    {
        // Mounting needs root, so other users skip instead of failing.
        if (::geteuid() != 0)
            QSKIP("mounting a small tmpfs needs root");
        QTemporaryDir work;
        const QByteArray mountPoint = QFile::encodeName(work.path());
        // Mounts a 64 KiB tmpfs over the temporary folder. If mounting fails, the test is skipped
        // with the system's reason.
        if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=64k") != 0)
            QSKIP(qPrintable(QStringLiteral("tmpfs could not be mounted: %1")
                                 .arg(QString::fromLocal8Bit(std::strerror(errno)))));
        QByteArray big;
        // Each entry is 80 bytes plus its number, so the 400 entries come to over 32,000 bytes.
        // left(20000) keeps the first 242 whole entries and 22 bytes of the next.
        for (int i = 0; i < 400; ++i)
            big += QByteArray::number(i + 1)
                + "\r\n00:00:01,000 --> 00:00:02,000\r\nGood morning, how are you today, my friend?\r\n\r\n";
        const bool written = writeBytes(mountPoint + "/a.srt", big.left(20000));
        // An earlier output that --overwrite would replace. It must survive the failed write.
        writeBytes(mountPoint + "/a [Spanish].srt", "old");
        // Fill what is left, so the translation cannot be written.
        QByteArray filler(1024, 'x');
        // Writes 1 KiB blocks, flushing each, until a write or a flush fails and no room is left;
        // all the work is in the loop condition. A null fill ends the loop at once.
        FILE *fill = std::fopen((mountPoint + "/filler").constData(), "wb");
        while (fill
            && std::fwrite(filler.constData(), 1, size_t(filler.size()), fill) == size_t(filler.size())
            && std::fflush(fill) == 0) { }
        if (fill)
            std::fclose(fill);
        const Run run = runDravik({ QStringLiteral("translate"), QStringLiteral("--from"),
                                      QStringLiteral("en"), QStringLiteral("--to"), QStringLiteral("es"),
                                      QStringLiteral("--overwrite"), QStringLiteral("a.srt") },
            work.path());
        // Results are read and the folder is listed while the tmpfs is still mounted, since after
        // unmounting the folder shows what lies under it.
        const QByteArray old = readBytes(mountPoint + "/a [Spanish].srt");
        // Sorted by name, so "a [Spanish].srt" comes before "a.srt", because a space sorts below a
        // dot.
        const QStringList left
            = QDir(work.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        ::umount(mountPoint.constData());
        // The checks come only after unmounting, because a failing QVERIFY returns at once and
        // would leave the tmpfs mounted.
        QVERIFY(written);
        QCOMPARE(run.status, 1);
        // The system's own reason must reach standard error.
        QVERIFY2(run.err.contains(QStringLiteral("No space left on device")), qPrintable(run.err));
        // The failure is reported exactly once, whatever the case of "cannot write".
        QCOMPARE(run.err.count(QStringLiteral("cannot write"), Qt::CaseInsensitive), 1);
        QVERIFY2(!run.err.contains(QStringLiteral("Unknown error")), qPrintable(run.err));
        // Even with --overwrite, the old output is intact after the failed write.
        QCOMPARE(old, QByteArray("old"));
        // Nothing but what was there: no temporary is left behind.
        QCOMPARE(left,
            (QStringList {
                QStringLiteral("a [Spanish].srt"), QStringLiteral("a.srt"), QStringLiteral("filler") }));
    }
};

DRAVIK_TEST_MAIN_CORE(TestOddInputs)
#include "tst_oddinputs.moc"
