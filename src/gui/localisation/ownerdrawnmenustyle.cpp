/*
 * A QProxyStyle that paints pop-up menu panels, empty areas and items itself and leaves every
 * other element to the base style. drawControl fills each item with the texture. It then draws
 * either an etched separator, or the selection band, picture, caption, right-aligned shortcut and
 * submenu arrow. sizeFromContents gives the matching item sizes, and all positions come from the
 * class constants, measured from the item's left edge.
 */
#include "localisation/ownerdrawnmenustyle.h"

#include <QIcon>
#include <QPainter>
#include <QStyleOptionMenuItem>
#include <qdrawutil.h>

#include <algorithm>
#include <utility>

namespace Dravik::Gui {

namespace {

constexpr int kPictureSize = 16;

// The caption and the shortcut of an item's text ("caption\tshortcut").
std::pair<QString, QString> splitAtTab(const QString &text)
{
    // Only the first TAB splits, so "Open\tCtrl+O" gives "Open" and "Ctrl+O", and any later TAB
    // stays in the shortcut.
    const qsizetype tab = text.indexOf(u'\t');
    if (tab < 0)
        return { text, QString() };
    return { text.left(tab), text.mid(tab + 1) };
}

} // namespace

OwnerDrawnMenuStyle::OwnerDrawnMenuStyle(const QPixmap &background, const QPixmap &checked)
    : m_background(background)
    , m_checked(checked)
{
}

void OwnerDrawnMenuStyle::fillBackground(QPainter *painter, const QRect &rect) const
{
    // The brush origin stays at the menu's origin, so the texture runs on
    // from item to item.
    if (m_background.isNull())
        painter->fillRect(rect, QColor(240, 240, 240));
    else
        painter->fillRect(rect, QBrush(m_background));
}

void OwnerDrawnMenuStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    if (element == PE_PanelMenu) {
        fillBackground(painter, option->rect);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void OwnerDrawnMenuStyle::drawControl(
    ControlElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    if (element == CE_MenuEmptyArea) {
        fillBackground(painter, option->rect);
        return;
    }
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (element != CE_MenuItem || !item) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }

    painter->save();
    const QRect r = item->rect;
    // The fill also covers 4 pixels to the left of the item rectangle.
    fillBackground(painter, r.adjusted(-4, 0, 0, 0));

    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        // Two lines one pixel apart, in the palette's dark and light colours, run from x+30 to 5
        // pixels before the right edge.
        const int y = r.top() + r.height() / 2;
        const int left = r.left() + PictureColumnLeft;
        const int right = r.right() - RightMargin;
        painter->setPen(item->palette.color(QPalette::Dark));
        painter->drawLine(left, y, right, y);
        painter->setPen(item->palette.color(QPalette::Light));
        painter->drawLine(left, y + 1, right, y + 1);
        painter->restore();
        return;
    }

    const bool enabled = item->state & State_Enabled;
    // A disabled item never shows as selected, whatever its state flags say.
    const bool selected = enabled && (item->state & State_Selected);
    const bool checked = item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked;
    const bool hasPicture = !item->icon.isNull() || checked;

    if (selected) {
        // Items with a picture (checked ones count) start the band at x+51, outside the picture
        // column; items without one start at x+31.
        const int from = r.left() + (hasPicture ? SelectionLeft : PictureColumnLeft + 1);
        painter->fillRect(QRect(from, r.top(), r.right() - from + 1, r.height()), selectionColor());
        // A selected, unchecked item with a picture gets a raised one-pixel panel around the
        // picture column, from x+30 to x+50.
        if (hasPicture && !checked) {
            const QRect column(r.left() + PictureColumnLeft, r.top(),
                PictureColumnRight - PictureColumnLeft + 1, r.height());
            qDrawShadePanel(painter, column, item->palette, false, 1);
        }
    }

    // The picture: the checked picture on checked items, greyed when disabled.
    const int pictureTop = r.top() + (r.height() - kPictureSize) / 2;
    // The checked picture takes the icon's place; if none was loaded, a checked item shows its own
    // icon instead.
    if (checked && !m_checked.isNull()) {
        QPixmap shown = m_checked;
        if (!enabled)
            shown = QIcon(m_checked).pixmap(kPictureSize, kPictureSize, QIcon::Disabled);
        painter->drawPixmap(r.left() + PictureLeft, pictureTop, shown);
    } else if (!item->icon.isNull()) {
        const QPixmap picture = item->icon.pixmap(
            kPictureSize, kPictureSize, enabled ? QIcon::Normal : QIcon::Disabled, QIcon::Off);
        // The pixmap's real height is used, since the icon may give one smaller than 16 pixels.
        const int top = r.top() + (r.height() - picture.height()) / 2;
        painter->drawPixmap(r.left() + PictureLeft, top, picture);
    }

    const auto [caption, shortcut] = splitAtTab(item->text);
    QColor color = selected ? selectedTextColor() : textColor();
    // The palette's disabled colour overrides both text colours; selected is already false here.
    if (!enabled)
        color = item->palette.color(QPalette::Disabled, QPalette::WindowText);
    painter->setPen(color);
    painter->setFont(item->font);
    const int flags = Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextSingleLine;
    const QRect textRect(r.left() + TextLeft, r.top(), r.width() - TextLeft - RightMargin, r.height());
    painter->drawText(textRect, flags | Qt::AlignLeft, caption);
    if (!shortcut.isEmpty())
        painter->drawText(textRect, flags | Qt::AlignRight, shortcut);

    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        // The base style draws the arrow from a copy of the item's option, with both text roles
        // set to the item's text colour. It is half the item height square, ending 3 pixels before
        // the right margin.
        QStyleOption arrow = *item;
        const int size = r.height() / 2;
        arrow.rect = QRect(r.right() - RightMargin - size + 2, r.top() + (r.height() - size) / 2, size, size);
        arrow.palette.setColor(QPalette::ButtonText, color);
        arrow.palette.setColor(QPalette::WindowText, color);
        QProxyStyle::drawPrimitive(PE_IndicatorArrowRight, &arrow, painter, widget);
    }
    painter->restore();
}

QSize OwnerDrawnMenuStyle::sizeFromContents(
    ContentsType type, const QStyleOption *option, const QSize &size, const QWidget *widget) const
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (type != CT_MenuItem || !item)
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    if (item->menuItemType == QStyleOptionMenuItem::Separator)
        return QSize(size.width(), 7);
    QString text = item->text;
    // Replacing the TAB with a blank measures caption and shortcut as one line. For example, text
    // 100×15 with an icon gives 100+86 by 6+max(15,16) = 186×22.
    text.replace(u'\t', u' ');
    const QFontMetrics metrics(item->font);
    const QSize textSize = metrics.size(Qt::TextShowMnemonic | Qt::TextSingleLine, text);
    const int pictureHeight = item->icon.isNull() ? 0 : kPictureSize;
    return QSize(textSize.width() + ExtraWidth, ExtraHeight + std::max(textSize.height(), pictureHeight));
}

} // namespace Dravik::Gui
