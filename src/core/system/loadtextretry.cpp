#include "system/loadtextretry.h"

#include "system/files.h"

namespace Dravik::System {

LoadTextResult loadTextRetry(const QString &path, const std::function<QString(const QString &path)> &load,
    const std::function<QString(int n)> &messageText)
{
    LoadTextResult result;
    while (result.attempts < MaxLoadAttempts && result.text.isEmpty()) {
        result.text = load(path);
        ++result.attempts;
    }
    if (!result.text.isEmpty())
        return result;

    LoadTextFailure failure;
    failure.errorText
        = messageText(37) + QStringLiteral(", ") + messageText(83) + u' ' + messageText(26).toLower();
    failure.boxText = failure.errorText + QStringLiteral(":\n\n'") + path + QStringLiteral("'.");
    const Result<QString> moved = backupRename(path, &failure.attemptedBackup);
    if (moved)
        failure.backupPath = *moved;
    result.failure = failure;
    return result;
}

} // namespace Dravik::System
