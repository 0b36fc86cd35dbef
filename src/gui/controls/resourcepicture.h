#pragma once

#include "engine/zelmartranslator.h"
#include "localisation/interfacetexts.h"

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace Dravik::Gui {

// Pictures and texts of the component's resources.

// A picture of the component's resources by id; an empty one when it has none.
inline QPixmap resourcePixmap(Zelmar::ZelmarTranslator *component, const QString &id, QSize size)
{
    QPixmap pixmap;
    if (component)
        pixmap.loadFromData(component->LoadResPicture(id), "PNG");
    return pixmap.isNull() ? pixmap : pixmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

inline QIcon resourceIcon(Zelmar::ZelmarTranslator *component, const QString &id)
{
    QPixmap pixmap;
    if (component)
        pixmap.loadFromData(component->LoadResPicture(id), "PNG");
    return QIcon(pixmap);
}

// The interface texts built from the component's resource texts; a missing
// text is one of the result's errors.
inline Localisation::InterfaceTexts resourceTexts(Zelmar::ZelmarTranslator &component)
{
    return Localisation::InterfaceTexts::build([&component](int id) -> Result<QString> {
        const QString text = component.LoadResText(id);
        if (text.isEmpty())
            return makeError(Error::NotFound, QStringLiteral("resource text %1 is missing").arg(id));
        return text;
    });
}

} // namespace Dravik::Gui
