#include "translation/filetranslation.h"

#include "translation/outputname.h"

#include <QFileInfo>

namespace Dravik::Translation {

bool pathTooLong(const QString &path)
{
    return path.toUtf8().size() > kMaxPathBytes || QFileInfo(path).fileName().toUtf8().size() > kMaxNameBytes;
}

FileJobResult translateFile(const FileJobRequest &request, const FileJobHooks &hooks)
{
    FileJobResult result;
    result.sourceCode = request.sourceCode;
    TranslateTextOptions options = request.textOptions;
    options.isSubtitle = isSubtitlePath(request.sourcePath);
    bool cancelled = false;

    for (int i = 0; i < request.targets.size(); ++i) {
        const TargetLanguage &target = request.targets.at(i);
        if (cancelled) {
            if (!hooks.askStopAfterCancel || hooks.askStopAfterCancel())
                break;
            cancelled = false;
        }

        TargetOutcome outcome;
        outcome.target = target;
        QString output;
        if (request.folderJob) {
            output = folderJobOutputPath(request.sourcePath, target.displayName);
            const QString folder = QFileInfo(output).path();
            if (!hooks.exists(folder)) {
                if (const Status made = hooks.makeFolder(folder); !made) {
                    outcome.error = made.errorMessage();
                    result.outcomes << outcome;
                    continue;
                }
            }
        } else {
            output = documentOutputPath(request.sourcePath, target.displayName);
        }

        if (hooks.exists(output)) {
            Answer answer = Answer::No;
            if (!request.folderJob)
                answer = hooks.askReplace ? hooks.askReplace(output) : Answer::No;
            if (answer == Answer::Cancel) {
                cancelled = true;
                result.cancelled = true;
                result.shareText.clear();
                outcome.translated.cancelled = true;
                result.outcomes << outcome;
                continue;
            }
            if (answer == Answer::No) {
                const QString existing = output;
                output = request.folderJob
                    ? firstFreePath(
                        [&](int n) { return folderJobNumberedPath(existing, request.sourcePath, n); },
                        hooks.exists)
                    : firstFreePath(
                        [&](int n) {
                            return documentNumberedPath(request.sourcePath, target.displayName, n);
                        },
                        hooks.exists);
                if (!request.folderJob && hooks.tellNewName)
                    hooks.tellNewName(output);
            }
            // Yes: the old file is replaced only once the new one is written in full.
        }
        outcome.outputPath = output;

        if (pathTooLong(output)) {
            outcome.error = QStringLiteral("path too long");
            result.outcomes << outcome;
            result.shareText = outcome.error;
            break;
        }

        if (hooks.targetStarting)
            hooks.targetStarting(i + 1, target, output);
        options.findReplace = hooks.findReplace ? hooks.findReplace(target.code) : FindReplaceList {};
        outcome.translated
            = translateText(hooks.translate, request.sourceText, target.code, result.sourceCode, options);
        result.sourceCode = outcome.translated.sourceCode;
        cancelled = outcome.translated.cancelled;
        result.cancelled = result.cancelled || cancelled;

        if (!outcome.translated.text.isEmpty()) {
            if (const Status saved = hooks.save(output, outcome.translated.text); saved) {
                outcome.written = true;
            } else {
                outcome.error = saved.errorMessage();
            }
        } else if (!cancelled) {
            outcome.error = outcome.translated.errorText.isEmpty()
                ? QStringLiteral("the translation came back empty")
                : outcome.translated.errorText;
        }
        result.outcomes << outcome;

        if (!outcome.error.isEmpty()) {
            result.shareText = outcome.error;
            break;
        }
        if (cancelled)
            break;
        ++result.doneCount;
    }
    return result;
}

} // namespace Dravik::Translation
