#pragma once

#include "editing/piecetext.h"

#include <QList>
#include <QString>

#include <optional>

namespace Dravik::Editing {

// Where the box stood when an entry was recorded: its selection and the first
// visible line, restored with the entry.
struct EntryView
{
    int selStart = 0;
    int selEnd = 0;
    int topLine = 0;

    bool operator==(const EntryView &) const = default;
};

// One replacement in a text: the characters [position, position + removed)
// are replaced by inserted.
struct TextEdit
{
    int position = 0;
    int removed = 0;
    QString inserted;

    void applyTo(QString &text) const { text.replace(position, removed, inserted); }
};

// A move of the history: the edit that turns the text the box shows into the
// text of the entry moved to, and that entry's view.
struct HistoryStep
{
    TextEdit edit;
    EntryView view;
};

// The undo history of one text box: a list of whole texts, walked one entry at
// a time. Recording always appends behind the last entry, also after undoing,
// so no entry is ever lost and undoing from a new entry walks back through the
// undone ones. Each entry is kept as the difference to the entry the box
// showed when it was recorded (one replaced span, found by the common start
// and end), so the memory grows with the size of each change rather than with
// the size of the text; only the current entry's text is kept, as the text
// last recorded whole with the edits made since.
class EditHistory
{
public:
    // Empties the history and records text as entry 0.
    void reset(const QString &text, const EntryView &view = {});
    // The same for a text held packed (a loaded file's), kept as it is.
    void reset(const Text::PackedText &text, const EntryView &view = {});
    // Appends text as the new last entry and makes it current.
    void record(const QString &text, const EntryView &view = {});
    // The same for a text that is the current entry's text with one edit, so
    // that recording costs the size of the edit rather than a comparison of
    // whole texts. False (nothing recorded) when the history is empty or the
    // edit does not fit the current text.
    bool recordEdit(const TextEdit &edit, const EntryView &view = {});

    bool canUndo() const { return m_last > 0 && m_current > 0; }
    bool canRedo() const { return m_last > 0 && m_current < m_last; }
    // Moves one entry back / forward; nullopt when there is none.
    std::optional<HistoryStep> undo();
    std::optional<HistoryStep> redo();

    // -1 while the history is empty.
    int last() const { return m_last; }
    int current() const { return m_current; }
    // The text of the current entry, made whole (without a copy while it is a
    // recorded text as it was given).
    QString currentText() const { return m_currentText.toString(); }
    // The same, as pieces: what the box shows while it shows the current entry.
    const PieceText &currentPieces() const { return m_currentText; }
    qsizetype currentSize() const { return m_currentText.size(); }
    // Any entry's text, rebuilt from the current one.
    QString text(int index) const;
    EntryView view(int index) const { return m_views.value(index); }

    // Bytes held by the history: the current text and every difference.
    qsizetype memoryBytes() const;

private:
    // How an entry is made from its base entry: at position, before is
    // replaced by after.
    struct Change
    {
        int base = -1;
        int position = 0;
        QString before;
        QString after;
    };

    static Change difference(const QString &from, const QString &to);
    static TextEdit spanBetween(const QString &from, const QString &to);
    // Turns text (entry from) into entry to along the bases; returns the
    // number of changes applied.
    int walk(QString &text, int from, int to) const;
    std::optional<HistoryStep> moveTo(int index);

    QList<Change> m_changes; // one per entry; entry 0 has no base
    QList<EntryView> m_views;
    // The text of entry m_current: a recorded text with the edits since, so
    // that an edit never copies the text (which a loaded file's kept copy shares).
    PieceText m_currentText;
    int m_last = -1;
    int m_current = 0;
};

} // namespace Dravik::Editing
