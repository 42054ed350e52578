/*
 * Moves values between the slider and its parameters. Callers pass values in the displayed sense;
 * SetValue mirrors them for reverse, lands them on an item or on the mapping's decimals, stores
 * them and emits the signals that exist. In the other direction UpdateViewFromModel reads the
 * shown parameter, compares it with the cached displayedValue and repaints on a change. The
 * queries choose the parameter and mapping for both directions, and the text methods turn the same
 * values into labels and tooltips.
 */
#include "duvezezorizido/src/widgets/sliders/ISlider.h"
#include "duvezezorizido/src/widgets/sliders/features/WithGhost.h"

#include "basictools/math/mapping/MappingFunctions.h"
#include "basictools/text/CNumberText.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The value printed with the decimals and read back ("C" locale).
float RoundThroughText(float value, int precision)
{
    // Going through text makes the stored value match its printed form: 12.34 with 0 decimals
    // becomes 12.
    return ParseFloatC(MappingTools::FloatToString(value, precision).c_str());
}

// One shared default, built on first use and alive until the program ends, so returning a
// reference to it is valid.
const MappingTools::RangedPotardMapping& LinearMapping()
{
    static const MappingTools::RangedPotardMapping linear;
    return linear;
}

// A learn mode takes the clicks: MIDI, mapping or macro learn is on and the
// parameter can be assigned that way.
bool IsLearnClaimingClicks(const MidiAssignable& record)
{
    // Each learn mode counts only together with its own assignable flag.
    return (record.assignable && record.midiLearnOn) || (record.mappingAssignable && record.mappingLearnOn)
           || (record.macroAssignable && record.macroLearnOn);
}

} // namespace

// ---- Queries ----

int32_t ISlider::GetShownParamId() const
{
    return GetParamIdFromIdx(static_cast<int32_t>(paramIdxToPaint));
}

// The main id stands for whichever parameter is shown at the time of the call; other ids pass
// through unchanged.
int32_t ISlider::ResolveParamId(int32_t paramId) const
{
    return paramId == kSliderMainParamId ? GetShownParamId() : paramId;
}

float ISlider::GetDisplayedValue(int32_t paramId)
{
    const float value = GetParameterController(paramId).GetValue();
    return reverse ? 1.0f - value : value;
}

// Falls back to the linear mapping both without a controller and when the controller has no
// mapping, so callers need no null check.
const MappingTools::RangedPotardMapping& ISlider::GetParamMapping(int32_t paramId)
{
    if (!HasController())
        return LinearMapping();
    const MappingTools::RangedPotardMapping* own = GetParameterController(paramId).GetMapping();
    return own ? *own : LinearMapping();
}

// A declared custom mapping wins for every parameter id, not just for the shown one.
const MappingTools::RangedPotardMapping& ISlider::GetEffectiveMapping(int32_t paramId)
{
    return customMappingDeclared ? mapping : GetParamMapping(paramId);
}

bool ISlider::IsInactive() const
{
    return IsDisabledForEvents() && !reactToMouseWhenDisabled;
}

bool ISlider::IsLearnClaimed(int32_t paramId)
{
    // Without entries there is no parameter description to look up, so nothing can be claimed.
    if (GetEntries().empty())
        return false;
    return IsLearnClaimingClicks(GetParameterDescription(ResolveParamId(paramId)).midiAssignable);
}

// ---- Value model ----

float ISlider::SetValue(float value, int32_t paramId, const MappingTools::RangedPotardMapping& valueMapping, bool fine)
{
    DeclarativeUI::IParameterController& controller = GetParameterController(paramId);
    float v = reverse ? 1.0f - value : value;
    const int32_t items = controller.IsDiscrete() ? controller.GetNbValues() : 0;
    if (items > 0) {
        // With 5 items, 0.3 gives 1.5, cut to step 1 and stored as 1/4. A value of 1.0 would give
        // step 5 and is held at 4.
        const int32_t step = std::max(std::min(static_cast<int32_t>(static_cast<float>(items) * v), items - 1), 0);
        // The test for one item avoids dividing by zero.
        v = items == 1 ? 0.0f : static_cast<float>(step) / static_cast<float>(items - 1);
        if (discreteParameterValueChangedSignal)
            (*discreteParameterValueChangedSignal)(step);
    } else if (valueMapping.precision != -1) {
        const bool shown = ResolveParamId(paramId) == GetShownParamId();
        // Stays true for the remaining mode, which snaps shown and other parameters alike.
        bool snap = true;
        if (snapToPrecision == SnapToPrecision::None)
            snap = false;
        else if (snapToPrecision == SnapToPrecision::Main)
            snap = shown;
        else if (snapToPrecision == SnapToPrecision::Features)
            snap = !shown;
        if (snap) {
            const float mapped = valueMapping.NormalizedToValue(v);
            float rounded = RoundThroughText(mapped, valueMapping.precision);
            if (fine)
                rounded = RoundThroughText(mapped, valueMapping.finePrecision);
            else if (precisionOffset != 0.0f)
                rounded += precisionOffset;
            v = valueMapping.ValueToNormalized(rounded);
        }
    }
    // The value signals below follow this write, while the discrete step signal above goes out
    // before it. Below, v is in the parameter's own sense; just the return value is mirrored.
    SetParamValueById(paramId, v, true);
    const int32_t id = ResolveParamId(paramId);
    if (valueScaledChanged)
        (*valueScaledChanged)(static_cast<double>(id), static_cast<double>(valueMapping.NormalizedToValue(v)));
    if (parameterValueChangedSignal)
        (*parameterValueChangedSignal)(static_cast<double>(v));
    if (parameterValueChangedWithParamIdSignal)
        (*parameterValueChangedWithParamIdSignal)(id, v);
    return reverse ? 1.0f - v : v;
}

float ISlider::SetMainValue(float value)
{
    const int32_t id = GetShownParamId();
    return SetValue(value, id, GetEffectiveMapping(id), false);
}

// With preferCustom false the parameter's own mapping is used even when a custom one is declared.
float ISlider::SetValueWithMapping(float value, int32_t paramId, bool preferCustom, bool fine)
{
    const MappingTools::RangedPotardMapping& used =
        preferCustom && customMappingDeclared ? mapping : GetParamMapping(paramId);
    return SetValue(value, paramId, used, fine);
}

// The value passes through ComputeDragValue first, so what gets stored is the filtered result, not
// the argument itself.
float ISlider::SetValueForParam(float value, int32_t paramId)
{
    const DragValue filtered = ComputeDragValue(value, 0.0f, paramId);
    return SetValueWithMapping(filtered.value, paramId, true, false);
}

// ---- Texts ----

std::string ISlider::GetValueText(int32_t paramId)
{
    DeclarativeUI::IParameterController& controller = GetParameterController(paramId);
    const int32_t items = controller.IsDiscrete() ? controller.GetNbValues() : 0;
    if (items > 0) {
        const float v = reverse ? 1.0f - controller.GetValue() : controller.GetValue();
        // Items are spaced by 1/(items - 1), yet multiplying by items still finds the right one:
        // with 4 items, 0.5 gives step 2, and 1.0 gives 4, held at 3. An offset of 1 then prints 2
        // as "3".
        const int32_t step = std::clamp(static_cast<int32_t>(static_cast<float>(items) * v), 0, items - 1);
        return std::to_string(step + discreteValueOffset);
    }
    const float mapped = GetEffectiveMapping(paramId).NormalizedToValue(controller.GetValue());
    // The number comes from the effective mapping, but the custom mapping prints it only if a
    // precision was declared for it.
    const MappingTools::RangedPotardMapping& printer = precisionDeclared ? mapping : GetParamMapping(paramId);
    return printer.GetValueText(mapped, 2);
}

std::string ISlider::GetValueDisplayText(int32_t paramId, bool useParameterText, bool withUnit, int decimals)
{
    if (useParameterText && paramId != -1) {
        DeclarativeUI::IParameterController& controller = GetParameterController(paramId);
        std::string text;
        if (controller.IsDiscrete()) {
            const std::vector<std::string>& names = controller.GetTextArray();
            const int32_t index = controller.GetItemIndex();
            // An index outside the names leaves the text empty instead of reading past the array.
            if (index >= 0 && static_cast<size_t>(index) < names.size())
                text = names[static_cast<size_t>(index)];
        } else {
            text = GetValueText(paramId);
        }
        const std::string unit = controller.GetUnit();
        if (withUnit && !unit.empty())
            text += " " + unit;
        return text;
    }
    // Fixed notation for every count, 0 decimals included (JUCE prints those in full).
    return FormatFixedC(GetDisplayedValue(paramId), std::max(decimals, 0));
}

// Numeric counterpart of GetValueText: an item yields its step plus the offset, a continuous value
// its mapped number without rounding to decimals.
float ISlider::GetDisplayedNumber(int32_t paramId)
{
    DeclarativeUI::IParameterController& controller = GetParameterController(paramId);
    const int32_t items = controller.IsDiscrete() ? controller.GetNbValues() : 0;
    if (items > 0) {
        const float v = reverse ? 1.0f - controller.GetValue() : controller.GetValue();
        return static_cast<float>(std::clamp(static_cast<int32_t>(static_cast<float>(items) * v), 0, items - 1)
                                  + discreteValueOffset);
    }
    return GetEffectiveMapping(paramId).NormalizedToValue(controller.GetValue());
}

void ISlider::GetTooltipLines(std::vector<ParamTooltipInfo>& lines)
{
    // Cleared before the early return, so a slider without tooltips also removes what the caller
    // had in the list.
    lines.clear();
    if (!sliderTooltip || !HasController())
        return;
    // The standard value line, for the parameter the slider shows now.
    const int32_t id = GetShownParamId();
    ParamTooltipInfo line;
    line.paramId = id;
    line.title = GetTooltipTitle(id);
    line.text = GetParamValueText(id);
    line.colour = tooltipColour;
    line.valueText = FormatFixedC(GetParameterController(id).GetValue());
    line.name = GetParamName(id);
    // Only the first '@' is replaced: "Cutoff @ now" with "440 Hz" gives "Cutoff 440 Hz now".
    // Without a marker the plain value text stays.
    const size_t at = standardTooltipText.find('@');
    if (at != std::string::npos)
        line.text = standardTooltipText.substr(0, at) + line.text + standardTooltipText.substr(at + 1);
    lines.push_back(std::move(line));
}

// ---- Model to view ----

void ISlider::UpdateViewFromModel(int32_t paramId)
{
    if (!HasController())
        return;
    const int32_t shown = GetShownParamId();
    if (paramId != shown && paramId != kSliderMainParamId)
        return;
    const float value = GetParameterController(shown).GetValue();
    const float x = reverse ? 1.0f - value : value;
    // An unchanged value stops here, so repeated notifications cause no move, repaint or signal.
    if (x == displayedValue)
        return;
    if (moveInParent)
        MoveInParent(value);
    displayedValue = x;
    repaint();
    if (parameterValueChangedSignal)
        (*parameterValueChangedSignal)(static_cast<double>(x));
}

void ISlider::MoveInParent(float value)
{
    juce::Component* parent = getParentComponent();
    if (!parent)
        return;
    juce::Rectangle<int> bounds = getBounds();
    if (IsHorizontal())
        bounds.setX(static_cast<int>(static_cast<float>(parent->getWidth() - getWidth()) * value));
    else
        bounds.setY(static_cast<int>(static_cast<float>(parent->getHeight() - getHeight()) * (1.0f - value)));
    if (bounds == getBounds())
        return;
    setBounds(bounds);
    // A SmartComponent parent is also given the new rectangle; for other parents setBounds is all
    // that happens.
    if (auto* smartParent = dynamic_cast<SmartComponent*>(parent))
        smartParent->SetScaledRelativeBounds(this, static_cast<float>(bounds.getX()), static_cast<float>(bounds.getY()),
                                             static_cast<float>(bounds.getWidth()),
                                             static_cast<float>(bounds.getHeight()));
}

void ISlider::OnParamValueNotified(int32_t, float value)
{
    // The value is kept even without a ghost feature; one such feature is enough to need the
    // repaint.
    ghostValue = value;
    // A ghost feature draws it.
    for (const SliderFeature* feature : GetFeatures())
        if (dynamic_cast<const WithGhost*>(feature) != nullptr) {
            repaint();
            return;
        }
}

void ISlider::OnParamIdForIndexChanged(int32_t index, int32_t paramId)
{
    if (index != paramIdxToPaint)
        return;
    const MappingTools::RangedPotardMapping& own = GetParamMapping(paramId);
    // A copy, so the slider's mapping does not refer to the controller's object afterwards.
    mapping = own;
}

} // namespace Vellmar::DuveZezorizIdo

namespace Vellmar::DuveZezorizIdo {

// The two lists are read in step and only as far as the shorter one reaches. With duplicate titles
// the first wins, and -1 means no match.
int32_t ISlider::GetParamIdByTitle(const std::string& title) const
{
    for (size_t k = 0; k < paramTitles.size() && k < titledParamIds.size(); ++k)
        if (paramTitles[k] == title)
            return titledParamIds[k];
    return -1;
}

// Same search as GetParamIdByTitle, but the id found is turned into its position in the slider's
// parameter list.
int32_t ISlider::GetParamIndexByTitle(const std::string& title) const
{
    for (size_t k = 0; k < paramTitles.size() && k < titledParamIds.size(); ++k)
        if (paramTitles[k] == title)
            return GetParamIdxFromId(titledParamIds[k]);
    return -1;
}

} // namespace Vellmar::DuveZezorizIdo
