#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The 32-bit parameter identifier: slot x 1000000 + position, bit 31 set for an
// internal parameter. All helpers are pure and may run on any thread.
namespace Vellmar::WrapperLib {

inline constexpr uint32_t kNoParamId = 0xFFFFFFFFu;
inline constexpr uint32_t kInternalParamBit = 0x80000000u;
inline constexpr uint32_t kSlotIdStride = 1000000u;
// Slots of the controller: 0 the main instrument, 1 and 2 the parts.
inline constexpr uint32_t kControllerSlotCount = 3;
// The product's descriptor table key.
inline constexpr uint32_t kProductInstrumentId = 91;

// MIDI CC helpers: 16 channels x 130 controllers (0..127 CC, 128 aftertouch,
// 129 pitch bend), consecutive VST positions from the first helper.
inline constexpr uint32_t kMidiHelperControllers = 130;
inline constexpr uint32_t kMidiHelperChannels = 16;
inline constexpr uint32_t kMidiHelperCount = kMidiHelperControllers * kMidiHelperChannels;

namespace InternalParamIds {
constexpr bool IsInternalParam(uint32_t id) { return (id & kInternalParamBit) != 0; }
// The identifier with bit 31 cleared.
constexpr uint32_t GetParamIndex(uint32_t id) { return id & ~kInternalParamBit; }
} // namespace InternalParamIds

// Slot named by a full identifier (not checked against the slot count).
constexpr uint32_t GetSlotFromParamId(uint32_t fullId) { return InternalParamIds::GetParamIndex(fullId) / kSlotIdStride; }
// Identifier within its slot's table; bit 31 kept.
constexpr uint32_t GetLocalParamId(uint32_t fullId) { return fullId - GetSlotFromParamId(fullId) * kSlotIdStride; }
// Position within its slot's table of public or internal parameters; bit 31 cleared.
constexpr uint32_t GetLocalParamIndex(uint32_t fullId)
{
    return InternalParamIds::GetParamIndex(fullId) % kSlotIdStride;
}
// Full identifier of a local identifier in a slot; bit 31 kept.
constexpr uint32_t MakeFullParamId(uint32_t slot, uint32_t localId) { return localId + slot * kSlotIdStride; }

// Hash of parameter identifiers for open-addressing tables. An identity hash
// lands a public id and its internal twin (same low bits, bit 31 apart) in one
// bucket, so runs of consecutive ids of both kinds form one long probe chain;
// the finaliser spreads every bit over the low ones.
struct ParamIdHash
{
    size_t operator()(uint32_t id) const noexcept
    {
        id ^= id >> 16;
        id *= 0x85EBCA6Bu;
        id ^= id >> 13;
        id *= 0xC2B2AE35u;
        id ^= id >> 16;
        return id;
    }
};

// "_Slot<slot>_<name>" for slot > 0, the name itself for slot 0. Allocates.
std::string GetSlotParamName(uint32_t slot, const std::string& name);

// VST position of the helper of channel 0..15 and controller 0..129.
constexpr uint32_t GetMidiCCHelperVstIndex(uint32_t firstHelper, uint32_t channel, uint32_t controller)
{
    return firstHelper + channel * kMidiHelperControllers + controller;
}
constexpr bool IsMIDICCHelperIndex(uint32_t firstHelper, uint32_t vstPosition)
{
    return firstHelper != kNoParamId && vstPosition >= firstHelper && vstPosition < firstHelper + kMidiHelperCount;
}

} // namespace Vellmar::WrapperLib
