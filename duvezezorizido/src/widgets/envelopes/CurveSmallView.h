#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// A read-only curve bound to a data parameter of n floats in -1 to 1, with
// optional "Remanence" (recent traces), "Quantization" (staircase steps),
// "Tracking" (a play position, lit as it sweeps the curve) and "Active"
// parameters, each bound by its title. Holds a copy of the curve that
// derived editors write and send back through the curve's controller.
// Message thread.
class CurveSmallView : public SmartComponent, public IViewControlled
{
public:
    using Controller = DeclarativeUI::IParameterController;
    enum Role
    {
        kCurve,
        kRemanence,
        kTracking,
        kQuantization,
        kActive,
        kRoleCount
    };

    static constexpr int kFullyFaded = 100;

    // Binds the titled ids through the generator (when given); a title
    // outside the five roles is logged and its entry ignored.
    CurveSmallView(const std::string& name, juce::Colour colour,
                   DeclarativeUI::IParameterControllerGenerator* generator = nullptr,
                   const std::vector<int32_t>& paramIds = {}, const std::vector<std::string>& titles = {});
    ~CurveSmallView() override;

    // The "curve-small-view" tag: the titled "param" entries and "color"
    // (node, then its predefined style). Throws CException.
    static std::unique_ptr<CurveSmallView> Create(const xml_tools::Node* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);
    // The shared widget attributes and the class's own, built on first use.
    const AttributesDescription& DescribeAttributes() const override;

    // Binds the controller under its role title; another title is logged and dropped.
    void BindParameter(const std::string& title, int32_t paramId, std::unique_ptr<Controller> controller);
    Controller* GetController(Role role) const;
    int32_t GetParamId(Role role) const { return paramIds[role]; }

    // Throws without a "Curve" parameter; fixes n, half and the remanence stride.
    void UpdateAfterChildrenLoading() override;
    // A bound parameter changed: reads the curve again, then rebuilds the
    // staircase, the paths, the remanence and the tracking highlight.
    void UpdateViewFromModel(int32_t paramId) override;
    void PaintDrawables(juce::Graphics& g) override;

    // The curve parameter holds exactly n floats (logged otherwise).
    bool IsCurveParamDataValid() const;
    void UpdateQuantization();
    void UpdateRemanence();
    // Ages every point, then marks the points the play position swept.
    void UpdateTrackingAges();
    // The "Active" state, the ages and the gradient that lights the curve.
    void UpdateTracking();

    int GetSampleCount() const { return sampleCount; }
    float GetHalf() const { return half; }
    // The curve sample drawn at index k (the staircase of the quantisation).
    int QuantizedIndex(int k) const;
    // Pixel row of a value: min(H, max(0, trunc((1 - v) H / 2))).
    float RowOf(float value) const;
    const std::vector<float>& GetCurve() const { return curve; }
    juce::Colour GetCurveColour() const { return curveColour; }
    juce::Colour GetLightColour() const { return lightColour; }
    const std::vector<juce::Path>& GetRemanencePaths() const { return remanencePaths; }
    const juce::Path& GetCurvePath() const { return curvePath; }
    const juce::Path& GetHeadDotsPath() const { return headDotsPath; }
    const std::vector<int>& GetTrackingAges() const { return trackingAges; }
    int GetTrackingPosition() const { return trackingPosition; }
    int GetTrackingDirection() const { return trackingDirection; }
    bool IsTrackingActive() const { return trackingActive; }
    const juce::ColourGradient& GetTrackingGradient() const { return trackingGradient; }
    // 0 when fully faded (age 100), 255 when just swept.
    static int AlphaOfAge(int age);

protected:
    // Copies the curve parameter's data into the curve when it is valid.
    void ReadCurve();
    // Writes the curve to the curve parameter (with or without refreshing the views).
    void SendCurve(bool notify);
    Controller* CurveController() const { return GetController(kCurve); }
    // The point a remanence sample names, held inside the curve; none for a
    // sample that is not a number.
    std::optional<int> PointOf(float sample) const;

    std::vector<float> curve;
    int sampleCount = 0;
    float half = 0.0f;
    float quantizationSpan = 1.0f;
    int quantizationGroup = 1;
    int remanenceStride = 0;
    int loadedHeight = 0;
    bool loaded = false;
    juce::Colour curveColour;
    juce::Colour lightColour;
    juce::Path curvePath;
    std::vector<juce::Path> remanencePaths;
    juce::Path headDotsPath;
    juce::ColourGradient trackingGradient;
    std::vector<int> trackingAges;
    int trackingPosition = 0;
    int trackingDirection = 0;
    bool trackingActive = true;

private:
    void AssignRole(const std::string& title, int32_t paramId, size_t entryIndex);
    void AddStop(int index, int age);

    // The entry index of each role's controller; -1 when unbound.
    int roleEntries[kRoleCount] = {-1, -1, -1, -1, -1};
    int32_t paramIds[kRoleCount] = {-1, -1, -1, -1, -1};
};

} // namespace Vellmar::DuveZezorizIdo
