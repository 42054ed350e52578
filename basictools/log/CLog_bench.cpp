#include "basictools/log/CLog.h"

#include <benchmark/benchmark.h>

// A log call with logging off: the two switch tests and nothing else.
static void BM_LogCallWhileOff(benchmark::State& state)
{
    CLog::DestroyInstance();
    CLog::GetInstance();
    int value = 42;
    for (auto _ : state) {
        CLog::Log("audio_engine", 4, "value ", value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_LogCallWhileOff);
