/*
 * Tests CaptionCatalog, which looks up translated captions in gettext mo and Qt qm catalogs that
 * this file builds byte by byte. The lookups rows query one catalog loaded first with an mo file,
 * then with a qm file, and show how access keys, case, dots, contexts and plurals are matched.
 * Damaged files must be refused. applyCaptionCatalog must overwrite machine-translated texts with
 * catalog captions and count them, and loadCaptionCatalog is tried on system catalogs, skipping
 * when none exist.
 */
#include "testmain.h"

#include "localisation/captioncatalog.h"
#include "localisation/languagefile.h"

#include <QtEndian>

using namespace Dravik;
using namespace Dravik::Localisation;

namespace {

using Messages = QList<QPair<QByteArray, QByteArray>>;

// A gettext catalog of the messages (little-endian, as msgfmt writes it here).
QByteArray moFile(const Messages &messages)
{
    // Appends v as four little-endian bytes, the byte order used by every word of this mo file.
    const auto u32 = [](QByteArray &out, quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    const quint32 n = quint32(messages.size());
    // The header is seven words, 28 bytes, and each table has n eight-byte entries of length and
    // offset. So translations start at 28 + 8n and string data at 28 + 16n; for two messages that
    // gives 28, 44 and 60.
    const quint32 originals = 28;
    const quint32 translations = originals + 8 * n;
    quint32 data = translations + 8 * n;
    QByteArray head, tables, strings;
    // The header words are the magic, a zero revision, the count (bytes 8 to 11), the two table
    // offsets (the first at byte 12) and two zero hash-table words.
    u32(head, 0x950412DE);
    u32(head, 0);
    u32(head, n);
    u32(head, originals);
    u32(head, translations);
    u32(head, 0);
    u32(head, 0);
    QByteArray originalTable, translationTable;
    // All originals come first, then all translations, so the string offsets follow table order.
    // Each length leaves out the NUL appended after its string.
    for (const bool original : { true, false }) {
        for (const auto &[id, text] : messages) {
            const QByteArray &s = original ? id : text;
            u32(original ? originalTable : translationTable, quint32(s.size()));
            u32(original ? originalTable : translationTable, data + quint32(strings.size()));
            strings += s + '\0';
        }
    }
    return head + originalTable + translationTable + strings;
}

// A Qt catalog of the messages: a messages section of tagged fields.
QByteArray qmFile(const QList<QPair<QByteArray, QString>> &messages)
{
    const auto u32 = [](QByteArray &out, quint32 v) {
        char b[4];
        qToBigEndian(v, b);
        out.append(b, 4);
    };
    QByteArray section;
    for (const auto &[source, translation] : messages) {
        section += char(3);
        // The translation is big-endian UTF-16, so its length field holds twice its character
        // count.
        u32(section, quint32(translation.size() * 2));
        for (const QChar c : translation) {
            char b[2];
            qToBigEndian(c.unicode(), b);
            section.append(b, 2);
        }
        section += char(7);
        u32(section, 10);
        // The context's length, 10, counts its trailing NUL.
        section.append("QLineEdit\0", 10);
        section += char(6);
        u32(section, quint32(source.size()));
        section += source;
        section += char(1);
    }
    // A 16-byte header is followed by one tagged section holding its big-endian length and then
    // the message fields.
    QByteArray file = QByteArray::fromHex("3CB86418CAEF9C95CD211CBF60A1BDDD");
    file += char(0x69);
    u32(file, quint32(section.size()));
    return file + section;
}

} // namespace

class TestCaptionCatalog : public QObject
{
    Q_OBJECT

private slots:
    void lookups_data()
    {
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("expected"); // "-" for none
        // The & access key is dropped from both the query and the catalog entry before the two are
        // compared.
        QTest::newRow("access key on both sides") << "File"
                                                  << "Archivo";
        QTest::newRow("case does not count") << "FILE"
                                             << "Archivo";
        QTest::newRow("a mark inside a word") << "Find Next"
                                              << "Buscar siguiente";
        // The catalog's trailing dots are ignored in the match; when the query has its own dots,
        // as in the next row, they stay in the answer.
        QTest::newRow("dots in the catalog only") << "Save as"
                                                  << "Guardar como";
        QTest::newRow("the caption's own dots stay") << "Find..."
                                                     << "Buscar...";
        // "&Bold" has both a context entry and a plain one, and the plain one is used.
        QTest::newRow("context: the plain message wins") << "Bold"
                                                         << "Negrita";
        QTest::newRow("a context-only message") << "Italic"
                                                << "Cursiva";
        QTest::newRow("plural: the singular form") << "File Deleted"
                                                   << "Archivo borrado";
        QTest::newRow("&& is a literal ampersand") << "Search && Replace"
                                                   << "Buscar & Reemplazar";
        QTest::newRow("from the Qt catalog") << "Paste"
                                             << "Pegar";
        // "&Copy" is in both catalogs; the mo file was added first, so its caption wins over the
        // qm's.
        QTest::newRow("the first catalog wins") << "Copy"
                                                << "Copiar";
        // A message with a %1 placeholder is not returned, though the catalog holds it.
        QTest::newRow("placeholders are no captions") << "Delete %1"
                                                      << "-";
        QTest::newRow("unknown") << "Translate the clipboard text"
                                 << "-";
    }

    void lookups()
    {
        QFETCH(QString, english);
        QFETCH(QString, expected);
        CaptionCatalog catalog;
        // \x04 joins a context to a message. The plural entry gets explicit sizes (12 + 1 + 13 =
        // 26 and 15 + 1 + 17 = 33) so that the NUL between singular and plural is kept.
        QVERIFY(catalog.addMo(moFile({
            { "", "Content-Type: text/plain; charset=UTF-8\n" },
            { "&File", "&Archivo" },
            { "Find &Next", "Buscar siguie&nte" },
            { "Save &As...", "Gu&ardar como..." },
            { "&Find...", "&Buscar..." },
            { "@action boldify\x04&Bold", "&Grueso" },
            { "&Bold", "&Negrita" },
            { "@action italicize\x04&Italic", "&Cursiva" },
            { QByteArray("File Deleted\0Files Deleted", 26),
                QByteArray("Archivo borrado\0Archivos borrados", 33) },
            { "Search && Replace", "Buscar && Reemplazar" },
            { "Delete %1", "Borrar %1" },
            { "&Copy", "&Copiar" },
        })));
        QVERIFY(catalog.addQm(
            qmFile({ { "&Paste", QStringLiteral("&Pegar") }, { "&Copy", QStringLiteral("C&opia") } })));
        const std::optional<QString> found = catalog.translate(english);
        QCOMPARE(found.value_or(QStringLiteral("-")), expected);
    }

    // Damaged catalogs are refused without reading outside their bytes.
    void damagedCatalogs_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("qm");
        const QByteArray mo = moFile({ { "&File", "&Archivo" }, { "&Edit", "&Editar" } });
        QTest::newRow("mo: too short") << mo.left(10) << false;
        QTest::newRow("mo: wrong magic") << QByteArray(40, 'x') << false;
        QTest::newRow("mo: tables cut off") << mo.left(40) << false;
        QByteArray far = mo;
        // Byte 12 holds the original-table offset, here pushed far past the file's end.
        qToLittleEndian<quint32>(0x7FFFFFF0, far.data() + 12);
        QTest::newRow("mo: table offset past the end") << far << false;
        QByteArray count = mo;
        // Byte 8 holds the message count, far more entries than the bytes could hold.
        qToLittleEndian<quint32>(0xFFFFFFFF, count.data() + 8);
        QTest::newRow("mo: huge count") << count << false;
        const QByteArray qm = qmFile({ { "&File", QStringLiteral("&Archivo") } });
        // Cutting 3 bytes leaves the declared section length longer than the bytes that remain.
        QTest::newRow("qm: section longer than the file") << qm.left(qm.size() - 3) << true;
        QByteArray badTag = qm;
        // Byte 21 is the section's first field tag: it follows the 16-byte header, the section tag
        // and the four-byte length.
        badTag[16 + 5] = char(0x55);
        QTest::newRow("qm: unknown field") << badTag << true;
    }

    void damagedCatalogs()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, qm);
        CaptionCatalog catalog;
        QVERIFY(!(qm ? catalog.addQm(bytes) : catalog.addMo(bytes)));
    }

    // A machine translation's texts take the catalog's captions and count them.
    void machineTranslationTakesCatalogCaptions()
    {
        const InterfaceTexts built
            = InterfaceTexts::build([](int id) -> Result<QString> { return QStringLiteral("R%1").arg(id); });
        const LanguageTexts english
            = englishLanguageTexts(built.english(), { QStringLiteral("Cancel") }, {}, {});
        LanguageTexts translated = english;
        // Stands for a machine translation of the first menu; the catalog's "Archivo" replaces it,
        // with the access key removed.
        translated.menus[0] = QStringLiteral("Lima");
        CaptionCatalog catalog;
        QVERIFY(catalog.addMo(
            moFile({ { "&File", "&Archivo" }, { "&Paste", "&Pegar" }, { "Cancel", "Cancelar" } })));
        const CatalogUse use = applyCaptionCatalog(english, translated, catalog);
        QCOMPARE(translated.menus[0], QStringLiteral("Archivo"));
        QCOMPARE(translated.uiTexts.at(0), QStringLiteral("Cancelar"));
        QCOMPARE(use.menus, 2);
        QCOMPARE(use.texts, 3);
    }

    // The catalogs Debian installs for Spanish give the captions a native
    // speaker expects (setup installs them; without them this is skipped).
    void installedSpanishCatalogs()
    {
        const CaptionCatalog catalog = loadCaptionCatalog(QStringLiteral("es"));
        if (catalog.isEmpty())
            QSKIP("No Spanish message catalogs are installed (scripts/setup.sh installs them).");
        const QList<QPair<const char *, const char *>> expected { { "File", "Archivo" }, { "Edit", "Editar" },
            { "Undo", "Deshacer" }, { "Cut", "Cortar" }, { "Copy", "Copiar" }, { "Paste", "Pegar" },
            { "Find", "Buscar" }, { "Bold", "Negrita" }, { "Italic", "Cursiva" }, { "Help", "Ayuda" } };
        for (const auto &[en, es] : expected)
            QCOMPARE(catalog.translate(QString::fromLatin1(en)).value_or(QString()), QString::fromUtf8(es));
        // A region falls back to its language; English has no catalog.
        QVERIFY(!loadCaptionCatalog(QStringLiteral("es-MX")).isEmpty());
        QVERIFY(loadCaptionCatalog(QStringLiteral("en")).isEmpty());
    }
};

DRAVIK_TEST_MAIN_CORE(TestCaptionCatalog)
#include "tst_captioncatalog.moc"
