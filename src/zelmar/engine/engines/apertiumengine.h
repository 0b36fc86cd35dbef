#pragma once

#include "engine/engines/apertiummode.h"
#include "engine/engines/enginesettings.h"
#include "engine/engines/translationengine.h"

#include <QHash>

#include <memory>
#include <optional>

namespace Dravik::Zelmar {

class ApertiumPipeline;

// The embedded engine: the Apertium pairs installed on this computer, each run
// as a warm chain of its programs that lives for the session.
class ApertiumEngine : public TranslationEngine
{
public:
    explicit ApertiumEngine(EngineSettings settings);
    ~ApertiumEngine() override;

    QString name() const override;
    Result<QList<LanguagePair>> pairs() override;
    Result<bool> supports(const LanguagePair &pair) override;
    Result<QStringList> translate(
        const LanguagePair &pair, const QStringList &segments, const TranslateControl &control) override;

    // The process ids of the warm chain for a direct pair, empty when none runs.
    QList<qint64> pipelineProcessIds(const LanguagePair &pair) const;

private:
    Status loadModes();
    // The modes that lead from one language to the other: one direct mode, or
    // two through an intermediate language; empty when there is no way.
    QList<ApertiumMode> route(const LanguagePair &pair) const;
    Result<ApertiumPipeline *> pipelineFor(const ApertiumMode &mode);
    Result<QStringList> translateLeg(const ApertiumMode &mode, const QStringList &segments,
        const TranslateControl &control, int progressOffset, int progressTotal);
    Result<QStringList> runBlocks(const ApertiumMode &mode, const QStringList &blocks,
        const TranslateControl &control, const std::function<void(int)> &blockDone);

    EngineSettings m_settings;
    std::optional<QList<ApertiumMode>> m_modes;
    QHash<QString, std::shared_ptr<ApertiumPipeline>> m_pipelines;
};

} // namespace Dravik::Zelmar
