#pragma once

#include <QColor>
#include <QPixmap>
#include <QProxyStyle>

namespace Dravik::Gui {

// The look of pop-up menus when "Use unicode menus" is off: the program
// draws every item itself on a textured background, with a picture column
// on the left, the caption at x = 54 and the shortcut at the right edge.
// The menu bar keeps the platform's look (the style is set on pop-up menus
// only). Captions are drawn exactly as given, in any script.
class OwnerDrawnMenuStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // Offsets in pixels from the item's left edge.
    static constexpr int PictureColumnLeft = 30; // raised edge and separator start
    static constexpr int PictureLeft = 32;
    static constexpr int PictureColumnRight = 50;
    static constexpr int SelectionLeft = 51; // 31 for an item without picture
    static constexpr int TextLeft = 54;
    static constexpr int RightMargin = 5;
    static constexpr int ExtraWidth = 86;
    static constexpr int ExtraHeight = 6;

    static QColor selectionColor() { return QColor(182, 189, 210); }
    static QColor textColor() { return QColor(16, 0, 16); }
    static QColor selectedTextColor() { return QColor(0, 0, 255); }

    // background: the texture of the menus; checked: the picture of checked items.
    OwnerDrawnMenuStyle(const QPixmap &background, const QPixmap &checked);

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
        const QWidget *widget = nullptr) const override;

private:
    void fillBackground(QPainter *painter, const QRect &rect) const;

    QPixmap m_background;
    QPixmap m_checked;
};

} // namespace Dravik::Gui
