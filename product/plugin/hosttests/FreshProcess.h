// The memory benchmarks' fresh processes: the benchmark program runs itself
// again as a child that measures one scenario and writes its figures as
// "name value" lines to a result file, which the parent reads.
#pragma once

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

} // namespace KestrolynHostTests
