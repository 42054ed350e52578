#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/graphics/OpenGLHelpers.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// N band levels (N >= 4, "nb-bands") as one closed smooth curve around the
// centre ("circular-bands-view"): band j owns the direction (2 pi / N) j +
// pi / N and the curve's distance from the centre in it grows with the value
// of the parameter titled "Band<j>". The inside is filled with a radial
// gradient whose strength follows the eased mean level. Drawn by the OpenGL
// pass; a parameter change or a resize marks the geometry dirty and the next
// drawing rebuilds it. Message thread, except RenderOwnOpenGL (render thread,
// message manager locked).
class CircularBandsViewer : public SmartComponent, public IViewControlledWithParamList
{
public:
    // The gradient disc drawn inside the curve: 40 segments from angle 0 to
    // 2 pi, the rim (radius) in rimColour, the centre in centreColour.
    struct BandFill
    {
        juce::Point<float> centre;
        float radius = 0.0f;
        uint32_t rimColour = 0;
        uint32_t centreColour = 0;
        int segments = 40;
        float fromAngle = 0.0f;
        float toAngle = 6.2831855f;
    };

    CircularBandsViewer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                        const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles,
                        size_t bandCount, uint32_t curveColour);

    // Above it "nb-bands" is refused: each band has its parameter entry.
    static constexpr float kMaxBands = 4096.0f;

    // "nb-bands" (node then style; below 4 throws CException "<name>: You
    // must have at least 4 bands", above kMaxBands the readers' "too big")
    // and the node's own "curve-color" (default FFFF0000).
    static std::unique_ptr<CircularBandsViewer> Create(const xml_tools::Node* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared);

    // ---- SmartComponent
    // Nothing without a scale context.
    void RenderOwnOpenGL() override;
    // Marks the geometry dirty; the base layout is not run.
    void UpdateChildrenBounds() override;

    // ---- IViewControlled
    void UpdateViewFromModel(int32_t paramId) override;

    // Band j's normalized value; 0 for a band without parameter.
    float BandValue(size_t band);
    // The curve through the band points (20 N + 1 points, y up), its strip
    // (width 2 x GUI scale) and the level, (mean - 1)^3 + 1; clears dirty.
    void RebuildCurve();
    // What the paint fills inside the curve for an eased level.
    BandFill FillFor(float easedLevel) const;

    // 0 at or below 0, 255 at or above 1, else round(255 x), ties to even.
    static uint8_t AlphaByte(float amount);
    static float EaseInOutCubic(float x);

    const size_t bandCount;
    const std::vector<float> bandAngles; // radians
    const uint32_t curveColour;
    bool dirty = false;
    float level = 0.0f;
    OpenGLHelpers::PointList curvePoints;
    OpenGLHelpers::FloatList curveStrip;

private:
    static std::vector<std::string> BandNames(size_t count);
    static std::vector<float> BandAngles(size_t count);
};

} // namespace Vellmar::DuveZezorizIdo
