// The loading of a slot's mappings: LoadCurrentSlot and its steps, the macro
// defaults among them.
#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include "wrapperlib/src/Params/ParamDescriptor.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include "basictools/log/CLog.h"
#include "basictools/timing/CTiming.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>

namespace Vellmar::WrapperLib {

namespace {

// Versions "major.minor.patch" compared part by part; an empty text is lower than any.
bool VersionLower(const std::string& text, std::array<int, 3> limit)
{
    if (text.empty())
        return true;
    // Parts missing from the text stay 0, so "5.8" reads as 5.8.0 and is lower than 5.8.5. The
    // comparison is numeric: 5.10.0 is not lower than 5.8.5.
    std::array<int, 3> parts{0, 0, 0};
    std::sscanf(text.c_str(), "%d.%d.%d", &parts[0], &parts[1], &parts[2]);
    return parts < limit;
}

// Instruments whose macros older versions mapped to internal parameters 142..145.
constexpr std::array<uint32_t, 8> kOldMacroSet = {71, 77, 78, 82, 84, 86, 96, 101};

bool InOldMacroSet(uint32_t instrument)
{
    return std::find(kOldMacroSet.begin(), kOldMacroSet.end(), instrument) != kOldMacroSet.end();
}

} // namespace

// One run of LoadCurrentSlot: its arguments, the current slot C and its live
// slot L, the marks of identifiers written by older versions, and the list of
// (source, destination, -1, index within the source) the entries loaded.
struct ParamMappingMgr::SlotLoad
{
    // Passed on as the origin of the value writes in ApplyLoadedDestination; the value 4 also
    // makes the run call ApplyMacroBasesAndAmounts.
    int mode;
    // True puts the hardware and "__Mapped__" entries back to their defaults; false keeps the
    // destinations already stored in their parameters.
    bool loadMappings;
    bool loadMacros;
    // Resets just the entries 1, 3, 5 and 7 of those two families when loadMappings is false.
    bool resetOddEntries;
    // When set, macro defaults are loaded for the family with this block index, and the special
    // handling of the hardware and "__Mapped__" families is bypassed.
    std::optional<int> macroIndex;
    int C;
    MappingSlot& L;
    // Set when stored ids still use 60000 ids per slot.
    bool oldIds = false;
    bool oldMacro22 = false;
    bool oldMacroSet = false;
    // Instruments of parts 1 and 2, used to recognise old macro ids in slots 1 and 2; 0 without a
    // preset.
    uint32_t part1 = 0;
    uint32_t part2 = 0;
    std::vector<MappingListEntry> local{};
};

// One family F of the run with its description D, its destination slot s, the
// instrument loaded there and the dest list of the current page.
struct ParamMappingMgr::FamilyLoad
{
    // The members are references into the live slot and the description, so the object is only
    // good for the LoadFamily call that builds it.
    const std::string& name;
    MappingFamily& F;
    const MappingFamilyDesc& D;
    // Either a slot number, or -2 when the stored values are whole ids that already contain their
    // slot.
    int32_t s;
    uint32_t instrumentI;
    const ParamMappingDestList& dests;
};

// The run has two phases. First every family entry is read, converted and given its default, which
// fills run.local; then the collected destinations have their values applied. The split matters
// because loading a macro can still withdraw the target of an entry collected earlier.
void ParamMappingMgr::LoadCurrentSlot(int mode, bool loadMappings, bool loadMacros, bool resetOddEntries, int slotArg,
                                      std::optional<int> macroIndex)
{
    const int32_t savedSlot = currentSlot;
    // slotArg counts only together with macroIndex; otherwise the run loads the current slot.
    const int32_t runSlot = macroIndex ? slotArg : currentSlot;
    CTiming timing("LoadCurrentSlot " + std::to_string(runSlot) + " Mappings (" + (loadMappings ? "1" : "0")
                   + ") and macros (" + (loadMacros ? "1" : "0") + ")");
    // A slot out of range loads nothing and leaves the current slot as it was.
    if (runSlot < 0 || runSlot > 2)
        return;
    // The helpers work on currentSlot, so a single macro run switches it for the duration and puts
    // savedSlot back near the end.
    currentSlot = runSlot;
    SlotLoad run{mode, loadMappings, loadMacros, resetOddEntries, macroIndex, currentSlot,
                 live[static_cast<size_t>(currentSlot)]};
    ClearSlotSelectors(run.L);
    // The marks must be known before the first family, since ConvertLegacyDestination consults
    // them for each entry.
    ReadLegacyIdMarks(run);
    for (auto& [familyName, F] : run.L.families)
        LoadFamily(run, familyName, F);
    // The entries just loaded change the mapping structure, so it is marked before the following
    // steps look mappings up.
    MarkStructureChanged();
    if (mode == 4)
        ApplyMacroBasesAndAmounts();
    // Names are refreshed after all destinations have been applied, and once per source, because
    // the result is a set.
    for (int32_t source : ApplyLoadedDestinations(run))
        RefreshDisplayNames(source);
    for (int32_t macro : run.L.macroNames)
        if (macro != -1)
            OnMacroNameEdited(macro);
    ShowHardwareTargetValues(run.L);
    UpdateSelectorStates();
    if (macroIndex)
        currentSlot = savedSlot;
    // Marked a second time because applying the destinations can still clear mapping parameters.
    MarkStructureChanged();
    PublishIfChanged();
}

void ParamMappingMgr::ClearSlotSelectors(MappingSlot& slot)
{
    // Selectors are emptied up front; RefreshParamSelectors is later called for the entries that
    // were loaded. The lists may hold null pointers.
    for (auto& [id, selectors] : slot.selectors)
        for (IMappingSelector* selector : selectors)
            if (selector) {
                selector->SetSelectorText({});
                selector->Repaint();
            }
}

// Old ids are looked for only in slot 0 of a multi preset whose part 0 state byte is 0. Without a
// preset all marks stay false and both part instruments are 0.
void ParamMappingMgr::ReadLegacyIdMarks(SlotLoad& run) const
{
    const IMappingPresetView* preset = presetSide ? presetSide->GetCurrentPreset() : nullptr;
    const bool multiMain = preset && preset->IsMultiPreset() && run.C == 0 && preset->GetPartStateByte(0) == 0;
    run.part1 = preset ? preset->GetPartInstrumentId(1) : 0;
    run.part2 = preset ? preset->GetPartInstrumentId(2) : 0;
    const std::string versionLast = preset ? preset->GetText("MVVersionLast") : std::string();
    // An empty version text counts as old here. With "5.4.0" oldIds is false but oldMacroSet is
    // still possible; with "5.1.9" both can be set.
    run.oldIds = multiMain && VersionLower(versionLast, {5, 2, 0});
    run.oldMacro22 = run.oldIds && (run.part1 == 22 || run.part2 == 22);
    run.oldMacroSet = multiMain && VersionLower(versionLast, {5, 8, 5})
                      && (InOldMacroSet(run.part1) || InOldMacroSet(run.part2));
}

void ParamMappingMgr::LoadFamily(SlotLoad& run, const std::string& familyName, MappingFamily& F)
{
    const MappingFamilyDesc* D = FindFamilyDesc(familyName);
    if (!D) {
        CLog::Log("parameters", 2, CLog::Location{__FILE__, __LINE__, "LoadCurrentSlot"},
                  "Can't find mapping family ", familyName);
        return;
    }
    // A destSlot of -1 means the slot being loaded, while -2 is passed through unchanged to mark
    // whole ids.
    const int32_t s = D->destSlot == -1 ? run.C : D->destSlot;
    // The clamp makes -2 ask for the instrument of slot 0.
    const uint32_t instrumentI = host.GetSlotInstrumentId(static_cast<uint32_t>(std::clamp(s, 0, 2)));
    const uint32_t page = GetCurrentMappingPage(D->kind);
    // A page the description does not have skips the whole family, so its entries keep their
    // stored values and add nothing to run.local. The text built here only feeds the log line.
    if (page >= D->pages.size()) {
        std::string where;
        if (D->kind == 1)
            where = " in instrument " + (page < kMappingInstrumentCount ? host.GetInstrumentName(page) : std::string());
        else if (D->kind == 2)
            where = " in slot " + std::to_string(page);
        CLog::Log("parameters", 4, CLog::Location{__FILE__, __LINE__, "LoadCurrentSlot"}, "No mapping for param ",
                  familyName, where);
        return;
    }
    const FamilyLoad family{familyName, F, *D, s, instrumentI, D->pages[page]};
    int32_t previousSource = -1;
    int32_t counter = 0;
    for (size_t k = 0; k < F.params.size(); ++k) {
        const int32_t g = k < F.sources.size() ? F.sources[k] : -1;
        // Counts the position of an entry within its source, restarting when the source changes.
        // Sources 7, 7, 7, 9, -1 give 0, 1, 2, 0, 0, so the entries of one source have to be
        // neighbours in the family.
        counter = (g == -1 || g != previousSource) ? 0 : counter + 1;
        previousSource = g;
        LoadFamilyEntry(run, family, k, g, counter);
    }
}

// Conversion comes before the defaults so that an entry which is not reset carries on with its
// converted id.
void ParamMappingMgr::LoadFamilyEntry(SlotLoad& run, const FamilyLoad& family, size_t k, int32_t g, int32_t counter)
{
    int32_t destination = ReadEntryDestination(run, family, k);
    ConvertLegacyDestination(run, family, k, destination);
    const bool reset = run.loadMappings || (run.resetOddEntries && (k == 1 || k == 3 || k == 5 || k == 7));
    // False means that the entry has no default to load, and it is then left out of run.local.
    if (LoadEntryDefault(run, family, k, g, reset, destination))
        RegisterEntryDestination(run, family, k, g, counter, destination);
}

int32_t ParamMappingMgr::ReadEntryDestination(const SlotLoad& run, const FamilyLoad& family, size_t k)
{
    MappingFamily& F = family.F;
    const int32_t s = family.s;
    const int32_t param = F.params[k];
    const int32_t v = MappingParamValue(param);
    // The stored value is local to slot s and becomes a whole id by adding the stride: 12 with s =
    // 1 gives kSlotIdStride + 12. The empty value -1 must bypass this, or it would turn into a
    // real looking id.
    int32_t destination = v == -1 ? -1 : s == -2 ? v : v + s * static_cast<int32_t>(kSlotIdStride);
    if (k < F.destinations.size())
        F.destinations[k] = destination;
    const uint32_t masked = InternalParamIds::GetParamIndex(static_cast<uint32_t>(destination));
    // Three slots exist, so an index of three strides or more belongs to none of them; the entry
    // is logged and emptied. -1 is excluded first, since its unsigned form is large.
    if (destination != -1 && masked >= 3 * kSlotIdStride) {
        CLog::Log("common", 4, "Incorrect mapped id ", destination, " on slot ", run.C, " mapping_family ", family.name,
                  " idx ", k);
        SetMapping(param, s, -1, &F, k);
        destination = -1;
    }
    return destination;
}

void ParamMappingMgr::ConvertLegacyDestination(const SlotLoad& run, const FamilyLoad& family, size_t k,
                                               int32_t& destination)
{
    MappingFamily& F = family.F;
    const int32_t param = F.params[k];
    const int32_t s = family.s;
    const uint32_t masked = InternalParamIds::GetParamIndex(static_cast<uint32_t>(destination));
    // Moves ids from 60000 per slot to 1000000 per slot, keeping the internal bit. 60005 becomes
    // 60005 + 1 * 940000 = 1000005, 120007 becomes 2000007, and ids below 60000 keep their number.
    // From 180000 on, an index cannot belong to the old three slots.
    if (run.oldIds && s == 0 && destination != -1 && masked < 180000) {
        const uint32_t converted = (static_cast<uint32_t>(destination) & kInternalParamBit)
                                   | (masked + (masked / 60000) * 940000);
        destination = static_cast<int32_t>(converted);
        SetMapping(param, 0, destination, &F, k);
    }
    // Shared by both old macro layouts. It splits the id into slot n and local id, and
    // localIndexRange returns the old index if it was a macro. The distance from base is then
    // added to the present "__Macro1". It relies on the stride conversion above, because n is
    // found with kSlotIdStride.
    auto legacyMacro = [&](bool applies, auto&& localIndexRange, int32_t base) {
        if (!applies || run.C != 0 || destination == -1)
            return;
        const uint32_t n = InternalParamIds::GetParamIndex(static_cast<uint32_t>(destination)) / kSlotIdStride;
        const uint32_t partInstrument = n == 1 ? run.part1 : n == 2 ? run.part2 : 0;
        // Only the slot part is subtracted, so an internal bit survives in localId and can be
        // tested by the second layout.
        const int32_t localId = destination - static_cast<int32_t>(n * kSlotIdStride);
        auto offset = localIndexRange(n, partInstrument, localId);
        if (!offset)
            return;
        // If the instrument has no "__Macro1" the old id is kept. With "__Macro1" at 40 in slot 1,
        // local id 1182 becomes kSlotIdStride + 40 + 1182 - 1180, the third macro.
        if (auto macro1 = host.FindParamByName(partInstrument, "__Macro1")) {
            destination = static_cast<int32_t>(n * kSlotIdStride + *macro1) + *offset - base;
            SetMapping(param, s, destination, &F, k);
        }
    };
    legacyMacro(run.oldMacro22, [&](uint32_t n, uint32_t instrument, int32_t localId) -> std::optional<int32_t> {
        if ((n == 1 || n == 2) && instrument == 22 && localId >= 1180 && localId <= 1183)
            return localId;
        return std::nullopt;
    }, 1180);
    legacyMacro(run.oldMacroSet, [&](uint32_t n, uint32_t instrument, int32_t localId) -> std::optional<int32_t> {
        const uint32_t raw = static_cast<uint32_t>(localId);
        // The internal bit is removed for the range test, so internal parameter 143 counts as the
        // second of the four macros.
        const int32_t index = static_cast<int32_t>(InternalParamIds::GetParamIndex(raw));
        if ((n == 1 || n == 2) && InOldMacroSet(instrument) && InternalParamIds::IsInternalParam(raw) && index >= 142
            && index <= 145)
            return index;
        return std::nullopt;
    }, 142);
}

// destination enters as the stored one and leaves as the one to register. When no branch applies,
// the stored destination is simply kept.
bool ParamMappingMgr::LoadEntryDefault(SlotLoad& run, const FamilyLoad& family, size_t k, int32_t g, bool reset,
                                       int32_t& destination)
{
    if (family.name == "__HW_Mapped__" && !run.macroIndex) {
        LoadHardwareDefault(family, k, g, reset, destination);
        return true;
    }
    if (family.name == "__Mapped__" && !run.macroIndex)
        return LoadMappedDefault(run, family, k, g, reset, destination);
    if (run.loadMacros || (run.macroIndex && *run.macroIndex == family.D.blockIndex)) {
        MacroDefault(family.F, family.D, k, run.C, family.s, family.instrumentI, run.local);
        // MacroDefault returns nothing, so the destination it may have changed is read back from
        // the family.
        destination = k < family.F.destinations.size() ? family.F.destinations[k] : -1;
    }
    return true;
}

void ParamMappingMgr::LoadHardwareDefault(const FamilyLoad& family, size_t k, int32_t g, bool reset,
                                          int32_t& destination)
{
    MappingFamily& F = family.F;
    const int32_t param = F.params[k];
    const int32_t s = family.s;
    // Without a reset the loaded destination is written back as it is.
    if (!reset) {
        SetMapping(param, s, destination, &F, k);
        return;
    }
    // Entries beyond the default list keep their stored destination.
    if (k >= family.dests.size())
        return;
    std::string name = family.dests[k].name;
    if (auto controllerId = ReservedInternalId(MappingReservedInternal::MidiController)) {
        const ParamDescriptor* descriptor = DescriptorOf(*controllerId);
        // Makes sure there is an item to index before the controller value is turned into an item
        // index.
        if (descriptor && descriptor->GetNbItems() > 0) {
            const auto& items = descriptor->GetItems();
            const size_t index = static_cast<size_t>(MappingItemIndex(items.size(), ValueOf(*controllerId)));
            // A layout for the selected MIDI controller replaces the general name; should several
            // match, the last one wins.
            for (const auto& layout : family.dests[k].layouts)
                if (layout.first == items.names[index])
                    name = layout.second;
        }
    }
    if (auto found = host.FindParamByName(family.instrumentI, name)) {
        // A negative s would shift the id below its slot, so it counts as slot 0.
        const int32_t id = static_cast<int32_t>(*found + static_cast<uint32_t>(std::max(s, 0)) * kSlotIdStride);
        // The entry changes destination only when SetMapping reports success; otherwise the stored
        // one is registered.
        if (SetMapping(param, s, id, &F, k))
            destination = id;
        // The control is recorded with the value of its new destination.
        if (presetSide)
            presetSide->RecordParamValue(g, ValueOf(id));
    } else if (!name.empty()) {
        CLog::Log("parameters", 4, "ParamMappingMgr: Can't find parameter '", name, "' in slot ", s);
    }
}

bool ParamMappingMgr::LoadMappedDefault(const SlotLoad& run, const FamilyLoad& family, size_t k, int32_t g, bool reset,
                                        int32_t& destination)
{
    MappingFamily& F = family.F;
    const int32_t param = F.params[k];
    const int32_t s = family.s;
    const ParamMappingDestList& dests = family.dests;
    if (!reset) {
        // A kept destination that the page does not list is remembered by name, so that
        // GetSelectableDestinations can still offer it.
        if (destination != -1)
            if (const ParamDescriptor* descriptor = DescriptorOf(destination))
                if (std::none_of(dests.begin(), dests.end(),
                                 [&](const ParamMappingDest& d) { return d.name == descriptor->mName; }))
                    F.unlistedNames.insert(descriptor->mName);
        return true;
    }
    if (family.D.defaultMapping && k < dests.size()) {
        // Starts empty, so a default that is not found or not accepted does not leave the old
        // destination to be registered.
        destination = -1;
        const std::string name =
            ResolveDest(dests[k], static_cast<uint32_t>(run.L.instrument), static_cast<uint32_t>(run.C)).first;
        // An empty default name is a valid choice and means that the entry is mapped to nothing.
        if (name.empty()) {
            SetMapping(param, s, -1, &F, k);
        } else if (auto found = host.FindParamByName(family.instrumentI, name)) {
            const int32_t id = static_cast<int32_t>(*found + static_cast<uint32_t>(std::max(s, 0)) * kSlotIdStride);
            if (SetMapping(param, s, id, &F, k))
                destination = id;
        } else {
            CLog::Log("parameters", 4, "ParamMappingMgr: Can't find parameter '", name, "' in slot ", s);
        }
        return true;
    }
    // Reached when the family has no default mapping or the list is too short for k: the selectors
    // of the source show "-" and the entry is not registered.
    auto found = run.L.selectors.find(g);
    if (found != run.L.selectors.end())
        for (IMappingSelector* selector : found->second)
            if (selector) {
                selector->SetSelectorText("-");
                selector->Repaint();
            }
    return false;
}

void ParamMappingMgr::RegisterEntryDestination(SlotLoad& run, const FamilyLoad& family, size_t k, int32_t g,
                                               int32_t counter, int32_t destination)
{
    if (destination == -1) {
        // Empty entries are listed too, because their sources still need their selectors and
        // display names refreshed.
        run.local.push_back({g, destination, -1, counter});
        return;
    }
    if (host.GetParamValue(static_cast<uint32_t>(destination))) {
        // insert reports whether the id is new, so this object registers as a listener once per
        // destination even if several entries share it.
        if (run.L.listened.insert(destination).second)
            host.RegisterParamListener(static_cast<uint32_t>(destination), this);
        run.local.push_back({g, destination, -1, counter});
    } else {
        CLog::Log("common", 4, "Mapped Param Id not found ", destination);
        // A destination the host does not know is emptied and not listed, so the second phase does
        // not see this entry.
        SetMapping(family.F.params[k], run.C, -1, &family.F, k);
    }
}

void ParamMappingMgr::MacroDefault(MappingFamily& family, const MappingFamilyDesc& desc, size_t k, int slotC,
                                   int32_t destSlotS, uint32_t instrumentI, std::vector<MappingListEntry>& local)
{
    MappingSlot& slot = live[static_cast<size_t>(slotC)];
    const int u = desc.blockIndex;
    const IMappingPresetView* preset = presetSide ? presetSide->GetCurrentPreset() : nullptr;
    // The instrument named by the preset takes precedence over the one in the live slot. An
    // instrument outside the table leaves the entry as it was.
    const uint32_t j = preset ? preset->GetSlotInstrumentId(slotC) : static_cast<uint32_t>(slot.instrument);
    if (j >= kMappingInstrumentCount)
        return;
    const auto& macros = (*defaultMacros)[j];
    // An index without a default macro gives null, which leaves name empty and so clears the entry
    // below.
    const DefaultMappingMacro* macro = u >= 0 && static_cast<size_t>(u) < macros.size() ? &macros[static_cast<size_t>(u)] : nullptr;
    std::string name;
    ParamMappingRange range;
    if (macro && k < macro->dests.size())
        std::tie(name, range) = ResolveDest(macro->dests[k], static_cast<uint32_t>(slot.instrument), static_cast<uint32_t>(slotC));
    const int32_t param = family.params[k];
    int32_t destination = -1;
    if (name.empty()) {
        SetMapping(param, -2, -1, &family, k);
        // The macro value is zeroed once, at the first entry. A negative u becomes a huge size_t
        // and fails the comparison.
        if (k == 0 && static_cast<size_t>(u) < slot.macroNames.size())
            WriteFloat(kOriginMappingParam, slot.macroNames[static_cast<size_t>(u)], 0.0f, true);
    } else if (auto local_ = host.FindParamByName(instrumentI, name)) {
        const int32_t id = static_cast<int32_t>(*local_ + static_cast<uint32_t>(std::max(destSlotS, 0)) * kSlotIdStride);
        // Other macros have to let go of the destination before it is mapped here, so that it does
        // not end up under two of them.
        ReleaseMacroSharedDestination(id, u, k, local);
        if (SetMapping(param, destSlotS, id, &family, k))
            destination = id;
    } else {
        CLog::Log("parameters", 4, "ParamMappingMgr: Can't find parameter '", name, "' in slot ", slotC);
    }
    if (k == 0 && macro && u >= 0 && static_cast<size_t>(u) < slot.macroNames.size())
        WriteDefaultMacroName(slot, *macro, u, slotC);
    // Range and envelope are set up only if the mapping was accepted, since they start from the
    // value of the destination.
    if (destination != -1)
        InitialiseMacroRange(family, k, u, destination, range);
}

void ParamMappingMgr::ReleaseMacroSharedDestination(int32_t id, int u, size_t k, std::vector<MappingListEntry>& local)
{
    const size_t macroCount = ReservedItemCount(MappingReserved::MacroEdited);
    for (MappingSlot& other : live)
        for (size_t t = 0; t < macroCount; ++t) {
            MappingFamily& otherFamily = other.families[MacroFamilyName(static_cast<int>(t))];
            for (size_t e = 0; e < otherFamily.params.size(); ++e) {
                // Skips the position that is about to receive the destination.
                if (static_cast<int>(t) == u && e == k)
                    continue;
                // Resolved to a whole id first, so that entries of different slots can be compared
                // with id.
                if (ResolveMappedId(otherFamily.params[e], other.slot) != id)
                    continue;
                CLog::Log("macro", 4, "Safety handling of parameters shared between multiple macros - should never happen");
                const int32_t source = e < otherFamily.sources.size() ? otherFamily.sources[e] : -1;
                AssignMapping(source, -1, static_cast<int64_t>(e));
                // Entries collected earlier in this run would otherwise still bring the released
                // destination to ApplyLoadedDestinations.
                for (MappingListEntry& entry : local)
                    if (entry.source == source)
                        entry.firstTarget = -1;
            }
        }
}

void ParamMappingMgr::WriteDefaultMacroName(const MappingSlot& slot, const DefaultMappingMacro& macro, int u, int slotC)
{
    std::string macroName = macro.name;
    if (!macro.displayParamName.empty())
        if (auto textId = FindParamInSlot(static_cast<uint32_t>(slotC), macro.displayParamName))
            if (auto value = host.GetParamValue(static_cast<uint32_t>(*textId)); value && value->IsData())
                macroName.assign(reinterpret_cast<const char*>(value->GetData()), value->GetSize());
    if (slot.macroNames[static_cast<size_t>(u)] != -1)
        host.PerformEditIfChanged(kOriginOwn, static_cast<uint32_t>(slot.macroNames[static_cast<size_t>(u)]),
                                  ::ParamValue(macroName.data(), macroName.size()));
}

void ParamMappingMgr::InitialiseMacroRange(MappingFamily& family, size_t k, int u, int32_t destination,
                                           const ParamMappingRange& range)
{
    const float value = ValueOf(destination);
    // Lets the range formulas refer to the present value of the destination as _CUR_.
    const std::map<std::string, double> vars{{"_CUR_", value}};
    auto at = [k](const std::vector<int32_t>& list) { return k < list.size() ? list[k] : -1; };
    // at yields -1 for lists shorter than k + 1, so a family need not have every kind of
    // parameter.
    WriteFloat(kOriginMappingParam, at(family.totalValues), value);
    if (k < family.envelopes.size())
        InitialiseMacroEnvelope(family.envelopes[k], range, vars);
    const float lo = EvaluateFormula(range.min, 0.0f, vars);
    const float hi = EvaluateFormula(range.max, 1.0f, vars);
    // The range is widened to include the present value. Formulas giving 0.2 and 0.6 with value
    // 0.8 result in 0.2 to 0.8; the inverted pair 0.9 and 0.3 with value 0.1 results in 0.9 to 0.1
    // and stays inverted.
    const float minimum = lo < hi ? std::min(value, lo) : std::max(value, lo);
    const float maximum = lo < hi ? std::max(value, hi) : std::min(value, hi);
    WriteFloat(kOriginMappingParam, at(family.minimums), minimum, true);
    WriteFloat(kOriginMappingParam, at(family.maximums), maximum, true);
    // Fits the macro once the range has been written; the value of the source is recorded after
    // that, so the preset side gets the resulting one.
    FitMacroToMapping(u, static_cast<int64_t>(k));
    if (presetSide && k < family.sources.size() && family.sources[k] != -1)
        presetSide->RecordParamValue(family.sources[k], ValueOf(family.sources[k]));
}

void ParamMappingMgr::InitialiseMacroEnvelope(const MappingEnvelope& envelope, const ParamMappingRange& range,
                                              const std::map<std::string, double>& vars)
{
    // The default shape needs two points; a smaller envelope, or one without a count parameter, is
    // left alone.
    if (envelope.countParam == -1 || envelope.xParams.size() < 2 || envelope.yParams.size() < 2)
        return;
    const float xCount = static_cast<float>(envelope.xParams.size());
    // The count is stored as the number of segments divided by the number of available points: one
    // segment of eight points gives 0.125.
    WriteFloat(kOriginMappingParam, envelope.countParam, 1.0f / xCount, true);
    WriteFloat(kOriginMappingParam, envelope.xParams[0], 0.0f, true);
    WriteFloat(kOriginMappingParam, envelope.yParams[0], EvaluateFormula(range.envYMin, 0.0f, vars), true);
    WriteFloat(kOriginMappingParam, envelope.xParams[1], 1.0f, true);
    WriteFloat(kOriginMappingParam, envelope.yParams[1], EvaluateFormula(range.envYMax, 1.0f, vars), true);
    // A middle point takes precedence; steps are used only when none is given.
    if (!range.envYMid.empty()) {
        SetEnvelopeMiddlePoint(envelope, EvaluateFormula(range.envXMid, 0.5f, vars),
                               EvaluateFormula(range.envYMid, 0.5f, vars));
    } else if (!range.envSteps.empty()) {
        const size_t n = range.envSteps.size();
        // n steps need n + 1 points, and the last one repeats the final step so that its value
        // holds up to x = 1. Three steps with eight points give x = 0, 1/3, 2/3, 1 and a count of
        // 3/8. The two points written above are overwritten.
        for (size_t p = 0; p <= n && p < envelope.xParams.size() && p < envelope.yParams.size(); ++p) {
            const std::string& step = range.envSteps[std::min(p, n - 1)];
            WriteFloat(kOriginMappingParam, envelope.xParams[p], static_cast<float>(p) / static_cast<float>(n), true);
            WriteFloat(kOriginMappingParam, envelope.yParams[p], EvaluateFormula(step, 0.0f, vars), true);
        }
        WriteFloat(kOriginMappingParam, envelope.countParam, static_cast<float>(n) / xCount, true);
    }
}

void ParamMappingMgr::ApplyMacroBasesAndAmounts()
{
    // Goes through all live slots, not just the one loaded by this run.
    for (MappingSlot& S : live)
        for (size_t t = 0; t < S.macros.size(); ++t) {
            MappingFamily* family = FindMacroFamily(S, static_cast<int>(t));
            if (!family)
                continue;
            for (size_t e = 0; e < family->params.size(); ++e) {
                // Entries of slot 0 are resolved with -2, as whole ids, and those of the other
                // slots relative to their own slot.
                const int32_t d = ResolveMappedId(family->params[e], S.slot == 0 ? -2 : S.slot);
                if (d == -1)
                    continue;
                auto at = [e](const std::vector<int32_t>& list) { return e < list.size() ? list[e] : -1; };
                // The base of the destination becomes the minimum of its range.
                if (at(family->baseValues) != -1)
                    StoreOwnBaseValue(d, ValueOf(at(family->minimums)));
                const int32_t amount = at(family->amounts);
                const float amountValue = ValueOf(amount);
                // Just the exact amounts 0.5 and 1.0 are recomputed; others stay. The formula maps
                // maximum minus minimum from -1..1 to 0..1: 0.2 to 0.7 gives 0.75, and the full
                // range gives 1.0.
                if (amount != -1 && (amountValue == 0.5f || amountValue == 1.0f))
                    WriteFloat(kOriginMappingParam, amount,
                               (ValueOf(at(family->maximums)) + 1.0f - ValueOf(at(family->minimums))) * 0.5f);
            }
        }
}

std::set<int32_t> ParamMappingMgr::ApplyLoadedDestinations(const SlotLoad& run)
{
    // Shared by all entries of the run, so a destination with several sources has its value
    // applied once.
    std::set<int32_t> seenDestinations;
    std::set<int32_t> sources;
    for (const MappingListEntry& entry : run.local) {
        if (entry.source == -1)
            continue;
        // An entry whose destination has vanished refreshes no selector and does not add its
        // source to the result.
        if (!ApplyLoadedDestination(run.mode, entry, seenDestinations))
            continue;
        RefreshParamSelectors(entry.source, entry.firstTarget, entry.index);
        sources.insert(entry.source);
    }
    return sources;
}

bool ParamMappingMgr::ApplyLoadedDestination(int mode, const MappingListEntry& entry,
                                             std::set<int32_t>& seenDestinations)
{
    int32_t mappingParam = -1;
    MappingEntry params;
    // An entry mapped to nothing has its range and amount parameters reset, so they do not linger
    // from an earlier mapping.
    if (GetMappingParams(entry.source, entry.index, mappingParam, params) && params.amountParam != -1
        && ResolveMappedId(mappingParam, -2) == -1)
        ResetMappingParams(params);
    const int32_t destination = entry.firstTarget;
    // True for an empty or already handled destination, because the selectors of the source must
    // still be refreshed.
    if (destination == -1 || !seenDestinations.insert(destination).second)
        return true;
    auto current = host.GetParamValue(static_cast<uint32_t>(destination));
    if (!current) {
        CLog::Log("common", 4, "Mapped Param Id not found ", destination);
        if (mappingParam != -1) {
            // The mapping parameter holds its id as four bytes of integer data, not as a float, so
            // -1 is written in that form.
            const int32_t none = -1;
            host.PerformEditIfChanged(kOriginOwn, static_cast<uint32_t>(mappingParam), ::ParamValue(&none, 4));
        }
        return false;
    }
    const float value = current->IsFloat() ? current->GetFloat() : 0.0f;
    const ParamDescriptor* descriptor = DescriptorOf(destination);
    // With a range, the value is set through a base: the minimum if the range leaves 0..1, else
    // the saved base, else one derived from the total value. Without a range, a destination with
    // at most one mapping just takes its present value as total.
    if (params.minParam != -1 && params.maxParam != -1) {
        const float lo = ValueOf(params.minParam);
        const float hi = ValueOf(params.maxParam);
        // A restored state's base is taken as saved, not fitted again
        // from the effective value, which may give another base and range.
        if (lo < 0.0f || lo > 1.0f || hi < 0.0f || hi > 1.0f)
            SetBaseValue(mode, destination, ::ParamValue(lo));
        else if (const std::optional<float> saved = SavedBase(destination, params, value))
            SetBaseValue(mode, destination, ::ParamValue(*saved));
        else
            SetTotalValue(mode, destination, ::ParamValue(value));
    } else if (!descriptor || descriptor->mNbMapping <= 1) {
        SetTotalValue(mode, destination, ::ParamValue(value));
    } else {
        // The destination is itself a source of several mappings. Its base goes to the source and
        // to whatever maps onto that source, so the whole chain shows the same value, and
        // OnMacroEdited then handles the macro with its present value.
        const float base = FindOrAddOwnBaseValue(destination, value);
        WriteFloat(kOriginMappingParam, entry.source, base, true);
        for (int32_t parent : GetMappableParamsTargeting(entry.source))
            WriteFloat(kOriginMappingParam, parent, base, true);
        OnMacroEdited(destination, ::ParamValue(value));
    }
    return true;
}

void ParamMappingMgr::ShowHardwareTargetValues(const MappingSlot& slot)
{
    // find is used so that a slot without hardware mappings does not gain an empty family.
    auto hw = slot.families.find("__HW_Mapped__");
    if (hw == slot.families.end())
        return;
    // The set removes repeated controls, since a control appears once for each of its entries.
    for (int32_t control : std::set<int32_t>(hw->second.sources.begin(), hw->second.sources.end())) {
        int32_t target = -1;
        // Writes the value of the mapped target to the control itself; controls without a mapping
        // keep theirs.
        if (control != -1 && FindMapping(control, target))
            WriteFloat(kOriginEffectiveValue, control, ValueOf(target));
    }
}

} // namespace Vellmar::WrapperLib
