/*
 * Keeps the links between mappable source parameters and the destinations they drive, for three
 * slots, and hands readers finished snapshots of that state. InitializeSlot builds a slot in the
 * pending array, SwapPendingSlot exchanges it with the live one, and ResetSlot empties a live slot
 * and clears the links that pointed into it. Changes raise one of three flags, and
 * PublishIfChanged turns raised flags into a new snapshot. Init has to run ahead of InitializeSlot
 * for slot 0, because that slot's macros and sources are copied from what Init put into the
 * pending record. Parameter ids carry their slot as a multiple of kSlotIdStride, and -1 stands for
 * no parameter.
 */
#include "wrapperlib/src/Macros/ParamMappingMgr.h"

#include "wrapperlib/src/Macros/ParamMappingMgrSupport.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescProxy.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/timing/CTiming.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace Vellmar::WrapperLib {

const std::array<const char*, 17> ParamMappingMgr::kAttributeNames = {
    "block", "nbblock", "param", "instrument", "slot", "defaultmappingmacro", "dest_slot", "prefix_slot", "current",
    "any",   "default_mapping", "id", "dest", "param_mapping", "mapped_to", "name", "selectable"};

// Turns a numbered parameter name into its family name: "Macro1_Mapped12" gives "Macro1_Mapped",
// as the scan stops at the first non-digit from the end. A name made of digits alone is returned
// whole, so a non-empty name does not become an empty one.
std::string StripTrailingDigits(const std::string& name)
{
    size_t end = name.size();
    // The cast to unsigned char is needed because isdigit is undefined for negative char values,
    // which non-ASCII bytes can have.
    while (end > 0 && std::isdigit(static_cast<unsigned char>(name[end - 1])))
        --end;
    return end == 0 ? name : name.substr(0, end);
}

ParamMappingMgr::ParamMappingMgr(IMappingHost& host_, MidiConfigManager* midiConfig_,
                                 const InstrumentParamDescProxy* descProxy_)
    : host(host_),
      midiConfig(midiConfig_),
      descProxy(descProxy_),
      defaultMacros(std::make_unique<DefaultMacrosByInstrument>()),
      instrumentData(std::make_unique<InstrumentDataByInstrument>())
{
    // Real slots are numbered 0 to 2, so 3 marks a record that Init has not numbered yet.
    for (auto& slot : live)
        slot.slot = 3;
    for (auto& slot : pending)
        slot.slot = 3;
    // A starting capacity; ReserveBaseValues raises it once the families, and so the number of
    // mapping parameters, are known.
    baseValues.reserve(100);
}

ParamMappingMgr::~ParamMappingMgr() = default;

// ---- Publication ----

std::shared_ptr<const MappingStructure> ParamMappingMgr::BuildStructure() const
{
    // Copies the live slots into a fresh object, so later edits to the live records do not show
    // through in a structure already handed out.
    auto structure = std::make_shared<MappingStructure>();
    structure->currentTab = currentTab;
    structure->currentSlot = currentSlot;
    auto addFacts = [&](int32_t id) {
        // One id can be a destination or source of several families, and its facts are gathered
        // the first time it turns up. An id without a descriptor still gets an entry, with default
        // facts.
        if (id == -1 || structure->facts.count(id))
            return;
        MappingParamFacts facts;
        if (const ParamDescriptor* descriptor = DescriptorOf(id)) {
            facts.mappable = descriptor->HasMappingFlag(Mappable);
            facts.mappingCount = descriptor->mNbMapping;
            facts.items = descriptor->GetNbItems();
            facts.discrete = descriptor->mItemList != nullptr;
        }
        structure->facts.emplace(id, facts);
    };
    for (size_t s = 0; s < 3; ++s) {
        // Only the fields below go into the copy. Selectors, which point at interface objects, and
        // the listener bookkeeping stay behind in the live record.
        MappingSlot copy;
        const MappingSlot& from = live[s];
        copy.slot = from.slot;
        copy.instrument = from.instrument;
        copy.selectButtonHeld = from.selectButtonHeld;
        copy.families = from.families;
        copy.macros = from.macros;
        copy.sources = from.sources;
        for (const auto& [name, family] : copy.families) {
            for (int32_t id : family.destinations)
                addFacts(id);
            for (int32_t id : family.sources)
                addFacts(id);
        }
        for (const auto& [id, source] : copy.sources)
            addFacts(id);
        structure->slots[s] = std::move(copy);
    }
    // Both index builders take the structure itself, so they come after the three slots have been
    // filled in.
    BuildIndexes(*structure);
    BuildValueIndex(*structure);
    return structure;
}

// Does nothing unless one of the three flags is up, so callers may call it freely after an edit
// that might have changed nothing. Several edits made before one call end up in a single snapshot.
void ParamMappingMgr::PublishIfChanged()
{
    if (!structureChanged && !baseValuesChanged && !valuesChanged)
        return;
    // The structure is shared between snapshots: when only values or base values changed, the
    // previous one is used again and the families are not copied. The second test covers the first
    // publication.
    if (structureChanged || !publishedStructure)
        publishedStructure = BuildStructure();
    auto snapshot = std::make_unique<MappingSnapshot>();
    snapshot->structure = publishedStructure;
    snapshot->baseValues = baseValues;
    snapshot->basePositions.reserve(baseValues.size());
    // Pairs each id with its index in baseValues and then orders the pairs by id. Ids 7, 3, 7
    // become (3,1), (7,0), (7,2); the stable sort keeps index 0 ahead of index 2, which a plain
    // sort would not promise.
    for (size_t i = 0; i < baseValues.size(); ++i)
        snapshot->basePositions.emplace_back(baseValues[i].first, static_cast<uint32_t>(i));
    // The first entry of an id is the one the readers find.
    std::stable_sort(snapshot->basePositions.begin(), snapshot->basePositions.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // BasePosition is asked of the snapshot being built, so basePositions must be filled and
    // sorted by now. The results run parallel to destinationRanges.
    snapshot->rangeBasePositions.reserve(publishedStructure->destinationRanges.size());
    for (const auto& range : publishedStructure->destinationRanges)
        snapshot->rangeBasePositions.push_back(static_cast<int32_t>(snapshot->BasePosition(range.id)));
    // The values run parallel to valueIds: values[i] belongs to valueIds[i], so the order here
    // must not change on its own.
    snapshot->values.reserve(publishedStructure->valueIds.size());
    for (int32_t id : publishedStructure->valueIds)
        snapshot->values.push_back(ReadValue(id, false));
    publisher.Publish(std::move(snapshot));
    // The flags drop after Publish has returned. An exception earlier in the method leaves them
    // raised, and the next call tries again.
    structureChanged = false;
    baseValuesChanged = false;
    valuesChanged = false;
}

// Flushes raised flags first, so the caller sees its own latest edits, which publisher.Current()
// alone would not guarantee.
const MappingSnapshot& ParamMappingMgr::FreshSnapshot()
{
    PublishIfChanged();
    return publisher.Current();
}

// ---- Helpers ----

std::optional<int32_t> ParamMappingMgr::ReservedId(MappingReserved which, uint32_t slot) const
{
    auto id = host.GetReservedParamId(which, slot);
    return id ? std::optional<int32_t>(static_cast<int32_t>(*id)) : std::nullopt;
}

std::optional<int32_t> ParamMappingMgr::ReservedInternalId(MappingReservedInternal which, uint32_t slot) const
{
    auto id = host.GetReservedInternalParamId(which, slot);
    return id ? std::optional<int32_t>(static_cast<int32_t>(*id)) : std::nullopt;
}

// Zero covers both a reserved parameter the host does not have and one without a descriptor, so
// callers can use the result directly as a loop bound.
size_t ParamMappingMgr::ReservedItemCount(MappingReserved which) const
{
    auto id = ReservedId(which);
    if (!id)
        return 0;
    const ParamDescriptor* descriptor = DescriptorOf(*id);
    return descriptor ? descriptor->GetNbItems() : 0;
}

// Gives -1.0f for the id -1, for a parameter without a value and for a value that is not a float,
// as mapping parameters hold raw data instead; use MappingParamValue for those.
float ParamMappingMgr::ValueOf(int32_t id) const
{
    if (id == -1)
        return -1.0f;
    auto value = host.GetParamValue(static_cast<uint32_t>(id));
    if (!value || !value->IsFloat())
        return -1.0f;
    return value->GetFloat();
}

const ParamDescriptor* ParamMappingMgr::DescriptorOf(int32_t id) const
{
    if (id == -1)
        return nullptr;
    return host.FindParamDescriptor(static_cast<uint32_t>(id));
}

// The host looks the name up within the slot's instrument and answers with a local id. Adding slot
// times the stride makes it a full id, so in slot 0 the two are equal.
std::optional<int32_t> ParamMappingMgr::FindParamInSlot(uint32_t slot, const std::string& name) const
{
    if (slot > 2)
        return std::nullopt;
    auto local = host.FindParamByName(host.GetSlotInstrumentId(slot), name);
    if (!local)
        return std::nullopt;
    return static_cast<int32_t>(*local + slot * kSlotIdStride);
}

void ParamMappingMgr::WriteFloat(int32_t origin, int32_t id, float value, bool ifChanged)
{
    if (id == -1)
        return;
    // Raised whether or not the host finds a difference, as PerformEditIfChanged reports nothing
    // back here. Publishing is left to the caller, which lets several writes share one snapshot.
    valuesChanged = true;
    if (ifChanged)
        host.PerformEditIfChanged(origin, static_cast<uint32_t>(id), ::ParamValue(value));
    else
        host.PerformEdit(origin, static_cast<uint32_t>(id), ::ParamValue(value));
}

// Stores the id as the four raw bytes of an int32, the form MappingParamValue reads back. A float
// would not hold every id above 16777216 exactly.
void ParamMappingMgr::WriteMappingValue(int32_t mappingParam, int32_t value)
{
    host.PerformEdit(kOriginOwn, static_cast<uint32_t>(mappingParam), ::ParamValue(&value, sizeof(value)));
}

// The int32 held by a mapping parameter, or -1 when there is no parameter, no value, a value that
// is not data, or fewer than four bytes. A caller therefore sees an unreadable mapping as an
// unmapped one.
int32_t ParamMappingMgr::MappingParamValue(int32_t mappingParam) const
{
    if (mappingParam == -1)
        return -1;
    auto value = host.GetParamValue(static_cast<uint32_t>(mappingParam));
    if (!value || !value->IsData() || value->GetSize() < 4)
        return -1;
    int32_t stored = -1;
    // Copied byte by byte because the data pointer need not be aligned for an int32.
    std::memcpy(&stored, value->GetData(), sizeof(stored));
    return stored;
}

// Searches the live slots from 0 upwards and returns the first hit. The pointer leads into the
// slot's own map, so it lasts only as long as that entry. slotOut is left untouched when nothing
// is found.
const MappableParam* ParamMappingMgr::FindSource(int32_t id, int* slotOut) const
{
    for (int s = 0; s < 3; ++s) {
        auto found = live[static_cast<size_t>(s)].sources.find(id);
        if (found != live[static_cast<size_t>(s)].sources.end()) {
            if (slotOut)
                *slotOut = s;
            return &found->second;
        }
    }
    return nullptr;
}

bool ParamMappingMgr::HasBrowserControllerLogged() const
{
    if (presetSide && presetSide->HasBrowserController())
        return true;
    // Checked and skipped: the reactions go on without the browser's hooks.
    CLog::Log("parameters", 4, "The preset Browser Controller hasn't been created yet");
    return false;
}

// ---- Lifecycle ----

void ParamMappingMgr::RegisterListeners()
{
    // Ids the host does not offer are skipped. The others are noted in initListeners, which is
    // what UnregisterListeners later works from, so a new registration belongs in this helper.
    auto listen = [&](std::optional<int32_t> id) {
        if (!id)
            return;
        host.RegisterParamListener(static_cast<uint32_t>(*id), this);
        initListeners.push_back(static_cast<uint32_t>(*id));
    };
    listen(ReservedInternalId(MappingReservedInternal::MidiAssign));
    listen(ReservedInternalId(MappingReservedInternal::MidiControllerName));
    listen(ReservedId(MappingReserved::MapAssignModeOn));
    listen(ReservedId(MappingReserved::MapControllerTab));
    listen(ReservedId(MappingReserved::MacroEdited));
    listen(ReservedId(MappingReserved::CurrentMapAssignTargetParamId));
    // The three tab parameters are taken to have consecutive ids: with a first id of 40, listeners
    // go on 40, 41 and 42.
    if (auto first = ReservedId(MappingReserved::ControllerTabSelect1))
        for (int32_t k = 0; k < 3; ++k)
            listen(*first + k);
}

void ParamMappingMgr::UnregisterListeners()
{
    for (uint32_t id : initListeners)
        host.UnregisterParamListener(id, this);
    // Emptied so that a second call, or a later Init, does not start from ids already
    // unregistered.
    initListeners.clear();
}

// Prepares the pending record of slot 0 and the listeners; the live record of slot 0 gets its
// families later, through InitializeSlot and SwapPendingSlot. A repeated call returns true at once
// without looking at its arguments, until Uninit has run. The result is that of LoadConfig; a
// macro count mismatch is logged but does not affect it.
bool ParamMappingMgr::Init(IMappingPresetSide* presetSide_, uint32_t instrumentIndex,
                           const InstrumentParamDesc* descriptors)
{
    if (initialised)
        return true;
    initialised = true;
    presetSide = presetSide_;
    pluginInstrument = instrumentIndex;
    mainDescriptors = descriptors;
    live[0].instrument = pending[0].instrument = static_cast<int32_t>(instrumentIndex);
    // Replaces the 3 set by the constructor with the real slot numbers, in both arrays, since a
    // swap can bring either record into use.
    for (int s = 0; s < 3; ++s)
        live[static_cast<size_t>(s)].slot = pending[static_cast<size_t>(s)].slot = s;
    if (descriptors)
        InitMacros(pending[0], 0, instrumentIndex, *descriptors, ReservedItemCount(MappingReserved::MacroEdited));
    // Loaded ahead of InitMappableParameters, which looks family names up in familyDescs and drops
    // the parameters whose family it cannot find. InitMacros reads descriptors alone and can go
    // first.
    const bool result = LoadConfig();
    if (descriptors)
        InitMappableParameters(pending[0], 0, instrumentIndex, *descriptors);
    RegisterListeners();
    ReserveBaseValues();
    MarkStructureChanged();
    PublishIfChanged();
    return result;
}

// Makes room for one base value per mapping parameter over live and pending slots together. The
// capacity only grows here, and families of 10, 20 and 30 parameters ask for 60.
void ParamMappingMgr::ReserveBaseValues()
{
    size_t most = 0;
    for (const auto* slots : {&live, &pending})
        for (const MappingSlot& slot : *slots)
            for (const auto& [name, family] : slot.families)
                most += family.params.size();
    if (most > baseValues.capacity())
        baseValues.reserve(most);
}

void ParamMappingMgr::Uninit()
{
    for (int s = 0; s < 3; ++s)
        ResetSlot(s, false);
    UnregisterListeners();
    presetSide = nullptr;
    // Lets a later Init run in full again instead of returning early.
    initialised = false;
    PublishIfChanged();
}

void ParamMappingMgr::SwapPendingSlot(int slot)
{
    // The former live record moves into pending and is not destroyed by the swap. at() throws for
    // a slot outside the array, a negative one included, before either record changes.
    std::swap(live.at(static_cast<size_t>(slot)), pending.at(static_cast<size_t>(slot)));
    ReserveBaseValues();
    MarkStructureChanged();
    PublishIfChanged();
}

// Macro indexes count from 0 and names from 1, so index 0 gives "Macro1_Mapped". This matches the
// keys made by StripTrailingDigits: from "Macro1_Mapped5" it takes the 5 but not the 1, which is
// followed by other characters.
std::string ParamMappingMgr::MacroFamilyName(int macroIndex)
{
    return "Macro" + std::to_string(macroIndex + 1) + "_Mapped";
}

MappingFamily* ParamMappingMgr::FindMacroFamily(MappingSlot& slot, int macroIndex)
{
    auto found = slot.families.find(MacroFamilyName(macroIndex));
    return found == slot.families.end() ? nullptr : &found->second;
}

const MappingFamily* ParamMappingMgr::FindMacroFamily(const MappingSlot& slot, int macroIndex) const
{
    const auto found = slot.families.find(MacroFamilyName(macroIndex));
    return found == slot.families.end() ? nullptr : &found->second;
}

// Undoes the conversion SetMapping makes when it stores a destination of the mapping's own slot. A
// slot of -2 says the stored value is already a full id.
int32_t ParamMappingMgr::ResolveMappedId(int32_t mappingParam, int32_t slot) const
{
    const int32_t value = MappingParamValue(mappingParam);
    // Tested before the shift, as otherwise an unmapped parameter of slot 1 would resolve to the
    // stride minus one, which looks like a real id.
    if (value == -1)
        return -1;
    if (slot == -2)
        return value;
    return value + slot * static_cast<int32_t>(kSlotIdStride);
}

// Counts the live links that end at a destination. An entry without a source is left out, so it
// does not use up any of the limit SetMapping enforces.
size_t ParamMappingMgr::CountMappingsTo(int32_t destination) const
{
    size_t count = 0;
    for (const MappingSlot& slot : live)
        for (const auto& [name, family] : slot.families)
            for (size_t k = 0; k < family.destinations.size(); ++k)
                if (family.destinations[k] == destination && k < family.sources.size() && family.sources[k] != -1)
                    ++count;
    return count;
}

// Points a mapping parameter at a destination, or clears it with -1. The family entry keeps the
// full id, while the host parameter gets the id in stored form. Both refusals return before the
// entry or the parameter is touched, though the mapping change has been raised by then.
bool ParamMappingMgr::SetMapping(int32_t mappingParam, int32_t slot, int32_t destination, MappingFamily* family,
                                 std::optional<size_t> entryIndex)
{
    RaiseMappingChanged();
    int32_t stored = destination;
    // Clearing, slot -2 and slot 0 store the destination as it is. For the other slots the id has
    // to be split into slot and local part first.
    if (destination != -1 && slot != -2 && slot != 0) {
        uint32_t destinationSlot = 0;
        // With no descProxy the comma-free right branch assigns the slot and tests it in one
        // expression, so a slot number of 3 or more counts as unknown.
        const bool known = descProxy ? descProxy->GetSlotIdFromParamId(static_cast<uint32_t>(destination), destinationSlot)
                                     : (destinationSlot = GetSlotFromParamId(static_cast<uint32_t>(destination))) < 3;
        // A slot may map to its own parameters or to those of slot 0. From slot 1, a destination
        // in slot 2 is refused.
        if (!known || (static_cast<int32_t>(destinationSlot) != slot && destinationSlot != 0)) {
            CLog::Log("parameters", 4, "Can't set mapping: paramid ", destination, " doesn't belong to slot ", slot);
            return false;
        }
        // Takes the slot part off: in slot 2, the id 2 * kSlotIdStride + 5 is stored as 5.
        stored = destination - static_cast<int32_t>(destinationSlot * kSlotIdStride);
    }
    std::optional<size_t> index = entryIndex;
    // Callers such as ApplyMappingUpdate know the parameter but not its position, so it is
    // searched for here. Entries of params and destinations share one index.
    if (family && !index) {
        auto found = std::find(family->params.begin(), family->params.end(), mappingParam);
        if (found != family->params.end())
            index = static_cast<size_t>(found - family->params.begin());
    }
    // The limit applies only when the entry would move to a new destination. Writing the same
    // destination again has to pass even when it is full, because that entry is already part of
    // the count.
    if (destination != -1 && family && index && *index < family->destinations.size()
        && family->destinations[*index] != destination
        && CountMappingsTo(destination) >= MappingLimits::kMaxMappingsPerDestination) {
        CLog::Log("parameters", 4, "Can't set mapping: paramid ", destination, " already has ",
                  MappingLimits::kMaxMappingsPerDestination, " mappings");
        return false;
    }
    if (family && index && *index < family->destinations.size())
        family->destinations[*index] = destination;
    WriteMappingValue(mappingParam, stored);
    MarkStructureChanged();
    return true;
}

// Swapping empties the queue and gives the caller the whole batch, so an update queued while the
// batch is worked through waits for the next call.
std::vector<ParamMappingMgr::PendingMappingUpdate> ParamMappingMgr::TakePendingMappingUpdates()
{
    std::vector<PendingMappingUpdate> taken;
    taken.swap(pendingUpdates);
    return taken;
}

// Finds the live family that lists the mapping parameter, the first match winning, and passes it
// on so that its destination entry follows the stored value. Without such a family SetMapping
// still writes the parameter.
bool ParamMappingMgr::ApplyMappingUpdate(const PendingMappingUpdate& update)
{
    MappingFamily* holder = nullptr;
    for (MappingSlot& slot : live)
        for (auto& [name, family] : slot.families)
            if (holder == nullptr
                && std::find(family.params.begin(), family.params.end(), update.mappingParam) != family.params.end())
                holder = &family;
    const bool applied = SetMapping(update.mappingParam, update.slot, update.destination, holder);
    PublishIfChanged();
    return applied;
}

void ParamMappingMgr::RefreshMapping(const MappingListEntry& entry)
{
    if (entry.source == -1)
        return;
    RefreshParamSelectors(entry.source, entry.firstTarget, entry.index);
    RefreshDisplayNames(entry.source);
}

void ParamMappingMgr::SetMappingMode(bool on)
{
    if (auto id = ReservedId(MappingReserved::MapAssignModeOn))
        WriteFloat(kOriginOwn, *id, on ? 1.0f : 0.0f);
    // Repainted even when the host has no parameter for the mode.
    if (macroPanel)
        macroPanel->RepaintAssignComponent();
}

void ParamMappingMgr::SelectEditedSlot(int32_t slot)
{
    if (presetSide)
        presetSide->SelectEditedSlot(slot);
    SetEditedSlot(slot);
    // Mapping mode ends when slot 0 is chosen while currentTab is on another slot. The test comes
    // after SetEditedSlot and sees whatever that call left behind.
    if (slot == 0 && currentTab != 0)
        SetMappingMode(false);
}

void ParamMappingMgr::SetEditedPart(int32_t slot)
{
    if (presetSide)
        presetSide->SelectEditedSlot(slot);
    SetEditedSlot(slot);
    // The counterpart to SelectEditedSlot: here currentSlot decides, and assign mode is the one
    // that ends.
    if (slot == 0 && currentSlot != 0)
        SetAssignMode(false);
}

void ParamMappingMgr::SetSplitPointMode(bool on)
{
    if (auto id = ReservedId(MappingReserved::SplitPointMode))
        WriteFloat(kOriginOwn, *id, on ? 1.0f : 0.0f);
}

void ParamMappingMgr::SetMapAssignTarget(int32_t id)
{
    if (auto target = ReservedId(MappingReserved::CurrentMapAssignTargetParamId))
        WriteFloat(kOriginOwn, *target, id == -1 ? -1.0f : static_cast<float>(id));
}

void ParamMappingMgr::NotifyMacroAssignedParamIdChanged(int32_t id, bool flag)
{
    auto target = ReservedId(MappingReserved::MacroAssignedParamIdChanged);
    if (!target)
        return;
    // The message is eight bytes: the id in the first four, in native byte order, the flag in the
    // fifth and zeros after it. Id 5 with the flag set reads 05 00 00 00 01 00 00 00 on a
    // little-endian machine.
    uint8_t bytes[8] = {};
    std::memcpy(bytes, &id, 4);
    bytes[4] = flag ? 1 : 0;
    host.PerformEdit(kOriginOwn, static_cast<uint32_t>(*target), ::ParamValue(bytes, sizeof(bytes)));
}

bool ParamMappingMgr::HasInternalDestination()
{
    if (currentTab < 0 || currentTab > 2)
        return false;
    MappingSlot& slot = live[static_cast<size_t>(currentTab)];
    // The smaller of the two counts, so neither the host's item count nor the slot's macro list is
    // overrun when they disagree.
    const size_t count = std::min(ReservedItemCount(MappingReserved::MacroEdited), slot.macros.size());
    for (size_t i = 0; i < count; ++i)
        if (MappingFamily* family = FindMacroFamily(slot, static_cast<int>(i)))
            for (int32_t param : family->params) {
                const int32_t value = MappingParamValue(param);
                // Since -1 means unmapped, a destination counts as internal from -2 downwards: -7
                // returns true, while -1 and 5 are passed over.
                if (value < 0 && value != -1)
                    return true;
            }
    return false;
}

// Asks the host's stored values and not family.destinations. The answer therefore still holds
// after ClearBaseValues, which blanks the destinations but leaves the parameters alone.
bool ParamMappingMgr::IsMacroMapped(int macroIndex)
{
    if (currentTab < 0 || currentTab > 2)
        return false;
    MappingSlot& slot = live[static_cast<size_t>(currentTab)];
    if (macroIndex < 0 || static_cast<size_t>(macroIndex) >= slot.macros.size())
        return false;
    MappingFamily* family = FindMacroFamily(slot, macroIndex);
    if (!family)
        return false;
    for (int32_t param : family->params)
        if (MappingParamValue(param) != -1)
            return true;
    return false;
}

// The pointer is kept as given and used again by ResetSlot, so the selector must stay alive while
// it is recorded. An out-of-range slot throws.
void ParamMappingMgr::RecordParamSelector(int slot, int32_t id, IMappingSelector* selector)
{
    live.at(static_cast<size_t>(slot)).selectors[id].push_back(selector);
}

void ParamMappingMgr::UnrecordParamSelector(int32_t id, IMappingSelector* selector)
{
    if (id == -1) {
        CLog::Log("parameters", 4, "ParamMappingMgr::RecordParamSelector : No ParamId found for parameter: ");
        return;
    }
    auto found = live[0].selectors.find(id);
    if (found != live[0].selectors.end())
        std::erase(found->second, selector);
}

// Forgets the base values and the resolved destinations of slot 0. The ids stored in the mapping
// parameters stay, which is what lets ResetSlot still find where those links led.
void ParamMappingMgr::ClearBaseValues()
{
    baseValues.clear();
    MarkBaseValuesChanged();
    RaiseMappingChanged();
    for (auto& [name, family] : live[0].families)
        std::fill(family.destinations.begin(), family.destinations.end(), -1);
    MarkStructureChanged();
    PublishIfChanged();
}

void ParamMappingMgr::BeginWholePresetLoad()
{
    for (std::set<int>& pages : repairedSinceLoad)
        pages.clear();
    // A second call before the load is settled must not save again: the state has been cleared by
    // then, and the copy worth restoring would be overwritten with blanks.
    if (!wholeLoadPending) {
        baseValuesBeforeLoad = baseValues;
        destinationsBeforeLoad.clear();
        for (const auto& [name, family] : live[0].families)
            destinationsBeforeLoad.emplace(name, family.destinations);
        wholeLoadPending = true;
    }
    // Has to follow the saving above, since it wipes what was saved.
    ClearBaseValues();
}

// Brings back what BeginWholePresetLoad saved, and does nothing when no load is pending.
void ParamMappingMgr::CancelWholePresetLoad()
{
    if (!wholeLoadPending)
        return;
    wholeLoadPending = false;
    baseValues = std::move(baseValuesBeforeLoad);
    baseValuesBeforeLoad.clear();
    for (auto& [name, family] : live[0].families) {
        auto saved = destinationsBeforeLoad.find(name);
        // Families may have been rebuilt since the save. A changed size means the saved entries no
        // longer line up with params, so that family keeps what it has.
        if (saved != destinationsBeforeLoad.end() && saved->second.size() == family.destinations.size())
            family.destinations = saved->second;
    }
    destinationsBeforeLoad.clear();
    MarkBaseValuesChanged();
    RaiseMappingChanged();
    MarkStructureChanged();
    PublishIfChanged();
}

// ---- Slot set-up ----

bool ParamMappingMgr::InitMacros(MappingSlot& record, int slot, uint32_t instrument,
                                 const InstrumentParamDesc& descriptors, size_t expectedMacros)
{
    (void)instrument;
    // Refills the macro lists from the descriptors. A macro is a mappable parameter with more than
    // one mapping. The return value only reports count mismatches; the record is filled and usable
    // in either case.
    record.macros.clear();
    record.macroNames.clear();
    record.macroNameTexts.clear();
    // Macros and macro names are collected in descriptor order and paired by index, so the order
    // of the descriptions decides which name belongs to which macro.
    ForEachDescriptor(descriptors, [&](uint32_t local, const ParamDescriptor& descriptor) {
        const int32_t id = static_cast<int32_t>(local + static_cast<uint32_t>(slot) * kSlotIdStride);
        if (descriptor.HasMappingFlag(Mappable) && descriptor.mNbMapping > 1)
            record.macros.push_back(id);
        if (descriptor.HasMappingFlag(IsMacroNameParam))
            record.macroNames.push_back(id);
    });
    bool result = true;
    // An instrument without any name parameters is accepted: each macro gets -1 as its name id and
    // no error is reported.
    if (record.macroNames.empty())
        record.macroNames.assign(record.macros.size(), -1);
    if (record.macroNames.size() != record.macros.size()) {
        CLog::Log("parameters", 4, "There is ", record.macros.size(), " macro parameters, but there is ",
                  record.macroNames.size(),
                  " parameters to give the name of these macros. These numbers should be equal.");
        // Brings the names to the number of macros so the indexes stay usable. With 8 macros, 6
        // names gain two entries of -1, and 10 names lose the last two.
        record.macroNames.resize(record.macros.size(), -1);
        result = false;
    }
    record.macroNameTexts.resize(record.macros.size());
    if (expectedMacros != record.macros.size()) {
        CLog::Log("parameters", 4, "The parameter ", "Macro Edited", " has ", expectedMacros,
                  " macros, but there are actually ", record.macros.size(), " macro parameters defined in the XML.",
                  "\n[LOG] ## (A macro is a param with mappable=\"1\" and nb_mapping=\"X\", X > 1)");
        return false;
    }
    return result;
}

// Records each mappable parameter of an instrument as a possible source, along with the family its
// mapping text names. One whose family is unknown is logged and passed over, and the rest are
// still recorded.
void ParamMappingMgr::InitMappableParameters(MappingSlot& record, int slot, uint32_t instrument,
                                             const InstrumentParamDesc& descriptors)
{
    record.sources.clear();
    record.selectors.clear();
    ForEachDescriptor(descriptors, [&](uint32_t local, const ParamDescriptor& descriptor) {
        if (!descriptor.HasMappingFlag(Mappable))
            return;
        const int32_t id = static_cast<int32_t>(local + static_cast<uint32_t>(slot) * kSlotIdStride);
        const std::string familyName = StripTrailingDigits(descriptor.mMappingParam);
        const MappingFamilyDesc* desc = FindFamilyDesc(familyName);
        if (!desc) {
            CLog::Log("parameters", 4, "Couldn't find parameter ", descriptor.mMappingParam,
                      " in the list of mapped parameters for instrument ",
                      instrument < kMappingInstrumentCount ? host.GetInstrumentName(instrument) : std::string(), ".");
            return;
        }
        // A source in slot 0 may serve another slot, given by its descriptor. Sources in the other
        // slots are tied to their own slot.
        record.sources[id] = MappableParam{desc, descriptor.mName, descriptor.mMappingParam, descriptor.mNbMapping,
                                           slot == 0 ? descriptor.mMappedSlot : slot};
        // The empty list gives each source a selectors entry from the start, ready for
        // RecordParamSelector.
        record.selectors.emplace(id, std::vector<IMappingSelector*>{});
    });
    // An effect (kind 9 of the instrument table) may well have no mapping source.
    if (record.sources.empty() && DuveZezorizIdo::GetInstrumentKind(instrument) != 9)
        CLog::Log("parameters", 4, "InitMappableParameters : Couldn't find any mappable parameters.");
}

// The pointer leads into familyDescs and is kept in the sources by InitMappableParameters, so the
// descriptions must stay in place as long as sources refer to them.
const MappingFamilyDesc* ParamMappingMgr::FindFamilyDesc(const std::string& name) const
{
    for (const MappingFamilyDesc& desc : familyDescs)
        if (desc.name == name)
            return &desc;
    return nullptr;
}

// Gives the kind of a family and the slot its destinations lie in. The cache is keyed by name
// alone although the result can depend on the slot, so one cache must serve one slot;
// InitializeSlot makes a new one for each run.
std::pair<int32_t, int32_t> ParamMappingMgr::FamilyKind(std::map<std::string, std::pair<int32_t, int32_t>>& cache,
                                                        const std::string& name, int slot) const
{
    if (name == "__Mapped__" || name == "__HW_Mapped__")
        return {3, 0};
    auto cached = cache.find(name);
    if (cached != cache.end())
        return cached->second;
    const MappingFamilyDesc* desc = FindFamilyDesc(name);
    // Thrown through InitializeSlot, whose catch block takes back the listeners registered up to
    // then.
    if (!desc)
        THROW_CEXCEPTION("Can't find mapping family " + name);
    // A configured slot of -1 means the family's destinations are in the slot being set up.
    auto result = std::make_pair(desc->kind, desc->destSlot == -1 ? slot : desc->destSlot);
    cache.emplace(name, result);
    return result;
}

// Tells whether a mapping parameter belongs to a source. A source names its first parameter and a
// count: with the text "Macro1_Mapped1" and a count of 4 it owns numbers 1 to 4, so
// "Macro1_Mapped3" matches and "Macro1_Mapped5" does not.
bool ParamMappingMgr::MatchesSource(const MappableParam& source, const std::string& paramName, int slot) const
{
    // A negative source slot fits any slot.
    if (source.slot >= 0 && source.slot != slot)
        return false;
    if (source.mappingText == paramName)
        return true;
    if (source.mappingCount < 2)
        return false;
    const std::string root = StripTrailingDigits(source.mappingText);
    // A name without a number reads as number 0, as atoi reads an empty tail.
    if (StripTrailingDigits(paramName) != root)
        return false;
    const long base = std::atol(source.mappingText.c_str() + root.size());
    const long number = std::atol(paramName.c_str() + root.size());
    return number >= base && number < base + static_cast<long>(source.mappingCount);
}

// Builds the pending record of a slot from the instrument's descriptors; nothing goes live until
// SwapPendingSlot. The result is false for a bad slot or a macro count mismatch, and in the latter
// case the record is still built. Inconsistent descriptions throw.
bool ParamMappingMgr::InitializeSlot(int slot, uint32_t instrument, const InstrumentParamDesc& descriptors)
{
    CTiming timing("ParamMappingMgr::InitializeSlot");
    if (slot < 0 || slot > 2)
        return false;
    // In slot 0, instrument 0 stands for the product itself. In the other slots it skips the whole
    // scan, and the record gets no families.
    if (slot == 0 && instrument == 0)
        instrument = kProductInstrumentId;
    currentSlot = slot;
    MappingSlot& target = pending[static_cast<size_t>(slot)];
    // Built aside and moved in whole: a failure leaves the pending slot empty.
    MappingSlot built;
    built.slot = slot;
    // Carries over what Init prepared for slot 0, whose macros and sources are not scanned again
    // below. For the other slots the scan replaces these lists.
    built.macros = target.macros;
    built.macroNames = target.macroNames;
    built.macroNameTexts = target.macroNameTexts;
    built.sources = target.sources;
    built.selectors = target.selectors;
    // The listeners added in this run, kept so that a failure can take back exactly those.
    std::vector<uint32_t> registered;
    bool result = true;
    try {
        if (instrument != 0) {
            if (slot != 0) {
                result = InitMacros(built, slot, instrument, descriptors, ReservedItemCount(MappingReserved::MacroEdited));
                InitMappableParameters(built, slot, instrument, descriptors);
            }
            std::map<std::string, std::pair<int32_t, int32_t>> kindCache;
            // Looks through the sources of the slot being built first and then through the live
            // ones of the other slots. A source from the same slot therefore wins over an equally
            // fitting one elsewhere.
            auto findSourceFor = [&](auto&& matches) -> std::optional<std::pair<int32_t, const MappableParam*>> {
                for (const auto& [id, source] : built.sources)
                    if (matches(source))
                        return std::make_pair(id, &source);
                for (int other = 0; other < 3; ++other) {
                    if (other == slot)
                        continue;
                    for (const auto& [id, source] : live[static_cast<size_t>(other)].sources)
                        if (matches(source))
                            return std::make_pair(id, &source);
                }
                return std::nullopt;
            };
            // Family lists are parallel arrays filled in descriptor order: the third amount found
            // belongs to the third mapping parameter. Reordering the descriptors would pair them
            // differently.
            ForEachDescriptor(descriptors, [&](uint32_t local, const ParamDescriptor& descriptor) {
                const int32_t id = static_cast<int32_t>(local + static_cast<uint32_t>(slot) * kSlotIdStride);
                if (descriptor.HasMappingFlag(IsMappingParam)) {
                    const std::string familyName = StripTrailingDigits(descriptor.mName);
                    MappingFamily& family = built.families[familyName];
                    family.params.push_back(id);
                    auto [kind, destinationSlot] = FamilyKind(kindCache, familyName, slot);
                    family.kind = kind;
                    family.destinationSlot = destinationSlot;
                    // Families of kind 3, which include the two fixed names in FamilyKind, get
                    // neither a listener nor a mappedRefs entry.
                    if (kind != 3) {
                        host.RegisterParamListener(static_cast<uint32_t>(id), this);
                        registered.push_back(static_cast<uint32_t>(id));
                        // The reference holds the position of the parameter just appended, so the
                        // third one of a family gets index 2.
                        built.mappedRefs.emplace(id, MappedParamRef{familyName,
                                                                    static_cast<int64_t>(family.params.size() - 1),
                                                                    slot, destinationSlot});
                    }
                    auto source = findSourceFor([&](const MappableParam& s) { return MatchesSource(s, descriptor.mName, slot); });
                    // The -1 keeps sources as long as params when no source fits.
                    family.sources.push_back(source ? source->first : -1);
                    return;
                }
                static constexpr MappingFlag roles[] = {IsMappingAmountParam,   IsMappingAmountEnvParam,
                                                        IsMappingBaseValueParam, IsMappingTotalValueParam,
                                                        IsMappingMinValueParam,  IsMappingMaxValueParam};
                // A parameter plays one role here. If it carries several flags, the first in the
                // order of the list above counts.
                const MappingFlag* role = std::find_if(std::begin(roles), std::end(roles),
                                                       [&](MappingFlag f) { return descriptor.HasMappingFlag(f); });
                if (role == std::end(roles))
                    return;
                // These parameters name the source parameter directly through mMappableParam,
                // unlike mapping parameters, which are matched by mapping text. The source then
                // tells which family they join.
                auto source = findSourceFor([&](const MappableParam& s) {
                    return (s.slot < 0 || s.slot == slot) && s.name == descriptor.mMappableParam;
                });
                if (!source || !source->second->group)
                    return;
                const std::string& familyName = source->second->group->name;
                MappingFamily& family = built.families[familyName];
                family.kind = FamilyKind(kindCache, familyName, slot).first;
                switch (*role) {
                case IsMappingAmountParam: family.amounts.push_back(id); break;
                case IsMappingAmountEnvParam: {
                    // The first envelope parameter of a family sets the number of points for its
                    // envelopes, up to the limit.
                    if (family.envelopes.empty() && family.envelopePoints == 0)
                        family.envelopePoints = std::min<uint64_t>(descriptor.GetNbItems(), MappingLimits::kMaxEnvelopePoints);
                    // Envelope parameters arrive as one flat run. A new envelope starts when there
                    // is none yet or the last one is complete.
                    if (family.envelopes.empty() || family.envelopes.back().IsComplete()) {
                        MappingEnvelope envelope;
                        envelope.capacity = family.envelopePoints;
                        family.envelopes.push_back(envelope);
                    }
                    MappingEnvelope& envelope = family.envelopes.back();
                    // The position in the run decides the role. With a capacity of 4, position 0
                    // is the point count, 1 to 4 are x values, and those from 5 on are y values.
                    if (envelope.assigned == 0)
                        envelope.countParam = id;
                    else if (envelope.assigned <= envelope.capacity)
                        envelope.xParams.push_back(id);
                    else
                        envelope.yParams.push_back(id);
                    ++envelope.assigned;
                    break;
                }
                case IsMappingBaseValueParam: family.baseValues.push_back(id); break;
                case IsMappingTotalValueParam: family.totalValues.push_back(id); break;
                case IsMappingMinValueParam: family.minimums.push_back(id); break;
                case IsMappingMaxValueParam: family.maximums.push_back(id); break;
                default: break;
                }
            });
            if (slot != 0) {
                // The other slots share the total, minimum and maximum parameters of slot 0, so
                // the live slot 0 must hold them before slots 1 and 2 are built. Later changes
                // there do not reach these copies.
                MappingFamily& mainHw = live[0].families["__HW_Mapped__"];
                MappingFamily& hw = built.families["__HW_Mapped__"];
                hw.totalValues = mainHw.totalValues;
                hw.minimums = mainHw.minimums;
                hw.maximums = mainHw.maximums;
            }
            for (auto& [name, family] : built.families) {
                // Checked before the resizing below, which would make both lists equally long and
                // hide the mismatch.
                if (family.amounts.size() != family.envelopes.size())
                    THROW_CEXCEPTION("Inconsistency between macro amount and envelopes size");
                const size_t count = family.params.size();
                // From here on these lists can be indexed like params without a length check. A
                // family with 12 parameters and no amounts gets twelve entries of -1.
                family.amounts.resize(count, -1);
                family.destinations.resize(count, -1);
                family.baseValues.resize(count, -1);
                family.totalValues.resize(count, -1);
                family.envelopes.resize(count);
            }
        }
    } catch (...) {
        // The record under construction is lost with the exception, so its listeners are removed
        // here, while their ids are still known. The pending slot is left empty but keeps its
        // number, and the caller sees the original exception.
        for (uint32_t id : registered)
            host.UnregisterParamListener(id, this);
        target = MappingSlot{};
        target.slot = slot;
        throw;
    }
    built.instrument = static_cast<int32_t>(instrument);
    // The one place where a successful build reaches the pending slot.
    target = std::move(built);
    return result;
}

// Empties a live slot, then clears links from the other slots that lead into it. With
// dropMainMacroMappings, the macro links of slot 0 go too, wherever they lead.
bool ParamMappingMgr::ResetSlot(int slot, bool dropMainMacroMappings)
{
    MappingSlot& record = live.at(static_cast<size_t>(slot));
    // Told first, while the slot's record is still complete.
    if (macroPanel)
        macroPanel->OnSlotReset(slot);
    for (auto& [id, selectors] : record.selectors)
        for (IMappingSelector* selector : selectors)
            if (selector) {
                selector->SetSelectorText({});
                selector->Repaint();
            }
    auto dropBase = [&](int32_t id) {
        std::erase_if(baseValues, [&](const auto& entry) { return entry.first == id; });
        MarkBaseValuesChanged();
    };
    // These loops need the lists that are cleared just after them; once those are gone, the
    // listeners could no longer be found and removed.
    for (int32_t id : record.listened) {
        host.UnregisterParamListener(static_cast<uint32_t>(id), this);
        dropBase(id);
    }
    for (const auto& [id, ref] : record.mappedRefs)
        host.UnregisterParamListener(static_cast<uint32_t>(id), this);
    record.mappedRefs.clear();
    record.listened.clear();
    record.families.clear();
    record.macros.clear();
    record.macroNames.clear();
    record.macroNameTexts.clear();
    // The slot being reset is visited as well, but its families are already gone, so the mappings
    // handled here are those of the other slots.
    for (int s = 0; s < 3; ++s) {
        MappingSlot& other = live[static_cast<size_t>(s)];
        for (auto& [name, family] : other.families)
            for (size_t i = 0; i < family.params.size(); ++i) {
                const int32_t stored = MappingParamValue(family.params[i]);
                if (stored == -1)
                    continue;
                // The resolved destination; the main slot's families store full
                // ids, so a destination cleared ahead of a whole-preset load is
                // read back from the stored id there.
                int32_t former = i < family.destinations.size() ? family.destinations[i] : stored;
                if (former == -1 && s == 0)
                    former = stored;
                const int32_t storedSlot = static_cast<int32_t>(GetSlotFromParamId(static_cast<uint32_t>(former)));
                // Skips destinations that lie in none of the three slots.
                if (storedSlot > 2)
                    continue;
                const int32_t source = i < family.sources.size() ? family.sources[i] : -1;
                const bool sourceIsMacro = std::find(other.macros.begin(), other.macros.end(), source) != other.macros.end();
                const bool dropMain = dropMainMacroMappings && s == 0 && sourceIsMacro;
                if (storedSlot == slot || dropMain) {
                    // A destination of -1 with slot -2 stores a plain -1. SetMapping changes
                    // entries but not the size of the lists, so the loops around it can go on.
                    SetMapping(family.params[i], -2, -1, &family, i);
                    // The destination outlives its link here, so its total value is set to its
                    // current value. Destinations in the slot being reset are left out.
                    if (dropMain && storedSlot != slot)
                        SetTotalValue(kOriginOwn, former, ::ParamValue(ValueOf(former)));
                }
            }
        // erase returns the next element, so the iterator moves on by itself only when nothing was
        // removed.
        for (auto it = other.listened.begin(); it != other.listened.end();) {
            if (static_cast<int32_t>(GetSlotFromParamId(static_cast<uint32_t>(*it))) == slot) {
                host.UnregisterParamListener(static_cast<uint32_t>(*it), this);
                dropBase(*it);
                it = other.listened.erase(it);
            } else {
                ++it;
            }
        }
    }
    MarkStructureChanged();
    PublishIfChanged();
    return true;
}

} // namespace Vellmar::WrapperLib
