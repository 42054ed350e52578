#pragma once

#include "duvezezorizido/src/DeclarativeUI/IMidiAssignmentLookup.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"
#include "duvezezorizido/src/widgets/sliders/SliderFeature.h"

#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The features of one feature set, in the order the composed slider
// consults them.
template <typename... Features>
struct FeatureSet
{
};

// What a composed slider's create function is built from.
struct SliderBuildContext
{
    const xml_tools::Node* node = nullptr;
    std::string name;
    IMidiAssignmentLookup* manager = nullptr; // not owned
    DeclarativeUI::SShared* shared = nullptr;         // not owned
};

// The ids a slider binds and their titles: the node's list with the main id
// (even -1) and an empty title put in front unless the list starts with it.
struct SliderParamIds
{
    std::vector<int32_t> ids;
    std::vector<std::string> titles; // parallel to the front of ids, as far as titled
};
SliderParamIds CollectSliderParamIds(const ParametersAttributes& attributes);

// Binds the created slider (parameter attributes, titles, MIDI learn) and
// runs the view's SetAttributes; the composed create does the rest.
void ConfigureComposedSlider(ISlider& slider, const ParametersAttributes& parameters, const SliderParamIds& ids,
                             const SliderBuildContext& context);

template <typename View, typename Set>
class SliderComposer;

// One view joined with the features of one feature set. The features are
// members, built with their defaults after the view; every hook of ISlider
// consults them in template order (see each override). Message thread.
template <typename View, typename... Features>
class SliderComposer<View, FeatureSet<Features...>> final : public View
{
    // A feature made concrete: it answers GetSlider with its slider.
    template <typename Feature>
    class Bound final : public Feature
    {
    public:
        ISlider& GetSlider() override { return *slider; }
        const ISlider& GetSlider() const override { return *slider; }
        ISlider* slider = nullptr;
    };

public:
    SliderComposer(const std::string& name, const ISliderAttribute& attributes,
                   DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds,
                   std::string typeXmlName)
        : View(name, attributes, generator, paramIds), typeName(std::move(typeXmlName))
    {
        ForEach([this](auto& feature) { feature.slider = this; });
    }

    // Reads the node's parameters and slider settings, builds the slider,
    // binds it, then the view's and each feature's SetAttributes and the
    // update for the first parameter. Throws CException.
    static std::unique_ptr<ISlider> Create(const SliderBuildContext& context, const std::string& typeXmlName)
    {
        DeclarativeUI::SShared& shared = *context.shared;
        const ParametersAttributes parameters(context.node, context.name, shared, "param");
        const SliderParamIds ids = CollectSliderParamIds(parameters);
        ISliderAttribute attributes;
        ISliderAttribute::ReadFromXml(context.node, shared, attributes);
        auto slider = std::make_unique<SliderComposer>(context.name, attributes, shared.parameterControllerGenerator,
                                                       ids.ids, typeXmlName);
        ConfigureComposedSlider(*slider, parameters, ids, context);
        slider->ForEach([&](auto& feature) { feature.SetAttributes(context.node, shared); });
        if (!ids.ids.empty())
            slider->UpdateViewFromModel(ids.ids.front());
        return slider;
    }

    template <typename Feature>
    Feature& GetFeature()
    {
        return std::get<Bound<Feature>>(features);
    }
    template <typename Feature>
    const Feature& GetFeature() const
    {
        return std::get<Bound<Feature>>(features);
    }

    std::string GetTypeName() const override { return typeName; }
    // The XML type name the feature set rows give this composition, set by
    // each creation through them (CreateComposed); empty before. Message thread.
    static std::string& ClassTypeName()
    {
        static std::string name;
        return name;
    }

    std::vector<const SliderFeature*> GetFeatures() const override
    {
        std::vector<const SliderFeature*> list;
        ForEach([&](const SliderFeature& feature) { list.push_back(&feature); });
        return list;
    }

    // The view's list under the composition's view name, the read-only type
    // name, then each feature's descriptors. Built once per class.
    const AttributesDescription& DescribeAttributes() const override
    {
        static const AttributesDescription description = [this] {
            AttributesDescription list = View::DescribeAttributes();
            list.className = this->GetViewName();
            // Read-only, and each instance's own; the default is the type
            // name the feature set rows give the class, whichever instance
            // is described first.
            static const std::string noType;
            list.Add("type", MakeAttributeEntry(
                                 kAttributeString, AttributeValue::Referencing(ClassTypeName()),
                                 [](const AttributesHolder& holder) {
                                     auto* composed = dynamic_cast<const SliderComposer*>(&holder);
                                     return AttributeValue::Referencing(composed ? composed->typeName : noType);
                                 },
                                 [](AttributesHolder&, const AttributeValue&) {}, kAttributeConstant));
            (Features::DescribeAttributes(
                 list,
                 FeatureAccess<Features>([](AttributesHolder& holder) -> Features* {
                     auto* composed = dynamic_cast<SliderComposer*>(&holder);
                     return composed ? &composed->template GetFeature<Features>() : nullptr;
                 }),
                 ConstFeatureAccess<Features>([](const AttributesHolder& holder) -> const Features* {
                     auto* composed = dynamic_cast<const SliderComposer*>(&holder);
                     return composed ? &composed->template GetFeature<Features>() : nullptr;
                 })),
             ...);
            return list;
        }();
        return description;
    }

    // Features first, in order; the view's hook when none consumes the
    // event, or alone when the view keeps the mouse to itself.
    bool HandleMouseEvent(int32_t kind, const juce::MouseEvent& e, int32_t& paramId) override
    {
        if (this->FeaturesHandleMouse()) {
            bool consumed = false;
            ForEachUntil([&](auto& feature) { return consumed = feature.HandleMouseEvent(kind, e, paramId); });
            if (consumed)
                return true;
        }
        return View::HandleMouseEvent(kind, e, paramId);
    }

    bool HandleWheel(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel, int32_t& paramId) override
    {
        bool consumed = false;
        ForEachUntil([&](auto& feature) { return consumed = feature.HandleWheel(e, wheel, paramId); });
        return consumed;
    }

    // The first answer that is not kNoSensitivityOverride (NaN counts as it).
    float GetSensitivityOverride(const juce::MouseEvent& e, int32_t paramId) override
    {
        float result = kNoSensitivityOverride;
        ForEachUntil([&](auto& feature) {
            const float own = feature.GetSensitivity(e, paramId);
            if (std::isnan(own) || own == kNoSensitivityOverride)
                return false;
            result = own;
            return true;
        });
        return result;
    }

    // The first answer whose value is not kNoDragValue (NaN counts as it),
    // returned whole, else start + delta.
    DragValue ComputeDragValue(float start, float delta, int32_t paramId) override
    {
        DragValue result;
        bool answered = false;
        ForEachUntil([&](auto& feature) {
            const DragValue own = feature.ComputeDragValue(start, delta, paramId);
            if (std::isnan(own.value) || own.value == kNoDragValue)
                return false;
            result = own;
            return answered = true;
        });
        return answered ? result : View::ComputeDragValue(start, delta, paramId);
    }

    // The last feature's anchor that is not kNoAnchorPoint, else the view's.
    juce::Point<int> GetAnchorPoint() const override
    {
        juce::Point<int> anchor = View::GetAnchorPoint();
        bool found = false;
        ForEach([&](const auto& feature) {
            const juce::Point<int> own = feature.GetAnchorPoint();
            if (own != kNoAnchorPoint) {
                anchor = own;
                found = true;
            }
        });
        return found ? anchor : View::GetAnchorPoint();
    }

    // Every point when "alpha-hit-test" is off, else the view's test and
    // every feature's, each asked whatever the earlier answers.
    bool hitTest(int x, int y) override
    {
        if (this->noAlphaHitTest)
            return true;
        bool all = View::hitTest(x, y);
        ForEach([&](auto& feature) { all = feature.hitTest(x, y) && all; });
        return all;
    }

    // The view (unless a feature took over the drawing), then each feature.
    void PaintDrawables(juce::Graphics& g) override
    {
        if (this->viewPaintMode != 1)
            View::PaintDrawables(g);
        ForEach([&](auto& feature) { feature.Paint(g); });
    }

    // The slider's lines, each feature's, then the first line of the active
    // parameter marked.
    void GetTooltipLines(std::vector<ParamTooltipInfo>& lines) override
    {
        View::GetTooltipLines(lines);
        ForEach([&](auto& feature) { feature.AddTooltipLines(lines); });
        if (this->activeParamId == -1)
            return;
        for (ParamTooltipInfo& line : lines)
            if (line.paramId == this->activeParamId) {
                line.flags |= kTooltipLineActive;
                return;
            }
    }

    // The slider's update, then each feature's OnParamChanged.
    void UpdateViewFromModel(int32_t paramId) override
    {
        View::UpdateViewFromModel(paramId);
        ForEach([&](auto& feature) { feature.OnParamChanged(paramId); });
    }

private:
    template <typename Operation>
    void ForEach(Operation&& operation)
    {
        std::apply([&](auto&... feature) { (operation(feature), ...); }, features);
    }
    template <typename Operation>
    void ForEach(Operation&& operation) const
    {
        std::apply([&](const auto&... feature) { (operation(feature), ...); }, features);
    }
    // Stops at the first feature for which the operation answers true.
    template <typename Operation>
    void ForEachUntil(Operation&& operation)
    {
        std::apply([&](auto&... feature) { (operation(feature) || ...); }, features);
    }

    std::tuple<Bound<Features>...> features;
    std::string typeName;
};

} // namespace Vellmar::DuveZezorizIdo
