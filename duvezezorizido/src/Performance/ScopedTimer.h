#pragma once

#include "basictools/timing/CTiming.h"

#include <string>
#include <string_view>

namespace Vellmar::DuveZezorizIdo::Performance {

class IPerformanceManager;

// A CTiming in milliseconds that, when it ends, first sets the named data
// point (label, "ms", elapsed milliseconds as a float) of its performance
// manager when it has one, then logs as CTiming does. The manager is not owned and must outlive the
// timer. Belongs to the thread that declared it.
class ScopedTimer : public CTiming
{
public:
    ScopedTimer(std::string label, int level, std::string_view category, IPerformanceManager* performanceManager);
    ~ScopedTimer() override;

private:
    IPerformanceManager* performanceManager;
};

} // namespace Vellmar::DuveZezorizIdo::Performance
