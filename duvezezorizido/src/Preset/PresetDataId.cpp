/*
 * Carries the identity of a preset: naming, type, characteristics and the marks that tell where it
 * came from. Fields without a place of their own in the stored form travel as text entries in the
 * metadata map. BuildStoredMetadata merges them into a copy of that map, and TakeStoredMetadata
 * takes them out again and keeps the rest, so the two must agree on keys and defaults.
 * Characteristics pass through a flat text with its own formatter and parser.
 */
#include "duvezezorizido/src/Preset/PresetDataId.h"

#include "duvezezorizido/src/Preset/InstrumentTable.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <sstream>

namespace Vellmar::DuveZezorizIdo {

namespace {

// The whole text must be a number that fits the type: "12" gives 12, while "", "12a", " 5" and an
// overflowing number give 0.
template <class Int>
Int ParseInteger(const std::string& text)
{
    Int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return 0;
    return value;
}

} // namespace

PresetDataId::PresetDataId() = default;

// The type name goes to legacyType, not to type. The variation indexes start at -1, the lowest
// value that the fix-up after loading keeps.
PresetDataId::PresetDataId(const std::string& bank, const std::string& presetName, const std::string& legacyTypeName,
                           const std::string& soundDesignerName)
    : name(presetName)
    , bankName(bank)
    , soundDesigner(soundDesignerName)
    , legacyType(legacyTypeName)
    , variationIndex(-1)
    , part1VariationIndex(-1)
    , part2VariationIndex(-1)
{
}

// Takes only the instrument version from the stored state; the browse and playlist marks are
// cleared whatever that state held.
void PresetDataId::MarkRestoredFromHostState(const PresetDataId& storedState)
{
    restoredFromHostState = true;
    restoredInstrumentVersion = storedState.instrumentVersion;
    partBrowse = false;
    playlistMarker = false;
}

bool PresetDataId::IsTwoPartMulti() const
{
    // Instrument 50 does not qualify, even in mode 1 with both parts filled.
    return mode == 1 && (instrumentId == 1 || instrumentId == 60) && part1InstrumentId != 0 && part2InstrumentId != 0;
}

std::filesystem::path PresetDataId::GetPresetFilePath(const std::filesystem::path& root, bool factoryFolder) const
{
    // The name is used as the file name as it stands, with no extension added. An empty bank puts
    // the file directly in the Factory or User folder.
    return root / (factoryFolder ? "Factory" : "User") / bankName / name;
}

std::string PresetDataId::ToDebugString() const
{
    std::ostringstream text;
    text << "name:" << name << " bank:" << bankName << " instrument:" << instrumentId << " ("
         << GetInstrumentName(instrumentId, true) << ") type:" << type << " subtype:" << subtype << " mode:" << mode;
    return text.str();
}

std::string PresetDataId::ToJson(const std::string& filePath) const
{
    // A list of pairs that each begin with a string becomes a JSON object, not an array. The dump
    // escapes quotes and backslashes, as in Windows paths.
    const nlohmann::json object = {{"preset_name", name},
                                   {"path", filePath},
                                   {"type_name", type},
                                   {"instrument_name", GetInstrumentName(instrumentId, true)}};
    return object.dump();
}

bool PresetDataId::SetTypeFromSubtype()
{
    const std::string owner = FindTypeOfSubtype(instrumentId, subtype);
    // True is returned only when the type really changes; an empty answer leaves it alone.
    if (owner.empty() || owner == type)
        return false;
    type = owner;
    return true;
}

bool PresetDataId::KeepAllowedCharacteristics(const std::map<std::string, std::vector<std::string>>& allowed)
{
    for (auto& [group, names] : characteristics)
        if (const auto listed = allowed.find(group); listed != allowed.end())
            std::erase_if(names, [&](const std::string& name) {
                return std::find(listed->second.begin(), listed->second.end(), name) == listed->second.end();
            });
    return true;
}

std::string PresetDataId::FormatCharacteristics(const std::map<std::string, std::vector<std::string>>& characteristics)
{
    std::string text;
    for (const auto& [group, names] : characteristics)
        for (const std::string& characteristic : names)
        {
            if (!text.empty())
                text += ';';
            // The group is repeated for each name: Mood with Dark and Warm gives
            // "Mood,Dark;Mood,Warm".
            text += group + ',' + characteristic;
        }
    return text;
}

std::map<std::string, std::vector<std::string>> PresetDataId::ParseCharacteristics(const std::string& text)
{
    std::map<std::string, std::vector<std::string>> characteristics;
    std::size_t start = 0;
    while (start <= text.size())
    {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string item = text.substr(start, end - start);
        const std::size_t comma = item.find(',');
        // The first comma splits, so a name may contain further commas. Items without a group or a
        // name are dropped, as in ",Dark" or "Mood,"; empty text therefore gives an empty map.
        if (comma != std::string::npos && comma > 0 && comma + 1 < item.size())
            characteristics[item.substr(0, comma)].push_back(item.substr(comma + 1));
        start = end + 1;
    }
    return characteristics;
}

std::map<std::string, std::string> PresetDataId::BuildStoredMetadata() const
{
    // Starts from the free entries; a field written below replaces an entry with the same key.
    std::map<std::string, std::string> stored = metadata;
    if (!artist.empty())
        stored[kArtistKey] = artist;
    // Type and subtype are stored even when empty, because a missing key is read back as the
    // default rather than as empty text.
    stored[kTypeKey] = type;
    stored[kSubtypeKey] = subtype;
    // A group without names has no item: with no item at all there is no entry.
    if (std::string text = FormatCharacteristics(characteristics); !text.empty())
        stored[kCharacteristicsKey] = std::move(text);
    // Zero and negative numbers get no entry and come back as 0.
    if (playlistPreset > 0)
        stored[kPlaylistPresetKey] = std::to_string(playlistPreset);
    if (originalFactory)
        stored[kOriginalFactoryKey] = "1";
    if (!originalPackName.empty())
        stored[kOriginalPackNameKey] = originalPackName;
    if (!originalPresetName.empty())
        stored[kOriginalPresetNameKey] = originalPresetName;
    return stored;
}

void PresetDataId::TakeStoredMetadata(std::map<std::string, std::string> stored)
{
    // Erasing each key matters: an old artist left in metadata would be stored again after the
    // artist field was cleared, since an empty field writes no entry.
    auto take = [&stored](const char* key, std::string fallback) {
        const auto found = stored.find(key);
        if (found == stored.end())
            return fallback;
        // The text is moved out first, as erasing ends the life of the entry.
        std::string value = std::move(found->second);
        stored.erase(found);
        return value;
    };
    artist = take(kArtistKey, {});
    type = take(kTypeKey, kDefaultType);
    subtype = take(kSubtypeKey, kDefaultSubtype);
    characteristics = ParseCharacteristics(take(kCharacteristicsKey, {}));
    playlistPreset = ParseInteger<std::int32_t>(take(kPlaylistPresetKey, "0"));
    originalFactory = take(kOriginalFactoryKey, "0") == "1";
    originalPackName = take(kOriginalPackNameKey, {});
    originalPresetName = take(kOriginalPresetNameKey, {});
    // Must follow every take, so that just the entries no field claimed remain.
    metadata = std::move(stored);
}

} // namespace Vellmar::DuveZezorizIdo
