/*
 * Tests the markup helpers behind the Format commands. They wrap a selection in a tag pair, turn a
 * colour into hex digits and into tags for each subtitle format, and strip tags. They also carry
 * chosen colours between a stored list and the colour dialog's custom colours, and step the font
 * name and size with the mouse wheel. Most tests are data-driven: each _data slot adds rows that
 * its matching slot fetches and checks.
 */
#include "testmain.h"

#include "editing/fontwheel.h"
#include "editing/subtitletags.h"

using namespace Dravik::Editing;
using Dravik::Subtitle::Format;

// Registers TagColors so QTest::addColumn and QFETCH can carry it in the rememberColor rows.
Q_DECLARE_METATYPE(TagColors)

class TestSubtitleTags : public QObject
{
    Q_OBJECT

private slots:
    void wrap_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("close");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("selected");
        // The selection from selStart to selEnd in the new text covers the added tags, so "Hello"
        // at 4 with length 5 selects "<i>Hello</i>".
        QTest::newRow("italic word") << "Say Hello now" << 4 << 5 << openTag("i") << closeTag("i")
                                     << "Say <i>Hello</i> now"
                                     << "<i>Hello</i>";
        // Length 8 takes both lines with their CRLF, and the tag holds the digits FF8000 in lower
        // case.
        QTest::newRow("orange font over two lines")
            << "one\r\ntwo" << 0 << 8 << fontOpenTag("FF8000") << fontCloseTag()
            << "<font color=\"ff8000\">one\r\ntwo</font>"
            << "<font color=\"ff8000\">one\r\ntwo</font>";
        QTest::newRow("underline at the end")
            << "ab" << 1 << 1 << openTag("u") << closeTag("u") << "a<u>b</u>"
            << "<u>b</u>";
    }
    void wrap()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, open);
        QFETCH(QString, close);
        QFETCH(QString, expected);
        QFETCH(QString, selected);
        const TaggedText result = wrapSelection(text, start, length, open, close);
        QCOMPARE(result.text, expected);
        QCOMPARE(result.text.mid(result.selStart, result.selEnd - result.selStart), selected);
    }

    void colorDigits_data()
    {
        QTest::addColumn<int>("rgb"); // red in the low byte
        QTest::addColumn<QString>("digits");
        // Red sits in the low byte and the digits come out red, green, blue, each padded to two:
        // 255 | 128 << 8 gives FF, 80, 00.
        QTest::newRow("orange") << (255 | 128 << 8) << "FF8000";
        QTest::newRow("single digits get a zero") << (10 | 1 << 8 | 15 << 16) << "0A010F";
        QTest::newRow("white") << 0xFFFFFF << "FFFFFF";
    }
    void colorDigits()
    {
        QFETCH(int, rgb);
        QFETCH(QString, digits);
        QCOMPARE(Dravik::Editing::colorDigits(rgb), digits);
        QVERIFY(fontOpenTag(digits).contains(digits.toLower()));
    }

    void removeAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("spans");
        QTest::addColumn<int>("reported");
        // spans counts the removed tags, and reportedTagCount turns that into the number shown.
        // These rows fix it at 0 for 0 or 1 span, 1 for 2 spans and 2 for 3, 4 or 5 spans.
        QTest::newRow("two pairs") << "<i>a</i> <b>b</b>"
                                   << "a b" << 4 << 2;
        // A less-than with no closing greater-than is not a tag and stays, like the unclosed <b in
        // the last row.
        QTest::newRow("lone less-than") << "a < b"
                                        << "a < b" << 0 << 0;
        QTest::newRow("one span reports 0") << "<x>"
                                            << "" << 1 << 0;
        QTest::newRow("three spans report 2") << "<a><b><c>"
                                              << "" << 3 << 2;
        QTest::newRow("five spans report 2") << "<1><2><3><4><5>x"
                                             << "x" << 5 << 2;
        // A tag may run over a line break, and the whole font opening tag still counts as one
        // span.
        QTest::newRow("across lines") << "a<font\r\ncolor=\"ff0000\">b</font>"
                                      << "ab" << 2 << 1;
        QTest::newRow("unclosed tag stays") << "<i>a</i> <b"
                                            << "a <b" << 2 << 1;
    }
    void removeAll()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(int, spans);
        QFETCH(int, reported);
        const TagRemoval removal = removeAllTags(text);
        QCOMPARE(removal.text, expected);
        QCOMPARE(removal.spans, spans);
        QCOMPARE(reportedTagCount(removal.spans), reported);
    }

    // Each format gets its own markup from the Format menu, and Remove all
    // tags removes that markup only.
    void formatTags_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("italic");
        QTest::addColumn<QString>("color"); // for orange, ff8000
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("removed");
        // SRT removal drops the HTML-style <b> pair but keeps the {\an8} brace tag.
        QTest::newRow("srt") << int(Format::Srt) << "<i>x</i>"
                             << "<font color=\"ff8000\">x</font>"
                             << "{\\an8}<b>a</b>"
                             << "{\\an8}a";
        // Here the colour digits are reversed to blue, green, red, so FF8000 becomes 0080FF.
        // Removal drops the brace tags and leaves <b> as text.
        QTest::newRow("ass") << int(Format::Ass) << "{\\i1}x{\\i0}"
                             << "{\\c&H0080FF&}x{\\c}"
                             << "{\\an8}<b>a</b>{\\b1}"
                             << "<b>a</b>";
        // For WebVTT the orange is replaced by the yellow class, and removal drops the voice tag
        // as well.
        QTest::newRow("vtt: the nearest colour class") << int(Format::WebVtt) << "<i>x</i>"
                                                       << "<c.yellow>x</c>"
                                                       << "<v A>a</v>"
                                                       << "a";
    }
    void formatTags()
    {
        QFETCH(int, format);
        QFETCH(QString, italic);
        QFETCH(QString, color);
        QFETCH(QString, text);
        QFETCH(QString, removed);
        const auto kind = Format(format);
        const TagPair i = styleTags(kind, 'i');
        QCOMPARE(i.open + u'x' + i.close, italic);
        const TagPair c = colorTags(kind, QStringLiteral("FF8000"));
        QCOMPARE(c.open + u'x' + c.close, color);
        QCOMPARE(removeAllTags(text, kind).text, removed);
    }

    void rememberColor_data()
    {
        QTest::addColumn<TagColors>("before");
        QTest::addColumn<int>("customOne"); // the dialog's first custom colour as the user left it
        QTest::addColumn<int>("chosen");
        QTest::addColumn<TagColors>("after");
        // With nothing stored, the chosen colour goes to entry 0, the first empty slot.
        QTest::newRow("first empty slot is 0") << TagColors {} << 0 << 0x00FF00 << TagColors { 0x00FF00 };
        // The dialog's custom colour i is entry i + 1. So the user's edit of custom[0] lands in
        // entry 1, and the chosen colour then fills entry 2, the next empty slot.
        QTest::newRow("custom colours taken, then the next empty slot")
            << TagColors { 0x111111 } << 0x0000FF << 0x00FF00 << TagColors { 0x111111, 0x0000FF, 0x00FF00 };
        QTest::newRow("black is never stored") << TagColors {} << 0 << 0 << TagColors {};
        QTest::newRow("already remembered")
            << TagColors { 0x111111 } << 0 << 0x111111 << TagColors { 0x111111 };
        TagColors full;
        full.fill(0x101010);
        TagColors fullAfter = full;
        fullAfter[16] = 0x00FF00;
        // With every entry taken, the chosen colour overwrites entry 16.
        QTest::newRow("no empty slot: entry 16") << full << 0x101010 << 0x00FF00 << fullAfter;
    }
    void rememberColor()
    {
        QFETCH(TagColors, before);
        QFETCH(int, customOne);
        QFETCH(int, chosen);
        QFETCH(TagColors, after);
        CustomColors custom = dialogCustomColors(before);
        // Stands for the user changing the dialog's first custom colour before choosing;
        // rememberChosenColor copies it back into the list.
        custom[0] = customOne;
        TagColors colors = before;
        rememberChosenColor(colors, custom, chosen);
        QCOMPARE(colors, after);
    }

    void negativeColorsShowByAbsoluteValue()
    {
        TagColors colors {};
        // The dialog shows a negative entry by its absolute value, and entries 1 and 16 become
        // custom colours 0 and 15.
        colors[1] = -0x00FF00;
        colors[16] = 0x123456;
        const CustomColors custom = dialogCustomColors(colors);
        QCOMPARE(custom[0], 0x00FF00);
        QCOMPARE(custom[15], 0x123456);
    }

    void wheel_data()
    {
        QTest::addColumn<QStringList>("fonts");
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("wheel");
        QTest::addColumn<QString>("expected"); // "-" for no change
        const QStringList fonts { "Arial", "DejaVu Sans", "Tahoma" };
        // Wheel 1 moves toward the start of the list and 0 toward its end, without wrapping at
        // either end.
        QTest::newRow("up from the first stays") << fonts << "Arial" << 1 << "Arial";
        QTest::newRow("down from the first") << fonts << "Arial" << 0 << "DejaVu Sans";
        QTest::newRow("down from the last stays") << fonts << "Tahoma" << 0 << "Tahoma";
        // A font not in the list counts as one past the last entry, so moving up gives the last
        // entry.
        QTest::newRow("unknown font counts past the end") << fonts << "Nope" << 1 << "Tahoma";
        // An empty entry or an empty list yields no name, shown as "-" through value_or.
        QTest::newRow("empty entry changes nothing") << QStringList { "", "Tahoma" } << "Tahoma" << 1 << "-";
        QTest::newRow("empty list") << QStringList {} << "Tahoma" << 1 << "-";
    }
    void wheel()
    {
        QFETCH(QStringList, fonts);
        QFETCH(QString, current);
        QFETCH(int, wheel);
        QFETCH(QString, expected);
        QCOMPARE(wheelFontName(fonts, current, wheel).value_or(QStringLiteral("-")), expected);
    }

    void wheelSize()
    {
        // Per these cases, sizes stop at 30 going up and at 6 going down, and otherwise move by 1.
        QCOMPARE(wheelFontSize(30, 1), 30);
        QCOMPARE(wheelFontSize(29, 1), 30);
        QCOMPARE(wheelFontSize(6, 0), 6);
        QCOMPARE(wheelFontSize(12, 0), 11);
    }
};

DRAVIK_TEST_MAIN_CORE(TestSubtitleTags)
#include "tst_subtitletags.moc"
