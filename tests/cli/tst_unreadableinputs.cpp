#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

// Odd inputs through the real program: every command ends promptly with a
// clear message, memory stays bounded, and no user file is lost.
namespace {

struct Run
{
    bool finished = false;
    int status = -1;
    QString err;
};

// Runs dravik with a private home; a run that has not ended in 20 s is
// stopped (by its own process) and reported as not finished.
Run runDravik(const QStringList &args, const QString &home, const QString &standardInput = QString())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    QProcess process;
    process.setProcessEnvironment(env);
    if (!standardInput.isEmpty())
        process.setStandardInputFile(standardInput);
    process.start(QStringLiteral(DRAVIK_BINARY), args);
    Run run;
    run.finished = process.waitForFinished(20000);
    if (!run.finished) {
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QByteArray kSubtitle = "1\r\n00:00:01,000 --> 00:00:02,000\r\nThe house is big.\r\n\r\n";

} // namespace

class TestUnreadableInputs : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString &name) const { return m_dir->filePath(name); }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir().mkpath(path("home/config/dravik")));
        QCOMPARE(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path("zero-link.srt")));
        writeFile(path("bom-only.srt"), "\xEF\xBB\xBF");
        writeFile(path("ok.srt"), kSubtitle);
    }

    // Devices and FIFOs are refused by every command that reads a file,
    // before any byte is read and without waiting for a writer.
    void notRegularFilesAreRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("reason");
        for (const QString &input : { QStringLiteral("/dev/zero"), QStringLiteral("/dev/urandom"),
                 QStringLiteral("@zero-link.srt"), QStringLiteral("@fifo") }) {
            const QString reason
                = input.endsWith(QLatin1String("fifo")) ? QStringLiteral("FIFO") : QStringLiteral("device");
            const QByteArray name = input.toUtf8();
            QTest::addRow("translate %s", name.constData())
                << QStringList { "translate", "--to", "es", "--from", "en", input } << reason;
            QTest::addRow("detect %s", name.constData()) << QStringList { "detect", input } << reason;
            QTest::addRow("convert %s", name.constData())
                << QStringList { "convert", "--coding", "utf-8", input, "@out.srt" } << reason;
            QTest::addRow("convert --info %s", name.constData())
                << QStringList { "convert", "--info", input } << reason;
        }
    }
    void notRegularFilesAreRefused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, reason);
        for (QString &arg : args) {
            if (arg.startsWith(u'@'))
                arg = path(arg.mid(1));
        }
        const Run run = runDravik(args, path("home"));
        QVERIFY2(run.finished, "the command did not end");
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(reason), qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(path("out.srt")));
    }

    // Standard input that never ends is read up to its cap only.
    void endlessStandardInputIsCapped()
    {
        const Run run = runDravik({ "detect" }, path("home"), QStringLiteral("/dev/zero"));
        QVERIFY2(run.finished, "detect on endless input did not end");
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QLatin1String("standard input")), qPrintable(run.err));
    }

    // A settings file that is a FIFO or a link to a device does not stop the
    // program: it is passed over and the command works as on a first run.
    void unreadableSettingsFileDoesNotBlock_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link to /dev/zero") << "zero";
    }
    void unreadableSettingsFileDoesNotBlock()
    {
        QFETCH(QString, kind);
        const QString settings = path("home/config/dravik/Settings.ini");
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(settings).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), settings));
        const Run run
            = runDravik({ "translate", "--to", "es", "--from", "en", path("ok.srt") }, path("home"));
        QVERIFY2(run.finished, "translate with an odd Settings.ini did not end");
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QVERIFY(readAll(path("ok [Spanish].srt")).contains("La casa es grande"));
    }

    void bomOnlyFile()
    {
        // Nothing to translate: an error, not an empty output.
        const Run translate
            = runDravik({ "translate", "--to", "es", "--from", "en", path("bom-only.srt") }, path("home"));
        QVERIFY2(translate.finished, "translate did not end");
        QCOMPARE(translate.status, 1);
        QVERIFY(QDir(m_dir->path()).entryList({ QStringLiteral("*Spanish*") }, QDir::Files).isEmpty());
        // Converting it is fine and keeps it empty of text.
        const Run info = runDravik({ "convert", "--info", path("bom-only.srt") }, path("home"));
        QVERIFY2(info.finished && info.status == 0, qPrintable(info.err));
    }

    void nulInsideTagsSurvivesConversion()
    {
        const QByteArray text = QByteArray(
            "1\r\n00:00:01,000 --> 00:00:02,000\r\n<i>a\0b</i> <font color=\"\0\">c</font>\r\n", 69);
        writeFile(path("nul.srt"), text);
        const Run run = runDravik(
            { "convert", "--coding", "utf-16le", path("nul.srt"), path("nul16.srt") }, path("home"));
        QVERIFY2(run.finished && run.status == 0, qPrintable(run.err));
        const Run back = runDravik(
            { "convert", "--coding", "utf-8-nobom", path("nul16.srt"), path("back.srt") }, path("home"));
        QVERIFY2(back.finished && back.status == 0, qPrintable(back.err));
        QCOMPARE(readAll(path("back.srt")), text);
    }

    // A name with a Latin-1 byte that is not UTF-8 reaches the program as
    // bytes; it ends with an answer and leaves the file as it was.
    void nonUtf8FileName()
    {
        const QByteArray name = QFile::encodeName(m_dir->path()) + "/caf\xE9.srt";
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, kSubtitle.constData(), size_t(kSubtitle.size())), ssize_t(kSubtitle.size()));
        ::close(fd);
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), path("home"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path("home/config"));
        process.setProcessEnvironment(env);
        // The shell makes the name from its bytes, so no QString conversion touches it.
        process.start(QStringLiteral("/bin/sh"),
            { QStringLiteral("-c"),
                QStringLiteral("exec \"$0\" convert --info \"$1/$(printf 'caf\\351.srt')\""),
                QStringLiteral(DRAVIK_BINARY), m_dir->path() });
        QVERIFY(process.waitForFinished(20000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        // The name is kept as the system's bytes, so the file is found and read.
        QVERIFY2(process.exitCode() == 0, qPrintable(err));
        QVERIFY2(out.contains(QLatin1String(".srt\t")), qPrintable(out));
        struct stat info
        {
        };
        QCOMPARE(::stat(name.constData(), &info), 0);
        QCOMPARE(qint64(info.st_size), qint64(kSubtitle.size()));
        // QTemporaryDir cannot name it to remove it.
        QCOMPARE(::unlink(name.constData()), 0);
    }

    // The output name is a symbolic link: the link itself is replaced by the
    // new file; the file it pointed to, somewhere else, keeps its content.
    void symlinkAtTheOutput()
    {
        writeFile(path("target.srt"), "old");
        QVERIFY(QFile::link(path("target.srt"), path("link.srt")));
        const Run run = runDravik(
            { "convert", "--coding", "utf-16le", path("ok.srt"), path("link.srt") }, path("home"));
        QVERIFY2(run.finished && run.status == 0, qPrintable(run.err));
        QVERIFY(!QFileInfo(path("link.srt")).isSymLink());
        QVERIFY(readAll(path("link.srt"))
                    .startsWith(QByteArray("\xFF\xFE"
                                           "1\0",
                        4)));
        QCOMPARE(readAll(path("target.srt")), QByteArray("old"));
    }

    // A full disk: the write fails with the system's reason, the existing
    // output keeps its content and no temporary file is left behind.
    void fullFileSystem()
    {
        const QString small = path("small");
        QVERIFY(QDir().mkpath(small));
        if (::mount("tmpfs", QFile::encodeName(small).constData(), "tmpfs", 0, "size=16k") != 0)
            QSKIP(qPrintable(QStringLiteral("cannot mount a small tmpfs here: %1")
                                 .arg(QString::fromLocal8Bit(std::strerror(errno)))));
        struct Unmount
        {
            QByteArray where;
            ~Unmount() { ::umount(where.constData()); }
        } unmount { QFile::encodeName(small) };
        writeFile(small + "/out.srt", "old");
        QByteArray big;
        while (big.size() < 64 * 1024)
            big += kSubtitle;
        writeFile(path("big.srt"), big);
        const Run run = runDravik(
            { "convert", "--coding", "utf-8", path("big.srt"), small + "/out.srt" }, path("home"));
        QVERIFY2(run.finished, "convert did not end");
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QLatin1String("Cannot write")) && run.err.contains(small + "/out.srt"),
            qPrintable(run.err));
        QCOMPARE(readAll(small + "/out.srt"), QByteArray("old"));
        QCOMPARE(QDir(small).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList { "out.srt" });
    }
};

DRAVIK_TEST_MAIN_CORE(TestUnreadableInputs)
#include "tst_unreadableinputs.moc"
