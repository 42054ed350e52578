#pragma once

#include <cstdint>

namespace Vellmar::DuveZezorizIdo {

// A widget the modulation manager shows a source's amounts on: the manager
// rebinds the parameters at the amount (and activation) index to the current
// source's, tells the destination its position in registration order and
// whether the current source modulates it. Message thread.
class ModulationManagerDest
{
public:
    virtual ~ModulationManagerDest() = default;

    // Indexes in the widget's parameter list; -1 when it has none.
    virtual int32_t GetAmountParamIndex() const = 0;
    virtual int32_t GetActivatedParamIndex() const = 0;
    virtual int32_t GetAssignedParamIndex() const = 0;
    // The destination's position in registration order, from 0.
    virtual void SetDestIndex(int32_t index) = 0;
    // The normalized amount that means no modulation.
    virtual float GetNeutralAmount() const = 0;
    // True when each source's amount rests where its own parameter's range
    // holds 0 (a unipolar and a bipolar amount on one destination), rather
    // than at GetNeutralAmount.
    virtual bool IsNeutralPerPair() const { return false; }
    virtual void SetModulationEnabled(bool shown) = 0;
    // A modulation source became assigned to the destination, or the last
    // one was removed.
    virtual void SetAssigned(bool /*assigned*/) {}
};

} // namespace Vellmar::DuveZezorizIdo
