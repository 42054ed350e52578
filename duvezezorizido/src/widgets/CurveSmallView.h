#pragma once

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// A read-only curve bound to a data parameter of n floats in -1 to 1, with
// optional "Remanence" (recent traces), "Quantization" (staircase steps),
// "Tracking" and "Active" parameters, each bound by its title. Holds a copy of
// the curve that derived editors write and send back through the curve's
// controller. Message thread.
//
// The binding of views to parameters is not part of this library yet: the
// controllers are handed over by BindParameter, and a controller that
// refreshes its views calls UpdateViewFromModel. The tracking highlight is
// not drawn yet.
class CurveSmallView : public SmartComponent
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

    CurveSmallView(const std::string& name, juce::Colour colour);
    ~CurveSmallView() override;

    // Binds the controller under its role title; another title is logged and dropped.
    void BindParameter(const std::string& title, int32_t paramId, std::unique_ptr<Controller> controller);
    Controller* GetController(Role role) const { return controllers[role].get(); }
    int32_t GetParamId(Role role) const { return paramIds[role]; }

    // Throws without a "Curve" parameter; fixes n, half and the remanence stride.
    void UpdateAfterChildrenLoading() override;
    // A bound parameter changed: reads the curve again, then refreshes.
    virtual void UpdateViewFromModel(int32_t paramId);
    void PaintDrawables(juce::Graphics& g) override;

    // The curve parameter holds exactly n floats (logged otherwise).
    bool IsCurveParamDataValid() const;
    void UpdateQuantization();
    void UpdateRemanence();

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

protected:
    // Copies the curve parameter's data into the curve when it is valid.
    void ReadCurve();
    // Writes the curve to the curve parameter (with or without refreshing the views).
    void SendCurve(bool notify);
    Controller* CurveController() const { return controllers[kCurve].get(); }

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

private:
    std::unique_ptr<Controller> controllers[kRoleCount];
    int32_t paramIds[kRoleCount] = {-1, -1, -1, -1, -1};
};

} // namespace Vellmar::DuveZezorizIdo
