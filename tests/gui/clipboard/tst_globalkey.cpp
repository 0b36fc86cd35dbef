// The global F9 key on a real X server: Xvfb started by the test, keys typed
// with xdotool into a window of the test, the real X clipboard through QClipboard.
#include "clipboard/clipboardfeature.h"
#include "clipboard/globalkeyobserver.h"
#include "engine/zelmartranslator.h"
#include "localisation/interfacetexts.h"
#include "services/runstate.h"
#include "services/settingsstore.h"
#include "services/texts.h"
#include "settings/ini.h"
#include "settings/options.h"
#include "testmain.h"
#include "ui/scriptedinteraction.h"
#include "xvfbserver.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QStandardPaths>

#include <array>
#include <memory>

using namespace Dravik;

namespace {

// The key tests compare the real X clipboard with these two strings.
const QString kSentence = QStringLiteral("The house is big.");
const QString kSpanish = QStringLiteral("La casa es grande.");

using Dravik::Test::XServer;

// There is one Xvfb server for the whole process, created on first use. main starts it before the
// QApplication exists and stops it after the application is gone.
XServer &xServer()
{
    static XServer server;
    return server;
}

// Questions answered by script; the clipboard is the real X clipboard.
class XClipboardInteraction : public Zelmar::ScriptedInteraction
{
public:
    // Routes the component's clipboard calls through QClipboard to the real X clipboard, while
    // questions are still answered by script.
    QString GetClipboardText() override { return QGuiApplication::clipboard()->text(); }
    void SetClipboardText(const QString &text) override { QGuiApplication::clipboard()->setText(text); }
};

// A window of the test that holds the keyboard focus and records its keys.
class KeyWindow : public QWidget
{
public:
    // The key code and modifiers of each key release, in arrival order; tests clear the list
    // before typing.
    QList<QPair<int, Qt::KeyboardModifiers>> released;

protected:
    void keyReleaseEvent(QKeyEvent *event) override
    {
        // Auto-repeat releases are skipped, so a held key counts only once.
        if (!event->isAutoRepeat())
            released.append({ event->key(), event->modifiers() });
    }
};

// Runs xdotool and waits up to 10 seconds. It is true only if the process finished and exited with
// status 0.
bool xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(10000) && process.exitCode() == 0;
}

} // namespace

// One component, session and feature serve every test; they are built in initTestCase, so the key
// hook installed there stays in place between tests.
class TestGlobalKey : public QObject
{
    Q_OBJECT

private:
    Zelmar::ZelmarTranslator m_component;
    XClipboardInteraction m_scripted;
    std::unique_ptr<Session::TranslationSession> m_session;
    std::unique_ptr<Gui::ClipboardFeature> m_feature;
    Localisation::InterfaceTexts m_texts;
    // What the result windows work with.
    Gui::AppState m_app;
    // These members come after the members they reference, because initialisers run in declaration
    // order.
    Gui::RunState m_run { m_app };
    Settings::SettingsState m_settings;
    Gui::Document m_document;
    Gui::SettingsStore m_store { m_settings, m_document };
    Gui::Texts m_shownTexts { m_texts, QStringLiteral("Dravik") };
    std::array<bool, Settings::OptionCount> m_options {};
    // The focused window that receives xdotool's keys, showing that a hooked key still reaches
    // applications.
    KeyWindow m_window;

    // QTRY_COMPARE polls until reading the clipboard back gives the text, so a test starts only
    // once the X clipboard holds it.
    void setClipboard(const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), text);
    }

private slots:
    void initTestCase()
    {
        // Fails at once unless Qt is on the xcb platform that main selects.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        m_component.InitTranslator(QCoreApplication::applicationDirPath(), QStringLiteral("Dravik"));
        m_component.setInteraction(&m_scripted);
        m_session = std::make_unique<Session::TranslationSession>(m_component);
        m_texts = Localisation::InterfaceTexts::build(
            [this](int id) -> Result<QString> { return m_component.LoadResText(id); });
        const QString settings = QDir(m_component.SettingsFolder()).filePath(QStringLiteral("Settings.ini"));
        // value() throws if Spanish is missing from the language list, stopping the setup.
        Settings::iniWrite(settings, QStringLiteral("Settings"), QStringLiteral("LngT"),
            QString::number(m_session->languages().positionOfCode(QStringLiteral("es")).value()));
        // FewerMessages keeps the translation free of questions, and GlobalClipboardKey hands F9
        // to the global hook.
        m_options[Settings::FewerMessages] = true;
        m_options[Settings::GlobalClipboardKey] = true;
        Session::ClipboardHost host;
        host.messageText = [this](int n) { return m_texts.message(n); };
        host.option = [this](int k) { return m_options.at(k); };
        // Only messages, options and the settings path are set on this host.
        host.settingsFile = [settings] { return settings; };
        m_feature = std::make_unique<Gui::ClipboardFeature>(*m_session, host,
            Gui::ResultWindow::Services { m_component, m_shownTexts, m_store, m_document, m_run, nullptr });
        QVERIFY(m_feature->installKeyHook());
        QVERIFY(m_feature->keyHookInstalled());

        m_window.resize(200, 100);
        m_window.show();
        // Waits until the window is exposed and focused before any key is typed.
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
        m_window.activateWindow();
        QTRY_VERIFY(
            m_window.hasFocus() || QApplication::focusWidget() == &m_window || m_window.isActiveWindow());
        // Warm the engine so that the key tests wait for the key, not for Apertium's start.
        setClipboard(kSentence);
        QVERIFY(m_feature->clipboardTranslate(true));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), kSpanish);
    }

    void f9TranslatesAndStillReachesTheWindow_data()
    {
        QTest::addColumn<QStringList>("xdotoolArguments");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("translates");
        // Splits the text at spaces into arguments; for example, "keydown shift key F9 keyup
        // shift" becomes six words.
        const auto args = [](const char *text) { return QString::fromLatin1(text).split(QLatin1Char(' ')); };
        QTest::newRow("F9") << args("key F9") << int(Qt::Key_F9) << true;
        QTest::newRow("Shift+F9") << args("key shift+F9") << int(Qt::Key_F9) << true;
        QTest::newRow("Ctrl+F9") << args("key ctrl+F9") << int(Qt::Key_F9) << true;
        QTest::newRow("Shift held over F9")
            << args("keydown shift key F9 keyup shift") << int(Qt::Key_F9) << true;
        QTest::newRow("Alt+F9") << args("key alt+F9") << int(Qt::Key_F9) << false;
        QTest::newRow("Alt held over F9") << args("keydown alt key F9 keyup alt") << int(Qt::Key_F9) << false;
        QTest::newRow("F8") << args("key F8") << int(Qt::Key_F8) << false;
    }
    void f9TranslatesAndStillReachesTheWindow()
    {
        QFETCH(QStringList, xdotoolArguments);
        QFETCH(int, key);
        QFETCH(bool, translates);
        setClipboard(kSentence);
        m_window.released.clear();
        m_scripted.clear();
        QVERIFY(xdotool(xdotoolArguments));
        // Waiting for the release in the window shows that the hook let the key pass through to
        // it.
        QTRY_VERIFY(std::any_of(m_window.released.cbegin(), m_window.released.cend(),
            [key](const auto &k) { return k.first == key; }));
        if (translates) {
            QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), kSpanish, 10000);
        } else {
            // A key that must not translate can only be shown by waiting: one second with the
            // clipboard unchanged.
            QTest::qWait(1000);
            QCOMPARE(QGuiApplication::clipboard()->text(), kSentence);
        }
        // With FewerMessages set, no row may show any box.
        QVERIFY(m_scripted.messages().isEmpty());
    }

    void emptyClipboardIsTold()
    {
        setClipboard(QString());
        // Clearing after the empty set makes sure the clipboard holds no text when F9 is typed.
        QGuiApplication::clipboard()->clear();
        m_scripted.clear();
        QVERIFY(xdotool({ QStringLiteral("key"), QStringLiteral("F9") }));
        // The global key path reports the empty clipboard in a box; QTRY waits until that box
        // appears.
        QTRY_COMPARE(m_scripted.messages().size(), 1);
        QCOMPARE(m_scripted.messages().at(0).prompt, QStringLiteral("There is no text on the clipboard."));
    }

    void removedHookSeesNothing()
    {
        m_feature->removeKeyHook();
        QVERIFY(!m_feature->keyHookInstalled());
        setClipboard(kSentence);
        m_window.released.clear();
        QVERIFY(xdotool({ QStringLiteral("key"), QStringLiteral("F9") }));
        QTRY_VERIFY(!m_window.released.isEmpty());
        // After the window has seen F9, 700 ms is allowed for a translation that must not happen.
        QTest::qWait(700);
        QCOMPARE(QGuiApplication::clipboard()->text(), kSentence);
        // Reinstalls the hook, so cleanupTestCase finds the same state as the earlier tests.
        QVERIFY(m_feature->installKeyHook());
    }

    // Destroys the feature, and with it the hook, while the QApplication and the X server still
    // exist.
    void cleanupTestCase() { m_feature.reset(); }
};

int main(int argc, char *argv[])
{
    // Without Xvfb or xdotool, the run fails with status 1 instead of running any test.
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        std::fputs("Xvfb or xdotool missing\n", stderr);
        return 1;
    }
    if (!xServer().start()) {
        std::fputs("could not start Xvfb\n", stderr);
        return 1;
    }
    // Set before the QApplication is built, so Qt connects through xcb to the test's own Xvfb.
    qputenv("DISPLAY", xServer().display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    Dravik::Test::isolateEnvironment();
    int status = 0;
    {
        // The block ends the test object and the application before the X server is stopped.
        QApplication app(argc, argv);
        TestGlobalKey test;
        status = QTest::qExec(&test, argc, argv);
    }
    xServer().stop();
    return status;
}

#include "tst_globalkey.moc"
