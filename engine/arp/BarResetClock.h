#pragma once

#include "engine/framework/UnitModule.h"

namespace Vellmar::engine {

// What the arpeggiator needs of its bar-reset generator: a generator module
// (parameter 3, "RateSynced", takes the bar period index) that the arpeggiator
// prepares, resets and runs inside its own block, and that reports whether its
// last processed block began a bar period. Audio thread.
class IBarResetClock
{
public:
    virtual ~IBarResetClock() = default;

    virtual dsp::UnitModule& GetModule() = 0;
    // True when the last processed block crossed a bar boundary.
    virtual bool IsBarBoundary() const = 0;
};

}  // namespace Vellmar::engine
