#pragma once

#include "duvezezorizido/src/graphics/OpenGLRenderedSmartComponent.h"

#include <juce_events/juce_events.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// One line of a tooltip: the parameter index (-1 for a text), its title (the
// parameter's name text), text (the value text), colour (none: the pop-up's),
// normalized value text, parameter key text, and whether it is the active one.
struct TooltipLine
{
    int32_t index = -1;
    std::string title;
    std::string text;
    std::optional<uint32_t> colour;
    std::string value;
    std::string name;
    bool active = false;
};

// The value tooltip the message manager shows: a speech bubble beside its
// anchor with a pointer toward it, or the value shown inside a template
// component of the GUI ("<template>_param_name", "<template>_param_value").
// While the marker file "tooltipmode.txt" is in the maker's data folder the
// bubble also shows the parameter key and normalized value. The manager owns
// it and drives its appearance delay timer, which only stops itself. Message
// thread.
class TooltipComponent : public OpenGLRenderedSmartComponent, public juce::Timer
{
public:
    explicit TooltipComponent(const std::string& name);

    // The anchor with its offsets (design units times its GUI scale) and
    // side; the side is evaluated again at the next show.
    void AttachTo(SmartComponent* component);
    // A template component shows the value from now on; null: the bubble.
    void UseTemplate(SmartComponent* component);
    // Shows the active line (else the first); nothing for no lines.
    void ShowLines(const std::vector<TooltipLine>& newLines);
    // Places the tooltip beside its anchor in its parent's coordinates.
    void UpdatePosition();

    // The lines are kept and shown.
    void SetLines(std::vector<TooltipLine> newLines);
    // UpdatePosition under the manager's name.
    void Relayout() { UpdatePosition(); }
    // juce::Timer: the appearance delay ran out.
    void timerCallback() override { stopTimer(); }

    void PaintDrawables(juce::Graphics& g) override;

    // The bubble's width for a text of textWidth pixels at height d.
    static float BubbleWidth(float height, float textWidth);
    // The bubble's text of a line: its value text, and in diagnostic mode
    // " [<key>:<normalized>]" when the normalized text is not empty.
    std::string LineText(const TooltipLine& line) const;
    bool IsDiagnosticMode() const { return diagnosticMode; }
    void SetDiagnosticMode(bool on) { diagnosticMode = on; }
    SmartComponent* GetCurrentTemplate() const { return currentTemplate.component; }

    SmartComponent* target = nullptr; // the anchor, not owned
    std::string tooltipText;
    int leftOffset = 0;     // offset x to the left, pixels
    int rightOffset = 0;    // offset x, pixels
    int verticalOffset = 0; // offset y, pixels
    bool onLeft = false;    // placed on the left
    bool reevaluatePlacement = true;
    std::pair<int, int> anchorPoint{INT_MAX, INT_MAX};
    std::vector<TooltipLine> lines;
    uint32_t textColour = 0xFFFFFFFFu;       // default text colour, ARGB
    uint32_t backgroundColour = 0xFF000000u; // bubble colour, ARGB

private:
    struct Template
    {
        SmartComponent* component = nullptr;  // a child of the tooltip
        SmartComponent* nameChild = nullptr;  // may be null
        SmartComponent* valueChild = nullptr; // may be null
    };

    void ShowInTemplate(const TooltipLine& line);
    void ShowInBubble(const TooltipLine& line);
    bool HasAnchorPoint() const { return anchorPoint != std::pair<int, int>{INT_MAX, INT_MAX}; }

    float bubbleHeight = 0.0f;
    float pointerHalfHeight = 0.0f;
    float pointerWidth = 0.0f;
    bool diagnosticMode = false;
    std::unordered_map<std::string, Template> templates;
    Template currentTemplate;
};

} // namespace Vellmar::DuveZezorizIdo
