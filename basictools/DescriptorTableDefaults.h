#pragma once

#include <cstddef>
#include <cstdint>

// The initial state of a parameter descriptor table: every descriptor list,
// the item-list store and the table of table curves empty, the hash tables
// below, the first MIDI-controller helper unset, and a default-constructed
// default descriptor.
namespace DescriptorTableDefaults {

// Hash tables start with room for this many entries without a rehash, at a
// maximum load factor of 1.0.
constexpr std::size_t hashBuckets = 8;
constexpr float maxLoadFactor = 1.0f;
// VST position of the first MIDI-controller helper while none is set.
constexpr std::uint32_t unsetMIDIHelper = 0xFFFFFFFF;

// Gives a hash table (std::unordered_map and alike) its initial state.
template <typename HashTable>
void InitHashTable(HashTable& table)
{
    table.max_load_factor(maxLoadFactor);
    table.rehash(hashBuckets);
}

} // namespace DescriptorTableDefaults
