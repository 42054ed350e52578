#pragma once

#include "duvezezorizido/src/DeclarativeUI/IMidiAssignmentLookup.h"

#include "duvezezorizido/src/widgets/sliders/legacy/Slider.h"

namespace Vellmar::DuveZezorizIdo {

// A legacy image-strip knob that shows a second strip ("hover-image") while
// the pointer is over it, the normal frame drawn centred and smaller by the
// ratio of the frame widths, and that is hit only inside a circle. Message
// thread.
class HoverableSlider : public Slider
{
public:
    // Throws CException as Slider::Create does, and "Attribute (hover-image)
    // required not defined".
    static std::unique_ptr<HoverableSlider> Create(const xml_tools::Node* node, const std::string& name,
                                                   IMidiAssignmentLookup* midi,
                                                   DeclarativeUI::SShared& shared);
    using Slider::Slider;

    void PaintDrawables(juce::Graphics& g) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    // Outside the circle of radius sqrt(hit radius) x width / 2: false; else
    // the slider's test.
    bool hitTest(int x, int y) override;

    // Where the frame of the current image key is drawn.
    juce::Rectangle<int> GetFrameBounds();
    const std::string& GetImageKey() const { return imageKey; }
    float GetHitRadius() const { return hitRadius; }

private:
    // The knob's own reading steps, run after the slider's; no entries (its
    // table is the slider's).
    static const AttributesDescription& OwnReadingSteps();
    std::string imageKey = "image";
    float hitRadius = 1.0f;
};

} // namespace Vellmar::DuveZezorizIdo
