// The memory benchmarks' fresh processes: the benchmark program runs itself
// again as a child that measures one scenario and writes its figures as
// "name value" lines to a result file, which the parent reads.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace KestrolynHostTests {

// Figures of one fresh process by name.
using FreshProcessFigures = std::map<std::string, double>;

// Resident bytes of the calling process.
double ResidentBytes();
// Threads of the calling process.
int ThreadCount();

// The child's side: the result file the parent named in the variable, or
// empty when this process is not such a child.
std::string FreshProcessResultPath(const char* resultVariable);

// The parent's side: runs this program again with the result variable set
// and the benchmark filter given (the child's benchmark), its output
// discarded; true with the figures when the child ended well and wrote
// exactly `expected` of them, else false with the reason (the child's
// "error" line when it wrote one).
bool RunFreshProcess(const char* resultVariable, const std::string& benchmarkFilter, size_t expected,
                     FreshProcessFigures& figures, std::string& error);

// Each figure's median over the runs (all with the same names).
FreshProcessFigures MedianFigures(const std::vector<FreshProcessFigures>& runs);

// A first fresh process that warms what the first start fills (the data
// root), then `runs` of them: each figure's median, or false with the reason.
bool MeasureFreshProcesses(const char* resultVariable, const std::string& benchmarkFilter, size_t expected,
                           int runs, FreshProcessFigures& median, std::string& error);

// The counters of the resident growth the children report as "first_mb"
// (the first instance) and "sixteen_mb" (all of them): "mb_one_instance",
// "mb_sixteen_instances" and "mb_per_instance", the growth of each instance
// beyond the first.
void SetResidentCounters(benchmark::State& state, FreshProcessFigures& figures, int instances);

} // namespace KestrolynHostTests
