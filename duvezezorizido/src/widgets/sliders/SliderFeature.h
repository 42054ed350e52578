#pragma once

#include "duvezezorizido/src/DeclarativeUI/AttributesDescription.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

// Finds a feature inside the slider an attribute descriptor is applied to
// (null when the holder is not a slider with that feature).
template <typename Feature>
using FeatureAccess = std::function<Feature*(AttributesHolder&)>;
template <typename Feature>
using ConstFeatureAccess = std::function<const Feature*(const AttributesHolder&)>;

// The base of the slider features (the With... mixins). A feature is a
// member of its composed slider (SliderComposer) and reaches the slider only
// through GetSlider, which the composed class provides: a feature must not
// call it from its constructor (features are built with their defaults and
// configured in SetAttributes).
//
// The operations below the virtual ones are the optional hooks: the
// composed class calls them by name on the concrete feature, in the order
// the feature set lists the features. A feature declares the ones it needs
// with exactly these signatures (hiding the neutral defaults here); the
// others answer "no opinion". Message thread.
class SliderFeature
{
public:
    SliderFeature() = default;
    SliderFeature(const SliderFeature&) = delete;
    SliderFeature& operator=(const SliderFeature&) = delete;
    virtual ~SliderFeature() = default;

    virtual ISlider& GetSlider() = 0;
    virtual const ISlider& GetSlider() const = 0;
    // kNoAnchorPoint: none.
    virtual juce::Point<int> GetAnchorPoint() const { return kNoAnchorPoint; }

    // ---- Optional hooks (non-virtual, see above) ----
    // Adds the feature's attribute descriptors; access finds the feature in
    // the slider the descriptor is applied to.
    template <typename Feature>
    static void DescribeAttributes(AttributesDescription& /*list*/, const FeatureAccess<Feature>& /*access*/,
                                   const ConstFeatureAccess<Feature>& /*constAccess*/)
    {
    }
    // Reads the feature's XML attributes (after the view's).
    void SetAttributes(const xml_tools::Node* /*node*/, DeclarativeUI::SShared& /*shared*/) {}
    // Draws over (or, with viewPaintMode 1, instead of) the view.
    void Paint(juce::Graphics& /*g*/) {}
    // False excludes the point (component coordinates).
    bool hitTest(int /*x*/, int /*y*/) { return true; }
    // True consumes the event (SliderMouseEventKind); may redirect it to
    // another bound parameter by writing paramId.
    bool HandleMouseEvent(int32_t /*kind*/, const juce::MouseEvent& /*e*/, int32_t& /*paramId*/) { return false; }
    bool HandleWheel(const juce::MouseEvent& /*e*/, const juce::MouseWheelDetails& /*wheel*/, int32_t& /*paramId*/)
    {
        return false;
    }
    // kNoSensitivityOverride, kNoSensitivityOverrideInverted, or the
    // sensitivity to use (normalized units per pixel).
    float GetSensitivity(const juce::MouseEvent& /*e*/, int32_t /*paramId*/) { return kNoSensitivityOverride; }
    // value kNoDragValue: no opinion.
    DragValue ComputeDragValue(float /*start*/, float /*delta*/, int32_t /*paramId*/) { return {}; }
    // Appends or edits tooltip lines (after the slider's own).
    void AddTooltipLines(std::vector<ParamTooltipInfo>& /*lines*/) {}
    // A bound parameter changed (after the slider's own update).
    void OnParamChanged(int32_t /*paramId*/) {}
};

// The feature of the plain feature set: does nothing.
class WithNoFeature : public SliderFeature
{
};

} // namespace Vellmar::DuveZezorizIdo
