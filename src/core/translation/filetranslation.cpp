/*
 * Translates a source, given as text or read from a file, into one or more target languages,
 * writing each result to its own file. translateFile picks an output name for each target and
 * settles name clashes. A TargetRun then pulls pieces from a PieceSource, reads the following
 * piece ahead, sends each piece through hooks.translate, and appends the cleaned result to a
 * TranslationOutput that is opened only once the first piece succeeds. TextFileOutput is that
 * output for text files: a TextFileWriter whose temporary takes its name only in finish, retried
 * under numbered names if another program took the name. The source language found for one target
 * carries over to the next through the result's sourceCode.
 */
#include "translation/filetranslation.h"

#include "subtitle/formatregistry.h"
#include "system/files.h"
#include "text/textfilereader.h"
#include "text/textfilewriter.h"
#include "translation/folderjob.h"
#include "translation/outputname.h"
#include "translation/piececutter.h"
#include "translation/subtitlelines.h"

#include <QFileInfo>
#include <QStringList>

namespace Dravik::Translation {

bool pathTooLong(const QString &path)
{
    // True when checkPathLimits rejects the path.
    return !System::checkPathLimits(path);
}

namespace {

class TextFileOutput : public TranslationOutput
{
public:
    Status open(const QString &path, int coding, int codePage, bool replace)
    {
        return m_writer.open(path, coding, codePage, replace);
    }
    Status append(QStringView text) override { return m_writer.write(text); }
    // Commits under the path given, which may differ from the one opened, and returns how many
    // characters the coding could not hold.
    Result<int> finish(const QString &path) override
    {
        if (const Status done = m_writer.commitAs(path); !done)
            return done.error();
        return m_writer.lostCharacters();
    }

private:
    Text::TextFileWriter m_writer;
};

// The source of a file job, piece by piece: the text given, or the file read block by block.
class PieceSource
{
public:
    // Keeps a reference to the request, which must outlive it; without a format the cutter gets no
    // piece rule.
    PieceSource(const FileJobRequest &request, const Subtitle::SubtitleFormat *format)
        : m_request(request)
        , m_cutter(format ? format->newPieceRule() : nullptr, request.pieceChars)
    {
    }

    Status open()
    {
        // Given text needs nothing opened.
        if (!m_request.readSourceFile)
            return Done {};
        Result<Text::TextFileReader> opened
            = Text::TextFileReader::open(m_request.sourcePath, 1, m_request.readCodePage);
        if (!opened)
            return opened.error();
        m_reader = std::move(opened).value();
        return Done {};
    }

    // The next piece; nothing after the last.
    Result<std::optional<TextPiece>> next()
    {
        // Refills the cutter until it yields a piece. An empty block marks the end and finishes
        // the cutter so that it releases what it still holds; only after that is drained does next
        // return an empty optional.
        for (;;) {
            if (std::optional<TextPiece> piece = m_cutter.next())
                return piece;
            if (m_done)
                return std::optional<TextPiece>();
            QString block;
            if (m_request.readSourceFile) {
                Result<QString> read = m_reader.read();
                if (!read)
                    return read.error();
                block = std::move(read).value();
            } else {
                // The text given is fed in slices, so that no second whole copy is made.
                const QStringView text(m_request.sourceText);
                // Example: pieceChars 1000 and a 2500-character text give slices of 1000, 1000 and
                // 500, then an empty slice that ends the source.
                block = text.mid(m_given, m_request.pieceChars).toString();
                m_given += block.size();
            }
            if (block.isEmpty()) {
                m_cutter.finish();
                m_done = true;
            } else {
                m_cutter.append(block);
            }
        }
    }

    // Shows the whole source to a credit writer that places its entries by
    // it, read once more from the start as the pieces read it.
    Status survey(Subtitle::CreditWriter &credits) const
    {
        const auto give = [&credits](QString block) {
            block.remove(QChar(0));
            credits.survey(block);
        };
        if (m_request.readSourceFile) {
            // Uses a reader of its own, so m_reader's position for the pieces is untouched.
            Result<Text::TextFileReader> opened
                = Text::TextFileReader::open(m_request.sourcePath, 1, m_request.readCodePage);
            if (!opened)
                return opened.error();
            for (;;) {
                Result<QString> read = opened.value().read();
                if (!read)
                    return read.error();
                if (read->isEmpty())
                    break;
                give(std::move(read).value());
            }
        } else {
            constexpr qsizetype slice = 64 * 1024;
            const QStringView text(m_request.sourceText);
            for (qsizetype at = 0; at < text.size(); at += slice)
                give(text.mid(at, slice).toString());
        }
        credits.endSurvey();
        return Done {};
    }

private:
    const FileJobRequest &m_request;
    PieceCutter m_cutter;
    Text::TextFileReader m_reader;
    qsizetype m_given = 0;
    bool m_done = false;
};

} // namespace

OpenOutput textFileOutputs(int coding, int codePage)
{
    // Each call opens a fresh writer for one output. An open error such as Exists is returned, and
    // the caller chooses another name.
    return
        [coding, codePage](const QString &path, bool replace) -> Result<std::unique_ptr<TranslationOutput>> {
            auto output = std::make_unique<TextFileOutput>();
            if (const Status opened = output->open(path, coding, codePage, replace); !opened)
                return opened.error();
            return std::unique_ptr<TranslationOutput>(std::move(output));
        };
}

Result<bool> fileHoldsText(const QString &path, int readCodePage)
{
    Result<Text::TextFileReader> opened = Text::TextFileReader::open(path, 1, readCodePage, 64 * 1024);
    if (!opened)
        return opened.error();
    // Stops at the first block for which holdsNoText is false, so the rest of the file is not
    // read. Reaching the end, or an empty file, gives false.
    for (;;) {
        const Result<QString> block = opened.value().read();
        if (!block)
            return block.error();
        if (block->isEmpty())
            return false;
        if (!holdsNoText(*block))
            return true;
    }
}

namespace {

// The start of a file's text, enough to tell its subtitle format by its
// content; "" when the file cannot be read (reading it again says why).
QString fileStart(const QString &path, int readCodePage)
{
    Result<Text::TextFileReader> opened = Text::TextFileReader::open(path, 1, readCodePage, 16 * 1024);
    if (!opened)
        return QString();
    const Result<QString> block = opened.value().read();
    // Only the first block is read, and at most 4096 characters of it are kept.
    return block ? block->left(4096) : QString();
}

// Translates the source into one target and writes it to an output opened
// once the first piece is translated. The text goes in pieces, a subtitle's
// credit entries written where translateText puts them.
struct TargetRun
{
    const FileJobRequest &request;
    const FileJobHooks &hooks;
    const TranslateTextOptions &options;
    QString &sourceCode; // in: given or detected so far; out: as used
    TargetOutcome &outcome;

    std::unique_ptr<TranslationOutput> output;
    std::unique_ptr<Subtitle::CreditWriter> credits;
    bool sameAsSource = true;

    bool subtitle() const { return options.format != Subtitle::Format::PlainText; }

    Status put(const QString &chunk)
    {
        // Empty chunks are not passed on; with keepText the text is also collected in the outcome.
        if (chunk.isEmpty())
            return Done {};
        if (request.keepText)
            outcome.translated.text += chunk;
        return output->append(chunk);
    }

    // Opens the output, taking the next free name when another program took the name meanwhile.
    Status open(const std::function<QString(const QString &)> &nextFreeName, bool replace)
    {
        Result<std::unique_ptr<TranslationOutput>> opened = hooks.openOutput(outcome.outputPath, replace);
        // Up to 100 further names are tried, and only while the error is Exists and replacing was
        // not chosen. Retries never replace.
        for (int attempt = 0; !opened && opened.errorCode() == Error::Exists && !replace && attempt < 100;
             ++attempt) {
            outcome.outputPath = nextFreeName(outcome.outputPath);
            // The new name is announced only for single-document jobs.
            if (!request.folderJob && hooks.tellNewName)
                hooks.tellNewName(outcome.outputPath);
            opened = hooks.openOutput(outcome.outputPath, false);
        }
        if (!opened)
            return opened.error();
        output = std::move(opened).value();
        return Done {};
    }

    bool fail(const QString &error)
    {
        // Releasing the output before its commit writes nothing under the name; a TextFileOutput's
        // writer removes its temporary.
        output.reset();
        outcome.translated.text.clear();
        outcome.error = error;
        return false;
    }

    // Gives the written output its name.
    bool finish(const std::function<QString(const QString &)> &nextFreeName, bool replace)
    {
        Result<int> finished = output->finish(outcome.outputPath);
        // A name taken meanwhile by another program is left alone: the next free one is used.
        for (int attempt = 0; !finished && finished.errorCode() == Error::Exists && !replace && attempt < 100;
             ++attempt) {
            outcome.outputPath = nextFreeName(outcome.outputPath);
            if (!request.folderJob && hooks.tellNewName)
                hooks.tellNewName(outcome.outputPath);
            finished = output->finish(outcome.outputPath);
        }
        if (!finished)
            return fail(finished.errorMessage());
        // The output is released only after a successful commit.
        output.reset();
        outcome.written = true;
        outcome.lostCharacters = *finished;
        outcome.sameAsSource = sameAsSource;
        return true;
    }

    // False when the target failed or was cancelled (outcome says which).
    bool run(const std::function<QString(const QString &)> &nextFreeName, bool replace)
    {
        const Subtitle::SubtitleFormat *format = Subtitle::formatOf(options.format);
        PieceSource source(request, format);
        if (const Status opened = source.open(); !opened) {
            outcome.error = opened.errorMessage();
            return false;
        }
        Result<std::optional<TextPiece>> first = source.next();
        if (!first) {
            outcome.error = first.errorMessage();
            return false;
        }
        // An empty source is given to the translator once, which says why it has nothing to do.
        std::optional<TextPiece> piece = first->has_value() ? std::move(first).value() : TextPiece();
        // Subtitle numbering starts from this value and afterwards follows what each call hands
        // back in call.nextNumber.
        int nextNumber = subtitle() ? (options.manualEdit ? 3 : 2) : 0;
        QString lastTimeLine;
        std::optional<qint64> latestEnd;
        QStringList notes;
        for (int index = 0; piece; ++index) {
            // The piece after this one is read first, so that the translator knows the last.
            Result<std::optional<TextPiece>> following = source.next();
            if (!following)
                return fail(following.errorMessage());
            // The piece's context goes first and comes back as it was: it is taken off again.
            const QString context = std::move(piece->context);
            TranslateCall call;
            // Example: context "A\n" and text "B\n" send "A\nB\n". The translation must start with
            // "A\n" again, and that prefix is then removed.
            call.text = context.isEmpty() ? std::move(piece->text) : context + piece->text;
            call.targetCode = outcome.target.code;
            call.sourceCode = sourceCode;
            call.noCache = options.noCache;
            call.nextNumber = nextNumber;
            call.format = options.format;
            call.piece = index;
            call.lastPiece = !following->has_value();
            QString translated = hooks.translate(call);
            // Each distinct info text is kept once, and the list is joined with "; ".
            if (!call.infoText.isEmpty() && !notes.contains(call.infoText))
                notes << call.infoText;
            outcome.translated.infoText = notes.join(QStringLiteral("; "));
            outcome.translated.engineNotes += call.engineNotes;
            // The context's UTF-8 size is subtracted so that bytes counts only the piece's own
            // text, never going below zero.
            outcome.translated.bytes += std::max<qint64>(0, call.bytes - context.toUtf8().size());
            outcome.translated.sourceCode = call.sourceCode;
            outcome.translated.errorText = call.errorText;
            // A source language detected here is used for the remaining pieces and, through the
            // shared reference, for later targets.
            if (!call.sourceCode.isEmpty())
                sourceCode = call.sourceCode;
            if (translated.isEmpty()) {
                outcome.translated.cancelled = call.cancelled;
                // A cancel fails with an empty message, which translateFile treats as a cancel
                // rather than an error.
                return fail(call.cancelled         ? QString()
                        : call.errorText.isEmpty() ? QStringLiteral("the translation came back empty")
                                                   : call.errorText);
            }
            if (!context.isEmpty()) {
                if (!translated.startsWith(context))
                    return fail(
                        QStringLiteral("the translation of a piece lost the lines it was read after"));
                translated.remove(0, context.size());
            }
            translated = applyFindReplace(std::move(translated), options.findReplace);
            sameAsSource = sameAsSource && !subtitle() && translated == call.text;
            if (subtitle()) {
                nextNumber = call.nextNumber;
                // The entry after the last subtitle is timed from the latest end of all pieces.
                if (const std::optional<qint64> end = latestTimeMs(call.lastTimeLine);
                    end && (!latestEnd || *end > *latestEnd)) {
                    latestEnd = end;
                    lastTimeLine = call.lastTimeLine;
                }
            }
            // Opening here means a source whose first piece fails leaves no output. The credit
            // writer is created at this point, once the source language is known, and may read the
            // whole source a second time.
            if (index == 0) {
                if (const Status opened = open(nextFreeName, replace); !opened)
                    return fail(opened.errorMessage());
                if (format) {
                    Subtitle::CreditRequest credit;
                    credit.notice = &options.notice;
                    credit.sourceCode = call.sourceCode;
                    credit.manualEdit = options.manualEdit;
                    credits = format->newCreditWriter(credit);
                    if (credits->surveysSource()) {
                        if (const Status surveyed = source.survey(*credits); !surveyed)
                            return fail(surveyed.errorMessage());
                    }
                }
            }
            if (credits)
                translated = credits->add(translated);
            if (const Status written = put(translated); !written)
                return fail(written.errorMessage());
            piece = std::move(following).value();
        }

        if (credits) {
            // The closing credit text is timed from the latest end line and numbered from the last
            // number handed back.
            if (const Status written = put(credits->finish(lastTimeLine, nextNumber)); !written)
                return fail(written.errorMessage());
            outcome.translated.headerLength = credits->headerLength();
            outcome.translated.manualLength = credits->manualLength();
            outcome.translated.trailerLength = credits->trailerLength();
        }
        return finish(nextFreeName, replace);
    }
};

} // namespace

FileJobResult translateFile(const FileJobRequest &request, const FileJobHooks &hooks)
{
    FileJobResult result;
    // Starts from the language given; each TargetRun may update it for the targets that follow.
    result.sourceCode = request.sourceCode;
    TranslateTextOptions options = request.textOptions;
    // The head is enough to tell a subtitle format by its content.
    options.format = Subtitle::detectFormat(request.sourcePath,
        request.readSourceFile ? fileStart(request.sourcePath, request.readCodePage)
                               : QStringView(request.sourceText).left(4096));
    bool cancelled = false;

    for (int i = 0; i < request.targets.size(); ++i) {
        const TargetLanguage &target = request.targets.at(i);
        // After a cancel, the job stops when there is no askStopAfterCancel hook.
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
        // Made folders are listed when they are to be kept. Otherwise a made folder is removed if
        // empty, unless this target wrote its file.
        const auto record = [&] {
            if (!madeFolder.isEmpty() && request.keepMadeFolders)
                result.madeFolders << madeFolder;
            else if (!madeFolder.isEmpty() && !outcome.written)
                System::removeEmptyFolder(madeFolder);
            result.outcomes << outcome;
        };
        // Folder jobs write into a folder per target, created here if missing.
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
        // When the name is taken, folder jobs never ask and always take the next free name; a
        // missing askReplace hook also counts as No.
        if (hooks.exists(output)) {
            Answer answer = Answer::No;
            if (!request.folderJob)
                answer = hooks.askReplace ? hooks.askReplace(output) : Answer::No;
            // Cancel records this target as cancelled and moves on, so the next iteration decides
            // whether to stop.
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

        // A path beyond the system limits stops the whole job, not just this target.
        if (const Status limits = System::checkPathLimits(output); !limits) {
            outcome.error = QStringLiteral("Cannot write '%1': %2").arg(output, limits.errorMessage());
            record();
            result.shareText = outcome.error;
            break;
        }

        if (hooks.targetStarting)
            hooks.targetStarting(i + 1, target, output);
        options.findReplace = hooks.findReplace ? hooks.findReplace(target.code) : FindReplaceList {};
        // sourceCode is bound to result.sourceCode by reference, so what one target detects
        // becomes the starting point for the next.
        TargetRun run { request, hooks, options, result.sourceCode, outcome, {}, {} };
        run.run(nextFreeName, replace);
        cancelled = outcome.translated.cancelled;
        result.cancelled = result.cancelled || cancelled;
        if (outcome.written)
            markTranslationOutput(outcome.outputPath);
        record();

        // An error stops the remaining targets; doneCount counts only targets that ended with
        // neither an error nor a cancel.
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
