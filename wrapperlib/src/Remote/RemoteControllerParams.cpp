// The parameter commands: set, get and the completion of their words.

#include "wrapperlib/src/Remote/RemoteController.h"

#include "basictools/system/Containers.h"
#include "basictools/text/CNumberText.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/src/Params/ParamInterface.h"
#include "wrapperlib/src/Params/ParameterDescriptors.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <cmath>
#include <iostream>

namespace Vellmar::WrapperLib {

namespace {
// ResolveParameter adds this once per slot number, so the parameters of different parts do not
// collide.
constexpr uint32_t kParamSlotStride = 1000000;

// "set1"/"get1" address part 1, "set2"/"get2" part 2, anything else the main slot.
size_t SlotOfCommand(const std::string& word)
{
    if (word == "set1" || word == "get1")
        return 1;
    if (word == "set2" || word == "get2")
        return 2;
    return 0;
}

std::string Fixed(double value)
{
    return FormatFixedC(value);
}

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// The item of a normalized value among count items: trunc(count x n) within 0..count-1.
int64_t ItemOf(float normalized, size_t count)
{
    // Leaving early also keeps clamp valid, since a count of 0 would give it an upper bound of -1,
    // below the lower one.
    if (count == 0)
        return 0;
    // With 4 items 0.5 gives 2, while 1.0 gives 4, one past the end, which the clamp brings back
    // to 3.
    const auto index = static_cast<int64_t>(static_cast<float>(count) * normalized);
    return std::clamp<int64_t>(index, 0, static_cast<int64_t>(count) - 1);
}
} // namespace

// Takes the command word from the tokens, so set, set1 and set2 each show their own usage text.
std::string RemoteController::UsageError(const Tokens& tokens) const
{
    return "Error: incorrect number of arguments in command '" + tokens.Get(0) + "'.\nusage: "
           + GetCommand(tokens.Get(0)).usage;
}

uint32_t RemoteController::SlotInstrument(size_t slot) const
{
    return controller->GetSlotInstrumentId(static_cast<int>(slot));
}

// Turns a name into the id that the controller's calls take. The main slot looks it up directly.
// For a part, the lookup gives an index in the part's instrument, and the slot offset is added:
// index 7 in slot 2 becomes 2000007. An unknown name gives no id.
std::optional<uint32_t> RemoteController::ResolveParameter(size_t slot, const std::string& name) const
{
    const uint32_t instrument = SlotInstrument(slot);
    if (slot == 0)
        return GetParamIdFromName(instrument, name);
    const std::optional<uint32_t> index = InstrumentParamDesc::FindParamByName(instrument, name);
    if (!index)
        return std::nullopt;
    return *index + static_cast<uint32_t>(slot) * kParamSlotStride;
}

// Expects the id as ResolveParameter returned it, slot offset included, together with the same
// slot, because the instrument is taken from the slot.
const ParamDescriptor& RemoteController::DescriptorOf(size_t slot, uint32_t id) const
{
    static const InstrumentParamDescProxy proxy;
    return proxy.GetDescriptorFromParamId(id, SlotInstrument(slot));
}

std::string RemoteController::SetParameters(const Tokens& tokens)
{
    // The command word plus name/value pairs make an odd count, 3 at the least.
    if (tokens.size() < 3 || tokens.size() % 2 == 0)
        return UsageError(tokens);
    const size_t slot = SlotOfCommand(tokens.Get(0));
    std::string reply;
    // Pairs are handled one by one and their replies strung together. A bad pair adds its error
    // text but neither stops the later pairs nor undoes the earlier ones.
    for (size_t i = 1; i + 1 < tokens.size(); i += 2)
        reply += SetParameterFromText(slot, tokens.Get(i), tokens.Get(i + 1));
    return reply;
}

// A float parameter takes its value in one of three forms: "0.5n" is normalized, a number for a
// parameter with items is an item index, and otherwise it is a value in the mapped range. All
// three end up as a normalized float for PerformEdit. Other parameters take the text as raw bytes.
std::string RemoteController::SetParameterFromText(size_t slot, const std::string& name, const std::string& text)
{
    if (name.empty() || text.empty())
        return "Error: empty argument.\n";
    const std::optional<uint32_t> id = ResolveParameter(slot, name);
    if (!id)
        return "Error: invalid parameter name: " + name + "\n";
    const ParamDescriptor& descriptor = DescriptorOf(slot, *id);
    // An edit the controller refuses is answered as such, never as set.
    const std::string failedEdit = "Error: the value of param " + name + " could not be set.\n";

    if (descriptor.mDefaultValue.IsFloat())
    {
        char* end = nullptr;
        const float value = ParseFloatC(text.c_str(), &end);
        // Minus infinity passes this test and is turned away by the range check of whichever form
        // applies.
        if (end == text.c_str() || std::isnan(value) || value == INFINITY)
            return "Error: incorrect value for param " + name + ": " + text + "\n";
        // The trailing "n" takes precedence, so a parameter with items can be set by its
        // normalized value too.
        const bool normalizedForm = text.back() == 'n';
        float normalized = 0.0f;
        if (normalizedForm)
        {
            if (!(value >= 0.0f && value <= 1.0f))
                return "Error: bad normalized value for param " + name + ": " + text + "\n";
            normalized = value;
        }
        else if (descriptor.GetNbItems() > 0)
        {
            const auto count = static_cast<int64_t>(descriptor.GetNbItems());
            // Range-checked as a float: -inf and huge values have no int64 form.
            const float truncated = std::trunc(value);
            // The check follows truncation: with 5 items "4.9" is item 4 and "-0.5" is item 0,
            // while "5" is refused.
            if (!(truncated >= 0.0f) || truncated >= static_cast<float>(count))
                return "Error: bad discrete value for param " + name + ": " + text + ".\nParam has "
                       + std::to_string(count) + " values.\n";
            const auto item = static_cast<int64_t>(truncated);
            // Items are spread evenly from 0 to 1. With 5 items, item 3 becomes 3 / 4 = 0.75, and
            // ItemOf reads it back as trunc(3.75) = 3. A single item would divide by zero, so it
            // is set to 0.
            normalized = count - 1 == 0 ? 0.0f : static_cast<float>(item) / static_cast<float>(count - 1);
        }
        else
        {
            const float low = descriptor.mMapping.minValue;
            const float high = descriptor.mMapping.maxValue;
            // Both ends of the range are allowed. Values outside it are refused with the limits in
            // the reply, not clamped.
            if (!(value >= low) || value > high)
                return "Error: bad mapped value for param " + name + ": " + text + ".\nShould be between "
                       + Fixed(low) + " and " + Fixed(high) + ".\n";
            normalized = ParameterDescriptors::ValueToNormalized(descriptor.mMapping, value);
        }
        if (!controller->PerformEdit(kConsoleEditSource, *id, ::ParamValue(normalized)))
            return failedEdit;
        if (normalizedForm)
            return Quoted(name) + " -> " + Fixed(normalized) + "n";
        // The first number is the one that was typed, before truncation to an item, and the one in
        // brackets is what was stored.
        return Quoted(name) + " -> " + Fixed(value) + " (" + Fixed(normalized) + "n)\n";
    }

    // Stream data carries the engine's own pointers: no text may stand for it.
    if (descriptor.IsStreamData())
        return "Error: param " + name + " holds engine data and cannot be set.\n";
    std::string bytes = text;
    // A fixed-size parameter must receive exactly the size of its default value. Shorter text is
    // filled up with zero bytes, so 3 characters for a size of 8 get 5 zeros, and longer text is
    // refused. Variable-size data is passed on at its own length.
    if (!descriptor.HasFlag(VariableSize))
    {
        const size_t expected = descriptor.mDefaultValue.GetSize();
        if (bytes.size() > expected)
            return "Error: data is too big for this parameter. Expected Data Size: " + std::to_string(expected) + "\n";
        bytes.resize(expected, '\0');
    }
    ::ParamValue value;
    value.SetData(bytes.data(), bytes.size());
    if (!controller->PerformEdit(kConsoleEditSource, *id, value))
        return failedEdit;
    return Quoted(name) + " -> " + Quoted(text) + "\n";
}

// Each word after the command is a name and adds its own line to the reply, so an unknown name
// does not hide the values of the others.
std::string RemoteController::GetParameters(const Tokens& tokens)
{
    if (tokens.size() < 2)
        return UsageError(tokens);
    const size_t slot = SlotOfCommand(tokens.Get(0));
    std::string reply;
    for (size_t i = 1; i < tokens.size(); ++i)
        reply += GetParameterText(slot, tokens.Get(i));
    return reply;
}

// Resolves the name by the same path as SetParameterFromText, so both commands reach the same
// parameter for a slot.
std::string RemoteController::GetParameterText(size_t slot, const std::string& name)
{
    if (name.empty())
        return "Error: empty argument.\n";
    const std::optional<uint32_t> id = ResolveParameter(slot, name);
    if (!id)
        return "Error: invalid parameter name: " + name + "\n";
    const ParamDescriptor& descriptor = DescriptorOf(slot, *id);
    if (descriptor.mDefaultValue.IsFloat())
    {
        const float normalized = controller->GetParamValue(*id);
        // Parameters with items show the item index, others the value in their mapped range. The
        // normalized value follows in brackets: 0.75 with 5 items shows 3 first.
        const double mapped = descriptor.GetNbItems() > 0
                                  ? static_cast<double>(ItemOf(normalized, descriptor.GetNbItems()))
                                  : ParameterDescriptors::NormalizedToValue(descriptor.mMapping, normalized);
        return name + ": " + Fixed(mapped) + "(" + Fixed(normalized) + ")\n";
    }
    // The length comes from the stored value and not from a terminating zero, so zero bytes added
    // by a set are part of the reply.
    const ::ParamValue& value = controller->GetParamInterface(*id).GetValue();
    return name + ": " + std::string(reinterpret_cast<const char*>(value.GetData()), value.GetSize()) + "\n";
}

// Odd positions hold names and even ones values. In "set A 1 B 2" index 3 completes the name B,
// and index 4 describes the values of the parameter named at index 3.
std::string RemoteController::CompleteSetWord(const Tokens& tokens, unsigned index)
{
    const size_t slot = SlotOfCommand(tokens.Get(0));
    // A count equal to the index is allowed, since the word to be completed may not have been
    // typed yet.
    if (tokens.size() < index)
        return "Error: internal autocompletion error";
    if (index % 2 == 1)
        return CompleteParameterName(slot, tokens.Get(index));
    return DescribeParameterValues(slot, tokens.Get(index - 1));
}

// All words after get are names, so the index needs no odd/even distinction.
std::string RemoteController::CompleteGetWord(const Tokens& tokens, unsigned index)
{
    return CompleteParameterName(SlotOfCommand(tokens.Get(0)), tokens.Get(index));
}

// Collects the slot's parameter names on first use and then answers from that set. The filled flag
// and the names are used here only inside the WithParamNames callback, and new accesses in this
// method should stay inside it too.
std::string RemoteController::CompleteParameterName(size_t slot, const std::string& prefix)
{
    const uint32_t instrument = SlotInstrument(slot);
    return WithParamNames(slot, [&](NameSet& names) {
        // A separate flag is needed because an empty set can be a valid result, which would
        // otherwise be built again on each completion. While the flag stays set, the names are not
        // refreshed from the instrument.
        if (!paramNamesFilled.at(slot))
        {
            paramNamesFilled.at(slot) = true;
            std::cout << "Creating param names set.";
            // An empty part slot (instrument 0) or an instrument whose description has not loaded gets an
            // empty table, so its completion is empty rather than an error.
            const InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(instrument);
            for (const ParamDescriptor& descriptor : table.mVstParamDescriptors)
                names.insert(descriptor.mName);
            for (const ParamDescriptor& descriptor : table.mInternalParamDescriptors)
                names.insert(descriptor.mName);
        }
        std::vector<std::string> found;
        // Names with the same prefix lie next to each other in the set's order. The search jumps
        // to the first candidate and may stop at the first name that does not match. An empty
        // prefix starts at the beginning and matches all names.
        for (auto name = prefix.empty() ? names.begin() : names.lower_bound(prefix); name != names.end(); ++name)
        {
            // Two texts are equal apart from case when neither sorts before the other, so the
            // beginning of the name is compared with the prefix in both directions. The size test
            // comes first, as a shorter name cannot match.
            if (name->size() < prefix.size() || CaseInsensitiveOrder{}(name->substr(0, prefix.size()), prefix)
                || CaseInsensitiveOrder{}(prefix, name->substr(0, prefix.size())))
                break;
            found.push_back(*name);
        }
        return stlutils::join("\n", found.begin(), found.end());
    });
}

// Serves as the hint for the value word of a set command. An unknown name or a parameter that is
// not a float gives an empty text instead of an error.
std::string RemoteController::DescribeParameterValues(size_t slot, const std::string& name)
{
    const std::optional<uint32_t> id = ResolveParameter(slot, name);
    if (!id)
        return {};
    const ParamDescriptor& descriptor = DescriptorOf(slot, *id);
    if (!descriptor.mDefaultValue.IsFloat())
        return {};
    const float normalized = controller->GetParamValue(*id);
    // With 5 items the range reads 0...4, the same indices that the set command accepts, and a
    // stored 0.75 is shown as the current item 3.
    if (const size_t count = descriptor.GetNbItems(); count > 0)
        return "Range:0..." + std::to_string(count - 1) + "\nCurrent:" + std::to_string(ItemOf(normalized, count));
    return "Range:" + Fixed(descriptor.mMapping.minValue) + "..." + Fixed(descriptor.mMapping.maxValue) + "\nCurrent:"
           + Fixed(ParameterDescriptors::NormalizedToValue(descriptor.mMapping, normalized));
}

} // namespace Vellmar::WrapperLib
