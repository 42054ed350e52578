/*
 * Keeps the JSON record of one built-in tag and its database rows in line. The constructor works
 * out the path, which already refuses a name outside the built-in table, lets the base class read
 * the file and calls Init to repair the record and to find or add the tag's row. Presets are then
 * added, removed or moved in the record, and UpdateDatabase rebuilds the link rows from it after
 * CheckPresets has dropped unusable entries. tagKey joins the two sides: while it is empty,
 * UpdateDatabase and SetDisplayName give false.
 */
#include "duvezezorizido/src/Json/TagFile.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "duvezezorizido/src/PresetBrowser/BuiltInTags.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace Vellmar::DuveZezorizIdo {

namespace {

// The tests compare the source name of a thrown exception with this text, so the two have to
// change together.
constexpr const char* kTagFileSource = "duvezezorizido/src/Json/TagFile";

uint64_t TagFileNowSeconds()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
}

// Keys come from the database as decimal text; anything else binds as NULL,
// which no row matches and no constraint accepts.
SqlParameter TagFileKey(const std::string& key)
{
    // Eighteen digits stay below the int64 maximum, which has nineteen, so stoll can't overflow.
    // "12" becomes 12, while "", "-1" and "1a" become NULL.
    if (key.empty() || key.size() > 18 || !std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return SqlParameter(nullptr);
    return SqlParameter(static_cast<int64_t>(std::stoll(key)));
}

PresetBrowserModel& TagFileModelOf(PresetBrowserController& owner)
{
    // The controller may hold no model. Throwing here lets the code behind this call use a
    // reference and go without a null check.
    PresetBrowserModel* model = owner.GetModel();
    if (model == nullptr)
        THROW_CEXCEPTION_AT("Tag files need the preset database", kTagFileSource, __LINE__);
    return *model;
}

// The built-in row of the name; logs and throws for any other name.
const JsonData::Tag& TagFileBuiltIn(const std::string& tagName)
{
    const JsonData::Tag* builtIn = FindBuiltInTag(tagName);
    if (builtIn == nullptr) {
        CLog::Log("init", 4, " [TagFile::Init] Failed to init tag ", tagName);
        THROW_CEXCEPTION_AT("Tag " + tagName + " not defined.", kTagFileSource, __LINE__);
    }
    return *builtIn;
}

std::string TagFileRootOf(PresetBrowserModel& model)
{
    return NormalizePath(model.GetDatabaseFolder().string(), true);
}

std::string TagFilePathFor(const std::string& tagName, PresetBrowserController& owner)
{
    // Called for its exception alone. It comes first, so an unknown name is reported even when
    // there is no model either, and no path is built from it.
    TagFileBuiltIn(tagName);
    return GetTagFilePath(TagFileRootOf(TagFileModelOf(owner)), tagName);
}

} // namespace

std::string GetTagFilePath(const std::string& presetRoot, const std::string& tagName)
{
    // With the root "/data" and the tag "Red" this gives "/data/Shared/Tags/Red.json".
    return presetRoot + "/" + TagFile::kSharedFolder + "/" + TagFile::kTagsFolder + "/" + tagName + ".json";
}

bool IsSafeRelativePresetPath(const std::string& relativePath)
{
    // The size check rules out "" and "/", which name no preset.
    if (relativePath.size() < 2 || relativePath.front() != '/' || relativePath.find('\\') != std::string::npos)
        return false;
    size_t start = 1;
    // The bound is inclusive so that a trailing slash is noticed. For "/a/" start becomes 3, equal
    // to the size, and the empty component there gives false. For "/a" start becomes 3 with a size
    // of 2, and the loop ends with true.
    while (start <= relativePath.size()) {
        // find gives npos for the last component; min turns that into the end of the text.
        const size_t end = std::min(relativePath.find('/', start), relativePath.size());
        const std::string component = relativePath.substr(start, end - start);
        if (component.empty() || component == "." || component == "..")
            return false;
        start = end + 1;
    }
    return true;
}

// A null model never gets into the base class: working out the path throws before the base
// constructor is entered.
TagFile::TagFile(const std::string& tagName, PresetBrowserController& owner)
    : JsonFile<JsonData::Tag>(TagFilePathFor(tagName, owner), &owner, owner.GetModel()), clock(TagFileNowSeconds)
{
    tagKey.clear();
    Init();
}

TagFile::~TagFile() = default;

std::string TagFile::GetRootFolder() const
{
    return TagFileRootOf(*model);
}

void TagFile::Init()
{
    const JsonData::Tag& builtIn = TagFileBuiltIn(name);
    // The file's record is taken as a whole or not at all. If it names another tag or lacks its
    // display name or colour, the built-in row replaces all of it, the list of presets included.
    const bool keep = !json.is_null() && data.name == name && !data.display_name.empty() && !data.color.empty();
    if (!keep) {
        data = builtIn;
    } else if (ValidateFileName(data.display_name) != NameAllowed ||
               CountUtf8Characters(data.display_name) > kMaxTagNameCharacters) {
        // A display name no rename could have given falls back to the built-in one.
        CLog::Log("preset", 3, "[TagFile::Init] Display name refused in ", path);
        // Just this field is replaced; position, menu flag and presets still come from the file.
        data.display_name = builtIn.display_name;
    }
    // Version and colour are fixed by the code whatever the file says.
    data.version = 1;
    data.color = builtIn.color;

    // An existing row is updated in place, which keeps the key that Preset_Tags_V2 refers to. A
    // new row gets its key from the database, so it has to be looked up once more; if there is
    // still no row, tagKey stays empty.
    tagKey = model->GetTagKey(data.name);
    if (!tagKey.empty()) {
        model->UpdateTag(tagKey, data.name, data.display_name, data.idx, data.show_in_menu, data.color);
    } else {
        model->AddTag(data.name, data.display_name, data.idx, data.show_in_menu, data.color);
        tagKey = model->GetTagKey(data.name);
    }
}

void TagFile::Save(bool withDatabase)
{
    // UpdateDatabase also prunes data.presets, so the file is then written without the dropped
    // entries. Without the database they are written as they stand.
    if (withDatabase && !UpdateDatabase())
        return;
    SerializeJsonFile(path, data);
}

std::map<std::string, std::string> TagFile::CheckPresets()
{
    std::map<std::string, std::string> keys;
    const std::string root = GetRootFolder();
    std::vector<JsonData::TagPreset> kept;
    kept.reserve(data.presets.size());
    for (JsonData::TagPreset& preset : data.presets) {
        // Checked before the path is joined to the root, so a refused one reaches neither the disk
        // nor the database.
        if (!IsSafeRelativePresetPath(preset.path)) {
            CLog::Log("GUI", 4, "[TagFile::CheckPresets] Preset path refused : ", preset.path);
            continue;
        }
        const std::string fullPath = root + preset.path;
        const std::string key = model->GetPresetKeyFromPath(NormalizePath(fullPath, false));
        // With an error_code a failing look at the disk counts as a missing file instead of
        // throwing.
        std::error_code error;
        if (std::filesystem::is_regular_file(fullPath, error)) {
            // Has to come before the move below, which takes the path out of preset.
            keys[preset.path] = key;
            kept.push_back(std::move(preset));
            continue;
        }
        CLog::Log("GUI", 4, "[TagFile::CheckPresets] Couldn't find preset key or file : ", preset.path);
        // The file is gone: only its database records remain to be removed.
        if (!key.empty())
            model->DeletePreset(key, true);
    }
    data.presets = std::move(kept);
    return keys;
}

bool TagFile::UpdateDatabase()
{
    // Runs before the transaction begins, so records removed here for vanished files stay removed
    // even if the insert fails later.
    const std::map<std::string, std::string> keys = CheckPresets();
    if (tagKey.empty())
        return false;
    Database& database = model->GetDatabase();
    // Leaving without Commit undoes the delete below, so a failed insert gives the tag its old
    // rows back.
    ScopedTransaction transaction(database);
    database.Execute("DELETE FROM Preset_Tags_V2 WHERE tag_key = ?", {TagFileKey(tagKey)});
    std::string values;
    SqlParameters parameters;
    for (const JsonData::TagPreset& preset : data.presets) {
        const auto found = keys.find(preset.path);
        // A preset the database doesn't know stays in the record and gets no row; a later update
        // can link it once it has a key.
        if (found == keys.end() || found->second.empty())
            continue;
        // Builds one INSERT for all links, with a group of three placeholders for each preset and
        // the parameters in the same order. Two presets give "(?,?, ?),(?,?, ?)" and six
        // parameters.
        values += values.empty() ? "(?,?, ?)" : ",(?,?, ?)";
        parameters.push_back(TagFileKey(found->second));
        parameters.push_back(TagFileKey(tagKey));
        parameters.emplace_back(std::to_string(preset.date_added));
    }
    // An INSERT without a group of values is not valid SQL. With nothing to link, the delete alone
    // is committed.
    if (!values.empty() &&
        database.Execute("INSERT INTO Preset_Tags_V2 (preset_key, tag_key, date_added) VALUES " + values, parameters) !=
            0)
        return false;
    transaction.Commit();
    return true;
}

std::string TagFile::MakeRelative(const std::string& presetPath) const
{
    // Backslashes are turned first, because IsSafeRelativePresetPath refuses them. An empty result
    // tells the callers that the path was refused.
    std::string withSlashes = presetPath;
    std::replace(withSlashes.begin(), withSlashes.end(), '\\', '/');
    const std::string relative = model->GetRelativePresetPath(withSlashes);
    return IsSafeRelativePresetPath(relative) ? relative : std::string();
}

void TagFile::AddPreset(const std::string& presetPath)
{
    const std::string relative = MakeRelative(presetPath);
    if (relative.empty()) {
        CLog::Log("preset", 4, "[TagFile::AddPreset] The preset is not below the preset root : ", presetPath);
        return;
    }
    // Adding a preset again leaves its entry alone, the date of the first time included.
    for (const JsonData::TagPreset& preset : data.presets)
        if (preset.path == relative)
            return;
    const bool wasEmpty = data.presets.empty();
    // The name is the last component: in "/Bank/Lead" the last slash is at 5, so the name starts
    // at 6. An empty clock gives the date 0.
    data.presets.push_back({relative.substr(relative.rfind('/') + 1), relative, clock ? clock() : 0});
    // The first preset makes a hidden tag visible. The flag goes to the database at once, while
    // the link row waits for UpdateDatabase.
    if (wasEmpty && !data.show_in_menu) {
        model->SetTagShowInMenu(tagKey, true);
        data.show_in_menu = true;
    }
}

void TagFile::RemovePreset(const std::string& presetPath)
{
    const std::string relative = MakeRelative(presetPath);
    if (relative.empty())
        return;
    auto& presets = data.presets;
    presets.erase(std::remove_if(presets.begin(), presets.end(),
                                 [&](const JsonData::TagPreset& preset) { return preset.path == relative; }),
                  presets.end());
}

void TagFile::ReplacePresetPath(const std::string& oldPath, const std::string& newPath)
{
    const std::string oldRelative = MakeRelative(oldPath);
    const std::string newRelative = MakeRelative(newPath);
    if (oldRelative.empty() || newRelative.empty())
        return;
    // If another entry already has the new path, the old entry is removed instead of changed, so
    // that one preset isn't listed twice.
    for (const JsonData::TagPreset& preset : data.presets)
        if (preset.path == newRelative) {
            RemovePreset(oldPath);
            return;
        }
    // Changes nothing but the path; the entry keeps its place, name and date.
    for (JsonData::TagPreset& preset : data.presets)
        if (preset.path == oldRelative)
            preset.path = newRelative;
}

bool TagFile::SetDisplayName(const std::string& newName)
{
    // Without a key the UPDATE would match no row and still succeed, and the record would take a
    // name that the database never checked.
    if (ValidateFileName(newName) != NameAllowed || tagKey.empty())
        return false;
    // The column is unique: a name another tag holds is refused here.
    if (model->GetDatabase().Execute("UPDATE Tags_V2 SET display_name = ? WHERE key_id = ?",
                                     {newName, TagFileKey(tagKey)}) != 0)
        return false;
    data.display_name = newName;
    return true;
}

} // namespace Vellmar::DuveZezorizIdo
