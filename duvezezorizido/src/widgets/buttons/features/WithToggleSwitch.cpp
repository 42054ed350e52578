/*
 * Draws a switch knob over a button, using one of six drawables chosen from the toggle, disabled
 * and hover state. Reading links and loads the drawables, then takes the shadow and the two sides,
 * and places the knobs last, since placement needs both the drawables' sizes and the sides.
 * UpdateFeatureBounds fits the root drawable to the button again and gives it a scale context if
 * it has none. PaintFeature draws the shadow, then the knob on top.
 */
#include "duvezezorizido/src/widgets/buttons/features/WithToggleSwitch.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>

namespace Vellmar::DuveZezorizIdo {

WithToggleSwitch::WithToggleSwitch()
{
    // These are the values the "switch-drop-" attributes are parsed onto: opaque black, no radius,
    // no offset. Being enabled is not enough for the shadow to show; PaintFeature also asks
    // IsVisibleAt.
    knobShadow.enabled = true;
    knobShadow.colour = juce::Colour(0xff000000u);
    knobShadow.radius = 0.0f;
    knobShadow.offset = {0, 0};
}

juce::Point<float> WithToggleSwitch::KnobPosition(int side, float W, float H, float w, float h)
{
    const float fw = W - w;
    const float fh = H - h;
    // The smaller of the two half gaps is the margin on both axes, so the knob is centred across
    // the tight axis and keeps the same distance from its end. A 20 x 20 knob in a 60 x 30 button
    // has fw = 40, fh = 10 and m = 5: left gives (5, 5) and right (35, 5). In a 30 x 60 button,
    // bottom gives (5, 35).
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

namespace {

// The sides a knob may take, as written.
const std::map<std::string, int> kSwitchSideNames{
    {"t", kSideTop}, {"b", kSideBottom}, {"l", kSideLeft}, {"r", kSideRight}};

// Side flags; as they are when absent or empty.
void DeclareSwitchSide(AttributesDescription& description, const char* name, int defaultValue,
                       int WithToggleSwitch::*field)
{
    // The lambda keeps the name pointer, not a copy of the text, so callers must pass a string
    // that outlives the description, such as a literal. Flags that are not one single side are
    // stored as they come, and KnobPosition answers them with (0, 0).
    DeclareWidgetAttribute(
        description, name, FeatureFieldEntry(kAttributeInt, AttributeValue(defaultValue), field), XmlForm::kKeyword,
        std::nullopt,
        [name, field](AttributesHolder& holder, XmlAttributeReader& read) {
            WithToggleSwitch& feature = FeatureOf<WithToggleSwitch>(holder);
            const std::string text = read.shared.GetAttributeWithConstants(name, read.node, read.style, {});
            if (!text.empty())
                feature.*field = ADrawable::GetSidesFromAttribute(text, feature.GetButton().GetComponentName(), 1);
        },
        &kSwitchSideNames);
}

} // namespace

void WithToggleSwitch::DescribeFeatureAttributes(AttributesDescription& description)
{
    using Holder = AttributesHolder;
    using Reader = XmlAttributeReader;
    // The six knob sets' drawable attributes under their prefixes.
    AddFeatureSetEntries(description, "switch-", &WithToggleSwitch::switchSet);
    AddFeatureSetEntries(description, "switch-hover-", &WithToggleSwitch::switchHoverSet);
    AddFeatureSetEntries(description, "switch-disable-", &WithToggleSwitch::switchDisableSet);
    AddFeatureSetEntries(description, "switch-active-", &WithToggleSwitch::switchActiveSet);
    AddFeatureSetEntries(description, "switch-hover-active-", &WithToggleSwitch::switchHoverActiveSet);
    AddFeatureSetEntries(description, "switch-disable-active-", &WithToggleSwitch::switchDisableActiveSet);
    description.AddXmlStep(WidgetNamedStep("switch-drawables", [](Holder& holder, Reader& read) {
        FeatureOf<WithToggleSwitch>(holder).ReadSwitchSets(read);
    }));
    description.AddXmlStep(WidgetNamedStep("switch-drop-shadow", [](Holder& holder, Reader& read) {
        ShadowEffect::Parse(FeatureOf<WithToggleSwitch>(holder).knobShadow, read.node, read.style, read.shared,
                            "switch-drop-");
    }));
    DeclareSwitchSide(description, "switch-pos", 4, &WithToggleSwitch::switchPosition);
    DeclareSwitchSide(description, "switch-active-pos", 8, &WithToggleSwitch::switchActivePosition);
    // This has to stay after the two side steps and the drawables step, whose results PlaceKnobs
    // uses.
    description.AddXmlStep(WidgetNamedStep(
        "switch-placement", [](Holder& holder, Reader&) { FeatureOf<WithToggleSwitch>(holder).PlaceKnobs(); }));
}

void WithToggleSwitch::ReadSwitchSets(XmlAttributeReader& read)
{
    IButton& button = GetButton();
    switchSet.SetRepaintHandler(&button);
    // The links and the root's bounds are set before InitFromXML runs on any set. Hover and
    // disabled sets hang from the plain set of the same toggle state, and the list below reads
    // each parent before its children.
    switchHoverSet.SetParent(&switchSet);
    switchDisableSet.SetParent(&switchSet);
    switchActiveSet.SetParent(&switchSet);
    switchHoverActiveSet.SetParent(&switchActiveSet);
    switchDisableActiveSet.SetParent(&switchActiveSet);
    switchSet.SetBounds(
        {0.0f, 0.0f, static_cast<float>(button.getWidth()), static_cast<float>(button.getHeight())});

    const std::pair<ADrawable*, const char*> sets[] = {
        {&switchSet, "switch-"},
        {&switchHoverSet, "switch-hover-"},
        {&switchDisableSet, "switch-disable-"},
        {&switchActiveSet, "switch-active-"},
        {&switchHoverActiveSet, "switch-hover-active-"},
        {&switchDisableActiveSet, "switch-disable-active-"},
    };
    for (const auto& [set, prefix] : sets)
        set->InitFromXML(read.node, read.style, read.shared, prefix, true);
}

// The off knob at its side, the on knob at its own, inside the button.
void WithToggleSwitch::PlaceKnobs()
{
    IButton& button = GetButton();
    const float width = static_cast<float>(button.getWidth());
    const float height = static_cast<float>(button.getHeight());
    const auto place = [&](ADrawable& set, int at) {
        // Only the size of the scaled bounds is used; the position comes from KnobPosition.
        const juce::Rectangle<float> own = set.GetScaledBounds();
        const juce::Point<float> topLeft = KnobPosition(at, width, height, own.getWidth(), own.getHeight());
        set.SetSubBounds({topLeft.x, topLeft.y, own.getWidth(), own.getHeight()});
    };
    // Just the two plain sets are placed; the hovered and disabled ones are their children. The on
    // set also has switchSet as its parent, so it needs its own call to stand at a different side.
    place(switchSet, switchPosition);
    place(switchActiveSet, switchActivePosition);
}

void WithToggleSwitch::UpdateFeatureBounds()
{
    IButton& button = GetButton();
    switchSet.SetBounds(
        {0.0f, 0.0f, static_cast<float>(button.getWidth()), static_cast<float>(button.getHeight())});
    // A scale context that can already be found from the root is kept; the button's is only used
    // when there is none.
    if (IDrawable::FindScaleContext(&switchSet) == nullptr)
        switchSet.SetScaleContext(button.GetRenderContext());
}

// Disabled is tested before hover: a knob that is on, disabled and under the pointer uses
// switchDisableActiveSet.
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
    // Without a scale context the shadow is drawn at scale 1.
    const float s = context ? context->scale : 1.0f;
    // The shadow is drawn first so that it lies behind the knob, and it takes the outline of the
    // knob on show, so its shape follows the current state.
    if (knobShadow.IsVisibleAt(s))
        knobShadow.DrawForPath(g, knob.GetOutlinePath().ToPath(), s);
    knob.Draw(g);
}

} // namespace Vellmar::DuveZezorizIdo
