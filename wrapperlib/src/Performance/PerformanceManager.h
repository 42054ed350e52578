#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace Vellmar::Performance {

// Timing reports of an instance ("Boot first message", scoped timers).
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
