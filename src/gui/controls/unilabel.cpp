#include "controls/unilabel.h"

#include "controls/unitext.h"

#include <QMouseEvent>
#include <QPainter>

namespace Dravik::Gui {

UniLabel::UniLabel(QWidget *parent)
    : QLabel(parent)
{
    // Its texts come from language files and from the user's files: never markup.
    setTextFormat(Qt::PlainText);
}

void UniLabel::setElided(bool on)
{
    m_elided = on;
    update();
}

QString UniLabel::shownText() const
{
    if (!m_elided)
        return text();
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void UniLabel::paintEvent(QPaintEvent *event)
{
    if (!m_elided) {
        QLabel::paintEvent(event);
        return;
    }
    const QString shown = shownText();
    // The whole text is at hand as the tooltip exactly while it is cut.
    const QString tip = shown == text() ? QString() : text();
    if (toolTip() != tip)
        setToolTip(tip);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    painter.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, shown);
}

void UniLabel::enterEvent(QEnterEvent *event)
{
    emit mouseEnter();
    QLabel::enterEvent(event);
}

void UniLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (rect().contains(event->position().toPoint()))
        emit clicked(UniText::buttonBits(event->button()), UniText::shiftBits(event->modifiers()));
}

} // namespace Dravik::Gui
