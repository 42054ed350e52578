/*
 * Shows and edits a modulation amount on top of a slider's main value. The attribute steps find
 * the amount parameter and register the slots, which later switch the display, its polarity and
 * its colours. While shown is set, painting draws a span from the main value, mouse gestures may
 * be redirected to the amount, and drags and tooltips treat it specially; otherwise painting falls
 * back to the feedback base class. Amounts are measured from a neutral point, which painting,
 * repaint decisions and the HasModulation signal share. The amount index must be resolved before
 * any of this runs.
 */
#include "duvezezorizido/src/widgets/sliders/features/WithModulationDisplay.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"
#include "duvezezorizido/src/widgets/sliders/ISliderAttribute.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureAttributeSteps.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureSupport.h"
#include "duvezezorizido/src/widgets/sliders/features/ModulationAmount.h"

#include "basictools/CException.h"
#include "basictools/math/mapping/RangedPotardMapping.h"
#include "basictools/text/CNumberText.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <functional>

namespace Vellmar::DuveZezorizIdo {

namespace {
constexpr const char* kWithModulationDisplaySource = "duvezezorizido/src/widgets/sliders/features/WithModulationDisplay";
constexpr int kCtrlOrRight = 0x22;

// Each pass clears the lowest set bit, so the loop runs once per set bit: 6 becomes 4, then 0,
// which counts 2.
int BitCount(int bits)
{
    int count = 0;
    for (; bits != 0; bits &= bits - 1)
        ++count;
    return count;
}
} // namespace

void WithModulationDisplay::DescribeAttributes(AttributesDescription& list,
                                               const FeatureAccess<WithModulationDisplay>& access,
                                               const ConstFeatureAccess<WithModulationDisplay>& constAccess)
{
    using Feature = WithModulationDisplay;
    using Read = FeatureStepRead<Feature>;
    const FieldAccess<Feature> fields(access, constAccess);
    // The feedback's attributes first, read as the feedback reads them.
    DescribeFeedbackAttributes(list, BaseFieldAccess<WithFeedback>(fields));
    // Absent: what the feature holds.
    const auto colour = [&](const char* name, juce::Colour defaultValue, juce::Colour Feature::*field) {
        // The reading step is stored and runs later, so it captures name and field by copy. Only
        // the pointer of name is copied, which is why the helpers here are given string literals.
        DeclareFeatureAttribute<Feature>(list, name, ColourFieldEntry(defaultValue, fields, field), XmlForm::kText,
                                         std::nullopt, [name, field](Feature& feature, XmlAttributeReader& read) {
                                             feature.*field = AColour::ReadColourAttributeOrDefault(
                                                 name, read.node, read.style, feature.*field, read.shared);
                                         });
    };
    const auto modifiers = [&](const char* name, int32_t defaultValue, int Feature::*field) {
        AttributeEntry entry = IntFieldEntry(defaultValue, fields, field);
        // Replaces the integer parser, so that text for this entry is understood as modifiers,
        // just as the reading step understands it. It has to be set before the entry is moved into
        // the declaration.
        entry.parser = [](const std::string& text, const std::string&) {
            return AttributeValue(ParseMouseModifiers(text));
        };
        DeclareFeatureAttribute<Feature>(list, name, std::move(entry), XmlForm::kText, std::nullopt,
                                         [name, field](Feature& feature, XmlAttributeReader& read) {
                                             feature.*field = ReadMouseModifiersAttribute(
                                                 name, read.node, read.style, feature.*field, read.shared);
                                         });
    };
    const auto flag = [&](const char* name, bool Feature::*field) {
        DeclareFeatureAttribute<Feature>(list, name, BoolFieldEntry(false, fields, field), XmlForm::kConstantBool,
                                         std::nullopt, [name, field](Feature& feature, XmlAttributeReader& read) {
                                             feature.*field = GetNodeAttributeAsBool(
                                                 name, read.node, read.style, feature.*field,
                                                 read.shared.numericConstants);
                                         });
    };
    const auto number = [&](const char* name, float defaultValue, float Feature::*field) {
        DeclareFeatureAttribute<Feature>(list, name, FloatFieldEntry(defaultValue, fields, field), XmlForm::kNumber,
                                         std::nullopt, [name, field](Feature& feature, XmlAttributeReader& read) {
                                             // FLT_MAX as the maximum means that no finite number
                                             // is cut down.
                                             feature.*field = XMLUtils::GetAttributeWithMax<float>(
                                                 name, read.node, read.style, feature.*field,
                                                 read.shared.numericConstants, FLT_MAX);
                                         });
    };
    const auto step = [&](const char* name, Read read) {
        list.AddXmlStep(FeatureStep<Feature>(name, XmlForm::kStep, std::nullopt, std::move(read)));
    };

    colour("mod-color", juce::Colour(0xFFE88723u), &Feature::modColour);
    colour("mod-inactive-color", juce::Colour(0xFFA0A0A0u), &Feature::inactiveColour);
    colour("mod-no-amount-color", juce::Colour(0xFFA0A0A0u), &Feature::noAmountColour);
    colour("mod-hover-color", juce::Colour(0x00FFFFFFu), &Feature::hoverColour);
    modifiers("mod-amount-click", 0, &Feature::amountClick);
    modifiers("mod-base-click", 1, &Feature::baseClick);
    // Reads no attribute: it looks up the two parameters by title and stores their indexes. It
    // stands before the slot and display steps because SetModulationEnabled and the slots ask for
    // the amount.
    step("modulation-parameters", [](Feature& feature, XmlAttributeReader&) {
        ISlider& slider = feature.GetSlider();
        feature.amountIndex = slider.GetParamIndexByTitle("mod-amount");
        // The amount is required, the activation parameter is not: a negative activatedIndex is
        // kept and makes IsActive answer true.
        if (feature.amountIndex < 0)
            throw CException("(" + slider.GetComponentName()
                                 + ") : WithModulationDisplay requires a multiple-param with title \"mod-amount\" ",
                             kWithModulationDisplaySource, __LINE__);
        feature.activatedIndex = slider.GetParamIndexByTitle("mod-activated");
    });
    flag("mod-reverse", &Feature::modReverse);
    flag("mod-neutral-from-range", &Feature::neutralFromRange);
    number("mod-range-multiplier", 1.0f, &Feature::rangeMultiplier);
    number("mod-dead-zone", 0.075f, &Feature::deadZone);
    flag("show-empty-amount", &Feature::showEmptyAmount);
    flag("use-dest-index-as-feedback-offset", &Feature::useDestIndexAsFeedbackOffset);
    flag("mod-assign-always-on", &Feature::assignAlwaysOn);
    // Read only for a slider hidden while not assigned.
    list.AddXmlStep(FeatureStep<Feature>("show-slider-when-assigning", XmlForm::kConstantBool, std::nullopt,
                                         [](Feature& feature, XmlAttributeReader& read) {
                                             if (feature.hideSliderIfNotAssigned)
                                                 feature.showSliderWhenAssigning = GetNodeAttributeAsBool(
                                                     "show-slider-when-assigning", read.node, read.style,
                                                     feature.showSliderWhenAssigning, read.shared.numericConstants);
                                         }));
    // The signal has to be registered before the next step, which may already send it.
    step("modulation-slots", [](Feature& feature, XmlAttributeReader&) { feature.RegisterModulationSlots(); });
    // Placed last because it uses what the earlier steps have read: the neutral point, the assign
    // flags and the amount index. Without mod-assign-always-on it returns at once if nothing is
    // shown yet.
    step("modulation-shown",
         [](Feature& feature, XmlAttributeReader&) { feature.SetModulationEnabled(feature.assignAlwaysOn); });
}

void WithModulationDisplay::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    ReadFeatureAttributes(*this, node, shared);
}

// The slots capture this and the signal is registered by address, so the feature must stay where
// it is for as long as the slider can use them.
void WithModulationDisplay::RegisterModulationSlots()
{
    ISlider& slider = GetSlider();
    slider.RegisterSignal("HasModulation", &hasModulation);
    const auto colourSlot = [this](juce::Colour WithModulationDisplay::*field) {
        return std::function<void(const std::string&)>([this, field](const std::string& text) {
            const juce::Colour parsed = FeatureSupport::ParseHexArgb(text);
            if (parsed == this->*field)
                return;
            // The new colour is kept even while nothing is shown; only the repaint is saved when
            // there is no amount to see.
            this->*field = parsed;
            if (shown && AmountValue() != AmountNeutral())
                GetSlider().repaint();
        });
    };
    slider.RegisterSlot<void(const std::string&)>("SetModColor", colourSlot(&WithModulationDisplay::modColour));
    slider.RegisterSlot<void(const std::string&)>("SetModHoverColor", colourSlot(&WithModulationDisplay::hoverColour));
    slider.RegisterSlot<void()>("SetAmountUnipolar", std::function<void()>([this] { SetBipolarAmount(false); }));
    slider.RegisterSlot<void()>("SetAmountBipolar", std::function<void()>([this] { SetBipolarAmount(true); }));
    // Any number other than 0 means bipolar, so 2 acts like 1.
    slider.RegisterSlot<void(int)>("SetAmountPolarity",
                                   std::function<void(int)>([this](int n) { SetBipolarAmount(n != 0); }));
    slider.RegisterSlot<void(int)>("ShowHideModulation",
                                   std::function<void(int)>([this](int n) { SetModulationEnabled(n != 0); }));
}

// Looked up from the index at each call, so a change in what the index resolves to is followed.
// The result can be -1.
int32_t WithModulationDisplay::AmountParamId()
{
    return GetSlider().GetParamIdFromIdx(amountIndex);
}

float WithModulationDisplay::AmountValue()
{
    return FeatureSupport::ValueAfterReverse(GetSlider(), AmountParamId());
}

// The normalized position at which the amount does nothing. With neutralFromRange it is where the
// parameter's own range has 0: a linear range from -20 to 60 gives 0.25. Without a mapping the
// fixed neutral is used.
float WithModulationDisplay::AmountNeutral()
{
    if (!neutralFromRange)
        return ModulationAmount::kNeutral;
    ISlider& slider = GetSlider();
    const MappingTools::RangedPotardMapping* mapping = slider.GetParameterController(AmountParamId()).GetMapping();
    if (mapping == nullptr)
        return ModulationAmount::kNeutral;
    const float neutral = mapping->ValueToNormalized(0.0f);
    // AmountValue is taken after the slider's reversal, so the neutral is mirrored too, from 0.25
    // to 0.75; otherwise comparing the two would be wrong on a reversed slider.
    return slider.reverse ? 1.0f - neutral : neutral;
}

float WithModulationDisplay::SignedAmount()
{
    const float neutral = AmountNeutral();
    // The longer side sets the scale for both, so equal distances give equal spans. With a neutral
    // of 0.25, a value of 1 gives 1 and a value of 0 gives about -0.33. For any neutral the longer
    // side is at least 0.5, so the division cannot be by zero.
    const float side = std::max(neutral, 1.0f - neutral);
    return (AmountValue() - neutral) / side * (modReverse ? -1.0f : 1.0f);
}

float WithModulationDisplay::GetSpanStart()
{
    return FeatureSupport::ValueAfterReverse(GetSlider(), -1);
}

bool WithModulationDisplay::IsActive()
{
    // Without an activation parameter the modulation counts as active; with one, its value must be
    // above 0.5.
    if (activatedIndex < 0)
        return true;
    return FeatureSupport::ValueAfterReverse(GetSlider(), GetSlider().GetParamIdFromIdx(activatedIndex)) > 0.5f;
}

// Derived from shown, visible and hideMainParam, so it has to be called again after one of them
// changes.
void WithModulationDisplay::UpdatePaintMode()
{
    GetSlider().viewPaintMode =
        shown || (visible && hideMainParam) ? 2 : 0;
}

void WithModulationDisplay::SetBipolarAmount(bool bipolar)
{
    if (bipolar == bipolarAmount)
        return;
    bipolarAmount = bipolar;
    if (shown && AmountValue() != AmountNeutral())
        GetSlider().repaint();
}

void WithModulationDisplay::SetModulationEnabled(bool show)
{
    // With assignAlwaysOn the display can be switched on but not off again. Returning for an
    // unchanged state also avoids sending the signal and repainting twice.
    if (show == shown || (assignAlwaysOn && shown))
        return;
    shown = show;
    ISlider& slider = GetSlider();
    // Switching off hides the slider only when visible is false too, so a slider that has that
    // other reason to be on screen stays.
    if (showSliderWhenAssigning) {
        if (show && !slider.isVisible())
            slider.setVisible(true);
        else if (!show && !visible && slider.isVisible())
            slider.setVisible(false);
    }
    const bool zero = AmountValue() == AmountNeutral();
    hasModulation(!zero && shown ? 1 : 0);
    UpdatePaintMode();
    // A main value at its origin (0.5 if bipolar, else 0) together with a neutral amount leaves
    // nothing to redraw, so the repaint is skipped just in that case.
    const float origin = slider.IsBipolar() ? 0.5f : 0.0f;
    if (!(FeatureSupport::ValueAfterReverse(slider, FeatureSupport::DisplayedParamId(slider)) == origin && zero))
        slider.repaint();
}

void WithModulationDisplay::SetDestIndex(int32_t index)
{
    if (useDestIndexAsFeedbackOffset) {
        // Each destination has its own block of dataSize: index 3 with a size of 4 and a base of
        // 16 gives offset 28. The history was gathered at the old offset and is dropped with it.
        dataOffset = static_cast<uint64_t>(index) * dataSize + baseDataOffset;
        ClearHistory();
        if (visible)
            GetSlider().repaint();
    }
    // Stored whether or not the index also moves the feedback offset.
    assignedByteIndex = static_cast<uint64_t>(index);
}

void WithModulationDisplay::Paint(juce::Graphics& g)
{
    if (!shown) {
        WithFeedback::Paint(g);
        return;
    }
    ISlider& slider = GetSlider();
    const float amount = SignedAmount();
    // Returns before the overlay below as well, so with a zero amount and showEmptyAmount off this
    // method draws nothing.
    if (amount == 0.0f && !showEmptyAmount)
        return;
    // Inactive wins over hover, and hover wins over the amount colours. A fully transparent hover
    // colour, such as the declared default with alpha 0, means no hover effect.
    juce::Colour colourNow = amount != 0.0f ? modColour : noAmountColour;
    if (!IsActive())
        colourNow = inactiveColour;
    else if (!hoverColour.isTransparent() && slider.IsPointerInValueZone())
        colourNow = hoverColour;
    slider.PaintValueSpan(g, GetSpanStart(), ScaleSpan(amount * rangeMultiplier), colourNow,
                          FeatureSupport::LearnColour(slider, AmountParamId()), bipolarAmount);
    // Drawn after the span so that the feedback lies on top of it.
    if (overModulation)
        WithFeedback::Paint(g);
}

// Redirects a gesture by writing the amount's id into paramId and returns false, so that the
// normal handling goes on with the new target.
bool WithModulationDisplay::HandleMouseEvent(int32_t /*kind*/, const juce::MouseEvent& e, int32_t& paramId)
{
    if (!shown)
        return false;
    const bool amountHeld = FeatureSupport::HasAllModifiers(e, amountClick);
    // When both sets of modifiers are held, the one asking for more wins and a tie goes to the
    // base. If the amount needs two and the base one, holding both reaches the amount.
    const bool baseHeld = FeatureSupport::HasAllModifiers(e, baseClick) && BitCount(baseClick) >= BitCount(amountClick);
    // An amount index that resolves to no parameter leaves the gesture alone.
    const int32_t amountId = AmountParamId();
    if (amountHeld && !baseHeld && amountId != -1)
        paramId = amountId;
    return false;
}

float WithModulationDisplay::GetSensitivity(const juce::MouseEvent& e, int32_t paramId)
{
    if (!shown || paramId != AmountParamId())
        return kNoSensitivityOverride;
    // A full sweep of the amount takes 375 px. The sign turns with modReverse, matching
    // SignedAmount, so the span still follows the pointer.
    if (!FeatureSupport::HasAnyModifier(e, kCtrlOrRight))
        return (modReverse ? -1.0f : 1.0f) / 375.0f;
    // With ctrl or the right button the choice is left to others, but the reversed direction still
    // has to be passed on.
    return modReverse ? kNoSensitivityOverrideInverted : kNoSensitivityOverride;
}

DragValue WithModulationDisplay::ComputeDragValue(float startValue, float delta, int32_t paramId)
{
    // The dead zones are those of an amount resting at 0.5.
    if (paramId != AmountParamId() || deadZone == 0.0f || AmountNeutral() != ModulationAmount::kNeutral)
        return {-1.0f, false};
    const ModulationAmount::DragStep step = ModulationAmount::Drag(startValue, delta, deadZone, GetSpanStart());
    return {step.amount, step.reanchor};
}

// Works on the text so that units survive: "-12 dB" becomes "12 dB" and "3.5" becomes "-3.5". Text
// that does not begin with a number, such as "Off", and zero stay as they are, which avoids "-0".
std::string WithModulationDisplay::NegateValueText(const std::string& text)
{
    if (!text.empty() && text.front() == '-')
        return text.substr(1);
    char* end = nullptr;
    const double number = ParseDoubleC(text.c_str(), &end);
    if (end != text.c_str() && number > 0.0)
        return "-" + text;
    return text;
}

void WithModulationDisplay::AddTooltipLines(std::vector<ParamTooltipInfo>& lines)
{
    if (!shown)
        return;
    ISlider& slider = GetSlider();
    const int32_t id = AmountParamId();
    ParamTooltipInfo line;
    line.paramId = id;
    line.title = slider.GetParamName(id);
    line.text = slider.GetParamValueText(id);
    // The displayed amount is flipped by modReverse, so the text gets the same sign change.
    if (modReverse)
        line.text = NegateValueText(line.text);
    line.colour = modColour.getARGB();
    lines.push_back(std::move(line));
}

void WithModulationDisplay::OnParamChanged(int32_t paramId)
{
    // The base class handles each change first, even when no modulation is shown.
    WithFeedback::OnParamChanged(paramId);
    ISlider& slider = GetSlider();
    if (assignedIndex >= 0) {
        UpdatePaintMode();
        if (showSliderWhenAssigning) {
            if (!shown)
                return;
            if (!visible && !slider.isVisible())
                slider.setVisible(true);
        }
    }
    if (!shown)
        return;
    // Only the amount and the activation parameter matter from here on; the index check keeps a
    // missing activation parameter from matching an id.
    const bool amountChanged = paramId == AmountParamId();
    const bool activatedChanged = activatedIndex >= 0 && paramId == slider.GetParamIdFromIdx(activatedIndex);
    if (!amountChanged && !activatedChanged)
        return;
    const float amount = AmountValue();
    const bool active = IsActive();
    // Compares what would be drawn, not the raw event: an activation value going from 0.6 to 0.9
    // stays active and causes no repaint.
    if ((amountChanged && amount != lastAmount) || (activatedChanged && active != lastActive))
        slider.repaint();
    // Both are stored whichever parameter changed, so the next comparison starts from the current
    // state.
    lastAmount = amount;
    lastActive = active;
    // Sent even when no repaint was needed; an inactive modulation reports 0 whatever its amount.
    hasModulation(active && amount != AmountNeutral() && shown ? 1 : 0);
}

} // namespace Vellmar::DuveZezorizIdo
