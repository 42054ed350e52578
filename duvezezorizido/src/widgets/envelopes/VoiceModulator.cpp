/*
 * Shows parameter changes as lights on child components. UpdateViewFromModel turns a parameter's
 * value or id into a child index, Light recolours that child and starts the one timer they all
 * share, and timerCallback puts every lit child out through TurnOff. The flags in lit get their
 * size once the children are loaded, so an update that comes earlier does nothing.
 */
#include "duvezezorizido/src/widgets/envelopes/VoiceModulator.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/graphics/ADrawable.h"

#include "basictools/log/CLog.h"
#include "basictools/math/NormalizedValue.h"

#include <cmath>
#include <exception>

namespace Vellmar::DuveZezorizIdo {

VoiceModulator::VoiceModulator(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                               const std::vector<int32_t>& paramIds, bool list)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), listMode(list)
{
    if (listMode && !paramIds.empty())
        firstId = paramIds.front();
}

VoiceModulator::~VoiceModulator() { stopTimer(); }

std::unique_ptr<VoiceModulator> VoiceModulator::Create(const xml_tools::Node* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    // The flag, not the number of ids, tells the modes apart: a list holding one id still runs in
    // list mode, while a plain id travels as a list of one.
    const bool list = !parameters.paramIds.empty();
    auto modulator = std::make_unique<VoiceModulator>(
        name, parameters.generator, list ? parameters.paramIds : std::vector<int32_t>{parameters.paramId}, list);
    // The node's own attribute: no style fallback.
    modulator->activeColour =
        AColour::ReadColourAttributeOrDefault("active-color", node, nullptr, juce::Colour(0x00000000u), shared);
    return modulator;
}

void VoiceModulator::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    lit.assign(GetSmartChildren().size(), false);
    lastLit = -1;
}

SmartComponent* VoiceModulator::Child(size_t k) const
{
    const auto& children = GetSmartChildren();
    return k < children.size() ? children[k].child.get() : nullptr;
}

void VoiceModulator::UpdateViewFromModel(int32_t paramId)
{
    // Without children there is nothing to light (and no modulo by zero).
    if (!isShowing() || lit.empty())
        return;
    const int n = static_cast<int>(lit.size());
    try {
        if (!listMode) {
            const float v = ClampNormalized(GetParameterController(paramId).GetValue());
            // Spreads 0 to 1 over the child indices: with 8 children, 0.2 gives 1.4 and so child
            // 1.
            const int k = static_cast<int>(std::round(static_cast<float>(n - 1) * v)) % n;
            // All lights go out before the new one comes on. Otherwise Light could save the active
            // colour as the one to restore, and the child would stay coloured.
            for (size_t i = 0; i < lit.size(); ++i)
                TurnOff(i);
            if (k >= 0)
                Light(static_cast<size_t>(k));
            return;
        }
        // An id below the first answers to no child.
        if (paramId < firstId)
            return;
        // With firstId 11 and 8 children, id 13 gives child 2, and id 19 wraps round to child 0.
        const int k = (paramId - firstId) % n;
        const float v = GetParameterController(paramId).GetValue();
        // When the last lit child's value leaves 1, only the timer restarts, so a short pulse
        // stays visible.
        if (v == 1.0f && !lit[static_cast<size_t>(k)])
            Light(static_cast<size_t>(k));
        else if (k == lastLit)
            startTimer(kLightMs);
        else
            TurnOff(static_cast<size_t>(k));
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "[VoiceModulator] ", GetComponentName(), " update failed: ", error.what());
    }
}

void VoiceModulator::Light(size_t k)
{
    SmartComponent* child = Child(k);
    if (child == nullptr)
        return;
    // Each new light restarts the shared period, so in list mode children lit earlier stay on with
    // it.
    stopTimer();
    FilledDrawable& foreground = child->GetCurrentDrawables().GetForeground();
    savedColour = foreground.GetColour();
    if (foreground.GetColour() != activeColour.getARGB())
        foreground.SetColour(activeColour.getARGB());
    child->repaint();
    repaint();
    lit[k] = true;
    lastLit = static_cast<int>(k);
    startTimer(kLightMs);
}

void VoiceModulator::TurnOff(size_t k)
{
    // Only a lit child gets savedColour back; a child that was never lit keeps its own colour.
    if (k >= lit.size() || !lit[k])
        return;
    lit[k] = false;
    if (SmartComponent* child = Child(k)) {
        child->GetCurrentDrawables().GetForeground().SetColour(savedColour);
        child->repaint();
    }
}

void VoiceModulator::timerCallback()
{
    // JUCE timers repeat until stopped, and one call is enough here.
    stopTimer();
    for (size_t k = 0; k < lit.size(); ++k)
        TurnOff(k);
}

} // namespace Vellmar::DuveZezorizIdo
