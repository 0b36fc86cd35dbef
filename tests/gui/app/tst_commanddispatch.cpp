#include "app/maincontroller.h"
#include "app/mainwindow.h"
#include "app/toolbarcontroller.h"
#include "commands/commanddispatch.h"
#include "commands/commandtable.h"
#include "commands/mainmenus.h"
#include "controls/buttonbar.h"
#include "controls/unitext.h"
#include "localisation/commandcatalog.h"
#include "scriptedsetup.h"
#include "services/desktoppages.h"
#include "settings/ini.h"
#include "testmain.h"
#include "ui/scriptedinteraction.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QUrl>

using namespace Dravik;
using Dravik::Gui::MainController;
using Localisation::Menu;

namespace {

// Receives the pages the program asks the desktop to open.
class PageCatcher : public QObject
{
    Q_OBJECT
public:
    QStringList pages;
public slots:
    void openUrl(const QUrl &url) { pages << url.toString(); }
};

// Counts the key presses that reach a control past the window's key preview.
class KeyCounter : public QObject
{
public:
    int presses = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        // The modifier keys' own presses are not the key under test.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt && key != Qt::Key_Meta)
            ++presses;
        return false;
    }
};

} // namespace

class TestCommandDispatch : public QObject
{
    Q_OBJECT

    Zelmar::ScriptedInteraction m_scripted;
    std::unique_ptr<MainController> m_program;
    PageCatcher m_pages;
    KeyCounter m_keys;
    int m_clipboardKeys = 0;

    Gui::MainWindow *window() const { return m_program->window(); }
    Gui::MainMenus *menus() const { return m_program->window()->menus(); }
    Gui::UniText *source() const { return m_program->window()->sourceBox(); }

    // Every test starts from the same document: source text, nothing else.
    void resetDocument()
    {
        for (int k : { 7, 19 })
            m_program->settings().options[k] = false;
        m_program->app().translationRunning = false;
        source()->setText(QStringLiteral("hello world"));
        window()->translationBox()->setText(QString());
        m_program->refresh();
        // A window a command opened (the about box) is closed: the main
        // window's shortcuts work only while it is the active window.
        for (QWidget *other : QApplication::topLevelWidgets()) {
            if (other != window() && other->isVisible())
                other->close();
        }
        source()->setFocus();
        QApplication::setActiveWindow(window());
        window()->activateWindow();
        QTRY_COMPARE(QGuiApplication::focusWindow(), window()->windowHandle());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(source()));
        m_scripted.clear();
        m_pages.pages.clear();
        m_keys.presses = 0;
        m_clipboardKeys = 0;
    }

private slots:
    void initTestCase()
    {
        MainController::Setup setup = Test::scriptedSetup(m_scripted, true);
        m_program = std::make_unique<MainController>(std::move(setup));
        QVERIFY(m_program->start());
        m_program->onClipboardKey = [this] { ++m_clipboardKeys; };
        m_program->showMainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        source()->installEventFilter(&m_keys);
        // Pages are recorded, not handed to the desktop.
        Gui::setDesktopLauncher([this](const QUrl &url, const auto &) {
            m_pages.openUrl(url);
            return true;
        });
        // The home page is a setting; the slash before page names is added.
        Settings::iniWrite(m_program->settingsFile(), QStringLiteral("Settings"), QStringLiteral("HomePage"),
            QStringLiteral("https://pages.test/dravik"));
    }

    void cleanupTestCase()
    {
        Gui::setDesktopLauncher({});
        m_program.reset();
    }

    void shortcuts_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("effect");
        const int none = Qt::NoModifier;
        const int ctrl = Qt::ControlModifier;
        const int alt = Qt::AltModifier;
        const int shift = Qt::ShiftModifier;
        // Commands that work here, each seen by what it does.
        QTest::newRow("F1 help") << int(Qt::Key_F1) << none << "page https://pages.test/dravik/help.htm";
        QTest::newRow("Ctrl+L links")
            << int(Qt::Key_L) << ctrl << "page https://pages.test/dravik/apps/links/";
        QTest::newRow("Ctrl+W home") << int(Qt::Key_W) << ctrl << "page https://pages.test/dravik/";
        QTest::newRow("Ctrl+U contribute")
            << int(Qt::Key_U) << ctrl << "page https://pages.test/dravik/contribute.htm";
        QTest::newRow("Ctrl+D donate") << int(Qt::Key_D) << ctrl << "dialog donate";
        QTest::newRow("F8 settings") << int(Qt::Key_F8) << none << "dialog translation settings";
        QTest::newRow("Ctrl+M option 7") << int(Qt::Key_M) << ctrl << "option 7";
        QTest::newRow("Ctrl+E option 19") << int(Qt::Key_E) << ctrl << "option 19";
        QTest::newRow("Ctrl+A select all") << int(Qt::Key_A) << ctrl << "select all";
        QTest::newRow("Ctrl+Del delete all") << int(Qt::Key_Delete) << ctrl << "cleared";
        QTest::newRow("F9 clipboard") << int(Qt::Key_F9) << none << "clipboard";
        // Speech keys reach the focused control as well (speech is off here).
        QTest::newRow("F10") << int(Qt::Key_F10) << none << "control";
        QTest::newRow("F11") << int(Qt::Key_F11) << none << "control";
        QTest::newRow("F12") << int(Qt::Key_F12) << none << "control";
        // Table keys whose commands are disabled in this build: consumed, nothing runs.
        QTest::newRow("Alt+B bold") << int(Qt::Key_B) << alt << "consumed";
        QTest::newRow("Alt+R remove tags") << int(Qt::Key_R) << alt << "consumed";
        QTest::newRow("Ctrl+Z undo") << int(Qt::Key_Z) << ctrl << "consumed";
        QTest::newRow("F4 language file") << int(Qt::Key_F4) << none << "consumed";
        QTest::newRow("Ctrl+I about") << int(Qt::Key_I) << ctrl << "consumed";
        // Combinations outside the table go to the control untouched.
        QTest::newRow("Shift+F1") << int(Qt::Key_F1) << shift << "ignored";
        QTest::newRow("Ctrl+Shift+A") << int(Qt::Key_A) << (ctrl | shift) << "ignored";
        QTest::newRow("Ctrl+Alt+M") << int(Qt::Key_M) << (ctrl | alt) << "ignored";
        QTest::newRow("Alt+M") << int(Qt::Key_M) << alt << "ignored";
        QTest::newRow("Ctrl+B") << int(Qt::Key_B) << ctrl << "ignored";
        QTest::newRow("Alt+F9") << int(Qt::Key_F9) << alt << "ignored";
    }

    void shortcuts()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, effect);
        resetDocument();
        QTest::keyClick(source(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        const bool reachesControl = effect == QLatin1String("control") || effect == QLatin1String("ignored");
        QCOMPARE(m_keys.presses, reachesControl ? 1 : 0);
        const QStringList noPages;
        QCOMPARE(m_pages.pages,
            effect.startsWith(QLatin1String("page ")) ? QStringList { effect.mid(5) } : noPages);
        QCOMPARE(m_scripted.dialogs(),
            effect.startsWith(QLatin1String("dialog ")) ? QStringList { effect.mid(7) } : QStringList());
        QCOMPARE(menus()->checked(Menu::O, 7), effect == QLatin1String("option 7"));
        QCOMPARE(menus()->checked(Menu::O, 19), effect == QLatin1String("option 19"));
        QCOMPARE(m_clipboardKeys, effect == QLatin1String("clipboard") ? 1 : 0);
        if (effect == QLatin1String("ignored")) {
            // The control may type the key (Alt+M as AltGr), but the text is never lost.
            QVERIFY(source()->text().endsWith(QLatin1String("hello world")));
        } else {
            QCOMPARE(source()->text(),
                effect == QLatin1String("cleared") ? QString() : QStringLiteral("hello world"));
            QCOMPARE(source()->selLength() == 11, effect == QLatin1String("select all"));
        }
        if (effect == QLatin1String("dialog donate")) {
            QCOMPARE(Settings::iniRead(
                         m_program->settingsFile(), QStringLiteral("Settings"), m_program->appVersion()),
                QStringLiteral("-1"));
        }
    }

    // Every key of the table is consumed except F10 to F12.
    void tableKeysConsumed()
    {
        for (const Gui::Shortcut &shortcut : Gui::shortcutTable()) {
            // These run commands with lasting effects (exit, file dialogs); they are covered above or apart.
            if (shortcut.command == Localisation::MenuItemRef { Menu::F, 10 }
                || shortcut.command == Localisation::MenuItemRef { Menu::F, 0 })
                continue;
            resetDocument();
            QTest::keyClick(source(), Qt::Key(shortcut.key), shortcut.modifiers);
            const QString keys
                = QKeySequence(QKeyCombination(shortcut.modifiers, Qt::Key(shortcut.key))).toString();
            QVERIFY2(m_keys.presses == (shortcut.reachesControl ? 1 : 0), qPrintable(keys));
        }
    }

    // Each command of the built window has exactly one handler (a second one
    // stops the program as it is added), except those declared without one;
    // each key is the one its item shows.
    void everyCommandHasOneHandlerAndItsKey()
    {
        using Localisation::CommandRole;
        using Localisation::KeyUse;
        for (const Localisation::CommandDefinition &definition : Localisation::commandCatalog()) {
            const QString name = Localisation::menuItemName(definition.item());
            const bool handled
                = definition.role == CommandRole::Command || definition.role == CommandRole::Submenu;
            QVERIFY2(m_program->commands().handled(definition.id) == handled, qPrintable(name));
            QAction *action = menus()->item(definition.item());
            QVERIFY2(action, qPrintable(name));
            if (definition.role == CommandRole::Inactive)
                QVERIFY2(!action->isEnabled(), qPrintable(name));
            const QKeySequence keys
                = QKeySequence::fromString(QLatin1String(definition.key), QKeySequence::PortableText);
            // The key text is a key the window can bind, shown as written.
            QCOMPARE(keys.toString(QKeySequence::PortableText), QLatin1String(definition.key));
            if (*definition.key)
                QVERIFY2(action->text().endsWith(QLatin1Char('\t') + QLatin1String(definition.key)),
                    qPrintable(name));
            const bool bound = definition.keyUse == KeyUse::Item;
            QCOMPARE(action->shortcut(), bound ? keys : QKeySequence());
        }
    }

    void disabledCommandDoesNothing()
    {
        resetDocument();
        Gui::ButtonBar *bar = window()->toolbar();
        // Nothing to delete: neither Ctrl+Del nor button 4 runs, and the
        // translation's file item stays off.
        source()->setText(QString());
        QVERIFY(!menus()->enabled(Menu::F, 9));
        QVERIFY(bar->buttonFlag(4, Gui::ButtonBar::Disabled));
        m_scripted.clear();
        QTest::keyClick(source(), Qt::Key_Delete, Qt::ControlModifier);
        emit bar->clicked(4);
        emit bar->clicked(-1);
        emit bar->clicked(5);
        emit bar->clicked(99);
        QVERIFY(m_scripted.messages().isEmpty());

        // While a translation runs only the cancel button does anything: option 7
        // and delete-all stay as they are, by key and by button.
        resetDocument();
        m_program->app().translationRunning = true;
        m_program->refresh();
        QVERIFY(!menus()->enabled(Menu::O, 7));
        emit bar->clicked(22);
        bar->button(22)->click();
        QTest::keyClick(source(), Qt::Key_M, Qt::ControlModifier);
        emit bar->clicked(4);
        QTest::keyClick(source(), Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(!menus()->checked(Menu::O, 7));
        QCOMPARE(source()->text(), QStringLiteral("hello world"));
        m_program->app().translationRunning = false;
        m_program->refresh();
        emit bar->clicked(22);
        QVERIFY(menus()->checked(Menu::O, 7));
    }

    void toolbarButtonsFollowCommands()
    {
        resetDocument();
        Gui::ButtonBar *bar = window()->toolbar();
        QCOMPARE(bar->buttonCount(), 25);
        source()->setText(QString());
        // Nothing to delete, cut, copy, detect or translate; nothing to cancel.
        for (int i : { 1, 2, 4, 8, 9, 19 })
            QVERIFY2(bar->buttonFlag(i, Gui::ButtonBar::Disabled), qPrintable(QString::number(i)));
        QVERIFY(!menus()->enabled(Menu::F, 3));
        QVERIFY(!menus()->enabled(Menu::F, 4));
        // Text typed into the empty box can be translated at once: start follows "save as".
        source()->setFocus();
        QTest::keyClicks(source(), QStringLiteral("some text"));
        QVERIFY(menus()->enabled(Menu::F, 6));
        QVERIFY(menus()->enabled(Menu::F, 3));
        QVERIFY(!bar->buttonFlag(1, Gui::ButtonBar::Disabled));
        QVERIFY(bar->buttonFlag(2, Gui::ButtonBar::Disabled));
        source()->selectAll();
        for (int i : { 4, 8, 9, 19 })
            QVERIFY2(!bar->buttonFlag(i, Gui::ButtonBar::Disabled), qPrintable(QString::number(i)));
        m_program->settings().options[7] = true;
        m_program->refresh();
        QVERIFY(bar->buttonFlag(22, Gui::ButtonBar::Checked));
        // Tips name the command and its shortcut.
        QVERIFY2(bar->tip(9).endsWith(QLatin1String("(Ctrl+C)")), qPrintable(bar->tip(9)));
    }

    void toolsItemSevenOpensThePlayerPage()
    {
        resetDocument();
        QVERIFY(menus()->enabled(Menu::Tol, 7));
        m_program->commands().run({ Menu::Tol, 7 });
        QCOMPARE(m_pages.pages, QStringList { QStringLiteral("https://pages.test/dravik/apps/player/") });
    }

    void clipboardButtonTip_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("preview");
        QString thousand;
        for (int i = 0; i < 1000; ++i)
            thousand += QChar(u'a' + i % 26);
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("short") << QStringLiteral("Hello") << QStringLiteral("\n\nHello");
        QTest::newRow("up to NUL") << QStringLiteral("Hi") + QChar(0) + QStringLiteral("rest")
                                   << QStringLiteral("\n\nHi");
        // A tooltip does not wrap: an unbroken text comes in lines of 80.
        const QString lines = thousand.left(80) + QLatin1Char('\n') + thousand.mid(80, 80) + QLatin1Char('\n')
            + thousand.mid(160, 80) + QLatin1Char('\n') + thousand.mid(240, 60);
        QTest::newRow("exactly 300") << thousand.left(300) << QStringLiteral("\n\n") + lines;
        QTest::newRow("1000 characters")
            << thousand
            << QStringLiteral("\n\n") + lines + QStringLiteral("...\n\n+ 700 ") + QStringLiteral("%1.");
    }

    void clipboardButtonTip()
    {
        QFETCH(QString, clipboard);
        QFETCH(QString, preview);
        resetDocument();
        Gui::ButtonBar *bar = window()->toolbar();
        m_scripted.setClipboard(QString());
        QEvent enter(QEvent::Enter);
        const int button = Gui::ToolbarController::buttonOf(Localisation::CommandId::ClipboardTranslate);
        QCoreApplication::sendEvent(bar->button(button), &enter);
        const QString ownTip = bar->tip(button);
        QVERIFY(!ownTip.isEmpty());
        m_scripted.setClipboard(clipboard);
        QCoreApplication::sendEvent(bar->button(button), &enter);
        if (preview.contains(QLatin1String("%1")))
            preview = preview.arg(m_program->messageText(33).toLower());
        QCOMPARE(bar->tip(button), ownTip + preview);
    }

    // The menus as the bar shows them, separators included: made from the
    // catalog, they stand as the window has always shown them.
    void menuLayout()
    {
        QMenuBar bar;
        Gui::MainMenus built(&bar);
        QStringList layout;
        const std::function<void(const QMenu *)> walk = [&](const QMenu *menu) {
            QStringList names;
            for (const QAction *action : menu->actions())
                names << (action->isSeparator() ? QStringLiteral("-")
                        : action->menu()        ? action->menu()->objectName()
                                                : action->objectName());
            layout << menu->objectName() + QLatin1Char(':') + names.join(QLatin1Char(' '));
            for (const QAction *action : menu->actions()) {
                if (action->menu())
                    walk(action->menu());
            }
        };
        for (const QAction *action : bar.actions())
            walk(action->menu());
        // The menus of fixed items, and where the generated runs stand.
        const QStringList expected {
            "mnuFile:mnuF(0) mnuF(1) mnuF(2) - mnuF(3) mnuF(4) - mnuF(5) mnuF(6) mnuF(7) mnuF(8) - mnuF(9) - "
            "mnuF(10)",
            "mnuEdit:mnuE(0) mnuE(1) - mnuE(2) mnuE(3) mnuE(4) mnuE(5) - mnuE(6) mnuE(7) mnuE(8) - "
            "mnuTagHTML",
            "mnuTagHTML:mnuTag(0) mnuTag(1) mnuTag(2) mnuTag(3) mnuTag(4) mnuTag(5)",
            "mnuLanguages:mnuProglanguage mnuClipBoard mnuLngFile - mnuSource mnuSAutoLng mnuSChkLng - "
            "mnuTranslated mnuMultipleT mnuMultipleDel",
            "mnuLngFile:mnuL(0) mnuL(1) mnuL(2) mnuL(3) mnuL(4)",
            "mnuPlay:mnuTTS(0) mnuTTS(1) mnuTTS(2) mnuTTS(3) - mnuTTS(5) mnuTTS(6) mnuTTS(7) mnuTTS(8)",
            "mnuTools:mnuTol(0) mnuTol(1) mnuTol(2) mnuTol(3) mnuTol(4) mnuTol(5) mnuTol(6) mnuTol(7) "
            "mnuTol(8) "
            "mnuTol(9) mnuTol(10)",
            "mnuHelp:mnuH(0) mnuH(1) mnuH(2) mnuH(3) mnuH(4) mnuH(5) mnuH(6) mnuH(7)",
        };
        for (const QString &menu : expected)
            QVERIFY2(layout.contains(menu), qPrintable(menu));
        const auto options = std::find_if(layout.cbegin(), layout.cend(),
            [](const QString &menu) { return menu.startsWith(QLatin1String("mnuOptions:")); });
        QVERIFY(options != layout.cend());
        QVERIFY(options->startsWith(QLatin1String("mnuOptions:mnuCodes mnuCodeP - mnuO(0) mnuO(1) ")));
    }
};

DRAVIK_TEST_MAIN_GUI(TestCommandDispatch)
#include "tst_commanddispatch.moc"
