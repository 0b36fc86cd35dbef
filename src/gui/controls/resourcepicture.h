#pragma once

#include "engine/zelmartranslator.h"
#include "localisation/interfacetexts.h"

#include "controls/picturecache.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace Dravik::Gui {

// Pictures and texts of the component's resources.

// A picture of the component's resources by id; an empty one when it has none.
// The pictures are PNG, decoded once and kept (see PictureCache).
inline QPixmap resourcePicture(Zelmar::ZelmarTranslator *component, const QString &id)
{
    PictureCache &cache = PictureCache::instance();
    if (!component && !cache.find(id))
        return QPixmap();
    const QImage image = cache.picture(id, [&] { return decodePng(component->LoadResPicture(id)); });
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

inline QPixmap resourcePixmap(Zelmar::ZelmarTranslator *component, const QString &id, QSize size)
{
    const QPixmap pixmap = resourcePicture(component, id);
    return pixmap.isNull() ? pixmap : pixmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The greyed look of a picture, for a language out of the engine's reach:
// grey tones at half strength, so it reads as "not available" while the item
// stays enabled (a disabled item's look would say it cannot be chosen).
inline QPixmap greyedPixmap(const QPixmap &picture)
{
    if (picture.isNull())
        return picture;
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = 128 + qGray(line[x]) / 2;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) / 2);
        }
    }
    return QPixmap::fromImage(image);
}

inline QIcon resourceIcon(Zelmar::ZelmarTranslator *component, const QString &id)
{
    return QIcon(resourcePicture(component, id));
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
