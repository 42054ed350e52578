#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/Signals.h"

#include "basictools/xml/xml_tools.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

// The shapes of a function generator, by their "function-type" code.
enum class FunctionShape : int32_t
{
    Square = 0,
    Linear = 1,
    Exponential = 2,
    Sine = 3,
    Cosine = 4,
    PureSine = 5,
    PureCosine = 6,
    Random = 7
};

// The shape of a "function-type" text; none for any other text.
std::optional<FunctionShape> FunctionShapeFromName(std::string_view name);

// The values of one shape between two normalized bounds, in single precision.
// Pure: the random shape takes its number in [0, 1) from the caller.
struct FunctionShapeValues
{
    FunctionShape shape = FunctionShape::Square;
    float minVal = 0.0f;
    float maxVal = 1.0f;
    bool reverse = false;

    // The value at step (0 .. steps) of a period of steps steps; last is the
    // value written before (the square toggles against it). Pure-sine and
    // pure-cosine are not offset and may be negative.
    float At(int32_t step, int32_t steps, float last, float random) const;
    // The value that opens a new period.
    float AtPeriodStart(float last) const;
};

// What a "function-generator" element declares; times in milliseconds,
// bounds normalized.
struct FunctionGeneratorAttributes
{
    int32_t functionTime = 0;
    int32_t incrementTime = 0;
    int32_t maxTime = 10000;
    int32_t functionType = 0;
    bool reverse = false;
    float minVal = 0.0f;
    float maxVal = 1.0f;
};

// "function-generator": drives its first parameter with a periodic shape,
// one value every increment-time ms, from its creation to its destruction.
// With a second parameter, that parameter's value v sets the period:
// incrementTime + round(v (maxTime - incrementTime)) ms; a period shorter
// than two steps plays the square shape until it grows again.
//
// Each tick is one complete edit (begin, value, end) that the undo history
// does not record; the value passed on is clamped to [0, 1]. Changes of the
// driven parameter from elsewhere are overwritten at the next tick. No
// signals or slots. Message thread.
class FunctionGenerator : public IViewControlled, public ISmartComponentListener, public Slots, private juce::Timer
{
public:
    // Throws CException "Too many parameters attached to this function, only
    // 2 parameters can be used", and what IViewControlled throws.
    FunctionGenerator(const std::string& name, const FunctionGeneratorAttributes& attributes,
                      DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& paramIds);
    ~FunctionGenerator() override;

    // The parameters of "param" (separated by ",") and of the
    // "multiple_params" children, then the element's own attributes.
    static std::unique_ptr<FunctionGenerator> Create(const xml_tools::Node* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared);
    // The element's own attributes (no style, no constants, numbers as the C
    // library reads them); throws CException for a missing or invalid one.
    static FunctionGeneratorAttributes ReadAttributes(const xml_tools::Node* node);

    void UpdateViewFromModel(int32_t) override {}

    // One step: the next value, written to the driven parameter.
    void Tick();

    float GetValue() const { return value; }
    int32_t GetStep() const { return step; }
    int32_t GetFunctionTime() const { return functionTime; }
    int32_t GetStepsPerPeriod() const { return stepsPerPeriod; }
    int32_t GetFunctionType() const { return functionType; }
    int32_t GetIncrementTime() const { return incrementTime; }

    // The random shape's source of numbers in [0, 1); the process-wide
    // generator unless a test replaces it.
    std::function<float()> nextRandom;

private:
    void timerCallback() override { Tick(); }
    // The period from the period parameter, and the shape it allows.
    void ReadPeriod();
    void Write(float normalized);
    FunctionShapeValues Shape() const;

    float value = 0.0f; // the last value computed
    int32_t step = 0;
    int32_t incrementTime = 0;
    int32_t functionTime = 0;
    int32_t maxTime = 0;
    bool reverse = false;
    float minVal = 0.0f;
    float maxVal = 1.0f;
    int32_t stepsPerPeriod = 0;
    int32_t functionType = 0;
    int32_t baseFunctionType = 0;
    std::vector<int32_t> paramIds; // driven parameter, then the period parameter
};

} // namespace Vellmar::DuveZezorizIdo
