#include "app/maincontroller.h"
#include "app/mainwindow.h"
#include "commands/commandtable.h"
#include "commands/mainmenus.h"
#include "controls/unitext.h"
#include "document/statusdisplay.h"
#include "editing/editingcontroller.h"
#include "editing/rowsync.h"
#include "engine/zelmartranslator.h"
#include "filesizelimit.h"
#include "localisation/menuitem.h"
#include "scriptedsetup.h"
#include "speech/speechcontroller.h"
#include "testmain.h"
#include "ui/scriptedinteraction.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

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

qint64 nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Watches the event loop from a thread of its own: a loop that has not turned
// for the limit is a frozen window, and the test ends with that message
// instead of hanging. It also keeps the longest time between two turns.
class FreezeWatch
{
public:
    explicit FreezeWatch(qint64 limitMs)
    {
        m_lastBeat = nowMs();
        m_beat.setInterval(20);
        QObject::connect(&m_beat, &QTimer::timeout, [this] {
            const qint64 now = nowMs();
            m_longestGap = qMax(m_longestGap, now - m_lastBeat.load());
            m_lastBeat = now;
        });
        m_beat.start();
        m_thread = std::thread([this, limitMs] {
            while (!m_done) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                if (nowMs() - m_lastBeat > limitMs)
                    qFatal("The window has not answered for %lld ms: it is frozen", limitMs);
            }
        });
    }
    ~FreezeWatch()
    {
        m_done = true;
        m_thread.join();
    }
    qint64 longestGapMs() const { return m_longestGap; }

private:
    QTimer m_beat;
    std::atomic<qint64> m_lastBeat { 0 };
    std::atomic<bool> m_done { false };
    qint64 m_longestGap = 0;
    std::thread m_thread;
};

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

    // A reading longer than the synthesis runs ahead of the playing, with the
    // system's default voice, while the window asks about the voice on every
    // word: the window keeps answering, and Pause, Resume and Stop, pressed
    // as keys during the reading, each take effect.
    void longReadingAnswersPauseResumeAndStop()
    {
        Zelmar::ScriptedInteraction scripted;
        std::unique_ptr<MainController> program = startProgram(scripted, false);
        QVERIFY(program);
        Gui::MainWindow *window = program->window();
        Gui::UniText *read = window->box(2);
        QString text;
        for (int line = 1; line <= 18; ++line)
            text += QStringLiteral("Line %1 of a long reading keeps the voice busy for quite a while.\r\n")
                        .arg(line);
        read->setText(text); // about a minute of speech
        program->speech()->setChecked(Speaking::SpeechItem::OnlineMode, false);
        program->commands().refresh();
        Zelmar::Speech &speech = program->component()->speech();
        Gui::CommandTable &commands = program->commands();
        const auto items = [&] {
            return QStringLiteral("%1%2%3")
                .arg(commands.enabled({ Menu::TTS, 0 }))
                .arg(commands.enabled({ Menu::TTS, 1 }))
                .arg(commands.enabled({ Menu::TTS, 2 }));
        };

        QList<qint64> wordTimes;
        QObject context;
        connect(
            program->component(), &Zelmar::ZelmarTranslator::SpeechProgress, &context, [&](int, int length) {
                if (length > 0)
                    wordTimes << nowMs();
            });
        struct Step
        {
            int atMs;
            Qt::Key key;
            const char *name;
        };
        // Read resumes a paused reading, and so does Pause.
        const QList<Step> steps { { 3000, Qt::Key_F11, "pause" }, { 4500, Qt::Key_F10, "resume by Read" },
            { 7000, Qt::Key_F11, "pause" }, { 8000, Qt::Key_F11, "resume by Pause" },
            { 10000, Qt::Key_F12, "stop" } };
        QStringList seen;
        QList<QPair<qint64, qint64>> pauses;
        for (const Step &step : steps) {
            QTimer::singleShot(step.atMs, &context, [&, step] {
                // A pause lasts from the moment Pause has been handled to the
                // moment a resuming key is pressed: the resumed reading may
                // show its next word while that key is still being handled.
                const qint64 pressed = nowMs();
                QTest::keyClick(read, step.key);
                if (step.key == Qt::Key_F12)
                    return;
                seen << QStringLiteral("%1: paused %2, idle %3, items %4")
                            .arg(QLatin1String(step.name))
                            .arg(speech.IsPaused())
                            .arg(speech.IsIdle())
                            .arg(items());
                if (speech.IsPaused())
                    pauses.append({ nowMs(), -1 });
                else if (!pauses.isEmpty() && pauses.last().second < 0)
                    pauses.last().second = pressed;
            });
        }
        const qint64 started = nowMs();
        {
            FreezeWatch watch(10000);
            QTest::keyClick(read, Qt::Key_F10);
            QVERIFY2(watch.longestGapMs() < 1000,
                qPrintable(QStringLiteral("the window was away for %1 ms").arg(watch.longestGapMs())));
        }
        const qint64 tookMs = nowMs() - started;
        QCOMPARE(seen,
            (QStringList { QStringLiteral("pause: paused 1, idle 0, items 111"),
                QStringLiteral("resume by Read: paused 0, idle 0, items 011"),
                QStringLiteral("pause: paused 1, idle 0, items 111"),
                QStringLiteral("resume by Pause: paused 0, idle 0, items 011") }));
        // Stop ended the reading long before its end, and no word came while paused.
        QVERIFY2(tookMs < 20000, qPrintable(QString::number(tookMs)));
        QVERIFY(wordTimes.size() > 10);
        QCOMPARE(pauses.size(), 2);
        for (const auto &pause : pauses) {
            for (qint64 at : wordTimes)
                QVERIFY2(at <= pause.first || at >= pause.second,
                    qPrintable(QStringLiteral("a word %1 ms into a pause of %2 ms")
                                   .arg(at - pause.first)
                                   .arg(pause.second - pause.first)));
        }
        QVERIFY(speech.IsIdle());
        QVERIFY(scripted.messages().isEmpty());
    }

    // A recording runs far faster than speech: the window follows the words
    // it can show, answers all along, and has nothing left to catch up on
    // when the recording is done.
    void longRecordingKeepsTheWindowAnswering()
    {
        Zelmar::ScriptedInteraction scripted;
        std::unique_ptr<MainController> program = startProgram(scripted, false);
        QVERIFY(program);
        Gui::UniText *read = program->window()->box(2);
        QString text;
        for (int line = 1; line <= 60; ++line)
            text += QStringLiteral(
                "Entry %1 of a long recording is written to a file faster than it is said.\r\n")
                        .arg(line);
        read->setText(text);
        program->commands().refresh();
        int shown = 0;
        QObject context;
        connect(program->component(), &Zelmar::ZelmarTranslator::SpeechProgress, &context,
            [&](int, int length) { shown += length > 0 ? 1 : 0; });
        qint64 answeredAfterMs = -1;
        {
            FreezeWatch watch(10000);
            QTest::keyClick(read, Qt::Key_R, Qt::ControlModifier);
            const qint64 done = nowMs();
            QTimer::singleShot(0, &context, [&] { answeredAfterMs = nowMs() - done; });
            QTRY_VERIFY(answeredAfterMs >= 0);
            QVERIFY2(watch.longestGapMs() < 1000,
                qPrintable(QStringLiteral("the window was away for %1 ms").arg(watch.longestGapMs())));
        }
        QVERIFY2(answeredAfterMs < 500, qPrintable(QString::number(answeredAfterMs)));
        QVERIFY(scripted.messages().isEmpty());
        QVERIFY(program->status()->line1().contains(QStringLiteral(".wav")));
        // Words were shown, merged where they came faster than the window takes them.
        QVERIFY2(shown > 0 && shown < text.count(QLatin1Char(' ')), qPrintable(QString::number(shown)));
    }

    // Recording onto a full disk (a file size limit here): an error box names
    // the file and the reason, and the status line does not call it finished.
    void recordingThatCannotBeWrittenIsAnErrorBox()
    {
        Zelmar::ScriptedInteraction scripted;
        std::unique_ptr<MainController> program = startProgram(scripted, false);
        QVERIFY(program);
        Gui::UniText *read = program->window()->box(2);
        read->setText(QStringLiteral("Seven small birds were singing in the garden all morning long.\r\n"
                                     "Tomorrow the weather will be warm and bright again."));
        program->commands().refresh();
        {
            Test::FileSizeLimit limit(64 * 1024);
            QTest::keyClick(read, Qt::Key_R, Qt::ControlModifier);
        }
        QCOMPARE(scripted.messages().size(), 1);
        const Zelmar::ScriptedInteraction::Message message = scripted.messages().first();
        QCOMPARE(message.style, int(Zelmar::MsgBox::Stop));
        QVERIFY2(message.prompt.contains(QStringLiteral("Speech ["))
                && message.prompt.contains(QStringLiteral(".wav"))
                && message.prompt.contains(QString::fromLocal8Bit(std::strerror(EFBIG))),
            qPrintable(message.prompt));
        QVERIFY(!program->status()->line1().contains(QStringLiteral("finished")));
        QVERIFY(program->component()->speech().IsIdle());
        QVERIFY(program->commands().enabled({ Menu::TTS, 3 }));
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
