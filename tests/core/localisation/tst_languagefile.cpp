/*
 * Tests language files end to end. This covers the exact bytes written to disk, the path rule,
 * failed writes and the English reference body. It also covers value lookup by section and key,
 * reporting of unusable lines, bounds on crafted input and the loader's refusals. Further tests
 * check completeness, machine-translation round trips, the Unicode-menu rule, the start-up
 * language choice and the questions and info texts shown to users. Texts go from LanguageTexts
 * through languageFileSections and languageFileBody to file text, and back through LanguageFile
 * and readLanguageTexts. The helpers build English from a reader answering "R<id>" and a full
 * translated file in which every text gets "!" appended.
 */
#include "testmain.h"

#include "localisation/interfacelanguage.h"
#include "localisation/languagefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Dravik;
using namespace Dravik::Localisation;

namespace {

// English texts from resources that answer "R<id>", with two component
// texts, one speech text and the 107 language names "L0".."L106".
LanguageTexts english(int uiTexts = 2, int speechTexts = 1)
{
    // Only the English copy of the built texts is kept; the component texts, speech texts and
    // language names are added to it.
    const InterfaceTexts built
        = InterfaceTexts::build([](int id) -> Result<QString> { return QStringLiteral("R%1").arg(id); });
    QStringList ui, speech, names;
    for (int j = 0; j < uiTexts; ++j)
        ui << QStringLiteral("Ui %1").arg(j);
    for (int j = 0; j < speechTexts; ++j)
        speech << QStringLiteral("Speech %1").arg(j);
    for (int n = 0; n < LanguageNameCount; ++n)
        names << QStringLiteral("L%1").arg(n);
    return englishLanguageTexts(built.english(), ui, speech, names);
}

// A whole file of texts translated as "<english>!".
QString translatedFile(const LanguageTexts &en)
{
    LanguageTexts tr = en;
    const QString source = machineTranslationSource(en);
    QString answer = source;
    // Putting "!" before every CR LF answers each source line with its English text plus "!". This
    // keeps the line count that machineTranslatedTexts checks.
    answer.replace(QStringLiteral("\r\n"), QStringLiteral("!\r\n"));
    tr = *machineTranslatedTexts(en, answer);
    LanguageFileInfo info;
    info.language = QStringLiteral("Spanish");
    // Each section pairs an English text with its translation; languageFileText then wraps the
    // body with the header and the [Info] block.
    return languageFileText(QStringLiteral("; header"), info, languageFileBody(languageFileSections(en, tr)));
}

QString messageText(int n)
{
    return QStringLiteral("M%1").arg(n);
}

} // namespace

class TestLanguageFile : public QObject
{
    Q_OBJECT

private slots:
    void layoutOfASmallFileByteForByte()
    {
        LanguageFileInfo info;
        info.translation = QStringLiteral("Dravik Ver: 1.0  13/12/2026");
        info.language = QStringLiteral("Spanish");
        info.editedTime = QStringLiteral("13/12/2026");
        const QList<LanguageFileSection> sections = {
            { QStringLiteral("Menus"), { { 0, "File", "Archivo" }, { 10, "Exit", "Salir" } } },
            { QStringLiteral("Tip"), { { 0, "a=b", "c=d" } } },
        };
        const QString text = languageFileText(QStringLiteral("; head"), info, languageFileBody(sections));

        QTemporaryDir dir;
        // The folder ends in '/', and the path is that folder followed by "Spanish.lng".
        const QString path = languageFilePath(dir.path() + u'/', QStringLiteral("Spanish"));
        QCOMPARE(path, dir.path() + QStringLiteral("/Spanish.lng"));
        QVERIFY(writeLanguageFile(path, text).ok());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Expected file: a UTF-8 byte order mark, the header, a blank line, and [Info] with
        // default EditedBy, e-Mail and Comment values. Then come ten empty [Find] and [Replace]
        // keys, and each section after a blank line, all with CR LF ends. Every entry is an
        // English line "key~text" followed by its translated "key=text", and an '=' inside a text
        // is written unchanged.
        const QByteArray expected
            = "\xEF\xBB\xBF; head\r\n\r\n"
              "[Info]\r\n"
              "Translation=Dravik Ver: 1.0  13/12/2026\r\n"
              "Language=Spanish\r\n"
              "EditedBy=Your name\r\n"
              "YourEditedTime=13/12/2026\r\n"
              "e-Mail=Your e-Mail address\r\n"
              "Comment=Your Comment\r\n"
              "StartUpMsg=\r\n"
              "\r\n[Find]\r\n1=\r\n2=\r\n3=\r\n4=\r\n5=\r\n6=\r\n7=\r\n8=\r\n9=\r\n10=\r\n"
              "\r\n[Replace]\r\n1=\r\n2=\r\n3=\r\n4=\r\n5=\r\n6=\r\n7=\r\n8=\r\n9=\r\n10=\r\n"
              "\r\n[Menus]\r\n0~File\r\n0=Archivo\r\n10~Exit\r\n10=Salir\r\n"
              "\r\n[Tip]\r\n0~a=b\r\n0=c=d\r\n";
        QCOMPARE(file.readAll(), expected);
    }

    // Every caller names a language file through one rule, whether or not
    // its folder ends in "/".
    void pathOfALanguageFile()
    {
        QCOMPARE(languageFilePath(QStringLiteral("/d/languages/"), QStringLiteral("Spanish")),
            QStringLiteral("/d/languages/Spanish.lng"));
        QCOMPARE(languageFilePath(QStringLiteral("/d/languages"), QStringLiteral("Spanish")),
            QStringLiteral("/d/languages/Spanish.lng"));
        // An empty folder gives the bare file name.
        QCOMPARE(languageFilePath(QString(), QStringLiteral("User")), QStringLiteral("User.lng"));
    }

    void failedWriteReportsAndLeavesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/no such folder/Spanish.lng");
        // Writing into a folder that does not exist fails with a non-empty message.
        const Status written = writeLanguageFile(path, QStringLiteral("x\r\n"));
        QVERIFY(!written.ok());
        QVERIFY(!written.errorMessage().isEmpty());
        // Empty text is refused as an invalid argument, and no file is created.
        QCOMPARE(writeLanguageFile(dir.path() + QStringLiteral("/Empty.lng"), QString()).errorCode(),
            Error::InvalidArgument);
        QVERIFY(!QFile::exists(dir.path() + QStringLiteral("/Empty.lng")));
    }

    void englishReferenceFileHasEveryKeyInOrder()
    {
        // No component or speech texts, so [Text] holds only the messages.
        const LanguageTexts en = english(0, 0);
        // Passing English as both sides makes every value line equal its entry line's text.
        const QString text = languageFileBody(languageFileSections(en, en));
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        QVERIFY(text.endsWith(QStringLiteral("106=L106\r\n")));
        // Without component texts, no line starts with key 500.
        QVERIFY(!text.contains(u'\n' + QStringLiteral("500")));
        // Every entry line is followed by its value line with the same text.
        int entries = 0;
        for (int i = 0; i < lines.size(); ++i) {
            const qsizetype tilde = lines.at(i).indexOf(u'~');
            if (tilde < 0)
                continue;
            ++entries;
            const QString key = lines.at(i).left(tilde);
            QVERIFY2(key == QString::number(key.toInt()), qPrintable(key)); // no leading zeros
            // The value line repeats the key and text of the entry line just before it.
            QCOMPARE(lines.at(i + 1), key + u'=' + lines.at(i).mid(tilde + 1));
        }
        // One entry per menu, message, tip and language name; the [Find] and [Replace] keys have
        // no '~' line and are not counted.
        QCOMPARE(entries, MenuTextCount + MessageTextCount + TipCount + LanguageNameCount);
        // [Text] follows a blank line and starts with message 0, read from id 3000.
        QVERIFY(text.contains(QStringLiteral("\r\n\r\n[Text]\r\n0~R3000\r\n0=R3000\r\n")));
        QVERIFY(text.contains(QStringLiteral("7~Save original text as\r\n7=Save original text as\r\n")));

        // It is complete for a program without component texts and stops at
        // the first 500 key otherwise.
        const LanguageFile file(text);
        // readLanguageTexts takes the number of component and speech texts wanted. Asking for two
        // finds no key 500, so reading stops there and names that section and key.
        QVERIFY(readLanguageTexts(file, 0, 0).complete);
        const LanguageRead read = readLanguageTexts(file, 2, 0);
        QVERIFY(!read.complete);
        QCOMPARE(read.missingSection, QStringLiteral("[Text]"));
        QCOMPARE(read.missingKey, 500);
    }

    void valueSearch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // One translated file serves several rows; each of its values is English plus "!".
        const QString file = translatedFile(english());
        QTest::newRow("menu value") << file << "[Menus]"
                                    << "0"
                                    << "File!";
        // Key 106 appears as "106~L106" and as "106=L106!"; only the '=' line is read as the
        // value.
        QTest::newRow("language name, not its entry line") << file << "[Languages]"
                                                           << "106"
                                                           << "L106!";
        QTest::newRow("component text") << file << "[Text]"
                                        << "501"
                                        << "Ui 1!";
        // [Find] holds keys 1 to 10 only, so key 11 gives an empty string.
        QTest::newRow("find 11 is not there") << file << "[Find]"
                                              << "11"
                                              << "";
        // Only the first '=' ends the key; the rest, blanks and further '=' included, is the
        // value.
        QTest::newRow("value holding =") << "//\r\n[Tip]\r\n0~a\r\n0=x = y=z\r\n"
                                         << "[Tip]"
                                         << "0"
                                         << "x = y=z";
        // A "//" in the header, or inside a value, is plain text and hides no later line.
        QTest::newRow("// in the header is header") << "; see http://x//\r\n[Info]\r\nLanguage=Spanish\r\n"
                                                    << "[Info]"
                                                    << "Language"
                                                    << "Spanish";
        QTest::newRow("// in a later value hides nothing")
            << "[Info]\r\nLanguage=Spanish\r\n[Tip]\r\n0=a//b\r\n"
            << "[Info]"
            << "Language"
            << "Spanish";
        // The last line counts even without a final CR LF, and a bare LF also ends a line.
        QTest::newRow("last value without final CR LF") << "[Tip]\r\n0~a\r\n0=b"
                                                        << "[Tip]"
                                                        << "0"
                                                        << "b";
        QTest::newRow("bare LF") << "[Tip]\n0~a\n0=b\n"
                                 << "[Tip]"
                                 << "0"
                                 << "b";
        // Section names are compared with case, so "[menus]" finds nothing.
        QTest::newRow("case matters") << file << "[menus]"
                                      << "0"
                                      << "";
        // Key 0 is not found inside key 10.
        QTest::newRow("keys match whole") << "[Tip]\r\n10=ten\r\n0=zero\r\n"
                                          << "[Tip]"
                                          << "0"
                                          << "zero";
        // Blanks around a key and its value are trimmed, so " 5 = five " reads as key 5 with value
        // "five". Trimmed key 5 never matches 15.
        QTest::newRow("a key with blanks is still its key") << "[Tip]\r\n15=fifteen\r\n 5 = five \r\n"
                                                            << "[Tip]"
                                                            << "5"
                                                            << "five";
        QTest::newRow("a key with blanks is not another") << "[Tip]\r\n5 = five\r\n15=fifteen\r\n"
                                                          << "[Tip]"
                                                          << "15"
                                                          << "fifteen";
        // Keys compare as numbers, so "05" is key 5.
        QTest::newRow("a key with a leading zero") << "[Tip]\r\n05=x\r\n"
                                                   << "[Tip]"
                                                   << "5"
                                                   << "x";
        // When a key is given twice, the first line wins.
        QTest::newRow("the first of two lines of a key") << "[Tip]\r\n5=x\r\n5=y\r\n"
                                                         << "[Tip]"
                                                         << "5"
                                                         << "x";
        // A value runs to the end of its line, so "1=b" inside it is not a key.
        QTest::newRow("a key ends at its own line") << "[Tip]\r\n0=a1=b2=c\r\n"
                                                    << "[Tip]"
                                                    << "1"
                                                    << "";
        // The search stays inside its section: key 0 under [Text] is not found for [Tip].
        QTest::newRow("not bounded by the next section: no") << "[Tip]\r\n[Text]\r\n0=t\r\n"
                                                             << "[Tip]"
                                                             << "0"
                                                             << "";
    }

    void valueSearch()
    {
        QFETCH(QString, text);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const LanguageFile languageFile(text);
        QCOMPARE(languageFile.value(section, key), expected);
    }

    // Lines the reader cannot use are kept with line, section, key and reason;
    // the report names them and every missing key.
    void unusableLinesAreNamed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("reason");
        QTest::newRow("key not a number") << "[Tip]\r\n0~a\r\n5x=five\r\n"
                                          << 3 << "5x"
                                          << "not a number";
        QTest::newRow("no =") << "[Tip]\r\n0=a\r\nfive\r\n"
                              << 3 << "five"
                              << "no \"=\"";
        // An '=' at the start of a line gives an empty key.
        QTest::newRow("no key") << "[Tip]\n=five\n"
                                << 2 << ""
                                << "no key";
        QTest::newRow("given twice") << "[Tip]\n5=x\n 5=y\n"
                                     << 3 << "5"
                                     << "line 2";
        QTest::newRow("value too long") << "[Tip]\n\n5=" + QString(MaxLanguageValueLength + 1, u'v') + "\n"
                                        << 3 << "5"
                                        << "longer than";
    }

    void unusableLinesAreNamed()
    {
        QFETCH(QString, text);
        QFETCH(int, line);
        QFETCH(QString, key);
        QFETCH(QString, reason);
        const LanguageFile file(text);
        // Every row yields exactly one problem.
        QCOMPARE(file.problemCount(), 1);
        const LanguageFileProblem &problem = file.problems().at(0);
        QCOMPARE(problem.line, line);
        QCOMPARE(problem.section, QStringLiteral("[Tip]"));
        QCOMPARE(problem.key, key);
        QVERIFY2(problem.reason.contains(reason), qPrintable(problem.reason));
        const LanguageRead read = readLanguageTexts(file, 0, 0);
        // The report names each problem by file, line, section and key, then lists missing keys.
        // With 3 as the last argument, three keys are named before " and " follows.
        const QString report = languageFileReport(QStringLiteral("/l/Spanish.lng"), file, read, 3);
        QVERIFY2(report.contains(QStringLiteral("Spanish.lng line %1, [Tip] key \"%2\"").arg(line).arg(key)),
            qPrintable(report));
        QVERIFY(report.contains(QStringLiteral("/l/Spanish.lng: [Menus] 0, [Menus] 1, [Menus] 2 and ")));
    }

    // A crafted file: every key on one long line, and a file of a million
    // unusable lines. Values end at their own line, the problems kept are
    // bounded, and the file is incomplete.
    void hostileTextsStayBounded()
    {
        QString oneLine = QStringLiteral("[Menus]\r\n");
        // All 5000 pairs sit on one line after [Menus]. The line parses as key 0 with everything
        // after its first '=' as value, which is over the length limit. So key 0 is not taken and
        // one problem is recorded.
        for (int n = 0; n < 5000; ++n)
            oneLine += QStringLiteral("%1=caption %1 ").arg(n);
        const LanguageFile crafted(oneLine + QStringLiteral("\r\n"));
        const LanguageRead read = readLanguageTexts(crafted, 0, 0);
        QVERIFY(!read.complete);
        QCOMPARE(read.missingSection, QStringLiteral("[Menus]"));
        QCOMPARE(read.missingKey, 0); // a value over the length limit is not taken
        QCOMPARE(crafted.problemCount(), 1);

        // A million lines without '=' count a million problems, but only MaxLanguageFileProblems
        // are kept. The report gives the rest as "and N more".
        const LanguageFile lines(QStringLiteral("[Tip]\n") + QStringLiteral("x\n").repeated(1000000));
        QCOMPARE(lines.problemCount(), 1000000);
        QCOMPARE(lines.problems().size(), MaxLanguageFileProblems);
        QVERIFY(languageFileReport(QStringLiteral("a.lng"), lines, readLanguageTexts(lines, 0, 0))
                    .contains(QStringLiteral("and %1 more").arg(1000000 - MaxLanguageFileProblems)));
    }

    // The loader reads only regular files of a bounded size, and says why not.
    void loaderRefusesWhatIsNotALanguageFile()
    {
        QTemporaryDir dir;
        // A folder named like a language file is refused with a message mentioning a folder.
        const QString folder = dir.filePath(QStringLiteral("Folder.lng"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(loadLanguageFileText(folder).errorMessage().contains(QStringLiteral("folder")));
        const QString big = dir.filePath(QStringLiteral("Big.lng"));
        {
            QFile file(big);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // A file one byte over MaxLanguageFileBytes is refused by its size.
            QVERIFY(file.resize(MaxLanguageFileBytes + 1));
        }
        QVERIFY(loadLanguageFileText(big).errorMessage().contains(QStringLiteral("larger than")));
        const QString fine = dir.filePath(QStringLiteral("Fine.lng"));
        {
            QFile file(fine);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // A byte order mark before the section and a two-byte UTF-8 value; the loaded text
            // reads back as U+00E9.
            file.write("\xEF\xBB\xBF[Tip]\r\n0=\xC3\xA9\r\n");
        }
        const Result<QString> text = loadLanguageFileText(fine);
        QVERIFY(text.ok());
        QCOMPARE(LanguageFile(*text).value(QStringLiteral("[Tip]"), 0), QStringLiteral("\u00e9"));
    }

    void completeness_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QString>("missingSection");
        QTest::addColumn<int>("missingKey");
        const QString file = translatedFile(english());
        // A complete file reports an empty missing section and key -1.
        QTest::newRow("complete") << file << true << "" << -1;
        QString emptyMenu = file;
        // Value 42 is emptied and its text moved to an unusable key. An empty menu value counts as
        // missing, so [Menus] 42 is reported.
        emptyMenu.replace(QStringLiteral("\r\n42=Allow"), QStringLiteral("\r\n42=\r\n42x=Allow"));
        QTest::newRow("empty menu value") << emptyMenu << false << "[Menus]" << 42;
        QString cut = file;
        // Dropping the final CR LF loses no value.
        cut.chop(2);
        QTest::newRow("no final CR LF") << cut << true << "" << -1;
        QString spaced = file;
        // Blanks around key 5 and its value keep the file complete.
        spaced.replace(QStringLiteral("\r\n5="), QStringLiteral("\r\n5 = "));
        QTest::newRow("hand-edited key with blanks") << spaced << true << "" << -1;
        QString noSpeech = file;
        // Spelling the key with letters O removes key 900 from [Text], where the one speech text
        // is read.
        noSpeech.replace(QStringLiteral("900="), QStringLiteral("9OO="));
        QTest::newRow("missing 900 key") << noSpeech << false << "[Text]" << 900;
        // An empty file misses [Menus] 0 first, so menus are checked before the other sections.
        QTest::newRow("empty file") << QString() << false << "[Menus]" << 0;
    }

    void completeness()
    {
        QFETCH(QString, text);
        QFETCH(bool, complete);
        QFETCH(QString, missingSection);
        QFETCH(int, missingKey);
        // Two component texts and one speech text are asked for, matching what english() builds.
        const LanguageRead read = readLanguageTexts(LanguageFile(text), 2, 1);
        QCOMPARE(read.complete, complete);
        QCOMPARE(read.missingSection, missingSection);
        QCOMPARE(read.missingKey, missingKey);
        if (complete) {
            QCOMPARE(read.texts.menus[0], QStringLiteral("File!"));
            QCOMPARE(read.texts.menus[5], english().menus[5] + u'!');
            QCOMPARE(read.texts.menus[15], english().menus[15] + u'!');
            QCOMPARE(read.texts.tip[5], QStringLiteral("R1505!"));
            QCOMPARE(read.texts.languages.at(14), QStringLiteral("L14!"));
        }
    }

    void machineTranslationLines_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("accepted");
        // 323 lines is the fewest accepted; 322 lines, or none, are refused as Damaged.
        QTest::newRow("322 rejected") << 322 << false;
        QTest::newRow("323 accepted") << 323 << true;
        QTest::newRow("none") << 0 << false;
    }

    void machineTranslationLines()
    {
        QFETCH(int, lines);
        QFETCH(bool, accepted);
        const LanguageTexts en = english();
        QStringList answer;
        for (int k = 0; k < lines; ++k)
            answer << QStringLiteral("T%1").arg(k);
        // The break after the last line does not count as another line.
        const Result<LanguageTexts> result = machineTranslatedTexts(en, answer.join("\r\n") + "\r\n");
        QCOMPARE(result.ok(), accepted);
        if (!accepted) {
            QCOMPARE(result.errorCode(), Error::Damaged);
            return;
        }
        // Entries without a line keep their English text, so the file is complete.
        QCOMPARE(result->menus[0], QStringLiteral("T0"));
        QCOMPARE(result->text[107], QStringLiteral("T262"));
        QCOMPARE(result->uiTexts.at(1), QStringLiteral("T264"));
        QCOMPARE(result->speechTexts.at(0), QStringLiteral("T265"));
        QCOMPARE(result->tip[0], QStringLiteral("T266"));
        QCOMPARE(result->languages.at(50), QStringLiteral("T322"));
        QCOMPARE(result->languages.at(51), QStringLiteral("L51"));
        const QString file = languageFileBody(languageFileSections(en, *result));
        QVERIFY(readLanguageTexts(LanguageFile(file), 2, 1).complete);
    }

    void machineTranslationLineRules()
    {
        const LanguageTexts en = english();
        // 155 menus, 108 messages, 2 component texts, 1 speech text, 6 tips and 107 language names
        // give 379 lines.
        QCOMPARE(en.lineCount(), 155 + 108 + 2 + 1 + 6 + 107);
        const QString source = machineTranslationSource(en);
        // Every line ends with CR LF, the last one included.
        QCOMPARE(source.count(QStringLiteral("\r\n")), en.lineCount());
        QVERIFY(source.startsWith(QStringLiteral("File\r\nOpen source file\r\n")));

        QStringList lines = source.split(QStringLiteral("\r\n"));
        lines[0] = QStringLiteral("  Archivo\t"); // blanks trimmed
        lines[1] = QString(); // empty: English
        lines[263] = QString(); // empty component text: English, so the file stays complete
        lines[2] = QStringLiteral("   "); // blanks only: an empty value
        // LF alone separates lines as well.
        const Result<LanguageTexts> result = machineTranslatedTexts(en, lines.join(u'\n'));
        QVERIFY(result.ok());
        QCOMPARE(result->menus[0], QStringLiteral("Archivo"));
        QCOMPARE(result->menus[1], QStringLiteral("Open source file"));
        QCOMPARE(result->uiTexts.at(0), QStringLiteral("Ui 0"));
        // A blank-only line gives an empty menu value, unlike an empty line, which keeps English.
        QCOMPARE(result->menus[2], QString());
        const LanguageRead read
            = readLanguageTexts(LanguageFile(languageFileBody(languageFileSections(en, *result))), 2, 1);
        // That empty caption leaves [Menus] 2 missing, so the written file is incomplete.
        QVERIFY(!read.complete);
        QCOMPARE(read.missingKey, 2);
    }

    void unicodeMenusNeeded_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("needed");
        QTest::newRow("Latin") << QStringLiteral("Fichier") << false;
        // Code 256 (U+0100) still fits; from 257 on, Unicode menus are needed.
        QTest::newRow("code 256") << QStringLiteral("A\u0100") << false;
        QTest::newRow("code 257") << QStringLiteral("A\u0101") << true;
        QTest::newRow("Russian") << QStringLiteral("Файл") << true;
        QTest::newRow("Chinese") << QStringLiteral("文件") << true;
    }

    void unicodeMenusNeeded()
    {
        QFETCH(QString, caption);
        QFETCH(bool, needed);
        QCOMPARE(needsUnicodeMenus(caption), needed);
    }

    void storedLanguageAndFirstStart()
    {
        // Stored positions 57 and 49 are kept, while 58 and -1 fall back to EnglishPosition.
        QCOMPARE(interfaceLanguageFromSetting(57), 57);
        QCOMPARE(interfaceLanguageFromSetting(58), EnglishPosition);
        QCOMPARE(interfaceLanguageFromSetting(-1), EnglishPosition);
        QCOMPARE(interfaceLanguageFromSetting(49), 49);

        const QStringList names = { "Catalan", "English", "Spanish", "Chinese (Simplified)" };
        // The current choice is position 1, English. A locale language listed whole in the names
        // gives its position, unless it names the current choice. A partial name or an empty one
        // gives -1.
        QCOMPARE(firstStartLanguage(1, names, QStringLiteral("Spanish")), 2);
        QCOMPARE(firstStartLanguage(1, names, QStringLiteral("english")), -1); // already chosen
        QCOMPARE(firstStartLanguage(1, names, QStringLiteral("Chinese")), -1); // not offered
        QCOMPARE(firstStartLanguage(1, names, QString()), -1);

        // localeNames gives the language and country both in English and in the locale's own
        // language.
        const LocaleNames es = localeNames(QLocale(QStringLiteral("es_ES")));
        QCOMPARE(es.englishLanguage, QStringLiteral("Spanish"));
        QVERIFY2(es.nativeLanguage.startsWith(QStringLiteral("español")), qPrintable(es.nativeLanguage));
        QCOMPARE(es.englishCountry, QStringLiteral("Spain"));
        QCOMPARE(es.nativeCountry, QStringLiteral("España"));
        // The welcome joins the user name, the country in both forms and the language in both
        // forms, and ends with the program name.
        const QString welcome = welcomeText(QStringLiteral("ana"), es, QStringLiteral("Dravik"));
        QVERIFY(welcome.startsWith(QStringLiteral("Hi ana, and welcome! ")));
        QVERIFY(welcome.contains(QStringLiteral("located in Spain (España). ")));
        QVERIFY(welcome.endsWith(
            QStringLiteral("language Spanish (") + es.nativeLanguage + QStringLiteral(") in Dravik.")));
        // Only checks that a logon name is found on the machine running the test.
        QVERIFY(!userLogonName().isEmpty());
    }

    void questionsAndInfo()
    {
        // messageText turns a message number n into "M<n>", so each expected string shows which
        // messages a question joins. Message 9 comes with the language, then M7 after a blank
        // line, and the greeting comes first when one is given.
        QCOMPARE(missingFileQuestion(messageText, QStringLiteral("Hi"), QStringLiteral("Spanish")),
            QStringLiteral("Hi M9 'Spanish'.\r\n\r\nM7"));
        QCOMPARE(missingFileQuestion(messageText, QString(), QStringLiteral("Spanish")),
            QStringLiteral("M9 'Spanish'.\r\n\r\nM7"));
        // With a backup path, messages 43 and 44 quote both paths. Without one, message 9 is used,
        // and a "." follows it when the last argument is true.
        QCOMPARE(
            incompleteFileQuestion(messageText, "/l/Spanish.lng", "/l/Spanish.lng [Backup 1].txt", false),
            QStringLiteral("M43:\n'/l/Spanish.lng'\n\nM44:\n'/l/Spanish.lng [Backup 1].txt'.\n\nM7"));
        QCOMPARE(
            incompleteFileQuestion(messageText, "/l/S.lng", QString(), false), QStringLiteral("M9\n\nM7"));
        QCOMPARE(
            incompleteFileQuestion(messageText, "/l/S.lng", QString(), true), QStringLiteral("M9.\n\nM7"));

        LanguageFileInfo info;
        info.language = QStringLiteral("Spanish");
        info.translation = QStringLiteral("Dravik Ver: 1");
        info.editedTime = QStringLiteral("1/2/26");
        // Without EditedBy, the text is message 17, edited is false, and the title joins language
        // and translation.
        LanguageFileInfoText shown = languageFileInfoText(messageText, info);
        QVERIFY(!shown.edited);
        QCOMPARE(shown.title, QStringLiteral("Spanish Dravik Ver: 1"));
        QCOMPARE(shown.text, QStringLiteral("M17"));
        info.editedBy = QStringLiteral("Ana");
        shown = languageFileInfoText(messageText, info);
        QVERIFY(shown.edited);
        // Once edited, message 16 is followed by the editor and the time. The e-mail appears in
        // brackets and the comment after a blank line only when they are set.
        QCOMPARE(shown.text, QStringLiteral("M16: Ana, 1/2/26."));
        QVERIFY(shown.mail.isEmpty());
        info.email = QStringLiteral("ana@example.org");
        info.comment = QStringLiteral("Revised");
        shown = languageFileInfoText(messageText, info);
        QCOMPARE(shown.text, QStringLiteral("M16: Ana (ana@example.org), 1/2/26.\n\nRevised"));
        QCOMPARE(shown.comment, QStringLiteral("Revised"));
    }
};

DRAVIK_TEST_MAIN_CORE(TestLanguageFile)
#include "tst_languagefile.moc"
