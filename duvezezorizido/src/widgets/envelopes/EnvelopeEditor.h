#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/widgets/envelopes/FivePointDrag.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// A five-point envelope of fixed shape ("envelopeeditor"): a start level,
// three timed stages, a sustain plateau of fixed length 0.2 and a release
// stage, each point on two normalized parameters, by position: 0 the start
// level, 1-2, 3-4 and 5-6 the time and level of points 2 to 4, 7-8 the
// release time and end level, 9 an alternative release time shown instead of
// 7 while the release switch (10) is on. A press picks the nearest point
// within 0.1 value units and opens gestures on its parameters, a drag writes
// them (without notification), the release closes them. Drawn as a glowing
// line over a gradient fill, with a handle per point. Message thread.
class EnvelopeEditor : public SmartComponent, public IViewControlled
{
public:
    static constexpr size_t kParamCount = 11;
    static constexpr float kPlateau = 0.2f;
    static constexpr float kPickThreshold = 0.01f;

    struct Settings
    {
        juce::Colour lineColour{0x00000000u}; // "line-color"
        int precision = FivePointDrag::kDefaultPrecision;
        int finePrecision = FivePointDrag::kDefaultFinePrecision;
        bool y5Locked = false; // "y5-locked": a drag of point 5 keeps its level
    };

    // Throws CException when ids holds fewer than eleven positions; -1 marks
    // a position without parameter.
    EnvelopeEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<int32_t>& ids, const Settings& settings);

    static std::unique_ptr<EnvelopeEditor> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    // Pixels of a point in value units, and the value of a mouse position.
    static juce::Point<int> ValueToPixel(juce::Point<float> value, int width, int height);
    static juce::Point<float> PixelToValue(juce::Point<float> pixel, int width, int height);

    // Re-reads every point, whatever the id.
    void UpdateViewFromModel(int32_t paramId) override;
    void UpdateChildrenBounds() override;
    void PaintDrawables(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    // Point k (1..5) in value units: point 5 sits after the plateau.
    juce::Point<float> PointValue(int point) const;
    int GetSelectedPoint() const { return drag.selected; }
    int GetCurrentPrecision() const { return drag.currentPrecision; }
    const Settings& GetSettings() const { return settings; }
    const juce::Path& GetLinePath() const { return linePath; }

private:
    float ReadParam(size_t position) const;
    void WriteParam(size_t position, float value);
    // The parameters a point's gesture covers.
    std::vector<size_t> PointParams(int point) const;
    void RefreshPoints();
    void RebuildPaths();

    Settings settings;
    FivePointDrag drag;
    std::array<float, 5> levels{};
    std::array<float, 5> times{}; // times[1..4]
    int releaseSwitch = 0;
    std::array<float, 6> positions{}; // x0..x5
    int handleSize = 0;
    juce::Path linePath;
    juce::Path fillPath;
};

} // namespace Vellmar::DuveZezorizIdo
