#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The shape of one envelope generator ("adsrenvelope"): optional delay,
// attack, decay, a sustain plateau and release, each time stage bent by its
// exponential curve, drawn from the envelope's parameters and redrawn as they
// change. Parameters are bound by role title ("attack", "decay", "sustain",
// "release" required). This form draws the shape only: the draggable points,
// the curve handles, the running-envelope feedback and the status slot are
// not built here, so it never writes a parameter. Message thread.
class ADSREnvelope : public SmartComponent, public IViewControlledWithParamList
{
public:
    enum Role : size_t
    {
        kAttack,
        kDecay,
        kSustain,
        kRelease,
        kDelay,
        kAttackCurve,
        kDecayCurve,
        kReleaseCurve,
        kPeak,
        kInitialPeak,
        kReleaseLevel,
        kFeedbackCurrentPhase,
        kFeedbackPhasePosition,
        kEditedPoint,
        kAmplitudeStart,
        kFeedbackValue,
        kRoleCount
    };
    static const std::vector<std::string>& RoleNames();

    // Throws CException without one of the four required roles, or with both
    // "feedback_phase_position" and "feedback_value" bound.
    ADSREnvelope(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<int32_t>& paramIds, const std::vector<std::string>& titles);
    ~ADSREnvelope() override;

    // The "adsrenvelope" tag: the titled "param" entries and the settings
    // (node, then its predefined style). Throws CException.
    static std::unique_ptr<ADSREnvelope> Create(const xml_tools::Node* node, const std::string& name,
                                                DeclarativeUI::SShared& shared);

    struct Settings
    {
        float sustainSize = 1.0f;  // plateau width in time slots; 0 unless "sustain-style" is "line"
        bool usingRates = false;   // a larger time value gives a shorter stage
        bool linearTime = true;    // x linear in plain times (else in normalized values)
        bool fillBelow = true;
        bool prettyAlpha = false;  // the fill fades towards the bottom
        bool bipolar = false;      // levels around the middle of the height
        float lineThickness = 4.0f;
        float prettyAlphaAmount = 0.3f;
        float pointSize = 64.0f;   // before GUI scaling: the margin kept at the top
        float fakeDecayReleaseCurve = 0.0f;
        float fakeReleaseCurve = 0.0f;
        juce::Colour lineColour{0x0000A8FFu}; // "hl-color", drawn opaque
        juce::Colour gridColour{0x00FFFFFFu}; // a line at half height unless transparent
    };
    Settings settings;

    void UpdateViewFromModel(int32_t paramId) override;
    void UpdateAfterChildrenLoading() override;
    void resized() override;
    void PaintDrawables(juce::Graphics& g) override;

    // The five corners of the shape in pixels, y downwards: start, end of
    // the delay, peak, end of the decay (sustain level), end of the release.
    const std::array<juce::Point<float>, 5>& GetCorners() const { return corners; }
    // The stroked outline, sampled at every whole pixel of each bent stage.
    const juce::Path& GetShape() const { return shape; }
    // Pixels of a stage's curve between two corners: y0 + (y1 - y0) (e^(c t) - 1) / (e^c - 1).
    static float CurveY(float y0, float y1, float c, float t);

private:
    // Corners and outline from the parameters' current values and the size.
    void Layout();
    float Normalized(size_t role) const;
    float TimeWidth(size_t role, float slots, float available) const;
    float LevelHeight(size_t role, float fallback) const;
    float CurveOf(size_t role) const;

    std::array<juce::Point<float>, 5> corners{};
    juce::Path shape;
};

} // namespace Vellmar::DuveZezorizIdo
