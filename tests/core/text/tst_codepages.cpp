#include "testmain.h"

#include "text/codepageconverter.h"
#include "text/codepages.h"

#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QThread>

using namespace Dravik::Text;

namespace {

// One character a line: a peer converter that drops what it cannot map
// leaves that line empty, so the output lines up with the input.
QString candidateCharacters(int codePage)
{
    QList<std::pair<char32_t, char32_t>> ranges;
    if (codePage == 10001) {
        // Mac Japanese against Perl's table: letters, kana, kanji and Apple's own bytes.
        ranges = { { U'0', U'9' }, { U'A', U'Z' }, { U'a', U'z' }, { 0x3041, 0x3093 }, { 0x30A1, 0x30F6 },
            { 0x4E00, 0x4FFF }, { 0xFF61, 0xFF9F }, { 0xA0, 0xA0 }, { 0xA9, 0xA9 }, { 0x2122, 0x2122 } };
    } else {
        ranges = { { 0x20, 0x7E }, { 0xA0, 0x24F }, { 0x370, 0x3FF }, { 0x400, 0x4FF }, { 0x590, 0x5FF },
            { 0x600, 0x6FF }, { 0xE00, 0xE7F }, { 0x1E00, 0x1EFF }, { 0x2000, 0x206F }, { 0x20AC, 0x20AC },
            { 0x2100, 0x2122 }, { 0x2190, 0x2199 }, { 0x2200, 0x22FF }, { 0x2500, 0x25FF },
            { 0x3000, 0x30FF }, { 0x4E00, 0x4FFF }, { 0xAC00, 0xADFF }, { 0xFF01, 0xFF9F },
            { 0x1F600, 0x1F600 }, { 0x20000, 0x20002 } };
    }
    // Perl writes ASCII to Mac Arabic's right-to-left copies of it; ASCII stays ASCII here.
    if (codePage == 10004)
        ranges.removeFirst();
    QString lines;
    for (const auto &[first, last] : ranges) {
        for (char32_t c = first; c <= last; ++c) {
            lines += QString::fromUcs4(&c, 1);
            lines += QLatin1Char('\n');
        }
    }
    return lines;
}

QByteArray runPeer(const QStringList &command, const QByteArray &input)
{
    QProcess process;
    process.start(command.first(), command.mid(1));
    if (!process.waitForStarted(10000))
        return QByteArray();
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    return process.readAllStandardOutput();
}

// The independent converter each code page is checked against: ICU's uconv
// for ICU converters, the iconv command for glibc ones, Perl's Encode for
// the Mac tables that neither of them has.
QStringList encodePeer(const CodePageEntry &entry)
{
    switch (entry.source) {
    case ConverterSource::Icu:
        return { QStringLiteral("uconv"), QStringLiteral("--no-fallback"), QStringLiteral("-c"),
            QStringLiteral("-f"), QStringLiteral("utf-8"), QStringLiteral("-t"),
            QString::fromLatin1(entry.converter) };
    case ConverterSource::Iconv:
        return { QStringLiteral("iconv"), QStringLiteral("-c"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
            QStringLiteral("-t"), QString::fromLatin1(entry.converter) };
    case ConverterSource::OwnTable:
    case ConverterSource::OwnOverlayIcu: {
        const QString perlName
            = entry.codePage == 10004 ? QStringLiteral("MacArabic") : QStringLiteral("MacJapanese");
        return { QStringLiteral("perl"), QStringLiteral("-MEncode"), QStringLiteral("-ne"),
            QStringLiteral("print encode('%1', decode('UTF-8', $_), sub { '' })").arg(perlName) };
    }
    case ConverterSource::System:
        break;
    }
    return {};
}

QStringList decodePeer(const CodePageEntry &entry)
{
    if (entry.source == ConverterSource::OwnTable)
        return { QStringLiteral("perl"), QStringLiteral("-MEncode"), QStringLiteral("-ne"),
            QStringLiteral("print encode('UTF-8', decode('MacArabic', $_))") };
    return { QStringLiteral("uconv"), QStringLiteral("--callback"), QStringLiteral("substitute"),
        QStringLiteral("-f"), QString::fromLatin1(entry.converter), QStringLiteral("-t"),
        QStringLiteral("utf-8") };
}

QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

} // namespace

class TestCodePages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void menuTable();
    void agreesWithPeer_data();
    void agreesWithPeer();
    void singleByteTablesAgreeWithPeer_data();
    void singleByteTablesAgreeWithPeer();
    void replacements();
    void systemCodePage();
    void sharedAcrossThreads();
};

void TestCodePages::initTestCase()
{
    for (const char *tool : { "uconv", "iconv", "perl" }) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QFAIL(qPrintable(
                QStringLiteral("%1 is needed as a reference converter").arg(QString::fromLatin1(tool))));
    }
}

void TestCodePages::menuTable()
{
    const QList<int> &menu = fileCodepageMenu();
    QCOMPARE(menu.size(), 45);
    QCOMPARE(menu.first(), 0);
    QCOMPARE(menu.at(11), 54936);
    QCOMPARE(menu.at(18), 1252);
    QCOMPARE(menu.at(25), 874);
    QCOMPARE(menu.at(44), 1361);
    QCOMPARE(QSet<int>(menu.begin(), menu.end()).size(), 45);
    for (const CodePageEntry &entry : codePageTable()) {
        const auto converter = converterForCodePage(entry.codePage);
        QVERIFY2(converter, qPrintable(QStringLiteral("no converter for %1").arg(entry.codePage)));
        if (entry.codePage != 0)
            QCOMPARE(converter->codePage(), entry.codePage);
        qInfo("%2d  %5d  %s", entry.menuItem, entry.codePage, qPrintable(converter->converterName()));
    }
    QVERIFY(!converterForCodePage(123456));
}

void TestCodePages::agreesWithPeer_data()
{
    QTest::addColumn<int>("item");
    for (const CodePageEntry &entry : codePageTable()) {
        if (entry.source != ConverterSource::System)
            QTest::addRow("%d", entry.codePage) << entry.menuItem;
    }
}

// Every character the peer can write: same bytes from our encoder, and our
// decoder reads the peer's bytes back to the character. The whole sample is
// also converted in one piece, which runs the fast paths.
void TestCodePages::agreesWithPeer()
{
    QFETCH(int, item);
    const CodePageEntry &entry = codePageTable().at(size_t(item));
    const auto converter = converterForCodePage(entry.codePage);
    QVERIFY(converter);

    const QString candidates = candidateCharacters(entry.codePage);
    const QStringList characters = candidates.split(QLatin1Char('\n'));
    const QList<QByteArray> peerLines = runPeer(encodePeer(entry), candidates.toUtf8()).split('\n');
    QCOMPARE(peerLines.size(), characters.size());

    QString mapped;
    QByteArray peerAll;
    QStringList mismatches;
    for (qsizetype i = 0; i + 1 < characters.size(); ++i) {
        const QByteArray &peer = peerLines[i];
        if (peer.isEmpty())
            continue;
        const QString &c = characters[i];
        const QByteArray ours = converter->encode(c);
        const QString back = converter->decode(peer);
        if (ours != peer || back != c) {
            mismatches += QStringLiteral("U+%1: ours %2, peer %3, read back U+%4")
                              .arg(c.toUcs4().value(0), 4, 16, QLatin1Char('0'))
                              .arg(hex(ours), hex(peer))
                              .arg(back.toUcs4().value(0), 4, 16, QLatin1Char('0'));
        }
        mapped += c;
        peerAll += peer;
        if (i % 7 == 0) {
            mapped += QStringLiteral(" line\n");
            peerAll += " line\n";
        }
    }
    if (!mismatches.isEmpty())
        QFAIL(qPrintable(QStringLiteral("%1 of %2 characters differ: %3")
                             .arg(mismatches.size())
                             .arg(mapped.size())
                             .arg(mismatches.mid(0, 8).join(QStringLiteral("; ")))));
    // Enough characters to say something: the printable ASCII plus a real share of the code page.
    QVERIFY2(
        mapped.size() > (entry.codePage == 10001 ? 800 : 150), qPrintable(QString::number(mapped.size())));
    QCOMPARE(converter->encode(mapped), peerAll);
    QCOMPARE(converter->decode(peerAll), mapped);
}

void TestCodePages::singleByteTablesAgreeWithPeer_data()
{
    QTest::addColumn<int>("item");
    for (const CodePageEntry &entry : codePageTable()) {
        if (entry.source == ConverterSource::Icu || entry.source == ConverterSource::OwnTable) {
            const auto converter = converterForCodePage(entry.codePage);
            if (converter && converter->isSingleByte())
                QTest::addRow("%d", entry.codePage) << entry.menuItem;
        }
    }
}

// Every byte from 20 to FF, undefined ones included, reads as the peer reads
// it (from 80 for Mac Arabic, whose ASCII half Perl does not read as ASCII).
void TestCodePages::singleByteTablesAgreeWithPeer()
{
    QFETCH(int, item);
    const CodePageEntry &entry = codePageTable().at(size_t(item));
    const auto converter = converterForCodePage(entry.codePage);
    QByteArray lines;
    for (int b = entry.source == ConverterSource::OwnTable ? 0x80 : 0x20; b < 0x100; ++b) {
        if (b != 0x7F)
            lines.append(char(b)).append('\n');
    }
    const QString peer = QString::fromUtf8(runPeer(decodePeer(entry), lines));
    QCOMPARE(converter->decode(lines), peer);
}

void TestCodePages::replacements()
{
    // Unmappable characters and undecodable bytes never vanish and never stop
    // the conversion; what a code page cannot hold is written as "?" (never
    // the control byte 1A) and counted, a surrogate pair as one character.
    const auto cp1252 = converterForCodePage(1252);
    int lost = -1;
    QCOMPARE(cp1252->encode(QString::fromUtf16(u"a\u4E2Db\U0001F600c?"), &lost), QByteArray("a?b?c?"));
    QCOMPARE(lost, 2);
    QCOMPARE(cp1252->encode(QString::fromUtf16(u"caf\u00E9 \u20AC"), &lost), QByteArray("caf\xE9 \x80"));
    QCOMPARE(lost, 0);
    // A default-ignorable character without a mapping is left out, not counted.
    QCOMPARE(cp1252->encode(QString::fromUtf16(u"a\u200Bb"), &lost), QByteArray("ab"));
    QCOMPARE(lost, 0);
    QCOMPARE(cp1252->decode(QByteArray("a\x81"
                                       "b")),
        QString::fromUtf16(u"a\u0081b"));
    const auto cp932 = converterForCodePage(932);
    QCOMPARE(cp932->decode(QByteArray("a\x82")), QString::fromUtf16(u"a\u001A"));
    QCOMPARE(cp932->encode(QString::fromUtf16(u"\u00E9x\u0416\u0105"), &lost), QByteArray("?x\x84\x47?"));
    QCOMPARE(lost, 2);
    const auto johab = converterForCodePage(1361);
    QCOMPARE(johab->decode(QByteArray("a\xFF"
                                      "b")),
        QString::fromUtf16(u"a\uFFFDb"));
    QCOMPARE(johab->encode(QString::fromUtf16(u"a\u0416\u00E9b"), &lost).size(), 5);
    QCOMPARE(lost, 1);
    QCOMPARE(johab->encode(QString::fromUtf16(u"\u00E9b")).right(1), QByteArray("b"));
    // The DOS tables keep the ASCII control codes as they are.
    const auto cp437 = converterForCodePage(437);
    QCOMPARE(cp437->decode(QByteArray("\x1A\x1C\x7F")), QString::fromUtf16(u"\u001A\u001C\u007F"));
    QCOMPARE(cp437->encode(QString::fromUtf16(u"\u001A\u001C\u007F")), QByteArray("\x1A\x1C\x7F"));
    QCOMPARE(cp932->decode(QByteArray("\x1A\x1C\x7F")), QString::fromUtf16(u"\u001A\u001C\u007F"));
    QCOMPARE(cp932->encode(QString::fromUtf16(u"\u001A\u001C\u007F")), QByteArray("\x1A\x1C\x7F"));
    // Mac Japanese: Apple's single bytes, Shift_JIS around them, a trail byte that looks like one of them.
    const auto mac = converterForCodePage(10001);
    QCOMPARE(
        mac->decode(QByteArray("\xFD\x88\x9F\xA0\x81\x80")), QString::fromUtf16(u"\u00A9\u4E9C\u00A0\u00F7"));
}

void TestCodePages::systemCodePage()
{
    // The test environment runs in the C locale, whose language is not one of the listed ones.
    QCOMPARE(resolveCodePage(0), 1252);
    QCOMPARE(resolveCodePage(1251), 1251);
    QCOMPARE(converterForCodePage(0)->codePage(), converterForCodePage(resolveCodePage(0))->codePage());
}

void TestCodePages::sharedAcrossThreads()
{
    const QString text
        = QString::fromUtf16(u"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8 and ASCII\n").repeated(200);
    const QByteArray expected932 = converterForCodePage(932)->encode(text);
    const QByteArray expected1361 = converterForCodePage(1361)->encode(text);
    QAtomicInt failures = 0;
    QList<QThread *> threads;
    for (int t = 0; t < 4; ++t) {
        threads.append(QThread::create([&] {
            for (int round = 0; round < 50; ++round) {
                const auto cp932 = converterForCodePage(932);
                const auto johab = converterForCodePage(1361);
                if (cp932->encode(text) != expected932 || cp932->decode(expected932) != text
                    || johab->encode(text) != expected1361 || johab->decode(expected1361) != text)
                    failures.fetchAndAddRelaxed(1);
            }
        }));
        threads.last()->start();
    }
    for (QThread *thread : threads) {
        thread->wait();
        delete thread;
    }
    QCOMPARE(failures.loadRelaxed(), 0);
}

DRAVIK_TEST_MAIN_CORE(TestCodePages)
#include "tst_codepages.moc"
