#include "duvezezorizido/src/Performance/ScopedTimer.h"

#include "duvezezorizido/src/Performance/IPerformanceManager.h"

#include <utility>

namespace Vellmar::DuveZezorizIdo::Performance {

ScopedTimer::ScopedTimer(std::string label, int level, std::string_view category,
                         IPerformanceManager* performanceManager)
    : CTiming(std::move(label), level, category, true), performanceManager(performanceManager)
{
}

ScopedTimer::~ScopedTimer()
{
    // Freezes the interval: the report and CTiming's log line give one time.
    GetElapsed();
    if (performanceManager == nullptr)
        return;
    try {
        performanceManager->SetNamedDataPoint(label.c_str(), "ms", static_cast<float>(stop - start) / 1.0e6f);
    } catch (...) {
        // A manager out of memory loses this measurement; the timer never throws.
    }
}

} // namespace Vellmar::DuveZezorizIdo::Performance
