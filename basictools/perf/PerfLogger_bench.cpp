#include "basictools/perf/PerfLogger.h"

#include <benchmark/benchmark.h>

// One Start/Stop pair of a section, as the audio thread measures a block.
static void BM_StartStop(benchmark::State& state)
{
    std::atomic<int32_t> buffer{0};
    Vellmar::PerfLogger::Logger logger({"process", "slot0"}, true, &buffer);
    logger.SetReference(1, 1000000);
    for (auto _ : state) {
        logger.Start(0);
        benchmark::DoNotOptimize(logger.Stop(0));
        logger.Record(1, 250000);
    }
}
BENCHMARK(BM_StartStop);
