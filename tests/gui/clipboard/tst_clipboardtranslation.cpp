/*
 * Drives the clipboard translation feature end to end with a real translator component, while its
 * questions and its clipboard are scripted. Each test builds a Fixture, which writes the target
 * language into a fresh settings file and wires every ClipboardHost callback to a counter or a
 * list. It then builds the ClipboardFeature over a TranslationSession. A test sets the clipboard
 * and any queued answers, calls clipboardTranslate, mainWindowF9 or globalF9, and compares the
 * clipboard, the boxes, the sounds, the running-flag changes, the saves and the stored count with
 * what it expects. The pure helpers spacedCount and clipboardResultMode are checked separately,
 * row by row.
 */
#include "clipboard/clipboardfeature.h"
#include "clipboard/resultwindow.h"
#include "clipboardtranslation.h"
#include "controls/unitext.h"
#include "engine/zelmartranslator.h"
#include "localisation/interfacetexts.h"
#include "services/runstate.h"
#include "services/settingsstore.h"
#include "services/texts.h"
#include "settings/ini.h"
#include "settings/options.h"
#include "testmain.h"
#include "ui/scriptedinteraction.h"

#include <QApplication>
#include <QDir>

#include <array>
#include <memory>

using namespace Dravik;
using Session::ClipboardTranslation;
using Outcome = Session::ClipboardTranslation::Outcome;

namespace {

// The source text is 17 characters long, and that count appears in the expected prompts and titles
// below.
const QString kSentence = QStringLiteral("The house is big.");
const QString kSpanish = QStringLiteral("La casa es grande.");

// The program around a clipboard translation: the real component with the
// Apertium engine, scripted answers, a settings file and the options.
struct Fixture
{
    Zelmar::ZelmarTranslator component;
    Zelmar::ScriptedInteraction scripted;
    // The session and the feature are created in the constructor, after the component has been
    // initialised and given the scripted interaction. Because feature is declared after session,
    // it is destroyed before it.
    std::unique_ptr<Session::TranslationSession> session;
    std::unique_ptr<Gui::ClipboardFeature> feature;
    Localisation::InterfaceTexts texts;
    // What the result windows work with.
    Gui::AppState app;
    // Member initialisers run in declaration order, so app, settings, document and texts must stay
    // declared above the members that take them by reference.
    Gui::RunState run { app };
    Settings::SettingsState settings;
    Gui::Document document;
    Gui::SettingsStore store { settings, document };
    Gui::Texts shownTexts { texts, QStringLiteral("Dravik") };
    // Indexed by the Settings option constants and value-initialised to all false, so each test
    // switches on only what it needs. host.option reads it with at(), which throws for an index
    // out of range.
    std::array<bool, Settings::OptionCount> options {};
    QString settingsFile;
    // Records every sound name passed to playSound, in order.
    QStringList sounds;
    // Records each value passed to setTranslationRunning, so one completed run reads {true,
    // false}.
    QList<bool> runningChanges;
    // Records only the first status line of each setStatus call.
    QStringList status;
    // Returned by documentTranslationRunning; setting it to true makes a request meet a busy
    // document translation.
    bool documentRunning = false;
    // Counts saveSettings calls; the callback itself writes nothing.
    int saves = 0;
    // Called from setTranslationRunning(true), that is, while a clipboard translation is in
    // progress, so a test can issue nested requests at exactly that moment.
    std::function<void()> duringTranslation;

    // The target defaults to Spanish. A code that is missing from the session's language list is
    // written as -1.
    explicit Fixture(const QString &targetCode = QStringLiteral("es"))
    {
        // The component is initialised and given the scripted interaction before the session and
        // the texts are built from it.
        component.InitTranslator(QCoreApplication::applicationDirPath(), QStringLiteral("Dravik"));
        component.setInteraction(&scripted);
        session = std::make_unique<Session::TranslationSession>(component);
        // Message texts come from the component's resources, so msg(n) yields the same strings the
        // feature shows.
        texts = Localisation::InterfaceTexts::build(
            [this](int id) -> Result<QString> { return component.LoadResText(id); });
        settingsFile = QDir(component.SettingsFolder()).filePath(QStringLiteral("Settings.ini"));
        // Deletes the file left by an earlier test, so that bTranslated starts absent and the
        // declined test can expect it to be empty.
        QFile::remove(settingsFile);
        // LngT stores the language's position in the session's list, not its code; for example,
        // "es" is written as the index of Spanish.
        const std::optional<int> target = session->languages().positionOfCode(targetCode);
        Settings::iniWrite(settingsFile, QStringLiteral("Settings"), QStringLiteral("LngT"),
            QString::number(target.value_or(-1)));

        // Every callback captures this, so neither the host nor the feature may outlive the
        // Fixture.
        Session::ClipboardHost host;
        host.messageText = [this](int n) { return texts.message(n); };
        host.option = [this](int k) { return options.at(k); };
        host.settingsFile = [this] { return settingsFile; };
        host.saveSettings = [this] { ++saves; };
        // The second argument of playSound is ignored here; only the name is kept.
        host.playSound = [this](const QString &name, bool) { sounds << name; };
        host.documentTranslationRunning = [this] { return documentRunning; };
        host.setTranslationRunning = [this](bool on) {
            runningChanges << on;
            if (on && duringTranslation)
                duringTranslation();
        };
        host.setStatus = [this](const QString &line1, const QString &) { status << line1; };
        feature = std::make_unique<Gui::ClipboardFeature>(*session, host,
            Gui::ResultWindow::Services { component, shownTexts, store, document, run, nullptr });
    }

    // Builds expected prompts from the same loaded texts that the feature uses.
    QString msg(int n) const { return texts.message(n); }
    QString stored(const char *key) const
    {
        // Reads a key from the Settings section of this fixture's file. The declined test expects
        // an empty string for a key that was never written.
        return Settings::iniRead(settingsFile, QStringLiteral("Settings"), QString::fromLatin1(key));
    }
};

} // namespace

// Each slot builds its own Fixture, so no state carries over from one test to the next except the
// settings folder, whose file each Fixture deletes first.
class TestClipboardTranslation : public QObject
{
    Q_OBJECT

private slots:
    // Only the last three digits are set apart by a space, so 1000 gives "1 000" but 1234567 gives
    // "1234 567", not "1 234 567".
    void countsAndPreviews_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("spaced");
        QTest::newRow("short") << qint64(7) << QStringLiteral("7");
        QTest::newRow("three digits") << qint64(900) << QStringLiteral("900");
        QTest::newRow("thousand") << qint64(1000) << QStringLiteral("1 000");
        QTest::newRow("only the last group is set apart") << qint64(1234567) << QStringLiteral("1234 567");
    }
    void countsAndPreviews()
    {
        QFETCH(qint64, count);
        QFETCH(QString, spaced);
        QCOMPARE(Session::spacedCount(count), spaced);
    }

    // When the first flag is set, the result is always Window. When it is clear, the second flag
    // chooses between MessageBox (false) and None (true).
    void resultModeFollowsTheTwoOptions()
    {
        using Session::ClipboardResultMode;
        QCOMPARE(Session::clipboardResultMode(false, false), ClipboardResultMode::MessageBox);
        QCOMPARE(Session::clipboardResultMode(true, false), ClipboardResultMode::Window);
        QCOMPARE(Session::clipboardResultMode(true, true), ClipboardResultMode::Window);
        QCOMPARE(Session::clipboardResultMode(false, true), ClipboardResultMode::None);
    }

    // Both options off: the question, the translation onto the clipboard and
    // the information box with the result.
    void messageBoxModeAsksAndShowsTheResult()
    {
        Fixture f;
        f.scripted.setClipboard(kSentence);
        // The Yes answers the confirmation question, which is the first box shown.
        f.scripted.queueAnswers({ Zelmar::MsgBox::IdYes });
        // On a fresh file the key is absent and toLongLong gives 0, so afterwards the counter must
        // read 0 + 17.
        const qint64 before = f.stored("bTranslated").toLongLong();
        QVERIFY(f.feature->clipboardTranslate(true));
        QCOMPARE(f.feature->translation().lastOutcome(), Outcome::Translated);
        QCOMPARE(f.scripted.clipboard(), kSpanish);

        const auto &boxes = f.scripted.messages();
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes.at(0).style, 4132);
        // The question is message 35, the count 17, message 33, the text, and then message 34 with
        // the target name in quotes, with the parts joined by blank CRLF lines.
        QCOMPARE(boxes.at(0).prompt,
            f.msg(35) + QStringLiteral(" 17 ") + f.msg(33) + QStringLiteral(".\r\n\r\n") + kSentence
                + QStringLiteral("\r\n\r\n") + f.msg(34) + QStringLiteral(" 'Spanish'?"));
        QCOMPARE(boxes.at(1).style, 4160);
        // The result box repeats lastInfo, followed by a colon, a blank line and the translated
        // text.
        QCOMPARE(
            boxes.at(1).prompt, f.feature->translation().lastInfo() + QStringLiteral(":\r\n\r\n") + kSpanish);
        QCOMPARE(f.feature->translation().lastInfo(),
            f.msg(35) + QLatin1Char(' ') + f.msg(39) + QStringLiteral(" English ") + f.msg(13)
                + QStringLiteral(" Spanish"));
        // The counter grows by the source length in characters: 17 here.
        QCOMPARE(f.stored("bTranslated").toLongLong(), before + kSentence.size());
        QCOMPARE(f.sounds, QStringList { QStringLiteral("DONEOK") });
        // The running flag is set once when the run starts and cleared once when it ends.
        QCOMPARE(f.runningChanges, (QList<bool> { true, false }));
        QCOMPARE(f.saves, 1);
        // The last status line is lastInfo followed by a period.
        QCOMPARE(f.status.last(), f.feature->translation().lastInfo() + QLatin1Char('.'));
        QVERIFY(!f.feature->clipRunning());
        // Message-box mode opens no result window.
        QVERIFY(f.feature->resultWindows().isEmpty());
    }

    void longTextQuestionShowsTheFirst900Characters()
    {
        Fixture f;
        QString text;
        // Repeats an 18-character sentence and cuts the text at 1000, so the count reads "1 000"
        // and 100 characters lie beyond the 900 shown.
        while (text.size() < 1000)
            text += QStringLiteral("The dog is small. ");
        text.truncate(1000);
        f.scripted.setClipboard(text);
        f.scripted.queueAnswers({ Zelmar::MsgBox::IdNo });
        QVERIFY(f.feature->clipboardTranslate(true));
        QCOMPARE(f.feature->translation().lastOutcome(), Outcome::Declined);
        const QString question = f.scripted.messages().value(0).prompt;
        // Only the prefix is compared: 900 characters, then "... + 100 " and message 33. On
        // failure, the first 80 characters of the question are printed.
        QVERIFY2(question.startsWith(f.msg(35) + QStringLiteral(" 1 000 ") + f.msg(33)
                     + QStringLiteral(".\r\n\r\n") + text.left(900) + QStringLiteral("... + 100 ") + f.msg(33)
                     + QStringLiteral(".\r\n\r\n")),
            qPrintable(question.left(80)));
        // Declined: nothing translated, counted or changed.
        QCOMPARE(f.scripted.clipboard(), text);
        // No is answered before any result box, so the question is the only message.
        QCOMPARE(f.scripted.messages().size(), 1);
        QVERIFY(f.stored("bTranslated").isEmpty());
        // Declining ends the request before the running flag is ever set.
        QVERIFY(f.runningChanges.isEmpty());
        QVERIFY(!f.feature->clipRunning());
    }

    // The new-window option: no questions, a numbered window per result.
    void windowModeOpensNumberedResultWindows()
    {
        Fixture f;
        // With this option on, mainWindowF9 translates without asking and opens one ResultWindow
        // per run.
        f.options[Settings::ClipboardInNewWindow] = true;
        // Two rounds give windows numbered [1] and [2], in creation order.
        for (int round = 1; round <= 2; ++round) {
            f.scripted.setClipboard(kSentence);
            f.feature->mainWindowF9();
            QCOMPARE(f.scripted.clipboard(), kSpanish);
        }
        QVERIFY(f.scripted.messages().isEmpty());
        const QList<Gui::ResultWindow *> windows = f.feature->resultWindows();
        QCOMPARE(windows.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const QString number = QString::number(i + 1);
            QVERIFY(windows.at(i)->isVisible());
            QCOMPARE(windows.at(i)->textBox()->text(), kSpanish);
            // The name is the target plus the window number in brackets; for example, "Spanish
            // [2]" for the second window.
            QCOMPARE(windows.at(i)->defName(), QStringLiteral("Spanish [") + number + QLatin1Char(']'));
            // The title is: message 93 in upper case, the source, message 13 in upper case, the
            // target, the count 17, message 33 in lower case, the service name in braces, and the
            // number in brackets.
            QCOMPARE(windows.at(i)->windowTitle(),
                f.msg(93).toUpper() + QStringLiteral(" English ") + f.msg(13).toUpper()
                    + QStringLiteral(" Spanish, 17 ") + f.msg(33).toLower() + QStringLiteral("  {")
                    + f.component.translationOptions().ServiceName(true) + QStringLiteral("},  [") + number
                    + QLatin1Char(']'));
            // A fresh result window counts as unsaved until it is written to a file.
            QVERIFY(windows.at(i)->unsaved());
        }
        // Each window records its caption once through the interaction, so two windows give two
        // captions.
        QCOMPARE(f.scripted.captions().size(), 2);
    }

    void fewerMessagesTranslatesSilently()
    {
        Fixture f;
        // With only FewerMessages on, the result mode is None: the translation goes straight onto
        // the clipboard, with no box and no window.
        f.options[Settings::FewerMessages] = true;
        f.scripted.setClipboard(kSentence);
        QVERIFY(f.feature->clipboardTranslate(true));
        QCOMPARE(f.scripted.clipboard(), kSpanish);
        QVERIFY(f.scripted.messages().isEmpty());
        QVERIFY(f.feature->resultWindows().isEmpty());
    }

    // The global key tells about an empty clipboard; the menu command only sounds.
    void emptyClipboard()
    {
        Fixture f;
        // Both calls return false on an empty clipboard. Between them they play DONEERR once and
        // show no box.
        QVERIFY(!f.feature->clipboardTranslate(false));
        QVERIFY(!f.feature->clipboardTranslate(true));
        QCOMPARE(f.sounds, QStringList { QStringLiteral("DONEERR") });
        QVERIFY(f.scripted.messages().isEmpty());
        // globalF9 is the path that reports the empty clipboard in an information box.
        f.feature->globalF9();
        QCOMPARE(f.scripted.messages().size(), 1);
        QCOMPARE(f.scripted.messages().at(0).prompt, QStringLiteral("There is no text on the clipboard."));
        QCOMPARE(f.scripted.messages().at(0).style, 4160);
        f.scripted.setClipboard(kSentence);
        // With text present, the call returns true, but the clipboard still holds the source
        // afterwards.
        QVERIFY(f.feature->clipboardTranslate(false));
        QCOMPARE(f.scripted.clipboard(), kSentence);
    }

    void documentTranslationRunningOnlySoundsBusy()
    {
        Fixture f;
        // A running document translation ends the request as Busy with the BUSY sound. The call
        // still returns true, and the clipboard and the boxes stay untouched.
        f.documentRunning = true;
        f.scripted.setClipboard(kSentence);
        QVERIFY(f.feature->clipboardTranslate(true));
        QCOMPARE(f.feature->translation().lastOutcome(), Outcome::Busy);
        QCOMPARE(f.sounds, QStringList { QStringLiteral("BUSY") });
        QCOMPARE(f.scripted.clipboard(), kSentence);
        QVERIFY(f.scripted.messages().isEmpty());
    }

    // While one runs, every other way in (global key, main window F9, menu) does nothing.
    void secondRequestDuringATranslationDoesNothing()
    {
        Fixture f;
        f.options[Settings::FewerMessages] = true;
        f.scripted.setClipboard(kSentence);
        QList<bool> nested;
        // Runs while clipRunning is set, so every nested request through the global key, main
        // window F9 or the menu must be refused.
        f.duringTranslation = [&] {
            QVERIFY(f.feature->clipRunning());
            f.feature->globalF9();
            f.feature->mainWindowF9();
            nested << f.feature->clipboardTranslate(true) << f.feature->clipboardTranslate(false);
        };
        QVERIFY(f.feature->clipboardTranslate(true));
        // Both nested calls return false, and runningChanges still holds a single true and false
        // pair, so none of the nested requests started a second run.
        QCOMPARE(nested, (QList<bool> { false, false }));
        QCOMPARE(f.runningChanges, (QList<bool> { true, false }));
        QVERIFY(f.scripted.messages().isEmpty());
        QCOMPARE(f.scripted.clipboard(), kSpanish);
    }

    void mainWindowF9StepsAsideForTheGlobalKey()
    {
        Fixture f;
        f.options[Settings::FewerMessages] = true;
        // With the global key option on, mainWindowF9 leaves F9 to the global key path: no run
        // starts and the clipboard keeps the source.
        f.options[Settings::GlobalClipboardKey] = true;
        f.scripted.setClipboard(kSentence);
        f.feature->mainWindowF9();
        QCOMPARE(f.scripted.clipboard(), kSentence);
        QVERIFY(f.runningChanges.isEmpty());
    }

    // A pair no engine can translate: the clipboard stays, the error shows in the status.
    void failedTranslationLeavesTheClipboard()
    {
        // Japanese is the target; this test expects the English-to-Japanese translation to fail.
        Fixture f(QStringLiteral("ja"));
        f.options[Settings::FewerMessages] = true;
        f.scripted.setClipboard(kSentence);
        QVERIFY(f.feature->clipboardTranslate(true));
        // A failed run still returns true, sets and clears the running flag, and plays DONEERR.
        QCOMPARE(f.feature->translation().lastOutcome(), Outcome::Failed);
        QCOMPARE(f.scripted.clipboard(), kSentence);
        QCOMPARE(f.sounds, QStringList { QStringLiteral("DONEERR") });
        QCOMPARE(f.runningChanges, (QList<bool> { true, false }));
        QVERIFY(!f.status.isEmpty());
        // The status line must name the target, either spelled out or as its code.
        QVERIFY2(f.status.last().contains(QStringLiteral("Japanese"), Qt::CaseInsensitive)
                || f.status.last().contains(QStringLiteral("ja")),
            qPrintable(f.status.last()));
        QVERIFY(!f.feature->clipRunning());
    }

    void installingWithoutAnXServerFails()
    {
        // Saves DISPLAY and unsets it so the hook finds no X server, then restores it only if it
        // had a value.
        const QByteArray display = qgetenv("DISPLAY");
        qunsetenv("DISPLAY");
        Fixture f;
        QVERIFY(!f.feature->installKeyHook());
        QVERIFY(!f.feature->keyHookInstalled());
        QCOMPARE(f.scripted.messages().size(), 1);
        // The failure is shown once, in a box with style 16, whose prompt starts with the fixed
        // text.
        QCOMPARE(f.scripted.messages().at(0).style, 16);
        QVERIFY(f.scripted.messages().at(0).prompt.startsWith(
            QStringLiteral("Failed to install low-level keyboard hook - ")));
        if (!display.isEmpty())
            qputenv("DISPLAY", display);
    }
};

DRAVIK_TEST_MAIN_GUI(TestClipboardTranslation)
#include "tst_clipboardtranslation.moc"
