/*
 * Runs the same contract against every engine that engineNames lists. initTestCase starts a local
 * APy server and a fake LibreTranslate server, creates one engine per name against them, and keeps
 * the engines in m_engines for the data-driven slots whose rows come from addEngineRows. Those
 * slots check that subtitle entries keep their count, line breaks and tags, that long runs come
 * back in order with progress reported, and that unsupported pairs and cancellation give the right
 * error codes. The LibreTranslate slots each start their own fake server, set to refuse, stall,
 * redirect or echo the key, and check error codes, timing and retries. They also check that the
 * key never shows in a message and is never sent to another host.
 */
#include "testmain.h"

#include "apyserver.h"
#include "tst_enginecontract_fakelibre.h"

#include "engine/engines/enginefactory.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTcpServer>

#include <map>
#include <memory>

using namespace Dravik;
using namespace Dravik::Zelmar;

namespace {

// Collects every opening or closing tag that starts with a letter and sorts the list, so two texts
// compare equal when they hold the same tags in any order; the "<" in "5 < 6" is no tag because a
// space follows it.
QStringList tagsOf(const QString &text)
{
    static const QRegularExpression tag(QStringLiteral("</?[A-Za-z][^<>]*>"));
    QStringList tags;
    auto matches = tag.globalMatch(text);
    while (matches.hasNext())
        tags.append(matches.next().captured());
    tags.sort();
    return tags;
}

// True when any character is a letter; segments made only of symbols or digits, and empty ones,
// count as wordless and must come back unchanged.
bool hasWords(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

// Builds count segments of two lines each: a numbered line, then one of the six sentences in turn,
// so segment 7 pairs "Number 7." with the sentence about the children (7 % 6 = 1).
QStringList dialogue(int count)
{
    static const QStringList sentences {
        QStringLiteral("Where did you put the keys?"),
        QStringLiteral("The children are playing in the garden."),
        QStringLiteral("I think it is going to rain."),
        QStringLiteral("My mother lives in a small house."),
        QStringLiteral("We have to leave now."),
        QStringLiteral("Can you help me with this?"),
    };
    QStringList segments;
    for (int i = 0; i < count; ++i)
        segments.append(QStringLiteral("Number %1.\n%2").arg(i).arg(sentences.at(i % sentences.size())));
    return segments;
}

} // namespace

class TestEngineContract : public QObject
{
    Q_OBJECT

    ApyServer m_apy;
    FakeLibreServer m_libre;
    // Holds one engine per name from engineNames; all are created in initTestCase and destroyed in
    // cleanupTestCase before the APy server stops.
    std::map<QString, std::unique_ptr<TranslationEngine>> m_engines;

    // Points both network engines at the local servers; the 10 ms retry delay keeps the retrying
    // rows of libreServerRefusals short.
    EngineSettings settings() const
    {
        EngineSettings s;
        s.apyUrl = m_apy.url();
        s.libreTranslateUrl = m_libre.url();
        s.apiKey = QStringLiteral("secret-key-123");
        s.requestTimeoutMs = 20000;
        s.retryDelayMs = 10;
        return s;
    }

    // std::map::at throws for a name that initTestCase did not create, instead of inserting an
    // empty entry.
    TranslationEngine &engine(const QString &name) { return *m_engines.at(name); }

    // houseIsBig is what each engine must return for "The house is big."; the fake LibreTranslate
    // server answers with its input upper-cased.
    void addEngineRows()
    {
        QTest::addColumn<QString>("engineName");
        QTest::addColumn<QString>("houseIsBig");
        QTest::newRow("apertium") << "apertium"
                                  << "La casa es grande.";
        QTest::newRow("apy") << "apy"
                             << "La casa es grande.";
        QTest::newRow("libretranslate") << "libretranslate"
                                        << "THE HOUSE IS BIG.";
    }

private slots:
    void initTestCase()
    {
        // start returns an error text that is empty on success, so a failure shows its reason in
        // the test log.
        const QString apyError = m_apy.start();
        QVERIFY2(apyError.isEmpty(), qPrintable(apyError));
        QVERIFY(m_libre.listen());
        m_libre.setCharLimit(1000);
        // Each engine must report the name it was created by, since the slots look engines up by
        // the row's name.
        for (const QString &name : engineNames()) {
            auto created = createEngine(name, settings());
            QVERIFY(created.ok());
            m_engines[name] = std::move(created).value();
            QCOMPARE(m_engines[name]->name(), name);
        }
        // An unknown engine name must fail with InvalidArgument rather than yield an engine.
        QCOMPARE(
            createEngine(QStringLiteral("no-such-engine"), settings()).errorCode(), Error::InvalidArgument);
    }

    void cleanupTestCase()
    {
        m_engines.clear();
        m_apy.stop();
    }

    void subtitleEntriesKeepLinesAndTags_data() { addEngineRows(); }
    void subtitleEntriesKeepLinesAndTags()
    {
        QFETCH(QString, engineName);
        QFETCH(QString, houseIsBig);
        // The entries cover tags around and inside lines, several lines, a wordless line of
        // musical notes, an empty entry, bare markup characters, a phrase split over two lines,
        // and a trailing NUL character.
        const QStringList segments {
            QStringLiteral("<i>Where are you going?</i>\nI am going home."),
            QStringLiteral("The house is big."),
            QStringLiteral("<font color=\"#ffff00\">Open the door, please.</font>"),
            QStringLiteral("- Thank you for coming.\n- <b>Don't</b> worry about it.\n- We need more time."),
            QStringLiteral("\u266a \u266a"),
            QString(),
            QStringLiteral("5 < 6 & 7 > 3 [sic] {ok} yes"),
            QStringLiteral("The old\nman"),
            QStringLiteral("Good night.\n<i>Sleep well.</i>") + QChar(0),
        };
        // A default TranslateControl passes no progress or cancel callback.
        const auto result = engine(engineName).translate({ "en", "es" }, segments, {});
        QVERIFY2(result.ok(), qPrintable(result.errorMessage()));
        QCOMPARE(result->size(), segments.size());
        QCOMPARE(result->at(1), houseIsBig);
        for (qsizetype i = 0; i < segments.size(); ++i) {
            const QString &in = segments.at(i);
            const QString &out = result->at(i);
            // For each entry, the output must have as many line breaks and the same tags as the
            // input; text with letters must change, wordless text must come back as it went in,
            // and neither * nor @ may appear.
            QCOMPARE(out.count(u'\n'), in.count(u'\n'));
            QCOMPARE(tagsOf(out), tagsOf(in));
            if (hasWords(in))
                QVERIFY2(out != in, qPrintable(out));
            else
                QCOMPARE(out, in);
            QVERIFY2(!out.contains(u'*') && !out.contains(u'@'), qPrintable(out));
        }
        // Entry 6 must still hold each of <, &, >, [ and { after translation.
        for (const QString &kept : { QStringLiteral("<"), QStringLiteral("&"), QStringLiteral(">"),
                 QStringLiteral("["), QStringLiteral("{") })
            QVERIFY2(result->at(6).contains(kept), qPrintable(result->at(6)));
        // The local chain passes a {...} block through whole, as players hide it.
        if (engineName == QLatin1String("apertium"))
            QVERIFY2(result->at(6).contains(QLatin1String("{ok}")), qPrintable(result->at(6)));
        // Tags still enclose the translated words, and each entry keeps its own words.
        QVERIFY(result->at(0).startsWith(QStringLiteral("<i>")));
        // The closing font tag must stay at the very end of entry 2.
        QVERIFY(result->at(2).endsWith(QStringLiteral("</font>")));
        // Entry 7 must stay two lines with words on the second, so translation does not move the
        // second line's words into the first.
        QVERIFY2(result->at(7).split(u'\n').size() == 2 && hasWords(result->at(7).split(u'\n').last()),
            qPrintable(result->at(7)));
    }

    void manySegmentsComeBackInOrder_data() { addEngineRows(); }
    void manySegmentsComeBackInOrder()
    {
        QFETCH(QString, engineName);
        // Progress must be reported at least twice, must finish at 300, and must never go
        // backwards.
        const QStringList segments = dialogue(300);
        QList<int> progress;
        TranslateControl control;
        // Every report must give the full total of 300.
        control.progress = [&](int done, int total) {
            QCOMPARE(total, 300);
            progress.append(done);
        };
        const auto result = engine(engineName).translate({ "en", "es" }, segments, control);
        QVERIFY2(result.ok(), qPrintable(result.errorMessage()));
        QCOMPARE(result->size(), segments.size());
        for (int i = 0; i < segments.size(); ++i) {
            // The number is the one word every engine leaves alone.
            QVERIFY2(result->at(i).contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(i))),
                qPrintable(result->at(i)));
            QCOMPARE(result->at(i).count(u'\n'), 1);
        }
        QVERIFY(progress.size() >= 2);
        QCOMPARE(progress.last(), 300);
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));
    }

    void unsupportedPairIsReported_data() { addEngineRows(); }
    void unsupportedPairIsReported()
    {
        QFETCH(QString, engineName);
        // Each engine must reject en to ja with Unsupported and a message that names both
        // languages in English.
        const auto result = engine(engineName).translate({ "en", "ja" }, { QStringLiteral("Hello") }, {});
        QCOMPARE(result.errorCode(), Error::Unsupported);
        QVERIFY2(result.errorMessage().contains(QStringLiteral("English to Japanese")),
            qPrintable(result.errorMessage()));
        // supports and pairs must agree with translate: false for en to ja, and true and listed
        // for en to es.
        QVERIFY(!engine(engineName).supports({ "en", "ja" }).value());
        QVERIFY(engine(engineName).supports({ "en", "es" }).value());
        QVERIFY(engine(engineName).pairs()->contains(LanguagePair { "en", "es" }));
    }

    void cancelIsHonouredMidway_data() { addEngineRows(); }
    void cancelIsHonouredMidway()
    {
        QFETCH(QString, engineName);
        QFETCH(QString, houseIsBig);
        int lastDone = 0;
        QElapsedTimer sinceCancel;
        TranslateControl control;
        // cancelled stays false until the first progress report with work done, then starts the
        // clock and returns true on every later call.
        control.progress = [&](int done, int) { lastDone = done; };
        control.cancelled = [&] {
            if (lastDone > 0 && !sinceCancel.isValid())
                sinceCancel.start();
            return sinceCancel.isValid();
        };
        // 2000 entries keep the run going long enough for the cancellation to arrive midway.
        const auto result = engine(engineName).translate({ "en", "es" }, dialogue(2000), control);
        QCOMPARE(result.errorCode(), Error::Cancelled);
        // Cancelled must come back before all 2000 entries are done, and within a second of
        // cancelled first returning true.
        QVERIFY(lastDone < 2000);
        QVERIFY2(sinceCancel.elapsed() < 1000, qPrintable(QString::number(sinceCancel.elapsed())));
        // The engine is ready again, and no stale answer from the cancelled run shows up.
        const auto next
            = engine(engineName).translate({ "en", "es" }, { QStringLiteral("The house is big.") }, {});
        QVERIFY2(next.ok(), qPrintable(next.errorMessage()));
        QCOMPARE(*next, QStringList { houseIsBig });
    }

    // Apertium reorders "old man" to "hombre viejo"; across two segments the
    // words must stay where they were.
    void wordsStayInTheirSegment_data()
    {
        QTest::addColumn<QString>("engineName");
        QTest::newRow("apertium") << "apertium";
        QTest::newRow("apy") << "apy";
    }
    void wordsStayInTheirSegment()
    {
        QFETCH(QString, engineName);
        // The phrase split across the first two segments must not be reordered across the
        // boundary, while the same phrase whole in the third segment is reordered as usual.
        const auto result = engine(engineName)
                                .translate({ "en", "es" },
                                    { QStringLiteral("The old"), QStringLiteral("man is here"),
                                        QStringLiteral("The old man") },
                                    {});
        QVERIFY2(result.ok(), qPrintable(result.errorMessage()));
        QVERIFY2(result->at(0).contains(QStringLiteral("viejo"))
                && !result->at(0).contains(QStringLiteral("hombre")),
            qPrintable(result->join(u'|')));
        QVERIFY2(result->at(1).contains(QStringLiteral("hombre")), qPrintable(result->join(u'|')));
        QCOMPARE(result->at(2), QStringLiteral("El hombre viejo"));
    }

    void apyTextLongerThanOneRequestIsComplete()
    {
        // 2,500 lines are about 45 KB, more than the ten pipe-buffer pieces APy
        // translates of one request.
        QStringList lines;
        // With identical lines, every answer line can be checked against one expected string.
        for (int i = 0; i < 2500; ++i)
            lines.append(QStringLiteral("The house is big."));
        const auto result
            = engine(QStringLiteral("apy")).translate({ "en", "es" }, { lines.join(u'\n') }, {});
        QVERIFY2(result.ok(), qPrintable(result.errorMessage()));
        // The single answer must split back into all 2500 lines, each one translated, so nothing
        // beyond the first request's share was dropped.
        const QStringList back = result->first().split(u'\n');
        QCOMPARE(back.size(), 2500);
        QCOMPARE(back.count(QStringLiteral("La casa es grande.")), 2500);
    }

    void unreachableServersAreNamed_data()
    {
        QTest::addColumn<QString>("engineName");
        QTest::newRow("apy") << "apy";
        QTest::newRow("libretranslate") << "libretranslate";
    }
    void unreachableServersAreNamed()
    {
        QFETCH(QString, engineName);
        // Listening on port 0 takes a free port from the system; the probe closes when the block
        // ends, leaving a port that nothing listens on.
        quint16 closedPort = 0;
        {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            closedPort = probe.serverPort();
        }
        EngineSettings s = settings();
        // Both URLs point at the closed port, so the same settings serve either row.
        s.apyUrl = s.libreTranslateUrl = QStringLiteral("http://127.0.0.1:%1").arg(closedPort);
        auto unreachable = std::move(createEngine(engineName, s)).value();
        const auto result = unreachable->translate({ "en", "es" }, { QStringLiteral("Hello") }, {});
        // The error must be Network, must name the unreachable address, and must fit on one line.
        QCOMPARE(result.errorCode(), Error::Network);
        QVERIFY2(result.errorMessage().contains(s.apyUrl), qPrintable(result.errorMessage()));
        QVERIFY(!result.errorMessage().contains(u'\n'));
    }

    void libreServerRefusals_data()
    {
        // mode and expectedCode are stored as int so that the enums fit QTest columns;
        // throttleCount is how many 429 answers come before service, and -1 means every request is
        // refused.
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("throttleCount");
        QTest::addColumn<int>("expectedCode");
        QTest::addColumn<QString>("expectedText");
        QTest::newRow("400") << int(FakeLibreServer::Mode::BadRequest) << 0 << int(Error::Server)
                             << "Invalid request: unsupported format";
        QTest::newRow("403") << int(FakeLibreServer::Mode::Forbidden) << 0 << int(Error::Server)
                             << "Invalid API key";
        QTest::newRow("429 always") << int(FakeLibreServer::Mode::TooManyRequests) << -1 << int(Error::Busy)
                                    << "refused: too many requests";
        QTest::newRow("429 twice, then served")
            << int(FakeLibreServer::Mode::TooManyRequests) << 2 << int(Error::None) << "";
        // Slow mode outlasts the 700 ms timeout set in the slot, which gives Timeout.
        QTest::newRow("slow answer") << int(FakeLibreServer::Mode::Slow) << 0 << int(Error::Timeout)
                                     << "did not answer";
    }
    void libreServerRefusals()
    {
        QFETCH(int, mode);
        QFETCH(int, throttleCount);
        QFETCH(int, expectedCode);
        QFETCH(QString, expectedText);
        FakeLibreServer server;
        QVERIFY(server.listen());
        server.setMode(FakeLibreServer::Mode(mode));
        server.setThrottleCount(throttleCount);
        EngineSettings s = settings();
        s.libreTranslateUrl = server.url();
        // A short timeout keeps the slow row brief; whatever happens with retries, every row must
        // end within 5 s.
        s.requestTimeoutMs = 700;
        auto libre = std::move(createEngine(QStringLiteral("libretranslate"), s)).value();
        QElapsedTimer timer;
        timer.start();
        const auto result = libre->translate({ "en", "es" }, { QStringLiteral("Good morning.") }, {});
        QCOMPARE(int(result.errorCode()), expectedCode);
        QVERIFY(timer.elapsed() < 5000);
        // A successful row must have sent one request per 429 plus the one that was served: 2
        // refusals make 3 requests.
        if (result.ok()) {
            QCOMPARE(*result, QStringList { QStringLiteral("GOOD MORNING.") });
            QCOMPARE(server.translateRequests().size(), throttleCount + 1);
            return;
        }
        QVERIFY2(result.errorMessage().contains(expectedText), qPrintable(result.errorMessage()));
        // Failures must name the server address but must never contain the API key.
        QVERIFY(result.errorMessage().contains(server.url()));
        QVERIFY(!result.errorMessage().contains(s.apiKey));
        // When refusals never stop, the engine gives up after maxRetries retries, so the server
        // sees maxRetries + 1 requests.
        if (throttleCount < 0)
            QCOMPARE(server.translateRequests().size(), s.maxRetries + 1);
    }

    // A 307 or 308 repeats the request, key included, at the new address:
    // followed only on the same server.
    void keyNeverFollowsARedirectToAnotherServer_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("sameServer");
        QTest::newRow("307 to another server") << 307 << false;
        QTest::newRow("308 to another server") << 308 << false;
        QTest::newRow("307 on the same server") << 307 << true;
        QTest::newRow("308 on the same server") << 308 << true;
    }
    void keyNeverFollowsARedirectToAnotherServer()
    {
        QFETCH(int, status);
        QFETCH(bool, sameServer);
        FakeLibreServer first;
        FakeLibreServer elsewhere;
        QVERIFY(first.listen());
        QVERIFY(elsewhere.listen());
        first.setMode(FakeLibreServer::Mode::Redirect);
        // first answers every translate request with the row's status, pointing either to itself
        // or to the other fake server under /moved/translate.
        first.setRedirect(
            status, (sameServer ? first.url() : elsewhere.url()) + QStringLiteral("/moved/translate"));
        EngineSettings s = settings();
        s.libreTranslateUrl = first.url();
        auto libre = std::move(createEngine(QStringLiteral("libretranslate"), s)).value();
        const auto result = libre->translate({ "en", "es" }, { QStringLiteral("Good morning.") }, {});
        // Whatever the outcome, elsewhere must receive no translate request, since that request
        // would carry the key.
        QVERIFY(elsewhere.translateRequests().isEmpty());
        if (sameServer) {
            QVERIFY2(result.ok(), qPrintable(result.errorMessage()));
            QCOMPARE(*result, QStringList { QStringLiteral("GOOD MORNING.") });
            // On the same server, the repeated request must still carry the key.
            QCOMPARE(first.translateRequests().last().value(QLatin1String("api_key")).toString(), s.apiKey);
            return;
        }
        // A redirect to another server fails with a message that names the target and says the
        // redirect was not followed.
        QVERIFY(!result.ok());
        QVERIFY2(result.errorMessage().contains(elsewhere.url()), qPrintable(result.errorMessage()));
        QVERIFY2(
            result.errorMessage().contains(QLatin1String("not followed")), qPrintable(result.errorMessage()));
    }

    void keyEchoedInAnyFormIsScrubbed_data()
    {
        QTest::addColumn<QByteArray>("body");
        // The key holds /, + and =, so its percent-encoded form differs from the raw one; the rows
        // echo it back in different shapes.
        const QString key = QStringLiteral("Sk/Live+Key=0123456789abcXYZ");
        const QByteArray encoded = QUrl::toPercentEncoding(key);
        // Wraps a message in a compact JSON object under the name error.
        auto json = [](const QString &error) {
            return QJsonDocument(QJsonObject { { QStringLiteral("error"), error } })
                .toJson(QJsonDocument::Compact);
        };
        QTest::newRow("as sent") << json(QStringLiteral("Invalid API key: ") + key);
        QTest::newRow("percent-encoded")
            << json(QStringLiteral("bad query api_key=") + QString::fromLatin1(encoded));
        QTest::newRow("percent-encoded, lower-case hex")
            << json(QStringLiteral("bad query api_key=") + QString::fromLatin1(encoded).toLower());
        QTest::newRow("upper-cased") << json(QStringLiteral("INVALID API KEY: ") + key.toUpper());
        QTest::newRow("lower-cased") << json(QStringLiteral("invalid api key: ") + key.toLower());
        // A line break after 14 characters leaves no whole copy of the key, but 8-character pieces
        // of it remain on both sides of the break.
        QTest::newRow("split by a line break")
            << json(QStringLiteral("Invalid API key: ") + key.left(14) + u'\n' + key.mid(14));
        // Not JSON: the message keeps the body's first 200 characters, which
        // cut the key after its first 12.
        QTest::newRow("cut at 200 characters") << (QByteArray(188, 'x') + key.toUtf8() + " is not valid");
        // Escapes where none are needed: every character, or only some.
        QString everyOne;
        QString someOnes;
        // Each character becomes %XX with upper-case hex; someOnes escapes only the characters
        // where i % 3 == 1 and leaves the rest raw.
        for (qsizetype i = 0; i < key.size(); ++i) {
            const QString escaped
                = QStringLiteral("%%1").arg(key.at(i).unicode(), 2, 16, QLatin1Char('0')).toUpper();
            everyOne += escaped;
            someOnes += i % 3 == 1 ? escaped : QString(key.at(i));
        }
        QTest::newRow("every character escaped") << json(QStringLiteral("bad key ") + everyOne);
        QTest::newRow("some characters escaped") << json(QStringLiteral("bad key ") + someOnes);
        // With each % replaced by %25, two rounds of percent-decoding are needed to get back to
        // the key.
        QTest::newRow("escapes escaped again")
            << json(QStringLiteral("bad key ") + QString(someOnes).replace(u'%', QStringLiteral("%25")));
        QString jsonEscaped;
        for (const QChar c : key)
            jsonEscaped += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        QTest::newRow("JSON escapes, not JSON") << ("bad key " + jsonEscaped.toUtf8());
    }
    void keyEchoedInAnyFormIsScrubbed()
    {
        QFETCH(QByteArray, body);
        FakeLibreServer server;
        QVERIFY(server.listen());
        server.setMode(FakeLibreServer::Mode::Forbidden);
        // Every refusal returns the row's body, whatever the request was.
        server.setRefusalBody([body](const QString &) { return body; });
        EngineSettings s = settings();
        s.libreTranslateUrl = server.url();
        s.apiKey = QStringLiteral("Sk/Live+Key=0123456789abcXYZ");
        auto libre = std::move(createEngine(QStringLiteral("libretranslate"), s)).value();
        const auto result = libre->translate({ "en", "es" }, { QStringLiteral("Good morning.") }, {});
        QCOMPARE(result.errorCode(), Error::Server);
        const QString message = result.errorMessage();
        // The server's words are still there, with the key hidden.
        QVERIFY2(message.contains(QLatin1String("(key)")), qPrintable(message));
        // With every escape undone, as often as there are escapes.
        QString unescaped = message;
        // For example, %2F escaped again becomes %252F: the first round gives %2F, the second
        // gives /, and the third changes nothing.
        for (int i = 0; i < 3; ++i)
            unescaped = QUrl::fromPercentEncoding(unescaped.toUtf8());
        static const QRegularExpression jsonEscape(QStringLiteral("\\\\u([0-9a-fA-F]{4})"));
        for (QRegularExpressionMatch m = jsonEscape.match(unescaped); m.hasMatch();
             m = jsonEscape.match(unescaped))
            unescaped.replace(
                m.capturedStart(), m.capturedLength(), QChar(m.captured(1).toUShort(nullptr, 16)));
        // Any 8 consecutive characters of the key, raw or percent-encoded, must be absent from the
        // message and from its decoded form, ignoring case; the 28-character raw key gives 21 such
        // windows.
        for (const QString &form : { s.apiKey, QString::fromLatin1(QUrl::toPercentEncoding(s.apiKey)) }) {
            for (qsizetype at = 0; at + 8 <= form.size(); ++at) {
                QVERIFY2(!message.contains(form.mid(at, 8), Qt::CaseInsensitive), qPrintable(message));
                QVERIFY2(!unescaped.contains(form.mid(at, 8), Qt::CaseInsensitive), qPrintable(message));
            }
        }
    }

    void libreHonoursCharLimitAndSendsKey()
    {
        FakeLibreServer server;
        QVERIFY(server.listen());
        // A 120-character limit forces the 20 dialogue entries into many requests, and the long
        // line alone is more than one request can hold.
        server.setCharLimit(120);
        EngineSettings s = settings();
        s.libreTranslateUrl = server.url();
        auto libre = std::move(createEngine(QStringLiteral("libretranslate"), s)).value();
        QStringList segments = dialogue(20);
        // 19 characters repeated 20 times, less the trailing space, give 379 characters.
        const QString longLine = QStringLiteral("This line is long. ").repeated(20).trimmed();
        segments.append(longLine);
        segments.append(QStringLiteral("<i>Tagged</i> & plain"));
        const auto result = libre->translate({ "en", "es" }, segments, {});
        QVERIFY2(result.ok(), qPrintable(result.errorMessage()));
        QCOMPARE(result->size(), segments.size());
        // The long line must still come back as one entry, upper-cased by the fake server.
        QCOMPARE(result->at(20), longLine.toUpper());
        QCOMPARE(result->at(21), QStringLiteral("<i>TAGGED</i> & PLAIN"));
        const auto requests = server.translateRequests();
        QVERIFY(requests.size() > 5);
        // The q entries of each request must together stay within 120 characters, and every
        // request must carry the key and the source language.
        for (const QJsonObject &request : requests) {
            int total = 0;
            for (const QJsonValue &q : request.value(QLatin1String("q")).toArray())
                total += int(q.toString().size());
            QVERIFY2(total <= 120, qPrintable(QString::number(total)));
            QCOMPARE(request.value(QLatin1String("api_key")).toString(), s.apiKey);
            QCOMPARE(request.value(QLatin1String("source")).toString(), QStringLiteral("en"));
        }
        // Only the tagged entry, which comes last, is sent as html; the plain entries go as text.
        QCOMPARE(requests.last().value(QLatin1String("format")).toString(), QStringLiteral("html"));
        QCOMPARE(requests.first().value(QLatin1String("format")).toString(), QStringLiteral("text"));

        // Languages with a region in the server's code are offered by their ISO code.
        QVERIFY(libre->supports({ "en", "zh" }).value());
        const auto chinese = libre->translate({ "en", "zh" }, { QStringLiteral("Hello") }, {});
        QVERIFY2(chinese.ok(), qPrintable(chinese.errorMessage()));
        // The request for zh must go out with the server's own code, zh-Hans, as its target.
        QCOMPARE(server.translateRequests().last().value(QLatin1String("target")).toString(),
            QStringLiteral("zh-Hans"));
    }
};

DRAVIK_TEST_MAIN_CORE(TestEngineContract)
#include "tst_enginecontract.moc"
