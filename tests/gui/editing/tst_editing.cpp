/*
 * Drives an EditingController inside a real window that holds two multiline UniText boxes. It
 * checks row synchronisation between a source and a translated subtitle text, caret handling
 * around added entries, the undo history, find and replace, colour and tag commands, and font
 * changes by the wheel. The helper functions build SRT-style texts in which the translation has an
 * extra entry in front, an extra entry at the end, and a longer text on even entries. The Window
 * struct wires the services the controller needs, and every test slot builds its own Window, so no
 * state passes between tests. In the history, undo and redo calls, box 1 is the source box and box
 * 2 the translated box, as the tests use them.
 */
#include "testmain.h"

#include "controls/unitext.h"
#include "editing/editingcontroller.h"
#include "editing/findwindow.h"
#include "editing/rowsync.h"
#include "localisation/interfacetexts.h"
#include "services/runstate.h"
#include "services/settingsstore.h"
#include "services/texts.h"
#include "settings/ini.h"
#include "settings/settingkeys.h"
#include "ui/scriptedinteraction.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRandomGenerator>

using namespace Dravik;
using namespace Dravik::Gui;
using Zelmar::MsgBox::Information;

namespace {

// Start time of an entry, with entries three seconds apart, as HH:MM:SS,mmm. For example, entry 37
// gives 111000 ms, which formats as "00:01:51,000". The time is unique per entry, so lineStarting
// can find an entry by it.
QString timeOf(int entry)
{
    // Stays within int for all entry counts used here: 3000 entries give 9,000,000 ms.
    const int ms = entry * 3000;
    return QStringLiteral("%1:%2:%3,%4")
        .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

// The end time keeps the start's first nine characters ("HH:MM:SS,") and puts 900 after them.
// Entry 37 thus gives "00:01:51,000 --> 00:01:51,900".
QString timeLine(int entry)
{
    return timeOf(entry) + QStringLiteral(" --> ") + timeOf(entry).left(9) + QStringLiteral("900");
}

QString sourceSrt(int entries)
{
    QString text;
    for (int i = 1; i <= entries; ++i)
        text += QStringLiteral("%1\r\n%2\r\nLine %1\r\n\r\n").arg(i).arg(timeLine(i));
    return text;
}

// A four-line entry numbered 0. Its character length is the header length that the tests hand to
// setLengths and write to the ini file.
const QString kNotice
    = QStringLiteral("0\r\n00:00:00,000 --> 00:00:02,000\r\nTranslated with Dravik\r\n\r\n");
// Has no trailing blank line, so the translated text ends right after "Download Dravik\r\n". Its
// length is the trailer length the tests use.
const QString kTrailer = QStringLiteral("9999\r\n99:00:00,000 --> 99:00:05,000\r\nDownload Dravik\r\n");

// The translation: a notice entry in front, a download entry at the end, and
// every second entry one line longer than in the source, so that the same
// entry stands on different lines in the two boxes.
QString translatedSrt(int entries)
{
    QString text = kNotice;
    for (int i = 1; i <= entries; ++i) {
        text += QStringLiteral("%1\r\n%2\r\nLinea %1\r\n").arg(i).arg(timeLine(i));
        if (i % 2 == 0)
            text += QStringLiteral("segunda\r\n");
        text += QStringLiteral("\r\n");
    }
    return text + kTrailer;
}

// The 0-based line of a box's text that starts with prefix.
int lineStarting(const UniText *box, const QString &prefix)
{
    // Splits on CRLF only, matching how the helpers build the texts. Only the start of a line is
    // compared, so the end time in the middle of a time line never matches.
    const QStringList lines = box->text().split(QStringLiteral("\r\n"));
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(prefix))
            return i;
    }
    // No line starts with prefix.
    return -1;
}

// Character offset of the start of a 0-based line. It adds each earlier line's length plus 2 for
// its CRLF. The line must not be past the last line, or at() goes out of range.
int positionOfLine(const UniText *box, int line)
{
    const QStringList lines = box->text().split(QStringLiteral("\r\n"));
    int pos = 0;
    for (int i = 0; i < line; ++i)
        pos += int(lines.at(i).size()) + 2;
    return pos;
}

QString message(int n)
{
    // Texts for the message numbers whose wording the tests compare. The prompts checked below,
    // such as "Could not find occurrences of 'cat'.", are put together from these. Any other
    // number gets a "msgN" text, so an unexpected message shows up in a failing compare.
    switch (n) {
    case 42:
        return QStringLiteral("size");
    case 45:
        return QStringLiteral("Close");
    case 49:
        return QStringLiteral("Done");
    case 84:
        return QStringLiteral("Replace with");
    case 85:
        return QStringLiteral("Replace all");
    case 86:
        return QStringLiteral("Could not find");
    case 87:
        return QStringLiteral("occurrences of");
    case 88:
        return QStringLiteral("Search again from the beginning?");
    case 89:
        return QStringLiteral("replaced by");
    case 90:
        return QStringLiteral("tags removed");
    default:
        return QStringLiteral("msg%1").arg(n);
    }
}

// What the editing side asks of the window, as plain values.
struct ScriptedWindow : EditingWindow
{
    // Set by a test to make the controller stop recording edits into the history.
    bool suspended = false;
    // Last hint text shown; wheelChangesTheFont reads it.
    QString hint;

    bool recordingSuspended() const override { return suspended; }
    bool speechReading() const override { return false; }
    void refreshCommands() override { }
    void showHint(const QString &text, const QString &) override { hint = text; }
    // The fixed family list that the wheel steps through, in this order.
    QStringList fontFamilies() const override { return { "DejaVu Sans", "DejaVu Serif", "Liberation Mono" }; }
};

// The interface texts with the test's message texts and the built-in menu texts.
Localisation::InterfaceTexts testTexts()
{
    // The menu table is built with a loader that returns an empty string for every id.
    Localisation::InterfaceTexts texts;
    texts.menus() = Localisation::buildMenuTextTable([](int) -> Result<QString> { return QString(); });
    for (int n = 0; n < Localisation::MessageTextCount; ++n)
        texts.setMessage(n, message(n));
    return texts;
}

// A main window with the two boxes side by side and the controller.
struct Window
{
    // Owns the two boxes once the layout adds them, so they are destroyed with it.
    QWidget main;
    UniText *source = new UniText;
    UniText *translated = new UniText;
    Zelmar::ScriptedInteraction interaction;
    AppState app;
    // Built from app. Members are constructed in declaration order, so app, settings, document and
    // interfaceTexts must stay declared before the members that take them.
    RunState run { app };
    Settings::SettingsState settings;
    Document document;
    SettingsStore store { settings, document };
    Localisation::InterfaceTexts interfaceTexts = testTexts();
    Texts texts { interfaceTexts, QStringLiteral("Dravik") };
    ScriptedWindow around;
    // Declared last, so it is destroyed before the services and widgets it points to.
    std::unique_ptr<EditingController> editing;

    Window()
    {
        auto *layout = new QHBoxLayout(&main);
        for (UniText *box : { source, translated }) {
            box->setMultiline(true);
            box->setScrollBars(UniText::VerticalBar);
            layout->addWidget(box);
        }
        main.resize(900, 500);
        main.move(40, 40);
        // The font and colour settings are set before the controller is created, so it starts from
        // them. tagColors starts empty.
        settings.fontName = QStringLiteral("DejaVu Sans");
        settings.fontSize = 10;
        settings.tagColors = {};
        editing = std::make_unique<EditingController>(
            EditingServices { &main, source, translated, interaction, texts, run, store, document, around });
        // Shown and activated so that focus and key events reach the boxes.
        main.show();
        main.activateWindow();
    }

    // Makes the main window active before focusing the box, since focus only lands in an active
    // window. QTRY_COMPARE runs the event loop until focus arrives, or fails on timeout.
    void focus(UniText *box)
    {
        main.activateWindow();
        QApplication::setActiveWindow(&main);
        box->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), box);
    }
};

} // namespace

// Test slots with a _data companion run once per row added there, and QFETCH reads that row's
// values.
class TestEditing : public QObject
{
    Q_OBJECT

private slots:
    // Moving to an entry in either box puts the same entry's time line at the
    // top of the other box.
    void rowSynchronisation_data()
    {
        QTest::addColumn<bool>("sourceLeads");
        QTest::addColumn<int>("entry");
        // 37 is an odd entry; 2500 and 1200 lie far down a 3000-entry text, where the line offset
        // between the boxes has grown to hundreds of lines.
        QTest::newRow("source leads, entry 37") << true << 37;
        QTest::newRow("translated leads, entry 37") << false << 37;
        QTest::newRow("source leads, entry 2500") << true << 2500;
        QTest::newRow("translated leads, entry 1200") << false << 1200;
    }
    void rowSynchronisation()
    {
        QFETCH(bool, sourceLeads);
        QFETCH(int, entry);
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.main));
        // 3000 entries are used so that far entries lie well below the visible area.
        w.source->setText(sourceSrt(3000));
        w.translated->setText(translatedSrt(3000));
        // Header and trailer lengths of the added entries, with 0 as the third part.
        w.editing->rowSync()->setLengths({ qint16(kNotice.size()), qint16(kTrailer.size()), 0 });

        UniText *leader = sourceLeads ? w.source : w.translated;
        UniText *other = sourceLeads ? w.translated : w.source;
        // The caret on the entry's number line, that line at the top, then
        // the release of the Down key.
        const int numberLine = lineStarting(leader, timeOf(entry)) - 1;
        leader->setSel(positionOfLine(leader, numberLine), positionOfLine(leader, numberLine));
        leader->scrollToTextLine(numberLine);
        QTest::keyRelease(leader, Qt::Key_Down);

        // The release moves the leader's top line onto the time line below the number line.
        QCOMPARE(leader->topTextLine(), numberLine + 1);
        // The other box shows the same entry's time line at the top, even though it sits on a
        // different line number there.
        QCOMPARE(other->topTextLine(), lineStarting(other, timeOf(entry)));
        QVERIFY(other->getLine(other->firstVisibleLine() + 1).startsWith(timeOf(entry)));
    }

    void rowSyncOffScrollsNothing()
    {
        Window w;
        // Set after the controller is built; the controller is expected to read the option when
        // the key is released.
        w.settings.options[Settings::NoRowSynchronisation] = true;
        w.source->setText(sourceSrt(300));
        w.translated->setText(translatedSrt(300));
        w.source->scrollToTextLine(200);
        QTest::keyRelease(w.source, Qt::Key_Up);
        // The translated box has not moved, and the source keeps its own scroll position.
        QCOMPARE(w.translated->topTextLine(), 0);
        QCOMPARE(w.source->topTextLine(), 200);
    }

    // The caret of the translated box is kept out of the notice entry in front
    // and the download entry at the end, also with synchronisation off; plain
    // text is left alone.
    void caretKeptOutOfAddedEntries_data()
    {
        QTest::addColumn<bool>("syncOff");
        QTest::addColumn<bool>("plain");
        QTest::newRow("synchronisation on") << false << false;
        QTest::newRow("synchronisation off") << true << false;
        QTest::newRow("plain text") << false << true;
    }
    void caretKeptOutOfAddedEntries()
    {
        QFETCH(bool, syncOff);
        QFETCH(bool, plain);
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.main));
        w.settings.options[Settings::NoRowSynchronisation] = syncOff;
        QString source = sourceSrt(100);
        QString translated = translatedSrt(100);
        if (plain) {
            // Without " --> " the texts no longer have subtitle time lines, so the added entries
            // are not kept off.
            source.replace(QStringLiteral(" --> "), QStringLiteral(" - "));
            translated.replace(QStringLiteral(" --> "), QStringLiteral(" - "));
        }
        w.source->setText(source);
        w.translated->setText(translated);
        const int header = int(kNotice.size());
        const int trailer = int(kTrailer.size());
        w.editing->rowSync()->setLengths({ qint16(header), qint16(trailer), 0 });

        // A click into the notice entry.
        w.translated->scrollToTextLine(0);
        QTest::mouseClick(w.translated->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
        const int clicked = w.translated->selStart();
        if (plain) {
            QVERIFY(clicked < header);
        } else {
            // The caret is moved to the first character after the notice, with nothing selected.
            QCOMPARE(clicked, header);
            QCOMPARE(w.translated->selLength(), 0);
        }

        // A selection reaching into the download entry.
        const int length = w.translated->length();
        // The selection runs from 20 characters before the download entry to 3 characters before
        // the end, so it is trailer + 17 characters long.
        w.translated->setSel(length - trailer - 20, length - 3);
        QTest::keyRelease(w.translated, Qt::Key_Down);
        if (plain) {
            // Plain text keeps the whole selection: (length - 3) - (length - trailer - 20) =
            // trailer + 17.
            QCOMPARE(w.translated->selLength(), trailer + 17);
        } else {
            // With subtitles, the caret is collapsed to the start of the download entry.
            QCOMPARE(w.translated->selStart(), length - trailer);
            QCOMPARE(w.translated->selLength(), 0);
        }
    }

    void findScrollDiffIni_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("found");
        QTest::newRow("three lengths")
            << QString::number(kNotice.size()) + QStringLiteral(";%1;0").arg(kTrailer.size()) << true;
        // Only two parts, so the value is rejected.
        QTest::newRow("two parts") << QStringLiteral("212;190") << false;
        QTest::newRow("missing") << QString() << false;
    }
    void findScrollDiffIni()
    {
        QFETCH(QString, value);
        QFETCH(bool, found);
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.main));
        QTemporaryDir dir;
        // The settings file lives in a temporary directory, so every row starts without one.
        w.store.setFile(dir.filePath(QStringLiteral("Settings.ini")));
        if (!value.isEmpty())
            QVERIFY(Settings::iniWrite(w.store.file(), Settings::ScrollDiffSection, "My_movie.srt", value));
        w.source->setText(sourceSrt(400));
        w.translated->setText(translatedSrt(400));
        // Values that show whether a lookup changed the lengths or left them alone.
        w.editing->rowSync()->setLengths({ 5, 6, 7 });
        w.translated->setSel(0, 0);

        QCOMPARE(w.editing->findScrollDiffIni(QStringLiteral("/films/My movie.srt")), found);
        if (found) {
            // The notice entry is scrolled out of view, the caret right after it.
            QCOMPARE(w.editing->rowSync()->lengths().headerLength, qint16(kNotice.size()));
            QCOMPARE(w.translated->selStart(), int(kNotice.size()));
            QCOMPARE(w.translated->topTextLine(), lineStarting(w.translated, timeOf(1)));
            QCOMPARE(w.source->topTextLine(), lineStarting(w.source, timeOf(1)));
        } else {
            // A failed lookup leaves the lengths and the caret untouched.
            QCOMPARE(w.editing->rowSync()->lengths(), (Settings::ScrollDiff { 5, 6, 7 }));
            QCOMPARE(w.translated->selStart(), 0);
        }
        // An empty path never finds anything.
        QVERIFY(!w.editing->findScrollDiffIni(QString()));
    }

    // Typing into the box and Ctrl+Z / Ctrl+Y walk one history: the box's own
    // undo is not used.
    void undoRedoByKeys()
    {
        Window w;
        // Clears any history before the edits under test.
        w.editing->reset();
        w.focus(w.translated);
        QTest::keyClicks(w.translated, QStringLiteral("abc"));
        // Each typed character is one history step. Entry 0 is the state after reset, so "abc"
        // brings the last index to 3.
        QCOMPARE(w.editing->history(2).last(), 3);
        const auto key = [&](Qt::Key k) { QTest::keyClick(w.translated, k, Qt::ControlModifier); };
        key(Qt::Key_Z);
        key(Qt::Key_Z);
        QCOMPARE(w.translated->text(), QStringLiteral("a"));
        QVERIFY(w.editing->editEnabled(EditingController::Redo));
        // Typing after an undo does not drop the undone entries. "ad" is recorded after "abc", so
        // the next undo shows "abc" again.
        QTest::keyClicks(w.translated, QStringLiteral("d"));
        QCOMPARE(w.translated->text(), QStringLiteral("ad"));
        key(Qt::Key_Z);
        QCOMPARE(w.translated->text(), QStringLiteral("abc"));
        key(Qt::Key_Z);
        // From "abc" three undos reach the empty reset text. The fourth has nothing left, which is
        // why Undo is then disabled.
        key(Qt::Key_Z);
        key(Qt::Key_Z);
        key(Qt::Key_Z);
        QCOMPARE(w.translated->text(), QString());
        QVERIFY(!w.editing->editEnabled(EditingController::Undo));
        key(Qt::Key_Y);
        QCOMPARE(w.translated->text(), QStringLiteral("a"));
        // The source box has a history of its own.
        QVERIFY(!w.editing->canUndo(1));
    }

    // While a translation is cancelled or a folder job stops, changes are not
    // recorded; an emptied source box sends the find window away.
    void suspendedRecordingAndFindWindowClosing()
    {
        Window w;
        w.editing->reset();
        w.focus(w.source);
        QTest::keyClicks(w.source, QStringLiteral("ab"));
        w.around.suspended = true;
        QTest::keyClicks(w.source, QStringLiteral("cd"));
        // Only "ab" was recorded. The two characters typed while recording was suspended added no
        // entry.
        QCOMPARE(w.editing->history(1).last(), 2);

        w.editing->editCommand(EditingController::Find);
        QVERIFY(w.editing->findWindow()->isVisible());
        // The source box is emptied while the find window targets it.
        w.source->setText(QString());
        w.focus(w.translated);
        // Focus leaves the source and comes back. The window is expected to be closed once the
        // emptied box has focus again.
        w.focus(w.source);
        QVERIFY(!w.editing->findWindow()->isVisible());
    }

    // Random typing, line breaks, deletions over selections and pastes: the
    // history's entry always equals the box, and undo and redo walk back and
    // forth through exactly the texts the box showed.
    void historyFollowsRandomEditing()
    {
        Window w;
        w.translated->setText(QStringLiteral("first line\r\nsecond line\r\n\r\nfourth"));
        w.editing->reset();
        w.focus(w.translated);
        // A fixed seed makes the run repeat exactly, so a failing op can be reproduced from the
        // message.
        QRandomGenerator random(11);
        QStringList shown { w.translated->text() };
        for (int i = 0; i < 300; ++i) {
            const int length = w.translated->length();
            const int at = random.bounded(length + 1);
            // The selection length is 0 to 6 characters, as a product of 0..2 and 0..3, clipped at
            // the end of the text.
            w.translated->setSel(at, std::min(length, at + random.bounded(3) * random.bounded(4)));
            const int entriesBefore = w.editing->history(2).last();
            const int op = random.bounded(6);
            switch (op) {
            case 0:
                QTest::keyClick(w.translated, Qt::Key_Return);
                break;
            case 1:
                QTest::keyClick(w.translated, Qt::Key_Backspace);
                break;
            case 2:
                QTest::keyClick(w.translated, Qt::Key_Delete);
                break;
            case 3:
                // A paste holding a bare LF, unlike the CRLF line breaks of the box.
                QApplication::clipboard()->setText(QStringLiteral("pa\nste"));
                w.translated->paste();
                break;
            default:
                // Ops 4 and 5 both type a letter, so letters come up twice as often as the other
                // ops.
                QTest::keyClick(w.translated, char('a' + random.bounded(26)));
                break;
            }
            // An edit that leaves the text unchanged, such as Backspace at position 0 with nothing
            // selected, must add no history entry.
            const bool changed = w.translated->text() != shown.last();
            if (changed)
                shown << w.translated->text();
            QVERIFY2(w.editing->history(2).last() == entriesBefore + (changed ? 1 : 0),
                qPrintable(
                    QStringLiteral("op %1 at %2 sel %3").arg(op).arg(at).arg(w.translated->selLength())));
            QCOMPARE(w.editing->history(2).currentText(), w.translated->text());
        }
        // Entry 0 is the text at reset, so the last index is one less than the number of distinct
        // texts shown.
        QCOMPARE(w.editing->history(2).last(), int(shown.size()) - 1);
        for (qsizetype i = shown.size() - 2; i >= 0; --i) {
            QVERIFY(w.editing->undo(2));
            QCOMPARE(w.translated->text(), shown.at(i));
        }
        for (qsizetype i = 1; i < shown.size(); ++i) {
            QVERIFY(w.editing->redo(2));
            QCOMPARE(w.translated->text(), shown.at(i));
        }
    }

    // Edits over line breaks come back exactly, through the edits handed to
    // the box rather than whole texts.
    void undoAcrossLineBreaks()
    {
        Window w;
        w.translated->setText(QStringLiteral("one\r\ntwo\r\nthree"));
        w.editing->reset();
        const QStringList steps { "one\r\ntwo\r\nthree\r\n", "one\r\nthree\r\n",
            "one\r\nTWO\r\n\r\nthree\r\n", "x", "one\r\n\r\n" };
        for (const QString &s : steps) {
            // setText does not record by itself, so each step is recorded explicitly.
            w.translated->setText(s);
            w.editing->record(2);
        }
        for (qsizetype i = steps.size() - 2; i >= 0; --i) {
            QVERIFY(w.editing->undo(2));
            QCOMPARE(w.translated->text(), steps.at(i));
        }
        // One undo beyond steps[0] reaches the text held at reset.
        QVERIFY(w.editing->undo(2));
        QCOMPARE(w.translated->text(), QStringLiteral("one\r\ntwo\r\nthree"));
        for (const QString &s : steps) {
            QVERIFY(w.editing->redo(2));
            QCOMPARE(w.translated->text(), s);
        }
    }

    // The find window stands over the other box, and the focus goes where the
    // search can go on.
    void findWindowPlacementAndFocus_data()
    {
        QTest::addColumn<bool>("fromSource");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<bool>("selection");
        // 0 is the index of a button. Finding with a selection gives focus to button 0.
        QTest::addColumn<int>("focus"); // -1 find box, -2 replacement box, else a button
        QTest::newRow("find from source with a selection") << true << false << true << 0;
        QTest::newRow("find from translated, nothing selected") << false << false << false << -1;
        QTest::newRow("replace with a selection") << true << true << true << -2;
        QTest::newRow("replace, nothing selected") << false << true << false << -1;
    }
    void findWindowPlacementAndFocus()
    {
        QFETCH(bool, fromSource);
        QFETCH(bool, replace);
        QFETCH(bool, selection);
        QFETCH(int, focus);
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.main));
        w.source->setText(QStringLiteral("the cat sat"));
        w.translated->setText(QStringLiteral("el gato"));
        UniText *box = fromSource ? w.source : w.translated;
        UniText *other = fromSource ? w.translated : w.source;
        w.focus(box);
        if (selection)
            box->setSel(0, 3);
        w.editing->editCommand(replace ? EditingController::Replace : EditingController::Find);

        FindWindow *find = w.editing->findWindow();
        QVERIFY(find->isVisible());
        QCOMPARE(find->targetBox(), box);
        // The find window overlaps the box that is not searched.
        QVERIFY(find->frameGeometry().intersects(QRect(other->mapToGlobal(QPoint()), other->size())));
        const QPoint offCentre = find->geometry().center() - other->mapToGlobal(other->rect().center());
        // Its centre lies within 2 pixels of that box's centre. The message gives the offset and
        // height when it does not.
        QVERIFY2(qAbs(offCentre.x()) <= 2 && qAbs(offCentre.y()) <= 2,
            qPrintable(QStringLiteral("%1,%2 %3").arg(offCentre.x()).arg(offCentre.y()).arg(find->height())));
        // The replace form is taller than the find form.
        QCOMPARE(find->height(), replace ? 69 : 38);
        // The first three selected characters become the find text; with no selection the find box
        // stays empty.
        QCOMPARE(find->findText(), selection ? box->text().left(3) : QString());
        QCOMPARE(w.interaction.captions().last(),
            replace ? QStringLiteral("Dravik - Replace") : QStringLiteral("Dravik - Find"));
        QWidget *expected = focus == -1 ? static_cast<QWidget *>(find->box(0))
            : focus == -2               ? static_cast<QWidget *>(find->box(1))
                                        : find->button(focus);
        QCOMPARE(find->focusWidget(), expected);
        // In find mode, the button in the CloseButton slot reads "Replace"; in replace mode it
        // reads "Close".
        QCOMPARE(find->button(FindWindow::CloseButton)->text(),
            replace ? QStringLiteral("Close") : QStringLiteral("Replace"));

        find->close();
        QVERIFY(!find->isVisible());
        // Closing also clears the shown state, not just the visibility.
        QVERIFY(!find->findShown());
    }

    void findWithWrapQuestion()
    {
        Window w;
        w.translated->setText(QStringLiteral("Cat and cat and dog"));
        w.focus(w.translated);
        // The caret ends at 11, after which the text holds no further "cat".
        w.translated->setSel(8, 11); // the lower-case cat
        w.editing->editCommand(EditingController::Find);
        FindWindow *find = w.editing->findWindow();
        QCOMPARE(find->findText(), QStringLiteral("cat"));

        // Nothing after the selection: the question, and Yes starts over,
        // finding the same lower-case cat, never Cat.
        w.interaction.queueAnswers({ Zelmar::MsgBox::IdYes });
        find->click(FindWindow::FindButton);
        QCOMPARE(w.interaction.messages().size(), 1);
        QCOMPARE(w.interaction.messages().at(0).style, Zelmar::MsgBox::YesNo | Zelmar::MsgBox::Question);
        QCOMPARE(w.interaction.messages().at(0).prompt,
            QStringLiteral("Could not find occurrences of 'cat'.\r\n\r\nSearch again from the beginning?"));
        // The search is case-sensitive. Starting over skips "Cat" at 0 and selects the "cat" at 8
        // again.
        QCOMPARE(w.translated->selStart(), 8);
        // The button reads "Find Next" after a search.
        QCOMPARE(find->button(FindWindow::FindButton)->text(), QStringLiteral("Find Next"));

        // From the very start with no match: information only.
        find->box(0)->setText(QStringLiteral("cow"));
        w.translated->setSel(0, 0);
        // The search starts at 0, so there is no wrap question, only an Information message.
        find->findNext();
        QCOMPARE(w.interaction.messages().size(), 2);
        QCOMPARE(w.interaction.messages().at(1).style, int(Information));
    }

    void replaceAndReplaceAll()
    {
        Window w;
        w.translated->setText(QStringLiteral("cat cat cat"));
        w.editing->reset();
        w.focus(w.translated);
        w.translated->setSel(0, 3);
        w.editing->editCommand(EditingController::Replace);
        FindWindow *find = w.editing->findWindow();
        find->box(1)->setText(QStringLiteral("dog"));

        // Replace only acts on a selection that is the find text.
        w.translated->setSel(1, 4);
        find->click(FindWindow::ReplaceButton);
        QCOMPARE(w.translated->text(), QStringLiteral("cat cat cat"));
        w.translated->setSel(0, 3);
        find->click(FindWindow::ReplaceButton);
        QCOMPARE(w.translated->text(), QStringLiteral("dog cat cat"));
        // The replacement stays selected, and a single replace shows no message.
        QCOMPARE(w.translated->selText(), QStringLiteral("dog"));
        QVERIFY(w.interaction.messages().isEmpty());

        // Replace all from the caret, declining to start over.
        w.translated->setSel(4, 4);
        // Replace all starts at 4, not at the beginning, so the controller asks whether to start
        // over; No is given.
        w.interaction.queueAnswers({ Zelmar::MsgBox::IdNo });
        find->click(FindWindow::ReplaceAllButton);
        QCOMPARE(w.translated->text(), QStringLiteral("dog dog dog"));
        QCOMPARE(w.interaction.messages().last().prompt,
            QStringLiteral(
                "Done, 2 occurrences of 'cat' replaced by 'dog'.\r\n\r\nSearch again from the beginning?"));
        // While replacing, the caption shows the count so far. Afterwards it returns to the plain
        // caption.
        QVERIFY(w.interaction.captions().contains(QStringLiteral("Dravik - Replace --> 2")));
        QCOMPARE(w.interaction.captions().last(), QStringLiteral("Dravik - Replace"));
        QVERIFY(!find->replacing());

        // Each replace is one step of the history.
        QVERIFY(w.editing->undo(2));
        // The replace-all of two occurrences comes back as a single undo step.
        QCOMPARE(w.translated->text(), QStringLiteral("dog cat cat"));
        QVERIFY(w.editing->undo(2));
        QCOMPARE(w.translated->text(), QStringLiteral("cat cat cat"));

        // From the start: a replacement holding the find text does not loop.
        w.translated->setText(QStringLiteral("aaa"));
        w.translated->setSel(0, 0);
        find->box(0)->setText(QStringLiteral("a"));
        find->box(1)->setText(QStringLiteral("aa"));
        // The search continues after each inserted "aa". Each of the three original "a" is
        // replaced once, giving six characters.
        find->click(FindWindow::ReplaceAllButton);
        QCOMPARE(w.translated->text(), QStringLiteral("aaaaaa"));
        // The search started at 0, so the result comes as Information, with no question to start
        // over.
        QCOMPARE(w.interaction.messages().last().style, int(Information));
        QVERIFY(w.interaction.messages().last().prompt.startsWith(QStringLiteral("Done, 3 ")));
    }

    // The colour dialog through the interaction: caption, initial colour and
    // custom colours, the tag written, the colour remembered.
    void colorTags()
    {
        Window w;
        // A remembered colour expected to show among the dialog's custom colours.
        w.settings.tagColors[3] = 0x123456;
        w.translated->setText(QStringLiteral("Say Hello now"));
        w.source->setText(QStringLiteral("Di hola ya"));
        w.editing->reset();
        w.focus(w.translated);
        w.translated->setSel(4, 9);
        // No colour has been chosen yet, so there is no previous colour to apply.
        QVERIFY(!w.editing->tagEnabled(EditingController::PreviousColor));

        // Cancel changes nothing, not even the previous colour.
        w.editing->tagCommand(EditingController::TextColor);
        QCOMPARE(w.translated->text(), QStringLiteral("Say Hello now"));
        QVERIFY(!w.editing->tagEnabled(EditingController::PreviousColor));

        // << binds tighter than |, so the value is 255 + 128*256. Its low byte 255 and next byte
        // 128 are written as the tag colour "ff8000".
        w.interaction.queueColors({ 255 | 128 << 8 });
        w.editing->tagCommand(EditingController::TextColor);
        QCOMPARE(w.translated->text(), QStringLiteral("Say <font color=\"ff8000\">Hello</font> now"));
        QCOMPARE(w.translated->selText(), QStringLiteral("<font color=\"ff8000\">Hello</font>"));
        // Two requests: the cancelled one and this one.
        QCOMPARE(w.interaction.colorRequests().size(), 2);
        const Zelmar::ColorRequest &request = w.interaction.colorRequests().last();
        QCOMPARE(request.title, QStringLiteral("Dravik - Select text color"));
        QCOMPARE(request.customColors[2], 0x123456);
        // The chosen colour is remembered in slot 0 and kept as the last text colour.
        QCOMPARE(w.settings.tagColors[0], 255 | 128 << 8);
        QCOMPARE(w.editing->lastTextColor(), 255 | 128 << 8);

        // The previous colour, in the other box.
        w.focus(w.source);
        w.source->setSel(3, 7);
        // The previous colour needs no dialog and applies to the selection of whichever box has
        // focus.
        w.editing->tagCommand(EditingController::PreviousColor);
        QCOMPARE(w.source->text(), QStringLiteral("Di <font color=\"ff8000\">hola</font> ya"));

        // The next dialog opens with the last colour.
        w.source->setSel(0, 2);
        // Black (0) is chosen this time.
        w.interaction.queueColors({ 0 });
        w.editing->tagCommand(EditingController::TextColor);
        QCOMPARE(w.interaction.colorRequests().last().initialColor, 255 | 128 << 8);
        QVERIFY2(std::count(w.settings.tagColors.begin(), w.settings.tagColors.end(), 0) == 15,
            "black is not remembered");

        // One undo step per command.
        QVERIFY(w.editing->undo(1));
        QCOMPARE(w.source->text(), QStringLiteral("Di <font color=\"ff8000\">hola</font> ya"));
    }

    void italicAndRemoveAllTags()
    {
        Window w;
        w.translated->setText(QStringLiteral("<i>a</i> <b>b</b>\r\nSay Hello now"));
        w.focus(w.translated);
        // The first line is 8 + 1 + 8 = 17 characters, plus 2 for its CRLF, and "Say " adds 4.
        // "Hello" therefore spans 23 to 28.
        w.translated->setSel(23, 28);
        w.editing->tagCommand(EditingController::Italic);
        QCOMPARE(w.translated->text(), QStringLiteral("<i>a</i> <b>b</b>\r\nSay <i>Hello</i> now"));
        QCOMPARE(w.translated->selText(), QStringLiteral("<i>Hello</i>"));

        QVERIFY(w.editing->tagEnabled(EditingController::RemoveTags));
        // Removes every tag in the box, not only those in the selection. The three pairs are the
        // <i>, <b> and new <i> pairs.
        w.editing->tagCommand(EditingController::RemoveTags);
        QCOMPARE(w.translated->text(), QStringLiteral("a b\r\nSay Hello now"));
        QCOMPARE(w.interaction.messages().last().prompt, QStringLiteral("Done, 3 tags removed."));
        // No tags are left to remove.
        QVERIFY(!w.editing->tagEnabled(EditingController::RemoveTags));
        // The removal is undone in one step, even though reset was never called in this test.
        QVERIFY(w.editing->undo(2));
        QCOMPARE(w.translated->text(), QStringLiteral("<i>a</i> <b>b</b>\r\nSay <i>Hello</i> now"));

        // While a translation runs the submenu is off.
        w.app.translationRunning = true;
        w.translated->setSel(0, 3);
        w.editing->tagCommand(EditingController::Bold);
        QCOMPARE(w.translated->text(), QStringLiteral("<i>a</i> <b>b</b>\r\nSay <i>Hello</i> now"));
    }

    void editItemsFollowTheActiveBox()
    {
        Window w;
        w.source->setText(QStringLiteral("source text"));
        w.editing->reset();
        w.focus(w.translated);
        // The translated box is empty, so commands that need text, a selection or history are
        // disabled.
        for (int item : { EditingController::Cut, EditingController::SelectAll, EditingController::Find,
                 EditingController::FindNext, EditingController::Undo })
            QVERIFY2(!w.editing->editEnabled(item), qPrintable(QString::number(item)));
        w.focus(w.source);
        // With focus on the source box, which holds text, Select all becomes enabled.
        QVERIFY(w.editing->editEnabled(EditingController::SelectAll));
        w.editing->editCommand(EditingController::SelectAll);
        QCOMPARE(w.source->selText(), QStringLiteral("source text"));
        // Copy needs the selection just made.
        QVERIFY(w.editing->editEnabled(EditingController::Copy));
    }

    void wheelChangesTheFont()
    {
        Window w;
        w.settings.fontSize = 30;
        w.source->setFontSize(30);
        // At size 30 this call leaves the size unchanged.
        w.editing->onMouseWheel(1, 1, 1);
        QCOMPARE(w.settings.fontSize, 30);
        // Goes one point down, applies it to both boxes and shows a hint with the family and the
        // new size.
        w.editing->onMouseWheel(1, 0, 1);
        QCOMPARE(w.settings.fontSize, 29);
        QCOMPARE(w.translated->font().pointSize(), 29);
        QCOMPARE(w.around.hint, QStringLiteral("DejaVu Sans, size 29"));
        w.editing->onMouseWheel(2, 1, 2); // the first font, moving up
        QCOMPARE(w.settings.fontName, QStringLiteral("DejaVu Sans"));
        // Steps to the next family in the window's list and applies it to the boxes.
        w.editing->onMouseWheel(2, 0, 2);
        QCOMPARE(w.settings.fontName, QStringLiteral("DejaVu Serif"));
        QCOMPARE(w.source->font().family(), QStringLiteral("DejaVu Serif"));
    }
};

DRAVIK_TEST_MAIN_GUI(TestEditing)
#include "tst_editing.moc"
