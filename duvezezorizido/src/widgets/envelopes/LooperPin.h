#pragma once

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// A loop boundary pin of an editor: not declared in the XML, it paints
// nothing (its editor draws the flags) and reports presses, drags and
// releases to its owner, which places it. Message thread.
class LooperPin : public SmartComponent
{
public:
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void OnPinPressed(int32_t pinIndex) = 0;
        // The pin that was being dragged before the call; -1 for none.
        virtual int32_t OnPinReleased(int32_t pinIndex) = 0;
        // position: the pin's top-left at mouse-down plus the mouse offset
        // since then, in the owner's pixels.
        virtual void OnPinDragged(int32_t pinIndex, juce::Point<int> position) = 0;
    };

    // pinIndex: 0 for the start pin, 1 for the end pin. A null owner hears nothing.
    LooperPin(const std::string& name, int32_t pinIndex, Owner* owner);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    const int32_t pinIndex;
    juce::Point<int> pressPosition;

private:
    Owner* owner;
};

// The loop attributes of an editor with loop pins, and the loop drawing.
class LooperPinAttributes
{
public:
    // Each attribute on the node, else on its style; an absent one keeps the
    // field. Throws CException.
    void InitFromXml(const xml_tools::Node* node, DeclarativeUI::SShared& shared);

    // The loop range between the pins in loopColour, the boundary lines and
    // the pin flags in pinColour; yOffset moves it all down.
    void DrawLoop(juce::Graphics& g, const juce::Component& startPin, const juce::Component& endPin, int height,
                  int yOffset) const;

    float pinSize = 0.07f; // of the editor's height
    juce::Colour pinColour{0xFFFFFFFFu};
    juce::Colour loopColour{0xFFFF0000u};
    bool supportEmptyLoop = false;
    bool loopOnLastPoint = false;
    float pinLineSize = 1.77f;
};

} // namespace Vellmar::DuveZezorizIdo
