#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// One line of a tooltip: the parameter index (-1 for a text), its title,
// text, colour (none: the pop-up's), value text and name.
struct TooltipLine
{
    int32_t index = -1;
    std::string title;
    std::string text;
    std::optional<uint32_t> colour;
    std::string value;
    std::string name;
};

// The tooltip pop-up: attached to a target, it shows a list of lines after
// its appearance delay. Here only what the message manager drives: the
// target and its placement settings, the lines, the colours and the delay
// timer; the pop-up's own layout and look come with the general widgets.
// Message thread.
class TooltipComponent : public SmartComponent, public juce::Timer
{
public:
    explicit TooltipComponent(const std::string& name) : SmartComponent(name) {}

    void AttachTo(SmartComponent* component) { target = component; }
    void SetLines(std::vector<TooltipLine> newLines)
    {
        lines = std::move(newLines);
        Relayout();
    }
    // The pop-up's layout; nothing until the general widgets provide it.
    void Relayout() {}
    // juce::Timer: the appearance delay ran out.
    void timerCallback() override { stopTimer(); }

    SmartComponent* target = nullptr; // non-owning
    std::string tooltipText;
    int leftOffset = 0;
    int rightOffset = 0;
    int verticalOffset = 0;
    bool onLeft = false;
    std::vector<TooltipLine> lines;
    uint32_t textColour = 0xFFFFFFFFu;       // ARGB
    uint32_t backgroundColour = 0xFF000000u; // ARGB
};

} // namespace Vellmar::DuveZezorizIdo
