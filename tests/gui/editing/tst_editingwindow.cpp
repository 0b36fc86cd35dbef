/*
 * Drives the main window through its command table, the way menus and keys do, after wiping the
 * program's settings and data folders before each test. One test fills the source side with a long
 * text, either set on the source box or opened from a generated subtitle file. It then types into
 * the translated box, starts a translation and cancels it from the first progress signal, and
 * checks that the rewrite left the box's edit history unchanged. The other test walks undo and
 * redo, tag insertion, the colour dialog answered by the scripted interaction, tag removal and the
 * placement of the find window.
 */
#include "app/maincontroller.h"
#include "app/mainwindow.h"
#include "commands/commandtable.h"
#include "controls/unilabel.h"
#include "controls/unitext.h"
#include "editing/editingcontroller.h"
#include "engine/zelmartranslator.h"
#include "localisation/menuitem.h"
#include "scriptedsetup.h"
#include "testmain.h"
#include "ui/scriptedinteraction.h"

#include <QApplication>
#include <QFile>
#include <QTime>

using namespace Dravik;
using Dravik::Gui::MainController;
using Localisation::Menu;

namespace {

// Every generated plain line and every subtitle line ends with CR LF, and a blank CR LF line
// closes each subtitle block.
const QString kCrLf = QStringLiteral("\r\n");

// Long enough that the engine is still at work at its first progress: as
// subtitle entries or as plain lines.
QString longText(bool subtitle)
{
    // Builds 600 sentences. With subtitle set, each becomes a numbered block whose cue starts at
    // i*3000 ms and lasts 2000 ms: entry 2 (i = 1) runs 00:00:03,000 --> 00:00:05,000.
    QString text;
    for (int i = 0; i < 600; ++i) {
        const QString line = QStringLiteral("Sentence number %1 is about a house and a garden.").arg(i);
        if (!subtitle) {
            text += line + kCrLf;
            continue;
        }
        // Formats milliseconds counted from midnight as hh:mm:ss,zzz. The last cue ends at
        // 599*3000 + 2000 = 1799000 ms, which is 00:29:59,000, so addMSecs never wraps past a day.
        const auto clock
            = [](int ms) { return QTime(0, 0).addMSecs(ms).toString(QStringLiteral("hh:mm:ss,zzz")); };
        text += QString::number(i + 1) + kCrLf + clock(i * 3000) + QStringLiteral(" --> ")
            + clock(i * 3000 + 2000) + kCrLf + line + kCrLf + kCrLf;
    }
    return text;
}

} // namespace

// The editing commands reached through the main window's command table, as
// the menus, keys and toolbar reach them.
class TestEditingWindow : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Removes settings and data left by an earlier test, so each test starts without stored
        // state. The paths follow the XDG variables of the test environment.
        QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/dravik")).removeRecursively();
        QDir(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/dravik")).removeRecursively();
    }

    // Runs the cancellation test twice: once with text set straight into the source box, and once
    // with a subtitle file opened through the command table.
    void cancelledTranslationIsNoUndoStep_data()
    {
        QTest::addColumn<bool>("fromFile");
        QTest::newRow("source box") << false;
        QTest::newRow("subtitle file") << true;
    }

    // A cancelled translation rewrites the translated box; the rewrite is no
    // step of its history: undo goes back through what was typed, and redo
    // ends at the typed text.
    void cancelledTranslationIsNoUndoStep()
    {
        QFETCH(bool, fromFile);
        QTemporaryDir dir;
        Zelmar::ScriptedInteraction scripted;
        MainController program(Test::scriptedSetup(scripted, true));
        QVERIFY(program.start());
        Gui::MainWindow *window = program.window();
        Gui::UniText *translated = window->translationBox();
        if (fromFile) {
            const QString film = dir.filePath(QStringLiteral("long.srt"));
            QFile file(film);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(longText(true).toUtf8());
            file.close();
            // The path is queued before the command runs, so the scripted interaction gives it as
            // the answer to the file request. The sourcePath comparison confirms that the file was
            // taken.
            scripted.queuePaths({ film });
            program.commands().run({ Menu::F, 0 });
            QCOMPARE(program.document().sourcePath, film);
        } else {
            window->sourceBox()->setText(longText(false));
        }
        // Key clicks reach the box only once it has focus in an active window. QTRY_COMPARE lets
        // the event loop deliver the focus change before typing starts.
        window->activateWindow();
        QApplication::setActiveWindow(window);
        translated->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), translated);
        QTest::keyClicks(translated, QStringLiteral("abc"));
        // Three key clicks give last() == 3, so each typed character is one step of history(2).
        const Editing::EditHistory &history = program.editing()->history(2);
        QCOMPARE(history.last(), 3);

        bool cancelled = false;
        QMetaObject::Connection connection;
        // The handler disconnects itself first, so later progress signals cannot run the command
        // again. It runs { Menu::F, 4 } while { Menu::F, 3 } is still in progress, which is why
        // longText must be long enough to still be running at its first progress.
        connection = connect(program.component(), &Zelmar::ZelmarTranslator::TranslateProgress, this, [&] {
            disconnect(connection);
            cancelled = true;
            program.commands().run({ Menu::F, 4 });
        });
        program.commands().refresh();
        // run() returns only after the job has ended, so cancelled is already set when the next
        // line checks it.
        program.commands().run({ Menu::F, 3 });
        QVERIFY(cancelled);
        QVERIFY(!program.app().translationRunning);
        QCOMPARE(window->statusLine(1)->text(), program.messageText(3));
        // The box was rewritten, but the history did not take it.
        QVERIFY(translated->text() != QStringLiteral("abc"));
        // last() and current() both stay at 3: the rewrite added no step and did not move the
        // position, so undo starts from the typed text.
        QCOMPARE(program.editing()->history(2).last(), 3);
        QCOMPARE(program.editing()->history(2).current(), 3);

        // Focus is put back on the translated box, and awaited, before the edit commands run.
        translated->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), translated);
        // Refreshes the command table before every run, so each command is judged on the text and
        // focus left by the previous step.
        const auto run = [&](int index) {
            program.commands().refresh();
            program.commands().run({ Menu::E, index });
        };
        // Index 0 steps back one character to ab, and index 1 steps forward to abc. At the end of
        // the history, index 1 is disabled, so the rewritten text can never be reached by redo.
        run(0);
        QCOMPARE(translated->text(), QStringLiteral("ab"));
        run(1);
        QCOMPARE(translated->text(), QStringLiteral("abc"));
        QVERIFY(!program.commands().enabled({ Menu::E, 1 }));

        // Typing after the job is recorded again.
        QTest::keyClicks(translated, QStringLiteral("d"));
        // Recording resumes after the job: the fourth character makes the history grow from 3 to
        // 4.
        QCOMPARE(program.editing()->history(2).last(), 4);
    }

    // Edits text typed into the translated box through { Menu::E, n } and { Menu::Tag, n },
    // refreshing the table before each run, as in the cancellation test.
    void editAndFormatCommandsThroughTheMenus()
    {
        Zelmar::ScriptedInteraction scripted;
        MainController program(Test::scriptedSetup(scripted, true));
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
        // Each key click is one step, so a single undo removes only the final w.
        run(Menu::E, 0);
        QCOMPARE(translated->text(), QStringLiteral("Say Hello no"));
        run(Menu::E, 1);
        QCOMPARE(translated->text(), QStringLiteral("Say Hello now"));
        QVERIFY(!program.commands().enabled({ Menu::E, 1 }));

        // Italic, then the colour dialog answered through the interaction.
        translated->setSel(4, 9);
        // setSel(4, 9) selects Hello, characters 4 to 8 of "Say Hello now". { Menu::Tag, 2 } wraps
        // that selection in <i> and </i>.
        run(Menu::Tag, 2);
        QCOMPARE(translated->text(), QStringLiteral("Say <i>Hello</i> now"));
        // The queued value answers the colour request. 255 | 128 << 8 is 0x0080FF, and the
        // expected tag writes the low byte first: ff, then 80, then 00.
        scripted.queueColors({ 255 | 128 << 8 });
        // As the expected text shows, the colour tag goes around the italic tags, not inside them.
        run(Menu::Tag, 0);
        QCOMPARE(translated->text(), QStringLiteral("Say <font color=\"ff8000\"><i>Hello</i></font> now"));
        // The recorded request keeps the dialog title that was asked for: the program name, then
        // the prompt.
        QCOMPARE(scripted.colorRequests().last().title, QStringLiteral("Dravik - Select text color"));
        // { Menu::Tag, 5 } strips both tags from the box and then reports through an Information
        // message box, which the scripted interaction records.
        run(Menu::Tag, 5);
        QCOMPARE(translated->text(), QStringLiteral("Say Hello now"));
        QCOMPARE(scripted.messages().last().style, int(Zelmar::MsgBox::Information));
        // A single undo brings both tags back, so the removal was recorded as one history step.
        run(Menu::E, 0);
        QCOMPARE(translated->text(), QStringLiteral("Say <font color=\"ff8000\"><i>Hello</i></font> now"));

        // Find from the translated box opens over the source box.
        translated->setSel(4, 9);
        // With Hello selected again, { Menu::E, 6 } opens the window named frmFind.
        run(Menu::E, 6);
        QWidget *find = window->findChild<QWidget *>(QStringLiteral("frmFind"));
        QVERIFY(find && find->isVisible());
        // mapToGlobal(QPoint()) gives the source box's top-left corner on screen. Together with
        // the box's size, this is the screen rectangle that the find window's centre must fall in.
        const QRect source(window->sourceBox()->mapToGlobal(QPoint()), window->sourceBox()->size());
        QVERIFY(source.contains(find->geometry().center()));
        find->close();
    }
};

// A Q_OBJECT class defined in a .cpp file needs its moc output included at the end of that file,
// as the next line does.
DRAVIK_TEST_MAIN_GUI(TestEditingWindow)
#include "tst_editingwindow.moc"
