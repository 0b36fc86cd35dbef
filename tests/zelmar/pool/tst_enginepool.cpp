/*
 * Tests EnginePool against three real APy servers and against local chains, through
 * ZelmarTranslator. initTestCase starts and warms the servers, builds twelve subtitle texts and
 * stores what server 0 alone makes of them in m_alone, which the pool cases compare against byte
 * for byte. Some cases kill, pause or stop a server and restore it before they end, so later cases
 * find all three running. The last case turns on the translator's cache and checks its SQLite
 * tables directly through countRows.
 */
#include "apyserver.h"
#include "testmain.h"

#include "engine/engines/enginefactory.h"
#include "engine/pool/enginepool.h"
#include "engine/zelmartranslator.h"
#include "util/workers.h"

#include <QFile>
#include <QSet>

#include <sqlite3.h>

#include <atomic>
#include <mutex>
#include <thread>

using namespace Dravik;
using namespace Dravik::Zelmar;

namespace {

// A subtitle text of `count` entries, each line its own sentence.
QString subtitles(int count, int offset = 0)
{
    // Entry n uses sentence n % 6 plus "Number n.", so every entry line is different even across
    // offsets.
    static const char *const lines[] = { "The house is big.", "Where is the station?", "I do not know.",
        "We have a red car.", "The children play in the garden.", "She reads a long book." };
    QString text;
    for (int i = 0; i < count; ++i) {
        const int n = i + offset;
        // With offset 7, the first entry reads "1", "00:00:07,100 --> 00:00:07,900", "Where is the
        // station? Number 7."; numbering always starts at 1.
        text += QStringLiteral("%1\r\n00:%2:%3,100 --> 00:%2:%3,900\r\n%4 %5\r\n\r\n")
                    .arg(i + 1)
                    .arg(n / 60 % 60, 2, 10, QLatin1Char('0'))
                    .arg(n % 60, 2, 10, QLatin1Char('0'))
                    .arg(QString::fromLatin1(lines[n % 6]))
                    .arg(QStringLiteral("Number %1.").arg(n));
    }
    return text;
}

TranslationInput spanish(const QString &text)
{
    TranslationInput input;
    input.text = text;
    input.sourceCode = QStringLiteral("en");
    input.targetCode = QStringLiteral("es");
    // noCache makes each call reach the engine; the shared memory case turns it back off.
    input.noCache = true;
    // Starting at 2, the 600 entries of the large text end with nextNumber 602, which the pieces
    // case checks.
    input.nextNumber = 2;
    input.format = Subtitle::Format::Srt;
    return input;
}

PoolMember apy(const ApyServer &server, int timeoutSeconds = 0)
{
    PoolMember member;
    member.kind = QStringLiteral("apy");
    member.url = server.url();
    member.timeoutMs = timeoutSeconds * 1000;
    return member;
}

PoolOptions quickOptions()
{
    PoolOptions options;
    // Small pause bounds keep the waits in the failure and comeback cases short.
    options.firstPauseMs = 200;
    options.longestPauseMs = 1000;
    return options;
}

// Runs the texts through the pool on as many threads as it has slots.
struct PoolRun
{
    QList<Result<TranslationOutput>> outputs;
    QStringList notes; // every file's engine notes
};

PoolRun runTexts(ZelmarTranslator &translator, EnginePool &pool, const QStringList &texts,
    const std::function<void(int)> &started = {})
{
    // Slots are indexed by text, so outputs keep the order of the input whichever worker finishes
    // first.
    QList<std::optional<Result<TranslationOutput>>> results(texts.size());
    std::mutex lock;
    // Uses as many workers as the pool has slots; the callback returns true for every index.
    runOnWorkers(int(texts.size()), pool.slotCount(), [&](int index) {
        if (started)
            started(index);
        auto output = translator.translateWith(pool, spanish(texts.at(index)), {});
        std::lock_guard<std::mutex> guard(lock);
        results[index] = std::move(output);
        return true;
    });
    PoolRun run;
    for (auto &result : results) {
        // Dereferences each slot, which relies on every index having run.
        run.outputs << *result;
        // Notes are gathered only from files that succeeded.
        if (*result)
            run.notes += result->value().engineNotes;
    }
    return run;
}

// Returns the first column of the first row, or -1 when opening, preparing or stepping fails; a
// SUM over no rows is NULL and reads as 0.
qint64 countRows(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        return -1;
    sqlite3_stmt *statement = nullptr;
    qint64 value = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

} // namespace

class TestEnginePool : public QObject
{
    Q_OBJECT

    ApyServer m_servers[3];
    // One translator is shared by all cases, so its cache carries over from case to case.
    ZelmarTranslator m_translator;
    // What one APy engine alone makes of the texts.
    QStringList m_texts;
    // m_alone.at(i) is server 0's output for m_texts.at(i).
    QStringList m_alone;

    // Starts the server again and has it translate once, so its pipeline is warm.
    void restart(ApyServer &server)
    {
        // The server takes a free port on each start, so the URL for the warming call is read only
        // after start().
        server.stop();
        const QString error = server.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        EngineSettings settings;
        settings.apyUrl = server.url();
        auto engine = createEngine(QStringLiteral("apy"), settings);
        QVERIFY(m_translator.translateWith(*engine.value(), spanish(m_texts.at(0)), {}).ok());
    }

private slots:
    void initTestCase()
    {
        m_translator.InitTranslator(QStringLiteral("/"), QStringLiteral("test"));
        for (ApyServer &server : m_servers) {
            const QString error = server.start();
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
        // Offsets 0, 7, 14 and so on give twelve texts of six entries that never share an entry.
        for (int n = 0; n < 12; ++n)
            m_texts << subtitles(6, n * 7);
        // Each server's pipeline warm, so that no first request is slow.
        for (ApyServer &server : m_servers) {
            EngineSettings settings;
            settings.apyUrl = server.url();
            auto engine = createEngine(QStringLiteral("apy"), settings);
            QVERIFY(m_translator.translateWith(*engine.value(), spanish(m_texts.at(0)), {}).ok());
        }
        EngineSettings settings;
        settings.apyUrl = m_servers[0].url();
        auto engine = createEngine(QStringLiteral("apy"), settings);
        QVERIFY(engine.ok());
        for (const QString &text : std::as_const(m_texts)) {
            const auto output = m_translator.translateWith(*engine.value(), spanish(text), {});
            QVERIFY2(output.ok(), qPrintable(output.errorMessage()));
            // Six consecutive entries always include sentence 0, so every text has to contain this
            // line.
            QVERIFY(output->text.contains(QStringLiteral("La casa es grande.")));
            m_alone << output->text;
        }
    }

    void cleanupTestCase() { m_translator.CloseDown(); }

    void serverOptionsAreReadStrictly_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("slots");
        QTest::addColumn<int>("timeoutMs");
        // The trailing slash is dropped from the label, and slots default to 1 and the timeout to
        // 0.
        QTest::newRow("apy") << "apy=http://127.0.0.1:2737/" << true << "apy http://127.0.0.1:2737" << 1 << 0;
        QTest::newRow("slots and timeout") << "libretranslate=https://tr.example:5000,slots=4,timeout=9"
                                           << true << "libretranslate https://tr.example:5000" << 4 << 9000;
        QTest::newRow("unknown kind") << "google=http://x" << false << "" << 0 << 0;
        QTest::newRow("no kind") << "http://127.0.0.1:2737" << false << "" << 0 << 0;
        QTest::newRow("not http") << "apy=ftp://127.0.0.1" << false << "" << 0 << 0;
        QTest::newRow("password in address") << "apy=http://me:pw@127.0.0.1" << false << "" << 0 << 0;
        QTest::newRow("slots zero") << "apy=http://127.0.0.1,slots=0" << false << "" << 0 << 0;
        QTest::newRow("slots not a number") << "apy=http://127.0.0.1,slots=many" << false << "" << 0 << 0;
        QTest::newRow("a key on the command line")
            << "libretranslate=http://h,key=abc" << false << "" << 0 << 0;
    }
    void serverOptionsAreReadStrictly()
    {
        QFETCH(QString, option);
        QFETCH(bool, ok);
        // Every rejected option has to report InvalidArgument.
        const Result<PoolMember> member = parseServerOption(option);
        QCOMPARE(member.ok(), ok);
        if (!ok) {
            QCOMPARE(member.errorCode(), Error::InvalidArgument);
            return;
        }
        QTEST(member->label(), "label");
        QTEST(member->slotCount, "slots");
        QTEST(member->timeoutMs, "timeoutMs");
    }

    // A large text is cut into pieces that all three servers translate at
    // once; joined, it is what one server makes of it, byte for byte.
    void piecesOverThreeServersMatchOneServer()
    {
        PoolOptions options = quickOptions();
        // 600 entries above a cut of 200 are split into six pieces of 100, so six route notes are
        // expected.
        options.cutAbove = 200;
        options.pieceSegments = 100;
        EnginePool pool({ apy(m_servers[0]), apy(m_servers[1]), apy(m_servers[2]) }, options);
        QCOMPARE(pool.name(), QStringLiteral("apy"));
        const QString big = subtitles(600);
        EngineSettings settings;
        // The reference comes from server 1, a different server from the one m_alone was made
        // with.
        settings.apyUrl = m_servers[1].url();
        auto one = createEngine(QStringLiteral("apy"), settings);
        const auto alone = m_translator.translateWith(*one.value(), spanish(big), {});
        QVERIFY2(alone.ok(), qPrintable(alone.errorMessage()));

        QStringList routes;
        TranslateControl control;
        control.route = [&](const QString &note) { routes << note; };
        const auto pooled = m_translator.translateWith(pool, spanish(big), control);
        QVERIFY2(pooled.ok(), qPrintable(pooled.errorMessage()));
        QCOMPARE(pooled->text, alone->text);
        QCOMPARE(pooled->nextNumber, 602);
        QCOMPARE(pooled->lastTimeLine, alone->lastTimeLine);
        QCOMPARE(routes.size(), 6);
        QVERIFY(routes.first().startsWith(QStringLiteral("segments 1-100 of 600: translated through apy ")));
        QCOMPARE(pooled->engineNotes, routes);
        // Every member took some segments, so all three servers worked on the text.
        for (const EnginePool::MemberStatus &member : pool.status()) {
            QVERIFY2(member.segments > 0, qPrintable(member.label));
            QVERIFY(member.inPool);
        }
    }

    // One server killed while files are under way: every file is translated,
    // as one server alone would, and the notes name the failure and the move.
    void serverKilledMidJobLosesNoFile()
    {
        QStringList events;
        std::mutex lock;
        {
            // The inner scope ends the pool before events is read without the lock and before
            // server 1 is restarted.
            EnginePool pool({ apy(m_servers[0]), apy(m_servers[1]), apy(m_servers[2]) }, quickOptions());
            pool.setEventSink([&](const QString &event) {
                std::lock_guard<std::mutex> guard(lock);
                events << event;
            });
            const qint64 victim = m_servers[1].pid();
            // The doubled list gives 24 files; the kill comes when the worker for file 4 starts,
            // while other files are still under way.
            const PoolRun run = runTexts(m_translator, pool, m_texts + m_texts, [&](int index) {
                if (index == 4)
                    ::kill(pid_t(victim), SIGKILL);
            });
            for (int i = 0; i < run.outputs.size(); ++i) {
                QVERIFY2(run.outputs.at(i).ok(), qPrintable(run.outputs.at(i).errorMessage()));
                // i % 12 maps the doubled list back to its reference output.
                QCOMPARE(run.outputs.at(i)->text, m_alone.at(i % m_alone.size()));
            }
            const QString notes = run.notes.join(QLatin1Char('\n'));
            QVERIFY2(notes.contains(QStringLiteral("%1 failed (").arg(apy(m_servers[1]).label())),
                qPrintable(notes));
            QVERIFY(notes.contains(QStringLiteral("moved to another engine, retry 1 of 2")));
            // Status entries follow the order the members were given.
            QVERIFY(!pool.status().at(1).inPool);
        }
        QVERIFY(events.first().startsWith(apy(m_servers[1]).label() + QStringLiteral(" is out of the pool")));
        // Brings server 1 back and warms it for the cases that follow.
        restart(m_servers[1]);
    }

    // A server that hangs (stopped, its port still open): its request times
    // out and goes elsewhere; once it runs again it comes back into the pool.
    void hungServerTimesOutAndComesBack()
    {
        // A paused server keeps its port open, so connections succeed but no answer ever comes.
        m_servers[0].pause();
        QStringList events;
        std::mutex lock;
        // 3-second timeouts, which the "did not answer within 3 s" note below has to match.
        EnginePool pool({ apy(m_servers[0], 3), apy(m_servers[1], 3) }, quickOptions());
        pool.setEventSink([&](const QString &event) {
            std::lock_guard<std::mutex> guard(lock);
            events << event;
        });
        const PoolRun run = runTexts(m_translator, pool, m_texts.mid(0, 4));
        for (int i = 0; i < run.outputs.size(); ++i) {
            QVERIFY2(run.outputs.at(i).ok(), qPrintable(run.outputs.at(i).errorMessage()));
            QCOMPARE(run.outputs.at(i)->text, m_alone.at(i));
        }
        QVERIFY(run.notes.join(QLatin1Char('\n')).contains(QStringLiteral("did not answer within 3 s")));
        QVERIFY(!pool.status().at(0).inPool);

        m_servers[0].resume();
        // Waits up to 20 s for the pool to take server 0 back after it resumes.
        QTRY_VERIFY_WITH_TIMEOUT(pool.status().at(0).inPool, 20000);
        // The event sink may still be called from pool threads, so events is read under the lock.
        std::lock_guard<std::mutex> guard(lock);
        QVERIFY(events.last().endsWith(QStringLiteral(" is back in the pool")));
    }

    // No server answers: each file fails with every server's reason, and a
    // file that comes after fails at once, naming them.
    void everyServerGoneFailsEachFileClearly()
    {
        // Addresses where nothing listens any more.
        PoolMember gone[2];
        for (PoolMember &member : gone) {
            member.kind = QStringLiteral("apy");
            // Each member gets an address from freePort() where nothing listens.
            member.url = QStringLiteral("http://127.0.0.1:%1").arg(EngineTestDetail::freePort());
        }
        EnginePool pool({ gone[0], gone[1] }, quickOptions());
        const PoolRun run = runTexts(m_translator, pool, m_texts.mid(0, 3));
        for (const auto &output : run.outputs) {
            QVERIFY(!output.ok());
            QCOMPARE(output.errorCode(), Error::Network);
            QVERIFY2(output.errorMessage().contains(gone[0].label())
                    || output.errorMessage().contains(gone[1].label()),
                qPrintable(output.errorMessage()));
        }
        // Once every member has failed, a later file has to fail as well, naming both members.
        const auto later = m_translator.translateWith(pool, spanish(m_texts.at(0)), {});
        QCOMPARE(later.errorCode(), Error::Network);
        QVERIFY(later.errorMessage().contains(gone[0].label()));
        QVERIFY(later.errorMessage().contains(gone[1].label()));
    }

    // A cancel stops the engines at once, also a request hanging on a stopped server.
    void cancelStopsEveryEngineAtOnce()
    {
        m_servers[2].pause();
        // A 600-second timeout means only the cancel can end the request within the 10 s allowed.
        EnginePool pool({ apy(m_servers[2], 600) }, quickOptions());
        std::atomic<bool> finished { false };
        // Placeholder result, replaced by the thread.
        Result<TranslationOutput> output = makeError(Error::None, QString());
        std::thread job([&] {
            output = m_translator.translateWith(pool, spanish(m_texts.at(0)), {});
            finished = true;
        });
        // Gives the request time to reach the paused server, so the cancel has to break a wait
        // already under way.
        QTest::qWait(300);
        QVERIFY(!finished);
        pool.cancel();
        QTRY_VERIFY_WITH_TIMEOUT(finished.load(), 10000);
        job.join();
        QCOMPARE(output.errorCode(), Error::Cancelled);
        // Resumes server 2 so that later cases find it running.
        m_servers[2].resume();
    }

    // Four local chains and eight threads writing one memory: every distinct
    // segment is stored once, every translation counted, nothing lost.
    void sharedMemoryUnderAPoolOfFour()
    {
        EnginePool pool(localChains(4), quickOptions());
        QCOMPARE(pool.slotCount(), 4);
        QStringList texts;
        QSet<QString> distinct;
        for (int n = 0; n < 16; ++n) {
            // Overlapping texts: neighbours share most of their entries.
            texts << subtitles(10, n * 3);
            for (int i = 0; i < 10; ++i)
                distinct.insert(subtitles(1, n * 3 + i).section(QStringLiteral("\r\n"), 2, 2));
        }
        const QString cache = m_translator.cachePath();
        // Nothing of the local engine is stored yet (earlier cases used servers).
        QCOMPARE(countRows(cache, "SELECT COUNT(*) FROM segments WHERE engine='apertium'"), 0);
        // Each of the 16 texts is run twice, so 32 files go over 8 threads.
        QList<std::optional<Result<TranslationOutput>>> results(texts.size() * 2);
        std::mutex lock;
        runOnWorkers(int(results.size()), 8, [&](int index) {
            TranslationInput input = spanish(texts.at(index % texts.size()));
            // Turns the shared memory on, so files read and write the cache at the same time.
            input.noCache = false;
            auto output = m_translator.translateWith(pool, input, {});
            std::lock_guard<std::mutex> guard(lock);
            results[index] = std::move(output);
            return true;
        });
        for (int i = 0; i < results.size(); ++i) {
            QVERIFY2(results.at(i)->ok(), qPrintable(results.at(i)->errorMessage()));
            // Both copies of a text have to give the same output.
            QCOMPARE(results.at(i)->value().text, results.at(i % texts.size())->value().text);
        }
        QCOMPARE(countRows(cache, "SELECT COUNT(*) FROM segments WHERE engine='apertium'"),
            qint64(distinct.size()));
        // Every file counts as one translation, so the sum has to equal the 32 results.
        QCOMPARE(countRows(cache,
                     "SELECT SUM(translations) FROM statistics WHERE engine='apertium' AND source='en' AND "
                     "target='es'"),
            qint64(results.size()));
        // No segment may be stored twice for the same engine, language pair and text.
        QCOMPARE(countRows(cache,
                     "SELECT COUNT(*) FROM (SELECT text FROM segments GROUP BY engine, source, target, text "
                     "HAVING COUNT(*) > 1)"),
            0);
    }
};

DRAVIK_TEST_MAIN_CORE(TestEnginePool)
#include "tst_enginepool.moc"
