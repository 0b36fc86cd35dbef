/*
 * Checks loadTextFile and saveTextFile against a real temporary folder. init gives each slot a
 * fresh QTemporaryDir, so files from one slot never reach the next. Loads are checked for error
 * codes, empty files and coding detection. Saves are checked for argument errors, replacing,
 * create-only mode, symbolic links, kept permissions, and what remains after a failure caused by a
 * read-only folder or a file-size limit. Further slots check the temporary name a save writes
 * first: hidden, ending in TemporarySuffix, removed once stale, and short enough for 255-byte
 * names.
 */
#include "testmain.h"

#include "system/files.h"
#include "text/textfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Dravik;
using namespace Dravik::Text;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // On failure it returns a marker rather than empty bytes, so a comparison with expected
    // content fails instead of matching an empty expectation.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only when the whole buffer was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A folder in which no file can be created or replaced. Permissions do not
// stop root, so as root the folder is made immutable instead.
bool makeFolderReadOnly(const QString &path, bool readOnly)
{
    // For other users, clearing the owner's write bit stops creating, renaming or removing entries
    // in the folder. Undoing it restores read, write and execute.
    if (::geteuid() != 0)
        return QFile::setPermissions(path,
            readOnly ? QFile::ReadOwner | QFile::ExeOwner
                     : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Returns false when chattr is missing or refuses, so the caller can skip the test.
    return QProcess::execute(
               QStringLiteral("chattr"), { readOnly ? QStringLiteral("+i") : QStringLiteral("-i"), path })
        == 0;
}

} // namespace

class TestTextFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void loadErrors();
    void loadEmptyFile();
    void unicodeFileName();
    void saveRejectsEmptyInput();
    void saveReplaces();
    void saveWithoutOverwrite();
    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();
    void failedWriteKeepsOldFile();
    void replacingALinkReplacesTheLinkOnly();
    void staleTemporariesOfOurOwnAreRemoved();
    void namesThatAreNotUtf8();
    void longestNamesAreWritten();

private:
    // Replaced before every slot; the previous QTemporaryDir removes its folder and contents when
    // it is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestTextFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestTextFile::loadErrors()
{
    QCOMPARE(loadTextFile(m_dir->filePath(QStringLiteral("missing.srt")), 1, 0).errorCode(), Error::NotFound);
    // A folder path cannot be read as a file.
    QCOMPARE(loadTextFile(m_dir->path(), 1, 0).errorCode(), Error::Unreadable);
    QCOMPARE(loadTextFile(QString(), 1, 0).errorCode(), Error::InvalidArgument);
    const QString path = m_dir->filePath(QStringLiteral("a.txt"));
    QVERIFY(writeFile(path, "abc"));
    // Code page 4242 is rejected even though the file exists and is readable.
    QCOMPARE(loadTextFile(path, 1, 4242).errorCode(), Error::UnknownCoding);
    const Result<LoadedText> loaded = loadTextFile(path, 1, 0);
    QVERIFY(loaded.ok());
    QCOMPARE(loaded->text, QStringLiteral("abc"));
    // "abc" is pure ASCII, so it is reported as ANSI, coding 0.
    QCOMPARE(loaded->coding, std::optional<int>(0));
}

void TestTextFile::loadEmptyFile()
{
    const QString path = m_dir->filePath(QStringLiteral("empty.srt"));
    QVERIFY(writeFile(path, QByteArray()));
    const Result<LoadedText> loaded = loadTextFile(path, 1, 0);
    QVERIFY(loaded.ok());
    QVERIFY(loaded->text.isEmpty());
    // An empty file reports no coding at all, unlike decodeText, which reports 0 for empty bytes.
    QCOMPARE(loaded->coding, std::nullopt);
}

void TestTextFile::unicodeFileName()
{
    const QString folder = m_dir->filePath(QString::fromUtf16(u"P\u00E4pka \u65E5\u672C"));
    QVERIFY(QDir().mkpath(folder));
    const QString path
        = folder + QString::fromUtf16(u"/\u0424\u0438\u043B\u044C\u043C \U0001F600 (Fran\u00E7ais).srt");
    const QString text
        = QString::fromUtf16(u"1\r\n00:00:01,000 --> 00:00:02,000\r\n\u0424\u0438\u043B\u044C\u043C\r\n");
    // Coding 1201 writes a signature, so loading detects 1201 again.
    QVERIFY(saveTextFile(path, text, 1201, 0).ok());
    QVERIFY(QFile::exists(path));
    const Result<LoadedText> loaded = loadTextFile(path, 1, 0);
    QVERIFY(loaded.ok());
    QCOMPARE(loaded->text, text);
    QCOMPARE(loaded->coding, std::optional<int>(1201));
}

void TestTextFile::saveRejectsEmptyInput()
{
    const QString path = m_dir->filePath(QStringLiteral("kept.txt"));
    QVERIFY(writeFile(path, "old"));
    // Empty text is rejected even when the file already exists.
    QCOMPARE(saveTextFile(path, QString(), 65001, 0).errorCode(), Error::InvalidArgument);
    QCOMPARE(saveTextFile(QString(), QStringLiteral("x"), 65001, 0).errorCode(), Error::InvalidArgument);
    QCOMPARE(saveTextFile(path, QStringLiteral("x"), 1202, 0).errorCode(), Error::UnknownCoding);
    // Coding 0 with the unknown code page 4242 is rejected before anything is written.
    QCOMPARE(saveTextFile(path, QStringLiteral("x"), 0, 4242).errorCode(), Error::UnknownCoding);
    // None of the rejected saves touched the existing file.
    QCOMPARE(readAll(path), QByteArray("old"));
    const QString absent = m_dir->filePath(QStringLiteral("absent.txt"));
    QCOMPARE(saveTextFile(absent, QString(), 65001, 0).errorCode(), Error::InvalidArgument);
    QVERIFY(!QFile::exists(absent));
}

void TestTextFile::saveReplaces()
{
    const QString path = m_dir->filePath(QStringLiteral("out.srt"));
    // Starting with 5000 bytes shows that the shorter output replaces the file rather than
    // overwriting only its start.
    QVERIFY(writeFile(path, QByteArray(5000, 'x')));
    QVERIFY(saveTextFile(path, QString::fromUtf16(u"A\u00E9"), 12000, 0).ok());
    QCOMPARE(readAll(path), QByteArray("\xFF\xFE\x00\x00\x41\x00\x00\x00\xE9\x00\x00\x00", 12));
    QVERIFY(saveTextFile(path, QString::fromUtf16(u"A\u00E9"), 0, 1252).ok());
    QCOMPARE(readAll(path), QByteArray("A\xE9"));
    // No temporary file is left beside the target.
    QCOMPARE(
        QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("out.srt") });
}

void TestTextFile::saveWithoutOverwrite()
{
    const QString path = m_dir->filePath(QStringLiteral("once.txt"));
    QVERIFY(saveTextFile(path, QStringLiteral("first"), 1, 0, false).ok());
    QCOMPARE(readAll(path), QByteArray("first"));
    // In create-only mode an existing name fails with Exists and keeps its content.
    QCOMPARE(saveTextFile(path, QStringLiteral("second"), 1, 0, false).errorCode(), Error::Exists);
    QCOMPARE(readAll(path), QByteArray("first"));
    // A dangling symbolic link takes the name too: writing through it would create a file elsewhere.
    const QString link = m_dir->filePath(QStringLiteral("link.txt"));
    QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("nowhere.txt")), link));
    QCOMPARE(saveTextFile(link, QStringLiteral("x"), 1, 0, false).errorCode(), Error::Exists);
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("nowhere.txt"))));
    // Two entries, once.txt and the dangling link; System is needed because a dangling link is not
    // listed without it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
    // A newly created file is readable by others.
    QVERIFY(QFile(path).permissions() & QFile::ReadOther);
}

void TestTextFile::failedSaveKeepsOldFile_data()
{
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("replace") << true;
    QTest::newRow("create only") << false;
}

void TestTextFile::failedSaveKeepsOldFile()
{
    QFETCH(bool, overwrite);
    const QString missing = m_dir->filePath(QStringLiteral("no/such/folder/out.txt"));
    QCOMPARE(
        saveTextFile(missing, QStringLiteral("text"), 65001, 0, overwrite).errorCode(), Error::Unwritable);

    // A folder standing where the file should go cannot be replaced either.
    const QString dirTarget = m_dir->filePath(QStringLiteral("adir"));
    QVERIFY(QDir().mkpath(dirTarget));
    // A folder at the target path makes the save fail in both modes, and the folder stays.
    QVERIFY(!saveTextFile(dirTarget, QStringLiteral("x"), 1, 0, overwrite).ok());
    QVERIFY(QFileInfo(dirTarget).isDir());

    const QString folder = m_dir->filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/old.txt");
    QVERIFY(writeFile(path, "old content"));
    if (!makeFolderReadOnly(folder, true))
        QSKIP("no way to make a read-only folder here (root, and chattr +i refused)");
    // Replace mode targets the existing file; create-only mode targets a new name in the same
    // folder.
    const Status saved = saveTextFile(
        overwrite ? path : folder + QStringLiteral("/new.txt"), QStringLiteral("new"), 65001, 0, overwrite);
    // The state is captured and the folder unlocked before any QCOMPARE, since a failing
    // comparison leaves the slot early and would leave the folder locked.
    const QByteArray after = readAll(path);
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    QVERIFY(makeFolderReadOnly(folder, false));
    QCOMPARE(saved.errorCode(), Error::Unwritable);
    QVERIFY(!saved.errorMessage().isEmpty());
    QCOMPARE(after, QByteArray("old content"));
    QCOMPARE(entries, QStringList { QStringLiteral("old.txt") });
}

void TestTextFile::failedWriteKeepsOldFile()
{
    // A file-size limit makes the write itself fail part way, as a full disk does.
    const QString path = m_dir->filePath(QStringLiteral("big.txt"));
    QVERIFY(writeFile(path, "old content"));
    const QString text(200000, u'x');

    struct rlimit saved;
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ is ignored because by default passing the limit kills the process. With it ignored,
    // the write fails with an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    // The 200000 'x' characters in coding 1 are 200000 bytes, well past the 65536-byte limit.
    limited.rlim_cur = 65536;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const Status replaced = saveTextFile(path, text, 1, 0, true);
    const Status created = saveTextFile(m_dir->filePath(QStringLiteral("new.txt")), text, 1, 0, false);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(replaced.errorCode(), Error::Unwritable);
    QCOMPARE(created.errorCode(), Error::Unwritable);
    // What happened, once, with the system's reason.
    QCOMPARE(replaced.errorMessage(), QStringLiteral("Cannot write '%1': File too large").arg(path));
    QCOMPARE(readAll(path), QByteArray("old content"));
    // No temporary file and no new.txt remain; only the original file does.
    QCOMPARE(
        QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("big.txt") });
}

void TestTextFile::replacingALinkReplacesTheLinkOnly()
{
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("precious.txt"));
    QVERIFY(writeFile(target, "precious"));
    // Mode 0600 on the target, to compare with the permissions checked below.
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
    const QString link = m_dir->filePath(QStringLiteral("out.txt"));
    QVERIFY(QFile::link(target, link));
    QVERIFY(saveTextFile(link, QStringLiteral("new"), 1, 0, true).ok());
    // The save replaced the link itself with a regular file and did not write through it.
    QVERIFY(!QFileInfo(link).isSymLink());
    QCOMPARE(readAll(link), QByteArray("new"));
    QCOMPARE(readAll(target), QByteArray("precious"));

    // A replaced regular file keeps its permissions.
    QVERIFY(QFile::setPermissions(link, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    QVERIFY(saveTextFile(link, QStringLiteral("newer"), 1, 0, true).ok());
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(link).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0640));
}

void TestTextFile::staleTemporariesOfOurOwnAreRemoved()
{
    // What a save killed before its rename leaves behind: a hidden, recognisable name.
    const QString path = m_dir->filePath(QStringLiteral("s [Spanish].srt"));
    // The pattern holds XXXXXX where a real temporary has six random characters.
    QString pattern = temporaryName(path);
    QVERIFY(QFileInfo(pattern).fileName().startsWith(QLatin1Char('.')));
    QVERIFY(pattern.endsWith(QLatin1String(TemporarySuffix)));
    const QString stale = QString(pattern).replace(QStringLiteral("XXXXXX"), QStringLiteral("a1b2c3"));
    const QString fresh = QString(pattern).replace(QStringLiteral("XXXXXX"), QStringLiteral("d4e5f6"));
    // Same base name but without the temporary suffix, so it is not one of ours.
    const QString notOurs = m_dir->filePath(QStringLiteral(".s [Spanish].srt.backup"));
    // A temporary of another base name, t.srt, which a save of this path must not touch.
    const QString otherName
        = m_dir->filePath(QStringLiteral(".t.srt.a1b2c3") + QLatin1String(TemporarySuffix));
    for (const QString &file : { stale, fresh, notOurs, otherName })
        QVERIFY(writeFile(file, "half"));
    // Twice StaleTemporarySeconds in the past, so past the staleness threshold.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-2 * StaleTemporarySeconds);
    for (const QString &file : { stale, notOurs, otherName }) {
        QFile handle(file);
        QVERIFY(handle.open(QIODevice::ReadWrite));
        QVERIFY(handle.setFileTime(old, QFileDevice::FileModificationTime));
    }
    // The save removes only stale temporaries of its own name.
    QVERIFY(saveTextFile(path, QStringLiteral("done"), 1, 0, false).ok());
    QVERIFY(!QFileInfo::exists(stale));
    // One that another save may still be writing, and files not of this name or pattern, stay.
    QVERIFY(QFileInfo::exists(fresh));
    QVERIFY(QFileInfo::exists(notOurs));
    QVERIFY(QFileInfo::exists(otherName));
    QCOMPARE(readAll(path), QByteArray("done"));
}

void TestTextFile::namesThatAreNotUtf8()
{
    // File names are bytes: one that is not UTF-8 is written and read under its very bytes.
    const QByteArray raw = QFile::encodeName(m_dir->path()) + "/bad\xFF\xFE.srt";
    const QString path = System::decodeName(raw);
    // decodeName and encodeName give back exactly the raw bytes.
    QCOMPARE(System::encodeName(path), raw);
    QVERIFY(saveTextFile(path, QStringLiteral("hello"), 1, 0, false).ok());
    // Checked with the raw bytes, proving the file exists under that exact name.
    QVERIFY(::access(raw.constData(), F_OK) == 0);
    const Result<LoadedText> loaded = loadTextFile(path, 1, 1252);
    QVERIFY2(loaded.ok(), qPrintable(loaded.errorMessage()));
    QCOMPARE(loaded->text, QStringLiteral("hello"));
    QCOMPARE(System::folderFiles(m_dir->path(), QStringLiteral("srt"), false), QStringList { path });
}

void TestTextFile::longestNamesAreWritten()
{
    // The temporary a save writes first must fit wherever the name itself fits:
    // 255 bytes of one-, three- and four-byte characters, and a stale temporary
    // of such a name is still recognised as ours.
    const QString cjk = QString::fromUtf16(u"\u65E5");
    const QString emoji = QString::fromUtf16(u"\U0001F600");
    // Each name is 255 bytes: 251 + 4; 83 × 3 + 6; and 62 × 4 + 7.
    for (const QString &name : { QString(251, QLatin1Char('a')) + QStringLiteral(".srt"),
             cjk.repeated(83) + QStringLiteral("ab.srt"), emoji.repeated(62) + QStringLiteral("abc.srt") }) {
        QCOMPARE(System::encodeName(name).size(), 255);
        const QString path = m_dir->filePath(name);
        const QString stale = temporaryName(path).replace(QStringLiteral("XXXXXX"), QStringLiteral("a1b2c3"));
        // The temporary adds a dot and a suffix, yet its name must still fit in 255 bytes, so it
        // cannot be the full name with those added.
        QVERIFY(System::encodeName(QFileInfo(stale).fileName()).size() <= 255);
        QVERIFY(writeFile(stale, "half"));
        QFile handle(stale);
        QVERIFY(handle.open(QIODevice::ReadWrite));
        QVERIFY(handle.setFileTime(QDateTime::currentDateTime().addSecs(-2 * StaleTemporarySeconds),
            QFileDevice::FileModificationTime));
        // Closed before the save so the handle does not hold the stale file open.
        handle.close();
        const Status saved = saveTextFile(path, QStringLiteral("long"), 1, 0, false);
        QVERIFY2(saved.ok(), qPrintable(saved.errorMessage()));
        QCOMPARE(readAll(path), QByteArray("long"));
        // The shortened stale temporary is still recognised as this name's own and removed.
        QVERIFY(!QFileInfo::exists(stale));
    }
}

DRAVIK_TEST_MAIN_CORE(TestTextFile)
#include "tst_textfile.moc"
