/*
 * Decodes PNG bytes into ARGB32 images through libpng's simplified API, and keeps decoded images
 * in one process-wide table keyed by id. find and insert each hold the mutex for a single lookup
 * or store. picture combines the two, so two threads asking for the same missing id can both
 * decode it, and the later insert replaces the earlier one.
 */
#include "controls/picturecache.h"

#include <QMutexLocker>

#include <png.h>

namespace Dravik::Gui {

QImage decodePng(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QImage();
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.constData(), size_t(bytes.size())))
        return QImage();
    // BGRA bytes are QImage's ARGB32 on a little-endian machine, RGBA's
    // reverse on a big-endian one.
    png.format = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    QImage image(int(png.width), int(png.height), QImage::Format_ARGB32);
    if (image.isNull()) {
        png_image_free(&png);
        return QImage();
    }
    // libpng writes the rows straight into the image's buffer, using its bytesPerLine as the row
    // stride.
    if (!png_image_finish_read(&png, nullptr, image.bits(), png_int_32(image.bytesPerLine()), nullptr))
        return QImage();
    return image;
}

PictureCache &PictureCache::instance()
{
    static PictureCache cache;
    return cache;
}

std::optional<QImage> PictureCache::find(const QString &id) const
{
    const QMutexLocker lock(&m_mutex);
    const auto it = m_images.constFind(id);
    if (it == m_images.constEnd())
        return std::nullopt;
    return *it;
}

void PictureCache::insert(const QString &id, const QImage &image)
{
    const QMutexLocker lock(&m_mutex);
    m_images.insert(id, image);
}

QImage PictureCache::picture(const QString &id, const std::function<QImage()> &make)
{
    if (const std::optional<QImage> known = find(id))
        return *known;
    // Made outside the lock, so that other pictures can be read meanwhile.
    const QImage made = make();
    // A null result is stored too, so a failed decode is not tried again for that id.
    insert(id, made);
    return made;
}

} // namespace Dravik::Gui
