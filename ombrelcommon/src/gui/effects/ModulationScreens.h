#pragma once

#include "ombrelcommon/src/gui/effects/CurveScreens.h"
#include "ombrelcommon/src/gui/effects/IFXScreen.h"

namespace Vellmar::DuveZezorizIdo::OmbrelCommon {

// A sine driven into hard clipping ("drivescreen"): a clean sine at drive 0,
// one of double amplitude clipped at the frame at drive 1. Vertical drags
// edit Control.
class DriveScreen : public CentredWaveScreen
{
public:
    DriveScreen(const std::string& name, const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles,
                DeclarativeUI::IParameterControllerGenerator* generator);
    static const std::vector<std::string>& RoleNames();

    // "line-thickness", "pretty-alpha-amount", padding presets 0.05 and 0.1.
    void InitScreenFromXML(const xml_tools::Node* node, DeclarativeUI::SShared& shared) override;
    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(int32_t paramId) override;
    void UpdateCurve() override;
    int32_t GetVerticalDragParamIndex() const override { return 1; }

    float drive = 0.0f;
    float lineThickness = 3.0f;
};

// A dry sine and its wet copy 0.3 x width to its right, with ten ghost copies
// around the wet one spread by the depth and more opaque outwards with the
// rate ("ensemblechorusscreen"). The sine itself is rebuilt only on a resize.
// Horizontal drags edit the synced rate while sync is on, else the free
// rate; vertical drags edit DepthControl.
class EnsembleChorusScreen : public IFXScreen
{
public:
    EnsembleChorusScreen(const std::string& name, const std::vector<int32_t>& paramIds,
                         const std::vector<std::string>& titles,
                         DeclarativeUI::IParameterControllerGenerator* generator);
    static const std::vector<std::string>& RoleNames();

    // "depth-color".
    void InitScreenFromXML(const xml_tools::Node* node, DeclarativeUI::SShared& shared) override;
    void ComputePadding(float width, float height) override;
    void UpdateViewFromModel(int32_t paramId) override;
    void UpdateCurve() override;
    // The centre line, then the fill moved under the wet copy.
    void DrawBackground(FXPainter& painter) override;
    void DrawFill(FXPainter& painter) override;
    void DrawCurve(FXPainter& painter) override;
    int32_t GetHorizontalDragParamIndex() const override { return sync ? 3 : 2; }
    int32_t GetVerticalDragParamIndex() const override { return 6; }

    // Alpha byte of ghost k (1 .. ghostCount / 2).
    uint8_t GhostAlpha(int k) const;

    float rate = 0.0f;
    float depth = 0.0f;
    bool sync = false;
    float waveLength = 0.0f;
    bool curveDirty = false;
    int32_t ghostCount = 10;
    uint32_t depthColour = 0xFFFFFFFFu;

private:
    bool fillMoved = false;
};

// A compressor's static transfer curve over the input level
// ("compressorscreen"): the identity up to the threshold, then the ratio's
// slope, lifted by half the full-scale reduction with make-up on.
// Horizontal drags edit ThresholdControl, vertical drags RatioControl.
class CompressorScreen : public IFXScreen
{
public:
    CompressorScreen(const std::string& name, const std::vector<int32_t>& paramIds,
                     const std::vector<std::string>& titles, DeclarativeUI::IParameterControllerGenerator* generator);
    static const std::vector<std::string>& RoleNames();

    // "pretty-alpha-amount", padding presets 0.13 and 0.1.
    void InitScreenFromXML(const xml_tools::Node* node, DeclarativeUI::SShared& shared) override;
    // The ratio through RatioControl's mapping; without one it keeps its value.
    void UpdateViewFromModel(int32_t paramId) override;
    void UpdateCurve() override;
    void DrawFill(FXPainter& painter) override;
    int32_t GetHorizontalDragParamIndex() const override { return 1; }
    int32_t GetVerticalDragParamIndex() const override { return 3; }

    float threshold = 0.0f;
    float ratio = 1.0f;
    bool makeUp = false;
    float fillAlpha = 0.3f;
};

} // namespace Vellmar::DuveZezorizIdo::OmbrelCommon
