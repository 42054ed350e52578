#pragma once

#include <cstdint>
#include <string_view>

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

} // namespace Vellmar::DuveZezorizIdo::DeclarativeUI
