/*
 * Checks LanguageTable and LanguageSelection. A table is built from parsed records and exposes
 * only its visible records as numbered positions. The selection keeps a source and a list of
 * targets by position and builds the window title and stored values from them. detectionSample
 * gathers text lines for language detection.
 */
#include "testmain.h"
#include "translation/languageselection.h"

using namespace Dravik::Translation;

namespace {

// Five record texts go in: "broken" fails to parse and is skipped, and Klingon, with -1 in its
// fifth field, is kept as a record but gets no position. That leaves four records and three
// positions: English, Spanish, German.
LanguageTable smallTable()
{
    const QStringList texts { QStringLiteral("English;en;0;115;0;"), QStringLiteral("Klingon;tlh;0;0;-1;"),
        QStringLiteral("Spanish;es;0;150;0;Español"), QStringLiteral("broken"),
        QStringLiteral("German;de;0;120;0;") };
    QList<LanguageRecord> records;
    for (const QString &text : texts) {
        if (auto record = parseLanguageRecord(text))
            records << *record;
    }
    return LanguageTable(records);
}

} // namespace

class TestLanguageSelection : public QObject
{
    Q_OBJECT
private slots:
    void recordsAndPositions()
    {
        const LanguageTable table = smallTable();
        QCOMPARE(table.records().size(), 4); // the broken text gives no record
        QCOMPARE(table.positionCount(), 3); // the hidden one is not offered
        QCOMPARE(table.atPosition(1).englishName, QStringLiteral("Spanish"));
        QCOMPARE(table.atPosition(1).altName, QStringLiteral("Español"));
        QCOMPARE(table.atPosition(1).flagPictureId, 150);
        // Position 2 (German) maps to record 3, because the hidden Klingon still takes record
        // index 1.
        QCOMPARE(table.recordOfPosition(2), 3);
        // Code lookup ignores case ("DE" finds de), and a name search finds "german". A hidden
        // record's code gives no position.
        QCOMPARE(table.positionOfCode(QStringLiteral("DE")), std::optional<int>(2));
        QCOMPARE(table.findPosition(QStringLiteral("german")), std::optional<int>(2));
        QVERIFY(!table.positionOfCode(QStringLiteral("tlh")));
    }

    void targetsAndTitle()
    {
        const LanguageTable table = smallTable();
        // The selection is sized by the position count, so position 7 later falls outside it and
        // is ignored.
        LanguageSelection selection(table.positionCount());
        selection.chooseSource(0);
        // With no target chosen, the title shows the given placeholder in upper case after the
        // source name.
        QCOMPARE(selection.windowTitle("Dravik", table, "auto", "Select language"),
            QStringLiteral("Dravik  [English -> <SELECT LANGUAGE>]"));
        selection.chooseTarget(2);
        selection.chooseTarget(1); // plain mode: replaces
        QCOMPARE(selection.targets(), QList<int> { 1 });
        // In multiple mode, choosing a target adds it or, if it is already chosen, removes it. In
        // plain mode a choice replaces the single target.
        selection.setMultiple(true);
        selection.chooseTarget(2);
        QCOMPARE(selection.windowTitle("Dravik", table, "auto", "x"),
            QStringLiteral("Dravik  [English -> Spanish, German]"));
        selection.chooseTarget(1); // multiple mode: toggles off
        QCOMPARE(selection.targets(), QList<int> { 2 });
        selection.chooseTarget(7); // no such position
        QCOMPARE(selection.targets(), QList<int> { 2 });
        selection.setAutoDetect(true);
        // Under auto-detect the source code is empty and the title uses the auto text in place of
        // the source name. Switching auto-detect off brings back the chosen source's code.
        QCOMPARE(selection.sourceCode(table), QString());
        QCOMPARE(selection.windowTitle("Dravik", table, "Auto detect", "x"),
            QStringLiteral("Dravik  [Auto detect -> German]"));
        selection.setAutoDetect(false);
        QCOMPARE(selection.sourceCode(table), QStringLiteral("en"));
        selection.setTargets({ 2, 0 });
        // The stored value lists positions in ascending order, whatever order they were set in.
        QCOMPARE(selection.multipleTargetsValue("|"), QStringLiteral("0|2"));
    }

    void detectionSampleStopsPastHundredCharacters()
    {
        // Two 60-character text lines already pass 100 characters, so the sample stops after the
        // second and "never reached" is not read. Each taken line is followed by a space, and
        // lines the predicate rejects are skipped.
        const QString longLine(60, QLatin1Char('a'));
        const QStringList lines { QStringLiteral("1"), QStringLiteral("00:00:01,000 --> 00:00:02,000"),
            longLine, QStringLiteral("2"), longLine, QStringLiteral("never reached") };
        const auto isText = [](const QString &line) { return !line.isEmpty() && !line.at(0).isDigit(); };
        QCOMPARE(detectionSample(lines, isText), longLine + QLatin1Char(' ') + longLine + QLatin1Char(' '));
        QCOMPARE(detectionSample({ QStringLiteral("short") }, isText), QStringLiteral("short "));
    }
};

DRAVIK_TEST_MAIN_CORE(TestLanguageSelection)
#include "tst_languageselection.moc"
