/*
 * Keeps one configuration's MIDI assignments in three hash tables, for CC, RPN and NRPN, keyed by
 * channel and number, beside a reverse index from parameter id to slots. Adding an assignment
 * first empties the target slot, then takes the parameter away from its other exclusive slots, and
 * then writes the index and the table. Removing one either erases the slot or leaves it empty for
 * later use. Ranges arrive as 0..1 floats, are stored as integers and are scaled back on reading.
 * The slot setters change an existing slot and do nothing for an absent one.
 */
#include "wrapperlib/src/Midi/MidiAssignmentConfig.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace Vellmar::WrapperLib {

namespace {
// The position in this list is the enum value: "hook" at index 1 is TakeoverMode hook. Both name
// functions rely on that, so a new mode needs the same place here and in the enum.
constexpr std::array<std::string_view, 6> kTakeoverNames = {"none", "hook", "scale", "legacy_relative", "knob",
                                                            "global"};
constexpr float kCCScale = 1.0f / 127.0f;
constexpr float kRpnScale = 1.0f / 16383.0f;

// Gives a fresh table at least 8 buckets at up to one entry per bucket, so the first 8 entries go
// in without a rehash.
template <typename Map>
void PrepareTable(Map& map)
{
    map.max_load_factor(1.0f);
    map.rehash(8);
}
} // namespace

// The match is exact and case-sensitive. mode is written only on a match, so a default set by the
// caller survives unknown text.
bool TakeoverModeFromName(std::string_view text, TakeoverMode& mode)
{
    for (std::size_t i = 0; i < kTakeoverNames.size(); ++i)
        if (kTakeoverNames[i] == text) {
            mode = static_cast<TakeoverMode>(i);
            return true;
        }
    return false;
}

std::string_view TakeoverModeName(TakeoverMode mode)
{
    // A negative mode becomes a huge index here, so the one bounds test covers both ends and
    // yields an empty view.
    const auto index = static_cast<std::size_t>(mode);
    return index < kTakeoverNames.size() ? kTakeoverNames[index] : std::string_view{};
}

// Expects 0..1, since the cast does not clamp. 0.5 gives 63.5 and is stored as 64; 1.0 gives 127.
uint8_t RangeToCC(float value) { return static_cast<uint8_t>(std::lround(value * 127.0f)); }
uint16_t RangeToRpn(float value) { return static_cast<uint16_t>(std::lround(value * 16383.0f)); }

MidiAssignmentConfig::MidiAssignmentConfig()
{
    PrepareTable(ccTable);
    PrepareTable(rpnTable);
    PrepareTable(nrpnTable);
    PrepareTable(paramIndex);
}

std::string MidiAssignmentConfig::CutName(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return std::string(text);
    // The text is longer than maxBytes here, so text[end] exists and is the first byte dropped.
    // With 126 letters and a 2-byte character, text[127] is a continuation byte, end moves back to
    // the lead byte at 126, and 126 bytes remain.
    std::size_t end = maxBytes;
    // Step back over continuation bytes to the lead byte of the character cut in two.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end));
}

void MidiAssignmentConfig::SetName(std::string_view newName, bool isFactory)
{
    // The cut copy is taken before name is wiped, so newName may be a view of name itself. At most
    // 127 of the 128 bytes are then filled, and the zero fill leaves the terminator that GetName
    // needs.
    const std::string cut = CutName(newName);
    name.fill('\0');
    std::memcpy(name.data(), cut.data(), cut.size());
    factory = isFactory;
}

bool MidiAssignmentConfig::HasCCAssignment(int controller, int channel) const
{
    return ccTable.find(CCKey(controller, channel)) != ccTable.end();
}

int32_t MidiAssignmentConfig::GetParamForCC(int controller, int channel) const
{
    const auto found = ccTable.find(CCKey(controller, channel));
    return found == ccTable.end() ? -1 : found->second.paramId;
}

// An absent slot reads as 0 here and as 1 in GetMax, which together make the full range. A minimum
// set to 0.5 is stored as 64 and reads back as about 0.504.
float MidiAssignmentConfig::GetMin(int controller, int channel) const
{
    const auto found = ccTable.find(CCKey(controller, channel));
    return found == ccTable.end() ? 0.0f : found->second.min * kCCScale;
}

float MidiAssignmentConfig::GetMax(int controller, int channel) const
{
    const auto found = ccTable.find(CCKey(controller, channel));
    return found == ccTable.end() ? 1.0f : found->second.max * kCCScale;
}

bool MidiAssignmentConfig::IsRelative(int controller, int channel) const
{
    const auto found = ccTable.find(CCKey(controller, channel));
    return found != ccTable.end() && found->second.isRelative != 0;
}

bool MidiAssignmentConfig::IsEditable(int controller, int channel) const
{
    const auto found = ccTable.find(CCKey(controller, channel));
    return found != ccTable.end() && found->second.editable;
}

bool MidiAssignmentConfig::IsNonExclusive(int controller, int channel) const
{
    const auto found = ccTable.find(CCKey(controller, channel));
    return found != ccTable.end() && found->second.nonExclusive;
}

// Collects a slot's values with a single lookup. For an absent slot paramId is 0, not the -1 that
// GetParamForCC returns, so callers must test found first.
CCAssignmentInfo MidiAssignmentConfig::GetCCInfo(int controller, int channel) const
{
    CCAssignmentInfo info;
    const auto found = ccTable.find(CCKey(controller, channel));
    if (found == ccTable.end())
        return info;
    const CCAssignment& entry = found->second;
    info.paramId = entry.paramId;
    info.found = true;
    info.min = entry.min * kCCScale;
    info.max = entry.max * kCCScale;
    info.takeover = entry.takeover;
    info.isRelative = entry.isRelative != 0;
    info.ignore = entry.ignore;
    info.onlyIfChanged = entry.onlyIfChanged;
    return info;
}

void MidiAssignmentConfig::SetMinMax(int controller, int channel, float minValue, float maxValue)
{
    const auto found = ccTable.find(CCKey(controller, channel));
    if (found == ccTable.end())
        return;
    found->second.min = RangeToCC(minValue);
    found->second.max = RangeToCC(maxValue);
}

void MidiAssignmentConfig::SetIsRelative(int controller, int channel, bool value)
{
    const auto found = ccTable.find(CCKey(controller, channel));
    if (found != ccTable.end())
        found->second.isRelative = value ? 1 : 0;
}

void MidiAssignmentConfig::SetTakeover(int controller, int channel, TakeoverMode value)
{
    const auto found = ccTable.find(CCKey(controller, channel));
    if (found != ccTable.end())
        found->second.takeover = value;
}

bool MidiAssignmentConfig::SetEditable(int controller, int channel, bool value)
{
    const auto found = ccTable.find(CCKey(controller, channel));
    if (found == ccTable.end())
        return false;
    found->second.editable = value;
    return true;
}

void MidiAssignmentConfig::SetNonExclusive(int controller, int channel, bool value)
{
    const auto found = ccTable.find(CCKey(controller, channel));
    if (found != ccTable.end())
        found->second.nonExclusive = value;
}

// An absent slot counts as exclusive. A slot must therefore exist with its nonExclusive flag set
// before a parameter is added to it, or the add releases the parameter's other slots.
bool MidiAssignmentConfig::IsSlotNonExclusive(const ParamAssignmentRef& ref) const
{
    if (ref.kind == AssignmentKind::CC) {
        const auto found = ccTable.find(CCKey(ref.number, ref.channel));
        return found != ccTable.end() && found->second.nonExclusive;
    }
    const RpnTable& table = Rpns(ref.kind == AssignmentKind::NRPN);
    const auto found = table.find(RpnKey(ref.number, ref.channel));
    return found != table.end() && found->second.nonExclusive;
}

// Keeps the rule of one exclusive slot per parameter across CC, RPN and NRPN. It must run before
// newRef enters paramIndex, or the walk would find the new assignment and release it too.
void MidiAssignmentConfig::ReleaseExclusiveAssignments(int32_t paramId, const ParamAssignmentRef& newRef)
{
    if (IsSlotNonExclusive(newRef))
        return;
    std::vector<ParamAssignmentRef> released;
    auto [it, end] = paramIndex.equal_range(paramId);
    while (it != end) {
        // Copied, because the erase below destroys the index node that holds it.
        const ParamAssignmentRef ref = it->second;
        if (ref.number == -1 || IsSlotNonExclusive(ref)) {
            ++it;
            continue;
        }
        // Erasing from an unordered_multimap invalidates only iterators to the erased element, so
        // end stays valid and the returned iterator continues the walk.
        it = paramIndex.erase(it);
        released.push_back(ref);
    }
    // Removing after the walk: a removal erases an index entry of its own when one is left.
    for (const ParamAssignmentRef& ref : released) {
        if (ref.kind == AssignmentKind::CC)
            RemoveCCAssignment(ref.number, ref.channel);
        else
            RemoveRpnAssignment(ref.number, ref.channel, ref.kind == AssignmentKind::NRPN);
    }
}

void MidiAssignmentConfig::EraseIndexEntry(int32_t paramId, AssignmentKind kind, int32_t key)
{
    auto [it, end] = paramIndex.equal_range(paramId);
    for (; it != end; ++it) {
        const ParamAssignmentRef& ref = it->second;
        // The kind is compared as well as the key because keys of different kinds can coincide: CC
        // 5 and RPN 5 on channel 0 both have key 5.
        const int32_t refKey =
            kind == AssignmentKind::CC ? CCKey(ref.number, ref.channel) : RpnKey(ref.number, ref.channel);
        if (ref.kind == kind && refKey == key) {
            paramIndex.erase(it);
            return;
        }
    }
}

void MidiAssignmentConfig::AddCCAssignment(int controller, int channel, int32_t paramId, bool ignore,
                                           bool onlyIfChanged)
{
    // Clears the slot's former parameter and its index entry first, so adding the same parameter
    // again does not leave two entries for it.
    RemoveCCAssignment(controller, channel);
    const ParamAssignmentRef ref{controller, channel, AssignmentKind::CC};
    ReleaseExclusiveAssignments(paramId, ref);
    paramIndex.emplace(paramId, ref);
    // Reuses a slot that survived the removal or creates a new one. Takeover, editable and
    // nonExclusive are not written here, so a surviving slot keeps them, while its range returns
    // to 0..127.
    CCAssignment& entry = ccTable[CCKey(controller, channel)];
    entry.paramId = paramId;
    entry.isRelative = 0;
    entry.min = 0;
    entry.max = 127;
    entry.onlyIfChanged = onlyIfChanged;
    entry.ignore = ignore;
}

// An ignored slot stays untouched. An editable or non-exclusive slot only loses its parameter and
// keeps its range and flags; other slots are erased.
void MidiAssignmentConfig::RemoveCCAssignment(int controller, int channel)
{
    const int32_t key = CCKey(controller, channel);
    const auto found = ccTable.find(key);
    if (found == ccTable.end() || found->second.ignore)
        return;
    // Read before the entry is erased or set to -1, as the index entry can only be found under the
    // old parameter.
    const int32_t oldParam = found->second.paramId;
    if (found->second.editable || found->second.nonExclusive)
        found->second.paramId = -1;
    else
        ccTable.erase(found);
    EraseIndexEntry(oldParam, AssignmentKind::CC, key);
}

void MidiAssignmentConfig::AddRpnAssignment(int number, int channel, int32_t paramId, int32_t sendRpnByAction,
                                            bool isNrpn)
{
    // Same order as AddCCAssignment: empty the slot, release the parameter elsewhere, then write
    // the index and the table.
    RemoveRpnAssignment(number, channel, isNrpn);
    const ParamAssignmentRef ref{number, channel, isNrpn ? AssignmentKind::NRPN : AssignmentKind::RPN};
    ReleaseExclusiveAssignments(paramId, ref);
    paramIndex.emplace(paramId, ref);
    RpnAssignment& entry = Rpns(isNrpn)[RpnKey(number, channel)];
    entry.paramId = paramId;
    entry.sendRpnByAction = sendRpnByAction;
}

// Works like RemoveCCAssignment, except that RPN and NRPN slots have no ignore flag to stop it.
void MidiAssignmentConfig::RemoveRpnAssignment(int number, int channel, bool isNrpn)
{
    RpnTable& table = Rpns(isNrpn);
    const int32_t key = RpnKey(number, channel);
    const auto found = table.find(key);
    if (found == table.end())
        return;
    const int32_t oldParam = found->second.paramId;
    if (found->second.editable || found->second.nonExclusive)
        found->second.paramId = -1;
    else
        table.erase(found);
    EraseIndexEntry(oldParam, isNrpn ? AssignmentKind::NRPN : AssignmentKind::RPN, key);
}

std::pair<float, float> MidiAssignmentConfig::GetRpnMinMax(int number, int channel, bool isNrpn) const
{
    const RpnTable& table = Rpns(isNrpn);
    const auto found = table.find(RpnKey(number, channel));
    if (found == table.end())
        return {0.0f, 1.0f};
    return {found->second.min * kRpnScale, found->second.max * kRpnScale};
}

void MidiAssignmentConfig::SetRpnMinMax(int number, int channel, float minValue, float maxValue, bool isNrpn)
{
    RpnTable& table = Rpns(isNrpn);
    const auto found = table.find(RpnKey(number, channel));
    if (found == table.end())
        return;
    found->second.min = RangeToRpn(minValue);
    found->second.max = RangeToRpn(maxValue);
}

void MidiAssignmentConfig::SetRpnEditable(int number, int channel, bool value, bool isNrpn)
{
    RpnTable& table = Rpns(isNrpn);
    const auto found = table.find(RpnKey(number, channel));
    if (found != table.end())
        found->second.editable = value;
}

void MidiAssignmentConfig::SetRpnNonExclusive(int number, int channel, bool value, bool isNrpn)
{
    RpnTable& table = Rpns(isNrpn);
    const auto found = table.find(RpnKey(number, channel));
    if (found != table.end())
        found->second.nonExclusive = value;
}

bool MidiAssignmentConfig::IsRpnNonExclusive(int number, int channel, bool isNrpn) const
{
    const RpnTable& table = Rpns(isNrpn);
    const auto found = table.find(RpnKey(number, channel));
    return found != table.end() && found->second.nonExclusive;
}

// A found slot can still carry parameter -1 when it is empty, so the first value tells only that
// the slot exists.
std::pair<bool, int32_t> MidiAssignmentConfig::GetRpnParam(int number, int channel) const
{
    const auto found = rpnTable.find(RpnKey(number, channel));
    return found == rpnTable.end() ? std::pair<bool, int32_t>{false, -1} : std::pair{true, found->second.paramId};
}

std::pair<bool, int32_t> MidiAssignmentConfig::GetNrpnParam(int number, int channel) const
{
    const auto found = nrpnTable.find(RpnKey(number, channel));
    return found == nrpnTable.end() ? std::pair<bool, int32_t>{false, -1} : std::pair{true, found->second.paramId};
}

// Only slots marked editable in this configuration change, and no slot is added. Takeover,
// onlyIfChanged and nonExclusive keep their present values.
void MidiAssignmentConfig::MergeEditableValues(const MidiAssignmentConfig& from)
{
    for (auto& [key, entry] : ccTable) {
        if (!entry.editable)
            continue;
        const auto other = from.ccTable.find(key);
        // A slot missing from the user's values is emptied and gets the full range back, but stays
        // in the table.
        if (other == from.ccTable.end()) {
            entry.paramId = -1;
            entry.min = 0;
            entry.max = 127;
            entry.isRelative = 0;
            entry.ignore = false;
            continue;
        }
        entry.paramId = other->second.paramId;
        // Scaling down and rounding back returns the stored byte: 64 becomes about 0.504 and then
        // 64 again.
        entry.min = RangeToCC(other->second.min * kCCScale);
        entry.max = RangeToCC(other->second.max * kCCScale);
        entry.isRelative = other->second.isRelative != 0 ? 1 : 0;
        entry.ignore = other->second.ignore;
    }
    for (bool isNrpn : {true, false}) {
        const RpnTable& source = from.Rpns(isNrpn);
        for (auto& [key, entry] : Rpns(isNrpn)) {
            if (!entry.editable)
                continue;
            // Unlike a CC slot, an RPN or NRPN slot without a counterpart keeps its parameter and
            // range.
            const auto other = source.find(key);
            if (other == source.end())
                continue;
            entry.paramId = other->second.paramId;
            entry.min = other->second.min;
            entry.max = other->second.max;
        }
    }
}

void MidiAssignmentConfig::Reserve(std::size_t ccCount, std::size_t rpnCount, std::size_t nrpnCount)
{
    ccTable.reserve(ccCount);
    rpnTable.reserve(rpnCount);
    nrpnTable.reserve(nrpnCount);
    // The index holds entries for the three tables together, so it needs the sum of their counts.
    paramIndex.reserve(ccCount + rpnCount + nrpnCount);
}

} // namespace Vellmar::WrapperLib
