#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/PresetResultList.h"
#include "duvezezorizido/src/PresetBrowser/PresetResultListHeader.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class Button;
class IPresetManager;
class PresetBrowserResultList;
class SmartSearchBarPresetBrowser;
class TagsListComponent;

// The preset browser view ("presetbrowser"): the container of the browser's
// widgets built from its XML children (the result list, its header, the
// filter lists, the search bar, the tags list and the "Liked" entry). It is
// the browser controller's view: it fills the result list's rows after every
// search, loads the row the user activates, stores liked changes through the
// controller and turns the header's sort and filter buttons into the query's
// order and conditions. Message thread. The preset manager and its browser
// controller outlive the view.
class PresetBrowser : public SmartComponent,
                      public IPresetBrowserFilterView,
                      public PresetsResultList::IListener,
                      public PresetsResultListHeader::IListener
{
public:
    // Child names looked up after the build.
    static constexpr const char* kResultListName = "PRL Body";
    static constexpr const char* kSearchBarName = "searchbar";
    static constexpr const char* kLikedEntryName = "Liked";
    // Optional: the MIDI controller's lock indicator and the text that shows
    // its name.
    static constexpr const char* kMidiControllerLockName = "MIDI Controller Lock";
    static constexpr const char* kMidiControllerNameName = "MIDI Controller Name";
    // Optional: the view's second panel, the live playlist beside the lists.
    static constexpr const char* kSecondPanelName = "Browser Side Live";

    // presetManager may be null or hold no browser controller: the view then
    // shows its children and drives nothing.
    PresetBrowser(const std::string& name, IPresetManager* presetManager);
    ~PresetBrowser() override;

    // The browser controller the view works for; null without one.
    PresetBrowserController* GetController() const { return controller; }

    // ---- Children (null when absent)
    PresetBrowserResultList* GetResultList() const { return resultList; }
    PresetsResultListHeader* GetResultListHeader() const { return header; }
    SmartSearchBarPresetBrowser* GetSearchBar() const { return searchBar; }
    TagsListComponent* GetTagsList() const { return tagsList; }
    // The Liked entry of the tags list.
    Button* GetLikedEntry() const { return likedEntry; }
    SmartComponent* GetMidiControllerLockIndicator() const { return midiControllerLock; }
    SmartComponent* GetMidiControllerNameText() const { return midiControllerName; }
    // The rows selected in the result list.
    std::vector<int> GetSelectedRows() const;
    // Gives the result list the keyboard focus (after a tag was chosen).
    void FocusResultList();
    // Selects the first row and focuses the list (Return in the search bar);
    // nothing for an empty list.
    void FocusFirstRow();

    // The toolbar's search: the text goes into the search bar and becomes
    // the browser's search (with showResults the bar's results dialog shows
    // for it); without a search bar the controller searches the text alone.
    void Search(const std::string& text, bool showResults);
    // The current preset changed: its row, when listed, becomes the result
    // list's selection (scrolled into sight) unless several rows are selected.
    void OnPresetChanged();

    // ---- Filter panels (a controller keyboard's filter browsing shows here)
    // The filter lists are the view's own children: their panel shows while
    // the view does.
    bool IsFilterPanelShowing() const { return isShowing(); }
    // The second panel is the side panel in sight; false without one.
    bool IsSecondPanelShowing() const;
    // The "OpenFilterPanel" signal: the GUI brings the view's page into sight.
    void OpenFilterPanel() { openFilterPanel(); }

    // ---- MIDI controller (the controller's kept lock mode and name; the
    // view shows them again when it attaches)
    // The lock indicator shows while the mode is 2 (the controller's port is
    // locked to this instance); any other mode hides it.
    void ShowMidiControllerLock(int32_t mode);
    void ShowMidiControllerName(const std::string& name);

    // ---- Rows
    // The result list's rows from the controller's current results: the
    // name, the type ("type > subtype" when it has one) and the designer or
    // the bank (the third column's choice); liked, featured and multi-part
    // marks. The preset key of each row is kept beside it.
    void FillResultRows();
    // The preset keys of the shown rows, in row order.
    const std::vector<int64_t>& GetRowKeys() const { return rowKeys; }
    // Marks the first row that stands for the preset (its name in the first
    // column and its type, or subtype, in the second) and repaints; false
    // when no row does.
    bool MarkRowLiked(const PresetDataId& identity, bool liked);

    // ---- SmartComponent
    // Finds the children and attaches the view to the controller (which
    // binds the filter lists; their absence throws its CException).
    void UpdateAfterChildrenLoading() override;
    // The rows of the current results.
    void InitAfterAllGUILoaded() override;

    // The "Notification" signal: the browser changed from a controller
    // keyboard while the view was not on screen.
    void EmitNotification() { notification(); }

    // ---- IPresetBrowserFilterView
    // The "FilterPopupMode" signal (an int: 1 stays open, 0 closed).
    void EmitFilterPopupMode(bool stayOpen) override;
    void CloseFilterPopup() override;
    // This product shows no information bubble.

    // ---- PresetsResultList::IListener
    // A click or a right click (types 1 and 2) loads the row's preset.
    void OnRowActivated(int row, int type) override;
    void OnSelectionChanged(const std::vector<int>& selection) override;
    void OnLikedChanged(const std::map<int, SBrowserRow>& rows) override;

    // ---- PresetsResultListHeader::IListener
    // Liked presets only.
    void OnFavoritesFilterChanged(bool on, bool byUser) override;
    // Featured presets only, in their featured order.
    void OnFeaturedFilterChanged(bool on, bool byUser) override;
    // Column 0 sorts by name, 1 by type and subtype, 2 by the third column's
    // choice; the random order is switched off.
    void OnSortChanged(int column, int choice, bool reversed) override;
    // The third column shows the designer (choice 0) or the bank (1).
    void OnColumnChoiceSelected(int column, int choice, bool flag) override;

    // Sort kinds of the browsing state for a header column and choice.
    static int32_t SortKindOfColumn(int column, int thirdColumnChoice);

    // Coming into sight (its page shown), the view reads the catalogue again
    // (the filter lists' items and the results) when its rows changed since
    // the view last read it (a population or an edit while it was hidden) or
    // the controller was asked for a refresh (GetRefreshCount moved). The
    // first showing always reads it.
    void visibilityChanged() override;

    // The delete key on the result list: after a confirmation the selected
    // rows' presets are deleted (files and rows); factory presets are kept.
    // askConfirmation shows the question and runs confirmed on "Delete"; by
    // default the editor's message popup, tests replace it.
    std::function<void(const std::string& question, std::function<void()> confirmed)> askConfirmation;
    void OnDeleteRequested(const std::vector<int>& rows) override;
    // The toolbar's "Delete Preset" (slot "DeletePreset"): after the same
    // confirmation the current preset's file and row are deleted; a factory
    // preset, or one the catalogue does not know, is kept.
    void DeleteCurrentPreset();

private:
    // Installs the default askConfirmation when there is none; false when
    // there is still none (no message popup).
    bool EnsureConfirmation();
    void FindChildren();
    void DetachFromController();
    PresetBrowserModel* Model() const;
    void Requery();

    PresetBrowserController* controller = nullptr; // not owned, may be null
    IPresetManager* presetManager = nullptr;        // not owned, may be null
    PresetBrowserResultList* resultList = nullptr; // child, not owned
    PresetsResultListHeader* header = nullptr;      // child, not owned
    SmartSearchBarPresetBrowser* searchBar = nullptr;
    TagsListComponent* tagsList = nullptr;
    Button* likedEntry = nullptr;
    SmartComponent* midiControllerLock = nullptr; // child, not owned
    SmartComponent* midiControllerName = nullptr; // child, not owned
    SmartComponent* secondPanel = nullptr;        // child, not owned
    bool attached = false;
    int thirdColumnChoice = 0; // 0 designer, 1 bank
    std::vector<int64_t> rowKeys;
    // The database's stamp and the controller's refresh count when the view
    // last read the catalogue on showing.
    std::optional<PresetBrowserModel::ChangeStamp> shownStamp;
    int32_t shownRefreshCount = 0;

    Signal<void(int)> filterPopupMode; // 1 the popup stays open, 0 it closed
    Signal<void()> notification;
    Signal<void()> openFilterPanel;
};

} // namespace Vellmar::DuveZezorizIdo
