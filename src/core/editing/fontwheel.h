#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace Dravik::Editing {

inline constexpr int MinTextFontSize = 6;
inline constexpr int MaxTextFontSize = 30;

// The text font size after one wheel notch with Shift held: one up for a notch
// away from the user (wheel 1), one down otherwise, kept within 6 to 30.
int wheelFontSize(int current, int wheel);

// The font after one wheel notch with Ctrl held: one entry back in the list
// for a notch away from the user, one forward otherwise, kept within the list;
// a current font missing from the list counts as one past its end. nullopt
// when the step lands on an empty entry or the list is empty.
std::optional<QString> wheelFontName(const QStringList &fonts, const QString &current, int wheel);

} // namespace Dravik::Editing
