/*
 * Turns a parameter edit into a named undo step. The constructor stores both values and asks the
 * controller for the display name; merging replaces the new value and rebuilds the name. Undo and
 * redo both go through Apply, which replays a value as a complete edit on the controller.
 */
#include "wrapperlib/src/Params/ParameterUndoableChange.h"

#include "wrapperlib/src/Params/IUndoParamTarget.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/VstParam.h"
#include "wrapperlib/src/VST3/String128Text.h"

#include "basictools/ItemList.h"
#include "basictools/text/CNumberText.h"

#include <cstdio>
#include <iterator>

namespace Vellmar::WrapperLib {

namespace {

constexpr uint32_t kInternalBit = 0x80000000u;

// Six decimals less the last three: 0.5 gives "0.500", with "." whatever the
// process's locale.
std::string ThreeDecimals(float value)
{
    const std::string text = Vellmar::FormatFixedC(static_cast<double>(value));
    return text.size() > 3 ? text.substr(0, text.size() - 3) : std::string();
}

} // namespace

ParameterUndoableChange::ParameterUndoableChange(uint32_t id, const ::ParamValue& oldValue,
                                                 const ::ParamValue& newValue, IUndoParamTarget& controller)
    : UndoableChange({}), mParamId(id), mOldValue(oldValue), mNewValue(newValue), mController(&controller)
{
    // The name needs the id, values and controller, so it is set once the members exist; the base
    // starts without one.
    SetName(BuildName());
}

bool ParameterUndoableChange::MergeWith(const UndoableChange& other)
{
    const auto* parameter = dynamic_cast<const ParameterUndoableChange*>(&other);
    if (parameter == nullptr || parameter->mParamId != mParamId)
        return false;
    // The old value stays: 0.2 to 0.4 merged with 0.4 to 0.7 undoes straight to 0.2. A refused
    // merge changes nothing.
    mNewValue = parameter->mNewValue;
    SetName(BuildName());
    return true;
}

std::string ParameterUndoableChange::BuildName() const
{
    std::string name;
    if (const ParamInterface* parameter = mController->FindParamInterface(mParamId))
        name = parameter->GetName();
    if (mOldValue.IsFloat() && mNewValue.IsFloat())
        return name + " : " + ValueText(mOldValue.GetFloat()) + " > " + ValueText(mNewValue.GetFloat());
    return name + " modified";
}

std::string ParameterUndoableChange::ValueText(float value) const
{
    const ParamDescriptor& descriptor = mController->GetParamDescriptor(mParamId);
    // Tested before the internal bit, so an internal parameter with items also shows its item
    // name.
    if (const size_t count = descriptor.GetNbItems(); count > 0)
        return descriptor.GetItems().names[ItemIndexOf(count, value)];
    if ((mParamId & kInternalBit) != 0)
        return ThreeDecimals(value);
    // Casting a null pointer gives null, so an unknown id and another parameter type both fall
    // back to three decimals.
    auto* host = dynamic_cast<VstParam*>(mController->FindParamInterface(mParamId));
    if (host == nullptr)
        return ThreeDecimals(value);
    // Zeroed, so the text is terminated even if toString writes nothing.
    Steinberg::Vst::String128 text{};
    host->toString(value, text);
    std::string result = String128ToUtf8(text);
    // The parameter's own unit text, not the host's rewrite: "s-ms" stays "s-ms".
    if (const std::string& unit = host->GetUnit(); !unit.empty())
        result += " " + unit;
    return result;
}

bool ParameterUndoableChange::Apply(const ::ParamValue& value)
{
    // The value change sits between begin and end so that it forms one gesture. Undoing also marks
    // the preset modified.
    mController->BeginEdit(IUndoParamTarget::kUndoOrigin, mParamId);
    mController->PerformEdit(IUndoParamTarget::kUndoOrigin, mParamId, value);
    mController->EndEdit(IUndoParamTarget::kUndoOrigin, mParamId);
    mController->MarkCurrentPresetModified();
    return true;
}

} // namespace Vellmar::WrapperLib
