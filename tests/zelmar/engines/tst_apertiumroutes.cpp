/*
 * Checks route planning over Apertium modes: a fixed list of mode names is turned into
 * ApertiumMode values by modesFromNames and handed to ApertiumRoutes. The chain of modes chosen
 * for each language pair is then compared with the expected mode names. Each route is planned
 * twice, once from the list and once from its reverse, and consecutive steps must meet on a common
 * language. Further slots check which names survive as steps at all, and how languagesOf and
 * routesFrom report the languages of one route and every route from one source.
 */
#include "testmain.h"

#include "engine/engines/apertiumroutes.h"

#include <algorithm>

using namespace Dravik::Zelmar;

namespace {

// Mode names as a Debian system with many pairs has them, variants and
// special modes included; the files themselves are not needed to plan routes.
const QStringList fixtureModes {
    "eng-spa",
    "spa-eng",
    "spa-ita",
    "ita-spa",
    "eng-cat",
    "cat-eng",
    "cat-ita",
    "eng-cat_valencia",
    "oc_aran-ca",
    "spa-cat",
    "cat-spa",
    "ro-es",
    "eco-es-fr",
    "eng-hbs",
    "eng-hbs_HR",
    "eng-hbs_SR",
    "hbs-eng",
    "hbs-mkd",
    "hbs-mkd-pretransfer",
    "mkd-hbs_HR",
    "mkd-hbs_SR",
    "mkd-bul",
    "bul-mkd",
    "hbs-slv",
    "slv-hbs",
    "swe-isl",
    "isl-eng",
    "nob-swe",
    "Cyrl-Latn",
};

// Pairs each name with a made-up path under /modes/, because only the name decides the language
// pair; the test never opens the path.
QList<ApertiumMode> modesFor(const QStringList &names)
{
    QList<std::pair<QString, QString>> list;
    for (const QString &name : names)
        list.append({ name, QStringLiteral("/modes/") + name + QStringLiteral(".mode") });
    return modesFromNames(list);
}

// Reduces a route to its mode names so that QCOMPARE can compare and print it as a plain string
// list.
QStringList stepNames(const QList<ApertiumMode> &route)
{
    QStringList names;
    for (const ApertiumMode &step : route)
        names.append(step.name);
    return names;
}

} // namespace

class TestApertiumRoutes : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives the source code, the target code and the expected mode names in order; an
    // empty list means that no route may be found.
    void chooses_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("direct") << "en"
                                << "es" << QStringList { "eng-spa" };
        // Catalan would do as well, and its modes sort first: Spanish is preferred.
        QTest::newRow("tie by pivot order") << "en"
                                            << "it" << QStringList { "eng-spa", "spa-ita" };
        // English reaches Macedonian by eng-hbs and then hbs-mkd; eng-hbs_HR and eng-hbs_SR also
        // end on hbs, but neither is taken as the first step.
        QTest::newRow("through Serbo-Croatian, not a standard of it")
            << "en"
            << "mk" << QStringList { "eng-hbs", "hbs-mkd" };
        QTest::newRow("three steps") << "en"
                                     << "bg" << QStringList { "eng-hbs", "hbs-mkd", "mkd-bul" };
        QTest::newRow("three steps from Swedish") << "sv"
                                                  << "sh" << QStringList { "swe-isl", "isl-eng", "eng-hbs" };
        // Swedish to Macedonian would need swe-isl, isl-eng, eng-hbs and hbs-mkd, which is four
        // steps, so the row expects no route.
        QTest::newRow("four steps are too many") << "sv"
                                                 << "mk" << QStringList {};
        QTest::newRow("Croatian through its variant") << "en"
                                                      << "hr" << QStringList { "eng-hbs_HR" };
        // No fixture mode carries a Bosnian variant, so bs is served by the plain eng-hbs.
        QTest::newRow("Bosnian through the plain mode when it has no variant")
            << "en"
            << "bs" << QStringList { "eng-hbs" };
        QTest::newRow("Serbian read by the Serbo-Croatian mode") << "sr"
                                                                 << "en" << QStringList { "hbs-eng" };
        QTest::newRow("only variants lead back") << "mk"
                                                 << "sr" << QStringList { "mkd-hbs_SR" };
        // ro-es has no reverse mode in the fixture, so Romanian can be left through it but never
        // reached, as the next row expects.
        QTest::newRow("one-way pair, its direction") << "ro"
                                                     << "en" << QStringList { "ro-es", "spa-eng" };
        QTest::newRow("one-way pair, the other direction") << "en"
                                                           << "ro" << QStringList {};
        // oc_aran-ca starts from a variant and no plain Occitan mode exists, so oc has no way to
        // ca.
        QTest::newRow("a source variant is no route") << "oc"
                                                      << "ca" << QStringList {};
        // eco-es-fr has three parts, so it is not taken as an es to fr step.
        QTest::newRow("special modes are no route") << "es"
                                                    << "fr" << QStringList {};
        // no is matched by nob-swe, and the route goes on through Icelandic because the fixture
        // has no Swedish to English mode.
        QTest::newRow("Norwegian is Bokmål") << "no"
                                             << "en" << QStringList { "nob-swe", "swe-isl", "isl-eng" };
        // Identical codes give an empty route rather than a route of zero steps.
        QTest::newRow("same language") << "en"
                                       << "en" << QStringList {};
    }
    // The choice must not depend on the order in which the folder lists its files.
    void chooses()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, steps);
        // Each row is planned once from the fixture order and once from this reversed copy.
        QStringList reversed = fixtureModes;
        std::reverse(reversed.begin(), reversed.end());
        for (const QStringList &names : { fixtureModes, reversed }) {
            const ApertiumRoutes routes(modesFor(names));
            const QList<ApertiumMode> route = routes.route(from, to);
            QCOMPARE(stepNames(route), steps);
            // Step i must end where step i + 1 starts; for example, eng-hbs ends on sh and hbs-mkd
            // starts on sh.
            for (qsizetype i = 0; i + 1 < route.size(); ++i)
                QCOMPARE(route.at(i).targetCode, route.at(i + 1).sourceCode);
        }
    }

    // Every mode that is kept must have exactly one dash, so three-part names such as eco-es-fr
    // and hbs-mkd-pretransfer drop out, and eng-cat_valencia must not appear at all.
    void variantsAreNotStepsOfTheirOwn()
    {
        const QList<ApertiumMode> modes = modesFor(fixtureModes);
        for (const ApertiumMode &mode : modes) {
            QVERIFY2(!mode.name.contains(QStringLiteral("valencia")), qPrintable(mode.name));
            QVERIFY2(mode.name.count(u'-') == 1, qPrintable(mode.name));
        }
        // English to Catalan once, by the plain mode.
        QCOMPARE(std::count_if(modes.begin(), modes.end(),
                     [](const ApertiumMode &m) { return m.sourceCode == "en" && m.targetCode == "ca"; }),
            1);
    }

    void languagesOfARoute()
    {
        const ApertiumRoutes routes(modesFor(fixtureModes));
        // The route from en to bg is eng-hbs, hbs-mkd, mkd-bul, so the expected languages are the
        // first source followed by each step's target: four codes for three steps.
        QCOMPARE(
            ApertiumRoutes::languagesOf(routes.route("en", "bg")), (QStringList { "en", "sh", "mk", "bg" }));
        QVERIFY(ApertiumRoutes::languagesOf({}).isEmpty());
        // routesFrom maps each reachable target code to its route; ro is absent because ro-es runs
        // only one way, and en is not its own target.
        const auto all = routes.routesFrom("en");
        QVERIFY(all.contains("bg"));
        QVERIFY(!all.contains("ro"));
        QVERIFY(!all.contains("en"));
        for (auto it = all.cbegin(); it != all.cend(); ++it)
            QVERIFY(it.value().size() <= ApertiumRoutes::maxSteps);
    }
};

DRAVIK_TEST_MAIN_CORE(TestApertiumRoutes)
#include "tst_apertiumroutes.moc"
