#pragma once

#include "translation/translatetext.h"
#include "util/result.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>

namespace Dravik::Translation {

// A target language as the file job needs it.
struct TargetLanguage
{
    QString code;
    QString displayName; // names the output file or language folder
    QString altName; // shown in the progress line
};

enum class Answer { Yes, No, Cancel };

// Where one target's translation is written, piece by piece. Destroyed
// without a successful finish, it leaves nothing behind.
class TranslationOutput
{
public:
    virtual ~TranslationOutput() = default;
    virtual Status append(QStringView text) = 0;
    // Gives the finished output its name: the one it was opened for, or
    // another after Error::Exists (a name taken meanwhile; the output stays
    // ready for another name then). Returns the number of characters the
    // coding could not hold.
    virtual Result<int> finish(const QString &path) = 0;
};

// Opens the output of one target at path (see FileJobHooks::openOutput).
using OpenOutput
    = std::function<Result<std::unique_ptr<TranslationOutput>>(const QString &path, bool replace)>;

// Outputs written as text files in a coding (codePage for ANSI), each through
// a hidden temporary that takes the name only once complete.
OpenOutput textFileOutputs(int coding, int codePage);

// The size of the pieces a file job translates at a time, in characters: far
// more than language detection looks at, small enough to keep memory low.
inline constexpr qsizetype DefaultPieceChars = 512 * 1024;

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
    // Opens the output a translation is written into. replace is true only
    // where the user agreed to replace an existing output; otherwise the
    // output fails with Error::Exists rather than replace anything at that
    // name (a symbolic link included). The old file stays intact when
    // writing fails.
    OpenOutput openOutput;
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
    // Reads sourcePath in pieces instead of taking sourceText, so that a
    // large file is never held whole (codePage for files without signature).
    bool readSourceFile = false;
    int readCodePage = 0;
    // Keeps each target's whole translation in its outcome (the window shows
    // it); without it only the files hold the translations.
    bool keepText = true;
    qsizetype pieceChars = DefaultPieceChars;
};

struct TargetOutcome
{
    TargetLanguage target;
    QString outputPath;
    TranslatedText translated;
    bool written = false;
    int lostCharacters = 0; // written as "?": the coding could not hold them
    QString error; // translation or write failure, one line
    bool sameAsSource = false; // the translation written is the source text unchanged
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

// Whether a file holds any text (see holdsNoText), read only as far as its
// first character of text. Errors as Text::loadTextFile's.
Result<bool> fileHoldsText(const QString &path, int readCodePage);

// Translates one source file into every target in turn and writes each
// translation beside the source (or into a language folder in a folder job).
// The text goes to the translator in pieces of whole entries (lines for
// plain text), each written to the output as soon as it is translated, so
// that memory stays bounded by a piece; the pieces are numbered on one from
// another, and the output is the same as the whole text's translation.
FileJobResult translateFile(const FileJobRequest &request, const FileJobHooks &hooks);

} // namespace Dravik::Translation
