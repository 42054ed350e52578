#pragma once

#include "duvezezorizido/src/Json/JsonFile.h"
#include "duvezezorizido/src/PresetBrowser/JsonDataTag.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace Vellmar::DuveZezorizIdo {

class PresetBrowserController;

// One built-in tag's file ("Shared"/"Tags"/<name>".json" below the preset
// root) and its database rows (Tags_V2, Preset_Tags_V2). Made for one edit and
// dropped: construct (reads the file and refreshes the tag's row), edit,
// UpdateDatabase, SerializeJsonFile. The edits never write the file. One
// thread per object; its statements run on that thread's connection.
class TagFile : public JsonFile<JsonData::Tag>
{
public:
    // The folders below the preset root that hold the tag files.
    static constexpr const char* kSharedFolder = "Shared";
    static constexpr const char* kTagsFolder = "Tags";

    // Throws CException "Tag <name> not defined." for a name that is no
    // built-in tag's (case matters) before anything is read or written, and
    // when the controller has no preset database.
    TagFile(const std::string& tagName, PresetBrowserController& owner);
    ~TagFile() override;

    // With the database: writes the file only when UpdateDatabase succeeded.
    void Save(bool withDatabase) override;
    // Replaces the tag's Preset_Tags_V2 rows by its presets that the database
    // knows, in one transaction; false (rows unchanged) when the insert fails
    // or the tag has no row.
    bool UpdateDatabase() override;

    // Takes the record and the tag's row in line with the built-in table.
    void Init();
    // Drops the entries whose file is gone (their database records go too)
    // or whose path would leave the preset root; maps every remaining
    // entry's relative path to its preset key (empty when unknown).
    std::map<std::string, std::string> CheckPresets();

    // Absolute preset paths. A path outside the preset root is refused.
    void AddPreset(const std::string& presetPath);
    void RemovePreset(const std::string& presetPath);
    void ReplacePresetPath(const std::string& oldPath, const std::string& newPath);
    // Renames the tag in Tags_V2 and then in the record. A name that fails
    // the name check, or that the database refuses (another tag has it),
    // changes nothing and gives false.
    bool SetDisplayName(const std::string& newName);

    // The preset root's text (no trailing separator) and a relative path
    // joined to it.
    std::string GetRootFolder() const;

    // The file's path and record, and the document read; the callers edit
    // the record (the menu flag) and write it with SerializeJsonFile.
    using JsonFile<JsonData::Tag>::path;
    using JsonFile<JsonData::Tag>::data;
    using JsonFile<JsonData::Tag>::json;

    // The key of the tag's Tags_V2 row as decimal text; empty when none.
    std::string tagKey;
    // Seconds since 1970 for the date of an added preset; tests replace it.
    std::function<uint64_t()> clock;

private:
    std::string MakeRelative(const std::string& presetPath) const;
};

// The path of a tag's file below the preset root.
std::string GetTagFilePath(const std::string& presetRoot, const std::string& tagName);
// True when a relative preset path of a file stays below the root: it begins
// with "/", holds no "\" and no "." or ".." component.
bool IsSafeRelativePresetPath(const std::string& relativePath);

} // namespace Vellmar::DuveZezorizIdo
