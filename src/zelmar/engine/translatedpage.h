#pragma once

#include "util/result.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace Dravik::Zelmar {

// The decoded text of a fetched page: the charset of the Content-Type
// header or the page's own meta declaration, UTF-8 otherwise.
QString decodePage(const QByteArray &body, const QByteArray &contentType);

// Where a translated copy of url into the language code is kept:
// $XDG_CACHE_HOME/dravik/pages/, named after the page and the language.
QString translatedPagePath(const QUrl &url, const QString &code);

} // namespace Dravik::Zelmar
