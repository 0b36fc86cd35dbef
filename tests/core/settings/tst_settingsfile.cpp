/*
 * Checks how the settings file is created, read, cleaned and saved, mostly through a real file at
 * settingsFilePath() that init deletes before each test function. startSettings is the entry
 * point. With no file it writes fixed defaults and reports a first run. With a readable file it
 * reads and normalises values and writes some back. With values that cannot be held it moves the
 * file to a numbered backup and starts afresh. Saves keep existing keys in place and other
 * sections intact. readingRules and largestValuesStillFit read text through ProfileFile without
 * touching disk, and the last tests cover the scroll-difference section and the coding menu
 * mappings.
 */
#include "testmain.h"

#include "settings/ini.h"
#include "settings/options.h"
#include "settings/scrolldiff.h"
#include "settings/settingsfile.h"

#include <QFile>

using namespace Dravik;
using namespace Dravik::Settings;

namespace {

// Yields an empty array when the file cannot be opened, so a missing file compares like an empty
// one.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders first, because init removes the whole settings folder before each
// test. A failed open records a test failure and returns from this helper only.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Passed to startSettings as the two folders of a first start: docs becomes saveFolder and program
// becomes openFolder, trailing slash included.
const QString docs = QStringLiteral("/home/user/Documents/");
const QString program = QStringLiteral("/opt/dravik/");

// The exact bytes a first start writes, with booleans as -1 or 0 and options 5, 7 and 13 on. Its
// option keys run to mnuO_20, while a save stops at mnuO_19. It holds no ChrSplit key, which the
// next start adds.
const QByteArray firstRunFile
    = "[Settings]\nFont=Tahoma\nFntSz=12\n"
      "mnuO_0=0\nmnuO_1=0\nmnuO_2=0\nmnuO_3=0\nmnuO_4=0\nmnuO_5=-1\nmnuO_6=0\nmnuO_7=-1\nmnuO_8=0\n"
      "mnuO_9=0\nmnuO_10=0\nmnuO_11=0\nmnuO_12=0\nmnuO_13=-1\nmnuO_14=0\nmnuO_15=0\nmnuO_16=0\n"
      "mnuO_17=0\nmnuO_18=0\nmnuO_19=0\nmnuO_20=0\n"
      "Code=3\nCodeP=0\nLngS=14\nLngT=49\nLngP=14\n";

} // namespace

class TestSettingsFile : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init before every test function, so each test that uses settingsFilePath()
    // begins with no file, and its first startSettings call is a first start.
    void init() { QDir(settingsFolder()).removeRecursively(); }

    void settingsFileLivesInTheConfigFolder()
    {
        // The expected path is the XDG_CONFIG_HOME variable joined with dravik/Settings.ini, so
        // the comparison follows whatever that variable holds in the test environment.
        QCOMPARE(settingsFilePath(),
            qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/dravik/Settings.ini"));
    }

    void firstStartWritesDefaultsAndSecondStartReadsThem()
    {
        const QString path = settingsFilePath();
        // No file exists yet, so this call writes firstRunFile and reports firstRun with no backup
        // and no write error.
        const SettingsStart first = startSettings(path, docs, program);
        QVERIFY(first.firstRun);
        QVERIFY(first.backupPath.isEmpty());
        QCOMPARE(first.writeError.code, Error::None);
        QCOMPARE(readBytes(path), firstRunFile);
        QCOMPARE(first.state.saveFolder, docs);
        QCOMPARE(first.state.openFolder, program);
        QCOMPARE(first.state.splitChar, QStringLiteral("|"));
        QVERIFY(first.state.autoDetect);

        const SettingsStart second = startSettings(path, docs, program);
        QVERIFY(!second.firstRun);
        const SettingsState &s = second.state;
        // Only options 5, 7 and 13 read back as true, matching the -1 entries of firstRunFile;
        // every other option was stored as 0.
        for (int k = 0; k < OptionCount; ++k)
            QCOMPARE(s.options[std::size_t(k)], k == 5 || k == 7 || k == 13);
        QCOMPARE(s.code, std::optional<int>(3));
        QCOMPARE(s.codePage, std::optional<int>(0));
        QCOMPARE(s.fontName, QStringLiteral("Tahoma"));
        QCOMPARE(s.fontSize, 12);
        QCOMPARE(s.sourceLanguage, 14);
        QCOMPARE(s.targetLanguage, 49);
        QCOMPARE(s.interfaceLanguage, 14);
        // firstRunFile holds neither Multiple nor WinState, so both read as false.
        QVERIFY(!s.multiple);
        QVERIFY(!s.startHidden);
        // No speech key is stored yet: texts are read with their language's voice.
        QCOMPARE(s.speech, (std::array<bool, 4> { false, false, true, false }));
        // The separator was missing, so it is written back.
        QCOMPARE(iniRead(path, "Settings", "ChrSplit"), QStringLiteral("|"));
        QCOMPARE(s.splitChar, QStringLiteral("|"));
    }

    void exitStateComesBackAtTheNextStart()
    {
        const QString path = settingsFilePath();
        startSettings(path, docs, program);
        // firstRunState gives the state a first start would produce. The changes below touch
        // fields of each kind: negative and large positions, non-ASCII text, signed colours, the
        // optional coding items and the speech flags.
        SettingsState state = firstRunState(docs, program);
        state.top = 1500;
        state.left = -300;
        state.windowState = 1;
        state.autoDetect = false;
        state.sourceLanguage = 3;
        state.targetLanguage = 22;
        state.interfaceLanguage = 57;
        state.options[2] = true;
        state.options[ShowTextBoxes] = false;
        state.speech = { true, false, true, false };
        state.code = 5;
        state.codePage = 17;
        state.fontName = QString::fromUtf8("DejaVu Sans Ünicode");
        state.fontSize = 20;
        state.tagColors[0] = 255;
        state.tagColors[16] = -16777216;
        state.saveFolder = QString::fromUtf8("/home/user/Видео/");
        QVERIFY(saveSettingsFile(path, state).ok());

        const SettingsStart next = startSettings(path, docs, program);
        QVERIFY(!next.firstRun);
        // The whole state compares equal, so every field set above survives a save and the next
        // read unchanged.
        QCOMPARE(next.state, state);
        // A stored 0 turns the language's voice off for good.
        state.speech = { false, false, false, true };
        QVERIFY(saveSettingsFile(path, state).ok());
        QCOMPARE(startSettings(path, docs, program).state.speech, state.speech);

        // With startHidden set, the save writes WinState as -1. Reading -1 sets startHidden and
        // gives windowState 0, which is why the windowState 1 saved earlier does not come back.
        state.multiple = true;
        state.multipleTargets = { 2, 9, 41 };
        state.startHidden = true;
        QVERIFY(saveSettingsFile(path, state).ok());
        const SettingsStart hidden = startSettings(path, docs, program);
        QCOMPARE(hidden.state.multipleTargets, QList<int>({ 2, 9, 41 }));
        QVERIFY(hidden.state.startHidden);
        QCOMPARE(hidden.state.windowState, 0);
    }

    void saveWritesItsKeysInOrder()
    {
        // A default SettingsState already holds the first-start values of the language, font,
        // option, speech and AutoDetect fields, as the expected text shows.
        SettingsState state;
        state.top = 60;
        state.left = 90;
        state.openFolder = "/data/in/";
        state.code = std::nullopt;
        state.codePage = std::nullopt;
        state.options[ShutDownWhenDone] = true;
        state.tagColors[4] = 65280;
        state.startHidden = true;
        // With no existing text the keys come out in this fixed order in a new [Settings] section.
        // The unset code and code page are written as 8 and 45, and the four speech flags as
        // mnuTTS5 to mnuTTS8. DefColor_4 is the only colour key, and startHidden gives
        // WinState=-1. Option keys end at mnuO_19 although ShutDownWhenDone was set.
        const QString expected
            = "[Settings]\nMultiple=0\nLngT=49\n"
              "mnuO_0=0\nmnuO_1=0\nmnuO_2=0\nmnuO_3=0\nmnuO_4=0\nmnuO_5=-1\nmnuO_6=0\nmnuO_7=-1\nmnuO_8=0\n"
              "mnuO_9=0\nmnuO_10=0\nmnuO_11=0\nmnuO_12=0\nmnuO_13=-1\nmnuO_14=0\nmnuO_15=0\nmnuO_16=0\n"
              "mnuO_17=0\nmnuO_18=0\nmnuO_19=0\n"
              "mnuTTS5=0\nmnuTTS6=0\nmnuTTS7=-1\nmnuTTS8=0\nAutoDetect=-1\nTop=60\nLeft=90\nDirO=/data/in/\n"
              "LngP=14\nLngS=14\nFntSz=12\nFont=Tahoma\nCode=8\nCodeP=45\nDefColor_4=65280\nWinState=-1\n";
        QCOMPARE(saveSettingsText(QString(), state), expected);

        // Existing keys keep their places; other sections stay.
        state.multiple = true;
        state.multipleTargets = { 3, 0, 7 };
        state.splitChar = ";";
        // The existing text has another section before [Settings] and two Settings keys, FntSz and
        // LngT.
        const QString existing = "[SRT_ScrollDiff]\na.srt=1;2;3\n\n[Settings]\nFntSz=30\nLngT=5\n";
        const QString saved = saveSettingsText(existing, state);
        // FntSz is overwritten in its place, while LngT keeps the stored 5 rather than the state's
        // 49 now that Multiple is on. The new keys follow, and the targets 3, 0 and 7 are joined
        // with the state's separator into 3;0;7.
        QVERIFY(
            saved.startsWith("[SRT_ScrollDiff]\na.srt=1;2;3\n\n[Settings]\nFntSz=12\nLngT=5\nMultiple=-1\n"
                             "MultipleLngs=3;0;7\n"));
    }

    void noneCheckedReadsBackAsTheFallbackItems()
    {
        // With no coding checked Code is written as 8 and reads back as item 2;
        // CodeP 45 reads back as item 0. The last option is never saved.
        const QString path = settingsFilePath();
        startSettings(path, docs, program);
        SettingsState state = firstRunState(docs, program);
        state.code = std::nullopt;
        state.codePage = std::nullopt;
        state.options[ShutDownWhenDone] = true;
        QVERIFY(saveSettingsFile(path, state).ok());
        // The read goes through the file written just before, so the 8 and 45 shown in
        // saveWritesItsKeysInOrder are what is read here.
        const SettingsState next = startSettings(path, docs, program).state;
        QCOMPARE(next.code, std::optional<int>(2));
        QCOMPARE(next.codePage, std::optional<int>(0));
        // It was saved as true, yet it reads false. The key is not written, and readingRules shows
        // that a stored value is ignored as well.
        QVERIFY(!next.options[ShutDownWhenDone]);
    }

    void fileWithoutSettingsSection()
    {
        const QString path = settingsFilePath();
        writeBytes(path, "[SRT_ScrollDiff]\nfilm.srt=1;2;3\n");
        // A file exists, so this is not a first start, even though its [Settings] section is
        // missing.
        const SettingsStart start = startSettings(path, docs, program);
        QVERIFY(!start.firstRun);
        const SettingsState &s = start.state;
        // Top, Left and WinState have no first-start value, so with no key they read 0.
        QCOMPARE(s.top, 0);
        QCOMPARE(s.left, 0);
        QCOMPARE(s.windowState, 0);
        QVERIFY(!s.startHidden);
        // Keys with a first-start value take it, as at a first start; none reads as 0.
        QCOMPARE(s.options, SettingsState::firstRunOptions());
        QVERIFY(s.autoDetect);
        QCOMPARE(s.sourceLanguage, 14);
        QCOMPARE(s.targetLanguage, 49);
        QCOMPARE(s.code, std::optional<int>(3));
        QCOMPARE(s.codePage, std::optional<int>(0));
        QCOMPARE(s.fontName, QStringLiteral("Tahoma"));
        QCOMPARE(s.fontSize, 12);
        // saveFolder stays empty, because docs is used only when no file exists at all.
        QVERIFY(s.saveFolder.isEmpty());
        // Only ChrSplit is written back, in a new section after a blank line. The existing section
        // is left as it was, and the other missing keys are not added.
        QCOMPARE(readBytes(path), QByteArray("[SRT_ScrollDiff]\nfilm.srt=1;2;3\n\n[Settings]\nChrSplit=|\n"));
    }

    void readingRules_data()
    {
        // Each row stores one key and value after ChrSplit, and names the state field whose value,
        // as an int, is expected.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("expected");
        // FntSz is pulled into range: 3 rises to 6 and 72 falls to 30, while 14pt reads its
        // leading 14.
        QTest::newRow("FntSz 3 -> 6") << "FntSz"
                                      << "3"
                                      << "fontSize" << 6;
        QTest::newRow("FntSz 72 -> 30") << "FntSz"
                                        << "72"
                                        << "fontSize" << 30;
        QTest::newRow("FntSz 14pt -> 14") << "FntSz"
                                          << "14pt"
                                          << "fontSize" << 14;
        // Code 9 falls back to item 2 while 7 is kept, and -1 reads as no item, shown as -1
        // through value_or. CodeP 50 falls back to item 0 while 44 is kept.
        QTest::newRow("Code 9 -> item 2") << "Code"
                                          << "9"
                                          << "code" << 2;
        QTest::newRow("Code 7 stays") << "Code"
                                      << "7"
                                      << "code" << 7;
        QTest::newRow("Code -1 -> none") << "Code"
                                         << "-1"
                                         << "code" << -1;
        QTest::newRow("CodeP 50 -> item 0") << "CodeP"
                                            << "50"
                                            << "codePage" << 0;
        QTest::newRow("CodeP 44 stays") << "CodeP"
                                        << "44"
                                        << "codePage" << 44;
        // Only WinState 0, 1 and 2 are kept as the window state. 3, 7 and -5 read 0, and -1 sets
        // startHidden instead.
        QTest::newRow("WinState 7 -> 0") << "WinState"
                                         << "7"
                                         << "windowState" << 0;
        QTest::newRow("WinState -5 -> 0") << "WinState"
                                          << "-5"
                                          << "windowState" << 0;
        QTest::newRow("WinState 2 stays: maximised") << "WinState"
                                                     << "2"
                                                     << "windowState" << 2;
        QTest::newRow("WinState 3 -> 0") << "WinState"
                                         << "3"
                                         << "windowState" << 0;
        QTest::newRow("WinState 1 stays") << "WinState"
                                          << "1"
                                          << "windowState" << 1;
        QTest::newRow("WinState -1 starts hidden") << "WinState"
                                                   << "-1"
                                                   << "startHidden" << 1;
        QTest::newRow("WinState 0 not hidden") << "WinState"
                                               << "0"
                                               << "startHidden" << 0;
        // A boolean is true for any non-zero number. Text that is no number reads 0, hence false.
        QTest::newRow("Boolean: any non-zero") << "mnuO_3"
                                               << "1"
                                               << "option3" << 1;
        QTest::newRow("Boolean: text reads 0") << "mnuO_3"
                                               << "yes"
                                               << "option3" << 0;
        QTest::newRow("Top") << "Top"
                             << "-120"
                             << "top" << -120;
        // A key that is missing, empty or garbage takes its first-start value;
        // position 0 (Afrikaans) only when it is stored.
        QTest::newRow("LngS missing") << "Other"
                                      << "1"
                                      << "sourceLanguage" << 14;
        QTest::newRow("LngS empty") << "LngS"
                                    << ""
                                    << "sourceLanguage" << 14;
        QTest::newRow("LngS garbage") << "LngS"
                                      << "abc"
                                      << "sourceLanguage" << 14;
        QTest::newRow("LngS 0 stored") << "LngS"
                                       << "0"
                                       << "sourceLanguage" << 0;
        // As in the LngS missing row, Other is an unrelated key, so the named key is absent while
        // the section still holds a value; LngT then takes 49.
        QTest::newRow("LngT missing") << "Other"
                                      << "1"
                                      << "targetLanguage" << 49;
        QTest::newRow("AutoDetect missing") << "Other"
                                            << "1"
                                            << "autoDetect" << 1;
        QTest::newRow("AutoDetect garbage") << "AutoDetect"
                                            << "on"
                                            << "autoDetect" << 1;
        QTest::newRow("AutoDetect off") << "AutoDetect"
                                        << "0"
                                        << "autoDetect" << 0;
        // An empty Code takes the first-start 3, unlike the -1 above, which reads as no item.
        QTest::newRow("Code empty") << "Code"
                                    << ""
                                    << "code" << 3;
        // Option 5 is one that a first start turns on, so a missing key gives true.
        QTest::newRow("option 5 missing") << "Other"
                                          << "1"
                                          << "option5" << 1;
        // Turning the computer off when done is off at every start, whatever is stored.
        QTest::newRow("option 20 stored -1") << "mnuO_20"
                                             << "-1"
                                             << "option20" << 0;
        QTest::newRow("option 20 stored 1") << "mnuO_20"
                                            << "1"
                                            << "option20" << 0;
    }

    void readingRules()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, field);
        QFETCH(int, expected);
        // The text is parsed in memory, so readingRules needs no file on disk.
        ProfileFile file = ProfileFile::fromText("[Settings]\nChrSplit=|\n" + key + "=" + value + "\n");
        const Result<SettingsState> read = readSettings(file);
        QVERIFY(read.ok());
        const SettingsState &s = *read;
        // Booleans and optionals are converted to int here, so one int column serves every field.
        const QHash<QString, int> fields {
            { "fontSize", s.fontSize },
            { "code", s.code.value_or(-1) },
            { "codePage", s.codePage.value_or(-1) },
            { "windowState", s.windowState },
            { "startHidden", s.startHidden },
            { "option3", s.options[3] },
            { "option5", s.options[5] },
            { "option20", s.options[20] },
            { "sourceLanguage", s.sourceLanguage },
            { "targetLanguage", s.targetLanguage },
            { "autoDetect", s.autoDetect },
            { "top", s.top },
        };
        // An unknown field name yields -999, which matches no expected value, so a misspelt name
        // fails the row.
        QCOMPARE(fields.value(field, -999), expected);
    }

    void multipleTargetsCleaning_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("splitChar");
        QTest::addColumn<QList<int>>("items");
        QTest::addColumn<QString>("storedAfter");
        // Parts that are no number read 0, and parts out of range are dropped: 200, 99 and -4 go
        // while 56 stays. The list comes back sorted, as 0, 3, 7 from 3|x|200|7, while the
        // rewritten key keeps the stored order as 3|0|7. When no part survives, the key is left
        // untouched.
        QTest::newRow("broken parts dropped") << "3|x|200|7"
                                              << "|" << QList<int> { 0, 3, 7 } << "3|0|7";
        QTest::newRow("all good stays") << "1|56"
                                        << "|" << QList<int> { 1, 56 } << "1|56";
        QTest::newRow("none works: key kept") << "200|-4"
                                              << "|" << QList<int> {} << "200|-4";
        QTest::newRow("other separator") << "5;99;6"
                                         << ";" << QList<int> { 5, 6 } << "5;6";
        QTest::newRow("empty list") << ""
                                    << "|" << QList<int> {} << "";
    }

    void multipleTargetsCleaning()
    {
        QFETCH(QString, stored);
        QFETCH(QString, splitChar);
        QFETCH(QList<int>, items);
        QFETCH(QString, storedAfter);
        const QString path = settingsFilePath();
        writeBytes(path,
            QString("[Settings]\nChrSplit=" + splitChar + "\nMultiple=-1\nMultipleLngs=" + stored
                + "\nFntSz=12\n")
                .toUtf8());
        // The ReadContext of 57 here is the setting under which 56 is kept and 99 and 200 are
        // dropped.
        const SettingsStart start = startSettings(path, docs, program, ReadContext { 57 });
        QVERIFY(start.state.multiple);
        QCOMPARE(start.state.multipleTargets, items);
        // The cleaned list is written back to the file during startSettings.
        QCOMPARE(iniRead(path, "Settings", "MultipleLngs"), storedAfter);
    }

    void overflowMovesTheFileAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        // FntSz 99999 and LngS -40000 lie outside 16 bits, and 4294967296 lies outside 32 bits, so
        // none can be held. The NUL bytes in the last row make the file unreadable as text.
        QTest::newRow("16-bit overflow") << QByteArray("[Settings]\nFntSz=99999\nLngT=3\n");
        QTest::newRow("32-bit colour overflow") << QByteArray("[Settings]\nDefColor_3=4294967296\n");
        QTest::newRow("language index overflow") << QByteArray("[Settings]\nLngS=-40000\n");
        // The explicit size 20 keeps the three NUL bytes and the final newline, where the plain
        // C-string constructor would stop at the first NUL.
        QTest::newRow("not a text file") << QByteArray("[Settings]\nFont=\0\0\0\n", 20);
    }

    void overflowMovesTheFileAside()
    {
        QFETCH(QByteArray, content);
        const QString path = settingsFilePath();
        writeBytes(path, content);
        // An earlier backup already takes number 1, so the new one must take 2 and leave it
        // unchanged.
        writeBytes(path + " [Backup 1].txt", "an older backup");
        const SettingsStart start = startSettings(path, docs, program);
        QVERIFY(start.firstRun);
        QCOMPARE(start.backupPath, path + " [Backup 2].txt");
        QCOMPARE(readBytes(start.backupPath), content);
        QCOMPARE(readBytes(path + " [Backup 1].txt"), QByteArray("an older backup"));
        QCOMPARE(readBytes(path), firstRunFile);
        // After the move the start behaves exactly like a first start: the defaults are written
        // and the first-run state is returned.
        QCOMPARE(start.state, firstRunState(docs, program));
    }

    void largestValuesStillFit()
    {
        // These values sit exactly at the limits: the 32-bit colour bounds, 32767 for a language
        // position, and 2000000000 for Top.
        ProfileFile file = ProfileFile::fromText(
            "[Settings]\nDefColor_3=2147483647\nDefColor_4=-2147483648\nLngS=32767\nTop=2000000000\n");
        const Result<SettingsState> read = readSettings(file);
        QVERIFY(read.ok());
        QCOMPARE(read->tagColors[3], 2147483647);
        // Written as -2147483647 - 1 because the literal 2147483648 does not fit in an int, so
        // negating it would not give an int.
        QCOMPARE(read->tagColors[4], qint32(-2147483647 - 1));
        QCOMPARE(read->sourceLanguage, 32767);
    }

    void scrollDiffPerFile()
    {
        const QString path = settingsFilePath();
        startSettings(path, docs, program);
        // The key is the file name alone, with spaces turned into underscores, and the three
        // numbers are joined with semicolons.
        QVERIFY(writeScrollDiff(path, "/films/My Film [German].srt", { 212, 190, 0 }).ok());
        QCOMPARE(iniRead(path, "SRT_ScrollDiff", "My_Film_[German].srt"), QStringLiteral("212;190;0"));
        // Reading strips the folder and converts the name the same way, so another folder and the
        // already converted name both find the same entry. An unknown or empty name gives nothing.
        QCOMPARE(readScrollDiff(path, "/other/folder/My Film [German].srt"),
            std::optional<ScrollDiff>({ 212, 190, 0 }));
        QCOMPARE(readScrollDiff(path, "My_Film_[German].srt"), std::optional<ScrollDiff>({ 212, 190, 0 }));
        QCOMPARE(readScrollDiff(path, "unknown.srt"), std::nullopt);
        QCOMPARE(readScrollDiff(path, QString()), std::nullopt);
        // The settings stay readable after the other section grew.
        QVERIFY(!startSettings(path, docs, program).firstRun);

        QCOMPARE(parseScrollDiff("12;3"), std::nullopt); // only two numbers
        QCOMPARE(parseScrollDiff("1;2;3;4"), std::nullopt);
        // A value must hold exactly three numbers, and 40000 is rejected. In the accepted case a
        // leading space is ignored, x reads 0 and 7.6 rounds to 8.
        QCOMPARE(parseScrollDiff("1;2;40000"), std::nullopt);
        QCOMPARE(parseScrollDiff(" 5;x;7.6"), std::optional<ScrollDiff>({ 5, 0, 8 }));
    }

    void codingMenuRules()
    {
        // saveCodePage maps a checked code-page item to the number to store, and both no item and
        // item 0 give 0. fileCodePage maps a stored item back, and 45, the value a save writes
        // when no item is checked, gives 0.
        QCOMPARE(saveCodePage(std::nullopt), 0);
        QCOMPARE(saveCodePage(0), 0);
        QCOMPARE(saveCodePage(2), 1);
        QCOMPARE(saveCodePage(3), 65001);
        QCOMPARE(saveCodePage(4), 1201);
        QCOMPARE(saveCodePage(7), 12000);
        // Clicking the checked code-page item leaves none checked.
        QCOMPARE(clickCodePageItem(12, 12), std::nullopt);
        // Clicking another item, or any item when none is checked, checks that item.
        QCOMPARE(clickCodePageItem(12, 3), std::optional<int>(3));
        QCOMPARE(clickCodePageItem(std::nullopt, 0), std::optional<int>(0));
        QCOMPARE(fileCodePage(0), 0);
        QCOMPARE(fileCodePage(1), 28591);
        QCOMPARE(fileCodePage(18), 1252);
        QCOMPARE(fileCodePage(44), 1361);
        QCOMPARE(fileCodePage(45), 0);
    }

    void exitNeverOverwritesAnUnreadableFile()
    {
        const QString path = settingsFilePath();
        // The explicit size keeps the NUL bytes that make the file unreadable as text.
        const QByteArray damaged("[Settings]\nFont=\0\0\n", 20);
        writeBytes(path, damaged);
        // The save reports Damaged instead of writing, and the bytes on disk stay as they were.
        QCOMPARE(saveSettingsFile(path, SettingsState()).errorCode(), Error::Damaged);
        QCOMPARE(readBytes(path), damaged);
    }
};

DRAVIK_TEST_MAIN_CORE(TestSettingsFile)
#include "tst_settingsfile.moc"
