#pragma once

#include "basictools/CException.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Vellmar::DuveZezorizIdo::DeclarativeUI {

// The key that selects the code of an element or action tag: djb2 over the
// tag's bytes taken as signed 8-bit values (start 5381, hash * 33 + byte,
// unsigned 64-bit wrap-around). Exactly as written: no case folding, no
// trimming.
constexpr uint64_t HashTag(std::string_view tag)
{
    uint64_t hash = 5381;
    for (const char c : tag)
        hash = hash * 33 + static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(c)));
    return hash;
}

// The position in tags of every tag by its key. Throws CException naming both
// tags when two share a key (or a tag is listed twice): a table keyed so
// would let one of them shadow the other.
inline std::unordered_map<uint64_t, size_t> IndexTagKeys(const std::vector<std::string_view>& tags)
{
    std::unordered_map<uint64_t, size_t> keys;
    for (size_t i = 0; i < tags.size(); ++i) {
        const auto [found, added] = keys.emplace(HashTag(tags[i]), i);
        if (!added)
            THROW_CEXCEPTION("Tags " + std::string(tags[found->second]) + " and " + std::string(tags[i])
                             + " share one key");
    }
    return keys;
}

} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
