#pragma once

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/graphics/OpenGLRenderedSmartComponent.h"

#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class HighlightContainer;

// The editor's one dimming layer of the sound-design tips
// ("highlight_overlay", named "Highlight Overlay"): its background colour over
// the whole editor, with holes over every shown container that holds a tip and
// over the "leds" components. The containers register themselves; the overlay
// does not own them. Message thread.
class HighlightOverlay : public OpenGLRenderedSmartComponent
{
public:
    static constexpr const char* kName = "Highlight Overlay";

    HighlightOverlay(const std::string& name, std::vector<std::string> ledNames);

    // Throws "highlight_overlay: must be named Highlight Overlay" for another name.
    static std::unique_ptr<HighlightOverlay> Create(const xml_tools::Node* node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);

    // Resolves the LEDs (the builder's required lookup, which throws).
    void InitAfterAllGUILoaded() override;
    void PaintDrawables(juce::Graphics& g) override;
    // Shown always on top; hidden, not.
    void Open() override;
    void Close() override;

    // Removes the areas of the shown containers with a tip, then of the shown LEDs.
    virtual void SubtractHighlightedAreas(juce::RectangleList<int>& areas);
    void RegisterContainer(HighlightContainer* container);

    const std::vector<std::string>& GetLedNames() const { return ledNames; }
    size_t GetContainerCount() const { return containers.size(); }

private:
    void Subtract(juce::RectangleList<int>& areas, juce::Component& component);

    std::vector<juce::Component::SafePointer<HighlightContainer>> containers;
    std::vector<std::string> ledNames;
    std::vector<juce::Component::SafePointer<SmartComponent>> leds;
    DeclarativeUI::SShared* buildContext = nullptr; // for InitAfterAllGUILoaded, not owned
};

} // namespace Vellmar::DuveZezorizIdo
