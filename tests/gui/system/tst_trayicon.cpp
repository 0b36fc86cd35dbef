#include "testmain.h"
#include "xvfbserver.h"

#include "app/maincontroller.h"
#include "app/mainwindow.h"
#include "app/splash.h"
#include "scriptedsetup.h"
#include "settings/ini.h"
#include "system/systemcontroller.h"
#include "system/trayicon.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>

#include <memory>

using namespace Dravik;
using namespace Dravik::Gui;

namespace {

bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

} // namespace

// The icon in a real notification area: Xvfb with trayer as the tray host,
// clicks typed through xdotool.
class TestTrayIcon : public QObject
{
    Q_OBJECT

private:
    struct Counted : TrayIcon::Actions
    {
        int shown = 0;
        int exits = 0;
        void showWindow() override { ++shown; }
        void exitProgram() override { ++exits; }
        void showAboutBox() override { }
        void translateClipboard() override { }
        bool clipboardHasText() const override { return false; }
        QString tipText() const override { return QStringLiteral("Translating... 40%"); }
    } m_actions;
    std::unique_ptr<TrayIcon> m_tray;

private slots:
    void initTestCase()
    {
        QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000);
        m_tray = std::make_unique<TrayIcon>(m_actions);
    }

    void iconAppearsAndDoubleClickBringsTheWindowBack()
    {
        QPixmap picture(16, 16);
        picture.fill(Qt::red);
        m_tray->add(QIcon(picture));
        QVERIFY(m_tray->shown());
        // Embedded: the icon has moved into the tray host at the top right.
        QTRY_VERIFY_WITH_TIMEOUT(m_tray->systemIcon()->geometry().left() > 0, 10000);
        QCOMPARE(m_tray->systemIcon()->toolTip(), QStringLiteral("Translating... 40%"));
        const QPoint centre = m_tray->systemIcon()->geometry().center();

        QSignalSpy activated(m_tray->systemIcon(), &QSystemTrayIcon::activated);
        // The tray host embeds the icon a moment after it is shown: click
        // until it answers, a second apart so that no two clicks pair up.
        for (int attempt = 0; attempt < 10 && activated.isEmpty(); ++attempt) {
            QVERIFY(xdotool({ QStringLiteral("mousemove"), QString::number(centre.x()),
                QString::number(centre.y()), QStringLiteral("click"), QStringLiteral("1") }));
            QTest::qWait(1000);
        }
        QVERIFY(!activated.isEmpty());
        QTest::qWait(600); // past the double-click interval: one click stays a single click
        QCOMPARE(m_actions.shown, 0);
        QVERIFY(m_tray->shown());

        QVERIFY(xdotool({ QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
            QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1") }));
        QTRY_COMPARE_WITH_TIMEOUT(m_actions.shown, 1, 5000);
        QVERIFY(!m_tray->shown());
    }

    void rightClickMenuOffersExit()
    {
        QPixmap picture(16, 16);
        picture.fill(Qt::blue);
        m_tray->add(QIcon(picture));
        // Embedded: the icon has moved into the tray host at the top right.
        QTRY_VERIFY_WITH_TIMEOUT(m_tray->systemIcon()->geometry().left() > 0, 10000);
        const QPoint centre = m_tray->systemIcon()->geometry().center();
        QVERIFY(xdotool({ QStringLiteral("mousemove"), QString::number(centre.x()),
            QString::number(centre.y()), QStringLiteral("click"), QStringLiteral("3") }));
        QTRY_VERIFY_WITH_TIMEOUT(m_tray->menu()->isVisible(), 5000);
        // The clipboard item follows the clipboard: empty here.
        QVERIFY(!m_tray->item(3)->isEnabled());
        m_tray->menu()->hide();
        m_tray->item(1)->trigger();
        QCOMPARE(m_actions.exits, 1);
        m_tray->remove();
    }

    // Last: the icon then keeps the window's menu.
    void windowMenuOfAHiddenWindowPopsUp()
    {
        // Shown once and hidden, as while the program lives in the tray.
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.hide();
        auto *menu = new QMenu(&window);
        for (const char *caption : { "Mostrar...", "Salir", "Acerca de", "Traducir el portapapeles" })
            menu->addAction(QString::fromUtf8(caption));
        m_tray->useMenu(menu);
        QCOMPARE(m_tray->item(0)->text(), QStringLiteral("Mostrar..."));
        QPixmap picture(16, 16);
        picture.fill(Qt::green);
        m_tray->add(QIcon(picture));
        QTRY_VERIFY_WITH_TIMEOUT(m_tray->systemIcon()->geometry().left() > 0, 10000);
        const QPoint centre = m_tray->systemIcon()->geometry().center();
        // Clicked until the tray host has embedded the icon again.
        for (int attempt = 0; attempt < 10 && !menu->isVisible(); ++attempt) {
            QVERIFY(xdotool({ QStringLiteral("mousemove"), QString::number(centre.x()),
                QString::number(centre.y()), QStringLiteral("click"), QStringLiteral("3") }));
            QTest::qWait(1000);
        }
        QVERIFY(menu->isVisible());
        menu->hide();
        m_tray->remove();
    }

    // A stored WinState of -1 starts the program in the notification area,
    // with its notice and without the splash; Show brings the window.
    void storedHiddenStateStartsInTheTray()
    {
        const QString settings
            = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/dravik/Settings.ini");
        QVERIFY(QDir().mkpath(QFileInfo(settings).absolutePath()));
        QVERIFY(Settings::iniWrite(
            settings, QStringLiteral("Settings"), QStringLiteral("WinState"), QStringLiteral("-1"))
                    .ok());
        Zelmar::ScriptedInteraction scripted;
        Gui::MainController program(Test::scriptedSetup(scripted, true));
        QVERIFY(program.start());
        QVERIFY(!program.window()->isVisible());
        TrayIcon *tray = program.system()->tray();
        QVERIFY(tray->shown());
        QCOMPARE(tray->systemIcon()->toolTip(), program.messageText(77));
        QVERIFY(!program.splash() || !program.splash()->isVisible());
        tray->item(0)->trigger();
        QVERIFY(program.window()->isVisible());
        QVERIFY(!tray->shown());
        program.window()->close();
        QVERIFY(program.app().closing);
        // Started hidden once: the next start shows the window.
        QCOMPARE(Settings::iniRead(settings, QStringLiteral("Settings"), QStringLiteral("WinState")),
            QStringLiteral("0"));
    }
};

int main(int argc, char *argv[])
{
    Test::isolateEnvironment();
    Test::XServer x;
    if (!x.start()) {
        std::fprintf(stderr, "no Xvfb\n");
        return 1;
    }
    qputenv("DISPLAY", x.display().toUtf8());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QProcess trayer;
    trayer.start(QStringLiteral("trayer"),
        { QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"), QStringLiteral("right"),
            QStringLiteral("--width"), QStringLiteral("10") });
    if (!trayer.waitForStarted()) {
        std::fprintf(stderr, "no trayer\n");
        return 1;
    }
    int status = 0;
    {
        QApplication app(argc, argv);
        TestTrayIcon test;
        status = QTest::qExec(&test, argc, argv);
    }
    trayer.kill();
    trayer.waitForFinished(5000);
    return status;
}

#include "tst_trayicon.moc"
