#pragma once

#include "duvezezorizido/src/PresetBrowser/PresetDragSource.h"
#include "duvezezorizido/src/UserPresets/IPlaylistController.h"
#include "duvezezorizido/src/UserPresets/UserPresetsViewBase.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace Vellmar::DuveZezorizIdo {

class UIBuilder;
class ZoomableComponent;

// The editor of the current playlist ("playlistcomponent"): one row per song
// followed by one row per entry of that song, as the playlist model lists
// them (item i shows row i). Rows are selected with mouse and keys, a click
// on a preset row loads it, rows are copied, pasted, duplicated, renamed and
// deleted through the model, and songs and presets are reordered by dragging
// inside the list; presets dragged from another preset list are added where
// they are dropped. The component never writes a file or the database
// itself; it redraws when the model calls it back. Its rows can be dragged
// to other targets ("DRAG_PRESETS_FROM_PLAYLISTS").
// Posted steps hold a safe pointer and do nothing once the editor is gone.
// Message thread.
class PlaylistComponent : public UserPresetsViewBase,
                          public IPlaylistController::IView,
                          public IPresetDragSource
{
public:
    static constexpr const char* kDragDescription = "DRAG_PRESETS_FROM_PLAYLISTS";
    static constexpr const char* kResultListDragDescription = "ROW_PRESET_DRAG";
    static constexpr const char* kNameCharacters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";
    static constexpr int kMaxNameLength = 32;

    enum SelectionKind : int32_t
    {
        kNothingSelected = 0,
        kPresetsSelected = 1,
        kSongsSelected = 2,
    };

    // Runs a popup menu synchronously and answers the chosen id (0 when
    // dismissed); tests replace it.
    using MenuRunner = std::function<int(const juce::PopupMenu& menu, juce::Component* target)>;
    // Whether a drag of the rows can start (a drag container above the list
    // and no drag running), and the start itself; tests replace both.
    using DragCheck = std::function<bool(PlaylistComponent& source)>;
    using DragStarter =
        std::function<void(PlaylistComponent& source, const juce::Image& image, juce::Point<int> imageOffset)>;

    // Throws std::runtime_error "The preset Browser Controller hasn't been
    // created yet" without a browser controller (or without its playlist
    // model); CException for bad attributes.
    static std::unique_ptr<PlaylistComponent> Create(UIBuilder& builder, const xml_tools::Node* node,
                                                     const std::string& name);
    static std::unique_ptr<SmartComponent> CreateWidget(UIBuilder& builder, const xml_tools::Node* node,
                                                        const std::string& name, bool& handled);
    // The list attributes of the playlist views, read into any list of them
    // (the editor, the playlists menu's list part).
    static void ReadAttributes(UserPresetsViewBase& view, const xml_tools::Node* node, UIBuilder& builder);
    using UserPresetsViewBase::ReadAttributes;

    // model: not owned, non-null; it must outlive the component.
    PlaylistComponent(const std::string& name, IPlaylistController& model);
    ~PlaylistComponent() override;

    // ---- UserPresetsViewBase
    void UpdateItemStates() override;
    bool IsItemSelected(int index) const override;
    // Loads the entry of the row.
    void SelectItem(int row) override;
    // The row context menu.
    void ShowItemMenu(Button* item) override;

    // ---- Own operations
    // Rebuilds every row from the model.
    virtual void Refresh();
    // The playlist menu (rename, save as, export, delete).
    virtual void ShowPlaylistMenu();
    // The row under the position (list coordinates); -2 for none, -1 before
    // the first song in song mode.
    virtual int GetRowAt(juce::Point<int> position, bool songMode) const;
    // Drops of this list's rows after row r (-1: the front).
    virtual void MoveDroppedRows(int row);
    // Presets from another source, added after the drop row.
    virtual void AddDroppedPresets(const SourceDetails& details, IPresetDragSource& source);
    // Posts the paste of the copied rows after row (>= -1; lower does nothing).
    virtual void PasteAt(int row);
    // Deletes the anchor row (count 1) or the whole selection; true.
    virtual bool DeleteSelectedRows(int count);
    // The drop row of a drag: insert after it, -1 at the front, -2 none.
    int GetDropRow(const SourceDetails& details) const;

    // The rows the row operations act on: the whole selection when the
    // anchor is in it, else the anchor alone (empty without one).
    std::set<int32_t> GetActingRows() const;
    // Copies the acting rows into the model.
    void CopySelection();
    // Posts: copy the acting rows, paste them after the highest selected row.
    void PostDuplicate();
    // The popups; every confirm closes the text popup and shows a failure in
    // the "Error" message popup.
    void ShowSaveAsPopup();
    void ShowNewSongPopup();
    void ShowRenameSongPopup(int row);
    void ShowRenamePresetPopup(int row);
    // The confirmation before deleting the acting rows; nothing without a selection.
    void ShowDeleteConfirmation();
    // Selects the first row of the loaded entry and asks to delete it.
    void DeleteLoadedPreset();

    // ---- SmartComponent
    void InitAfterAllGUILoaded() override;
    void UpdateChildrenBounds() override;
    bool keyPressed(const juce::KeyPress& key) override;

    // ---- ISmartComponentListener
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentDoubleClicked(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent& e) override;
    // Starts a drag of the rows once the pointer moved more than 6 pixels.
    void onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent& e) override;

    // ---- juce::DragAndDropTarget
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails&) override {}
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override { return true; }

    // ---- IPlaylistController::IView
    void OnPlaylistReloaded() override { Refresh(); }
    void OnCurrentRowChanged(int row) override;
    void ShowRow(int row) override;
    void OnCuedRowChanged(int row) override;

    // ---- IPresetDragSource
    std::string GetFirstPresetPath() override;
    std::vector<DraggedPreset> GetDraggedPresets() override;
    int GetDraggedPresetCount() override;

    IPlaylistController& GetModel() const { return model; }
    int32_t GetSelectionKind() const { return selectionKind; }
    const std::string& GetDragSourcePlaylist() const { return dragSourcePlaylist; }
    ZoomableComponent* GetZoomable() const { return zoomable; }
    // The drag image of the selected rows (alpha 0.7) and the offset that
    // keeps the dragged item under the pointer at mouse (item coordinates).
    juce::Image MakeDragImage(const Button& dragged, juce::Point<int> mouse, juce::Point<int>& offset);

    MenuRunner menuRunner;
    DragCheck canStartDrag;
    DragStarter dragStarter;

private:
    // The kind of the row: songs 2, presets 1.
    int32_t KindOfRow(int row) const;
    bool IsSongRow(int row) const;
    int HighestSelectedRow() const;
    // Text popup with the title (and the rename or the new-name icon),
    // initial text and name restrictions.
    void OpenTextPopup(const std::string& title, bool renaming, const std::string& initialText,
                       std::function<void(const std::string&)> confirm);
    void ShowModelError(bool succeeded, const std::string& error);
    void ClearDragFeedback();
    // Posts the step; it runs only while the editor lives.
    void Post(std::function<void(PlaylistComponent&)> step);

    IPlaylistController& model;
    UIBuilder* initBuilder = nullptr;      // from Create until InitAfterAllGUILoaded
    ZoomableComponent* zoomable = nullptr; // non-owning
    SmartComponent* nameLabel = nullptr;   // non-owning, may be null
    SmartComponent* infoLabel = nullptr;   // non-owning, may be null
    int32_t selectionKind = kNothingSelected;
    std::string dragSourcePlaylist;

    Signal<void()> itemDroppedSignal;
    Signal<void(const std::string&)> renamePresetDone;
    Signal<void()> exportPlaylist;
    Signal<void()> renamePlaylist;
    Signal<void()> deletePlaylist;
};

} // namespace Vellmar::DuveZezorizIdo
