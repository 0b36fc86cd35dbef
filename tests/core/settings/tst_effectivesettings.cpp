/*
 * Checks that effectiveSettings turns a settings file into the values a translation job uses,
 * including when the file is missing or unreadable. Each row writes the given bytes to a temporary
 * Settings.ini, or writes nothing for "-". It then compares the source language code, the sorted
 * target positions, the save coding, the cache flag, and whether the result came from a stored
 * file. Rows with NUL bytes must report a problem and fall back to the first-start values.
 */
#include "testmain.h"

#include "settings/effectivesettings.h"
#include "text/coding.h"

#include <QFile>

using namespace Dravik;
using namespace Dravik::Settings;

namespace {

// 57 offered languages; position 0 is Afrikaans, 14 English, 49 Spanish.
Translation::LanguageTable languages()
{
    QList<Translation::LanguageRecord> records;
    for (int i = 0; i < 57; ++i) {
        Translation::LanguageRecord record;
        // All other positions get codes like "x3", so every code in the table is distinct and only
        // the three named positions match real languages.
        record.code = i == 0 ? QStringLiteral("af")
            : i == 14        ? QStringLiteral("en")
            : i == 49        ? QStringLiteral("es")
                             : QStringLiteral("x%1").arg(i);
        record.englishName = record.code;
        record.displayName = record.code;
        records << record;
    }
    return Translation::LanguageTable(records);
}

// If the file cannot be opened, nothing is written but the path is still returned.
QString writeSettings(const QTemporaryDir &dir, const QByteArray &text)
{
    const QString path = dir.filePath(QStringLiteral("Settings.ini"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

} // namespace

class TestEffectiveSettings : public QObject
{
    Q_OBJECT
private slots:
    void jobValues_data()
    {
        QTest::addColumn<QByteArray>("file"); // "-" for no file at all
        QTest::addColumn<QString>("sourceCode");
        QTest::addColumn<QList<int>>("targets");
        QTest::addColumn<int>("saveCoding");
        QTest::addColumn<bool>("noCache");
        // With no file, the source is left empty for detection and the only target is position 49
        // ("es").
        QTest::newRow("no file: first start")
            << QByteArray("-") << QString() << QList<int> { 49 } << int(Text::Utf8) << false;
        // Keys that are missing never mean position 0: the source is detected, not Afrikaans.
        QTest::newRow("only other keys") << QByteArray("[Settings]\nFont=Arial\n") << QString()
                                         << QList<int> { 49 } << int(Text::Utf8) << false;
        // With detection off, a missing or non-numeric LngS falls back to "en" at position 14.
        QTest::newRow("AutoDetect off, LngS missing")
            << QByteArray("[Settings]\nAutoDetect=0\n") << QStringLiteral("en") << QList<int> { 49 }
            << int(Text::Utf8) << false;
        QTest::newRow("AutoDetect off, LngS garbage")
            << QByteArray("[Settings]\nAutoDetect=0\nLngS=zz\n") << QStringLiteral("en") << QList<int> { 49 }
            << int(Text::Utf8) << false;
        // A stored 0 is honored when the key is present, giving "af".
        QTest::newRow("stored source 0")
            << QByteArray("[Settings]\nAutoDetect=0\nLngS=0\n") << QStringLiteral("af") << QList<int> { 49 }
            << int(Text::Utf8) << false;
        // Position 300 is past the 57 entries, so the source is left to detection.
        QTest::newRow("source out of range is detected")
            << QByteArray("[Settings]\nAutoDetect=0\nLngS=300\n") << QString() << QList<int> { 49 }
            << int(Text::Utf8) << false;
        // Duplicates are dropped and the list is sorted: 49|3|49|14 becomes 3, 14, 49.
        QTest::newRow("multiple targets, each once, in position order")
            << QByteArray("[Settings]\nMultiple=-1\nMultipleLngs=49|3|49|14\n") << QString()
            << QList<int> { 3, 14, 49 } << int(Text::Utf8) << false;
        // Code=0 selects Ansi saving, and mnuO_14=-1 turns on noCache.
        QTest::newRow("options and coding") << QByteArray("[Settings]\nCode=0\nmnuO_14=-1\n") << QString()
                                            << QList<int> { 49 } << int(Text::Ansi) << true;
        // The explicit length 19 keeps both NUL bytes in the array.
        QTest::newRow("unreadable file: first start")
            << QByteArray("[Settings]\nFont=\0\0\n", 19) << QString() << QList<int> { 49 } << int(Text::Utf8)
            << false;
    }
    void jobValues()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, sourceCode);
        QFETCH(QList<int>, targets);
        QFETCH(int, saveCoding);
        QFETCH(bool, noCache);
        QTemporaryDir dir;
        const QString path
            = file == "-" ? dir.filePath(QStringLiteral("Settings.ini")) : writeSettings(dir, file);
        const EffectiveSettings settings = effectiveSettings(path, languages());
        QCOMPARE(settings.sourceCode, sourceCode);
        QCOMPARE(settings.targetPositions, targets);
        QCOMPARE(settings.saveCoding, saveCoding);
        QCOMPARE(settings.noCache, noCache);
        // stored holds only when a file existed and could be read.
        QCOMPARE(settings.stored, file != "-" && !file.contains('\0'));
        QCOMPARE(settings.problem.code != Error::None, file.contains('\0'));
    }
};

DRAVIK_TEST_MAIN_CORE(TestEffectiveSettings)
#include "tst_effectivesettings.moc"
