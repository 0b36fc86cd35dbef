/*
 * Checks the text codec layer against fixed byte examples and against ICU as a reference decoder.
 * Each data-driven slot pairs a _data table with a slot that fetches its columns. detection passes
 * decodeText the bytes, a flag for files without a signature and an ANSI code page, then compares
 * the coding number and text it returns. encodeExamples runs encodeText with code page 1252 the
 * other way, and roundTrip chains encoding and decoding. The UTF-8 and UTF-7 slots compare
 * decodeUtf8 and decodeUtf7 with icuDecode, and codingNames checks that menu positions, coding
 * numbers and names map to each other both ways.
 */
#include "testmain.h"

#include "text/coding.h"
#include "text/textcodec.h"
#include "text/unicodecodecs.h"

#include <unicode/ucnv.h>

#include <QRandomGenerator>

using namespace Dravik::Text;

namespace {

// Appends raw UTF-16 code units one at a time, so expected texts can hold unpaired surrogates as
// well as pairs; for example { 0xD83D, 0xDE00 } gives the two units of U+1F600.
QString units(std::initializer_list<char16_t> list)
{
    QString s;
    for (char16_t u : list)
        s.append(QChar(u));
    return s;
}

// The reference decoder: ICU's own converter with its default substitution.
QString icuDecode(const char *converter, const QByteArray &bytes)
{
    UErrorCode err = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open(converter, &err);
    // The buffer holds two units per input byte plus four, so 10 bytes get room for 24 units.
    QString out(bytes.size() * 2 + 4, Qt::Uninitialized);
    const int32_t n = ucnv_toUChars(cnv, reinterpret_cast<UChar *>(out.data()), int32_t(out.size()),
        bytes.constData(), int32_t(bytes.size()), &err);
    ucnv_close(cnv);
    // On any ICU error, including a buffer that is too small, the result is empty, so a comparison
    // with non-empty expected text fails instead of matching partial output.
    out.truncate(U_SUCCESS(err) ? n : 0);
    return out;
}

} // namespace

// QtTest runs each private slot. A slot with a _data partner runs once per row added there, and
// QFETCH reads that row's columns by name.
class TestTextCodec : public QObject
{
    Q_OBJECT

private slots:
    void detection_data();
    void detection();
    void looksLikeUtf8Limits();
    void encodeExamples_data();
    void encodeExamples();
    void roundTrip_data();
    void roundTrip();
    void utf8Malformed_data();
    void utf8Malformed();
    void utf8AgreesWithIcuOnRandomBytes();
    void utf7AgreesWithIcu();
    void codingNames();
};

void TestTextCodec::detection_data()
{
    // ifNoBom is decodeText's second argument. In these rows 1 turns on the UTF-8 check for
    // unsigned files, and 0 or 2 read such files as ANSI. coding is the expected result: 0 for the
    // ANSI code page, 1 for UTF-8 without a signature, otherwise the coding the signature names.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("ifNoBom");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<int>("coding");
    QTest::addColumn<QString>("text");

    const QByteArray a2048(2048, 'a');
    // Empty input is reported as ANSI, coding 0, with empty text.
    QTest::newRow("empty") << QByteArray() << 1 << 1252 << 0 << QString();
    QTest::newRow("utf-32be") << QByteArray("\x00\x00\xFE\xFF\x00\x00\x00\x41", 8) << 1 << 1252 << 12001
                              << QStringLiteral("A");
    // The UTF-32LE signature starts with the same two bytes as the UTF-16LE one, so the four-byte
    // form has to win here; the result is 12000, not 1200.
    QTest::newRow("utf-32le before utf-16le") << QByteArray("\xFF\xFE\x00\x00\xE9\x00\x00\x00", 8) << 1
                                              << 1252 << 12000 << QString::fromUtf16(u"\u00E9");
    // A file of nothing but a signature is an empty text in that coding.
    QTest::newRow("utf-32le signature alone")
        << QByteArray("\xFF\xFE\x00\x00", 4) << 1 << 1252 << 12000 << QString();
    QTest::newRow("utf-32be signature alone")
        << QByteArray("\x00\x00\xFE\xFF", 4) << 1 << 1252 << 12001 << QString();
    QTest::newRow("utf-16be signature alone") << QByteArray("\xFE\xFF", 2) << 1 << 1252 << 1201 << QString();
    QTest::newRow("utf-16be") << QByteArray("\xFE\xFF\x00\x41\x00\xE9", 6) << 1 << 1252 << 1201
                              << QString::fromUtf16(u"A\u00E9");
    QTest::newRow("utf-16le") << QByteArray("\xFF\xFE\x41\x00", 4) << 1 << 1252 << 1200
                              << QStringLiteral("A");
    // A last byte that cannot make a whole UTF-16 unit is read as U+FFFD, not dropped.
    QTest::newRow("utf-16le odd last byte")
        << QByteArray("\xFF\xFE\x41\x00\x42", 5) << 1 << 1252 << 1200 << QString::fromUtf16(u"A\uFFFD");
    QTest::newRow("utf-16le signature alone") << QByteArray("\xFF\xFE", 2) << 1 << 1252 << 1200 << QString();
    QTest::newRow("utf-8 signature") << QByteArray("\xEF\xBB\xBF\x41\xC3\xA9") << 1 << 1252 << 65001
                                     << QString::fromUtf16(u"A\u00E9");
    QTest::newRow("utf-8 signature alone, test on")
        << QByteArray("\xEF\xBB\xBF") << 1 << 1252 << 65001 << QString();
    // A signature is honoured even when the unsigned UTF-8 check is off.
    QTest::newRow("utf-8 signature alone, test off")
        << QByteArray("\xEF\xBB\xBF") << 0 << 1252 << 65001 << QString();
    QTest::newRow("utf-7 signature") << QByteArray("+/v8-Hi +AOk-") << 1 << 1252 << 65000
                                     << QString::fromUtf16(u"Hi \u00E9");
    // The UTF-7 signature counts only with its closing dash. Without it the bytes fall back to
    // ANSI and the signature characters stay in the text.
    QTest::newRow("utf-7 signature without dash")
        << QByteArray("+/v8abc") << 1 << 1252 << 0 << QStringLiteral("+/v8abc");
    QTest::newRow("utf-7 signature alone") << QByteArray("+/v8-") << 1 << 1252 << 65000 << QString();
    QTest::newRow("utf-7 other signature form")
        << QByteArray("+/v9abc") << 1 << 1252 << 0 << QStringLiteral("+/v9abc");
    QTest::newRow("utf-8 without signature")
        << QByteArray("caf\xC3\xA9") << 1 << 1252 << 1 << QString::fromUtf16(u"caf\u00E9");
    // With the check off, each UTF-8 byte is decoded through code page 1252 on its own, so é comes
    // out as two characters.
    QTest::newRow("utf-8 without signature, test off")
        << QByteArray("caf\xC3\xA9") << 0 << 1252 << 0 << QString::fromUtf16(u"caf\u00C3\u00A9");
    QTest::newRow("test value 2 means ansi")
        << QByteArray("caf\xC3\xA9") << 2 << 1252 << 0 << QString::fromUtf16(u"caf\u00C3\u00A9");
    // One valid sequence is not enough: a lone continuation byte later in the file refutes UTF-8
    // for the whole file.
    QTest::newRow("stray continuation after a sequence")
        << QByteArray("\xC3\xA9 \xA9") << 1 << 1252 << 0 << QString::fromUtf16(u"\u00C3\u00A9 \u00A9");
    // Pure ASCII has no multi-byte sequence to confirm UTF-8, so it is reported as ANSI.
    QTest::newRow("ascii is ansi") << QByteArray("hello") << 1 << 1252 << 0 << QStringLiteral("hello");
    // An ASCII sample decides nothing: the whole file is checked, and valid
    // UTF-8 with a sequence in it is UTF-8, wherever the first one stands.
    QTest::newRow("first non-ascii past 2048 bytes")
        << a2048 + "\xC3\xA9" << 1 << 1252 << 1 << QString::fromLatin1(a2048) + QString::fromUtf16(u"\u00E9");
    QTest::newRow("late music note and quote")
        << a2048 + "\xE2\x99\xAA It\xE2\x80\x99s" << 1 << 1252 << 1
        << QString::fromLatin1(a2048) + QString::fromUtf16(u"\u266A It\u2019s");
    QTest::newRow("late emoji") << a2048 + "\xF0\x9F\x98\x80" << 1 << 1252 << 1
                                << QString::fromLatin1(a2048) + QString::fromUtf16(u"\U0001F600");
    // 2046 letters plus a three-byte sequence cross the 2048-byte mark. The whole file is still
    // checked and is UTF-8.
    QTest::newRow("sequence cut by the window, whole file utf-8") << QByteArray(2046, 'a')
            + "\xE2\x82\xAC" << 1 << 1252 << 1 << QString(2046, u'a') + QString::fromUtf16(u"\u20AC");
    // The late rows show that any invalid byte past 2048 still refutes UTF-8, whether it is
    // Latin-1, a stray byte, an overlong form, a surrogate or a cut sequence.
    QTest::newRow("late latin-1 stays ansi")
        << a2048 + "caf\xE9 ol\xE9" << 1 << 1252 << 0
        << QString::fromLatin1(a2048) + QString::fromUtf16(u"caf\u00E9 ol\u00E9");
    QTest::newRow("late sequence, then a stray byte")
        << a2048 + "\xC3\xA9 \xE9" << 1 << 1252 << 0
        << QString::fromLatin1(a2048) + QString::fromUtf16(u"\u00C3\u00A9 \u00E9");
    QTest::newRow("late overlong form") << a2048 + "\xC0\xAF" << 1 << 1252 << 0
                                        << QString::fromLatin1(a2048) + QString::fromUtf16(u"\u00C0\u00AF");
    // As ANSI the bytes decode through 1252, where 0x80 is the euro sign.
    QTest::newRow("late surrogate") << a2048 + "\xED\xA0\x80" << 1 << 1252 << 0
                                    << QString::fromLatin1(a2048) + QString::fromUtf16(u"\u00ED\u00A0\u20AC");
    QTest::newRow("late sequence cut at the end")
        << a2048 + "\xE2\x82" << 1 << 1252 << 0
        << QString::fromLatin1(a2048) + QString::fromUtf16(u"\u00E2\u201A");
    QTest::newRow("late utf-8, test off") << a2048 + "\xC3\xA9" << 0 << 1252 << 0
                                          << QString::fromLatin1(a2048) + QString::fromUtf16(u"\u00C3\u00A9");
    QTest::newRow("long pure ascii stays ansi")
        << a2048 + a2048 << 1 << 1252 << 0 << QString::fromLatin1(a2048 + a2048);
    // A valid sequence at the start plus one crossing the 2048 mark: both agree, so the file is
    // UTF-8.
    QTest::newRow("sequence before the cut decides")
        << QByteArray("\xC3\xA9") + QByteArray(2044, 'a') + "\xE2\x82\xAC" << 1 << 1252 << 1
        << QString::fromUtf16(u"\u00E9") + QString(2044, u'a') + QString::fromUtf16(u"\u20AC");
    // As the row name says, the FE byte neither confirms nor refutes UTF-8. The valid sequence
    // decides, and FE itself decodes as U+FFFD.
    QTest::newRow("FE and FF neither confirm nor refute")
        << QByteArray("\xFE\xC3\xA9") << 1 << 1252 << 1 << QString::fromUtf16(u"\uFFFD\u00E9");
    QTest::newRow("ansi code page 1251")
        << QByteArray("\xCF\xF0\xE8") << 1 << 1251 << 0 << QString::fromUtf16(u"\u041F\u0440\u0438");
    // A multi-byte ANSI code page: one ASCII letter followed by two double-byte characters.
    QTest::newRow("ansi code page 932")
        << QByteArray("a\x93\xfa\x96\x7b") << 1 << 932 << 0 << QString::fromUtf16(u"a\u65E5\u672C");
    // UTF-32 code points above FFFF come out as surrogate pairs in the text.
    QTest::newRow("utf-32le pair") << QByteArray("\xFF\xFE\x00\x00\x00\xF6\x01\x00", 8) << 1 << 1252 << 12000
                                   << units({ 0xD83D, 0xDE00 });
    QTest::newRow("utf-32be pair") << QByteArray("\x00\x00\xFE\xFF\x00\x01\xF6\x00", 8) << 1 << 1252 << 12001
                                   << units({ 0xD83D, 0xDE00 });
    QTest::newRow("utf-32 FFFF") << QByteArray("\xFF\xFE\x00\x00\xFF\xFF\x00\x00", 8) << 1 << 1252 << 12000
                                 << units({ 0xFFFF });
    QTest::newRow("utf-32 10FFFF") << QByteArray("\xFF\xFE\x00\x00\xFF\xFF\x10\x00", 8) << 1 << 1252 << 12000
                                   << units({ 0xDBFF, 0xDFFF });
    // A unit of 110000 lies past the Unicode range. It is dropped with no replacement character,
    // and the A after it is kept.
    QTest::newRow("utf-32 110000 dropped") << QByteArray("\xFF\xFE\x00\x00\x00\x00\x11\x00\x41\x00\x00\x00",
        12) << 1 << 1252 << 12000 << QStringLiteral("A");
    // The highest byte of a big-endian unit is ignored, so 7F000041 still reads as A.
    QTest::newRow("utf-32 top byte not examined")
        << QByteArray("\x00\x00\xFE\xFF\x7F\x00\x00\x41", 8) << 1 << 1252 << 12001 << QStringLiteral("A");
    // Nine content bytes are two whole units plus one byte. The leftover byte is dropped, whereas
    // the UTF-16LE row turns its leftover into U+FFFD.
    QTest::newRow("utf-32 nine content bytes")
        << QByteArray("\xFF\xFE\x00\x00\x41\x00\x00\x00\x42\x00\x00\x00\x43", 13) << 1 << 1252 << 12000
        << QStringLiteral("AB");
    // Long enough for the vector paths, with a character outside the basic plane in the middle.
    QByteArray longUtf32("\xFF\xFE\x00\x00", 4);
    QString longText;
    // Builds 40 units, 160 content bytes. Index 21 is U+1F600, which becomes a pair in the text,
    // and index 30 is a lone 0xD800 kept as one unit. The rest cycle through a to z.
    for (int i = 0; i < 40; ++i) {
        const char32_t cp = i == 21 ? 0x1F600 : (i == 30 ? 0xD800 : U'a' + char32_t(i % 26));
        // Bytes are written low to high and then a zero byte; cp >> 16 fits one byte because cp is
        // at most 0x1F600.
        longUtf32.append(char(cp & 0xFF)).append(char((cp >> 8) & 0xFF)).append(char(cp >> 16)).append('\0');
        longText += cp == 0x1F600 ? units({ 0xD83D, 0xDE00 }) : QString(QChar(char16_t(cp)));
    }
    QTest::newRow("utf-32le long") << longUtf32 << 1 << 1252 << 12000 << longText;
}

void TestTextCodec::detection()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, ifNoBom);
    QFETCH(int, codePage);
    QFETCH(int, coding);
    QFETCH(QString, text);

    const DecodedText decoded = decodeText(bytes, ifNoBom, codePage);
    QCOMPARE(decoded.coding, coding);
    QCOMPARE(decoded.text, text);
}

void TestTextCodec::looksLikeUtf8Limits()
{
    const QByteArray bytes("ab\xC3\xA9");
    // The second argument limits how many bytes are looked at. -1 and 0 look at nothing, so
    // nothing can confirm UTF-8.
    QVERIFY(!looksLikeUtf8(bytes, -1));
    QVERIFY(!looksLikeUtf8(bytes, 0));
    QVERIFY(!looksLikeUtf8(bytes, 3)); // the sequence reaches the window's end
    // A window of 4 covers the whole two-byte sequence at offsets 2 and 3. Any window larger than
    // the data, such as 1000, acts like the full size.
    QVERIFY(looksLikeUtf8(bytes, 4));
    QVERIFY(looksLikeUtf8(bytes, 1000));
    // This check accepts an FC lead with five continuation bytes.
    QVERIFY(looksLikeUtf8(QByteArray("\xFC\x80\x80\x80\x80\x80x"), 7)); // five continuation bytes for FC
    // E2 needs two continuation bytes, and 'x' cuts the sequence after one.
    QVERIFY(!looksLikeUtf8(QByteArray("\xE2\x82x"), 3));
}

void TestTextCodec::encodeExamples_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("coding");
    QTest::addColumn<QByteArray>("bytes");

    const QString ae = QString::fromUtf16(u"A\u00E9");
    // Each Unicode coding except 1 starts with its signature; codings 1 and 0 write bare bytes.
    QTest::newRow("1200") << ae << 1200 << QByteArray("\xFF\xFE\x41\x00\xE9\x00", 6);
    QTest::newRow("1201") << ae << 1201 << QByteArray("\xFE\xFF\x00\x41\x00\xE9", 6);
    QTest::newRow("12000") << ae << 12000
                           << QByteArray("\xFF\xFE\x00\x00\x41\x00\x00\x00\xE9\x00\x00\x00", 12);
    QTest::newRow("12001") << ae << 12001
                           << QByteArray("\x00\x00\xFE\xFF\x00\x00\x00\x41\x00\x00\x00\xE9", 12);
    QTest::newRow("65001") << ae << 65001 << QByteArray("\xEF\xBB\xBF\x41\xC3\xA9");
    QTest::newRow("1") << ae << 1 << QByteArray("\x41\xC3\xA9");
    QTest::newRow("0 in 1252") << ae << 0 << QByteArray("\x41\xE9");
    // In code page 1252 the euro sign is byte 0x80. A character 1252 cannot hold is written as
    // '?'.
    QTest::newRow("0 in 1252, euro and unmappable")
        << QString::fromUtf16(u"\u20AC\u4E2D") << 0 << QByteArray("\x80?");
    QTest::newRow("65000") << ae << 65000 << QByteArray("+/v8-A+AOk-");
    // A literal plus sign in UTF-7 is written as "+-".
    QTest::newRow("65000 plus sign") << QString::fromUtf16(u"1+1") << 65000 << QByteArray("+/v8-1+-1");
    QTest::newRow("12000 pair") << units({ 0xD83D, 0xDE00 }) << 12000
                                << QByteArray("\xFF\xFE\x00\x00\x00\xF6\x01\x00", 8);
    // A lone high surrogate is written as its own unit value D800, and the pair after it is joined
    // into 1F600.
    QTest::newRow("12001 lone high then pair")
        << units({ 0xD800, 0xD83D, 0xDE00 }) << 12001
        << QByteArray("\x00\x00\xFE\xFF\x00\x00\xD8\x00\x00\x01\xF6\x00", 12);
    // A high surrogate at the end of the text has no partner and is kept as DBFF.
    QTest::newRow("12000 high at the end") << units(
        { u'A', 0xDBFF }) << 12000 << QByteArray("\xFF\xFE\x00\x00\x41\x00\x00\x00\xFF\xDB\x00\x00", 12);
    // UTF-8 cannot hold a lone surrogate, so it is written as the three bytes of U+FFFD.
    QTest::newRow("1 lone surrogate") << units({ u'a', 0xDC00, u'b' }) << 1
                                      << QByteArray("a\xEF\xBF\xBD"
                                                    "b");
    // Empty text gives no bytes at all, not even a signature.
    QTest::newRow("empty text") << QString() << 65001 << QByteArray();
    // An unknown coding number gives an empty result.
    QTest::newRow("unknown coding") << QString::fromUtf16(u"x") << 1202 << QByteArray();
}

void TestTextCodec::encodeExamples()
{
    QFETCH(QString, text);
    QFETCH(int, coding);
    QFETCH(QByteArray, bytes);
    QCOMPARE(encodeText(text, coding, 1252), bytes);
}

void TestTextCodec::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("coding");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<int>("expectedCoding");

    // ascii marks samples whose unsigned UTF-8 form reads back as ANSI. loneSurrogates marks
    // samples whose lone units the UTF-8 codings turn into U+FFFD.
    struct Sample
    {
        const char *name;
        QString text;
        bool ascii;
        bool loneSurrogates;
    };
    // Mixes line breaks, tags, Latin, Cyrillic, CJK, a character outside the basic plane and the
    // characters UTF-7 treats specially (+ ~ \), repeated five times.
    const QString mixed = QString::fromUtf16(
        u"1\r\n00:00:01,000 --> 00:00:02,000\r\n<i>Caf\u00E9</i> \u041F\u0440\u0438\u0432\u0435\u0442 "
        u"\u65E5\u672C\u8A9E \U0001F600 +~\\\r\n");
    const QList<Sample> samples = {
        { "ascii", QStringLiteral("Hello, world!\r\n+1 ~ \\ end"), true, false },
        { "mixed", mixed.repeated(5), false, false },
        { "lone surrogates", units({ u'a', 0xDC00, u'b', 0xD800, u'c', 0xD83D }), false, true },
    };
    // Seven codings times three samples give 21 rows, named for example "mixed in 1200", plus the
    // two fixed rows below.
    const QList<int> codings = { 1, 1200, 1201, 12000, 12001, 65000, 65001 };
    for (const Sample &sample : samples) {
        for (int coding : codings) {
            QString expected = sample.text;
            // UTF-8 cannot hold a lone surrogate: it is written as U+FFFD.
            if (sample.loneSurrogates && (coding == 1 || coding == 65001))
                expected = units({ u'a', 0xFFFD, u'b', 0xFFFD, u'c', 0xFFFD });
            // Without signature, pure ASCII reads back as ANSI.
            const int expectedCoding = coding == 1 && sample.ascii ? 0 : coding;
            QTest::addRow("%s in %d", sample.name, coding)
                << sample.text << coding << expected << expectedCoding;
        }
    }
    QTest::newRow("latin in ansi 1252") << QString::fromUtf16(u"Caf\u00E9 \u20AC \u00FF") << 0
                                        << QString::fromUtf16(u"Caf\u00E9 \u20AC \u00FF") << 0;
    // The two characters Ã© written in 1252 are the bytes of a valid UTF-8 é. With the check on
    // they read back as é in coding 1, so this round trip changes the text.
    QTest::newRow("ansi that looks like utf-8")
        << QString::fromUtf16(u"\u00C3\u00A9") << 0 << QString::fromUtf16(u"\u00E9") << 1;
}

void TestTextCodec::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(int, coding);
    QFETCH(QString, expectedText);
    QFETCH(int, expectedCoding);

    // Encodes with code page 1252, then decodes with the unsigned UTF-8 check on.
    const DecodedText decoded = decodeText(encodeText(text, coding, 1252), 1, 1252);
    QCOMPARE(decoded.text, expectedText);
    QCOMPARE(decoded.coding, expectedCoding);
}

void TestTextCodec::utf8Malformed_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // Each byte of an invalid form gets its own U+FFFD, as in ICU.
    QTest::newRow("overlong two bytes") << QByteArray("\xC0\xAF") << QString::fromUtf16(u"\uFFFD\uFFFD");
    QTest::newRow("overlong three bytes")
        << QByteArray("\xE0\x80\xAF") << QString::fromUtf16(u"\uFFFD\uFFFD\uFFFD");
    QTest::newRow("surrogate code point")
        << QByteArray("\xED\xA0\x80x") << QString::fromUtf16(u"\uFFFD\uFFFD\uFFFDx");
    QTest::newRow("beyond 10FFFF") << QByteArray("\xF4\x90\x80\x80")
                                   << QString::fromUtf16(u"\uFFFD\uFFFD\uFFFD\uFFFD");
    // A valid but unfinished prefix at the end becomes a single U+FFFD.
    QTest::newRow("cut at the end") << QByteArray("ab\xE2\x82") << QString::fromUtf16(u"ab\uFFFD");
    // The three-byte prefix cut by 'x' becomes one U+FFFD, and the 'x' is kept.
    QTest::newRow("cut by ascii") << QByteArray("\xF0\x9F\x98x") << QString::fromUtf16(u"\uFFFDx");
    QTest::newRow("four bytes") << QByteArray("\xF0\x9F\x98\x80") << units({ 0xD83D, 0xDE00 });
    // The two-byte sequence starts at offset 15, so it straddles a 16-byte block.
    QTest::newRow("non-ascii at a 16-byte boundary") << QByteArray(15, 'a') + "\xD0\x9F"
            + QByteArray(20, 'b') << QString(15, u'a') + QString::fromUtf16(u"\u041F") + QString(20, u'b');
}

void TestTextCodec::utf8Malformed()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(decodeUtf8(bytes), text);
    // The literal pins the exact output, and ICU confirms that the same result comes from the
    // reference.
    QCOMPARE(decodeUtf8(bytes), icuDecode("UTF-8", bytes));
}

void TestTextCodec::utf8AgreesWithIcuOnRandomBytes()
{
    // Mostly ASCII with bursts of lead and continuation bytes, so the vector
    // path, its exits and every malformed shape get exercised.
    QRandomGenerator random(20261213);
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes;
        // bounded's upper limit is exclusive, so lengths run from 1 to 79 bytes.
        const int length = int(random.bounded(1, 80));
        for (int i = 0; i < length; ++i) {
            const quint32 pick = random.bounded(10);
            // Picks 0 to 5 out of 10, about 60 percent, give printable ASCII 0x20 to 0x7E. The
            // rest give high bytes 0x80 to 0xFF.
            bytes.append(char(pick < 6 ? random.bounded(0x20, 0x7F) : random.bounded(0x80, 0x100)));
        }
        const QString ours = decodeUtf8(bytes);
        const QString icu = icuDecode("UTF-8", bytes);
        // The failure message carries the input as hex, so it can be copied into a fixed row.
        if (ours != icu)
            QFAIL(qPrintable(
                QStringLiteral("differs from ICU on %1").arg(QString::fromLatin1(bytes.toHex(' ')))));
        // Valid text must come back exactly through our encoder.
        QCOMPARE(decodeUtf8(encodeUtf8(ours)), ours);
    }
}

void TestTextCodec::utf7AgreesWithIcu()
{
    const QString text
        = QString::fromUtf16(u"Plain text, then <i>tags</i> & \"quotes\" + plus ~ tilde \\ \u00E9\u00E8 "
                             u"\u041F\u0440\u0438\u0432\u0435\u0442 \u65E5\u672C \U0001F600-after\r\n")
              .repeated(3);
    const QByteArray ours = encodeUtf7(text);
    QCOMPARE(icuDecode("UTF-7", ours), text);
    QCOMPARE(decodeUtf7(ours), text);
    // ICU's own encoding (different choices of direct characters) reads the same.
    UErrorCode err = U_ZERO_ERROR;
    UConverter *cnv = ucnv_open("UTF-7", &err);
    // Six bytes per UTF-16 unit, then cut to the length ICU reports. err is checked after the
    // converter is closed.
    QByteArray icu(text.size() * 6, Qt::Uninitialized);
    icu.truncate(ucnv_fromUChars(cnv, icu.data(), int32_t(icu.size()),
        reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()), &err));
    ucnv_close(cnv);
    QVERIFY(U_SUCCESS(err));
    QCOMPARE(decodeUtf7(icu), text);
    // Damaged input: a byte above 7F and a run cut in the middle of a unit.
    QCOMPARE(decodeUtf7(QByteArray("a\xE9+AO-b")), QString::fromUtf16(u"a\uFFFD\uFFFDb"));
    // A plus sign followed by a character that is not base64 yields U+FFFD, and the '!' is kept.
    QCOMPARE(decodeUtf7(QByteArray("+!")), QString::fromUtf16(u"\uFFFD!"));
}

void TestTextCodec::codingNames()
{
    // Menu items 0 to 7 each map to a coding that maps back to the same item. Both its name and
    // its number parse back to it.
    for (int item = 0; item < 8; ++item) {
        const int id = codingForMenuItem(item);
        QVERIFY(isCoding(id));
        QCOMPARE(menuItemForCoding(id), item);
        QCOMPARE(parseCoding(codingName(id)), std::optional<int>(id));
        QCOMPARE(parseCoding(QString::number(id)), std::optional<int>(id));
    }
    // Item numbers outside 0 to 7 give coding 0.
    QCOMPARE(codingForMenuItem(8), 0);
    QCOMPARE(codingForMenuItem(-1), 0);
    // A coding with no menu item gives -1.
    QCOMPARE(menuItemForCoding(1202), -1);
    QCOMPARE(codingName(65001), QStringLiteral("UTF-8"));
    QCOMPARE(codingName(1), QStringLiteral("UTF-8, without Byte Order Mark"));
    // Parsing accepts lower case and several spellings, with or without dashes or underscores.
    QCOMPARE(parseCoding(u"utf-8"), std::optional<int>(65001));
    QCOMPARE(parseCoding(u"UTF8-NOBOM"), std::optional<int>(1));
    QCOMPARE(parseCoding(u"utf-16le"), std::optional<int>(1200));
    QCOMPARE(parseCoding(u"utf_32_be"), std::optional<int>(12001));
    // A number that is not a known coding does not parse, and neither does an unknown name or an
    // empty string.
    QCOMPARE(parseCoding(u"1202"), std::nullopt);
    QCOMPARE(parseCoding(u"latin-1"), std::nullopt);
    QCOMPARE(parseCoding(u""), std::nullopt);
}

DRAVIK_TEST_MAIN_CORE(TestTextCodec)
#include "tst_textcodec.moc"
