/*
 * Reads the item index of a discrete source parameter as a bit field and writes values derived
 * from it to destination parameters, and packs merge destinations back into the source. Create
 * checks the XML and builds the cases, and the constructor registers the listeners. From then on
 * ParamChangedNotification is the entry point: it filters by origin and hands over to
 * OnSourceChanged or OnMergeDestinationChanged. The two directions could trigger each other, so
 * the edits carry the splitter's own origin token and a flag is raised while the source is
 * written.
 */
#include "wrapperlib/src/actions/ParamSplitter.h"

#include "wrapperlib/src/actions/ActionsXmlReading.h"
#include "wrapperlib/src/VST3/IBaseController.h"
#include "wrapperlib/src/Params/EditSource.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include "basictools/log/CLog.h"
#include "basictools/math/ArithmeticExpression.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::WrapperLib {

using namespace ActionsXml;

namespace {
constexpr const char* kParamSplitterSource = "wrapperlib/src/actions/ParamSplitter";
} // namespace

// For "1?aa" the leading 1 sets bit 3 in mask and value, the ? leaves bit 2 out of both, and the
// two a's give the range [0, 2). A pattern without 0 or 1 has mask 0 and so matches any index.
ParamSplitter::BitPattern ParamSplitter::ParseBitPattern(const std::string& text)
{
    if (text.size() > 32)
        ACTIONS_THROW(kParamSplitterSource, "[param_splitter] bit_pattern is too long: " + text);
    BitPattern pattern;
    for (size_t k = 0; k < text.size(); ++k) {
        // The length limit above keeps this at 31 or less, as the 32-bit shifts below require.
        const uint32_t bit = static_cast<uint32_t>(text.size() - 1 - k);
        const char c = text[k];
        if (c == '0') {
            pattern.mask |= 1u << bit;
        } else if (c == '1') {
            pattern.mask |= 1u << bit;
            pattern.value |= 1u << bit;
        } else if (c != '?') {
            // Any character other than 0, 1 and ? names a variable. Bits are visited downwards, so
            // a range grows only at its low end, and a gap shows as a low end that is not bit + 1.
            auto found = pattern.variables.find(c);
            if (found == pattern.variables.end()) {
                pattern.variables.emplace(c, std::make_pair(bit, bit + 1));
            } else if (found->second.first == bit + 1) {
                found->second.first = bit;
            } else {
                ACTIONS_THROW(kParamSplitterSource, "[param_splitter] pattern for variable " + std::string(1, c)
                                           + " is not continguous: " + text);
            }
        }
    }
    return pattern;
}

std::unique_ptr<ParamSplitter> ParamSplitter::Create(const xml_tools::Node* element, const ParamNameResolver& resolver,
                                                     IBaseController* controller, ActionsContext& context)
{
    const uint32_t sourceId = resolver(RequiredText(element, "param", context, {}, kParamSplitterSource));
    if (sourceId == kNoParamId)
        ACTIONS_THROW(kParamSplitterSource, "[param_splitter] source param not found");
    const ParamDescriptor& source = controller->GetParamDescriptor(sourceId);
    if (!IsDiscrete(source))
        ACTIONS_THROW(kParamSplitterSource, "[param_splitter] source param must be discrete: " + source.mName);
    std::vector<Case> cases;
    DuveZezorizIdo::DeclarativeUI::ForEachChildNodeWithCallback(
        element, context,
        [&](const xml_tools::Node* child) {
            if (NameOf(child) != "case")
                ACTIONS_THROW(kParamSplitterSource,
                              "[param_splitter] unknown node '" + std::string(NameOf(child)) + "'");
            Case entry;
            entry.pattern = ParseBitPattern(RequiredText(child, "bit_pattern", context, {}, kParamSplitterSource));
            const std::string destination = RequiredText(child, "param", context, {}, kParamSplitterSource);
            entry.destinationId = resolver(destination);
            entry.value = RequiredText(child, "value", context, {}, kParamSplitterSource);
            entry.merge = OptionalPlainBool(child, "merge", false);
            // Packing puts one item index into one bit range, hence the single variable and the
            // discrete target.
            if (entry.merge) {
                if (entry.pattern.variables.size() != 1)
                    ACTIONS_THROW(kParamSplitterSource, "Only 1 variable is allowed when using the `merge` attribute ");
                const ParamDescriptor& target = controller->GetParamDescriptor(entry.destinationId);
                if (!IsDiscrete(target))
                    ACTIONS_THROW(kParamSplitterSource,
                                  "Parameter declared with attribute `merge` are required to be discrete: `"
                                      + destination + "`");
                const auto& range = entry.pattern.variables.begin()->second;
                // A range of n bits holds 2^n items: a target of 4 items needs two bits, and "1a"
                // offers one. The shift is done in 64 bits because a range may be 32 bits wide.
                if (target.GetNbItems() > (uint64_t(1) << (range.second - range.first)))
                    ACTIONS_THROW(kParamSplitterSource, "The value does not fit in the bit pattern");
            }
            cases.push_back(std::move(entry));
        },
        DuveZezorizIdo::DeclarativeUI::DefineNumbers);
    return std::make_unique<ParamSplitter>(sourceId, std::move(cases), controller);
}

// With a null controller nothing is registered and later notifications return at once. The
// listeners cover the source and the merge destinations; changes of other destinations are not
// followed.
ParamSplitter::ParamSplitter(uint32_t sourceId, std::vector<Case> cases, IBaseController* controller)
    : mSourceId(sourceId), mCases(std::move(cases)), mController(controller)
{
    if (!mController)
        return;
    mOriginId = mController->TakeOriginToken();
    mController->RegisterParamListener(mSourceId, this);
    for (const Case& entry : mCases)
        if (entry.merge)
            mController->RegisterParamListener(entry.destinationId, this);
}

void ParamSplitter::OnSourceChanged(float value)
{
    const size_t items = mController->GetParamDescriptor(mSourceId).GetNbItems();
    const uint32_t index = static_cast<uint32_t>(ItemIndex(static_cast<int64_t>(items), value));
    const auto match = std::find_if(mCases.begin(), mCases.end(),
                                    [&](const Case& c) { return (index & c.pattern.mask) == c.pattern.value; });
    if (match == mCases.end())
        return;
    float result = 0.0f;
    // INV ignores the bits and mirrors the destination's current value, so 0.25 becomes 0.75 and a
    // second match turns it back.
    if (match->value == "INV") {
        result = 1.0f - mController->GetParamValue(match->destinationId);
    } else {
        ArithmeticExpression::OrderedConstants variables;
        for (const auto& [c, range] : match->pattern.variables) {
            // A shift by the full 32 bits is undefined in C++, so a variable over the whole index
            // gets its mask directly.
            const uint32_t width = range.second - range.first;
            const uint32_t mask = width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1u);
            variables["_" + std::string(1, c) + "_"] = static_cast<double>((index >> range.first) & mask);
        }
        double evaluated = 0.0;
        try {
            evaluated = ArithmeticExpression::Evaluate(match->value, variables);
        } catch (const std::exception& error) {
            // Nothing escapes a listener callback: the case writes nothing.
            CLog::Log("parameters", 4, "[param_splitter] ", error.what());
            return;
        }
        const ParamDescriptor& destination = mController->GetParamDescriptor(match->destinationId);
        if (IsDiscrete(destination)) {
            // An item past either end normalizes to 0 or 1 alike; a result
            // that is not finite gives 0.
            const auto items = static_cast<int64_t>(destination.GetNbItems());
            // The clamp comes before the cast because converting a double outside the int64_t
            // range is undefined. The bounds -1 and items lie one past each end, so too small and
            // too large results keep their side.
            evaluated = std::isfinite(evaluated)
                            ? ItemNormalized(static_cast<int64_t>(std::clamp(std::trunc(evaluated), -1.0,
                                                                             static_cast<double>(items))),
                                             items)
                            : 0.0;
        }
        // NaN would pass through std::clamp, so it is tested first. For a continuous destination
        // an infinite result ends at 0 or 1 according to its sign.
        result = std::isnan(evaluated) ? 0.0f : static_cast<float>(std::clamp(evaluated, 0.0, 1.0));
    }
    mController->PerformEdit(mOriginId, match->destinationId, ::ParamValue(std::clamp(result, 0.0f, 1.0f)));
}

// Starts from the pattern's 1 bits and adds the item's bits: item 2 into "10bb" gives 0b1000 |
// 0b10 = 10. Bits marked ? are written as 0, and item bits beyond a variable's width are dropped.
void ParamSplitter::OnMergeDestinationChanged(const Case& mergeCase, float value)
{
    const size_t items = mController->GetParamDescriptor(mergeCase.destinationId).GetNbItems();
    const uint32_t f = static_cast<uint32_t>(ItemIndex(static_cast<int64_t>(items), value));
    uint32_t index = mergeCase.pattern.value;
    for (const auto& [c, range] : mergeCase.pattern.variables)
        for (uint32_t k = 0; k < range.second - range.first; ++k)
            if ((f >> k) & 1u)
                index |= 1u << (range.first + k);
    const size_t sourceItems = mController->GetParamDescriptor(mSourceId).GetNbItems();
    // While this is set, notifications arriving under other origins are ignored too, so the source
    // just packed is not split out again.
    mWritingSource = true;
    mController->PerformEdit(mOriginId, mSourceId,
                             ::ParamValue(ItemNormalized(index, static_cast<int64_t>(sourceItems))));
    mWritingSource = false;
}

void ParamSplitter::ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t origin)
{
    if (!mController || origin == mOriginId || origin == ToInt(EditSource::MidiPosition) || mWritingSource)
        return;
    // A value that is not a float is treated as 0, which selects item 0.
    const float x = value.IsFloat() ? value.GetFloat() : 0.0f;
    if (id == mSourceId) {
        OnSourceChanged(x);
        return;
    }
    // These origins stop only the packing. The source was handled above, so it is still split out
    // under them, while a destination set this way leaves the source as it is.
    if (origin == ToInt(NotificationType::PresetLoaded) || origin == ToInt(EditSource::MidiController))
        return;
    // Only merge destinations are listened to; their first case packs, merge flag or not.
    const auto mergeCase =
        std::find_if(mCases.begin(), mCases.end(), [&](const Case& c) { return c.destinationId == id; });
    if (mergeCase != mCases.end())
        OnMergeDestinationChanged(*mergeCase, x);
}

} // namespace Vellmar::WrapperLib
