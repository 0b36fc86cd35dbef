/*
 * Builds a translation engine from its name, which is compared after trimming and lowering case,
 * so " Apy" picks the APy engine. An unknown name is an InvalidArgument error that lists the names
 * from engineNames().
 */
#include "engine/engines/enginefactory.h"

#include "engine/engines/apertiumengine.h"
#include "engine/engines/apyengine.h"
#include "engine/engines/libretranslateengine.h"

namespace Dravik::Zelmar {

QStringList engineNames()
{
    return { QStringLiteral("apertium"), QStringLiteral("apy"), QStringLiteral("libretranslate") };
}

Result<std::unique_ptr<TranslationEngine>> createEngine(const QString &name, const EngineSettings &settings)
{
    // Only this key is normalised; the error message quotes the name exactly as it was given.
    const QString key = name.trimmed().toLower();
    std::unique_ptr<TranslationEngine> engine;
    if (key == QLatin1String("apertium"))
        engine = std::make_unique<ApertiumEngine>(settings);
    else if (key == QLatin1String("apy"))
        engine = std::make_unique<ApyEngine>(settings);
    else if (key == QLatin1String("libretranslate"))
        engine = std::make_unique<LibreTranslateEngine>(settings);
    else
        return makeError(Error::InvalidArgument,
            QStringLiteral("there is no translation engine named \"%1\" (known: %2)")
                .arg(name, engineNames().join(QStringLiteral(", "))));
    return engine;
}

} // namespace Dravik::Zelmar
