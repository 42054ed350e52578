#pragma once

#include "ombrelcommon/src/gui/effects/IFXScreen.h"

#include "basictools/math/mapping/RangedPotardMapping.h"

namespace Vellmar::DuveZezorizIdo::OmbrelCommon {

// A stereo pan as an arc over the centre of the bottom edge
// ("stereopanscreen"): its half opening runs from 0.9 degrees (value 0) to
// 90 degrees (value 1); the sector under it fades towards its centre.
// Vertical drags edit Control.
class StereoPanScreen : public IFXScreen
{
public:
    StereoPanScreen(const std::string& name, const std::vector<int32_t>& paramIds,
                    const std::vector<std::string>& titles, DeclarativeUI::IParameterControllerGenerator* generator);
    static const std::vector<std::string>& RoleNames();

    void UpdateViewFromModel(int32_t paramId) override;
    void ComputePadding(float width, float height) override;
    // Nothing while the arc has no point to step to (no value shown yet).
    void UpdateCurve() override;
    void DrawFill(FXPainter& painter) override;
    void DrawBackground(FXPainter& painter) override;
    int32_t GetVerticalDragParamIndex() const override { return 1; }

    float pan = 0.0f;
    float halfAngle = 0.0f;

private:
    bool panRead = false; // pan has been read from the View role once
};

// One period of a sine reduced in bit depth and held in steps of about
// scale x downsample pixels ("bitcrusherscreen"), over a band that densens
// away from the centre line. Horizontal drags edit DownSampleControl,
// vertical drags BitDepthControl.
class BitCrusherScreen : public IFXScreen
{
public:
    BitCrusherScreen(const std::string& name, const std::vector<int32_t>& paramIds,
                     const std::vector<std::string>& titles, DeclarativeUI::IParameterControllerGenerator* generator);
    static const std::vector<std::string>& RoleNames();

    // "default-bitdepth-mapping", "default-downsample-mapping" (bools),
    // "line-thickness", "pretty-alpha-amount", then padding presets 0.05 and
    // 0.1 under the base attributes.
    void InitScreenFromXML(const xml_tools::Node* node, DeclarativeUI::SShared& shared) override;
    void UpdateViewFromModel(int32_t paramId) override;
    void UpdateCurve() override;
    void DrawFill(FXPainter& painter) override;
    void DrawBackground(FXPainter& painter) override;
    int32_t GetHorizontalDragParamIndex() const override { return 3; }
    int32_t GetVerticalDragParamIndex() const override { return 1; }

    float bits = 10.0f;
    float downsample = 1.0f;
    float lineThickness = 3.0f;
    float fillAlpha = 0.3f;
    MappingTools::RangedPotardMapping bitDepthMapping;
    MappingTools::RangedPotardMapping downsampleMapping;
};

// The transfer curve of the selected distortion type at the current drive
// ("multidistscreen"), scaled to the frame's height. Vertical drags edit
// Control.
class MultiDistScreen : public IFXScreen
{
public:
    MultiDistScreen(const std::string& name, const std::vector<int32_t>& paramIds,
                    const std::vector<std::string>& titles, DeclarativeUI::IParameterControllerGenerator* generator);
    static const std::vector<std::string>& RoleNames();

    // "pretty-alpha-amount", then padding presets 0.05 and 0.1 under the base attributes.
    void InitScreenFromXML(const xml_tools::Node* node, DeclarativeUI::SShared& shared) override;
    void UpdateViewFromModel(int32_t paramId) override;
    void UpdateAfterChildrenLoading() override;
    void UpdateCurve() override;
    void DrawFill(FXPainter& painter) override;
    void DrawBackground(FXPainter& painter) override;
    int32_t GetVerticalDragParamIndex() const override { return 1; }

    // The shape of distortion type (0..15; any other: the hard clip) at x.
    static float Shape(int64_t type, float x);
    static float RippleShape(float a);

    int64_t distoType = 1;
    float drive = 0.0f;
    float gain = 1.0f;
    float fillAlpha = 0.3f;

private:
    // Reads the drive and, when it changed or on the first read, the gain; true then.
    bool ReadDrive();
    bool driveRead = false;
};

// A wave around the frame's horizontal centre line, its fill a gradient band
// up to it (the drive and wavefolder screens): derived screens build the
// curve's points and hand them to SetCentredCurve.
class CentredWaveScreen : public IFXScreen
{
public:
    using IFXScreen::IFXScreen;

    void DrawFill(FXPainter& painter) override;
    void DrawBackground(FXPainter& painter) override;

    float fillAlpha = 0.3f;

protected:
    // The curve, its fill closed along the centre line back to its start.
    void SetCentredCurve(const OpenGLHelpers::PointList& points, float thickness);
};

// The horizontal guide of the curve screens: one pixel across the widget at
// the frame's vertical centre.
void DrawHorizontalCentreLine(IFXScreen& screen, FXPainter& painter);
// The fill colour at alpha amount a at the top and bottom of the frame, 0 at its centre line.
void DrawGradientBand(IFXScreen& screen, FXPainter& painter, float amount);

} // namespace Vellmar::DuveZezorizIdo::OmbrelCommon
