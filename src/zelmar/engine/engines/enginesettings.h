#pragma once

#include <QString>

namespace Dravik::Zelmar {

// What the engines need from the component's settings. The API key comes from
// the caller, who keeps it in the desktop keyring; engines never store it.
struct EngineSettings
{
    QString apertiumModesDir = QStringLiteral("/usr/share/apertium/modes");
    QString apyUrl = QStringLiteral("http://127.0.0.1:2737");
    QString libreTranslateUrl = QStringLiteral("http://127.0.0.1:5000");
    QString apiKey;
    // A server request that has not finished in this time fails.
    int requestTimeoutMs = 30000;
    // An Apertium chain that stays silent this long is taken for hung.
    int pipelineIdleTimeoutMs = 60000;
    // Waiting after the server says "too many requests": the first pause,
    // doubled on each further try, and how many tries at most.
    int retryDelayMs = 1000;
    int maxRetries = 3;
};

} // namespace Dravik::Zelmar
