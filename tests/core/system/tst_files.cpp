/*
 * Exercises the file and text helpers of the system layer against one temporary tree that
 * initTestCase builds once and every test shares. The areas covered are folder listing with and
 * without recursion, byte-exact name encoding, existence and size checks, folder creation,
 * path-length limits, numbered backup renames, capped reads of files and streams, command-line
 * path extraction and cleaning, error texts, remembered folders, null stripping, sorting, and
 * retried text loading. Most checks are data-driven: a _data slot fills QTest rows and the
 * matching slot fetches one row per run. QtTest runs the slots in the order they are declared, so
 * the listing tests see the tree before later tests add files such as sized.bin, made, empty, ten,
 * fifo and random-link to it.
 */
#include "testmain.h"

#include "system/commandline.h"
#include "system/files.h"
#include "system/loadtextretry.h"
#include "system/syserror.h"
#include "system/textlist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace Dravik;
using namespace Dravik::System;

namespace {

// Makes the parent folders first so nested names like sub1/deep/g.Srt can be written in one call.
// A QVERIFY failure here returns from this helper only, and the calling test goes on. The default
// single byte "x" is what the "regular file" row of readRegularFile expects to read back from
// b.srt.
void writeFile(const QString &path, const QByteArray &bytes = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Gives an empty array when the file cannot be opened, so a missing file and an empty file read
// the same here.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Runs against m_tree, a temporary folder that lives as long as this object and is removed with
// it.
class TestFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tree;

    // Turns the absolute paths returned by folderFiles into paths relative to the tree, so
    // expected lists can be written as "sub1/f.srt". The order is kept, so a comparison also
    // checks the order of the listing.
    QStringList relative(const QStringList &paths) const
    {
        QStringList result;
        for (const QString &path : paths)
            result.append(QDir(m_tree.path()).relativeFilePath(path));
        return result;
    }

private slots:
    // The names test the extension match. A.SRT and g.Srt differ only in case. cSRT has no dot at
    // all, yet it is listed for "srt". d.srt.txt has srt but not at the end, and it is listed only
    // for "txt".
    void initTestCase()
    {
        for (const char *name : { "b.srt", "A.SRT", "cSRT", "d.srt.txt", "e.txt", "sub1/f.srt",
                 "sub1/deep/g.Srt", "sub2/h.srt", "sub2/i.txt" })
            writeFile(m_tree.filePath(name));
        // A link back to the top must not make the listing endless.
        QVERIFY(QFile::link(m_tree.path(), m_tree.filePath("sub1/loop")));
    }

    // The expected order is the folder's own files sorted by character code (so A.SRT comes before
    // b.srt), then each subfolder in turn with its own files before its deeper ones. An empty
    // extension takes every file and no folders. No row lists anything under sub1/loop, so the
    // link back to the top is not descended.
    void folderFilesListsATree_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("recurse");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("own files only") << "srt" << false << QStringList { "A.SRT", "b.srt", "cSRT" };
        QTest::newRow("own files, then each subfolder")
            << "srt" << true
            << QStringList { "A.SRT", "b.srt", "cSRT", "sub1/f.srt", "sub1/deep/g.Srt", "sub2/h.srt" };
        QTest::newRow("txt") << "txt" << true << QStringList { "d.srt.txt", "e.txt", "sub2/i.txt" };
        QTest::newRow("every file") << "" << false
                                    << QStringList { "A.SRT", "b.srt", "cSRT", "d.srt.txt", "e.txt" };
    }

    void folderFilesListsATree()
    {
        QFETCH(QString, extension);
        QFETCH(bool, recurse);
        QFETCH(QStringList, expected);
        FolderScan scan;
        int progressCalls = 0;
        // The hook is called with the extension in capitals and a running count that never passes
        // the number of files taken.
        scan.progress = [&](int counter, const QString &ext, const QString &) {
            ++progressCalls;
            QCOMPARE(ext, extension.toUpper());
            QVERIFY(counter <= expected.size());
        };
        const QStringList files = folderFiles(m_tree.path(), extension, recurse, &scan);
        QCOMPARE(relative(files), expected);
        QCOMPARE(scan.counter, expected.size());
        // With recursion the nine files of the tree are seen (five at the top, f, g, h and i
        // below), and without it the five top ones. Nine also shows that nothing under the looping
        // link was visited.
        QCOMPARE(progressCalls, recurse ? 9 : 5); // once for each file seen, taken or not
        for (const QString &file : files)
            QVERIFY(QFileInfo(file).isAbsolute());
    }

    // Names are bytes: every byte string comes back from text unchanged, and
    // valid UTF-8 reads as Qt reads it.
    void namesRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QByteArray("film.srt");
        QTest::newRow("utf-8") << QByteArray("\xC3\xBC\xE6\x97\xA5\xF0\x9F\x98\x80.srt");
        QTest::newRow("latin-1 bytes") << QByteArray("bad\xFF\xFE.srt");
        QTest::newRow("cut sequence") << QByteArray("a\xE6\x97");
        QTest::newRow("overlong slash") << QByteArray("\xC0\xAF");
        QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80x");
        QTest::newRow("escape-like utf-8") << QByteArray("\xED\xB3\xBF");
    }
    void namesRoundTrip()
    {
        QFETCH(QByteArray, bytes);
        // decodeName followed by encodeName must give back the exact bytes, even for rows that are
        // not valid UTF-8.
        const QString name = decodeName(bytes);
        QCOMPARE(encodeName(name), bytes);
        const QString readByQt = QString::fromUtf8(bytes);
        // QString::fromUtf8 replaces invalid sequences, so its text is only used as the reference
        // when encoding it again gives back the same bytes, which is the case only for valid
        // UTF-8.
        if (readByQt.toUtf8() == bytes)
            QCOMPARE(name, readByQt);
    }

    void folderFilesStopsWhenCancelled()
    {
        FolderScan scan;
        // The counter is not reset by folderFiles. It starts at 10, taking A.SRT makes it 11 and
        // b.srt makes it 12, and then the cancelled hook returns true and no further file is
        // taken, not even cSRT in the same folder.
        scan.counter = 10; // carried over from an earlier folder of the job
        scan.cancelled = [&] { return scan.counter >= 12; };
        QCOMPARE(relative(folderFiles(m_tree.path(), "srt", true, &scan)), QStringList({ "A.SRT", "b.srt" }));
        QCOMPARE(scan.counter, 12);
        // A folder that does not exist gives an empty list rather than an error, and the scan
        // argument can be left out.
        QVERIFY(folderFiles(m_tree.filePath("missing"), "srt", true).isEmpty());
    }

    void existsAndSize()
    {
        const QString file = m_tree.filePath("sized.bin");
        writeFile(file, "12345");
        QVERIFY(fileExists(file));
        // fileExists is false for a folder, and folderExists is false for a file. Each answers
        // only for its own kind.
        QVERIFY(!fileExists(m_tree.path()));
        QVERIFY(folderExists(m_tree.path()));
        QVERIFY(!folderExists(file));
        QVERIFY(!fileExists(QString()));
        QCOMPARE(fileSize(file), qint64(5));
        // The size is -1 both for a folder and for a path that does not exist, never 0.
        QCOMPARE(fileSize(m_tree.path()), qint64(-1));
        QCOMPARE(fileSize(m_tree.filePath("missing")), qint64(-1));
    }

    void makeFolderCases()
    {
        const QString fresh = m_tree.filePath("made");
        QVERIFY(makeFolder(fresh).ok());
        QVERIFY(folderExists(fresh));
        QVERIFY(makeFolder(fresh).ok()); // exists already: fine, no error
        // makeFolder does not create missing parents. It reports Unwritable with the system's text
        // for ENOENT.
        const Status noParent = makeFolder(m_tree.filePath("no/parent"));
        QCOMPARE(noParent.errorCode(), Error::Unwritable);
        QCOMPARE(noParent.errorMessage(), QString::fromLocal8Bit(std::strerror(ENOENT)));
        // An existing file in the way is Exists, unlike an existing folder, which counts as
        // success.
        QCOMPARE(makeFolder(m_tree.filePath("e.txt")).errorCode(), Error::Exists);
        // A name of 256 characters is refused as InvalidArgument before any attempt, matching the
        // 255-byte name limit checked in pathLimits.
        QCOMPARE(makeFolder(m_tree.filePath(QString(256, u'n'))).errorCode(), Error::InvalidArgument);
    }

    void pathLimits_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("ok");
        // One name may take at most 255 bytes. The 255-byte name passes and the 256-byte one
        // fails.
        QTest::newRow("name of 255 bytes") << "/tmp/" + QString(255, u'a') << true;
        QTest::newRow("name of 256 bytes") << "/tmp/" + QString(256, u'a') << false;
        // Length is counted in UTF-8 bytes, not characters. Each of the 128 characters encodes to
        // two bytes, so 256 bytes in all, and the name is refused.
        QTest::newRow("128 two-byte characters") << "/tmp/" + QString(128, QChar(0xE9)) << false;
        // The whole path is limited to 4095 bytes. Twenty parts of 200 bytes plus a slash make
        // 4020 bytes, and 75 more give 4095, which passes. The next row adds one byte for 4096,
        // which fails. Every part stays under the name limit, so only the total decides.
        QTest::newRow("path of 4095 bytes")
            << (QString(200, u'a') + u'/').repeated(20) + QString(75, u'b') << true;
        QTest::newRow("path of 4096 bytes")
            << (QString(200, u'a') + u'/').repeated(20) + QString(76, u'b') << false;
    }

    void pathLimits()
    {
        QFETCH(QString, path);
        QFETCH(bool, ok);
        const Status status = checkPathLimits(path);
        QCOMPARE(status.ok(), ok);
        if (!ok)
            QCOMPARE(status.errorCode(), Error::InvalidArgument);
    }

    void backupRenameTakesTheFirstFreeNumber()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Settings.ini");
        writeFile(path, "settings");
        // Backup 1 is already taken, so the rename has to pick Backup 2.
        writeFile(path + " [Backup 1].txt", "older");
        // The file is moved, not copied: the original path is gone, the new name holds its bytes,
        // and the existing Backup 1 is left untouched.
        const Result<QString> moved = backupRename(path);
        QVERIFY(moved.ok());
        QCOMPARE(*moved, path + " [Backup 2].txt");
        QVERIFY(!fileExists(path));
        QCOMPARE(readBytes(*moved), QByteArray("settings"));
        QCOMPARE(readBytes(path + " [Backup 1].txt"), QByteArray("older"));

        QString attempted;
        // The source no longer exists, so the rename fails with Unwritable and the ENOENT text.
        // The name it tried is still reported, and that name is Backup 3 because 1 and 2 are now
        // taken.
        const Result<QString> missing = backupRename(path, &attempted);
        QCOMPARE(missing.errorCode(), Error::Unwritable);
        QCOMPARE(missing.errorMessage(), QString::fromLocal8Bit(std::strerror(ENOENT)));
        QCOMPARE(attempted, path + " [Backup 3].txt");
    }

    void readRegularFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<int>("expectedCode");
        QTest::addColumn<QByteArray>("expectedBytes");
        QTest::addColumn<QString>("expectedReason");
        const QString dir = m_tree.path();
        QTest::newRow("regular file")
            << dir + "/b.srt" << MaxReadBytes << int(Error::None) << QByteArray("x") << "";
        QTest::newRow("empty file") << dir + "/empty" << MaxReadBytes << int(Error::None) << QByteArray()
                                    << "";
        // The cap is inclusive: ten bytes with a cap of 10 are read, and the same file with a cap
        // of 9 is refused.
        QTest::newRow("at the cap") << dir + "/ten" << qint64(10) << int(Error::None)
                                    << QByteArray("0123456789") << "";
        QTest::newRow("over the cap")
            << dir + "/ten" << qint64(9) << int(Error::Unreadable) << QByteArray() << "larger than 9 bytes";
        QTest::newRow("missing") << dir + "/nothing" << MaxReadBytes << int(Error::NotFound) << QByteArray()
                                 << "does not exist";
        QTest::newRow("folder") << dir + "/sub1" << MaxReadBytes << int(Error::Unreadable) << QByteArray()
                                << "folder";
        // A FIFO with no writer is refused by kind instead of blocking the read. A link to a
        // device is followed and then refused because of what it leads to.
        QTest::newRow("FIFO without writer")
            << dir + "/fifo" << MaxReadBytes << int(Error::Unreadable) << QByteArray() << "FIFO";
        QTest::newRow("/dev/zero") << "/dev/zero" << MaxReadBytes << int(Error::Unreadable) << QByteArray()
                                   << "device";
        QTest::newRow("link to /dev/urandom")
            << dir + "/random-link" << MaxReadBytes << int(Error::Unreadable) << QByteArray() << "device";
        // Size 0 in its directory entry, yet it has content.
        QTest::newRow("/proc file") << "/proc/self/stat" << MaxReadBytes << int(Error::None) << QByteArray()
                                    << "";
    }
    void readRegularFile()
    {
        QFETCH(QString, path);
        QFETCH(qint64, maxBytes);
        QFETCH(int, expectedCode);
        QFETCH(QByteArray, expectedBytes);
        QFETCH(QString, expectedReason);
        const QString dir = m_tree.path();
        // The fixtures are made on the first row only; the fifo's presence marks that they already
        // exist. The data function has already named their paths.
        if (!QFileInfo::exists(dir + "/fifo")) {
            writeFile(dir + "/empty", QByteArray());
            writeFile(dir + "/ten", "0123456789");
            QCOMPARE(::mkfifo(QFile::encodeName(dir + "/fifo").constData(), 0600), 0);
            QVERIFY(QFile::link("/dev/urandom", dir + "/random-link"));
        }
        const Result<QByteArray> read = System::readRegularFile(path, maxBytes);
        QCOMPARE(int(read.errorCode()), expectedCode);
        // The content of /proc/self/stat changes, so only its start is checked: the process id
        // followed by a space.
        if (read.ok() && path.startsWith(QLatin1String("/proc")))
            QVERIFY(read->startsWith(QByteArray::number(QCoreApplication::applicationPid()) + ' '));
        else if (read.ok())
            QCOMPARE(*read, expectedBytes);
        else
            QVERIFY2(read.errorMessage().contains(expectedReason), qPrintable(read.errorMessage()));
    }

    void readStreamStopsAtTheCap()
    {
        int ends[2];
        QCOMPARE(::pipe(ends), 0);
        // Ten bytes are waiting and the cap is 4. The capped read fails with Unreadable and names
        // the stream in its message.
        QCOMPARE(::write(ends[1], "0123456789", 10), ssize_t(10));
        // The writer stays open: the read must stop at the cap, not wait for the end.
        const Result<QByteArray> capped = System::readStream(ends[0], QStringLiteral("standard input"), 4);
        QCOMPARE(capped.errorCode(), Error::Unreadable);
        QVERIFY(capped.errorMessage().contains(QLatin1String("standard input")));
        ::close(ends[1]);
        // With the writer closed, the next read runs to the end of input. "56789" is what remains,
        // so the capped read took five bytes, one more than the cap, before giving up.
        const Result<QByteArray> rest = System::readStream(ends[0], QStringLiteral("standard input"), 100);
        QVERIFY(rest.ok());
        QCOMPARE(*rest, QByteArray("56789"));
        ::close(ends[0]);
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        // The arguments after the program are joined with single spaces into one path. This lets
        // an unquoted path that contains spaces survive being split by the shell. A lone program
        // name, or an argument of blanks only, gives an empty path.
        QTest::newRow("none") << QStringList { "/usr/bin/dravik" } << "";
        QTest::newRow("one path") << QStringList { "dravik", "/films/a.srt" } << "/films/a.srt";
        QTest::newRow("unquoted path with spaces")
            << QStringList { "dravik", "/my", "films/a", "b.srt" } << "/my films/a b.srt";
        QTest::newRow("blank argument") << QStringList { "dravik", "  " } << "";
    }

    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        QCOMPARE(commandLineFile(arguments), expected);
    }

    void commandLineText_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("expected");
        // The program is skipped up to its closing quote when it is quoted, or up to the first
        // blank when it is not. The rest is trimmed, and quotes around the path are left for
        // cleanCommandLineFile to remove.
        QTest::newRow("quoted program, unquoted path with spaces")
            << "\"/opt/my apps/dravik\" /home/me/My Films/a b.srt"
            << "/home/me/My Films/a b.srt";
        QTest::newRow("unquoted program") << "dravik   film.srt  "
                                          << "film.srt";
        QTest::newRow("quoted path kept for cleaning") << "dravik \"a b.srt\""
                                                       << "\"a b.srt\"";
        QTest::newRow("program only") << "\"/opt/dravik\""
                                      << "";
    }

    void commandLineText()
    {
        QFETCH(QString, commandLine);
        QFETCH(QString, expected);
        QCOMPARE(commandLineFileFromText(commandLine), expected);
    }

    void cleaningRemovesQuotesAndApostrophes()
    {
        // Quotes and apostrophes wrapped around the path are removed, even when the two kinds are
        // nested. A path without them is returned unchanged.
        QCOMPARE(cleanCommandLineFile("'\"/films/a b.srt\"'"), QStringLiteral("/films/a b.srt"));
        QCOMPARE(cleanCommandLineFile("/films/plain.srt"), QStringLiteral("/films/plain.srt"));
        // A name with quotes of its own that exists is kept as it is.
        QTemporaryDir dir;
        // This name contains quotes and an apostrophe of its own. Because the file exists, the
        // name is returned as given instead of being stripped.
        const QString own = dir.filePath(QStringLiteral("don't \"say\".srt"));
        QVERIFY(QFile(own).open(QIODevice::WriteOnly));
        QCOMPARE(cleanCommandLineFile(own), own);
    }

    void sysErrorTexts()
    {
        QCOMPARE(sysErrorText(EACCES), QString::fromLocal8Bit(std::strerror(EACCES)));
        // An argument of 0 means the current errno is used. When errno is also 0 the text is
        // empty. Setting errno back to 0 afterwards also leaves no leftover value for later tests.
        errno = ENOSPC;
        QCOMPARE(sysErrorText(0), QString::fromLocal8Bit(std::strerror(ENOSPC)));
        errno = 0;
        QCOMPARE(sysErrorText(0), QString());
    }

    void rememberedFolders_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        // The remembered folder is the path up to and including its last slash. For a path with no
        // slash, or an empty path, it is empty.
        QTest::newRow("file") << "/home/me/films/a.srt"
                              << "/home/me/films/";
        QTest::newRow("root") << "/a.srt"
                              << "/";
        QTest::newRow("no slash") << "a.srt"
                                  << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void rememberedFolders()
    {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        QCOMPARE(rememberedFolder(path), folder);
        QString kept = QStringLiteral("/kept/");
        // rememberFolder overwrites the kept folder only when there is a folder to remember.
        // Otherwise the earlier value stays.
        rememberFolder(path, kept);
        QCOMPARE(kept, folder.isEmpty() ? QStringLiteral("/kept/") : folder);
    }

    void stripNullCases()
    {
        QCOMPARE(stripNull(QStringLiteral("abc")), QStringLiteral("abc"));
        // The text is cut at the first NUL character. A NUL at the start leaves an empty string.
        QCOMPARE(stripNull(QString::fromUtf16(u"ab\0cd", 5)), QStringLiteral("ab"));
        QCOMPARE(stripNull(QString::fromUtf16(u"\0x", 2)), QString());
    }

    void quickSortSortsByCharacterCodes()
    {
        // The result must equal std::sort on QString, which compares UTF-16 code units. That puts
        // capitals before small letters, and the umlaut form after all plain letters. The repeated
        // Tahoma checks that duplicates are kept.
        QStringList fonts { "Tahoma", "arial", "Zapf", "DejaVu Sans", "Ärial", "Arial", "Tahoma" };
        QStringList expected = fonts;
        std::sort(expected.begin(), expected.end());
        quickSort(fonts);
        QCOMPARE(fonts, expected);
        QCOMPARE(fonts.first(), QStringLiteral("Arial")); // capitals before small letters

        QStringList many;
        auto *random = QRandomGenerator::global();
        // 2000 items drawn from 500 numbers and 26 letters are sure to contain duplicates. The
        // numbers also compare as text, so for example "10a" sorts before "9a".
        for (int i = 0; i < 2000; ++i)
            many.append(QString::number(random->bounded(500)) + QChar(u'a' + random->bounded(26)));
        QStringList sorted = many;
        std::sort(sorted.begin(), sorted.end());
        quickSort(many);
        QCOMPARE(many, sorted);

        QStringList part { "d", "c", "b", "a", "0" };
        // The two indexes bound an inclusive range. Only items 1 to 3 are sorted, while d at the
        // front and 0 at the end stay where they are.
        quickSort(part, 1, 3);
        QCOMPARE(part, QStringList({ "d", "a", "b", "c", "0" }));
        QStringList empty;
        quickSort(empty);
        QVERIFY(empty.isEmpty());
    }

    void loadTextRetryGivesUpAfterElevenTries()
    {
        // The message callback stands in for the lookup of numbered texts. The messages it is
        // asked for show up in the failure texts.
        const auto message = [](int n) { return QStringLiteral("M%1").arg(n); };
        QTemporaryDir dir;
        const QString path = dir.filePath("German.lng");
        writeFile(path, "");

        int calls = 0;
        // An empty string from the loader counts as a failed attempt. Here the fourth call returns
        // text, so there are 4 attempts, no failure, and the file stays where it was.
        const LoadTextResult late = loadTextRetry(
            path, [&](const QString &) { return ++calls < 4 ? QString() : QStringLiteral("text"); }, message);
        QCOMPARE(late.text, QStringLiteral("text"));
        QCOMPARE(late.attempts, 4);
        QVERIFY(!late.failure);
        QVERIFY(fileExists(path));

        calls = 0;
        // When the loader never returns text, exactly MaxLoadAttempts calls are made. The failure
        // text joins messages 37 and 83 with message 26 in lower case ("File" becomes "file"). The
        // file is then moved to its first free backup name, and the box text names both the file
        // and that move.
        const LoadTextResult failed = loadTextRetry(
            path,
            [&](const QString &) {
                ++calls;
                return QString();
            },
            [](int n) { return n == 26 ? QStringLiteral("File") : QStringLiteral("M%1").arg(n); });
        QCOMPARE(calls, MaxLoadAttempts);
        QVERIFY(failed.text.isEmpty());
        QVERIFY(failed.failure);
        QCOMPARE(failed.failure->errorText, QStringLiteral("M37, M83 file"));
        QCOMPARE(failed.failure->boxText,
            "M37, M83 file:\n\n'" + path + "'.\n\n'" + path + "' -> '" + path + " [Backup 1].txt'");
        QCOMPARE(failed.failure->backupPath, path + " [Backup 1].txt");
        QVERIFY(!fileExists(path));
        QVERIFY(fileExists(path + " [Backup 1].txt"));

        // A loader's error (here a folder in the file's place) is not waited
        // out: one attempt, and the box gives the reason and where it went.
        const QString folder = dir.filePath("French.lng");
        QVERIFY(QDir().mkpath(folder));
        calls = 0;
        // A loader that returns an error is not retried: there is one call, its message becomes
        // the failure reason, and the folder in the file's place is still moved to Backup 1.
        const LoadTextResult refused = loadTextRetry(
            folder,
            [&](const QString &p) -> Result<QString> {
                ++calls;
                return makeError(Error::Unreadable, "Cannot read " + p + ": it is a folder");
            },
            message);
        QCOMPARE(calls, 1);
        QVERIFY(refused.failure);
        QCOMPARE(refused.failure->reason, "Cannot read " + folder + ": it is a folder");
        QVERIFY(refused.failure->boxText.contains(refused.failure->reason));
        QVERIFY(refused.failure->boxText.contains(folder + " [Backup 1].txt"));
        QVERIFY(QFileInfo(folder + " [Backup 1].txt").isDir());
    }
};

DRAVIK_TEST_MAIN_CORE(TestFiles)
#include "tst_files.moc"
