#include "app/commandtable.h"
#include "app/maincontroller.h"
#include "app/mainwindow.h"
#include "controls/unitext.h"
#include "engine/zelmartranslator.h"
#include "localisation/menuitem.h"
#include "testmain.h"
#include "ui/scriptedinteraction.h"

#include <QApplication>

using namespace Dravik;
using Dravik::Gui::MainController;
using Localisation::Menu;

namespace {

std::unique_ptr<MainController> startProgram(Zelmar::ScriptedInteraction &scripted, bool restricted)
{
    MainController::Setup setup;
    setup.interaction = &scripted;
    setup.featuresRestricted = restricted;
    setup.startupFailureBox = [](const QString &prompt, const QString &) {
        qWarning("start-up step failed: %s", qPrintable(prompt));
        return 2;
    };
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

    void restrictedSetReadsNothing()
    {
        Zelmar::ScriptedInteraction scripted;
        std::unique_ptr<MainController> program = startProgram(scripted, true);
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
        QVERIFY(!spoke);
        QVERIFY(!program->commands().enabled({ Menu::Tol, 4 }));
        QVERIFY(!program->commands().enabled({ Menu::Tol, 9 }));
    }
};

DRAVIK_TEST_MAIN_GUI(TestSpeechWindow)
#include "tst_speechwindow.moc"
