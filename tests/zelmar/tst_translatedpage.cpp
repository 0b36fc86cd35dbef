/*
 * Tests the web-page and download paths of the component against a local HTTP server that serves a
 * temporary folder filled in initTestCase. HtmlSegments cuts a page into text pieces to translate,
 * with markup between them, and rebuilds the page from translated pieces. OpenTranslatedPage
 * fetches a page, translates it, writes the result to a file and hands that file's address to the
 * URL opener; when the fetch fails it hands over the original address instead. DownloadFile and
 * FileDownload fetch a file to a target path, and FileDownload::targetPath picks a name inside a
 * folder that does not overwrite a file already there. The opener is replaced by a recorder in
 * each test that uses it.
 */
#include "testmain.h"

#include "engine/filedownload.h"
#include "engine/htmlsegments.h"
#include "engine/zelmartranslator.h"
#include "httpserver.h"

#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>

using namespace Dravik;
using namespace Dravik::Zelmar;

namespace {

// The sample page mixes translatable text with a title, a style, a comment, a script, inline tags
// and a list item holding only digits, and the tests expect each of these handled in its own way.
const QString kPage = QStringLiteral(
    "<!DOCTYPE html>\n<html><head><title>Help</title>\n<style>p { color: red; }</style></head>\n"
    "<body><h1>The house</h1>\n<p>The <b>white</b> house is <a href=\"big.htm\">big</a>.</p>\n"
    "<!-- the house comment -->\n<script>var house = \"The house\";</script>\n"
    "<ul><li>Good morning</li><li>42</li></ul></body></html>\n");

// A failed open returns from the helper; the calling test goes on but is marked failed.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

QString readFile(const QString &path)
{
    QFile file(path);
    // Gives an empty string when the file cannot be opened.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A port on 127.0.0.1 where nothing listens.
int closedPort()
{
    // Listens on a port the system picks, then closes when probe is destroyed, leaving that port
    // with no listener.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

} // namespace

class TestTranslatedPage : public QObject
{
    Q_OBJECT

private:
    // The folder the server serves; initTestCase puts help.htm and a 200000-byte setup.deb in it.
    QTemporaryDir m_site;
    Test::HttpServer m_server;

private slots:
    void initTestCase()
    {
        writeFile(m_site.filePath(QStringLiteral("help.htm")), kPage.toUtf8());
        writeFile(m_site.filePath(QStringLiteral("setup.deb")), QByteArray(200000, 'x'));
        QVERIFY(m_server.start(m_site.path()));
    }

    void pageIsCutIntoTextAndMarkup()
    {
        // Only the title, the heading, the paragraph with its inline tags kept inside, and Good
        // morning are pieces; the style, script, comment and the digits-only 42 give none.
        const HtmlSegments page(kPage);
        QCOMPARE(page.texts(),
            QStringList({ QStringLiteral("Help"), QStringLiteral("The house"),
                QStringLiteral("The <b>white</b> house is <a href=\"big.htm\">big</a>."),
                QStringLiteral("Good morning") }));
        // Unchanged pieces give the page back byte for byte.
        QCOMPARE(page.rebuild(page.texts()), kPage);
        // A wrong number of translations leaves the page as it was.
        QCOMPARE(page.rebuild({ QStringLiteral("x") }), kPage);
    }

    void entitiesAndBreaks_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QStringList>("texts");
        // Text entities are decoded (&nbsp; to U+00A0, &#32; to a blank, &quot; to a quote), while
        // &amp; and &lt; stay escaped so that decoding cannot turn text into markup.
        QTest::newRow("entities decoded, markup ones kept")
            << QStringLiteral("<p>Tom&nbsp;&amp;&#32;Jerry &lt;3 &quot;hi&quot;</p>")
            << QStringList { QStringLiteral("Tom\u00a0&amp; Jerry &lt;3 \"hi\"") };
        // A br splits the paragraph into two pieces.
        QTest::newRow("br ends a piece") << QStringLiteral("<p>One<br>Two</p>")
                                         << QStringList { QStringLiteral("One"), QStringLiteral("Two") };
        // Digits and signs with no letters give no piece.
        QTest::newRow("no words, no piece") << QStringLiteral("<td> 12 - 3 </td>") << QStringList {};
        // A script with no closing tag runs to the end of the input as markup, so B is not
        // offered.
        QTest::newRow("unclosed script is markup")
            << QStringLiteral("<p>A</p><script>x = 'B'") << QStringList { QStringLiteral("A") };
    }
    void entitiesAndBreaks()
    {
        QFETCH(QString, html);
        QFETCH(QStringList, texts);
        QCOMPARE(HtmlSegments(html).texts(), texts);
    }

    void helpPageOpensInSpanish()
    {
        ZelmarTranslator component;
        QList<QUrl> opened;
        // The opener records each address and reports success, so nothing is launched.
        component.setUrlOpener([&opened](const QUrl &url) {
            opened << url;
            return true;
        });
        const Result<QString> file = component.OpenTranslatedPage(
            m_server.baseUrl() + QStringLiteral("help.htm"), QStringLiteral("es"));
        QVERIFY2(file.ok(), qPrintable(file.errorMessage()));
        // Exactly one address is opened, and it is the local file that the result names.
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first(), QUrl::fromLocalFile(*file));
        // The file goes under the cache folder named by XDG_CACHE_HOME.
        QVERIFY(file->startsWith(qEnvironmentVariable("XDG_CACHE_HOME")));
        const QString html = readFile(*file);
        QVERIFY2(html.contains(QStringLiteral("<title>Ayuda</title>")), qPrintable(html));
        QVERIFY(html.contains(QStringLiteral("<h1>La casa</h1>")));
        QVERIFY(html.contains(QStringLiteral("<li>Buenos d\u00edas</li>")));
        // The sentence is translated whole; its inline tags come along (the
        // engine keeps them beside the words it moves).
        const QString sentence = html.section(QStringLiteral("<p>"), 1).section(QStringLiteral("</p>"), 0, 0);
        // The first paragraph's text, between <p> and </p>, must hold both translated adjectives.
        QVERIFY2(sentence.contains(QStringLiteral("blanca")) && sentence.contains(QStringLiteral("grande")),
            qPrintable(sentence));
        // Each inline tag appears once, neither lost nor doubled.
        QCOMPARE(sentence.count(QStringLiteral("<b>")), 1);
        QCOMPARE(sentence.count(QStringLiteral("</b>")), 1);
        QCOMPARE(sentence.count(QStringLiteral("<a href=\"big.htm\">")), 1);
        QCOMPARE(sentence.count(QStringLiteral("</a>")), 1);
        // Markup, scripts and comments pass untouched.
        QVERIFY(html.contains(QStringLiteral("<script>var house = \"The house\";</script>")));
        QVERIFY(html.contains(QStringLiteral("<!-- the house comment -->")));
        QVERIFY(html.contains(QStringLiteral("<style>p { color: red; }</style>")));
        // The digits-only item is left as it was.
        QVERIFY(html.contains(QStringLiteral("<li>42</li>")));
        // Relative links still point at the site.
        QVERIFY(html.contains(
            QStringLiteral("<base href=\"") + m_server.baseUrl() + QStringLiteral("help.htm\">")));
        // The English heading is gone, so the translation replaced the text rather than sitting
        // beside it.
        QVERIFY(!html.contains(QStringLiteral("The house</h1>")));
    }

    void failureOpensTheOriginalPage_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("code");
        // A page the server lacks gives Error::Server; a port with no listener gives
        // Error::Network.
        QTest::newRow("missing page") << QStringLiteral("missing.htm") << int(Error::Server);
        QTest::newRow("no server") << QStringLiteral("http://127.0.0.1:%1/help.htm").arg(closedPort())
                                   << int(Error::Network);
    }
    void failureOpensTheOriginalPage()
    {
        QFETCH(QString, address);
        QFETCH(int, code);
        // Relative rows get the server base here, since the base URL is known only once the server
        // runs.
        if (!address.startsWith(QLatin1String("http")))
            address = m_server.baseUrl() + address;
        ZelmarTranslator component;
        QList<QUrl> opened;
        component.setUrlOpener([&opened](const QUrl &url) {
            opened << url;
            return true;
        });
        const Result<QString> file = component.OpenTranslatedPage(address, QStringLiteral("es"), 5000);
        // On failure an error code and a message come back, and the original address is still
        // opened once, as given.
        QCOMPARE(int(file.errorCode()), code);
        QVERIFY(!file.errorMessage().isEmpty());
        QCOMPARE(opened, QList<QUrl> { QUrl(address) });
    }

    void downloadArrivesWhole()
    {
        QTemporaryDir into;
        ZelmarTranslator component;
        // The spies are set up before DownloadFile so that no early signal is missed.
        QSignalSpy complete(&component, &ZelmarTranslator::DownloadComplete);
        QSignalSpy progress(&component, &ZelmarTranslator::Progress);
        // The target is in folder a, which does not exist yet, so the download must create it.
        QVERIFY(component
                    .DownloadFile(m_server.baseUrl() + QStringLiteral("setup.deb"),
                        into.filePath(QStringLiteral("a/setup.deb")))
                    .ok());
        // DownloadFile returns at once; the end arrives later through DownloadComplete, awaited
        // for up to 20 seconds.
        QVERIFY(complete.wait(20000));
        // The signal's first argument is the saved path.
        QCOMPARE(complete.first().first().toString(), into.filePath(QStringLiteral("a/setup.deb")));
        QVERIFY(!component.DownloadAborted());
        QVERIFY(!progress.isEmpty());
        // All 200000 bytes arrive.
        QCOMPARE(QFileInfo(into.filePath(QStringLiteral("a/setup.deb"))).size(), qint64(200000));
    }

    void failedDownloadLeavesNothing()
    {
        QTemporaryDir into;
        const QString target = into.filePath(QStringLiteral("setup.deb"));
        // A file already at the target must come through a failed download unchanged.
        writeFile(target, "older file");
        FileDownload download;
        QSignalSpy finished(&download, &FileDownload::finished);
        QVERIFY(download.start(QUrl(m_server.baseUrl() + QStringLiteral("nothing.deb")), target).ok());
        QVERIFY(finished.wait(20000));
        // finished carries an empty path on failure.
        QCOMPARE(finished.first().first().toString(), QString());
        QVERIFY2(download.errorString().contains(QStringLiteral("nothing.deb")),
            qPrintable(download.errorString()));
        // The file that was there stays as it was.
        QCOMPARE(readFile(target), QStringLiteral("older file"));
        // Only the old file is left: no partial or temporary file stays in the folder.
        QCOMPARE(QDir(into.path()).entryList(QDir::Files), QStringList { QStringLiteral("setup.deb") });
    }

    void targetNamesDoNotOverwrite()
    {
        QTemporaryDir into;
        const QUrl url(QStringLiteral("http://h/x/setup.tar.gz"));
        // The name comes from the last path segment, with both extensions kept.
        QCOMPARE(FileDownload::targetPath(into.path(), url), into.filePath(QStringLiteral("setup.tar.gz")));
        writeFile(into.filePath(QStringLiteral("setup.tar.gz")), "x");
        // When the name is taken, (1) goes before the whole .tar.gz, not before .gz.
        QCOMPARE(
            FileDownload::targetPath(into.path(), url), into.filePath(QStringLiteral("setup(1).tar.gz")));
        // A URL with no file name falls back to download.
        QCOMPARE(FileDownload::targetPath(into.path(), QUrl(QStringLiteral("http://h/"))),
            into.filePath(QStringLiteral("download")));
    }

    // Odd names from a server become plain names inside the folder, shown
    // and stored the same.
    void oddNamesAreMadePlain_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("name");
        // Trailing dots are dropped.
        QTest::newRow("dots after a number") << "http://h/(1).."
                                             << "(1)";
        // A name of only dots, once %2E is decoded, is not kept as .. and falls back to download.
        QTest::newRow("only dots") << "http://h/x/%2E%2E"
                                   << "download";
        // NUL and control characters become underscores.
        QTest::newRow("a NUL") << "http://h/setup%00.sh.deb"
                               << "setup_.sh.deb";
        QTest::newRow("control characters") << "http://h/a%0Ab%1Bc.deb"
                                            << "a_b_c.deb";
        // The leading dot is removed, so the file is not hidden.
        QTest::newRow("a hidden name") << "http://h/.bashrc"
                                       << "bashrc";
        // An escaped slash does not make a folder step; only the part after the last slash is
        // kept.
        QTest::newRow("an escaped slash") << "http://h/x%2F..%2Fevil.deb"
                                          << "evil.deb";
        QTest::newRow("a backslash") << "http://h/x%5Cy.deb"
                                     << "x_y.deb";
        // Blanks at both ends are trimmed.
        QTest::newRow("spaces at the ends") << "http://h/%20 setup.deb%20"
                                            << "setup.deb";
        // 300 é characters and .deb are cut to 100 characters, and the extension goes with the
        // cut.
        QTest::newRow("too long") << ("http://h/" + QString(300, u'\u00e9') + ".deb")
                                  << QString(100, u'\u00e9');
    }
    void oddNamesAreMadePlain()
    {
        QFETCH(QString, address);
        QFETCH(QString, name);
        QTemporaryDir into;
        const QString path = FileDownload::targetPath(into.path(), QUrl(address));
        QCOMPARE(path, into.filePath(name));
        writeFile(path, "x");
        QVERIFY(QFileInfo::exists(into.filePath(name)));
        // QDir::Hidden is included so that a dot-file would show up too; the only entry must be
        // the expected name.
        QCOMPARE(QDir(into.path()).entryList(QDir::Files | QDir::Hidden), QStringList { name });
        // Numbered when taken, still inside the folder.
        const QString next = FileDownload::targetPath(into.path(), QUrl(address));
        // A second call, with the name now taken, gives a different path in the same folder.
        QCOMPARE(QFileInfo(next).absolutePath(), into.path());
        QVERIFY(next != path);
    }
};

DRAVIK_TEST_MAIN_CORE(TestTranslatedPage)
#include "tst_translatedpage.moc"
