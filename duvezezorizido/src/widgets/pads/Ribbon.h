#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// A touch ribbon ("ribbon") on one parameter that rests at 0.5: a press
// marks a reference, a drag moves the value by the horizontal travel (the
// whole width is half the range), the release sends it back to 0.5. The
// cursor image shows the touch and goes a second after the value is back at
// the centre. Message thread.
class Ribbon : public SmartComponent, public IViewControlled, private juce::Timer
{
public:
    static constexpr int kHideDelayMs = 1000;

    Ribbon(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId);
    ~Ribbon() override;

    // "image" (required) is the cursor. Throws CException "Attribute (image)
    // required not defined" and "Can't find image <name> for ribbon <name>".
    static std::unique_ptr<Ribbon> Create(const xml_tools::Node* node, const std::string& name,
                                          DeclarativeUI::SShared& shared);

    // ---- SmartComponent
    void PaintDrawables(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    // ---- IViewControlled
    void UpdateViewFromModel(int32_t paramId) override;

    // The x of the cursor image as it is painted now.
    int GetImageX() const;
    bool IsShown() const { return shown; }
    int GetPressPosition() const { return pressPosition; }
    // The hiding timer's work, as when it fires.
    void HideTimerFired() { timerCallback(); }
    bool IsHideTimerRunning() const { return isTimerRunning(); }

private:
    void timerCallback() override;
    float Value() const;
    int ImageWidth() const;

    bool shown = false;
    int pressPosition = -1;
    int dragImagePosition = 0;
    bool dragging = false;
    bool pressed = false;
    bool returning = false;
    int32_t paramId;
};

} // namespace Vellmar::DuveZezorizIdo
