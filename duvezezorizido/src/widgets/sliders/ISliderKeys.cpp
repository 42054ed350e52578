/*
 * Turns arrow keys into edits of the parameter the slider shows. keyPressed filters the key, asks
 * GetKeyStepValue for a target in the displayed sense (mirrored when reverse is set), and writes
 * it through SetValueWithMapping between BeginEdit and EndEdit, so one press makes one gesture.
 */
#include "duvezezorizido/src/widgets/sliders/ISlider.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <exception>

namespace Vellmar::DuveZezorizIdo {

float ISlider::GetKeyStepValue(bool up, bool fine)
{
    const int32_t id = GetShownParamId();
    DeclarativeUI::IParameterController& controller = GetParameterController(id);
    const float v = GetDisplayedValue(id);
    const float sign = up ? 1.0f : -1.0f;
    if (controller.IsDiscrete()) {
        const int32_t steps = controller.GetNbValues() - 1;
        // Five items with an offset of 1 move by 1/4. A single item gives step 0, so the target
        // stays put. The fine flag has no effect on items.
        const float step = steps > 0 ? static_cast<float>(wheelItemsOffset) / static_cast<float>(steps) : 0.0f;
        return std::clamp(v + sign * step, 0.0f, 1.0f);
    }
    const float fraction = fine ? 0.1f : 1.0f;
    if (discreteWheel) {
        const MappingTools::RangedPotardMapping& own = GetParamMapping(id);
        const float mapped = own.NormalizedToValue(v);
        return std::clamp(own.ValueToNormalized(mapped + sign * fraction * discreteWheelStep), 0.0f, 1.0f);
    }
    return std::clamp(v + sign * fraction * kWheelNotchPixels * sensitivity, 0.0f, 1.0f);
}

bool ISlider::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const bool up = code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey;
    const bool down = code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey;
    const juce::ModifierKeys mods = key.getModifiers();
    // While a gesture is open, arrows go to the base class, so a key cannot nest a second edit
    // inside it.
    if ((!up && !down) || mods.isAltDown() || IsInactive() || gestureParamId != kNoGesture)
        return SmartComponent::keyPressed(key);
    try {
        const int32_t id = GetShownParamId();
        const bool fine = fineTune && mods.isCtrlDown();
        const float target = GetKeyStepValue(up, fine);
        if (target == GetDisplayedValue(id))
            return true; // at the bound: nothing to edit
        DeclarativeUI::IParameterController& controller = GetParameterController(id);
        controller.BeginEdit();
        // SetValue would otherwise add the remainder of an earlier mouse press to a coarse step.
        precisionOffset = 0.0f;
        SetValueWithMapping(target, id, true, fine);
        controller.EndEdit();
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "ISlider::keyPressed on ", GetComponentName(), ": ", error.what());
    }
    return true;
}

} // namespace Vellmar::DuveZezorizIdo
