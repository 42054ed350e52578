/*
 * Answers what is known about each instrument index: names, kind, successor, and the types and
 * characteristics its presets can carry. The name lookups all read one table that is built on
 * first use and never changed afterwards. Index 0 stands for no instrument, so the searches start
 * at 1 and return 0 when nothing matches. Indexes past the end give empty or zero results instead
 * of failing. The type and characteristic tables are picked by the instrument's kind, and the
 * subtype search and the variation count build on these lookups.
 */
#include "duvezezorizido/src/Preset/InstrumentTable.h"

#include <algorithm>
#include <set>

namespace Vellmar::DuveZezorizIdo {

namespace {

// Entries whose full name never carries the version number.
constexpr std::array<std::uint32_t, 13> kVersionlessEntries = {15, 22, 48, 60, 66, 71, 77, 78, 82, 84, 86, 96, 101};

// Derives every text from the one name. "Instrument 12" stays the key, name and component name,
// while its slug becomes "instrument-12" and its splash name "instrument-12-splash".
InstrumentEntry MakeEntry(const std::string& name, std::uint32_t majorVersion, std::int32_t kind)
{
    InstrumentEntry entry;
    entry.key = name;
    entry.name = name;
    entry.componentName = name;
    entry.slug = name;
    std::replace(entry.slug.begin(), entry.slug.end(), ' ', '-');
    // The lambda takes an unsigned char because std::tolower is undefined for a negative value,
    // which a plain char can hold.
    std::transform(entry.slug.begin(), entry.slug.end(), entry.slug.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    entry.splashName = entry.slug + "-splash";
    entry.majorVersion = majorVersion;
    entry.kind = kind;
    return entry;
}

// The maker's other products are not ours to name: every entry but this
// product's and the multi host's holds a neutral placeholder.
const std::array<InstrumentEntry, kInstrumentCount>& Table()
{
    // Initialising a function-local static is thread-safe and happens once, so references and
    // pointers into the table stay valid while the program runs.
    static const std::array<InstrumentEntry, kInstrumentCount> table = [] {
        std::array<InstrumentEntry, kInstrumentCount> entries;
        // Entry 0 keeps its default values. The two named entries must be set after this loop,
        // which would otherwise overwrite them with placeholders.
        for (std::uint32_t i = 1; i < kInstrumentCount; ++i)
            entries[i] = MakeEntry("Instrument " + std::to_string(i), 1, 1);
        entries[kMultiHostInstrumentId] = MakeEntry("Morvelt", 4, 1);
        entries[kOwnInstrumentId] = MakeEntry(kOwnInstrumentName, 1, 1);
        return entries;
    }();
    return table;
}

bool IsVersionless(std::uint32_t index)
{
    return std::find(kVersionlessEntries.begin(), kVersionlessEntries.end(), index) != kVersionlessEntries.end();
}

} // namespace

// Null only for an index past the end; index 0 gives a pointer to the default entry, so a non-null
// result does not prove that there is an instrument.
const InstrumentEntry* GetInstrumentEntry(std::uint32_t index)
{
    return index < kInstrumentCount ? &Table()[index] : nullptr;
}

std::string GetInstrumentName(std::uint32_t index, bool withVersion)
{
    if (index == 0 || index >= kInstrumentCount)
        return {};
    const InstrumentEntry& entry = Table()[index];
    std::string name = entry.name + entry.suffix;
    // A first version is never spelled out: "Instrument 5" at version 1 keeps its bare name, while
    // "Morvelt" at version 4 becomes "Morvelt 4" unless its index is listed as versionless.
    if (withVersion && entry.majorVersion > 1 && !IsVersionless(index))
        name += " " + std::to_string(entry.majorVersion);
    return name;
}

// Unlike GetInstrumentName this adds neither suffix nor version.
std::string GetInstrumentDisplayName(std::uint32_t index)
{
    return index < kInstrumentCount ? Table()[index].name : std::string();
}

std::string GetInstrumentSplashName(std::uint32_t index)
{
    return index < kInstrumentCount ? Table()[index].splashName : std::string();
}

std::map<std::string, std::string> GetInstrumentInfo(std::uint32_t index)
{
    if (index != kOwnInstrumentId)
        return {};
    // The product's web pages.
    return {{"ResourcesUrl", "https://www.vellmar.invalid/kestrolyn-one/resources"},
            {"FAQUrl", "https://www.vellmar.invalid/kestrolyn-one/faq"}};
}

// An entry with empty text counts as missing, so a returned address is never empty.
std::optional<std::string> GetProductUrl(const std::map<std::string, std::string>& info, const std::string& entry)
{
    const auto found = info.find(entry);
    if (found == info.end() || found->second.empty())
        return std::nullopt;
    return found->second;
}

std::int32_t GetInstrumentKind(std::uint32_t index)
{
    return index < kInstrumentCount ? Table()[index].kind : 0;
}

// Compares the whole key with regard to case, and returns the lowest matching index.
std::uint32_t FindInstrumentIndexById(const std::string& key)
{
    for (std::uint32_t i = 1; i < kInstrumentCount; ++i)
        if (Table()[i].key == key)
            return i;
    return 0;
}

// The name must be spelled as GetInstrumentName gives it with the version, so a name lacking a
// version number that belongs to it is not found.
std::uint32_t FindInstrumentIndexByName(const std::string& name)
{
    for (std::uint32_t i = 1; i < kInstrumentCount; ++i)
        if (GetInstrumentName(i, true) == name)
            return i;
    return 0;
}

bool IsMultiFamilyInstrument(std::uint32_t index)
{
    return std::find(kMultiFamilyInstrumentIds.begin(), kMultiFamilyInstrumentIds.end(), index) !=
           kMultiFamilyInstrumentIds.end();
}

// The two numberings differ. Outside the multi-family instruments part counts from 0, so part 0 is
// "Part 1" and has no prefix. Within them part 0 is the main sound with both texts empty, and part
// 2 gives "_Slot2_" and "Part 2".
PartName GetPartName(std::int32_t part, std::uint32_t instrumentIndex)
{
    if (!IsMultiFamilyInstrument(instrumentIndex))
        return {{}, "Part " + std::to_string(part + 1)};
    if (part == 0)
        return {};
    return {"_Slot" + std::to_string(part) + "_", "Part " + std::to_string(part)};
}

// Maps an instrument to its direct successor only. Successions can chain: 16 leads to 28 and 28 to
// 73, so a caller that wants the latest one has to look up again until nothing is found.
const std::map<std::int32_t, std::int32_t>& SupersededInstruments()
{
    static const std::map<std::int32_t, std::int32_t> superseded = {
        {1, 60}, {3, 94}, {4, 72}, {6, 68}, {7, 58}, {8, 103}, {9, 88}, {16, 28}, {17, 59}, {18, 38}, {28, 73}};
    return superseded;
}

// The same pairs as a vector, in ascending order of the superseded instrument because the map
// iterates that way.
const std::vector<std::pair<std::int32_t, std::int32_t>>& InstrumentSuccessionTable()
{
    static const std::vector<std::pair<std::int32_t, std::int32_t>> pairs(SupersededInstruments().begin(),
                                                                          SupersededInstruments().end());
    return pairs;
}

// The map is empty, so CountInstrumentVariations counts each instrument once.
const std::map<std::uint32_t, std::vector<std::string>>& InstrumentVariations()
{
    static const std::map<std::uint32_t, std::vector<std::string>> variations;
    return variations;
}

// The order is kept apart from GetSubtypeTable because a std::map iterates by key, which would put
// "Brass & Winds" right after "Bass". The names match the keys of the instrument table there, so a
// type added to one belongs in the other.
const std::array<std::string, 15>& CanonicalTypeOrder()
{
    static const std::array<std::string, 15> types = {
        "Bass",  "Keys",    "Lead",          "Pad",          "Piano",         "Electric Piano", "Organ",   "Strings",
        "Brass & Winds", "Drums", "Sequence", "Vocal", "Sound Effects", "Custom", "Template"};
    return types;
}

const std::map<std::string, std::vector<std::string>>& GetSubtypeTable(std::uint32_t instrumentIndex)
{
    static const std::map<std::string, std::vector<std::string>> instruments = {
        {"Bass", {"Analog Bass", "Sub Bass", "Acid Bass", "Pluck Bass", "Other"}},
        {"Keys", {"Synth Keys", "Pluck", "Bell", "Other"}},
        {"Lead", {"Mono Lead", "Poly Lead", "Sync Lead", "Other"}},
        {"Pad", {"Warm Pad", "Bright Pad", "Evolving Pad", "Other"}},
        {"Piano", {"Acoustic Piano", "Other"}},
        {"Electric Piano", {"Tine", "Reed", "Other"}},
        {"Organ", {"Drawbar", "Other"}},
        {"Strings", {"Ensemble", "Solo", "Other"}},
        {"Brass & Winds", {"Synth Brass", "Brass Section", "Woodwind", "Other"}},
        {"Drums", {"Kick", "Snare", "Percussion", "Other"}},
        {"Sequence", {"Arpeggio", "Step Sequence", "Other"}},
        {"Vocal", {"Choir", "Other"}},
        {"Sound Effects", {"Noise", "Texture", "Drone", "Other"}},
        {"Custom", {}},
        {"Template", {}},
    };
    static const std::map<std::string, std::vector<std::string>> effects = {
        {"Delay", {"Tape", "Digital", "Other"}},   {"Reverb", {"Hall", "Room", "Plate", "Other"}},
        {"Modulation", {"Chorus", "Flanger", "Phaser", "Other"}},
        {"Distortion", {"Overdrive", "Bit Crusher", "Other"}}, {"Custom", {}}, {"Template", {}},
    };
    // An index past the end has kind 0 and therefore gets the instrument table.
    return GetInstrumentKind(instrumentIndex) == 9 ? effects : instruments;
}

const std::map<std::string, std::vector<std::string>>& GetCharacteristicTable(std::uint32_t instrumentIndex)
{
    static const std::vector<std::string> styles = {"Aggressive", "Bright", "Clean", "Dark",  "Moving",
                                                    "Punchy",     "Slow",   "Soft",  "Warm",  "Wide"};
    static const std::vector<std::string> genres = {"Ambient", "Cinematic", "Electronica", "Funk",   "Hip Hop",
                                                    "House",   "Pop",       "Synthwave",   "Techno", "Trance"};
    static const std::map<std::string, std::vector<std::string>> instruments = {
        {"Styles", styles},
        {"Genres", genres},
        {"Characteristics",
         {"Arpeggiated", "Evolving", "Glide", "Layered", "Monophonic", "Percussive", "Polyphonic", "Sustained"}},
    };
    // An effect has no voices: only the characteristics of the sound itself.
    static const std::map<std::string, std::vector<std::string>> effects = {
        {"Styles", styles},
        {"Genres", genres},
        {"Characteristics", {"Evolving", "Layered", "Percussive", "Sustained"}},
    };
    return GetInstrumentKind(instrumentIndex) == 9 ? effects : instruments;
}

// Returns the first type in key order that holds the exact subtype. "Tine" gives "Electric Piano",
// but "Other" is listed under many types and gives "Bass" for an instrument. An unknown subtype
// gives an empty string.
std::string FindTypeOfSubtype(std::uint32_t instrumentIndex, const std::string& subtype)
{
    for (const auto& [type, subtypes] : GetSubtypeTable(instrumentIndex))
        if (std::find(subtypes.begin(), subtypes.end(), subtype) != subtypes.end())
            return type;
    return {};
}

// The set starts with 0 and drops duplicates: {"5", "5", "12"} becomes 0, 5 and 12 and counts 3,
// and an empty list counts 1.
std::int32_t CountInstrumentVariations(const std::vector<std::string>& instrumentList)
{
    std::set<std::uint32_t> identifiers = {0};
    // std::stoi throws for text that does not start with a number or is out of range, and the
    // exception goes on to the caller.
    for (const std::string& entry : instrumentList)
        identifiers.insert(static_cast<std::uint32_t>(std::stoi(entry)));
    std::int32_t count = 0;
    const auto& variations = InstrumentVariations();
    for (const std::uint32_t identifier : identifiers) {
        const auto found = variations.find(identifier);
        // An instrument missing from the variations counts as one; one that is listed counts as
        // many as its list holds, which is none for an empty list.
        count += found == variations.end() ? 1 : static_cast<std::int32_t>(found->second.size());
    }
    return count;
}

} // namespace Vellmar::DuveZezorizIdo
