#include "basictools/text/Version.h"

#include "basictools/log/CLog.h"
#include "basictools/text/stlutils.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int Lower(char c) { return std::tolower(static_cast<unsigned char>(c)); }

// atoi on a piece that need not be NUL-terminated; saturates instead of
// overflowing.
int32_t ReadLikeAtoi(std::string_view piece)
{
    size_t i = 0;
    while (i < piece.size() && std::isspace(static_cast<unsigned char>(piece[i])))
        ++i;
    bool negative = false;
    if (i < piece.size() && (piece[i] == '+' || piece[i] == '-'))
        negative = piece[i++] == '-';
    int64_t value = 0;
    constexpr int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; i < piece.size() && IsDigit(piece[i]); ++i)
        value = std::min(value * 10 + (piece[i] - '0'), limit);
    value = negative ? -value : value;
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int64_t ReadDigitRun(std::string_view text, size_t from)
{
    size_t end = from;
    while (end < text.size() && IsDigit(text[end]))
        ++end;
    int64_t value = 0;
    const auto result = std::from_chars(text.data() + from, text.data() + end, value);
    if (result.ec == std::errc::result_out_of_range) {
        CLog::Log("common", 4, "Conversion from string to Long Long Int reached out of range.");
        return std::numeric_limits<int64_t>::max();
    }
    return value;
}

} // namespace

Vellmar::Version ParseVersion(std::string_view text)
{
    Vellmar::Version version;
    if (text.empty()) {
        CLog::Log("common", 2, "Empty version");
        return version;
    }
    const auto pieces = stlutils::SplitViews(text, ".");
    if (pieces.size() > 3)
        CLog::Log("common", 2,
                  "Version provided with more than 3 numbers. Be careful, comparison is only performed on the 3 "
                  "first numbers");
    int32_t* const fields[] = {&version.major, &version.minor, &version.patch};
    for (size_t i = 0; i < pieces.size() && i < 3; ++i)
        *fields[i] = ReadLikeAtoi(pieces[i]);
    return version;
}

bool IsVersionLessOrEqual(const Vellmar::Version& a, const Vellmar::Version& b)
{
    if (a.major != b.major)
        return a.major < b.major;
    if (a.minor != b.minor)
        return a.minor < b.minor;
    return a.patch <= b.patch;
}

bool IsVersionLessOrEqual(const Vellmar::Version& a, std::string_view b)
{
    return IsVersionLessOrEqual(a, ParseVersion(b));
}

namespace stlutils {

bool NaturalLess(std::string_view a, std::string_view b)
{
    if (a.empty() || b.empty())
        return a.size() < b.size();

    const size_t common = std::min(a.size(), b.size());
    size_t i = 0;
    while (i < common && Lower(a[i]) == Lower(b[i]))
        ++i;
    if (i == common)
        return a.size() < b.size();

    if (IsDigit(a[i]) && IsDigit(b[i])) {
        // The runs start at the first difference, not at the start of the
        // whole number: "x19" sorts after "x100" (9 against 00).
        const int64_t numberA = ReadDigitRun(a, i);
        const int64_t numberB = ReadDigitRun(b, i);
        if (numberA != numberB)
            return numberA < numberB;
        return static_cast<signed char>(a[i]) < static_cast<signed char>(b[i]);
    }
    return Lower(a[i]) < Lower(b[i]);
}

} // namespace stlutils
