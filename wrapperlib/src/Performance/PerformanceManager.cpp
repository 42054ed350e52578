/*
 * Appends measurements under a mutex and returns a copy of the whole list, so a caller can read it
 * while others keep reporting.
 */
#include "wrapperlib/src/Performance/PerformanceManager.h"

namespace Vellmar::Performance {

void PerformanceManagerImpl::Report(const std::string& name, const std::string& unit, float value)
{
    std::lock_guard<std::mutex> lock(mutex);
    measurements.push_back({name, unit, value});
}

std::vector<IPerformanceManager::Measurement> PerformanceManagerImpl::GetMeasurements() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return measurements;
}

} // namespace Vellmar::Performance
