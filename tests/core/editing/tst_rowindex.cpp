#include "testmain.h"

#include "editing/rowindex.h"

using namespace Dravik::Editing;

class TestRowIndex : public QObject
{
    Q_OBJECT

private slots:
    void lookUps()
    {
        const QString srt = QStringLiteral("1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\n\r\n"
                                           "2\r\n00:00:03,000 --> 00:00:04,000\r\nWorld\n\n"
                                           "3\r00:00:05,000 --> 00:00:06,000\r00:00:03,000 text");
        const RowIndex index = RowIndex::fromText(srt);
        QCOMPARE(index.lineCount(), 11);
        QCOMPARE(index.timeLineCount(), 3);
        // The next time line at or after a line.
        QCOMPARE(index.timeLineFrom(0)->line, 1);
        QCOMPARE(index.timeLineFrom(1)->line, 1);
        QCOMPARE(index.timeLineFrom(2)->line, 5);
        QCOMPARE(index.timeLineFrom(6)->head, QStringLiteral("00:00:05,000"));
        QVERIFY(!index.timeLineFrom(10));
        // Any line may carry the head; the first one not excluded wins.
        QCOMPARE(index.lineWithHead(u"00:00:03,000").value(), 5);
        QCOMPARE(index.lineWithHead(u"00:00:03,000", 5).value(), 10);
        QCOMPARE(index.lineWithHead(u"00:00:03,000", 10).value(), 5);
        QVERIFY(!index.lineWithHead(u"00:00:07,000"));
        // Only time lines for the time-line look-up.
        QCOMPARE(index.timeLineWithHead(u"00:00:03,000").value(), 5);
        QVERIFY(!index.timeLineWithHead(u"2"));
    }

    // SubStation Alpha events are the time lines; their start time tells them apart.
    void events()
    {
        const RowIndex index = RowIndex::fromText(u"[Events]\nFormat: Layer, Start, Text\n"
                                                  u"Comment: 0,0:00:01.00,0:00:02.00,x\n"
                                                  u"Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,a\n"
                                                  u"Dialogue: 0,0:00:03.00,0:00:04.00,Default,,0,0,0,,b");
        QCOMPARE(index.timeLineCount(), 2);
        QCOMPARE(index.timeLineFrom(0)->line, 3);
        QCOMPARE(index.timeLineFrom(4)->head, QStringLiteral("Dialogue: 0,0:00:03.00"));
        QCOMPARE(index.timeLineWithHead(u"Dialogue: 0,0:00:03.00").value(), 4);
    }

    void plainText()
    {
        const RowIndex index = RowIndex::fromText(u"just\r\nplain text -> here");
        QVERIFY(!index.hasTimeLines());
        QVERIFY(!index.timeLineFrom(0));
        QVERIFY(RowIndex::fromText(u"").lineCount() == 1);
    }
};

DRAVIK_TEST_MAIN_CORE(TestRowIndex)
#include "tst_rowindex.moc"
