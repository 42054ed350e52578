#pragma once

#include "engine/framework/Module.h"
#include "engine/framework/ModuleParam.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vellmar::dsp {

// Base of every leaf module: owns its parameters and one changed flag each,
// and implements the parameter operations once for all leaves. Subclasses
// supply Prepare, ResetState, ApplyParameterChanges and Process; in
// ApplyParameterChanges they read IsParameterChanged / IsAnyParameterChanged
// and the parameters' plain values. The parameter list never grows after
// construction.
class UnitModule : public Module
{
public:
    // One default parameter (raw, 0 to 1, value 0) per name, in order.
    UnitModule(std::string name, uint32_t inputCount, uint32_t outputCount, const std::vector<std::string>& parameterNames);
    // Takes over a ready parameter list.
    UnitModule(std::string name, uint32_t inputCount, uint32_t outputCount, std::vector<ModuleParam> parameters);
    // Room for parameterCount parameters; the subclass constructor appends them
    // with AppendParameter.
    UnitModule(std::string name, uint32_t inputCount, uint32_t outputCount, uint32_t parameterCount);
    ~UnitModule() override;

    // Prepare, ResetState(true), reset flag, every parameter marked changed so
    // the first block applies them all.
    void Init(float sampleRate, uint32_t blockSize) override;
    // ResetState(full), reset flag; full also marks every parameter changed.
    void Reset(bool full) override;

    // A differing value (ordered comparison: NaN counts as equal) sets the
    // changed flag; a flag already set stays set. The value is stored and
    // becomes the newer form. An index past the parameters is refused (false,
    // logged once) rather than written out of bounds: leaves are reached
    // directly by their owners' code, not only through checked containers.
    bool SetParameterNormalized(uint32_t index, float value) override;
    // Converts a newer plain value first and keeps the result.
    float GetParameterNormalized(uint32_t index) override;
    // Module name, "_", parameter name; only the parameter name when the module
    // name is empty.
    void GetParameterName(uint32_t index, ParameterNameBuffer& buffer) override;
    // When anything may be set or value is true, every flag becomes value.
    void SetAllParametersChanged(bool value) override;
    uint32_t GetParameterCount() const override { return static_cast<uint32_t>(parameters.size()); }

    // As SetParameterNormalized, compared and stored as a plain value.
    virtual bool SetParameterPlain(uint32_t index, float value);

    // Graph building only (allocates, may throw CException for an unknown kind):
    // replaces the parameter's mapping and marks it changed.
    bool SetParameterMapping(uint32_t index, int32_t kind, float lowerBound, float upperBound, float curveA,
                             float curveB, bool reverse);
    // Makes the parameter stepped (steps positions from start, step apart),
    // normalized 0 at the start value, and marks it changed.
    bool SetParameterSteps(uint32_t index, float steps, float start, float step);

    ModuleParam& GetParameter(uint32_t index) { return parameters[index]; }
    const ModuleParam& GetParameter(uint32_t index) const { return parameters[index]; }
    const std::vector<ModuleParam>& GetParameters() const { return parameters; }

    bool IsParameterChanged(uint32_t index) const { return index < changedFlags.size() && changedFlags[index] != 0; }
    bool IsAnyParameterChanged() const { return anyChanged; }

protected:
    // Constructor use with the counted form.
    void AppendParameter(ModuleParam parameter);

private:
    void MarkAllChanged();
    bool CheckIndex(const char* operation, uint32_t index) const;

    std::vector<ModuleParam> parameters;
    std::vector<uint8_t> changedFlags;  // 1: changed since the last processed block
    bool anyChanged = false;            // some flag may be set
};

}  // namespace Vellmar::dsp
