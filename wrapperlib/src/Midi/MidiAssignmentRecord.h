#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

namespace Vellmar::WrapperLib {

// One assignment change as the editor's parameter controllers receive it: the
// 24-byte little-endian value of the data parameter "ParamIdMidiAssignmentChanged".
// A removal carries the parameter with controller and channel -1.
struct MidiAssignmentRecord
{
    static constexpr std::size_t kSize = 24;

    int32_t paramId = -1;
    int32_t controller = -1; // 0..129, -1 removed
    int32_t channel = -1;    // 0..15, -1 removed
    float min = 0.0f;        // 0..1
    float max = 1.0f;        // 0..1
    bool isRelative = false;
    bool fallbackSide = false; // the controller table (true) or the user table

    std::array<uint8_t, kSize> ToBytes() const
    {
        std::array<uint8_t, kSize> bytes{};
        Put(bytes.data() + 0, paramId);
        Put(bytes.data() + 4, controller);
        Put(bytes.data() + 8, channel);
        Put(bytes.data() + 12, min);
        Put(bytes.data() + 16, max);
        bytes[20] = isRelative ? 1 : 0;
        bytes[21] = fallbackSide ? 1 : 0;
        return bytes;
    }
    // Nothing for a value of another size.
    static std::optional<MidiAssignmentRecord> FromBytes(const uint8_t* bytes, std::size_t size)
    {
        if (bytes == nullptr || size != kSize)
            return std::nullopt;
        MidiAssignmentRecord record;
        Get(bytes + 0, record.paramId);
        Get(bytes + 4, record.controller);
        Get(bytes + 8, record.channel);
        Get(bytes + 12, record.min);
        Get(bytes + 16, record.max);
        record.isRelative = bytes[20] != 0;
        record.fallbackSide = bytes[21] != 0;
        return record;
    }

private:
    // The platform is little-endian; the record's byte order is the file's.
    template <typename T>
    static void Put(uint8_t* to, T value)
    {
        std::memcpy(to, &value, 4);
    }
    template <typename T>
    static void Get(const uint8_t* from, T& value)
    {
        std::memcpy(&value, from, 4);
    }
};

} // namespace Vellmar::WrapperLib
