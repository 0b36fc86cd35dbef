#include "scriptedsetup.h"
#include "testmain.h"

#include "app/maincontroller.h"
#include "app/mainwindow.h"
#include "commands/commandtable.h"
#include "commands/mainmenus.h"
#include "controls/unilabel.h"
#include "controls/unitext.h"
#include "document/languagepanel.h"
#include "engine/translationoptions.h"
#include "engine/zelmartranslator.h"
#include "localisation/interfacelanguage.h"
#include "translation/languagetable.h"
#include "ui/scriptedinteraction.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QMenu>

#include <algorithm>

using namespace Dravik;
using Dravik::Gui::MainController;
using Localisation::Menu;

namespace {

// The whole program on the real Apertium engine, with scripted answers.
struct Program
{
    Zelmar::ScriptedInteraction scripted;
    std::unique_ptr<MainController> main;
    bool started = false;

    Program()
    {
        MainController::Setup setup = Test::scriptedSetup(scripted, false);
        main = std::make_unique<MainController>(std::move(setup));
        started = main->start();
    }
    Gui::LanguagePanel *panel() const { return main->languagePanel(); }
    Gui::UniLabel *flag(int position) const { return main->window()->flag(position); }
    QAction *item(Menu menu, int index) const { return main->window()->menus()->item(menu, index); }
    void run(Menu menu, int index = -1) const { main->commands().run({ menu, index }); }
    int position(const QString &code) const
    {
        const Translation::LanguageTable &languages = main->languages();
        for (int p = 0; p < languages.positionCount(); ++p) {
            if (languages.atPosition(p).code == code)
                return p;
        }
        return -1;
    }
};

// Every visible pixel grey: the look of a language out of reach.
bool greyed(const QPixmap &pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) > 0 && (qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel)))
                return false;
        }
    }
    return true;
}

QPixmap menuPicture(const QAction *item)
{
    return item->icon().pixmap(QSize(16, 11), QIcon::Normal, QIcon::Off);
}

} // namespace

class TestLanguageReach : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/dravik")).removeRecursively();
        QDir(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/dravik")).removeRecursively();
    }

    // From English the installed pairs reach Macedonian through a route but
    // not Russian: its flag and menu items are greyed with a tooltip naming
    // the way out, and stay choosable. A server engine unmarks everything.
    void flagsAndMenusFollowTheEngine()
    {
        Program p;
        QVERIFY(p.started);
        const int ru = p.position(QStringLiteral("ru"));
        const int mk = p.position(QStringLiteral("mk"));
        QVERIFY(ru >= 0 && mk >= 0);
        p.main->settings().autoDetect = false;
        p.run(Menu::S, Localisation::EnglishPosition);
        QCOMPARE(p.main->settings().sourceLanguage, Localisation::EnglishPosition);

        // Worked out once the window has been painted.
        QTRY_VERIFY(p.panel()->unreachable(ru));
        QVERIFY(!p.panel()->unreachable(mk));
        QVERIFY(!p.panel()->unreachable(Localisation::EnglishPosition));

        const QString tip = p.flag(ru)->toolTip();
        QVERIFY2(tip.contains(QStringLiteral("English into Russian"))
                && tip.contains(QStringLiteral("server engine"))
                && tip.contains(QStringLiteral("Translation settings")),
            qPrintable(tip));
        QVERIFY(greyed(p.flag(ru)->pixmap()));
        QVERIFY(!p.flag(mk)->toolTip().contains(QStringLiteral("server engine")));
        QVERIFY(!greyed(p.flag(mk)->pixmap()));

        for (const Menu menu : { Menu::S, Menu::T, Menu::P }) {
            QAction *russian = p.item(menu, ru);
            QVERIFY(russian->isEnabled());
            QVERIFY2(
                russian->toolTip().contains(QStringLiteral("server engine")), qPrintable(russian->toolTip()));
            QVERIFY(greyed(menuPicture(russian)));
            QVERIFY(!p.item(menu, mk)->toolTip().contains(QStringLiteral("server engine")));
            QVERIFY(!greyed(menuPicture(p.item(menu, mk))));
            // The menu shows the tooltip.
            const auto owners = russian->associatedObjects();
            const auto shown = std::find_if(owners.begin(), owners.end(), [](QObject *owner) {
                auto *shownIn = qobject_cast<QMenu *>(owner);
                return shownIn && shownIn->toolTipsVisible();
            });
            QVERIFY(shown != owners.end());
        }

        // Still choosable: clicking the flag makes Russian the target.
        p.run(Menu::T, ru);
        QCOMPARE(p.main->settings().targetLanguage, ru);

        // From Russian, Ukrainian is reachable and Macedonian is not.
        p.run(Menu::S, ru);
        QVERIFY(!p.panel()->unreachable(p.position(QStringLiteral("uk"))));
        QVERIFY(p.panel()->unreachable(mk));
        QVERIFY(p.flag(mk)->toolTip().contains(QStringLiteral("Russian into Macedonian")));
        // The interface menu stays measured from English, as interface texts are translated from it.
        QVERIFY(!p.item(Menu::P, mk)->toolTip().contains(QStringLiteral("server engine")));
        QVERIFY(p.item(Menu::T, mk)->toolTip().contains(QStringLiteral("server engine")));

        // With automatic detection: from English, then from the language "Detect language" found.
        p.main->settings().autoDetect = true;
        p.main->refresh();
        QVERIFY(!p.panel()->unreachable(mk));
        p.main->window()->sourceBox()->setPlainText(
            QStringLiteral("Я вижу город и реку. Где собака? Мы живём в большом доме у моря, "
                           "и каждое утро мы гуляем по берегу."));
        p.run(Menu::SChkLng);
        QVERIFY(p.panel()->unreachable(mk));
        QVERIFY(p.flag(mk)->toolTip().contains(QStringLiteral("Russian into Macedonian")));

        // A server engine chosen in Translation settings: only the server knows, nothing is marked.
        Zelmar::TranslationOptions &options = p.main->component()->translationOptions();
        QVERIFY(options.setEngine(QStringLiteral("apy")).ok());
        options.setApyUrl(QStringLiteral("http://127.0.0.1:2737"));
        QVERIFY(options.save().ok());
        p.run(Menu::Tol, 1);
        QVERIFY(p.scripted.dialogs().contains(QStringLiteral("translation settings")));
        for (int position : { ru, mk }) {
            QVERIFY(!p.panel()->unreachable(position));
            QVERIFY(!p.flag(position)->toolTip().contains(QStringLiteral("server engine")));
            QVERIFY(!greyed(p.flag(position)->pixmap()));
            QVERIFY(!p.item(Menu::T, position)->toolTip().contains(QStringLiteral("server engine")));
            QVERIFY(!greyed(menuPicture(p.item(Menu::T, position))));
        }

        // And back to Apertium: the marks return.
        QVERIFY(options.setEngine(QStringLiteral("apertium")).ok());
        QVERIFY(options.save().ok());
        p.run(Menu::Tol, 1);
        QVERIFY(p.panel()->unreachable(mk));
    }
};

DRAVIK_TEST_MAIN_GUI(TestLanguageReach)
#include "tst_languagereach.moc"
