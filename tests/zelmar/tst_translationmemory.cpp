/*
 * Tests TranslationMemory, an SQLite store of past translations keyed by engine and language pair
 * that also keeps usage statistics, and TranslationOptions, which keeps the chosen engine and
 * server address in a settings folder. The memory tests open a file in a temporary folder, store
 * and look up sentence pairs, then check what happens when the file is damaged or its folder
 * cannot be made. The last tests go through the component: a bad server address must stop
 * translation with a message, and an API key must never end up in the settings files.
 */
#include "testmain.h"

#include "engine/translationmemory.h"
#include "engine/translationoptions.h"
#include "engine/zelmartranslator.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

using namespace Dravik;
using namespace Dravik::Zelmar;

class TestTranslationMemory : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests, each of which uses its own file name inside it.
    QTemporaryDir m_dir;

private slots:
    void keyedByEngineAndPair()
    {
        TranslationMemory memory(m_dir.filePath(QStringLiteral("keyed.sqlite")));
        QVERIFY(memory.open().ok());
        QVERIFY(memory.store("apertium", "en", "es", { { "Hello", "Hola" }, { "Bye", "Adiós" } }).ok());
        QVERIFY(memory.store("apy", "en", "es", { { "Hello", "Hola (apy)" } }).ok());

        // lookup gives a map from source text to translation that holds only the texts found, so
        // Unknown is simply absent.
        const auto found = memory.lookup("apertium", "en", "es", { "Hello", "Bye", "Unknown" });
        QVERIFY(found.ok());
        QCOMPARE(found->value("Hello"), QStringLiteral("Hola"));
        QCOMPARE(found->value("Bye"), QStringLiteral("Adiós"));
        QVERIFY(!found->contains("Unknown"));
        // The same sentence under apy keeps its own translation.
        QCOMPARE(memory.lookup("apy", "en", "es", { "Hello" })->value("Hello"), QStringLiteral("Hola (apy)"));
        // Another target language, ca, finds nothing.
        QVERIFY(memory.lookup("apertium", "en", "ca", { "Hello" })->isEmpty());

        // Storing the same key again replaces the translation rather than adding a row, so three
        // entries remain: two for apertium and one for apy.
        QVERIFY(memory.store("apertium", "en", "es", { { "Hello", "Buenas" } }).ok());
        QCOMPARE(
            memory.lookup("apertium", "en", "es", { "Hello" })->value("Hello"), QStringLiteral("Buenas"));
        QCOMPARE(memory.size().value(), qint64(3));
    }

    void statisticsAddUp()
    {
        TranslationMemory memory(m_dir.filePath(QStringLiteral("statistics.sqlite")));
        // addStatistics is called here without open() first.
        QVERIFY(memory.addStatistics("apertium", "en", "es", 10, 1000).ok());
        QVERIFY(memory.addStatistics("apertium", "en", "es", 5, 500).ok());
        QVERIFY(memory.addStatistics("apy", "en", "ca", 1, 7).ok());
        const auto rows = memory.statistics();
        QVERIFY(rows.ok());
        // Rows add up per engine and pair: the two apertium calls give translations 2, segments 10
        // + 5 = 15 and bytes 1000 + 500 = 1500, and apy en-ca is the second row.
        QCOMPARE(rows->size(), 2);
        QCOMPARE(rows->at(0).engine, QStringLiteral("apertium"));
        QCOMPARE(rows->at(0).translations, qint64(2));
        QCOMPARE(rows->at(0).segments, qint64(15));
        QCOMPARE(rows->at(0).bytes, qint64(1500));
        QCOMPARE(rows->at(1).bytes, qint64(7));
    }

    // A file cut short in the middle of its pages is found damaged on opening,
    // moved aside untouched and replaced by an empty memory.
    void truncatedFileIsMovedAside()
    {
        const QString path = m_dir.filePath(QStringLiteral("truncated.sqlite"));
        {
            TranslationMemory memory(path);
            QList<QPair<QString, QString>> many;
            for (int i = 0; i < 3000; ++i)
                many.append({ QStringLiteral("Sentence number %1 of a long film.").arg(i),
                    QStringLiteral("Frase %1").arg(i) });
            QVERIFY(memory.store("apertium", "en", "es", many).ok());
        }
        // The -wal and -shm side files are removed so that the cut main file is all there is to
        // open.
        QFile::remove(path + "-wal");
        QFile::remove(path + "-shm");
        QFile file(path);
        const qint64 fullSize = file.size();
        QVERIFY(fullSize > 40000);
        // Halving the file cuts it in the middle of its pages.
        QVERIFY(file.resize(fullSize / 2));

        TranslationMemory reopened(path);
        // open still succeeds; the damage is reported through note(), and the memory starts empty.
        QVERIFY(reopened.open().ok());
        QVERIFY2(reopened.note().contains(QStringLiteral("damaged")), qPrintable(reopened.note()));
        QCOMPARE(reopened.size().value(), qint64(0));
        const QStringList aside
            = QDir(m_dir.path()).entryList({ QStringLiteral("truncated.sqlite.damaged-*") });
        QCOMPARE(aside.size(), 1);
        // The moved file keeps its cut size, so it was moved as it was, not repaired.
        QCOMPARE(QFileInfo(m_dir.filePath(aside.first())).size(), fullSize / 2);
    }

    void unwritablePlaceIsAnError()
    {
        // A plain file stands where the memory's folder should be, so that folder cannot be made.
        QFile blocker(m_dir.filePath(QStringLiteral("not-a-folder")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        TranslationMemory memory(m_dir.filePath(QStringLiteral("not-a-folder/cache.sqlite")));
        const Status opened = memory.open();
        QVERIFY(!opened.ok());
        QVERIFY(!opened.errorMessage().isEmpty());
        // After a failed open, lookup fails as well rather than giving an empty result.
        QVERIFY(!memory.lookup("apertium", "en", "es", { "Hello" }).ok());
    }

    void optionsRoundTrip()
    {
        const QString folder = m_dir.filePath(QStringLiteral("options"));
        TranslationOptions options(folder);
        // The engine is apertium when nothing has been saved.
        QCOMPARE(options.engine(), QStringLiteral("apertium"));
        QCOMPARE(options.setEngine(QStringLiteral("nonsense")).errorCode(), Error::NotFound);
        // Engine names match in any case and read back in lower case.
        QVERIFY(options.setEngine(QStringLiteral("APY")).ok());
        options.setApyUrl(QStringLiteral("http://127.0.0.1:9/"));
        QVERIFY(options.save().ok());

        // A new object on the same folder reads back what save wrote.
        TranslationOptions reread(folder);
        QCOMPARE(reread.engine(), QStringLiteral("apy"));
        QCOMPARE(reread.apyUrl(), QStringLiteral("http://127.0.0.1:9/"));
        // The service name asked with true includes the host and port.
        QVERIFY(reread.ServiceName(true).contains(QStringLiteral("127.0.0.1:9")));
    }

    void badServerAddressStopsTheEngine()
    {
        ZelmarTranslator translator;
        QVERIFY(translator.translationOptions().setEngine(QStringLiteral("apy")).ok());
        // setApyUrl takes the text without complaint; the error appears when engine() builds the
        // engine.
        translator.translationOptions().setApyUrl(QStringLiteral("not an address"));
        const auto engine = translator.engine();
        QCOMPARE(engine.errorCode(), Error::InvalidArgument);
        TranslateRequest request;
        request.text = QStringLiteral("Hello there, my friend.");
        request.targetCode = QStringLiteral("es");
        request.sourceCode = QStringLiteral("en");
        // Translate gives an empty string, and errorText quotes the bad address.
        QCOMPARE(translator.Translate(request), QString());
        QVERIFY2(request.errorText.contains(QStringLiteral("not an address")), qPrintable(request.errorText));
    }

    // Without a reachable keyring the key is refused, and it is never written
    // to the settings folder either way.
    void apiKeyStaysOutOfFiles()
    {
        const QString folder = m_dir.filePath(QStringLiteral("keyring"));
        TranslationOptions options(folder);
        QVERIFY(options.setEngine(QStringLiteral("libretranslate")).ok());
        QVERIFY(options.save().ok());
        const QString secret = QStringLiteral("sk-very-secret-4711");
        const Status stored = options.setApiKey(secret);
        // Both outcomes are accepted, since a keyring may or may not be reachable; qInfo records
        // which path ran.
        qInfo("keyring: %s", stored.ok() ? "reachable, key stored" : qPrintable(stored.errorMessage()));
        if (!stored.ok()) {
            QVERIFY2(
                stored.errorMessage().contains(QStringLiteral("keyring")), qPrintable(stored.errorMessage()));
            QVERIFY(!options.apiKey().ok());
        } else {
            QCOMPARE(options.apiKey().value(), secret);
            QVERIFY(options.setApiKey(QString()).ok());
        }
        QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
        // save wrote at least one file, so the scan below has something to check.
        QVERIFY(files.hasNext());
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            // No file in the folder or any subfolder may hold the key's bytes.
            QVERIFY2(!file.readAll().contains(secret.toUtf8()), qPrintable(file.fileName()));
        }
    }
};

DRAVIK_TEST_MAIN_CORE(TestTranslationMemory)
#include "tst_translationmemory.moc"
