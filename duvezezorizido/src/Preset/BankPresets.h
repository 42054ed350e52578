#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The presets of one bank in the order the browser steps through them, and
// where the current preset stands among them.
struct BankPresets
{
    std::vector<std::string> paths;
    std::vector<std::string> names; // one per path, in the same order
    int32_t current = -1;           // index into paths; -1 when the current preset is not one of them
};

} // namespace Vellmar::DuveZezorizIdo
