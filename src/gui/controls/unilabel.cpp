#include "controls/unilabel.h"

#include "controls/unitext.h"

#include <QMouseEvent>

namespace Dravik::Gui {

UniLabel::UniLabel(QWidget *parent)
    : QLabel(parent)
{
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
