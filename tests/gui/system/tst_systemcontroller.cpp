/*
 * Tests the system controller's version check, installer download, tray icon, about box, autostart
 * and file association against a local HTTP server that serves a site folder, plus a raw TCP
 * server for broken or endless answers. The window and the message boxes are replaced by scripted
 * structs that write into one shared Seen record, which init() resets before each test. Message
 * boxes take their answers from a queue, and addresses handed to the desktop are recorded instead
 * of opened. Every interface message is replaced by its own number in angle brackets, so box texts
 * are compared by message number.
 */
#include "testmain.h"

#include "engine/zelmartranslator.h"
#include "httpserver.h"
#include "localisation/interfacetexts.h"
#include "services/desktop.h"
#include "services/desktoppages.h"
#include "services/runstate.h"
#include "services/settingsstore.h"
#include "services/texts.h"
#include "settings/ini.h"
#include "system/aboutbox.h"
#include "system/systemcontroller.h"
#include "translation/languagetable.h"
#include "ui/scriptedinteraction.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

using namespace Dravik;
using namespace Dravik::Gui;

namespace {

// Creates the parent folder first, so paths under the config home or the site folder can be
// written without setup. A failed open is recorded as a test failure, but QVERIFY only returns
// from this helper, not from the calling test.
void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Gives an empty string when the file cannot be opened, so a contains() check on a missing file
// simply fails.
QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Answers every request with a 200 announcing `announced` bytes, sends
// `sent` of them (or, with sent -1, data without end) and closes.
class RawServer
{
public:
    // Each connection is answered once. The answer goes out when a read holds the blank line that
    // ends a request head, and the "answered" property keeps later reads from sending a second
    // answer.
    RawServer(qint64 announced, qint64 sent)
    {
        // One newConnection signal may stand for several pending connections, so the loop drains
        // them until nextPendingConnection gives null.
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this, announced, sent] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                // Each socket deletes itself once the client goes away, so the server needs no
                // list of its connections.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, announced, sent] {
                    if (!socket->readAll().contains("\r\n\r\n") || socket->property("answered").toBool())
                        return;
                    socket->setProperty("answered", true);
                    QByteArray head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
                    // An announced value of -1 sends no Content-Length. Because of Connection:
                    // close, the body then lasts until the socket closes or, with sent -1, never
                    // ends.
                    if (announced >= 0)
                        head += "Content-Length: " + QByteArray::number(announced) + "\r\n";
                    socket->write(head + "\r\n");
                    // With RawServer(100000, 40000), the head announces 100000 bytes, only 40000
                    // 'v' bytes follow, and the disconnect leaves the client with a body cut
                    // short.
                    if (sent >= 0) {
                        socket->write(QByteArray(sent, 'v'));
                        socket->disconnectFromHost();
                        return;
                    }
                    // Without end: more whenever the last part has gone out.
                    const auto more = [socket] {
                        // The socket is topped up only while fewer than 65536 bytes are queued, so
                        // the write buffer stays bounded while the client keeps reading. Each part
                        // starts with an ini head, so the stream at first looks like a valid
                        // version file.
                        if (socket->bytesToWrite() < 65536)
                            socket->write("[Settings]\r\nVersion=9.9.9\r\n" + QByteArray(65536, ';'));
                    };
                    // Each finished write calls more() again, which keeps the stream going for as
                    // long as the client reads.
                    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
                    // This first call starts the stream. Without it, bytesWritten would never
                    // fire.
                    more();
                });
            }
        });
    }
    // Port 0 lets the system pick a free port, and url() reads back the port it picked.
    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    QString url(const QString &name) const
    {
        // The name is appended to the root, so url(QString()) gives the bare root that the
        // "endless" row uses as its home page.
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_server.serverPort()).arg(name);
    }

private:
    QTcpServer m_server;
};

// Whether this build runs under AddressSanitizer.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DRAVIK_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(DRAVIK_TEST_ASAN)
// This flag is used only to skip the memory bound in the large installer test.
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

// The highest resident memory of this process since the last reset.
qint64 peakResidentKiB()
{
    // Reads the VmHWM line, whose value is in kB. For example, "VmHWM:   123456 kB" becomes "
    // 123456 kB" after mid(6), then "123456 kB" after trimming, and 123456 after splitting on
    // spaces. The result is -1 when the file or the line is missing.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Starts the peak over from the present size; false where the system cannot.
bool resetPeakResident()
{
    // On Linux, writing 5 to clear_refs resets the process's peak resident size. The reset counts
    // as done only when that single byte was written.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

} // namespace

// The controller on a scripted window: message boxes answered from a queue
// and recorded, addresses handed to the desktop recorded.
class TestSystemController : public QObject
{
    Q_OBJECT

private:
    // m_dir holds Settings.ini, and m_site is the folder that m_server serves, where ver3.txt and
    // the installers are placed.
    QTemporaryDir m_dir;
    QTemporaryDir m_site;
    Test::HttpServer m_server;
    Zelmar::ZelmarTranslator m_component;

    // This record is shared by the scripted window and the scripted message boxes. boxes holds
    // each prompt with its style, and answers is the queue those boxes consume. The status starts
    // as "before", so a test can tell that the status line was put back.
    struct Seen
    {
        QList<QPair<QString, int>> boxes;
        QList<int> answers;
        QList<QUrl> opened;
        QStringList statusHistory;
        QString status = QStringLiteral("before");
        int shown = 0;
        int closes = 0;
        int donations = 0;
        int edits = 0;
    } m_w;

    // The window around the controller, writing down what it is asked.
    struct Around : SystemWindow
    {
        // Holds a reference to m_w. m_w is declared before m_around, so it is constructed before
        // this struct binds to it.
        Seen &w;
        explicit Around(Seen &window)
            : w(window)
        {
        }
        QString statusLine() const override { return w.status; }
        // Every text is kept in statusHistory, so a test can see the status a check showed and
        // then replaced.
        void setStatusLine(const QString &text) override
        {
            w.status = text;
            w.statusHistory << text;
        }
        // The end of the program is only counted, so a test can check that a verified installer
        // would end it without the test process quitting.
        void endProgram() override { ++w.closes; }
        QString secondStatusLine() const override { return QString(); }
        void showWindow() override { ++w.shown; }
        QIcon windowIcon() const override
        {
            QPixmap picture(16, 16);
            picture.fill(Qt::green);
            return QIcon(picture);
        }
        void translateClipboard() override { }
        QStringList languageFileInfo() const override { return {}; }
        void editLanguageFile() override { ++w.edits; }
    } m_around { m_w };

    // Message boxes answered from the list (OK when it is empty), donations counted.
    struct Answers : Zelmar::ScriptedInteraction
    {
        Seen &w;
        explicit Answers(Seen &window)
            : w(window)
        {
        }
        // Records the prompt and style, then returns the next queued answer, or 1 when the queue
        // is empty.
        int UniMsgBox(const QString &prompt, int style) override
        {
            w.boxes << qMakePair(prompt, style);
            return w.answers.isEmpty() ? 1 : w.answers.takeFirst();
        }
        void ShowDonate(QObject *) override { ++w.donations; }
    } m_interaction { m_w };

    // The declaration order matters. m_run, m_store and m_texts take references to members
    // declared above them, so those members already exist when these are built.
    AppState m_app;
    RunState m_run { m_app };
    Settings::SettingsState m_settings;
    Document m_document;
    SettingsStore m_store { m_settings, m_document };
    Translation::LanguageTable m_languages;
    Localisation::InterfaceTexts m_interfaceTexts;
    Texts m_texts { m_interfaceTexts, QStringLiteral("Dravik") };
    // Held by pointer because the Desktop is built in initTestCase, after the component has its
    // scripted interaction.
    std::unique_ptr<Desktop> m_desktop;

    QString settingsFile() const { return m_dir.filePath(QStringLiteral("Settings.ini")); }

    // The version defaults to 1.0.0, the value the version rows compare the site's version
    // against. Each call builds a fresh services value that refers to the same long-lived members.
    SystemServices services(const QString &version = QStringLiteral("1.0.0"))
    {
        return { m_component, m_run, m_store, m_languages, m_texts, *m_desktop, version,
            QStringLiteral(DRAVIK_BINARY), nullptr, nullptr };
    }

    // Writes the version file into the served folder and points the HomePage setting at the
    // server. The controller's check then fetches this ver3.txt, as the version tests rely on.
    void serveVersion(const QByteArray &text)
    {
        writeFile(m_site.filePath(QStringLiteral("ver3.txt")), text);
        Settings::iniWrite(
            settingsFile(), QStringLiteral("Settings"), QStringLiteral("HomePage"), m_server.baseUrl());
    }

private slots:
    // The interaction is set before the Desktop is built, and the settings file is set before any
    // controller reads from the store. Every message n reads "<n>", so message 73 reads "<73>".
    // The desktop launcher is replaced so that it records each address and reports success.
    void initTestCase()
    {
        QVERIFY(m_server.start(m_site.path()));
        m_component.setInteraction(&m_interaction);
        m_desktop = std::make_unique<Desktop>(m_component, m_texts);
        m_store.setFile(settingsFile());
        m_app.clipboardHasText = true;
        for (int n = 0; n < Localisation::MessageTextCount; ++n)
            m_interfaceTexts.setMessage(n, QStringLiteral("<%1>").arg(n));
        m_languages = Translation::LanguageTable::fromResourceTexts(
            [this](int id) { return m_component.LoadResText(id); });
        setDesktopLauncher([this](const QUrl &url, const std::function<void(const QString &)> &) {
            m_w.opened << url;
            return true;
        });
    }
    // The default launcher is restored, so nothing calls back into the test object after the tests
    // end.
    void cleanupTestCase() { setDesktopLauncher({}); }
    // Clears what one test could leave for the next. This includes recorded boxes, a job error,
    // the interface language, and a settings file holding a HomePage or a remembered donation. The
    // first part of the about-box test relies on language -1 to show the English reference texts.
    void init()
    {
        m_w = Seen();
        m_app.jobError.clear();
        m_settings.interfaceLanguage = -1;
        QFile::remove(settingsFile());
    }

    // Each row gives the site's version, whether the check is loud, and the expected box style
    // with the start of its text. A style of -1 means no box at all. In the quiet row with the
    // same version nothing is shown, while a newer or an older site version both ask with style
    // 35.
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
    // The served file's Comment uses bars, and the download link points at a closed local port.
    // That link must never be opened, because the queued answer cancels the download question.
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
        SystemController controller(services(), m_around);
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
        // After the check, the version check holds no information left over from the served file.
        QVERIFY(controller.versionCheck()->information().isEmpty());
        // The fetched version file is not stored in the data folder.
        QVERIFY(!QFile::exists(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/dravik/ver3.txt")));
    }

    // A check that could not be made says so and why, never that the
    // program is current; the quiet check at start says nothing.
    void failedCheckSaysWhy_data()
    {
        // Each row pairs a way of failing with a part of the reason the box must contain. Both the
        // "too long" file and the endless stream must be reported as longer than 8192 bytes.
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no server") << "closed port"
                                   << "cannot reach the server";
        QTest::newRow("no file") << "404"
                                 << "answered 404";
        QTest::newRow("no version file") << "page"
                                         << "names no version";
        QTest::newRow("too long") << "long"
                                  << "longer than 8192 bytes";
        QTest::newRow("without end") << "endless"
                                     << "longer than 8192 bytes";
    }
    void failedCheckSaysWhy()
    {
        QFETCH(QString, what);
        QFETCH(QString, reason);
        // Each row has its own site and server, so its files leave m_site and the shared server
        // unchanged.
        QTemporaryDir site;
        Test::HttpServer pages;
        QVERIFY(pages.start(site.path()));
        // Built for every row, though only the "endless" row points the home page at it.
        RawServer endless(-1, -1);
        QVERIFY(endless.listen());
        QString home = pages.baseUrl();
        if (what == QLatin1String("closed port")) {
            // The probe takes a free port and is destroyed at the end of this block, so the home
            // page names a port that is closed by the time the controller connects.
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost);
            home = QStringLiteral("http://127.0.0.1:%1/").arg(probe.serverPort());
        } else if (what == QLatin1String("page")) {
            writeFile(site.filePath(QStringLiteral("ver3.txt")), "<html><body>Moved</body></html>");
        } else if (what == QLatin1String("long")) {
            // 2 << 20 gives 2,097,152 comment bytes, far past the 8192-byte limit the reason
            // names.
            writeFile(site.filePath(QStringLiteral("ver3.txt")),
                "[Settings]\r\nVersion=2.0.0\r\nComment=" + QByteArray(2 << 20, 'c') + "\r\n");
        } else if (what == QLatin1String("endless")) {
            home = endless.url(QString());
        }
        Settings::iniWrite(settingsFile(), QStringLiteral("Settings"), QStringLiteral("HomePage"), home);
        SystemController controller(services(), m_around);
        // The quiet check made at start shows no box, even when the check fails.
        controller.checkVersion(false);
        QVERIFY(m_w.boxes.isEmpty());

        // The loud check runs twice: once with no earlier job error and once with "<10>" as a
        // failed translation's error. Afterwards the status must show that error again, or
        // "before" when there was none.
        for (const QString &share : { QString(), QStringLiteral("<10>") }) {
            m_w = Seen();
            m_app.jobError = share; // with and without a failed translation before
            controller.checkVersion(true);
            QCOMPARE(m_w.boxes.size(), 1);
            const QString box = m_w.boxes.first().first;
            // Style 48 is checked for every failure. The text must never contain "<73>", the part
            // that, in the versionCheck rows, says the program is current.
            QCOMPARE(m_w.boxes.first().second, 48);
            QVERIFY2(box.startsWith(
                         QLatin1String("<37>: the check for a new version of Dravik could not be made (")),
                qPrintable(box));
            QVERIFY2(box.contains(reason), qPrintable(box));
            QVERIFY2(box.endsWith(QLatin1String("<74>.")), qPrintable(box));
            QVERIFY(!box.contains(QLatin1String("<73>")));
            QCOMPARE(m_w.status, share.isEmpty() ? QStringLiteral("before") : share);
            QVERIFY(m_w.opened.isEmpty());
        }
    }

    // The download page comes from the server: only a web page is opened.
    void onlyAWebPageIsOpened_data()
    {
        // Only http and https addresses with a host may be opened. A file address, an option, a
        // program path, another scheme and an http address without a host must all be refused.
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://127.0.0.1:9/dl.htm" << true;
        QTest::newRow("http") << "http://127.0.0.1:9/dl.htm" << true;
        QTest::newRow("a local file") << "file:///etc/passwd" << false;
        QTest::newRow("an option") << "--help" << false;
        QTest::newRow("a program") << "/usr/bin/xterm" << false;
        QTest::newRow("another scheme") << "javascript:alert(1)" << false;
        QTest::newRow("no host") << "http:/etc/passwd" << false;
    }
    void onlyAWebPageIsOpened()
    {
        QFETCH(QString, link);
        QFETCH(bool, opened);
        serveVersion("[Settings]\r\nVersion=2.0.0\r\nDownloadlink=" + link.toUtf8() + "\r\n");
        // The answer to the single question takes the download-page path. A refused link then adds
        // a second box with style 48.
        m_w.answers = { 7 }; // No: the download page
        SystemController controller(services(), m_around);
        controller.checkVersion(true);
        if (opened) {
            QCOMPARE(m_w.opened, QList<QUrl> { QUrl(link) });
            QCOMPARE(m_w.boxes.size(), 1);
            return;
        }
        QVERIFY(m_w.opened.isEmpty());
        QCOMPARE(m_w.boxes.size(), 2);
        QCOMPARE(m_w.boxes.last().second, 48);
        QVERIFY2(m_w.boxes.last().first.contains(QLatin1String("no web address")),
            qPrintable(m_w.boxes.last().first));
    }

    void noOpensTheDownloadPage()
    {
        // The download link is a page on the test server. Answering No must hand exactly that
        // address to the desktop.
        serveVersion(
            "[Settings]\r\nVersion=2.0.0\r\nDownloadlink=" + m_server.baseUrl().toUtf8() + "dl.htm\r\n");
        m_w.answers = { 7 };
        SystemController controller(services(), m_around);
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
        // A wrong sum flips only its first hex digit: an 'a' becomes 'b' and anything else becomes
        // 'a', so the sum always differs from the true one.
        QByteArray sum = QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex();
        if (!rightSum)
            sum[0] = sum[0] == 'a' ? 'b' : 'a';
        serveVersion("[Settings]\r\nVersion=2.0.0\r\nDownloadlink=" + m_server.baseUrl().toUtf8()
            + "dl.htm\r\nDownloadlinkAuto=" + m_server.baseUrl().toUtf8()
            + "dravik-2.0.0.deb\r\nDownloadlinkAutoSha256=" + sum + "\r\n");
        // The queued answer takes the path that fetches the installer, as the downloadHandled
        // signal with its path and its result shows.
        m_w.answers = { 6 };
        SystemController controller(services(), m_around);
        // The spy is connected before the check starts, so a signal sent during the check cannot
        // be missed.
        QSignalSpy handled(controller.versionCheck(), &VersionCheck::downloadHandled);
        controller.checkVersion(true);
        QVERIFY(handled.wait(20000));
        const QString path = handled.first().at(0).toString();
        QCOMPARE(handled.first().at(1).toBool(), rightSum);
        // Even a download with a wrong sum was placed in the downloads folder before it was
        // removed.
        QVERIFY(path.startsWith(downloads.path()));
        if (rightSum) {
            // Offered to the desktop (never run by the program), then the program ends.
            QCOMPARE(m_w.opened, QList<QUrl> { QUrl::fromLocalFile(path) });
            QCOMPARE(QFileInfo(path).size(), qint64(installer.size()));
            QCOMPARE(m_w.closes, 1);
        } else {
            // With a wrong sum, the web download page is offered instead, no file stays behind,
            // and the program keeps running.
            QCOMPARE(m_w.opened, QList<QUrl> { QUrl(m_server.baseUrl() + QStringLiteral("dl.htm")) });
            QVERIFY(!QFile::exists(path));
            QCOMPARE(m_w.closes, 0);
        }
    }

    // An installer download that fails says why, keeps no part of the
    // file, and opens the download page instead.
    void failedDownloadSaysWhy_data()
    {
        // Each row pairs a way of failing with a part of the reason. A cut-short body must name
        // the announced 100000 bytes, and a full disk must say that the file could not be written.
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("reason");
        QTest::newRow("cut short") << "short"
                                   << "100000";
        QTest::newRow("no server") << "refused"
                                   << "failed";
        QTest::newRow("missing") << "404"
                                 << "404";
        QTest::newRow("full disk") << "full"
                                   << "could not be written";
    }
    void failedDownloadSaysWhy()
    {
        QFETCH(QString, what);
        QFETCH(QString, reason);
        QTemporaryDir downloads;
        writeFile(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs"),
            "XDG_DOWNLOAD_DIR=\"" + downloads.path().toUtf8() + "\"\n");
        // This server announces 100000 bytes but sends only 40000 and then closes.
        RawServer cut(100000, 40000);
        QVERIFY(cut.listen());
        // The 200000-byte installer is served whole for the "full" row, so only the file size
        // limit below can make that download fail.
        const QByteArray installer(200000, 'i');
        writeFile(m_site.filePath(QStringLiteral("big.deb")), installer);
        QString address = m_server.baseUrl() + QStringLiteral("big.deb");
        if (what == QLatin1String("short")) {
            address = cut.url(QStringLiteral("short.deb"));
        } else if (what == QLatin1String("refused")) {
            // As in the failed version check, the probe's port closes when the block ends, so the
            // connection is refused.
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost);
            address = QStringLiteral("http://127.0.0.1:%1/x.deb").arg(probe.serverPort());
        } else if (what == QLatin1String("404")) {
            address = m_server.baseUrl() + QStringLiteral("none.deb");
        }
        // The sum always matches big.deb. A row therefore fails only in the way it chooses, not
        // because of the checksum.
        const QByteArray sum = QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex();
        serveVersion("[Settings]\r\nVersion=2.0.0\r\nDownloadlink=" + m_server.baseUrl().toUtf8()
            + "dl.htm\r\nDownloadlinkAuto=" + address.toUtf8() + "\r\nDownloadlinkAutoSha256=" + sum
            + "\r\n");
        m_w.answers = { 6 };
        SystemController controller(services(), m_around);
        QSignalSpy handled(controller.versionCheck(), &VersionCheck::downloadHandled);
        // A full disk: no file may grow past 64 KB while the download runs.
        rlimit previous {};
        ::getrlimit(RLIMIT_FSIZE, &previous);
        // SIGXFSZ is ignored, because its default action would end the test process at the first
        // write past the limit. With the signal ignored, that write fails and the controller sees
        // an error instead.
        if (what == QLatin1String("full")) {
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit small = previous;
            small.rlim_cur = 64 * 1024;
            QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
        }
        controller.checkVersion(true);
        // The result is kept and the old limit restored before QVERIFY can return. A failure
        // therefore never leaves the file size limit in place for later tests.
        const bool ended = handled.wait(20000);
        ::setrlimit(RLIMIT_FSIZE, &previous);
        QVERIFY(ended);
        QCOMPARE(handled.first().at(1).toBool(), false);
        QCOMPARE(m_w.boxes.size(), 2);
        const QString box = m_w.boxes.last().first;
        QCOMPARE(m_w.boxes.last().second, 48);
        QVERIFY2(box.contains(reason), qPrintable(box));
        QVERIFY2(box.startsWith(QLatin1String("<37>: ")), qPrintable(box));
        QCOMPARE(m_w.opened, QList<QUrl> { QUrl(m_server.baseUrl() + QStringLiteral("dl.htm")) });
        QCOMPARE(m_w.closes, 0);
        // The check includes hidden files, so a partial or temporary file left by the failed
        // download would also be caught.
        QVERIFY(QDir(downloads.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }

    // The installer's sum is taken as it arrives: a large download is never
    // held in memory whole.
    void largeInstallerIsCheckedWithoutHoldingIt()
    {
        // Skips on systems where the peak cannot be reset or /proc gives no VmHWM line.
        if (!resetPeakResident() || peakResidentKiB() < 0)
            QSKIP("this system cannot reset the peak of resident memory");
        QTemporaryDir downloads;
        writeFile(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs"),
            "XDG_DOWNLOAD_DIR=\"" + downloads.path().toUtf8() + "\"\n");
        // 64 blocks of 1 MiB make a 64 MiB installer. Its sum is taken while it is written, so the
        // test never holds the whole file in memory either.
        QCryptographicHash sum(QCryptographicHash::Sha256);
        {
            QFile file(m_site.filePath(QStringLiteral("large.deb")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QByteArray block(1 << 20, 'L');
            for (int i = 0; i < 64; ++i) {
                QCOMPARE(file.write(block), qint64(block.size()));
                sum.addData(block);
            }
        }
        serveVersion("[Settings]\r\nVersion=2.0.0\r\nDownloadlinkAuto=" + m_server.baseUrl().toUtf8()
            + "large.deb\r\nDownloadlinkAutoSha256=" + sum.result().toHex() + "\r\n");
        m_w.answers = { 6 };
        SystemController controller(services(), m_around);
        QSignalSpy handled(controller.versionCheck(), &VersionCheck::downloadHandled);
        // The peak is reset after the file was written and the controller built, so only the
        // download itself counts.
        QVERIFY(resetPeakResident());
        const qint64 before = peakResidentKiB();
        controller.checkVersion(true);
        QVERIFY(handled.wait(60000));
        const qint64 grown = peakResidentKiB() - before;
        QFile::remove(m_site.filePath(QStringLiteral("large.deb")));
        QCOMPARE(handled.first().at(1).toBool(), true);
        // qint64(64) << 20 is 67,108,864 bytes, the full size written above.
        QCOMPARE(QFileInfo(handled.first().at(0).toString()).size(), qint64(64) << 20);
        // 64 MB came through; reading the file back whole alone would take that much.
        // AddressSanitizer keeps freed blocks in quarantine instead of reusing
        // them, so there resident memory grows with every byte that passed.
        if (!kAddressSanitizer)
            QVERIFY2(grown < 48 * 1024, qPrintable(QStringLiteral("%1 KiB").arg(grown)));
    }

    void trayMenuAndClicks()
    {
        SystemController controller(services(), m_around);
        TrayIcon *tray = controller.tray();
        controller.trayAdd();
        // The menu holds 4 actions once the icon is added.
        QCOMPARE(tray->menu()->actions().size(), 4);
        // Without a notice of its own the tip is the program's title.
        QCOMPARE(tray->systemIcon()->toolTip(), QStringLiteral("Dravik"));
        tray->activate(QSystemTrayIcon::Trigger); // a single click does nothing
        QCOMPARE(m_w.shown, 0);
        // A double click shows the window and hides the tray icon. trayAdd is therefore called
        // again before the menu items are used.
        tray->activate(QSystemTrayIcon::DoubleClick);
        QCOMPARE(m_w.shown, 1);
        QVERIFY(!tray->systemIcon()->isVisible());
        controller.trayAdd();
        tray->item(1)->trigger(); // Exit goes through the close request
        QCOMPARE(m_w.closes, 1);
        // The first menu item brings the window forward, counting a second show.
        tray->item(0)->trigger();
        QCOMPARE(m_w.shown, 2);
    }

    void aboutBoxShowsStatisticsAndAsksForDonationOnce()
    {
        // With 12 files and 5000000 bytes translated, the about box must read "12 Files" and "5
        // Mb".
        Settings::iniWrite(
            settingsFile(), QStringLiteral("Settings"), QStringLiteral("nTranslated"), QStringLiteral("12"));
        Settings::iniWrite(settingsFile(), QStringLiteral("Settings"), QStringLiteral("bTranslated"),
            QStringLiteral("5000000"));
        // In English, the reference texts: nothing offers to improve a translation.
        {
            SystemController english(services(), m_around);
            AboutBox *box = english.showAbout();
            QVERIFY(box->authorText().isEmpty());
            box->accept();
            // Closing may have asked for a donation and remembered it: that is looked at below.
            m_w.boxes.clear();
            m_w.donations = 0;
            QFile::remove(settingsFile());
            Settings::iniWrite(settingsFile(), QStringLiteral("Settings"), QStringLiteral("nTranslated"),
                QStringLiteral("12"));
            Settings::iniWrite(settingsFile(), QStringLiteral("Settings"), QStringLiteral("bTranslated"),
                QStringLiteral("5000000"));
        }
        // The ampersand in the title is kept as it is in the about box, and it appears as %26 in
        // the mail subject.
        const Texts title(m_interfaceTexts, QStringLiteral("Dr&vik"));
        const SystemServices withTitle { m_component, m_run, m_store, m_languages, title, *m_desktop,
            QStringLiteral("1.0.0"), QStringLiteral(DRAVIK_BINARY), nullptr, nullptr };
        // value_or(-1) followed by the check makes the test fail at once if the table has no "es"
        // language.
        m_settings.interfaceLanguage = m_languages.positionOfCode(QStringLiteral("es")).value_or(-1);
        QVERIFY(m_settings.interfaceLanguage >= 0);
        SystemController controller(withTitle, m_around);
        AboutBox *about = controller.showAbout();
        QCOMPARE(about->titleText(), QStringLiteral("Dr&vik"));
        QCOMPARE(about->filesText(), QStringLiteral("12 Files"));
        QCOMPARE(about->amountText(), QStringLiteral("5 Mb"));
        // A translated interface without author: the third link offers to edit the language file.
        QCOMPARE(about->authorText(), QStringLiteral("<17>"));
        // Links are counted from 0, so link 2 is the third link, which edits the language file
        // here, and link 1 opens the mail address.
        about->clickLink(2);
        QCOMPARE(m_w.edits, 1);
        about->clickLink(1);
        QCOMPARE(m_w.opened.size(), 1);
        QVERIFY(m_w.opened.first()
                    .toString(QUrl::FullyEncoded)
                    .startsWith(QStringLiteral(
                        "mailto:Dravik%20developers%20%3Cdravik@dravik.example%3E?subject=Dr%26vik%20Ver")));
        // Rejecting the box asks "<22>" with style 65. The queued answer 1 leads to exactly one
        // donation dialog.
        m_w.answers = { 1 };
        about->reject();
        QCOMPARE(m_w.boxes.size(), 1);
        QCOMPARE(m_w.boxes.first(), qMakePair(QStringLiteral("<22>"), 65));
        QCOMPARE(m_w.donations, 1);

        // The donation dialog was opened for this version: remembered, and closing asks nothing.
        QCOMPARE(Settings::iniRead(settingsFile(), QStringLiteral("Settings"), QStringLiteral("1.0.0")),
            QStringLiteral("-1"));
        // The box is not gone at once after reject, so its absence is polled. The next showAbout
        // then builds a new box.
        QTRY_VERIFY(!controller.aboutBox());
        controller.showAbout()->accept();
        QCOMPARE(m_w.boxes.size(), 1);
    }

    void autostartAndAssociationThroughTheController()
    {
        SystemController controller(services(), m_around);
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        controller.setAutostart(true);
        // The autostart entry runs the program's own path, taken from the services, on a line of
        // its own.
        QVERIFY(readFile(config + QStringLiteral("/autostart/dravik.desktop"))
                    .contains(QStringLiteral("\nExec=") + QStringLiteral(DRAVIK_BINARY) + QLatin1Char('\n')));
        controller.setAutostart(false);
        QVERIFY(!QFile::exists(config + QStringLiteral("/autostart/dravik.desktop")));

        controller.setSrtAssociation(true);
        QVERIFY(controller.ownsSrtFiles());
        controller.setSrtAssociation(false);
        QVERIFY(!controller.ownsSrtFiles());
        // Taking and giving back the association with no other program's entry asks nothing.
        QVERIFY(m_w.boxes.isEmpty());

        // Another program's association: asked first (No by default), given back when turned off.
        const QString list = config + QStringLiteral("/mimeapps.list");
        // mimeapps.list names another program's entry as the default for SubRip files.
        const QByteArray vlc = "[Default Applications]\napplication/x-subrip=vlc.desktop;\n";
        writeFile(list, vlc);
        m_w.answers = { 7 };
        controller.setSrtAssociation(true);
        QCOMPARE(m_w.boxes.size(), 1);
        // The question is asked with style 4 | 32 | 256, which is 292, and must name the program
        // that holds the association now.
        QCOMPARE(m_w.boxes.first().second, 4 | 32 | 256);
        QVERIFY2(
            m_w.boxes.first().first.contains(QStringLiteral("vlc")), qPrintable(m_w.boxes.first().first));
        QVERIFY(!controller.ownsSrtFiles());
        // Answering No leaves the file exactly as it was, byte for byte.
        QCOMPARE(readFile(list).toUtf8(), vlc);
        m_w.answers = { 6 };
        controller.setSrtAssociation(true);
        QVERIFY(controller.ownsSrtFiles());
        controller.setSrtAssociation(false);
        // Turning the association off after a Yes restores the other program's entry exactly.
        QCOMPARE(readFile(list).toUtf8(), vlc);
        QFile::remove(list);
        m_w.boxes.clear();

        // A program path that does not exist must stop the association with a style 16 box,
        // without taking it over.
        SystemServices missing = services();
        missing.programPath = m_dir.filePath(QStringLiteral("gone/dravik"));
        SystemController broken(missing, m_around);
        broken.setSrtAssociation(true);
        QCOMPARE(m_w.boxes.size(), 1);
        QCOMPARE(m_w.boxes.first().second, 16);
        QVERIFY(m_w.boxes.first().first.startsWith(QStringLiteral("Can't find EXE-File:")));
        QVERIFY(!broken.ownsSrtFiles());
    }
};

DRAVIK_TEST_MAIN_GUI(TestSystemController)
#include "tst_systemcontroller.moc"
