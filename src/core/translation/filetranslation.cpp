#include "translation/filetranslation.h"

#include "subtitle/formatregistry.h"
#include "system/files.h"
#include "translation/folderjob.h"
#include "translation/outputname.h"

#include <QFileInfo>

namespace Dravik::Translation {

bool pathTooLong(const QString &path)
{
    return !System::checkPathLimits(path);
}

FileJobResult translateFile(const FileJobRequest &request, const FileJobHooks &hooks)
{
    FileJobResult result;
    result.sourceCode = request.sourceCode;
    TranslateTextOptions options = request.textOptions;
    // The head is enough to tell a subtitle format by its content.
    options.format = Subtitle::detectFormat(request.sourcePath, QStringView(request.sourceText).left(4096));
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
        // A language folder made for this target and left empty goes again.
        QString madeFolder;
        const auto record = [&] {
            if (!madeFolder.isEmpty() && request.keepMadeFolders)
                result.madeFolders << madeFolder;
            else if (!madeFolder.isEmpty() && !outcome.written)
                System::removeEmptyFolder(madeFolder);
            result.outcomes << outcome;
        };
        if (request.folderJob) {
            output = folderJobOutputPath(request.sourcePath, target.displayName);
            const QString folder = QFileInfo(output).path();
            if (!hooks.exists(folder)) {
                if (const Status made = hooks.makeFolder(folder); !made) {
                    outcome.error = made.errorMessage();
                    record();
                    continue;
                }
                madeFolder = folder;
            }
        } else {
            output = documentOutputPath(request.sourcePath, target.displayName);
        }

        const auto nextFreeName = [&](const QString &taken) {
            return request.folderJob
                ? firstFreePath(
                    [&](int n) { return folderJobNumberedPath(taken, request.sourcePath, n); }, hooks.exists)
                : firstFreePath(
                    [&](int n) { return documentNumberedPath(request.sourcePath, target.displayName, n); },
                    hooks.exists);
        };
        bool replace = false;
        if (hooks.exists(output)) {
            Answer answer = Answer::No;
            if (!request.folderJob)
                answer = hooks.askReplace ? hooks.askReplace(output) : Answer::No;
            if (answer == Answer::Cancel) {
                cancelled = true;
                result.cancelled = true;
                result.shareText.clear();
                outcome.translated.cancelled = true;
                record();
                continue;
            }
            if (answer == Answer::No) {
                output = nextFreeName(output);
                if (!request.folderJob && hooks.tellNewName)
                    hooks.tellNewName(output);
            }
            // Yes: the old file is replaced only once the new one is written in full.
            replace = answer == Answer::Yes;
        }
        outcome.outputPath = output;

        if (const Status limits = System::checkPathLimits(output); !limits) {
            outcome.error = QStringLiteral("Cannot write '%1': %2").arg(output, limits.errorMessage());
            record();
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
            Result<int> saved = hooks.save(output, outcome.translated.text, replace);
            // A name taken meanwhile by another program is left alone: the next free one is used.
            for (int attempt = 0; !saved && saved.errorCode() == Error::Exists && !replace && attempt < 100;
                 ++attempt) {
                output = nextFreeName(output);
                outcome.outputPath = output;
                if (!request.folderJob && hooks.tellNewName)
                    hooks.tellNewName(output);
                saved = hooks.save(output, outcome.translated.text, false);
            }
            if (saved) {
                outcome.written = true;
                outcome.lostCharacters = *saved;
                markTranslationOutput(output);
            } else {
                outcome.error = saved.errorMessage();
            }
        } else if (!cancelled) {
            outcome.error = outcome.translated.errorText.isEmpty()
                ? QStringLiteral("the translation came back empty")
                : outcome.translated.errorText;
        }
        record();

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
