/*
 * Keeps an undo history of a text box's entries as a tree. Each change stores its position, the
 * text it replaced, the text it inserted and the index of the entry it grew from, while only the
 * current entry's text is held in full. Entries are numbered in recording order, so undo and redo
 * move by number and may jump between branches. reset creates the empty root entry 0. record and
 * recordEdit append entries grown from the current one, and moveTo, undo, redo and text rebuild
 * other entries by walking the tree from the current text.
 */
#include "editing/edithistory.h"

#include <algorithm>

namespace Dravik::Editing {

void EditHistory::reset(const QString &text, const EntryView &view)
{
    reset(Text::PackedText(text), view);
}

void EditHistory::reset(const Text::PackedText &text, const EntryView &view)
{
    // Entry 0 is an empty change so every later entry has a base to refer back to; the views list
    // is kept parallel to the changes list.
    m_changes = { Change {} };
    m_views = { view };
    m_currentText = PieceText(text);
    m_last = 0;
    m_current = 0;
}

EditHistory::Change EditHistory::difference(const QString &from, const QString &to)
{
    const TextEdit span = spanBetween(from, to);
    Change change;
    change.position = span.position;
    // Copies, so that a change never keeps a whole text alive.
    change.before = QString(from.constData() + span.position, span.removed);
    change.after = QString(span.inserted.constData(), span.inserted.size());
    return change;
}

// Finds the smallest span turning from into to: the common prefix, then a common suffix limited to
// the characters after the prefix so the two never overlap. For "abc" to "axc" this gives position
// 1, one character removed and "x" inserted. For "aa" to "aaa" the prefix is 2 and there is no
// room for a suffix, so "a" is inserted at 2.
TextEdit EditHistory::spanBetween(const QString &from, const QString &to)
{
    const qsizetype shorter = std::min(from.size(), to.size());
    const QChar *a = from.constData();
    const QChar *b = to.constData();
    const qsizetype prefix = std::mismatch(a, a + shorter, b).first - a;
    qsizetype suffix = 0;
    const qsizetype room = shorter - prefix;
    while (suffix < room && a[from.size() - 1 - suffix] == b[to.size() - 1 - suffix])
        ++suffix;
    return TextEdit { int(prefix), int(from.size() - prefix - suffix),
        QString(b + prefix, to.size() - prefix - suffix) };
}

void EditHistory::record(const QString &text, const EntryView &view)
{
    Change change;
    if (m_last >= 0) {
        // The box was showing the current entry: the new entry grows from it.
        change = difference(m_currentText.toString(), text);
        change.base = m_current;
    }
    m_changes.append(change);
    ++m_last;
    m_views.append(view);
    m_currentText = PieceText(text);
    m_current = m_last;
}

bool EditHistory::recordEdit(const TextEdit &edit, const EntryView &view)
{
    // The edit is refused without a history or when it reaches past the current text; the sum is
    // taken as qsizetype so it cannot overflow int.
    if (m_last < 0 || edit.position < 0 || edit.removed < 0
        || qsizetype(edit.position) + edit.removed > m_currentText.size())
        return false;
    Change change;
    change.base = m_current;
    change.position = edit.position;
    // The removed text is read before the replace below, so the change can later undo it.
    change.before = m_currentText.mid(edit.position, edit.removed);
    change.after = edit.inserted;
    m_currentText.replace(edit.position, edit.removed, edit.inserted);
    m_changes.append(change);
    ++m_last;
    m_views.append(view);
    m_current = m_last;
    return true;
}

int EditHistory::walk(QString &text, int from, int to) const
{
    // Bases always have lower numbers: climb from the higher side until both
    // meet, undoing on the way up from `from` and redoing down towards `to`.
    QList<int> down;
    int applied = 0;
    while (from != to) {
        if (from > to) {
            const Change &c = m_changes.at(from);
            text.replace(c.position, c.after.size(), c.before);
            from = c.base;
            ++applied;
        } else {
            down.append(to);
            to = m_changes.at(to).base;
        }
    }
    // The path towards `to` was gathered from the bottom up, so it is replayed in reverse,
    // starting next to the meeting point.
    for (auto it = down.crbegin(); it != down.crend(); ++it) {
        const Change &c = m_changes.at(*it);
        text.replace(c.position, c.before.size(), c.after);
        ++applied;
    }
    return applied;
}

std::optional<HistoryStep> EditHistory::moveTo(int index)
{
    HistoryStep step;
    const Change &direct = m_changes.at(std::max(index, m_current));
    if (direct.base == std::min(index, m_current)) {
        // Neighbours in the tree: the stored change is the edit itself.
        if (index < m_current)
            step.edit = TextEdit { direct.position, int(direct.after.size()), direct.before };
        else
            step.edit = TextEdit { direct.position, int(direct.before.size()), direct.after };
        m_currentText.replace(step.edit.position, step.edit.removed, step.edit.inserted);
    } else {
        const QString current = m_currentText.toString();
        QString text = current;
        walk(text, m_current, index);
        step.edit = spanBetween(current, text);
        m_currentText = PieceText(text);
    }
    m_current = index;
    step.view = m_views.at(index);
    return step;
}

std::optional<HistoryStep> EditHistory::undo()
{
    // Undo stops at the root; because it moves by number, it may land on another branch rather
    // than on the parent.
    if (m_current <= 0)
        return std::nullopt;
    return moveTo(m_current - 1);
}

std::optional<HistoryStep> EditHistory::redo()
{
    if (m_last < 0 || m_current >= m_last)
        return std::nullopt;
    return moveTo(m_current + 1);
}

QString EditHistory::text(int index) const
{
    // Indexes outside the history give an empty string; the walk works on a copy, so the current
    // entry is left unchanged.
    if (index < 0 || index > m_last)
        return QString();
    QString result = m_currentText.toString();
    walk(result, m_current, index);
    return result;
}

qsizetype EditHistory::memoryBytes() const
{
    // QString data carries a header of its own besides the characters.
    constexpr qsizetype stringHeader = 16;
    // An estimate: the object itself, the current text, the capacity of both lists and the
    // capacity of each non-empty stored string.
    qsizetype bytes = sizeof(*this);
    bytes += m_currentText.memoryBytes() + 2 * stringHeader;
    bytes += m_changes.capacity() * qsizetype(sizeof(Change))
        + m_views.capacity() * qsizetype(sizeof(EntryView));
    for (const Change &c : m_changes) {
        if (!c.before.isEmpty())
            bytes += c.before.capacity() * qsizetype(sizeof(QChar)) + stringHeader;
        if (!c.after.isEmpty())
            bytes += c.after.capacity() * qsizetype(sizeof(QChar)) + stringHeader;
    }
    return bytes;
}

} // namespace Dravik::Editing
