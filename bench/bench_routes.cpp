// What the Apertium route table costs at start: listing and checking the
// installed modes, and planning the routes from every offered language (what
// a window needs to grey its flags for any source).
#include "engine/engines/apertiummode.h"
#include "engine/engines/apertiumroutes.h"
#include "engine/resourcestore.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

using namespace Dravik::Zelmar;

namespace {

const QString modesDir = QStringLiteral("/usr/share/apertium/modes");

QStringList offeredCodes()
{
    QStringList codes;
    for (const LanguageRecord &record : ResourceStore::instance().languages()) {
        if (record.hidden != -1)
            codes.append(record.code);
    }
    return codes;
}

void BM_FindModes(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(findApertiumModes(modesDir));
}
BENCHMARK(BM_FindModes)->Unit(benchmark::kMillisecond);

void BM_RoutesFromEnglish(benchmark::State &state)
{
    const QList<ApertiumMode> modes = findApertiumModes(modesDir);
    for (auto _ : state) {
        ApertiumRoutes routes(modes);
        benchmark::DoNotOptimize(routes.routesFrom(QStringLiteral("en")));
    }
}
BENCHMARK(BM_RoutesFromEnglish)->Unit(benchmark::kMillisecond);

void BM_RoutesFromEveryLanguage(benchmark::State &state)
{
    const QList<ApertiumMode> modes = findApertiumModes(modesDir);
    const QStringList codes = offeredCodes();
    for (auto _ : state) {
        ApertiumRoutes routes(modes);
        for (const QString &code : codes)
            benchmark::DoNotOptimize(routes.routesFrom(code));
    }
}
BENCHMARK(BM_RoutesFromEveryLanguage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
