/*
 * Turns path text and wide text into UTF-8 under one contract: the result is valid or
 * std::range_error is thrown. The char-based functions end in CheckedUtf8, while wchar_t input is
 * encoded by the utf8 library, whose exceptions become the same error.
 */
#include "basictools/system/TextConversions.h"

#include <utf8.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <stdexcept>

namespace {
std::string CheckedUtf8(std::string text)
{
    if (!utf8::is_valid(text.begin(), text.end()))
        throw std::range_error("bad conversion");
    return text;
}
} // namespace

std::string StringToWString(const std::string& utf8) { return CheckedUtf8(utf8); }

std::string WStringToString(const std::string& text) { return CheckedUtf8(text); }

std::string PathToGenericString(const std::filesystem::path& path)
{
    std::string text = path.native();
    // Replacing single bytes cannot split a character, as multi-byte UTF-8 sequences contain no
    // ASCII bytes.
    std::replace(text.begin(), text.end(), '\\', '/');
    return CheckedUtf8(std::move(text));
}

std::string WideToUtf8(const char* text)
{
    return text == nullptr ? std::string() : CheckedUtf8(std::string(text));
}

std::string WideToUtf8(const wchar_t* text)
{
    std::string result;
    if (text == nullptr)
        return result;
    const wchar_t* end = text + std::wcslen(text);
    try {
        // Takes each wchar_t as a whole code point, as with the 32-bit wchar_t of Linux.
        utf8::utf32to8(text, end, std::back_inserter(result));
    } catch (const utf8::exception&) {
        throw std::range_error("bad conversion");
    }
    return result;
}
