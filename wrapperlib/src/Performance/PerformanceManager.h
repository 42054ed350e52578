#pragma once

#include "duvezezorizido/src/Performance/IPerformanceManager.h"

#include <mutex>
#include <string>
#include <vector>

namespace Vellmar::Performance {

// The editor library's interface, which the builder's scoped timers report to.
using DuveZezorizIdo::Performance::IPerformanceManager;

// Keeps every measurement; the diagnostic window that shows them comes with
// the authoring and diagnostic modes.
class PerformanceManagerImpl : public IPerformanceManager
{
public:
    PerformanceManagerImpl() = default;
    void Report(const std::string& name, const std::string& unit, float value) override;
    std::vector<Measurement> GetMeasurements() const override;

private:
    mutable std::mutex mutex;
    std::vector<Measurement> measurements;
};

} // namespace Vellmar::Performance
