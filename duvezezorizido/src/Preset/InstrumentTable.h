#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The maker's instrument table: 105 entries indexed by instrument id. Entry 0
// is "no instrument", 91 this product, 60 the multi-part host "Morvelt" (with
// 1 and 50 its family). The other entries carry placeholder names. Read-only;
// any thread.
struct InstrumentEntry
{
    std::string key;           // identifier text (FindInstrumentIndexById)
    std::string name;          // display name without suffix
    std::string suffix;        // edition suffix, appended to the name
    std::string componentName; // folder name of the instrument's sources
    std::string slug;          // lower-case file-name form
    std::string splashName;    // splash image of the part editor
    std::uint32_t majorVersion = 0;
    std::int32_t kind = 0;     // 1 instrument, 9 effect, 0 none
};

inline constexpr std::uint32_t kInstrumentCount = 105;
inline constexpr std::uint32_t kOwnInstrumentId = 91;
inline constexpr std::uint32_t kMultiHostInstrumentId = 60;
inline constexpr const char* kOwnInstrumentName = "Kestrolyn One";
// The multi-part host family: its instruments share their presets.
inline constexpr std::array<std::uint32_t, 3> kMultiFamilyInstrumentIds = {1, 50, kMultiHostInstrumentId};

// The entry, or null for an index of 105 or more.
const InstrumentEntry* GetInstrumentEntry(std::uint32_t index);
// Name + suffix and, with withVersion, the major version in decimal when it
// is above 1 and the index is not one of the version-less entries. Empty for
// 0 and for 105 or more. This product's entry gives "Kestrolyn One".
std::string GetInstrumentName(std::uint32_t index, bool withVersion);
// The display name (no suffix); empty for 105 or more. The table carries no
// display-name overrides: the other products' entries are placeholders, so
// every entry shows its own name.
std::string GetInstrumentDisplayName(std::uint32_t index);
// The splash image name; empty for 105 or more.
std::string GetInstrumentSplashName(std::uint32_t index);
// The product information of the entry: web addresses under "ResourcesUrl"
// and "FAQUrl" (this product's are settings of the product); empty for the
// entries that have none.
std::map<std::string, std::string> GetInstrumentInfo(std::uint32_t index);
// The entry's text when the information has it and it is not empty.
std::optional<std::string> GetProductUrl(const std::map<std::string, std::string>& info, const std::string& entry);
// The kind of the entry; 0 for 105 or more.
std::int32_t GetInstrumentKind(std::uint32_t index);
// Index 1..104 of the first entry whose key equals the text, else 0.
std::uint32_t FindInstrumentIndexById(const std::string& key);
// Index 1..104 of the first entry whose full name (with version) equals the
// text, else 0.
std::uint32_t FindInstrumentIndexByName(const std::string& name);
// True for a member of kMultiFamilyInstrumentIds.
bool IsMultiFamilyInstrument(std::uint32_t index);

// A part of an instrument: the prefix of its parameter names and its label.
struct PartName
{
    std::string prefix;
    std::string label;
};
// The multi-part host family names slot n "_Slot<n>_" and "Part <n>", slot 0
// having neither; every other instrument labels part n "Part <n + 1>".
PartName GetPartName(std::int32_t part, std::uint32_t instrumentIndex);

// Superseded instrument -> its successor (11 pairs, ordered by key).
const std::map<std::int32_t, std::int32_t>& SupersededInstruments();
// The same pairs as a list, in key order.
const std::vector<std::pair<std::int32_t, std::int32_t>>& InstrumentSuccessionTable();
// Instrument index -> its variation names (only instruments that have some).
const std::map<std::uint32_t, std::vector<std::string>>& InstrumentVariations();
// Over 0 and the listed identifiers (decimal texts, each counted once): the
// sum of their variation counts, 1 for an instrument without variations. A
// text that is not a number throws as std::stoi does.
std::int32_t CountInstrumentVariations(const std::vector<std::string>& instrumentList);

// The 15 preset type names in the browser's order.
const std::array<std::string, 15>& CanonicalTypeOrder();
// Built-in type -> subtypes tables: the second for instruments of kind 9,
// the first for all others (and for index 105, "any instrument").
const std::map<std::string, std::vector<std::string>>& GetSubtypeTable(std::uint32_t instrumentIndex);
// Built-in characteristic tables: group ("Styles", "Genres",
// "Characteristics") -> the names a preset of the group may carry. The second
// for instruments of kind 9, the first for all others, as the subtype tables.
// The factory bank's presets carry only names listed here.
const std::map<std::string, std::vector<std::string>>& GetCharacteristicTable(std::uint32_t instrumentIndex);
// The first type (in table order) whose subtypes hold the subtype, else empty.
std::string FindTypeOfSubtype(std::uint32_t instrumentIndex, const std::string& subtype);

} // namespace Vellmar::DuveZezorizIdo
