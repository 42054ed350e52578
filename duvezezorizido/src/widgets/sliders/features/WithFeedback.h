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
    // The entries with their reading steps; SetAttributes runs the steps.
    static void DescribeAttributes(AttributesDescription& list, const FeatureAccess<WithFeedback>& access,
                                   const ConstFeatureAccess<WithFeedback>& constAccess);
    // The feedback's entries and steps, for a feature that is a feedback.
    static void DescribeFeedbackAttributes(AttributesDescription& list, const FieldAccess<WithFeedback>& fields);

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
    // The window within a data parameter's bytes; fills the sizes left at 0.
    void CheckFeedbackData();
    void RegisterFeedbackSlots();
    void DrawValue(juce::Graphics& g, float x, float origin);
    void OnFeedbackChanged();
    void OnAssignedChanged();
};

} // namespace Vellmar::DuveZezorizIdo
