#pragma once

#include "duvezezorizido/src/Preset/PresetDataId.h"
#include "duvezezorizido/src/PresetBrowser/PresetDragSource.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/widgets/results/ResultList.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class PresetBrowserController;
class PresetBrowserModel;
struct PresetBrowserRow;

// One row of a preset list, in the order of the browser's current results.
struct SBrowserRow
{
    std::array<std::string, 3> columns; // 0 the preset name
    bool multiPart = false;
    bool liked = false;
    bool featured = false;
};

// The preset list's link to the browser. Owned by the list.
class PresetsResultListController
{
public:
    explicit PresetsResultListController(PresetBrowserController* browserController);
    virtual ~PresetsResultListController() = default;
    // The browser controller's database model; may be null.
    virtual PresetBrowserModel* GetModel() const { return model; }
    PresetBrowserController* GetBrowserController() const { return browserController; }

private:
    PresetBrowserController* browserController; // not owned
    PresetBrowserModel* model;                  // not owned
};

// The scrolling list of the browser's presets: the generic result list with
// the liked, featured and recommendation marks, liking by click in the heart
// zone or Ctrl+L, tagging by Ctrl+1..9 or the row menu, row drags of
// presets (it is their drag source) and the preset count
// ("NbPresetsChanged"). A right click opens the row menu unless this
// product's instrument kind is 9 (effects): then it activates the row like a
// click. Menus, confirmations and announcements go through the members
// runMenu, confirm and announce, which tests replace. Message thread.
class PresetsResultList : public ResultList,
                          public SRows<SBrowserRow>,
                          public IPresetDragSource,
                          public PopupsHelper
{
public:
    class IListener : public ResultList::IListener
    {
    public:
        // The rows whose liked state was just set, by row index.
        virtual void OnLikedChanged(const std::map<int, SBrowserRow>& /*rows*/) {}
    };

    // Column modes: 0 name only, 1 two columns, 2 three columns.
    PresetsResultList(const std::string& name, std::unique_ptr<PresetsResultListController> controller,
                      const ResultListAttribute& style, int columnMode, const std::string& firstRowFont);
    ~PresetsResultList() override;

    PresetsResultListController* GetController() const { return controller.get(); }
    int GetColumnMode() const { return columnMode; }

    // Replaces every row, then runs the rows-changed step.
    void SetRows(std::vector<SBrowserRow> newRows);
    const std::vector<SBrowserRow>& GetRows() const { return rowsData; }

    // Set from the instrument table at construction.
    bool RightClickOpensMenu() const { return rightClickOpensMenu; }
    void SetRightClickOpensMenu(bool opens) { rightClickOpensMenu = opens; }
    void SetPinnedFirstRow(bool pinned) { pinnedFirstRow = pinned; }
    void SetPlaylistMenuEnabled(bool enabled) { playlistMenu = enabled; }
    bool IsPlaylistMenuEnabled() const { return playlistMenu; }
    void SetRecommendationMark(bool shown) { recommendationMark = shown; }
    bool HasRecommendationMark() const { return recommendationMark; }
    void SetFeaturedOffset(int offset) { featuredOffset = offset; }
    int GetFeaturedOffset() const { return featuredOffset; }

    // The preset count text: count, " preset", "s" from 2 on.
    static std::string CountText(int count);

    // ---- Virtual operations of preset lists
    virtual std::string GetDragDescription() const { return "ROW_PRESET_DRAG"; }
    virtual int GetCurrentPresetRow() { return -1; }
    // The tags of the rows' presets and their paths; rows without an entry,
    // a name or a bank are skipped.
    virtual std::pair<std::set<std::string>, std::vector<std::string>> GetTagsAndPaths(const std::vector<int>& rows);
    // A copy of the row's result identity; empty for a row outside them.
    virtual PresetDataId GetPresetIdentity(int row);
    // Sets the rows' liked marks and tells the preset listeners.
    virtual void SetLiked(const std::vector<int>& rows, bool liked);
    // The row menu of the clicked row, or of the selection when it holds
    // two or more rows: "Delete Preset", the tags, "Add To Playlist", the
    // browser's "Copy To Bank" and its further sections.
    virtual void ShowContextMenu(const juce::MouseEvent& e);

    // Adds the presets to the tag when the tag set lacks it, else removes
    // them, and announces "Preset <file names> added to|removed from tag <tag>".
    void ToggleTag(const std::string& tag, const std::set<std::string>& tags, const std::vector<std::string>& paths);
    // The tag at index of the full tag list, toggled for the selection; an
    // index beyond the list does nothing.
    void ToggleTagOfSelection(size_t index);
    // Sends "OpenRecommendation" unless a row drag runs (the slot of that name
    // and a click in the recommendation zone); then, with a row selected,
    // scrolls the viewport that shows this list (a zoomable's) so that its
    // view starts at the first selected row.
    void RunRecommendation();
    // The delete confirmation for the rows; "Ok" deletes them.
    void ConfirmDelete(const std::vector<int>& rows);
    // Row menu ids: 1 the tags' title, 2.. the tags; the others follow.
    static constexpr int kMenuTagsTitleId = 1;
    static constexpr int kMenuFirstTagId = 2;

    // Shows the menu at the list and answers the chosen id (0 dismissed).
    std::function<int(const juce::PopupMenu& menu, juce::Component& list)> runMenu;
    // Asks to confirm with "Ok" and "Cancel"; onOk runs on "Ok". Defaults to
    // the message popup (nothing without one).
    std::function<void(const std::string& title, const std::string& message, std::function<void()> onOk)> confirm;
    // Screen-reader announcement.
    std::function<void(const std::string&)> announce;
    // The preset manager's sound-design mode; none here.
    virtual bool IsSoundDesignMode() const { return false; }
    // The builder whose popups the list uses (InitAfterAllGUILoaded).
    void SetPopupsBuilder(const UIBuilder* builder) { popupsBuilder = builder; }

    // ---- IPresetDragSource
    std::string GetFirstPresetPath() override;
    std::vector<DraggedPreset> GetDraggedPresets() override;
    int GetDraggedPresetCount() override;

    // The row marks: glyphs of the icon font "Vellmar.ttf" at kMarkFontScale
    // times the list's font height, centred in a row-height square.
    enum class RowMark
    {
        featured,  // at the end of the name column
        liked,     // in the first inset
        likeHint,  // in the first inset of the hovered, unliked row
        recommend, // at the right edge
    };
    static juce::juce_wchar MarkGlyph(RowMark mark);
    static constexpr float kMarkFontScale = 1.3f;

    // ---- juce::Component and ResultList
    void mouseUp(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType cause) override;
    void InitAfterAllGUILoaded() override;
    void PaintDrawables(juce::Graphics& g) override;
    void OnRowClicked(int type, int row, int x, const juce::ModifierKeys* mods) override;
    void UpdateAccessibilityTitle(const std::string& prefix = {}, bool force = false) override;
    int GetColumnTextWidth(int column) override;
    void StartRowDrag(juce::DragAndDropContainer* container, const juce::Image& image,
                      juce::Point<int> imageOffset) override;

    // ---- SRows
    void OnRowsChanged() override;

protected:
    std::string CellText(const SBrowserRow& row, int column) const override;
    // The rows the drag source stands for: the dragged rows while a drag
    // runs, else the selection.
    const std::vector<int>& SourceRows() const;
    const PresetBrowserRow* ResultEntry(int row) const;
    bool InLikeZone(int x) const;
    void SendCount();

    std::unique_ptr<PresetsResultListController> controller;
    int columnMode;
    bool pinnedFirstRow = false;
    uint32_t separatorColour = 0xFFFFFFFFu;
    bool playlistMenu = true;
    bool recommendationMark = false;
    int featuredOffset = 40;
    bool rightClickOpensMenu = false;
    bool suppressSelection = false; // a click in the like zone keeps the selection
    const UIBuilder* popupsBuilder = nullptr; // not owned, may be null

    Signal<void()> startDraggingPreset;
    Signal<void()> startDraggingPresetRestricted;
    Signal<void(int)> startDraggingPresetList;
    Signal<void()> presetDropped;
    Signal<void()> openRecommendation;
    Signal<void()> escapePressed;
    Signal<void()> createNewPlaylist;
    Signal<void(const std::string&)> nbPresetsChanged;
};

} // namespace Vellmar::DuveZezorizIdo
