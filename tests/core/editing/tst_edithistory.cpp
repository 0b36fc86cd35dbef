#include "testmain.h"

#include "editing/edithistory.h"

#include <QRandomGenerator>

using namespace Dravik::Editing;

// A script is a list of steps: "+text" records text, "<" undoes, ">" redoes.
// After each step the text the box would show is compared, which also checks
// that every edit handed back turns the shown text into the entry's text.
class TestEditHistory : public QObject
{
    Q_OBJECT

private slots:
    void walk_data()
    {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("canUndo");
        QTest::addColumn<bool>("canRedo");

        QTest::newRow("type abc, undo to empty, redo back")
            << QStringList { "+", "+a", "+ab", "+abc", "<", "<", "<", "<", ">", ">", ">", ">" }
            << QStringList { "", "a", "ab", "abc", "ab", "a", "", "", "a", "ab", "abc", "abc" } << true
            << false;
        // Typing after undoing appends behind the undone entries: undo then
        // walks back through abc, not to a.
        QTest::newRow("typing after undo keeps the undone texts")
            << QStringList { "+", "+a", "+ab", "+abc", "<", "<", "+ad", "<", "<", "<", "<", ">", ">" }
            << QStringList { "", "a", "ab", "abc", "ab", "a", "ad", "abc", "ab", "a", "", "a", "ab" } << true
            << true;
        QTest::newRow("single entry cannot undo")
            << QStringList { "+x", "<", ">" } << QStringList { "x", "x", "x" } << false << false;
        QTest::newRow("identical record is an entry of its own")
            << QStringList { "+x", "+x", "<" } << QStringList { "x", "x", "x" } << false << true;
        QTest::newRow("changes at both ends and a whole replacement")
            << QStringList { "+hello world", "+Hello world!", "+\r\n", "+Hello world!\r\nmore", "<", "<", "<",
                   ">", ">", ">" }
            << QStringList { "hello world", "Hello world!", "\r\n", "Hello world!\r\nmore", "\r\n",
                   "Hello world!", "hello world", "Hello world!", "\r\n", "Hello world!\r\nmore" }
            << true << false;
    }

    void walk()
    {
        QFETCH(QStringList, script);
        QFETCH(QStringList, shown);
        QFETCH(bool, canUndo);
        QFETCH(bool, canRedo);

        EditHistory history;
        QString box;
        QList<EntryView> views; // by entry number
        for (qsizetype i = 0; i < script.size(); ++i) {
            const QString &step = script.at(i);
            if (step.startsWith(u'+')) {
                box = step.mid(1);
                views.append({ int(i), int(i) + 1, int(i) + 2 });
                history.record(box, views.last());
            } else {
                const std::optional<HistoryStep> moved = step == u"<" ? history.undo() : history.redo();
                if (moved) {
                    moved->edit.applyTo(box);
                    QCOMPARE(moved->view, views.at(history.current()));
                }
            }
            QCOMPARE(box, shown.at(i));
            QCOMPARE(history.currentText(), shown.at(i));
        }
        QCOMPARE(history.canUndo(), canUndo);
        QCOMPARE(history.canRedo(), canRedo);
    }

    void viewsComeBackWithTheirEntries()
    {
        EditHistory history;
        history.reset(QStringLiteral("one"), { 0, 0, 0 });
        history.record(QStringLiteral("one two"), { 3, 3, 7 });
        history.record(QStringLiteral("one two three"), { 1, 5, 9 });
        QCOMPARE(history.undo()->view, (EntryView { 3, 3, 7 }));
        QCOMPARE(history.undo()->view, (EntryView { 0, 0, 0 }));
        QCOMPARE(history.redo()->view, (EntryView { 3, 3, 7 }));
        QCOMPARE(history.redo()->view, (EntryView { 1, 5, 9 }));
        QVERIFY(!history.redo());

        history.reset(QStringLiteral("fresh"));
        QCOMPARE(history.last(), 0);
        QCOMPARE(history.current(), 0);
        QVERIFY(!history.canUndo());
        QVERIFY(!history.undo());
    }

    // Random edits with random undo / redo in between: every entry stays
    // restorable exactly, and the memory held grows with the edits, not with
    // the size of the text.
    void everyEntryRestorableAndMemoryFollowsTheEdits()
    {
        QRandomGenerator random(7);
        QString text;
        for (int i = 0; i < 3000; ++i)
            text += QStringLiteral("line %1 of the text\r\n").arg(i);
        EditHistory history;
        history.reset(text);
        const qsizetype baseMemory = history.memoryBytes();
        QStringList recorded { text };
        qsizetype editedChars = 0;
        for (int i = 0; i < 400; ++i) {
            const int op = random.bounded(10);
            if (op == 0) {
                if (auto s = history.undo())
                    s->edit.applyTo(text);
            } else if (op == 1) {
                if (auto s = history.redo())
                    s->edit.applyTo(text);
            } else {
                const int at = random.bounded(int(text.size()));
                const int cut = std::min(random.bounded(4), int(text.size()) - at);
                const QString put = QString(random.bounded(3), QChar(u'a' + random.bounded(26)));
                text.replace(at, cut, put);
                editedChars += cut + put.size();
                // Both ways of recording: the whole text, or the edit alone.
                if (i % 2 == 0)
                    history.record(text);
                else
                    QVERIFY(history.recordEdit({ at, cut, put }));
                recorded << text;
            }
            QCOMPARE(history.currentText(), text);
        }
        for (int k = 0; k <= history.last(); ++k)
            QVERIFY2(history.text(k) == recorded.at(k), qPrintable(QStringLiteral("entry %1").arg(k)));
        // A small cost per entry and per edited character, and room for the
        // one kept text to have grown its capacity; never a copy per entry.
        const qsizetype growth = history.memoryBytes() - baseMemory;
        QVERIFY2(growth < qsizetype(text.size()) + recorded.size() * 160 + editedChars * 4,
            qPrintable(QString::number(growth)));
    }

    // The current text as pieces follows a plain string through random
    // edits at the edges, in the middle and over earlier insertions, and
    // never copies the text it started from, held as given or packed.
    void pieceTextFollowsAPlainString_data()
    {
        QTest::addColumn<bool>("packed");
        QTest::newRow("held as given") << false;
        QTest::newRow("packed") << true;
    }

    void pieceTextFollowsAPlainString()
    {
        QFETCH(bool, packed);
        QRandomGenerator random(11);
        // Packed, the text spans blocks, one of them beyond Latin-1.
        QString plain = QStringLiteral("0123456789abcdefghij").repeated(packed ? 5000 : 20);
        if (packed)
            plain.insert(plain.size() / 2, QStringLiteral("\u0416\u4e2d"));
        const QString original = plain;
        const Dravik::Text::PackedText kept
            = packed ? Dravik::Text::PackedText::compressed(original) : Dravik::Text::PackedText(original);
        PieceText pieces(kept);
        if (!packed)
            QCOMPARE(pieces.toString().constData(), original.constData());
        QVERIFY(pieces.equalsAt(0, kept, 0, kept.size()));
        for (int i = 0; i < 2000; ++i) {
            const qsizetype at = random.bounded(int(plain.size()) + 1);
            const qsizetype cut = std::min<qsizetype>(random.bounded(6), plain.size() - at);
            const QString put = i % 7 == 0 ? QString() : QString(random.bounded(4), QChar(u'A' + i % 26));
            plain.replace(at, cut, put);
            pieces.replace(at, cut, put);
            QCOMPARE(pieces.size(), plain.size());
            const qsizetype from = random.bounded(int(plain.size()) + 1);
            const qsizetype length = random.bounded(40);
            QCOMPARE(pieces.mid(from, length), plain.mid(from, length));
            QVERIFY(pieces.equalsAt(from, QStringView(plain).mid(from, length)));
        }
        QCOMPARE(pieces.toString(), plain);
        QVERIFY(pieces.equals(plain));
        QVERIFY(!pieces.equals(plain + u'x'));
        QString other = plain;
        other[other.size() / 2] = u'#';
        QVERIFY(!pieces.equals(other));
        QVERIFY(!pieces.equalsAt(0, QStringView(other).left(other.size() / 2 + 1)));
        QVERIFY(pieces.equalsAt(0, QStringView(other).left(other.size() / 2)));
        QVERIFY(!pieces.equalsAt(1, plain));
        // Against another packed text, piece by piece.
        const Dravik::Text::PackedText same = Dravik::Text::PackedText::compressed(plain);
        const Dravik::Text::PackedText differs = Dravik::Text::PackedText::compressed(other);
        QVERIFY(pieces.equalsAt(0, same, 0, plain.size()));
        QVERIFY(!pieces.equalsAt(0, differs, 0, plain.size()));
        QVERIFY(pieces.equalsAt(0, differs, 0, other.size() / 2));
        QVERIFY(!pieces.equalsAt(0, kept, 0, plain.size()) || plain == original);
        QCOMPARE(kept.toString(), original);
    }

    // Pieces of the original that stand where they stood compare equal to it
    // without reading; moved pieces are read and compared.
    void piecesAgainstTheirOriginal()
    {
        const QString text = QStringLiteral("abcdefghij").repeated(8000);
        const Dravik::Text::PackedText kept = Dravik::Text::PackedText::compressed(text);
        PieceText pieces(kept);
        pieces.replace(100, 0, u"XY");
        // Before the insertion it stands in place; after it, it moved by two.
        QVERIFY(pieces.equalsAt(0, kept, 0, 100));
        QVERIFY(pieces.equalsAt(102, kept, 100, kept.size() - 100));
        QVERIFY(!pieces.equalsAt(0, kept, 0, 101));
        // Read and compared: ten characters on, the same letters; nine on, not.
        QVERIFY(pieces.equalsAt(120, kept, 108, 50));
        QVERIFY(!pieces.equalsAt(121, kept, 108, 50));
        pieces.replace(100, 2, u"");
        QVERIFY(pieces.equalsAt(0, kept, 0, kept.size()));
    }
};

DRAVIK_TEST_MAIN_CORE(TestEditHistory)
#include "tst_edithistory.moc"
