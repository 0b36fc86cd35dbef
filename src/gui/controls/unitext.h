#pragma once

#include "editing/piecetext.h"
#include "text/packedtext.h"
#include "util/result.h"

#include <QPlainTextEdit>
#include <QTextBlock>

namespace Dravik::Gui {

class WrappedTextLayout;

// The program's one text box: single- or multi-line Unicode text over
// QPlainTextEdit. Its text uses CR LF line breaks and every position it gives
// or takes (selection, lengths) counts a line break as two characters, so that
// positions found in text() can be handed back to setSel(). Key and mouse
// activity is reported through signals whose arguments follow the Windows
// conventions the rest of the program expects: virtual key codes, a Shift bit
// set (1 Shift, 2 Ctrl, 4 Alt) and a mouse button bit set (1 left, 2 right,
// 4 middle).
class UniText : public QPlainTextEdit
{
    Q_OBJECT

public:
    enum ScrollBarMode { NoBars = 0, HorizontalBar = 1, VerticalBar = 2, BothBars = 3 };

    explicit UniText(QWidget *parent = nullptr);

    // Properties.
    int alignment() const { return m_alignment; }
    void setAlignment(int alignment);
    bool captureEnter() const { return m_captureEnter; }
    void setCaptureEnter(bool on) { m_captureEnter = on; }
    int fileCodepage() const { return m_fileCodepage; }
    // 0 is resolved to the code page of the user's locale at this moment.
    void setFileCodepage(int codePage);
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length);
    void setMultiline(bool on);
    bool rightToLeft() const { return layoutDirection() == Qt::RightToLeft; }
    void setRightToLeft(bool on) { setLayoutDirection(on ? Qt::RightToLeft : Qt::LeftToRight); }
    void setScrollBars(int mode);
    void setUseEvents(bool on) { m_useEvents = on; }
    int bom() const { return m_bom; }
    void setBom(int coding) { m_bom = coding; }
    void setFontName(const QString &name);
    // Family and size in one change, so that the text is laid out once.
    void setFontFace(const QString &name, qreal points);
    void setFontSize(qreal points);

    // The whole text with CR LF line breaks; LF, CR LF and lone CR are all
    // accepted when setting it.
    QString text() const;
    // Taken by value: a text handed over with std::move is not copied.
    void setText(QString text);
    bool isEmpty() const { return document()->isEmpty(); }
    // text() held packed: the text of the file loaded or saved last, while
    // the box still shows it, else text() itself.
    Text::PackedText packedText() const;
    // True when text() would equal text, found line by line without making
    // text() (a copy of the whole text).
    bool holdsText(QStringView text) const;
    bool holdsText(const Text::PackedText &text) const;
    // Tells the box that *text equals text() until the text changes, so that
    // holdsText() compares with it instead of reading the document. The owner
    // of *text keeps it unchanged until then, or notes nullptr first.
    void noteText(const Editing::PieceText *text);
    // The same for a box that changed since it showed *text: its characters
    // [from, entryEnd) became [from, boxEnd) of text(); only those are read
    // from the document when comparing.
    void noteChangedText(const Editing::PieceText *text, int from, int entryEnd, int boxEnd);
    // The characters [from, to) of text(), read from the document alone.
    QString textBetween(int from, int to) const;
    // Counts every change of the text: equal counts mean the same text.
    quint64 revision() const { return m_revision; }
    // Calls visit(int line, QStringView text) for every logical line of
    // text() in order (as text() gives it: no-break spaces as spaces). While
    // the box shows the file it loaded or saved, the lines are read from the
    // packed text in one pass, without a look-up in the document per line.
    template <typename Visit> void forEachLine(Visit visit) const;
    // A line of the document as text() gives it.
    static QString textLine(QString blockText);

    // Number of UTF-16 code units of text().
    int length() const;
    // Number of lines as the box shows them (wrapped lines count).
    int lines() const;

    // Line and selection access; line numbers are those of the display.
    QString getLine(int line = 0, int maxLength = 1024) const;
    int line(int selection = 0) const;
    int firstVisibleLine() const;
    void getSel(int &selStart, int &selEnd) const;
    void setSel(int selStart, int selEnd);
    int selStart() const;
    int selLength() const;
    QString selText() const;
    void setSelText(const QString &text);
    void scrollToCaret() { ensureCursorVisible(); }
    int scrollVertical() const;
    void setScrollVertical(int value);
    // Logical lines: the lines of text() split at CR LF, whatever the wrapping.
    // The 0-based logical line at the top of the box, and a scroll that puts a
    // logical line at the top (as far as the scroll range allows).
    int topTextLine() const;
    void scrollToTextLine(int line);
    // The 0-based logical line that holds a text position.
    int textLineOf(int textPosition) const;
    bool canUndo() const { return document()->isUndoAvailable(); }
    void clearUndo() { document()->clearUndoRedoStacks(); }

    // Reads a file in any of the eight codings; false when the name is empty or
    // the file cannot be read (the text is then empty, as the box shows).
    bool loadFile(const QString &fileName, int ifNoByteOrderMark = 1);
    // Writes the text in the given coding; false for an empty name, an empty
    // text or a failed write, which leaves an existing file as it was.
    bool saveFile(const QString &fileName, int byteOrderMark = 1, bool overwriteExisting = true);
    // Why the last loadFile/saveFile failed.
    const Error &lastError() const { return m_lastError; }

    // Counter of handled messages shared by every box. It only counts; the row
    // synchronisation and the main window's timer reset it.
    static int messageCount();
    static void resetMessageCount();

    // Windows virtual key code for a Qt key (0 when there is none).
    static int virtualKey(int qtKey);
    static int shiftBits(Qt::KeyboardModifiers modifiers);
    static int buttonBits(Qt::MouseButtons buttons);

    // Conversions between positions in text() and in the document.
    int toTextPosition(int documentPosition) const;
    int toDocumentPosition(int textPosition) const;

signals:
    void change();
    void keyDown(int &keyCode, int shift);
    void keyPress(int &keyAscii);
    void keyUp(int keyCode, int shift);
    void mouseUp(int button, int shift, int x, int y);
    void mouseWheel(int wheel, int shift);
    // Around the handling of one key or one paste or drop: the text changes
    // in between belong to one user action (a line break typed over a
    // selection changes the text twice).
    void inputStarted();
    void inputFinished();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void applyLayout();
    bool holdsKnownText(QStringView text) const;
    bool holdsKnownText(const Text::PackedText &text) const;
    // True while the box shows the text of the file it loaded or saved last.
    bool showsFileText() const { return m_revision == m_fileTextRevision; }
    bool loadStreamed(const QString &fileName, int ifNoByteOrderMark);
    // Keeps text as text() until the text changes or the event loop turns.
    void cacheText(QString text) const;
    void countMessage();
    void onTextChanged();
    int lineCountOf(const QTextBlock &block) const;
    int displayLineOf(int documentPosition) const;
    bool insertTyped(const QString &text);
    bool wrapping() const;

    int m_alignment = 0;
    bool m_captureEnter = false;
    int m_fileCodepage = 0;
    int m_maxLength = 0;
    bool m_multiline = false;
    int m_scrollBars = NoBars;
    bool m_useEvents = true;
    int m_bom = 0;
    bool m_settingText = false;
    Error m_lastError;
    // text() as last made, until the text changes or the event loop turns:
    // callers that read it one after the other (the kept copy of a loaded
    // file and the undo history) share one copy instead of making one each.
    mutable QString m_textCache;
    mutable bool m_textCached = false;
    quint64 m_revision = 0;
    // The text of the file loaded or saved last (as text() gives it),
    // packed, and the revision the box had right after reading or writing it.
    Text::PackedText m_fileText;
    quint64 m_fileTextRevision = ~quint64(0);
    struct KnownText
    {
        const Editing::PieceText *text = nullptr;
        int from = 0;
        int entryEnd = -1; // -1: no change since
        int boxEnd = 0;
    };
    KnownText m_known;
    WrappedTextLayout *m_layout = nullptr;
};

template <typename Visit> void UniText::forEachLine(Visit visit) const
{
    int line = 0;
    if (showsFileText()) {
        // The packed text breaks its lines with CR LF alone; a line may run
        // over from one run into the next.
        QString carry;
        const auto lineOf = [](QStringView text) { return text.endsWith(u'\r') ? text.chopped(1) : text; };
        m_fileText.visit(0, m_fileText.size(), [&](QStringView run) {
            qsizetype start = 0;
            for (qsizetype lf = run.indexOf(u'\n'); lf >= 0; lf = run.indexOf(u'\n', start)) {
                if (carry.isEmpty()) {
                    visit(line++, lineOf(run.mid(start, lf - start)));
                } else {
                    carry += run.mid(start, lf - start);
                    visit(line++, lineOf(carry));
                    carry.clear();
                }
                start = lf + 1;
            }
            carry += run.mid(start);
            return true;
        });
        visit(line, QStringView(carry));
        return;
    }
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QString text = textLine(block.text());
        visit(line++, QStringView(text));
    }
}

} // namespace Dravik::Gui
