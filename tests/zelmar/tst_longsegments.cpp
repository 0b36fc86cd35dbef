/*
 * Tests LongSegments, which cuts an over-long text into pieces no longer than a limit and keeps
 * the text between pieces as joiners, so that join can put translated pieces back in place. Table
 * rows pin down where a cut falls: a sentence end, a line break, a blank, the edge of a tag, a CJK
 * full stop, or a bare cut at the limit that keeps a surrogate pair whole. A 5 MB line and a real
 * translation through the component check that the bound holds at scale and that join restores
 * every piece in order.
 */
#include "testmain.h"

#include "engine/longsegments.h"
#include "engine/zelmartranslator.h"

using namespace Dravik::Zelmar;

class TestLongSegments : public QObject
{
    Q_OBJECT

private slots:
    // joiners has one entry fewer than pieces; an empty joiner means the cut fell where there was
    // no break, so no character was dropped there.
    void cutsAtTheStrongestBreak_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxChars");
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<QStringList>("joiners");
        QTest::newRow("short stays whole")
            << "One. Two." << 20 << QStringList { "One. Two." } << QStringList {};
        QTest::newRow("sentence end over a later blank")
            << "The cat sat. The dog ran off" << 20 << QStringList { "The cat sat.", "The dog ran off" }
            << QStringList { " " };
        // The line break is the cut, not a blank inside the first line, and the newline goes to
        // the joiner rather than to either piece.
        QTest::newRow("line break kept in the joiner")
            << "First line here\nsecond line" << 18 << QStringList { "First line here", "second line" }
            << QStringList { "\n" };
        QTest::newRow("blank when there is no sentence end")
            << "aaaa bbbb cccc dddd" << 12 << QStringList { "aaaa bbbb", "cccc dddd" } << QStringList { " " };
        // With no break at all, pieces are cut at exactly maxChars: 10 characters at 4 give 4, 4
        // and 2.
        QTest::newRow("no break at all")
            << "abcdefghij" << 4 << QStringList { "abcd", "efgh", "ij" } << QStringList { "", "" };
        // The text is 31 characters, one over the limit. The blank inside the tag would fit, but
        // the cut goes to the blank before the tag, so the tag stays in one piece.
        QTest::newRow("never inside a tag")
            << "word <font color=\"red\">x</font>" << 30
            << QStringList { "word", "<font color=\"red\">x</font>" } << QStringList { " " };
        // The full stop ends the first piece of 4 characters, and since no blank follows it the
        // joiner is empty.
        QTest::newRow("CJK full stop needs no blank")
            << QString::fromUtf8("一二三。四五六七") << 5
            << QStringList { QString::fromUtf8("一二三。"), QString::fromUtf8("四五六七") }
            << QStringList { "" };
        // U+1F600 is two UTF-16 units; a cut between them would break it.
        QTest::newRow("surrogate pair stays whole")
            << QString::fromUtf8("abc😀def") << 4 << QStringList { "abc", QString::fromUtf8("😀de"), "f" }
            << QStringList { "", "" };
    }
    void cutsAtTheStrongestBreak()
    {
        QFETCH(QString, text);
        QFETCH(int, maxChars);
        QFETCH(QStringList, pieces);
        QFETCH(QStringList, joiners);
        const LongSegments::Split split = LongSegments::split(text, maxChars);
        QCOMPARE(split.pieces, pieces);
        QCOMPARE(split.joiners, joiners);
        // Joining the unchanged pieces must give the input back exactly, which shows that the
        // joiners hold every character the pieces leave out.
        QCOMPARE(LongSegments::join(split, split.pieces), text);
    }

    // A 5 MB line, as one segment: every piece is bounded, and translated
    // pieces come back in place with the text between them.
    void fiveMegabyteLineIsBoundedAndJoinsBack()
    {
        QString text;
        const QString sentence = QStringLiteral("The house is big and the garden is small. ");
        // Appends the 42-character sentence until the text reaches 5 MiB (5242880 UTF-16 units),
        // so it ends just past that size.
        while (text.size() < 5 * 1024 * 1024)
            text += sentence;
        // The tail has three blanks and no stop, so the last cut has no sentence end to use.
        text += QStringLiteral("   end without a stop");
        const LongSegments::Split split = LongSegments::split(text);
        // More pieces than 5 MiB divided by MaxPieceChars, as the bound requires.
        QVERIFY(split.pieces.size() > 5 * 1024 * 1024 / LongSegments::MaxPieceChars);
        QCOMPARE(split.joiners.size(), split.pieces.size() - 1);
        for (const QString &piece : split.pieces) {
            QVERIFY(piece.size() <= LongSegments::MaxPieceChars);
            QVERIFY(!piece.isEmpty());
        }
        // The first cut lands on a sentence end, not at the bare limit.
        QVERIFY(split.pieces.first().endsWith(u'.'));
        QCOMPARE(LongSegments::join(split, split.pieces), text);
        QStringList upper;
        for (const QString &piece : split.pieces)
            upper.append(piece.toUpper());
        // Upper-casing each piece and joining must equal upper-casing the whole, so the joiners go
        // back between the right pieces.
        QCOMPARE(LongSegments::join(split, upper), text.toUpper());
    }

    // One long line through the component and the real Apertium engine: it
    // goes in pieces and comes back whole, every sentence in its place.
    void longLineThroughTheComponent()
    {
        // 1500 alternating sentences of 18 characters each, 27000 in all, which is more than ten
        // pieces' worth.
        constexpr int sentences = 1500;
        TranslateRequest request;
        for (int i = 0; i < sentences; ++i)
            request.text
                += i % 2 ? QStringLiteral("The dog is small. ") : QStringLiteral("The house is big. ");
        QVERIFY(request.text.size() > 10 * LongSegments::MaxPieceChars);
        request.targetCode = QStringLiteral("es");
        request.sourceCode = QStringLiteral("en");
        request.noCache = true;
        ZelmarTranslator translator;
        const QString out = translator.Translate(request);
        QVERIFY2(request.errorText.isEmpty(), qPrintable(request.errorText));
        // Each house-then-dog pair gives one Spanish pair, 750 in all; a cut through a sentence or
        // a piece out of place would lower the count.
        QCOMPARE(out.count(QStringLiteral("La casa es grande. El perro es pequeño.")), sentences / 2);
        // The pieces come back joined by the kept blanks, never by line breaks.
        QVERIFY(!out.contains(u'\n'));
    }
};

DRAVIK_TEST_MAIN_CORE(TestLongSegments)
#include "tst_longsegments.moc"
