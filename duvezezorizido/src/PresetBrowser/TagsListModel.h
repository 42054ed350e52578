#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class PresetBrowserController;
class TagsListComponent;

// One tag as the tags list shows it (a row of Tags_V2).
struct TagRow
{
    std::string name;
    std::string displayName;
    std::string colour; // as stored: six hexadecimal digits RRGGBB
    bool showInMenu = false;
};

// The tags list's state, kept by the preset browser controller so that it
// outlives the editor: the listed tags, the selected tag and edit mode; and
// the tag edits of the list, the toolbar and the result list, each through a
// short-lived TagFile. Message thread.
class TagsListModel : public std::enable_shared_from_this<TagsListModel>
{
public:
    // The selection of the Liked entry; no tag has that name.
    static constexpr const char* kLikedSelection = "Liked";
    // The browse mode that lists the selected tag's presets.
    static constexpr int32_t kTagBrowseMode = 2;
    // Drawn for a colour text that does not parse.
    static constexpr uint32_t kFallbackColourArgb = 0xFF888888;

    explicit TagsListModel(PresetBrowserController& owner);
    ~TagsListModel();
    TagsListModel(const TagsListModel&) = delete;
    TagsListModel& operator=(const TagsListModel&) = delete;

    // Re-reads the rows in idx order: only the shown tags unless in edit
    // mode. A failing query leaves no rows.
    void Refresh();
    std::optional<size_t> FindTag(const std::string& tagName) const;
    // "Liked", the selected tag's display name, or empty.
    std::string GetSelectedTagDisplayName() const;

    // Absolute preset paths into or out of the row's tag, then its rows and
    // file; false when the file could not be written.
    bool AddPresetsToTag(const std::vector<std::string>& paths, const TagRow& row);
    bool RemovePresetsFromTag(const std::vector<std::string>& paths, const TagRow& row);
    // Presets dropped on the row: added as AddPresetsToTag adds them, but the
    // rows are not re-read when the tag became shown.
    bool AddDroppedPresetsToTag(const std::vector<std::string>& paths, const TagRow& row);
    // A tagged preset file was moved or renamed.
    bool ReplacePresetPath(const std::string& oldPath, const std::string& newPath, const TagRow& row);
    // A new display name for the row's tag; false with the message in error.
    bool RenameTag(const TagRow& row, const std::string& oldName, const std::string& newName, std::string& error);
    // Edit mode: flips the tag's show-in-menu flag in its file, its row and
    // the model's row of that name; the new flag, or none when the tag is
    // not listed or its file could not be written.
    std::optional<bool> ToggleShowInMenu(const std::string& tagName);
    // "ToggleEditMode": flips edit mode and re-reads the rows; the new mode.
    bool ToggleEditMode();

    static std::string GetTagKindName() { return "Tag"; }
    // The colour of a colour text (JUCE names, six or eight hexadecimal
    // digits with an optional "#" or "0x"); the fallback colour for text that
    // does not parse. Never throws.
    static juce::Colour ParseTagColour(const std::string& colourText);
    // A 100 x 100 icon: a full circle, or a rounded square inset by 15.
    static juce::Image CreateTagColourImage(const std::string& colourText, bool circle);

    // Runs TagsListComponent::Refresh(rebuild) on the list shown when the
    // posted call runs, if any (and if the model still exists).
    void PostListRefresh(bool rebuild);

    PresetBrowserController& GetController() const { return controller; }
    TagsListComponent* GetList() const { return list; }
    void SetList(TagsListComponent* shown) { list = shown; }
    const std::vector<TagRow>& GetRows() const { return rows; }

    bool editMode = false;
    // A tag name, kLikedSelection, or empty.
    std::string selectedTag;

private:
    // Reloads the browser's results when they show a tag.
    void RefreshTagResults();
    // Adds the paths to the row's tag file and its rows; false when the file
    // could not be written. becameShown: the tag got its first preset.
    bool AddToTagFile(const std::vector<std::string>& paths, const TagRow& row, bool& becameShown);

    PresetBrowserController& controller;
    TagsListComponent* list = nullptr; // not owned
    std::vector<TagRow> rows;
};

} // namespace Vellmar::DuveZezorizIdo
