/*
 * Drives a whole MainController through scripted message boxes to test the Help menu version check
 * and About box, the language mail links, the notification area, closing to the tray and power-off
 * after a countdown. initTestCase serves a temporary folder over a local HTTP server. init deletes
 * the settings file, lets one first start write fresh settings, then points HomePage at that
 * server. Each test then writes the settings keys it needs before it builds its Started, so the
 * program has them when it starts. Started owns the program and its scripted interaction and
 * closes the window when a test leaves.
 */
#include "app/controllers.h"
#include "app/maincontroller.h"
#include "app/mainwindow.h"
#include "app/splash.h"
#include "commands/commandtable.h"
#include "controls/unitext.h"
#include "document/statusdisplay.h"
#include "engine/zelmartranslator.h"
#include "httpserver.h"
#include "localisation/languagecontroller.h"
#include "localisation/menuitem.h"
#include "localisation/menupresenter.h"
#include "scriptedsetup.h"
#include "services/desktoppages.h"
#include "settings/ini.h"
#include "system/aboutbox.h"
#include "system/poweroff.h"
#include "system/systemcontroller.h"
#include "system/trayicon.h"
#include "testmain.h"
#include "ui/scriptedinteraction.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace Dravik;
using Dravik::Gui::MainController;
using Localisation::Menu;

namespace {

// The path is rebuilt from XDG_CONFIG_HOME on every call; init deletes this file and the tests
// edit single keys in it with Settings::iniWrite.
QString settingsPath()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/dravik/Settings.ini");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Parent folders are made first, so nested paths such as newer/ver3.txt can be written into
    // the served folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // QVERIFY returns only from this void helper: a failed open records the failure, but the
    // calling test goes on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty string, so a missing record never equals
    // "ran\n".
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Bundles one started program with its scripted interaction and recording power switch for the
// length of a test.
struct Started
{
    // Declared before program so that it is destroyed after it, because the setup built from it is
    // handed to the controller.
    Zelmar::ScriptedInteraction scripted;
    std::unique_ptr<MainController> program;
    std::shared_ptr<Test::RecordingPowerSwitch> powerSwitch;
    bool started = false;

    explicit Started(bool restricted = true)
    {
        MainController::Setup setup = Test::scriptedSetup(scripted, restricted);
        // The cast relies on scriptedSetup supplying a RecordingPowerSwitch; tests read its calls
        // and set its onPowerOff hook through this pointer.
        powerSwitch = std::static_pointer_cast<Test::RecordingPowerSwitch>(setup.powerSwitch);
        program = std::make_unique<MainController>(std::move(setup));
        // The constructor does not fail when start() returns false; tests check started
        // themselves.
        started = program->start();
    }
    ~Started()
    {
        // Skipped when the program already ended (tray Exit, power-off), so the window is not
        // closed a second time.
        if (program->window() && !program->app().closing)
            program->window()->close();
    }
    // Runs one menu command by menu and item index, the same way the commands table is used by the
    // window.
    void run(Menu menu, int index = -1) const { program->commands().run({ menu, index }); }
};

// What the desktop was asked to open (mail and file addresses).
class OpenedUrls : public QObject
{
    Q_OBJECT

public:
    // Every address handed to the desktop launcher, in call order; tests clear it before each step
    // they count.
    QList<QUrl> urls;

public slots:
    void openUrl(const QUrl &url) { urls << url; }
};

} // namespace

// The system integration as the main window offers it: Help menu commands,
// the options, the notification area and the power-off after a job.
class TestSystemWindow : public QObject
{
    Q_OBJECT

private:
    // Web root for the HTTP server and scratch space for the power-off script and its record;
    // removed with the test object.
    QTemporaryDir m_site;
    Test::HttpServer m_server;

private slots:
    void initTestCase()
    {
        // The Comment value holds a "|" so the Help check can show that it becomes separate lines,
        // "Fixes\r\nMore fixes".
        writeFile(m_site.filePath(QStringLiteral("ver3.txt")),
            "[Settings]\r\nVersion=" DRAVIK_VERSION "\r\nRelease=2026-12-01\r\nComment=Fixes|More fixes\r\n");
        QVERIFY(m_server.start(m_site.path()));
    }
    void init()
    {
        // Removing the file makes every test start from the settings a first start writes.
        QFile::remove(settingsPath());
        // The first start writes the settings; the home page is the local server.
        Started first;
        QVERIFY(first.started);
        first.program->window()->close();
        // Written only after the first program's window is closed, so anything that program saves
        // on closing cannot replace this value.
        Settings::iniWrite(
            settingsPath(), QStringLiteral("Settings"), QStringLiteral("HomePage"), m_server.baseUrl());
    }

    void versionCheckFromTheHelpMenu()
    {
        Started s;
        QVERIFY(s.program->commands().enabled({ Menu::H, 2 }));
        // Clears earlier messages so only the version check's reply is counted.
        s.scripted.clear();
        s.run(Menu::H, 2);
        QCOMPARE(s.scripted.messages().size(), 1);
        const QString prompt = s.scripted.messages().first().prompt;
        // The reply style is checked as a number only; it must differ from the question style 35
        // used when a newer version is found.
        QCOMPARE(s.scripted.messages().first().style, 64);
        QVERIFY2(prompt.contains(QStringLiteral("(" DRAVIK_VERSION ")")), qPrintable(prompt));
        // The version file's "Fixes|More fixes" comment ends the prompt as two CRLF-separated
        // lines.
        QVERIFY(prompt.endsWith(QStringLiteral("Fixes\r\nMore fixes")));
    }

    void quietVersionCheckAtStart_data()
    {
        // option turns the start-up check on or off; questions is how many message boxes the row
        // expects.
        QTest::addColumn<bool>("option");
        QTest::addColumn<QString>("site"); // the folder of the home page on the server
        QTest::addColumn<int>("questions");
        QTest::newRow("newer version asks") << true << QStringLiteral("newer/") << 1;
        // An empty site leaves HomePage at the server root, whose ver3.txt holds the running
        // version.
        QTest::newRow("same version shows nothing") << true << QString() << 0;
        QTest::newRow("option off asks nothing") << false << QStringLiteral("newer/") << 0;
    }

    void quietVersionCheckAtStart()
    {
        QFETCH(bool, option);
        QFETCH(QString, site);
        QFETCH(int, questions);
        // A version file with a far higher version in the newer/ folder; only rows whose site is
        // "newer/" read it.
        writeFile(m_site.filePath(QStringLiteral("newer/ver3.txt")),
            "[Settings]\r\nVersion=99.0.0\r\nDownloadlink=http://127.0.0.1:9/download\r\n");
        Settings::iniWrite(settingsPath(), QStringLiteral("Settings"), QStringLiteral("HomePage"),
            m_server.baseUrl() + site);
        // mnuO_5 stores the option as "-1" for on and "0" for off.
        Settings::iniWrite(settingsPath(), QStringLiteral("Settings"), QStringLiteral("mnuO_5"),
            option ? QStringLiteral("-1") : QStringLiteral("0"));
        Started s;
        QVERIFY(s.started);
        // Cancel is queued so that the newer-version question, when it comes, gets an answer
        // instead of waiting.
        s.scripted.queueAnswers({ Zelmar::MsgBox::IdCancel });
        // Nothing is asked before the window has been shown and painted.
        QCOMPARE(s.scripted.messages().size(), 0);
        // With the option on and nothing to ask, waiting until lastFile() holds the running
        // version proves the check did run.
        if (option && questions == 0) {
            // The check has run once it has read the file.
            QTRY_COMPARE_WITH_TIMEOUT(s.program->system()->versionCheck()->lastFile().version,
                QStringLiteral(DRAVIK_VERSION), 10000);
        } else if (questions == 0) {
            // With the option off there is nothing to wait for, so a fixed 1.5 s pause is followed
            // by proof that no file was read.
            QTest::qWait(1500);
            QVERIFY(s.program->system()->versionCheck()->lastFile().version.isEmpty());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(s.scripted.messages().size(), questions, 10000);
            const Zelmar::ScriptedInteraction::Message asked = s.scripted.messages().first();
            QCOMPARE(asked.style, 35);
            QVERIFY2(asked.prompt.contains(QStringLiteral("(99.0.0)")), qPrintable(asked.prompt));
        }
        // A final count also catches a second, unexpected message in any row.
        QCOMPARE(s.scripted.messages().size(), questions);
    }

    void aboutBoxFromTheHelpMenu()
    {
        // nTranslated=3 must show as "3 Files" in the About box.
        Settings::iniWrite(
            settingsPath(), QStringLiteral("Settings"), QStringLiteral("nTranslated"), QStringLiteral("3"));
        Started s;
        QVERIFY(s.program->commands().enabled({ Menu::H, 7 }));
        s.run(Menu::H, 7);
        Gui::AboutBox *about = s.program->system()->aboutBox();
        QVERIFY(about);
        QVERIFY(about->isVisible());
        QCOMPARE(about->filesText(), QStringLiteral("3 Files"));
        // Accepting closes the box, so no dialog is left open when the test ends.
        about->accept();
    }

    void aboutBoxLanguageAuthorAndMailingTheLanguageFile()
    {
        OpenedUrls opened;
        // Every address the program would open on the desktop is collected instead, and true
        // reports success.
        Gui::setDesktopLauncher([&opened](const QUrl &url, const auto &) {
            opened.openUrl(url);
            return true;
        });
        // The guard puts the default launcher back even when a QVERIFY below returns early.
        const auto unset = qScopeGuard([] { Gui::setDesktopLauncher({}); });
        Settings::iniWrite(
            settingsPath(), QStringLiteral("Settings"), QStringLiteral(DRAVIK_VERSION), QStringLiteral("-1"));
        // Started(false) makes the program with the second scriptedSetup argument false.
        Started s(false);
        QVERIFY(s.started);
        Gui::LanguageController *language = s.program->interfaceLanguage();
        const QString file = language->currentLanguageFile();
        QVERIFY(QFileInfo::exists(file));

        // The English reference file nobody has signed: it is no translation,
        // so nothing offers to improve one.
        s.run(Menu::H, 7);
        Gui::AboutBox *about = s.program->system()->aboutBox();
        QVERIFY(about);
        // Before the [Info] values below are set, the box shows no author line.
        QVERIFY(about->authorText().isEmpty());
        about->accept();
        // Waits until the controller has dropped the closed box, so the next run makes a new one.
        QTRY_VERIFY(!s.program->system()->aboutBox());

        // Signed: the link writes to its author.
        QVERIFY(language->setFileValue(
            QStringLiteral("[Info]"), QStringLiteral("EditedBy"), QStringLiteral("Ana Gómez")));
        QVERIFY(language->setFileValue(
            QStringLiteral("[Info]"), QStringLiteral("e-Mail"), QStringLiteral("ana@example.org")));
        QVERIFY(language->setFileValue(
            QStringLiteral("[Info]"), QStringLiteral("Comment"), QStringLiteral("Checked twice")));
        opened.urls.clear();
        s.run(Menu::H, 7);
        about = s.program->system()->aboutBox();
        QVERIFY(about);
        QVERIFY2(about->authorText().endsWith(QStringLiteral(": Ana Gómez Checked twice")),
            qPrintable(about->authorText()));
        // Link index 2 must open exactly one address.
        about->clickLink(2);
        QCOMPARE(opened.urls.size(), 1);
        // The address is decoded back to readable text so spaces and accented letters can be
        // compared directly.
        const QString toAuthor = QUrl::fromPercentEncoding(opened.urls.at(0).toEncoded());
        QVERIFY2(toAuthor.startsWith(
                     QStringLiteral("mailto:Ana Gómez <ana@example.org>?subject=Dravik Ver: " DRAVIK_VERSION
                                    " - Translation to English")),
            qPrintable(toAuthor));
        about->accept();

        // "Send current language file by mail": the path in the body, then the reminder.
        opened.urls.clear();
        s.scripted.clear();
        // After the mail address, the program must show one message, text 21, checked at the end.
        s.run(Menu::L, 3);
        QCOMPARE(opened.urls.size(), 1);
        const QString mail = QString::fromUtf8(opened.urls.at(0).toEncoded());
        QVERIFY2(mail.startsWith(
                     QStringLiteral("mailto:Dravik%20developers%20%3Cdravik@dravik.example%3E?subject=")),
            qPrintable(mail));
        // Here the address is compared still encoded: the body prefix is followed by the language
        // file path percent-encoded by QUrl::toPercentEncoding.
        QVERIFY2(mail.contains(QStringLiteral("&Body=If%20not%20the%20language%20file%3A%0D%0A%0D%0A")
                     + QString::fromLatin1(QUrl::toPercentEncoding(file))),
            qPrintable(mail));
        QCOMPARE(s.scripted.messages().size(), 1);
        QCOMPARE(s.scripted.messages().first().prompt, s.program->messageText(21));
    }

    void trayMenuCaptionsFollowTheInterfaceLanguage()
    {
        Started s(false);
        QVERIFY(s.started);
        Gui::TrayIcon *tray = s.program->system()->tray();
        const Localisation::MenuTextTable &menus = s.program->texts().menus();
        // Removes "&" and keeps the text before any tab, so "&Show...\tKey" becomes "Show...".
        const auto shown = [tray](int k) { return tray->item(k)->text().remove(u'&').section(u'\t', 0, 0); };
        // Show (with its dots), Exit and About (their own entries, without the
        // File and Help menus' shortcuts), and the clipboard item as the menu has it.
        QCOMPARE(shown(0), QStringLiteral("Show..."));
        QCOMPARE(tray->item(1)->text().remove(u'&'), QStringLiteral("Exit"));
        QCOMPARE(tray->item(2)->text().remove(u'&'), QStringLiteral("About"));
        // Item 3 keeps its tab and shortcut, matching the clipboard entry of the menu.
        QCOMPARE(tray->item(3)->text().remove(u'&'), QStringLiteral("Translate the clipboard text\tF9"));
        // Each of the four items must carry an icon.
        for (int k = 0; k < 4; ++k)
            QVERIFY2(!tray->item(k)->icon().isNull(), qPrintable(tray->item(k)->text()));

        // Spanish, machine-translated by the real engine on first use.
        s.scripted.queueAnswers({ Zelmar::MsgBox::IdYes, Zelmar::MsgBox::IdNo });
        s.run(Menu::P, 49);
        const auto caption
            = [&menus](int entry) { return menus.entry(entry).shownCaption().trimmed().remove(u'&'); };
        // Proves the translation changed entry 151; otherwise the comparisons below would pass on
        // English text too.
        QVERIFY(caption(151) != QStringLiteral("Show..."));
        for (int k = 0; k < 3; ++k)
            QCOMPARE(shown(k), caption(151 + k));
        QCOMPARE(shown(3), caption(31));
        QVERIFY(shown(1) != QStringLiteral("Exit"));

        // The items run their commands from the tray.
        s.program->window()->hide();
        // The icon is added by hand because hide() alone is not the tray close path.
        s.program->system()->trayAdd();
        tray->item(0)->trigger();
        QVERIFY(s.program->window()->isVisible());
        // Triggering Show both shows the window and removes the tray icon.
        QVERIFY(!tray->shown());
    }

    void closingHidesInTheTrayAndShowBringsItBack()
    {
        // mnuO_3 set to "-1" turns on MinimizeToTray, as the next check confirms.
        Settings::iniWrite(
            settingsPath(), QStringLiteral("Settings"), QStringLiteral("mnuO_3"), QStringLiteral("-1"));
        Started s;
        QVERIFY(s.program->settings().options[Settings::MinimizeToTray]);
        QVERIFY(s.program->window()->isVisible());
        // With the option on, closing hides the window instead of ending the program.
        s.program->window()->close();
        QVERIFY(!s.program->window()->isVisible());
        QVERIFY(!s.program->app().closing);
        Gui::TrayIcon *tray = s.program->system()->tray();
        QVERIFY(tray->shown());
        // The icon tells what happened (message text 77), not just the program's name.
        const QString notice = s.program->messageText(77);
        QVERIFY(!notice.isEmpty());
        QCOMPARE(s.program->system()->trayNotice(), notice);
        QCOMPARE(tray->systemIcon()->toolTip(), notice);
        tray->item(0)->trigger(); // Show
        QVERIFY(s.program->window()->isVisible());
        QVERIFY(!tray->shown());
        // The notice is cleared once the window is back.
        QVERIFY(s.program->system()->trayNotice().isEmpty());

        // Exit from the tray menu runs the close request of the hidden window: the program ends.
        s.program->window()->close();
        QVERIFY(tray->shown());
        // Counts finished so the test can prove the program ended exactly once.
        QSignalSpy finished(s.program.get(), &MainController::finished);
        tray->item(1)->trigger();
        QVERIFY(s.program->app().closing);
        QCOMPARE(finished.size(), 1);
    }

    // No question of the interface languages (the first start's welcome
    // among them) is covered by the splash: it goes before a box shows.
    void questionsAreNotCoveredByTheSplash()
    {
        Started s(false);
        QVERIFY(s.program->splash());
        s.program->splash()->show();
        // With the Spanish language file removed, choosing Spanish has to ask a question.
        QFile::remove(s.program->component()->LngFolder() + QStringLiteral("Spanish.lng"));
        int asked = 0;
        bool splashShown = false;
        // Each message records whether the splash was visible at that moment.
        s.scripted.onMessage = [&](const Zelmar::ScriptedInteraction::Message &) {
            ++asked;
            splashShown = splashShown || s.program->splash()->isVisible();
        };
        s.scripted.queueAnswers({ Zelmar::MsgBox::IdNo });
        // The splash, shown just above, must be hidden by the time the first question appears.
        s.program->interfaceLanguage()->chooseLanguage(49); // Spanish, without a file: asked
        QVERIFY(asked >= 1);
        QVERIFY(!splashShown);
    }

    void trayExitAsksToSaveAChangedText()
    {
        Settings::iniWrite(
            settingsPath(), QStringLiteral("Settings"), QStringLiteral("mnuO_3"), QStringLiteral("-1"));
        Started s;
        // Unsaved text in box 1 makes exiting ask about saving.
        s.program->window()->box(1)->setPlainText(QStringLiteral("Unsaved words"));
        s.program->window()->close();
        Gui::TrayIcon *tray = s.program->system()->tray();
        QVERIFY(tray->shown());
        QSignalSpy finished(s.program.get(), &MainController::finished);

        // Cancel: the window is back with its text and the program runs on.
        s.scripted.clear();
        s.scripted.queueAnswers({ Zelmar::MsgBox::IdCancel });
        tray->item(1)->trigger();
        // The Cancel answer must not lose the text or end the program, as the checks below show.
        QCOMPARE(s.scripted.messages().size(), 1);
        QVERIFY(s.scripted.messages().first().prompt.startsWith(s.program->messageText(75)));
        QCOMPARE(s.scripted.messages().first().style, 35);
        QVERIFY(s.program->window()->isVisible());
        QVERIFY(!tray->shown());
        QVERIFY(!s.program->app().closing);
        QCOMPARE(s.program->window()->box(1)->toPlainText(), QStringLiteral("Unsaved words"));

        // No: from the tray again, the program ends without saving.
        s.program->window()->close();
        QVERIFY(tray->shown());
        s.scripted.queueAnswers({ Zelmar::MsgBox::IdNo });
        tray->item(1)->trigger();
        // Counts both questions since the clear above; finished shows the No answer ended the
        // program.
        QCOMPARE(s.scripted.messages().size(), 2);
        QCOMPARE(finished.size(), 1);
    }

    void countdownRunOutPowersOffOnceAfterSaving()
    {
        // A value the exit overwrites when it saves the settings.
        Settings::iniWrite(
            settingsPath(), QStringLiteral("Settings"), QStringLiteral("Left"), QStringLiteral("-999999"));
        Started s;
        // The switch records what the settings file held when it was thrown.
        QString leftAtPowerOff;
        // Reads the settings file at the moment of power-off, so ordering of save and power-off
        // can be checked.
        s.powerSwitch->onPowerOff = [&leftAtPowerOff] {
            leftAtPowerOff
                = Settings::iniRead(settingsPath(), QStringLiteral("Settings"), QStringLiteral("Left"));
        };
        QSignalSpy finished(s.program.get(), &MainController::finished);
        // A countdown of 1 runs out during the wait below.
        s.program->status()->startShutdownCountdown(1);
        QVERIFY(finished.wait(15000));
        // A single call proves the power-off is not repeated as the program ends.
        QCOMPARE(s.powerSwitch->calls, 1);
        QVERIFY2(!leftAtPowerOff.isEmpty() && leftAtPowerOff != QStringLiteral("-999999"),
            qPrintable(leftAtPowerOff));
    }

    // The system's own switch refuses under the test environment and runs
    // nothing, not even a configured command; outside it, the command runs.
    void realPowerSwitchRefusesUnderTests()
    {
        // The refusal depends on this environment variable, so the test fails outright when it is
        // missing.
        QVERIFY(!qEnvironmentVariableIsEmpty(Gui::kTestEnvironmentVariable));
        const QString record = m_site.filePath(QStringLiteral("poweroff.log"));
        const QString script = m_site.filePath(QStringLiteral("poweroff.sh"));
        // The script appends "ran" to the file given as its first argument, leaving evidence of
        // every run.
        writeFile(script, "#!/bin/sh\necho ran >> \"$1\"\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The configured command is the script followed by the record path as its argument.
        Settings::iniWrite(settingsPath(), QStringLiteral("Settings"),
            QLatin1String(Gui::kPowerOffCommandKey), script + QLatin1Char(' ') + record);
        QFile::remove(record);
        // The switch reads the command from the same settings file the test has just written.
        Gui::SystemPowerSwitch real([] { return settingsPath(); });
        const Status refused = real.powerOff();
        QCOMPARE(refused.errorCode(), Error::Unsupported);
        QVERIFY(refused.errorMessage().contains(QLatin1String(Gui::kTestEnvironmentVariable)));
        // No record file means the configured command was not run.
        QVERIFY(!QFile::exists(record));

        // The program made without a stand-in gets the real switch, which refuses too.
        {
            Zelmar::ScriptedInteraction scripted;
            MainController::Setup setup = Test::scriptedSetup(scripted, true);
            // With the switch reset, the program falls back to its own switch.
            setup.powerSwitch.reset();
            MainController program(std::move(setup));
            QVERIFY(program.start());
            QSignalSpy finished(&program, &MainController::finished);
            program.status()->startShutdownCountdown(1);
            QVERIFY(finished.wait(15000));
        }
        QVERIFY(!QFile::exists(record));

        // The command runner itself: a command that succeeds, and one that fails.
        QVERIFY(Gui::runPowerOffCommand(script + QLatin1Char(' ') + record).ok());
        QCOMPARE(readFile(record), QStringLiteral("ran\n"));
        // A command that exits with failure maps to Error::Server.
        QCOMPARE(Gui::runPowerOffCommand(QStringLiteral("/bin/false")).errorCode(), Error::Server);
        // Clears the command key so it cannot reach later tests.
        Settings::iniWrite(
            settingsPath(), QStringLiteral("Settings"), QLatin1String(Gui::kPowerOffCommandKey), QString());
    }
};

// Generates main for this GUI test; the moc include after it supplies the meta-object code for the
// two Q_OBJECT classes declared in this file.
DRAVIK_TEST_MAIN_GUI(TestSystemWindow)
#include "tst_systemwindow.moc"
