/*
 * Exercises UniText, a text box whose text() reports every line break as CR LF and whose
 * positions, lengths and selections count each break as two characters. The tests fill it through
 * setText, typed keys and files, then read it back through text(), holdsText(), getLine() and the
 * selection calls. Key handling is checked through the keyPress and keyDown signals, whose int
 * reference arguments let a slot change or swallow a key. The file tests cover each coding on save
 * and load, and failures that must leave text, coding or file alone. They also cover a large file
 * read in parts, with a packed copy of the text kept beside the document.
 */
#include "controls/unitext.h"
#include "testmain.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCursor>

using Dravik::Gui::UniText;

class TestUniText : public QObject
{
    Q_OBJECT

private slots:
    void textUsesCrLf_data();
    void textUsesCrLf();
    void positionsCountLineBreaksAsTwo();
    void getLineAndLine();
    void maxLength();
    void shiftEnterBreaksTheLine();
    void captureEnter_data();
    void captureEnter();
    void enterNotCapturedLeavesSingleLineBox();
    void keyDownCanSwallow();
    void changeOnlyFromUserOnMultiline();
    void scrollAndAlignmentRules();
    void messageCounterWrapsWithoutTouchingWindow();
    void loadSaveRoundTrip_data();
    void loadSaveRoundTrip();
    void loadFailures();
    void largeFileReadInParts();
    void saveFailureKeepsFile();
};

void TestUniText::textUsesCrLf_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    // Every form of break in the input must come out of text() as CR LF: LF, lone CR, CR CR LF and
    // the Unicode separators alike.
    QTest::newRow("lf") << "a\nb\n"
                        << "a\r\nb\r\n";
    QTest::newRow("crlf") << "a\r\nb"
                          << "a\r\nb";
    QTest::newRow("lone cr") << "a\rb"
                             << "a\r\nb";
    QTest::newRow("leading empty line") << "\nabc"
                                        << "\r\nabc";
    // A no-break space comes back as an ordinary space.
    QTest::newRow("no-break space") << QString::fromUtf16(u"a\u00A0b") << "a b";
    QTest::newRow("mixed") << "1\r\n2\n\n3"
                           << "1\r\n2\r\n\r\n3";
    // A character beyond the first plane passes through unchanged as its surrogate pair.
    QTest::newRow("astral") << QString::fromUtf8("x\xF0\x9F\x98\x80y")
                            << QString::fromUtf8("x\xF0\x9F\x98\x80y");
    QTest::newRow("line separator") << QString::fromUtf16(u"a\u2028b") << "a\r\nb";
    // A paragraph separator followed by a line separator makes two breaks.
    QTest::newRow("paragraph separator") << QString::fromUtf16(u"a\u2029\u2028b") << "a\r\n\r\nb";
    // Both frame marks become breaks; the last one becomes a trailing break.
    QTest::newRow("frame marks") << QString::fromUtf16(u"a\uFDD0b\uFDD1") << "a\r\nb\r\n";
    QTest::newRow("cr cr lf") << "a\r\r\nb"
                              << "a\r\n\r\nb";
    // The tab stays, and the trailing lone CR becomes a full break.
    QTest::newRow("trailing cr and tab") << "a\tb\r"
                                         << "a\tb\r\n";
}

void TestUniText::textUsesCrLf()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    UniText box;
    box.setMultiline(true);
    box.setText(input);
    QCOMPARE(box.text(), expected);
    // length() counts in text() units, each CR LF as two; for example "a\r\nb" has length 4.
    QCOMPARE(box.length(), expected.size());
    // Comparing without making text(): equal only to the very text.
    QVERIFY(box.holdsText(expected));
    // Texts one character longer and one character shorter must both fail, so holdsText is an
    // exact match and not a prefix test.
    QVERIFY(!box.holdsText(expected + u'x'));
    QVERIFY(!box.holdsText(expected.chopped(1)));
    // Putting a space in place of each CR keeps the length, so this catches a comparison that
    // skips the CR.
    if (expected.contains(u'\r'))
        QVERIFY(!box.holdsText(QString(expected).replace(u'\r', u' ')));
    // A text read before an edit is not given again after it.
    QTextCursor(box.document()).insertText(QStringLiteral("z"));
    // Inserting through the document, without setText, puts 'z' before the whole earlier text.
    QCOMPARE(box.text(), u'z' + expected);

    // A file with that text reads back the same, its text made from what was
    // read and the document alike.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("t.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file starts with the UTF-8 signature followed by the raw input, so loading must apply
    // the same break rules as setText.
    file.write("\xEF\xBB\xBF" + input.toUtf8());
    file.close();
    UniText loaded;
    loaded.setMultiline(true);
    QVERIFY(loaded.loadFile(file.fileName()));
    QCOMPARE(loaded.text(), expected);
    // The document holds a plain LF between blocks; turning each LF into CR LF must give text()
    // again.
    QCOMPARE(loaded.toPlainText().replace(u'\n', QLatin1String("\r\n")), expected);
    QCOMPARE(loaded.length(), expected.size());
    QVERIFY(loaded.holdsText(expected));
}

void TestUniText::shiftEnterBreaksTheLine()
{
    UniText box;
    box.setMultiline(true);
    box.setScrollBars(UniText::VerticalBar);
    box.show();
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_A);
    // In a multi-line box, Shift+Return and plain Return both break the line.
    QTest::keyClick(&box, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(&box, Qt::Key_B);
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(box.text(), QStringLiteral("a\r\nb\r\n"));
    // "a\r\nb\r\n" counts 6: two letters and two two-character breaks. The trailing break makes a
    // third, empty block.
    QCOMPARE(box.length(), 6);
    QCOMPARE(box.document()->blockCount(), 3);
}

void TestUniText::positionsCountLineBreaksAsTwo()
{
    UniText box;
    box.setMultiline(true);
    box.setText(QStringLiteral("ab\r\ncd\r\nef"));
    const QString text = box.text();
    // In "ab\r\ncd\r\nef", "cd" starts at 4, and the six characters from there are "cd\r\nef", the
    // break counting as two.
    const int start = int(text.indexOf(QLatin1String("cd")));
    box.setSel(start, start + 6);
    QCOMPARE(box.selText(), QStringLiteral("cd\r\nef"));
    int s = -1;
    int e = -1;
    box.getSel(s, e);
    QCOMPARE(s, start);
    QCOMPARE(e, start + 6);
    QCOMPARE(box.selStart(), start);
    QCOMPARE(box.selLength(), 6);
    // A position between CR and LF is taken as the end of that line.
    box.setSel(3, 3);
    // Position 3 lies after the CR at index 2 and before the LF, so the start reads back as 2.
    QCOMPARE(box.selStart(), 2);
    box.setSel(4, 4);
    // The insertion at 4, the start of "cd", puts the new text and its own break in front of "cd".
    box.setSelText(QStringLiteral("X\r\nY"));
    QCOMPARE(box.text(), QStringLiteral("ab\r\nX\r\nYcd\r\nef"));
}

void TestUniText::getLineAndLine()
{
    UniText box;
    box.setMultiline(true);
    box.setScrollBars(UniText::BothBars);
    box.setText(QStringLiteral("first\r\nsecond line\r\nthird"));
    QCOMPARE(box.lines(), 3);
    QCOMPARE(box.getLine(2), QStringLiteral("second line"));
    // The second argument limits the number of characters: 3 gives "sec", and 0 gives an empty
    // string.
    QCOMPARE(box.getLine(2, 3), QStringLiteral("sec"));
    QCOMPARE(box.getLine(2, 0), QString());
    // A line number past the last line gives an empty string instead of failing.
    QCOMPARE(box.getLine(4), QString());
    // "first\r\n" takes positions 0 to 6, so 9 falls in "second line", which line() reports as 1
    // because it counts from 0.
    box.setSel(9, 9);
    QCOMPARE(box.line(), 1);
    // getLine(0) returns the line that holds the caret.
    QCOMPARE(box.getLine(0), QStringLiteral("second line"));
    box.setSel(0, int(box.text().size()));
    QCOMPARE(box.line(0), 2); // the caret sits at the end of the selection
    // With the arguments reversed, the caret goes to the start: line(0) gives the caret's line and
    // line(1) the other end's.
    box.setSel(int(box.text().size()), 0);
    QCOMPARE(box.line(0), 0);
    QCOMPARE(box.line(1), 2);
}

void TestUniText::maxLength()
{
    UniText box;
    box.setMultiline(true);
    // A maximum of 0 means no limit, and a negative value is stored as 0, so all 60 typed
    // characters stay.
    box.setMaxLength(0);
    QCOMPARE(box.maxLength(), 0);
    box.setMaxLength(-1);
    QCOMPARE(box.maxLength(), 0);
    box.show();
    box.setFocus();
    QTest::keyClicks(&box, QString(60, QLatin1Char('a')));
    QCOMPARE(box.length(), 60);

    box.setText(QString());
    box.setMaxLength(50);
    QCOMPARE(box.maxLength(), 50);
    // With a limit of 50, the last ten typed characters are dropped.
    QTest::keyClicks(&box, QString(60, QLatin1Char('b')));
    QCOMPARE(box.length(), 50);
}

void TestUniText::captureEnter_data()
{
    QTest::addColumn<int>("replacement");
    QTest::addColumn<QString>("expected");
    // Enter arrives as 13. Leaving 13 keeps the break, 0 swallows the key, and '-' types that
    // character instead.
    QTest::newRow("kept") << 13 << "a\r\nb";
    QTest::newRow("swallowed") << 0 << "ab";
    QTest::newRow("changed") << int('-') << "a-b";
}

void TestUniText::captureEnter()
{
    QFETCH(int, replacement);
    QFETCH(QString, expected);
    UniText box;
    box.setMultiline(true);
    box.setCaptureEnter(true);
    box.setUseEvents(false); // a captured Enter is reported all the same
    int seen = -1;
    // The ascii argument is a reference: whatever the slot leaves in it is what the box acts on.
    connect(&box, &UniText::keyPress, &box, [&](int &ascii) {
        seen = ascii;
        if (ascii == 13)
            ascii = replacement;
    });
    box.show();
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_A);
    QTest::keyClick(&box, Qt::Key_Return);
    QTest::keyClick(&box, Qt::Key_B);
    QCOMPARE(seen, 13);
    QCOMPARE(box.text(), expected);
}

void TestUniText::enterNotCapturedLeavesSingleLineBox()
{
    QWidget window;
    UniText box(&window);
    bool windowGotEnter = false;
    // The filter only records a Return press that reaches the window, and it returns false so the
    // event goes on.
    struct Filter : QObject
    {
        bool *flag;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Return)
                *flag = true;
            return false;
        }
    } filter;
    filter.flag = &windowGotEnter;
    window.installEventFilter(&filter);
    window.show();
    box.setFocus();
    QTest::keyClicks(&box, QStringLiteral("abc"));
    // A box without setMultiline is single-line: Enter adds no break and is passed on to the
    // parent window.
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(box.text(), QStringLiteral("abc"));
    QVERIFY(windowGotEnter);
}

void TestUniText::keyDownCanSwallow()
{
    UniText box;
    box.setMultiline(true);
    QList<int> codes;
    connect(&box, &UniText::keyDown, &box, [&](int &code, int shift) {
        codes << code * 10 + shift;
        // Each report is stored as code*10+shift. For example, 650 is 'A' (65) with shift 0, 161
        // is code 16 with shift 1 for the Shift key alone, and 1132 is code 113 with shift 2 for
        // F2 held with Ctrl.
        if (code == 'X')
            code = 0;
    });
    box.show();
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_A);
    QTest::keyClick(&box, Qt::Key_X);
    QTest::keyClick(&box, 'B', Qt::ShiftModifier);
    QTest::keyClick(&box, Qt::Key_F2, Qt::ControlModifier);
    // 'X' was swallowed and F2 types nothing, which leaves "aB".
    QCOMPARE(box.text(), QStringLiteral("aB"));
    // Modifier keys are reported on their own too, as Windows does.
    QCOMPARE(codes, (QList<int> { 650, 880, 161, 661, 172, 1132 }));
}

void TestUniText::changeOnlyFromUserOnMultiline()
{
    UniText multi;
    multi.setMultiline(true);
    UniText single;
    int multiChanges = 0;
    int singleChanges = 0;
    connect(&multi, &UniText::change, &multi, [&] { ++multiChanges; });
    connect(&single, &UniText::change, &single, [&] { ++singleChanges; });
    multi.setText(QStringLiteral("set by program"));
    single.setText(QStringLiteral("/tmp/file.srt"));
    // A multi-line box emits change only for user edits, while a single-line box also emits it for
    // setText.
    QCOMPARE(multiChanges, 0);
    QCOMPARE(singleChanges, 1);
    multi.show();
    multi.setFocus();
    QTest::keyClick(&multi, Qt::Key_Z);
    QCOMPARE(multiChanges, 1);
    // A single-line box keeps only the first line of what it is given.
    single.setText(QStringLiteral("one\r\ntwo"));
    QCOMPARE(single.text(), QStringLiteral("one"));
}

void TestUniText::scrollAndAlignmentRules()
{
    UniText single;
    single.setAlignment(2);
    // A single-line box ignores alignment 2 and keeps 0.
    QCOMPARE(single.alignment(), 0);
    QCOMPARE(single.scrollVertical(), 0);

    UniText noBars;
    noBars.setMultiline(true);
    noBars.resize(200, 60);
    QStringList many;
    for (int i = 0; i < 200; ++i)
        many << QString::number(i);
    noBars.setText(many.join(QLatin1String("\r\n")));
    noBars.show();
    // Without scroll bars, a multi-line box ignores setScrollVertical.
    noBars.setScrollVertical(50);
    QCOMPARE(noBars.scrollVertical(), 0);

    UniText bars;
    bars.setMultiline(true);
    bars.setScrollBars(UniText::VerticalBar);
    bars.resize(200, 60);
    bars.setText(many.join(QLatin1String("\r\n")));
    bars.show();
    // The window must be exposed so that the layout gives the box a scroll range.
    QVERIFY(QTest::qWaitForWindowExposed(&bars));
    bars.setScrollVertical(50);
    // With a vertical bar, the scroll value equals the first visible line, here 50.
    QCOMPARE(bars.scrollVertical(), 50);
    QCOMPARE(bars.firstVisibleLine(), 50);
    // 40000 lies beyond the 200 lines, so the request is ignored and 50 stays.
    bars.setScrollVertical(40000);
    QCOMPARE(bars.scrollVertical(), 50);
    // With scroll bars, alignment 1 is kept.
    bars.setAlignment(1);
    QCOMPARE(bars.alignment(), 1);
}

void TestUniText::messageCounterWrapsWithoutTouchingWindow()
{
    QWidget window;
    UniText box(&window);
    box.setMultiline(true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The count is static and shared by every box, so it is reset to 0 before counting.
    UniText::resetMessageCount();
    QCOMPARE(UniText::messageCount(), 0);
    int lastCount = 0;
    bool wrapped = false;
    // The box sends messages on each of the 600 setText calls; a count lower than the one before
    // shows that it wrapped.
    for (int i = 0; i < 600; ++i) {
        box.setText(QString::number(i));
        if (UniText::messageCount() < lastCount)
            wrapped = true;
        lastCount = UniText::messageCount();
    }
    QVERIFY(wrapped);
    // The wrap must neither hide nor minimise the parent window.
    QVERIFY(window.isVisible());
    QVERIFY(!window.isMinimized());
}

void TestUniText::loadSaveRoundTrip_data()
{
    QTest::addColumn<int>("coding");
    QTest::addColumn<int>("bomBack");
    // Each coding, saved and loaded back, must give the same bom(); each row is named by its
    // number.
    for (int coding : { 1200, 1201, 12000, 12001, 65000, 65001 })
        QTest::newRow(qPrintable(QString::number(coding))) << coding << coding;
    // Coding 1 is UTF-8 without a signature and still reads as 1 after loading.
    QTest::newRow("utf8 without signature") << 1 << 1;
}

void TestUniText::loadSaveRoundTrip()
{
    QFETCH(int, coding);
    QFETCH(int, bomBack);
    QTemporaryDir dir;
    // The file name holds a non-ASCII letter, so the path must pass through saving and loading
    // intact.
    const QString path = dir.filePath(QString::fromUtf8("p\xC3\xA4th.srt"));
    const QString text = QString::fromUtf8(
        "1\r\n00:00:01,000 --> 00:00:02,000\r\n<i>h\xC3\xA9llo \xF0\x9F\x98\x80</i>\r\n\r\n");
    UniText writer;
    writer.setMultiline(true);
    writer.setText(text);
    QVERIFY(writer.saveFile(path, coding));
    // saveFile records the coding it wrote in bom().
    QCOMPARE(writer.bom(), coding);

    UniText reader;
    reader.setMultiline(true);
    // If the load fails, lastError().message is printed with the failure.
    QVERIFY2(reader.loadFile(path), qPrintable(reader.lastError().message));
    QCOMPARE(reader.text(), text);
    QCOMPARE(reader.bom(), bomBack);
}

void TestUniText::loadFailures()
{
    QTemporaryDir dir;
    UniText box;
    box.setMultiline(true);
    box.setText(QStringLiteral("kept"));
    box.setBom(1200);
    // An empty path fails without touching the box: its text and bom stay.
    QVERIFY(!box.loadFile(QString()));
    QCOMPARE(box.text(), QStringLiteral("kept"));
    // A missing file also fails, but it leaves the box empty and sets an error code.
    QVERIFY(!box.loadFile(dir.filePath(QStringLiteral("missing.txt"))));
    QCOMPARE(box.text(), QString());
    QVERIFY(box.lastError().code != Dravik::Error::None);

    // An empty file gives an empty text and keeps the coding.
    const QString empty = dir.filePath(QStringLiteral("empty.txt"));
    QFile f(empty);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    box.setText(QStringLiteral("x"));
    // An empty file loads successfully with an empty text, and bom() keeps the 1200 set earlier.
    QVERIFY(box.loadFile(empty));
    QCOMPARE(box.text(), QString());
    QCOMPARE(box.bom(), 1200);

    // LF files read the same as CR LF ones.
    const QString lf = dir.filePath(QStringLiteral("lf.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QFile lfFile(lf);
    QVERIFY(lfFile.open(QIODevice::WriteOnly));
    lfFile.write("one\ntwo\n");
    lfFile.close();
    QVERIFY(box.loadFile(lf));
    QCOMPARE(box.text(), QStringLiteral("one\r\ntwo\r\n"));
    QCOMPARE(box.getLine(2), QStringLiteral("two"));
}

// A file larger than the parts it is read in: the document and the text kept
// beside it (packed) agree with a box given the whole text at once, with
// every kind of line break and a character beyond the first plane on the way.
void TestUniText::largeFileReadInParts()
{
    const QString unit
        = QString::fromUtf16(u"1\r\n2\n\n3\ra\u2028b\u00A0c\uFDD0\r\r\nx\U0001F600 caf\u00e9\n");
    // The unit is repeated until the file is about 1.5 MB: a unit of n UTF-8 bytes appears
    // 1,500,000/n times, rounded down.
    const QString input = unit.repeated(1'500'000 / int(unit.toUtf8().size()));
    UniText whole;
    whole.setMultiline(true);
    whole.setText(input);
    // The reference text comes from setText on the whole input, so the loaded box must match a box
    // that never read in parts.
    const QString expected = whole.text();

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("large.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(input.toUtf8());
    file.close();
    UniText loaded;
    loaded.setMultiline(true);
    QVERIFY(loaded.loadFile(file.fileName()));
    QCOMPARE(loaded.bom(), 1); // UTF-8 without a signature
    QCOMPARE(loaded.length(), expected.size());
    QCOMPARE(loaded.document()->blockCount(), whole.document()->blockCount());
    // After a load, the box keeps a compressed copy of the text beside the document.
    QVERIFY(loaded.packedText().isCompressed());
    QVERIFY(loaded.holdsText(expected));
    // holdsText accepts a packed text as well as a plain string.
    QVERIFY(loaded.holdsText(Dravik::Text::PackedText(expected)));
    // A single character changed in the middle must make the comparison fail.
    QVERIFY(!loaded.holdsText(QString(expected).replace(expected.size() / 2, 1, u'#')));
    QCOMPARE(loaded.text(), expected);
    QCOMPARE(loaded.toPlainText(), whole.toPlainText());
    // Its lines, read from the packed text and from the document alike.
    const QStringList lines = expected.split(QStringLiteral("\r\n"));
    const auto linesOf = [](const UniText &box) {
        QStringList read;
        box.forEachLine([&read](int line, QStringView text) {
            // forEachLine numbers lines from 0 in order, so each index equals the number of lines
            // read so far.
            QCOMPARE(line, read.size());
            read << text.toString();
        });
        return read;
    };
    QVERIFY(linesOf(loaded) == lines);
    QVERIFY(linesOf(whole) == lines);

    // Once edited, the box no longer gives the loaded text.
    const Dravik::Text::PackedText kept = loaded.packedText();
    QTextCursor(loaded.document()).insertText(QStringLiteral("z"));
    // After the edit, the packed copy taken before it no longer matches.
    QVERIFY(!loaded.holdsText(kept));
    QCOMPARE(loaded.text(), u'z' + expected);
    // The edit drops the compressed copy, and text() is built from the document.
    QVERIFY(!loaded.packedText().isCompressed());

    // Saved in parts: the file holds text() whole, and the saved text is
    // what the box keeps beside it, packed, until the next change.
    const QString saved = dir.filePath(QStringLiteral("saved.txt"));
    QVERIFY(loaded.saveFile(saved, 65001));
    QFile back(saved);
    QVERIFY(back.open(QIODevice::ReadOnly));
    // Coding 65001 writes the UTF-8 signature, then text() as UTF-8.
    QCOMPARE(back.readAll(), "\xEF\xBB\xBF" + (u'z' + expected).toUtf8());
    QVERIFY(loaded.packedText().isCompressed());
    QCOMPARE(loaded.packedText().toString(), u'z' + expected);
    QVERIFY(loaded.holdsText(u'z' + expected));
}

void TestUniText::saveFailureKeepsFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.txt"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("original");
    f.close();

    UniText box;
    box.setMultiline(true);
    box.setBom(1201);
    // A box with no text refuses to save, so the file keeps its content.
    QVERIFY(!box.saveFile(path)); // empty text
    box.setText(QStringLiteral("new"));
    // A third argument of false forbids replacing an existing file.
    QVERIFY(!box.saveFile(path, 1, false)); // may not overwrite
    // Saving into a folder that does not exist fails.
    QVERIFY(!box.saveFile(dir.filePath(QStringLiteral("no/such/folder/x.txt"))));
    // None of the failed saves changes bom().
    QCOMPARE(box.bom(), 1201);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("original"));
}

DRAVIK_TEST_MAIN_GUI(TestUniText)
#include "tst_unitext.moc"
