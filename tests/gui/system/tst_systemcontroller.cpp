#include "testmain.h"

#include "engine/zelmartranslator.h"
#include "httpserver.h"
#include "settings/ini.h"
#include "system/aboutbox.h"
#include "system/poweroff.h"
#include "system/systemcontroller.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>

using namespace Dravik;
using namespace Dravik::Gui;

namespace {

void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// The controller on a scripted window: message boxes answered from a queue
// and recorded, addresses handed to the desktop recorded.
class TestSystemController : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_site;
    Test::HttpServer m_server;
    Zelmar::ZelmarTranslator m_component;

    struct Window
    {
        QList<QPair<QString, int>> boxes;
        QList<int> answers;
        QList<QUrl> opened;
        QStringList statusHistory;
        QString status = QStringLiteral("before");
        QString share;
        int shown = 0;
        int closes = 0;
        int donations = 0;
        int edits = 0;
    } m_w;

    QString settingsFile() const { return m_dir.filePath(QStringLiteral("Settings.ini")); }

    SystemController::Host host(const QString &version = QStringLiteral("1.0.0"))
    {
        SystemController::Host h;
        h.appTitle = QStringLiteral("Dravik");
        h.appVersion = version;
        h.settingsFile = [this] { return settingsFile(); };
        h.programPath = QStringLiteral(DRAVIK_BINARY);
        h.component = &m_component;
        h.messageText = [](int n) { return QStringLiteral("<%1>").arg(n); };
        h.msgBox = [this](const QString &prompt, int style) {
            m_w.boxes << qMakePair(prompt, style);
            return m_w.answers.isEmpty() ? 1 : m_w.answers.takeFirst();
        };
        h.statusLine = [this] { return m_w.status; };
        h.setStatusLine = [this](const QString &text) {
            m_w.status = text;
            m_w.statusHistory << text;
        };
        h.shareText = [this] { return m_w.share; };
        h.setShareText = [this](const QString &text) { m_w.share = text; };
        h.translationRunning = [] { return false; };
        h.trayNotice = [] { return QStringLiteral("Translated 3 files"); };
        h.showWindow = [this] { ++m_w.shown; };
        h.closeWindow = [this] { ++m_w.closes; };
        h.clipboardHasText = [] { return true; };
        h.windowIcon = [] {
            QPixmap picture(16, 16);
            picture.fill(Qt::green);
            return QIcon(picture);
        };
        h.interfaceLanguageName = [] { return QStringLiteral("English"); };
        h.interfaceLanguageCode = [] { return QStringLiteral("en"); };
        h.languageFileInfo = [] { return QStringList(); };
        h.editLanguageFile = [this] { ++m_w.edits; };
        h.donate = [this] { ++m_w.donations; };
        h.openUrl = [this](const QUrl &url) {
            m_w.opened << url;
            return true;
        };
        return h;
    }

    void serveVersion(const QByteArray &text)
    {
        writeFile(m_site.filePath(QStringLiteral("ver3.txt")), text);
        Settings::iniWrite(
            settingsFile(), QStringLiteral("Settings"), QStringLiteral("HomePage"), m_server.baseUrl());
    }

private slots:
    void initTestCase() { QVERIFY(m_server.start(m_site.path())); }
    void init()
    {
        m_w = Window();
        QFile::remove(settingsFile());
    }

    void versionCheck_data()
    {
        QTest::addColumn<QString>("siteVersion");
        QTest::addColumn<bool>("loud");
        QTest::addColumn<int>("boxStyle"); // -1: no box
        QTest::addColumn<QString>("boxStart");
        QTest::newRow("same, quiet") << QStringLiteral("1.0.0") << false << -1 << QString();
        QTest::newRow("same, loud") << QStringLiteral("1.0.0") << true << 64
                                    << QStringLiteral("<73> (1.0.0) <70> Dravik.");
        QTest::newRow("newer asks") << QStringLiteral("1.2.0") << false << 35
                                    << QStringLiteral("<68> (1.0.0), <69> (1.2.0)  <70> Dravik <71>.");
        QTest::newRow("older asks too")
            << QStringLiteral("0.9.0") << true << 35 << QStringLiteral("<68> (1.0.0), <69> (0.9.0)");
    }
    void versionCheck()
    {
        QFETCH(QString, siteVersion);
        QFETCH(bool, loud);
        QFETCH(int, boxStyle);
        QFETCH(QString, boxStart);
        serveVersion("[Settings]\r\nVersion=" + siteVersion.toUtf8()
            + "\r\nDownloadlink=http://127.0.0.1:9/"
              "dl.htm\r\nRelease=2026-11-30\r\nComment=First|Second|Third\r\n");
        m_w.answers = { 2 }; // Cancel the download question
        SystemController controller(host());
        controller.checkVersion(loud);
        if (boxStyle < 0) {
            QVERIFY(m_w.boxes.isEmpty());
        } else {
            QCOMPARE(m_w.boxes.size(), 1);
            QCOMPARE(m_w.boxes.first().second, boxStyle);
            QVERIFY2(m_w.boxes.first().first.startsWith(boxStart), qPrintable(m_w.boxes.first().first));
            // The comment's bars are line breaks.
            QVERIFY(m_w.boxes.first().first.contains(QStringLiteral("\r\n\r\n<80> ")));
            QVERIFY(m_w.boxes.first().first.contains(QStringLiteral(".\r\n\r\nFirst\r\nSecond\r\nThird")));
        }
        QVERIFY(m_w.opened.isEmpty());
        // The status line said it was checking, then came back.
        QCOMPARE(m_w.statusHistory.first(), QStringLiteral("<11>... <15>"));
        QCOMPARE(m_w.status, QStringLiteral("before"));
        QVERIFY(controller.versionCheck()->information().isEmpty());
        QVERIFY(!QFile::exists(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/dravik/ver3.txt")));
    }

    void noServerSaysNoNetwork()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        const quint16 port = probe.serverPort();
        probe.close();
        Settings::iniWrite(settingsFile(), QStringLiteral("Settings"), QStringLiteral("HomePage"),
            QStringLiteral("http://127.0.0.1:%1/").arg(port));
        m_w.share = QStringLiteral("<10>"); // the last translation could not reach its service
        SystemController controller(host());
        controller.checkVersion(true);
        QCOMPARE(m_w.boxes.size(), 1);
        QCOMPARE(m_w.boxes.first().first, QStringLiteral("<37>, <74>;-)"));
        QCOMPARE(m_w.status, QStringLiteral("<10>"));
        // Without the remembered error the loud check says the program is current.
        m_w = Window();
        controller.checkVersion(true);
        QCOMPARE(m_w.boxes.first().first, QStringLiteral("<73> () <70> Dravik."));
    }

    void noOpensTheDownloadPage()
    {
        serveVersion(
            "[Settings]\r\nVersion=2.0.0\r\nDownloadlink=" + m_server.baseUrl().toUtf8() + "dl.htm\r\n");
        m_w.answers = { 7 };
        SystemController controller(host());
        controller.checkVersion(true);
        QCOMPARE(m_w.opened, QList<QUrl> { QUrl(m_server.baseUrl() + QStringLiteral("dl.htm")) });
    }

    void installerOfferedOnlyWithMatchingChecksum_data()
    {
        QTest::addColumn<bool>("rightSum");
        QTest::newRow("matching") << true;
        QTest::newRow("wrong") << false;
    }
    void installerOfferedOnlyWithMatchingChecksum()
    {
        QFETCH(bool, rightSum);
        QTemporaryDir downloads;
        // The downloads folder as the desktop names it.
        writeFile(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs"),
            "XDG_DOWNLOAD_DIR=\"" + downloads.path().toUtf8() + "\"\n");
        const QByteArray installer(50000, 'i');
        writeFile(m_site.filePath(QStringLiteral("dravik-2.0.0.deb")), installer);
        QByteArray sum = QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex();
        if (!rightSum)
            sum[0] = sum[0] == 'a' ? 'b' : 'a';
        serveVersion("[Settings]\r\nVersion=2.0.0\r\nDownloadlink=" + m_server.baseUrl().toUtf8()
            + "dl.htm\r\nDownloadlinkAuto=" + m_server.baseUrl().toUtf8()
            + "dravik-2.0.0.deb\r\nDownloadlinkAutoSha256=" + sum + "\r\n");
        m_w.answers = { 6 };
        SystemController controller(host());
        QSignalSpy handled(controller.versionCheck(), &VersionCheck::downloadHandled);
        controller.checkVersion(true);
        QVERIFY(handled.wait(20000));
        const QString path = handled.first().at(0).toString();
        QCOMPARE(handled.first().at(1).toBool(), rightSum);
        QVERIFY(path.startsWith(downloads.path()));
        if (rightSum) {
            // Offered to the desktop (never run by the program), then the program ends.
            QCOMPARE(m_w.opened, QList<QUrl> { QUrl::fromLocalFile(path) });
            QCOMPARE(QFileInfo(path).size(), qint64(installer.size()));
            QCOMPARE(m_w.closes, 1);
        } else {
            QCOMPARE(m_w.opened, QList<QUrl> { QUrl(m_server.baseUrl() + QStringLiteral("dl.htm")) });
            QVERIFY(!QFile::exists(path));
            QCOMPARE(m_w.closes, 0);
        }
    }

    void powerOffRunsTheConfiguredCommand()
    {
        const QString record = m_dir.filePath(QStringLiteral("poweroff.log"));
        const QString script = m_dir.filePath(QStringLiteral("fake-poweroff.sh"));
        writeFile(script, "#!/bin/sh\necho \"$@\" >> \"$1\"\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Settings::iniWrite(settingsFile(), QStringLiteral("Settings"), QLatin1String(kPowerOffCommandKey),
            script + QLatin1Char(' ') + record);
        SystemController controller(host());
        const Status done = controller.shutdownComputer();
        QVERIFY2(done.ok(), qPrintable(done.errorMessage()));
        QCOMPARE(readFile(record), record + QLatin1Char('\n'));

        Settings::iniWrite(settingsFile(), QStringLiteral("Settings"), QLatin1String(kPowerOffCommandKey),
            QStringLiteral("/bin/false"));
        QCOMPARE(controller.shutdownComputer().errorCode(), Error::Server);
    }

    void trayMenuAndClicks()
    {
        SystemController controller(host());
        TrayIcon *tray = controller.tray();
        controller.trayAdd();
        QCOMPARE(tray->menu()->actions().size(), 4);
        QCOMPARE(tray->systemIcon()->toolTip(), QStringLiteral("Translated 3 files"));
        tray->activate(QSystemTrayIcon::Trigger); // a single click does nothing
        QCOMPARE(m_w.shown, 0);
        tray->activate(QSystemTrayIcon::DoubleClick);
        QCOMPARE(m_w.shown, 1);
        QVERIFY(!tray->systemIcon()->isVisible());
        controller.trayAdd();
        tray->item(1)->trigger(); // Exit goes through the close request
        QCOMPARE(m_w.closes, 1);
        tray->item(0)->trigger();
        QCOMPARE(m_w.shown, 2);
    }

    void aboutBoxShowsStatisticsAndAsksForDonationOnce()
    {
        Settings::iniWrite(
            settingsFile(), QStringLiteral("Settings"), QStringLiteral("nTranslated"), QStringLiteral("12"));
        Settings::iniWrite(settingsFile(), QStringLiteral("Settings"), QStringLiteral("bTranslated"),
            QStringLiteral("5000000"));
        SystemController::Host h = host();
        h.appTitle = QStringLiteral("Dr&vik");
        SystemController controller(h);
        AboutBox *about = controller.showAbout();
        QCOMPARE(about->titleText(), QStringLiteral("Dr&vik"));
        QCOMPARE(about->filesText(), QStringLiteral("12 Files"));
        QCOMPARE(about->amountText(), QStringLiteral("5 Mb"));
        // No author: the third link offers to edit the language file.
        QCOMPARE(about->authorText(), QStringLiteral("<17>"));
        about->clickLink(2);
        QCOMPARE(m_w.edits, 1);
        about->clickLink(1);
        QCOMPARE(m_w.opened.size(), 1);
        QVERIFY(m_w.opened.first()
                    .toString(QUrl::FullyEncoded)
                    .startsWith(QStringLiteral(
                        "mailto:Dravik%20developers%20%3Cdravik@dravik.example%3E?subject=Dr%26vik%20Ver")));
        m_w.answers = { 1 };
        about->reject();
        QCOMPARE(m_w.boxes.size(), 1);
        QCOMPARE(m_w.boxes.first(), qMakePair(QStringLiteral("<22>"), 65));
        QCOMPARE(m_w.donations, 1);

        // Once the donation dialog was opened for this version, closing asks nothing.
        Settings::iniWrite(
            settingsFile(), QStringLiteral("Settings"), QStringLiteral("1.0.0"), QStringLiteral("-1"));
        QTRY_VERIFY(!controller.aboutBox());
        controller.showAbout()->accept();
        QCOMPARE(m_w.boxes.size(), 1);
    }

    void autostartAndAssociationThroughTheController()
    {
        SystemController controller(host());
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        controller.setAutostart(true);
        QVERIFY(readFile(config + QStringLiteral("/autostart/dravik.desktop"))
                    .contains(QStringLiteral("\nExec=") + QStringLiteral(DRAVIK_BINARY) + QLatin1Char('\n')));
        controller.setAutostart(false);
        QVERIFY(!QFile::exists(config + QStringLiteral("/autostart/dravik.desktop")));

        controller.setSrtAssociation(true);
        QVERIFY(controller.ownsSrtFiles());
        controller.setSrtAssociation(false);
        QVERIFY(!controller.ownsSrtFiles());
        QVERIFY(m_w.boxes.isEmpty());

        SystemController::Host missing = host();
        missing.programPath = m_dir.filePath(QStringLiteral("gone/dravik"));
        SystemController broken(missing);
        broken.setSrtAssociation(true);
        QCOMPARE(m_w.boxes.size(), 1);
        QCOMPARE(m_w.boxes.first().second, 16);
        QVERIFY(m_w.boxes.first().first.startsWith(QStringLiteral("Can't find EXE-File:")));
        QVERIFY(!broken.ownsSrtFiles());
    }
};

DRAVIK_TEST_MAIN_GUI(TestSystemController)
#include "tst_systemcontroller.moc"
