#pragma once

#include <bitset>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class PresetBrowserController;

// The description of one preset or several at once, read from Preset_Id and
// its lookup tables. Where the described presets disagree on an attribute its
// text stays empty and its bit in mixed is set. Message thread.
class PresetInfoRecord
{
public:
    // Attribute numbers: the bit in mixed and the index of SetField.
    enum Field : int
    {
        kName = 0,
        kTypeId = 1,
        kTypeName = 2,
        kSubtypeId = 3,
        kSubtypeName = 4,
        kPackId = 5,
        kPackName = 6,
        kSoundDesigner = 7,
        kArtist = 8,
        kInstrumentKey = 9,
        kFavourite = 10,
        kFilePath = 11,
        kComment = 12,
        kFieldCount = 13,
    };

    PresetInfoRecord() = default;
    // Empty, then Load with the one key.
    PresetInfoRecord(int32_t presetKey, PresetBrowserController& controller);

    // Empties every attribute, the keys, the characteristics and mixed.
    void Clear();
    // Clear, then reads the presets of the keys, merging their attributes
    // row by row. False when the statement failed (what was read stays) or
    // the controller has no database; true with no keys.
    bool Load(const std::vector<int32_t>& keys, PresetBrowserController& controller);
    // Merges one attribute: a mixed one stays mixed, an empty one takes the
    // value, a different value empties it and marks it mixed. Other indexes
    // do nothing.
    void SetField(int index, const std::string& value);
    // The text of an attribute; empty for other indexes.
    const std::string& GetField(int index) const;

    std::string name;
    std::vector<std::string> keys; // Preset_Id keys, decimal, in row order
    std::string comment;
    std::string packName;
    std::string packId;
    std::string instrumentKey;
    std::string soundDesigner;
    std::string artist;
    std::string typeId;
    std::string typeName;
    std::string subtypeId;
    std::string subtypeName;
    std::string favourite; // "1" liked, else "0"
    std::string filePath;
    bool factory = false; // at least one described preset lies in a factory pack
    bool hidden = false;  // hidden in the browser; set by the panel
    std::map<std::string, std::vector<std::string>> characteristics; // type name -> names
    std::bitset<kFieldCount> mixed;

private:
    std::string* FieldText(int index);
};

// The information panel's access to the database: finds the key of the
// preset the panel describes and reads and writes the characteristics of
// the presets found. Every value is bound, never spliced into the SQL text.
// Message thread.
class PresetInfoLookup
{
public:
    // One listed characteristic of the panel and whether it is ticked.
    using EditedCharacteristics = std::map<std::string, std::vector<std::pair<std::string, bool>>>;
    using Characteristics = std::map<std::string, std::vector<std::string>>;

    explicit PresetInfoLookup(PresetBrowserController& controller);

    // Takes the description as info and appends the key of the preset it
    // names (by file path and name when it has a path, else by pack,
    // instrument or part instrument, name, factory state and visibility; the
    // last matching row wins). Always true: when no preset matched or the
    // statement failed no key is appended, so callers test the keys.
    bool FindPresetKey(const PresetInfoRecord& description);
    // Appends, under their type names, the characteristics of every key of
    // info, or of the key at index when 0 <= index < key count; ascending
    // names. False when the statement failed.
    bool LoadCharacteristics(Characteristics& characteristics, int index);
    // With one key, its characteristics become chosen. With several, each
    // preset keeps the characteristics the panel did not list, drops the
    // listed unticked ones and gains the listed ticked ones. Each preset's
    // links are replaced in a transaction of their own (none while the
    // controller populates the database). False when a read, a missing
    // database or a commit failed (reported, so that the panel never takes a
    // failed save for a saved one); with no key nothing is linked.
    bool SaveCharacteristics(const Characteristics& chosen, const EditedCharacteristics& edited);
    // What one of several presets carries after an edit of them all: current
    // without the listed unticked names, with the listed ticked ones added;
    // ascending names, no empty kind.
    static Characteristics ApplyEdited(const Characteristics& current, const EditedCharacteristics& edited);

    PresetInfoRecord info;

private:
    PresetBrowserController& controller;
};

} // namespace Vellmar::DuveZezorizIdo
