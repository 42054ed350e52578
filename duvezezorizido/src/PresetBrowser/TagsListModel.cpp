/*
 * Keeps the browser's rows of colour tags in step with the database, the tags' JSON files and the
 * list on screen. Refresh loads the rows by query, and the editing methods open a TagFile by the
 * tag's name, change it and write it back. Changes to the set or the names of rows are followed by
 * a posted rebuild of the list, which reads the rows later, so they have to be reloaded first.
 * Preset changes update the result list only while the browser filters by tag.
 */
#include "duvezezorizido/src/PresetBrowser/TagsListModel.h"

#include "basictools/log/CLog.h"
#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/Json/TagFile.h"
#include "duvezezorizido/src/PresetBrowser/NameRules.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/TagsListComponent.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <mutex>
#include <set>

namespace Vellmar::DuveZezorizIdo {

namespace {

// Called once per result row with the columns name, display name, colour and show flag. A null
// text becomes an empty string and a null flag counts as hidden; returning 0 lets the query go on.
int TagsListModelRowCallback(void* argument, int count, char** values, char**)
{
    if (count < 4)
        return 0;
    auto text = [&](int column) { return std::string(values[column] != nullptr ? values[column] : ""); };
    const long shown = values[3] != nullptr ? std::strtol(values[3], nullptr, 10) : 0;
    static_cast<std::vector<TagRow>*>(argument)->push_back({text(0), text(1), text(2), shown != 0});
    return 0;
}

} // namespace

TagsListModel::TagsListModel(PresetBrowserController& owner) : controller(owner) {}

TagsListModel::~TagsListModel() = default;

// The rows are cleared first, so without a model or after a failed query the list is empty rather
// than outdated.
void TagsListModel::Refresh()
{
    rows.clear();
    PresetBrowserModel* model = controller.GetModel();
    if (model == nullptr)
        return;
    const std::string sql = std::string("SELECT DISTINCT t.name, t.display_name, t.color, t.show_in_menu FROM Tags_V2 t ") +
                            (editMode ? "" : "WHERE t.show_in_menu = 1 ") + "ORDER BY t.idx";
    // Rows are collected apart and taken over only on success, so a query that fails halfway
    // leaves no partial list.
    std::vector<TagRow> read;
    if (model->GetDatabase().Execute(sql, TagsListModelRowCallback, &read) == 0)
        rows = std::move(read);
}

// Compares the tag's name, not its display name, and sees only loaded rows: outside edit mode a
// hidden tag is not found.
std::optional<size_t> TagsListModel::FindTag(const std::string& tagName) const
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].name == tagName)
            return i;
    return std::nullopt;
}

std::string TagsListModel::GetSelectedTagDisplayName() const
{
    if (selectedTag == kLikedSelection)
        return kLikedSelection;
    if (!selectedTag.empty())
        if (const auto found = FindTag(selectedTag))
            return rows[*found].displayName;
    return {};
}

// The file is written only when UpdateDatabase returns true; otherwise the result stays true, as
// no write has failed. The flag is read before the presets are added, so becameShown reports only
// a change from hidden to shown.
bool TagsListModel::AddToTagFile(const std::vector<std::string>& paths, const TagRow& row, bool& becameShown)
{
    TagFile tag(row.name, controller);
    const bool wasShown = tag.data.show_in_menu;
    for (const std::string& path : paths)
        tag.AddPreset(path);
    bool written = true;
    if (tag.UpdateDatabase())
        written = TagFile::SerializeJsonFile(tag.path, tag.data);
    becameShown = !wasShown && tag.data.show_in_menu;
    return written;
}

bool TagsListModel::AddPresetsToTag(const std::vector<std::string>& paths, const TagRow& row)
{
    bool becameShown = false;
    const bool written = AddToTagFile(paths, row, becameShown);
    if (becameShown) {
        // The posted rebuild shows whatever rows hold when it runs, so they are reloaded before it
        // is queued.
        Refresh();
        PostListRefresh(true);
        controller.UpdateFavoritesFilters();
    }
    RefreshTagResults();
    return written;
}

bool TagsListModel::AddDroppedPresetsToTag(const std::vector<std::string>& paths, const TagRow& row)
{
    bool becameShown = false;
    const bool written = AddToTagFile(paths, row, becameShown);
    RefreshTagResults();
    return written;
}

bool TagsListModel::RemovePresetsFromTag(const std::vector<std::string>& paths, const TagRow& row)
{
    TagFile tag(row.name, controller);
    for (const std::string& path : paths)
        tag.RemovePreset(path);
    bool written = true;
    if (tag.UpdateDatabase())
        written = TagFile::SerializeJsonFile(tag.path, tag.data);
    RefreshTagResults();
    return written;
}

bool TagsListModel::ReplacePresetPath(const std::string& oldPath, const std::string& newPath, const TagRow& row)
{
    TagFile tag(row.name, controller);
    tag.ReplacePresetPath(oldPath, newPath);
    return !tag.UpdateDatabase() || TagFile::SerializeJsonFile(tag.path, tag.data);
}

// Both names are display names, while row.name finds the file and never changes. On failure error
// holds the text for the user; on success it is left untouched.
bool TagsListModel::RenameTag(const TagRow& row, const std::string& oldName, const std::string& newName,
                              std::string& error)
{
    if (oldName == newName)
        return true;
    PresetBrowserModel* model = controller.GetModel();
    if (model == nullptr || model->GetTagNameFromDisplayName(oldName).empty()) {
        error = "This tag does not exist";
        return false;
    }
    if (!model->GetTagNameFromDisplayName(newName).empty()) {
        error = "This tag already exists";
        return false;
    }
    const int32_t code = ValidateFileName(newName);
    if (code != NameAllowed) {
        error = GetNameErrorMessage(code, GetTagKindName());
        return false;
    }
    if (CountUtf8Characters(newName) > kMaxTagNameCharacters) {
        error = "This " + GetTagKindName() + " name is not allowed.";
        return false;
    }
    TagFile tag(row.name, controller);
    const std::string previous = tag.data.display_name;
    // The new name is set before the file is written, which is why a failed write below has to set
    // the previous one again.
    if (!tag.SetDisplayName(newName)) {
        error = "This tag already exists";
        return false;
    }
    if (!TagFile::SerializeJsonFile(tag.path, tag.data)) {
        // The row follows the file back: both keep the old name.
        tag.SetDisplayName(previous);
        error = "The tag file could not be written";
        return false;
    }
    Refresh();
    PostListRefresh(true);
    controller.UpdateFavoritesFilters();
    return true;
}

// Writes the file first, and changes the database and the row only if that worked. An empty result
// means that the tag is not loaded or the write failed, which is different from false, the new
// hidden state.
std::optional<bool> TagsListModel::ToggleShowInMenu(const std::string& tagName)
{
    const auto found = FindTag(tagName);
    if (!found)
        return std::nullopt;
    TagFile tag(tagName, controller);
    tag.data.show_in_menu = !tag.data.show_in_menu;
    if (!TagFile::SerializeJsonFile(tag.path, tag.data)) {
        tag.data.show_in_menu = !tag.data.show_in_menu;
        return std::nullopt;
    }
    controller.GetModel()->SetTagShowInMenu(tag.tagKey, tag.data.show_in_menu);
    // The row is changed in place without a reload, so a tag hidden in edit mode stays listed and
    // can be switched back.
    rows[*found].showInMenu = tag.data.show_in_menu;
    return tag.data.show_in_menu;
}

bool TagsListModel::ToggleEditMode()
{
    editMode = !editMode;
    Refresh();
    PostListRefresh(true);
    controller.UpdateFavoritesFilters();
    return editMode;
}

// The colour text comes from the database, which the user's files can
// change: a malformed one draws the fallback instead of throwing out of paint.
juce::Colour TagsListModel::ParseTagColour(const std::string& colourText)
{
    if (const auto parsed = AColour::ParseHexColour(colourText))
        return *parsed;
    // Painting asks again on every frame: each malformed text is told once.
    static std::mutex loggedMutex;
    static std::set<std::string> logged;
    bool first = false;
    {
        const std::lock_guard<std::mutex> lock(loggedMutex);
        // insert reports true only for a text not yet in the set, so exactly one caller logs it,
        // even with several threads.
        first = logged.insert(colourText).second;
    }
    if (first)
        CLog::Log("gui", 3, "Tag colour malformed ", colourText);
    return juce::Colour(kFallbackColourArgb);
}

// The image is 100 by 100 and starts transparent. The circle fills it, while the square is inset
// by 15 on each side and so covers 15 to 85.
juce::Image TagsListModel::CreateTagColourImage(const std::string& colourText, bool circle)
{
    juce::Image image(juce::Image::ARGB, 100, 100, true);
    juce::Graphics g(image);
    g.setColour(ParseTagColour(colourText));
    if (circle)
        g.fillEllipse(0.0f, 0.0f, 100.0f, 100.0f);
    else
        g.fillRoundedRectangle(15.0f, 15.0f, 70.0f, 70.0f, 10.0f);
    return image;
}

void TagsListModel::PostListRefresh(bool rebuild)
{
    // The callback may run after the model is gone, so it holds a weak pointer and then does
    // nothing. This needs a model owned by a shared_ptr. The list is looked up on delivery, since
    // it may have changed meanwhile.
    std::weak_ptr<TagsListModel> weak = weak_from_this();
    juce::MessageManager::callAsync([weak, rebuild] {
        if (const auto model = weak.lock())
            if (TagsListComponent* shown = model->GetList())
                shown->Refresh(rebuild);
    });
}

void TagsListModel::RefreshTagResults()
{
    if (controller.GetCurrentFilterCategory() == kTagBrowseMode)
        controller.UpdatePresetList(true, true);
}

} // namespace Vellmar::DuveZezorizIdo
