#include "languagefixture.h"
#include "scriptedsetup.h"
#include "testmain.h"

#include "app/commandtable.h"
#include "app/maincontroller.h"
#include "app/mainmenus.h"
#include "app/mainwindow.h"
#include "localisation/interfacelanguage.h"
#include "localisation/languagecontroller.h"
#include "localisation/menupresenter.h"
#include "localisation/ownerdrawnmenustyle.h"
#include "settings/options.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

using namespace Dravik;
using namespace Dravik::Localisation;
using Dravik::Gui::MainController;
namespace MsgBox = Zelmar::MsgBox;

namespace {

constexpr int kSpanish = 49;

// The whole program, started with the full feature set and scripted answers.
struct Program
{
    Zelmar::ScriptedInteraction scripted;
    std::unique_ptr<MainController> main;

    explicit Program(bool restricted = false)
    {
        MainController::Setup setup = Test::scriptedSetup(scripted, restricted);
        main = std::make_unique<MainController>(std::move(setup));
        started = main->start();
    }
    Gui::MainMenus *menus() const { return main->window()->menus(); }
    QAction *item(Menu menu, int index = -1) const { return menus()->item(menu, index); }
    void run(Menu menu, int index = -1) const { main->commands().run({ menu, index }); }
    QString english(int entry) const { return main->texts().english().menus[std::size_t(entry)]; }
    bool started = false;
};

} // namespace

class TestLanguageWindow : public QObject
{
    Q_OBJECT

private slots:
    void init() { Test::clearProgramFolders(); }

    void chosenFromTheMenuAndKeptForTheNextStart()
    {
        {
            Program p;
            QVERIFY(p.started);
            QVERIFY(QFileInfo::exists(p.main->component()->LngFolder() + QStringLiteral("English.lng")));
            QVERIFY(p.item(Menu::P, EnglishPosition)->isChecked());
            QVERIFY(!p.item(Menu::P, UserLanguagePosition)->isEnabled()); // no User.lng

            p.scripted.queueAnswers({ MsgBox::IdYes, MsgBox::IdNo });
            p.run(Menu::P, kSpanish); // no file yet: machine-translated through the real engine
            QVERIFY(QFileInfo::exists(p.main->component()->LngFolder() + QStringLiteral("Spanish.lng")));
            QVERIFY(p.item(Menu::P, kSpanish)->isChecked());
            QVERIFY(!p.item(Menu::P, EnglishPosition)->isChecked());
            const QString file = p.main->texts().menus().entry(0).caption;
            QVERIFY(file != p.english(0));
            // The bar's File menu shows it, with its access key.
            QCOMPARE(p.item(Menu::File)->text().remove(u'&'), QString(file).remove(u'&'));
            QVERIFY(p.item(Menu::File)->text().contains(u'&'));
            QCOMPARE(p.main->settings().targetLanguage, kSpanish);
            QVERIFY(!p.main->app().translationRunning);
            QVERIFY(p.item(Menu::F, 0)->isEnabled()); // the busy state ended

            // "Use unicode menus" switches the look of every pop-up and nothing else.
            const bool unicode = p.main->settings().options[Settings::UnicodeMenus];
            const QString open = p.item(Menu::F, 0)->text();
            p.run(Menu::O, Settings::UnicodeMenus);
            QCOMPARE(p.main->menuLook()->ownerDrawn(), unicode);
            QCOMPARE(p.menus()->menu(Menu::File)->style() == p.main->menuLook()->ownerDrawnStyle(), unicode);
            QCOMPARE(p.item(Menu::F, 0)->text(), open);
            p.run(Menu::O, Settings::UnicodeMenus);
            QCOMPARE(p.main->menuLook()->ownerDrawn(), !unicode);

            // F5: reread and refresh keeps Spanish.
            p.run(Menu::L, 2);
            QCOMPARE(p.main->texts().menus().entry(0).caption, file);
            QCOMPARE(p.main->currentSettings().interfaceLanguage, kSpanish);
            p.main->saveSettings();
        }
        {
            Program p;
            QVERIFY(p.started);
            QCOMPARE(p.scripted.messages().size(), 0);
            QVERIFY(p.item(Menu::P, kSpanish)->isChecked());
            QVERIFY(p.main->texts().menus().entry(0).caption != p.english(0));
            // Back to English from the menu.
            p.run(Menu::P, EnglishPosition);
            QCOMPARE(p.main->texts().menus().entry(0).caption, p.english(0));
            QVERIFY(p.item(Menu::P, EnglishPosition)->isChecked());
        }
    }

    void restrictedFeatureSetStaysEnglish()
    {
        Program p(true);
        QVERIFY(p.started);
        QVERIFY(!QFileInfo::exists(p.main->component()->LngFolder() + QStringLiteral("English.lng")));
        QVERIFY(!p.item(Menu::P, kSpanish)->isEnabled());
        QVERIFY(!p.item(Menu::L, 2)->isEnabled());
        p.run(Menu::P, kSpanish);
        QCOMPARE(p.scripted.messages().size(), 0);
        QCOMPARE(p.main->texts().menus().entry(0).caption, p.english(0));
    }
};

DRAVIK_TEST_MAIN_GUI(TestLanguageWindow)
#include "tst_languagewindow.moc"
