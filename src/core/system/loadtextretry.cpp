#include "system/loadtextretry.h"

#include "system/files.h"

namespace Dravik::System {

LoadTextResult loadTextRetry(const QString &path,
    const std::function<Result<QString>(const QString &path)> &load,
    const std::function<QString(int n)> &messageText)
{
    LoadTextResult result;
    LoadTextFailure failure;
    while (result.attempts < MaxLoadAttempts && result.text.isEmpty()) {
        ++result.attempts;
        const Result<QString> loaded = load(path);
        if (!loaded) {
            failure.reason = loaded.errorMessage();
            break;
        }
        result.text = *loaded;
    }
    if (!result.text.isEmpty())
        return result;

    failure.errorText
        = messageText(37) + QStringLiteral(", ") + messageText(83) + u' ' + messageText(26).toLower();
    failure.boxText = failure.errorText + QStringLiteral(":\n\n'") + path + QStringLiteral("'.");
    if (!failure.reason.isEmpty())
        failure.boxText += QStringLiteral("\n\n") + failure.reason;
    // The file is set aside so that the next start does not meet it again;
    // the box says where it went, or why it could not be moved.
    const Result<QString> moved = backupRename(path, &failure.attemptedBackup);
    if (moved) {
        failure.backupPath = *moved;
        failure.boxText
            += QStringLiteral("\n\n'") + path + QStringLiteral("' -> '") + *moved + QStringLiteral("'");
    } else {
        failure.boxText += QStringLiteral("\n\n") + moved.errorMessage();
    }
    result.failure = failure;
    return result;
}

} // namespace Dravik::System
