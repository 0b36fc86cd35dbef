/*
 * Checks markupSpans, which finds HTML-style tags and brace blocks in subtitle text. Each data row
 * lists the substrings expected to be marked, in order. The test cuts the text at every returned
 * span and compares the pieces.
 */
#include "testmain.h"

#include "translation/markupspans.h"

using namespace Dravik::Translation;

class TestMarkupSpans : public QObject
{
    Q_OBJECT

private slots:
    void spans_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("spans"); // the marked runs, in order
        QTest::newRow("tags") << R"(<font color="red">The red house</font> and <i>the</i> dog)"
                              << QStringList { R"(<font color="red">)", "</font>", "<i>", "</i>" };
        QTest::newRow("override blocks")
            << R"({\an8}Up {\pos(142,120)}here{\fade(255,0,0)} now)"
            << QStringList { R"({\an8})", R"({\pos(142,120)})", R"({\fade(255,0,0)})" };
        // The parenthesised drawing inside the clip override does not end the block early; the
        // whole block is one span.
        QTest::newRow("clip with a drawing inside")
            << R"({\clip(1,m 50 0 l 100 0)}Boo)" << QStringList { R"({\clip(1,m 50 0 l 100 0)})" };
        QTest::newRow("blocks and tags mixed")
            << R"(<font color="red">The red house</font> {\move(1,2,3,4)}and the dog)"
            << QStringList { R"(<font color="red">)", "</font>", R"({\move(1,2,3,4)})" };
        QTest::newRow("several overrides in one block")
            << R"({\bord-3.7\blur3}Soft)" << QStringList { R"({\bord-3.7\blur3})" };
        QTest::newRow("any brace block") << "He said {laughs} yes" << QStringList { "{laughs}" };
        // An override with a nonzero drawing scale extends the span over the drawing commands
        // after the block, up to and including the next block. With no later block, the span runs
        // to the end of the text.
        QTest::newRow("drawing to its end") << R"({\p1}m 0 0 l 100 0 100 100{\p0}The door)"
                                            << QStringList { R"({\p1}m 0 0 l 100 0 100 100{\p0})" };
        QTest::newRow("drawing to the end of the text")
            << R"(Door{\p2\pos(1,2)}m 0 0 l 5 5)" << QStringList { R"({\p2\pos(1,2)}m 0 0 l 5 5)" };
        // A zero scale, and an override whose name only starts with p, do not start a drawing; the
        // span is the block alone.
        QTest::newRow("scale zero is no drawing") << R"({\p0}The door)" << QStringList { R"({\p0})" };
        QTest::newRow("position is no drawing")
            << R"({\pos(1,2)}The {\pbo5}door)" << QStringList { R"({\pos(1,2)})", R"({\pbo5})" };
        // A brace that is still open at a line break, or that is opened again before it closes,
        // gives no span; only the innermost "{y}" is found.
        QTest::newRow("unclosed and broken braces") << "a { b\nc } d {x{y} e" << QStringList { "{y}" };
        // Angle brackets that do not form a tag give no span.
        QTest::newRow("lone angle brackets") << "5 < 6 > 4 <3" << QStringList {};
    }
    void spans()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, spans);
        QStringList found;
        qsizetype last = 0;
        for (const MarkupSpan &span : markupSpans(text)) {
            // Spans must be non-empty, lie within the text, keep ascending order and not overlap
            // one another.
            QVERIFY(span.start >= last && span.length > 0 && span.start + span.length <= text.size());
            last = span.start + span.length;
            found << text.mid(span.start, span.length);
        }
        QCOMPARE(found, spans);
    }
};

DRAVIK_TEST_MAIN_CORE(TestMarkupSpans)
#include "tst_markupspans.moc"
