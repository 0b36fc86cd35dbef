/*
 * Tests the language controller through LanguageFixture. The cases cover a first start in the
 * system locale, a restart with a stored language, files that are incomplete, spoilt or
 * unreadable, machine-translation results, hand-saved files in other codings, the user language
 * item, speech texts and the language file commands. Each test starts with the program folders
 * cleared, builds one or more fixtures and queues Yes/No answers for the questions it expects. It
 * then checks captions, menus, files on disk and the fixture's records. scriptedLines replaces the
 * engine wherever the answer's line count or first caption matters, and main() fixes a Spanish
 * system locale before the application reads it.
 */
#include "languagefixture.h"
#include "testmain.h"

#include "localisation/interfacelanguage.h"
#include "localisation/languagefile.h"
#include "settings/ini.h"
#include "text/coding.h"
#include "text/textcodec.h"

#include <QAction>
#include <QApplication>

#include <sys/stat.h>

using namespace Dravik;
using namespace Dravik::Localisation;
using Dravik::Test::LanguageFixture;
namespace MsgBox = Zelmar::MsgBox;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// Positions in the language table, as passed to chooseLanguage and compared with checkedLanguage
// and settings.targetLanguage.
constexpr int kSpanish = 49;
constexpr int kRussian = 45;

// A scripted translation of n lines: the first is first, the others "T<k>".
Translation::TranslateFunction scriptedLines(int n, const QString &first)
{
    // Returns n lines separated by CR LF, with a trailing CR LF: n = 3 with first = Archivo gives
    // Archivo, T1, T2. It also reports en as the source code on the call.
    return [n, first](Translation::TranslateCall &call) {
        QStringList lines;
        for (int k = 0; k < n; ++k)
            lines << (k == 0 ? first : QStringLiteral("T%1").arg(k));
        call.sourceCode = QStringLiteral("en");
        return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    };
}

// Reports false for a file that cannot be opened, instead of an error. Otherwise the UTF-8 text is
// read with the counts of UI texts and speech texts that the component has now, and the reader's
// complete flag is returned.
bool complete(LanguageFixture &f, const QString &path)
{
    const Result<QString> text = [&]() -> Result<QString> {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return makeError(Error::NotFound, path);
        return QString::fromUtf8(file.readAll());
    }();
    if (!text)
        return false;
    return readLanguageTexts(LanguageFile(*text), int(f.component.UiTexts().size()),
        int(f.component.speech().GetSpeechTexts().size()))
        .complete;
}

} // namespace

class TestLanguageController : public QObject
{
    Q_OBJECT

private slots:
    void init() { Test::clearProgramFolders(); }

    void firstStartInTheLocaleLanguageTranslatesAndRestartLoads()
    {
        // The temporary fixture has no language file yet, so its entry 0 caption is the English
        // baseline that the changed captions are compared against.
        const QString english = LanguageFixture().texts.menus().entry(0).caption;
        QCOMPARE(QLocale::system().language(), QLocale::Spanish); // the test main's LANG
        {
            LanguageFixture f;
            // Yes takes the offer for the locale's language. No answers the question asked after
            // the translation is done.
            f.scripted.queueAnswers({ MsgBox::IdYes, MsgBox::IdNo });
            f.init(EnglishPosition, true);

            // English.lng exists after the first start, even though Spanish was chosen.
            QVERIFY(QFileInfo::exists(f.file("English")));
            QVERIFY(f.settings.autoDetect); // the first start's choices
            // On failure, the recorded prompts and status lines are printed to show which question
            // is missing.
            QVERIFY2(f.scripted.messages().size() >= 2,
                qPrintable(f.scripted.prompts().join(" | ") + " // " + f.statusLines.join(" | ")));
            const auto question = f.scripted.messages().at(0);
            QCOMPARE(question.style, MsgBox::YesNo | MsgBox::Question);
            QVERIFY(question.prompt.startsWith(
                QStringLiteral("Hi ") + userLogonName() + QStringLiteral(", and welcome!")));
            QVERIFY(question.prompt.contains(QStringLiteral("located in Spain (España)")));
            QVERIFY2(
                question.prompt.contains(QStringLiteral(" 'Spanish'.\r\n\r\n")), qPrintable(question.prompt));

            // The new file is complete and in use.
            QVERIFY(complete(f, f.file("Spanish")));
            QCOMPARE(f.controller->currentLanguageFile(), f.file("Spanish"));
            QCOMPARE(f.controller->checkedLanguage(), kSpanish);
            QCOMPARE(f.settings.targetLanguage, kSpanish);
            // busy goes on once and off once around the whole translation.
            QCOMPARE(f.busy, (QList<bool> { true, false }));
            QVERIFY(!f.controller->translating());
            const QString spanishFile = f.caption(0);
            QVERIFY2(!spanishFile.isEmpty() && spanishFile != english, qPrintable(spanishFile));
            // Qt treats a single & in a menu title as the mnemonic marker, so the caption is
            // expected with each & doubled.
            QCOMPARE(
                f.menus.item(Menu::File)->text(), QString(spanishFile).replace(u'&', QLatin1String("&&")));
            // The table's display name for Spanish is the one written in the new file's
            // [Languages] section, under the record for that position.
            QCOMPARE(f.languages.atPosition(kSpanish).displayName,
                LanguageFile(QString::fromUtf8(Test::readBytes(f.file("Spanish"))))
                    .value(QStringLiteral("[Languages]"), f.languages.recordOfPosition(kSpanish)));

            // The completion is spoken and shown; the question that follows is in Spanish.
            const QString done = machineTranslationDone([&](int n) { return f.message(n); },
                QStringLiteral("Dravik"), f.controller->displayName(kSpanish));
            QCOMPARE(f.statusLines.last(), done);
            QCOMPARE(f.spoken, QStringList { QStringLiteral("es:") + done });
            const auto asked = f.scripted.messages().at(1);
            QCOMPARE(asked.prompt, machineTranslationQuestion([&](int n) { return f.message(n); }));
            // Message 20 differs from its English text, so the message texts themselves were
            // switched before the second question was built.
            QVERIFY(f.message(20) != f.texts.english().text[20]);
            QVERIFY(asked.prompt.contains(f.message(20)));

            // "Info about it" on a machine-translated file: message text 17, Yes opens it.
            f.scripted.queueAnswers({ MsgBox::IdYes });
            // The queued Yes leads to the launcher being called with the Spanish file's local
            // path, which the fixture records in opened.
            f.controller->languageFileCommand(4);
            const auto info = f.scripted.messages().last();
            QCOMPARE(info.style, MsgBox::YesNo | MsgBox::Question);
            QVERIFY(info.prompt.endsWith(f.message(17)));
            QVERIFY(f.message(17) != f.texts.english().text[17]);
            QCOMPARE(f.opened, QStringList { f.file("Spanish") });
        }
        {
            // A restart with the language stored loads it without a question.
            LanguageFixture f;
            // A new fixture reads the same folders, so the stored position loads the file written
            // in the first block, with no message box.
            f.init(kSpanish);
            QCOMPARE(f.scripted.messages().size(), 0);
            QVERIFY(f.caption(0) != english);
            QCOMPARE(f.controller->currentLanguageFile(), f.file("Spanish"));
            QCOMPARE(f.controller->checkedLanguage(), kSpanish);
        }
    }

    void firstStartNoKeepsEnglish()
    {
        LanguageFixture f;
        // No to the only question: nothing is written for Spanish, and busy never changes because
        // no translation started.
        f.scripted.queueAnswers({ MsgBox::IdNo });
        f.init(EnglishPosition, true);
        QCOMPARE(f.scripted.messages().size(), 1);
        QVERIFY(!QFileInfo::exists(f.file("Spanish")));
        QCOMPARE(f.caption(0), f.texts.english().menus[0]);
        QCOMPARE(f.controller->checkedLanguage(), EnglishPosition);
        QCOMPARE(f.controller->currentLanguageFile(), QString());
        QVERIFY(f.busy.isEmpty());
    }

    void storedLanguageWithoutQuestion_data()
    {
        QTest::addColumn<int>("stored");
        // The stored positions 58 and 999, and English, are each expected to end with English.lng
        // in use and no question asked.
        QTest::newRow("LngP 58") << 58;
        QTest::newRow("LngP 999") << 999;
        QTest::newRow("English") << int(EnglishPosition);
    }

    void storedLanguageWithoutQuestion()
    {
        QFETCH(int, stored);
        LanguageFixture f(QLocale(QLocale::English, QLocale::UnitedKingdom));
        f.init(stored);
        // English.lng has no 500 keys, so English always ends in the built-in texts.
        QCOMPARE(f.scripted.messages().size(), 0);
        QCOMPARE(f.controller->checkedLanguage(), EnglishPosition);
        QCOMPARE(f.controller->currentLanguageFile(), f.file("English"));
        QCOMPARE(f.caption(0), f.texts.english().menus[0]);
    }

    void incompleteFileIsMovedAsideAndNoReturnsToEnglish()
    {
        LanguageFixture f(QLocale(QLocale::English, QLocale::UnitedKingdom));
        // A hand-made file in UTF-16 with one caption translated and the rest missing.
        const QString path = f.file("Spanish");
        // Key 0 is translated, key 1 is empty and the keys from 2 on are absent.
        QString text = QStringLiteral("[Menus]\r\n0~File\r\n0=Archivo\r\n1~Open\r\n1=\r\n");
        // The FF FE mark is followed by the code units of QString's UTF-16 in host byte order,
        // copied byte for byte.
        QByteArray bytes("\xFF\xFE");
        bytes += QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        Test::writeBytes(path, bytes);

        // Written before init so that its presence is seen. Its bytes are checked again at the
        // end, after the start-up message has been set.
        Test::writeBytes(f.file("English"), "[Info]\r\n"); // not a first start
        f.scripted.queueAnswers({ MsgBox::IdNo });
        f.init(kSpanish);
        QCOMPARE(f.scripted.messages().size(), 1);
        const auto question = f.scripted.messages().at(0);
        QCOMPARE(question.style, MsgBox::YesNo | MsgBox::Exclamation);
        const QString backup = path + QStringLiteral(" [Backup 1].txt");
        // The keys that are missing or empty are named before the question.
        QVERIFY(question.prompt.endsWith(
            incompleteFileQuestion([&](int n) { return f.message(n); }, path, backup, false)));
        // The list of keys starts at [Menus] 1 because key 0 has a value and key 1 is empty.
        QVERIFY(question.prompt.contains(
            QStringLiteral("Missing or empty in ") + path + QStringLiteral(": [Menus] 1, [Menus] 2,")));
        QVERIFY(question.prompt.contains(path) && question.prompt.contains(backup));
        QVERIFY(!QFileInfo::exists(path));
        // The backup keeps the original bytes, UTF-16 mark included.
        QCOMPARE(Test::readBytes(backup), bytes);
        // Nothing of the partial file stays in use.
        QCOMPARE(f.caption(0), f.texts.english().menus[0]);
        QCOMPARE(f.menus.item(Menu::File)->text(), f.texts.english().menus[0]);
        QCOMPARE(f.controller->checkedLanguage(), EnglishPosition);
        QCOMPARE(f.controller->currentLanguageFile(), f.file("English"));

        // The start-up message goes into English.lng without the Spanish text loaded before.
        QVERIFY(f.controller->setStartUpMessage(QStringLiteral("a|b|c")).ok());
        // English.lng holds only its earlier bytes plus the new line. No caption from the partial
        // Spanish file is carried into it.
        QCOMPARE(Test::readBytes(f.file("English")), QByteArray("[Info]\r\nStartUpMsg=a|b|c\r\n"));
        QCOMPARE(f.controller->startUpMessage(), QStringLiteral("a|b|c"));
    }

    // A file the reader cannot use is set aside with the reason told, and the
    // interface falls back to English; a usable file with a stray line is used
    // and the line is named.
    void unusableFilesAreSetAside_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("told");
        QTest::addColumn<bool>("used");
        // Here told is a part of the prompt, and used is true only for the stray line, where the
        // file is kept and shown.
        QTest::newRow("keys on one long line") << "long line"
                                               << "Missing or empty" << false;
        // A value of 200000 characters goes past the 8192 limit named in the prompt.
        QTest::newRow("huge value") << "huge value"
                                    << "longer than 8192" << false;
        QTest::newRow("folder") << "folder"
                                << "it is a folder" << false;
        QTest::newRow("FIFO") << "fifo"
                              << "FIFO" << false;
        // A symbolic link whose target is a character device that never ends a read.
        QTest::newRow("link to a device") << "device"
                                          << "device" << false;
        // The file is one byte larger than MaxLanguageFileBytes.
        QTest::newRow("too large") << "large"
                                   << "larger than" << false;
        QTest::newRow("stray line in a complete file")
            << "stray"
            << "[Menus] key \"Not a key\": the line has no \"=\"" << true;
    }

    void unusableFilesAreSetAside()
    {
        QFETCH(QString, kind);
        QFETCH(QString, told);
        QFETCH(bool, used);
        LanguageFixture f(QLocale(QLocale::English, QLocale::UnitedKingdom));
        f.init(EnglishPosition);
        const QString path = f.file("Spanish");
        // A complete file made by the program, then spoilt.
        f.translateOverride = scriptedLines(323, QStringLiteral("Archivo"));
        // Yes to translating. No to the question asked after completion.
        f.scripted.queueAnswers({ MsgBox::IdYes, MsgBox::IdNo });
        f.controller->chooseLanguage(kSpanish);
        QByteArray good = Test::readBytes(path);
        QVERIFY(good.contains("\r\n0=Archivo\r\n"));
        // Back to English with the file removed, so each kind below is built on an empty path.
        f.controller->revertToEnglish();
        QFile::remove(path);
        if (kind == "long line") {
            QByteArray line = "[Menus]\r\n";
            for (int n = 0; n < 1000; ++n)
                line += QByteArray::number(n) + "=caption ";
            Test::writeBytes(path, line + "\r\n");
        } else if (kind == "huge value") {
            Test::writeBytes(
                path, good.replace("\r\n0=Archivo\r\n", "\r\n0=" + QByteArray(200000, 'x') + "\r\n"));
        } else if (kind == "folder") {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == "fifo") {
            // mkfifo returns 0 on success. Opening a FIFO for reading normally blocks until a
            // writer appears, so this row also shows that chooseLanguage comes back.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == "device") {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else if (kind == "large") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // resize extends the empty file with zero bytes up to one byte past the limit.
            QVERIFY(file.resize(MaxLanguageFileBytes + 1));
        } else {
            // The stray line sits right after key 0, in an otherwise complete file.
            Test::writeBytes(path, good.replace("\r\n0=Archivo\r\n", "\r\n0=Archivo\r\nNot a key\r\n"));
        }

        // clear() drops the earlier records, so the count below covers only the second choice.
        f.scripted.clear();
        f.scripted.queueAnswers({ MsgBox::IdNo });
        f.controller->chooseLanguage(kSpanish);
        QCOMPARE(f.scripted.messages().size(), 1);
        const QString prompt = f.scripted.messages().at(0).prompt;
        QVERIFY2(prompt.contains(told), qPrintable(prompt.left(600)));
        // A usable file is shown and kept in place, and the early return skips the backup checks.
        if (used) {
            QCOMPARE(f.caption(0), QStringLiteral("Archivo"));
            QCOMPARE(f.controller->checkedLanguage(), kSpanish);
            QVERIFY(QFileInfo::exists(path));
            return;
        }
        const QString backup = path + QStringLiteral(" [Backup 1].txt");
        QVERIFY2(prompt.contains(backup), qPrintable(prompt.left(600)));
        // Neither a file nor a link stays at the path. The backup check also accepts a link, since
        // a moved link keeps pointing at its target.
        QVERIFY(!QFileInfo::exists(path) && !QFileInfo(path).isSymLink());
        QVERIFY(QFileInfo::exists(backup) || QFileInfo(backup).isSymLink());
        QCOMPARE(f.caption(0), f.texts.english().menus[0]);
        QCOMPARE(f.controller->checkedLanguage(), EnglishPosition);
        QCOMPARE(f.controller->currentLanguageFile(), f.file("English"));
    }

    void missingFileNoReturnsToEnglish()
    {
        LanguageFixture f(QLocale(QLocale::English, QLocale::UnitedKingdom));
        f.init(EnglishPosition);
        f.scripted.queueAnswers({ MsgBox::IdNo });
        // With no file and a No answer, checkedLanguage falls back to English while
        // currentLanguage keeps the chosen position.
        f.controller->chooseLanguage(kRussian);
        QCOMPARE(f.scripted.messages().size(), 1);
        QCOMPARE(f.scripted.messages().at(0).prompt,
            missingFileQuestion([&](int n) { return f.message(n); }, QString(), QStringLiteral("Russian")));
        QCOMPARE(f.controller->currentLanguageFile(), QString());
        QCOMPARE(f.controller->checkedLanguage(), EnglishPosition);
        QCOMPARE(f.controller->currentLanguage(), kRussian);
    }

    void unreachableLanguageReportsThePair()
    {
        // The embedded engine has no pair from English to Russian, nor a pivot.
        LanguageFixture f(QLocale(QLocale::English, QLocale::UnitedKingdom));
        f.init(EnglishPosition);
        // Yes starts a translation that fails. The failure ends as a status line that names the
        // pair, busy still goes on and off, and no Russian file is written.
        f.scripted.queueAnswers({ MsgBox::IdYes });
        f.controller->chooseLanguage(kRussian);
        QVERIFY(!QFileInfo::exists(f.file("Russian")));
        QVERIFY(!f.statusLines.isEmpty());
        QVERIFY2(f.statusLines.last().contains(QStringLiteral("English to Russian")),
            qPrintable(f.statusLines.last()));
        QCOMPARE(f.busy, (QList<bool> { true, false }));
        QCOMPARE(f.controller->checkedLanguage(), EnglishPosition);
        QCOMPARE(f.controller->currentLanguageFile(), f.file("English"));
        QCOMPARE(f.caption(0), f.texts.english().menus[0]);
    }

    void machineTranslationResults_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("firstCaption");
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("unicodeMenus");
        // 322 lines are one short, so nothing is written. With 323 lines, a Cyrillic or Chinese
        // first caption turns Unicode menus on, and a Latin one leaves them off.
        QTest::newRow("322 lines rejected") << 322 << "Файл" << false << false;
        QTest::newRow("323 lines, Russian caption") << 323 << "Файл" << true << true;
        QTest::newRow("323 lines, Chinese caption") << 323 << "文件" << true << true;
        QTest::newRow("323 lines, Latin caption") << 323 << "Fichier" << true << false;
    }

    void machineTranslationResults()
    {
        QFETCH(int, lines);
        QFETCH(QString, firstCaption);
        QFETCH(bool, written);
        QFETCH(bool, unicodeMenus);
        LanguageFixture f(QLocale(QLocale::English, QLocale::UnitedKingdom));
        f.init(EnglishPosition);
        // Unicode menus start off, so each row can show whether the result turned them on.
        f.unicodeMenus = false;
        f.translateOverride = scriptedLines(lines, firstCaption);
        f.scripted.queueAnswers({ MsgBox::IdYes, MsgBox::IdNo });
        f.controller->chooseLanguage(kRussian);
        QCOMPARE(QFileInfo::exists(f.file("Russian")), written);
        QCOMPARE(f.unicodeMenus, unicodeMenus);
        QCOMPARE(f.busy, (QList<bool> { true, false }));
        if (!written) {
            QCOMPARE(f.caption(0), f.texts.english().menus[0]);
            QCOMPARE(f.controller->checkedLanguage(), EnglishPosition);
            return;
        }
        QVERIFY(complete(f, f.file("Russian")));
        QCOMPARE(f.caption(0), firstCaption);
        QCOMPARE(f.caption(1), QStringLiteral("T1"));
        // Entries past the answer keep English, in the tables and in the file.
        QCOMPARE(f.languages.records().at(106).displayName, f.languages.records().at(106).englishName);
        QCOMPARE(f.controller->checkedLanguage(), kRussian);
        QCOMPARE(f.settings.targetLanguage, kRussian);
    }

    void handWrittenFilesInAnyCoding_data()
    {
        QTest::addColumn<int>("coding");
        QTest::newRow("UTF-8 without signature") << int(Text::Utf8NoBom);
        QTest::newRow("UTF-16 big endian") << int(Text::Utf16BE);
        QTest::newRow("UTF-32 little endian") << int(Text::Utf32LE);
        QTest::newRow("UTF-7") << int(Text::Utf7);
    }

    void handWrittenFilesInAnyCoding()
    {
        QFETCH(int, coding);
        LanguageFixture f(QLocale(QLocale::English, QLocale::UnitedKingdom));
        f.init(EnglishPosition);
        // A complete file made by the program, then saved by an editor in another coding.
        f.translateOverride = scriptedLines(323, QStringLiteral("Файл"));
        f.scripted.queueAnswers({ MsgBox::IdYes, MsgBox::IdNo });
        f.controller->chooseLanguage(kSpanish);
        // The text is decoded as UTF-8 and its first character dropped, and then the file is
        // rewritten in the row's coding.
        const QString text = QString::fromUtf8(Test::readBytes(f.file("Spanish"))).mid(1);
        Test::writeBytes(f.file("Spanish"), Text::encodeText(text, coding, 0));
        f.controller->revertToEnglish();
        // Reverting shows the built-in caption File, so a later Файл can only come from the
        // re-encoded file.
        QCOMPARE(f.caption(0), QStringLiteral("File"));

        f.scripted.clear();
        f.controller->chooseLanguage(kSpanish);
        // No message box is asked: the re-encoded file reads as complete.
        QCOMPARE(f.scripted.messages().size(), 0);
        QCOMPARE(f.caption(0), QStringLiteral("Файл"));
        QCOMPARE(f.caption(2), QStringLiteral("T2"));
        QCOMPARE(f.controller->checkedLanguage(), kSpanish);
    }

    void userLanguageItem_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("available");
        // Without a Language key, the prefix is just " - ". Without a User file, the prefix is
        // empty and the item is unavailable. Message 81 follows the prefix in every row.
        QTest::newRow("with Language")
            << QByteArray("[Info]\r\nLanguage=Klingon\r\n") << "Klingon - " << true;
        QTest::newRow("without Language") << QByteArray("[Info]\r\nEditedBy=Me\r\n") << " - " << true;
        QTest::newRow("no user file") << QByteArray() << "" << false;
    }

    void userLanguageItem()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, prefix);
        QFETCH(bool, available);
        LanguageFixture f(QLocale(QLocale::English, QLocale::UnitedKingdom));
        if (!file.isEmpty())
            Test::writeBytes(f.file("User"), file);
        f.init(EnglishPosition);
        QCOMPARE(f.controller->userLanguageAvailable(), available);
        QCOMPARE(f.controller->userLanguageCaption(), prefix + f.message(81));
        // The menu item at UserLanguagePosition shows the same caption that the controller
        // reports.
        QCOMPARE(f.menus.item(Menu::P, UserLanguagePosition)->text(), prefix + f.message(81));

        // Choosing an incomplete user language returns to English, keeps the
        // file and says which keys are missing.
        if (available) {
            // The User file has only an [Info] section. The single message box is Exclamation
            // alone, with no Yes/No, and the file stays where it was.
            f.controller->chooseLanguage(UserLanguagePosition);
            QCOMPARE(f.scripted.messages().size(), 1);
            QCOMPARE(f.scripted.messages().at(0).style, int(MsgBox::Exclamation));
            QVERIFY(f.scripted.messages().at(0).prompt.contains(QStringLiteral("Missing or empty in ")));
            QCOMPARE(f.controller->checkedLanguage(), EnglishPosition);
            QVERIFY(QFileInfo::exists(f.file("User")));
        }
    }

    // The speech object's texts travel with the language file (keys 900 on):
    // machine-translated, written, loaded again, and back to English with
    // the English interface. A translation always starts from the English ones.
    void speechTextsFollowTheLanguage()
    {
        LanguageFixture f(QLocale(QLocale::English, QLocale::UnitedKingdom));
        f.init(EnglishPosition);
        const QStringList english = Zelmar::Speech::defaultSpeechTexts();
        // first is the line of the first speech text in the answer, after all menu, message and UI
        // texts. lines adds the speech texts, tips and language names, so the scripted answer
        // covers every line.
        const int first = MenuTextCount + MessageTextCount + int(f.component.UiTexts().size());
        const int lines = first + int(english.size()) + TipCount + LanguageNameCount;
        QStringList translated;
        // Speech text j is expected to come back as the scripted line T<first + j>.
        for (int j = 0; j < english.size(); ++j)
            translated << QStringLiteral("T%1").arg(first + j);
        QStringList sent;
        const Translation::TranslateFunction scripted = scriptedLines(lines, QStringLiteral("Fichier"));
        // Records each text sent for translation, so that the later Russian request can be
        // inspected.
        f.translateOverride = [&](Translation::TranslateCall &call) {
            sent << call.text;
            return scripted(call);
        };

        f.scripted.queueAnswers({ MsgBox::IdYes, MsgBox::IdNo });
        f.controller->chooseLanguage(kSpanish);
        QCOMPARE(f.controller->checkedLanguage(), kSpanish);
        QCOMPARE(f.component.speech().GetSpeechTexts(), translated);
        const LanguageFile file(QString::fromUtf8(Test::readBytes(f.file("Spanish"))));
        // The speech texts are stored under [Text], one key each, counting up from
        // SpeechTextKeyBase.
        QCOMPARE(file.value(QStringLiteral("[Text]"), SpeechTextKeyBase), translated.first());
        QCOMPARE(file.value(QStringLiteral("[Text]"), SpeechTextKeyBase + int(english.size()) - 1),
            translated.last());

        f.controller->revertToEnglish();
        // Reverting puts the default English speech texts back on the component.
        QCOMPARE(f.component.speech().GetSpeechTexts(), english);
        f.scripted.clear();
        f.controller->chooseLanguage(kSpanish);
        // Choosing Spanish again reloads the written file without a question and restores the
        // translated speech texts.
        QCOMPARE(f.scripted.messages().size(), 0);
        QCOMPARE(f.component.speech().GetSpeechTexts(), translated);

        // Another language is made from the English texts, not the ones in use.
        f.scripted.queueAnswers({ MsgBox::IdYes, MsgBox::IdNo });
        f.controller->chooseLanguage(kRussian);
        QCOMPARE(f.controller->checkedLanguage(), kRussian);
        // The last request holds the first English speech text on a line of its own, and not
        // T<first>, so Russian was built from the English texts rather than the Spanish ones.
        QVERIFY(sent.last().contains(kCrLf + english.first() + kCrLf));
        QVERIFY(!sent.last().contains(kCrLf + translated.first() + kCrLf));
    }

    void rereadOnEnglishEndsInBuiltInTexts()
    {
        LanguageFixture f(QLocale(QLocale::English, QLocale::UnitedKingdom));
        f.init(EnglishPosition);
        // An edited English file is still incomplete (no 500 keys), so the
        // built-in texts stay.
        QString text = QString::fromUtf8(Test::readBytes(f.file("English")));
        // Only the value of key 0 changes in the file.
        text.replace(QStringLiteral("\r\n0=File\r\n"), QStringLiteral("\r\n0=FILE!\r\n"));
        Test::writeBytes(f.file("English"), text.toUtf8());
        // Command 2 rereads the language file: the window is sized once and no message box is
        // asked.
        f.controller->languageFileCommand(2);
        QCOMPARE(f.caption(0), QStringLiteral("File"));
        QCOMPARE(f.scripted.messages().size(), 0);
        QCOMPARE(f.sized, 1);
        QCOMPARE(f.controller->currentLanguageFile(), f.file("English"));
    }

    void languageFileCommands()
    {
        LanguageFixture f(QLocale(QLocale::English, QLocale::UnitedKingdom));
        f.init(EnglishPosition);
        const QString path = f.file("English");

        // Together, commands 0, 1 and 3 make one link request, one local open of English.lng and
        // one mail, each recorded by the fixture.
        f.controller->languageFileCommand(0);
        f.controller->languageFileCommand(1);
        f.controller->languageFileCommand(3);
        QCOMPARE(f.urls.size(), 1);
        QCOMPARE(f.urls.at(0), QUrl(QStringLiteral("https://dravik.example/languages/")));
        QCOMPARE(f.opened, QStringList { path });
        // The file goes to the program's mail composer, named in the body and as attachment.
        QCOMPARE(f.mails.size(), 1);
        QCOMPARE(f.mails.at(0),
            QStringList({ QStringLiteral("languages@dravik.example"), languageFileMailBody(path), path }));
        // The mail is followed by an Information message box showing message 21.
        QCOMPARE(f.scripted.messages().last().prompt, f.message(21));
        QCOMPARE(f.scripted.messages().last().style, int(MsgBox::Information));

        // The start-up message is kept in the file, which is saved without signature.
        QVERIFY(f.controller->setStartUpMessage(QStringLiteral("a|b|c")).ok());
        QCOMPARE(f.controller->startUpMessage(), QStringLiteral("a|b|c"));
        const QByteArray saved = Test::readBytes(path);
        // EF BB BF is the UTF-8 byte-order mark.
        QVERIFY(!saved.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(
            Settings::iniReadText(QString::fromUtf8(saved), "[Info]", "StartUpMsg"), QStringLiteral("a|b|c"));

        // No command runs while a language file is being translated.
        int urlsWhileBusy = -1;
        int checkedWhileBusy = -1;
        bool busyWhileTranslating = false;
        // Runs inside the job. The language file command adds no link, the choice of English is
        // ignored so Spanish stays checked, and translating() is true. The empty answer then ends
        // the job.
        f.translateOverride = [&](Translation::TranslateCall &) {
            const qsizetype before = f.urls.size();
            f.controller->languageFileCommand(0);
            f.controller->chooseLanguage(EnglishPosition);
            urlsWhileBusy = int(f.urls.size() - before);
            checkedWhileBusy = f.controller->checkedLanguage();
            busyWhileTranslating = f.controller->translating();
            return QString();
        };
        f.scripted.queueAnswers({ MsgBox::IdYes });
        f.controller->chooseLanguage(kSpanish);
        QCOMPARE(urlsWhileBusy, 0);
        QCOMPARE(checkedWhileBusy, kSpanish);
        QVERIFY(busyWhileTranslating);
        QVERIFY(!f.controller->translating());
    }
};

int main(int argc, char *argv[])
{
    Dravik::Test::isolateEnvironment();
    // The system locale of a Spanish user, for the first start.
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    qputenv("LANG", "es_ES.UTF-8");
    QApplication app(argc, argv);
    // The locale is read once; the engine's programs started later get a
    // locale that this machine has, as they would on a Spanish system.
    QLocale::system();
    // C.UTF-8 is used for the rest of the run. The first-start test still checks that the system
    // locale is Spanish.
    qputenv("LANG", "C.UTF-8");
    TestLanguageController test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_languagecontroller.moc"
