/*
 * Keeps one undo history for each text box (1 is the source, 2 the translation) in place of the
 * boxes' own undo. The same object serves the Edit and Format Text menus, the find window and row
 * synchronisation. Each contents change raises a revision counter and widens a ChangedSpan. Change
 * signals queue a recording, which is flushed when input ends or before any history query. record
 * stores the span as an edit when it can, and otherwise stores the whole text. replaceRange and
 * setBoxText raise m_replay, so changes made from code are not queued as new entries, and
 * walkHistory sets m_enteringEntry so that undo and redo only refresh the box's noted text.
 */
#include "editing/editingcontroller.h"

#include "controls/unitext.h"
#include "editing/findwindow.h"
#include "editing/fontwheel.h"
#include "editing/rowsync.h"
#include "engine/interaction.h"
#include "services/runstate.h"
#include "services/settingsstore.h"
#include "services/texts.h"
#include "subtitle/formatregistry.h"
#include "text/linebreaks.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

namespace Dravik::Gui {

namespace {

// Virtual key codes of the arrow keys that move between lines.
constexpr int kKeyUp = 38;
constexpr int kKeyDown = 40;

} // namespace

EditingController::EditingController(const EditingServices &services, QObject *parent)
    : QObject(parent)
    , m_window(services.window)
    , m_interaction(services.interaction)
    , m_texts(services.texts)
    , m_run(services.run)
    , m_settings(services.settings)
    , m_document(services.document)
    , m_around(services.around)
    , m_boxes { services.source, services.translated }
{
    for (int k = 1; k <= 2; ++k) {
        UniText *b = box(k);
        // One history, not two: the box's own undo is off, its keys come here.
        b->setUndoRedoEnabled(false);
        // The starting block count lets the first contents change work out how many line breaks it
        // removed.
        m_blockCount[k - 1] = b->document()->blockCount();
        // The filter catches Ctrl+Z and Ctrl+Y for the shared history and closes the find window
        // on focus.
        b->installEventFilter(this);
        connect(b->document(), &QTextDocument::contentsChange, this,
            [this, k](
                int position, int removed, int added) { onContentsChange(k, position, removed, added); });
        connect(b, &UniText::change, this, [this, k] { onChange(k); });
        // inputStarted and inputFinished bracket one key or paste, so the whole input becomes one
        // entry when it finishes.
        connect(b, &UniText::inputStarted, this, [this, k] { m_inInput[k - 1] = true; });
        connect(b, &UniText::inputFinished, this, [this, k] {
            m_inInput[k - 1] = false;
            flushRecording(k);
        });
        connect(b, &UniText::mouseUp, this, [this, k](int, int, int, int) { onMouseUp(k); });
        connect(b, &UniText::keyUp, this, [this, k](int keyCode, int) { onKeyUp(k, keyCode); });
        connect(b, &UniText::mouseWheel, this,
            [this, k](int wheel, int shift) { onMouseWheel(k, wheel, shift); });
    }
    m_rowSync = new RowSync(services.source, services.translated, this);
    m_rowSync->setDisabledBy(m_settings.state().options[Settings::NoRowSynchronisation]);

    // The texts the boxes start with are the first entries.
    for (int k = 1; k <= 2; ++k) {
        // Each history starts with one entry holding the box's text, selection and top line.
        m_histories[k - 1].reset(box(k)->packedText(), viewOf(k));
        markInHistory(k);
    }
}

FindWindow *EditingController::findWindow()
{
    // The find window is made once, on first use.
    if (m_find)
        return m_find;
    m_find = new FindWindow(m_window, m_interaction, m_texts);
    connect(m_find, &FindWindow::replaceRequested, this,
        [this](UniText *b, int start, int length, const QString &text) {
            // replaceRange does not queue a recording, so record turns the replacement into
            // exactly one entry right away.
            replaceRange(b, start, length, text);
            record(indexOf(b));
        });
    connect(m_find, &FindWindow::textReplaceRequested, this, [this](UniText *b, const QString &text) {
        setBoxText(b, text);
        record(indexOf(b));
    });
    return m_find;
}

EditingController::~EditingController()
{
    // The boxes may outlive the histories their noted texts belong to.
    for (const QPointer<UniText> &b : m_boxes) {
        if (b)
            b->noteText(nullptr);
    }
    // The find window is deleted here only when there is no window.
    if (!m_window)
        delete m_find;
}

UniText *EditingController::box(int index) const
{
    // Any index other than 2 gives the source box.
    return m_boxes[index == 2 ? 1 : 0];
}

int EditingController::indexOf(const QObject *b) const
{
    // Anything that is not the translated box counts as box 1.
    return b == m_boxes[1] ? 2 : 1;
}

int EditingController::activeBox() const
{
    const QWidget *focus = QApplication::focusWidget();
    // With no focus, or focus elsewhere, the source box is the active one.
    return focus && focus == m_boxes[1] ? 2 : 1;
}

void EditingController::fixMnuEdit()
{
    m_around.refreshCommands();
}

// --- undo history -----------------------------------------------------------

bool EditingController::recordingSuspended() const
{
    return m_around.recordingSuspended();
}

void EditingController::onChange(int k)
{
    // Changes made by replay, by replaceRange or setBoxText, or while recording is suspended are
    // never queued.
    if (m_replay || recordingSuspended())
        return;
    m_recordQueued[k - 1] = true;
    // Inside one key or paste the entry is made when it ends.
    if (!m_inInput[k - 1])
        flushRecording(k);
}

void EditingController::flushRecording(int k)
{
    if (!m_recordQueued[k - 1])
        return;
    m_recordQueued[k - 1] = false;
    // A box whose revision still equals the one recorded in the history shows the current entry,
    // so no entry is added.
    if (boxUnchangedSinceHistory(k))
        return;
    record(k);
}

void EditingController::flushRecordings()
{
    flushRecording(1);
    flushRecording(2);
}

bool EditingController::boxUnchangedSinceHistory(int k) const
{
    // m_revision rises on every contents change, and m_historyRevision is copied from it when an
    // entry is made; equal values mean no change since then.
    return m_historyRevision[k - 1] == m_revision[k - 1];
}

void EditingController::markInHistory(int k)
{
    m_historyRevision[k - 1] = m_revision[k - 1];
    // The span is emptied because the next change is measured against this entry.
    m_changed[k - 1] = ChangedSpan {};
    // The box shows the current entry: whoever compares the box's text with
    // another (the changed marker) compares the entry's text instead of
    // reading the whole document.
    if (UniText *b = box(k))
        b->noteText(&m_histories[k - 1].currentPieces());
}

void EditingController::onContentsChange(int k, int position, int removed, int added)
{
    // Read before the revision rises: true when this is the first change since the last entry.
    const bool first = boxUnchangedSinceHistory(k);
    ++m_revision[k - 1];
    const QTextDocument *doc = box(k)->document();
    const int oldBlocks = m_blockCount[k - 1];
    m_blockCount[k - 1] = doc->blockCount();
    ChangedSpan &span = m_changed[k - 1];
    if (m_replay && m_enteringEntry == k) {
        // Undo or redo puts the history's current entry into the box.
        span.valid = false;
        // The noted text is refreshed after the history's step, so comparisons see the new entry.
        box(k)->noteText(&m_histories[k - 1].currentPieces());
        return;
    }
    // A new text (a file read into the box) is not a span worth following:
    // reading it back would copy the whole text.
    const int size = doc->characterCount();
    // The span is given up for replay changes, for a later change after an already invalid span,
    // and for an empty history. Negative arguments, an addition that reaches past the end, and one
    // larger than half the document also give it up. characterCount includes the final paragraph
    // separator, hence size - 1.
    if (m_replay || (!first && !span.valid) || m_histories[k - 1].last() < 0 || position < 0 || removed < 0
        || added < 0 || position + added > size - 1 || added > size / 2) {
        span.valid = false;
        return;
    }
    // The document counts a line break as one character, the text as two (CR
    // LF): the breaks added are counted in the new text, the breaks removed
    // follow from the change of the number of lines.
    QTextCursor cursor(box(k)->document());
    cursor.setPosition(position);
    cursor.setPosition(position + added, QTextCursor::KeepAnchor);
    const QString addedText = cursor.selectedText();
    const int breaksAdded = int(addedText.count(QChar::ParagraphSeparator));
    // For example, 5 blocks before and 4 after, with no break in the added text, gives 1 break
    // removed.
    const int breaksRemoved = oldBlocks - m_blockCount[k - 1] + breaksAdded;
    // More removed breaks than removed characters, or a negative count, means the numbers do not
    // fit, so the span is dropped.
    if (breaksRemoved < 0 || breaksRemoved > removed) {
        span.valid = false;
        return;
    }
    // Each earlier block adds one character for the LF of its CR LF. For example, document
    // position 10 in block 2 becomes text position 12.
    const int start = position + doc->findBlock(position).blockNumber();
    const int removedEnd = start + removed + breaksRemoved;
    // Removing only a line break (removed 1, breaksRemoved 1) and adding 3 plain characters gives
    // delta 3 - 2 = 1.
    const int delta = (added + breaksAdded) - (removed + breaksRemoved);
    if (first) {
        // from is where the change starts, entryEnd where it ends in the entry's text, and boxEnd
        // where it ends in the box's text.
        span = ChangedSpan { true, start, removedEnd, removedEnd + delta };
    } else {
        // Widen the span to cover both changes; text between them is unchanged.
        const int from = std::min(span.from, start);
        const int to = std::max(span.boxEnd, removedEnd);
        // Text beyond the old span is unchanged, so entryEnd moves with it. For example, span {5,
        // 8, 10} and a change at 20 to 22 with delta 3 give {5, 20, 25}: the entry's 15 characters
        // became the box's 20.
        span = ChangedSpan { true, from, span.entryEnd + (to - span.boxEnd), to + delta };
    }
    // The box is the current entry with the span changed: comparing it with
    // another text (the changed marker, on this very change) reads only the span.
    box(k)->noteChangedText(&m_histories[k - 1].currentPieces(), span.from, span.entryEnd, span.boxEnd);
}

Editing::EntryView EditingController::viewOf(int k) const
{
    const UniText *b = box(k);
    Editing::EntryView view;
    view.topLine = b->topTextLine();
    b->getSel(view.selStart, view.selEnd);
    return view;
}

void EditingController::record(int k)
{
    // The entry keeps the box as the change left it, so that coming back to
    // it puts the caret where the change ended.
    m_recordQueued[k - 1] = false;
    Editing::EditHistory &history = m_histories[k - 1];
    const ChangedSpan span = m_changed[k - 1];
    UniText *b = box(k);
    bool recorded = false;
    // The span is used only while it still lies within both the current entry and the box.
    if (span.valid && !boxUnchangedSinceHistory(k) && span.entryEnd <= history.currentSize()
        && span.boxEnd <= b->length()) {
        // Only the changed span is read from the box.
        const Editing::TextEdit edit { span.from, span.entryEnd - span.from,
            b->textBetween(span.from, span.boxEnd) };
        if (history.currentPieces().mid(edit.position, edit.removed) == edit.inserted) {
            // A change of formatting alone: the text is the entry's.
            markInHistory(k);
            return;
        }
        // If the history does not take the edit, the whole box text is recorded below.
        recorded = history.recordEdit(edit, viewOf(k));
    }
    if (!recorded)
        history.record(b->text(), viewOf(k));
    markInHistory(k);
    fixMnuEdit();
    // Recording ends any replay, so the next user change is queued again.
    m_replay = false;
}

void EditingController::reset()
{
    // Pending recordings belong to the old texts and are dropped.
    m_recordQueued = { false, false };
    for (int k = 1; k <= 2; ++k) {
        m_histories[k - 1].reset(box(k)->packedText(), viewOf(k));
        markInHistory(k);
    }
    fixMnuEdit();
}

bool EditingController::canUndo(int k)
{
    // A queued change becomes an entry first, so it counts for undo. A k outside 1 and 2 gives
    // false.
    flushRecordings();
    return (k == 1 || k == 2) && m_histories[k - 1].canUndo();
}

bool EditingController::canRedo(int k)
{
    flushRecordings();
    return (k == 1 || k == 2) && m_histories[k - 1].canRedo();
}

const Editing::EditHistory &EditingController::history(int k)
{
    flushRecordings();
    // Unlike canUndo, any k other than 2 reads box 1's history.
    return m_histories[k == 2 ? 1 : 0];
}

bool EditingController::undo(int k)
{
    return walkHistory(k, false);
}

bool EditingController::redo(int k)
{
    return walkHistory(k, true);
}

bool EditingController::walkHistory(int k, bool forward)
{
    flushRecordings();
    if (!(forward ? canRedo(k) : canUndo(k))) {
        fixMnuEdit();
        return false;
    }
    // Read after the flush: true when the box shows the entry being left, so only the edit between
    // the two entries needs applying.
    const bool inStep = boxUnchangedSinceHistory(k);
    Editing::EditHistory &history = m_histories[k - 1];
    // The entry's text changes before the box does.
    box(k)->noteText(nullptr);
    const std::optional<Editing::HistoryStep> step = forward ? history.redo() : history.undo();
    if (step) {
        m_enteringEntry = k;
        // A box that differs from the entry gets the history's new current text whole.
        if (!inStep)
            setBoxText(box(k), history.currentText());
        apply(k, *step);
        m_enteringEntry = 0;
    }
    fixMnuEdit();
    // Returns true even when the history gave no step.
    return true;
}

void EditingController::apply(int k, const Editing::HistoryStep &step)
{
    UniText *b = box(k);
    b->setFocus(Qt::OtherFocusReason);
    // A box that still showed the entry moved from only needs the edit
    // between the two entries; anything else got the whole text already.
    if (boxUnchangedSinceHistory(k))
        replaceRange(b, step.edit.position, step.edit.removed, step.edit.inserted);
    b->setSel(step.view.selStart, step.view.selEnd);
    b->scrollToTextLine(step.view.topLine);
    // The box now shows the entry again, so revisions and noted text are tied to it.
    markInHistory(k);
}

void EditingController::replaceRange(UniText *b, int start, int length, const QString &text)
{
    // Text positions count CR LF as two characters, the document as one; an
    // edge between CR and LF is moved out so that only whole line breaks are
    // replaced.
    const auto splitsLineBreak
        = [b](int p) { return p > 0 && b->toTextPosition(b->toDocumentPosition(p)) != p; };
    int first = start;
    int end = start + length;
    QString inserted = text;
    if (splitsLineBreak(first)) {
        --first;
        inserted.prepend(u'\r');
    }
    if (splitsLineBreak(end)) {
        ++end;
        inserted.append(u'\n');
    }
    QTextCursor cursor(b->document());
    cursor.setPosition(b->toDocumentPosition(first));
    cursor.setPosition(b->toDocumentPosition(end), QTextCursor::KeepAnchor);
    // The outer value is saved and restored, so a call made during replay leaves replay on.
    const bool replay = m_replay;
    m_replay = true;
    cursor.insertText(Text::toLineFeeds(inserted));
    m_replay = replay;
}

void EditingController::setBoxText(UniText *b, const QString &text)
{
    const bool replay = m_replay;
    m_replay = true;
    b->setText(text);
    m_replay = replay;
}

// --- Edit menu --------------------------------------------------------------

bool EditingController::editEnabled(int index)
{
    const int k = activeBox();
    const UniText *b = box(k);
    switch (index) {
    case Undo:
        return canUndo(k);
    case Redo:
        return canRedo(k);
    case Cut:
    case Copy:
        return b->selLength() > 0;
    case Paste:
        return m_run.app().clipboardHasText;
    case SelectAll:
    case Find:
    case Replace:
        // Select All, Find and Replace need text in the active box.
        return !b->isEmpty();
    case FindNext:
        // Find Next needs a find window that already holds a search text.
        return m_find && !m_find->findText().isEmpty();
    default:
        return false;
    }
}

void EditingController::editCommand(int index)
{
    if (index < 0 || index >= EditItemCount || !editEnabled(index))
        return;
    QWidget *focus = QApplication::focusWidget();
    // Focus on a widget that is not a text box blocks every command. With no focus, the command
    // acts on box 1.
    if (focus && !qobject_cast<UniText *>(focus))
        return;
    const int k = activeBox();
    UniText *b = box(k);
    // focused is null when no text box has focus. Find and Replace get it together with the other
    // box.
    UniText *focused = focus == box(1) ? box(1) : focus == box(2) ? box(2) : nullptr;
    UniText *other = focused == box(1) ? box(2) : box(1);
    switch (index) {
    case Undo:
        undo(k);
        break;
    case Redo:
        redo(k);
        break;
    case Cut:
        b->cut();
        break;
    case Copy:
        b->copy();
        break;
    case Paste:
        b->paste();
        break;
    case SelectAll:
        b->setSel(0, b->length());
        break;
    case Find:
        findWindow()->findShow(false, focused, other);
        // The find window handles the menu state itself, so fixMnuEdit is skipped.
        return;
    case FindNext:
        findWindow()->findNext();
        break;
    case Replace:
        findWindow()->findShow(true, focused, other);
        return;
    default:
        break;
    }
    fixMnuEdit();
}

// --- Format Text ------------------------------------------------------------

bool EditingController::formatMenuEnabled() const
{
    return !m_run.busy();
}

bool EditingController::tagEnabled(int index)
{
    if (!formatMenuEnabled())
        return false;
    const UniText *b = box(activeBox());
    switch (index) {
    case TextColor:
    case Italic:
    case Bold:
    case Underline:
        return b->selLength() > 0;
    case PreviousColor:
        return !m_previousOpen.isEmpty();
    case RemoveTags: {
        const QChar start = Editing::markupStart(boxFormat(activeBox()));
        // The search stops at the first block containing the format's markup start character.
        for (QTextBlock block = b->document()->begin(); block.isValid(); block = block.next()) {
            if (block.text().contains(start))
                return true;
        }
        return false;
    }
    default:
        return false;
    }
}

Subtitle::Format EditingController::boxFormat(int k) const
{
    // A translation not saved yet is of the source's kind.
    const QString &path = m_document.path(k);
    return Subtitle::formatIdForPath(path.isEmpty() ? m_document.path(1) : path);
}

QString EditingController::chooseTextColor()
{
    Editing::TagColors colors = m_settings.state().tagColors;
    Zelmar::ColorRequest request;
    request.initialColor = m_lastTextColor;
    request.customColors = Editing::dialogCustomColors(colors);
    request.title = m_texts.title() + QStringLiteral(" - Select text color");
    const Zelmar::ColorAnswer answer = m_interaction.ChooseColor(m_window, request);
    // A cancelled dialog gives an empty string, which tagCommand takes as "do nothing".
    if (!answer.accepted)
        return QString();
    Editing::rememberChosenColor(colors, answer.customColors, answer.color);
    m_settings.state().tagColors = colors;
    // The chosen colour becomes the dialog's starting colour next time, and the custom colours go
    // to the settings.
    m_lastTextColor = answer.color;
    return Editing::colorDigits(answer.color);
}

void EditingController::tagCommand(int index)
{
    // Pending input becomes an entry before the menu state is checked.
    flushRecordings();
    if (index < 0 || index >= TagItemCount || !tagEnabled(index))
        return;
    const int k = activeBox();
    UniText *b = box(k);
    const QString selected = b->selText();
    // Every tag except RemoveTags needs a selection to wrap.
    if (selected.isEmpty() && index != RemoveTags)
        return;

    const Subtitle::Format format = boxFormat(k);
    QString open;
    QString close;
    switch (index) {
    case TextColor: {
        const QString digits = chooseTextColor();
        if (digits.isEmpty())
            return;
        const Editing::TagPair tags = Editing::colorTags(format, digits);
        open = tags.open;
        close = tags.close;
        // The pair is kept for Previous Color, which becomes enabled once it is set.
        m_previousOpen = open;
        m_previousClose = close;
        break;
    }
    case PreviousColor:
        open = m_previousOpen;
        close = m_previousClose;
        break;
    case RemoveTags: {
        // Unrecorded changes (a translation's result) become an entry first,
        // so that undo can go back to them.
        if (!boxUnchangedSinceHistory(k))
            record(k);
        const Editing::TagRemoval removal = Editing::removeAllTags(b->text(), format);
        setBoxText(b, removal.text);
        // The removal is its own entry, so one undo brings the tags back.
        record(k);
        m_interaction.UniMsgBox(m_texts.message(Message::Done) + QStringLiteral(", ")
                + QString::number(Editing::reportedTagCount(removal.spans)) + u' '
                + m_texts.message(Message::TagsRemoved) + u'.',
            Zelmar::MsgBox::Information);
        return;
    }
    default: {
        // Only Italic, Bold and Underline reach this branch, because tagEnabled rejects any other
        // index.
        const Editing::TagPair tags = Editing::styleTags(format,
            index == Italic     ? 'i'
                : index == Bold ? 'b'
                                : 'u');
        open = tags.open;
        close = tags.close;
        break;
    }
    }

    // Unrecorded changes become their own entry, so undoing the tag does not undo them too.
    if (!boxUnchangedSinceHistory(k))
        record(k);
    // The top line and selection are saved before the whole text is replaced, then set again
    // around the tagged part.
    const int topLine = b->topTextLine();
    const Editing::TaggedText tagged
        = Editing::wrapSelection(b->text(), b->selStart(), b->selLength(), open, close);
    setBoxText(b, tagged.text);
    b->scrollToTextLine(topLine);
    b->setSel(tagged.selStart, tagged.selEnd);
    m_run.refresh();
    // The tagged text is recorded as one entry.
    record(k);
}

// --- row synchronisation and the boxes' events ------------------------------

bool EditingController::findScrollDiffIni(const QString &pathOrKey)
{
    return m_rowSync->findScrollDiffIni(m_settings.file(), pathOrKey);
}

void EditingController::syncRows(int leader, bool rebuild)
{
    m_rowSync->syncRows(leader, rebuild);
}

void EditingController::onMouseUp(int k)
{
    syncRows(k, false);
    fixMnuEdit();
}

void EditingController::onKeyUp(int k, int keyCode)
{
    // Only the up and down arrows move between lines and so need the rows aligned.
    if (keyCode == kKeyUp || keyCode == kKeyDown)
        syncRows(k, false);
    // The Edit menu is not refreshed while speech is reading.
    if (!m_around.speechReading())
        fixMnuEdit();
}

void EditingController::onMouseWheel(int k, int wheel, int shift)
{
    Settings::SettingsState &settings = m_settings.state();
    QString name = settings.fontName;
    int size = settings.fontSize;
    bool changed = false;
    if (shift == 1) {
        // Shift state 1 sizes the font from the box's current point size.
        size = Editing::wheelFontSize(qRound(box(k)->font().pointSizeF()), wheel);
        changed = true;
    } else if (shift == 2) {
        const std::optional<QString> next = Editing::wheelFontName(m_around.fontFamilies(), name, wheel);
        if (!next)
            return;
        name = *next;
        changed = true;
    }
    if (changed) {
        m_around.showHint(
            name + QStringLiteral(", ") + m_texts.message(Message::Size) + u' ' + QString::number(size),
            name);
        settings.fontName = name;
        settings.fontSize = size;
        // Both boxes get the same family and size, and bold is switched off.
        for (UniText *b : m_boxes) {
            QFont font = b->font();
            font.setFamily(name);
            font.setPointSize(size);
            font.setBold(false);
            b->setFont(font);
        }
    }
    // A wheel with a modifier changed the font, so rows are not synced.
    if (shift != 0)
        return;
    // The box scrolls after it reported the wheel: follow once it has.
    QTimer::singleShot(0, this, [this, k] { syncRows(k, false); });
}

bool EditingController::eventFilter(QObject *watched, QEvent *event)
{
    const int k = watched == m_boxes[0] ? 1 : watched == m_boxes[1] ? 2 : 0;
    if (k == 0)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // The keypad modifier is ignored, so keypad keys with Ctrl count too.
        const bool ctrlOnly = (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
        if (!ctrlOnly || (key->key() != Qt::Key_Z && key->key() != Qt::Key_Y))
            break;
        // Accepting the ShortcutOverride keeps Ctrl+Z and Ctrl+Y from firing as application
        // shortcuts. The command runs only on KeyPress, so it runs once, and returning true keeps
        // the box from handling the key.
        key->accept();
        if (event->type() == QEvent::KeyPress)
            editCommand(key->key() == Qt::Key_Z ? Undo : Redo);
        return true;
    }
    case QEvent::FocusIn:
        // An empty box to search: the find window goes away.
        if (m_find && box(k)->isEmpty() && (k == 1 || m_find->isVisible()))
            m_find->close();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Dravik::Gui
