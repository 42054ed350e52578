#pragma once

#include "duvezezorizido/src/widgets/sliders/SliderFeature.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureDescriptors.h"
#include "duvezezorizido/src/widgets/sliders/features/FeedbackSamples.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// Shows a value coming back from the engine over the slider: the parameter
// titled "feedback" (a normalized value, or a data parameter whose bytes hold
// float or byte samples) as a marker or a span, or, with a history, as the
// fading range of its recent samples with their smoothed mean. A parameter
// titled "assigned" switches the display (and optionally the slider) on and
// off.
class WithFeedback : public SliderFeature
{
public:
    static void DescribeAttributes(AttributesDescription& list, const FeatureAccess<WithFeedback>& access,
                                   const ConstFeatureAccess<WithFeedback>& constAccess)
    {
        AddFeedbackAttributes(list, FieldAccess<WithFeedback>(access, constAccess));
    }
    template <typename Object>
    static void AddFeedbackAttributes(AttributesDescription& list, const FieldAccess<Object>& fields)
    {
        AddBoolAttribute(list, "feedback-hide-main-param", false, fields, &WithFeedback::hideMainParam);
        AddColourAttribute(list, "feedback-color", juce::Colour(0xFFFF0000u), fields, &WithFeedback::colour);
        AddBoolAttribute(list, "feedback-reverse", false, fields, &WithFeedback::reverse);
        AddBoolAttribute(list, "feedback-display-span", false, fields, &WithFeedback::displaySpan);
        AddUnsignedAttribute(list, "feedback-history-size", uint64_t{0}, fields, &WithFeedback::historySize);
        AddUnsignedAttribute(list, "feedback-smooth-window", uint32_t{0}, fields, &WithFeedback::smoothWindow);
        AddEnumAttribute(list, "feedback-data-type", FeedbackDataType::Float, fields, &WithFeedback::dataType,
                         &WithFeedback::ParseFeedbackDataType);
        AddUnsignedAttribute(list, "feedback-data-offset", uint64_t{0}, fields, &WithFeedback::baseDataOffset);
        AddUnsignedAttribute(list, "feedback-data-size", uint64_t{0}, fields, &WithFeedback::dataSize);
        AddBoolAttribute(list, "feedback-over-modulation", false, fields, &WithFeedback::overModulation);
        AddBoolAttribute(list, "use-assign-param-as-data", false, fields, &WithFeedback::useAssignParamAsData);
        AddBoolAttribute(list, "hide-slider-if-not-assigned", false, fields, &WithFeedback::hideSliderIfNotAssigned);
    }

    // Throws "<name>: feedback-data-type unknown: <text>", "<name>:
    // feedback-data-size must be a multiple of 4 for float data-type. Got <n>
    // bytes." and "<name>: bad data size. Param has size ...".
    void SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared);
    void Paint(juce::Graphics& g);
    void OnParamChanged(int32_t paramId);
    void SetFeedbackVisible(bool visible);

    // "float" or "byte"; throws for any other text.
    static FeedbackDataType ParseFeedbackDataType(const std::string& text, const std::string& componentName);

    // The samples of the feedback data parameter's window (none for a plain
    // parameter or bad data).
    std::vector<float> ReadDataWindow();
    int32_t FeedbackParamId();
    void ClearHistory();

    bool reverse = false;
    bool hideMainParam = false;
    uint32_t smoothWindow = 0;
    bool overModulation = false;
    FeedbackDataType dataType = FeedbackDataType::Float;
    uint64_t baseDataOffset = 0;
    uint64_t dataOffset = 0;
    uint64_t dataSize = 0;
    uint64_t historySize = 0;
    juce::Colour colour{0xFFFF0000u};
    bool hideSliderIfNotAssigned = false;
    bool visible = true;
    bool displaySpan = false;
    bool smoothSpan = false;
    int32_t feedbackIndex = -1;
    int32_t assignedIndex = -1;
    SliderRegion current{-1.0f, -1.0f, -1.0f, 0.0f, 0.0f};
    std::vector<float> history;
    bool useAssignParamAsData = false;
    uint64_t assignedByteIndex = 0;

private:
    void DrawValue(juce::Graphics& g, float x, float origin);
    void OnFeedbackChanged();
    void OnAssignedChanged();
};

} // namespace Vellmar::DuveZezorizIdo
