#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>

#include <functional>
#include <optional>

namespace Dravik::Gui {

// A PNG picture as an image; a null image when the bytes are not a PNG.
// Decoding needs no application object and runs on any thread.
QImage decodePng(const QByteArray &bytes);

// The component's pictures once decoded, by id, shared by all threads: the
// start-up decodes the window's pictures on a second thread while the
// window is being built, and every later request of an id is served from here.
class PictureCache
{
public:
    static PictureCache &instance();

    std::optional<QImage> find(const QString &id) const;
    void insert(const QString &id, const QImage &image);
    // The picture kept for id; made with make() and kept when there is none.
    QImage picture(const QString &id, const std::function<QImage()> &make);

private:
    PictureCache() = default;

    mutable QMutex m_mutex;
    QHash<QString, QImage> m_images;
};

} // namespace Dravik::Gui
