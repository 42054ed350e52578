// show_macro: the mapping trees of macro and mirrored parameters.

#include "wrapperlib/src/Remote/RemoteController.h"

#include "basictools/text/CNumberText.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <unordered_set>

namespace Vellmar::WrapperLib {

namespace {
// Parameter ids carry their slot in the millions: 2000005 belongs to slot 2, and an id below
// 1000000 to slot 0.
constexpr uint32_t kMacroSlotStride = 1000000;
// This is the top bit of an id. It has to be masked off before dividing by the stride, or the
// quotient would come out above 2000.
constexpr uint32_t kMacroInternalBit = 0x80000000u;
} // namespace

// Reads as strtol does: leading blanks and a sign are accepted and trailing text is ignored, so
// "2x" gives 2 while "x" gives nothing. The int bounds matter where long is wider, because
// ShowMacro casts the result to int.
std::optional<long> RemoteController::ParseLeadingInt(const std::string& word)
{
    const char* begin = word.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a stale ERANGE would
    // reject a good number.
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    if (end == begin || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return value;
}

// Word 1 is a parameter name and word 2 the depth, 1 if left out. With an empty word 1 the trees
// of all mapped parameters are printed.
std::string RemoteController::ShowMacro(const Tokens& tokens)
{
    int depth = 1;
    if (!tokens.Get(2).empty())
    {
        const std::optional<long> parsed = ParseLeadingInt(tokens.Get(2));
        if (!parsed)
            return "Error: bad 'depth' argument in command 'show_macro'. Integer expected.";
        depth = static_cast<int>(*parsed);
    }
    std::vector<std::string> names;
    if (!tokens.Get(1).empty())
        names.push_back(tokens.Get(1));
    else
    {
        // The names come out of an unordered set, so they are sorted to give a stable reply.
        names = GetMacroParameterNames();
        std::sort(names.begin(), names.end(), ByteOrder{});
    }

    std::string reply;
    for (const std::string& name : names)
    {
        std::optional<uint32_t> id;
        const std::string slotPrefix = "_Slot";
        long slot = 0;
        // "_Slot2..." gives 2. Without digits after the prefix strtol gives 0, and the name is
        // then looked up in the product instrument.
        if (name.rfind(slotPrefix, 0) == 0)
            slot = std::strtol(name.c_str() + slotPrefix.size(), nullptr, 10);
        if (slot >= 3)
            continue;
        if (slot >= 1)
            id = GetParamIdFromName(SlotInstrument(static_cast<size_t>(slot)), name);
        else
            id = InstrumentParamDesc::FindParamByName(kProductInstrumentId, name);
        if (id)
            PrintMappingTree(reply, *id, depth, "");
        else
            reply += name + " [param not found]\n";
    }
    return reply;
}

std::string RemoteController::CompleteShowMacro(const Tokens& tokens, unsigned index)
{
    if (index != 1)
        return {};
    return CompleteFromList(tokens.Get(1), GetMacroParameterNames(), false);
}

// Prints one parameter and recurses into its targets with depth reduced by one, so mappings that
// form a loop still end. Depth 1 shows the parameter and its direct targets. At depth 0 the
// targets are not looked up, so "-> empty" is not printed there.
void RemoteController::PrintMappingTree(std::string& text, uint32_t id, int depth, const std::string& prefix)
{
    text += GetParameterName(id) + " (" + FormatFixedC(controller->GetParamValue(id)) + "n)";
    if (depth <= 0)
    {
        text += "\n";
        return;
    }
    // Targets are collected before printing because the layout needs to know whether there are
    // none and which is the last.
    std::vector<int32_t> targets;
    if (const ParamMappingMgr* mappings = controller->GetParamMappingMgr())
    {
        int32_t target = -1;
        for (int64_t i = 0; mappings->GetMappedParam(static_cast<int32_t>(id), target, i); ++i)
            targets.push_back(target);
    }
    if (targets.empty())
        text += " -> empty";
    text += "\n";
    for (size_t i = 0; i < targets.size(); ++i)
    {
        const bool last = i + 1 == targets.size();
        text += prefix + "  |-> ";
        // Below the last target the prefix grows by blanks, below the others by a bar that leads
        // down to the next sibling.
        PrintMappingTree(text, static_cast<uint32_t>(targets[i]), depth - 1, prefix + (last ? "      " : "  |   "));
    }
}

std::vector<std::string> RemoteController::GetMacroParameterNames()
{
    // Every id the current slot's mappings list: sources and targets.
    std::unordered_set<int32_t> ids;
    // The set lists a parameter once even if several mappings share it, and negative ids are
    // skipped.
    if (ParamMappingMgr* mappings = controller->GetParamMappingMgr())
        for (const MappingListEntry& entry : mappings->ListMappings())
            for (const int32_t id : {entry.source, entry.firstTarget, entry.secondTarget})
                if (id >= 0)
                    ids.insert(id);
    std::vector<std::string> names;
    names.reserve(ids.size());
    for (const int32_t id : ids)
        names.push_back(GetParameterName(static_cast<uint32_t>(id)));
    return names;
}

std::string RemoteController::GetParameterName(uint32_t id)
{
    const std::string& name = controller->GetDescriptorForParam(id).mName;
    // Slot 0 keeps the plain descriptor name, while other slots have theirs built by
    // GetSlotParamName.
    const uint32_t slot = (id & ~kMacroInternalBit) / kMacroSlotStride;
    return slot != 0 ? GetSlotParamName(slot, name) : name;
}

} // namespace Vellmar::WrapperLib
