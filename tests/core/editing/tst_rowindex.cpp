#include "testmain.h"

#include "editing/rowindex.h"

#include <unordered_map>

using namespace Dravik::Editing;

namespace {
// The current lines of an edited text.
class ListLines : public RowIndex::Lines
{
public:
    explicit ListLines(const QStringList &lines)
        : m_lines(lines)
    {
    }
    QString line(int n) const override { return m_lines.value(n); }

private:
    const QStringList &m_lines;
};
} // namespace

class TestRowIndex : public QObject
{
    Q_OBJECT

private slots:
    void lookUps()
    {
        const QString srt = QStringLiteral("1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\n\r\n"
                                           "2\r\n00:00:03,000 --> 00:00:04,000\r\nWorld\n\n"
                                           "3\r00:00:05,000 --> 00:00:06,000\r00:00:03,000 text");
        const RowIndex::TextLines text(srt);
        const RowIndex index = RowIndex::fromText(text);
        QCOMPARE(index.lineCount(), 11);
        QCOMPARE(index.timeLineCount(), 3);
        // The next time line at or after a line.
        QCOMPARE(index.timeLineFrom(0, text)->line, 1);
        QCOMPARE(index.timeLineFrom(1, text)->line, 1);
        QCOMPARE(index.timeLineFrom(2, text)->line, 5);
        QCOMPARE(index.timeLineFrom(6, text)->head, QStringLiteral("00:00:05,000"));
        QVERIFY(!index.timeLineFrom(10, text));
        // Any line may carry the head; the first one not excluded wins.
        QCOMPARE(index.lineWithHead(u"00:00:03,000", text).value(), 5);
        QCOMPARE(index.lineWithHead(u"00:00:03,000", text, 5).value(), 10);
        QCOMPARE(index.lineWithHead(u"00:00:03,000", text, 10).value(), 5);
        QVERIFY(!index.lineWithHead(u"00:00:07,000", text));
        // Only time lines for the time-line look-up.
        QCOMPARE(index.timeLineWithHead(u"00:00:03,000", text).value(), 5);
        QVERIFY(!index.timeLineWithHead(u"2", text));
    }

    // SubStation Alpha events are the time lines; their start time tells them apart.
    void events()
    {
        const RowIndex::TextLines text(u"[Events]\nFormat: Layer, Start, Text\n"
                                       u"Comment: 0,0:00:01.00,0:00:02.00,x\n"
                                       u"Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,a\n"
                                       u"Dialogue: 0,0:00:03.00,0:00:04.00,Default,,0,0,0,,b");
        const RowIndex index = RowIndex::fromText(text);
        QCOMPARE(index.timeLineCount(), 2);
        QCOMPARE(index.timeLineFrom(0, text)->line, 3);
        QCOMPARE(index.timeLineFrom(4, text)->head, QStringLiteral("Dialogue: 0,0:00:03.00"));
        QCOMPARE(index.timeLineWithHead(u"Dialogue: 0,0:00:03.00", text).value(), 4);
    }

    // An index brought up to date edit by edit answers every look-up as one
    // built from the edited text: lines typed into, split, joined, inserted
    // in numbers (sorted in later) and removed, before and after a look-up.
    void followsEdits()
    {
        QStringList lines;
        for (int i = 0; i < 60; ++i)
            lines << QString::number(i / 4)
                  << QStringLiteral("00:00:%1,000 --> 00:00:%1,500").arg(i % 60, 2, 10, QLatin1Char('0'))
                  << QStringLiteral("text %1").arg(i) << QString();
        RowIndex index = RowIndex::fromText(RowIndex::TextLines(lines.join(QLatin1Char('\n'))));
        const ListLines text(lines);
        struct Edit
        {
            int first, removed;
            QStringList added;
        };
        QStringList many;
        for (int i = 0; i < 100; ++i)
            many << QStringLiteral("00:09:%1,000 --> x").arg(i % 60, 2, 10, QLatin1Char('0'));
        const QList<Edit> edits {
            { 5, 1, { QStringLiteral("00:00:01,000 --> 00:00:01,700 typed") } }, // typed into a time line
            { 9, 1, { QStringLiteral("00:00:02,"), QStringLiteral("000 --> 00:00:02,500") } }, // split
            { 20, 2, { QStringLiteral("00:00:05,000 --> joined") } }, // two lines joined
            { 0, 0, many }, // a paste at the start
            { 100, 30, {} }, // a block removed
            { 200, 1, { QString() } },
            { 30, 1, { QStringLiteral("Dialogue: 0,0:00:09.00,0:00:10.00,Default,,0,0,0,,an event") } },
        };
        for (const Edit &edit : edits) {
            QList<QStringView> views;
            for (const QString &line : edit.added)
                views << QStringView(line);
            index.replaceLines(edit.first, edit.removed, views);
            for (int i = 0; i < edit.removed; ++i)
                lines.removeAt(edit.first);
            for (int i = 0; i < edit.added.size(); ++i)
                lines.insert(edit.first + i, edit.added.at(i));
            const QString joined = lines.join(QLatin1Char('\n'));
            const RowIndex fresh = RowIndex::fromText(RowIndex::TextLines(joined));
            QCOMPARE(index.lineCount(), fresh.lineCount());
            QCOMPARE(index.timeLineCount(), fresh.timeLineCount());
            for (int line = 0; line < fresh.lineCount(); line += 7) {
                QCOMPARE(
                    index.timeLineFrom(line, text).has_value(), fresh.timeLineFrom(line, text).has_value());
                if (const auto top = fresh.timeLineFrom(line, text)) {
                    QCOMPARE(index.timeLineFrom(line, text)->line, top->line);
                    QCOMPARE(
                        index.lineWithHead(top->head, text, line), fresh.lineWithHead(top->head, text, line));
                    QCOMPARE(
                        index.timeLineWithHead(top->head, text), fresh.timeLineWithHead(top->head, text));
                }
            }
        }
    }

    // The index keeps only a short hash per line: two heads with the same
    // hash are told apart by reading the lines, so a look-up never lands on
    // a line with another head.
    void sameHashOtherHead()
    {
        std::unordered_map<quint32, QString> seen;
        QString first;
        QString second;
        for (int i = 0; first.isEmpty(); ++i) {
            const QString head = QStringLiteral("00:%1").arg(i, 9, 10, QLatin1Char('0'));
            const auto [it, added] = seen.emplace(RowIndex::hashOfHead(head), head);
            if (!added) {
                first = it->second;
                second = head;
            }
        }
        const QString srt = QStringLiteral("1\n%1 --> x\n\n2\n%2 --> y\n").arg(first, second);
        const RowIndex::TextLines text(srt);
        const RowIndex index = RowIndex::fromText(text);
        QCOMPARE(index.lineWithHead(second, text).value(), 4);
        QCOMPARE(index.timeLineWithHead(second, text).value(), 4);
        QCOMPARE(index.lineWithHead(first, text).value(), 1);
        QVERIFY(!index.lineWithHead(first, text, 1));
    }

    void plainText()
    {
        const RowIndex::TextLines text(u"just\r\nplain text -> here");
        const RowIndex index = RowIndex::fromText(text);
        QVERIFY(!index.hasTimeLines());
        QVERIFY(!index.timeLineFrom(0, text));
        QVERIFY(RowIndex::fromText(RowIndex::TextLines(u"")).lineCount() == 1);
    }
};

DRAVIK_TEST_MAIN_CORE(TestRowIndex)
#include "tst_rowindex.moc"
