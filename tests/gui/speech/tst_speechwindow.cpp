#include "app/commandtable.h"
#include "app/maincontroller.h"
#include "app/mainmenus.h"
#include "app/mainwindow.h"
#include "controls/unitext.h"
#include "editing/editingcontroller.h"
#include "editing/rowsync.h"
#include "engine/zelmartranslator.h"
#include "localisation/menuitem.h"
#include "scriptedsetup.h"
#include "speech/speechcontroller.h"
#include "testmain.h"
#include "ui/scriptedinteraction.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

using namespace Dravik;
using Dravik::Gui::MainController;
using Localisation::Menu;

namespace {

std::unique_ptr<MainController> startProgram(
    Zelmar::ScriptedInteraction &scripted, bool restricted, int *beeps = nullptr)
{
    MainController::Setup setup = Test::scriptedSetup(scripted, restricted);
    if (beeps)
        setup.beep = [beeps] { ++*beeps; };
    auto program = std::make_unique<MainController>(std::move(setup));
    if (!program->start())
        return nullptr;
    return program;
}

} // namespace

// The speech menu of the main window, driven through its menu commands.
class TestSpeechWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qputenv("DRAVIK_NO_AUDIO", "1"); }

    void readThroughTheMenu()
    {
        Zelmar::ScriptedInteraction scripted;
        std::unique_ptr<MainController> program = startProgram(scripted, false);
        QVERIFY(program);
        Gui::MainWindow *window = program->window();
        Gui::CommandTable &commands = program->commands();
        window->box(2)->setText(QStringLiteral("Good morning to you.\r\nSee you later."));
        commands.refresh();
        QVERIFY(commands.enabled({ Menu::TTS, 0 }));
        QVERIFY(!commands.enabled({ Menu::TTS, 1 }));

        QStringList words;
        QStringList states;
        QObject context;
        connect(
            program->component(), &Zelmar::ZelmarTranslator::SpeechProgress, &context, [&](int, int length) {
                if (length == 0)
                    return;
                words << window->box(2)->selText();
                if (words.size() == 2) {
                    states << QStringLiteral("%1%2%3")
                                  .arg(commands.enabled({ Menu::TTS, 0 }))
                                  .arg(commands.enabled({ Menu::TTS, 1 }))
                                  .arg(commands.enabled({ Menu::TTS, 2 }));
                    // Opening a file waits while the window reads (busy).
                    states << QString::number(commands.enabled({ Menu::F, 0 }));
                    commands.run({ Menu::TTS, 2 }); // Stop
                }
            });
        commands.run({ Menu::TTS, 0 }); // F10's command
        QCOMPARE(words, (QStringList { QStringLiteral("Good"), QStringLiteral("morning") }));
        QCOMPARE(states, (QStringList { QStringLiteral("011"), QStringLiteral("0") }));
        QVERIFY(program->component()->speech().IsIdle());
        QVERIFY(commands.enabled({ Menu::TTS, 0 }));
        QVERIFY(commands.enabled({ Menu::F, 0 }));
        QVERIFY(scripted.messages().isEmpty());

        // The check items are the settings' and are kept across the command.
        const bool before = commands.checked({ Menu::TTS, 8 });
        commands.run({ Menu::TTS, 8 });
        QCOMPARE(commands.checked({ Menu::TTS, 8 }), !before);
        QCOMPARE(program->settings().speech[3], !before);
    }

    // While a reading runs, the arrow keys in the read box bring the rows
    // together but leave the menus alone; afterwards they refresh them again.
    // The keys of disabled items only beep.
    void keysWhileReadingAndOnDisabledItems()
    {
        Zelmar::ScriptedInteraction scripted;
        int beeps = 0;
        std::unique_ptr<MainController> program = startProgram(scripted, false, &beeps);
        QVERIFY(program);
        Gui::MainWindow *window = program->window();
        Gui::UniText *read = window->box(2);
        read->setText(QStringLiteral("Good morning to you.\r\nSee you later.\r\nGood night."));
        // Entry lengths left by an earlier file: a box without a file has none.
        program->editing()->rowSync()->setLengths({ 5, 5, 0 });
        int refreshes = 0;
        QObject context;
        connect(&program->commands(), &Gui::CommandTable::refreshed, &context, [&] { ++refreshes; });
        const auto refreshesOnKeyUp = [&] {
            const int before = refreshes;
            QTest::keyRelease(read, Qt::Key_Down);
            return refreshes - before;
        };

        int duringReading = -1;
        Settings::ScrollDiff lengthsWhileReading;
        connect(
            program->component(), &Zelmar::ZelmarTranslator::SpeechProgress, &context, [&](int, int length) {
                if (length == 0 || duringReading >= 0)
                    return;
                duringReading = refreshesOnKeyUp();
                lengthsWhileReading = program->editing()->rowSync()->lengths();
                program->commands().run({ Menu::TTS, 2 }); // Stop
            });
        program->commands().refresh();
        QTest::keyClick(read, Qt::Key_F10);
        QCOMPARE(duringReading, 0);
        QCOMPARE(lengthsWhileReading, (Settings::ScrollDiff { 0, 0, 0 }));
        QVERIFY(program->component()->speech().IsIdle());
        QCOMPARE(refreshesOnKeyUp(), 1);

        // Idle: Pause and Stop are disabled, their keys beep and do nothing else.
        QCOMPARE(beeps, 0);
        QTest::keyClick(read, Qt::Key_F11);
        QTest::keyClick(read, Qt::Key_F12);
        QCOMPARE(beeps, 2);
        // So does a click on the item in its menu.
        QAction *pause = window->menus()->item(Menu::TTS, 1);
        QMenu *menu = nullptr;
        for (QObject *holder : pause->associatedObjects())
            menu = menu ? menu : qobject_cast<QMenu *>(holder);
        QVERIFY(menu);
        menu->popup(window->mapToGlobal(QPoint(10, 10)));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(pause).center());
        menu->hide();
        QCOMPARE(beeps, 3);
        QVERIFY(program->component()->speech().IsIdle());
        // An empty box disables Read and Record as well.
        read->setText(QString());
        program->commands().refresh();
        QTest::keyClick(read, Qt::Key_F10);
        QTest::keyClick(read, Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(beeps, 5);
        QVERIFY(scripted.messages().isEmpty());
    }

    void translationLeavesTheTextToRead_data()
    {
        QTest::addColumn<bool>("readOriginal");
        QTest::newRow("translated box") << false;
        QTest::newRow("source box") << true;
    }

    // After a translation the box to be read holds text whose language is
    // known (its tag): that text is the last spoken one, so reading it in
    // the online mode trusts the tag.
    void translationLeavesTheTextToRead()
    {
        QFETCH(bool, readOriginal);
        Zelmar::ScriptedInteraction scripted;
        std::unique_ptr<MainController> program = startProgram(scripted, false);
        QVERIFY(program);
        Gui::MainWindow *window = program->window();
        window->box(1)->setText(QStringLiteral("The house is red."));
        if (readOriginal)
            program->speech()->setChecked(Speaking::SpeechItem::ReadOriginal, true);
        program->refresh();
        QVERIFY(program->speech()->lastSpokenText().isEmpty());
        program->commands().run({ Menu::F, 3 });
        QVERIFY(!window->box(2)->text().isEmpty());
        QVERIFY(window->box(2)->text() != window->box(1)->text());
        const int readBox = readOriginal ? 1 : 2;
        QCOMPARE(program->speech()->boxToRead(), readBox);
        QCOMPARE(program->speech()->lastSpokenText(), window->box(readBox)->text());
    }

    void restrictedSetReadsNothing()
    {
        Zelmar::ScriptedInteraction scripted;
        int beeps = 0;
        std::unique_ptr<MainController> program = startProgram(scripted, true, &beeps);
        QVERIFY(program);
        program->window()->box(2)->setText(QStringLiteral("Nothing is read here."));
        program->commands().refresh();
        bool spoke = false;
        QObject context;
        connect(
            program->component(), &Zelmar::ZelmarTranslator::SpeechProgress, &context, [&] { spoke = true; });
        for (int k : { 0, 3, 8 }) {
            QVERIFY(!program->commands().enabled({ Menu::TTS, k }));
            program->commands().run({ Menu::TTS, k });
        }
        // Not even the keys beep.
        QTest::keyClick(program->window()->box(2), Qt::Key_F10);
        QTest::keyClick(program->window()->box(2), Qt::Key_F11);
        QVERIFY(!spoke);
        QCOMPARE(beeps, 0);
        QVERIFY(!program->commands().enabled({ Menu::Tol, 4 }));
        QVERIFY(!program->commands().enabled({ Menu::Tol, 9 }));
    }
};

DRAVIK_TEST_MAIN_GUI(TestSpeechWindow)
#include "tst_speechwindow.moc"
