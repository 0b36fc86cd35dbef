// "dravik --clipboard" on a real X server: the program started as its own
// process translates the X clipboard and keeps serving the result until
// another program takes the clipboard over.
#include "settings/ini.h"
#include "testmain.h"
#include "xvfbserver.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

using namespace Dravik;

namespace {

Test::XServer &xServer()
{
    static Test::XServer server;
    return server;
}

QString settingsFile()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/dravik/Settings.ini");
}

} // namespace

class TestClipboardCommand : public QObject
{
    Q_OBJECT

private:
    void setClipboard(const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), text);
    }

private slots:
    void init()
    {
        QDir().mkpath(QFileInfo(settingsFile()).absolutePath());
        QFile::remove(settingsFile());
    }

    // With "Show fewer messages" on nothing asks; the result waits on the clipboard.
    void translatesTheClipboardAndServesTheResult()
    {
        Settings::iniWrite(
            settingsFile(), QStringLiteral("Settings"), QStringLiteral("mnuO_10"), QStringLiteral("-1"));
        Settings::iniWrite(
            settingsFile(), QStringLiteral("Settings"), QStringLiteral("mnuO_8"), QStringLiteral("-1"));
        Settings::iniWrite(
            settingsFile(), QStringLiteral("Settings"), QStringLiteral("LngT"), QStringLiteral("49"));
        setClipboard(QStringLiteral("The dog is small."));
        QProcess dravik;
        dravik.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        dravik.start(QStringLiteral(DRAVIK_BINARY), { QStringLiteral("--clipboard") });
        QVERIFY(dravik.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(
            QGuiApplication::clipboard()->text(), QStringLiteral("El perro es pequeño."), 20000);
        QVERIFY(!QGuiApplication::clipboard()->ownsClipboard());
        // The tip is gone after a few seconds, but the program stays while it owns the clipboard.
        QTest::qWait(4500);
        QCOMPARE(dravik.state(), QProcess::Running);
        setClipboard(QStringLiteral("something else"));
        QVERIFY(dravik.waitForFinished(5000));
        QCOMPARE(dravik.exitStatus(), QProcess::NormalExit);
        QCOMPARE(dravik.exitCode(), 0);
        QCOMPARE(Settings::iniRead(settingsFile(), QStringLiteral("Settings"), QStringLiteral("bTranslated")),
            QStringLiteral("17"));
    }

    // Before the first start: the default target, the question and the
    // information box (answered with Enter), and no settings file is made.
    void firstStartAsksAndTranslatesIntoTheDefaultTarget()
    {
        setClipboard(QStringLiteral("The house is big."));
        QProcess dravik;
        dravik.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        dravik.start(QStringLiteral(DRAVIK_BINARY), { QStringLiteral("--clipboard") });
        QVERIFY(dravik.waitForStarted());
        const auto pressEnter = [] {
            QProcess::execute(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("Return") });
        };
        // Nothing happens until the question is answered.
        QTest::qWait(2500);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("The house is big."));
        QCOMPARE(dravik.state(), QProcess::Running);
        pressEnter();
        QTRY_COMPARE_WITH_TIMEOUT(
            QGuiApplication::clipboard()->text(), QStringLiteral("La casa es grande."), 20000);
        QTest::qWait(1000);
        pressEnter(); // the information box
        QTest::qWait(500);
        setClipboard(QStringLiteral("taken back"));
        QVERIFY(dravik.waitForFinished(5000));
        QCOMPARE(dravik.exitCode(), 0);
        QVERIFY(!QFile::exists(settingsFile()));
    }
};

int main(int argc, char *argv[])
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() || !xServer().start()) {
        std::fputs("could not start Xvfb\n", stderr);
        return 1;
    }
    qputenv("DISPLAY", xServer().display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    Dravik::Test::isolateEnvironment();
    int status = 0;
    {
        QApplication app(argc, argv);
        TestClipboardCommand test;
        status = QTest::qExec(&test, argc, argv);
    }
    xServer().stop();
    return status;
}

#include "tst_clipboardcommand.moc"
