#pragma once

#include <QStringList>

namespace Dravik::Gui {

// The option that starts the window with the restricted feature set.
inline constexpr const char *kRestrictedFeaturesOption = "--restricted-features";

// Whether the restricted feature set applies: the option among the arguments,
// or the environment variable DRAVIK_RESTRICTED_FEATURES=1; DRAVIK_ALL_FEATURES=1
// asks for the full set whatever else says.
bool restrictedFeatures(const QStringList &arguments);

} // namespace Dravik::Gui
