#include "editing/rowsync.h"

#include "controls/unitext.h"

#include <QTextBlock>

namespace Dravik::Gui {

RowSync::RowSync(UniText *source, UniText *translated, QObject *parent)
    : QObject(parent)
    , m_source(source)
    , m_translated(translated)
{
    connect(
        m_source->document(), &QTextDocument::contentsChanged, this, [this] { m_indexes[0].stale = true; });
    connect(m_translated->document(), &QTextDocument::contentsChanged, this,
        [this] { m_indexes[1].stale = true; });
}

const Editing::RowIndex &RowSync::index(int box)
{
    BoxIndex &entry = m_indexes[box == Source ? 0 : 1];
    if (entry.stale) {
        entry.index.clear();
        const QTextDocument *doc = (box == Source ? m_source : m_translated)->document();
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            entry.index.addLine(b.blockNumber(), b.text());
        entry.stale = false;
    }
    return entry.index;
}

bool RowSync::findScrollDiffIni(const QString &settingsFile, const QString &pathOrKey)
{
    if (pathOrKey.isEmpty())
        return false;
    m_key = Settings::scrollDiffKey(pathOrKey);
    const std::optional<Settings::ScrollDiff> lengths = Settings::readScrollDiff(settingsFile, m_key);
    if (!lengths)
        return false;
    m_lengths = *lengths;
    syncRows(Translated, true);
    return true;
}

void RowSync::keepCaretOutOfAddedEntries()
{
    int selStart = 0;
    int selEnd = 0;
    m_translated->getSel(selStart, selEnd);
    const int length = m_translated->length();
    int caret = -1;
    if (selStart < m_lengths.headerLength)
        caret = m_lengths.headerLength;
    else if (selEnd > length - m_lengths.trailerLength)
        caret = length - m_lengths.trailerLength;
    if (caret < 0)
        return;
    m_translated->setSel(caret, caret);
    m_translated->scrollToTextLine(m_translated->textLineOf(caret));
}

void RowSync::syncRows(int leader, bool rebuild)
{
    UniText::resetMessageCount();
    const Editing::RowIndex &source = index(Source);
    const Editing::RowIndex &translated = index(Translated);
    if (!rebuild && !(source.hasTimeLines() && translated.hasTimeLines()))
        return;
    if (rebuild)
        m_syncTop = { 0, 0 };
    const bool off = m_off && m_off();

    if (leader == Source) {
        if (off)
            return;
        const std::optional<Editing::RowIndex::TimeLine> top = source.timeLineFrom(m_source->topTextLine());
        // No time line below the top: the translated box stays where it is.
        if (!top)
            return;
        if (top->line != m_syncTop[0]) {
            m_syncTop[0] = top->line;
            m_source->scrollToTextLine(top->line);
        }
        if (const std::optional<int> match = translated.lineWithHead(top->head, m_syncTop[1])) {
            m_syncTop[1] = *match;
            m_translated->scrollToTextLine(*match);
        }
        return;
    }

    keepCaretOutOfAddedEntries();
    if (off)
        return;
    // The top is read after the caret was moved out of the notice entry, so
    // that the notice does not scroll back into view.
    const std::optional<Editing::RowIndex::TimeLine> top
        = translated.timeLineFrom(m_translated->topTextLine());
    if (!top)
        return;
    if (top->line != m_syncTop[1]) {
        m_syncTop[1] = top->line;
        m_translated->scrollToTextLine(top->line);
    }
    if (const std::optional<int> match = source.timeLineWithHead(top->head))
        m_source->scrollToTextLine(*match);
}

} // namespace Dravik::Gui
