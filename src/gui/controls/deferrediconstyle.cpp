#include "controls/deferrediconstyle.h"

#include "controls/deferredicon.h"

#include <QPointer>
#include <QWidget>

namespace Dravik::Gui {

QIcon DeferredIconStyle::standardIcon(
    StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    // An option describes the moment it is asked in; only a plain request can wait.
    if (option)
        return QProxyStyle::standardIcon(icon, option, widget);
    return deferredIcon([style = QPointer<QStyle>(baseStyle()), icon, hasWidget = widget != nullptr,
                            owner = QPointer<const QWidget>(widget)] {
        if (!style || (hasWidget && !owner))
            return QIcon();
        return style->standardIcon(icon, nullptr, owner.data());
    });
}

} // namespace Dravik::Gui
