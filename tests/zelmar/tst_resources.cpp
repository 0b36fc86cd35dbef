/*
 * Checks the resources the component ships (language records, flags, text tables, menu pictures
 * and sounds) and the TextFormat helpers. Resources are fetched by number or name through
 * LoadResText, LoadResPicture and LoadResBytes. An id just past each table must give nothing, so
 * both ends of every table are pinned. Pictures and sounds are checked by their file headers, not
 * by decoding them.
 */
#include "testmain.h"

#include "engine/resourcestore.h"
#include "engine/textformat.h"
#include "engine/zelmartranslator.h"

#include <QSet>

using namespace Dravik::Zelmar;

namespace {

bool isPng(const QByteArray &bytes)
{
    // Matches the fixed PNG signature at the start of the bytes.
    return bytes.startsWith("\x89PNG\r\n\x1a\n");
}

// The PNG's width and height from its IHDR chunk.
QSize pngSize(const QByteArray &bytes)
{
    // Width and height sit at bytes 16 to 23, after the signature and the IHDR chunk's length and
    // type; shorter data gives an invalid size.
    if (bytes.size() < 24)
        return {};
    // Reads four bytes as a big-endian number, as PNG stores them; each byte is cast to uchar
    // first so that a byte of 0x80 or more does not sign-extend.
    const auto be = [&](int at) {
        return (uchar(bytes[at]) << 24) | (uchar(bytes[at + 1]) << 16) | (uchar(bytes[at + 2]) << 8)
            | uchar(bytes[at + 3]);
    };
    return QSize(be(16), be(20));
}

} // namespace

class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void languageRecords()
    {
        ZelmarTranslator translator;
        QList<LanguageRecord> offered;
        QSet<QString> codes;
        // Records 1 to 107 make up the whole language list, offered or not; each has six fields
        // split by five semicolons and a code not seen before.
        for (int id = 1; id <= 107; ++id) {
            const QString text = translator.LoadResText(id);
            QCOMPARE(text.count(QLatin1Char(';')), 5);
            const LanguageRecord record = ResourceStore::parseLanguageRecord(text);
            QVERIFY2(!record.englishName.isEmpty() && !record.code.isEmpty(), qPrintable(text));
            QVERIFY2(!codes.contains(record.code), qPrintable(record.code));
            codes.insert(record.code);
            // A hidden value of -1 keeps a language off the offered list, the same rule that
            // tst_languagereach applies.
            if (record.hidden != -1)
                offered.append(record);
        }
        // 108 is past the last record.
        QVERIFY(translator.LoadResText(108).isEmpty());
        QCOMPARE(offered.size(), 57);
        // Offered languages keep record order: English at position 14 and Spanish at 49.
        QCOMPARE(offered.at(14).code, QStringLiteral("en"));
        QCOMPARE(offered.at(49).code, QStringLiteral("es"));
        for (int position = 0; position < offered.size(); ++position) {
            // Flag ids run from 101 in offered order, so position p has flag 101 + p, each a 16 by
            // 11 PNG.
            QCOMPARE(offered.at(position).flagPictureId, 101 + position);
            const QByteArray flag = translator.LoadResPicture(offered.at(position).flagPictureId);
            QVERIFY2(isPng(flag), qPrintable(offered.at(position).englishName));
            QCOMPARE(pngSize(flag), QSize(16, 11));
        }
    }

    void rightToLeft_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("rtl");
        QTest::newRow("ar") << "ar" << true;
        QTest::newRow("he") << "he" << true;
        // Codes match in any case.
        QTest::newRow("fa upper case") << "FA" << true;
        // ur counts as right-to-left even though it is not offered.
        QTest::newRow("ur, not offered") << "ur" << true;
        QTest::newRow("en") << "en" << false;
        QTest::newRow("unknown") << "xx" << false;
    }
    void rightToLeft()
    {
        QFETCH(QString, code);
        QFETCH(bool, rtl);
        QCOMPARE(ZelmarTranslator().IsRightToLeft(code), rtl);
    }

    void textTables()
    {
        ZelmarTranslator translator;
        QList<int> missing;
        // Inclusive id ranges; every id inside must give non-blank text, and the id after each
        // range (1506, 3108, 4045) must give nothing. The last range holds the single id 5000.
        const QList<QPair<int, int>> ranges
            = { { 1500, 1505 }, { 3000, 3107 }, { 4000, 4044 }, { 5000, 5000 } };
        for (const auto &[first, last] : ranges) {
            for (int id = first; id <= last; ++id) {
                if (translator.LoadResText(id).trimmed().isEmpty())
                    missing << id;
            }
        }
        QCOMPARE(missing, QList<int>());
        QVERIFY(translator.LoadResText(1506).isEmpty());
        QVERIFY(translator.LoadResText(3108).isEmpty());
        QVERIFY(translator.LoadResText(4045).isEmpty());
    }

    void menuPictures()
    {
        // The picture ids of the menu and toolbar table, and the named pictures.
        QStringList ids = { QStringLiteral("100"), QStringLiteral("SKIN"), QStringLiteral("SEPARATOR"),
            QStringLiteral("MENUBG"), QStringLiteral("CHECKED") };
        // Menu and toolbar pictures 201 to 290, leaving out 212.
        for (int id = 201; id <= 290; ++id) {
            if (id != 212)
                ids << QString::number(id);
        }
        ZelmarTranslator translator;
        for (const QString &id : ids)
            QVERIFY2(isPng(translator.LoadResPicture(id)), qPrintable(id));
        // Menu pictures are 16 by 16, unlike the 16 by 11 flags.
        QCOMPARE(pngSize(translator.LoadResPicture(QStringLiteral("201"))), QSize(16, 16));
        QVERIFY(translator.LoadResPicture(QStringLiteral("999")).isEmpty());
        // A name that climbs with ../ must give nothing, just as an unknown id does.
        QVERIFY(translator.LoadResPicture(QStringLiteral("../texts")).isEmpty());
    }

    void sounds()
    {
        ZelmarTranslator translator;
        for (const char *name : { "BUSY", "DONEOK", "DONEERR", "SHUTDOWN1", "SHUTDOWN2" }) {
            const QByteArray wav = translator.LoadResBytes(QLatin1String(name), QStringLiteral("WAV"));
            // A RIFF header with WAVE and then the fmt chunk at offset 8.
            QVERIFY2(wav.startsWith("RIFF") && wav.mid(8, 8) == "WAVEfmt ", name);
            // Reads the data size at offset 40, where the plain 44-byte header puts it; the next
            // check confirms that layout, since data size plus 44 must equal the file size.
            const quint32 dataSize = qFromLittleEndian<quint32>(wav.constData() + 40);
            QCOMPARE(qsizetype(dataSize) + 44, wav.size());
            // Short: under half a second of 16-bit mono at 22050 Hz.
            QVERIFY2(dataSize > 1000 && dataSize < 22050, name);
        }
        // Both name and type must match: an unknown name, or a known name under another type,
        // gives nothing.
        QVERIFY(translator.LoadResBytes(QStringLiteral("NOSUCH"), QStringLiteral("WAV")).isEmpty());
        QVERIFY(translator.LoadResBytes(QStringLiteral("BUSY"), QStringLiteral("MP3")).isEmpty());
    }

    void formatting_data()
    {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("expected");
        // Paths must fit the width, 30 here; the file name is kept whole and the middle folders
        // become ...
        QTest::newRow("path fits") << TextFormat::compactPath("/home/a/b.srt", 30) << "/home/a/b.srt";
        QTest::newRow("path shortened, name kept")
            << TextFormat::compactPath("/home/someone/Videos/Series/Season 1/episode.srt", 30)
            << "/home/someone/.../episode.srt";
        // A name too long on its own is cut from the front: the 20 characters are ..., 13 n's and
        // .srt (3 + 13 + 4).
        QTest::newRow("long name") << TextFormat::compactPath("/a/" + QString(40, 'n') + ".srt", 20)
                                   << "..." + QString(13, 'n') + ".srt";
        QTest::newRow("bytes") << TextFormat::formatBytes(512, true) << "512 bytes";
        // Units step by 1024, so 1536 bytes is 1.5 KB.
        QTest::newRow("kilobytes") << TextFormat::formatBytes(1536, true) << "1.5 KB";
        QTest::newRow("megabytes") << TextFormat::formatBytes(25 * 1024 * 1024, false) << "25 MB";
        // 3723000 ms is 1 h 2 min 3 s, shown with hours.
        QTest::newRow("duration") << TextFormat::formatDuration(3723000, true, true) << "01:02:03";
        // 125999 ms is 2 min 5.999 s; the fraction is dropped, not rounded, which gives 02:05.
        QTest::newRow("duration without hours") << TextFormat::formatDuration(125999, false, true) << "02:05";
        // The surrogate pair of U+1F600 is read as one code point, 128512, not as its first UTF-16
        // unit.
        QTest::newRow("char code") << QString::number(TextFormat::charCode(QStringLiteral("\U0001F600x")))
                                   << "128512";
    }
    void formatting()
    {
        QFETCH(QString, result);
        QFETCH(QString, expected);
        QCOMPARE(result, expected);
        // Rows tagged path are also held to the width of 30; the long-name row uses 20, and its
        // expected value already holds it to that.
        if (QByteArray(QTest::currentDataTag()).startsWith("path"))
            QVERIFY(result.size() <= 30);
    }
};

DRAVIK_TEST_MAIN_CORE(TestResources)
#include "tst_resources.moc"
