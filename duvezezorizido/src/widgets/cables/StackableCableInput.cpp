/*
 * Implements the input jack that holds at most one connection, kept as a single free flag rather
 * than a counter. Create gathers the parameter ids and indexes from the node, constructs the jack
 * and then settles its ring colour. Painting and the colour slot are passed on to the ring.
 */
#include "duvezezorizido/src/widgets/cables/StackableCableInput.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"

#include "basictools/xml/XMLUtils.h"

namespace Vellmar::DuveZezorizIdo {

StackableCableInput::StackableCableInput(const std::string& name, int32_t routingParamId, int32_t secondParamId,
                                         int noneIndex, int bypassIndex)
    : CableInput(name, routingParamId, noneIndex, bypassIndex), secondParamId(secondParamId)
{
    // Hue 0 at full saturation and brightness is red, and alpha 153 is 60 % of 255, giving
    // 99FF0000.
    ring.colour = juce::Colour(0.0f, 1.0f, 1.0f, static_cast<juce::uint8>(153));
}

std::unique_ptr<StackableCableInput> StackableCableInput::Create(const xml_tools::Node* node,
                                                                 const std::string& name,
                                                                 DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    const int32_t routing = RequireRoutingParam(parameters, name);
    std::vector<int32_t> list;
    // The single parameter goes in front only when it is named. With "param" 101 and a child 102
    // the second id is 102; with only children 102 and 103 it is 103.
    if (!parameters.paramName.empty())
        list.push_back(parameters.paramId);
    list.insert(list.end(), parameters.paramIds.begin(), parameters.paramIds.end());
    const xml_tools::Node* styleNode = shared.GetStyleNode(node);
    auto jack = std::make_unique<StackableCableInput>(name, routing, list.size() > 1 ? list[1] : -1,
                                                      ReadIndex("none-index", node, styleNode, shared),
                                                      ReadIndex("bypass-index", node, styleNode, shared));
    // The colour set by the constructor serves as the fallback, so the default is defined in one
    // place.
    jack->ring.colour =
        AColour::ReadColourAttributeOrDefault("highlight-color", node, styleNode, jack->ring.colour, shared);
    return jack;
}

int StackableCableInput::AddConnection()
{
    // Nothing is checked here: a second call while taken returns 0 again and the count stays 1, so
    // a single release frees the jack.
    free = false;
    return 0;
}

void StackableCableInput::RemoveConnection() { free = true; }

bool StackableCableInput::CanConnect() const { return free; }

int StackableCableInput::GetConnectionCount() const { return free ? 0 : 1; }

void StackableCableInput::SetRingShown(bool shown)
{
    ring.shown = shown;
    repaint();
}

void StackableCableInput::SetRingHighlighted(bool highlighted)
{
    ring.highlighted = highlighted;
    repaint();
}

void StackableCableInput::PaintDrawables(juce::Graphics& g) { ring.Paint(g, getWidth(), getHeight()); }

bool StackableCableInput::CreateSlot(const std::string& name)
{
    // Only the ring's slot is handled here; every other name must reach the base class or its
    // slots would be lost.
    if (name == "SetHighlightColor") {
        ring.RegisterColourSlot(*this);
        return true;
    }
    return CableInput::CreateSlot(name);
}

} // namespace Vellmar::DuveZezorizIdo
