#pragma once
// What the startup-edit host tests compare: the renders of a session and what it saved.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace KestrolynHostTests {

// Samples that differ, a length difference counting each missing sample.
inline size_t CountDifferences(const std::vector<float>& a, const std::vector<float>& b)
{
    size_t count = std::max(a.size(), b.size()) - std::min(a.size(), b.size());
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        count += a[i] != b[i] ? 1 : 0;
    return count;
}

// What one session left: its two exports, the host's copy of the edited
// value and the saved state.
struct StartupEditSession
{
    std::vector<float> first;
    std::vector<float> second;
    double hostValue = -1.0;
    std::string state;
};

} // namespace KestrolynHostTests
