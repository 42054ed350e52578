/*
 * Moves a parameter along a repeating curve on a timer. Create collects parameter ids and
 * attributes from XML, and the constructor derives the steps per period and starts the timer. Each
 * Tick then refreshes the period if a second parameter controls it, computes one value through
 * FunctionShapeValues and hands it to Write. The state carried between ticks is the step counter
 * and the last value, which the square shape needs in order to toggle. Ids keep their order
 * throughout: the first is driven, the second sets the period.
 */
#include "duvezezorizido/src/actions/FunctionGenerator.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/IUndoSystem.h"
#include "duvezezorizido/src/actions/ActionNames.h"

#include "basictools/CException.h"
#include "basictools/math/SaturatedInt.h"
#include "basictools/text/CNumberText.h"
#include "basictools/xml/XMLUtils.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kFunctionGeneratorSource = "duvezezorizido/src/actions/FunctionGenerator";
constexpr float kFunctionGeneratorTwoPi = 6.2831855f;

const std::pair<const char*, FunctionShape> kFunctionGeneratorShapeNames[] = {
    {"square", FunctionShape::Square},           {"linear", FunctionShape::Linear},
    {"exponential", FunctionShape::Exponential}, {"sine", FunctionShape::Sine},
    {"cosine", FunctionShape::Cosine},           {"pure-sine", FunctionShape::PureSine},
    {"pure-cosine", FunctionShape::PureCosine},  {"random", FunctionShape::Random},
};

float FunctionGeneratorDecimal(const std::string& text) { return static_cast<float>(AtofC(text.c_str())); }

const xml_tools::Attribute* FunctionGeneratorFind(const xml_tools::Node* node, const char* name)
{
    return xml_tools::FindAttribute(node, name);
}

} // namespace

std::optional<FunctionShape> FunctionShapeFromName(std::string_view name)
{
    // The match is exact, including case.
    for (const auto& [text, shape] : kFunctionGeneratorShapeNames)
        if (name == text)
            return shape;
    return std::nullopt;
}

float FunctionShapeValues::At(int32_t s, int32_t steps, float last, float random) const
{
    const float range = maxVal - minVal;
    // Tick lets s reach steps itself, so the phase runs from 0 up to and including 1.
    const float phase = static_cast<float>(s) / static_cast<float>(steps);
    switch (shape) {
    case FunctionShape::Square:
        // Toggles between the bounds: minVal is followed by maxVal, and anything else by minVal.
        // The exact comparison works because last is then a plain copy of the bound; a value left
        // over from another shape simply drops to minVal first.
        return last != minVal ? minVal : maxVal;
    case FunctionShape::Linear: {
        // With bounds 0.2 and 0.8, step 2 of 10 gives t = 0.12, so 0.32 going up or 0.68 reversed.
        const float t = phase * range;
        return reverse ? maxVal - t : minVal + t;
    }
    case FunctionShape::Exponential: {
        // The curve approaches its end without quite reaching it: at the last step e is exp(-5),
        // about 0.007, so a rise from 0 to 1 ends near 0.993.
        const float e = std::exp(-5.0f * static_cast<float>(s) / static_cast<float>(steps));
        const float v = reverse ? minVal + e * range : minVal + (1.0f - e) * range;
        return std::clamp(v, minVal, maxVal);
    }
    case FunctionShape::Sine:
        // Centred between the bounds: for 0.2 and 0.8 it starts at 0.5, peaks at 0.8 a quarter
        // through and bottoms out at 0.2.
        return (std::sin(kFunctionGeneratorTwoPi * phase) * range + (maxVal + minVal)) / 2.0f;
    case FunctionShape::Cosine:
        return (std::cos(kFunctionGeneratorTwoPi * phase) * range + (maxVal + minVal)) / 2.0f;
    case FunctionShape::PureSine:
        // Not centred: bounds 0 and 1 give a swing from -1 to 1, and Write later holds the
        // negative half at 0.
        return std::sin(kFunctionGeneratorTwoPi * phase) * range;
    case FunctionShape::PureCosine:
        return std::cos(kFunctionGeneratorTwoPi * phase) * range;
    case FunctionShape::Random:
        return minVal + random * range;
    }
    // Reached for a code outside the enum, which is possible because the shape is stored as a
    // plain integer.
    return minVal;
}

float FunctionShapeValues::AtPeriodStart(float last) const
{
    switch (shape) {
    case FunctionShape::Square:
        return last != minVal ? minVal : maxVal;
    case FunctionShape::Sine:
        return (maxVal - minVal) * 0.5f + minVal;
    case FunctionShape::Cosine:
        return maxVal;
    default:
        // The remaining shapes open at one of the bounds. For the random shape this means no
        // number is drawn on that tick.
        return reverse ? maxVal : minVal;
    }
}

FunctionGenerator::FunctionGenerator(const std::string& name, const FunctionGeneratorAttributes& attributes,
                                     DeclarativeUI::IParameterControllerGenerator* generator,
                                     const std::vector<int32_t>& ids)
    : IViewControlled(generator, ids, nullptr),
      ISmartComponentListener(name),
      nextRandom([] { return juce::Random::getSystemRandom().nextFloat(); }),
      incrementTime(attributes.incrementTime),
      functionTime(attributes.functionTime),
      maxTime(attributes.maxTime),
      reverse(attributes.reverse),
      minVal(attributes.minVal),
      maxVal(attributes.maxVal),
      functionType(attributes.functionType),
      baseFunctionType(attributes.functionType),
      paramIds(ids)
{
    if (paramIds.size() > 2)
        THROW_CEXCEPTION("Too many parameters attached to this function, only 2 parameters can be used");
    // A period only divides by a positive step (ReadAttributes refuses others).
    incrementTime = std::max(incrementTime, 1);
    // Only whole steps count: 1000 ms at 30 ms per step gives 33.
    stepsPerPeriod = static_cast<int32_t>(std::floor(static_cast<double>(functionTime) / incrementTime));
    // Replaces the declared period right away, so the first tick already runs with the length the
    // second parameter asks for.
    if (paramIds.size() == 2)
        ReadPeriod();
    // This is only the starting state; nothing is written before the first tick. A square
    // therefore begins with maxVal, or with minVal when reversed.
    value = reverse ? maxVal : minVal;
    step = 0;
    // Started last, when all the fields Tick reads have been set.
    startTimer(incrementTime);
}

// Ends the callbacks before the members Tick uses are destroyed.
FunctionGenerator::~FunctionGenerator() { stopTimer(); }

std::unique_ptr<FunctionGenerator> FunctionGenerator::Create(const xml_tools::Node* node, const std::string& name,
                                                             DeclarativeUI::SShared& shared)
{
    std::vector<int32_t> ids;
    std::vector<std::string> titles;
    if (const xml_tools::Attribute* param = xml_tools::FindAttribute(node, ActionNames::kParam)) {
        juce::StringArray names;
        names.addTokens(juce::String(shared.ExpandTextConstants(xml_tools::ValueOf(param))), ",", "");
        for (const juce::String& paramName : names) {
            bool internal = false;
            // Spaces around the commas are dropped. An id of -1 is kept in the list rather than
            // skipped, so the second name stays the period parameter even if the first has no id.
            ids.push_back(ResolveParamId(name, shared, paramName.trim().toStdString(), internal));
        }
    }
    // Comes after "param" on purpose: ids from the children are appended, and position decides
    // which parameter is driven.
    ReadMultipleParamsChildren(node, name, shared, ids, titles);
    const FunctionGeneratorAttributes attributes = ReadAttributes(node);
    return std::make_unique<FunctionGenerator>(name, attributes, shared.parameterControllerGenerator, ids);
}

FunctionGeneratorAttributes FunctionGenerator::ReadAttributes(const xml_tools::Node* node)
{
    using namespace ActionNames;
    FunctionGeneratorAttributes attributes;
    const std::string nodeName(node->name(), node->name_size());

    const xml_tools::Attribute* increment = FunctionGeneratorFind(node, kIncrementTime);
    XMLUtils::RequireAttribute(increment, kFunctionGeneratorSource, __LINE__, kIncrementTime, "");
    attributes.incrementTime = SaturatedAtoi(xml_tools::ValueOf(increment).c_str());
    const xml_tools::Attribute* function = FunctionGeneratorFind(node, kFunctionTime);
    XMLUtils::RequireAttribute(function, kFunctionGeneratorSource, __LINE__, kFunctionTime, "");
    attributes.functionTime = SaturatedAtoi(xml_tools::ValueOf(function).c_str());
    // Leaves room for at least two steps: a function time of 100 allows increments up to 49. A
    // negative pair such as -60 and -100 gets past this test and is stopped by the next one.
    if (attributes.incrementTime >= attributes.functionTime / 2)
        THROW_CEXCEPTION_AT("Invalid increment time for this action", kFunctionGeneratorSource, __LINE__);
    // Every step and the timer period divide by it.
    if (attributes.incrementTime <= 0)
        THROW_CEXCEPTION_AT("Invalid increment time for this action: " + std::string(kIncrementTime)
                                + " must be at least 1 ms",
                            kFunctionGeneratorSource, __LINE__);

    const xml_tools::Attribute* type = FunctionGeneratorFind(node, kFunctionType);
    XMLUtils::RequireAttribute(type, kFunctionGeneratorSource, __LINE__, kFunctionType, "");
    const std::string typeText = xml_tools::ValueOf(type);
    const std::optional<FunctionShape> shape = FunctionShapeFromName(typeText);
    if (!shape)
        THROW_CEXCEPTION_AT("Invalid function type : " + typeText, kFunctionGeneratorSource, __LINE__);
    attributes.functionType = static_cast<int32_t>(*shape);

    if (const xml_tools::Attribute* reverse = FunctionGeneratorFind(node, kReverse))
        attributes.reverse = xml_tools::ParseBool(xml_tools::ValueOf(reverse), nodeName, kReverse);
    // Matters only with a second parameter, as ReadPeriod is what uses it.
    if (const xml_tools::Attribute* maxTime = FunctionGeneratorFind(node, kMaxTime))
        attributes.maxTime = SaturatedAtoi(xml_tools::ValueOf(maxTime).c_str());

    // The bounds are read as a pair led by the minimum: when it is present the maximum is
    // required, and when it is absent the defaults 0 and 1 stay.
    if (const xml_tools::Attribute* minVal = FunctionGeneratorFind(node, kMinVal)) {
        const xml_tools::Attribute* maxVal = FunctionGeneratorFind(node, kMaxVal);
        XMLUtils::RequireAttribute(maxVal, kFunctionGeneratorSource, __LINE__, kMaxVal, "");
        const float low = FunctionGeneratorDecimal(xml_tools::ValueOf(minVal));
        const float high = FunctionGeneratorDecimal(xml_tools::ValueOf(maxVal));
        // A bound that is no number would be written to the parameter as it is.
        if (std::isnan(low) || std::isnan(high))
            THROW_CEXCEPTION_AT("Invalid range : min and max must be numbers", kFunctionGeneratorSource, __LINE__);
        if (high < low)
            THROW_CEXCEPTION_AT("Invalid range : min is higher than max", kFunctionGeneratorSource, __LINE__);
        // Cuts the range to what a parameter takes, so -0.5 and 1.5 become 0 and 1.
        attributes.minVal = std::max(low, 0.0f);
        attributes.maxVal = std::min(high, 1.0f);
    }
    return attributes;
}

void FunctionGenerator::ReadPeriod()
{
    // Without a usable second parameter the period in force stays as it is.
    if (paramIds[1] == -1 || GetEntries().size() < 2 || GetEntries()[1].controller == nullptr)
        return;
    const float v = std::clamp(GetParameterController(paramIds[1]).GetValue(), 0.0f, 1.0f);
    // A linear sweep from one step to max-time: the product of the span and
    // the step length would ignore v and give periods of many minutes.
    const double span = static_cast<double>(maxTime) - incrementTime;
    // With a 10 ms increment and a 10000 ms maximum, v = 0.5 gives 10 + 4995 = 5005 ms, which is
    // 500 steps. At v = 0 the period is a single step, which selects the square below.
    const double period = incrementTime + std::round(static_cast<double>(v) * span);
    // Clamped while still a double, because converting a value outside the integer's range is
    // undefined; a negative maximum time can also bring the period below zero.
    functionTime = static_cast<int32_t>(std::clamp(period, 0.0, static_cast<double>(INT32_MAX)));
    stepsPerPeriod = static_cast<int32_t>(std::floor(static_cast<double>(functionTime) / incrementTime));
    // The declared shape is kept in baseFunctionType, so it comes back once the period is long
    // enough.
    functionType = stepsPerPeriod >= 2 ? baseFunctionType : static_cast<int32_t>(FunctionShape::Square);
}

FunctionShapeValues FunctionGenerator::Shape() const
{
    return {static_cast<FunctionShape>(functionType), minVal, maxVal, reverse};
}

void FunctionGenerator::Tick()
{
    // The period is polled on each tick, since UpdateViewFromModel does nothing; a change takes
    // effect within one increment.
    if (paramIds.size() == 2)
        ReadPeriod();
    const FunctionShapeValues shape = Shape();
    // Step stepsPerPeriod still belongs to the old period, so 10 steps make 11 ticks. If the
    // period shrinks while running, the counter may already be past the new end, and a new period
    // opens at once.
    if (step > stepsPerPeriod) {
        step = 0;
        value = shape.AtPeriodStart(value);
    } else {
        // Drawn only for the random shape, so the others leave the number source untouched.
        const float random = shape.shape == FunctionShape::Random ? nextRandom() : 0.0f;
        // The floor of 1 prevents a division by zero: a 50 ms period with a 100 ms increment has
        // no whole step.
        value = shape.At(step, std::max(stepsPerPeriod, 1), value, random);
    }
    // Also runs after a period start, so the next tick computes step 1 and the opening value takes
    // the place of step 0.
    ++step;
    Write(value);
}

void FunctionGenerator::Write(float normalized)
{
    // With nothing to drive, the value and step still advance; only the write is skipped.
    if (paramIds.empty() || paramIds[0] == -1 || GetEntries().empty() || GetEntries()[0].controller == nullptr)
        return;
    // Kept out of the undo history: a running generator would flood it.
    IUndoSystem* undo = nullptr;
    if (generator != nullptr)
        if (IPresetManager* presets = generator->GetPresetManager())
            undo = presets->GetUndoSystem();
    // Remembered so that a history which was already off is not switched on at the end.
    const bool undoWasEnabled = undo != nullptr && undo->IsEnabled();
    if (undoWasEnabled)
        undo->SetEnabled(false);
    // The whole edit, from begin to end, lies between switching the history off and on again, so
    // no part of it is recorded.
    DeclarativeUI::IParameterController& controller = GetParameterController(paramIds[0]);
    controller.BeginEdit();
    // The pure shapes swing below zero: a parameter only takes [0, 1].
    SetParamValueById(paramIds[0], std::clamp(normalized, 0.0f, 1.0f), true);
    controller.EndEdit();
    if (undoWasEnabled)
        undo->SetEnabled(true);
}

} // namespace Vellmar::DuveZezorizIdo
