/*
 * Steps the text font size or the font name by one wheel notch, clamped at the ends rather than
 * wrapping around.
 */
#include "editing/fontwheel.h"

#include <algorithm>

namespace Dravik::Editing {

int wheelFontSize(int current, int wheel)
{
    return std::clamp(current + (wheel == 1 ? 1 : -1), MinTextFontSize, MaxTextFontSize);
}

std::optional<QString> wheelFontName(const QStringList &fonts, const QString &current, int wheel)
{
    if (fonts.isEmpty())
        return std::nullopt;
    qsizetype at = fonts.indexOf(current);
    // An unlisted font starts one past the end, so after clamping either notch lands on the last
    // entry.
    if (at < 0)
        at = fonts.size();
    at = std::clamp<qsizetype>(at + (wheel == 1 ? -1 : 1), 0, fonts.size() - 1);
    if (fonts.at(at).isEmpty())
        return std::nullopt;
    return fonts.at(at);
}

} // namespace Dravik::Editing
