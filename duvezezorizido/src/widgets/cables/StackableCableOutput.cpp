/*
 * Implements the output jack that stacks cables up to a maximum read from XML. Create lets the
 * plain output parse the common attributes, then adds the stack limit and the ring colour. The
 * connection count moves between AddConnection and RemoveConnection, and CanConnect compares it
 * with the limit.
 */
#include "duvezezorizido/src/widgets/cables/StackableCableOutput.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/xml/XMLUtils.h"

#include <climits>

namespace Vellmar::DuveZezorizIdo {

StackableCableOutput::StackableCableOutput(const std::string& name, const std::string& target, uint32_t cableColour,
                                           int stackMax)
    : CableOutput(name, target, cableColour), stackMax(stackMax)
{
    // Hue 0.36 is a green with a little blue, at 60 % opacity.
    ring.colour = juce::Colour(0.36f, 1.0f, 1.0f, static_cast<juce::uint8>(153));
}

std::unique_ptr<StackableCableOutput> StackableCableOutput::Create(const xml_tools::Node* node,
                                                                   const std::string& name,
                                                                   DeclarativeUI::SShared& shared)
{
    // This temporary output exists only to reuse the base class's parsing and its required target;
    // its values are copied into the stackable jack and it is dropped on return.
    const std::unique_ptr<CableOutput> plain = CableOutput::Create(node, name, shared);
    const xml_tools::Node* styleNode = shared.GetStyleNode(node);
    // The default of 1 makes a jack without the attribute take a single cable; zero or less would
    // refuse every connection.
    const int stackMax =
        XMLUtils::GetAttributeWithMax<int32_t>("stack-max", node, styleNode, 1, shared.numericConstants, INT_MAX);
    auto jack = std::make_unique<StackableCableOutput>(name, plain->GetTarget(), plain->GetCableColour(), stackMax);
    jack->ring.colour =
        AColour::ReadColourAttributeOrDefault("highlight-color", node, styleNode, jack->ring.colour, shared);
    return jack;
}

// Returns the count before the increase, so successive calls give 0, 1, 2. The limit is not
// enforced here, and a call past it still counts.
int StackableCableOutput::AddConnection() { return connectionCount++; }

// Never below none: a release without a connection keeps the count honest.
void StackableCableOutput::RemoveConnection()
{
    if (connectionCount > 0)
        --connectionCount;
}

bool StackableCableOutput::CanConnect() const { return connectionCount < stackMax; }

int StackableCableOutput::GetConnectionCount() const { return connectionCount; }

void StackableCableOutput::SetRingShown(bool shown)
{
    // The flag is only read during painting, so the repaint is what makes the change visible.
    ring.shown = shown;
    repaint();
}

void StackableCableOutput::SetRingHighlighted(bool highlighted)
{
    ring.highlighted = highlighted;
    repaint();
}

void StackableCableOutput::PaintDrawables(juce::Graphics& g) { ring.Paint(g, getWidth(), getHeight()); }

bool StackableCableOutput::CreateSlot(const std::string& name)
{
    // Other slot names go on to the base class, which keeps the plain output's slots reachable.
    if (name == "SetHighlightColor") {
        ring.RegisterColourSlot(*this);
        return true;
    }
    return CableOutput::CreateSlot(name);
}

} // namespace Vellmar::DuveZezorizIdo
