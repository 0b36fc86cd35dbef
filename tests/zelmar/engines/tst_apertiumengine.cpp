/*
 * Tests an Apertium-based translation engine at two levels. First, the pure helpers:
 * ApertiumStream's block encoding, decoding and tidying, and the parsing of mode files. Then
 * ApertiumEngine running real chains. Some chains come from the installed mode files; others come
 * from mode files that writeMode puts in a temporary folder, which run sed or a crashing script
 * instead of Apertium programs. Each engine test builds its own engine from settingsFor, and many
 * expected strings are the exact output of the installed language data. The test main comes from
 * DRAVIK_TEST_MAIN_CORE, so the environment is isolated and there is no GUI application object.
 */
#include "testmain.h"

#include "engine/engines/apertiumengine.h"
#include "engine/engines/apertiummode.h"
#include "engine/engines/apertiumstream.h"
#include "translation/markupspans.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <csignal>

using namespace Dravik;
using namespace Dravik::Zelmar;

namespace {

// System folder of mode files. Every test that uses it needs the real pairs installed, and
// everyInstalledModeTranslates requires more than 50 modes there.
const QString installedModes = QStringLiteral("/usr/share/apertium/modes");

// Engine settings that read mode files from one folder, with every other field left at its
// default. Tests that need a shorter wait set pipelineIdleTimeoutMs again afterwards: 10000 for
// the dependency-mark test, 500 for the silent chain.
EngineSettings settingsFor(const QString &modesDir)
{
    EngineSettings settings;
    settings.apertiumModesDir = modesDir;
    // Loading the largest pairs on a busy machine can take a while.
    settings.pipelineIdleTimeoutMs = 60000;
    return settings;
}

// Writes "<dir>/<name>.mode" holding the command line exactly as given, with no trailing newline.
// A QVERIFY failure here is recorded but only returns from this helper, not from the calling test.
void writeMode(const QString &dir, const QString &name, const QByteArray &commandLine)
{
    QFile file(dir + u'/' + name + QStringLiteral(".mode"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(commandLine);
}

// True when Apertium's own wrapper gives a translation of the text with that mode.
bool apertiumItselfTranslates(const QString &modeName, const QString &text)
{
    // Runs the apertium wrapper with -u and the mode name. Closing the write channel gives it end
    // of input, so it can finish. A timeout, or a wrapper that cannot start, makes waitForFinished
    // false and so the answer false. Only standard output is read, and whitespace alone does not
    // count as a translation.
    QProcess apertium;
    apertium.start(QStringLiteral("apertium"), { QStringLiteral("-u"), modeName });
    apertium.write(text.toUtf8());
    apertium.closeWriteChannel();
    if (!apertium.waitForFinished(60000))
        return false;
    return !apertium.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

class TestApertiumEngine : public QObject
{
    Q_OBJECT
private slots:
    // Rows cover characters the stream format must escape, text that looks like a segment
    // separator, tags with both kinds of line break, and empty segments at both ends of the list.
    void streamRoundTrip_data()
    {
        QTest::addColumn<QStringList>("segments");
        QTest::newRow("plain") << QStringList { QStringLiteral("Hello there.") };
        QTest::newRow("special characters")
            << QStringList { QStringLiteral("a\\b [c] ^d$ e/f @g {h} 5 < 6 > 4") };
        QTest::newRow("tags and lines")
            << QStringList { QStringLiteral("<i>One</i>\n<font color=\"#ff0000\">two</font>"),
                   QStringLiteral("three\r\nfour") };
        QTest::newRow("separator look-alike")
            << QStringList { QStringLiteral("[@0]"), QStringLiteral("@1 x") };
        QTest::newRow("empty pieces") << QStringList { QString(), QStringLiteral("x"), QString() };
    }
    // Without translation, what goes into the stream must come back unchanged.
    void streamRoundTrip()
    {
        QFETCH(QStringList, segments);
        // decodeBlock is given the segment count it must find. An empty optional means the block
        // did not split into exactly that many pieces.
        const QString block = ApertiumStream::encodeBlock(segments);
        const auto back = ApertiumStream::decodeBlock(block, int(segments.size()));
        QVERIFY(back.has_value());
        QCOMPARE(*back, segments);
    }

    void streamRejectsMovedSeparators()
    {
        // For three segments a, b and c the block holds two separators, "[\@0]" and "[\@1]". The
        // first copy swaps their numbers through a temporary X: without X the second replace would
        // turn both into "[\@0]". The second copy drops one separator. Either change must make
        // decoding fail rather than give wrongly split text.
        const QString block
            = ApertiumStream::encodeBlock({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
        QString swapped = block;
        swapped.replace(QStringLiteral("[\\@0]"), QStringLiteral("[\\@X]"))
            .replace(QStringLiteral("[\\@1]"), QStringLiteral("[\\@0]"))
            .replace(QStringLiteral("[\\@X]"), QStringLiteral("[\\@1]"));
        QVERIFY(!ApertiumStream::decodeBlock(swapped, 3).has_value());
        QString lost = block;
        lost.remove(QStringLiteral("[\\@1]"));
        QVERIFY(!ApertiumStream::decodeBlock(lost, 3).has_value());
    }

    // What the chains are seen to send back for what encodeBlock wrote.
    void streamDecodesEngineOutput_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QStringList>("segments");
        // As these rows show, decoding drops the blank "[]" marks, the blanks before a separator,
        // and word-bound "[[...]]" blanks. It also removes one trailing full stop per segment, so
        // a segment that ended in its own stop keeps it: "Hola..[]" gives "Hola.".
        QTest::newRow("plain") << "La casa.[][\\@0]Sí.[]" << QStringList { "La casa", "Sí" };
        QTest::newRow("blank before the sentence break")
            << "123.  [][\\@0]The dom.[]" << QStringList { "123", "The dom" };
        QTest::newRow("word-bound blanks dropped") << "[[t:b:123]]casa.[]" << QStringList { "casa" };
        QTest::newRow("the segment's own stop kept") << "Hola..[]" << QStringList { "Hola." };
    }
    void streamDecodesEngineOutput()
    {
        QFETCH(QString, output);
        QFETCH(QStringList, segments);
        const auto decoded = ApertiumStream::decodeBlock(output, int(segments.size()));
        QVERIFY(decoded.has_value());
        QCOMPARE(*decoded, segments);
    }

    void tidy_data()
    {
        // tidy takes the source and the raw translation. It removes the engine's '*', '#' and '@'
        // marks and analysis tags like "<prn>", trims and collapses spaces, and strips spaces
        // inside tags. A mark stays only where the source has the same token. In the row with "#
        // Come on", the standalone "#" and "#1" stay, while "#ir" loses its mark because "#go" is
        // not in the source.
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("translation");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unknown marks") << "Zorblax came"
                                       << "*Zorblax #vino @aqui"
                                       << "Zorblax vino aqui";
        QTest::newRow("user's own marks stay") << "Press #1 or *2"
                                               << "Prensa #1 o *2"
                                               << "Prensa #1 o *2";
        QTest::newRow("dropped-word spaces") << "I will see you\nlater"
                                             << " Te  veré \n más tarde "
                                             << "Te veré\nmás tarde";
        QTest::newRow("space inside tags") << "<i>Can you</i>"
                                           << "<i> Puedes </i>"
                                           << "<i>Puedes</i>";
        // What the chains give for words they cannot generate or transfer.
        QTest::newRow("analysis tag with its mark") << "Vas-y."
                                                    << "Vas-#<prn>."
                                                    << "Vas-.";
        QTest::newRow("analysis tags without mark") << "Vas-y, allez-y."
                                                    << "Vas-<prn><adv>, id-<prn>."
                                                    << "Vas-, id-.";
        QTest::newRow("marks when the source has the characters") << "# Come on, go! # Mail me@home #1"
                                                                  << "# Vamos, #ir! # @Correo me@casa #1"
                                                                  << "# Vamos, ir! # Correo me@casa #1";
        QTest::newRow("user's hashtag, handle and stars stay") << "#love it, @anna *sigh*"
                                                               << "#love lo, @anna *suspiro*"
                                                               << "#love lo, @anna *suspiro*";
        QTest::newRow("user's tags stay") << "<b>Hi</b> <u>you</u>"
                                          << "<b>Hola</b> <u>tú</u>"
                                          << "<b>Hola</b> <u>tú</u>";
    }
    void tidy()
    {
        QFETCH(QString, source);
        QFETCH(QString, translation);
        QFETCH(QString, expected);
        QCOMPARE(ApertiumStream::tidy(source, translation), expected);
    }

    void parsesModeFile()
    {
        // Quotes are removed from paths, each program gets -z right after its name, "$2" is
        // dropped and "$1" becomes -n, as the expected lists show.
        const auto programs = parseModeCommands(QStringLiteral(
            "lt-proc '/a b/x.automorf.bin' | apertium-tagger -g $2 \"/p/x.prob\" | lt-proc $1 /g.bin"));
        QVERIFY(programs.ok());
        const QList<QStringList> expected {
            { "lt-proc", "-z", "/a b/x.automorf.bin" },
            { "apertium-tagger", "-z", "-g", "/p/x.prob" },
            { "lt-proc", "-z", "-n", "/g.bin" },
        };
        QCOMPARE(*programs, expected);
        // An unclosed quote is reported as Error::Damaged instead of producing a partly parsed
        // list.
        QCOMPARE(parseModeCommands(QStringLiteral("lt-proc 'unclosed")).errorCode(), Error::Damaged);

        // The dependency marks cg-proc may write are taken out before apertium-pretransfer reads them.
        const auto tagged = parseModeCommands(QStringLiteral(
            "lt-proc -w /a.bin | cg-proc -w -1 /b.rlx.bin | apertium-pretransfer | lt-proc -b /c.bin"));
        QVERIFY(tagged.ok());
        QCOMPARE(tagged->size(), 5);
        QCOMPARE(tagged->at(1).first(), QStringLiteral("cg-proc"));
        QCOMPARE(tagged->at(2).first(), QStringLiteral("perl"));
        QCOMPARE(tagged->at(3), (QStringList { "apertium-pretransfer", "-z" }));
    }

    // The Serbo-Croatian to Macedonian grammar writes dependency marks on
    // ordinary phrases; the chain must still answer, promptly and in Cyrillic.
    void dependencyMarksDoNotStallTheChain_data()
    {
        QTest::addColumn<QString>("to");
        QTest::newRow("Macedonian") << "mk";
        QTest::newRow("Bulgarian") << "bg";
    }
    void dependencyMarksDoNotStallTheChain()
    {
        QFETCH(QString, to);
        // A ten-second idle limit makes a stalled chain fail within ten seconds instead of the
        // default sixty used elsewhere.
        EngineSettings settings = settingsFor(installedModes);
        settings.pipelineIdleTimeoutMs = 10000;
        ApertiumEngine engine(settings);
        const QStringList segments { QStringLiteral("The wooden chair."), QStringLiteral("wooden chair"),
            QStringLiteral("<i>The old wooden chair is in the house.</i>") };
        const auto result = engine.translate({ "en", to }, segments, {});
        QVERIFY2(result.ok(), qPrintable(result.errorMessage()));
        QCOMPARE(result->size(), segments.size());
        // Every segment must contain at least one Cyrillic character (U+0400 to U+04FF), which
        // shows the chain produced target text for each of them. The italic segment must also keep
        // its tags at both ends.
        for (const QString &translated : *result)
            QVERIFY2(translated.contains(QRegularExpression(QStringLiteral("[\\x{0400}-\\x{04FF}]"))),
                qPrintable(translated));
        QVERIFY(result->at(2).startsWith(QStringLiteral("<i>"))
            && result->at(2).endsWith(QStringLiteral("</i>")));
    }

    void findsInstalledPairsWithoutVariants()
    {
        ApertiumEngine engine(settingsFor(installedModes));
        const auto pairs = engine.pairs();
        QVERIFY2(pairs.ok(), qPrintable(pairs.errorMessage()));
        QVERIFY(pairs->contains(LanguagePair { "en", "es" }));
        QVERIFY(pairs->contains(LanguagePair { "es", "en" }));
        QVERIFY(pairs->contains(LanguagePair { "es", "pt" }));
        QVERIFY(pairs->contains(LanguagePair { "en", "gl" }));
        // en-ca may exist as several mode files. Counting it exactly once, and checking that every
        // code has two letters, shows that the pair list has one entry per direction.
        QCOMPARE(pairs->count(LanguagePair { "en", "ca" }), 1);
        for (const LanguagePair &pair : *pairs) {
            QCOMPARE(pair.from.size(), 2);
            QCOMPARE(pair.to.size(), 2);
        }
    }

    void translatesWithUnknownWordsUnmarked()
    {
        ApertiumEngine engine(settingsFor(installedModes));
        // "Zorblax" is unknown to the dictionaries. It must come back as written, and no '*', '#'
        // or '@' mark may remain in either result.
        const auto result = engine.translate({ "en", "es" },
            { QStringLiteral("Zorblax and Quintrell ate the flurbish cake."),
                QStringLiteral("The house is big.") },
            {});
        QVERIFY2(result.ok(), qPrintable(result.errorMessage()));
        QCOMPARE(result->size(), 2);
        QVERIFY2(result->at(0).contains(QStringLiteral("Zorblax")), qPrintable(result->at(0)));
        for (const QString &text : *result) {
            QVERIFY2(!text.contains(u'*') && !text.contains(u'#') && !text.contains(u'@'), qPrintable(text));
        }
        QCOMPARE(result->at(1), QStringLiteral("La casa es grande."));
    }

    // Every installed mode runs through our own reading of its mode file. Each
    // gets an engine of its own, so no more than one chain is loaded at a time.
    void everyInstalledModeTranslates()
    {
        // One sample sentence per source language. A source with no entry here is translated from
        // the single word "casa".
        const QHash<QString, QString> samples {
            { "en", "The house is big." },
            { "es", "La casa es grande." },
            { "ca", "La casa és gran." },
            { "gl", "A casa é grande." },
            { "it", "La casa è grande." },
            { "pt", "A casa é grande." },
            { "fr", "La maison est grande." },
            { "ro", "Casa este mare." },
            { "sh", "Kuća je velika." },
            { "mk", "Куќата е голема." },
            { "ru", "Дом большой." },
            { "sv", "Huset är stort." },
            { "da", "Huset er stort." },
            { "no", "Huset er stort." },
            { "nl", "Het huis is groot." },
        };
        // Several mode entries can share one mode file. The set is keyed by path, so each file is
        // run once.
        QSet<QString> done;
        const QList<ApertiumMode> modes = findApertiumModes(installedModes);
        QVERIFY(modes.size() > 50);
        for (const ApertiumMode &mode : modes) {
            if (done.contains(mode.path))
                continue;
            done.insert(mode.path);
            ApertiumEngine engine(settingsFor(installedModes));
            const LanguagePair pair { mode.sourceCode, mode.targetCode };
            // A route lists its languages from start to end, so size 2 means a direct, one-step
            // pair.
            QCOMPARE(engine.offlineRoute(pair)->size(), 2);
            const QString sample = samples.value(pair.from, QStringLiteral("casa"));
            const auto result
                = engine.translate(pair, { sample, QStringLiteral("<i>%1</i>").arg(sample) }, {});
            const QString label = mode.name;
            // A failure is tolerated only when the apertium wrapper also fails on the same sample.
            // A failure of the engine alone still fails the test below.
            if (!result.ok() && !apertiumItselfTranslates(mode.name, sample)) {
                // The package is broken (rus-bel's tagger crashes on Debian 12): our reading is not at fault.
                qWarning("%s does not run with apertium itself either: %s", qPrintable(label),
                    qPrintable(result.errorMessage()));
                continue;
            }
            QVERIFY2(result.ok(), qPrintable(label + u' ' + result.errorMessage()));
            QCOMPARE(result->size(), 2);
            QVERIFY2(!result->at(0).trimmed().isEmpty() && !result->at(0).contains(u'*'),
                qPrintable(label + u' ' + result->at(0)));
            // Some pairs read a sentence a little differently after a tag; the tags must come back around it.
            const QString tagged = result->at(1);
            // Longer than 7 characters means something stands between "<i>" (3 characters) and
            // "</i>" (4 characters).
            QVERIFY2(tagged.startsWith(QStringLiteral("<i>")) && tagged.endsWith(QStringLiteral("</i>"))
                    && tagged.size() > 7,
                qPrintable(label + u' ' + tagged));
        }
    }

    // Override blocks and tags come back byte for byte and where they stood
    // among the words, on one-step and multi-step routes alike.
    void overrideBlocksKeepTheirPlace_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("en-es, one step") << "en"
                                         << "es";
        QTest::newRow("en-it, two steps") << "en"
                                          << "it";
        QTest::newRow("en-mk, two steps") << "en"
                                          << "mk";
    }
    void overrideBlocksKeepTheirPlace()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        // The segments mix HTML tags with brace-delimited override blocks, including one with a
        // drawing, one with a line break between two blocks, and one with blocks at both ends.
        const QStringList segments {
            QStringLiteral(R"(<font color="red">The red house</font> {\move(1,2,3,4)}and the dog)"),
            QStringLiteral(R"({\fade(255,0,0)}Where is the dog?{\clip(1,m 50 0 l 100 0)})"),
            QStringLiteral(R"({\an8}I see the city.)"
                           "\n"
                           R"({\bord-3.7\blur3}The window is open.)"),
            QStringLiteral(R"({\pos(142,120)}{\p1}m 0 0 l 100 0 100 100{\p0}The door is closed.)"),
        };
        ApertiumEngine engine(settingsFor(installedModes));
        const auto result = engine.translate({ from, to }, segments, {});
        QVERIFY2(result.ok(), qPrintable(result.errorMessage()));
        QCOMPARE(result->size(), segments.size());
        for (qsizetype k = 0; k < segments.size(); ++k) {
            const QString &source = segments.at(k);
            const QString &translated = result->at(k);
            // The runs between the markup: each that held words still does.
            const auto pieces = [](const QString &text) {
                QStringList markup;
                QList<bool> wordy;
                qsizetype at = 0;
                auto addText = [&](qsizetype end) {
                    const QStringView part = QStringView(text).mid(at, end - at);
                    wordy << std::any_of(part.begin(), part.end(), [](QChar c) { return c.isLetter(); });
                };
                for (const Translation::MarkupSpan &span : Translation::markupSpans(text)) {
                    addText(span.start);
                    markup << text.mid(span.start, span.length);
                    at = span.start + span.length;
                }
                addText(text.size());
                return std::make_pair(markup, wordy);
            };
            const auto [sourceMarkup, sourceWords] = pieces(source);
            const auto [markup, words] = pieces(translated);
            QVERIFY2(markup == sourceMarkup, qPrintable(translated));
            QVERIFY2(words == sourceWords, qPrintable(translated));
            // Line breaks inside a segment must survive translation in the same number.
            QCOMPARE(translated.count(u'\n'), source.count(u'\n'));
        }
    }

    // Marks of words the chains could not generate or transfer never reach
    // the text, also when the text has '#' and '@' of its own.
    void engineMarksAreTakenOut()
    {
        ApertiumEngine engine(settingsFor(installedModes));
        // French to Spanish leaves "Vas-y" partly untranslated with analysis tags. The second
        // segment adds the user's own leading and trailing '#' and an "@home" that must survive
        // the tidying.
        const auto result = engine.translate(
            { "fr", "es" }, { QStringLiteral("Vas-y."), QStringLiteral("# Vas-y, mon ami@home ! #") }, {});
        QVERIFY2(result.ok(), qPrintable(result.errorMessage()));
        QVERIFY2(result->at(0).startsWith(QStringLiteral("Vas-")) && !result->at(0).contains(u'<')
                && !result->at(0).contains(u'#'),
            qPrintable(result->at(0)));
        QVERIFY2(!result->at(1).contains(u'<') && result->at(1).startsWith(QStringLiteral("# "))
                && result->at(1).endsWith(QStringLiteral(" #"))
                && result->at(1).contains(QStringLiteral("@home")),
            qPrintable(result->at(1)));
    }

    // A desktop language whose locale is not generated must not stop the
    // engine's programs, on a direct pair or a route.
    void runsUnderAMissingLocale()
    {
        // The old values are kept so the environment can be restored before any check runs. A
        // failed check therefore does not leave the made-up locale set for later tests. LC_ALL is
        // unset again if it was unset before.
        const QByteArray oldLang = qgetenv("LANG");
        const QByteArray oldAll = qgetenv("LC_ALL");
        qputenv("LANG", "tt_TT.UTF-8");
        qputenv("LC_ALL", "tt_TT.UTF-8");
        ApertiumEngine engine(settingsFor(installedModes));
        // en-eo is tried as a direct pair and en-it as a route, so both ways of starting the
        // engine's programs meet the bad locale.
        const auto direct = engine.translate({ "en", "eo" }, { QStringLiteral("The house is big.") }, {});
        const auto route = engine.translate({ "en", "it" }, { QStringLiteral("The house is big.") }, {});
        qputenv("LANG", oldLang);
        if (oldAll.isNull())
            qunsetenv("LC_ALL");
        else
            qputenv("LC_ALL", oldAll);
        QVERIFY2(direct.ok(), qPrintable(direct.errorMessage()));
        QVERIFY2(route.ok(), qPrintable(route.errorMessage()));
        QCOMPARE(route->first(), QStringLiteral("La casa è grande."));
    }

    void pivotsThroughSpanishAndSaysSo()
    {
        ApertiumEngine engine(settingsFor(installedModes));
        // en-it is not an installed pair, but supports() still says yes because a route exists.
        // The info callback must receive exactly one note naming the whole route.
        QVERIFY(!engine.pairs()->contains(LanguagePair { "en", "it" }));
        QVERIFY(engine.supports({ "en", "it" }).value());
        QStringList notes;
        TranslateControl control;
        control.info = [&](const QString &note) { notes.append(note); };
        const auto result
            = engine.translate({ "en", "it" }, { QStringLiteral("The house is big.") }, control);
        QVERIFY2(result.ok(), qPrintable(result.errorMessage()));
        QCOMPARE(result->first(), QStringLiteral("La casa è grande."));
        QCOMPARE(notes.size(), 1);
        QVERIFY2(notes.first().contains(QStringLiteral("English -> Spanish -> Italian")),
            qPrintable(notes.first()));
    }

    // Three chains streaming into one another must give each segment exactly
    // what it gets when translated on its own, tags and line breaks kept.
    void longRouteKeepsSegmentsApart()
    {
        ApertiumEngine engine(settingsFor(installedModes));
        // The route lists four languages, so the text passes through three chains that stream into
        // one another.
        QCOMPARE(*engine.offlineRoute({ "en", "bg" }), (QStringList { "en", "sh", "mk", "bg" }));
        const QStringList phrases { QStringLiteral("The house is big."),
            QStringLiteral("<i>Where is the dog?</i>"),
            QStringLiteral("The window is open.\nThe door is closed."),
            QStringLiteral("- Yes.\n- <b>No!</b>"), QStringLiteral("I see the city and the river."),
            QStringLiteral("123") };
        QStringList segments;
        // 150 segments cycle through the six phrases, so segment i holds phrase i % 6. For
        // example, segments 1, 7, 13 and so on are all the italic question.
        for (int i = 0; i < 150; ++i)
            segments.append(phrases.at(i % phrases.size()));
        QStringList notes;
        TranslateControl control;
        control.info = [&](const QString &note) { notes.append(note); };
        const auto all = engine.translate({ "en", "bg" }, segments, control);
        QVERIFY2(all.ok(), qPrintable(all.errorMessage()));
        QCOMPARE(all->size(), segments.size());
        QVERIFY2(
            notes.value(0).contains(QStringLiteral("English -> Serbo-Croatian -> Macedonian -> Bulgarian")),
            qPrintable(notes.value(0)));
        // Each phrase translated alone must equal every copy of it in the long batch. Any text
        // shifted across a separator somewhere in the three chains would break this.
        for (qsizetype p = 0; p < phrases.size(); ++p) {
            const auto alone = engine.translate({ "en", "bg" }, { phrases.at(p) }, {});
            QVERIFY2(alone.ok(), qPrintable(alone.errorMessage()));
            for (qsizetype i = p; i < segments.size(); i += phrases.size())
                QCOMPARE(all->at(i), alone->first());
        }
        QVERIFY2(all->at(1).startsWith(QStringLiteral("<i>")) && all->at(1).endsWith(QStringLiteral("</i>")),
            qPrintable(all->at(1)));
        QCOMPARE(all->at(2).count(u'\n'), 1);
        QVERIFY2(all->at(3).contains(QStringLiteral("\n- <b>")), qPrintable(all->at(3)));
        QCOMPARE(all->at(5), QStringLiteral("123"));
        QVERIFY2(all->at(0).contains(QRegularExpression(QStringLiteral("[\\x{0400}-\\x{04FF}]"))),
            qPrintable(all->at(0)));
    }

    void reportsUnsupportedPairAndMissingEngine()
    {
        ApertiumEngine engine(settingsFor(installedModes));
        // The error names both languages and points to the server engine. offlineRoute answers
        // with an empty list rather than no value, so "no route" is a definite answer.
        const auto unsupported = engine.translate({ "en", "ja" }, { QStringLiteral("Hello") }, {});
        QCOMPARE(unsupported.errorCode(), Error::Unsupported);
        QVERIFY2(unsupported.errorMessage().contains(QStringLiteral("English to Japanese"))
                && unsupported.errorMessage().contains(QStringLiteral("server engine")),
            qPrintable(unsupported.errorMessage()));
        QCOMPARE(engine.offlineRoute({ "en", "ja" }), std::optional<QStringList>(QStringList()));

        QTemporaryDir empty;
        // An empty modes folder gives EngineMissing both when translating and when listing pairs.
        ApertiumEngine missing(settingsFor(empty.path()));
        QCOMPARE(missing.translate({ "en", "es" }, { QStringLiteral("Hello") }, {}).errorCode(),
            Error::EngineMissing);
        QCOMPARE(missing.pairs().errorCode(), Error::EngineMissing);
    }

    void restartsADeadPipeline()
    {
        ApertiumEngine engine(settingsFor(installedModes));
        QVERIFY(engine.translate({ "en", "es" }, { QStringLiteral("Good morning.") }, {}).ok());
        // pipelineProcessIds returns the process ids of the running chain. More than three are
        // required so that the middle one, at index size / 2 (for example 2 of 5), is not at
        // either end.
        const QList<qint64> before = engine.pipelineProcessIds({ "en", "es" });
        QVERIFY(before.size() > 3);
        // Kill a program in the middle of the chain, as a crash would.
        QCOMPARE(::kill(pid_t(before.at(before.size() / 2)), SIGKILL), 0);
        // A short wait lets the killed program actually die before the next call reaches the
        // chain.
        QTest::qWait(100);
        const auto again = engine.translate({ "en", "es" }, { QStringLiteral("The house is big.") }, {});
        QVERIFY2(again.ok(), qPrintable(again.errorMessage()));
        QCOMPARE(again->first(), QStringLiteral("La casa es grande."));
        // The restarted chain must be made of new processes, not the ones found before.
        QVERIFY(engine.pipelineProcessIds({ "en", "es" }) != before);
    }

    // Debian's Russian to Ukrainian tagger crashes on some sentences, with
    // apertium itself too: the error names the program and the step, and the
    // next call gets a fresh chain.
    void crashingTaggerIsReportedAndTheChainRestarts()
    {
        ApertiumEngine engine(settingsFor(installedModes));
        const QString crashing = QStringLiteral("Дом большой.");
        // The test is skipped, not failed, when the wrapper now translates the sample, because
        // there is then no crash left to provoke.
        if (apertiumItselfTranslates(QStringLiteral("rus-ukr"), crashing))
            QSKIP("this rus-ukr package no longer crashes on the sample");
        const auto failed = engine.translate({ "ru", "uk" }, { crashing }, {});
        // A crash is reported as EngineMissing, and the message names the program and the route
        // step. The next call must then work on a new chain.
        QCOMPARE(failed.errorCode(), Error::EngineMissing);
        QVERIFY2(failed.errorMessage().contains(QStringLiteral("apertium-tagger crashed"))
                && failed.errorMessage().contains(QStringLiteral("step rus-ukr")),
            qPrintable(failed.errorMessage()));
        const auto next = engine.translate({ "ru", "uk" }, { QStringLiteral("Я вижу город и реку.") }, {});
        QVERIFY2(next.ok(), qPrintable(next.errorMessage()));
        QCOMPARE(next->first(), QStringLiteral("Я бачу город і ріку."));
    }

    // A program that dies closes its output first, so the program after it
    // can end on that and be noticed earlier; the one that failed is blamed.
    void theProgramThatFailedIsBlamedNotTheOneAfterIt()
    {
        QTemporaryDir dir;
        const QString crasher = dir.filePath(QStringLiteral("crasher"));
        {
            QFile script(crasher);
            QVERIFY(script.open(QIODevice::WriteOnly));
            // The script turns off core files, closes its standard output, waits 0.1 s and then
            // kills itself with SIGSEGV. The sed after it therefore sees end of input first and
            // exits before the crash. The engine must still name the script.
            script.write("#!/bin/sh\nulimit -c 0\nexec 1>&-\nsleep 0.1\nkill -SEGV $$\n");
        }
        QVERIFY(QFile::setPermissions(crasher, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        writeMode(dir.path(), QStringLiteral("en-es"), crasher.toUtf8() + " | sed -u -n p");
        ApertiumEngine engine(settingsFor(dir.path()));
        const auto failed = engine.translate({ "en", "es" }, { QStringLiteral("Hello") }, {});
        QCOMPARE(failed.errorCode(), Error::EngineMissing);
        QVERIFY2(failed.errorMessage().contains(QStringLiteral("crasher crashed")),
            qPrintable(failed.errorMessage()));
    }

    void cancelStopsPromptlyAndLeavesNoStaleAnswer_data()
    {
        QTest::addColumn<QString>("to");
        // chains is the number of steps on the route. The expected strings are the exact output of
        // the installed data, partly untranslated words included.
        QTest::addColumn<int>("chains");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("expected");
        QTest::newRow("direct") << "es" << 1 << "The house is big."
                                << "La casa es grande.";
        QTest::newRow("route of two steps") << "mk" << 2 << "Where is the dog?"
                                            << "Каде и the пес?";
    }
    // A cancel stops every chain of the route at once, and the next call starts them afresh.
    void cancelStopsPromptlyAndLeavesNoStaleAnswer()
    {
        QFETCH(QString, to);
        QFETCH(int, chains);
        QFETCH(QString, check);
        QFETCH(QString, expected);
        const LanguagePair pair { QStringLiteral("en"), to };
        ApertiumEngine engine(settingsFor(installedModes));
        // 3000 segments are far more than can finish before the cancel, so the cancel arrives
        // while the chains are busy.
        QStringList many;
        for (int i = 0; i < 3000; ++i)
            many.append(QStringLiteral("Entry %1: the children are playing in the garden.").arg(i));
        TranslateControl control;
        int lastDone = 0;
        QList<qint64> running;
        QElapsedTimer sinceCancel;
        // The pids are captured on the first progress report, while the chains are certainly
        // running.
        control.progress = [&](int done, int) {
            lastDone = done;
            if (running.isEmpty())
                running = engine.pipelineProcessIds(pair);
        };
        // Nothing is cancelled until some progress has been reported. From then on every call
        // returns true, and the timer measures how long the engine takes to give up.
        control.cancelled = [&] {
            if (lastDone > 0 && !sinceCancel.isValid())
                sinceCancel.start();
            return sinceCancel.isValid();
        };
        const auto cancelled = engine.translate(pair, many, control);
        QCOMPARE(cancelled.errorCode(), Error::Cancelled);
        QVERIFY(lastDone < many.size());
        QVERIFY2(sinceCancel.elapsed() < 1000, qPrintable(QString::number(sinceCancel.elapsed())));
        // Each chain must have had at least three programs. Signal 0 only checks that a process
        // exists, so a non-zero result for each pid means every recorded program is gone.
        QVERIFY(running.size() >= 3 * chains);
        for (qint64 pid : std::as_const(running))
            QVERIFY2(::kill(pid_t(pid), 0) != 0, qPrintable(QString::number(pid)));
        QVERIFY(engine.pipelineProcessIds(pair).isEmpty());

        // The next call on the same engine must give exactly the expected answer for its own text,
        // not output left over from the cancelled batch.
        const auto next = engine.translate(pair, { check }, {});
        QVERIFY2(next.ok(), qPrintable(next.errorMessage()));
        QCOMPARE(*next, QStringList { expected });
    }

    // A chain that loses the separators between segments must not shift text
    // from one segment to another: the batch is redone one segment at a time.
    void fallsBackWhenSeparatorsAreLost()
    {
        QTemporaryDir dir;
        // This sed chain copies its input but deletes every "[\@N]" separator. Decoding the block
        // then fails, and because sed translates nothing, redoing the batch one segment at a time
        // must return the input unchanged.
        writeMode(dir.path(), QStringLiteral("en-es"), "sed -u 's/\\[\\\\@[0-9]*\\]//g'");
        ApertiumEngine engine(settingsFor(dir.path()));
        const QStringList segments { QStringLiteral("one"), QStringLiteral("two\nlines"),
            QStringLiteral("three") };
        const auto result = engine.translate({ "en", "es" }, segments, {});
        QVERIFY2(result.ok(), qPrintable(result.errorMessage()));
        QCOMPARE(*result, segments);
    }

    void silentChainTimesOut()
    {
        QTemporaryDir dir;
        // sed -n with "d" reads everything and never answers.
        writeMode(dir.path(), QStringLiteral("en-es"), "sed -u -n d");
        EngineSettings settings = settingsFor(dir.path());
        // A 500 ms idle limit must end the call with a Timeout well within five seconds. The
        // message names the step and the route, and the chain's processes are cleared.
        settings.pipelineIdleTimeoutMs = 500;
        ApertiumEngine engine(settings);
        QElapsedTimer timer;
        timer.start();
        const auto result = engine.translate({ "en", "es" }, { QStringLiteral("Hello") }, {});
        QCOMPARE(result.errorCode(), Error::Timeout);
        QVERIFY2(result.errorMessage().contains(QStringLiteral("step en-es of the route English -> Spanish")),
            qPrintable(result.errorMessage()));
        QVERIFY(timer.elapsed() < 5000);
        QVERIFY(engine.pipelineProcessIds({ "en", "es" }).isEmpty());
    }

    void chainThatCannotRunIsAnError()
    {
        QTemporaryDir dir;
        // Two ways a chain cannot run: a program that exists but whose data file does not, and a
        // program that is not found. Both are EngineMissing, and each message names the missing
        // path or program.
        writeMode(dir.path(), QStringLiteral("en-es"), "lt-proc /nonexistent/en-es.automorf.bin");
        writeMode(dir.path(), QStringLiteral("es-en"), "dravik-no-such-program /x.bin");
        ApertiumEngine engine(settingsFor(dir.path()));
        const auto broken = engine.translate({ "en", "es" }, { QStringLiteral("Hello") }, {});
        QCOMPARE(broken.errorCode(), Error::EngineMissing);
        QVERIFY2(broken.errorMessage().contains(QStringLiteral("/nonexistent/en-es.automorf.bin")),
            qPrintable(broken.errorMessage()));
        const auto missing = engine.translate({ "es", "en" }, { QStringLiteral("Hola") }, {});
        QCOMPARE(missing.errorCode(), Error::EngineMissing);
        QVERIFY(missing.errorMessage().contains(QStringLiteral("dravik-no-such-program")));
    }
};

// Core test main: the environment is isolated and a QCoreApplication is created, with no widgets.
DRAVIK_TEST_MAIN_CORE(TestApertiumEngine)
#include "tst_apertiumengine.moc"
