/*
 * Runs the whole program object inside a GUI test. Each test builds a Program through the Started
 * helper, which gives it a ScriptedInteraction: questions, dialogs and file paths are then
 * answered from queues and recorded instead of being shown. Tests act through the window, the
 * menus and Program's command methods. They check the widgets, the Settings.ini file under the
 * configuration folder, and files they write in temporary folders. init clears the configuration
 * and data folders before every test, so each test starts as a first run unless it first writes a
 * settings or language file; some tests start twice to see what an exit writes and the next start
 * reads back.
 */
#include "app/mainmenus.h"
#include "app/mainwindow.h"
#include "app/program.h"
#include "controls/buttonbar.h"
#include "controls/unilabel.h"
#include "controls/unitext.h"
#include "engine/zelmartranslator.h"
#include "localisation/menuitem.h"
#include "settings/ini.h"
#include "testmain.h"
#include "text/codepages.h"
#include "ui/scriptedinteraction.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenuBar>

using namespace Dravik;
using Dravik::Gui::Program;
using Localisation::Menu;

namespace {

QString configFolder()
{
    // Built from the same environment variable the program is expected to use, so the tests
    // inspect the file the program itself reads and writes.
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/dravik/");
}

QString settingsPath()
{
    return configFolder() + QStringLiteral("Settings.ini");
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array, so comparing a missing file against
    // expected bytes fails instead of throwing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString readFile(const QString &path)
{
    return QString::fromUtf8(readBytes(path));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // init deletes the configuration folder, so the parent folders must be created again before a
    // settings or language file can be placed there.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // QVERIFY returns from this void helper on failure, so the calling test goes on and fails
    // later at its own checks.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A started program with scripted answers.
struct Started
{
    // Declared before program, so it is destroyed after it and the pointer handed over in setup
    // never outlives the interaction it points to.
    Zelmar::ScriptedInteraction scripted;
    std::unique_ptr<Program> program;

    // Defaults to the restricted feature set; only startupMessageShownOnce passes false.
    explicit Started(bool restricted = true)
    {
        Program::Setup setup;
        setup.interaction = &scripted;
        setup.featuresRestricted = restricted;
        // A failing start-up step is logged and answered with 2 at once, so a broken step cannot
        // block the test on a real message box.
        setup.startupFailureBox = [](const QString &prompt, const QString &) {
            qWarning("start-up step failed: %s", qPrintable(prompt));
            return 2;
        };
        program = std::make_unique<Program>(std::move(setup));
        // Records whether subMain succeeded; the constructor never throws on failure, so tests
        // that care check started themselves.
        started = program->subMain();
    }
    Gui::MainWindow *window() const { return program->window(); }
    Gui::MainMenus *menus() const { return program->window()->menus(); }
    bool started = false;
};

} // namespace

class TestProgram : public QObject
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
    void unchangedTextsCloseWithoutQuestion();
    void optionsActAtOnce();
    void codePageReachesEveryBox();
    void startupMessageShownOnce();
};

void TestProgram::init()
{
    // Removing both folders makes every test begin with no settings and no language files, which
    // is what firstRun and the default checks rely on.
    QDir(configFolder()).removeRecursively();
    QDir(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/dravik")).removeRecursively();
}

void TestProgram::firstStartWritesDefaultsAndSecondStartReadsBack()
{
    {
        Started first;
        QVERIFY(first.started);
        // The settings file did not exist before this start, so the program reports a first run
        // and writes every default to disk at once.
        QVERIFY(first.program->firstRun());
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
        // The O menu has 21 items and only items 5, 7 and 13 start checked; a checked item is
        // stored as "-1" and an unchecked one as "0".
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
        QCOMPARE(first.program->textFontName(), QStringLiteral("Tahoma"));
        QCOMPARE(first.program->textFontSize(), 12);
        QCOMPARE(first.window()->txt(1)->font().pointSize(), 12);
        QVERIFY(first.window()->isVisible());
        // The default client size; 431 is the tall layout that option 13 switches to 147 in
        // optionsActAtOnce.
        QCOMPARE(first.window()->clientSize(), QSize(584, 431));

        // Change a few things and end the program; the exit writes them.
        first.program->optionCommand(8);
        first.program->optionCommand(20);
        first.program->codingCommand(5);
        first.program->codePageCommand(17);
        first.window()->move(150, 90);
        // The close must be accepted, with no changed text to ask about, so that the exit path
        // writes the changed settings before the program object is destroyed.
        QVERIFY(first.window()->close());
        QVERIFY(first.program->closing());
    }
    Started second;
    // The file left by the first run now exists, so this start reads it instead of writing
    // defaults.
    QVERIFY(!second.program->firstRun());
    QVERIFY(second.menus()->checked(Menu::O, 8));
    QVERIFY(!second.menus()->checked(Menu::O, 20)); // never stored, off at every start
    QVERIFY(second.menus()->checked(Menu::O, 13));
    QCOMPARE(second.menus()->firstChecked(Menu::C), 5);
    QCOMPARE(second.menus()->firstChecked(Menu::CP), 17);
    QCOMPARE(second.menus()->firstChecked(Menu::T), 49);
    QCOMPARE(second.window()->pos(), QPoint(150, 90));
    // At start only the check mark comes back; the boxes keep the locale's code page.
    QCOMPARE(second.window()->txt(1)->fileCodepage(), Text::resolveCodePage(0));
}

void TestProgram::settingsReadWithClamps_data()
{
    // Each row is a raw settings file together with the values the program should end up with
    // after reading it.
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("codeItem");
    QTest::addColumn<int>("codePageItem");
    QTest::addColumn<bool>("tall");
    // FntSz=3 rises to 6, Code=9 ends on coding item 2, CodeP=50 lies past the 45 CP items and
    // ends on item 0, and mnuO_13=0 gives the short 147-pixel layout.
    QTest::newRow("small font, big codes")
        << QByteArray("[Settings]\nFntSz=3\nCode=9\nCodeP=50\nWinState=7\nmnuO_13=0\n") << 6 << 2 << 0
        << false;
    // FntSz=72 is cut to 30, while Code=1 and CodeP=12 are in range and kept; WinState=-5 is
    // outside -1..1 like the 7 above.
    QTest::newRow("big font") << QByteArray(
        "[Settings]\nFntSz=72\nCode=1\nCodeP=12\nWinState=-5\nmnuO_13=-1\n")
                              << 30 << 1 << 12 << true;
    // Missing keys take their first-start values (font 12, UTF-8, text boxes shown).
    QTest::newRow("no settings section") << QByteArray("[Other]\nx=1\n") << 12 << 3 << 0 << true;
}

void TestProgram::settingsReadWithClamps()
{
    QFETCH(QByteArray, settings);
    QFETCH(int, fontSize);
    QFETCH(int, codeItem);
    QFETCH(int, codePageItem);
    QFETCH(bool, tall);
    writeFile(settingsPath(), settings);
    Started run;
    // A settings file exists, even one without a Settings section, so none of these rows counts as
    // a first run.
    QVERIFY(!run.program->firstRun());
    QCOMPARE(run.program->textFontSize(), fontSize);
    QCOMPARE(run.program->textFontName(), QStringLiteral("Tahoma"));
    QCOMPARE(run.menus()->firstChecked(Menu::C), codeItem);
    QCOMPARE(run.menus()->firstChecked(Menu::CP), codePageItem);
    // A stored state outside -1..1 starts a normal, visible window.
    QVERIFY(run.window()->isVisible());
    QVERIFY(!run.window()->isMinimized());
    QCOMPARE(run.window()->clientSize().height(), tall ? 431 : 147);
}

void TestProgram::overflowingSettingsAreMovedAside()
{
    // A font size of 70000 is treated as a damaged file; CRLF line ends are used so the backup can
    // be compared byte for byte.
    const QByteArray old("[Settings]\r\nFntSz=70000\r\nLngT=3\r\n");
    writeFile(settingsPath(), old);
    Started run;
    QVERIFY(run.started);
    // The bad file is moved aside, so this start behaves as a first run and writes fresh defaults,
    // FntSz=12 among them.
    QVERIFY(run.program->firstRun());
    // The backup keeps the old bytes unchanged under the settings name plus a " [Backup 1].txt"
    // suffix.
    QCOMPARE(readBytes(settingsPath() + QStringLiteral(" [Backup 1].txt")), old);
    QCOMPARE(Settings::iniRead(settingsPath(), QStringLiteral("Settings"), QStringLiteral("FntSz")),
        QStringLiteral("12"));
    // LngT=3 from the old file is not used; the target language is back at the first-run item 49.
    QCOMPARE(run.menus()->firstChecked(Menu::T), 49);
    QCOMPARE(run.program->textFontSize(), 12);
}

void TestProgram::menusHaveTheirItems()
{
    Started run;
    Gui::MainMenus *menus = run.menus();
    const QList<QPair<Menu, int>> counts { { Menu::F, 11 }, { Menu::E, 9 }, { Menu::Tag, 6 }, { Menu::L, 5 },
        { Menu::TTS, 9 }, { Menu::C, 8 }, { Menu::CP, 45 }, { Menu::O, 21 }, { Menu::Tol, 11 },
        { Menu::H, 8 }, { Menu::Pop, 4 }, { Menu::P, 58 } };
    // Each menu is bounded from both sides: the last index must return an item and the index equal
    // to the count must return none.
    for (const auto &[menu, count] : counts) {
        QCOMPARE(menus->count(menu), count);
        QVERIFY(menus->item(menu, count - 1));
        QVERIFY(!menus->item(menu, count));
    }
    // Item 4 of the TTS menu counts as an item but is a separator.
    QVERIFY(menus->item(Menu::TTS, 4)->isSeparator());
    QCOMPARE(run.window()->menuBar()->actions().size(), 7);
    // Captions, shortcut texts and pictures from the interface-text table.
    QCOMPARE(menus->item(Menu::F, 0)->text(), QStringLiteral("Open source file...\tCtrl+O"));
    QCOMPARE(menus->item(Menu::F, 6)->text(), QStringLiteral("Save original text as..."));
    QCOMPARE(menus->item(Menu::O, 7)->text(), QStringLiteral("Use unicode menus\tCtrl+M"));
    QCOMPARE(menus->item(Menu::Tol, 1)->text(), QStringLiteral("Translation settings...\tF8"));
    QCOMPARE(menus->item(Menu::Pop, 1)->text(), QStringLiteral("Exit"));
    QVERIFY(!menus->item(Menu::F, 0)->icon().isNull());
    // The first code-page caption comes from the component's resource text 4000, not from a fixed
    // string.
    QCOMPARE(menus->item(Menu::CP, 0)->text(), run.program->component()->LoadResText(4000));
    QCOMPARE(menus->item(Menu::T, 49)->text(), run.program->languages().atPosition(49).displayName);
    QCOMPARE(run.window()->toolbar()->buttonCount(), 25);
    QVERIFY(run.window()->toolbar()->tip(0).endsWith(QStringLiteral("(Ctrl+O)")));
    // Every language position must have a flag picture, so the loop checks all of them.
    for (int p = 0; p < run.program->languages().positionCount(); ++p)
        QVERIFY(!run.window()->flag(p)->pixmap().isNull());
    // The caption goes through the component: "Dravik  [English -> Spanish]" with the first-run languages.
    const auto &languages = run.program->languages();
    QCOMPARE(run.scripted.captions().last(),
        QStringLiteral("Dravik  [%1 -> %2]")
            .arg(run.program->messageText(4), languages.atPosition(49).displayName));
}

void TestProgram::restrictedFeatureSet()
{
    {
        Started run;
        QVERIFY(run.program->featuresRestricted());
        Gui::MainMenus *menus = run.menus();
        QVERIFY(menus->enabled(Menu::Tol, 1));
        // In the restricted set only Tol item 1 (translation settings) stays enabled; every item
        // of the TTS, L and P menus is disabled.
        for (int i : { 0, 2, 3, 4, 5, 6, 8, 9, 10 })
            QVERIFY(!menus->enabled(Menu::Tol, i));
        for (Menu menu : { Menu::TTS, Menu::L, Menu::P }) {
            for (int i = 0; i < menus->count(menu); ++i)
                QVERIFY(!menus->enabled(menu, i));
        }
        // F8 reaches the translation settings through the component.
        QTest::keyClick(run.window()->txt(1), Qt::Key_F8);
        QCOMPARE(run.scripted.dialogs(), QStringList { QStringLiteral("translation settings") });
    }
    {
        // The environment variable lifts the restriction even though this Setup never sets
        // featuresRestricted; it is removed again so later tests start restricted.
        qputenv("DRAVIK_ALL_FEATURES", "1");
        Program::Setup setup;
        Zelmar::ScriptedInteraction scripted;
        setup.interaction = &scripted;
        // Declared after scripted, so the program is destroyed first and never points at a
        // destroyed interaction.
        Program program(std::move(setup));
        QVERIFY(program.subMain());
        QVERIFY(!program.featuresRestricted());
        QVERIFY(program.window()->menus()->enabled(Menu::Tol, 2));
        qunsetenv("DRAVIK_ALL_FEATURES");
    }
}

void TestProgram::closeWithChangedText_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("ended");
    // The row names tie the answer codes to buttons: 6 is Yes and saves, 7 is No and ends without
    // saving, and 2 is Cancel and keeps the program running.
    QTest::newRow("yes saves") << 6 << true << true;
    QTest::newRow("no goes on") << 7 << false << true;
    QTest::newRow("cancel keeps running") << 2 << false << false;
}

void TestProgram::closeWithChangedText()
{
    QFETCH(int, answer);
    QFETCH(bool, saved);
    QFETCH(bool, ended);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("film.srt"));
    writeFile(path, "1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\n");

    Started run;
    run.window()->txt(0)->setText(path); // the command box opens the file
    QCOMPARE(run.window()->lbl(11)->text(), path);
    QCOMPARE(run.window()->txt(1)->text(), QStringLiteral("1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\n"));
    run.window()->txt(1)->setSel(0, 0);
    // With the caret at 0,0, the new text is put in front of the loaded subtitle, which marks the
    // source text as changed.
    run.window()->txt(1)->setSelText(QStringLiteral("0\r\n"));
    QVERIFY(run.menus()->enabled(Menu::F, 5));
    QVERIFY(run.window()->img(11)->isVisibleTo(run.window()));
    // Taken before the close, so the Cancel row can prove that nothing was written.
    const QString settingsBefore = readFile(settingsPath());

    const Program &p = *run.program;
    // The expected question is built from message texts 75, 63 (in upper case), 26 and 76, with
    // the file path on its own line.
    const QString question = p.messageText(75) + QLatin1Char(' ') + p.messageText(63).toUpper()
        + QStringLiteral(".\r\n") + p.messageText(26) + QStringLiteral(": '") + path
        + QStringLiteral("'.\r\n\r\n") + p.messageText(76);
    run.scripted.queueAnswers({ answer });
    const bool closed = run.window()->close();

    // Exactly one question is asked, whatever the answer; a Yes that saves does not ask again.
    QCOMPARE(run.scripted.messages().size(), 1);
    const Zelmar::ScriptedInteraction::Message &asked = run.scripted.messages().first();
    QCOMPARE(asked.style, 35);
    QCOMPARE(asked.prompt, question);

    QCOMPARE(closed, ended);
    QCOMPARE(run.program->closing(), ended);
    // Yes writes the edited text as UTF-8 with a byte-order mark in front of it, while No and
    // Cancel leave the original file bytes untouched.
    const QByteArray expectedFile = saved ? QByteArray("\xEF\xBB\xBF"
                                                       "0\r\n1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\n")
                                          : QByteArray("1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\n");
    QCOMPARE(readBytes(path), expectedFile);
    if (ended) {
        QVERIFY(!run.window()->isVisible());
        QVERIFY(readFile(settingsPath()) != settingsBefore
            || settingsBefore.contains(QStringLiteral("WinState")));
        // An ended run writes its window state on exit; a normal window is stored as WinState=0.
        QVERIFY(readFile(settingsPath()).contains(QStringLiteral("WinState=0")));
    } else {
        // Nothing saved or unloaded: the window, the text, the component and the settings stay.
        QVERIFY(run.window()->isVisible());
        QVERIFY(run.window()->txt(1)->text().startsWith(QStringLiteral("0\r\n1")));
        QVERIFY(run.program->component());
        QCOMPARE(readFile(settingsPath()), settingsBefore);
        QVERIFY(run.program->started());
    }
}

void TestProgram::failedSaveIsAskedAgain()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("gone"));
    const QString path = folder + QStringLiteral("/text.txt");
    writeFile(path, "line\n");
    Started run;
    QVERIFY(run.program->openSourceFile(path));
    run.window()->txt(1)->setText(QStringLiteral("changed"));
    // Removing the folder after the file was opened makes the later save fail, because the save is
    // not expected to create the folder again.
    QVERIFY(QDir(folder).removeRecursively());

    // Yes: the save fails with its message and the same box is asked again; No then ends.
    run.scripted.queueAnswers({ 6, 1, 7 });
    QVERIFY(run.window()->close());
    const auto &messages = run.scripted.messages();
    QCOMPARE(messages.size(), 3);
    QCOMPARE(messages.at(0).style, 35);
    QCOMPARE(messages.at(1).style, 16);
    QVERIFY(messages.at(1).prompt.contains(path));
    // The repeated question must match the first one word for word.
    QCOMPARE(messages.at(2).prompt, messages.at(0).prompt);
    // The No answer ended the program without saving, so nothing re-created the removed file.
    QVERIFY(!QFileInfo::exists(path));
}

void TestProgram::untitledTranslationGoesThroughSaveAs()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("out [Spanish].txt"));
    Started run;
    run.window()->txt(2)->setText(QStringLiteral("hola"));
    QVERIFY(run.menus()->enabled(Menu::F, 8));
    // Only the translation box holds text, so File item 8 is enabled and item 7 is not.
    QVERIFY(!run.menus()->enabled(Menu::F, 7));
    const Program &p = *run.program;
    // No source file is open, so this question uses message text 64 and has no file line between
    // the first and last sentences.
    const QString question = p.messageText(75) + QLatin1Char(' ') + p.messageText(64).toUpper()
        + QStringLiteral(".\r\n\r\n") + p.messageText(76);
    run.scripted.queueAnswers({ 6 });
    // The queued path answers the Save As dialog that Yes opens; its name carries a language in
    // brackets.
    run.scripted.queuePaths({ target });
    QVERIFY(run.window()->close());
    // No file yet: the question has no file line, and Yes opens the save dialog.
    QCOMPARE(run.scripted.prompts().first(), question);
    QCOMPARE(run.scripted.dialogs(), QStringList { QStringLiteral("save") });
    QCOMPARE(readBytes(target), QByteArray("\xEF\xBB\xBFhola"));
    // A successful Save As ends the program with no further message after the question.
    QCOMPARE(run.scripted.messages().size(), 1);
}

void TestProgram::unchangedTextsCloseWithoutQuestion()
{
    Started run;
    QVERIFY(run.window()->close());
    QVERIFY(run.scripted.messages().isEmpty());
    QVERIFY(run.program->closing());
    // Closing again passes straight through.
    QVERIFY(run.window()->close());
}

void TestProgram::optionsActAtOnce()
{
    Started run;
    Gui::MainWindow *window = run.window();
    QCOMPARE(window->clientSize(), QSize(584, 431));
    // Option 13 toggles between the tall 431 and short 147 layouts at once, with no restart, and
    // the width stays 584.
    run.program->optionCommand(13);
    QCOMPARE(window->clientSize(), QSize(584, 147));
    run.program->optionCommand(13);
    QCOMPARE(window->clientSize(), QSize(584, 431));

    QVERIFY(!(window->windowFlags() & Qt::WindowStaysOnTopHint));
    // Option 4 sets and clears the stay-on-top flag; the window must still be visible after its
    // flags change.
    run.program->optionCommand(4);
    QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(window->isVisible());
    run.program->optionCommand(4);
    QVERIFY(!(window->windowFlags() & Qt::WindowStaysOnTopHint));

    // A disabled option does not change, by any path.
    run.menus()->setEnabled(Menu::O, 19, false);
    run.program->optionCommand(19);
    QTest::keyClick(window->txt(1), Qt::Key_E, Qt::ControlModifier);
    QVERIFY(!run.menus()->checked(Menu::O, 19));
    run.menus()->setEnabled(Menu::O, 19, true);
    QTest::keyClick(window->txt(1), Qt::Key_E, Qt::ControlModifier);
    QVERIFY(run.menus()->checked(Menu::O, 19));

    // Sounds never hold the program, with or without a sound device.
    run.program->playSoundRes(QStringLiteral("DONEOK"), true);
    run.program->playSoundRes(QStringLiteral("NO SUCH SOUND"), true);

    // The default coding item 3 saves with code page 65001; item 2 saves with 1, and with no C
    // item checked the result is 0.
    QCOMPARE(run.program->saveCodePage(), 65001);
    run.program->codingCommand(2);
    QCOMPARE(run.program->saveCodePage(), 1);
    run.menus()->checkOne(Menu::C, -1);
    QCOMPARE(run.program->saveCodePage(), 0);
}

void TestProgram::codePageReachesEveryBox()
{
    Started run;
    const int item = 17; // 1251
    // The command checks item 17 and sets the file code page of all six boxes, 0 to 5, to 1251.
    run.program->codePageCommand(item);
    QCOMPARE(run.menus()->firstChecked(Menu::CP), item);
    for (int k = 0; k <= 5; ++k)
        QCOMPARE(run.window()->txt(k)->fileCodepage(), 1251);
    // Clicking the checked item leaves none checked; the boxes keep its code page.
    run.program->codePageCommand(item);
    QCOMPARE(run.menus()->firstChecked(Menu::CP), -1);
    QCOMPARE(run.window()->txt(3)->fileCodepage(), 1251);
    QVERIFY(run.window()->close());
    // With no CP item checked the exit stores 45, which is the CP item count checked in
    // menusHaveTheirItems.
    QCOMPARE(Settings::iniRead(settingsPath(), QStringLiteral("Settings"), QStringLiteral("CodeP")),
        QStringLiteral("45"));
}

void TestProgram::startupMessageShownOnce()
{
    const QString languageFile
        = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/dravik/languages/English.lng");
    // StartUpMsg holds parts split by "|"; the first part becomes a paragraph of its own, and the
    // remaining parts follow on separate lines.
    writeFile(languageFile,
        "// Dravik language file\r\n[Info]\r\nStartUpMsg=Shut down at 10:00|Job done|2 "
        "files\r\nAuthor=x\r\n");
    {
        Started run(false);
        QCOMPARE(run.scripted.messages().size(), 1);
        QCOMPARE(run.scripted.messages().first().prompt,
            QStringLiteral("Shut down at 10:00\r\n\r\nJob done\r\n2 files"));
        QCOMPARE(run.scripted.messages().first().style, 64);
        // After showing the message the program empties StartUpMsg in the language file and keeps
        // the other keys, so the next start has nothing to show.
        QVERIFY(readFile(languageFile).contains(QStringLiteral("StartUpMsg=\r\nAuthor=x")));
        QVERIFY(run.window()->close());
    }
    Started again(false);
    QVERIFY(again.scripted.messages().isEmpty());
}

DRAVIK_TEST_MAIN_GUI(TestProgram)
#include "tst_program.moc"
