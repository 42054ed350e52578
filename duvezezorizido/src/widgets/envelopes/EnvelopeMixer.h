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

// Five points of a unit square shown as a diamond ("envelopemixer"): the
// square turned by 45 degrees, joined by four segments that slots highlight,
// each point drawn with an image. Point k (1..5) is on parameters 2k - 2 and
// 2k - 1 (X and Y, all ten required); with "compute-coeff" a drag also
// writes the dragged point's four bilinear corner weights to parameters
// 10..13 (they sum to 1). Picking and dragging as FivePointDrag, within
// 0.114 value units. Message thread.
class EnvelopeMixer : public SmartComponent, public IViewControlled
{
public:
    static constexpr size_t kPointParamCount = 10;
    static constexpr size_t kWeightParamCount = 4;
    static constexpr float kPickThreshold = 0.013f;
    static constexpr int kImageCount = 10;

    struct Settings
    {
        juce::Colour lineColour{0x00000000u};      // "line-color"
        juce::Colour highlightColour{0x00000000u}; // "hl-line-color"
        int precision = FivePointDrag::kDefaultPrecision;
        int finePrecision = FivePointDrag::kDefaultFinePrecision;
        bool computeCoefficients = false; // "compute-coeff"
    };

    // Throws CException "EnvelopeMixer::Create : unable to find parameter
    // attached to <X0..Y4>" for the first point position without parameter,
    // and when compute-coeff has fewer than fourteen positions.
    EnvelopeMixer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                  const std::vector<int32_t>& ids, const Settings& settings);

    // The images "img-path0" .. "img-path9" come from "img-path" followed by
    // "0Off.png", "0On.png", ... "4On.png"; one that cannot be found throws.
    static std::unique_ptr<EnvelopeMixer> Create(const xml_tools::Node* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    // Pixels of a square point on the diamond, and the square point of a
    // mouse position.
    static juce::Point<int> ValueToPixel(juce::Point<float> value, int width, int height);
    static juce::Point<float> PixelToValue(juce::Point<float> pixel, int width, int height);

    void UpdateViewFromModel(int32_t paramId) override;
    void UpdateAfterChildrenLoading() override;
    void PaintDrawables(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    // "segment-<n>-hl" and "segment-<n>-no-hl" (n = 1..4), then the
    // component's and the binding's.
    bool CreateSlot(const std::string& name) override;

    // Point k (1..5).
    juce::Point<float> PointValue(int point) const { return points[static_cast<size_t>(point - 1)]; }
    int GetSelectedPoint() const { return drag.selected; }
    int GetCurrentPrecision() const { return drag.currentPrecision; }
    bool IsSegmentHighlighted(int segment) const { return highlights[static_cast<size_t>(segment - 1)]; }

private:
    void RefreshPoints();
    void WriteParam(size_t position, float value);
    void SetGesture(int point, bool begin);

    Settings settings;
    FivePointDrag drag;
    std::array<juce::Point<float>, 5> points{};
    std::array<bool, 4> highlights{};
    float imageWidthRatio = 0.0f;
    float imageHeightRatio = 0.0f;
    // Re-entry guard of CreateSlot through the component base.
    bool creatingSlot = false;
};

} // namespace Vellmar::DuveZezorizIdo
