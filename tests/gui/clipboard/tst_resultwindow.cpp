/*
 * Tests ResultWindow on its own. It uses a translator whose dialogs are scripted and message texts
 * that read "m" plus their number, so expected prompts can be written out literally. The Fixture
 * saves into a temporary folder with font size 12 and a fixed coding. Its window() shows one text
 * under a fixed title, name and target code. Tests drive the window through save, its actions, key
 * clicks, close and sent wheel events, then check file bytes, recorded dialogs and messages, the
 * unsaved state, the font size and the remembered size.
 */
#include "clipboard/resultwindow.h"
#include "controls/unitext.h"
#include "engine/zelmartranslator.h"
#include "localisation/interfacetexts.h"
#include "services/runstate.h"
#include "services/settingsstore.h"
#include "services/texts.h"
#include "system/files.h"
#include "testmain.h"
#include "text/coding.h"
#include "ui/scriptedinteraction.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <memory>

using namespace Dravik;
using Gui::ResultWindow;

namespace {

// Message text n reads "m<n>".
Localisation::InterfaceTexts numberedTexts()
{
    Localisation::InterfaceTexts texts;
    // Fills every slot from 0 to MessageTextCount - 1, so message 37 reads "m37" and message 82
    // reads "m82".
    for (int n = 0; n < Localisation::MessageTextCount; ++n)
        texts.setMessage(n, QStringLiteral("m%1").arg(n));
    return texts;
}

struct Fixture
{
    Zelmar::ZelmarTranslator component;
    Zelmar::ScriptedInteraction scripted;
    QTemporaryDir folder;
    Gui::AppState app;
    Gui::RunState run { app };
    Settings::SettingsState settings;
    Gui::Document document;
    Gui::SettingsStore store { settings, document };
    Localisation::InterfaceTexts interfaceTexts = numberedTexts();
    Gui::Texts texts { interfaceTexts, QStringLiteral("Dravik") };
    // Refers into app, so a test can set closing to let a real close go through.
    bool &closing = app.closing;

    Fixture()
    {
        component.setInteraction(&scripted);
        // Font size 12 is the starting size that the wheel test steps from.
        settings.fontSize = 12;
        settings.saveFolder = folder.path();
        document.coding = Text::menuItemForCoding(65001);
    }

    // Built from references to the fixture's members, so a window made from it must not outlive
    // the Fixture.
    ResultWindow::Services services() { return { component, texts, store, document, run, nullptr }; }

    // Uses title "INTO Spanish [1]", name "Spanish [1]" and target code "es". The caller owns the
    // window.
    std::unique_ptr<ResultWindow> window(const QString &text = QStringLiteral("Hola, mundo."))
    {
        auto result = std::make_unique<ResultWindow>(services());
        result->ShowText(
            QStringLiteral("INTO Spanish [1]"), text, QStringLiteral("Spanish [1]"), QStringLiteral("es"));
        return result;
    }
};

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // Gives empty bytes when the file cannot be opened, so a missing file fails the comparison
    // instead of the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sends a vertical wheel event at (10,10) of the target with the given modifiers; a delta of 120
// is one wheel step.
void wheel(QWidget *target, int delta, Qt::KeyboardModifiers modifiers)
{
    const QPointF at(10, 10);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

} // namespace

class TestResultWindow : public QObject
{
    Q_OBJECT

private slots:
    void showTextFillsTheWindow()
    {
        Fixture f;
        auto w = f.window(QStringLiteral("line one\nline two"));
        // "\n" in the shown text becomes "\r\n" in the box.
        QCOMPARE(w->textBox()->text(), QStringLiteral("line one\r\nline two"));
        QCOMPARE(w->windowTitle(), QStringLiteral("INTO Spanish [1]"));
        QCOMPARE(f.scripted.captions(), QStringList { QStringLiteral("INTO Spanish [1]") });
        QCOMPARE(w->saveAction()->text(), QStringLiteral("Save translated text"));
        QCOMPARE(w->exitAction()->text(), QStringLiteral("Exit"));
        QVERIFY(w->unsaved());
        // Target "es" leaves the box left to right.
        QVERIFY(!w->textBox()->rightToLeft());
        QVERIFY(f.scripted.messages().isEmpty());

        // A right-to-left target turns the box around.
        ResultWindow arabic(f.services());
        // Target code "ar" turns the box right to left.
        arabic.ShowText(
            QStringLiteral("x"), QStringLiteral("مرحبا"), QStringLiteral("Arabic [2]"), QStringLiteral("ar"));
        QVERIFY(arabic.textBox()->rightToLeft());
    }

    // The first save asks for a place; later saves write there without asking.
    void saveAsksOnceAndWritesInTheChosenCoding()
    {
        Fixture f;
        auto w = f.window();
        const QString path = f.folder.filePath(QStringLiteral("result"));
        // The dialog answers with a path that has no extension; the window then saves to that path
        // plus ".txt".
        f.scripted.queuePaths({ path });
        QVERIFY(w->save());
        QCOMPARE(f.scripted.dialogs(), QStringList { QStringLiteral("save") });
        // The save dialog opens in settings.saveFolder, which the fixture set to the temporary
        // folder.
        QCOMPARE(f.scripted.dialogFolders(), QStringList { f.folder.path() });
        QCOMPARE(w->filePath(), path + QStringLiteral(".txt"));
        // The file holds the three leading bytes shown in the check, then the text.
        QCOMPARE(fileBytes(w->filePath()), QByteArray("\xEF\xBB\xBFHola, mundo."));
        // The saved file's folder is the next save dialog's.
        QCOMPARE(f.settings.saveFolder, System::rememberedFolder(w->filePath()));
        QVERIFY(!w->unsaved());

        // Any edit marks the window unsaved again.
        w->textBox()->setText(QStringLiteral("Adiós."));
        QVERIFY(w->unsaved());
        // The second save reuses filePath, so dialogs still holds only one entry.
        w->saveAction()->trigger();
        QCOMPARE(f.scripted.dialogs().size(), 1);
        QCOMPARE(fileBytes(w->filePath()), QByteArray("\xEF\xBB\xBF") + QStringLiteral("Adiós.").toUtf8());
        QVERIFY(!w->unsaved());
    }

    void saveCancelledOrFailing()
    {
        Fixture f;
        auto w = f.window();
        // With no queued path, the dialog counts as cancelled: save returns false and shows no
        // message.
        QVERIFY(!w->save()); // dialog cancelled
        QVERIFY(w->filePath().isEmpty());
        QVERIFY(f.scripted.messages().isEmpty());

        // The folders in this path do not exist, so writing fails.
        const QString path = f.folder.filePath(QStringLiteral("missing/folder/out.txt"));
        f.scripted.queuePaths({ path });
        QVERIFY(!w->save());
        QCOMPARE(f.scripted.messages().size(), 1);
        QCOMPARE(f.scripted.messages().at(0).style, 16);
        // The error is message 37, message 82 and the path in quotes, shown with style 16.
        QCOMPARE(
            f.scripted.messages().at(0).prompt, QStringLiteral("m37, m82 '") + path + QStringLiteral("'."));
        QVERIFY(w->unsaved());
        // A failed save leaves the remembered folder where it was.
        QCOMPARE(f.settings.saveFolder, f.folder.path());
    }

    void closeQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saved");
        QTest::newRow("No hides without saving") << int(Zelmar::MsgBox::IdNo) << false;
        QTest::newRow("Yes saves first") << int(Zelmar::MsgBox::IdYes) << true;
    }
    void closeQuestion()
    {
        QFETCH(int, answer);
        QFETCH(bool, saved);
        Fixture f;
        auto w = f.window();
        const QString path = f.folder.filePath(QStringLiteral("closed.txt"));
        f.scripted.queueAnswers({ answer });
        f.scripted.queuePaths({ path });
        // Exit on an unsaved window asks with message 76 and the title. Yes writes to the queued
        // path before hiding; No hides without writing.
        w->exitAction()->trigger();
        QCOMPARE(f.scripted.messages().size(), 1);
        QCOMPARE(f.scripted.messages().at(0).style, 36);
        QCOMPARE(f.scripted.messages().at(0).prompt, QStringLiteral("m76\r\n\r\nINTO Spanish [1]"));
        QCOMPARE(QFile::exists(path), saved);
        QVERIFY(!w->isVisible());
        // Whichever answer is given, the tag becomes "X" and the window stops counting as unsaved.
        QCOMPARE(w->tag(), QStringLiteral("X"));
        QVERIFY(!w->unsaved());
        // Closing again asks nothing: the window stays loaded and hidden.
        w->close();
        QCOMPARE(f.scripted.messages().size(), 1);
    }

    void savedWindowClosesWithoutAQuestion()
    {
        Fixture f;
        auto w = f.window();
        f.scripted.queuePaths({ f.folder.filePath(QStringLiteral("a.txt")) });
        QVERIFY(w->save());
        // While app.closing is false, close only hides the window and returns false. Once closing
        // is set, the close goes through and returns true.
        QVERIFY(!w->close()); // the close is turned into hiding
        QVERIFY(f.scripted.messages().isEmpty());
        QVERIFY(!w->isVisible());
        f.closing = true;
        w->show();
        QVERIFY(w->close());
    }

    void keysSaveAndClose()
    {
        Fixture f;
        auto w = f.window();
        // Makes the window active, so its shortcuts receive the key clicks.
        QApplication::setActiveWindow(w.get());
        f.scripted.queuePaths({ f.folder.filePath(QStringLiteral("keys.txt")) });
        // Ctrl+Shift+S opens no dialog, Ctrl+S opens the save dialog, and Ctrl+Q hides the window.
        QTest::keyClick(w->textBox(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(f.scripted.dialogs().isEmpty());
        QTest::keyClick(w->textBox(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(f.scripted.dialogs(), QStringList { QStringLiteral("save") });
        QTest::keyClick(w->textBox(), Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!w->isVisible());
    }

    void wheelWithAModifierChangesTheFont()
    {
        Fixture f;
        auto w = f.window();
        QWidget *viewport = w->textBox()->viewport();
        // Rounded, so fractional point sizes compare as whole points.
        const auto size = [&] { return qRound(w->textBox()->font().pointSizeF()); };
        QCOMPARE(size(), 12);
        // Ctrl, Shift and Alt each move the size by one point per step, and a wheel without a
        // modifier leaves it alone: 12 goes to 13, and two Shift steps down give 11.
        wheel(viewport, 120, Qt::ControlModifier);
        QCOMPARE(size(), 13);
        wheel(viewport, -120, Qt::ShiftModifier);
        wheel(viewport, -120, Qt::ShiftModifier);
        QCOMPARE(size(), 11);
        wheel(viewport, 120, Qt::NoModifier);
        QCOMPARE(size(), 11);
        // Many steps in either direction stop at kMaxFontSize or kMinFontSize.
        for (int i = 0; i < 12; ++i)
            wheel(viewport, 120, Qt::ControlModifier);
        QCOMPARE(size(), ResultWindow::kMaxFontSize);
        for (int i = 0; i < 20; ++i)
            wheel(viewport, -120, Qt::AltModifier);
        QCOMPARE(size(), ResultWindow::kMinFontSize);
    }

    void newWindowsTakeTheRememberedSize()
    {
        // The remembered size is shared by all windows, so it is cleared first to keep earlier
        // tests from setting the starting size.
        ResultWindow::forgetSize();
        Fixture f;
        auto first = f.window();
        // Resizing one window updates the remembered size, and a window created afterwards opens
        // at 611 by 377.
        first->resize(611, 377);
        QCOMPARE(ResultWindow::rememberedSize(), QSize(611, 377));
        auto second = f.window();
        QCOMPARE(second->size(), QSize(611, 377));
    }
};

DRAVIK_TEST_MAIN_GUI(TestResultWindow)
#include "tst_resultwindow.moc"
