// Assignment, queries and display names of the mapping manager.
#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include "basictools/log/CLog.h"

#include <algorithm>
#include <stdexcept>

namespace Vellmar::WrapperLib {

// Follows one link from a source to its destination. The slots are searched from 0 to 2 and the
// first one that knows the id as a source with at most one mapping decides; if that mapping is
// empty the result is false, without a look at later slots. Sources with several mappings are
// passed over, so a chain followed with this method stops at a macro.
bool ParamMappingMgr::FindMapping(int32_t id, int32_t& out)
{
    if (currentSlot >= 3)
        return false;
    const MappingStructure& structure = *FreshSnapshot().structure;
    for (size_t s = 0; s < 3; ++s) {
        auto found = structure.slots[s].sources.find(id);
        if (found == structure.slots[s].sources.end() || found->second.mappingCount > 1)
            continue;
        return MappedParamIn(structure, id, out, 0);
    }
    return false;
}

// The reverse lookup: walks the sources of the slot encoded in the id and tests each of their
// mappings. A source is listed once per mapping that reaches the id, so one with two mappings onto
// it appears twice. Ids outside slots 0 to 2 give an empty list.
std::vector<int32_t> ParamMappingMgr::GetMappableParamsTargeting(int32_t id)
{
    std::vector<int32_t> result;
    const uint32_t slot = GetSlotFromParamId(static_cast<uint32_t>(id));
    if (slot > 2)
        return result;
    const MappingStructure& structure = *FreshSnapshot().structure;
    for (const auto& [sourceId, source] : structure.slots[slot].sources)
        for (uint64_t i = 0; i < source.mappingCount; ++i) {
            int32_t destination = -1;
            if (MappedParamIn(structure, sourceId, destination, static_cast<int64_t>(i)) && destination == id)
                result.push_back(sourceId);
        }
    return result;
}

// Takes the first source when several reach the id, and leaves the output untouched when none
// does.
bool ParamMappingMgr::FindMappingSource(int32_t id, int32_t& source)
{
    const std::vector<int32_t> sources = GetMappableParamsTargeting(id);
    if (sources.empty())
        return false;
    source = sources.front();
    return true;
}

// Finds the parameter holding the total value for a source's first mapping. The lists of a family
// run in parallel, so the position of the source in one is the position of its total in the other:
// with sources {7, 7, 9} and totals {20, 21, 22}, source 9 gives 22 and source 7 gives 20.
bool ParamMappingMgr::GetTotalParam(int32_t source, int32_t& out)
{
    int sourceSlot = 0;
    const MappableParam* param = FindSource(source, &sourceSlot);
    if (!param || !param->group)
        return false;
    const int32_t slot = SlotOfSource(*param);
    if (slot < 0 || slot > 2)
        return false;
    auto& families = live[static_cast<size_t>(slot)].families;
    auto family = families.find(param->group->name);
    if (family == families.end())
        return false;
    for (size_t j = 0; j < family->second.sources.size(); ++j)
        if (family->second.sources[j] == source) {
            // A list shorter than the sources counts as having no total. The output is then
            // overwritten with -1 although the result is false.
            out = j < family->second.totalValues.size() ? family->second.totalValues[j] : -1;
            return out != -1;
        }
    return false;
}

// Turns a source and its mapping index into a position in the family's parallel lists and fills
// the entry from there. The index counts only entries of that source: with sources {5, 5, 8},
// index 1 of source 5 is position 1 and index 0 of source 8 is position 2. The family is taken
// from the current slot, whichever slot the source was found in.
bool ParamMappingMgr::GetMappingParams(int32_t source, int64_t mappingIndex, int32_t& mappingParam,
                                       MappingEntry& entry, MappingLocation* location)
{
    if (currentSlot >= 3 || mappingIndex < 0)
        return false;
    const MappableParam* param = FindSource(source);
    if (!param || !param->group || static_cast<uint64_t>(mappingIndex) >= param->mappingCount)
        return false;
    auto& families = live[static_cast<size_t>(currentSlot)].families;
    auto familyIt = families.find(param->group->name);
    if (familyIt == families.end())
        return false;
    MappingFamily& family = familyIt->second;
    int64_t seen = 0;
    for (size_t j = 0; j < family.sources.size(); ++j) {
        // The counter advances only when the source matches, because the left side of the || is
        // tested first.
        if (family.sources[j] != source || seen++ != mappingIndex)
            continue;
        mappingParam = family.params[j];
        entry.source = family.sources[j];
        // A family without amounts describes plain one-to-one mappings. Then the amount is set to
        // -1 and the other value ids of the entry are left as the caller passed them.
        if (j < family.amounts.size()) {
            auto at = [j](const std::vector<int32_t>& list) { return j < list.size() ? list[j] : -1; };
            entry.baseValueParam = at(family.baseValues);
            entry.totalValueParam = at(family.totalValues);
            entry.minParam = at(family.minimums);
            entry.maxParam = at(family.maximums);
            entry.amountParam = at(family.amounts);
            entry.envelope = j < family.envelopes.size() ? family.envelopes[j] : MappingEnvelope{};
        } else {
            entry.amountParam = -1;
        }
        // The pointer aims into the live data itself, so a caller can write through it, but only
        // as long as that family stays in place.
        if (location)
            *location = {&family, j};
        return true;
    }
    return false;
}

// Walks from a control towards a macro and returns its number, counted from 1: a control mapped to
// the third macro of its slot gives 3 after one step. An id that is itself a macro is found
// without a step. The loop is bounded by the chain limit, so mappings that form a circle end in
// false.
bool ParamMappingMgr::GetMacroNumber(int32_t id, int32_t& number)
{
    for (int guard = 0; guard <= MappingLimits::kMaxChainDepth; ++guard) {
        const uint32_t slot = GetSlotFromParamId(static_cast<uint32_t>(id));
        if (slot > 2)
            return false;
        const auto& macros = live[slot].macros;
        auto found = std::find(macros.begin(), macros.end(), id);
        if (found != macros.end()) {
            number = static_cast<int32_t>(found - macros.begin()) + 1;
            return true;
        }
        int32_t next = -1;
        if (!FindMapping(id, next))
            return false;
        id = next;
    }
    return false;
}

// Recognises a macro by its descriptor having more than one mapping, and looks at the first
// mapping of the source only.
bool ParamMappingMgr::IsMappedToMacro(int32_t id)
{
    int32_t destination = -1;
    if (!FindSource(id) || !MappedParamIn(*FreshSnapshot().structure, id, destination, 0))
        return false;
    const ParamDescriptor* descriptor = DescriptorOf(destination);
    return descriptor && descriptor->mNbMapping > 1;
}

// Tests mapping 0 alone, so a macro whose first place is empty counts as unmapped even if a later
// place is filled.
bool ParamMappingMgr::IsMappedParam(int32_t id)
{
    const uint32_t slot = GetSlotFromParamId(static_cast<uint32_t>(id));
    if (slot > 2)
        return false;
    const MappingStructure& structure = *FreshSnapshot().structure;
    if (structure.slots[slot].sources.count(id) == 0)
        return false;
    int32_t destination = -1;
    return MappedParamIn(structure, id, destination, 0);
}

// Tells whether the chain ends at the next step. A destination that is mappable itself gives
// false, one without a descriptor gives true, and a source with no mapping gives true only on tab
// 0.
bool ParamMappingMgr::HasPlainDestination(int32_t id)
{
    if (!FindSource(id))
        return false;
    int32_t destination = -1;
    if (!MappedParamIn(*FreshSnapshot().structure, id, destination, 0))
        return currentTab == 0;
    const ParamDescriptor* descriptor = DescriptorOf(destination);
    return !(descriptor && descriptor->HasMappingFlag(Mappable));
}

uint32_t ParamMappingMgr::GetCurrentMappingPage(int32_t kind) const
{
    switch (kind) {
    case 0: return 0;
    // Clamped because the slot indexes an array here; the case below hands the number out as it
    // is.
    case 1: return static_cast<uint32_t>(live[static_cast<size_t>(std::clamp(currentSlot, 0, 2))].instrument);
    case 2: return static_cast<uint32_t>(currentSlot);
    // An unknown kind is logged and then thrown, so the caller doesn't go on with a made-up page.
    default: {
        const std::string text = "unknown param mapping type" + std::to_string(kind);
        CLog::Log("parameters", 4, text);
        throw std::out_of_range(text);
    }
    }
}

// Starts from the parameter's own display name and replaces it with the first thing that applies:
// a text held by a name source of the instrument, a matching display entry, the name of the mapped
// destination, or the text given to a macro. The prefix is only ever appended to, so it must come
// in holding what should stand in front. Mapped destinations are named by recursion, one level per
// link.
void ParamMappingMgr::BuildDisplayName(int32_t id, std::string& name, std::string& prefix, int depth)
{
    const ParamDescriptor* descriptor = DescriptorOf(id);
    name = descriptor ? descriptor->mDisplayName : std::string();
    const uint32_t slot = GetSlotFromParamId(static_cast<uint32_t>(id));
    // Past the chain limit the plain display name stands, which also ends the recursion for
    // mappings that form a circle.
    if (slot > 2 || depth > MappingLimits::kMaxChainDepth)
        return;
    const uint32_t instrument = static_cast<uint32_t>(live[slot].instrument);
    if (instrument < kMappingInstrumentCount) {
        const ParamMappingInstrumentData& data = (*instrumentData)[instrument];
        // A name source whose text parameter does not resolve passes over the
        // displays as well.
        bool named = false;
        for (const auto& [sourceName, textParam] : data.nameSources) {
            auto source = FindParamInSlot(slot, sourceName);
            if (!source || *source != id)
                continue;
            if (auto textId = FindParamInSlot(slot, textParam)) {
                auto value = host.GetParamValue(static_cast<uint32_t>(*textId));
                // Missing, non-data or empty values leave the name as it was, yet the search still
                // ends here, as the return below shows.
                if (value && value->IsData() && value->GetSize() > 0) {
                    std::string text(reinterpret_cast<const char*>(value->GetData()), value->GetSize());
                    // The stored bytes may be padded, so the text is cut at the first zero byte:
                    // 'P', 'a', 'd', 0, 0 becomes "Pad". Without a zero byte the whole text stays.
                    text = text.substr(0, text.find('\0'));
                    if (!text.empty())
                        name = text;
                }
                return;
            }
            named = true;
            break;
        }
        // Lets the static display search ask this manager about other parameters. It holds a
        // reference and lives on the stack, so it must not be kept beyond the call.
        struct Lookup final : ParamMappingInstrumentData::DisplayLookup
        {
            const ParamMappingMgr& manager;
            explicit Lookup(const ParamMappingMgr& m) : manager(m) {}
            std::optional<Facts> GetParamFacts(const std::string& paramName, uint32_t s) const override
            {
                auto found = manager.FindParamInSlot(s, paramName);
                if (!found)
                    return std::nullopt;
                const ParamDescriptor* d = manager.DescriptorOf(*found);
                // A parameter that exists without a descriptor still gives facts, with zero items;
                // only an unknown name gives none.
                return Facts{d && d->mItemList ? 1 : 0, d ? d->GetNbItems() : 0, manager.ValueOf(*found)};
            }
        } lookup(*this);
        if (descriptor && !named)
            if (const ParamMappingDisplay* display =
                    ParamMappingInstrumentData::FindDisplay(data.displays, descriptor->mName, slot, lookup)) {
                name = display->displayName;
                return;
            }
    }
    // An ordinary parameter has no mapping to follow, so its own name is the answer.
    if (!descriptor || !descriptor->HasMappingFlag(Mappable))
        return;
    auto found = live[slot].sources.find(id);
    if (found == live[slot].sources.end())
        return;
    if (found->second.mappingCount <= 1) {
        int32_t destination = -1;
        if (!MappedParamIn(*FreshSnapshot().structure, id, destination, 0)) {
            // An unmapped control gets an empty name rather than its own; RefreshParamSelectors
            // takes the empty name to mean undefined.
            name.clear();
            return;
        }
        const uint32_t destinationSlot = GetSlotFromParamId(static_cast<uint32_t>(destination));
        // Added before the recursion, so that the prefix of the first link stands before those of
        // later links. It is picked by the slot the destination lies in.
        if (found->second.group && destinationSlot < 3)
            prefix += found->second.group->slotPrefixes[destinationSlot];
        BuildDisplayName(destination, name, prefix, depth + 1);
        return;
    }
    // The text comes from the macros of the current tab, not from the slot of the id, so a macro
    // belonging to another tab keeps its display name.
    const MappingSlot& current = live[static_cast<size_t>(std::clamp(currentTab, 0, 2))];
    auto macro = std::find(current.macros.begin(), current.macros.end(), id);
    if (macro != current.macros.end()) {
        const size_t k = static_cast<size_t>(macro - current.macros.begin());
        if (k < current.macroNameTexts.size() && !current.macroNameTexts[k].empty())
            name = current.macroNameTexts[k];
    }
}

// An unmapped control gives an empty string in both forms, so a prefix is never shown without a
// name behind it.
std::string ParamMappingMgr::GetMappedDisplayName(int32_t id, bool withPrefix)
{
    if (id == -1)
        return {};
    std::string name;
    std::string prefix;
    BuildDisplayName(id, name, prefix);
    if (!withPrefix)
        return name;
    return name.empty() ? std::string() : prefix + name;
}

void ParamMappingMgr::ListenToParam(int32_t id)
{
    if (id == -1 || currentSlot < 0 || currentSlot > 2)
        return;
    // The insert succeeds only the first time, so within a slot the manager registers once per
    // parameter however often it is assigned.
    if (live[static_cast<size_t>(currentSlot)].listened.insert(id).second) {
        host.RegisterParamListener(static_cast<uint32_t>(id), this);
        MarkStructureChanged();
    }
}

// Brings the on-screen selectors of a source in line with one of its mappings. A destination of -1
// leaves the name empty, which blanks the text and marks the selector undefined.
void ParamMappingMgr::RefreshParamSelectors(int32_t source, int32_t destination, int64_t mappingIndex)
{
    int sourceSlot = 0;
    const MappableParam* param = FindSource(source, &sourceSlot);
    if (!param)
        return;
    std::string name;
    std::string prefix;
    if (destination != -1) {
        const uint32_t destinationSlot = GetSlotFromParamId(static_cast<uint32_t>(destination));
        // BuildDisplayName starts at the destination and so can't see the link leading to it; the
        // prefix of that link has to be put in beforehand.
        if (destinationSlot < 3 && param->group)
            prefix = param->group->slotPrefixes[destinationSlot];
        BuildDisplayName(destination, name, prefix);
    }
    auto found = live[static_cast<size_t>(sourceSlot)].selectors.find(source);
    if (found == live[static_cast<size_t>(sourceSlot)].selectors.end())
        return;
    const ParamDescriptor* macroDescriptor = DescriptorOf(destination != -1 ? destination : source);
    for (IMappingSelector* selector : found->second) {
        if (!selector)
            continue;
        const int32_t index = selector->GetMappingIndex();
        // A selector with index -1 stands for the source as a whole. For a source with one mapping
        // it shows that mapping; for a macro it falls to the branch below and shows the macro's
        // own name.
        if (index == mappingIndex || (index == -1 && param->mappingCount == 1)) {
            selector->SetSelectorText(name.empty() ? std::string() : (selector->ShowsPrefix() ? prefix + name : name));
            selector->Repaint();
            selector->SetDefined(!name.empty());
            selector->Emit("SetParamDefined", name.empty() ? 0 : 1);
        } else if (index == -1 && param->mappingCount > 1) {
            std::string text;
            const MappingSlot& current = live[static_cast<size_t>(std::clamp(currentTab, 0, 2))];
            auto macro = std::find(current.macros.begin(), current.macros.end(), source);
            if (macro != current.macros.end()) {
                const size_t k = static_cast<size_t>(macro - current.macros.begin());
                if (k < current.macroNameTexts.size())
                    text = current.macroNameTexts[k];
            }
            // Without a text of its own the macro shows its display name, so the selector isn't
            // blanked as long as there is a descriptor.
            if (text.empty()) {
                const ParamDescriptor* own = DescriptorOf(source);
                text = own ? own->mDisplayName : std::string();
            }
            selector->SetSelectorText(text);
            selector->Repaint();
        }
        if (macroDescriptor && macroDescriptor->mNbMapping > 1) {
            // The mapping parameters of a macro have consecutive ids, so the first one plus i
            // reaches them all. One filled place is enough: stored values of -1, 40, -1 count as
            // defined.
            if (auto first = FindParamInSlot(0, macroDescriptor->mMappingParam)) {
                bool defined = false;
                for (uint64_t i = 0; i < macroDescriptor->mNbMapping; ++i)
                    defined = defined || MappingParamValue(*first + static_cast<int32_t>(i)) != -1;
                selector->Emit("SetAssociatedMacroDefined", defined ? 1 : 0);
            }
        }
    }
}

// Points one mapping of a source at a destination, or clears it when the destination is -1. The
// steps depend on their order: the old destination is read before it is overwritten, the undo step
// is recorded with the names as they still are, then the mapping is stored, the old destination
// released and the new one prepared. Display refresh and publishing come last, when the values are
// in place.
void ParamMappingMgr::AssignMapping(int32_t source, int32_t destination, int64_t mappingIndex)
{
    const MappableParam* param = FindSource(source);
    if (!param)
        return;
    // An index of -1 means the one mapping of a single-mapping source; for a macro it would be
    // ambiguous and nothing is done.
    if (mappingIndex == -1) {
        if (param->mappingCount > 1)
            return;
        mappingIndex = 0;
    }
    if (mappingIndex < 0 || static_cast<uint64_t>(mappingIndex) >= param->mappingCount)
        return;
    int32_t mappingParam = -1;
    MappingEntry entry;
    MappingLocation location;
    if (!GetMappingParams(source, mappingIndex, mappingParam, entry, &location))
        return;
    macrosChanged.store(true, std::memory_order_relaxed);
    const int32_t group = param->group ? param->group->destSlot : -1;
    // The slot in which a stored destination is resolved: the one the group names, or the source's
    // own slot when the group names none.
    const int32_t f = group != -1 ? group : SlotOfSource(*param);
    // Has to be read before SetMapping, as undo and the release of the old destination both need
    // it.
    const int32_t old = ResolveMappedId(mappingParam, f);
    const bool single = param->mappingCount < 2;
    // The limit applies to real changes only, so clearing a mapping or assigning the same
    // destination again gets through even when the limit is reached.
    if (destination != -1 && destination != old
        && CountMappingsTo(destination) >= MappingLimits::kMaxMappingsPerDestination) {
        CLog::Log("parameters", 4, "Can't set mapping: paramid ", destination, " already has ",
                  MappingLimits::kMaxMappingsPerDestination, " mappings");
        return;
    }
    // While the history is being applied nothing is recorded, because the undo and redo actions
    // come back through this same method and would add new steps.
    if (presetSide && presetSide->HasUndoSystem() && !presetSide->IsUndoApplyingHistory() && destination != old) {
        // Built before the mapping changes, since the name of a single-mapping source is that of
        // its present destination.
        const std::string name = GetMappedDisplayName(source, false) + " : " + GetMappedDisplayName(old, true) +
                                 " --> " + GetMappedDisplayName(destination, true);
        presetSide->AddUndoLambdaChange(
            [this, source, destination, mappingIndex] {
                AssignMapping(source, destination, mappingIndex);
                SelectMappingTarget(source);
            },
            [this, source, old, mappingIndex] {
                AssignMapping(source, old, mappingIndex);
                SelectMappingTarget(source);
            },
            name);
    }
    if (!SetMapping(mappingParam, f, destination, location.family, location.index))
        return;
    if (old != -1) {
        // The old destination is given a value that no longer depends on this mapping: its base
        // value after a single mapping, or its own current value once the macro's mapping
        // parameters have been reset.
        if (single) {
            OnSingleMappingEdited(kOriginOwn, old, ::ParamValue(BaseValueOf(old)));
        } else {
            ResetMappingParams(entry);
            SetTotalValue(kOriginOwn, old, ::ParamValue(ValueOf(old)));
        }
    }
    if (destination != -1) {
        ListenToParam(destination);
        if (single) {
            OnSingleMappingEdited(kOriginOwn, destination, ::ParamValue(BaseValueOf(destination)));
        } else {
            // A destination may belong to one macro mapping at a time, so the macro families of
            // all three slots are searched for others that resolve to it, and these are cleared.
            // The nested calls pass -1 and therefore skip this block, so they don't search in
            // turn.
            const size_t macroCount = ReservedItemCount(MappingReserved::MacroEdited);
            for (size_t s = 0; s < 3; ++s) {
                MappingSlot& slot = live[s];
                for (size_t n = 0; n < macroCount; ++n) {
                    MappingFamily& family = slot.families[MacroFamilyName(static_cast<int>(n))];
                    for (size_t j = 0; j < family.params.size(); ++j) {
                        const int32_t other = j < family.sources.size() ? family.sources[j] : -1;
                        // The mapping just stored resolves to the destination as well and would
                        // otherwise be cleared again.
                        if (other == source && j == location.index && &family == location.family)
                            continue;
                        if (ResolveMappedId(family.params[j], slot.slot == 0 ? -2 : slot.slot) == destination)
                            AssignMapping(other, -1, static_cast<int64_t>(j));
                    }
                }
            }
            ResetMappingParams(entry);
            // The new mapping starts with full amount, a range of 0 to 1, a base of 0 and the
            // destination's present value as total. The value is read before these writes, and the
            // macro is fitted once all of them are done.
            const float current = ValueOf(destination);
            WriteFloat(kOriginMappingParam, entry.totalValueParam, current);
            WriteFloat(kOriginMappingParam, entry.amountParam, 1.0f);
            WriteFloat(kOriginMappingParam, entry.baseValueParam, 0.0f);
            WriteFloat(kOriginMappingParam, entry.minParam, 0.0f);
            WriteFloat(kOriginMappingParam, entry.maxParam, 1.0f);
            StoreOwnBaseValue(destination, 0.0f);
            FitMacroToMapping(-1, mappingIndex);
        }
    }
    RefreshParamSelectors(source, destination, mappingIndex);
    RefreshDisplayNames(source);
    // The first mapping that drives this source shows the change as well.
    for (const MappingListEntry& entry : ListMappings())
        if (entry.firstTarget == source) {
            RefreshParamSelectors(entry.source, source, mappingIndex);
            break;
        }
    if (macroPanel)
        macroPanel->Refresh();
    PublishIfChanged();
}

// Looks the source up in slot 0 and the destination in the slot the source maps into. The result
// says whether the destination name was found, not whether the mapping was accepted. An unknown
// destination name still goes through as -1 and so clears the mapping.
bool ParamMappingMgr::AssignMappingByNames(const std::string& sourceName, const std::string& destinationName,
                                           int64_t index, int depth)
{
    SetMappingMode(false);
    auto source = FindParamInSlot(0, sourceName);
    const MappableParam* param = source ? FindSource(*source) : nullptr;
    if (!param)
        return false;
    int32_t h = param->group ? param->group->destSlot : -1;
    if (h < 0)
        h = SlotOfSource(*param);
    int32_t destination = -1;
    bool resolved = false;
    if (h >= 0 && h <= 2)
        if (auto found = FindParamInSlot(static_cast<uint32_t>(h), destinationName)) {
            destination = *found;
            resolved = true;
        }
    // Replaces the destination by what it is mapped to, at most depth times; with depth 1, naming
    // a control that drives a macro assigns the macro. A mappable parameter without a single next
    // link turns the destination into -1. An ordinary parameter ends the walk early.
    while (depth > 0 && destination != -1) {
        const ParamDescriptor* descriptor = DescriptorOf(destination);
        if (!descriptor || !descriptor->HasMappingFlag(Mappable))
            break;
        int32_t next = -1;
        destination = FindMapping(destination, next) ? next : -1;
        --depth;
    }
    // DecideSlotLoad reads this flag of the slot when a preset is loaded, to tell whether its
    // mappings were changed by hand.
    if (auto changed = ReservedInternalId(MappingReservedInternal::HardwareMappingChanged,
                                          static_cast<uint32_t>(std::clamp(currentTab, 0, 2))))
        WriteFloat(kOriginGesture, *changed, 1.0f);
    AssignMapping(*source, destination, index);
    if (presetSide)
        presetSide->NotifyParamModified(-1, 0, -1);
    return resolved;
}

// Appends a destination to the macro being edited on the current tab. If the macro already drives
// it, the existing mapping is selected instead of adding a second one.
void ParamMappingMgr::AssignToEditedMacro(int32_t destination)
{
    if (destination == -1 || currentTab >= 3 || currentTab < 0)
        return;
    MappingFamily* liveFamily = FindMacroFamily(live[static_cast<size_t>(currentTab)], GetEditedMacroIndex());
    if (!liveFamily)
        return;
    // A copy, because the assignment further down may change the live family while the lists are
    // still needed.
    const MappingFamily family = *liveFamily;
    // The macros of a part can't drive parameters of the main slot; on tab 0 there is no such
    // limit.
    if (currentTab != 0 && GetSlotFromParamId(static_cast<uint32_t>(destination)) == 0) {
        CLog::Log("macro", 3, "Cannot assign main parameter on a macro of a part.");
        return;
    }
    for (int32_t param : family.params)
        if (MappingParamValue(param) != -1 && ResolveMappedId(param, currentTab) == destination) {
            SetMapAssignTarget(destination);
            if (macroPanel)
                macroPanel->Refresh();
            return;
        }
    // Steps back over the empty places at the end. With stored values 12, -1, 30, -1 the position
    // is 3; the gap at 1 isn't used. If the last place is taken, the position equals the size and
    // nothing is assigned.
    size_t position = family.params.size();
    while (position > 0 && MappingParamValue(family.params[position - 1]) == -1)
        --position;
    if (position == family.params.size() || family.sources.empty())
        return;
    selectedParam = family.sources.front();
    // The position serves as mapping index, which fits as long as all entries of the family have
    // the same source.
    AssignMapping(selectedParam, destination, static_cast<int64_t>(position));
    SetMapAssignTarget(destination);
    // With a panel open the assignment finishes the gesture: assign mode ends and the target set
    // just above is cleared again. Without a panel the target stays.
    if (macroPanel) {
        macroPanel->SwitchAssignOff();
        SetMappingMode(false);
        SetMapAssignTarget(-1);
        NotifyMacroAssignedParamIdChanged(-1, false);
        macroPanel->Update();
    }
    // Looked up afresh after the assignment. The cached destination is brought up to date before
    // the structure is published.
    if (MappingFamily* after = FindMacroFamily(live[static_cast<size_t>(currentTab)], GetEditedMacroIndex()))
        if (position < after->destinations.size())
            after->destinations[position] = ResolveMappedId(after->params[position], currentTab);
    MarkStructureChanged();
    PublishIfChanged();
}

// Chooses the parameter to edit for a control: the control itself if it is assignable, otherwise
// its destination, otherwise the first free assignable control of its slot, to which it is then
// mapped. Unknown ids, -1 and sources with several mappings select nothing.
int32_t ParamMappingMgr::SelectMappingTarget(int32_t source)
{
    int sourceSlot = 0;
    const MappableParam* param = source == -1 ? nullptr : FindSource(source, &sourceSlot);
    const ParamDescriptor* descriptor = DescriptorOf(source);
    // Read before an assignment below may change the sources.
    const uint64_t sourceMappings = param ? param->mappingCount : 0;
    if (!param || !descriptor || !descriptor->HasMappingFlag(Mappable) || sourceMappings != 1) {
        selectedParam = -1;
    } else {
        int32_t destination = -1;
        if (descriptor->HasMappingFlag(MapAssignable))
            selectedParam = source;
        else if (MappedParamIn(*FreshSnapshot().structure, source, destination, 0))
            selectedParam = destination;
        else
            for (const auto& [id, candidate] : live[static_cast<size_t>(sourceSlot)].sources) {
                const ParamDescriptor* d = DescriptorOf(id);
                int32_t unused = -1;
                // A candidate has to belong to the current tab and have no first mapping yet, so
                // no existing assignment is taken over.
                if (d && d->HasMappingFlag(Mappable) && d->HasMappingFlag(MapAssignable) && d->mMappedSlot == currentTab
                    && !MappedParamIn(*FreshSnapshot().structure, id, unused, 0)) {
                    selectedParam = id;
                    AssignMapping(source, id, 0);
                    // The loop must end here, as the assignment may have changed the map being
                    // walked.
                    break;
                }
            }
    }
    if (auto target = ReservedId(MappingReserved::CurrentMapAssignTargetParamId)) {
        // The source's own mapping count decides, not the selected one's: a
        // single-mapping control onto a macro shows the macro's destination 0.
        int32_t destination = -1;
        const bool single = sourceMappings <= 1;
        const bool found = selectedParam != -1 && MappedParamIn(*FreshSnapshot().structure, selectedParam, destination, 0);
        WriteFloat(kOriginOwn, *target, single && found ? static_cast<float>(destination) : -1.0f);
    }
    return selectedParam;
}

// Looks for macro data by the names a preset stores them under. The main slot has no prefix; in
// slot 1 the third place of macro 2 is "_Slot1_Macro2_Mapped3". A stored macro value is enough by
// itself, even if each mapping is -1. Macros and places both count from 1 here.
bool ParamMappingMgr::PresetHasMacroMappings(const IMappingPresetView& preset, int slot) const
{
    const std::string prefix = slot != 0 ? "_Slot" + std::to_string(slot) + "_" : std::string();
    for (int n = 1; n <= 4; ++n) {
        if (preset.HasParamValue(prefix + "__Macro" + std::to_string(n)))
            return true;
        for (int k = 1; k <= 32; ++k) {
            auto value = preset.GetDataValueInt(prefix + "Macro" + std::to_string(n) + "_Mapped" + std::to_string(k));
            if (value && *value != -1)
                return true;
        }
    }
    return false;
}

// Hardware mappings are looked for in the two parts only, so the main slot gives false. The
// entries count from 0, unlike those of the macros, and a stored -1 is an empty one.
bool ParamMappingMgr::PresetHasHardwareMappings(const IMappingPresetView& preset, int slot) const
{
    if (slot != 1 && slot != 2)
        return false;
    const std::string prefix = "_Slot" + std::to_string(slot) + "_";
    for (int k = 0; k <= 19; ++k) {
        auto value = preset.GetDataValueInt(prefix + "__HW_Mapped__" + std::to_string(k));
        if (value && *value != -1)
            return true;
    }
    return false;
}

// Logs a parameter and up to two links of its chain. FindMapping doesn't follow a source with
// several mappings, so a control on such a macro ends with "NONE".
void ParamMappingMgr::DumpMapping(int32_t id)
{
    const ParamDescriptor* descriptor = DescriptorOf(id);
    const std::string name = descriptor ? descriptor->mName : std::string();
    const bool mappable = descriptor && descriptor->HasMappingFlag(Mappable);
    CLog::Log("parameters", 1, "ParamName: ", name, " mappable : ", mappable ? 1 : 0);
    int32_t mapped = -1;
    if (!FindMapping(id, mapped))
        return;
    const ParamDescriptor* target = DescriptorOf(mapped);
    CLog::Log("parameters", 1, "Mapped: ", target ? target->mName : std::string());
    CLog::Log("parameters", 1, "Mapped - NbMapping: ", target ? target->mNbMapping : 0);
    const bool targetMappable = target && target->HasMappingFlag(Mappable);
    CLog::Log("parameters", 1, "Mapped - Mappable:", targetMappable ? 1 : 0);
    if (targetMappable) {
        int32_t second = -1;
        const ParamDescriptor* secondDescriptor = FindMapping(mapped, second) ? DescriptorOf(second) : nullptr;
        CLog::Log("parameters", 1, "MappedMapped: ", secondDescriptor ? secondDescriptor->mName : std::string("NONE"));
    }
}

} // namespace Vellmar::WrapperLib
