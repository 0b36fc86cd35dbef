/*
 * Exercises the desktop-integration, version-file, checksum, contact-address and byte-size helpers
 * through one QtTest class. Each test builds its own XDG-style folder tree under the shared
 * temporary directory m_root through folders(), so tests do not touch each other's files or the
 * real home. The association tests go through a register, query-owner and remove cycle, then
 * compare the mimeapps.list text byte for byte. Functions that produce messages receive message(),
 * which turns a number into "<n>", so the expected strings show which numbered texts were chosen
 * and in what order. Data-driven tests pair a _data slot that adds rows with a slot that fetches
 * and checks them.
 */
#include "system/contact.h"
#include "system/desktopintegration.h"
#include "system/versionfile.h"

#include "testmain.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Dravik;
using namespace Dravik::System;

namespace {

// Returns an empty string when the file can't be opened, so a missing file and an empty file
// compare alike; tests that must tell them apart call QFile::exists.
QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// QVERIFY only returns from this void helper when it fails, so the calling test goes on after a
// failed open; the failure is recorded and later comparisons usually fail as well.
void writeAll(const QString &path, const QByteArray &data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Passed where the code under test expects a message lookup: number 80 becomes "<80>", so each
// expected string shows the message numbers that were used.
QString message(int n)
{
    return QStringLiteral("<%1>").arg(n);
}

} // namespace

class TestSystemIntegration : public QObject
{
    Q_OBJECT

private:
    // One temporary directory for the whole test object, removed when the object is destroyed;
    // each test passes its own subfolder name to keep its files apart.
    QTemporaryDir m_root;
    // Sets only the user's config and data homes, under m_root/name, and leaves the other
    // DesktopFolders members default-initialized. No folder is created here, so tests that need
    // one call mkpath first.
    DesktopFolders folders(const QString &name) const
    {
        return { m_root.filePath(name + QStringLiteral("/config")),
            m_root.filePath(name + QStringLiteral("/data")) };
    }
    // A stand-in program file for the association to point at.
    QString program() const
    {
        // The space in "my bin" makes the Exec line need quoting. Each call rewrites the same
        // file, so calling program() twice, as in associationRoundTrip, yields the same path.
        const QString path = m_root.filePath(QStringLiteral("my bin/dravik"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        writeAll(path, "#!/bin/sh\n");
        return path;
    }

private slots:
    void foldersFollowTheEnvironment()
    {
        // An absolute XDG_CONFIG_HOME is used as given, while the relative XDG_DATA_HOME is
        // expected to be ignored in favour of ~/.local/share.
        qputenv("XDG_CONFIG_HOME", "/x/config");
        qputenv("XDG_DATA_HOME", "relative/is/ignored");
        const DesktopFolders f = desktopFolders();
        QCOMPARE(f.configHome, QStringLiteral("/x/config"));
        QCOMPARE(f.dataHome, QDir::home().filePath(QStringLiteral(".local/share")));
        // Restores the environment the harness sets up, so later tests don't see the values
        // written above.
        Test::isolateEnvironment();
    }

    void execWord_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("word");
        // A path with nothing to escape is used bare.
        QTest::newRow("plain") << QStringLiteral("/usr/bin/dravik") << QStringLiteral("/usr/bin/dravik");
        QTest::newRow("space") << QStringLiteral("/opt/my apps/dravik")
                               << QStringLiteral("\"/opt/my apps/dravik\"");
        QTest::newRow("specials") << QStringLiteral("/a$b\"c`d\\e")
                                  << QStringLiteral("\"/a\\$b\\\"c\\`d\\\\e\"");
    }
    void execWord()
    {
        QFETCH(QString, path);
        QFETCH(QString, word);
        QCOMPARE(desktopExecWord(path), word);
    }

    void autostartIsWrittenAndRemoved()
    {
        const DesktopFolders f = folders(QStringLiteral("auto"));
        // With the first argument false the entry is written for the given program; the test then
        // reads it back from autostartEntryPath.
        QVERIFY(setAutostart(false, QStringLiteral("/opt/my apps/dravik"), f).ok());
        const QString entry = readAll(autostartEntryPath(f));
        QVERIFY(entry.startsWith(QStringLiteral("[Desktop Entry]\n")));
        // The desktop entry format escapes the backslash of the quoted word once more.
        QVERIFY2(entry.contains(QStringLiteral("\nExec=\"/opt/my apps/dravik\"\n")), qPrintable(entry));
        // With the first argument true the entry is deleted and no program path is needed.
        // Deleting when no entry exists still reports ok.
        QVERIFY(setAutostart(true, QString(), f).ok());
        QVERIFY(!QFile::exists(autostartEntryPath(f)));
        QVERIFY(setAutostart(true, QString(), f).ok()); // removing again is harmless
    }

    void defaultApplicationsSection_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("after");
        // A section unrelated to defaults; it must survive untouched, with the new section
        // appended after a blank line.
        const QString other = QStringLiteral("[Added Associations]\napplication/x-subrip=vlc.desktop;\n");
        QTest::newRow("empty file") << QString() << QStringLiteral("d.desktop")
                                    << QStringLiteral(
                                           "[Default Applications]\napplication/x-subrip=d.desktop;\n");
        QTest::newRow("other section kept")
            << other << QStringLiteral("d.desktop")
            << other + QStringLiteral("\n[Default Applications]\napplication/x-subrip=d.desktop;\n");
        // An existing key for the type is rewritten in its own line, and the order of the other
        // keys is kept.
        QTest::newRow("replaced in place")
            << QStringLiteral(
                   "[Default Applications]\ntext/plain=ed.desktop\napplication/x-subrip=vlc.desktop;\n")
            << QStringLiteral("d.desktop")
            << QStringLiteral(
                   "[Default Applications]\ntext/plain=ed.desktop\napplication/x-subrip=d.desktop;\n");
        // An empty id deletes the key line but keeps the section and its other entries.
        QTest::newRow("removed, others kept")
            << QStringLiteral(
                   "[Default Applications]\napplication/x-subrip=d.desktop;\ntext/plain=ed.desktop\n")
            << QString() << QStringLiteral("[Default Applications]\ntext/plain=ed.desktop\n");
    }
    void defaultApplicationsSection()
    {
        QFETCH(QString, before);
        QFETCH(QString, id);
        QFETCH(QString, after);
        const QString text = setDefaultApplication(before, QStringLiteral("application/x-subrip"), id);
        QCOMPARE(text, after);
        // defaultApplication returns the raw value with its trailing ';', and an empty string once
        // the key is gone.
        QCOMPARE(defaultApplication(text, QStringLiteral("application/x-subrip")),
            id.isEmpty() ? QString() : id + QLatin1Char(';'));
    }

    void associationRoundTrip()
    {
        const DesktopFolders f = folders(QStringLiteral("assoc"));
        QVERIFY(QDir().mkpath(f.configHome));
        // Seeds a default for another type, so the test can check that registering and removing
        // leave it in place.
        writeAll(mimeAppsListPath(f), "[Default Applications]\ntext/plain=ed.desktop\n");
        // Before registering, no list names a handler for srt, so the owner is empty.
        QCOMPARE(assocOwner(QStringLiteral("srt"), f), QString());

        const Status registered
            = assocRegister(QStringLiteral("srt"), program(), QStringLiteral("Translator"), f);
        QVERIFY2(registered.ok(), qPrintable(registered.errorMessage()));
        QCOMPARE(assocOwner(QStringLiteral("srt"), f), QStringLiteral("dravik.desktop"));
        const QString entry = readAll(associationEntryPath(f));
        // Registering srt claims three subtitle types in the entry; the Exec line quotes the path
        // because of its space and appends %f for the file argument.
        QVERIFY(entry.contains(QStringLiteral("\nMimeType=application/x-subrip;text/vtt;text/x-ssa;\n")));
        QVERIFY(entry.contains(QStringLiteral("\nExec=\"") + program() + QStringLiteral("\" %f\n")));
        QVERIFY(readAll(mimeAppsListPath(f)).contains(QStringLiteral("text/plain=ed.desktop")));

        QVERIFY(assocRemove(QStringLiteral("srt"), f).ok());
        QCOMPARE(assocOwner(QStringLiteral("srt"), f), QString());
        QVERIFY(!QFile::exists(associationEntryPath(f)));
        // After removal the list is back to exactly its seeded text.
        QCOMPARE(
            readAll(mimeAppsListPath(f)), QStringLiteral("[Default Applications]\ntext/plain=ed.desktop\n"));
    }

    // The owner as the desktop finds it: the user's lists, the desktop's own
    // lists before the plain ones, the system's lists, then the programs the
    // system registers for the type.
    void ownerFollowsTheDesktopsLookupOrder()
    {
        DesktopFolders f = folders(QStringLiteral("lookup"));
        const QString system = m_root.filePath(QStringLiteral("lookup/etc"));
        const QString shared = m_root.filePath(QStringLiteral("lookup/usr"));
        // configDirs and dataDirs act as the system-wide folders. The desktop name "kde" makes
        // kde-mimeapps.list in the config home count before the plain mimeapps.list.
        f.configDirs = { system };
        f.dataDirs = { shared };
        f.desktops = { QStringLiteral("kde") };
        const auto list = [](const QByteArray &id) {
            return "[Default Applications]\napplication/x-subrip=" + id + ";\n";
        };
        for (const QString &dir : { f.configHome, system, shared + QStringLiteral("/applications") })
            QVERIFY(QDir().mkpath(dir));
        const QString srt = QStringLiteral("srt");
        QCOMPARE(assocOwner(srt, f), QString());
        // Each following write adds a source that ranks above every earlier one, so the owner
        // changes at each step: cache, shared list, system list, user list, then the desktop's own
        // user list.
        writeAll(shared + QStringLiteral("/applications/mimeinfo.cache"),
            "[MIME Cache]\napplication/x-subrip=cached.desktop;other.desktop;\n");
        // In the cache the first id of the value wins.
        QCOMPARE(assocOwner(srt, f), QStringLiteral("cached.desktop"));
        writeAll(shared + QStringLiteral("/applications/mimeapps.list"), list("shared.desktop"));
        QCOMPARE(assocOwner(srt, f), QStringLiteral("shared.desktop"));
        writeAll(system + QStringLiteral("/mimeapps.list"), list("system.desktop"));
        QCOMPARE(assocOwner(srt, f), QStringLiteral("system.desktop"));
        writeAll(mimeAppsListPath(f), list("user.desktop"));
        QCOMPARE(assocOwner(srt, f), QStringLiteral("user.desktop"));
        writeAll(f.configHome + QStringLiteral("/kde-mimeapps.list"), list("kde.desktop"));
        QCOMPARE(assocOwner(srt, f), QStringLiteral("kde.desktop"));
        // associationSources reports the files that are consulted, the cache included.
        QVERIFY(associationSources(f).contains(shared + QStringLiteral("/applications/mimeinfo.cache")));

        // A system-wide default of this program is not the user's to remove.
        writeAll(system + QStringLiteral("/mimeapps.list"), list("dravik.desktop"));
        // With both user lists gone, the system list is the highest source left, and it names this
        // program.
        QFile::remove(mimeAppsListPath(f));
        QFile::remove(f.configHome + QStringLiteral("/kde-mimeapps.list"));
        QCOMPARE(assocOwner(srt, f), QStringLiteral("dravik.desktop"));
        // Removal still reports ok but leaves the system file exactly as it was written.
        QVERIFY(assocRemove(srt, f).ok());
        QCOMPARE(readAll(system + QStringLiteral("/mimeapps.list")).toUtf8(), list("dravik.desktop"));
    }

    // Turning the association on keeps the user's earlier default (also when
    // turned on twice); turning it off gives that default back.
    void earlierDefaultComesBack()
    {
        const DesktopFolders f = folders(QStringLiteral("earlier"));
        QVERIFY(QDir().mkpath(f.configHome));
        const QByteArray before = "[Default Applications]\napplication/x-subrip=vlc.desktop;\n";
        writeAll(mimeAppsListPath(f), before);
        // The second registration must not record dravik.desktop as the earlier default:
        // replacedDefault still answers vlc.desktop after it.
        for (int k = 0; k < 2; ++k) {
            QVERIFY(assocRegister(QStringLiteral("srt"), program(), QString(), f).ok());
            QCOMPARE(assocOwner(QStringLiteral("srt"), f), QStringLiteral("dravik.desktop"));
            QCOMPARE(replacedDefault(f), QStringLiteral("vlc.desktop"));
        }
        QVERIFY(assocRemove(QStringLiteral("srt"), f).ok());
        QCOMPARE(assocOwner(QStringLiteral("srt"), f), QStringLiteral("vlc.desktop"));
        // Removal restores the original text exactly.
        QCOMPARE(readAll(mimeAppsListPath(f)).toUtf8(), before);
        QVERIFY(!QFile::exists(associationEntryPath(f)));
    }

    void anotherOwnerIsLeftAlone()
    {
        const DesktopFolders f = folders(QStringLiteral("other"));
        QVERIFY(QDir().mkpath(f.configHome));
        // vlc.desktop comes first in the value, so it is the owner even though dravik.desktop is
        // listed too.
        const QByteArray list = "[Default Applications]\napplication/x-subrip=vlc.desktop;dravik.desktop;\n";
        writeAll(mimeAppsListPath(f), list);
        // The extension lookup ignores a leading dot and letter case: ".SRT" resolves like "srt".
        QCOMPARE(assocOwner(QStringLiteral(".SRT"), f), QStringLiteral("vlc.desktop"));
        // When another program owns the type, removal changes nothing and still reports ok.
        QVERIFY(assocRemove(QStringLiteral("srt"), f).ok());
        QCOMPARE(readAll(mimeAppsListPath(f)).toUtf8(), list);
    }

    void missingProgramWritesNothing()
    {
        const DesktopFolders f = folders(QStringLiteral("missing"));
        // The program path under "nope" does not exist; the call fails with NotFound before any
        // file is written, the mimeapps.list included.
        const Status registered = assocRegister(
            QStringLiteral("srt"), m_root.filePath(QStringLiteral("nope/dravik")), QString(), f);
        QCOMPARE(registered.errorCode(), Error::NotFound);
        QVERIFY(registered.errorMessage().startsWith(QStringLiteral("Can't find EXE-File:\r\n\r\n")));
        QVERIFY(!QFile::exists(associationEntryPath(f)));
        QVERIFY(!QFile::exists(mimeAppsListPath(f)));
    }

    // The desktop's own tool reads the default back.
    void xdgMimeAnswersTheEntry()
    {
        // The test runs only where xdg-mime is on PATH and is skipped otherwise.
        if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
            QSKIP("xdg-mime (xdg-utils) is not installed");
        const DesktopFolders f = folders(QStringLiteral("xdg"));
        QVERIFY(assocRegister(QStringLiteral("srt"), program(), QString(), f).ok());
        QProcess query;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), f.configHome);
        env.insert(QStringLiteral("XDG_DATA_HOME"), f.dataHome);
        // With a generic desktop name and no DE variable, xdg-mime uses its generic lookup, which
        // reads the lists under the redirected XDG homes set just above.
        env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("X-Generic"));
        env.remove(QStringLiteral("DE"));
        query.setProcessEnvironment(env);
        query.start(QStringLiteral("xdg-mime"),
            { QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/x-subrip") });
        // Waits up to 20 seconds for xdg-mime to finish.
        QVERIFY(query.waitForFinished(20000));
        QCOMPARE(
            QString::fromUtf8(query.readAllStandardOutput()).trimmed(), QStringLiteral("dravik.desktop"));
    }

    void versionFileAndMessages()
    {
        const QString path = m_root.filePath(QStringLiteral("ver3.txt"));
        // The lines end in CR LF, and Comment holds parts separated by '|'.
        writeAll(path,
            "[Settings]\r\nVersion=2.0.1\r\nDownloadlink=http://h/dl.htm\r\nDownloadlinkAuto=http://h/"
            "setup.deb\r\n"
            "Release=2026-11-30\r\nComment=One|Two|Three\r\nRunB4Quit=x\r\n");
        const VersionFile file = readVersionFile(path);
        QCOMPARE(file.version, QStringLiteral("2.0.1"));
        QCOMPARE(file.downloadLinkAuto, QStringLiteral("http://h/setup.deb"));
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        // The message comes first, then the release date as a long English date with a full stop,
        // a blank line, and the Comment parts with each '|' turned into CR LF.
        QCOMPARE(versionInformation(file, message(80), english),
            QStringLiteral("<80> Monday, November 30, 2026.\r\n\r\nOne\r\nTwo\r\nThree"));

        QVERIFY(!versionDiffers(QStringLiteral("0.1.0"), QStringLiteral("0.1.0")));
        // An empty local version does not count as different, so nothing is offered then.
        QVERIFY(!versionDiffers(QString(), QStringLiteral("0.1.0")));
        QVERIFY(versionDiffers(QStringLiteral("0.0.9"), QStringLiteral("0.1.0"))); // older is offered too
        // The question is built from messages 68 to 72 with the current version, the offered
        // version and the program name; the last argument, "|i", follows the full stop.
        QCOMPARE(versionQuestion(message, QStringLiteral("0.1.0"), QStringLiteral("2.0.1"),
                     QStringLiteral("Dravik"), QStringLiteral("|i")),
            QStringLiteral("<68> (0.1.0), <69> (2.0.1)  <70> Dravik <71>.|i\r\n\r\n<72>"));
        // With the second argument false the result uses messages 73 and 70 and an empty version
        // in parentheses; with true it uses messages 37 and 74 instead.
        QCOMPARE(versionCurrentMessage(message, false, QString(), QStringLiteral("Dravik"), QString()),
            QStringLiteral("<73> () <70> Dravik."));
        QCOMPARE(versionCurrentMessage(message, true, QString(), QStringLiteral("Dravik"), QString()),
            QStringLiteral("<37>, <74>;-)"));
    }

    void checksum_data()
    {
        QTest::addColumn<QString>("sum");
        QTest::addColumn<bool>("matches");
        // This row expects the lowercase hex sum to match the data "hello".
        const QString good
            = QStringLiteral("2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824");
        QTest::newRow("match") << good << true;
        // The comparison of hex digits ignores letter case.
        QTest::newRow("upper case") << good.toUpper() << true;
        QTest::newRow("other data") << QString(good).replace(0, 1, QLatin1Char('3')) << false;
        // An empty sum and a 64-character sum that is not hex both give false rather than an
        // error.
        QTest::newRow("missing") << QString() << false;
        QTest::newRow("not hex") << QString(64, QLatin1Char('z')) << false;
    }
    void checksum()
    {
        QFETCH(QString, sum);
        QFETCH(bool, matches);
        QCOMPARE(sha256Matches("hello", sum), matches);
    }

    void contactAddresses_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("attachment");
        QTest::addColumn<QString>("address");
        const QString mail
            = QStringLiteral("mailto:Maker%20%3Cme@x.org%3E?subject=Dravik%20Ver%3A%200.1.0%20-%20"
                             "Translation%20to%20Spanish");
        // A target that is already a URL is returned unchanged.
        QTest::newRow("web") << QStringLiteral("https://x.org/") << QString() << QString()
                             << QStringLiteral("https://x.org/");
        QTest::newRow("mail") << QStringLiteral("me@x.org") << QString() << QString() << mail;
        // The body goes into a Body parameter, with CR LF encoded as %0D%0A.
        QTest::newRow("two-line body") << QStringLiteral("me@x.org") << QStringLiteral("first\r\nsecond")
                                       << QString() << mail + QStringLiteral("&Body=first%0D%0Asecond");
        // The attachment is not attached but written into the body after a blank line, with '/'
        // encoded as %2F; contactAddresses checks that no attach= parameter ever appears.
        QTest::newRow("attachment goes into the body")
            << QStringLiteral("me@x.org") << QStringLiteral("see") << QStringLiteral("/l/Spanish.lng")
            << mail + QStringLiteral("&Body=see%0D%0A%0D%0A%2Fl%2FSpanish.lng");
        // When the body already is the attachment path, the path is not repeated.
        QTest::newRow("attachment named in the body already")
            << QStringLiteral("me@x.org") << QStringLiteral("/l/S.lng") << QStringLiteral("/l/S.lng")
            << mail + QStringLiteral("&Body=%2Fl%2FS.lng");
    }
    void contactAddresses()
    {
        QFETCH(QString, target);
        QFETCH(QString, body);
        QFETCH(QString, attachment);
        QFETCH(QString, address);
        const MailContext context { QStringLiteral("Maker"), QStringLiteral("Dravik"),
            QStringLiteral("0.1.0"), QStringLiteral("Spanish") };
        const QString composed = contactAddress(target, context, body, attachment);
        QCOMPARE(composed, address);
        QVERIFY(!composed.contains(QStringLiteral("attach=")));
    }

    void translatedAmount_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("0 b");
        // Under 1024 bytes the count is shown in b, with a space as thousands separator: 1023
        // becomes "1 023 b".
        QTest::newRow("under 1024") << qint64(1023) << QStringLiteral("1 023 b");
        // Each unit step divides by 1024 and the result is rounded: 1536/1024 = 1.5 shows as 2 kb,
        // and 5000000/1024² ≈ 4.77 shows as 5 Mb.
        QTest::newRow("kilo") << qint64(1536) << QStringLiteral("2 kb");
        QTest::newRow("five million") << qint64(5000000) << QStringLiteral("5 Mb");
        // The unit changes only at a full 1024: 1073741823 is one byte short of 1024³, so it stays
        // in Mb, and 1023.999... rounds to "1 024 Mb".
        QTest::newRow("just under a giga") << qint64(1073741823) << QStringLiteral("1 024 Mb");
        // 3 << 40 is exactly 3 × 1024⁴ bytes.
        QTest::newRow("tera") << (qint64(3) << 40) << QStringLiteral("3 Tb");
    }
    void translatedAmount()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, shown);
        QCOMPARE(formatTranslatedAmount(bytes), shown);
    }
};

DRAVIK_TEST_MAIN_CORE(TestSystemIntegration)
#include "tst_systemintegration.moc"
