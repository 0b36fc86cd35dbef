#pragma once

#include "engine/engines/enginesettings.h"
#include "engine/engines/translationengine.h"

#include <QStringList>

#include <memory>

namespace Dravik::Zelmar {

// The engine names the factory knows, the embedded default first.
QStringList engineNames();

// The engine of that name ("apertium", "apy", "libretranslate"); a name it
// does not know is Error::InvalidArgument.
Result<std::unique_ptr<TranslationEngine>> createEngine(const QString &name, const EngineSettings &settings);

} // namespace Dravik::Zelmar
