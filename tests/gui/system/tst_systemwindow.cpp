#include "app/commandtable.h"
#include "app/controllers.h"
#include "app/maincontroller.h"
#include "app/mainwindow.h"
#include "document/statusdisplay.h"
#include "httpserver.h"
#include "localisation/menuitem.h"
#include "settings/ini.h"
#include "system/aboutbox.h"
#include "system/systemcontroller.h"
#include "system/trayicon.h"
#include "testmain.h"
#include "ui/scriptedinteraction.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace Dravik;
using Dravik::Gui::MainController;
using Localisation::Menu;

namespace {

QString settingsPath()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/dravik/Settings.ini");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

struct Started
{
    Zelmar::ScriptedInteraction scripted;
    std::unique_ptr<MainController> program;
    bool started = false;

    Started()
    {
        MainController::Setup setup;
        setup.interaction = &scripted;
        setup.featuresRestricted = true;
        setup.startupFailureBox = [](const QString &prompt, const QString &) {
            qWarning("start-up step failed: %s", qPrintable(prompt));
            return 2;
        };
        program = std::make_unique<MainController>(std::move(setup));
        started = program->start();
    }
    ~Started()
    {
        if (program->window() && !program->app().closing)
            program->window()->close();
    }
    void run(Menu menu, int index = -1) const { program->commands().run({ menu, index }); }
};

} // namespace

// The system integration as the main window offers it: Help menu commands,
// the options, the notification area and the power-off after a job.
class TestSystemWindow : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_site;
    Test::HttpServer m_server;

private slots:
    void initTestCase()
    {
        writeFile(m_site.filePath(QStringLiteral("ver3.txt")),
            "[Settings]\r\nVersion=" DRAVIK_VERSION "\r\nRelease=2026-12-01\r\nComment=Fixes|More fixes\r\n");
        QVERIFY(m_server.start(m_site.path()));
    }
    void init()
    {
        QFile::remove(settingsPath());
        // The first start writes the settings; the home page is the local server.
        Started first;
        QVERIFY(first.started);
        first.program->window()->close();
        Settings::iniWrite(
            settingsPath(), QStringLiteral("Settings"), QStringLiteral("HomePage"), m_server.baseUrl());
    }

    void versionCheckFromTheHelpMenu()
    {
        Started s;
        QVERIFY(s.program->commands().enabled({ Menu::H, 2 }));
        s.scripted.clear();
        s.run(Menu::H, 2);
        QCOMPARE(s.scripted.messages().size(), 1);
        const QString prompt = s.scripted.messages().first().prompt;
        QCOMPARE(s.scripted.messages().first().style, 64);
        QVERIFY2(prompt.contains(QStringLiteral("(" DRAVIK_VERSION ")")), qPrintable(prompt));
        QVERIFY(prompt.endsWith(QStringLiteral("Fixes\r\nMore fixes")));
    }

    void aboutBoxFromTheHelpMenu()
    {
        Settings::iniWrite(
            settingsPath(), QStringLiteral("Settings"), QStringLiteral("nTranslated"), QStringLiteral("3"));
        Started s;
        QVERIFY(s.program->commands().enabled({ Menu::H, 7 }));
        s.run(Menu::H, 7);
        Gui::AboutBox *about = s.program->system()->aboutBox();
        QVERIFY(about);
        QVERIFY(about->isVisible());
        QCOMPARE(about->filesText(), QStringLiteral("3 Files"));
        about->accept();
    }

    void closingHidesInTheTrayAndShowBringsItBack()
    {
        Settings::iniWrite(
            settingsPath(), QStringLiteral("Settings"), QStringLiteral("mnuO_3"), QStringLiteral("-1"));
        Started s;
        QVERIFY(s.program->settings().options[Settings::MinimizeToTray]);
        QVERIFY(s.program->window()->isVisible());
        s.program->window()->close();
        QVERIFY(!s.program->window()->isVisible());
        QVERIFY(!s.program->app().closing);
        Gui::TrayIcon *tray = s.program->system()->tray();
        QVERIFY(tray->shown());
        tray->item(0)->trigger(); // Show
        QVERIFY(s.program->window()->isVisible());
        QVERIFY(!tray->shown());

        // Exit from the tray menu runs the close request of the hidden window: the program ends.
        s.program->window()->close();
        QVERIFY(tray->shown());
        QSignalSpy finished(s.program.get(), &MainController::finished);
        tray->item(1)->trigger();
        QVERIFY(s.program->app().closing);
        QCOMPARE(finished.size(), 1);
    }

    void countdownRunOutPowersOffOnceAfterSaving()
    {
        const QString record = m_site.filePath(QStringLiteral("poweroff.log"));
        const QString script = m_site.filePath(QStringLiteral("poweroff.sh"));
        // The command records itself and what the settings file held when it ran.
        writeFile(script, "#!/bin/sh\necho ran >> \"$1\"\ngrep '^Left=' \"$2\" >> \"$1\"\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Settings::iniWrite(settingsPath(), QStringLiteral("Settings"), QStringLiteral("PowerOffCommand"),
            script + QLatin1Char(' ') + record + QLatin1Char(' ') + settingsPath());
        // A value the exit overwrites when it saves the settings.
        Settings::iniWrite(
            settingsPath(), QStringLiteral("Settings"), QStringLiteral("Left"), QStringLiteral("-999999"));
        QFile::remove(record);
        Started s;
        QSignalSpy finished(s.program.get(), &MainController::finished);
        s.program->status()->startShutdownCountdown(1);
        QVERIFY(finished.wait(15000));
        const QStringList lines = readFile(record).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0), QStringLiteral("ran"));
        QVERIFY2(
            lines.at(1).startsWith(QStringLiteral("Left=")) && lines.at(1) != QStringLiteral("Left=-999999"),
            qPrintable(lines.at(1)));
    }
};

DRAVIK_TEST_MAIN_GUI(TestSystemWindow)
#include "tst_systemwindow.moc"
