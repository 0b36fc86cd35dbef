#pragma once

#include "engine/engines/apertiummode.h"
#include "engine/engines/apertiumpipeline.h"
#include "engine/engines/apertiumroutes.h"
#include "engine/engines/enginesettings.h"
#include "engine/engines/translationengine.h"

#include <QHash>

#include <memory>
#include <optional>

namespace Dravik::Zelmar {

// The embedded engine: the Apertium pairs installed on this computer, each run
// as a warm chain of its programs that lives for the session.
class ApertiumEngine : public TranslationEngine
{
public:
    explicit ApertiumEngine(EngineSettings settings);
    ~ApertiumEngine() override;

    QString name() const override;
    // The steps Apertium has: one per installed mode, without variants.
    Result<QList<LanguagePair>> pairs() override;
    Result<bool> supports(const LanguagePair &pair) override;
    Result<QStringList> translate(
        const LanguagePair &pair, const QStringList &segments, const TranslateControl &control) override;
    // Empty when Apertium is not installed or has no route of at most
    // ApertiumRoutes::maxSteps steps.
    std::optional<QStringList> offlineRoute(const LanguagePair &pair) override;

    // The route table of the installed modes; empty when none are installed.
    const ApertiumRoutes &routes();

    // The process ids of the warm chains of a pair's route, empty when none runs.
    QList<qint64> pipelineProcessIds(const LanguagePair &pair) const;

private:
    Status loadModes();
    Result<ApertiumPipeline *> pipelineFor(const ApertiumMode &mode);
    // The blocks through the route's chains, each chain started (again) when
    // needed; a chain that dies during the run is started again once.
    Result<QList<std::optional<QString>>> runBlocks(const QList<ApertiumMode> &steps,
        const QStringList &blocks, const ApertiumPipeline::Relay &relay, const TranslateControl &control,
        const std::function<void(int chain, int block)> &answered);
    Result<QStringList> translateRoute(
        const QList<ApertiumMode> &steps, const QStringList &segments, const TranslateControl &control);

    EngineSettings m_settings;
    std::optional<ApertiumRoutes> m_routes;
    QList<BrokenMode> m_broken; // installed modes that cannot run
    QHash<QString, std::shared_ptr<ApertiumPipeline>> m_pipelines;
};

} // namespace Dravik::Zelmar
