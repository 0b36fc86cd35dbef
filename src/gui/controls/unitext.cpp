#include "controls/unitext.h"

#include "controls/wrappedtextlayout.h"

#include "text/codepages.h"
#include "text/linebreaks.h"
#include "text/textfile.h"
#include "text/textfilereader.h"
#include "text/textfilewriter.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

namespace Dravik::Gui {

namespace {

int s_messageCount = 0;
constexpr int kMessageBurst = 500;
// Characters written to a file at a time.
constexpr qsizetype kSavePart = qsizetype(1) << 19;

// The box's own form of a text: every line break (CR LF, CR, LF, and the
// line and paragraph separators, which text() gives as CR LF) becomes one LF,
// so that each line is a block of the document and positions count every
// break alike.
QString fromCrLf(QString text)
{
    text = Text::toLineFeeds(std::move(text));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

// A character other than CR that breaks a line of the box: LF, the line and
// paragraph separators, and the two characters the document takes as frame
// marks, which also start a new line.
bool isOtherBreak(char16_t c)
{
    return c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == 0xfdd0
        || c == 0xfdd1;
}

// What text() gives for a box set to text: every line break as CR LF and
// no-break spaces as spaces, as the document gives its text back. A text
// already in that form is returned as it is, without a copy.
QString asBoxText(QString text)
{
    const qsizetype size = text.size();
    qsizetype added = 0;
    bool other = false;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\r') {
            if (i + 1 < size && text.at(i + 1) == u'\n')
                ++i;
            else
                ++added;
        } else if (isOtherBreak(c)) {
            ++added;
        } else if (c == QChar::Nbsp) {
            other = true;
        }
    }
    if (added == 0 && !other)
        return text;
    QString result;
    result.reserve(size + added);
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\r' || isOtherBreak(c)) {
            if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
                ++i;
            result += QLatin1String("\r\n");
        } else if (c == QChar::Nbsp) {
            result += u' ';
        } else {
            result += QChar(c);
        }
    }
    return result;
}

// Brackets one user action with inputStarted / inputFinished.
class InputAction
{
public:
    explicit InputAction(UniText *box)
        : m_box(box)
    {
        emit m_box->inputStarted();
    }
    ~InputAction() { emit m_box->inputFinished(); }
    InputAction(const InputAction &) = delete;
    InputAction &operator=(const InputAction &) = delete;

private:
    UniText *m_box;
};

} // namespace

UniText::UniText(QWidget *parent)
    : QPlainTextEdit(parent)
{
    // A document of its own, for a layout of its own.
    auto *doc = new QTextDocument(this);
    m_layout = new WrappedTextLayout(doc);
    doc->setDocumentLayout(m_layout);
    m_layout->setPaintDevice(viewport());
    doc->setDefaultFont(font());
    setDocument(doc);
    setFileCodepage(0);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &UniText::onTextChanged);
    connect(document(), &QTextDocument::contentsChange, this, [this] {
        m_textCache.clear();
        m_textCached = false;
        m_known = KnownText {};
        m_fileText = Text::PackedText();
        ++m_revision;
    });
    applyLayout();
}

int UniText::messageCount()
{
    return s_messageCount;
}

void UniText::resetMessageCount()
{
    s_messageCount = 0;
}

void UniText::countMessage()
{
    // A Windows edit control could lock up after a burst of messages and had to
    // be cycled; Qt has no such failure, so the count only wraps.
    if (++s_messageCount > kMessageBurst)
        s_messageCount = 0;
}

void UniText::setAlignment(int alignment)
{
    if (!m_multiline || alignment < 0 || alignment > 2)
        return;
    m_alignment = alignment;
    applyLayout();
}

void UniText::setFileCodepage(int codePage)
{
    m_fileCodepage = Text::resolveCodePage(codePage);
}

void UniText::setMaxLength(int limit)
{
    m_maxLength = limit > 0 ? limit : 0;
    if (m_maxLength > 0 && length() > m_maxLength)
        setText(text().left(m_maxLength));
}

void UniText::setMultiline(bool on)
{
    m_multiline = on;
    if (!on)
        m_alignment = 0;
    applyLayout();
}

void UniText::setScrollBars(int mode)
{
    if (mode < NoBars || mode > BothBars)
        return;
    m_scrollBars = mode;
    applyLayout();
}

void UniText::setFontName(const QString &name)
{
    QFont f = font();
    f.setFamily(name);
    setFont(f);
}

void UniText::setFontFace(const QString &name, qreal points)
{
    QFont f = font();
    f.setFamily(name);
    f.setPointSizeF(points);
    setFont(f);
}

void UniText::setFontSize(qreal points)
{
    QFont f = font();
    f.setPointSizeF(points);
    setFont(f);
}

void UniText::applyLayout()
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);

    const bool vertical = m_multiline && (m_scrollBars == VerticalBar || m_scrollBars == BothBars);
    const bool horizontal = m_multiline && (m_scrollBars == HorizontalBar || m_scrollBars == BothBars);
    // A vertical bar is always shown, as a Windows text box shows it: a bar
    // that appears only once the text is long enough narrows the box, and
    // then every line of the text is laid out again (a large file would get a
    // layout for each of its lines at once).
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Only a box with a vertical bar and no horizontal one wraps long lines.
    setLineWrapMode(
        m_multiline && m_scrollBars == VerticalBar ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    m_layout->setWrapping(lineWrapMode() != QPlainTextEdit::NoWrap);

    QTextOption option = document()->defaultTextOption();
    Qt::Alignment align = Qt::AlignLeft;
    if (m_multiline && m_alignment == 1)
        align = Qt::AlignRight;
    else if (m_multiline && m_alignment == 2)
        align = Qt::AlignHCenter;
    option.setAlignment(align);
    document()->setDefaultTextOption(option);

    if (!m_multiline) {
        const int frame = 2 * frameWidth();
        const int margin = 2 * int(document()->documentMargin());
        setFixedHeight(fontMetrics().height() + frame + margin);
    } else {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    }
}

QString UniText::text() const
{
    if (!m_textCached)
        cacheText(showsFileText() ? m_fileText.toString() : Text::toCrLf(toPlainText()));
    return m_textCache;
}

QString UniText::textLine(QString blockText)
{
    return asBoxText(std::move(blockText));
}

Text::PackedText UniText::packedText() const
{
    if (showsFileText())
        return m_fileText;
    return Text::PackedText(text());
}

void UniText::cacheText(QString text) const
{
    m_textCache = std::move(text);
    m_textCached = true;
    // Held only until the event loop turns, so that it never keeps a copy alive by itself.
    QTimer::singleShot(0, this, [this] {
        m_textCache.clear();
        m_textCached = false;
    });
}

void UniText::setText(QString text)
{
    // The document takes CR LF, CR and LF each as one line break as they
    // stand, so a multi-line box is given the text itself, without a copy,
    // unless it holds line separators (which would stay inside a line) or
    // the box cuts it.
    if (m_multiline && m_maxLength == 0 && !text.contains(QChar::LineSeparator)) {
        m_settingText = true;
        setPlainText(text);
        m_settingText = false;
        return;
    }
    QString plain = fromCrLf(std::move(text));
    if (!m_multiline) {
        const qsizetype lineEnd = plain.indexOf(QLatin1Char('\n'));
        if (lineEnd >= 0)
            plain.truncate(lineEnd);
    }
    if (m_maxLength > 0 && Text::toCrLf(plain).size() > m_maxLength)
        plain = fromCrLf(Text::toCrLf(plain).left(m_maxLength));
    // A program change raises Change only on a single-line box.
    m_settingText = m_multiline;
    setPlainText(plain);
    m_settingText = false;
}

void UniText::onTextChanged()
{
    countMessage();
    if (!m_settingText && m_useEvents)
        emit change();
}

void UniText::noteText(const Editing::PieceText *text)
{
    m_known = KnownText { text };
}

void UniText::noteChangedText(const Editing::PieceText *text, int from, int entryEnd, int boxEnd)
{
    if (!text || from < 0 || entryEnd < from || boxEnd < from || entryEnd > text->size()) {
        m_known = KnownText {};
        return;
    }
    m_known = KnownText { text, from, entryEnd, boxEnd };
}

QString UniText::textBetween(int from, int to) const
{
    QTextCursor cursor(document());
    cursor.setPosition(toDocumentPosition(from));
    cursor.setPosition(toDocumentPosition(to), QTextCursor::KeepAnchor);
    // As text() gives it: line and paragraph separators as CR LF, no-break
    // spaces as spaces.
    QString text = cursor.selectedText();
    text.replace(QChar::Nbsp, u' ');
    text.replace(QChar::LineSeparator, QChar::ParagraphSeparator);
    text.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    return text;
}

bool UniText::holdsKnownText(QStringView text) const
{
    const Editing::PieceText &known = *m_known.text;
    if (m_known.entryEnd < 0)
        return known.equals(text);
    const qsizetype size = known.size() - (m_known.entryEnd - m_known.from) + (m_known.boxEnd - m_known.from);
    return text.size() == size && known.equalsAt(0, text.left(m_known.from))
        && known.equalsAt(m_known.entryEnd, text.mid(m_known.boxEnd))
        && textBetween(m_known.from, m_known.boxEnd) == text.mid(m_known.from, m_known.boxEnd - m_known.from);
}

bool UniText::holdsKnownText(const Text::PackedText &text) const
{
    const Editing::PieceText &known = *m_known.text;
    if (m_known.entryEnd < 0)
        return known.size() == text.size() && known.equalsAt(0, text, 0, text.size());
    const qsizetype size = known.size() - (m_known.entryEnd - m_known.from) + (m_known.boxEnd - m_known.from);
    return text.size() == size && known.equalsAt(0, text, 0, m_known.from)
        && known.equalsAt(m_known.entryEnd, text, m_known.boxEnd, size - m_known.boxEnd)
        && text.equalsAt(m_known.from, textBetween(m_known.from, m_known.boxEnd));
}

bool UniText::holdsText(const Text::PackedText &text) const
{
    if (showsFileText() && m_fileText.sharesDataWith(text))
        return true;
    if (!text.isCompressed() || m_textCached)
        return holdsText(QStringView(text.toString()));
    if (m_known.text)
        return holdsKnownText(text);
    return text.equals(this->text());
}

bool UniText::holdsText(QStringView text) const
{
    // A text known to be this box's (the one text() made last, the file it
    // loaded, or one its owner noted) is compared as it is, without reading
    // the document.
    if (m_textCached)
        return QStringView(m_textCache) == text;
    if (showsFileText())
        return m_fileText.equals(text);
    if (m_known.text)
        return holdsKnownText(text);
    // One pass over the document's own characters, mapped as text() maps
    // them: line and paragraph separators to CR LF, no-break spaces to spaces.
    // Without the per-line copies text() or the blocks would make.
    const QString raw = document()->toRawText();
    qsizetype at = 0;
    const qsizetype size = text.size();
    for (const QChar c : std::as_const(raw)) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
            if (size - at < 2 || text[at] != u'\r' || text[at + 1] != u'\n')
                return false;
            at += 2;
            continue;
        }
        if (at >= size || text[at] != (c == QChar::Nbsp ? QChar(u' ') : c))
            return false;
        ++at;
    }
    return at == size;
}

int UniText::length() const
{
    const QTextDocument *doc = document();
    return doc->characterCount() - 1 + doc->blockCount() - 1;
}

bool UniText::wrapping() const
{
    return lineWrapMode() != QPlainTextEdit::NoWrap && isVisible();
}

int UniText::lineCountOf(const QTextBlock &block) const
{
    if (!wrapping())
        return 1;
    const QTextLayout *layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        document()->documentLayout()->blockBoundingRect(block);
    return layout && layout->lineCount() > 0 ? layout->lineCount() : 1;
}

int UniText::lines() const
{
    if (!wrapping())
        return document()->blockCount();
    int count = 0;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        count += lineCountOf(b);
    return count;
}

int UniText::displayLineOf(int documentPosition) const
{
    const QTextBlock block = document()->findBlock(documentPosition);
    if (!wrapping())
        return block.blockNumber();
    int line = 0;
    for (QTextBlock b = document()->begin(); b.isValid() && b != block; b = b.next())
        line += lineCountOf(b);
    lineCountOf(block);
    if (const QTextLayout *layout = block.layout(); layout && layout->lineCount() > 0) {
        const QTextLine inBlock = layout->lineForTextPosition(documentPosition - block.position());
        if (inBlock.isValid())
            line += inBlock.lineNumber();
    }
    return line;
}

int UniText::toTextPosition(int documentPosition) const
{
    const int pos = std::clamp(documentPosition, 0, document()->characterCount() - 1);
    return pos + document()->findBlock(pos).blockNumber();
}

int UniText::toDocumentPosition(int textPosition) const
{
    if (textPosition <= 0)
        return 0;
    // Block b starts at text position position(b) + b: binary search for the
    // last block that starts at or before textPosition.
    const QTextDocument *doc = document();
    int low = 0;
    int high = doc->blockCount() - 1;
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (doc->findBlockByNumber(mid).position() + mid <= textPosition)
            low = mid;
        else
            high = mid - 1;
    }
    const QTextBlock block = doc->findBlockByNumber(low);
    const int offset = textPosition - (block.position() + low);
    // A position between CR and LF falls on the end of the line.
    return block.position() + std::min(offset, block.length() - 1);
}

QString UniText::getLine(int line, int maxLength) const
{
    if (maxLength <= 0)
        return QString();
    int target = line;
    if (line == 0)
        target = this->line(0) + 1;
    else if (line < 0)
        target = lines() + line;
    if (target < 1)
        return QString();

    QString result;
    if (!wrapping()) {
        const QTextBlock block = document()->findBlockByNumber(target - 1);
        if (!block.isValid())
            return QString();
        result = block.text();
    } else {
        int first = 0;
        QTextBlock b = document()->begin();
        for (; b.isValid(); b = b.next()) {
            const int count = lineCountOf(b);
            if (target - 1 < first + count)
                break;
            first += count;
        }
        if (!b.isValid())
            return QString();
        const QTextLine textLine = b.layout()->lineAt(target - 1 - first);
        result = textLine.isValid() ? b.text().mid(textLine.textStart(), textLine.textLength()) : b.text();
    }
    return result.left(maxLength);
}

int UniText::line(int selection) const
{
    const QTextCursor cursor = textCursor();
    const int pos = selection == 0 ? cursor.position() : cursor.selectionEnd();
    return displayLineOf(pos);
}

int UniText::firstVisibleLine() const
{
    return displayLineOf(cursorForPosition(QPoint(0, 0)).position());
}

void UniText::getSel(int &selStart, int &selEnd) const
{
    const QTextCursor cursor = textCursor();
    selStart = toTextPosition(cursor.selectionStart());
    selEnd = toTextPosition(cursor.selectionEnd());
}

void UniText::setSel(int selStart, int selEnd)
{
    const int limit = length();
    const int start = std::clamp(selStart, 0, limit);
    const int end = selEnd < 0 ? limit : std::clamp(selEnd, 0, limit);
    QTextCursor cursor(document());
    cursor.setPosition(toDocumentPosition(start));
    cursor.setPosition(toDocumentPosition(end), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

int UniText::selStart() const
{
    return toTextPosition(textCursor().selectionStart());
}

int UniText::selLength() const
{
    int start = 0;
    int end = 0;
    getSel(start, end);
    return end - start;
}

QString UniText::selText() const
{
    QString selected = textCursor().selectedText();
    selected.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    return selected;
}

void UniText::setSelText(const QString &text)
{
    QTextCursor cursor = textCursor();
    cursor.insertText(fromCrLf(text));
    setTextCursor(cursor);
}

int UniText::scrollVertical() const
{
    if (!m_multiline || !(m_scrollBars == VerticalBar || m_scrollBars == BothBars))
        return 0;
    return verticalScrollBar()->value();
}

void UniText::setScrollVertical(int value)
{
    if (!m_multiline || !(m_scrollBars == VerticalBar || m_scrollBars == BothBars))
        return;
    if (value < 0 || value >= 32768)
        return;
    verticalScrollBar()->setValue(value);
}

int UniText::topTextLine() const
{
    return firstVisibleBlock().blockNumber();
}

void UniText::scrollToTextLine(int line)
{
    const QTextBlock block = document()->findBlockByNumber(std::clamp(line, 0, document()->blockCount() - 1));
    // The vertical bar counts display lines, the same numbering as firstLineNumber().
    verticalScrollBar()->setValue(block.firstLineNumber());
}

int UniText::textLineOf(int textPosition) const
{
    return document()->findBlock(toDocumentPosition(textPosition)).blockNumber();
}

bool UniText::loadFile(const QString &fileName, int ifNoByteOrderMark)
{
    m_lastError = Error {};
    if (fileName.isEmpty()) {
        m_lastError = makeError(Error::InvalidArgument, tr("No file name was given."));
        return false;
    }
    if (m_multiline && m_maxLength == 0)
        return loadStreamed(fileName, ifNoByteOrderMark);
    Result<Text::LoadedText> loaded = Text::loadTextFile(fileName, ifNoByteOrderMark, m_fileCodepage);
    if (!loaded) {
        m_lastError = loaded.error();
        setText(QString());
        return false;
    }
    if (loaded->coding)
        m_bom = *loaded->coding;
    setText(std::move(loaded.value().text));
    return true;
}

// A multi-line box reads the file a part at a time into its document, and
// keeps the text as text() gives it packed beside it: the whole text is never
// held unpacked, so a large file costs the document and a packed copy.
bool UniText::loadStreamed(const QString &fileName, int ifNoByteOrderMark)
{
    Result<Text::TextFileReader> opened
        = Text::TextFileReader::open(fileName, ifNoByteOrderMark, m_fileCodepage);
    if (!opened) {
        m_lastError = opened.error();
        setText(QString());
        return false;
    }
    Text::TextFileReader &reader = opened.value();
    m_settingText = true;
    setPlainText(QString());
    QTextDocument *doc = document();
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    Text::PackedText::Builder packed;
    QTextCursor cursor(doc);
    // One edit: the document reports one change and is laid out once.
    cursor.beginEditBlock();
    Error failed;
    while (!reader.atEnd()) {
        Result<QString> part = reader.read();
        if (!part) {
            failed = part.error();
            break;
        }
        // Parts end after a line feed, so a CR LF is never split between two.
        cursor.insertText(part->contains(QChar::LineSeparator) ? fromCrLf(*part) : *part);
        packed.append(asBoxText(std::move(part.value())));
    }
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(undo);
    m_settingText = false;
    if (failed.code != Error::None) {
        m_lastError = failed;
        setText(QString());
        return false;
    }
    if (reader.coding())
        m_bom = *reader.coding();
    m_fileText = packed.finish();
    m_fileTextRevision = m_revision;
    return true;
}

bool UniText::saveFile(const QString &fileName, int byteOrderMark, bool overwriteExisting)
{
    m_lastError = Error {};
    if (fileName.isEmpty()) {
        m_lastError = makeError(Error::InvalidArgument, tr("No file name was given."));
        return false;
    }
    if (isEmpty()) {
        m_lastError = makeError(Error::InvalidArgument, tr("There is no text to save."));
        return false;
    }
    // The document's lines are written a part at a time, as text() gives
    // them, and packed on the way: the saved text is kept beside the box
    // without the whole text ever being copied.
    Text::TextFileWriter writer;
    Status status = writer.open(fileName, byteOrderMark, m_fileCodepage, overwriteExisting);
    Text::PackedText::Builder packed;
    QString part;
    const auto flush = [&] {
        status = writer.write(part);
        packed.append(part);
        part.clear();
    };
    const QTextDocument *doc = document();
    for (QTextBlock block = doc->begin(); status && block.isValid(); block = block.next()) {
        if (block != doc->begin())
            part += QLatin1String("\r\n");
        part += textLine(block.text());
        if (part.size() >= kSavePart)
            flush();
    }
    if (status)
        flush();
    if (status)
        status = writer.commit();
    if (!status) {
        m_lastError = status.error();
        return false;
    }
    m_bom = byteOrderMark;
    m_fileText = packed.finish();
    m_fileTextRevision = m_revision;
    return true;
}

int UniText::virtualKey(int qtKey)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return qtKey; // Qt and Windows agree on A..Z (65..90)
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Pause:
        return 19;
    case Qt::Key_CapsLock:
        return 20;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    default:
        return 0;
    }
}

int UniText::shiftBits(Qt::KeyboardModifiers modifiers)
{
    int bits = 0;
    if (modifiers & Qt::ShiftModifier)
        bits |= 1;
    if (modifiers & Qt::ControlModifier)
        bits |= 2;
    if (modifiers & Qt::AltModifier)
        bits |= 4;
    return bits;
}

int UniText::buttonBits(Qt::MouseButtons buttons)
{
    int bits = 0;
    if (buttons & Qt::LeftButton)
        bits |= 1;
    if (buttons & Qt::RightButton)
        bits |= 2;
    if (buttons & Qt::MiddleButton)
        bits |= 4;
    return bits;
}

bool UniText::insertTyped(const QString &text)
{
    if (isReadOnly() || !isEnabled())
        return false;
    if (m_maxLength > 0) {
        const int room = m_maxLength - (length() - selLength());
        if (room <= 0)
            return false;
        QTextCursor cursor = textCursor();
        cursor.insertText(fromCrLf(text.left(room)));
        setTextCursor(cursor);
        return true;
    }
    QTextCursor cursor = textCursor();
    cursor.insertText(fromCrLf(text));
    setTextCursor(cursor);
    return true;
}

void UniText::keyPressEvent(QKeyEvent *event)
{
    const InputAction action(this);
    countMessage();
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    int keyCode = virtualKey(key);
    if (m_useEvents && keyCode != 0) {
        emit keyDown(keyCode, shiftBits(mods));
        if (keyCode == 0) {
            event->accept();
            return;
        }
    }

    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Tab moves the focus (tabChangesFocus); the box never takes it.
        event->ignore();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_captureEnter) {
            int ascii = 13;
            emit keyPress(ascii);
            if (ascii == 13)
                insertTyped(QStringLiteral("\r\n"));
            else if (ascii != 0)
                insertTyped(QString(QChar(ascii)));
            event->accept();
            return;
        }
        // A single-line box leaves Enter to its window; a multi-line box breaks
        // the line, with Shift too (a new line of the text, not a line
        // separator inside one, which text() would count otherwise).
        if (!m_multiline) {
            event->ignore();
            return;
        }
        if (!isReadOnly() && isEnabled())
            insertTyped(QStringLiteral("\r\n"));
        event->accept();
        return;
    case Qt::Key_Escape:
        event->ignore();
        return;
    default:
        break;
    }

    const QString typed = event->text();
    const bool printable
        = !typed.isEmpty() && typed.at(0).isPrint() && !(mods & (Qt::ControlModifier | Qt::AltModifier));
    if (printable) {
        if (isReadOnly() || !isEnabled()) {
            event->accept();
            return;
        }
        int ascii = typed.at(0).unicode();
        if (m_useEvents) {
            emit keyPress(ascii);
            if (ascii == 0) {
                event->accept();
                return;
            }
        }
        QString insert = typed;
        if (ascii != typed.at(0).unicode())
            insert = QString(QChar(ascii));
        insertTyped(insert);
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void UniText::keyReleaseEvent(QKeyEvent *event)
{
    if (const int keyCode = virtualKey(event->key()); keyCode != 0)
        emit keyUp(keyCode, shiftBits(event->modifiers()));
    QPlainTextEdit::keyReleaseEvent(event);
}

void UniText::mouseReleaseEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseReleaseEvent(event);
    if (!m_useEvents)
        return;
    const QPoint p = event->position().toPoint();
    const int button = buttonBits(event->button());
    emit mouseUp(button, shiftBits(event->modifiers()), p.x(), p.y());
}

void UniText::wheelEvent(QWheelEvent *event)
{
    if (m_useEvents)
        emit mouseWheel(event->angleDelta().y() > 0 ? 1 : 0, shiftBits(event->modifiers()));
    QPlainTextEdit::wheelEvent(event);
}

void UniText::paintEvent(QPaintEvent *event)
{
    countMessage();
    QPlainTextEdit::paintEvent(event);
}

void UniText::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        if (!m_multiline)
            applyLayout();
    }
}

void UniText::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText() || isReadOnly())
        return;
    const InputAction action(this);
    QString pasted = fromCrLf(source->text());
    if (!m_multiline) {
        const qsizetype lineEnd = pasted.indexOf(QLatin1Char('\n'));
        if (lineEnd >= 0)
            pasted.truncate(lineEnd);
    }
    insertTyped(pasted);
}

} // namespace Dravik::Gui
