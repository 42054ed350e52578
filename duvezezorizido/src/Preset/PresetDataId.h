#pragma once

#include <boost/serialization/version.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The identity of one preset: names, instrument, taxonomy and browser marks.
// A plain value: copy and assignment copy every field, the in-memory marks
// included. Not synchronised.
class PresetDataId
{
public:
    // Metadata keys under which the keyed fields travel in preset files.
    static constexpr const char* kArtistKey = "Artist";
    static constexpr const char* kTypeKey = "Type";
    static constexpr const char* kSubtypeKey = "Subtype";
    static constexpr const char* kCharacteristicsKey = "Characteristics";
    static constexpr const char* kPlaylistPresetKey = "PlaylistPreset";
    static constexpr const char* kOriginalFactoryKey = "OriginalFactory";
    static constexpr const char* kOriginalPackNameKey = "OriginalPackName";
    static constexpr const char* kOriginalPresetNameKey = "OriginalPresetName";

    static constexpr const char* kDefaultType = "Unknown";
    static constexpr const char* kDefaultSubtype = "Custom";

    // Empty texts, type "Unknown", subtype "Custom", instrument 0, numbers 0.
    PresetDataId();
    // A preset made elsewhere (SysEx, browser): the four texts as given, type
    // "Unknown", subtype "Custom", variation indexes -1, other numbers 0.
    PresetDataId(const std::string& bank, const std::string& presetName, const std::string& legacyTypeName,
                 const std::string& soundDesignerName);

    // Marks an identity read from host state: sets restoredFromHostState,
    // takes the stored state's instrumentVersion as restoredInstrumentVersion
    // and clears the two browse marks (partBrowse, playlistMarker).
    void MarkRestoredFromHostState(const PresetDataId& storedState);

    // True when the mode is 1, the instrument is a host of the multi family
    // (1 or 60) and both part instruments are set.
    bool IsTwoPartMulti() const;
    // root / ("Factory" or "User") / bank / name. The file name is the
    // preset's name; an empty root gives a relative path.
    std::filesystem::path GetPresetFilePath(const std::filesystem::path& root, bool factoryFolder) const;
    // One line for logs: name, bank, instrument, type, subtype, mode.
    std::string ToDebugString() const;
    // {"preset_name", "path", "type_name", "instrument_name"} as JSON text.
    std::string ToJson(const std::string& filePath) const;

    // The type that lists the subtype (in the instrument's taxonomy) becomes
    // the type; true when the type changed.
    bool SetTypeFromSubtype();
    // For each characteristic group the table knows, keeps only the names it
    // lists there; other groups stay. Always true.
    bool KeepAllowedCharacteristics(const std::map<std::string, std::vector<std::string>>& allowed);

    // The metadata map as files store it: the free entries plus the keyed
    // fields (Artist, Type, Subtype, Characteristics; PlaylistPreset when
    // above 0; OriginalFactory "1" when set; the original names when not empty).
    std::map<std::string, std::string> BuildStoredMetadata() const;
    // Takes the keyed entries out of a stored map into their fields; the rest
    // becomes the free metadata. A malformed number leaves its field at 0.
    void TakeStoredMetadata(std::map<std::string, std::string> stored);
    // "group,name;group,name" in map order; and back (empty items skipped).
    static std::string FormatCharacteristics(const std::map<std::string, std::vector<std::string>>& characteristics);
    static std::map<std::string, std::vector<std::string>> ParseCharacteristics(const std::string& text);

    bool operator==(const PresetDataId& other) const = default;

    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    // Fields in their declaration order; the comment says what is stored.
    std::string name;                       // stored; also the file name
    std::string bankName;                   // stored; the pack ("User" for user presets)
    std::uint32_t instrumentId = 0;         // stored; index into the instrument table, 0 = none
    bool factory = false;                   // stored
    bool liked = false;                     // stored
    std::int64_t timeStamp = 0;             // stored; whole seconds since 1970-01-01 UTC, set on save
    std::string instrumentVersion;          // stored; "major.minor.patch" of the instrument that wrote it
    std::int32_t mode = 0;                  // stored; 0 single, 1 multi
    bool restoredFromHostState = false;     // not stored; set on a preset read from host state
    std::string restoredInstrumentVersion;  // not stored; instrumentVersion of the restored host state
    bool partBrowse = false;                // stored; browsing the parts of a multi
    bool playlistMarker = false;            // stored; loaded from a playlist entry
    std::uint32_t part1InstrumentId = 0;    // stored ("InstrumentPart1"); 0 = none
    std::uint32_t part2InstrumentId = 0;    // stored ("InstrumentPart2"); 0 = none
    std::string soundDesigner;              // stored; the author
    std::string comment;                    // stored
    std::string legacyType;                 // stored; type name of the older taxonomy
    std::int32_t variationIndex = 0;        // stored; -1 none
    std::string variationName;              // stored; the variation key
    std::int32_t part1VariationIndex = 0;   // stored; -1 none
    std::int32_t part2VariationIndex = 0;   // stored; -1 none
    std::string part1InstrumentVersion;     // stored
    std::string part2InstrumentVersion;     // stored
    bool hideInBrowser = false;             // stored; also keeps it out of "Delete Preset"
    std::string type = kDefaultType;        // stored as metadata "Type"
    std::string subtype = kDefaultSubtype;  // stored as metadata "Subtype"
    std::string artist;                     // stored as metadata "Artist"
    std::map<std::string, std::vector<std::string>> characteristics; // metadata "Characteristics"
    std::int32_t playlistPreset = 0;        // metadata "PlaylistPreset", > 0 for a playlist's preset
    bool originalFactory = false;           // metadata "OriginalFactory"
    std::string originalPackName;           // metadata "OriginalPackName"
    std::string originalPresetName;         // metadata "OriginalPresetName"
    std::map<std::string, std::string> metadata; // stored; every other metadata entry
    std::int64_t databaseKey = 0;           // not stored; the browser database's key of the row read, 0 = none
    std::int64_t variationKey = 0;          // not stored; the browser database's key of the row's variation
};

} // namespace Vellmar::DuveZezorizIdo

// Version of the identity's stored layout.
BOOST_CLASS_VERSION(Vellmar::DuveZezorizIdo::PresetDataId, 1)
