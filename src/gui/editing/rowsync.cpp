/*
 * Keeps the source and translated boxes scrolled to matching time lines. Each box has an
 * Editing::RowIndex of its lines, which followChange patches from every contentsChange of the
 * box's document, or marks stale so that index() rebuilds it whole on next use. syncRows takes the
 * first time line at or below the leading box's top and scrolls the other box to the line with the
 * same head, remembering the tops it set in m_syncTop. findScrollDiffIni loads the header and
 * trailer lengths stored for a file, which keep the translated box's caret out of those entries.
 */
#include "editing/rowsync.h"

#include "controls/unitext.h"

#include <QTextBlock>

namespace Dravik::Gui {

namespace {
// A box's lines as the row index reads them: the document's blocks.
class DocumentLines : public Editing::RowIndex::Lines
{
public:
    // Reads line n from block n of the document, so only the lines asked for are fetched.
    explicit DocumentLines(const UniText *box)
        : m_document(box->document())
    {
    }
    QString line(int n) const override { return UniText::textLine(m_document->findBlockByNumber(n).text()); }

private:
    const QTextDocument *m_document;
};
} // namespace

// Both documents are followed so that the indexes match every edit, including those made without
// the user.
RowSync::RowSync(UniText *source, UniText *translated, QObject *parent)
    : QObject(parent)
    , m_source(source)
    , m_translated(translated)
{
    connect(m_source->document(), &QTextDocument::contentsChange, this,
        [this](int position, int removed, int added) { followChange(Source, position, removed, added); });
    connect(m_translated->document(), &QTextDocument::contentsChange, this,
        [this](int position, int removed, int added) { followChange(Translated, position, removed, added); });
}

// The block count is updated even for a stale index, so the next patch measures growth from the
// right count.
void RowSync::followChange(int box, int position, int removed, int added)
{
    BoxIndex &entry = m_indexes[box == Source ? 0 : 1];
    const QTextDocument *doc = (box == Source ? m_source : m_translated)->document();
    const int blocks = doc->blockCount();
    const int oldBlocks = entry.blockCount;
    entry.blockCount = blocks;
    if (entry.stale)
        return;
    // A large change (a new text) is cheaper to index again when next needed.
    const int size = doc->characterCount();
    // Changes over a quarter of the text, or out of range, make the index stale; in a
    // 4000-character text a 1200-character paste does so. characterCount includes the final
    // block's separator, hence size - 1.
    if (position < 0 || removed < 0 || added < 0 || position + added > size - 1 || added > size / 4
        || removed > size / 4) {
        entry.stale = true;
        return;
    }
    const QTextBlock firstBlock = doc->findBlock(position);
    const QTextBlock lastBlock = doc->findBlock(position + added);
    if (!firstBlock.isValid() || !lastBlock.isValid()) {
        entry.stale = true;
        return;
    }
    // before is the number of old lines the changed span covered: a line break typed in block 10
    // gives first 10, now 2 and one more block, so before is 1, and one old line becomes two.
    const int first = firstBlock.blockNumber();
    const int now = lastBlock.blockNumber() - first + 1;
    const int before = now - (blocks - oldBlocks);
    if (before < 1 || first + before > entry.index.lineCount()) {
        entry.stale = true;
        return;
    }
    // The strings are kept in texts because the views in lines point into them and must not
    // outlive them.
    QStringList texts;
    QList<QStringView> lines;
    for (QTextBlock b = firstBlock; b.isValid() && b.blockNumber() <= lastBlock.blockNumber(); b = b.next())
        texts << UniText::textLine(b.text());
    for (const QString &text : std::as_const(texts))
        lines << QStringView(text);
    entry.index.replaceLines(first, before, lines);
}

const Editing::RowIndex &RowSync::index(int box)
{
    BoxIndex &entry = m_indexes[box == Source ? 0 : 1];
    // Rebuilds the whole index from the box's lines and takes the current block count.
    if (entry.stale) {
        entry.index.clear();
        const UniText *text = box == Source ? m_source : m_translated;
        const QTextDocument *doc = text->document();
        entry.index.reserve(doc->blockCount());
        text->forEachLine([&entry](int line, QStringView lineText) { entry.index.addLine(line, lineText); });
        entry.stale = false;
        entry.blockCount = doc->blockCount();
    }
    return entry.index;
}

bool RowSync::findScrollDiffIni(const QString &settingsFile, const QString &pathOrKey)
{
    // No key, or no stored lengths for it, leaves the previous lengths and returns false; on
    // success the translated box is synced with a rebuild.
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
    // With header 40, trailer 60 and length 1000, a caret at 10 moves to 40 and a selection ending
    // at 970 moves to 940.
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
    const DocumentLines sourceLines(m_source);
    const DocumentLines translatedLines(m_translated);
    // Without a rebuild, nothing happens unless both boxes have time lines.
    if (!rebuild && !(source.hasTimeLines() && translated.hasTimeLines()))
        return;
    if (rebuild)
        m_syncTop = { 0, 0 };
    // An unset option pointer counts as synchronisation on.
    const bool off = m_off && *m_off;

    // The source box leads: off means nothing is done. The translated box leads: its caret is kept
    // out of the added entries even when off.
    if (leader == Source) {
        if (off)
            return;
        const std::optional<Editing::RowIndex::TimeLine> top
            = source.timeLineFrom(m_source->topTextLine(), sourceLines);
        // No time line below the top: the translated box stays where it is.
        if (!top)
            return;
        // The leading box snaps to its own time line only when that differs from the remembered
        // top.
        if (top->line != m_syncTop[0]) {
            m_syncTop[0] = top->line;
            m_source->scrollToTextLine(top->line);
        }
        // The last matched translated line is passed along to the search for the same head.
        if (const std::optional<int> match
            = translated.lineWithHead(top->head, translatedLines, m_syncTop[1])) {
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
        = translated.timeLineFrom(m_translated->topTextLine(), translatedLines);
    if (!top)
        return;
    if (top->line != m_syncTop[1]) {
        m_syncTop[1] = top->line;
        m_translated->scrollToTextLine(top->line);
    }
    if (const std::optional<int> match = source.timeLineWithHead(top->head, sourceLines))
        m_source->scrollToTextLine(*match);
}

} // namespace Dravik::Gui
