#include "basictools/text/stlutils.h"

#include <algorithm>
#include <cctype>
#include <locale>
#include <random>
#include <sstream>

namespace stlutils {

bool ReplaceAllInPlace(std::string& text, std::string_view search, std::string_view replacement)
{
    if (search.empty())
        return false;
    size_t match = text.find(search);
    if (match == std::string::npos)
        return false;

    std::string result;
    result.reserve(text.size());
    size_t from = 0;
    while (match != std::string::npos) {
        result.append(text, from, match - from);
        result.append(replacement);
        from = match + search.size();
        match = text.find(search, from);
    }
    result.append(text, from, std::string::npos);
    text = std::move(result);
    return true;
}

void Split(std::string_view text, std::vector<std::string>& out, std::string_view delimiter, bool exact)
{
    if (!exact) {
        for (std::string_view piece : SplitViews(text, delimiter))
            out.emplace_back(piece);
        return;
    }
    if (delimiter.empty()) {
        out.emplace_back(text);
        return;
    }
    size_t from = text.starts_with(delimiter) ? delimiter.size() : 0;
    for (;;) {
        const size_t match = text.find(delimiter, from);
        if (match == std::string_view::npos) {
            out.emplace_back(text.substr(from));
            return;
        }
        out.emplace_back(text.substr(from, match - from));
        from = match + delimiter.size();
    }
}

void Split(std::string_view text, std::vector<std::string>& out, const char* delimiter, bool exact)
{
    Split(text, out, std::string_view(delimiter ? delimiter : ""), exact);
}

std::vector<std::string> Split(std::string_view text, std::string_view delimiter, bool exact)
{
    std::vector<std::string> pieces;
    Split(text, pieces, delimiter, exact);
    return pieces;
}

void SplitViews(std::string_view text, std::vector<std::string_view>& out, std::string_view delimiters)
{
    size_t from = text.find_first_not_of(delimiters);
    while (from != std::string_view::npos) {
        const size_t end = text.find_first_of(delimiters, from);
        if (end == std::string_view::npos) {
            out.push_back(text.substr(from));
            return;
        }
        out.push_back(text.substr(from, end - from));
        from = text.find_first_not_of(delimiters, end);
    }
}

std::vector<std::string_view> SplitViews(std::string_view text, std::string_view delimiters)
{
    std::vector<std::string_view> pieces;
    SplitViews(text, pieces, delimiters);
    return pieces;
}

} // namespace stlutils

std::string ReplaceAll(std::string text, std::string_view search, std::string_view replacement)
{
    stlutils::ReplaceAllInPlace(text, search, replacement);
    return text;
}

bool IsNumber(std::string_view text)
{
    std::istringstream stream{std::string(text)};
    stream.imbue(std::locale::classic());
    float value = 0.0f;
    stream >> std::noskipws >> value;
    return !stream.fail() && stream.peek() == std::char_traits<char>::eof();
}

namespace {

std::string FormatValue(double value)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << value;
    return stream.str();
}

template <typename Table>
std::string ReplaceNames(std::string text, const Table& values, const std::vector<std::string>& excluded)
{
    for (const auto& [name, value] : values) {
        if (std::find(excluded.begin(), excluded.end(), name) != excluded.end())
            continue;
        if (text.find(name) != std::string::npos)
            stlutils::ReplaceAllInPlace(text, name, FormatValue(value));
    }
    return text;
}

} // namespace

std::string ReplaceNamesByValues(std::string text, const std::map<std::string, double>& values,
                                 const std::vector<std::string>& excluded)
{
    return ReplaceNames(std::move(text), values, excluded);
}

std::string ReplaceNamesByValues(std::string text, const std::unordered_map<std::string, double>& values,
                                 const std::vector<std::string>& excluded)
{
    return ReplaceNames(std::move(text), values, excluded);
}

std::string FillRandomHex(std::string pattern)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::random_device device;
    std::mt19937 generator(device());
    for (char& c : pattern)
        if (c == '%')
            c = digits[generator() & 15];
    return pattern;
}

void UppercaseDriveLetter(std::string& path)
{
    if (path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/'))
        path[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
}

std::string JoinExtensionWildcards(std::string_view separator, const std::vector<std::string>& extensions)
{
    std::string pattern;
    for (size_t i = 0; i < extensions.size(); ++i) {
        if (i > 0)
            pattern += separator;
        pattern += '*';
        pattern += extensions[i];
    }
    return pattern;
}

std::string HexToBytes(std::string_view hex)
{
    std::string bytes;
    if (hex.size() % 2 != 0)
        return bytes;
    bytes.reserve(hex.size() / 2);
    std::istringstream stream;
    stream.imbue(std::locale::classic());
    for (size_t i = 0; i < hex.size(); i += 2) {
        stream.clear();
        stream.str(std::string(hex.substr(i, 2)));
        unsigned int value = 0;
        stream >> std::hex >> value;
        bytes.push_back(static_cast<char>(value & 0xFF));
    }
    return bytes;
}
