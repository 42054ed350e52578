#pragma once

#include <filesystem>
#include <string>

// Text is UTF-8 throughout, so the wide conversions keep the bytes; each one
// checks its input and throws std::range_error("bad conversion") on invalid
// UTF-8 (or, for wchar_t input, on an invalid code point).

// UTF-8 text as a filesystem path text.
std::string StringToWString(const std::string& utf8);
// A path text back to UTF-8.
std::string WStringToString(const std::string& text);
// The path with every "\" replaced by "/", as UTF-8.
std::string PathToGenericString(const std::filesystem::path& path);
// NUL-terminated text to UTF-8; null gives an empty text.
std::string WideToUtf8(const char* text);
std::string WideToUtf8(const wchar_t* text);
