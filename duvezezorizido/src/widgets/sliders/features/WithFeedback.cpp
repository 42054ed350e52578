#include "duvezezorizido/src/widgets/sliders/features/WithFeedback.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureAttributeSteps.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureSupport.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace Vellmar::DuveZezorizIdo {

namespace {
constexpr const char* kSource = "duvezezorizido/src/widgets/sliders/features/WithFeedback";
const juce::Colour kDefaultFeedbackColour{0xFFFF0000u}; // opaque red
const std::map<std::string, int> kFeedbackDataTypeWords{{"float", static_cast<int>(FeedbackDataType::Float)},
                                                        {"byte", static_cast<int>(FeedbackDataType::Byte)}};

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

void WithFeedback::DescribeAttributes(AttributesDescription& list, const FeatureAccess<WithFeedback>& access,
                                      const ConstFeatureAccess<WithFeedback>& constAccess)
{
    DescribeFeedbackAttributes(list, FieldAccess<WithFeedback>(access, constAccess));
}

void WithFeedback::DescribeFeedbackAttributes(AttributesDescription& list, const FieldAccess<WithFeedback>& fields)
{
    using Feature = WithFeedback;
    using Read = FeatureStepRead<Feature>;
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    const auto step = [&](const char* name, Read read) {
        list.AddXmlStep(FeatureStep<Feature>(name, XmlForm::kStep, std::nullopt, std::move(read)));
    };
    // Flags: absent keeps what the feature holds.
    const auto flag = [&](const char* name, std::optional<AttributeEntry> entry, bool Feature::*field) {
        const Read read = [name, field](Feature& feature, XmlAttributeReader& r) {
            feature.*field = GetNodeAttributeAsBool(name, r.node, r.style, feature.*field, r.shared.numericConstants);
        };
        if (entry)
            DeclareFeatureAttribute<Feature>(list, name, std::move(*entry), XmlForm::kConstantBool, std::nullopt, read);
        else
            list.AddXmlStep(FeatureStep<Feature>(name, XmlForm::kConstantBool, std::nullopt, read));
    };
    const auto count = [&](const char* name, uint64_t Feature::*field, Read after) {
        DeclareFeatureAttribute<Feature>(list, name, UnsignedFieldEntry(uint64_t{0}, fields, field), XmlForm::kInteger,
                                         std::nullopt, [name, field, after](Feature& feature, XmlAttributeReader& r) {
                                             feature.*field = XMLUtils::GetAttributeWithMax<uint64_t>(
                                                 name, r.node, r.style, feature.*field, r.shared.numericConstants,
                                                 kMax);
                                             if (after)
                                                 after(feature, r);
                                         });
    };

    DeclareFeatureAttribute<Feature>(
        list, "feedback-color", ColourFieldEntry(kDefaultFeedbackColour, fields, &Feature::colour), XmlForm::kText,
        std::nullopt, [](Feature& feature, XmlAttributeReader& r) {
            feature.colour =
                AColour::ReadColourAttributeOrDefault("feedback-color", r.node, r.style, feature.colour, r.shared);
        });
    flag("feedback-over-modulation", BoolFieldEntry(false, fields, &Feature::overModulation),
         &Feature::overModulation);
    flag("feedback-reverse", BoolFieldEntry(false, fields, &Feature::reverse), &Feature::reverse);
    flag("feedback-hide-main-param", BoolFieldEntry(false, fields, &Feature::hideMainParam), &Feature::hideMainParam);
    flag("feedback-display-span", BoolFieldEntry(false, fields, &Feature::displaySpan), &Feature::displaySpan);
    flag("feedback-smooth-span", std::nullopt, &Feature::smoothSpan);
    step("feedback-parameters", [](Feature& feature, XmlAttributeReader&) {
        feature.feedbackIndex = feature.GetSlider().GetParamIndexByTitle("feedback");
        feature.assignedIndex = feature.GetSlider().GetParamIndexByTitle("assigned");
    });
    DeclareFeatureAttribute<Feature>(
        list, "feedback-smooth-window", UnsignedFieldEntry(uint32_t{0}, fields, &Feature::smoothWindow),
        XmlForm::kInteger, std::nullopt, [](Feature& feature, XmlAttributeReader& r) {
            feature.smoothWindow = XMLUtils::GetAttributeWithMax<uint32_t>(
                "feedback-smooth-window", r.node, r.style, feature.smoothWindow, r.shared.numericConstants,
                std::numeric_limits<uint32_t>::max());
        });
    AttributeEntry dataType = FieldEntry(
        kAttributeInt, AttributeValue(static_cast<int>(FeedbackDataType::Float)), fields, &Feature::dataType,
        [](FeedbackDataType v) { return AttributeValue(static_cast<int>(v)); },
        [](const AttributeValue& v) { return static_cast<FeedbackDataType>(static_cast<int>(v)); });
    dataType.parser = [](const std::string& text, const std::string& holderName) {
        return AttributeValue(static_cast<int>(ParseFeedbackDataType(text, holderName)));
    };
    DeclareFeatureAttribute<Feature>(list, "feedback-data-type", std::move(dataType), XmlForm::kKeyword,
                                     AttributeValue(static_cast<int>(FeedbackDataType::Float)),
                                     [](Feature& feature, XmlAttributeReader& r) {
                                         feature.dataType = ParseFeedbackDataType(
                                             r.shared.GetAttributeWithConstants("feedback-data-type", r.node, r.style,
                                                                                "float"),
                                             feature.GetSlider().GetComponentName());
                                     });
    list.xmlSteps.back().keywords = &kFeedbackDataTypeWords;
    // The offset read is also the offset in use until a destination moves it.
    count("feedback-data-offset", &Feature::baseDataOffset,
          [](Feature& feature, XmlAttributeReader&) { feature.dataOffset = feature.baseDataOffset; });
    count("feedback-data-size", &Feature::dataSize, nullptr);
    flag("use-assign-param-as-data", BoolFieldEntry(false, fields, &Feature::useAssignParamAsData),
         &Feature::useAssignParamAsData);
    flag("hide-slider-if-not-assigned", BoolFieldEntry(false, fields, &Feature::hideSliderIfNotAssigned),
         &Feature::hideSliderIfNotAssigned);
    step("float-data-size", [](Feature& feature, XmlAttributeReader&) {
        if (feature.dataType == FeedbackDataType::Float && feature.dataSize % 4 != 0)
            throw CException(feature.GetSlider().GetComponentName()
                                 + ": feedback-data-size must be a multiple of 4 for float data-type. Got "
                                 + std::to_string(feature.dataSize) + " bytes.",
                             kSource, __LINE__);
    });
    count("feedback-history-size", &Feature::historySize, nullptr);
    step("feedback-data", [](Feature& feature, XmlAttributeReader&) { feature.CheckFeedbackData(); });
    step("feedback-region", [](Feature& feature, XmlAttributeReader&) {
        feature.current = {-1.0f, -1.0f, -1.0f, feature.current.alphaStart, feature.current.alphaEnd};
    });
    step("feedback-slots", [](Feature& feature, XmlAttributeReader&) { feature.RegisterFeedbackSlots(); });
}

void WithFeedback::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    ReadFeatureAttributes(*this, node, shared);
}

void WithFeedback::CheckFeedbackData()
{
    ISlider& slider = GetSlider();
    const std::string name = slider.GetComponentName();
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
}

void WithFeedback::RegisterFeedbackSlots()
{
    ISlider& slider = GetSlider();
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
            // Text that is no hexadecimal number, or one beyond 32 bits, throws
            // std::invalid_argument or std::out_of_range; the colour stays.
            const unsigned long argb = std::stoul(text, nullptr, 16);
            if (argb > 0xFFFFFFFFul)
                throw std::out_of_range("SetFeedbackColor: " + text);
            const juce::Colour parsed(static_cast<uint32_t>(argb));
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
    // With no sample (a window the data does not hold) the region is all 0.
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
        slider.PaintValueMarker(g, x, colour, FeatureSupport::kNoColour, slider.GetParamIdFromIdx(feedbackIndex));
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
            last = FeatureSupport::ValueAfterReverse(slider, id);
        }
        DrawValue(g, reverse ? 1.0f - last : last, origin);
        return;
    }
    if (!displaySpan) {
        slider.PaintRegion(g, current, colour, FeatureSupport::kNoColour, id);
        return;
    }
    if (smoothSpan && current.value < current.end) {
        SliderRegion fromOrigin = current;
        fromOrigin.start = origin;
        slider.PaintRegion(g, fromOrigin, colour, FeatureSupport::kNoColour, id);
    }
    slider.PaintValueSpan(g, origin, current.value - origin, colour, FeatureSupport::kNoColour, false);
}

} // namespace Vellmar::DuveZezorizIdo
