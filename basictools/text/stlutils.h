#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Small text helpers. All are pure functions of their arguments and keep no
// state; any thread. An empty search text or exact delimiter never matches.

namespace stlutils {

// Replaces every occurrence of `search`, resuming after each inserted
// replacement (inserted text is never searched again). True when at least one
// replacement was made.
bool ReplaceAllInPlace(std::string& text, std::string_view search, std::string_view replacement);

// Appends the pieces of `text` to `out`.
// exact == false: `delimiter` is a set of characters; the pieces are the
// maximal runs of other characters, so no piece is empty.
// exact == true: `delimiter` is one whole string; every piece between
// occurrences and the piece after the last one are kept even when empty,
// except that a leading delimiter yields no empty first piece.
void Split(std::string_view text, std::vector<std::string>& out, std::string_view delimiter, bool exact = false);
void Split(std::string_view text, std::vector<std::string>& out, const char* delimiter, bool exact = false);
// The same pieces, returned.
std::vector<std::string> Split(std::string_view text, std::string_view delimiter, bool exact = false);

// Splits at a set of delimiter characters like Split(exact == false). The
// views point into `text` and are valid while it lives unchanged.
std::vector<std::string_view> SplitViews(std::string_view text, std::string_view delimiters);
void SplitViews(std::string_view text, std::vector<std::string_view>& out, std::string_view delimiters);

} // namespace stlutils

// The text with every occurrence of `search` replaced (as ReplaceAllInPlace).
std::string ReplaceAll(std::string text, std::string_view search, std::string_view replacement);

// True when the whole text reads as one float by stream extraction, without
// skipping leading white space.
bool IsNumber(std::string_view text);

// For each entry not named in `excluded`, in the table's iteration order,
// replaces every occurrence of the name by the value in default stream
// formatting (six significant digits: 0.5, 1e+06).
std::string ReplaceNamesByValues(std::string text, const std::map<std::string, double>& values,
                                 const std::vector<std::string>& excluded);
std::string ReplaceNamesByValues(std::string text, const std::unordered_map<std::string, double>& values,
                                 const std::vector<std::string>& excluded);

// Replaces every '%' by a random lower-case hexadecimal digit (mt19937 seeded
// from std::random_device at each call). Record identifiers use
// "%%%%-%%%%-%%%%-%%%%".
std::string FillRandomHex(std::string pattern);

// "c:/x" becomes "C:/x": upper-cases the first character when the second is
// ':' and the third '/' or '\'. Other paths are unchanged.
void UppercaseDriveLetter(std::string& path);

// Reads pairs of hexadecimal digits into bytes ("0aFF" gives 0x0a 0xff). Each
// pair is read by hexadecimal stream extraction (leading digits count, none
// reads 0); an odd length gives an empty result.
std::string HexToBytes(std::string_view hex);

// A file chooser's pattern: "*" + each extension as written, joined with the
// separator ("*.wav;*.aif"); empty for no extension.
std::string JoinExtensionWildcards(std::string_view separator, const std::vector<std::string>& extensions);

// The part of `path` after its last separator character (a view into `path`);
// the whole path when it holds none, empty when it ends with one.
constexpr std::string_view GetBaseName(std::string_view path, std::string_view separators = "/\\")
{
    const auto last = path.find_last_of(separators);
    return last == std::string_view::npos ? path : path.substr(last + 1);
}
