#pragma once

#include "translation/translatetext.h"
#include "util/result.h"

#include <QList>
#include <QString>

#include <functional>

namespace Dravik::Translation {

// A target language as the file job needs it.
struct TargetLanguage
{
    QString code;
    QString displayName; // names the output file or language folder
    QString altName; // shown in the progress line
};

enum class Answer { Yes, No, Cancel };

// Where the job meets the outside world: the translator, the user's answers,
// the file system. The window passes message boxes and its text box, the
// headless command passes its policy.
struct FileJobHooks
{
    TranslateFunction translate;
    std::function<FindReplaceList(const QString &targetCode)> findReplace;
    // An output of this name exists (outside a folder job): Yes replaces it,
    // No takes a new name, Cancel stops this target as cancelled.
    std::function<Answer(const QString &existingPath)> askReplace;
    // Outside a folder job, the new name that was chosen instead.
    std::function<void(const QString &newPath)> tellNewName;
    // The previous target was cancelled: true stops the job, false goes on.
    std::function<bool()> askStopAfterCancel;
    // Writes the translation and returns the number of characters the coding
    // could not hold. replace is true only where the user agreed to replace
    // an existing output; otherwise the save fails with Error::Exists rather
    // than replace anything at that name (a symbolic link included). The old
    // file stays intact when this fails.
    std::function<Result<int>(const QString &path, const QString &text, bool replace)> save;
    std::function<bool(const QString &path)> exists;
    std::function<Status(const QString &folder)> makeFolder;
    // Before each target's translation starts (number counts from 1).
    std::function<void(int number, const TargetLanguage &target, const QString &outputPath)> targetStarting;
};

struct FileJobRequest
{
    QString sourcePath;
    QString sourceText; // the text as loaded (or confirmed)
    QString sourceCode; // "" to detect
    QList<TargetLanguage> targets;
    bool folderJob = false;
    TranslateTextOptions textOptions; // the format is decided from the source path and text
    // A language folder made here and left empty stays, named in the result's
    // madeFolders, for the caller to remove once no other file of the job
    // can be writing into it (files translated at once).
    bool keepMadeFolders = false;
};

struct TargetOutcome
{
    TargetLanguage target;
    QString outputPath;
    TranslatedText translated;
    bool written = false;
    int lostCharacters = 0; // written as "?": the coding could not hold them
    QString error; // translation or write failure, one line
};

struct FileJobResult
{
    QList<TargetOutcome> outcomes;
    QString sourceCode; // as detected or given
    QString shareText; // the error that ended the job, "" when none
    bool cancelled = false;
    int doneCount = 0; // translations written
    QStringList madeFolders; // with keepMadeFolders: the language folders made
};

// True when the path breaks the platform's limits (System::checkPathLimits,
// the one check every writer of the program uses).
bool pathTooLong(const QString &path);

// Translates one source file into every target in turn and writes each
// translation beside the source (or into a language folder in a folder job).
FileJobResult translateFile(const FileJobRequest &request, const FileJobHooks &hooks);

} // namespace Dravik::Translation
