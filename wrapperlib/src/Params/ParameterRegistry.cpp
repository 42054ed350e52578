/*
 * Builds the parameter objects of each controller slot from an instrument's descriptors and finds
 * them again by identifier, by position in a name table or by host position. CreateVstParameters
 * fills the slot's vectors first and then the identifier tables, which turn a fixed position such
 * as that of "MIDI Channel" into a full parameter id. Most lookups go through Resolve, which picks
 * the table set with the selector and reads it under a shared lock. SwapSlotTables takes the same
 * lock exclusively to exchange a slot between the two sets. One value, the main slot's MIDI
 * channel, is also mirrored into atomics so it can be read without the lock.
 */
#include "wrapperlib/src/Params/ParameterRegistry.h"

#include "wrapperlib/src/Params/EditSource.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "basictools/log/CLog.h"

#include "basictools/timing/CTiming.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace Vellmar::WrapperLib {

// Callers address these names by position, so inserting or reordering an entry shifts the meaning
// of every later position. The list must hold exactly kWellKnownCount names: a surplus does not
// compile, while a shortfall leaves null pointers that the table build would turn into
// std::string. The last valid position is 68, "MidiEvent".
const std::array<const char*, ParameterRegistry::kWellKnownCount>& ParameterRegistry::WellKnownNames()
{
    static const std::array<const char*, kWellKnownCount> names = {
        "KeyboardNote1", "NoteColor1", "SlotActive1", "ControllerTabSelect1", "PresetLoading", "PresetMode",
        "GUI Size", "Anti-aliasing", "FrameLimiter", "Mono", "MonoInput", "MonoOutput", "MapAssignModeOn",
        "MapControllerTab", "Macro Edited", "CurrentMapAssignTargetParamId", "MacroAssignedParamIdChanged",
        "FirstPlayableNote", "MultiCore", "StandaloneTempo", "StandaloneTempoExternalSync", "Split Mode",
        "Split Point", "Bass On/Off", "Grey Keys", "Lower Split", "Upper Split", "MIDI Mode", "Piano Model",
        "Slot1_LowNote", "Slot1_HighNote", "Slot1_MidiChannel", "Slot1_Transpose", "Slot1_TransposeOctave",
        "Slot2_LowNote", "Slot2_HighNote", "Slot2_MidiChannel", "Slot2_Transpose", "Slot2_TransposeOctave",
        "StartPage", "SplitPointMode", "SplitPointSwap", "SplitOnOff", "ParamTransferAssignModeOn", "MPE_Enabled",
        "MPE_GlobalChannel", "MPE_NoteChannelsNb", "MPE_SlideCC", "MPE_SlideMode", "LatencyUpdated",
        "Firmware Update", "HardwarePartLEDControl", "HardwareDisplayLEDControl1", "HardwareDisplayLEDControl2",
        "HardwareDisplayLEDControl3", "HardwareDisplayLEDControl4", "UrlAudioStreamerPlay", "HardwareSaveLEDControl",
        "HardwareUndoLEDControl", "HardwareRedoLEDControl", "ControlPartShortcuts", "HWOctaveMinusLEDColor",
        "HWOctavePlusLEDColor", "HWTransposeMinusLEDColor", "HWTransposePlusLEDColor", "TransposeMinus",
        "TransposePlus", "MIDI Controller Lock", "MidiEvent"};
    return names;
}

const std::array<const char*, ParameterRegistry::kReservedVstCount>& ParameterRegistry::ReservedVstNames()
{
    static const std::array<const char*, kReservedVstCount> names = {
        "MPE_PitchBend_0", "MPE_Aftertouch_0", "MPE_Brightness_0", "VST_ProgramChange_0", "Select Preset Timeout",
        "Browse Preset", "Validate Preset", "Browse Filter", "Validate Filter", "Select Multi Filter",
        "Clear Filters", "Active Filter Preset", "Active Filter Category", "Browse Back",
        "SendValuesToMIDIController", "Previous Preset", "Next Preset", "HW Controller Shift", "Oct Minus",
        "Oct Plus", "Select PendrelMk2 Filter", "MPE_GlobalBrightness", "HardwareSaveControl",
        "HardwareUndoControl", "HardwareRedoControl", "HardwareDisplayControl1", "HardwareDisplayControl2",
        "HardwareDisplayControl3", "HardwareDisplayControl4", "HardwareDisplayControl5", "HardwareDisplayControl6",
        "HardwareDisplayControl7", "HardwareDisplayControl8", "HardwareBackControl"};
    return names;
}

// MirrorMidiChannel searches this list for "MIDI Channel" and uses the position it finds,
// currently 5, as an index without a further check, so that name has to stay in the list.
const std::array<const char*, ParameterRegistry::kReservedInternalCount>& ParameterRegistry::ReservedInternalNames()
{
    static const std::array<const char*, kReservedInternalCount> names = {
        "__Mapped__0", "__HW_Mapped__0", "MIDI Assign", "CurrentParamIdSelectedForMidiCCAssignment",
        "ParamIdMidiAssignmentChanged", "MIDI Channel", "CPU", "MIDI Controller", "MidiControllerName",
        "Hardware Display", "Preview Mode", "Hardware PendrelMk2 Filter Mode", "Hardware PendrelMk2 Filter Display",
        "MIDITakeOverMode", "GUI Visible", "PluginHostType", "PolyLimiter", "PolyBudget", "PolyMaxAllowedCPU",
        "HardwareMappingChanged", "EnableAccessibility", "HardwareReceiveSoftConnect", "HardwareSendSoftConnect",
        "WarnSafetyClip", "GlobalInputMidiChannel"};
    return names;
}

// These are base names. The table build derives sixteen channel variants from each one by adding a
// prefix.
const std::array<const char*, ParameterRegistry::kMidiControllerCount>& ParameterRegistry::MidiControllerNames()
{
    static const std::array<const char*, kMidiControllerCount> names = {
        "VST3_PitchBend",       "VST3_AfterTouch",         "VST3_CtrlSustainOnOff", "VST3_CtrlSustenutoOnOff",
        "VST3_CtrlSoftPedalOnOff", "VST3_CtrlExpression",  "VST3_CtrlModWheel",     "VST3_CtrlBreath",
        "VST3_CtrlAllNotesOff", "VST3_CtrlAllSoundsOff",   "VST3_CtrlOmniModeOff",  "VST3_CtrlOmniModeOn",
        "VST3_CtrlPolyModeOnOff", "VST3_CtrlPolyModeOn"};
    return names;
}

// The integer rows have no initial value of their own, and Entry treats only -1 as absent, so they
// are filled before anything can read them. The midi table needs no fill because an std::optional
// starts empty.
ParameterRegistry::IdTables::IdTables()
{
    for (auto& row : wellKnown)
        row.fill(-1);
    for (auto& row : reservedVst)
        row.fill(-1);
    for (auto& row : reservedInternal)
        row.fill(-1);
}

// Keeps a reference and passes it on to every parameter it builds, so the notifier must outlive
// the registry.
ParameterRegistry::ParameterRegistry(ParameterNotifier& notifier) : mNotifier(notifier) {}

ParameterRegistry::~ParameterRegistry() = default;

bool ParameterRegistry::CreateVstParameters(uint32_t slot, int32_t instrumentId)
{
    // A slot out of range is ignored and still reported as success.
    if (slot >= kControllerSlotCount)
        return true;
    // The selector is asked once, so the set being rebuilt and the set named to the notifier are
    // the same throughout the call.
    const bool alternate = UsesAlternateSet();
    TableSet& set = mSets[alternate ? 1 : 0];
    SlotRecord& record = set.slots[slot];
    // Keeping the existing objects also keeps their values and the pointers handed out to them.
    // The identifier rows still match because they were filled for this instrument and move
    // together with the record. An instrument without internal parameters never meets the last
    // condition and is rebuilt each time.
    if (instrumentId != 0 && instrumentId == record.mInstrumentId && !record.mInternalParameters.empty())
        return true;
    // Done before the slot's old parameters are destroyed below. Slot 0 skips it, so a rebuild of
    // the main slot does not ask the notifier to clear anything.
    if (slot != 0)
        mNotifier.ClearSlot(slot, alternate);
    record.mInternalParameters.clear();
    const uint32_t base = slot * kSlotIdStride;
    // Stays null for instrument 0, which leaves the slot with empty vectors and, further down,
    // with -1 in its identifier rows.
    InstrumentParamDesc* table = nullptr;
    if (instrumentId != 0) {
        Vellmar::CTiming timing("Add internal params", 1, "timing", true);
        table = &InstrumentParamDescArray::GetInstance().Create(static_cast<uint32_t>(instrumentId));
        // Parameters are stored by value, so Resolve and the mirror hand out addresses inside this
        // vector. It is not grown once this build is done, since that could move the elements.
        record.mInternalParameters.reserve(table->GetInternalParamCount());
        for (size_t i = 0; i < table->mInternalParamDescriptors.size(); ++i) {
            const ParamDescriptor& d = table->mInternalParamDescriptors[i];
            // The constructor takes a float only, so a default that is a data value starts as 0.0
            // and gets its real content from SetValue below.
            const float defaultFloat = d.mDefaultValue.IsFloat() ? d.mDefaultValue.GetFloat() : 0.0f;
            // The id encodes slot, kind and position: descriptor 3 of slot 1 becomes kSlotIdStride
            // + 3 with the internal bit set. Resolve undoes this to index the vector, so the order
            // of the descriptors must be kept.
            record.mInternalParameters.emplace_back(kInternalParamBit | (base + static_cast<uint32_t>(i)),
                                                    BaseParameter::DescriptionTexts{d.mDisplayName, d.mUnit},
                                                    d.mItemList, defaultFloat, d.mHasItems, mNotifier);
            record.mInternalParameters.back().SetValue(d.mDefaultValue, ToInt(EditSource::Host), 0);
        }
    }
    // mHostParams holds plain pointers to objects owned by mVstParams, so it is emptied first and
    // never points at destroyed parameters.
    record.mHostParams.clear();
    record.mVstParams.clear();
    if (table) {
        Vellmar::CTiming timing("Add vst params", 1, "timing", true);
        const size_t count = table->GetVstParamCount();
        record.mVstParams.reserve(count);
        if (slot == 0)
            record.mHostParams.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            const uint32_t id = base + static_cast<uint32_t>(i);
            // Each VST parameter has its own allocation, so its address stays the same when the
            // vector moves or is exchanged.
            record.mVstParams.push_back(std::make_unique<VstParam>(id, table->mVstParamDescriptors[i], mNotifier));
            if (slot == 0)
                record.mHostParams.push_back(record.mVstParams.back().get());
        }
    }
    // Must precede MirrorMidiChannel, which reads the id of "MIDI Channel" from the rows filled
    // here.
    BuildReservedParamIdTables(set, instrumentId, slot);
    record.mInstrumentId = instrumentId;
    // The mirror follows the current set only. A main slot built in the alternate set gets it when
    // SwapSlotTables brings it over.
    if (slot == 0 && !alternate)
        MirrorMidiChannel();
    return true;
}

// Writes every entry of the slot's three name rows, found or not, so no id of the previous
// instrument survives. The midi rows are filled for slot 0 alone.
void ParameterRegistry::BuildReservedParamIdTables(TableSet& set, int32_t instrumentId, uint32_t slot)
{
    IdTables& tables = set.tables;
    // Gives the full id including the slot, or -1 when the instrument has no parameter of that
    // name. With instrument 0 every name yields -1, which is how a slot's rows are emptied.
    auto lookup = [&](const std::string& name) -> int32_t {
        if (instrumentId == 0)
            return -1;
        const auto id = InstrumentParamDesc::FindParamByName(static_cast<uint32_t>(instrumentId), name);
        return id ? static_cast<int32_t>(MakeFullParamId(slot, *id)) : -1;
    };
    for (size_t i = 0; i < kWellKnownCount; ++i)
        tables.wellKnown[slot][i] = lookup(WellKnownNames()[i]);
    for (size_t i = 0; i < kReservedVstCount; ++i)
        tables.reservedVst[slot][i] = lookup(ReservedVstNames()[i]);
    for (size_t i = 0; i < kReservedInternalCount; ++i)
        tables.reservedInternal[slot][i] = lookup(ReservedInternalNames()[i]);
    if (slot != 0)
        return;
    for (size_t c = 0; c < kMidiControllerCount; ++c) {
        for (size_t n = 0; n <= 16; ++n) {
            const std::string base = MidiControllerNames()[c];
            // Entry 0 is the bare name and entries 1 to 16 are the channels: for "VST3_PitchBend",
            // n = 3 looks up "Channel3_VST3_PitchBend".
            const std::string name = n == 0 ? base : "Channel" + std::to_string(n) + "_" + base;
            const int32_t id = lookup(name);
            tables.midi[slot][c][n] = id != -1 ? std::optional<uint32_t>(static_cast<uint32_t>(id)) : std::nullopt;
        }
    }
}

// Splits the id into slot, kind and position and indexes the matching vector, so the cost does not
// depend on the number of parameters. The log flag covers a position that is not found; the
// missing id and a slot out of range return null without a message.
ParamInterface* ParameterRegistry::Resolve(uint32_t id, bool log)
{
    const uint32_t slot = GetSlotFromParamId(id);
    if (id == kNoParamId || slot >= kControllerSlotCount)
        return nullptr;
    // Active() runs the selector while this lock is held, so the selector must not call back into
    // lookups that take it again. The lock covers finding the object and is released on return,
    // before the caller uses the pointer.
    const std::shared_lock lock(mExchange);
    SlotRecord& record = Active().slots[slot];
    const uint32_t index = GetLocalParamId(id) & ~kInternalParamBit;
    if (InternalParamIds::IsInternalParam(id)) {
        if (index < record.mInternalParameters.size())
            return &record.mInternalParameters[index];
    } else if (slot == 0) {
        if (index < record.mHostParams.size())
            return record.mHostParams[index];
    } else if (index < record.mVstParams.size()) {
        return record.mVstParams[index].get();
    }
    if (log)
        CLog::Log("internal", 4, "Param not found (wrong id) \n[LOG] ## inParamId = ", id,
                  "\n[LOG] ## InternalParamIds::GetParamIndex(inParamId) = ", InternalParamIds::GetParamIndex(id),
                  "\n[LOG] ## inSlotData.mSlot->mInternalParameters.size() = ", record.mInternalParameters.size(),
                  "\n[LOG] ## inSlotData.mVstParameters->getParameterCount() = ", record.mHostParams.size(),
                  "\n[LOG] ## inSlotData.mSlot->mInstrumentUI = ", record.mInstrumentUI,
                  "\n[LOG] ## inSlotData.mSlotId = ", slot);
    return nullptr;
}

ParamInterface* ParameterRegistry::FindParamInterface(uint32_t id)
{
    return id == kNoParamId ? nullptr : Resolve(id, true);
}

ParamInterface& ParameterRegistry::GetParamInterface(uint32_t id)
{
    // A position that is not found is logged twice, by Resolve with the slot's sizes and again
    // below. The missing id does not reach Resolve and gets the second message alone.
    if (ParamInterface* found = id == kNoParamId ? nullptr : Resolve(id, true))
        return *found;
    CLog::Log("internal", 4, "paraminterface is null \n[LOG] ## inParamId = ", id,
              "\n[LOG] ## InternalParamIds::IsInternalParam(inParamId) = ",
              InternalParamIds::IsInternalParam(id) ? 1 : 0);
    throw std::out_of_range("ParamInterface " + std::to_string(id) + " not found");
}

const ParamInterface& ParameterRegistry::GetParamInterface(uint32_t id) const
{
    // The shared path changes no member of the registry apart from the lock, so dropping const
    // here alters nothing.
    return const_cast<ParameterRegistry*>(this)->GetParamInterface(id);
}

ParamInterface& ParameterRegistry::RegisterParamListener(uint32_t id, IParamListener* listener)
{
    // Looked up first so that an unknown id throws before the notifier has stored the listener.
    ParamInterface& parameter = GetParamInterface(id);
    mNotifier.AddListener(id, listener, UsesAlternateSet());
    return parameter;
}

void ParameterRegistry::RemoveParamListener(uint32_t id, IParamListener* listener)
{
    // The notifier reports the removal of a pair it does not know, so the listener is asked first.
    // A null listener is ignored.
    if (listener && listener->IsRegistered(id))
        mNotifier.RemoveListener(id, listener);
}

void ParameterRegistry::ChangeRegisteredController(IParamListener* listener, uint32_t oldId, uint32_t newId)
{
    if (oldId != kNoParamId) {
        // Resolved without logging because the failure has its own message below. An old id that
        // is not found does not stop the new one from being registered.
        if (Resolve(oldId, false))
            RemoveParamListener(oldId, listener);
        else
            CLog::Log("internal", 4, CLog::Named("inOldParamId", oldId),
                      CLog::Named("InternalParamIds::GetParamIndex(inOldParamId)", InternalParamIds::GetParamIndex(oldId)),
                      CLog::SourceFileName(__FILE__), ":", __LINE__,
                      " [ Vellmar::WrapperLib::BaseController::ChangeRegisteredController ] ");
    }
    if (newId != kNoParamId)
        mNotifier.AddListener(newId, listener, UsesAlternateSet());
}

bool ParameterRegistry::RegisterReservedInternalParamListener(size_t position, uint32_t slot, IParamListener* listener)
{
    // The shared lock taken for this lookup is released before RegisterParamListener goes through
    // Resolve and takes it again. std::shared_mutex must not be locked twice by one thread, so the
    // two steps stay separate.
    const auto id = GetReservedInternalParamId(position, slot);
    if (id)
        RegisterParamListener(*id, listener);
    return id.has_value();
}

bool ParameterRegistry::UnregisterReservedInternalParamListener(size_t position, uint32_t slot,
                                                                IParamListener* listener)
{
    const auto id = GetReservedInternalParamId(position, slot);
    if (id)
        RemoveParamListener(*id, listener);
    return id.has_value();
}

bool ParameterRegistry::RegisterWellKnownParamListener(size_t position, uint32_t slot, IParamListener* listener)
{
    const auto id = GetWellKnownParamId(position, slot);
    if (id)
        RegisterParamListener(*id, listener);
    return id.has_value();
}

bool ParameterRegistry::UnregisterWellKnownParamListener(size_t position, uint32_t slot, IParamListener* listener)
{
    const auto id = GetWellKnownParamId(position, slot);
    if (id)
        RemoveParamListener(*id, listener);
    return id.has_value();
}

VstParam* ParameterRegistry::GetVstParam(uint32_t id)
{
    if (id == kNoParamId || InternalParamIds::IsInternalParam(id))
        return nullptr;
    // The cast holds because internal ids were turned away above, and for the remaining ids
    // Resolve returns only elements of the VST vectors.
    return static_cast<VstParam*>(Resolve(id, false));
}

InternalParam* ParameterRegistry::GetInternalParam(uint32_t id)
{
    if (id == kNoParamId || !InternalParamIds::IsInternalParam(id))
        return nullptr;
    // The reverse case: with the internal bit set, Resolve can return only an InternalParam or
    // null.
    return static_cast<InternalParam*>(Resolve(id, false));
}

double ParameterRegistry::GetParamNormalized(uint32_t id)
{
    VstParam* parameter = GetVstParam(id);
    // A result of 0.0 can also be a real value, so it does not tell whether the parameter exists.
    return parameter ? static_cast<double>(parameter->GetValue().GetFloat()) : 0.0;
}

float ParameterRegistry::GetParamValue(uint32_t id)
{
    ParamInterface* parameter = id == kNoParamId ? nullptr : Resolve(id, false);
    if (!parameter || !parameter->GetValue().IsFloat())
        return -1.0f;
    return parameter->GetValue().GetFloat();
}

std::optional<float> ParameterRegistry::GetParamFloatValue(uint32_t id)
{
    ParamInterface* parameter = id == kNoParamId ? nullptr : Resolve(id, false);
    // Absence and a data value both give an empty result, so unlike GetParamValue no float has to
    // stand for "none".
    if (!parameter || !parameter->GetValue().IsFloat())
        return std::nullopt;
    return parameter->GetValue().GetFloat();
}

std::optional<std::pair<const uint8_t*, size_t>> ParameterRegistry::GetParamDataValue(uint32_t id)
{
    ParamInterface* parameter = id == kNoParamId ? nullptr : Resolve(id, false);
    if (!parameter || parameter->GetValue().IsFloat())
        return std::nullopt;
    return std::make_pair(parameter->GetValue().GetData(), parameter->GetValue().GetSize());
}

namespace {
// Turns the -1 of the tables into an empty optional. The bounds are tested before the element is
// read, so position 69 of the well-known table gives no id instead of reading past the row. The
// table comes by reference, so the caller holds the lock during the call.
template <size_t N>
std::optional<uint32_t> Entry(const std::array<std::array<int32_t, N>, kControllerSlotCount>& table, size_t position,
                              uint32_t slot)
{
    if (position >= N || slot >= kControllerSlotCount || table[slot][position] == -1)
        return std::nullopt;
    return static_cast<uint32_t>(table[slot][position]);
}
} // namespace

std::optional<uint32_t> ParameterRegistry::GetWellKnownParamId(size_t position, uint32_t slot) const
{
    const std::shared_lock lock(mExchange);
    return Entry(Active().tables.wellKnown, position, slot);
}

std::optional<uint32_t> ParameterRegistry::GetReservedVstParamId(size_t position, uint32_t slot) const
{
    const std::shared_lock lock(mExchange);
    return Entry(Active().tables.reservedVst, position, slot);
}

std::optional<uint32_t> ParameterRegistry::GetReservedInternalParamId(size_t position, uint32_t slot) const
{
    const std::shared_lock lock(mExchange);
    return Entry(Active().tables.reservedInternal, position, slot);
}

std::optional<uint32_t> ParameterRegistry::GetMidiControllerParamId(size_t controllerPosition, size_t entry,
                                                                    uint32_t slot) const
{
    // Checked before the lock since the limits are constants. Entry 16 is still valid because each
    // row has 17 places, the base parameter and sixteen channels.
    if (controllerPosition >= kMidiControllerCount || entry > 16 || slot >= kControllerSlotCount)
        return std::nullopt;
    const std::shared_lock lock(mExchange);
    return Active().tables.midi[slot][controllerPosition][entry];
}

ParamInterface* ParameterRegistry::GetWellKnownParamInterface(size_t position, uint32_t slot)
{
    const auto id = GetWellKnownParamId(position, slot);
    // Null means the instrument lacks the name. A table id whose parameter object cannot be found
    // throws instead.
    return id ? &GetParamInterface(*id) : nullptr;
}

const ParamInterface* ParameterRegistry::GetWellKnownParamInterface(size_t position, uint32_t slot) const
{
    return const_cast<ParameterRegistry*>(this)->GetWellKnownParamInterface(position, slot);
}

ParamInterface& ParameterRegistry::GetReservedVstParamInterface(size_t position, uint32_t slot)
{
    const auto id = GetReservedVstParamId(position, slot);
    // The position is checked again before it indexes the names, so position 34 produces the
    // message with "?" in place of a name.
    if (!id)
        throw std::out_of_range(std::string("ParamInterface for reserved vst ") +
                                (position < kReservedVstCount ? ReservedVstNames()[position] : "?") + " not found");
    return GetParamInterface(*id);
}

ParamInterface& ParameterRegistry::GetReservedInternalParamInterface(size_t position, uint32_t slot)
{
    const auto id = GetReservedInternalParamId(position, slot);
    if (!id)
        throw std::out_of_range(std::string("ParamInterface for reserved internal ") +
                                (position < kReservedInternalCount ? ReservedInternalNames()[position] : "?") +
                                " not found");
    return GetParamInterface(*id);
}

const ParamInterface& ParameterRegistry::GetReservedVstParamInterface(size_t position, uint32_t slot) const
{
    return const_cast<ParameterRegistry*>(this)->GetReservedVstParamInterface(position, slot);
}

const ParamInterface& ParameterRegistry::GetReservedInternalParamInterface(size_t position, uint32_t slot) const
{
    return const_cast<ParameterRegistry*>(this)->GetReservedInternalParamInterface(position, slot);
}

size_t ParameterRegistry::HostParamCount() const
{
    const std::shared_lock lock(mExchange);
    // Reads set 0 directly instead of Active(), so the host sees the same parameters even when the
    // calling thread has the alternate set selected.
    return mSets[0].slots[0].mHostParams.size();
}

VstParam* ParameterRegistry::HostParamAt(size_t position)
{
    const std::shared_lock lock(mExchange);
    const std::vector<VstParam*>& host = mSets[0].slots[0].mHostParams;
    return position < host.size() ? host[position] : nullptr;
}

VstParam* ParameterRegistry::HostParam(uint32_t id)
{
    VstParam* parameter = HostParamAt(id);
    // Slot 0 ids start at 0, so VST id 12 sits at position 12. Comparing the stored id makes sure
    // the position really belongs to the id asked for.
    return parameter != nullptr && parameter->GetId() == id ? parameter : nullptr;
}

void ParameterRegistry::SwapSlotTables(uint32_t slot)
{
    if (slot >= kControllerSlotCount)
        return;
    // Waits for running lookups to finish and holds new ones back, so none sees a record from one
    // instrument with identifier rows from another.
    const std::unique_lock lock(mExchange);
    // Swapping vectors exchanges their buffers and leaves the elements in place. Pointers to
    // parameters, including those in mHostParams, stay valid, but the objects now belong to the
    // other set.
    std::swap(mSets[0].slots[slot], mSets[1].slots[slot]);
    std::swap(mSets[0].tables.wellKnown[slot], mSets[1].tables.wellKnown[slot]);
    std::swap(mSets[0].tables.reservedVst[slot], mSets[1].tables.reservedVst[slot]);
    std::swap(mSets[0].tables.reservedInternal[slot], mSets[1].tables.reservedInternal[slot]);
    std::swap(mSets[0].tables.midi[slot], mSets[1].tables.midi[slot]);
    if (slot != 0)
        return;
    // The parameter mirrored so far has just moved to the alternate set. It is detached there,
    // otherwise its later changes would still overwrite the value read for the current set.
    for (InternalParam& parameter : mSets[1].slots[0].mInternalParameters)
        parameter.SetMirror(nullptr);
    // Runs with the exclusive lock held, so MirrorMidiChannel reads mSets directly. Calling a
    // lookup such as GetReservedInternalParamId from it would lock mExchange a second time.
    MirrorMidiChannel();
}

void ParameterRegistry::MirrorMidiChannel()
{
    // Searched once, on the first call, since the name list never changes.
    static const size_t position = static_cast<size_t>(
        std::find_if(ReservedInternalNames().begin(), ReservedInternalNames().end(),
                     [](const char* name) { return std::string_view(name) == "MIDI Channel"; }) -
        ReservedInternalNames().begin());
    const int32_t id = mSets[0].tables.reservedInternal[0][position];
    std::vector<InternalParam>& parameters = mSets[0].slots[0].mInternalParameters;
    const uint32_t index = id == -1 ? 0 : GetLocalParamId(static_cast<uint32_t>(id)) & ~kInternalParamBit;
    // The name may be absent or belong to a VST parameter, and the position must lie inside the
    // vector. Only when all three conditions hold is there an internal parameter to attach.
    const bool found = id != -1 && InternalParamIds::IsInternalParam(static_cast<uint32_t>(id)) &&
                       index < parameters.size();
    if (found)
        parameters[index].SetMirror(&mMidiChannelValue);
    else
        mMidiChannelValue.store(0.0f, std::memory_order_relaxed);
    // Stored last, after the mirror is attached or the value reset. The release pairs with the
    // acquire in GetMidiChannelValue, so a reader that sees true also sees what was written before
    // it.
    mHasMidiChannel.store(found, std::memory_order_release);
}

std::optional<float> ParameterRegistry::GetMidiChannelValue() const
{
    // The flag is read before the value. When it is false the stored number has no meaning, and
    // the caller gets nothing rather than channel value 0.0.
    if (!mHasMidiChannel.load(std::memory_order_acquire))
        return std::nullopt;
    return mMidiChannelValue.load(std::memory_order_relaxed);
}

} // namespace Vellmar::WrapperLib
