// Relative encoder input of hardware controllers: browse steps from the
// "Browse Preset" values, presses from the "Validate Preset" values, and
// relative moves of any parameter. Thread of the hardware-controller commands;
// parameters change only through PerformEdit.
#include "wrapperlib/src/VST3/BaseController.h"

#include "wrapperlib/src/Midi/ControllerValueRule.h"
#include "wrapperlib/src/Midi/OutputMidiManager.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Vellmar::WrapperLib {

namespace {

constexpr float kOneStep = 1.0f / 127.0f;
constexpr float kFineDetent = 0.2f;

bool IsAbsoluteKnobController(const std::string& name)
{
    return name == "Generic MIDI Controller" || name == "Generic 9 Knobs" || name == "Generic 9 Knobs + 9 Faders";
}

} // namespace

// The knob and button memories are the instance's own: shared by the process,
// instances handling their controllers on different threads would race on them.
BaseController::EncoderSteps BaseController::GetBrowseEncoderSteps(uint32_t id, float value)
{
    const std::string name = mOutputMidiManager ? mOutputMidiManager->GetCurrentControllerName() : std::string();
    if (IsAbsoluteKnobController(name)) {
        auto found = mBrowseKnobMemory.find(id);
        if (found == mBrowseKnobMemory.end()) {
            mBrowseKnobMemory.emplace(id, value);
            return {0, 0.0f};
        }
        const float last = found->second;
        found->second = value;
        int32_t steps = value > last ? 1 : -1;
        // A knob held at an end keeps stepping towards that end.
        if (value == last)
            steps = value > 0.5f ? 1 : -1;
        return {steps, 0.0f};
    }
    if (value == kRelativeControllerRest || value == 0.0f)
        return {0, 0.0f};
    const auto n = static_cast<int32_t>(std::lround(static_cast<double>(value * 127.0f)));
    PerformEdit(ToInt(EditSource::Controller), id, ParamValue(kRelativeControllerRest));
    return ScaleEncoderSteps(n - 64);
}

BaseController::EncoderSteps BaseController::ScaleEncoderSteps(int32_t rawSteps)
{
    // One encoder message gives at most one step, however far it turned.
    const int32_t s = std::clamp(rawSteps, -1, 1);
    const std::string name = mOutputMidiManager ? mOutputMidiManager->GetCurrentControllerName() : std::string();
    if (name != "Fennick mkII")
        return {s, 0.0f};
    // Fine detents: five in one direction make one step; a change of
    // direction drops what was gathered.
    if ((mEncoderAccumulator > 0.0f && s < 0) || (mEncoderAccumulator < 0.0f && s > 0))
        mEncoderAccumulator = 0.0f;
    mEncoderAccumulator = static_cast<float>(s) * kFineDetent + mEncoderAccumulator;
    if (mEncoderAccumulator >= 1.0f || mEncoderAccumulator <= -1.0f) {
        const auto steps = static_cast<int32_t>(std::lround(static_cast<double>(mEncoderAccumulator)));
        mEncoderAccumulator = 0.0f;
        return {steps, 0.0f};
    }
    return {0, 0.0f};
}

void BaseController::ApplyRelativeStep(uint32_t id, EncoderSteps steps)
{
    if (id == kNoParamId)
        return;
    const ParamDescriptor& descriptor = GetParamDescriptor(id);
    float delta = (static_cast<float>(steps.steps) + steps.fraction) * kOneStep;
    const auto items = static_cast<int32_t>(descriptor.GetNbItems());
    if (items > 0) {
        // A list parameter moves by at least one item per call.
        const float minimum = steps.steps > 0 ? 1.0f / static_cast<float>(items) : -1.0f / static_cast<float>(items);
        delta = steps.steps > 0 ? std::max(delta, minimum) : std::min(delta, minimum);
    }
    if (!mParameterRegistry)
        throw std::out_of_range("ParamInterface " + std::to_string(id) + " not found");
    const float current = mParameterRegistry->GetParamInterface(id).GetValue().GetFloat();
    PerformEdit(ToInt(EditSource::Controller), id, ParamValue(std::clamp(current + delta, 0.0f, 1.0f)));
}

float BaseController::FilterValidateButton(uint32_t id, float value)
{
    const std::string name = mOutputMidiManager ? mOutputMidiManager->GetCurrentControllerName() : std::string();
    if (name != "Tavrin" || mHostType != HostType::BitwigStudio)
        return value;
    // This controller's button value is unusable in this host: every second
    // message is a press.
    auto found = mValidateToggleMemory.find(id);
    if (found == mValidateToggleMemory.end() || found->second == 0.0f) {
        mValidateToggleMemory[id] = 1.0f;
        return 1.0f;
    }
    found->second = 0.0f;
    return 0.0f;
}

} // namespace Vellmar::WrapperLib
