#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <string>

namespace Vellmar::DuveZezorizIdo {

class SmartComponent;

// A jack that holds a count of cable connections, for a cable widget that
// stacks several cables on one output. The jack only counts: the caller
// checks CanConnect before AddConnection. Message thread.
class IStackableCableIO
{
public:
    virtual ~IStackableCableIO() = default;

    // Takes one connection; its position in the jack's stack.
    virtual int AddConnection() = 0;
    // Releases one connection.
    virtual void RemoveConnection() = 0;
    // Whether one more connection is allowed.
    virtual bool CanConnect() const = 0;
    virtual int GetConnectionCount() const = 0;
};

// The shown and highlighted ring of a stackable jack, and its colour (ARGB),
// which the "SetHighlightColor" slot sets from AARRGGBB text.
struct StackableJackRing
{
    bool shown = false;
    bool highlighted = false;
    juce::Colour colour;

    // Nothing unless shown: an ellipse outline of thickness 0.08 s (s the
    // smaller side) on the centred square of side 2s/3, in the colour; when
    // highlighted, 40 % of the way to opaque white and 1.5 times as thick.
    void Paint(juce::Graphics& g, int width, int height) const;
    // Registers "SetHighlightColor" (string) on the jack; its CreateSlot
    // calls it when a connection asks for the name.
    void RegisterColourSlot(SmartComponent& jack);
};

} // namespace Vellmar::DuveZezorizIdo
