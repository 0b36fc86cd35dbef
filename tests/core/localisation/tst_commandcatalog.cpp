/*
 * Checks the menu-text table and the command catalog against the [Menus] captions stored in a data
 * file. The first test builds the table with a reader that serves code-page captions from that
 * same file. It then compares every stored number and caption, and looks up one written item of
 * several menus. The second test walks every catalog definition. It checks that each definition's
 * id, menu items, non-shown key binding and toolbar place occur once and lead back to that same
 * definition.
 */
#include "testmain.h"

#include "localisation/commandcatalog.h"
#include "localisation/interfacetexts.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

using namespace Dravik;
using namespace Dravik::Localisation;

namespace {

// The [Menus] section of English.lng as the program wrote it before its
// commands were named: entry number -> caption.
QHash<int, QString> storedEnglishMenus()
{
    // A missing data file gives an empty hash, so the size check of 155 below fails.
    QFile file(Test::dataDir() + QStringLiteral("/localisation/english-menus.lng"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QHash<int, QString> entries;
    // Only lines made of digits, '=' and the rest are kept, so section headers and blank lines are
    // skipped. The value is everything after the first '=', so a caption may itself hold '='.
    static const QRegularExpression line(QStringLiteral("^(\\d+)=(.*)$"));
    for (const QString &text : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            entries.insert(match.captured(1).toInt(), match.captured(2));
    }
    return entries;
}

} // namespace

class TestCommandCatalog : public QObject
{
    Q_OBJECT
private slots:
    // Every language file users keep names its entries by these numbers.
    void entriesKeepTheStoredNumbersAndCaptions()
    {
        const QHash<int, QString> stored = storedEnglishMenus();
        QCOMPARE(stored.size(), 155);
        // New items take new numbers after these.
        QVERIFY(MenuTextCount >= int(stored.size()));
        // The code page names are the component's resources, which the fixture holds.
        const MenuTextTable table = buildMenuTextTable([&stored](int id) -> Result<QString> {
            // Turns a code-page resource id back into its stored entry number: id
            // CodePageResourceBase reads entry FirstCodePageEntry, and each following id reads the
            // next entry.
            return stored.value(FirstCodePageEntry + id - CodePageResourceBase);
        });
        QCOMPARE(table.size(), MenuTextCount);
        for (int n = 0; n < int(stored.size()); ++n) {
            QVERIFY2(table.entry(n).caption == stored.value(n),
                qPrintable(QStringLiteral("entry %1: '%2'").arg(n).arg(table.entry(n).caption)));
        }
        // A written caption of every kind lands on its stored number.
        QCOMPARE(table.findEntry({ Menu::E, 6 }), 19);
        QCOMPARE(table.findEntry({ Menu::C, 2 }), 57);
        QCOMPARE(table.findEntry({ Menu::O, Settings::UnicodeMenus }), 116);
        QCOMPARE(table.findEntry({ Menu::Pop, 3 }), 154);
    }

    void bindingsAndPlacesAreUnique()
    {
        QSet<QString> keys;
        QSet<int> places;
        QSet<MenuItemRef> items;
        for (const CommandDefinition &definition : commandCatalog()) {
            const QString name = menuItemName(definition.item());
            // Each definition must be the one its own id finds, which also makes ids unique across
            // the catalog.
            QCOMPARE(findCommand(definition.id), &definition);
            // count is how many consecutive items one definition covers; every one of them must be
            // new and must find this definition.
            for (int k = 0; k < definition.count; ++k) {
                QVERIFY2(!items.contains(definition.item(k)), qPrintable(name));
                items.insert(definition.item(k));
                QCOMPARE(findCommand(definition.item(k)), &definition);
            }
            // An empty key, or one that is only shown, binds nothing, so such keys may repeat.
            if (*definition.key && definition.keyUse != KeyUse::Shown) {
                QVERIFY2(!keys.contains(QLatin1String(definition.key)), definition.key);
                keys.insert(QLatin1String(definition.key));
            }
            // A negative toolbar value means the command has no toolbar place.
            if (definition.toolbar >= 0) {
                QVERIFY2(!places.contains(definition.toolbar), qPrintable(name));
                places.insert(definition.toolbar);
            }
        }
        // The separator slot of the speech menu belongs to no command.
        QCOMPARE(findCommand({ Menu::TTS, SpeechSeparatorIndex }), nullptr);
    }
};

DRAVIK_TEST_MAIN_CORE(TestCommandCatalog)
#include "tst_commandcatalog.moc"
