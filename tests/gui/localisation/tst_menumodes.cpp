/*
 * Checks that switching between unicode and owner-drawn menus changes only the look of the
 * pop-ups. Item texts, pictures and states must stay the same, captions in any script must come
 * through exactly, and owner-drawn items must paint the texture and the selection colour. Each
 * test builds a LanguageFixture with an English (UK) locale, calls init with EnglishPosition, and
 * sets unicodeMenus before calling refreshInterface to apply the mode. snapshot records the state
 * of every action below the bar, so the states before and after toggling can be compared. main
 * starts an X server when it can; otherwise the screenshot test skips.
 */
#include "languagefixture.h"
#include "testmain.h"
#include "xvfbserver.h"

#include "localisation/interfacelanguage.h"
#include "localisation/ownerdrawnmenustyle.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScreen>

using namespace Dravik;
using namespace Dravik::Localisation;
using Dravik::Gui::OwnerDrawnMenuStyle;
using Dravik::Test::LanguageFixture;
namespace MsgBox = Zelmar::MsgBox;

namespace {

// Set by main only when the X server starts, and screenshotsUnderX skips while it is null. It
// points to a local in main that lives for the whole test run.
Test::XServer *g_xserver = nullptr;

// Brings every image to one pixel format, so icons, grabs and stored pictures compare pixel for
// pixel whatever format they started in.
QImage argb(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

// One action's visible state. The defaulted == compares all five fields, so a change in any of
// them makes snapshots unequal.
struct ItemState
{
    QString text;
    QImage picture;
    bool enabled = false;
    bool visible = false;
    bool checked = false;
    bool operator==(const ItemState &) const = default;
};

// Lists are compared element by element, which relies on findChildren returning the actions in the
// same order each time.
QList<ItemState> snapshot(const QMenuBar &bar)
{
    QList<ItemState> states;
    for (const QAction *action : bar.findChildren<QAction *>()) {
        // Each icon is rendered at 16x16, so a changed picture shows up as a different image.
        states.append({ action->text(), argb(action->icon().pixmap(16, 16).toImage()), action->isEnabled(),
            action->isVisible(), action->isChecked() });
    }
    return states;
}

// Creates artifacts/ under the current directory if needed and returns it with a trailing slash,
// ready for a file name.
QString artifactFolder()
{
    const QString folder = QDir::currentPath() + QStringLiteral("/artifacts/");
    QDir().mkpath(folder);
    return folder;
}

} // namespace

class TestMenuModes : public QObject
{
    Q_OBJECT

private slots:
    void init() { Test::clearProgramFolders(); }

    // Each row gives the menu and index of an item, its full expected text including tab and
    // shortcut, and the name of the expected picture, or an empty name for none.
    void itemTexts_data()
    {
        QTest::addColumn<int>("menu");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("picture");
        QTest::newRow("ellipsis and shortcut") << int(Menu::F) << 0 << "Open source file...\tCtrl+O"
                                               << "201";
        QTest::newRow("File menu's Exit") << int(Menu::F) << 10 << "Exit\tCtrl+Q"
                                          << "206";
        QTest::newRow("tray Exit has its own entry") << int(Menu::Pop) << 1 << "Exit"
                                                     << "206";
        QTest::newRow("tray clipboard item shows F9")
            << int(Menu::Pop) << 3 << "Translate the clipboard text\tF9"
            << "239";
        QTest::newRow("copied caption") << int(Menu::F) << 6 << "Save original text as..."
                                        << "246";
        QTest::newRow("option") << int(Menu::O) << 7 << "Use unicode menus\tCtrl+M"
                                << "235";
        QTest::newRow("language") << int(Menu::T) << 49 << "Spanish"
                                  << "150";
        QTest::newRow("no picture") << int(Menu::File) << -1 << "File"
                                    << "";
    }

    void itemTexts()
    {
        QFETCH(int, menu);
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(QString, picture);
        LanguageFixture f(QLocale(QLocale::English, QLocale::UnitedKingdom));
        f.init(EnglishPosition);
        // Both modes must give the same text and icon, and refreshInterface applies each mode
        // before the checks.
        for (const bool unicode : { true, false }) {
            f.unicodeMenus = unicode;
            f.controller->refreshInterface();
            const QAction *action = f.menus.item(Menu(menu), index);
            QVERIFY(action);
            QCOMPARE(action->text(), text);
            if (picture.isEmpty())
                QVERIFY(action->icon().isNull());
            else {
                // The icon is rendered at the expected picture's own size, so both images have
                // equal dimensions when compared.
                const QPixmap expected = LanguageFixture::picture(f.component, picture);
                QVERIFY(!expected.isNull());
                QCOMPARE(argb(action->icon().pixmap(expected.size()).toImage()), argb(expected.toImage()));
            }
        }
    }

    void exactCaptionsInEveryScript()
    {
        LanguageFixture f(QLocale(QLocale::English, QLocale::UnitedKingdom));
        f.init(EnglishPosition);
        // A caption that mixes scripts and holds a single ampersand. In both modes the menu text
        // must double it, so Qt shows it literally instead of as an access key.
        f.texts.menus().entry(0).caption = QStringLiteral("Файл & 文件");
        for (const bool unicode : { true, false }) {
            f.unicodeMenus = unicode;
            f.controller->refreshInterface();
            QCOMPARE(f.menus.item(Menu::File)->text(), QStringLiteral("Файл && 文件"));
        }
    }

    void chineseInterfaceInUnicodeMenus()
    {
        LanguageFixture f(QLocale(QLocale::English, QLocale::UnitedKingdom));
        f.init(EnglishPosition);
        // Starts in owner-drawn mode so the test can see that choosing Chinese turns unicode menus
        // on.
        f.unicodeMenus = false;
        // Every line comes back as 中 and its number.
        f.translateOverride = [](Translation::TranslateCall &call) {
            QStringList lines = call.text.split(QStringLiteral("\r\n"));
            lines.removeLast();
            for (int k = 0; k < lines.size(); ++k)
                lines[k] = QStringLiteral("中%1").arg(k);
            return lines.join(QStringLiteral("\r\n"));
        };
        f.scripted.queueAnswers({ MsgBox::IdYes, MsgBox::IdNo });
        f.controller->chooseLanguage(8); // Chinese (Simplified)
        QVERIFY(f.unicodeMenus); // switched on by the first caption
        // Unicode menus are on, so owner drawing is off.
        QCOMPARE(f.presenter->ownerDrawn(), false);

        QCOMPARE(f.menus.item(Menu::File)->text(), QStringLiteral("中0"));
        // The translation returns only 中1; the dots and the Ctrl+O shortcut are added around it.
        QCOMPARE(f.menus.item(Menu::F, 0)->text(), QStringLiteral("中1...\tCtrl+O"));
        QCOMPARE(f.menus.item(Menu::Pop, 1)->text(), QStringLiteral("中152"));
        QCOMPARE(f.menus.item(Menu::Pop, 3)->text(), QStringLiteral("中31\tF9"));
        // Language names come after all menu, message, UI, speech and tip texts in the translated
        // block. The line of the name at position 49 is therefore this offset plus
        // recordOfPosition(49), and the expected caption is 中 followed by that number.
        const int firstName = MenuTextCount + MessageTextCount + int(f.component.UiTexts().size())
            + int(f.component.speech().GetSpeechTexts().size()) + TipCount;
        for (const Menu menu : { Menu::P, Menu::S, Menu::T }) {
            const QAction *spanish = f.menus.item(menu, 49);
            QCOMPARE(
                spanish->text(), QStringLiteral("中%1").arg(firstName + f.languages.recordOfPosition(49)));
            QCOMPARE(argb(spanish->icon().pixmap(16, 11).toImage()),
                argb(LanguageFixture::picture(f.component, QStringLiteral("150")).toImage()));
        }
        QVERIFY(f.menus.item(Menu::P, 8)->isChecked());
    }

    void toggledTenTimesEveryItemStaysAsItWas()
    {
        LanguageFixture f(QLocale(QLocale::English, QLocale::UnitedKingdom));
        f.init(EnglishPosition);
        // Some states of the window that the mode must leave alone.
        f.menus.setEnabled(Menu::F, 4, false);
        f.menus.setChecked(Menu::O, 3, true);
        f.menus.checkOne(Menu::T, 20);
        f.menus.item(Menu::MultipleDel)->setVisible(false);
        f.unicodeMenus = true;
        f.controller->refreshInterface();
        const QList<ItemState> before = snapshot(f.bar);
        // More than 300 actions and ten pop-ups make sure the snapshot covers the whole bar and is
        // not empty.
        QVERIFY(before.size() > 300);

        const QList<QMenu *> popUps = f.bar.findChildren<QMenu *>();
        QVERIFY(popUps.size() > 10);
        // Ten toggles, an even number, bring the mode back to where it started, which is checked
        // after the loop.
        for (int i = 1; i <= 10; ++i) {
            f.unicodeMenus = !f.unicodeMenus;
            f.controller->refreshInterface();
            QCOMPARE(snapshot(f.bar), before);
            // Owner drawing is on exactly when unicode menus are off, and each pop-up's style
            // follows it.
            QCOMPARE(f.presenter->ownerDrawn(), !f.unicodeMenus);
            for (QMenu *menu : popUps) {
                QCOMPARE(menu->style() == f.presenter->ownerDrawnStyle(), !f.unicodeMenus);
            }
            QCOMPARE(f.bar.style(), QApplication::style()); // the bar stays native
        }
        QVERIFY(f.unicodeMenus);
    }

    void ownerDrawnItemsAreDrawnOnTheTexture()
    {
        LanguageFixture f(QLocale(QLocale::English, QLocale::UnitedKingdom));
        f.init(EnglishPosition);
        f.unicodeMenus = false;
        f.controller->refreshInterface();
        QMenu *file = f.menus.menu(Menu::File);
        file->popup(QPoint(10, 10));
        // The menu must be shown and exposed before grab() returns painted items.
        QVERIFY(QTest::qWaitForWindowExposed(file));
        QAction *selected = f.menus.item(Menu::F, 0);
        QAction *other = f.menus.item(Menu::F, 3);
        // The active item F 0 is painted with the selection colour, and F 3 stays inactive for the
        // texture check.
        file->setActiveAction(selected);
        const QImage shot = file->grab().toImage();
        const QImage texture = LanguageFixture::picture(f.component, QStringLiteral("MENUBG")).toImage();
        QVERIFY(!texture.isNull());

        const QRect s = file->actionGeometry(selected);
        const QRect o = file->actionGeometry(other);
        // The item is measured as its text plus 86 pixels.
        QVERIFY(s.width() >= OwnerDrawnMenuStyle::ExtraWidth);
        // Right of the shortcut: selection colour on the active item, texture on the others.
        const QPoint inSelected(s.right() - 2, s.top() + 1);
        QCOMPARE(shot.pixelColor(inSelected), OwnerDrawnMenuStyle::selectionColor());
        const QPoint inOther(o.right() - 2, o.top() + 1);
        // The texture repeats from the menu's origin, so the expected colour is the texture pixel
        // at the point's coordinates modulo the texture size. With a 64-pixel-wide texture, x =
        // 150 samples column 22.
        const QColor expected
            = texture.pixelColor(inOther.x() % texture.width(), inOther.y() % texture.height());
        QCOMPARE(shot.pixelColor(inOther), expected);
        file->hide();
    }

    void screenshotsUnderX()
    {
        if (!g_xserver)
            QSKIP("No X server could be started");
        LanguageFixture f(QLocale(QLocale::English, QLocale::UnitedKingdom));
        f.init(EnglishPosition);
        f.scripted.queueAnswers({ MsgBox::IdYes, MsgBox::IdNo });
        // Writes Spanish.lng through the real engine. The two queued answers are used in order by
        // the boxes the choice shows.
        f.controller->chooseLanguage(49); // Spanish through the real engine
        QVERIFY(QFileInfo::exists(f.file("Spanish")));
        f.menus.setChecked(Menu::O, 3, true);

        // The bar gets a fixed size and is shown, so the pop-ups can be opened just below it at
        // (20, 30) in its coordinates.
        f.bar.resize(640, 30);
        f.bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.bar));
        for (const bool unicode : { true, false }) {
            f.unicodeMenus = unicode;
            f.controller->refreshInterface();
            for (const Menu shown : { Menu::File, Menu::Options }) {
                QMenu *menu = f.menus.menu(shown);
                menu->popup(f.bar.mapToGlobal(QPoint(20, 30)));
                QVERIFY(QTest::qWaitForWindowExposed(menu));
                // The second action is made active so each screenshot shows a selected item, and
                // the short wait lets it paint.
                menu->setActiveAction(menu->actions().at(1));
                QTest::qWait(100);
                const QString name
                    = QStringLiteral("%1menu-%2-%3.png")
                          .arg(artifactFolder(),
                              unicode ? QStringLiteral("unicode") : QStringLiteral("ownerdrawn"),
                              menuItemName({ shown, -1 }));
                // grabWindow(0) takes the whole screen, so the bar and the open pop-up are both in
                // the image.
                QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(name));
                menu->hide();
            }
        }
        f.bar.hide();
    }
};

int main(int argc, char *argv[])
{
    Dravik::Test::isolateEnvironment();
    // A real X server for the screenshots; offscreen when none can start.
    Dravik::Test::XServer xserver;
    // DISPLAY and QT_QPA_PLATFORM must be set before QApplication is constructed, because Qt
    // chooses its platform plugin then.
    if (xserver.start()) {
        qputenv("DISPLAY", xserver.display().toLatin1());
        qputenv("QT_QPA_PLATFORM", "xcb");
        g_xserver = &xserver;
    }
    QApplication app(argc, argv);
    TestMenuModes test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_menumodes.moc"
