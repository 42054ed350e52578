#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// A three-point curve over four normalized parameters ("modulation-curve"):
// the start's y (x = 0), the middle's x and y, the end's y (x = 1), drawn as
// a quadratic Bezier with the middle as control. A press within sqrt(0.02)
// value units of a point drags it, one gesture per parameter of the point.
// Message thread.
class ModulationCurve : public SmartComponent, public IViewControlled
{
public:
    enum Point
    {
        kNone = -1,
        kStart = 1,
        kMiddle = 2,
        kEnd = 3,
    };
    static constexpr size_t kParameterCount = 4;
    // The view window in value units.
    static constexpr float kLeft = -0.055f;
    static constexpr float kRight = 1.045f;
    static constexpr float kTop = 1.1f;
    static constexpr float kSpanY = 1.2f;

    ModulationCurve(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<int32_t>& paramIds);

    // "line-color", "arrow-color", "background-color" (node, then style).
    // Fewer than four parameters throw CException.
    static std::unique_ptr<ModulationCurve> Create(const xml_tools::Node* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared);

    // Value units to pixels and back, for the current size.
    juce::Point<int> ToPixel(float x, float y) const;
    juce::Point<float> ToValue(juce::Point<int> pixel) const;

    // ---- SmartComponent
    void PaintDrawables(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    // ---- IViewControlled
    void UpdateViewFromModel(int32_t paramId) override;

    int GetSelected() const { return selected; }
    // P0 to P3.
    const std::array<float, kParameterCount>& GetValues() const { return values; }

    juce::Colour lineColour{0x00000000u};
    juce::Colour arrowColour{0x00000000u};
    juce::Colour backgroundColour{0x00000000u};

private:
    bool IgnoresMouse() const { return IsDisabledForEvents() && !reactToMouseWhenDisabled; }
    void ReadValues();
    void Write(size_t position, float value);
    // The parameter positions of a point.
    std::vector<size_t> PositionsOf(int point) const;
    void MoveSelected(float x, float y);

    std::array<float, kParameterCount> values{};
    int selected = kNone;
    juce::Point<float> anchor;
    std::optional<juce::Point<float>> pressed;
};

} // namespace Vellmar::DuveZezorizIdo
