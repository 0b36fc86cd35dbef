#pragma once

#include <QPlainTextDocumentLayout>

namespace Dravik::Gui {

// The layout of a text box whose lines wrap at its width. It lays out a line
// that was edited by itself, as the plain-text layout does, but without the
// plain-text layout's search for the widest line of the whole text when the
// widest one got narrower: that search makes a layout object for every line
// of the text (hundreds of bytes each, for a file of a million lines) and
// reads every line, on the keystroke or undo that narrows the line. A box
// that wraps shows no horizontal bar, so the widest line's width has no use
// in it. Everything else is the plain-text layout's own.
class WrappedTextLayout : public QPlainTextDocumentLayout
{
    Q_OBJECT

public:
    explicit WrappedTextLayout(QTextDocument *document);

    // Off for a box that does not wrap: it needs the widest line for its
    // horizontal bar, and gets the plain-text layout's handling throughout.
    void setWrapping(bool on) { m_wrapping = on; }

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    // Lays out one block at the width its lines had; false when it has no
    // lines yet to take the width from.
    bool relayoutBlock(const QTextBlock &block);

    bool m_wrapping = false;
    int m_blockCount = 1;
};

} // namespace Dravik::Gui
