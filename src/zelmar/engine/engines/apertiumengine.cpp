#include "engine/engines/apertiumengine.h"

#include "engine/engines/apertiumpipeline.h"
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
    if (!m_modes)
        m_modes = findApertiumModes(m_settings.apertiumModesDir);
    if (m_modes->isEmpty())
        return makeError(Error::EngineMissing,
            QStringLiteral("Apertium is not installed: no language pairs in %1")
                .arg(m_settings.apertiumModesDir));
    return Done {};
}

Result<QList<LanguagePair>> ApertiumEngine::pairs()
{
    if (auto loaded = loadModes(); !loaded)
        return loaded.error();
    QList<LanguagePair> result;
    for (const ApertiumMode &mode : std::as_const(*m_modes))
        result.append({ mode.sourceCode, mode.targetCode });
    return result;
}

Result<bool> ApertiumEngine::supports(const LanguagePair &pair)
{
    if (auto loaded = loadModes(); !loaded)
        return loaded.error();
    return pair.from == pair.to || !route(pair).isEmpty();
}

QList<ApertiumMode> ApertiumEngine::route(const LanguagePair &pair) const
{
    if (!m_modes)
        return {};
    for (const ApertiumMode &mode : *m_modes) {
        if (mode.sourceCode == pair.from && mode.targetCode == pair.to)
            return { mode };
    }
    // Through one intermediate language; Spanish first, since most pairs meet there.
    QList<QList<ApertiumMode>> candidates;
    for (const ApertiumMode &first : *m_modes) {
        if (first.sourceCode != pair.from)
            continue;
        for (const ApertiumMode &second : *m_modes) {
            if (second.sourceCode == first.targetCode && second.targetCode == pair.to)
                candidates.append({ first, second });
        }
    }
    if (candidates.isEmpty())
        return {};
    for (const auto &candidate : std::as_const(candidates)) {
        if (candidate.first().targetCode == QLatin1String("es"))
            return candidate;
    }
    return candidates.first();
}

QList<qint64> ApertiumEngine::pipelineProcessIds(const LanguagePair &pair) const
{
    if (!m_modes)
        return {};
    for (const ApertiumMode &mode : *m_modes) {
        if (mode.sourceCode == pair.from && mode.targetCode == pair.to) {
            const auto pipeline = m_pipelines.value(mode.path);
            return pipeline ? pipeline->processIds() : QList<qint64>();
        }
    }
    return {};
}

Result<ApertiumPipeline *> ApertiumEngine::pipelineFor(const ApertiumMode &mode)
{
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

Result<QStringList> ApertiumEngine::runBlocks(const ApertiumMode &mode, const QStringList &blocks,
    const TranslateControl &control, const std::function<void(int)> &blockDone)
{
    // A chain that died since the last call, or dies during this one, is
    // started again once; a second failure is reported.
    for (int attempt = 0;; ++attempt) {
        auto pipeline = pipelineFor(mode);
        if (!pipeline)
            return pipeline.error();
        // Keep the chain alive while its event loop runs, even if a nested call drops it.
        const auto keep = m_pipelines.value(mode.path);
        auto outputs = (*pipeline)->translate(blocks, control, blockDone, m_settings.pipelineIdleTimeoutMs);
        if (outputs || outputs.errorCode() != Error::EngineMissing || attempt > 0)
            return outputs;
    }
}

Result<QStringList> ApertiumEngine::translateLeg(const ApertiumMode &mode, const QStringList &segments,
    const TranslateControl &control, int progressOffset, int progressTotal)
{
    QStringList result = segments;
    QList<QList<int>> batches;
    QList<int> batch;
    qsizetype batchChars = 0;
    for (int i = 0; i < segments.size(); ++i) {
        if (!hasWords(segments.at(i)))
            continue;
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
    QList<int> segmentsBefore; // segments in the batches before each batch
    int counted = 0;
    for (const auto &indices : std::as_const(batches)) {
        QStringList texts;
        for (int index : indices)
            texts.append(segments.at(index));
        blocks.append(ApertiumStream::encodeBlock(texts));
        segmentsBefore.append(counted);
        counted += int(indices.size());
    }
    const int skipped = int(segments.size()) - counted;
    auto report = [&](int done) {
        if (control.progress)
            control.progress(progressOffset + done, progressTotal);
    };
    report(skipped);

    auto outputs = runBlocks(mode, blocks, control, [&](int blocksDone) {
        const int done = blocksDone < segmentsBefore.size() ? segmentsBefore.at(blocksDone) : counted;
        report(skipped + done);
    });
    if (!outputs)
        return outputs.error();

    for (qsizetype b = 0; b < batches.size(); ++b) {
        const auto &indices = batches.at(b);
        auto pieces = ApertiumStream::decodeBlock(outputs->at(b), int(indices.size()));
        bool aligned = pieces.has_value();
        if (aligned) {
            for (qsizetype k = 0; k < indices.size(); ++k) {
                if (!hasWords(pieces->at(k)))
                    aligned = false;
            }
        }
        if (!aligned) {
            // The engine moved or lost a separator: translate this batch one
            // segment per block, which cannot misalign.
            QStringList single;
            for (int index : indices)
                single.append(ApertiumStream::encodeBlock({ segments.at(index) }));
            auto singleOutputs = runBlocks(mode, single, control, {});
            if (!singleOutputs)
                return singleOutputs.error();
            QStringList fixed;
            for (const QString &output : std::as_const(*singleOutputs)) {
                auto piece = ApertiumStream::decodeBlock(output, 1);
                fixed.append(piece ? piece->first() : QString());
            }
            pieces = fixed;
        }
        for (qsizetype k = 0; k < indices.size(); ++k) {
            const int index = indices.at(k);
            result[index] = ApertiumStream::tidy(segments.at(index), pieces->at(k));
        }
    }
    report(int(segments.size()));
    return result;
}

Result<QStringList> ApertiumEngine::translate(
    const LanguagePair &pair, const QStringList &segments, const TranslateControl &control)
{
    if (auto loaded = loadModes(); !loaded)
        return loaded.error();
    if (pair.from == pair.to)
        return segments;
    const QList<ApertiumMode> legs = route(pair);
    if (legs.isEmpty())
        return unsupportedPairError(pair, name());
    if (segments.isEmpty())
        return QStringList();
    if (legs.size() > 1 && control.info)
        control.info(
            QStringLiteral("Apertium has no %1-%2 pair; translated through %3 (%4, then %5)")
                .arg(pair.from, pair.to, legs.first().targetCode, legs.first().name, legs.last().name));

    const int total = int(segments.size() * legs.size());
    QStringList current = segments;
    for (qsizetype leg = 0; leg < legs.size(); ++leg) {
        auto translated = translateLeg(legs.at(leg), current, control, int(leg * segments.size()), total);
        if (!translated)
            return translated.error();
        current = *translated;
    }
    return current;
}

} // namespace Dravik::Zelmar
