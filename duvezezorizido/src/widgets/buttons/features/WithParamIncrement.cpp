/*
 * Works out the value a click gives to a discrete parameter. The current value becomes an index,
 * which is moved by the increment, moved on past skipped indexes, and divided back into the range
 * 0 to 1. Reading starts with the check for a bound discrete parameter, because the increment and
 * the skipped values are both judged against that parameter's number of values.
 */
#include "duvezezorizido/src/widgets/buttons/features/WithParamIncrement.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include "basictools/CException.h"
#include "basictools/math/ArithmeticExpression.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

namespace {
constexpr const char* kWithParamIncrementSource = "duvezezorizido/src/widgets/buttons/features/WithParamIncrement";
} // namespace

void WithParamIncrement::DescribeFeatureAttributes(AttributesDescription& description)
{
    using Holder = AttributesHolder;
    using Reader = XmlAttributeReader;
    description.AddXmlStep(WidgetNamedStep("discrete-parameter", [](Holder& holder, Reader&) {
        FeatureOf<WithParamIncrement>(holder).CheckDiscreteParameter();
    }));
    // Kept modulo the number of values.
    DeclareWidgetAttribute(
        description, "increment", FeatureFieldEntry(kAttributeInt, AttributeValue(1), &WithParamIncrement::increment),
        XmlForm::kInteger, std::nullopt, [](Holder& holder, Reader& read) {
            WithParamIncrement& feature = FeatureOf<WithParamIncrement>(holder);
            feature.increment = XMLUtils::GetAttributeWithMax<int32_t>("increment", read.node, read.style,
                                                                       feature.increment,
                                                                       read.shared.numericConstants, INT_MAX);
            // The remainder keeps the sign: with 5 values, 7 becomes 2 and -7 becomes -2, while 5
            // becomes 0 and no longer moves the index. A count of zero must not reach the
            // division.
            const int32_t count = feature.GetButton().GetParameterController(-1).GetNbValues();
            if (count > 0)
                feature.increment %= count;
        });
    DeclareWidgetAttribute(description, "wrap",
                           FeatureFieldEntry(kAttributeBool, AttributeValue(true), &WithParamIncrement::wrap),
                           XmlForm::kConstantBool, std::nullopt, [](Holder& holder, Reader& read) {
                               WithParamIncrement& feature = FeatureOf<WithParamIncrement>(holder);
                               feature.wrap = GetNodeAttributeAsBool("wrap", read.node, read.style, feature.wrap,
                                                                     read.shared.numericConstants);
                           });
    description.AddXmlStep(WidgetXmlOnlyStep("skip-values", XmlForm::kText, std::nullopt, [](Holder& holder, Reader& read) {
        FeatureOf<WithParamIncrement>(holder).ReadSkippedValues(read);
    }));
}

void WithParamIncrement::CheckDiscreteParameter()
{
    IButton& button = GetButton();
    const std::string& name = button.GetComponentName();
    if (!button.IsBound())
        THROW_CEXCEPTION_AT("[WithParamIncrement] " + name + " doesn't control any parameter.",
                            kWithParamIncrementSource, __LINE__);
    if (!button.GetParameterController(-1).IsDiscrete())
        THROW_CEXCEPTION_AT("[WithParamIncrement] " + name + " doesn't control a discrete parameter.",
                            kWithParamIncrementSource, __LINE__);
    button.monostable = true;
}

// A comma-separated list of value indexes; not every value may be skipped.
void WithParamIncrement::ReadSkippedValues(XmlAttributeReader& read)
{
    IButton& button = GetButton();
    const std::string& name = button.GetComponentName();
    const int32_t count = button.GetParameterController(-1).GetNbValues();
    const std::vector<std::string> values = read.shared.GetAttributeList("skip-values", read.node, read.style, ",");
    // An absent list leaves skipped empty, which FeatureValueForState takes as nothing to skip.
    if (values.empty())
        return;
    // With 5 values the list "1,3" gives 0, 1, 0, 1, 0. Duplicates only set the same entry again.
    skipped.assign(static_cast<size_t>(std::max(count, 0)), 0);
    for (const std::string& text : values) {
        // Each item may be an expression. Its result is cut toward zero before the range check, so
        // 2.9 counts as 2 and -0.5 as 0.
        const int64_t value =
            static_cast<int64_t>(std::trunc(ArithmeticExpression::Evaluate(text, read.shared.numericConstants)));
        if (value < 0 || value >= count)
            THROW_CEXCEPTION_AT("[WithParamIncrement] " + name + ": invalid skipped value " + std::to_string(value)
                                    + ". Parameter only has " + std::to_string(count) + " discrete values.",
                                kWithParamIncrementSource, __LINE__);
        skipped[static_cast<size_t>(value)] = 1;
    }
    // FeatureValueForState relies on at least one free value: without it, its search for the first
    // and last free index would give lo = n and hi = -1, which std::clamp does not allow.
    if (std::all_of(skipped.begin(), skipped.end(), [](uint8_t s) { return s != 0; }))
        THROW_CEXCEPTION_AT("[WithParamIncrement] " + name + ": all its values are skipped, wtf bro ?",
                            kWithParamIncrementSource, __LINE__);
}

float WithParamIncrement::FeatureValueForState(bool forState)
{
    IButton& button = GetButton();
    DeclarativeUI::IParameterController& controller = button.GetParameterController(-1);
    const float current = controller.GetValue();
    // The stepping state is the one equal to clickOnMouseDown: true when the button acts on mouse
    // down, false when it acts on release. The other state returns the parameter's value
    // unchanged.
    if (forState == !button.clickOnMouseDown)
        return current;
    const int32_t n = controller.GetNbValues();
    if (n <= 0)
        return 0.0f;
    const int32_t i = DeclarativeUI::IParameterController::ItemIndexOf(current, n);
    int32_t lo = 0;
    int32_t hi = n - 1;
    // The clamp limits shrink to the first and last free values. For skipped = 1, 0, 0, 1 the
    // limits are lo = 1 and hi = 2, so clamping cannot land on a skipped end.
    if (!skipped.empty()) {
        const auto first = std::find(skipped.begin(), skipped.end(), 0);
        const auto last = std::find(skipped.rbegin(), skipped.rend(), 0);
        lo = static_cast<int32_t>(first - skipped.begin());
        hi = static_cast<int32_t>(skipped.rend() - last) - 1;
    }
    // With n = 5 and wrapping, 4 moved by 2 gives 6, then 11 % 5 = 1; 0 moved by -1 gives 4. The
    // second modulo corrects a negative remainder, which C++ yields when the target lies below -n.
    // Without wrapping the index stops at lo or hi.
    const auto step = [&](int32_t from, int32_t by) {
        const int32_t to = from + by;
        return wrap ? ((n + to) % n + n) % n : std::clamp(to, lo, hi);
    };
    int32_t j = step(i, increment);
    if (!skipped.empty()) {
        // From a skipped landing point the search goes on one value at a time in the direction of
        // the increment, not by the whole increment. With n = 5 and only 2 skipped, index 1 moved
        // by 1 lands on 2, goes on to 3, and the result is 3 / 4 = 0.75. An increment of 0
        // searches downward.
        const int32_t direction = increment > 0 ? 1 : -1;
        // Bounded: each pass visits another value, or stops when the clamp holds it.
        for (int32_t guard = 0; guard < n && skipped[static_cast<size_t>(j)] != 0; ++guard) {
            const int32_t next = step(j, direction);
            if (next == j)
                break;
            j = next;
        }
    }
    // A parameter with a single value would otherwise divide by zero.
    return n - 1 == 0 ? 0.0f : static_cast<float>(j) / static_cast<float>(n - 1);
}

} // namespace Vellmar::DuveZezorizIdo
