#include "app/commandtable.h"
#include "app/maincontroller.h"
#include "app/mainwindow.h"
#include "controls/unitext.h"
#include "localisation/menuitem.h"
#include "testmain.h"
#include "ui/scriptedinteraction.h"

#include <QApplication>

using namespace Dravik;
using Dravik::Gui::MainController;
using Localisation::Menu;

// The editing commands reached through the main window's command table, as
// the menus, keys and toolbar reach them.
class TestEditingWindow : public QObject
{
    Q_OBJECT

private slots:
    void editAndFormatCommandsThroughTheMenus()
    {
        Zelmar::ScriptedInteraction scripted;
        MainController::Setup setup;
        setup.interaction = &scripted;
        setup.featuresRestricted = true;
        setup.startupFailureBox = [](const QString &prompt, const QString &) {
            qWarning("start-up step failed: %s", qPrintable(prompt));
            return 2;
        };
        MainController program(std::move(setup));
        QVERIFY(program.start());
        Gui::MainWindow *window = program.window();
        Gui::UniText *translated = window->translationBox();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        translated->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), translated);
        const auto run = [&](Menu menu, int index) {
            program.commands().refresh();
            program.commands().run({ menu, index });
        };

        // Typed text is one history: the Edit menu's Undo and Redo walk it.
        QTest::keyClicks(translated, QStringLiteral("Say Hello now"));
        run(Menu::E, 0);
        QCOMPARE(translated->text(), QStringLiteral("Say Hello no"));
        run(Menu::E, 1);
        QCOMPARE(translated->text(), QStringLiteral("Say Hello now"));
        QVERIFY(!program.commands().enabled({ Menu::E, 1 }));

        // Italic, then the colour dialog answered through the interaction.
        translated->setSel(4, 9);
        run(Menu::Tag, 2);
        QCOMPARE(translated->text(), QStringLiteral("Say <i>Hello</i> now"));
        scripted.queueColors({ 255 | 128 << 8 });
        run(Menu::Tag, 0);
        QCOMPARE(translated->text(), QStringLiteral("Say <font color=\"ff8000\"><i>Hello</i></font> now"));
        QCOMPARE(scripted.colorRequests().last().title, QStringLiteral("Dravik - Select text color"));
        run(Menu::Tag, 5);
        QCOMPARE(translated->text(), QStringLiteral("Say Hello now"));
        QCOMPARE(scripted.messages().last().style, int(Zelmar::MsgBox::Information));
        run(Menu::E, 0);
        QCOMPARE(translated->text(), QStringLiteral("Say <font color=\"ff8000\"><i>Hello</i></font> now"));

        // Find from the translated box opens over the source box.
        translated->setSel(4, 9);
        run(Menu::E, 6);
        QWidget *find = window->findChild<QWidget *>(QStringLiteral("frmFind"));
        QVERIFY(find && find->isVisible());
        const QRect source(window->sourceBox()->mapToGlobal(QPoint()), window->sourceBox()->size());
        QVERIFY(source.contains(find->geometry().center()));
        find->close();
    }
};

DRAVIK_TEST_MAIN_GUI(TestEditingWindow)
#include "tst_editingwindow.moc"
