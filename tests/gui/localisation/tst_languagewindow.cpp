/*
 * Drives the whole program through its menus to check how the interface language is switched,
 * shown and kept. Each test builds a Program, which starts a MainController from a scripted setup,
 * and queues message-box answers before running a command that will ask. The first test uses two
 * Program lifetimes one after the other and saves settings at the end of the first, so the second
 * start shows what was stored. menusSection reads the [Menus] lines of a language file so the
 * English file the program writes can be compared with a stored reference. init clears the program
 * folders before each test, so no language file or setting carries over.
 */
#include "languagefixture.h"
#include "scriptedsetup.h"
#include "testmain.h"

#include "app/maincontroller.h"
#include "app/mainwindow.h"
#include "commands/commandtable.h"
#include "commands/mainmenus.h"
#include "controls/unilabel.h"
#include "engine/translationoptions.h"
#include "localisation/captioncatalog.h"
#include "localisation/interfacelanguage.h"
#include "localisation/interfacetexts.h"
#include "localisation/languagecontroller.h"
#include "localisation/menupresenter.h"
#include "localisation/ownerdrawnmenustyle.h"
#include "settings/options.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>

using namespace Dravik;
using namespace Dravik::Localisation;
using Dravik::Gui::MainController;
namespace MsgBox = Zelmar::MsgBox;

namespace {

// Menu position used for Spanish. The same number is passed to item() and run() and compared with
// targetLanguage and interfaceLanguage, so menu positions and language numbers must agree.
constexpr int kSpanish = 49;

// The lines of a language file's [Menus] section.
QStringList menusSection(const QString &path)
{
    // An unreadable file gives an empty list, which then fails the size comparisons in the caller
    // instead of crashing.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    bool inside = false;
    // Splits on LF only. The next steps strip a trailing CR and a leading byte-order mark, so a
    // file with CRLF endings or a BOM gives the same lines.
    for (QString line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.startsWith(u'\uFEFF'))
            line.remove(0, 1);
        // Any section header switches the state. Only non-blank lines after exactly [Menus] and
        // before the next header are kept: ten lines between [Menus] and [Other] give a list of
        // ten.
        if (line.startsWith(u'['))
            inside = line == QLatin1String("[Menus]");
        else if (inside && !line.isEmpty())
            lines << line;
    }
    return lines;
}

// The whole program, started with the full feature set and scripted answers.
struct Program
{
    // Records every box shown and hands out queued answers in order. Tests queue answers before a
    // run() whose command asks.
    Zelmar::ScriptedInteraction scripted;
    std::unique_ptr<MainController> main;

    // restricted is passed on to the scripted setup; the last test sets it to start with the
    // reduced feature set.
    explicit Program(bool restricted = false)
    {
        MainController::Setup setup = Test::scriptedSetup(scripted, restricted);
        main = std::make_unique<MainController>(std::move(setup));
        // Stored rather than asserted, so that each test checks it with QVERIFY and the failure is
        // reported in its own slot.
        started = main->start();
    }
    Gui::MainMenus *menus() const { return main->window()->menus(); }
    // The default index -1 is used for top-level menus such as Menu::File.
    QAction *item(Menu menu, int index = -1) const { return menus()->item(menu, index); }
    void run(Menu menu, int index = -1) const { main->commands().run({ menu, index }); }
    // English caption of menu entry number entry, used as the reference for translated captions.
    // entry is cast to size_t, so it must not be negative.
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
            // Its menu entries keep the numbers and captions of the files users keep.
            const QStringList stored
                = menusSection(Test::dataDir() + QStringLiteral("/localisation/english-menus.lng"));
            // The reference holds two lines for each of 155 entries, and the written file holds
            // two for each of MenuTextCount entries. Its first 310 lines must match the reference
            // line for line, so new entries may only be added after them.
            QCOMPARE(stored.size(), 2 * 155);
            const QStringList written
                = menusSection(p.main->component()->LngFolder() + QStringLiteral("English.lng"));
            QCOMPARE(written.size(), 2 * MenuTextCount);
            QCOMPARE(written.mid(0, stored.size()), stored);
            QVERIFY(p.item(Menu::P, EnglishPosition)->isChecked());
            QVERIFY(!p.item(Menu::P, UserLanguagePosition)->isEnabled()); // no User.lng

            // The answers are used in order by the boxes that choosing a language with no file
            // shows: yes first, then no.
            p.scripted.queueAnswers({ MsgBox::IdYes, MsgBox::IdNo });
            p.run(Menu::P, kSpanish); // no file yet: machine-translated through the real engine
            QVERIFY(QFileInfo::exists(p.main->component()->LngFolder() + QStringLiteral("Spanish.lng")));
            QVERIFY(p.item(Menu::P, kSpanish)->isChecked());
            QVERIFY(!p.item(Menu::P, EnglishPosition)->isChecked());
            // Caption of entry 0 after the switch. It must differ from English, which shows the
            // change took effect, and it is reused below to check the bar and the reread.
            const QString file = p.main->texts().menus().entry(0).caption;
            QVERIFY(file != p.english(0));
            // The bar's File menu shows it, with its access key.
            QCOMPARE(p.item(Menu::File)->text().remove(u'&'), QString(file).remove(u'&'));
            QVERIFY(p.item(Menu::File)->text().contains(u'&'));
            QCOMPARE(p.main->settings().targetLanguage, kSpanish);
            // The running flag must be cleared after the translation. The enabled F 0 item shows
            // that commands are usable again.
            QVERIFY(!p.main->app().translationRunning);
            QVERIFY(p.item(Menu::F, 0)->isEnabled()); // the busy state ended

            // "Use unicode menus" switches the look of every pop-up and nothing else.
            const bool unicode = p.main->settings().options[Settings::UnicodeMenus];
            const QString open = p.item(Menu::F, 0)->text();
            p.run(Menu::O, Settings::UnicodeMenus);
            QCOMPARE(p.main->menuLook()->ownerDrawn(), unicode);
            QCOMPARE(p.menus()->menu(Menu::File)->style() == p.main->menuLook()->ownerDrawnStyle(), unicode);
            // The item's text is the same in both looks; only the style differs.
            QCOMPARE(p.item(Menu::F, 0)->text(), open);
            p.run(Menu::O, Settings::UnicodeMenus);
            QCOMPARE(p.main->menuLook()->ownerDrawn(), !unicode);

            // F5: reread and refresh keeps Spanish.
            p.run(Menu::L, 2);
            QCOMPARE(p.main->texts().menus().entry(0).caption, file);
            QCOMPARE(p.main->currentSettings().interfaceLanguage, kSpanish);
            // The second Program can only start in Spanish if the settings are saved here.
            p.main->saveSettings();
        }
        {
            Program p;
            QVERIFY(p.started);
            // No box is shown on the second start, so loading the saved language must not ask
            // anything.
            QCOMPARE(p.scripted.messages().size(), 0);
            QVERIFY(p.item(Menu::P, kSpanish)->isChecked());
            QVERIFY(p.main->texts().menus().entry(0).caption != p.english(0));
            // Back to English from the menu.
            p.run(Menu::P, EnglishPosition);
            QCOMPARE(p.main->texts().menus().entry(0).caption, p.english(0));
            QVERIFY(p.item(Menu::P, EnglishPosition)->isChecked());
        }
    }

    // Spanish machine-translated through the real engine: the menu commands
    // come from the desktop's catalogs, no engine mark shows, and menus
    // refreshed again keep one access key each.
    void machineTranslatedInterfaceReadsNatively()
    {
        // Needs Spanish system message catalogs. Without them the test is skipped rather than
        // failed.
        if (loadCaptionCatalog(QStringLiteral("es")).isEmpty())
            QSKIP("No Spanish message catalogs are installed (scripts/setup.sh installs them).");
        Program p;
        QVERIFY(p.started);
        p.scripted.queueAnswers({ MsgBox::IdYes, MsgBox::IdNo });
        p.run(Menu::P, kSpanish);
        QVERIFY(p.item(Menu::P, kSpanish)->isChecked());
        // Reduces an item's text to its visible caption. It keeps the part before the first tab,
        // where the shortcut follows, then removes access keys, spaces at the ends and trailing
        // dots: "&Abrir...\tCtrl+O" becomes "Abrir".
        const auto shown = [&p](Menu menu, int index) {
            QString text = withoutAccessKeys(p.item(menu, index)->text().section(u'\t', 0, 0)).trimmed();
            while (text.endsWith(u'.'))
                text.chop(1);
            return text;
        };
        const QList<std::tuple<Menu, int, const char *>> expected { { Menu::File, -1, "Archivo" },
            { Menu::Edit, -1, "Editar" }, { Menu::E, 0, "Deshacer" }, { Menu::E, 2, "Cortar" },
            { Menu::E, 3, "Copiar" }, { Menu::E, 4, "Pegar" }, { Menu::E, 6, "Buscar" },
            { Menu::Tag, 3, "Negrita" }, { Menu::Tag, 2, "Cursiva" }, { Menu::Help, -1, "Ayuda" } };
        for (const auto &[menu, index, spanish] : expected)
            QCOMPARE(shown(menu, index), QString::fromUtf8(spanish));
        // Status line 1 keeps the completion text (the announcement read aloud is no reading).
        QTest::qWait(200);
        QVERIFY2(p.main->window()->statusLine(1)->text().contains(QStringLiteral("'Dravik' ")),
            qPrintable(p.main->window()->statusLine(1)->text()));
        const QString file = QString::fromUtf8(
            Test::readBytes(p.main->component()->LngFolder() + QStringLiteral("Spanish.lng")));
        // The written file must contain a FromCatalogs key on a line that follows a CRLF.
        QVERIFY(file.contains(QStringLiteral("\r\nFromCatalogs=")));

        // The menus again, as the timer and F5 refresh them.
        p.main->refresh();
        p.run(Menu::L, 2);
        p.main->refresh();
        for (Menu top : { Menu::File, Menu::Edit, Menu::Languages, Menu::Options, Menu::Help }) {
            const QString text = p.item(top)->text();
            // "&&" stands for a literal ampersand, so each pair is subtracted twice from the count
            // of '&'. "A&&B &C" has three '&' and one pair, which gives 3 - 2 = 1 access key.
            QCOMPARE(text.count(u'&') - 2 * text.count(QStringLiteral("&&")), 1);
        }
        // No engine mark reaches a caption.
        const MenuTextTable &menus = p.main->texts().menus();
        for (int n = 0; n < menus.size(); ++n) {
            const QString &caption = menus.entry(n).caption;
            const QString &english = p.english(n);
            // A mark may appear in a translated caption only if the English caption already
            // contains it.
            for (const QChar mark : { u'#', u'@', u'<' })
                QVERIFY2(english.contains(mark) || !caption.contains(mark), qPrintable(caption));
        }
    }

    // No machine translation is offered that the engine cannot make: the box
    // says which engine would.
    void unreachableInterfaceLanguageIsNotOffered()
    {
        Program p;
        QVERIFY(p.started);
        // Position of Russian in the language menu, which this test's configured engine cannot
        // reach.
        constexpr int kRussian = 45;
        // Clears startup messages so the count below covers only the box this choice shows.
        p.scripted.clear();
        p.run(Menu::P, kRussian);
        QCOMPARE(p.scripted.messages().size(), 1);
        const auto box = p.scripted.messages().at(0);
        QCOMPARE(box.style, int(MsgBox::Information));
        QVERIFY2(box.prompt.contains(QStringLiteral("server engine")), qPrintable(box.prompt));
        // The prompt must not contain message number 7 of the program.
        QVERIFY(!box.prompt.contains(p.main->messageText(7)));
        // The refused choice writes no file and leaves English checked.
        QVERIFY(!QFileInfo::exists(p.main->component()->LngFolder() + QStringLiteral("Russian.lng")));
        QVERIFY(p.item(Menu::P, EnglishPosition)->isChecked());
    }

    // A failed interface translation (a server engine that does not answer)
    // goes back to English and keeps the reason on status line 1, in red.
    void failedInterfaceTranslationShowsItsReason()
    {
        Program p;
        QVERIFY(p.started);
        Zelmar::TranslationOptions &options = p.main->component()->translationOptions();
        // The apy engine pointed at a local address that does not answer makes the request fail.
        // The options are saved so that they are in effect when the language is chosen.
        QVERIFY(options.setEngine(QStringLiteral("apy")).ok());
        options.setApyUrl(QStringLiteral("http://127.0.0.1:9"));
        QVERIFY(options.save().ok());
        p.scripted.queueAnswers({ MsgBox::IdYes });
        p.run(Menu::P, kSpanish);
        QVERIFY(p.item(Menu::P, EnglishPosition)->isChecked());
        // The status line is read after a refresh. It must hold a reason, not be empty and not be
        // message 6.
        p.main->refresh();
        const Gui::UniLabel *line = p.main->window()->statusLine(1);
        QVERIFY2(!line->text().isEmpty() && line->text() != p.main->messageText(6), qPrintable(line->text()));
        // Pure red (255, 0, 0) marks the failure.
        QCOMPARE(line->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    }

    // With the restricted feature set no English.lng is written and the language items are
    // disabled. Running the Spanish item anyway shows no box and leaves the English captions.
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
