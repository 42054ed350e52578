#pragma once

#include <cstdint>
#include <string_view>

namespace Vellmar {

// A three-number version text such as "1.2.3".
struct Version
{
    int32_t major = 0;
    int32_t minor = 0;
    int32_t patch = 0;

    bool operator==(const Version&) const = default;
};

} // namespace Vellmar

// Splits at "." (empty pieces skipped) and reads each of the first three pieces
// like atoi; missing pieces are 0. Logs notices (category "common") for an
// empty text and for more than three pieces. Never throws.
Vellmar::Version ParseVersion(std::string_view text);

// Lexicographic comparison, major first: true when a is lower or equal.
bool IsVersionLessOrEqual(const Vellmar::Version& a, const Vellmar::Version& b);
bool IsVersionLessOrEqual(const Vellmar::Version& a, std::string_view b);

namespace stlutils {

// Natural ("file name") order: case-insensitive, with digit runs compared by
// their value, so "file9" sorts before "file12" and "a01" before "a1"; a text
// that is a prefix of the other sorts first. A digit run beyond 64 bits is
// logged (category "common") and counts as the largest value. Never throws.
bool NaturalLess(std::string_view a, std::string_view b);

} // namespace stlutils

using stlutils::NaturalLess;
