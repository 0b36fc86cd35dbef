/*
 * Runs translation through Apertium. The installed mode files are scanned once, a route of one or
 * more modes is found between two languages, and one long-lived pipeline per mode file is kept in
 * m_pipelines and reused across calls. translate checks the pair and hands the segments to
 * translateRoute. translateRoute packs the segments that have words into bounded blocks and sends
 * them through the route's chains via runBlocks. It checks each answer's alignment between steps
 * and at the end, and retranslates misaligned batches one segment per block.
 */
#include "engine/engines/apertiumengine.h"

#include "engine/engines/apertiumstream.h"

#include <QFile>

namespace Dravik::Zelmar {

namespace {

// Blocks small enough that progress moves and a cancel wastes little, large
// enough that the per-block flush through the chain costs next to nothing.
constexpr int maxSegmentsPerBlock = 40;
constexpr int maxCharsPerBlock = 4000;

bool hasWords(const QString &segment)
{
    return std::any_of(segment.begin(), segment.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// Which step of which route failed, for the error message: " (step hbs-mkd
// of the route English -> Serbo-Croatian -> Macedonian)".
QString stepOfRoute(const QList<ApertiumMode> &steps, int failed)
{
    // Gives an empty suffix when no step index is known (failed stays -1), so the message then
    // names no route.
    if (failed < 0 || failed >= steps.size())
        return {};
    QStringList names;
    for (const QString &code : ApertiumRoutes::languagesOf(steps))
        names.append(languageName(code));
    return QStringLiteral(" (step %1 of the route %2)")
        .arg(steps.at(failed).name, names.join(QStringLiteral(" -> ")));
}

} // namespace

ApertiumEngine::ApertiumEngine(EngineSettings settings)
    : m_settings(std::move(settings))
{
}

ApertiumEngine::~ApertiumEngine() = default;

QString ApertiumEngine::name() const
{
    return QStringLiteral("apertium");
}

Status ApertiumEngine::loadModes()
{
    // Modes are scanned only on the first call. The table, even an empty one, is kept for the
    // engine's life, so modes installed later are not seen by this engine.
    if (!m_routes)
        m_routes.emplace(findApertiumModes(m_settings.apertiumModesDir, &m_broken));
    // Missing is reported only when nothing was found at all. If every mode is broken, loading
    // succeeds with an empty table, so translate can report the broken pair's own problem.
    if (m_routes->modes().isEmpty() && m_broken.isEmpty())
        return makeError(Error::EngineMissing,
            QStringLiteral("Apertium is not installed: no language pairs in %1")
                .arg(m_settings.apertiumModesDir));
    return Done {};
}

const ApertiumRoutes &ApertiumEngine::routes()
{
    // The status is ignored because m_routes is always set after loadModes; with Apertium absent,
    // the result is an empty table.
    loadModes();
    return *m_routes;
}

Result<QList<LanguagePair>> ApertiumEngine::pairs()
{
    if (auto loaded = loadModes(); !loaded)
        return loaded.error();
    QList<LanguagePair> result;
    for (const ApertiumMode &mode : m_routes->modes())
        result.append({ mode.sourceCode, mode.targetCode });
    return result;
}

Result<bool> ApertiumEngine::supports(const LanguagePair &pair)
{
    if (auto loaded = loadModes(); !loaded)
        return loaded.error();
    // Same-language pairs count as supported without any mode; any other pair needs a route of at
    // least one step.
    return pair.from == pair.to || !m_routes->route(pair.from, pair.to).isEmpty();
}

std::optional<QStringList> ApertiumEngine::offlineRoute(const LanguagePair &pair)
{
    if (!loadModes())
        return QStringList();
    if (pair.from == pair.to)
        return QStringList { pair.from, pair.to };
    return ApertiumRoutes::languagesOf(m_routes->route(pair.from, pair.to));
}

QList<qint64> ApertiumEngine::pipelineProcessIds(const LanguagePair &pair) const
{
    // A const method cannot load routes, so before any load it reports no processes. Modes with no
    // pipeline yet are skipped.
    if (!m_routes)
        return {};
    QList<qint64> ids;
    for (const ApertiumMode &step : m_routes->route(pair.from, pair.to)) {
        const auto pipeline = m_pipelines.value(step.path);
        if (pipeline)
            ids += pipeline->processIds();
    }
    return ids;
}

Result<ApertiumPipeline *> ApertiumEngine::pipelineFor(const ApertiumMode &mode)
{
    // operator[] inserts an empty entry for an unknown path, and the reference lets a new pipeline
    // be stored in place. A mode file is read and parsed once per path; a stopped pipeline is only
    // started again. If reading fails, the entry stays empty and the next call retries.
    auto &pipeline = m_pipelines[mode.path];
    if (pipeline && pipeline->isRunning())
        return pipeline.get();
    if (!pipeline) {
        QFile file(mode.path);
        if (!file.open(QIODevice::ReadOnly))
            return makeError(Error::EngineMissing,
                QStringLiteral("cannot read the Apertium mode %1: %2").arg(mode.path, file.errorString()));
        auto programs = parseModeCommands(QString::fromUtf8(file.readAll()));
        if (!programs)
            return programs.error();
        pipeline = std::make_shared<ApertiumPipeline>(*programs);
    }
    if (auto started = pipeline->start(); !started)
        return started.error();
    return pipeline.get();
}

Result<QList<std::optional<QString>>> ApertiumEngine::runBlocks(const QList<ApertiumMode> &steps,
    const QStringList &blocks, const ApertiumPipeline::Relay &relay, const TranslateControl &control,
    const std::function<void(int, int)> &answered)
{
    // A chain that died since the last call, or dies during this one, is
    // started again once; a second failure is reported.
    for (int attempt = 0;; ++attempt) {
        // Chains are fetched afresh on each attempt, so pipelineFor restarts a dead chain before
        // the retry.
        QList<ApertiumPipeline *> chains;
        // Keep the chains alive while their event loop runs, even if a nested call drops them.
        QList<std::shared_ptr<ApertiumPipeline>> keep;
        for (const ApertiumMode &step : steps) {
            auto pipeline = pipelineFor(step);
            if (!pipeline)
                return pipeline.error();
            chains.append(*pipeline);
            keep.append(m_pipelines.value(step.path));
        }
        int failed = -1;
        auto outputs = ApertiumPipeline::translateThrough(
            chains, blocks, relay, control, answered, m_settings.pipelineIdleTimeoutMs, &failed);
        // Only EngineMissing on the first attempt loops again. Any other error, or a second
        // EngineMissing, is returned with the failing step appended.
        if (outputs || outputs.errorCode() == Error::Cancelled)
            return outputs;
        if (outputs.errorCode() != Error::EngineMissing || attempt > 0)
            return makeError(outputs.errorCode(), outputs.errorMessage() + stepOfRoute(steps, failed));
    }
}

Result<QStringList> ApertiumEngine::translateRoute(
    const QList<ApertiumMode> &steps, const QStringList &segments, const TranslateControl &control)
{
    // Starting from a copy means skipped segments keep their source text.
    QStringList result = segments;
    QList<QList<int>> batches;
    QList<int> batch;
    qsizetype batchChars = 0;
    for (int i = 0; i < segments.size(); ++i) {
        // Segments with no letter or digit, such as "...", are never sent to Apertium.
        if (!hasWords(segments.at(i)))
            continue;
        // For example, with segments of 3000 and 1500 characters, the second starts a new block
        // because 4500 > 4000. A single 5000-character segment still forms a block alone, since
        // the check needs a non-empty batch.
        if (!batch.isEmpty()
            && (batch.size() >= maxSegmentsPerBlock
                || batchChars + segments.at(i).size() > maxCharsPerBlock)) {
            batches.append(batch);
            batch.clear();
            batchChars = 0;
        }
        batch.append(i);
        batchChars += segments.at(i).size();
    }
    if (!batch.isEmpty())
        batches.append(batch);

    QStringList blocks;
    int counted = 0;
    for (const auto &indices : std::as_const(batches)) {
        QStringList texts;
        for (int index : indices)
            texts.append(segments.at(index));
        blocks.append(ApertiumStream::encodeBlock(texts));
        counted += int(indices.size());
    }
    const int total = int(segments.size());
    const int skipped = total - counted;
    const qint64 stepCount = steps.size();
    qint64 answeredSegments = 0; // summed over the chains of the route
    auto report = [&](int done) {
        if (control.progress)
            control.progress(std::min(done, total), total);
    };
    // Skipped segments count as done from the start.
    report(skipped);

    // A batch's answer split into its segments, or nothing when the chain
    // moved or lost a separator or emptied a segment.
    auto piecesOf = [&](int b, const QString &output) -> std::optional<QStringList> {
        const auto &indices = batches.at(b);
        auto pieces = ApertiumStream::decodeBlock(output, int(indices.size()));
        if (!pieces)
            return std::nullopt;
        for (qsizetype k = 0; k < indices.size(); ++k) {
            if (!hasWords(pieces->at(k)))
                return std::nullopt;
            (*pieces)[k] = ApertiumStream::tidy(segments.at(indices.at(k)), pieces->at(k));
        }
        return pieces;
    };
    // Between two steps every batch is checked and encoded afresh, so the
    // next chain reads clean text and a misaligned batch goes no further.
    const ApertiumPipeline::Relay relay = [&](int, int b, const QString &output) -> std::optional<QString> {
        auto pieces = piecesOf(b, output);
        if (!pieces)
            return std::nullopt;
        return ApertiumStream::encodeBlock(*pieces);
    };
    auto outputs = runBlocks(steps, blocks, relay, control, [&](int, int b) {
        answeredSegments += batches.at(b).size();
        // Every chain answers every batch, so the sum over chains is divided by the step count.
        // With two steps, a 10-segment batch moves progress by 10 only after both chains have
        // answered it.
        report(skipped + int(answeredSegments / stepCount));
    });
    if (!outputs)
        return outputs.error();

    QList<int> redo; // segment indexes of the batches that lost their alignment
    for (int b = 0; b < batches.size(); ++b) {
        // A batch with no output, or one whose answer fails to split, is queued whole for the
        // single-segment pass.
        const auto pieces = outputs->at(b) ? piecesOf(b, *outputs->at(b)) : std::nullopt;
        if (!pieces) {
            redo += batches.at(b);
            continue;
        }
        for (qsizetype k = 0; k < batches.at(b).size(); ++k)
            result[batches.at(b).at(k)] = pieces->at(k);
    }
    if (!redo.isEmpty()) {
        // Those segments go through the route one per block, which cannot misalign.
        QStringList single;
        for (int index : std::as_const(redo))
            single.append(ApertiumStream::encodeBlock({ segments.at(index) }));
        // An answer that cannot be decoded becomes an empty string, which is then what tidy
        // receives for that segment.
        auto pieceOf = [](const QString &output) {
            const auto piece = ApertiumStream::decodeBlock(output, 1);
            return piece ? piece->first() : QString();
        };
        const ApertiumPipeline::Relay singleRelay
            = [&](int, int, const QString &output) -> std::optional<QString> {
            return ApertiumStream::encodeBlock({ pieceOf(output) });
        };
        // No answered callback is passed, so progress stays put during this pass and jumps to
        // total at the end.
        auto singleOutputs = runBlocks(steps, single, singleRelay, control, {});
        if (!singleOutputs)
            return singleOutputs.error();
        for (qsizetype k = 0; k < redo.size(); ++k) {
            const int index = redo.at(k);
            result[index]
                = ApertiumStream::tidy(segments.at(index), pieceOf(singleOutputs->at(k).value_or(QString())));
        }
    }
    report(total);
    return result;
}

Result<QStringList> ApertiumEngine::translate(
    const LanguagePair &pair, const QStringList &segments, const TranslateControl &control)
{
    if (auto loaded = loadModes(); !loaded)
        return loaded.error();
    if (pair.from == pair.to)
        return segments;
    const QList<ApertiumMode> steps = m_routes->route(pair.from, pair.to);
    if (steps.isEmpty()) {
        // A direct pair that is installed but broken says why, rather than
        // claiming the pair does not exist.
        for (const BrokenMode &broken : std::as_const(m_broken)) {
            // Only a broken direct mode for exactly this pair is reported. A broken mode that
            // could have been a middle step still gives the plain unsupported-pair error.
            if (broken.mode.sourceCode == pair.from && broken.mode.targetCode == pair.to)
                return makeError(Error::EngineMissing, broken.problem);
        }
        return unsupportedPairError(pair, name());
    }
    // This check comes after the route lookup, so an unsupported pair is reported even for an
    // empty list.
    if (segments.isEmpty())
        return QStringList();
    if (steps.size() > 1 && control.info) {
        QStringList names;
        for (const QString &code : ApertiumRoutes::languagesOf(steps))
            names.append(languageName(code));
        QStringList modeNames;
        for (const ApertiumMode &step : steps)
            modeNames.append(step.name);
        control.info(QStringLiteral("Apertium has no direct %1-%2 pair; translated by the route %3 (%4)")
                         .arg(names.first(), names.last(), names.join(QStringLiteral(" -> ")),
                             modeNames.join(QStringLiteral(", "))));
    }
    return translateRoute(steps, segments, control);
}

} // namespace Dravik::Zelmar
