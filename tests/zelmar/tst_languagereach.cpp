/*
 * Checks which target languages the component marks as out of reach of the embedded Apertium
 * engine. offeredLanguages builds parallel code and name lists from the resource store's records,
 * and UnreachableTargets is asked about them; its result holds positions into those lists with one
 * tooltip for each position. Reach is then checked for direct, stepped, same and missing routes.
 * Translate is also run, to see the route named in infoText or the refusal in errorText.
 */
#include "testmain.h"

#include "engine/resourcestore.h"
#include "engine/zelmartranslator.h"

using namespace Dravik;
using namespace Dravik::Zelmar;

namespace {

// Parallel lists: codes.at(i) and names.at(i) come from the same record, and i is the position the
// component reports back.
struct Offered
{
    QStringList codes;
    QStringList names;
    // Gives -1 for a code not in the list, so the tests look up only codes that are expected to be
    // offered; names.at(-1) would be out of range.
    int position(const QString &code) const { return int(codes.indexOf(code)); }
};

// Keeps the store's order and skips only records whose hidden is -1; any other value of hidden
// counts as offered.
Offered offeredLanguages()
{
    Offered offered;
    for (const LanguageRecord &record : ResourceStore::instance().languages()) {
        if (record.hidden != -1) {
            offered.codes.append(record.code);
            offered.names.append(record.englishName);
        }
    }
    return offered;
}

} // namespace

// What the window greys, asked of the component with the Apertium pairs
// installed on this computer.
class TestLanguageReach : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives a source code, targets that must be marked and targets that must stay open;
    // an empty source stands for automatic detection.
    void marksWhatTheEmbeddedEngineCannotReach_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("marked");
        QTest::addColumn<QStringList>("open");
        // mk is open for English although its route goes through sh, as reachNamesTheRoute shows,
        // so a route in steps counts as reachable.
        QTest::newRow("English") << "en" << QStringList { "ru", "ja", "de" }
                                 << QStringList { "en", "es", "it", "mk", "bg", "sl", "hr", "sr" };
        QTest::newRow("automatic detection counts as English")
            << "" << QStringList { "ru", "ja" } << QStringList { "mk", "es" };
        QTest::newRow("Russian") << "ru" << QStringList { "en", "es" } << QStringList { "ru", "uk", "be" };
        QTest::newRow("Romanian") << "ro" << QStringList { "ru" } << QStringList { "en", "es", "it" };
    }
    void marksWhatTheEmbeddedEngineCannotReach()
    {
        QFETCH(QString, source);
        QFETCH(QStringList, marked);
        QFETCH(QStringList, open);
        const Offered offered = offeredLanguages();
        // The positions in every row refer to this list, so its size is pinned.
        QCOMPARE(offered.codes.size(), 57);
        ZelmarTranslator translator;
        const UnreachableLanguages result
            = translator.UnreachableTargets(offered.codes, offered.names, source);
        // With automatic detection the tooltip must say English, so the name is not looked up;
        // offered.position("") would be -1.
        const QString sourceName
            = source.isEmpty() ? QStringLiteral("English") : offered.names.at(offered.position(source));
        for (const QString &code : marked) {
            const int position = offered.position(code);
            QVERIFY2(result.positions.contains(position), qPrintable(code));
            const QString tip = result.tooltips.value(position);
            // Every tooltip names both languages and sends the user to Translation settings.
            QVERIFY2(tip.contains(sourceName) && tip.contains(offered.names.at(position))
                    && tip.contains(QStringLiteral("Translation settings")),
                qPrintable(tip));
        }
        for (const QString &code : open)
            QVERIFY2(!result.positions.contains(offered.position(code)), qPrintable(code));
        // One tooltip per marked position, and none for an open one.
        QCOMPARE(result.tooltips.size(), result.positions.size());
    }

    // A server knows its own pairs: nothing is greyed, and the server is not asked.
    void aServerEngineMarksNothing()
    {
        const Offered offered = offeredLanguages();
        ZelmarTranslator translator;
        // Baseline: with the default engine something is marked for English, so the empty results
        // below come from the engine switch.
        QVERIFY(!translator.UnreachableTargets(offered.codes, offered.names, "en").positions.isEmpty());
        for (const QString &engine : { QStringLiteral("apy"), QStringLiteral("libretranslate") }) {
            // Each engine is set and the component reset before the next query, so the query runs
            // against that engine.
            QVERIFY(translator.translationOptions().setEngine(engine).ok());
            translator.resetEngine();
            QVERIFY(translator.UnreachableTargets(offered.codes, offered.names, "en").positions.isEmpty());
            // A server engine answers Unknown for en to ru, where the embedded engine answers
            // None.
            QCOMPARE(translator.Reach("en", "ru").kind, LanguageReach::Kind::Unknown);
        }
        // Switching back to apertium brings the marking back, so the last server choice does not
        // stick.
        QVERIFY(translator.translationOptions().setEngine(QStringLiteral("apertium")).ok());
        translator.resetEngine();
        QVERIFY(translator.UnreachableTargets(offered.codes, offered.names, "en")
                    .positions.contains(offered.position("ru")));
    }

    // Kinds: Direct for an installed pair, Steps with the middle codes in via(), Same for equal
    // codes, None when there is no route.
    void reachNamesTheRoute()
    {
        ZelmarTranslator translator;
        const LanguageReach mk = translator.Reach("en", "mk");
        QCOMPARE(mk.kind, LanguageReach::Kind::Steps);
        // en to mk has no direct pair here and goes through sh, one step.
        QCOMPARE(mk.via(), QStringList { "sh" });
        QCOMPARE(translator.Reach("en", "es").kind, LanguageReach::Kind::Direct);
        QCOMPARE(translator.Reach("en", "en").kind, LanguageReach::Kind::Same);
        QCOMPARE(translator.Reach("en", "ru").kind, LanguageReach::Kind::None);

        // The user sees the route with the translation, to judge a rough one.
        TranslateRequest request;
        request.text = QStringLiteral("The house is big.");
        request.sourceCode = QStringLiteral("en");
        request.targetCode = QStringLiteral("mk");
        // The result must come from an engine run rather than a stored translation.
        request.noCache = true;
        QVERIFY(!translator.Translate(request).isEmpty());
        QVERIFY2(request.errorText.isEmpty(), qPrintable(request.errorText));
        // infoText gives the whole route in English names joined by ->.
        QVERIFY2(request.infoText.contains(QStringLiteral("English -> Serbo-Croatian -> Macedonian")),
            qPrintable(request.infoText));

        // The end-of-job message of a pair out of reach.
        request.targetCode = QStringLiteral("ru");
        // The same request is reused with only targetCode changed; a pair out of reach gives an
        // empty result and the reason in errorText.
        QVERIFY(translator.Translate(request).isEmpty());
        QVERIFY2(request.errorText.contains(QStringLiteral("English to Russian"))
                && request.errorText.contains(QStringLiteral("Translation settings")),
            qPrintable(request.errorText));
    }
};

DRAVIK_TEST_MAIN_CORE(TestLanguageReach)
#include "tst_languagereach.moc"
