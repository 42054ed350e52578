#include "duvezezorizido/src/widgets/sliders/features/WithFeedback.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureSupport.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace Vellmar::DuveZezorizIdo {

namespace {
constexpr const char* kSource = "duvezezorizido/src/widgets/sliders/features/WithFeedback";
const juce::Colour kDefaultFeedbackColour{0xFFFF0000u}; // opaque red

SliderRegion ToRegion(const FeedbackRange& range)
{
    return {range.start, range.end, range.value, range.alphaAtStart, range.alphaAtEnd};
}

bool SameRegion(const SliderRegion& a, const SliderRegion& b)
{
    return a.start == b.start && a.end == b.end && a.value == b.value && a.alphaStart == b.alphaStart
           && a.alphaEnd == b.alphaEnd;
}
} // namespace

FeedbackDataType WithFeedback::ParseFeedbackDataType(const std::string& text, const std::string& componentName)
{
    if (text == "float")
        return FeedbackDataType::Float;
    if (text == "byte")
        return FeedbackDataType::Byte;
    throw CException(componentName + ": feedback-data-type unknown: " + text, kSource, __LINE__);
}

void WithFeedback::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* styleNode = shared.GetStyleNode(node);
    ISlider& slider = GetSlider();
    const std::string name = slider.GetComponentName();
    const auto& constants = shared.numericConstants;

    colour = AColour::ReadColourAttributeOrDefault("feedback-color", node, styleNode, colour, shared);
    overModulation = GetNodeAttributeAsBool("feedback-over-modulation", node, styleNode, overModulation, constants);
    reverse = GetNodeAttributeAsBool("feedback-reverse", node, styleNode, reverse, constants);
    hideMainParam = GetNodeAttributeAsBool("feedback-hide-main-param", node, styleNode, hideMainParam, constants);
    displaySpan = GetNodeAttributeAsBool("feedback-display-span", node, styleNode, displaySpan, constants);
    smoothSpan = GetNodeAttributeAsBool("feedback-smooth-span", node, styleNode, smoothSpan, constants);

    feedbackIndex = slider.GetParamIndexByTitle("feedback");
    assignedIndex = slider.GetParamIndexByTitle("assigned");

    smoothWindow = XMLUtils::GetAttributeWithMax<uint32_t>("feedback-smooth-window", node, styleNode, smoothWindow,
                                                           constants, std::numeric_limits<uint32_t>::max());
    dataType = ParseFeedbackDataType(
        shared.GetAttributeWithConstants("feedback-data-type", node, styleNode, "float"), name);
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    baseDataOffset =
        XMLUtils::GetAttributeWithMax<uint64_t>("feedback-data-offset", node, styleNode, baseDataOffset, constants, kMax);
    dataOffset = baseDataOffset;
    dataSize = XMLUtils::GetAttributeWithMax<uint64_t>("feedback-data-size", node, styleNode, dataSize, constants, kMax);
    useAssignParamAsData =
        GetNodeAttributeAsBool("use-assign-param-as-data", node, styleNode, useAssignParamAsData, constants);
    hideSliderIfNotAssigned =
        GetNodeAttributeAsBool("hide-slider-if-not-assigned", node, styleNode, hideSliderIfNotAssigned, constants);

    if (dataType == FeedbackDataType::Float && dataSize % 4 != 0)
        throw CException(name + ": feedback-data-size must be a multiple of 4 for float data-type. Got "
                             + std::to_string(dataSize) + " bytes.",
                         kSource, __LINE__);

    historySize =
        XMLUtils::GetAttributeWithMax<uint64_t>("feedback-history-size", node, styleNode, historySize, constants, kMax);

    if (feedbackIndex >= 0) {
        DeclarativeUI::IParameterController& feedback = slider.GetParameterController(FeedbackParamId());
        if (feedback.IsDataParameter()) {
            size_t length = 0;
            if (!feedback.GetData(length))
                length = 0;
            const uint64_t n = length;
            // Compared without forming offset + size, which may overflow.
            if (dataOffset > n || dataSize > n - dataOffset)
                throw CException(name + ": bad data size. Param has size " + std::to_string(n)
                                     + ", feedback-data-offset is " + std::to_string(dataOffset)
                                     + ", feedback-data-size is " + std::to_string(dataSize) + "(total: "
                                     + std::to_string(dataSize + dataOffset) + ").",
                                 kSource, __LINE__);
            if (historySize == 0)
                historySize = n - dataOffset;
            if (dataSize == 0)
                dataSize = n - dataOffset;
        }
    }

    current = {-1.0f, -1.0f, -1.0f, current.alphaStart, current.alphaEnd};

    slider.RegisterSlot<void(int)>("ShowHideFeedback", std::function<void(int)>([this](int n) {
                                       SetFeedbackVisible(n > 0);
                                       GetSlider().repaint();
                                   }));
    slider.RegisterSlot<void(int)>("HideShowFeedback", std::function<void(int)>([this](int n) {
                                       SetFeedbackVisible(n <= 0);
                                       GetSlider().repaint();
                                   }));
    slider.RegisterSlot<void(const std::string&)>(
        "SetFeedbackColor", std::function<void(const std::string&)>([this](const std::string& text) {
            // Text that is no colour gives the default colour, not an invisible one.
            const juce::Colour parsed = AColour::ParseHexColour(text).value_or(kDefaultFeedbackColour);
            if (parsed == colour)
                return;
            colour = parsed;
            GetSlider().repaint();
        }));
}

int32_t WithFeedback::FeedbackParamId()
{
    return feedbackIndex < 0 ? -1 : GetSlider().GetParamIdFromIdx(feedbackIndex);
}

void WithFeedback::ClearHistory()
{
    history.clear();
    current.start = -1.0f;
    current.end = -1.0f;
    current.value = -1.0f;
}

std::vector<float> WithFeedback::ReadDataWindow()
{
    if (feedbackIndex < 0)
        return {};
    DeclarativeUI::IParameterController& feedback = GetSlider().GetParameterController(FeedbackParamId());
    if (!feedback.IsDataParameter())
        return {};
    size_t length = 0;
    const char* data = feedback.GetData(length);
    return FeedbackSamples::ReadWindow(data, length, dataOffset, dataSize, dataType);
}

void WithFeedback::SetFeedbackVisible(bool show)
{
    if (show == visible)
        return;
    visible = show;
    if (!show && historySize > 0)
        ClearHistory();
    ISlider& slider = GetSlider();
    if (hideMainParam)
        slider.viewPaintMode = show ? 2 : 0;
    slider.repaint();
}

void WithFeedback::OnParamChanged(int32_t paramId)
{
    if (feedbackIndex >= 0 && paramId == FeedbackParamId())
        OnFeedbackChanged();
    else if (assignedIndex >= 0 && paramId == GetSlider().GetParamIdFromIdx(assignedIndex))
        OnAssignedChanged();
}

void WithFeedback::OnFeedbackChanged()
{
    ISlider& slider = GetSlider();
    const int32_t id = FeedbackParamId();
    if (historySize == 0) {
        float x = FeatureSupport::ValueAfterReverse(slider, id);
        if (reverse)
            x = 1.0f - x;
        if (x != current.value) {
            slider.RepaintValueArea(current.value, x);
            current.value = x;
        }
        return;
    }
    if (!visible)
        return;
    if (slider.GetParameterController(id).IsDataParameter())
        FeedbackSamples::Append(history, ReadDataWindow(), historySize);
    else
        FeedbackSamples::Push(history, FeatureSupport::ValueAfterReverse(slider, id), historySize);
    // Nothing read yet (a window the data does not hold): no statistics to show.
    if (history.empty())
        return;
    const SliderRegion next = ToRegion(FeedbackSamples::ComputeRange(history, historySize, smoothWindow, reverse));
    if (SameRegion(next, current))
        return;
    const SliderRegion old = current;
    current = next;
    slider.RepaintValueSpanArea(old, next);
}

void WithFeedback::OnAssignedChanged()
{
    ISlider& slider = GetSlider();
    const int32_t id = slider.GetParamIdFromIdx(assignedIndex);
    DeclarativeUI::IParameterController& controller = slider.GetParameterController(id);
    bool assigned = false;
    if (useAssignParamAsData) {
        // A byte index past the data (or no data) counts as not assigned.
        size_t length = 0;
        const char* data = controller.GetData(length);
        assigned = data != nullptr && assignedByteIndex < length && data[assignedByteIndex] != 0;
    } else {
        assigned = FeatureSupport::ValueAfterReverse(slider, id) > 0.5f;
    }
    SetFeedbackVisible(assigned);
    if (hideSliderIfNotAssigned && slider.isVisible() != assigned)
        slider.setVisible(assigned);
}

void WithFeedback::DrawValue(juce::Graphics& g, float x, float origin)
{
    ISlider& slider = GetSlider();
    if (displaySpan)
        slider.PaintValueSpan(g, origin, x - origin, colour, FeatureSupport::kNoColour, false);
    else
        slider.PaintValueMarker(g, x, colour, FeatureSupport::kNoColour, true);
}

void WithFeedback::Paint(juce::Graphics& g)
{
    if (feedbackIndex < 0 || !visible)
        return;
    ISlider& slider = GetSlider();
    const float origin = slider.IsBipolar() ? 0.5f : 0.0f;
    if (!slider.isEnabled()) {
        DrawValue(g, FeatureSupport::ValueAfterReverse(slider, FeatureSupport::DisplayedParamId(slider)), origin);
        return;
    }
    const int32_t id = FeedbackParamId();
    if (historySize == 0) {
        float x = FeatureSupport::ValueAfterReverse(slider, id);
        if (reverse)
            x = 1.0f - x;
        DrawValue(g, x, origin);
        return;
    }
    if (current.value == -1.0f) {
        // Before any statistics: the last sample, or the value of a plain parameter.
        float last = 0.0f;
        if (slider.GetParameterController(id).IsDataParameter()) {
            const std::vector<float> samples = ReadDataWindow();
            if (samples.empty())
                return;
            last = samples.back();
        } else {
            last = slider.GetParameterController(id).GetValue();
        }
        DrawValue(g, reverse ? 1.0f - last : last, origin);
        return;
    }
    if (!displaySpan) {
        slider.PaintRegion(g, current, colour, FeatureSupport::kNoColour, true);
        return;
    }
    if (smoothSpan && current.value < current.end) {
        SliderRegion fromOrigin = current;
        fromOrigin.start = origin;
        slider.PaintRegion(g, fromOrigin, colour, FeatureSupport::kNoColour, true);
    }
    slider.PaintValueSpan(g, origin, current.value - origin, colour, FeatureSupport::kNoColour, false);
}

} // namespace Vellmar::DuveZezorizIdo
