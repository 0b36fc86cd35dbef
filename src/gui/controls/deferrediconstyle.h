#pragma once

#include <QProxyStyle>

namespace Dravik::Gui {

// The application's style with its standard icons made when first drawn.
// Qt's own pictures are read through every image reader it has (each one a
// library to load), and a menu bar asks for one as it is built; the window
// shows sooner when that waits until a picture is really needed.
class DeferredIconStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
        const QWidget *widget = nullptr) const override;
};

} // namespace Dravik::Gui
