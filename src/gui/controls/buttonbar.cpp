/*
 * Builds a toolbar row whose buttons and separators share one index space, their positions in
 * m_buttons, so an index returned by addButton or addSeparator is a position in that list. Each
 * click reaches clicked(index) through a lambda that holds the index it was given at creation.
 * Hover reaches mouseEnter because the bar filters each button's Enter event. A separator's slot
 * holds a QFrame, so button() gives null for it, and the flag, tip and focus methods pass over it.
 */
#include "controls/buttonbar.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>

namespace Dravik::Gui {

ButtonBar::ButtonBar(QWidget *parent)
    : QWidget(parent)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(1);
    // The trailing stretch keeps the widgets packed to the left, so new ones are inserted before
    // it at count() - 1.
    m_layout->addStretch(1);
    setFocusPolicy(Qt::StrongFocus);
}

int ButtonBar::addButton(const QIcon &picture, const QString &tip)
{
    auto *button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setIcon(picture);
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(22, 22);
    button->setToolTip(tip);
    button->setFocusPolicy(Qt::NoFocus);
    // This is the list size before the append: after two buttons and a separator, the next button
    // gets index 3.
    const int index = int(m_buttons.size());
    connect(button, &QToolButton::clicked, this, [this, index] { emit clicked(index); });
    button->installEventFilter(this);
    m_buttons.append(button);
    m_layout->insertWidget(m_layout->count() - 1, button);
    return index;
}

int ButtonBar::addSeparator()
{
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedSize(6, 20);
    m_buttons.append(line);
    m_layout->insertWidget(m_layout->count() - 1, line);
    return int(m_buttons.size()) - 1;
}

void ButtonBar::clear()
{
    for (QWidget *widget : std::as_const(m_buttons))
        delete widget;
    // The list is emptied, so indexes start again at 0.
    m_buttons.clear();
}

QToolButton *ButtonBar::button(int index) const
{
    // The qobject_cast yields null for a separator line, and the bounds check yields null for an
    // index out of range.
    return index >= 0 && index < m_buttons.size() ? qobject_cast<QToolButton *>(m_buttons.at(index))
                                                  : nullptr;
}

void ButtonBar::setButtonFlag(int index, int flag, bool on)
{
    QToolButton *b = button(index);
    if (!b)
        return;
    if (flag == Disabled)
        b->setEnabled(!on);
    else if (flag == Checked) {
        b->setCheckable(true);
        b->setChecked(on);
    }
}

bool ButtonBar::buttonFlag(int index, int flag) const
{
    const QToolButton *b = button(index);
    if (!b)
        return false;
    if (flag == Disabled)
        return !b->isEnabled();
    if (flag == Checked)
        return b->isChecked();
    return false;
}

void ButtonBar::setTip(int index, const QString &tip)
{
    if (QToolButton *b = button(index))
        b->setToolTip(tip);
}

QString ButtonBar::tip(int index) const
{
    const QToolButton *b = button(index);
    return b ? b->toolTip() : QString();
}

void ButtonBar::setFocusTo(int index)
{
    // Only -3, or an index that names no button, focuses the bar; a real button index leaves focus
    // alone, since buttons never take it.
    if (index == -3 || !button(index))
        setFocus(Qt::OtherFocusReason);
}

bool ButtonBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter) {
        // Only buttons have the filter installed, so a separator never emits mouseEnter.
        const int index = int(m_buttons.indexOf(qobject_cast<QWidget *>(watched)));
        if (index >= 0)
            emit mouseEnter(index);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace Dravik::Gui
