#include "testmain.h"

#include "controls/unitext.h"
#include "engine/zelmartranslator.h"
#include "services/runstate.h"
#include "services/settingsstore.h"
#include "services/sounds.h"
#include "speech/speechcontroller.h"
#include "ui/scriptedinteraction.h"

#include <QApplication>
#include <QTimer>

using namespace Dravik;
using namespace Dravik::Gui;
using Dravik::Speaking::SpeechItem::AutoMp3;
using Dravik::Speaking::SpeechItem::OnlineMode;
using Dravik::Speaking::SpeechItem::Pause;
using Dravik::Speaking::SpeechItem::Read;
using Dravik::Speaking::SpeechItem::ReadOriginal;
using Dravik::Speaking::SpeechItem::Record;
using Dravik::Speaking::SpeechItem::Stop;

namespace {

// Three CRLF-separated lines; readPauseResumeStop expects the first four words to be One, small,
// step, for.
const QString kText
    = QStringLiteral("One small step for a man.\r\nOne giant leap for all of us.\r\nThe end.");

// The status lines as plain values.
struct ScriptedWindow : SpeechWindow
{
    QString status;
    // Starts at -1; readPauseResumeStop checks that it is -1 after the reading has ended.
    int bar = -1;
    QString line2;

    QString statusText() const override { return status; }
    // A constant width, so the status layout does not depend on a real widget.
    int statusWidth() const override { return 7740; }
    void setStatus(const QString &text, int barWidth) override
    {
        status = text;
        bar = barWidth;
    }
    void setStatusLine2(const QString &text) override { line2 = text; }
    // Row syncing and command refresh are no-ops here, since these tests check neither.
    void syncRows(int) override { }
    void clearRowOffsets() override { }
    void refreshCommands() override { }
};

} // namespace

class TestSpeechMenu : public QObject
{
    Q_OBJECT

private:
    Zelmar::ZelmarTranslator *m_component = nullptr;
    Zelmar::ScriptedInteraction m_interaction;
    // Index 0 stays null; only boxes 1 and 2 are created, matching the numbers boxToRead returns.
    UniText *m_boxes[3] = {};
    SpeechController *m_controller = nullptr;
    AppState m_app;
    // Members are built in declaration order, so m_run, m_store and m_sounds follow the members
    // they take references to.
    RunState m_run { m_app };
    Settings::SettingsState m_settings;
    Document m_document;
    SettingsStore m_store { m_settings, m_document };
    int m_beeps = 0;
    // Each beep from the controller adds one to m_beeps.
    Sounds m_sounds { m_settings, [this] { ++m_beeps; } };
    ScriptedWindow m_window;
    QStringList m_selections;

    // "RPSC": Read, Pause, Stop, Record enabled (letter) or not ("-").
    QString commands() const
    {
        QString shown;
        const char letters[] = "RPSC";
        // letters is indexed by the enum value itself, which lines up only because Read, Pause,
        // Stop and Record are 0 to 3, as the expected "R--C" shows.
        for (int i : { Read, Pause, Stop, Record })
            shown += m_controller->enabled(i) ? QLatin1Char(letters[i]) : QLatin1Char('-');
        return shown;
    }

private slots:
    void initTestCase()
    {
        qputenv("DRAVIK_NO_AUDIO", "1");
        m_component = new Zelmar::ZelmarTranslator(this);
        m_component->setInteraction(&m_interaction);
        for (int k : { 1, 2 })
            m_boxes[k] = new UniText;
        // The speech settings start from their defaults.
        m_settings.speech = {};
        m_controller = new SpeechController(*m_component,
            SpeechServices { m_boxes[1], m_boxes[2], m_run, m_document, m_store, m_sounds, m_window }, this);
        connect(
            m_component, &Zelmar::ZelmarTranslator::SpeechProgress, this, [this](int position, int length) {
                // Zero-length progress carries no word, so only word events add a selection.
                if (length > 0)
                    m_selections << m_boxes[m_controller->boxToRead()]->selText();
                Q_UNUSED(position);
            });
    }

    void cleanupTestCase()
    {
        // The boxes have no parent, so they are deleted here.
        delete m_boxes[1];
        delete m_boxes[2];
    }

    void init()
    {
        m_beeps = 0;
        m_app.featuresRestricted = false;
        m_selections.clear();
        m_interaction.clear();
        m_boxes[1]->setText(QString());
        m_boxes[2]->setText(kText);
        // Clearing both checks makes box 2 the one to read; refreshMenu then recomputes what is
        // enabled from its text.
        m_controller->setChecked(ReadOriginal, false);
        m_controller->setChecked(OnlineMode, false);
        m_controller->refreshMenu();
    }

    void readPauseResumeStop()
    {
        QCOMPARE(commands(), QStringLiteral("R--C"));
        QStringList seen;
        bool paused = false;
        bool stopped = false;
        // Destroying this object at the end of the test disconnects the handler, so later tests do
        // not see it.
        QObject during;
        connect(m_component, &Zelmar::ZelmarTranslator::SpeechProgress, &during,
            [&](int, int length, int, int, const QString &, bool) {
                // The flags keep the handler quiet while paused and after Stop.
                if (length == 0 || paused || stopped)
                    return;
                if (m_selections.size() == 1) {
                    seen << QStringLiteral("speaking ") + commands()
                            + (m_app.translationRunning ? " busy" : "");
                } else if (m_selections.size() == 2) {
                    paused = true;
                    m_controller->command(Pause);
                    seen << QStringLiteral("paused ") + commands()
                            + (m_app.translationRunning ? " busy" : "");
                    QTimer::singleShot(300, this, [&] {
                        const int words = m_selections.size();
                        seen << QStringLiteral("still paused %1").arg(words);
                        m_controller->command(Read); // resumes
                        paused = false;
                    });
                } else if (m_selections.size() == 4) {
                    stopped = true;
                    m_controller->command(Stop);
                }
            });
        // The checks follow directly, so the reading, including the timer's resume, runs to its
        // end inside this call.
        m_controller->command(Read);

        QCOMPARE(seen,
            (QStringList { QStringLiteral("speaking -PS- busy"), QStringLiteral("paused RPS-"),
                QStringLiteral("still paused 2") }));
        // Stop at the fourth word leaves exactly four selections.
        QCOMPARE(m_selections, (QStringList { "One", "small", "step", "for" }));
        QCOMPARE(commands(), QStringLiteral("R--C"));
        QVERIFY(!m_app.translationRunning);
        QVERIFY(!m_controller->reading());
        QCOMPARE(m_window.bar, -1);
        QVERIFY(!m_window.line2.isEmpty());
        QCOMPARE(m_beeps, 0);
    }

    void recordingKeepsPauseDisabled()
    {
        QString during;
        QObject context;
        connect(m_component, &Zelmar::ZelmarTranslator::SpeechProgress, &context, [&](int, int length) {
            if (length > 0 && during.isEmpty())
                during = commands();
        });
        m_controller->command(Record);
        // During a recording only Stop is enabled; Pause stays disabled.
        QCOMPARE(during, QStringLiteral("--S-"));
        QVERIFY(m_window.status.contains(m_component->speech().lastRecording()));
        QVERIFY(!m_component->speech().lastRecording().isEmpty());
    }

    void disabledCommandsOnlyBeep()
    {
        // Pause and Stop are disabled while idle, so each only beeps once.
        m_controller->command(Pause);
        m_controller->command(Stop);
        QCOMPARE(m_beeps, 2);
        QVERIFY(m_component->speech().IsIdle());

        m_boxes[2]->setText(QString());
        m_controller->refreshMenu();
        // An empty box disables all four commands, but AutoMp3 stays enabled.
        QCOMPARE(commands(), QStringLiteral("----"));
        QVERIFY(m_controller->enabled(AutoMp3));
        m_controller->command(Read);
        QCOMPARE(m_beeps, 3);
        QVERIFY(!m_app.translationRunning);
    }

    void restrictedSetDoesNothing()
    {
        // In the restricted set every command is disabled and does nothing at all, not even beep.
        m_app.featuresRestricted = true;
        QCOMPARE(commands(), QStringLiteral("----"));
        m_controller->command(Read);
        m_controller->command(AutoMp3);
        QCOMPARE(m_beeps, 0);
        QVERIFY(!m_app.translationRunning);
        QVERIFY(!m_controller->checked(AutoMp3));
        QVERIFY(m_selections.isEmpty());
    }

    void boxTagIsDetectedAnewWhenTheTextChanged()
    {
        // Turning on online mode and ReadOriginal switches the reading to box 1.
        m_controller->command(OnlineMode);
        m_controller->command(ReadOriginal);
        QCOMPARE(m_controller->boxToRead(), 1);
        const QString german = QStringLiteral("Der Hund läuft schnell über die grüne Wiese.");
        m_boxes[1]->setText(german);
        m_boxes[1]->setProperty("Tag", QStringLiteral("nl"));
        // A translation left this text and tag: the tag is trusted.
        m_controller->setLastSpokenText(german);
        m_controller->refreshMenu();
        m_controller->command(Record);
        QCOMPARE(m_controller->speechLanguage(), QStringLiteral("nl"));
        QVERIFY(!m_selections.isEmpty());
        QCOMPARE(m_selections.first(), QStringLiteral("Der"));

        // An edited text is detected anew and the box's tag follows.
        m_boxes[1]->setText(german + QStringLiteral(" Die Katze schläft im Haus."));
        m_controller->command(Record);
        QCOMPARE(m_controller->speechLanguage(), QStringLiteral("de"));
        QCOMPARE(m_boxes[1]->property("Tag").toString(), QStringLiteral("de"));
        QVERIFY(m_interaction.messages().isEmpty());
    }
};

DRAVIK_TEST_MAIN_GUI(TestSpeechMenu)
#include "tst_speechmenu.moc"
