/*
 * Tests the main controller by starting the real program with a scripted interaction that answers
 * every question, dialog and path request and records what was asked. The tests cover settings
 * kept across starts, menus, close and save prompts, window size and place, and launching through
 * xdg-open. Before each test, init empties the config and data folders, so a test starts from
 * nothing unless it writes files first. Each test builds a Started, which creates and starts a
 * MainController, then drives it through menu commands, key clicks and window close. Answers and
 * paths must be queued before the action that asks for them.
 */
#include "app/guimain.h"
#include "app/maincontroller.h"
#include "app/mainwindow.h"
#include "app/windowsettings.h"
#include "commands/commandtable.h"
#include "commands/mainmenus.h"
#include "controls/buttonbar.h"
#include "controls/unilabel.h"
#include "controls/unitext.h"
#include "document/documentcontroller.h"
#include "engine/zelmartranslator.h"
#include "localisation/menuitem.h"
#include "scriptedsetup.h"
#include "settings/ini.h"
#include "testmain.h"
#include "text/codepages.h"
#include "ui/scriptedinteraction.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QScreen>

using namespace Dravik;
using Dravik::Gui::MainController;
using Localisation::Menu;

namespace {

QString configFolder()
{
    // When XDG_CONFIG_HOME is unset, qEnvironmentVariable returns an empty string, so the path
    // would start at the root folder.
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/dravik/");
}

QString settingsPath()
{
    return configFolder() + QStringLiteral("Settings.ini");
}

QByteArray readBytes(const QString &path)
{
    // A file that is missing or cannot be opened reads as an empty array, so comparing a missing
    // file with empty expected bytes passes.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString readFile(const QString &path)
{
    return QString::fromUtf8(readBytes(path));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Creates the parent folders first, because init has removed the config and data folders
    // before each test.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // QVERIFY only returns from this helper on failure; the calling test goes on, and a later
    // check fails instead.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A stand-in xdg-open in folder, running body as a shell script.
bool writeXdgOpen(const QTemporaryDir &folder, const QByteArray &body)
{
    QFile script(folder.filePath(QStringLiteral("xdg-open")));
    // The file gets a shell line in front of body; a failed open or a negative write count reports
    // false.
    if (!script.open(QIODevice::WriteOnly) || script.write("#!/bin/sh\n" + body) < 0)
        return false;
    script.close();
    // The owner execute bit lets a PATH lookup run the script; the result of setting the
    // permissions is the helper's result.
    return script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A started program with scripted answers.
struct Started
{
    // Declared before program, so it is destroyed after the controller that was set up with it.
    Zelmar::ScriptedInteraction scripted;
    std::unique_ptr<MainController> program;

    // restricted defaults to true, giving the restricted feature set. arguments replace the
    // setup's command line. started keeps start()'s result for the tests to check.
    explicit Started(bool restricted = true, const QStringList &arguments = {})
    {
        MainController::Setup setup = Test::scriptedSetup(scripted, restricted);
        setup.arguments = arguments;
        program = std::make_unique<MainController>(std::move(setup));
        started = program->start();
    }
    Gui::MainWindow *window() const { return program->window(); }
    Gui::MainMenus *menus() const { return program->window()->menus(); }
    // Runs the command-table entry for the menu and item index, the same path that a menu click
    // takes.
    void run(Menu menu, int index = -1) const { program->commands().run({ menu, index }); }
    // Maps the document's coding to a code page number; after coding.reset() the result is 0.
    int saveCodePage() const { return Settings::saveCodePage(program->document().coding); }
    bool started = false;
};

} // namespace

class TestMainController : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void firstStartWritesDefaultsAndSecondStartReadsBack();
    void settingsReadWithClamps_data();
    void settingsReadWithClamps();
    void overflowingSettingsAreMovedAside();
    void menusHaveTheirItems();
    void restrictedFeatureSet();
    void closeWithChangedText_data();
    void closeWithChangedText();
    void failedSaveIsAskedAgain();
    void untitledTranslationGoesThroughSaveAs();
    void lostCharactersAskedBeforeSave();
    void unchangedTextsCloseWithoutQuestion();
    void optionsActAtOnce();
    void codePageReachesEveryBox();
    void startupMessageShownOnce();
    void windowGrowsAndRemembersItsSize();
    void topLevelMenusHaveAccessKeys();
    void windowPlaceIsOnAScreen_data();
    void windowPlaceIsOnAScreen();
    void storedPlaceOffTheScreenComesBack();
    void associationOption_data();
    void associationOption();
    void dialogsStartInUsefulFolders();
    void desktopFailureIsTold();
    void programsOpenedOutliveTheirLauncher();
};

// Qt calls this slot before every test function, so each test begins with no settings file and no
// language files.
void TestMainController::init()
{
    QDir(configFolder()).removeRecursively();
    QDir(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/dravik")).removeRecursively();
}

void TestMainController::firstStartWritesDefaultsAndSecondStartReadsBack()
{
    {
        Started first;
        QVERIFY(first.started);
        QVERIFY(first.program->app().firstRun);
        // On the first start the settings file is written at once, not only at exit.
        QVERIFY(QFileInfo::exists(settingsPath()));
        const QString path = settingsPath();
        const auto read = [&](const char *key) {
            return Settings::iniRead(path, QStringLiteral("Settings"), QString::fromLatin1(key));
        };
        QCOMPARE(read("Font"), QStringLiteral("Tahoma"));
        QCOMPARE(read("FntSz"), QStringLiteral("12"));
        QCOMPARE(read("Code"), QStringLiteral("3"));
        QCOMPARE(read("LngS"), QStringLiteral("14"));
        QCOMPARE(read("LngT"), QStringLiteral("49"));
        QCOMPARE(read("LngP"), QStringLiteral("14"));
        // Of the 21 option items, only 5, 7 and 13 are on by default, stored as -1; all others are
        // stored as 0.
        for (int k = 0; k < 21; ++k) {
            const bool on = k == 5 || k == 7 || k == 13;
            QCOMPARE(read(qPrintable(QStringLiteral("mnuO_%1").arg(k))),
                on ? QStringLiteral("-1") : QStringLiteral("0"));
            QCOMPARE(first.menus()->checked(Menu::O, k), on);
        }
        QCOMPARE(first.menus()->firstChecked(Menu::C), 3);
        QCOMPARE(first.menus()->firstChecked(Menu::S), 14);
        QCOMPARE(first.menus()->firstChecked(Menu::T), 49);
        QCOMPARE(first.menus()->firstChecked(Menu::P), 14);
        QCOMPARE(first.program->settings().fontName, QStringLiteral("Tahoma"));
        QCOMPARE(first.program->settings().fontSize, 12);
        QCOMPARE(first.window()->sourceBox()->font().pointSize(), 12);
        QVERIFY(first.window()->isVisible());
        // 584 by 431 is the first-start client size with the text boxes shown (option 13 on).
        QCOMPARE(first.window()->clientSize(), QSize(584, 431));

        // Change a few things and end the program; the exit writes them.
        first.run(Menu::O, 8);
        // Option 20 is turned on here, but the second start shows it off again.
        first.run(Menu::O, 20);
        first.run(Menu::C, 5);
        first.run(Menu::CP, 17);
        // The position is read back at the next start from what the exit stored.
        first.window()->move(150, 90);
        // close returns true because no text was changed, so no question is asked.
        QVERIFY(first.window()->close());
        QVERIFY(first.program->app().closing);
    }
    // Starts again with the settings file the first run left behind.
    Started second;
    QVERIFY(!second.program->app().firstRun);
    QVERIFY(second.menus()->checked(Menu::O, 8));
    QVERIFY(!second.menus()->checked(Menu::O, 20)); // never stored, off at every start
    QVERIFY(second.menus()->checked(Menu::O, 13));
    QCOMPARE(second.menus()->firstChecked(Menu::C), 5);
    QCOMPARE(second.menus()->firstChecked(Menu::CP), 17);
    QCOMPARE(second.menus()->firstChecked(Menu::T), 49);
    QCOMPARE(second.window()->pos(), QPoint(150, 90));
    // At start only the check mark comes back; the boxes keep the locale's code page.
    QCOMPARE(second.window()->sourceBox()->fileCodepage(), Text::resolveCodePage(0));
}

void TestMainController::settingsReadWithClamps_data()
{
    // Each row gives a settings file to write, and the font size, code item, code-page item and
    // window height expected after it is read.
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("codeItem");
    QTest::addColumn<int>("codePageItem");
    QTest::addColumn<bool>("tall");
    // FntSz 3 goes up to 6, and CodeP 50 lies past the 45 code-page items and reads as item 0.
    // Code 9 reads as item 2. mnuO_13=0 hides the text boxes, so the window is short.
    QTest::newRow("small font, big codes")
        << QByteArray("[Settings]\nFntSz=3\nCode=9\nCodeP=50\nWinState=7\nmnuO_13=0\n") << 6 << 2 << 0
        << false;
    // FntSz 72 goes down to 30; Code 1 and CodeP 12 are kept; mnuO_13=-1 shows the text boxes.
    QTest::newRow("big font") << QByteArray(
        "[Settings]\nFntSz=72\nCode=1\nCodeP=12\nWinState=-5\nmnuO_13=-1\n")
                              << 30 << 1 << 12 << true;
    // Missing keys take their first-start values (font 12, UTF-8, text boxes shown).
    QTest::newRow("no settings section") << QByteArray("[Other]\nx=1\n") << 12 << 3 << 0 << true;
}

void TestMainController::settingsReadWithClamps()
{
    QFETCH(QByteArray, settings);
    QFETCH(int, fontSize);
    QFETCH(int, codeItem);
    QFETCH(int, codePageItem);
    QFETCH(bool, tall);
    // Because the file exists before the start, the program does not treat this as a first run.
    writeFile(settingsPath(), settings);
    Started run;
    QVERIFY(!run.program->app().firstRun);
    QCOMPARE(run.program->settings().fontSize, fontSize);
    QCOMPARE(run.program->settings().fontName, QStringLiteral("Tahoma"));
    QCOMPARE(run.menus()->firstChecked(Menu::C), codeItem);
    QCOMPARE(run.menus()->firstChecked(Menu::CP), codePageItem);
    // A stored state outside -1..1 starts a normal, visible window.
    QVERIFY(run.window()->isVisible());
    QVERIFY(!run.window()->isMinimized());
    // 431 is the height with the text boxes shown and 147 without them, as in optionsActAtOnce.
    QCOMPARE(run.window()->clientSize().height(), tall ? 431 : 147);
}

void TestMainController::overflowingSettingsAreMovedAside()
{
    // FntSz=70000 does not fit, so the whole file is treated as unreadable rather than clamped.
    const QByteArray old("[Settings]\r\nFntSz=70000\r\nLngT=3\r\n");
    writeFile(settingsPath(), old);
    Started run;
    QVERIFY(run.started);
    // The program falls back to a first run: the old bytes, line ends included, are copied beside
    // the file with " [Backup 1].txt" added to its name, and defaults are written fresh.
    QVERIFY(run.program->app().firstRun);
    QCOMPARE(readBytes(settingsPath() + QStringLiteral(" [Backup 1].txt")), old);
    QCOMPARE(Settings::iniRead(settingsPath(), QStringLiteral("Settings"), QStringLiteral("FntSz")),
        QStringLiteral("12"));
    // LngT=3 from the old file is dropped with the rest; the first-start value 49 is used.
    QCOMPARE(run.menus()->firstChecked(Menu::T), 49);
    QCOMPARE(run.program->settings().fontSize, 12);
}

void TestMainController::menusHaveTheirItems()
{
    Started run;
    Gui::MainMenus *menus = run.menus();
    // The item count for each menu. The loop checks that index count-1 exists and that index count
    // returns no item.
    const QList<QPair<Menu, int>> counts { { Menu::F, 11 }, { Menu::E, 9 }, { Menu::Tag, 6 }, { Menu::L, 5 },
        { Menu::TTS, 9 }, { Menu::C, 8 }, { Menu::CP, 45 }, { Menu::O, 21 }, { Menu::Tol, 11 },
        { Menu::H, 8 }, { Menu::Pop, 4 }, { Menu::P, 58 } };
    for (const auto &[menu, count] : counts) {
        QCOMPARE(menus->count(menu), count);
        QVERIFY(menus->item(menu, count - 1));
        QVERIFY(!menus->item(menu, count));
    }
    QVERIFY(menus->item(Menu::TTS, 4)->isSeparator());
    // The menu bar holds 7 top-level menus.
    QCOMPARE(run.window()->menuBar()->actions().size(), 7);
    // Captions, shortcut texts and pictures from the interface-text table.
    QCOMPARE(menus->item(Menu::F, 0)->text(), QStringLiteral("Open source file...\tCtrl+O"));
    QCOMPARE(menus->item(Menu::F, 6)->text(), QStringLiteral("Save original text as..."));
    QCOMPARE(menus->item(Menu::O, 7)->text(), QStringLiteral("Use unicode menus\tCtrl+M"));
    QCOMPARE(menus->item(Menu::Tol, 1)->text(), QStringLiteral("Translation settings...\tF8"));
    QCOMPARE(menus->item(Menu::Pop, 1)->text(), QStringLiteral("Exit"));
    QVERIFY(!menus->item(Menu::F, 0)->icon().isNull());
    // The first code-page item's caption comes from the component's resource text, not from the
    // interface-text table.
    QCOMPARE(menus->item(Menu::CP, 0)->text(), run.program->component()->LoadResText(4000));
    QCOMPARE(menus->item(Menu::T, 49)->text(), run.program->languages().atPosition(49).displayName);
    // The toolbar has 25 buttons, and a button's tip ends with its shortcut in parentheses.
    QCOMPARE(run.window()->toolbar()->buttonCount(), 25);
    QVERIFY(run.window()->toolbar()->tip(0).endsWith(QStringLiteral("(Ctrl+O)")));
    // Every language position has a flag picture.
    for (int p = 0; p < run.program->languages().positionCount(); ++p)
        QVERIFY(!run.window()->flag(p)->pixmap().isNull());
    // The caption goes through the component: "Dravik  [English -> Spanish]" with the first-run languages.
    const auto &languages = run.program->languages();
    // The caption is taken from the scripted interaction's list of captions, so it is checked as
    // the component received it.
    QCOMPARE(run.scripted.captions().last(),
        QStringLiteral("Dravik  [%1 -> %2]")
            .arg(run.program->messageText(4), languages.atPosition(49).displayName));
}

void TestMainController::restrictedFeatureSet()
{
    {
        Started run;
        QVERIFY(run.program->app().featuresRestricted);
        Gui::MainMenus *menus = run.menus();
        // Translation settings and the player's download page stay in the Tools menu.
        QVERIFY(menus->enabled(Menu::Tol, 1));
        // In the Tools menu only items 1 and 7 stay enabled; the loop below checks that the others
        // are off.
        QVERIFY(menus->enabled(Menu::Tol, 7));
        for (int i : { 0, 2, 3, 4, 5, 6, 8, 9, 10 })
            QVERIFY(!menus->enabled(Menu::Tol, i));
        // Every item of the TTS, L and P menus is disabled in the restricted set.
        for (Menu menu : { Menu::TTS, Menu::L, Menu::P }) {
            for (int i = 0; i < menus->count(menu); ++i)
                QVERIFY(!menus->enabled(menu, i));
        }
        // F8 reaches the translation settings through the component.
        QTest::keyClick(run.window()->sourceBox(), Qt::Key_F8);
        QCOMPARE(run.scripted.dialogs(), QStringList { QStringLiteral("translation settings") });
    }
    // The full set is the default; the switch and the environment ask for the restricted one.
    QVERIFY(!Gui::restrictedFeatures({}));
    QVERIFY(Gui::restrictedFeatures({ QStringLiteral("--restricted-features") }));
    qputenv("DRAVIK_RESTRICTED_FEATURES", "1");
    QVERIFY(Gui::restrictedFeatures({}));
    qputenv("DRAVIK_ALL_FEATURES", "1");
    QVERIFY(!Gui::restrictedFeatures({ QStringLiteral("--restricted-features") }));
    // Both variables are removed before the next block, or the following start and later tests
    // would see them.
    qunsetenv("DRAVIK_ALL_FEATURES");
    qunsetenv("DRAVIK_RESTRICTED_FEATURES");
    {
        // A setup that only sets the interaction, not built by scriptedSetup, gets the full set,
        // so Tools item 2 is enabled.
        MainController::Setup setup;
        Zelmar::ScriptedInteraction scripted;
        setup.interaction = &scripted;
        MainController program(std::move(setup));
        QVERIFY(program.start());
        QVERIFY(!program.app().featuresRestricted);
        QVERIFY(program.window()->menus()->enabled(Menu::Tol, 2));
    }
}

void TestMainController::closeWithChangedText_data()
{
    // answer is the value the scripted message box returns; the row names pair 6 with Yes, 7 with
    // No and 2 with Cancel.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("ended");
    QTest::newRow("yes saves") << 6 << true << true;
    QTest::newRow("no goes on") << 7 << false << true;
    QTest::newRow("cancel keeps running") << 2 << false << false;
}

void TestMainController::closeWithChangedText()
{
    QFETCH(int, answer);
    QFETCH(bool, saved);
    QFETCH(bool, ended);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("film.srt"));
    writeFile(path, "1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\n");

    Started run;
    // The file path comes in as a message from a second instance, and the program loads it into
    // the source box.
    run.program->handleInstanceMessage(path); // a second instance hands the file over
    QCOMPARE(run.program->document().sourcePath, path);
    QCOMPARE(
        run.window()->sourceBox()->text(), QStringLiteral("1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\n"));
    // Puts the caret at the start and inserts a line, so the source text counts as changed: File
    // item 5 becomes enabled and the changed marker of box 1 shows.
    run.window()->sourceBox()->setSel(0, 0);
    run.window()->sourceBox()->setSelText(QStringLiteral("0\r\n"));
    QVERIFY(run.menus()->enabled(Menu::F, 5));
    QVERIFY(run.window()->changedMarker(1)->isVisibleTo(run.window()));
    // Kept to show that Cancel writes no settings.
    const QString settingsBefore = readFile(settingsPath());

    const MainController &p = *run.program;
    // The expected prompt is built from message texts 75, 63 in capitals, 26, the file path and
    // 76, with the line breaks the program uses.
    const QString question = p.messageText(75) + QLatin1Char(' ') + p.messageText(63).toUpper()
        + QStringLiteral(".\r\n") + p.messageText(26) + QStringLiteral(": '") + path
        + QStringLiteral("'.\r\n\r\n") + p.messageText(76);
    run.scripted.queueAnswers({ answer });
    const bool closed = run.window()->close();

    // Only one question is asked, whatever the answer.
    QCOMPARE(run.scripted.messages().size(), 1);
    const Zelmar::ScriptedInteraction::Message &asked = run.scripted.messages().first();
    QCOMPARE(asked.style, 35);
    QCOMPARE(asked.prompt, question);

    QCOMPARE(closed, ended);
    QCOMPARE(run.program->app().closing, ended);
    // Yes writes the changed text with a three-byte prefix; No and Cancel leave the file as it was
    // loaded.
    const QByteArray expectedFile = saved ? QByteArray("\xEF\xBB\xBF"
                                                       "0\r\n1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\n")
                                          : QByteArray("1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\n");
    QCOMPARE(readBytes(path), expectedFile);
    if (ended) {
        QVERIFY(!run.window()->isVisible());
        // Ending the program writes the settings, including WinState=0 for a normal window.
        QVERIFY(readFile(settingsPath()) != settingsBefore
            || settingsBefore.contains(QStringLiteral("WinState")));
        QVERIFY(readFile(settingsPath()).contains(QStringLiteral("WinState=0")));
    } else {
        // Nothing saved or unloaded: the window, the text, the component and the settings stay.
        QVERIFY(run.window()->isVisible());
        QVERIFY(run.window()->sourceBox()->text().startsWith(QStringLiteral("0\r\n1")));
        QVERIFY(run.program->component());
        QCOMPARE(readFile(settingsPath()), settingsBefore);
        QVERIFY(run.program->app().started);
    }
}

void TestMainController::failedSaveIsAskedAgain()
{
    QTemporaryDir dir;
    // The file sits in a subfolder that is deleted after loading, so the save cannot write it.
    const QString folder = dir.filePath(QStringLiteral("gone"));
    const QString path = folder + QStringLiteral("/text.txt");
    writeFile(path, "line\n");
    Started run;
    QVERIFY(run.program->documents()->loadSource(path));
    run.window()->sourceBox()->setText(QStringLiteral("changed"));
    QVERIFY(QDir(folder).removeRecursively());

    // Yes: the save fails with its message and the same box is asked again; No then ends.
    run.scripted.queueAnswers({ 6, 1, 7 });
    QVERIFY(run.window()->close());
    const auto &messages = run.scripted.messages();
    QCOMPARE(messages.size(), 3);
    QCOMPARE(messages.at(0).style, 35);
    QCOMPARE(messages.at(1).style, 16);
    QVERIFY(messages.at(1).prompt.contains(path));
    QCOMPARE(messages.at(2).prompt, messages.at(0).prompt);
    // The folder is not recreated, so the file stays missing and the close still succeeds.
    QVERIFY(!QFileInfo::exists(path));
}

void TestMainController::untitledTranslationGoesThroughSaveAs()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("out [Spanish].txt"));
    Started run;
    // Text only in the translation box, with no file behind it: File item 8 is enabled and item 7
    // is not.
    run.window()->translationBox()->setText(QStringLiteral("hola"));
    QVERIFY(run.menus()->enabled(Menu::F, 8));
    QVERIFY(!run.menus()->enabled(Menu::F, 7));
    const MainController &p = *run.program;
    // Without a file the prompt has no line naming one, unlike the prompt in closeWithChangedText.
    const QString question = p.messageText(75) + QLatin1Char(' ') + p.messageText(64).toUpper()
        + QStringLiteral(".\r\n\r\n") + p.messageText(76);
    run.scripted.queueAnswers({ 6 });
    // The queued path answers the Save dialog that Yes opens.
    run.scripted.queuePaths({ target });
    QVERIFY(run.window()->close());
    // No file yet: the question has no file line, and Yes opens the save dialog.
    QCOMPARE(run.scripted.prompts().first(), question);
    QCOMPARE(run.scripted.dialogs(), QStringList { QStringLiteral("save") });
    // The translation is written with the same three-byte prefix as a saved source, and only the
    // close question was asked.
    QCOMPARE(readBytes(target), QByteArray("\xEF\xBB\xBFhola"));
    QCOMPARE(run.scripted.messages().size(), 1);
}

void TestMainController::lostCharactersAskedBeforeSave()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("mixed.txt"));
    Started run;
    // The system code page coding, with Cyrillic (1251) as that code page: the Greek word cannot be held.
    run.run(Menu::CP, 17);
    run.program->document().coding.reset();
    // The Greek word has five letters, none held by this code page; they are the five characters
    // the question counts.
    run.window()->sourceBox()->setText(QStringLiteral("Привет, Ωμέγα"));

    // Cancel: nothing is written, and the text still counts as unsaved.
    run.scripted.queuePaths({ target });
    run.scripted.queueAnswers({ 2 });
    run.run(Menu::F, 6);
    // The dialog's title carries one ellipsis, not the item's and its own.
    QCOMPARE(run.scripted.dialogTitles(), QStringList { QStringLiteral("Save original text as... ") });
    QCOMPARE(run.scripted.messages().size(), 1);
    const auto question = run.scripted.messages().first();
    // The style passed to the message box is checked as the combined value 1 | 48 | 256.
    QCOMPARE(question.style, 1 | 48 | 256);
    QVERIFY2(question.prompt.contains(target), qPrintable(question.prompt));
    QVERIFY2(question.prompt.contains(QLatin1String(": 5 character")), qPrintable(question.prompt));
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(run.program->document().kept[1].isEmpty());

    // OK: the file is written with "?" for each of them.
    run.scripted.clear();
    run.scripted.queuePaths({ target });
    run.scripted.queueAnswers({ 1 });
    run.run(Menu::F, 6);
    QCOMPARE(run.scripted.messages().size(), 1);
    // After OK, each of the five Greek letters is written as "?".
    QCOMPARE(readBytes(target), QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2, ?????"));

    // A text the code page holds whole is saved without a question.
    run.scripted.clear();
    run.window()->sourceBox()->setText(QStringLiteral("Привет"));
    // File item 5 saves to the path given in the last Save-as, so no path is queued and no dialog
    // is needed.
    run.run(Menu::F, 5);
    QVERIFY(run.scripted.messages().isEmpty());
    QCOMPARE(readBytes(target), QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2"));
}

void TestMainController::unchangedTextsCloseWithoutQuestion()
{
    Started run;
    // With nothing changed, close returns true without any message, and app().closing is set.
    QVERIFY(run.window()->close());
    QVERIFY(run.scripted.messages().isEmpty());
    QVERIFY(run.program->app().closing);
    // Closing again passes straight through.
    QVERIFY(run.window()->close());
}

void TestMainController::optionsActAtOnce()
{
    Started run;
    Gui::MainWindow *window = run.window();
    QCOMPARE(window->clientSize(), QSize(584, 431));
    // Option 13 hides and shows the text boxes: the height goes from 431 to 147 and back, while
    // the width stays 584.
    run.run(Menu::O, 13);
    QCOMPARE(window->clientSize(), QSize(584, 147));
    run.run(Menu::O, 13);
    QCOMPARE(window->clientSize(), QSize(584, 431));

    QVERIFY(!(window->windowFlags() & Qt::WindowStaysOnTopHint));
    // Changing window flags can hide a Qt window, so the test also checks that it is still shown.
    run.run(Menu::O, 4);
    QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(window->isVisible());
    run.run(Menu::O, 4);
    QVERIFY(!(window->windowFlags() & Qt::WindowStaysOnTopHint));

    // A disabled option does not change, by any path: options wait while a translation runs.
    run.program->app().translationRunning = true;
    run.program->refresh();
    QVERIFY(!run.menus()->enabled(Menu::O, 19));
    run.run(Menu::O, 19);
    QTest::keyClick(window->sourceBox(), Qt::Key_E, Qt::ControlModifier);
    QVERIFY(!run.menus()->checked(Menu::O, 19));
    QVERIFY(!run.program->settings().options[19]);
    run.program->app().translationRunning = false;
    run.program->refresh();
    // Once refresh has enabled the option again, Ctrl+E switches option 19 on, both in the menu
    // and in the settings.
    QTest::keyClick(window->sourceBox(), Qt::Key_E, Qt::ControlModifier);
    QVERIFY(run.menus()->checked(Menu::O, 19));
    QVERIFY(run.program->settings().options[19]);

    // Sounds never hold the program, with or without a sound device.
    run.program->playSound(QStringLiteral("DONEOK"), true);
    run.program->playSound(QStringLiteral("NO SUCH SOUND"), true);

    // The default coding item 3 gives 65001; item 2 gives 1; a reset coding gives 0.
    QCOMPARE(run.saveCodePage(), 65001);
    run.run(Menu::C, 2);
    QCOMPARE(run.saveCodePage(), 1);
    QCOMPARE(run.menus()->firstChecked(Menu::C), 2);
    run.program->document().coding.reset();
    QCOMPARE(run.saveCodePage(), 0);
}

void TestMainController::codePageReachesEveryBox()
{
    Started run;
    // 1251 is the code page that item 17 selects; the loop checks it reaches both boxes 1 and 2.
    const int item = 17; // 1251
    run.run(Menu::CP, item);
    QCOMPARE(run.menus()->firstChecked(Menu::CP), item);
    for (int k = 1; k <= 2; ++k)
        QCOMPARE(run.window()->box(k)->fileCodepage(), 1251);
    // Clicking the checked item leaves none checked; the boxes keep its code page.
    run.run(Menu::CP, item);
    // -1 means no item is checked.
    QCOMPARE(run.menus()->firstChecked(Menu::CP), -1);
    QCOMPARE(run.window()->translationBox()->fileCodepage(), 1251);
    QVERIFY(run.window()->close());
    // With no item checked, the exit stores 45, the index just past the 45 code-page items 0 to
    // 44.
    QCOMPARE(Settings::iniRead(settingsPath(), QStringLiteral("Settings"), QStringLiteral("CodeP")),
        QStringLiteral("45"));
}

void TestMainController::startupMessageShownOnce()
{
    const QString languageFile
        = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/dravik/languages/English.lng");
    // The StartUpMsg value splits at "|": the first part, a blank line, then each further part on
    // its own line.
    writeFile(languageFile,
        "// Dravik language file\r\n[Info]\r\nStartUpMsg=Shut down at 10:00|Job done|2 "
        "files\r\nAuthor=x\r\n");
    {
        // false starts the program with the full feature set, so the language-file commands are
        // on.
        Started run(false);
        QCOMPARE(run.scripted.messages().size(), 1);
        QCOMPARE(run.scripted.messages().first().prompt,
            QStringLiteral("Shut down at 10:00\r\n\r\nJob done\r\n2 files"));
        QCOMPARE(run.scripted.messages().first().style, 64);
        // After showing the message, the program empties the key in the language file and keeps
        // the rest, so a later start shows nothing.
        QVERIFY(readFile(languageFile).contains(QStringLiteral("StartUpMsg=\r\nAuthor=x")));
        QVERIFY(run.window()->close());
    }
    Started again(false);
    QVERIFY(again.scripted.messages().isEmpty());
}

void TestMainController::windowGrowsAndRemembersItsSize()
{
    {
        Started run(false); // the language-file commands are on
        Gui::MainWindow *window = run.window();
        QVERIFY(window->maximumWidth() > 584 && window->maximumHeight() > 431);
        // The box and tip sizes before resizing are kept to measure how much they grow.
        const int boxWidth = window->sourceBox()->width();
        const int boxHeight = window->sourceBox()->height();
        const int tipWidth = window->tipLine()->width();
        window->resize(window->width() + 200, window->height() + 100);
        // QTRY waits, because the window system applies the resize later; 584+200 by 431+100 gives
        // 784 by 531.
        QTRY_COMPARE(window->clientSize(), QSize(784, 531));
        // Rereading the language file refreshes the window but keeps its size.
        run.run(Menu::L, 2);
        QCOMPARE(window->clientSize(), QSize(784, 531));
        // The text boxes take the room; the translation box moves down by half of it.
        QCOMPARE(window->sourceBox()->width(), boxWidth + 200);
        QCOMPARE(window->tipLine()->width(), tipWidth + 200);
        // The 100 extra pixels of height are split between the two text boxes, 50 each.
        QCOMPARE(window->sourceBox()->height(), boxHeight + 50);
        QCOMPARE(window->translationBox()->height(), boxHeight + 50);
        QVERIFY(window->translationBox()->y() >= window->sourceBox()->geometry().bottom());
        // Without the text boxes the window is short; with them it takes its size back.
        run.run(Menu::O, 13);
        QCOMPARE(window->clientSize().height(), 147);
        run.run(Menu::O, 13);
        // Showing the text boxes again brings back the grown size, not the first-start 431.
        QCOMPARE(window->clientSize(), QSize(784, 531));
        QVERIFY(window->close());
    }
    {
        // Closed maximised, the window comes back maximised, and its size before still counts.
        Started again(false);
        // The grown size stored at the last exit is used at the next start.
        QCOMPARE(again.window()->clientSize(), QSize(784, 531));
        again.window()->showMaximized();
        QTRY_VERIFY(again.window()->isMaximized());
        again.run(Menu::L, 2);
        QVERIFY(again.window()->isMaximized());
        QVERIFY(again.window()->close());
    }
    Started third(false);
    // Closed maximised, the window starts maximised; showNormal then gives back the 784 by 531
    // stored before.
    QTRY_VERIFY(third.window()->isMaximized());
    third.window()->showNormal();
    QTRY_COMPARE(third.window()->clientSize(), QSize(784, 531));
}

void TestMainController::topLevelMenusHaveAccessKeys()
{
    Started run;
    QString letters;
    // Each top-level caption needs an "&" followed by a character; the characters are compared in
    // lower case and must all differ.
    for (QAction *top : run.window()->menuBar()->actions()) {
        const QString text = top->text();
        const qsizetype amp = text.indexOf(QLatin1Char('&'));
        QVERIFY2(amp >= 0 && amp + 1 < text.size(), qPrintable(text));
        const QChar key = text.at(amp + 1).toLower();
        QVERIFY2(!letters.contains(key), qPrintable(text));
        letters += key;
    }
    // "&File" is shown in the menu while the table's caption stays "File", so the access key is
    // added only when the menu is built.
    QCOMPARE(run.menus()->item(Menu::File)->text(), QStringLiteral("&File"));
    // The caption in the interface texts stays as it is.
    const auto &table = run.program->texts().menus();
    QCOMPARE(table.entry(table.findEntry({ Menu::File, -1 })).caption, QStringLiteral("File"));
}

void TestMainController::windowPlaceIsOnAScreen_data()
{
    // Each row gives the screens' available areas, a window frame, and the top-left point expected
    // from placeOnScreen.
    QTest::addColumn<QList<QRect>>("areas");
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QPoint>("expected");
    const QList<QRect> one { QRect(0, 0, 1024, 768) };
    const QList<QRect> two { QRect(0, 0, 1024, 768), QRect(1024, 0, 1280, 1024) };
    QTest::newRow("on the screen stays") << one << QRect(100, 50, 600, 400) << QPoint(100, 50);
    QTest::newRow("title bar above the top") << one << QRect(100, -20, 600, 400) << QPoint(100, 0);
    QTest::newRow("left of the screen") << one << QRect(-500, 100, 600, 400) << QPoint(0, 100);
    // 900+600 passes 1024 and 700+400 passes 768, so the frame moves to 1024-600=424 and
    // 768-400=368.
    QTest::newRow("past the right and bottom") << one << QRect(900, 700, 600, 400) << QPoint(424, 368);
    // At 1000 pixels tall the frame cannot fit in 768, so y becomes 0 and its top stays visible.
    QTest::newRow("taller than the screen: the top shows")
        << one << QRect(10, 10, 600, 1000) << QPoint(10, 0);
    QTest::newRow("on the second screen stays") << two << QRect(1100, 50, 600, 400) << QPoint(1100, 50);
    // x from 1000 to 1600 overlaps the first screen by 24 pixels and the second by 576, so the
    // frame goes to the second screen at x 1024 and y 0.
    QTest::newRow("mostly on the second screen") << two << QRect(1000, -50, 600, 400) << QPoint(1024, 0);
    // A frame that touches no screen goes to the first area's corner.
    QTest::newRow("far away: the first screen") << two << QRect(-9000, -9000, 600, 400) << QPoint(0, 0);
}

void TestMainController::windowPlaceIsOnAScreen()
{
    QFETCH(QList<QRect>, areas);
    QFETCH(QRect, frame);
    QFETCH(QPoint, expected);
    // placeOnScreen works only on the frame and the areas passed in, so no real screens are
    // needed.
    QCOMPARE(Gui::placeOnScreen(frame, areas), expected);
}

// A stored place off every screen (hand-edited, or saved while a window
// manager had the window above the top) brings the window onto the screen,
// and the exit stores a place on it.
void TestMainController::storedPlaceOffTheScreenComesBack()
{
    const QString settings = settingsPath();
    // Both stored values lie far outside any usual screen.
    writeFile(settings, "[Settings]\nTop=-300\nLeft=-90000\n");
    {
        Started run;
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(run.window()->frameGeometry().top() >= area.top());
        QVERIFY(run.window()->frameGeometry().left() >= area.left());
        // Moves the frame 20 pixels above the available area, so the exit must correct the place
        // before storing it.
        run.window()->move(run.window()->x(), area.top() - 20);
        QVERIFY(run.window()->close());
    }
    // The stored Top and Left are both checked to be at least 0.
    QVERIFY(Settings::iniRead(settings, QStringLiteral("Settings"), QStringLiteral("Top")).toInt() >= 0);
    QVERIFY(Settings::iniRead(settings, QStringLiteral("Settings"), QStringLiteral("Left")).toInt() >= 0);
}

void TestMainController::associationOption_data()
{
    // mimeApps holds the mimeapps.list content to write; an empty value means no file.
    QTest::addColumn<QByteArray>("mimeApps");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("nobody opens SRT files") << QByteArray() << false;
    // When this program is already the default for SRT files, the option is disabled, as it is
    // when no program is the default.
    QTest::newRow("this program opens them")
        << QByteArray("[Default Applications]\napplication/x-subrip=dravik.desktop\n") << false;
    QTest::newRow("another program opens them")
        << QByteArray("[Default Applications]\napplication/x-subrip=subtitleeditor.desktop;vlc.desktop\n")
        << true;
}

void TestMainController::associationOption()
{
    QFETCH(QByteArray, mimeApps);
    QFETCH(bool, enabled);
    const QString mimeAppsList = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list");
    // The list is removed before and after each row, so one row's file cannot reach the next row.
    QFile::remove(mimeAppsList);
    if (!mimeApps.isEmpty())
        writeFile(mimeAppsList, mimeApps);
    // Option 0 is stored as checked, so each row shows whether the start keeps it.
    writeFile(settingsPath(), "[Settings]\nmnuO_0=-1\n");
    Started run;
    QCOMPARE(run.menus()->enabled(Menu::O, 0), enabled);
    // Without another program the option is unchecked as well, and stays so at exit.
    QCOMPARE(run.menus()->checked(Menu::O, 0), enabled);
    QVERIFY(run.window()->close());
    // The exit stores the check mark as it is at that moment, -1 or 0.
    QCOMPARE(Settings::iniRead(settingsPath(), QStringLiteral("Settings"), QStringLiteral("mnuO_0")),
        enabled ? QStringLiteral("-1") : QStringLiteral("0"));
    QFile::remove(mimeAppsList);
}

void TestMainController::dialogsStartInUsefulFolders()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("film.srt"));
    writeFile(path, "1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\n");
    // A file from the command line, named relative to the working folder: it
    // is opened by its full path, the status names it also after the window
    // was refreshed, and the Open dialog then starts in its folder.
    const QString working = QDir::currentPath();
    // The command-line name is relative, so the working folder is switched for the start and
    // restored right after it.
    QVERIFY(QDir::setCurrent(dir.path()));
    Started run(false, { QStringLiteral("film.srt") });
    QVERIFY(QDir::setCurrent(working));
    QCOMPARE(run.program->document().sourcePath, path);
    QCOMPARE(run.window()->statusLine(1)->text(), run.program->messageText(5));
    run.run(Menu::L, 2); // reread the language file and refresh
    QCOMPARE(run.window()->statusLine(1)->text(), run.program->messageText(5));
    run.run(Menu::F, 0);
    QCOMPARE(run.scripted.dialogs(), QStringList { QStringLiteral("open") });
    // The Open dialog starts in the folder of the loaded file.
    QCOMPARE(QDir(run.scripted.dialogFolders().last()), QDir(dir.path()));
    // The documents folder does not exist here: the Save dialog starts at home, not in the working folder.
    QVERIFY(!QFileInfo::exists(qEnvironmentVariable("XDG_DOCUMENTS_DIR")));
    // Pointing the save folder at a missing folder makes the dialog start at home.
    run.program->settings().saveFolder = qEnvironmentVariable("XDG_DOCUMENTS_DIR");
    run.run(Menu::F, 6); // save the source text as
    QCOMPARE(run.scripted.dialogs().last(), QStringLiteral("save"));
    QCOMPARE(QDir(run.scripted.dialogFolders().last()), QDir::home());
}

void TestMainController::desktopFailureIsTold()
{
    // No program can open anything: PATH holds no xdg-open, and no handler is set.
    QTemporaryDir empty;
    const QByteArray path = qgetenv("PATH");
    // PATH names only an empty folder, so no xdg-open can be found; PATH is set back before the
    // checks, so a failing check does not leave it changed.
    qputenv("PATH", empty.path().toUtf8());
    Started run;
    run.scripted.clear();
    const bool opened
        = run.program->openOnDesktop(QUrl(QStringLiteral("https://pages.test/dravik/help.htm")));
    // Help item 0 also opens a page on the desktop, so it gives the second message.
    run.run(Menu::H, 0);
    qputenv("PATH", path);
    QVERIFY(!opened);
    // Each failure gives one message with style 48 naming xdg-open; the last one also names the
    // help page.
    QCOMPARE(run.scripted.messages().size(), 2);
    for (const auto &message : run.scripted.messages()) {
        QCOMPARE(message.style, 48);
        QVERIFY2(message.prompt.contains(QLatin1String("xdg-open")), qPrintable(message.prompt));
    }
    QVERIFY(run.scripted.messages().last().prompt.contains(QLatin1String("help.htm")));

    // An xdg-open that finds no program ends with a failure: its reason is told.
    QTemporaryDir fake;
    // This script prints a reason on its error output and exits with code 3.
    QVERIFY(writeXdgOpen(fake, "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n"));
    qputenv("PATH", fake.path().toUtf8());
    run.scripted.clear();
    const bool started = run.program->openOnDesktop(QUrl::fromLocalFile(fake.path()));
    qputenv("PATH", path);
    // openOnDesktop reports true because the process started; the failure is only known when it
    // ends.
    QVERIFY(started);
    // QTRY waits for the message, which arrives after the process has ended, and that message
    // carries the script's error text.
    QTRY_COMPARE(run.scripted.messages().size(), 1);
    QCOMPARE(run.scripted.messages().first().style, 48);
    QVERIFY2(run.scripted.messages().first().prompt.contains(QLatin1String("no method available")),
        qPrintable(run.scripted.messages().first().prompt));
}

// The program xdg-open starts in the background keeps writing its messages
// after xdg-open has ended and been forgotten; that must not end it.
void TestMainController::programsOpenedOutliveTheirLauncher()
{
    QTemporaryDir fake;
    // The script starts a background subshell and exits with 0 at once; half a second later the
    // subshell writes to its error output and creates the marker file.
    QVERIFY(writeXdgOpen(fake, "(sleep 0.5; echo noise >&2; touch \"$1.alive\") &\nexit 0\n"));
    const QString opened = fake.filePath(QStringLiteral("film.srt"));
    writeFile(opened, "1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\n");
    const QByteArray path = qgetenv("PATH");
    // The fake folder comes first in PATH, so its xdg-open is found before any other.
    qputenv("PATH", fake.path().toUtf8() + ':' + path);
    Started run;
    run.scripted.clear();
    const bool started = run.program->openOnDesktop(QUrl::fromLocalFile(opened));
    qputenv("PATH", path);
    QVERIFY(started);
    // The marker file appearing within 5000 ms shows that the background program ran to its end.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(opened + QStringLiteral(".alive")), 5000);
    // Exit code 0 and the later error output give no message.
    QVERIFY(run.scripted.messages().isEmpty());
}

DRAVIK_TEST_MAIN_GUI(TestMainController)
#include "tst_maincontroller.moc"
