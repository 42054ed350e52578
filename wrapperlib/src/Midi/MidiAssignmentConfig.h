#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace Vellmar::WrapperLib {

enum class AssignmentKind : int32_t
{
    CC = 0,
    RPN = 1,
    NRPN = 2,
};

// What happens when a hardware control's position differs from the parameter's value.
enum TakeoverMode : int32_t
{
    none = 0,
    hook = 1,
    scale = 2,
    legacy_relative = 3,
    knob = 4,
    global = 5,
};

// The XML names "none" .. "global"; false for any other text.
bool TakeoverModeFromName(std::string_view name, TakeoverMode& mode);
std::string_view TakeoverModeName(TakeoverMode mode);

// One ccTable entry; paramId -1 is an empty slot offered for learning.
struct CCAssignment
{
    int32_t paramId = -1;
    int32_t isRelative = 0; // written whole when the entry is created
    uint8_t min = 0;        // round(min * 127)
    uint8_t max = 0;        // round(max * 127)
    TakeoverMode takeover = none;
    bool ignore = false;   // cannot be removed or cleared by unlearning
    bool editable = false; // user may change it; unlearning keeps the slot
    bool onlyIfChanged = false;
    bool nonExclusive = false; // outside the one-controller-per-parameter rule
};

// One rpnTable or nrpnTable entry.
struct RpnAssignment
{
    int32_t sendRpnByAction = 0;
    int32_t paramId = -1;
    uint16_t min = 0; // round(min * 16383)
    uint16_t max = 0; // round(max * 16383)
    bool editable = false;
    bool nonExclusive = false;
};

// A paramIndex value: controller index or RPN/NRPN number, channel, kind.
struct ParamAssignmentRef
{
    int32_t number = 0;
    int32_t channel = 0;
    AssignmentKind kind = AssignmentKind::CC;
};

// Result of a CC lookup; min and max 0..1.
struct CCAssignmentInfo
{
    int32_t paramId = 0;
    bool found = false;
    float min = 0.0f;
    float max = 1.0f;
    TakeoverMode takeover = none;
    bool isRelative = false;
    bool ignore = false;
    bool onlyIfChanged = false;
};

// One named MIDI assignment configuration: a value type copied whole. CC keys
// are channel * 130 + controller, RPN keys channel * 16384 + number. Nothing
// here checks ranges: callers do. Lookups are one hash lookup and allocate
// nothing; the add operations may allocate. No lock: its owner guards it.
class MidiAssignmentConfig
{
public:
    static constexpr int kNbChannels = 16;
    static constexpr int kNbControllersPerChannel = 130; // 128 channel aftertouch, 129 pitch bend
    static constexpr int kNbAssignableControllers = kNbChannels * kNbControllersPerChannel;
    static constexpr int kMaxNameBytes = 127;

    using CCTable = std::unordered_map<int32_t, CCAssignment>;
    using RpnTable = std::unordered_map<int32_t, RpnAssignment>;
    using ParamIndex = std::unordered_multimap<int32_t, ParamAssignmentRef>;

    MidiAssignmentConfig();

    static int32_t CCKey(int controller, int channel) { return channel * kNbControllersPerChannel + controller; }
    static int32_t RpnKey(int number, int channel) { return channel * 16384 + number; }
    // At most maxBytes (127) bytes, cut before a UTF-8 character that would not fit whole.
    static std::string CutName(std::string_view name, std::size_t maxBytes = kMaxNameBytes);

    void SetName(std::string_view newName, bool isFactory);
    std::string_view GetName() const { return std::string_view(name.data()); }

    bool HasCCAssignment(int controller, int channel) const;
    int32_t GetParamForCC(int controller, int channel) const;
    float GetMin(int controller, int channel) const;
    float GetMax(int controller, int channel) const;
    bool IsRelative(int controller, int channel) const;
    bool IsEditable(int controller, int channel) const;
    bool IsNonExclusive(int controller, int channel) const;
    CCAssignmentInfo GetCCInfo(int controller, int channel) const;

    // Change an existing entry; nothing for an absent one. min, max 0..1.
    void SetMinMax(int controller, int channel, float minValue, float maxValue);
    void SetIsRelative(int controller, int channel, bool value);
    void SetTakeover(int controller, int channel, TakeoverMode value);
    // true when the entry exists.
    bool SetEditable(int controller, int channel, bool value);
    void SetNonExclusive(int controller, int channel, bool value);

    void AddCCAssignment(int controller, int channel, int32_t paramId, bool ignore, bool onlyIfChanged);
    void RemoveCCAssignment(int controller, int channel);
    void AddRpnAssignment(int number, int channel, int32_t paramId, int32_t sendRpnByAction, bool isNrpn);
    void RemoveRpnAssignment(int number, int channel, bool isNrpn);

    std::pair<float, float> GetRpnMinMax(int number, int channel, bool isNrpn) const;
    void SetRpnMinMax(int number, int channel, float minValue, float maxValue, bool isNrpn);
    void SetRpnEditable(int number, int channel, bool value, bool isNrpn);
    void SetRpnNonExclusive(int number, int channel, bool value, bool isNrpn);
    bool IsRpnNonExclusive(int number, int channel, bool isNrpn) const;
    std::pair<bool, int32_t> GetRpnParam(int number, int channel) const;
    std::pair<bool, int32_t> GetNrpnParam(int number, int channel) const;

    // The editable slots take the user's values of from (controllers user file).
    void MergeEditableValues(const MidiAssignmentConfig& from);

    // Sizes the tables so that that many adds do not rehash.
    void Reserve(std::size_t ccCount, std::size_t rpnCount, std::size_t nrpnCount);

    std::array<char, kMaxNameBytes + 1> name{};
    CCTable ccTable;
    RpnTable rpnTable;
    RpnTable nrpnTable;
    ParamIndex paramIndex;
    bool modified = false;
    bool readonly = true;
    bool factory = false;

private:
    RpnTable& Rpns(bool isNrpn) { return isNrpn ? nrpnTable : rpnTable; }
    const RpnTable& Rpns(bool isNrpn) const { return isNrpn ? nrpnTable : rpnTable; }
    bool IsSlotNonExclusive(const ParamAssignmentRef& ref) const;
    void ReleaseExclusiveAssignments(int32_t paramId, const ParamAssignmentRef& newRef);
    void EraseIndexEntry(int32_t paramId, AssignmentKind kind, int32_t key);
};

// 0..1 to a range byte or 14-bit code, rounded to nearest, ties away from zero.
uint8_t RangeToCC(float value);
uint16_t RangeToRpn(float value);

} // namespace Vellmar::WrapperLib
