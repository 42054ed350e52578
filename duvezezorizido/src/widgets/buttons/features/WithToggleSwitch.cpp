#include "duvezezorizido/src/widgets/buttons/features/WithToggleSwitch.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {

WithToggleSwitch::WithToggleSwitch()
{
    knobShadow.enabled = true;
    knobShadow.colour = juce::Colour(0xff000000u);
    knobShadow.radius = 0.0f;
    knobShadow.offset = {0, 0};
}

juce::Point<float> WithToggleSwitch::KnobPosition(int side, float W, float H, float w, float h)
{
    const float fw = W - w;
    const float fh = H - h;
    const float m = std::min(fh / 2.0f, fw / 2.0f);
    switch (side) {
    case kSideTop:
    case kSideLeft:
        return {m, m};
    case kSideBottom:
        return {m, fh - m};
    case kSideRight:
        return {fw - m, m};
    default:
        return {0.0f, 0.0f};
    }
}

void WithToggleSwitch::DescribeFeatureAttributes(AttributesDescription& description)
{
    description.Add("switch-pos",
                    FeatureFieldEntry(kAttributeInt, AttributeValue(4), &WithToggleSwitch::switchPosition));
    description.Add("switch-active-pos",
                    FeatureFieldEntry(kAttributeInt, AttributeValue(8), &WithToggleSwitch::switchActivePosition));
}

void WithToggleSwitch::ReadFeatureAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                             DeclarativeUI::SShared& shared)
{
    IButton& button = GetButton();
    switchSet.SetRepaintHandler(&button);
    switchHoverSet.SetParent(&switchSet);
    switchDisableSet.SetParent(&switchSet);
    switchActiveSet.SetParent(&switchSet);
    switchHoverActiveSet.SetParent(&switchActiveSet);
    switchDisableActiveSet.SetParent(&switchActiveSet);
    const juce::Rectangle<float> bounds(0.0f, 0.0f, static_cast<float>(button.getWidth()),
                                        static_cast<float>(button.getHeight()));
    switchSet.SetBounds(bounds);

    const std::pair<ADrawable*, const char*> sets[] = {
        {&switchSet, "switch-"},
        {&switchHoverSet, "switch-hover-"},
        {&switchDisableSet, "switch-disable-"},
        {&switchActiveSet, "switch-active-"},
        {&switchHoverActiveSet, "switch-hover-active-"},
        {&switchDisableActiveSet, "switch-disable-active-"},
    };
    for (const auto& [set, prefix] : sets)
        set->InitFromXML(node, styleNode, shared, prefix, true);
    ShadowEffect::Parse(knobShadow, node, styleNode, shared, "switch-drop-");

    const auto side = [&](const char* attribute, int current) {
        const std::string text = shared.GetAttributeWithConstants(attribute, node, styleNode, {});
        return text.empty() ? current : ADrawable::GetSidesFromAttribute(text, button.GetComponentName(), 1);
    };
    switchPosition = side("switch-pos", switchPosition);
    switchActivePosition = side("switch-active-pos", switchActivePosition);

    const auto place = [&](ADrawable& set, int at) {
        const juce::Rectangle<float> own = set.GetScaledBounds();
        const juce::Point<float> topLeft =
            KnobPosition(at, bounds.getWidth(), bounds.getHeight(), own.getWidth(), own.getHeight());
        set.SetSubBounds({topLeft.x, topLeft.y, own.getWidth(), own.getHeight()});
    };
    place(switchSet, switchPosition);
    place(switchActiveSet, switchActivePosition);
}

void WithToggleSwitch::UpdateFeatureBounds()
{
    IButton& button = GetButton();
    switchSet.SetBounds(
        {0.0f, 0.0f, static_cast<float>(button.getWidth()), static_cast<float>(button.getHeight())});
    if (IDrawable::FindScaleContext(&switchSet) == nullptr)
        switchSet.SetScaleContext(button.GetRenderContext());
}

ADrawable& WithToggleSwitch::CurrentKnob()
{
    IButton& button = GetButton();
    const bool on = button.GetToggleState();
    if (button.IsDisabledForEvents())
        return on ? switchDisableActiveSet : switchDisableSet;
    if (button.IsHovered())
        return on ? switchHoverActiveSet : switchHoverSet;
    return on ? switchActiveSet : switchSet;
}

void WithToggleSwitch::PaintFeature(juce::Graphics& g)
{
    ADrawable& knob = CurrentKnob();
    const RenderContext* context = IDrawable::FindScaleContext(&knob);
    const float s = context ? context->scale : 1.0f;
    if (knobShadow.IsVisibleAt(s))
        knobShadow.DrawForPath(g, knob.GetOutlinePath().ToPath(), s);
    knob.Draw(g);
}

} // namespace Vellmar::DuveZezorizIdo
