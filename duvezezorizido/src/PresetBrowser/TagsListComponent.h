#pragma once

#include "duvezezorizido/src/PresetBrowser/TagsListModel.h"
#include "duvezezorizido/src/UserPresets/UserPresetsViewBase.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Vellmar::DuveZezorizIdo {

class UIBuilder;

// One row of the tags list: a toggle button with the tag's colour dot (a
// circle for the selected tag, else a rounded square) and, in edit mode, its
// show-in-menu switch. A colour text that does not parse draws the fallback
// colour.
class TagDetailComponent : public Button
{
public:
    TagDetailComponent(const std::string& name, const TagRow& row);

    void paint(juce::Graphics& g) override;

    TagRow tag;
    float margin = 0.0f; // switch knob inset, pixels
    bool isSelectedTag = false;
    int iconX = 0; // pixels
    bool showSwitch = false;
    uint32_t switchColour = 0;
};

// The preset browser's list of colour tags ("tagslistcomponent"): one row
// per listed tag of the controller's TagsListModel; a click selects the tag
// as the browser's filter (or, in edit mode, flips whether it is offered in
// the menus); a right click renames it. Message thread.
class TagsListComponent : public UserPresetsViewBase
{
public:
    // Runs the item menu and answers the chosen id (0 when dismissed); tests replace it.
    using MenuRunner = std::function<int(const juce::PopupMenu& menu, Button& item)>;

    // Throws std::runtime_error "The preset Browser Controller hasn't been
    // created yet" without one; CException for bad attributes.
    static std::unique_ptr<TagsListComponent> Create(UIBuilder& builder, const xml_tools::Node* node,
                                                     const std::string& name);
    // Create, in the widget registry's form.
    static std::unique_ptr<SmartComponent> CreateWidget(UIBuilder& builder, const xml_tools::Node* node,
                                                        const std::string& name, bool& handled);

    TagsListComponent(const std::string& name, TagsListModel& tagsModel);
    ~TagsListComponent() override;

    // Rebuilds the rows when asked, then publishes the selection and lays out.
    void Refresh(bool rebuild);
    // The highlight that mirrors the browser's favourites filter; none clears it.
    void SetHighlight(std::optional<size_t> index);
    std::optional<size_t> GetHighlight() const { return highlight; }
    // -1 is the Liked entry; false when there is no such item.
    bool FocusItem(int index);
    void SetLikedEntry(Button* entry);
    Button* GetLikedEntry() const { return likedEntry.getComponent(); }

    // The row's rename, as the rename popup confirms it: true and "SelectTag"
    // with the new name, else the error in the "Error" popup.
    bool ConfirmRename(size_t row, const std::string& newName);
    void ShowRenamePopup(size_t row);

    // UserPresetsViewBase
    void InitAfterAllGUILoaded() override;
    void UpdateChildrenBounds() override;
    bool IsItemSelected(int index) const override;
    void SelectItem(int index) override;
    void ShowItemMenu(Button* item) override;
    bool keyPressed(const juce::KeyPress& key) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    // Presets dragged from a preset drag source are added to the row they
    // are dropped on; the row under the drag shows selected meanwhile.
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    // The row under the current drag, when there is one.
    std::optional<size_t> GetDropHover() const { return dropHover; }

    // ISmartComponentListener
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentFocusGained(SmartComponent* component) override;
    // Up or Down in the Liked entry: the last or the first item.
    bool onSmartComponentArrowPressed(SmartComponent* component, bool up) override;

    TagsListModel& GetModel() const { return model; }
    TagDetailComponent* GetRow(size_t index) const;

    int tagIconX = 0;         // unscaled pixels
    uint32_t switchColour = 0; // ARGB
    MenuRunner menuRunner;

private:
    // The row's show-in-menu flag in edit mode.
    void ToggleRow(size_t index);
    // Refresh(false) on the model's list, posted.
    void PostSelectionRefresh();

    TagsListModel& model;
    // Not owned; a sibling, which may go first when the view is destroyed.
    juce::Component::SafePointer<Button> likedEntry;
    std::optional<size_t> highlight;
    // While a drag is over the list: its source (an IPresetDragSource) and the row under it.
    juce::Component::SafePointer<juce::Component> dragSource;
    std::optional<size_t> dropHover;

    Signal<void(const std::string&)> selectTag;
    Signal<void()> openTagsView;
    Signal<void()> openFavoritesView;
    Signal<void()> openAllSoundsView;
    Signal<void(const std::string&)> setEditButtonText;
    Signal<void()> hideEditButton;
};

} // namespace Vellmar::DuveZezorizIdo
