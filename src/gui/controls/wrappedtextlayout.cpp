/*
 * Takes over the plain-text layout's handling of an edit that stays inside one block of a wrapping
 * box: that block alone is laid out again at the width its lines already had, and the view
 * repaints only that block, or everything when its height changed. Every other edit goes to the
 * plain-text layout unchanged: wrapping off, a change in the block count, an edit spanning blocks,
 * or a block never laid out. m_blockCount is updated on every change, so each call compares with
 * the count left by the previous one.
 */
#include "controls/wrappedtextlayout.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace Dravik::Gui {

WrappedTextLayout::WrappedTextLayout(QTextDocument *document)
    : QPlainTextDocumentLayout(document)
    , m_blockCount(document->blockCount())
{
}

void WrappedTextLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    QTextDocument *doc = document();
    const int blocks = doc->blockCount();
    // The count is stored before any return, so a change that adds or removes a block is caught
    // even when a later step hands it to the plain-text layout.
    const bool sameBlocks = blocks == m_blockCount;
    m_blockCount = blocks;
    if (m_wrapping && sameBlocks) {
        const QTextBlock block = doc->findBlock(from);
        // The last character the edit touched; qMax keeps an empty edit at 0 from giving -1.
        const QTextBlock last = doc->findBlock(qMax(0, from + charsRemoved + charsAdded - 1));
        if (block.isValid() && block == last && block.length() > 0 && block.isVisible()) {
            const int lineCountBefore = doc->lineCount();
            const qreal heightBefore = block.layout()->boundingRect().height();
            if (relayoutBlock(block)) {
                // A block that wrapped into more or fewer lines changes the document's line count,
                // which the scroll range follows.
                if (doc->lineCount() != lineCountBefore)
                    emit documentSizeChanged(documentSize());
                // An unchanged height leaves the blocks below in place, so repainting this block
                // is enough; otherwise everything below it moved and the whole area is repainted.
                if (block.layout()->boundingRect().height() == heightBefore)
                    emit updateBlock(block);
                else
                    emit update(QRectF(0., -doc->documentMargin(), 1000000000., 1000000000.));
                return;
            }
        }
    }
    QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
}

bool WrappedTextLayout::relayoutBlock(const QTextBlock &block)
{
    QTextLayout *layout = block.layout();
    // An edit leaves the block's lines as they were laid out, with the width
    // the box gave them; a block never laid out is left to the plain-text
    // layout, which lays it out when it is first shown.
    if (layout->lineCount() == 0)
        return false;
    const qreal lineWidth = layout->lineAt(0).width();
    const QTextDocument *doc = document();
    const qreal margin = doc->documentMargin();
    const QTextOption option = doc->defaultTextOption();
    layout->setTextOption(option);
    layout->beginLayout();
    qreal height = 0;
    for (;;) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(margin, height));
        height += line.height();
    }
    layout->endLayout();
    // Needed so that the document's line count matches the new layout; the block is only a handle,
    // so casting away const changes no caller's value.
    const_cast<QTextBlock &>(block).setLineCount(layout->lineCount());
    return true;
}

} // namespace Dravik::Gui
