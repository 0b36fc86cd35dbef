#include "testmain.h"

#include "text/coding.h"
#include "text/linebreaks.h"
#include "text/packedtext.h"
#include "text/textcodec.h"
#include "text/textfile.h"
#include "text/textfilereader.h"
#include "text/textfilewriter.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace Dravik;
using namespace Dravik::Text;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Text with line feeds, CR LF, lone CRs, characters outside the BMP and
// characters the code pages lack, in lines of varied length.
QString sampleText(int lines)
{
    QString text;
    const QStringList parts { QStringLiteral("Hello, world."), QStringLiteral("Grüße aus Köln"),
        QStringLiteral("日本語のテキスト"), QStringLiteral("emoji \U0001F600 here"), QString(),
        QStringLiteral("+plus and ~tilde~ \\ back"), QStringLiteral("   ") };
    const QStringList breaks { QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\r"),
        QStringLiteral("\r\r\n") };
    for (int i = 0; i < lines; ++i)
        text += parts.at(i % parts.size()).repeated(1 + i % 5) + breaks.at(i % breaks.size());
    return text;
}

QString readInBlocks(const QString &path, int codePage, qsizetype block, int *blocks = nullptr)
{
    Result<TextFileReader> reader = TextFileReader::open(path, 1, codePage, block);
    if (!reader)
        return QStringLiteral("<error: %1>").arg(reader.errorMessage());
    QString text;
    int count = 0;
    for (;;) {
        const Result<QString> piece = reader.value().read();
        if (!piece)
            return QStringLiteral("<error: %1>").arg(piece.errorMessage());
        if (piece->isEmpty())
            break;
        text += *piece;
        ++count;
    }
    if (blocks)
        *blocks = count;
    return text;
}

} // namespace

class TestTextStreams : public QObject
{
    Q_OBJECT
private slots:
    // A file read block by block is the text read whole, in every coding, also
    // where the bytes are damaged.
    void blocksJoinToTheWholeText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("codePage");
        const QString text = sampleText(400);
        for (int coding : { Ansi, Utf8NoBom, Utf8, Utf7, Utf16LE, Utf16BE, Utf32LE, Utf32BE }) {
            const int codePage = coding == Ansi ? 932 : 1252;
            QTest::addRow("coding %d", coding) << encodeText(text, coding, codePage) << codePage;
        }
        QByteArray damaged = encodeText(text, Utf8NoBom, 0);
        for (int i = 37; i < damaged.size(); i += 97)
            damaged[i] = char(0xC3 + i % 40); // stray lead bytes, some before a line feed
        QTest::newRow("damaged UTF-8") << damaged << 1252;
        QTest::newRow("UTF-16 with an odd last byte") << encodeText(text, Utf16LE, 0) + "x" << 1252;
        QTest::newRow("UTF-7 runs cut by line feeds")
            << QByteArray("+/v8-a+AOQ\nb+AOQ-\n+\n+-\n+AO\nc") << 1252;
        QByteArray dbcs = encodeText(text, Ansi, 932);
        for (int i = 11; i < dbcs.size(); i += 53)
            dbcs[i] = char(0x81); // a lead byte without its trail byte
        QTest::newRow("damaged Shift-JIS") << dbcs << 932;
        QTest::newRow("signature alone") << QByteArray("\xFF\xFE") << 1252;
        QTest::newRow("no line feed at all") << QByteArray(5000, 'a') << 1252;
        QTest::newRow("empty") << QByteArray() << 1252;
        // The first 2048 bytes are ASCII: the rest of the file decides the coding.
        const QByteArray asciiHead = QByteArray("line of ascii\n").repeated(300);
        QTest::newRow("UTF-8 far down") << asciiHead + "caf\xC3\xA9 \xE2\x99\xAA\n" << 1252;
        QTest::newRow("UTF-8 far down, a run of sequences")
            << asciiHead + QByteArray("\xE2\x99\xAA").repeated(100) + "\n"
            << 1252;
        QTest::newRow("a code page far down") << asciiHead + "caf\xE9\n" << 1252;
        QTest::newRow("UTF-8 far down, damaged further on") << asciiHead + "caf\xC3\xA9\n" + asciiHead
                + "\xC3(\n" << 1252;
        QTest::newRow("UTF-8 far down, cut at the end") << asciiHead + "caf\xC3\xA9\n\xE2\x99" << 1252;
    }
    void blocksJoinToTheWholeText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, codePage);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("in.srt"));
        QVERIFY(writeFile(path, bytes));
        const Result<LoadedText> whole = loadTextFile(path, 1, codePage);
        QVERIFY(whole);
        for (qsizetype block : { 16, 100, 1 << 20 }) {
            int blocks = 0;
            QCOMPARE(readInBlocks(path, codePage, block, &blocks), whole->text);
            if (block == 16 && bytes.count('\n') > 10)
                QVERIFY(blocks > 5);
        }
        Result<TextFileReader> reader = TextFileReader::open(path, 1, codePage, 16);
        QVERIFY(reader);
        QCOMPARE(reader->coding(), whole->coding);
    }

    void unreadableSourcesFailAsLoadingDoes()
    {
        QTemporaryDir dir;
        QCOMPARE(
            TextFileReader::open(dir.filePath(QStringLiteral("missing")), 1, 0).errorCode(), Error::NotFound);
        QCOMPARE(TextFileReader::open(dir.path(), 1, 0).errorCode(), Error::Unreadable);
        QCOMPARE(TextFileReader::open(QStringLiteral("/dev/zero"), 1, 0).errorCode(), Error::Unreadable);
        const QString file = dir.filePath(QStringLiteral("a.txt"));
        QVERIFY(writeFile(file, "a"));
        QCOMPARE(TextFileReader::open(file, 1, 77777).errorCode(), Error::UnknownCoding);
    }

    // A text written in pieces is byte for byte the text saved whole: one
    // signature, and the lost characters counted over all pieces.
    void piecesWriteTheWholeText_data()
    {
        QTest::addColumn<int>("coding");
        for (int coding : { Ansi, Utf8NoBom, Utf8, Utf7, Utf16LE, Utf16BE, Utf32LE, Utf32BE })
            QTest::addRow("coding %d", coding) << coding;
    }
    void piecesWriteTheWholeText()
    {
        QFETCH(int, coding);
        QTemporaryDir dir;
        const QString text = sampleText(300);
        const QString whole = dir.filePath(QStringLiteral("whole.txt"));
        int wholeLost = 0;
        QVERIFY(saveTextFile(whole, text, coding, 1252, true, &wholeLost));

        const QString pieces = dir.filePath(QStringLiteral("pieces.txt"));
        TextFileWriter writer;
        QVERIFY(writer.open(pieces, coding, 1252, false));
        // Pieces end after line feeds, as a translation's pieces do.
        qsizetype at = 0;
        while (at < text.size()) {
            qsizetype end = text.indexOf(QLatin1Char('\n'), at + 200);
            end = end < 0 ? text.size() : end + 1;
            QVERIFY(writer.write(QStringView(text).sliced(at, end - at)));
            at = end;
        }
        QVERIFY(!QFile::exists(pieces)); // nothing under the name before the commit
        QVERIFY(writer.commit());
        QCOMPARE(readAll(pieces), readAll(whole));
        QCOMPARE(writer.lostCharacters(), wholeLost);
        QCOMPARE(coding == Ansi, wholeLost > 0);
    }

    // An abandoned write leaves nothing; a name taken meanwhile keeps the
    // finished temporary for another name, and the taken file is untouched.
    void abandonedAndRedirectedWrites()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        {
            TextFileWriter writer;
            QVERIFY(writer.open(path, Utf8NoBom, 0, false));
            QVERIFY(writer.write(u"half"));
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

        TextFileWriter writer;
        QVERIFY(writer.open(path, Utf8NoBom, 0, false));
        QVERIFY(writer.write(u"mine"));
        QVERIFY(writeFile(path, "theirs"));
        QCOMPARE(writer.commit().errorCode(), Error::Exists);
        const QString other = dir.filePath(QStringLiteral("out [2].txt"));
        QVERIFY(writer.commitAs(other));
        QCOMPARE(readAll(path), QByteArray("theirs"));
        QCOMPARE(readAll(other), QByteArray("mine"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    // Line breaks of every kind to LF and back to CR LF, the same as the
    // plain replacements give, on a text with many breaks (which the plain
    // replacements handle in time growing with the square of the breaks).
    void lineBreakConversions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("lineFeeds");
        QTest::addColumn<QString>("crLf");
        QTest::newRow("none") << "abc"
                              << "abc"
                              << "abc";
        QTest::newRow("crlf") << "a\r\nb\r\n"
                              << "a\nb\n"
                              << "a\r\nb\r\n";
        QTest::newRow("lone cr, cr cr lf, lf cr") << "\ra\r\r\nb\n\rc\r"
                                                  << "\na\n\nb\n\nc\n"
                                                  << "\ra\r\r\nb\r\n\rc\r";
        QTest::newRow("lf first and last") << "\na\n"
                                           << "\na\n"
                                           << "\r\na\r\n";
        QTest::newRow("empty") << QString() << QString() << QString();
    }

    void lineBreakConversions()
    {
        QFETCH(QString, text);
        QFETCH(QString, lineFeeds);
        QFETCH(QString, crLf);
        const QString shared = text;
        QCOMPARE(Text::toLineFeeds(text), lineFeeds);
        QCOMPARE(Text::toCrLf(text), crLf);
        QCOMPARE(text, shared);

        const QString many = text.repeated(20000);
        QString expected = many;
        expected.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        expected.replace(u'\r', u'\n');
        QCOMPARE(Text::toLineFeeds(many), expected);
        QCOMPARE(Text::toCrLf(lineFeeds.repeated(20000)),
            QString(lineFeeds.repeated(20000)).replace(u'\n', QLatin1String("\r\n")));
    }

    // A packed text gives back exactly what it was built from, whatever the
    // parts it was built in, in any range, across blocks that are Latin-1 and
    // blocks that are not, and holds a large subtitle in a fraction of its size.
    void packedTextReadsBack()
    {
        using Dravik::Text::PackedText;
        QString text;
        for (int i = 0; text.size() < 3 * PackedText::BlockChars; ++i)
            text += QStringLiteral("%1\r\n00:00:%2,000 --> 00:00:%2,500\r\nLine %1, caf\u00e9\r\n\r\n")
                        .arg(i)
                        .arg(i % 60);
        // The second block holds characters beyond Latin-1.
        text.insert(PackedText::BlockChars + 10, QStringLiteral("\u0416\u4e2d\U0001F600"));
        PackedText::Builder builder;
        QRandomGenerator random(3);
        for (qsizetype at = 0; at < text.size();) {
            const qsizetype part = std::min<qsizetype>(random.bounded(50000), text.size() - at);
            builder.append(QStringView(text).mid(at, part));
            at += part;
        }
        const PackedText packed = builder.finish();
        QVERIFY(packed.isCompressed());
        QCOMPARE(packed.size(), text.size());
        QCOMPARE(packed.toString(), text);
        QVERIFY2(packed.memoryBytes() < text.size() / 2, qPrintable(QString::number(packed.memoryBytes())));
        for (int i = 0; i < 200; ++i) {
            const qsizetype from = random.bounded(int(text.size()) + 1);
            const qsizetype length = random.bounded(int(PackedText::BlockChars) + 100);
            QCOMPARE(packed.mid(from, length), text.mid(from, length));
            QVERIFY(packed.equalsAt(from, QStringView(text).mid(from, length)));
        }
        QString other = text;
        other[2 * PackedText::BlockChars + 5] = u'#';
        QVERIFY(!packed.equals(other));
        QVERIFY(packed.equals(text));
        QVERIFY(!(packed == PackedText::compressed(other)));
        QVERIFY(!(packed == PackedText(other)));
        QVERIFY(packed == PackedText::compressed(text));
        QVERIFY(packed == PackedText(text));
        QVERIFY(!packed.equalsAt(1, text));
        QVERIFY(PackedText::compressed(QString()).isEmpty());
        QCOMPARE(PackedText(text).toString().constData(), text.constData());
    }
};

DRAVIK_TEST_MAIN_CORE(TestTextStreams)
#include "tst_textstreams.moc"
