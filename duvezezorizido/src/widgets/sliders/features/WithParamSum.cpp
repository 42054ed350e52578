/*
 * Answers a change of one of three linked parameters by writing another, so that their sum
 * relation is restored. OnParamChanged picks the direction, WriteResult or WriteOffset computes
 * the new value, and WriteIfChanged performs the write under a guard flag. While that flag is set,
 * OnParamChanged ignores notifications, so the write does not start a computation in the opposite
 * direction. SetAttributes has to run first, because it resolves the indices the other methods
 * use.
 */
#include "duvezezorizido/src/widgets/sliders/features/WithParamSum.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

namespace {
constexpr const char* kWithParamSumSource = "duvezezorizido/src/widgets/sliders/features/WithParamSum";
} // namespace

void WithParamSum::SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared)
{
    const std::string componentName = GetSlider().getName().toStdString();
    baseIndex = GetSlider().GetParamIndexByTitle("sum-base");
    offsetIndex = GetSlider().GetParamIndexByTitle("sum-offset");
    // A missing title gives -1, which std::max turns into 0, the first bound parameter.
    resultIndex = std::max(GetSlider().GetParamIndexByTitle("sum-result"), 0);
    // Base and offset have no such fallback. The methods below use both indices without testing
    // them, so a missing one has to stop the setup here.
    if (baseIndex == -1 || offsetIndex == -1)
        THROW_CEXCEPTION_AT("(" + componentName
                                + ") WithParamSum misses multiple-param with title \"sum-base\" or \"sum-offset\"",
                            kWithParamSumSource, 14);
    const xml_tools::Node* styleNode = shared.GetStyleNode(node);
    // The current value is passed as the default, so an absent attribute changes nothing.
    mappedValues = GetNodeAttributeAsBool("sum-mapped-values", node, styleNode, mappedValues, shared.numericConstants);
    const std::string type =
        shared.ExpandTextConstants(GetNodeAttributeAsString("sum-offset-type", node, styleNode, std::string()));
    // The match is exact and case-sensitive, made after text constants are expanded. An empty text
    // keeps the current type, and other unknown text throws.
    if (type == "positive")
        offsetType = SumOffsetType::Positive;
    else if (type == "negative")
        offsetType = SumOffsetType::Negative;
    else if (type == "bipolar")
        offsetType = SumOffsetType::Bipolar;
    else if (!type.empty())
        THROW_CEXCEPTION_AT("(" + componentName + ") WithParamSum invalid offset type " + type, kWithParamSumSource,
                            34);
}

float WithParamSum::GetBaseValue()
{
    ISlider& slider = GetSlider();
    const int32_t baseId = slider.GetParamIdFromIdx(baseIndex);
    const float value = slider.GetDisplayedValue(baseId);
    // With a linear 0 to 100 mapping, a displayed 0.3 counts as 30.
    return mappedValues ? slider.GetParamMapping(baseId).NormalizedToValue(value) : value;
}

void WithParamSum::OnParamChanged(int32_t paramId)
{
    // Without the guards a clamped result would alter the offset that caused it: base 0.8 plus a
    // positive offset of 0.5 is written as 1.0, and answering that write would pull the offset
    // back to 0.2.
    if (updatingResult || updatingOffset || paramId == -1)
        return;
    const ISlider& slider = GetSlider();
    const int32_t baseId = slider.GetParamIdFromIdx(baseIndex);
    const int32_t offsetId = slider.GetParamIdFromIdx(offsetIndex);
    const int32_t resultId = slider.GetParamIdFromIdx(resultIndex);
    // Tested before the preset check, so an offset change updates the result even while a preset
    // loads.
    if (paramId == offsetId) {
        WriteResult(baseId, offsetId, resultId);
        return;
    }
    if (IsPresetLoading())
        return; // a preset sets all three values itself
    if (backCompute && (paramId == baseId || paramId == resultId))
        WriteOffset(baseId, offsetId, resultId);
}

void WithParamSum::WriteResult(int32_t /*baseId*/, int32_t offsetId, int32_t resultId)
{
    ISlider& slider = GetSlider();
    const float base = GetBaseValue();
    float offset = slider.GetDisplayedValue(offsetId);
    if (mappedValues) {
        offset = slider.GetParamMapping(offsetId).NormalizedToValue(offset);
    } else {
        // The offset type applies to normalized values only; with mapped values the offset's own
        // mapping supplies the sign. Bipolar turns 0.75 into 0.5, so a base of 0.3 gives 0.8.
        switch (offsetType) {
        case SumOffsetType::Positive: break;
        case SumOffsetType::Negative: offset = -offset; break;
        case SumOffsetType::Bipolar: offset = 2.0f * offset - 1.0f; break;
        default: offset = 0.0f; break;
        }
    }
    const float sum = base + offset;
    const float result = mappedValues ? slider.GetParamMapping(resultId).ValueToNormalized(sum) : sum;
    WriteIfChanged(resultId, result, updatingResult);
}

void WithParamSum::WriteOffset(int32_t /*baseId*/, int32_t offsetId, int32_t resultId)
{
    ISlider& slider = GetSlider();
    const float base = GetBaseValue();
    float result = slider.GetDisplayedValue(resultId);
    if (mappedValues)
        result = slider.GetParamMapping(resultId).NormalizedToValue(result);
    const float difference = result - base;
    float offset = 0.0f;
    if (mappedValues) {
        offset = slider.GetParamMapping(offsetId).ValueToNormalized(difference);
    } else {
        switch (offsetType) {
        case SumOffsetType::Positive: offset = difference; break;
        // The inverse of the -o contribution, so that a base change followed
        // by an offset change gives the result back.
        case SumOffsetType::Negative: offset = -difference; break;
        // Undoes 2o - 1: result 0.5 minus base 0.3 is 0.2, which gives an offset of 0.6.
        case SumOffsetType::Bipolar: offset = (difference + 1.0f) / 2.0f; break;
        default: offset = 0.0f; break;
        }
    }
    WriteIfChanged(offsetId, offset, updatingOffset);
}

void WithParamSum::WriteIfChanged(int32_t paramId, float value, bool& guard)
{
    ISlider& slider = GetSlider();
    // A NaN compares as equal: nothing is written.
    if (std::isnan(value) || value == slider.GetDisplayedValue(paramId))
        return;
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    if (clamped != value)
        CLog::Log("gui", 3, "WithParamSum of ", slider.getName().toStdString(), ": ", value, " for parameter ",
                  paramId, " is outside 0..1, written as ", clamped, "; the sum no longer holds");
    // Raised before the write, so that a notification arriving during SetValue already finds it
    // set.
    guard = true;
    try {
        slider.SetValue(clamped, paramId, slider.GetEffectiveMapping(paramId), false);
    } catch (...) {
        // A flag left set would make OnParamChanged ignore every later update, so it is cleared
        // before the exception travels on.
        guard = false;
        throw;
    }
    guard = false;
}

bool WithParamSum::IsPresetLoading()
{
    ISlider& slider = GetSlider();
    // The first entry's controller answers for the whole slider. With no entries or no controller,
    // no preset counts as loading.
    return !slider.GetEntries().empty() && slider.GetEntries().front().controller
           && slider.GetEntries().front().controller->IsLoading();
}

} // namespace Vellmar::DuveZezorizIdo
