/*
 * Shared helpers for the slider views: reading attributes, finding the shown parameter and its
 * value, guarding steps against exceptions, and small colour, image and cursor tasks. The
 * attribute reader passes its node, the style node and the build's constants on to the XML, colour
 * and expression readers. The free functions keep no state and work on the slider, component or
 * graphics context they are given.
 */
#include "duvezezorizido/src/widgets/sliders/views/SliderViewSupport.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"

#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <cfloat>

namespace Vellmar::DuveZezorizIdo {

juce::Colour Overlaid(juce::Colour base, juce::Colour overlay)
{
    // A transparent base adds nothing: 0x00FFFFFF under 0x80FF0000 gives 0x80FF0000.
    if (base.getAlpha() == 0)
        return overlay;
    return base.overlaidWith(overlay);
}

// The style node is looked up once, through the constructor's parameter, since the member shared
// is initialised after styleNode. The reader keeps only pointers and a reference, so the node and
// shared must outlive it.
ViewAttributeReader::ViewAttributeReader(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
    : node(node), styleNode(shared.GetStyleNode(node)), shared(shared)
{
}

bool ViewAttributeReader::Has(std::string_view name) const
{
    return GetNodeAttribute(name, node, styleNode) != nullptr;
}

bool ViewAttributeReader::HasPrefix(std::string_view prefix) const
{
    return HasAttributeWithPrefix(prefix, node, styleNode);
}

float ViewAttributeReader::Float(std::string_view name, float current) const
{
    return XMLUtils::GetAttributeWithMax<float>(name, node, styleNode, current, shared.numericConstants, FLT_MAX);
}

int32_t ViewAttributeReader::Int(std::string_view name, int32_t current, int32_t maximum) const
{
    return XMLUtils::GetAttributeWithMax<int32_t>(name, node, styleNode, current, shared.numericConstants, maximum);
}

uint32_t ViewAttributeReader::Unsigned(std::string_view name, uint32_t current, uint32_t maximum) const
{
    return XMLUtils::GetAttributeWithMax<uint32_t>(name, node, styleNode, current, shared.numericConstants, maximum);
}

bool ViewAttributeReader::Bool(std::string_view name, bool current) const
{
    return GetNodeAttributeAsBool(name, node, styleNode, current, shared.numericConstants);
}

bool ViewAttributeReader::PlainBool(std::string_view name, bool current) const
{
    return GetNodeAttributeAsBool(name, node, styleNode, current);
}

juce::Colour ViewAttributeReader::Colour(std::string_view name, juce::Colour current) const
{
    return AColour::ReadColourAttributeOrDefault(name, node, styleNode, current, shared);
}

juce::Colour ViewAttributeReader::RequiredColour(std::string_view name, const std::string& context) const
{
    return AColour::ReadRequiredColourAttribute(name, node, styleNode, shared, context);
}

std::string ViewAttributeReader::Text(std::string_view name, const std::string& current) const
{
    return shared.GetAttributeWithConstants(name, node, styleNode, current);
}

// Takes a text the caller already holds and looks at neither node, but uses the same constants as
// the numeric attributes.
double ViewAttributeReader::Evaluate(const std::string& expression) const
{
    return ArithmeticExpression::Evaluate(expression, shared.numericConstants);
}

DeclarativeUI::IParameterController* ShownController(ISlider& slider)
{
    const auto& entries = slider.GetEntries();
    // With two entries, indices 0 and 1 pass, while -1 and 2 give null. The pointer returned stays
    // owned by its entry.
    if (slider.paramIdxToPaint < 0 || static_cast<size_t>(slider.paramIdxToPaint) >= entries.size())
        return nullptr;
    return entries[static_cast<size_t>(slider.paramIdxToPaint)].controller.get();
}

float ShownValue(ISlider& slider)
{
    // A real value may also be 0, so a caller that must tell the cases apart asks ShownController.
    const DeclarativeUI::IParameterController* controller = ShownController(slider);
    return controller ? controller->GetValue() : 0.0f;
}

void RunGuarded(const char* what, const std::function<void()>& step)
{
    try {
        step();
    } catch (const std::exception& error) {
        // What the step drew or changed before it threw stays, and the caller carries on, with the
        // log as the only sign.
        CLog::Log("gui", 4, "[slider view] ", what, ": ", error.what());
    }
}

juce::Colour LearnColourOf(ISlider& slider, int32_t paramId)
{
    // Tested first, so a slider without entries is not asked for the parameter's MIDI object.
    if (slider.IsInactive() || slider.GetEntries().empty())
        return juce::Colour(kTransparentWhite);
    return slider.GetMidiAssignable(paramId).GetMidiLearnColour();
}

void DrawImageInto(juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area, juce::Colour colour,
                   bool fill)
{
    if (!image.isValid() || area.isEmpty())
        return;
    // Without fill, the colour still counts through its alpha: JUCE draws images at the context's
    // current opacity. The colour stays set on the context afterwards.
    g.setColour(colour);
    g.drawImage(image, area, juce::RectanglePlacement::stretchToFit, fill);
}

void SetDragCursor(SmartComponent& component, bool active)
{
    component.setMouseCursor(active ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
}

} // namespace Vellmar::DuveZezorizIdo
