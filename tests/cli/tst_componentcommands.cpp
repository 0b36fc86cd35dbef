/*
 * Runs the built command-line program as a child process and checks its exit codes, standard
 * output and standard error. A shared helper starts the program with the given arguments, standard
 * input and environment, and collects what it printed. Table rows then cover translation, language
 * detection and usage errors, where 0 means success, 1 a failure while working and 2 a bad command
 * line. A last test runs the program against a private message bus to show that a command without
 * a window starts no keyring service.
 */
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// What one run of the program left behind. exitCode stays -1 when the program timed out or did not
// exit normally, and both texts then stay empty.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts the program, feeds it the input on standard input and waits up to 60 seconds for it to
// end. A longer run is killed and reported with exit code -1 and no output, so a hanging command
// fails the test instead of blocking it.
Run dravik(const QStringList &args, const QByteArray &input = QByteArray(),
    const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(DRAVIK_BINARY), args);
    // Closing the write channel right after writing gives the program end of input; a command
    // reading from "-" would otherwise wait until the timeout.
    process.write(input);
    process.closeWriteChannel();
    Run run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // A crash counts as -1 rather than whatever exitCode() holds after an abnormal exit, so it can
    // never pass as 0.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace

class TestComponentCommands : public QObject
{
    Q_OBJECT

private slots:
    void languages()
    {
        const Run run = dravik({ QStringLiteral("languages") });
        QCOMPARE(run.exitCode, 0);
        // With no --from the list is printed for English as source: one tab-separated line per
        // language, giving its number, name, code and how it is reached.
        const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // 57 languages, one line each. The line at position 14 starts with 14 and the one at 49
        // with 49, so lines follow those numbers counting from 0.
        QCOMPARE(lines.size(), 57);
        QCOMPARE(lines.at(14), QStringLiteral("14\tEnglish\ten\tsource"));
        QCOMPARE(lines.at(49), QStringLiteral("49\tSpanish\tes\tdirect"));
        // Besides direct pairs, a target may be reached through another language (Italian via
        // Spanish) or not at all (Japanese).
        QVERIFY(lines.contains(QStringLiteral("30\tItalian\tit\tvia Spanish")));
        QVERIFY(lines.contains(QStringLiteral("31\tJapanese\tja\tno")));
    }

    void exitCodes_data()
    {
        // Each row gives the arguments, what goes to standard input, the exit code, the exact
        // standard output and a piece that standard error must contain; an empty piece matches any
        // error text.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out"); // expected on standard output (start)
        QTest::addColumn<QString>("errPart"); // expected within standard error
        QTest::newRow("translate") << QStringList { "translate-text", "--to", "es", "--from", "en",
            "The house is big." } << QByteArray()
                                   << 0 << "La casa es grande.\n"
                                   << "";
        QTest::newRow("translate stdin, detected") << QStringList { "translate-text", "--to", "es", "-" }
                                                   << QByteArray("The dog is small and the house is big.\n")
                                                   << 0 << "El perro es pequeño y la casa es grande.\n"
                                                   << "";
        // Subtitle mode: the entry numbered 5 with bare line feeds comes back numbered 1 with CRLF
        // line ends, and the tags stay around the translated text.
        QTest::newRow("translate subtitles")
            << QStringList { "translate-text", "--to", "es", "--from", "en", "--srt" }
            << QByteArray("5\n00:00:01,000 --> 00:00:02,000\n<i>The house is big.</i>\n") << 0
            << "1\r\n00:00:01,000 --> 00:00:02,000\r\n<i>La casa es grande.</i>\r\n"
            << "";
        // A pair with no route fails at run time (1) and names both languages. The rows that
        // follow, with a bad engine name, a missing --to, an unknown option or two texts, are
        // command-line errors (2) that name the offending part.
        QTest::newRow("unsupported pair")
            << QStringList { "translate-text", "--to", "ja", "--from", "en", "Hello" } << QByteArray() << 1
            << ""
            << "English to Japanese";
        QTest::newRow("unknown engine")
            << QStringList { "translate-text", "--to", "es", "--engine", "magic", "Hello" } << QByteArray()
            << 2 << ""
            << "magic";
        // The LibreTranslate engine with --no-cache must reach its server; none listens, so the
        // run fails with 1 and the error names the local address it tried.
        QTest::newRow("unreachable server") << QStringList { "translate-text", "--to", "es", "--from", "en",
            "--engine", "libretranslate", "--no-cache", "Hello" }
                                            << QByteArray() << 1 << ""
                                            << "127.0.0.1";
        QTest::newRow("missing --to") << QStringList { "translate-text", "Hello" } << QByteArray() << 2 << ""
                                      << "--to";
        QTest::newRow("unknown option")
            << QStringList { "translate-text", "--to", "es", "--fast", "Hello" } << QByteArray() << 2 << ""
            << "--fast";
        QTest::newRow("two texts") << QStringList { "translate-text", "--to", "es", "Hello", "there" }
                                   << QByteArray() << 2 << ""
                                   << "one text";
        // detect reads standard input when given no argument or "-", and prints the language code
        // alone.
        QTest::newRow("detect stdin")
            << QStringList { "detect" } << QByteArray("Wo hast du gestern Abend die Autoschlüssel hingelegt?")
            << 0 << "de\n"
            << "";
        // "@utf16" is a marker that exitCodes replaces with the path of a UTF-16 file it writes
        // first.
        QTest::newRow("detect UTF-16 file")
            << QStringList { "detect", "@utf16" } << QByteArray() << 0 << "fr\n"
            << "";
        // Input in a single-byte coding, not UTF-8, must still be read and detected.
        QTest::newRow("detect Windows-1252 stdin")
            << QStringList { "detect", "-" }
            << QByteArray("\xbf"
                          "D\xf3nde pusiste las llaves del coche ayer por la tarde?")
            << 0 << "es\n"
            << "";
        // Too short a text still gives a code and exit 0, with a warning about certainty on
        // standard error. Digits alone give no language and exit 1.
        QTest::newRow("detect unsure") << QStringList { "detect", "-" } << QByteArray("Hi") << 0 << "en\n"
                                       << "certainty";
        QTest::newRow("detect nothing") << QStringList { "detect", "-" } << QByteArray("12 34") << 1 << ""
                                        << "No language";
        // A file that cannot be read fails with 1 and names the path; three arguments are a usage
        // error.
        QTest::newRow("detect missing file")
            << QStringList { "detect", "/nonexistent/file.txt" } << QByteArray() << 1 << ""
            << "/nonexistent/file.txt";
        QTest::newRow("detect usage") << QStringList { "detect", "a", "b" } << QByteArray() << 2 << ""
                                      << "usage";
    }
    void exitCodes()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, errPart);
        // The temporary folder lives until the end of the function, so a file written into it
        // still exists while the program runs.
        QTemporaryDir dir;
        for (QString &arg : args) {
            // The argument is replaced in place through the reference. The file gets the bytes FF
            // FE, then the string's UTF-16 code units in host byte order, text.size() * 2 bytes.
            // The QFile closes at the end of this block, before the program starts.
            if (arg == QLatin1String("@utf16")) {
                arg = dir.filePath(QStringLiteral("french.txt"));
                QFile file(arg);
                QVERIFY(file.open(QIODevice::WriteOnly));
                const QString text = QStringLiteral("Où as-tu mis les clés de la voiture hier soir ?");
                file.write("\xff\xfe");
                file.write(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
            }
        }
        const Run run = dravik(args, input);
        // The failure message shows the exit code together with the whole of standard error, so a
        // wrong code can be traced.
        QVERIFY2(run.exitCode == exitCode,
            qPrintable(QStringLiteral("exit %1, stderr: %2").arg(run.exitCode).arg(run.err)));
        QCOMPARE(run.out, out);
        QVERIFY2(run.err.contains(errPart), qPrintable(run.err));
        // A failure while working must explain itself: exit 1 with an empty or blank standard
        // error fails the row.
        if (exitCode == 1)
            QVERIFY(!run.err.trimmed().isEmpty());
    }

    // A session bus where every keyring service can be started on demand,
    // each start recorded: a command without a window reads no key from a
    // keyring that is not running, and starts none (a wallet service opens
    // its own window).
    void headlessCommandStartsNoKeyring()
    {
        // The test needs its own bus daemon; without the executable it is skipped, not failed.
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is not installed");
        QTemporaryDir bus;
        const QString started = bus.filePath(QStringLiteral("started"));
        QVERIFY(QDir(bus.path()).mkdir(QStringLiteral("services")));
        // Names of secret and wallet services. Each gets a service file, so the private bus could
        // start it when a message is sent to that name.
        const QStringList names { QStringLiteral("org.freedesktop.secrets"),
            QStringLiteral("org.kde.kwalletd"), QStringLiteral("org.kde.kwalletd5"),
            QStringLiteral("org.kde.kwalletd6"), QStringLiteral("org.gnome.keyring") };
        for (const QString &name : names) {
            QFile service(bus.filePath(QStringLiteral("services/%1.service").arg(name)));
            QVERIFY(service.open(QIODevice::WriteOnly));
            // Activating a service runs only a shell that appends the service name to the
            // 'started' file. That file therefore exists exactly when some activation happened.
            service.write(QStringLiteral("[D-BUS Service]\nName=%1\nExec=/bin/sh -c \"echo %1 >> '%2'\"\n")
                              .arg(name, started)
                              .toUtf8());
        }
        QFile config(bus.filePath(QStringLiteral("bus.conf")));
        QVERIFY(config.open(QIODevice::WriteOnly));
        // Session bus config: it listens on a socket in the temporary folder, finds services in
        // its services subfolder and allows any send, eavesdrop and name ownership, so no policy
        // refusal can hide an activation attempt.
        config.write(QStringLiteral(
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
            "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>session</type><listen>unix:dir=%1</listen>"
            "<servicedir>%1/services</servicedir>"
            "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/><allow "
            "eavesdrop=\"true\"/><allow own=\"*\"/>"
            "</policy></busconfig>\n")
                         .arg(bus.path())
                         .toUtf8());
        config.close();
        QProcess busDaemon;
        // --nofork keeps the daemon as this QProcess's child so it can be killed.
        // --print-address=1 writes the bus address on standard output, read here as its first
        // line.
        busDaemon.start(daemon,
            { QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                QStringLiteral("--print-address=1") });
        QVERIFY(busDaemon.waitForStarted());
        QVERIFY(busDaemon.waitForReadyRead(10000));
        const QString address = QString::fromUtf8(busDaemon.readLine()).trimmed();
        // The address must be a unix socket address before it is handed to the program.
        QVERIFY2(address.startsWith(QLatin1String("unix:")), qPrintable(address));

        // Only the bus address changes; the rest of the environment is inherited.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        // The same failing LibreTranslate call as in exitCodes. It ends with 1 whether or not a
        // key was looked up, so only the 'started' file tells whether a keyring was activated.
        const Run run = dravik(
            { QStringLiteral("translate-text"), QStringLiteral("--to"), QStringLiteral("es"),
                QStringLiteral("--from"), QStringLiteral("en"), QStringLiteral("--engine"),
                QStringLiteral("libretranslate"), QStringLiteral("--no-cache"), QStringLiteral("Hello") },
            QByteArray(), env);
        busDaemon.kill(); // by its own process id
        busDaemon.waitForFinished(5000);
        QCOMPARE(run.exitCode, 1); // no LibreTranslate server listens
        // On failure the message lists the services that were started, read from the file by the
        // lambda.
        QVERIFY2(!QFile::exists(started), qPrintable(QStringLiteral("started: ") + QString::fromUtf8([&] {
            QFile f(started);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }())));
    }
};

DRAVIK_TEST_MAIN_CORE(TestComponentCommands)
#include "tst_componentcommands.moc"
