/*
 * Keeps a parameter list and a parallel list of changed flags in step, so that a block has to
 * apply only what differs. The setters check the index, compare the new value with the current
 * one, raise the flag on a difference and then store the value. Flags stay up until
 * SetAllParametersChanged(false) clears them. Init and a full Reset raise all of them, which
 * forces every value to be applied again.
 */
#include "engine/framework/UnitModule.h"

#include <algorithm>
#include <utility>

namespace Vellmar::dsp {

UnitModule::UnitModule(std::string name, uint32_t inputCount, uint32_t outputCount,
                       const std::vector<std::string>& parameterNames)
    : Module(std::move(name), inputCount, outputCount)
{
    parameters.reserve(parameterNames.size());
    for (const std::string& parameterName : parameterNames)
        parameters.emplace_back(parameterName);
    changedFlags.assign(parameters.size(), 0);
}

// changedFlags takes its size from the member that was just filled, not from the moved argument.
// This works because parameters is declared before changedFlags in the class.
UnitModule::UnitModule(std::string name, uint32_t inputCount, uint32_t outputCount, std::vector<ModuleParam> parameters_)
    : Module(std::move(name), inputCount, outputCount), parameters(std::move(parameters_)),
      changedFlags(parameters.size(), 0)
{
}

// Only reserves room: the parameter count stays 0 until AppendParameter is called.
UnitModule::UnitModule(std::string name, uint32_t inputCount, uint32_t outputCount, uint32_t parameterCount)
    : Module(std::move(name), inputCount, outputCount)
{
    parameters.reserve(parameterCount);
    changedFlags.reserve(parameterCount);
}

UnitModule::~UnitModule() = default;

// Both lists must grow together, because CheckIndex tests an index against parameters alone and
// the setters then use it on changedFlags as well.
void UnitModule::AppendParameter(ModuleParam parameter)
{
    parameters.push_back(std::move(parameter));
    changedFlags.push_back(0);
}

void UnitModule::MarkAllChanged()
{
    std::fill(changedFlags.begin(), changedFlags.end(), uint8_t{1});
    anyChanged = true;
}

bool UnitModule::CheckIndex(const char* operation, uint32_t index) const
{
    if (index < parameters.size())
        return true;
    LogIndexOutOfBounds(operation, index);
    return false;
}

void UnitModule::Init(float sampleRate, uint32_t blockSize)
{
    PrepareModule(sampleRate, blockSize);
    ResetState(true);
    SetResetPending(true);
    MarkAllChanged();
}

void UnitModule::Reset(bool full)
{
    ResetState(full);
    SetResetPending(true);
    // A partial reset leaves the flags as they are, so changes that are still pending are not
    // lost.
    if (full)
        MarkAllChanged();
}

bool UnitModule::SetParameterNormalized(uint32_t index, float value)
{
    if (!CheckIndex("UnitModule::SetParameterNormalized", index))
        return false;
    ModuleParam& parameter = parameters[index];
    // The comparison is with the stored value, not with the last one processed. Going 0, 0.3, 0
    // between two blocks therefore keeps the flag that 0.3 raised.
    if (changedFlags[index] != 0)
    {
        anyChanged = true;
    }
    else
    {
        const float current = parameter.GetNormalized();
        // Both comparisons are false for NaN, so it raises no flag; an inequality test would raise
        // one.
        if (value < current || value > current)
        {
            changedFlags[index] = 1;
            anyChanged = true;
        }
    }
    parameter.SetNormalized(value);
    return true;
}

bool UnitModule::SetParameterPlain(uint32_t index, float value)
{
    if (!CheckIndex("UnitModule::SetParameterPlain", index))
        return false;
    ModuleParam& parameter = parameters[index];
    if (changedFlags[index] != 0)
    {
        anyChanged = true;
    }
    else
    {
        // Compared before SetPlain overwrites the stored value, and in plain units, so no rounding
        // from a conversion of the new value enters the test.
        const float current = parameter.PeekPlain();
        if (value < current || value > current)
        {
            changedFlags[index] = 1;
            anyChanged = true;
        }
    }
    parameter.SetPlain(value);
    return true;
}

float UnitModule::GetParameterNormalized(uint32_t index)
{
    if (!CheckIndex("UnitModule::GetParameterNormalized", index))
        return 0.0f;
    return parameters[index].GetNormalized();
}

void UnitModule::GetParameterName(uint32_t index, ParameterNameBuffer& buffer)
{
    if (!CheckIndex("UnitModule::GetParameterName", index))
        return;
    AppendParameterName(GetName(), parameters[index].GetName(), buffer);
}

void UnitModule::SetAllParametersChanged(bool value)
{
    // While anyChanged is false no flag is set, so clearing again after an unchanged block skips
    // the fill.
    if (anyChanged || value)
        std::fill(changedFlags.begin(), changedFlags.end(), static_cast<uint8_t>(value ? 1 : 0));
    anyChanged = value;
}

bool UnitModule::SetParameterMapping(uint32_t index, int32_t kind, float lowerBound, float upperBound, float curveA,
                                     float curveB, bool reverse)
{
    if (!CheckIndex("UnitModule::SetParameterMapping", index))
        return false;
    parameters[index].SetMapping(kind, lowerBound, upperBound, curveA, curveB, reverse);
    // Flagged without a comparison, since a new mapping can alter the plain value while the
    // normalized one stays the same. Coming after SetMapping, the flag is not raised if that call
    // throws.
    changedFlags[index] = 1;
    anyChanged = true;
    return true;
}

bool UnitModule::SetParameterSteps(uint32_t index, float steps, float start, float step)
{
    if (!CheckIndex("UnitModule::SetParameterSteps", index))
        return false;
    parameters[index].MakeStepped(steps, start, step, true);
    changedFlags[index] = 1;
    anyChanged = true;
    return true;
}

}  // namespace Vellmar::dsp
