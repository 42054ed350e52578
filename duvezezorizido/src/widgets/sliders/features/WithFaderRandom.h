#pragma once

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/sliders/SliderFeature.h"
#include "duvezezorizido/src/widgets/sliders/features/RandomFaderValues.h"

#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cfloat>
#include <functional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// Shows, over the fader handle of Fader, the value the engine generates at
// random around the knob's value: a translucent band over the range the
// generated value may take ("rand-color") and a 2-pixel marker at it
// ("rand-fader-color"). The amount (0..1), the drawn deviation (-1..1) and
// the lock come from the parameters titled "rand-amount", "deviation" and
// "rand-lock". Fader is the fader-handle feature it extends: it provides
// SetAttributes, Paint, HandleMouseEvent and the fields size (design
// pixels), hoverSizeRatio, colour and hoverColour. Message thread.
template <typename Fader>
class WithFaderRandomOn : public Fader
{
public:
    // Describes no attributes, although it is built on the fader.
    template <typename Feature>
    static void DescribeAttributes(AttributesDescription& /*list*/, const FeatureAccess<Feature>& /*access*/,
                                   const ConstFeatureAccess<Feature>& /*constAccess*/)
    {
    }
    // The fader's attributes, then these; registers "ShowRandomBackground".
    void SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared);
    void OnParamChanged(int32_t paramId);
    // The band and marker (unless locked or without amount), then the fader.
    void Paint(juce::Graphics& g);

    // The knob's value (displayed sense).
    float KnobValue() { return this->GetSlider().GetDisplayedValue(this->GetSlider().GetShownParamId()); }
    // The generated value, normalized 0..1.
    float GeneratedValue(bool scaled)
    {
        return RandomFaderValues::Generated(KnobValue(), deviation, amount, triangleRandom, scaled);
    }
    // Items of the shown parameter (0: continuous).
    int32_t ItemCount()
    {
        ISlider& slider = this->GetSlider();
        DeclarativeUI::IParameterController& controller = slider.GetParameterController(slider.GetShownParamId());
        return controller.IsDiscrete() ? controller.GetNbValues() : 0;
    }
    // Design pixels to screen pixels as the slider was resized.
    float ResizeRatio()
    {
        const ISlider& slider = this->GetSlider();
        return slider.initialHeight > 0 ? static_cast<float>(slider.getHeight()) / slider.initialHeight : 1.0f;
    }

    int32_t amountIndex = -1;
    int32_t deviationIndex = -1;
    int32_t lockIndex = -1;
    float amount = 0.0f;    // 0..1
    float deviation = 0.0f; // -1..1
    bool locked = false;
    bool triangleRandom = false;
    bool showRandomBackground = true;
    bool scaledRandAmount = true;
    juce::Colour randColour{0x00000000u};
    juce::Colour randFaderColour{0x00000000u};

protected:
    int32_t IdAt(int32_t index)
    {
        return index < 0 ? -1 : this->GetSlider().GetParamIdFromIdx(index);
    }
};

// The random fader whose handle sits at the generated value (at the knob's
// value while locked, the other one then shown faintly), optionally snapped
// to whole octaves ("is-octave") and coloured per discrete step
// ("discrete-colors") or in "off-color" after "SetOff"(1). Touching the knob
// resets the deviation, and the slider's standard tooltip names the
// generated value. Message thread.
template <typename Fader>
class WithFaderRandomAndTooltipOn : public WithFaderRandomOn<Fader>
{
    using Base = WithFaderRandomOn<Fader>;

public:
    // "is-octave", the base's attributes, "discrete-colors" and "off-color"
    // (these three on the node only); registers "ResetDeviation" with a
    // deviation parameter and "SetOff" with an off colour.
    void SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared);
    // The handle at the generated value instead of the fader's own drawing.
    void Paint(juce::Graphics& g);
    // Resets the deviation on a press, drag or release of the knob and
    // writes the tooltip text, then the fader's handling.
    bool HandleMouseEvent(int32_t kind, const juce::MouseEvent& e, int32_t& paramId);
    // The deviation parameter to its centre (no deviation).
    void ResetDeviation();

    bool isOctave = false;
    bool off = false;
    std::vector<juce::Colour> discreteColours;
    juce::Colour offColour{0x00FFFFFFu};

private:
    juce::Colour ColourOf(float x, juce::Colour chosen);
};

// ---- WithFaderRandomOn ----

template <typename Fader>
void WithFaderRandomOn<Fader>::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    Fader::SetAttributes(node, shared);
    ISlider& slider = this->GetSlider();
    amountIndex = slider.GetParamIndexByTitle("rand-amount");
    deviationIndex = slider.GetParamIndexByTitle("deviation");
    lockIndex = slider.GetParamIndexByTitle("rand-lock");
    const xml_tools::Node* styleNode = shared.GetStyleNode(node);
    randColour = AColour::ReadColourAttributeOrDefault("rand-color", node, styleNode, randColour, shared);
    randFaderColour = AColour::ReadColourAttributeOrDefault("rand-fader-color", node, styleNode,
                                                            this->colour.withAlpha(static_cast<juce::uint8>(76)),
                                                            shared);
    amount = XMLUtils::GetAttributeWithMax<float>("rand-default-value", node, styleNode, amount,
                                                  shared.numericConstants, FLT_MAX);
    triangleRandom = GetNodeAttributeAsBool("triangle-random", node, styleNode, triangleRandom, shared.numericConstants);
    showRandomBackground = GetNodeAttributeAsBool("show-random-background", node, styleNode, showRandomBackground,
                                                  shared.numericConstants);
    scaledRandAmount =
        GetNodeAttributeAsBool("scaled-rand-amount", node, styleNode, scaledRandAmount, shared.numericConstants);
    slider.RegisterSlot("ShowRandomBackground", std::function<void(int)>([this](int show) {
                            showRandomBackground = show > 0;
                            this->GetSlider().repaint();
                        }));
}

template <typename Fader>
void WithFaderRandomOn<Fader>::OnParamChanged(int32_t paramId)
{
    if (paramId == -1)
        return;
    ISlider& slider = this->GetSlider();
    if (paramId == IdAt(amountIndex))
        amount = slider.GetDisplayedValue(paramId);
    else if (paramId == IdAt(deviationIndex))
        deviation = 2.0f * slider.GetDisplayedValue(paramId) - 1.0f;
    else if (paramId == IdAt(lockIndex))
        locked = slider.GetDisplayedValue(paramId) > 0.5f;
    else
        return;
    slider.repaint();
}

template <typename Fader>
void WithFaderRandomOn<Fader>::Paint(juce::Graphics& g)
{
    // ARGB 0 is the unset colour; another transparent one still shows the marker.
    if (randColour.getARGB() != 0 && amount > 0.0f && !locked) {
        ISlider& slider = this->GetSlider();
        const float thickness = this->size * ResizeRatio();
        const float v = KnobValue();
        if (showRandomBackground) {
            const juce::Rectangle<float> low = slider.GetValueRect(std::clamp(v - amount, 0.0f, 1.0f), thickness);
            const juce::Rectangle<float> high = slider.GetValueRect(std::clamp(v + amount, 0.0f, 1.0f), thickness);
            g.setColour(randColour);
            g.fillRect(juce::Rectangle<float>(low.getX(), high.getY(), low.getWidth(),
                                              low.getBottom() - high.getY()));
        }
        const float p = RandomFaderValues::SnapToStep(GeneratedValue(scaledRandAmount), ItemCount());
        const juce::Rectangle<float> band = slider.GetValueRect(p, thickness);
        const juce::Rectangle<float> line = slider.GetValueRect(p, 2.0f);
        g.setColour(randFaderColour);
        g.fillRect(line.withCentre(band.getCentre()));
    }
    Fader::Paint(g);
}

// ---- WithFaderRandomAndTooltipOn ----

template <typename Fader>
void WithFaderRandomAndTooltipOn<Fader>::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    // These three are read on the node only: a style does not give them.
    const xml_tools::Node* const noStyle = nullptr;
    isOctave = GetNodeAttributeAsBool("is-octave", node, noStyle, isOctave, shared.numericConstants);
    Base::SetAttributes(node, shared);
    // Absent: no step colours.
    discreteColours.clear();
    for (const std::string& item : shared.GetAttributeList("discrete-colors", node, noStyle, ","))
        discreteColours.push_back(AColour::ParseColour(shared, item));
    offColour = AColour::ReadColourAttributeOrDefault("off-color", node, noStyle, offColour, shared);
    ISlider& slider = this->GetSlider();
    if (this->deviationIndex >= 0)
        slider.RegisterSlot("ResetDeviation", std::function<void()>([this] { ResetDeviation(); }));
    if (offColour != juce::Colour(0x00FFFFFFu))
        slider.RegisterSlot("SetOff", std::function<void(int)>([this](int value) { off = value == 1; }));
}

template <typename Fader>
juce::Colour WithFaderRandomAndTooltipOn<Fader>::ColourOf(float x, juce::Colour chosen)
{
    if (off)
        return offColour;
    const int32_t items = this->ItemCount();
    if (items > 0) {
        const int32_t step = std::clamp(static_cast<int32_t>(static_cast<float>(items) * x), 0, items - 1);
        if (static_cast<size_t>(step) < discreteColours.size())
            return discreteColours[static_cast<size_t>(step)];
    }
    return chosen;
}

template <typename Fader>
void WithFaderRandomAndTooltipOn<Fader>::Paint(juce::Graphics& g)
{
    ISlider& slider = this->GetSlider();
    const bool hovered = slider.IsHovered();
    const float size = hovered || slider.movedSincePress ? this->size * this->hoverSizeRatio : this->size;
    const float thickness = size * this->ResizeRatio();
    const juce::Colour chosen = hovered && !slider.IsPointerInValueZone() && this->hoverColour.getARGB() != 0
                                    ? this->hoverColour
                                    : this->colour;
    const float v = this->KnobValue();
    float p = this->GeneratedValue(true);
    p = isOctave ? RandomFaderValues::SnapToOctave(p) : RandomFaderValues::SnapToStep(p, this->ItemCount());
    const float handle = this->locked ? v : p;
    const float faint = this->locked ? p : v;
    this->DrawHandleShape(g, slider.GetValueRect(handle, thickness), ColourOf(handle, chosen));
    g.setColour(ColourOf(faint, chosen).withAlpha(static_cast<juce::uint8>(51)));
    g.fillRect(slider.GetValueRect(faint, thickness));
}

template <typename Fader>
bool WithFaderRandomAndTooltipOn<Fader>::HandleMouseEvent(int32_t kind, const juce::MouseEvent& e, int32_t& paramId)
{
    ISlider& slider = this->GetSlider();
    const int32_t mainId = slider.GetShownParamId();
    if ((kind == kSliderPress || kind == kSliderRelease || kind == kSliderDrag) && this->deviationIndex >= 0
        && slider.ResolveParamId(paramId) == mainId)
        ResetDeviation();
    const float g = this->GeneratedValue(true);
    const int32_t items = this->ItemCount();
    const float mapped = items > 0 ? 0.0f : slider.GetParamMapping(slider.GetParamIdFromIdx(0)).NormalizedToValue(g);
    slider.standardTooltipText =
        RandomFaderValues::TooltipText(this->locked, g, this->KnobValue(), items, isOctave, mapped);
    return Fader::HandleMouseEvent(kind, e, paramId);
}

template <typename Fader>
void WithFaderRandomAndTooltipOn<Fader>::ResetDeviation()
{
    ISlider& slider = this->GetSlider();
    const int32_t deviationId = this->IdAt(this->deviationIndex);
    if (deviationId != -1)
        slider.SetValue(0.5f, deviationId, slider.GetEffectiveMapping(deviationId), false);
}

} // namespace Vellmar::DuveZezorizIdo
