#pragma once

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo::Performance {

// The performance manager of one plug-in instance: named timings and figures
// ("Boot first message", the scoped timers' durations) recorded by any part
// of the module. Implementations may be shared between threads.
class IPerformanceManager
{
public:
    struct Measurement
    {
        std::string name;
        std::string unit;
        float value;
    };
    virtual ~IPerformanceManager() = default;
    // Any thread; allocates.
    virtual void Report(const std::string& name, const std::string& unit, float value) = 0;
    virtual std::vector<Measurement> GetMeasurements() const = 0;
};

} // namespace Vellmar::DuveZezorizIdo::Performance
