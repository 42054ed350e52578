#include "duvezezorizido/src/widgets/sliders/features/WithModulationDisplay.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"
#include "duvezezorizido/src/widgets/sliders/ISliderAttribute.h"
#include "duvezezorizido/src/widgets/sliders/features/FeatureSupport.h"
#include "duvezezorizido/src/widgets/sliders/features/ModulationAmount.h"

#include "basictools/CException.h"
#include "basictools/text/CNumberText.h"
#include "basictools/xml/XMLUtils.h"

#include <cfloat>
#include <cstdlib>
#include <functional>

namespace Vellmar::DuveZezorizIdo {

namespace {
constexpr const char* kWithModulationDisplaySource = "duvezezorizido/src/widgets/sliders/features/WithModulationDisplay";
constexpr int kCtrlOrRight = 0x22;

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
    const FieldAccess<WithModulationDisplay> fields(access, constAccess);
    AddFeedbackAttributes(list, fields);
    AddColourAttribute(list, "mod-color", juce::Colour(0xFFE88723u), fields, &WithModulationDisplay::modColour);
    AddColourAttribute(list, "mod-inactive-color", juce::Colour(0xFFA0A0A0u), fields,
                       &WithModulationDisplay::inactiveColour);
    AddColourAttribute(list, "mod-no-amount-color", juce::Colour(0xFFA0A0A0u), fields,
                       &WithModulationDisplay::noAmountColour);
    AddColourAttribute(list, "mod-hover-color", juce::Colour(0x00FFFFFFu), fields, &WithModulationDisplay::hoverColour);
    const auto modifiers = [](const std::string& text, const std::string&) { return ParseMouseModifiers(text); };
    AddEnumAttribute(list, "mod-amount-click", 0, fields, &WithModulationDisplay::amountClick, modifiers);
    AddEnumAttribute(list, "mod-base-click", 1, fields, &WithModulationDisplay::baseClick, modifiers);
    AddBoolAttribute(list, "mod-reverse", false, fields, &WithModulationDisplay::modReverse);
    AddFloatAttribute(list, "mod-range-multiplier", 1.0f, fields, &WithModulationDisplay::rangeMultiplier);
    AddFloatAttribute(list, "mod-dead-zone", 0.075f, fields, &WithModulationDisplay::deadZone);
    AddBoolAttribute(list, "show-empty-amount", false, fields, &WithModulationDisplay::showEmptyAmount);
    AddBoolAttribute(list, "use-dest-index-as-feedback-offset", false, fields,
                     &WithModulationDisplay::useDestIndexAsFeedbackOffset);
    AddBoolAttribute(list, "mod-assign-always-on", false, fields, &WithModulationDisplay::assignAlwaysOn);
}

void WithModulationDisplay::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* styleNode = shared.GetStyleNode(node);
    WithFeedback::SetAttributes(node, shared);
    ISlider& slider = GetSlider();
    const auto& constants = shared.numericConstants;

    modColour = AColour::ReadColourAttributeOrDefault("mod-color", node, styleNode, modColour, shared);
    inactiveColour = AColour::ReadColourAttributeOrDefault("mod-inactive-color", node, styleNode, inactiveColour, shared);
    noAmountColour =
        AColour::ReadColourAttributeOrDefault("mod-no-amount-color", node, styleNode, noAmountColour, shared);
    hoverColour = AColour::ReadColourAttributeOrDefault("mod-hover-color", node, styleNode, hoverColour, shared);
    amountClick = ReadMouseModifiersAttribute("mod-amount-click", node, styleNode, amountClick, shared);
    baseClick = ReadMouseModifiersAttribute("mod-base-click", node, styleNode, baseClick, shared);

    amountIndex = slider.GetParamIndexByTitle("mod-amount");
    if (amountIndex < 0)
        throw CException("(" + slider.GetComponentName()
                             + ") : WithModulationDisplay requires a multiple-param with title \"mod-amount\" ",
                         kWithModulationDisplaySource, __LINE__);
    activatedIndex = slider.GetParamIndexByTitle("mod-activated");

    modReverse = GetNodeAttributeAsBool("mod-reverse", node, styleNode, modReverse, constants);
    rangeMultiplier = XMLUtils::GetAttributeWithMax<float>("mod-range-multiplier", node, styleNode, rangeMultiplier,
                                                           constants, FLT_MAX);
    deadZone = XMLUtils::GetAttributeWithMax<float>("mod-dead-zone", node, styleNode, deadZone, constants, FLT_MAX);
    showEmptyAmount = GetNodeAttributeAsBool("show-empty-amount", node, styleNode, showEmptyAmount, constants);
    useDestIndexAsFeedbackOffset = GetNodeAttributeAsBool("use-dest-index-as-feedback-offset", node, styleNode,
                                                          useDestIndexAsFeedbackOffset, constants);
    assignAlwaysOn = GetNodeAttributeAsBool("mod-assign-always-on", node, styleNode, assignAlwaysOn, constants);
    if (hideSliderIfNotAssigned)
        showSliderWhenAssigning = GetNodeAttributeAsBool("show-slider-when-assigning", node, styleNode,
                                                         showSliderWhenAssigning, constants);

    slider.RegisterSignal("HasModulation", &hasModulation);
    const auto colourSlot = [this](juce::Colour WithModulationDisplay::*field) {
        return std::function<void(const std::string&)>([this, field](const std::string& text) {
            const juce::Colour parsed = FeatureSupport::ParseHexArgb(text);
            if (parsed == this->*field)
                return;
            this->*field = parsed;
            if (shown && AmountValue() != ModulationAmount::kNeutral)
                GetSlider().repaint();
        });
    };
    slider.RegisterSlot<void(const std::string&)>("SetModColor", colourSlot(&WithModulationDisplay::modColour));
    slider.RegisterSlot<void(const std::string&)>("SetModHoverColor", colourSlot(&WithModulationDisplay::hoverColour));
    slider.RegisterSlot<void()>("SetAmountUnipolar", std::function<void()>([this] { SetBipolarAmount(false); }));
    slider.RegisterSlot<void()>("SetAmountBipolar", std::function<void()>([this] { SetBipolarAmount(true); }));
    slider.RegisterSlot<void(int)>("SetAmountPolarity",
                                   std::function<void(int)>([this](int n) { SetBipolarAmount(n != 0); }));
    slider.RegisterSlot<void(int)>("ShowHideModulation", std::function<void(int)>([this](int n) { SetShown(n != 0); }));

    SetShown(assignAlwaysOn);
}

int32_t WithModulationDisplay::AmountParamId()
{
    return GetSlider().GetParamIdFromIdx(amountIndex);
}

float WithModulationDisplay::AmountValue()
{
    return FeatureSupport::ValueAfterReverse(GetSlider(), AmountParamId());
}

float WithModulationDisplay::SignedAmount()
{
    return (2.0f * AmountValue() - 1.0f) * (modReverse ? -1.0f : 1.0f);
}

float WithModulationDisplay::GetSpanStart()
{
    return FeatureSupport::ValueAfterReverse(GetSlider(), -1);
}

bool WithModulationDisplay::IsActive()
{
    if (activatedIndex < 0)
        return true;
    return FeatureSupport::ValueAfterReverse(GetSlider(), GetSlider().GetParamIdFromIdx(activatedIndex)) > 0.5f;
}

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
    if (shown && AmountValue() != ModulationAmount::kNeutral)
        GetSlider().repaint();
}

void WithModulationDisplay::SetShown(bool show)
{
    if (show == shown || (assignAlwaysOn && shown))
        return;
    shown = show;
    ISlider& slider = GetSlider();
    if (showSliderWhenAssigning) {
        if (show && !slider.isVisible())
            slider.setVisible(true);
        else if (!show && !visible && slider.isVisible())
            slider.setVisible(false);
    }
    const bool zero = AmountValue() == ModulationAmount::kNeutral;
    hasModulation(!zero && shown ? 1 : 0);
    UpdatePaintMode();
    const float origin = slider.IsBipolar() ? 0.5f : 0.0f;
    if (!(FeatureSupport::ValueAfterReverse(slider, FeatureSupport::DisplayedParamId(slider)) == origin && zero))
        slider.repaint();
}

void WithModulationDisplay::SetDestinationIndex(int32_t index)
{
    if (useDestIndexAsFeedbackOffset) {
        dataOffset = static_cast<uint64_t>(index) * dataSize + baseDataOffset;
        ClearHistory();
        if (visible)
            GetSlider().repaint();
    }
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
    if (amount == 0.0f && !showEmptyAmount)
        return;
    juce::Colour colourNow = amount != 0.0f ? modColour : noAmountColour;
    if (!IsActive())
        colourNow = inactiveColour;
    else if (!hoverColour.isTransparent() && slider.IsPointerInValueZone())
        colourNow = hoverColour;
    slider.PaintValueSpan(g, GetSpanStart(), ScaleSpan(amount * rangeMultiplier), colourNow,
                          FeatureSupport::LearnColour(slider, AmountParamId()), bipolarAmount);
    if (overModulation)
        WithFeedback::Paint(g);
}

bool WithModulationDisplay::HandleMouseEvent(int32_t /*kind*/, const juce::MouseEvent& e, int32_t& paramId)
{
    if (!shown)
        return false;
    const bool amountHeld = FeatureSupport::HasAllModifiers(e, amountClick);
    const bool baseHeld = FeatureSupport::HasAllModifiers(e, baseClick) && BitCount(baseClick) >= BitCount(amountClick);
    if (amountHeld && !baseHeld)
        paramId = AmountParamId();
    return false;
}

float WithModulationDisplay::GetSensitivity(const juce::MouseEvent& e, int32_t paramId)
{
    if (!shown || paramId != AmountParamId())
        return kNoSensitivityOverride;
    if (!FeatureSupport::HasAnyModifier(e, kCtrlOrRight))
        return (modReverse ? -1.0f : 1.0f) / 375.0f;
    return modReverse ? kNoSensitivityOverrideInverted : kNoSensitivityOverride;
}

DragValue WithModulationDisplay::ComputeDragValue(float startValue, float delta, int32_t paramId)
{
    if (paramId != AmountParamId() || deadZone == 0.0f)
        return {-1.0f, false};
    const ModulationAmount::DragStep step = ModulationAmount::Drag(startValue, delta, deadZone, GetSpanStart());
    return {step.amount, step.reanchor};
}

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
    if (modReverse)
        line.text = NegateValueText(line.text);
    line.colour = modColour.getARGB();
    lines.push_back(std::move(line));
}

void WithModulationDisplay::OnParamChanged(int32_t paramId)
{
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
    const bool amountChanged = paramId == AmountParamId();
    const bool activatedChanged = activatedIndex >= 0 && paramId == slider.GetParamIdFromIdx(activatedIndex);
    if (!amountChanged && !activatedChanged)
        return;
    const float amount = AmountValue();
    const bool active = IsActive();
    if ((amountChanged && amount != lastAmount) || (activatedChanged && active != lastActive))
        slider.repaint();
    lastAmount = amount;
    lastActive = active;
    hasModulation(active && amount != ModulationAmount::kNeutral && shown ? 1 : 0);
}

} // namespace Vellmar::DuveZezorizIdo
