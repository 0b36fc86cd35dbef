/*
 * Tests how the menu-text table and the interface texts are built from a resource reader that
 * answers "R<id>" and can fail for chosen ids. The table must hold MenuTextCount entries in order,
 * each with its own menu item. Data-driven rows pin the item name, caption, shortcut, ellipsis
 * flag and picture id of chosen entries. Further tests cover the item counts of each menu array,
 * shared shortcuts and shown captions, and the valid ranges of tips and messages. They also cover
 * the English copy taken at build time, errors from failed reads that do not stop the build, and
 * reverting changed texts to English.
 */
#include "testmain.h"

#include "localisation/interfacetexts.h"

#include <QSet>

using namespace Dravik;
using namespace Dravik::Localisation;

namespace {

// Resource texts as "R<id>"; the ids in failing cannot be read.
ResourceText resources(QSet<int> failing = {})
{
    // The failing set is captured by value, so the returned reader stays usable after resources()
    // returns.
    return [failing](int id) -> Result<QString> {
        if (failing.contains(id))
            return makeError(Error::NotFound, QStringLiteral("no resource %1").arg(id));
        // Any id not in the failing set gives its text, for example id 1500 gives "R1500".
        return QStringLiteral("R%1").arg(id);
    };
}

} // namespace

class TestInterfaceTexts : public QObject
{
    Q_OBJECT
private slots:
    void tableHas155EntriesInOrder()
    {
        const MenuTextTable table = buildMenuTextTable(resources());
        QCOMPARE(table.size(), MenuTextCount);
        QCOMPARE(table.counter(), MenuTextCount);
        QSet<QString> items;
        for (int i = 0; i < table.size(); ++i) {
            // Each entry's index is its position in the table, and every picture slot starts at 0.
            QCOMPARE(int(table.entry(i).index), i);
            QCOMPARE(table.entry(i).pictureSlot, qint16(0));
            items.insert(menuItemName(table.entry(i).item));
        }
        QCOMPARE(items.size(), MenuTextCount); // every entry has its own item
    }

    void entries_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<bool>("ellipsis");
        QTest::addColumn<QString>("pictureId");
        // An item names a menu and an index inside that menu, so an entry number and its item
        // index differ. For example, entry 1 is item 0 of mnuF.
        QTest::newRow("0") << 0 << "mnuFile"
                           << "File"
                           << "" << false << "";
        QTest::newRow("1") << 1 << "mnuF(0)"
                           << "Open source file"
                           << "Ctrl+O" << true << "201";
        QTest::newRow("6") << 6 << "mnuF(5)"
                           << "Save original text"
                           << "Ctrl+Alt+S" << false << "245";
        // The captions show entry 7 as entry 6's caption followed by " as", and entry 9 likewise
        // after entry 8.
        QTest::newRow("7 takes entry 6's caption") << 7 << "mnuF(6)"
                                                   << "Save original text as"
                                                   << "" << true << "246";
        QTest::newRow("9 takes entry 8's caption") << 9 << "mnuF(8)"
                                                   << "Save translated text as"
                                                   << "" << true << "248";
        QTest::newRow("11") << 11 << "mnuF(10)"
                            << "Exit"
                            << "Ctrl+Q" << false << "206";
        QTest::newRow("22") << 22 << "mnuTagHTML"
                            << "Format Text"
                            << "" << false << "262";
        QTest::newRow("31") << 31 << "mnuClipBoard"
                            << "Translate the clipboard text"
                            << "F9" << false << "239";
        QTest::newRow("43") << 43 << "mnuMultipleDel"
                            << "Deselect selected languages"
                            << "" << false << "251";
        QTest::newRow("48") << 48 << "mnuTTS(3)"
                            << "Record and save to file"
                            << "Ctrl+R" << false << "279";
        // Entry 49 is item 5, not 4, because item 4 of the speech menu is a separator that no
        // entry names.
        QTest::newRow("49 skips the separator") << 49 << "mnuTTS(5)"
                                                << "Save to file while read"
                                                << "" << false << "280";
        QTest::newRow("55") << 55 << "mnuC(0)"
                            << "ANSI"
                            << "" << false << "";
        QTest::newRow("57") << 57 << "mnuC(2)"
                            << "UTF-8, without Byte Order Mark"
                            << "" << false << "";
        QTest::newRow("62") << 62 << "mnuC(7)"
                            << "UTF-32 Little Endian"
                            << "" << false << "";
        QTest::newRow("63") << 63 << "mnuCodeP"
                            << "File codepage"
                            << "" << false << "271";
        // Code-page captions come from resources, so the reader's "R<id>" shows here. Entries 64
        // and 108 read ids 4000 and 4044, one id per code page in entry order.
        QTest::newRow("64 code page 0") << 64 << "mnuCP(0)"
                                        << "R4000"
                                        << "" << false << "";
        QTest::newRow("108 code page 44") << 108 << "mnuCP(44)"
                                          << "R4044"
                                          << "" << false << "";
        QTest::newRow("109") << 109 << "mnuO(0)"
                             << "Open the file with associated program when done"
                             << "" << false << "228";
        QTest::newRow("116") << 116 << "mnuO(7)"
                             << "Use unicode menus"
                             << "Ctrl+M" << false << "235";
        QTest::newRow("128") << 128 << "mnuO(19)"
                             << "Insert a manually edit by section when translating SRT-Files"
                             << "Ctrl+E" << false << "275";
        QTest::newRow("129") << 129 << "mnuO(20)"
                             << "Shut down my computer when all tasks is completed"
                             << "" << false << "236";
        QTest::newRow("131") << 131 << "mnuTol(0)"
                             << "Settings"
                             << "" << true << "100";
        QTest::newRow("141") << 141 << "mnuTol(10)"
                             << "Download Zelmar ActiveX with source code"
                             << "Ctrl+G" << true << "274";
        QTest::newRow("147") << 147 << "mnuH(4)"
                             << "e-mail me"
                             << "Ctrl+E" << true << "225";
        QTest::newRow("150") << 150 << "mnuH(7)"
                             << "About"
                             << "Ctrl+I" << true << "227";
        QTest::newRow("151") << 151 << "mnuPop(0)"
                             << "Show"
                             << "" << true << "237";
        // The trailing blank is part of the expected caption. The picture ids equal those of
        // entries 11 and 150.
        QTest::newRow("152 Exit and a blank") << 152 << "mnuPop(1)"
                                              << "Exit "
                                              << "" << false << "206";
        QTest::newRow("153 About and a blank") << 153 << "mnuPop(2)"
                                               << "About "
                                               << "" << false << "227";
        // Same caption and picture as entry 31, but without its F9 shortcut.
        QTest::newRow("154 clipboard caption") << 154 << "mnuPop(3)"
                                               << "Translate the clipboard text"
                                               << "" << false << "239";
    }

    void entries()
    {
        QFETCH(int, entry);
        QFETCH(QString, item);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        QFETCH(bool, ellipsis);
        QFETCH(QString, pictureId);
        // Built through InterfaceTexts, so the entries are read through its menus() table.
        const InterfaceTexts texts = InterfaceTexts::build(resources());
        const MenuText &e = texts.menus().entry(entry);
        QCOMPARE(menuItemName(e.item), item);
        QCOMPARE(e.caption, caption);
        QCOMPARE(e.shortcut, shortcut);
        QCOMPARE(e.ellipsis, ellipsis);
        QCOMPARE(e.pictureId, pictureId);
    }

    void menuItemCounts_data()
    {
        // count is the size of the menu array; registered is how many distinct indices of it the
        // table's entries use.
        QTest::addColumn<int>("menu");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("registered");
        QTest::newRow("mnuF") << int(Menu::F) << 11 << 11;
        QTest::newRow("mnuE") << int(Menu::E) << 9 << 9;
        QTest::newRow("mnuTag") << int(Menu::Tag) << 6 << 6;
        QTest::newRow("mnuL") << int(Menu::L) << 5 << 5;
        // The speech menu has 9 items but only 8 entries, because its item 4 is a separator.
        QTest::newRow("mnuTTS, item 4 a separator") << int(Menu::TTS) << 9 << 8;
        QTest::newRow("mnuC") << int(Menu::C) << 8 << 8;
        QTest::newRow("mnuCP") << int(Menu::CP) << 45 << 45;
        QTest::newRow("mnuO") << int(Menu::O) << 21 << 21;
        QTest::newRow("mnuTol") << int(Menu::Tol) << 11 << 11;
        QTest::newRow("mnuH") << int(Menu::H) << 8 << 8;
        QTest::newRow("mnuPop") << int(Menu::Pop) << 4 << 4;
        // These three arrays have item counts but no entries in the menu-text table.
        QTest::newRow("mnuP, with the user's language") << int(Menu::P) << 58 << 0;
        QTest::newRow("mnuS") << int(Menu::S) << 57 << 0;
        QTest::newRow("mnuT") << int(Menu::T) << 57 << 0;
    }

    void menuItemCounts()
    {
        QFETCH(int, menu);
        QFETCH(int, count);
        QFETCH(int, registered);
        // Each row's menu must be a menu array before menuItemCount applies to it.
        QVERIFY(isMenuArray(Menu(menu)));
        QCOMPARE(menuItemCount(Menu(menu)), count);
        const MenuTextTable table = buildMenuTextTable(resources());
        QSet<int> indices;
        for (const MenuText &e : table.entries()) {
            if (e.item.menu != Menu(menu))
                continue;
            // Every entry's index must lie in 0..count-1; the set counts a repeated index only
            // once.
            QVERIFY(e.item.index >= 0 && e.item.index < count);
            indices.insert(e.item.index);
        }
        QCOMPARE(int(indices.size()), registered);
        if (Menu(menu) == Menu::TTS)
            QVERIFY(!indices.contains(SpeechSeparatorIndex));
    }

    void shortcutsAndShownCaptions()
    {
        const MenuTextTable table = buildMenuTextTable(resources());
        // Entries are walked in table order, so the list comes out sorted by entry number.
        QList<int> ctrlE;
        for (const MenuText &e : table.entries()) {
            if (e.shortcut == QLatin1String("Ctrl+E"))
                ctrlE.append(e.index);
        }
        // Ctrl+E is held by two entries, 128 and 147, so shortcuts are not unique in the table.
        QCOMPARE(ctrlE, QList<int>({ 128, 147 }));
        // shownCaption appends "... " to a caption whose ellipsis flag is set (entry 1); entry 4
        // shows its caption as it is.
        QCOMPARE(table.entry(1).shownCaption(), QStringLiteral("Open source file... "));
        QCOMPARE(table.entry(4).shownCaption(), QStringLiteral("Start translating"));
        QCOMPARE(table.findEntry({ Menu::H, 7 }), 150);
        // findEntry gives -1 for an item that no entry holds, such as the speech separator.
        QCOMPARE(table.findEntry({ Menu::TTS, 4 }), -1);
    }

    void buildFillsTextsAndTheEnglishCopy()
    {
        const InterfaceTexts texts = InterfaceTexts::build(resources());
        QVERIFY(texts.errors().isEmpty());
        // Tips read ids from 1500 and messages from 3000. Tip 6, message 108 and any negative
        // index give an empty string.
        QCOMPARE(texts.tip(0), QStringLiteral("R1500"));
        QCOMPARE(texts.tip(5), QStringLiteral("R1505"));
        QCOMPARE(texts.tip(6), QString());
        QCOMPARE(texts.message(0), QStringLiteral("R3000"));
        QCOMPARE(texts.message(107), QStringLiteral("R3107"));
        QCOMPARE(texts.message(108), QString());
        QCOMPARE(texts.message(-1), QString());
        // The English copy holds the built captions in entry order, next to the message texts and
        // tips.
        for (int i = 0; i < MenuTextCount; ++i)
            QCOMPARE(texts.english().menus[std::size_t(i)], texts.menus().entry(i).caption);
        QCOMPARE(texts.english().text[37], QStringLiteral("R3037"));
        QCOMPARE(texts.english().tip[2], QStringLiteral("R1502"));
    }

    void failedStepsAreReportedAndSkipped()
    {
        // One read fails in each range: tip 3, message 5 and code-page entry 10.
        const InterfaceTexts texts = InterfaceTexts::build(resources({ 1503, 3005, 4010 }));
        // Each failed read adds one error starting "ErrInitLng: ", and the build carries on.
        QCOMPARE(texts.errors().size(), 3);
        for (const QString &error : texts.errors())
            QVERIFY2(error.startsWith(QLatin1String("ErrInitLng: ")), qPrintable(error));
        // A failed slot stays empty while its neighbours are still filled.
        QCOMPARE(texts.tip(3), QString());
        QCOMPARE(texts.tip(4), QStringLiteral("R1504"));
        QCOMPARE(texts.message(5), QString());
        QCOMPARE(texts.message(6), QStringLiteral("R3006"));
        QCOMPARE(texts.menus().entry(FirstCodePageEntry + 10).caption, QString());
        QCOMPARE(texts.menus().entry(FirstCodePageEntry + 11).caption, QStringLiteral("R4011"));
        // The table keeps its full size even when some captions failed.
        QCOMPARE(texts.menus().size(), MenuTextCount);
    }

    void revertToEnglishRestoresAllThree()
    {
        InterfaceTexts texts = InterfaceTexts::build(resources());
        // A message, a tip and a menu caption are all changed away from English.
        texts.setMessage(37, QString::fromUtf8("Fehler"));
        texts.setTip(0, QStringLiteral("Tipp"));
        texts.menus().entry(1).caption = QString::fromUtf8("Quelldatei öffnen");
        // The entry caption and the item caption are stored apart, so both are set; the English
        // copy stays unchanged.
        texts.menus().setItemCaption(texts.menus().entry(1).item, QString::fromUtf8("Quelldatei öffnen"));
        QCOMPARE(texts.english().menus[1], QStringLiteral("Open source file"));
        // revertToEnglish restores messages, tips, entry captions and item captions from the
        // English copy, and leaves shortcuts as they were.
        texts.revertToEnglish();
        QCOMPARE(texts.message(37), QStringLiteral("R3037"));
        QCOMPARE(texts.tip(0), QStringLiteral("R1500"));
        QCOMPARE(texts.menus().entry(1).caption, QStringLiteral("Open source file"));
        QCOMPARE(texts.menus().itemCaption({ Menu::F, 0 }), QStringLiteral("Open source file"));
        QCOMPARE(texts.menus().entry(1).shortcut, QStringLiteral("Ctrl+O"));
    }
};

DRAVIK_TEST_MAIN_CORE(TestInterfaceTexts)
#include "tst_interfacetexts.moc"
