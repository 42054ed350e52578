#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Vellmar::DuveZezorizIdo {

// A handle in the middle of a curve segment: a vertical drag bends the
// segment (its tension, within the owner's maximum), a double click
// straightens it. It reports to its owner, which applies the tension and
// places the handle. Message thread.
class BendableSegment : public SmartComponent
{
public:
    class Owner
    {
    public:
        virtual ~Owner() = default;
        // The y (owner pixels) where segment n starts; n + 1 gives its end.
        virtual int GetPointY(int n) = 0;
        virtual bool SkipTensionNotification() { return false; }
        virtual void NotifyTensionChanged(int index) = 0;
        virtual void ApplyTension(int index) = 0;
        virtual void UpdateSegmentPosition(int index) = 0;
        virtual void TensionReset(int index, bool reset) = 0;
        virtual float GetMaxTension() { return 0.95f; }
        // position: the event's position in the handle's pixels.
        virtual void SegmentDragged(BendableSegment&, int index, juce::Point<int> position,
                                    const juce::MouseEvent&) = 0;
        virtual void SegmentReleased(BendableSegment&, int /*index*/, juce::Point<int> /*position*/,
                                     const juce::MouseEvent&) {}
        virtual void SegmentPressed(BendableSegment&, int /*index*/, juce::Point<int> /*position*/,
                                    const juce::MouseEvent&) {}
    };

    BendableSegment(const std::string& name, Owner* owner, int index);

    // Clamps to [-max, +max] of the owner; a NaN gives -max. No repaint.
    void SetTension(float value);
    // offset: the drag's vertical offset from mouse-down, rounded; fine
    // divides the change by 500 instead of 50.
    void DragTension(float offset, bool fine);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void PaintDrawables(juce::Graphics& g) override;

    juce::Colour colour{0x00000000u};
    int index;
    float tension = 0.0f;
    float lastDragOffset = 0.0f;
    bool arrowsOnHoverOnly = false;

private:
    Owner* owner;
};

} // namespace Vellmar::DuveZezorizIdo
