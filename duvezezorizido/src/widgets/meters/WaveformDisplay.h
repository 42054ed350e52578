#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// One cycle of a basic waveform ("waveformdisplay"), chosen by the parameter
// titled "WaveForm" (trunc(4 x value): sine, triangle, rising saw, falling
// saw, square) and shifted by "Phase" (cycles), drawn as a glowing line with
// a translucent fill below it over axis lines. Other titled parameters are
// bound and ignored. Never writes its parameters. Message thread.
class WaveformDisplay : public SmartComponent, public IViewControlled
{
public:
    enum WaveType : int
    {
        kSine = 0,
        kTriangle = 1,
        kRisingSaw = 2,
        kFallingSaw = 3,
        kSquare = 4,
    };

    // Throws std::runtime_error "The lists of param id and param name must
    // have the same size".
    WaveformDisplay(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<int32_t>& paramIds, const std::vector<std::string>& paramNames);

    // The titled parameter declarations, then "wave-color", "centered" and
    // "axis-color" of the node itself. Throws.
    static std::unique_ptr<WaveformDisplay> Create(const xml_tools::Node* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared);

    // The height the line thickness and glow are relative to.
    void UpdateAfterChildrenLoading() override;
    void PaintDrawables(juce::Graphics& g) override;
    // Throws std::out_of_range for an id that is not bound.
    void UpdateViewFromModel(int32_t paramId) override;

    // count values of one cycle from the phase; empty for a type without a
    // curve.
    static std::vector<float> Samples(int waveType, float phase, bool centered, int count);
    // The pixel row of a value, scaled by the largest magnitude (at least 1):
    // +1 lies 5 pixels above the bottom edge, -1 5 pixels below the top.
    static int RowOf(float value, float largestMagnitude, float height);

    std::map<int32_t, std::string> paramNames;
    float phase = 0.0f;
    int waveType = kSine;
    uint32_t axisColour = 0xFF000000u;
    uint32_t waveColour = 0xFF7F0000u;
    bool centered = true;
    int referenceHeight = 0;
};

} // namespace Vellmar::DuveZezorizIdo
