#pragma once

#include "duvezezorizido/src/widgets/sliders/SliderFeature.h"

#include <string>

namespace Vellmar::DuveZezorizIdo {

// How the offset parameter's normalized value o counts in the sum.
enum class SumOffsetType : int32_t
{
    Positive = 0, // o
    Negative = 1, // -o
    Bipolar = 2,  // 2o - 1
};

// Keeps result = base + offset among three bound parameters (titles
// "sum-base", "sum-offset" and "sum-result", the last defaulting to the
// first bound parameter): an offset change writes the result, a base or
// result change writes the offset back (not while a preset loads). With
// "sum-mapped-values" the sum is of mapped (plain) values. Message thread.
class WithParamSum : public SliderFeature
{
public:
    // Throws "(<name>) WithParamSum misses multiple-param with title
    // "sum-base" or "sum-offset"" and "(<name>) WithParamSum invalid offset
    // type <text>".
    void SetAttributes(const xml_tools::Node* node, DeclarativeUI::SShared& shared);
    void OnParamChanged(int32_t paramId);
    // The base's value (displayed sense), mapped when mappedValues is on.
    float GetBaseValue();

    int32_t baseIndex = -1;
    int32_t offsetIndex = -1;
    int32_t resultIndex = 0;
    SumOffsetType offsetType = SumOffsetType::Bipolar;
    bool mappedValues = false;
    bool backCompute = true;
    bool updatingResult = false;
    bool updatingOffset = false;

private:
    void WriteResult(int32_t baseId, int32_t offsetId, int32_t resultId);
    void WriteOffset(int32_t baseId, int32_t offsetId, int32_t resultId);
    // Writes the value clamped to 0..1 unless it is the current one.
    void WriteIfChanged(int32_t paramId, float value, bool& guard);
    bool IsPresetLoading();
};

} // namespace Vellmar::DuveZezorizIdo
