/*
 * Tests the two wrapping helpers on fixed data rows and on surrogate pairs. wrapLines breaks text
 * into lines no wider than a given width. breakableRuns inserts zero-width spaces (U+200B) into
 * long runs of characters so they can break. Each case compares the result with an exact expected
 * string, or checks that a split result joins back to its input.
 */
#include "testmain.h"
#include "text/wrapping.h"

#include <QtTest>

using namespace Dravik::Text;

class TestWrapping : public QObject
{
    Q_OBJECT

private slots:
    void wrapLinesCases_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        QTest::newRow("short") << "short" << 10 << "short";
        // "aaaa bbbb" fills the width of 9 exactly, so the break goes at the space after it, and
        // that space does not appear in the output.
        QTest::newRow("at the last space") << "aaaa bbbb cccc" << 9 << "aaaa bbbb\ncccc";
        // With no space to break at, the 25 characters are cut hard into lines of 10, 10 and 5.
        QTest::newRow("a word longer than a line")
            << QString(25, QLatin1Char('x')) << 10 << "xxxxxxxxxx\nxxxxxxxxxx\nxxxxx";
        // A line feed already in the text is kept, and each line is wrapped on its own: "a" stays
        // whole and the twelve b's become 5, 5 and 2.
        QTest::newRow("lines of their own") << "a\nbbbbbbbbbbbb" << 5 << "a\nbbbbb\nbbbbb\nbb";
    }
    void wrapLinesCases()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, expected);
        QCOMPARE(wrapLines(text, width), expected);
    }

    // Characters outside the BMP are never cut in half, and nothing is lost.
    void surrogatePairsStayWhole()
    {
        // Seven emoji are 14 UTF-16 units, and a line of width 5 can hold at most two whole pairs,
        // so an odd cut would split a pair.
        const QString emoji = QString::fromUtf16(u"\U0001F600").repeated(7);
        const QString wrapped = wrapLines(emoji, 5);
        for (const QString &line : wrapped.split(QLatin1Char('\n'))) {
            QVERIFY(line.size() <= 5);
            QVERIFY(!line.front().isLowSurrogate() && !line.back().isHighSurrogate());
        }
        QCOMPARE(QString(wrapped).remove(QLatin1Char('\n')), emoji);

        const QString runs = breakableRuns(emoji, 3);
        QCOMPARE(QString(runs).remove(QChar(0x200B)), emoji);
        // Two separators split the seven characters into three pieces, each of which must begin
        // and end on a whole character.
        QCOMPARE(runs.count(QChar(0x200B)), 2);
        for (const QString &piece : runs.split(QChar(0x200B)))
            QVERIFY(!piece.front().isLowSurrogate() && !piece.back().isHighSurrogate());
    }

    void breakableRunsCases_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("spaces break it already") << "ab cd ef"
                                                 << "ab cd ef";
        // With a run length of 3, a separator follows every third character that has more
        // characters after it: abc, def, g.
        QTest::newRow("a long word") << "abcdefg" << QString::fromUtf16(u"abc\u200Bdef\u200Bg");
        // The count restarts after a space, so "abc" needs no separator and "abcd" gets one after
        // "abc".
        QTest::newRow("runs counted anew after a space")
            << "abc abcd" << QString::fromUtf16(u"abc abc\u200Bd");
        // A line feed resets the run as a space does, so neither three-letter run is split.
        QTest::newRow("a line break ends a run") << "abc\nabc"
                                                 << "abc\nabc";
    }
    void breakableRunsCases()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(breakableRuns(text, 3), expected);
    }
};

DRAVIK_TEST_MAIN_CORE(TestWrapping)
#include "tst_wrapping.moc"
