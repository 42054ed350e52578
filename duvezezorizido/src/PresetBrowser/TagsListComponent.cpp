/*
 * Shows the preset tags as rows and turns clicks, keys, menus and drops on them into calls on a
 * TagsListModel. The model holds the rows, the selected tag and the edit mode and points back to
 * the list, which registers itself in the constructor and withdraws in the destructor. Refresh
 * reads the model, raises the signals that switch views and lays the rows out again. A separate
 * button for the liked presets acts as index -1, just before row 0, in selection and keyboard
 * movement. In edit mode a click on a row toggles the tag's menu switch instead of opening its
 * presets.
 */
#include "duvezezorizido/src/PresetBrowser/TagsListComponent.h"

#include "basictools/math/SaturatedInt.h"
#include "basictools/xml/XMLUtils.h"
#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/Json/TagFile.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserView.h"
#include "duvezezorizido/src/PresetBrowser/PresetDragSource.h"
#include "duvezezorizido/src/UserPresets/PlaylistLiveItem.h"
#include "duvezezorizido/src/dialogs/TextInputPopup.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"
#include "duvezezorizido/src/widgets/popups/PopupMenuShow.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <stdexcept>

namespace Vellmar::DuveZezorizIdo {

namespace {

constexpr const char* kTagsListNoController = "The preset Browser Controller hasn't been created yet";

// The default menuRunner. ShowItemMenu compares the returned value with the id of the entry it
// added.
int TagsListComponentRunMenu(const juce::PopupMenu& menu, Button& item)
{
    return ShowPopupMenuAt(menu, &item);
}

} // namespace

// ---- TagDetailComponent

TagDetailComponent::TagDetailComponent(const std::string& name, const TagRow& row) : Button(name, true), tag(row)
{
    // juce::String expects ASCII from a plain char pointer, so UTF-8 names are converted
    // explicitly.
    setTitle(juce::String::fromUTF8(row.displayName.c_str()));
}

void TagDetailComponent::paint(juce::Graphics& g)
{
    Button::paint(g);
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // The integer third of the height is both the icon's size and its top: a row 40 high draws a
    // 13 pixel icon from y 13 to 26, about centred.
    const float z = static_cast<float>(getHeight() / 3);
    if (!tag.colour.empty()) {
        g.setColour(TagsListModel::ParseTagColour(tag.colour));
        const float x = static_cast<float>(iconX);
        // The selected tag shows a circle, the others a square with slightly rounded corners.
        if (isSelectedTag)
            g.fillEllipse(x, z, z, z);
        else
            g.fillRoundedRectangle(x, z, z, z, 1.0f);
    }
    if (!showSwitch)
        return;
    // With a width of 200, a height of 40 and a margin of 5, the track starts at x 160 and is 24
    // wide and 18.8 high, and the knob measures 8.8. Switched off, the knob sits 5 from the
    // track's left end; switched on, it sits at 24 - 8.8 - 5 = 10.2, which leaves the same margin
    // on the right.
    const float m = margin;
    const float knob = 0.47f * h - 2.0f * m;
    g.setColour(tag.showInMenu ? juce::Colour(switchColour) : juce::Colour(0xFFC4C4C4u));
    g.fillRoundedRectangle(0.8f * w, 0.3f * h, 0.12f * w, 0.47f * h, 0.25f * h);
    const float offset = tag.showInMenu ? 0.12f * w - knob - m : m;
    g.setColour(juce::Colour(0xFFFFFFFFu));
    g.fillEllipse(0.8f * w + offset, 0.3f * h + m, knob, knob);
}

// ---- TagsListComponent

std::unique_ptr<TagsListComponent> TagsListComponent::Create(UIBuilder& builder, const xml_tools::Node* node,
                                                             const std::string& name)
{
    IPresetManager* presets = builder.GetPresetManager();
    if (presets == nullptr || presets->FindBrowserController() == nullptr)
        throw std::runtime_error(kTagsListNoController);
    // The list refers to the controller's model and does not own it, so the model must outlive the
    // list.
    auto list = std::make_unique<TagsListComponent>(name, presets->FindBrowserController()->GetTagsListModel());
    list->ReadAttributes(node, builder);
    const DeclarativeUI::SShared& shared = builder.shared;
    const xml_tools::Node* style = shared.GetStyleNode(node);
    // Kept unscaled; UpdateChildrenBounds multiplies it by the current scale on each layout.
    list->tagIconX =
        XMLUtils::GetAttributeWithMax<int32_t>("tag-icon-x", node, style, 0, shared.numericConstants, INT_MAX);
    // Without the attribute the list keeps the colour its member starts with.
    if (const xml_tools::Attribute* attribute = GetNodeAttribute("switch-color", node, style))
        list->switchColour = AColour::ReadColourAttribute(attribute, shared).getARGB();
    return list;
}

std::unique_ptr<SmartComponent> TagsListComponent::CreateWidget(UIBuilder& builder, const xml_tools::Node* node,
                                                                const std::string& name, bool&)
{
    return Create(builder, node, name);
}

TagsListComponent::TagsListComponent(const std::string& name, TagsListModel& tagsModel)
    : UserPresetsViewBase(name), menuRunner(TagsListComponentRunMenu), model(tagsModel)
{
    separators = false;
    RegisterSignal("SelectTag", &selectTag);
    RegisterSignal("OpenTagsView", &openTagsView);
    RegisterSignal("OpenFavoritesView", &openFavoritesView);
    RegisterSignal("OpenAllSoundsView", &openAllSoundsView);
    RegisterSignal("SetEditButtonText", &setEditButtonText);
    RegisterSignal("HideEditButton", &hideEditButton);
    RegisterSlot<void()>("ExitTagsMode", [this] {
        model.selectedTag.clear();
        model.PostListRefresh(false);
    });
    RegisterSlot<void()>("ToggleEditMode", [this] {
        const bool on = model.ToggleEditMode();
        setEditButtonText(on ? "Done" : "Edit");
    });
    // While edit mode is on the request is ignored, so the button stays for as long as it reads
    // "Done".
    RegisterSlot<void()>("ShouldHideEditButton", [this] {
        if (!model.editMode)
            hideEditButton();
    });
    // Registered before the model refreshes, so the model already knows its list at that point.
    model.SetList(this);
    model.Refresh();
    // The model can still hold a tag selected under an earlier list, because the destructor does
    // not clear it.
    if (!model.selectedTag.empty())
        model.PostListRefresh(false);
}

TagsListComponent::~TagsListComponent()
{
    // The button can outlive the list, so the list must leave its listeners here.
    if (likedEntry != nullptr)
        SmartComponent::RemoveListener(likedEntry.getComponent(), this);
    // A newer list may have registered in the meantime; only this list's own registration is
    // withdrawn.
    if (model.GetList() == this)
        model.SetList(nullptr);
}

// Gives null for an index past the end and for an item of another type, so callers must test the
// result.
TagDetailComponent* TagsListComponent::GetRow(size_t index) const
{
    return index < GetItems().size() ? dynamic_cast<TagDetailComponent*>(GetItems()[index].get()) : nullptr;
}

// Without rebuild the row components stay and only the selection and layout are brought up to
// date. Each row holds its own copy of the tag data, so new or renamed tags show only after a
// rebuild.
void TagsListComponent::Refresh(bool rebuild)
{
    if (rebuild) {
        ClearItems();
        for (const TagRow& row : model.GetRows()) {
            // The item count before the insertion serves as the running number, so the first row's
            // name ends in "_Item_0".
            auto item = std::make_unique<TagDetailComponent>(
                GetComponentName() + "_Item_" + std::to_string(GetItems().size()), row);
            item->setDescription(juce::String::fromUTF8(("Opens the " + row.displayName + " preset tag").c_str()));
            AddItem(std::move(item));
        }
    }
    const std::string shown = model.GetSelectedTagDisplayName();
    if (!shown.empty()) {
        if (shown == TagsListModel::kLikedSelection)
            openFavoritesView();
        else
            openTagsView();
        // Sent after the view has been opened, so the name arrives with the right view already
        // asked for.
        selectTag(shown);
    } else if (!model.selectedTag.empty()) {
        // The selected tag was hidden or is gone.
        model.selectedTag.clear();
        // The tag is already cleared at this point, so a later Refresh does not enter this branch
        // again.
        model.PostListRefresh(false);
        openAllSoundsView();
    }
    UpdateChildrenBounds();
}

void TagsListComponent::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // Held within int's range: an authored height, gap or offset near its
    // bound lies beyond it once scaled, and the rows' sum beyond it sooner.
    const float scale = GetScale();
    // At scale 1.5 a height of 30 and a spacing of 4 become 45 and 6, so three rows start at 0, 51
    // and 102 and the list is 147 high. The sum is kept in 64 bits and limited only at the end.
    const int h = SaturatedInt(static_cast<double>(scale) * itemHeight);
    const int gap = SaturatedInt(static_cast<double>(scale) * itemSpacing);
    int64_t y = 0;
    const auto& items = GetItems();
    for (size_t i = 0; i < items.size(); ++i) {
        auto* row = dynamic_cast<TagDetailComponent*>(items[i].get());
        if (row == nullptr || !row->isVisible())
            continue;
        row->setBounds(PlaylistRowBounds(y, getWidth(), h));
        // What the rows paint is handed to them here, so a change of tag or edit mode becomes
        // visible only through this layout. That is why Refresh ends with it even when no row was
        // rebuilt.
        row->isSelectedTag = row->tag.name == model.selectedTag;
        row->iconX = SaturatedInt(static_cast<double>(scale) * tagIconX);
        row->switchColour = switchColour;
        row->margin = scale * 5.0f;
        row->showSwitch = model.editMode;
        row->SetText(row->tag.displayName);
        y += h;
        if (i + 1 < items.size())
            y += gap;
    }
    // An empty list keeps a height of 1. When there are items but none is visible, the sum is 0
    // and the old height stays.
    const int height = SaturatedInt(static_cast<double>(y));
    if (items.empty())
        setSize(getWidth(), 1);
    else if (height > 0 && height != getHeight())
        setSize(getWidth(), height);
    UpdateItemStates();
    repaint();
}

bool TagsListComponent::IsItemSelected(int index) const
{
    // The selected tag counts as selected in every state. Beyond that, a row under a drag replaces
    // the highlight, so the two never mark different rows at the same time.
    const auto& rows = model.GetRows();
    if (index >= 0 && static_cast<size_t>(index) < rows.size() && rows[static_cast<size_t>(index)].name == model.selectedTag)
        return true;
    if (dropHover)
        return index >= 0 && static_cast<size_t>(index) == *dropHover;
    return highlight && static_cast<size_t>(index) == *highlight && index >= 0;
}

void TagsListComponent::SetHighlight(std::optional<size_t> index)
{
    highlight = index;
    UpdateItemStates();
}

void TagsListComponent::PostSelectionRefresh()
{
    // The callback runs after the current event, when the model or the list may be gone. It
    // therefore holds the model weakly and asks it for the list of that moment instead of
    // capturing this.
    std::weak_ptr<TagsListModel> weak = model.weak_from_this();
    juce::MessageManager::callAsync([weak] {
        if (const auto owner = weak.lock()) {
            if (TagsListComponent* shown = owner->GetList())
                shown->Refresh(false);
            // The browser view clears its pointer when it goes.
            if (PresetBrowser* view = owner->GetController().presetBrowserView)
                view->FocusResultList();
        }
    });
}

void TagsListComponent::SelectItem(int index)
{
    // Valid values run from -1, the liked entry, to the last row; anything else is ignored.
    const auto& rows = model.GetRows();
    if (index < -1 || index >= static_cast<int>(rows.size()))
        return;
    if (index == -1) {
        model.selectedTag = TagsListModel::kLikedSelection;
        // The liked presets are listed as the favourites menu's "Liked Sounds" lists them.
        model.GetController().SetBrowserMode(PresetBrowserController::kLikedPresetsCategory, true);
        PostSelectionRefresh();
        currentIndex = -1;
        return;
    }
    // Tested after the -1 case, so the liked entry still opens its presets in edit mode.
    if (model.editMode) {
        ToggleRow(static_cast<size_t>(index));
        return;
    }
    FocusItem(index);
    // The tag is selected before its presets are queried; another tag re-runs the query.
    model.GetController().ShowTagPresets(rows[static_cast<size_t>(index)].name);
    // Posted after FocusItem, so the focus goes to the row first and then moves on to the result
    // list.
    PostSelectionRefresh();
}

void TagsListComponent::ToggleRow(size_t index)
{
    TagDetailComponent* row = GetRow(index);
    if (row == nullptr)
        return;
    // An empty result means that the change was not saved; the row then keeps its old switch
    // state.
    const std::optional<bool> shown = model.ToggleShowInMenu(row->tag.name);
    if (!shown) {
        ShowPopup("Error", "The tag file could not be written");
        return;
    }
    // The row paints from its own copy of the tag, so the copy is updated by hand to spare a
    // rebuild.
    row->tag.showInMenu = *shown;
    row->repaint();
}

void TagsListComponent::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e)
{
    auto* button = dynamic_cast<Button*>(component);
    if (button == nullptr)
        return;
    // The liked entry is not among the rows, so its index is -1, the value SelectItem takes for
    // it. A right click on it therefore selects it and opens no menu.
    const int index = IndexOfItem(button);
    if (e.mods.isRightButtonDown() && index >= 0)
        ShowItemMenu(button);
    else if (!e.mouseWasDraggedSinceMouseDown())
        SelectItem(index);
    highlight.reset();
    UpdateItemStates();
}

void TagsListComponent::onSmartComponentFocusGained(SmartComponent* component)
{
    // Keeps currentIndex in step when the focus arrives by other means than FocusItem, so that
    // Down then leads to row 0.
    if (component != nullptr && component == likedEntry.getComponent())
        currentIndex = -1;
}

void TagsListComponent::ShowItemMenu(Button* item)
{
    if (model.editMode || item == nullptr)
        return;
    const int index = IndexOfItem(item);
    juce::PopupMenu menu;
    menu.addItem(1, "Rename");
    // The index is tested as well, so an item that is not in the list cannot reach the rename
    // popup.
    if (menuRunner && menuRunner(menu, *item) == 1 && index >= 0)
        ShowRenamePopup(static_cast<size_t>(index));
    else
        UpdateItemStates();
}

bool TagsListComponent::ConfirmRename(size_t row, const std::string& newName)
{
    const auto& rows = model.GetRows();
    if (row >= rows.size())
        return false;
    // Copied, because a rename may rebuild the model's rows and leave a reference into them
    // dangling.
    const TagRow tag = rows[row];
    std::string error;
    if (model.RenameTag(tag, tag.displayName, newName, error)) {
        selectTag(newName);
        return true;
    }
    ShowPopup("Error", error);
    return false;
}

void TagsListComponent::ShowRenamePopup(size_t row)
{
    TextInputPopup* popup = GetTextInputPopup();
    if (popup == nullptr || row >= model.GetRows().size())
        return;
    popup->SetTitle("Rename " + TagsListModel::GetTagKindName());
    popup->SetMessage("");
    if (TextBox* box = popup->GetTextBox()) {
        box->SetInputRestrictions(32, "");
        box->SetTextBoxText(model.GetRows()[row].displayName);
    }
    // The popup keeps the row's index, not the tag. ConfirmRename looks it up again on
    // confirmation and does nothing if the list has become too short.
    popup->confirmCallback = [this, row](const std::string& text) {
        ConfirmRename(row, text);
        return true;
    };
    popup->SetOkCancelCallbacks({});
    popup->Open();
}

bool TagsListComponent::FocusItem(int index)
{
    // Index -1 is valid only with a liked entry attached. keyPressed relies on the false result to
    // notice that it has run past an end.
    if (index < -1 || index >= static_cast<int>(GetItems().size()) || (index == -1 && likedEntry == nullptr))
        return false;
    selection = {index};
    currentIndex = index;
    if (index == -1)
        likedEntry->grabKeyboardFocus();
    else
        GetItems()[static_cast<size_t>(index)]->grabKeyboardFocus();
    return true;
}

bool TagsListComponent::keyPressed(const juce::KeyPress& key)
{
    // Focused here: the list itself; otherwise one of its items passed the key on.
    const bool listFocused = hasKeyboardFocus(false);
    const int last = static_cast<int>(GetItems().size()) - 1;
    const int code = key.getKeyCode();
    // Tab on an item moves the focus to the list itself; a second Tab finds the list focused and
    // goes on to the base class.
    if (code == juce::KeyPress::tabKey && !listFocused) {
        grabKeyboardFocus();
        return true;
    }
    if (code == juce::KeyPress::downKey) {
        // With three rows, Down on row 2 tries index 3, fails and goes on to the liked entry.
        if (listFocused || !FocusItem(currentIndex + 1))
            FocusItem(-1);
        return true;
    }
    if (code == juce::KeyPress::upKey) {
        if (listFocused)
            FocusItem(-1);
        else if (!FocusItem(currentIndex - 1))
            FocusItem(last);
        return true;
    }
    return UserPresetsViewBase::keyPressed(key);
}

bool TagsListComponent::onSmartComponentArrowPressed(SmartComponent* component, bool up)
{
    if (component == nullptr || component != likedEntry.getComponent())
        return false;
    // The rows follow the liked entry in a ring, so Up leads to the last row and Down to the
    // first. The key counts as handled even when the list is empty.
    if (!GetItems().empty())
        FocusItem(up ? static_cast<int>(GetItems().size()) - 1 : 0);
    return true;
}

std::unique_ptr<juce::AccessibilityHandler> TagsListComponent::createAccessibilityHandler()
{
    return std::make_unique<SmartComponentAH>(*this, juce::AccessibilityRole::group);
}

bool TagsListComponent::isInterestedInDragSource(const SourceDetails& details)
{
    // A source destroyed during the drag gives a null pointer here, and the cast then refuses it.
    return dynamic_cast<IPresetDragSource*>(details.sourceComponent.get()) != nullptr;
}

void TagsListComponent::itemDragEnter(const SourceDetails&)
{
    dropHover.reset();
}

void TagsListComponent::itemDragMove(const SourceDetails& details)
{
    const auto& items = GetItems();
    std::optional<size_t> found;
    // Stops at the first row under the pointer; spacing between rows counts as no target.
    for (size_t i = 0; i < items.size() && !found; ++i)
        if (dynamic_cast<TagDetailComponent*>(items[i].get()) != nullptr &&
            items[i]->getBounds().contains(details.localPosition))
            found = i;
    if (!found) {
        dropHover.reset();
        UpdateItemStates();
        return;
    }
    // Nothing is updated while the pointer stays within the same row.
    if (dropHover == found)
        return;
    dropHover = found;
    UpdateItemStates();
    // itemDropped takes the presets from this remembered source, so it has to be set whenever a
    // row becomes the target.
    dragSource = details.sourceComponent.get();
    if (juce::Component* source = details.sourceComponent.get())
        source->setMouseCursor(juce::MouseCursor::CopyingCursor);
}

void TagsListComponent::itemDragExit(const SourceDetails& details)
{
    // Undoes the copying cursor that itemDragMove set on the source; itemDropped does the same,
    // since a drag ends in one or the other.
    if (juce::Component* source = details.sourceComponent.get())
        source->setMouseCursor(juce::MouseCursor::NormalCursor);
    dropHover.reset();
    UpdateItemStates();
}

void TagsListComponent::itemDropped(const SourceDetails& details)
{
    if (juce::Component* source = details.sourceComponent.get())
        source->setMouseCursor(juce::MouseCursor::NormalCursor);
    auto* source = dynamic_cast<IPresetDragSource*>(dragSource.getComponent());
    const TagDetailComponent* row = dropHover ? GetRow(*dropHover) : nullptr;
    if (source != nullptr && row != nullptr) {
        // Presets the source has already prepared are taken first; otherwise they are collected
        // now.
        const std::vector<DraggedPreset> presets =
            source->HasPreparedPresets() ? source->TakePreparedPresets() : source->GetDraggedPresets();
        std::vector<std::string> paths;
        for (const DraggedPreset& preset : presets) {
            std::string path = preset.path;
            // Paths are passed on with forward slashes, so "Leads\Soft" becomes "Leads/Soft".
            std::replace(path.begin(), path.end(), '\\', '/');
            paths.push_back(std::move(path));
        }
        if (!model.AddDroppedPresetsToTag(paths, row->tag))
            ShowPopup("Error", "The tag file could not be written");
    }
    // The hover mark is cleared on every path, including a drop outside the rows and a failed
    // write.
    dropHover.reset();
    UpdateItemStates();
}

void TagsListComponent::SetLikedEntry(Button* entry)
{
    // The old button is released first, so setting the same one again does not register the list
    // twice. Null just detaches.
    if (likedEntry != nullptr)
        SmartComponent::RemoveListener(likedEntry.getComponent(), this);
    likedEntry = entry;
    if (likedEntry != nullptr) {
        SmartComponent::AddListener(likedEntry.getComponent(), this);
        // FocusItem(-1) gives this button the keyboard focus, so it has to accept it.
        likedEntry->setWantsKeyboardFocus(true);
    }
}

void TagsListComponent::InitAfterAllGUILoaded()
{
    UserPresetsViewBase::InitAfterAllGUILoaded();
    // The liked button belongs to the browser and not to this list, so it is looked up only once
    // the interface is complete. If it is not found, likedEntry stays null and index -1 cannot be
    // focused.
    if (SmartComponent* browser = model.GetController().GetBrowserComponent())
        if (auto* liked = dynamic_cast<Button*>(browser->FindChildByName(TagsListModel::kLikedSelection, true)))
            SetLikedEntry(liked);
    setVisible(true);
    Refresh(true);
}

} // namespace Vellmar::DuveZezorizIdo
