/*
 * Decides the restricted feature set from the arguments and the environment; the all-features
 * variable is checked first, so it overrides both the option and the restricted variable.
 */
#include "services/featureset.h"

namespace Dravik::Gui {

bool restrictedFeatures(const QStringList &arguments)
{
    if (qEnvironmentVariable("DRAVIK_ALL_FEATURES") == QLatin1String("1"))
        return false;
    return arguments.contains(QLatin1String(kRestrictedFeaturesOption))
        || qEnvironmentVariable("DRAVIK_RESTRICTED_FEATURES") == QLatin1String("1");
}

} // namespace Dravik::Gui
