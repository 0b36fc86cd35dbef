/*
 * Acts as the component's QObject front end: it owns the settings, a lazily built translation
 * engine and a lazily opened translation memory, and it turns requests into translated text. A
 * window call goes Translate → translateThrough, which checks the languages (detecting the source
 * if needed) and splits the text into segments through a subtitle format or the plain layout.
 * translateSegments then removes repeats, takes what the memory already has, sends the rest to the
 * engine in bounded pieces and stores the results. translateWith/translateCall take the same path
 * for jobs without emitting signals. m_memoryMutex guards every use of the memory. m_running
 * allows only one window translation at a time. Dialogs, the clipboard and message boxes go
 * through m_interaction and fall back to answers that change nothing.
 */
#include "engine/zelmartranslator.h"

#include "engine/filedownload.h"

#include "engine/componentfolders.h"
#include "engine/longsegments.h"
#include "engine/resourcestore.h"
#include "engine/textformat.h"
#include "subtitle/formatregistry.h"
#include "translation/subtitlelines.h"
#include "translation/translationlayout.h"

#include "engine/engines/enginefactory.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <pwd.h>
#include <unistd.h>

namespace Dravik::Zelmar {

namespace {

// The component's own dialog texts, handed out for translating interface language files.
QStringList defaultUiTexts()
{
    // Returned until SetUiTexts supplies a non-empty list.
    return {
        QStringLiteral("Translation settings"),
        QStringLiteral("Translation engine"),
        QStringLiteral("Apertium on this computer"),
        QStringLiteral("Apertium server"),
        QStringLiteral("LibreTranslate server"),
        QStringLiteral("Server address"),
        QStringLiteral("API key"),
        QStringLiteral("Translation statistics"),
        QStringLiteral("Translations"),
        QStringLiteral("Bytes"),
        QStringLiteral("OK"),
        QStringLiteral("Cancel"),
        QStringLiteral("Yes"),
        QStringLiteral("No"),
    };
}

// Counts UTF-8 bytes rather than characters, so "é" counts as 2. The byte statistics and the byte
// progress both use this measure.
qint64 utf8Size(const QString &text)
{
    return text.toUtf8().size();
}

} // namespace

ZelmarTranslator::ZelmarTranslator(QObject *parent)
    : QObject(parent)
    , m_options(std::make_unique<TranslationOptions>(ComponentFolders::settingsFolder()))
    , m_uiTexts(defaultUiTexts())
{
    // Speech progress is passed on as this object's own signal.
    connect(&m_speech, &Speech::SpeechProgress, this, &ZelmarTranslator::SpeechProgress);
}

ZelmarTranslator::~ZelmarTranslator() = default;

void ZelmarTranslator::InitTranslator(const QString &appPath, const QString &title)
{
    m_appPath = appPath;
    m_title = title;
    // Makes the settings folder exist before any settings or cache.sqlite file is written there.
    QDir().mkpath(SettingsFolder());
}

void ZelmarTranslator::CloseDown()
{
    // Cancel and stop first, then drop the engine. The memory is released under its mutex so it is
    // never freed while another thread holds the lock.
    CancelTranslate();
    m_speech.StopSpeech();
    m_engine.reset();
    {
        std::lock_guard<std::mutex> lock(m_memoryMutex);
        m_memory.reset();
    }
}

// Adapter for callers with out-parameters. nextNumber and lastTimeLine are copied back on every
// return, but the inner Translate changes nextNumber only for subtitle formats, so in other cases
// the caller's value is returned unchanged.
QString ZelmarTranslator::Translate(const QString &text, const QString &targetCode, QString &sourceCode,
    bool noCache, const QString &extra, QString &errorText, QString &infoText, bool &cancelled,
    QString &lastTimeLine, int &nextNumber, Subtitle::Format format)
{
    TranslateRequest request;
    request.text = text;
    request.targetCode = targetCode;
    request.sourceCode = sourceCode;
    request.noCache = noCache;
    request.extra = extra;
    request.nextNumber = nextNumber;
    request.format = format;
    const QString result = Translate(request);
    sourceCode = request.sourceCode;
    errorText = request.errorText;
    infoText = request.infoText;
    cancelled = request.cancelled;
    lastTimeLine = request.lastTimeLine;
    nextNumber = request.nextNumber;
    return result;
}

QString ZelmarTranslator::Translate(TranslateRequest &request)
{
    // Output fields are cleared first, so an early return never leaves text from an earlier call.
    request.errorText.clear();
    request.infoText.clear();
    request.cancelled = false;
    request.lastTimeLine.clear();
    // A second call while one is running is refused. RunningReset clears the flag on every return
    // path below.
    if (m_running) {
        request.errorText = QStringLiteral("A translation is already running");
        return {};
    }
    m_running = true;
    m_cancelRequested = false;
    struct RunningReset
    {
        bool &flag;
        ~RunningReset() { flag = false; }
    } runningReset { m_running };

    TranslationInput input;
    input.text = request.text;
    input.targetCode = request.targetCode;
    input.sourceCode = request.sourceCode;
    input.noCache = request.noCache;
    input.nextNumber = request.nextNumber;
    input.format = request.format;
    TranslateControl control;
    // Cancellation is polled through this lambda, and CancelTranslate sets the flag it reads.
    control.cancelled = [this] { return m_cancelRequested; };
    QStringList notes;
    // The component's own engine, made only when something has to be sent.
    const EngineSource ownEngine = [&]() -> Result<TranslationEngine *> {
        Result<TranslationEngine *> current = engine();
        if (current && !m_engineNote.isEmpty() && !notes.contains(m_engineNote))
            notes << m_engineNote;
        return current;
    };
    // tell=true: this path emits TranslateProgress and TranslateStatus for the window.
    Result<TranslationOutput> output = translateThrough(ownEngine, input, control, notes, true);
    request.infoText = notes.join(QStringLiteral("; "));
    if (!output) {
        // A cancellation sets cancelled and leaves errorText empty.
        if (output.errorCode() == Error::Cancelled)
            request.cancelled = true;
        else
            request.errorText = output.errorMessage();
        return {};
    }
    request.sourceCode = output->sourceCode;
    // Only subtitle formats carry numbering and the last time line forward.
    if (Subtitle::formatOf(request.format)) {
        request.nextNumber = output->nextNumber;
        request.lastTimeLine = output->lastTimeLine;
    }
    return output->text;
}

// Job path: the engine is fixed by the caller and no signals are emitted. The notes gathered here
// reach the caller only through output.infoText.
Result<TranslationOutput> ZelmarTranslator::translateWith(
    TranslationEngine &engine, const TranslationInput &input, const TranslateControl &control)
{
    QStringList notes;
    return translateThrough(
        [&engine]() -> Result<TranslationEngine *> { return &engine; }, input, control, notes, false);
}

QString ZelmarTranslator::translateCall(
    TranslationEngine &engine, Translation::TranslateCall &call, TranslateControl control)
{
    const TranslationInput input { call.text, call.targetCode, call.sourceCode, call.noCache, call.nextNumber,
        call.format };
    // When the caller gives no route, engine notes are collected on the call itself.
    if (!control.route)
        control.route = [&call](const QString &note) { call.engineNotes << note; };
    const Result<TranslationOutput> output = translateWith(engine, input, control);
    // The fields are cleared after the translation because input was already copied from call; on
    // failure call.sourceCode keeps the caller's value.
    call.errorText.clear();
    call.infoText.clear();
    call.lastTimeLine.clear();
    call.cancelled = false;
    if (!output) {
        if (output.errorCode() == Error::Cancelled)
            call.cancelled = true;
        else
            call.errorText = output.errorMessage();
        return {};
    }
    call.sourceCode = output->sourceCode;
    call.infoText = output->infoText;
    // Byte size of the text, after NUL removal, for the caller's statistics.
    call.bytes = output->bytes;
    if (Subtitle::formatOf(call.format)) {
        call.nextNumber = output->nextNumber;
        call.lastTimeLine = output->lastTimeLine;
    }
    return output->text;
}

Result<TranslationOutput> ZelmarTranslator::translateThrough(const EngineSource &engineFor,
    const TranslationInput &input, const TranslateControl &control, QStringList &notes, bool tell)
{
    // A NUL has no meaning in a text and breaks the engines' streams (inside a
    // tag it fails the whole file), so none reaches an engine.
    QString text = input.text;
    text.remove(QChar(0));
    if (text.trimmed().isEmpty())
        return makeError(Error::InvalidArgument, QStringLiteral("There is no text to translate"));
    // knownCode also accepts regional forms, so "pt-BR" becomes "pt" when only "pt" is listed.
    const QString target = knownCode(input.targetCode);
    if (target.isEmpty())
        return makeError(
            Error::InvalidArgument, QStringLiteral("Unknown target language \"%1\"").arg(input.targetCode));
    QString source = knownCode(input.sourceCode);
    // An empty source means "detect it"; a source that was given but is unknown is an error, not a
    // reason to detect.
    if (!input.sourceCode.trimmed().isEmpty() && source.isEmpty())
        return makeError(
            Error::InvalidArgument, QStringLiteral("Unknown source language \"%1\"").arg(input.sourceCode));
    if (source.isEmpty()) {
        QString doubt;
        // The window hears of the detection through Progress; a job's threads stay silent.
        source = tell ? DetectLanguage(text, false, false, &doubt) : detectCode(text, &doubt);
        if (source.isEmpty())
            return makeError(Error::NotFound,
                QStringLiteral(
                    "The language of the text could not be recognised; choose the source language"));
        if (!doubt.isEmpty())
            notes << doubt;
    }

    TranslationOutput output;
    output.sourceCode = source;
    // A subtitle format reads the text into entries and writes back what it
    // did not translate; plain text is laid out line by line.
    const Subtitle::SubtitleFormat *format = Subtitle::formatOf(input.format);
    QList<Subtitle::Piece> pieces;
    Translation::TranslationLayout layout;
    // For subtitles, pieces keeps the non-text parts, which writeAll needs to rebuild the file.
    if (format) {
        pieces = Subtitle::readAll(*format, text);
        layout.segments = Subtitle::segmentsOf(pieces);
    } else {
        layout = Translation::layoutPlainText(text);
    }
    // Counted after NUL removal, so statistics and progress measure what was actually translated.
    const qint64 bytes = utf8Size(text);
    output.bytes = bytes;
    output.segments = int(layout.segments.size());
    const QString languageText = englishName(source);
    const QString languageName = englishName(target);
    if (tell)
        emit TranslateProgress(0,
            QStringLiteral("Translating from %1 into %2").arg(languageText, languageName), 0, languageText,
            languageName);

    QStringList translations;
    // Same language: the segments are returned as they are, and no engine, memory or statistics is
    // touched.
    if (source == target) {
        translations = layout.segments;
        notes << QStringLiteral("The text is already in %1; it was not translated").arg(languageName);
    } else {
        TranslateControl inner = control;
        // Engine notes are collected in output.engineNotes and also passed to the caller's route.
        inner.route = [&](const QString &note) {
            output.engineNotes << note;
            if (control.route)
                control.route(note);
        };
        inner.progress = [&](int done, int total) {
            if (tell) {
                // Example: done 3 of total 12 gives 25% and bytes*3/12 bytes; total 0 gives 100%,
                // and max(total,1) keeps the division defined.
                const int percent = total > 0 ? done * 100 / total : 100;
                emit TranslateProgress(percent,
                    QStringLiteral("Translating from %1 into %2: %3%")
                        .arg(languageText, languageName)
                        .arg(percent),
                    bytes * done / std::max(total, 1), languageText, languageName);
            }
            if (control.progress)
                control.progress(done, total);
        };
        Result<QStringList> translated = translateSegments(
            engineFor, layout.segments, { source, target }, input.noCache, bytes, notes, inner);
        if (!translated) {
            if (tell)
                emit TranslateStatus(translated.errorCode() == Error::Cancelled
                        ? QStringLiteral("Translation cancelled")
                        : translated.errorMessage(),
                    0);
            // A failure skips assembly, so nothing partly translated is returned.
            return translated.error();
        }
        translations = std::move(translated).value();
    }

    if (format) {
        // writeAll puts the translations back in segment order and continues the subtitle
        // numbering from input.nextNumber.
        Subtitle::WrittenText written = Subtitle::writeAll(*format, pieces, translations, input.nextNumber);
        output.text = std::move(written.text);
        output.nextNumber = written.nextNumber;
        output.lastTimeLine = std::move(written.lastTimeLine);
    } else {
        output.text = Translation::assembleTranslation(layout, translations, 0).text;
    }
    // All notes (detection doubt, memory remarks, engine info) end up in one line separated by ";
    // ".
    output.infoText = notes.join(QStringLiteral("; "));
    if (tell) {
        emit TranslateProgress(100,
            QStringLiteral("Translated from %1 into %2").arg(languageText, languageName), bytes, languageText,
            languageName);
        emit TranslateStatus(QStringLiteral("Translated %1 from %2 into %3")
                                 .arg(TextFormat::formatBytes(bytes, true), languageText, languageName),
            bytes);
    }
    return output;
}

// Four outcomes. A detected language that is not offered gives an empty code plus a remark naming
// it. No detection in text with letters assumes "en" and notes the doubt. No detection and no
// letters (say "12:30") gives an empty code. A known but unreliable detection keeps the code and
// notes the doubt.
QString ZelmarTranslator::detectCode(const QString &text, QString *note) const
{
    const Detection detection = detectLanguage(text);
    QString code = knownCode(detection.code);
    QString remark;
    const bool hasLetters = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
    if (code.isEmpty() && !detection.code.isEmpty()) {
        remark = QStringLiteral("The text looks like %1, a language this program does not offer")
                     .arg(detection.code);
    } else if (code.isEmpty() && hasLetters) {
        // Too little text for CLD2 (a word or two): English is the likeliest guess and the caller hears the
        // doubt.
        code = QStringLiteral("en");
        remark = QStringLiteral(
            "The language of the text could not be recognised with certainty; English was assumed");
    } else if (code.isEmpty()) {
        remark = QStringLiteral("No language could be recognised in the text");
    } else if (!detection.reliable)
        remark = QStringLiteral(
            "The source language was guessed as %1; the sample is too short or mixed to be sure")
                     .arg(englishName(code));
    if (note)
        *note = remark;
    return code;
}

// The returned list matches segments one for one and in order; repeats and memory hits are never
// sent to the engine.
Result<QStringList> ZelmarTranslator::translateSegments(const EngineSource &engineFor,
    const QStringList &segments, const LanguagePair &pair, bool noCache, qint64 bytes, QStringList &notes,
    const TranslateControl &control)
{
    // Repeated lines ("Yes.", "What?") go to the engine once.
    QStringList unique;
    // Example: segments [A, B, A] give unique [A, B]; the result is rebuilt below as [tA, tB, tA].
    QSet<QString> seen;
    for (const QString &segment : segments) {
        if (!seen.contains(segment)) {
            seen.insert(segment);
            unique.append(segment);
        }
    }
    // Nothing to translate: returns without building an engine.
    if (unique.isEmpty())
        return QStringList();

    // The engine is obtained before the memory is used, and its name is part of the memory key, so
    // a failure to build it ends the call before any lookup.
    Result<TranslationEngine *> current = engineFor();
    if (!current)
        return current.error();
    TranslationEngine &translator = *current.value();
    const QString engineName = translator.name();
    // Adds each non-empty remark only once, however many times it is reported.
    const auto note = [&](const QString &line) {
        if (!line.isEmpty() && !notes.contains(line))
            notes << line;
    };
    QHash<QString, QString> known;
    {
        // The lock covers only the memory calls, not the engine request, so other threads can use
        // the memory while this one waits on the engine.
        std::lock_guard<std::mutex> lock(m_memoryMutex);
        QString memoryNote;
        TranslationMemory *cache = memory(memoryNote);
        note(memoryNote);
        // noCache skips only the lookup; the fresh results are still stored below.
        if (cache && !noCache) {
            Result<QHash<QString, QString>> found = cache->lookup(engineName, pair.from, pair.to, unique);
            if (found)
                known = std::move(found).value();
            else
                note(found.errorMessage());
        }
    }
    QStringList toSend;
    for (const QString &segment : unique) {
        if (!known.contains(segment))
            toSend.append(segment);
    }

    QList<QPair<QString, QString>> fresh;
    if (!toSend.isEmpty()) {
        // Cancellation is checked here, before sending; during the request the engine gets the
        // same cancelled callback through engineControl.
        if (control.cancelled && control.cancelled())
            return makeError(Error::Cancelled, QStringLiteral("Cancelled"));
        // Segments taken from the memory count as already done in the progress.
        const int cachedCount = int(unique.size() - toSend.size());
        const int total = int(unique.size());
        // Long segments go to the engine as bounded pieces, joined again below.
        QList<LongSegments::Split> splits;
        QStringList pieces;
        // splits stays in the same order as toSend, and pieces is their flat concatenation; the
        // reassembly loop depends on both.
        for (const QString &segment : std::as_const(toSend)) {
            splits.append(LongSegments::split(segment));
            pieces += splits.last().pieces;
        }
        TranslateControl engineControl = control;
        engineControl.progress = [&](int done, int count) {
            // The engine counts pieces, and this scales them to segments. Example: 4 segments sent
            // as 10 pieces, done 5 gives sent 2; with 6 cached and 10 unique, progress(8, 10). min
            // stops over-reporting, and qint64 keeps the product from overflowing.
            const qint64 sent = count > 0 ? qint64(std::min(done, count)) * toSend.size() / count : 0;
            if (control.progress)
                control.progress(cachedCount + int(sent), total);
        };
        engineControl.info = [&](const QString &info) {
            note(info);
            if (control.info)
                control.info(info);
        };
        Result<QStringList> answer = translator.translate(pair, pieces, engineControl);
        if (!answer)
            return answer.error();
        // Pieces are mapped back by count alone, so a different number of answers cannot be placed
        // and fails the whole call.
        if (answer->size() != pieces.size())
            return makeError(Error::Server,
                QStringLiteral("%1 returned %2 of %3 pieces of text")
                    .arg(translator.name())
                    .arg(answer->size())
                    .arg(pieces.size()));
        // at walks through the answers; each segment takes the next count answers, and join
        // rebuilds that one segment from them.
        qsizetype at = 0;
        for (qsizetype i = 0; i < toSend.size(); ++i) {
            const qsizetype count = splits.at(i).pieces.size();
            const QString translated = LongSegments::join(splits.at(i), answer->mid(at, count));
            at += count;
            known.insert(toSend.at(i), translated);
            fresh.append({ toSend.at(i), translated });
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_memoryMutex);
        QString memoryNote;
        // Storing and counting happen only if the memory opens; a failure to store costs only a
        // note.
        if (TranslationMemory *cache = memory(memoryNote)) {
            // NoCache skips the lookup but still refreshes what is stored.
            if (!fresh.isEmpty()) {
                const Status stored = cache->store(engineName, pair.from, pair.to, fresh);
                if (!stored)
                    note(stored.errorMessage());
            }
            // The statistics count every segment, repeats and memory hits included, plus the full
            // byte size, even when nothing was sent.
            const Status counted
                = cache->addStatistics(engineName, pair.from, pair.to, segments.size(), bytes);
            if (!counted)
                note(counted.errorMessage());
        }
    }

    QStringList result;
    result.reserve(segments.size());
    // Every unique segment is now in known, either from the memory or from the engine, so each
    // lookup finds its translation.
    for (const QString &segment : segments)
        result.append(known.value(segment));
    return result;
}

// Creates the memory on first use and retries open on every call while it is closed. The caller
// must hold m_memoryMutex, and all shown callers do.
TranslationMemory *ZelmarTranslator::memory(QString &infoText)
{
    if (!m_memory)
        m_memory = std::make_unique<TranslationMemory>(cachePath());
    if (!m_memory->isOpen()) {
        const Status opened = m_memory->open();
        // A remark from open (a damaged file moved aside) is passed on; if open fails, the error
        // replaces it.
        if (!m_memory->note().isEmpty())
            infoText = m_memory->note();
        if (!opened) {
            // Translating goes on without a memory; the caller hears why.
            infoText = opened.errorMessage();
            return nullptr;
        }
    }
    return m_memory.get();
}

QString ZelmarTranslator::cachePath() const
{
    return SettingsFolder() + QStringLiteral("cache.sqlite");
}

Result<QList<TranslationStatistics>> ZelmarTranslator::statistics()
{
    // Locked because job threads may be using the memory at the same time.
    std::lock_guard<std::mutex> lock(m_memoryMutex);
    QString note;
    TranslationMemory *cache = memory(note);
    if (!cache)
        return makeError(Error::Unreadable, note);
    return cache->statistics();
}

// The engine is built once and kept until resetEngine. The non-blocking remark is stored in
// m_engineNote, while a bad address stops creation.
Result<TranslationEngine *> ZelmarTranslator::engine()
{
    if (m_engine)
        return m_engine.get();
    QString problem;
    const EngineSettings settings = m_options->engineSettings(&problem, &m_engineNote);
    if (!problem.isEmpty())
        return makeError(Error::InvalidArgument, problem);
    auto created = createEngine(m_options->engine(), settings);
    if (!created)
        return created.error();
    m_engine = std::move(created).value();
    return m_engine.get();
}

void ZelmarTranslator::resetEngine()
{
    // Ignored while a translation runs, so the engine it is using is not destroyed. Each drop
    // increments m_engineGeneration.
    if (!m_running) {
        m_engine.reset();
        m_engineNote.clear();
        ++m_engineGeneration;
    }
}

void ZelmarTranslator::CancelTranslate()
{
    // Only an active run can be cancelled; Translate also clears the flag at the start, so an
    // earlier request never carries over.
    if (m_running)
        m_cancelRequested = true;
}

// The third parameter is ignored. Progress is emitted at 0 and at 100, with the language name or
// the reason for failure.
QString ZelmarTranslator::DetectLanguage(const QString &text, bool showMessage, bool /*flag*/, QString *extra)
{
    emit Progress(0, QStringLiteral("Detecting the language"));
    QString note;
    const QString code = detectCode(text, &note);
    if (extra)
        *extra = note;
    emit Progress(100, code.isEmpty() ? note : englishName(code));
    if (showMessage) {
        const QString message = code.isEmpty()
            ? note
            : QStringLiteral("The text is in %1 (%2).").arg(englishName(code), code)
                + (note.isEmpty() ? QString() : QLatin1Char('\n') + note);
        // Any remark means the verdict is unsure.
        UniMsgBox(message, code.isEmpty() || !note.isEmpty() ? MsgBox::Exclamation : MsgBox::Information);
    }
    return code;
}

bool ZelmarTranslator::IsTextLine(const QString &line) const
{
    return Translation::isTextLine(line);
}

bool ZelmarTranslator::IsRightToLeft(const QString &code) const
{
    // Exact case-insensitive match only: unlike knownCode, a regional form is not reduced, and an
    // unknown code gives false.
    const QString wanted = code.trimmed();
    for (const LanguageRecord &record : ResourceStore::instance().languages()) {
        if (record.code.compare(wanted, Qt::CaseInsensitive) == 0)
            return record.rightToLeft;
    }
    return false;
}

TranslationEngine *ZelmarTranslator::offlineEngine()
{
    // A server engine is not set up just to be asked: that could reach for
    // the keyring, and it could not tell without the server anyway.
    if (!m_engine && m_options->engine() != QLatin1String("apertium"))
        return nullptr;
    // Either the engine already exists or the setting is local Apertium, so engine() builds no
    // server engine here.
    Result<TranslationEngine *> current = engine();
    return current ? current.value() : nullptr;
}

LanguageReach ZelmarTranslator::Reach(const QString &sourceCode, const QString &targetCode)
{
    const LanguagePair pair { sourceCode, targetCode };
    // Same language: reachOf is called without a route and no engine is asked.
    if (pair.from == pair.to)
        return reachOf(pair, std::nullopt);
    TranslationEngine *translator = offlineEngine();
    return reachOf(pair, translator ? translator->offlineRoute(pair) : std::nullopt);
}

UnreachableLanguages ZelmarTranslator::UnreachableTargets(
    const QStringList &codesByPosition, const QStringList &namesByPosition, const QString &sourceCode)
{
    TranslationEngine *translator = offlineEngine();
    // With no engine, an empty list is returned.
    if (!translator)
        return {};
    return unreachableLanguages(codesByPosition, namesByPosition, sourceCode,
        [translator](const LanguagePair &pair) { return translator->offlineRoute(pair); });
}

QString ZelmarTranslator::knownCode(const QString &code) const
{
    // An exact case-insensitive match returns the code as stored. Otherwise everything from the
    // first '-' or '_' is dropped: "pt-BR" → "pt", "en_US" → "en".
    const QString wanted = code.trimmed();
    if (wanted.isEmpty())
        return {};
    for (const LanguageRecord &record : ResourceStore::instance().languages()) {
        if (record.code.compare(wanted, Qt::CaseInsensitive) == 0)
            return record.code;
    }
    // Regional forms ("pt-BR", "en_US") stand for their language.
    const QString base = wanted.section(QRegularExpression(QStringLiteral("[-_]")), 0, 0);
    // The base has no separator left, so the recursion stops after one level.
    if (base != wanted)
        return knownCode(base);
    return {};
}

QString ZelmarTranslator::englishName(const QString &code) const
{
    for (const LanguageRecord &record : ResourceStore::instance().languages()) {
        if (record.code.compare(code, Qt::CaseInsensitive) == 0)
            return record.englishName;
    }
    // An unknown code is returned as it is, so messages still show something.
    return code;
}

void ZelmarTranslator::SetUiTexts(
    const QStringList &uiTexts, const QStringList &languageNames, const QString &code)
{
    // An empty list keeps the current texts, while the names and the code are always replaced.
    if (!uiTexts.isEmpty())
        m_uiTexts = uiTexts;
    m_languageNames = languageNames;
    m_uiLanguage = code;
}

QString ZelmarTranslator::LoadResText(int id) const
{
    return ResourceStore::instance().text(id);
}

QByteArray ZelmarTranslator::LoadResPicture(const QString &idOrName) const
{
    return ResourceStore::instance().picture(idOrName);
}

QByteArray ZelmarTranslator::LoadResPicture(int id) const
{
    // A numeric id is looked up by its decimal string, the same key as the string overload.
    return ResourceStore::instance().picture(QString::number(id));
}

QByteArray ZelmarTranslator::LoadResBytes(const QString &name, const QString &type) const
{
    return ResourceStore::instance().bytes(name, type);
}

QString ZelmarTranslator::CompactPath(const QString &path, int maxLength) const
{
    return TextFormat::compactPath(path, maxLength);
}

QString ZelmarTranslator::FormatBytes(qint64 bytes, bool longUnits) const
{
    return TextFormat::formatBytes(bytes, longUnits);
}

QString ZelmarTranslator::FormatDuration(qint64 ms, bool showHours, bool showSeconds) const
{
    return TextFormat::formatDuration(ms, showHours, showSeconds);
}

QString ZelmarTranslator::CurrentUserName() const
{
    // Prefers the first comma-separated field of the GECOS entry, then the login name; without a
    // passwd entry, it falls back to $USER.
    if (const passwd *entry = getpwuid(geteuid())) {
        const QString gecos
            = QString::fromLocal8Bit(entry->pw_gecos).section(QLatin1Char(','), 0, 0).trimmed();
        if (!gecos.isEmpty())
            return gecos;
        return QString::fromLocal8Bit(entry->pw_name);
    }
    return qEnvironmentVariable("USER");
}

QString ZelmarTranslator::SettingsFolder() const
{
    return ComponentFolders::settingsFolder();
}

QString ZelmarTranslator::DocFolder() const
{
    return ComponentFolders::docFolder();
}

QString ZelmarTranslator::LngFolder() const
{
    return ComponentFolders::lngFolder();
}

int ZelmarTranslator::UniMsgBox(const QString &prompt, int style)
{
    if (m_interaction)
        return m_interaction->UniMsgBox(prompt, style);
    // Without an interaction object, the prompt goes to stderr.
    std::fprintf(stderr, "%s\n", prompt.toLocal8Bit().constData());
    // Without a person to ask, take the answer that changes nothing.
    switch (style & 7) {
    case MsgBox::OkCancel:
    case MsgBox::YesNoCancel:
        return MsgBox::IdCancel;
    case MsgBox::YesNo:
        return MsgBox::IdNo;
    default:
        return MsgBox::IdOk;
    }
}

QString ZelmarTranslator::ShowOpen(QObject *owner, const QStringList &filters, const QString &title,
    const QString &folder, const QString &fileName)
{
    // Without an interaction object, each dialog returns "" (ShowColor returns -1).
    return m_interaction ? m_interaction->ShowOpen(owner, filters, title, folder, fileName) : QString();
}

QString ZelmarTranslator::ShowSave(QObject *owner, const QStringList &filters, const QString &title,
    const QString &folder, const QString &fileName)
{
    return m_interaction ? m_interaction->ShowSave(owner, filters, title, folder, fileName) : QString();
}

QString ZelmarTranslator::BrowseFolder(QObject *owner, const QString &title, const QString &folder)
{
    return m_interaction ? m_interaction->BrowseFolder(owner, title, folder) : QString();
}

int ZelmarTranslator::ShowColor(QObject *owner, int initialColor)
{
    return m_interaction ? m_interaction->ShowColor(owner, initialColor) : -1;
}

QString ZelmarTranslator::GetClipboardText()
{
    return m_interaction ? m_interaction->GetClipboardText() : QString();
}

void ZelmarTranslator::SetClipboardText(const QString &text)
{
    if (m_interaction)
        m_interaction->SetClipboardText(text);
}

void ZelmarTranslator::SetCaption(QObject *window, const QString &text)
{
    if (m_interaction)
        m_interaction->SetCaption(window, text);
}

void ZelmarTranslator::ShowTranslationSettings(QObject *owner)
{
    if (m_interaction)
        m_interaction->ShowTranslationSettings(owner);
    // The dialog may have changed the engine or its address.
    m_options->LoadTranslationOptions();
    resetEngine();
}

void ZelmarTranslator::ShowStatistics(QObject *owner)
{
    if (m_interaction)
        m_interaction->ShowStatistics(owner);
}

void ZelmarTranslator::ShowDonate(QObject *owner)
{
    if (m_interaction)
        m_interaction->ShowDonate(owner);
}

Status ZelmarTranslator::DownloadFile(const QString &url, const QString &path)
{
    // One FileDownload is made and connected once, then reused by later downloads.
    if (!m_download) {
        m_download = new FileDownload(this);
        connect(m_download, &FileDownload::progress, this, [this](qint64 received, qint64 total) {
            // Example: 512 of 2048 bytes gives 25%; an unknown total (0) shows 0% and only the
            // received size.
            const int percent = total > 0 ? int(received * 100 / total) : 0;
            emit Progress(percent,
                FormatBytes(received) + (total > 0 ? QStringLiteral(" / ") + FormatBytes(total) : QString()));
        });
        connect(m_download, &FileDownload::finished, this, [this](const QString &file) {
            // An abort, or a finish without a file, marks the download as aborted.
            m_downloadAborted = m_download->aborted() || file.isEmpty();
            emit DownloadComplete(file);
        });
    }
    const QUrl address(url);
    QString target = path;
    // With no path given, the file goes into the Downloads folder (or the home folder), named by
    // FileDownload::targetPath from the address.
    if (target.isEmpty()) {
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        if (folder.isEmpty())
            folder = QDir::homePath();
        target = FileDownload::targetPath(folder, address);
    }
    m_downloadAborted = false;
    const Status started = m_download->start(address, target);
    // A start that fails is treated as aborted, just like a cancelled download.
    if (!started)
        m_downloadAborted = true;
    return started;
}

QString ZelmarTranslator::DownloadFailure() const
{
    // A user abort reports no failure text.
    return m_download && !m_download->aborted() ? m_download->errorString() : QString();
}

QByteArray ZelmarTranslator::DownloadSha256() const
{
    return m_download ? m_download->sha256() : QByteArray();
}

void ZelmarTranslator::AbortAll()
{
    // The flag is set even when no download exists yet.
    m_downloadAborted = true;
    if (m_download)
        m_download->abort();
}

} // namespace Dravik::Zelmar
