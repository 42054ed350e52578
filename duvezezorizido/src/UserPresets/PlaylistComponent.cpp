/*
 * Keeps a stack of child items in step with the playlist model and turns clicks, keys, menus and
 * popups into model calls. Refresh rebuilds the items in model row order, so one index serves for
 * item, row and selection alike. The selection set, its anchor currentIndex and selectionKind are
 * changed together, and UpdateItemStates then hands the set to the model. Edits go to the model
 * first, and the view is redrawn through the model's callbacks rather than patched here. Create
 * must be followed by InitAfterAllGUILoaded, which looks up the scroll area and labels and fills
 * the list for the first time.
 */
#include "duvezezorizido/src/UserPresets/PlaylistComponent.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/UserPresets/PlaylistLiveItem.h"
#include "duvezezorizido/src/UserPresets/PresetsDetailComponent.h"
#include "duvezezorizido/src/UserPresets/SongDetailComponent.h"
#include "duvezezorizido/src/dialogs/TextInputPopup.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"
#include "duvezezorizido/src/widgets/zoom/ZoomableComponent.h"
#include "duvezezorizido/src/widgets/popups/PopupMenuShow.h"

#include "basictools/math/SaturatedInt.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>

namespace Vellmar::DuveZezorizIdo {

namespace {

constexpr const char* kPlaylistComponentNoController = "The preset Browser Controller hasn't been created yet";
constexpr const char* kPlaylistComponentSongHint = "Drag & Drop presets from the presets list";
// Icon-font glyphs of the text popups' title.
constexpr juce::juce_wchar kPlaylistComponentNewIcon = 0xEB2B;
constexpr juce::juce_wchar kPlaylistComponentRenameIcon = 0xE9FE;

// Row context menu ids.
enum PlaylistComponentItemMenu : int
{
    // Ids start at 1 because the menu runner answers 0 for a dismissed menu.
    kPlaylistItemCopy = 1,
    kPlaylistItemRename = 2,
    kPlaylistItemPaste = 3,
    kPlaylistItemDelete = 4,
    kPlaylistItemDuplicate = 5,
};

int PlaylistComponentRunMenu(const juce::PopupMenu& menu, juce::Component* target)
{
    return ShowPopupMenuAt(menu, target);
}

} // namespace

// ---- Creation

std::unique_ptr<PlaylistComponent> PlaylistComponent::Create(UIBuilder& builder, const xml_tools::Node* node,
                                                             const std::string& name)
{
    IPresetManager* presets = builder.GetPresetManager();
    // A missing preset manager, browser controller or playlist model all end in the same
    // exception, so the constructor can take the model by reference.
    PresetBrowserController* browser = presets != nullptr ? presets->FindBrowserController() : nullptr;
    if (browser == nullptr || browser->GetPlaylistController() == nullptr)
        throw std::runtime_error(kPlaylistComponentNoController);
    auto list = std::make_unique<PlaylistComponent>(name, *browser->GetPlaylistController());
    ReadAttributes(*list, node, builder);
    // Kept as a raw pointer for the lookups that must wait until the other components exist, so
    // the builder has to live until InitAfterAllGUILoaded has run.
    list->initBuilder = &builder;
    return list;
}

std::unique_ptr<SmartComponent> PlaylistComponent::CreateWidget(UIBuilder& builder, const xml_tools::Node* node,
                                                                const std::string& name, bool&)
{
    return Create(builder, node, name);
}

void PlaylistComponent::ReadAttributes(UserPresetsViewBase& view, const xml_tools::Node* node, UIBuilder& builder)
{
    view.ReadAttributes(node, builder);
}

PlaylistComponent::PlaylistComponent(const std::string& name, IPlaylistController& playlistModel)
    : UserPresetsViewBase(name), menuRunner(PlaylistComponentRunMenu), model(playlistModel)
{
    // The container is looked up among the parents at the time of the drag, so the list can be
    // constructed before it is added to a parent.
    canStartDrag = [](PlaylistComponent& source) {
        const juce::DragAndDropContainer* container = juce::DragAndDropContainer::findParentDragContainerFor(&source);
        return container != nullptr && !container->isDragAndDropActive();
    };
    // The false argument keeps the drag inside the container's own window. Without a container
    // above the list nothing starts.
    dragStarter = [](PlaylistComponent& source, const juce::Image& image, juce::Point<int> offset) {
        if (juce::DragAndDropContainer* container = juce::DragAndDropContainer::findParentDragContainerFor(&source))
            container->startDragging(kDragDescription, &source, juce::ScaledImage(image), false, &offset);
    };
    RegisterSignal("ItemDropped", &itemDroppedSignal);
    RegisterSignal("RenamePresetDone", &renamePresetDone);
    RegisterSignal("ExportPlaylist", &exportPlaylist);
    RegisterSignal("RenamePlaylist", &renamePlaylist);
    RegisterSignal("DeletePlaylist", &deletePlaylist);
    RegisterSlot<void()>("DeleteSelectedPresets", [this] { DeleteLoadedPreset(); });
    RegisterSlot<void()>("CreateNewSong", [this] { ShowNewSongPopup(); });
    RegisterSlot<void()>("PlaylistMenuClicked", [this] { ShowPlaylistMenu(); });
    // The model holds this pointer from here on, and the destructor takes it back. That is why the
    // model has to outlive the component.
    model.AddView(this);
    setWantsKeyboardFocus(true);
}

PlaylistComponent::~PlaylistComponent()
{
    model.RemoveView(this);
}

void PlaylistComponent::Post(std::function<void(PlaylistComponent&)> step)
{
    // The step runs after the current message has been handled. Callers are often inside a mouse
    // or menu callback of one of the rows, and a step may cause those rows to be rebuilt. Steps
    // get the list as a parameter instead of capturing this, so they cannot reach it without the
    // safe pointer check.
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<PlaylistComponent>(this), step] {
        if (PlaylistComponent* list = safe.getComponent())
            step(*list);
    });
}

void PlaylistComponent::InitAfterAllGUILoaded()
{
    // Clearing the pointer while reading it makes the lookups below happen once; a further call
    // keeps the components found earlier and just refreshes.
    UIBuilder* builder = std::exchange(initBuilder, nullptr);
    UserPresetsViewBase::InitAfterAllGUILoaded();
    setVisible(true);
    if (builder != nullptr) {
        // The partner components are found by name: a list called "Songs" needs "Songs Zoomable",
        // while "Songs Current Playlist Name" and "Songs Current Playlist Info" are optional and
        // Refresh tests both for null.
        zoomable = &builder->shared.GetRequiredComponentAs<ZoomableComponent>(GetComponentName() + " Zoomable",
                                                                              "playlistcomponent", "");
        nameLabel = builder->FindNamedComponent(GetComponentName() + " Current Playlist Name");
        infoLabel = builder->FindNamedComponent(GetComponentName() + " Current Playlist Info");
    }
    Refresh();
}

// ---- Rows

int32_t PlaylistComponent::KindOfRow(int row) const
{
    // A row outside the list also counts as a preset row here, because IsSongRow answers false for
    // it. Callers have to check the range first where that matters.
    return IsSongRow(row) ? kSongsSelected : kPresetsSelected;
}

bool PlaylistComponent::IsSongRow(int row) const
{
    const auto& rows = model.GetRows();
    return row >= 0 && static_cast<size_t>(row) < rows.size() && rows[static_cast<size_t>(row)].isSong;
}

int PlaylistComponent::HighestSelectedRow() const
{
    // The set is ordered, so its last element is the highest row. The -1 for an empty selection is
    // also a valid paste position, the front of the list.
    return selection.empty() ? -1 : *selection.rbegin();
}

std::set<int32_t> PlaylistComponent::GetActingRows() const
{
    // With rows 2, 3 and 5 selected, anchor 3 gives all three rows, while anchor 7 gives row 7
    // alone. The second case arises when an unselected row is right-clicked while others are
    // selected.
    if (currentIndex >= 0 && selection.count(currentIndex) != 0)
        return {selection.begin(), selection.end()};
    if (currentIndex >= 0)
        return {currentIndex};
    return {};
}

void PlaylistComponent::Refresh()
{
    ClearItems();
    if (nameLabel != nullptr) {
        nameLabel->SetText(model.GetCurrentPlaylistName());
        nameLabel->repaint();
    }
    if (infoLabel != nullptr) {
        infoLabel->SetText(model.GetCurrentPlaylistInfo());
        infoLabel->repaint();
    }
    for (const Playlists::Row& row : model.GetRows()) {
        // The number of items before the add is the index of the new one, so names run from
        // _Item_0 upwards and start again at each rebuild.
        const std::string name = GetComponentName() + "_Item_" + std::to_string(GetItems().size());
        if (row.isSong)
            AddItem(std::make_unique<SongDetailComponent>(name, row.song));
        else
            AddItem(std::make_unique<PresetsDetailComponent>(name, row.entry, textGreyColour));
    }
    // Has to come after the loop, because it marks the current row on the items that exist at that
    // moment.
    OnCurrentRowChanged(model.GetCurrentRow());
    UpdateItemStates();
    UpdateChildrenBounds();
}

void PlaylistComponent::UpdateChildrenBounds()
{
    UserPresetsViewBase::UpdateChildrenBounds();
    const int h = SaturatedInt(static_cast<double>(GetScale()) * itemHeight);
    const float listTextX = GetTextDrawable().GetScaledBounds().getX();
    const juce::Font listFont = GetTextDrawable().GetFont();
    // The running position is 64 bits wide so that many tall rows cannot overflow it; the total is
    // saturated to int further down. With an itemHeight of 20 and a scale of 1.5, three visible
    // rows of 30 end at y = 90. Hidden items take no space.
    int64_t y = 0;
    for (const auto& item : GetItems()) {
        if (!item->isVisible())
            continue;
        const bool song = dynamic_cast<SongDetailComponent*>(item.get()) != nullptr;
        // Song rows stand out by a font 1.3 times as high: 10 becomes 13 while preset rows keep
        // 10.
        item->SetFont(song ? listFont.withHeight(listFont.getHeight() * 1.3f) : listFont, true);
        item->setBounds(PlaylistRowBounds(y, getWidth(), h));
        const juce::Rectangle<float> own = item->GetTextDrawable().GetScaledBounds();
        // Only x is taken from the list's own text, so the texts of all rows start at the same x;
        // y, width and height remain those of the item.
        item->GetTextDrawable().SetSubBounds({listTextX, own.getY(), own.getWidth(), own.getHeight()});
        y += h;
    }
    const int minimum = minimumHeightComponent != nullptr ? minimumHeightComponent->getHeight() : 10;
    const int height = std::max(SaturatedInt(static_cast<double>(y)), minimum);
    // The size is touched only when the height really changes. Rows can move or change font at an
    // unchanged height, which is why the repaint below is unconditional.
    if (height != getHeight())
        setSize(getWidth(), height);
    repaint();
}

// ---- Model callbacks

void PlaylistComponent::OnCurrentRowChanged(int row)
{
    // Exactly one item at most ends up marked. A row of -1 or beyond the end matches no index and
    // so clears the mark everywhere.
    const auto& items = GetItems();
    for (size_t i = 0; i < items.size(); ++i)
        items[i]->SetState(static_cast<int>(i) == row);
    repaint();
}

void PlaylistComponent::ShowRow(int row)
{
    const auto& items = GetItems();
    // No scrolling while a drop is being handled, before the scroll area is known, or for a row
    // without an item.
    if (editorDropping || zoomable == nullptr || row < 0 || static_cast<size_t>(row) >= items.size())
        return;
    const Button& item = *items[static_cast<size_t>(row)];
    VellmarViewport& viewport = zoomable->GetViewport();
    if (viewport.getViewArea().contains(item.getBounds()))
        return;
    // Centres the row: an item at y 600 with height 30 in a visible height of 200 gives 600 + 15 -
    // 100 = 515. A row that is already completely visible returned above, so the view does not
    // jump for it.
    viewport.setViewPosition(0, item.getY() + item.getHeight() / 2 - zoomable->getHeight() / 2);
}

void PlaylistComponent::OnCuedRowChanged(int row)
{
    selection.clear();
    currentIndex = row;
    // The range is tested before KindOfRow is asked, since that would report presets for a row
    // that does not exist.
    if (row >= 0 && static_cast<size_t>(row) < GetItems().size()) {
        selection.insert(row);
        selectionKind = KindOfRow(row);
    } else {
        selectionKind = kNothingSelected;
    }
    UpdateItemStates();
}

// ---- Selection

void PlaylistComponent::UpdateItemStates()
{
    UserPresetsViewBase::UpdateItemStates();
    // The model's set is replaced as a whole, so this method has to run after each change of
    // selection or the model keeps working with the old rows.
    model.GetSelection() = std::set<int32_t>(selection.begin(), selection.end());
}

bool PlaylistComponent::IsItemSelected(int index) const
{
    return index == editorIndex || selection.count(index) != 0;
}

void PlaylistComponent::SelectItem(int row)
{
    model.SelectRow(row, false);
}

void PlaylistComponent::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e)
{
    auto* item = dynamic_cast<Button*>(component);
    const int row = IndexOfItem(item);
    // A click counts only when the component is really one of this list's items; the index lookup
    // is confirmed by comparing the pointers.
    if (editorDragOver || item == nullptr || row < 0 || GetItems()[static_cast<size_t>(row)].get() != item)
        return;
    const int32_t kind = KindOfRow(row);
    const bool right = e.mods.isRightButtonDown() || e.mods.isPopupMenu();
    const bool ctrl = e.mods.isCtrlDown() || e.mods.isCommandDown();
    // The range runs from the anchor to the clicked row in either direction and takes only rows of
    // the kind already selected. With presets selected, anchor 2, a click on 6 and a song on row
    // 4, it adds 2, 3, 5 and 6. Ctrl keeps the earlier rows too. Without an anchor, shift is
    // ignored here and the later branches decide.
    if (e.mods.isShiftDown() && currentIndex >= 0) {
        if (!ctrl)
            selection.clear();
        const int32_t before = selectionKind;
        for (int r = std::min(currentIndex, row); r <= std::max(currentIndex, row); ++r)
            if (KindOfRow(r) == before)
                selection.insert(r);
        currentIndex = row;
        selectionKind = kind;
    } else if (ctrl) {
        // A right click never deselects: ctrl with the right button on a selected row keeps it, so
        // the menu has a row to act on. Adding a row of the other kind first empties the set, so
        // songs and presets are not mixed.
        if (selection.count(row) == 0 || right) {
            if (selectionKind != kind)
                selection.clear();
            selection.insert(row);
            currentIndex = row;
            selectionKind = kind;
        } else {
            selection.erase(row);
            // The deselected row can no longer serve as anchor, so a following shift click has no
            // range start.
            currentIndex = -1;
        }
    } else if (!right) {
        // Nothing needs resetting when the clicked row is the sole selected one. With rows 3 and 4
        // selected, a click on 3 leaves just 3.
        if (!(selection.size() < 2 && selection.count(row) != 0)) {
            selection.clear();
            selection.insert(row);
        }
        currentIndex = row;
        selectionKind = kind;
    } else {
        // A right click leaves an existing selection alone and moves only the anchor. If the
        // clicked row is outside the selection, copy and delete then act on that row alone.
        if (selection.empty())
            selection.insert(row);
        currentIndex = row;
        selectionKind = kind;
    }
    if (selection.empty())
        selectionKind = kNothingSelected;
    // Done before the menu opens, because the menu runner blocks until a choice is made.
    UpdateItemStates();
    if (right)
        ShowItemMenu(item);
    else if (!e.mods.isShiftDown() && !ctrl && kind == kPresetsSelected && !e.mouseWasDraggedSinceMouseDown())
        SelectItem(row);
}

void PlaylistComponent::onSmartComponentDoubleClicked(SmartComponent* component, const juce::MouseEvent&)
{
    const int row = IndexOfItem(component);
    if (row < 0)
        return;
    Post([row](PlaylistComponent& list) {
        const auto& items = list.GetItems();
        // The rows may have been rebuilt between the click and this step, so the index is checked
        // again. Placeholder entries cannot be renamed.
        if (static_cast<size_t>(row) >= items.size())
            return;
        if (auto* preset = dynamic_cast<PresetsDetailComponent*>(items[static_cast<size_t>(row)].get())) {
            if (!preset->entry.isPlaceholder)
                list.ShowRenamePresetPopup(row);
        } else if (dynamic_cast<SongDetailComponent*>(items[static_cast<size_t>(row)].get()) != nullptr) {
            list.ShowRenameSongPopup(row);
        }
    });
}

void PlaylistComponent::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent&)
{
    if (dynamic_cast<SongDetailComponent*>(component) != nullptr && IndexOfItem(component) >= 0)
        if (auto* hint = GetSignalAs<void(const std::string&)>("NewTooltipMessage"))
            (*hint)(kPlaylistComponentSongHint);
}

void PlaylistComponent::onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent&)
{
    if (dynamic_cast<SongDetailComponent*>(component) != nullptr && IndexOfItem(component) >= 0)
        if (auto* hint = GetSignalAs<void(const std::string&)>("NewTooltipMessage"))
            (*hint)("");
}

bool PlaylistComponent::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const juce::ModifierKeys mods = key.getModifiers();
    if (code == juce::KeyPress::downKey || code == juce::KeyPress::upKey) {
        // The arrows move the loaded row, not the selection. Without a loaded row the key is
        // passed on; at row 0 the up key is consumed without effect.
        if (model.GetCurrentRow() == -1)
            return false;
        if (code == juce::KeyPress::downKey)
            model.LoadNextPreset();
        else if (model.GetCurrentRow() != 0)
            model.LoadPreviousPreset();
        return true;
    }
    if (selection.empty())
        return false;
    if (code == juce::KeyPress::deleteKey && !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isCommandDown() &&
        !mods.isAltDown()) {
        ShowDeleteConfirmation();
        return true;
    }
    if (!mods.isCtrlDown() && !mods.isCommandDown())
        return false;
    // Letter key codes compare without case.
    const juce::juce_wchar letter = juce::CharacterFunctions::toLowerCase(static_cast<juce::juce_wchar>(code));
    switch (letter) {
    case 'c':
        CopySelection();
        return true;
    case 'v':
        PasteAt(HighestSelectedRow());
        return true;
    case 'd':
        PostDuplicate();
        return true;
    default:
        return false;
    }
}

// ---- Menus

void PlaylistComponent::ShowItemMenu(Button* item)
{
    const int row = IndexOfItem(item);
    if (item == nullptr || row < 0)
        return;
    const auto* preset = dynamic_cast<PresetsDetailComponent*>(item);
    const bool hasSelection = !selection.empty();
    // Probes one pixel above the item's bottom edge so the point still lies in this row: y 60 and
    // height 30 give 89. The value -2 disables Paste.
    const int pastePosition =
        model.GetCopiedRows().empty() ? -2 : GetRowAt({item->getX(), item->getBottom() - 1}, true);
    juce::PopupMenu menu;
    if (preset == nullptr || !preset->entry.isPlaceholder)
        menu.addItem(kPlaylistItemRename, "Rename", currentIndex >= 0);
    if (selectionKind == kPresetsSelected)
        menu.addItem(kPlaylistItemCopy, "Copy", hasSelection);
    menu.addItem(kPlaylistItemPaste, "Paste", !model.GetCopiedRows().empty() && pastePosition >= -1);
    menu.addItem(kPlaylistItemDelete, "Delete", hasSelection);
    if (selectionKind == kPresetsSelected && !model.IsFixedLayout())
        menu.addItem(kPlaylistItemDuplicate, "Duplicate", hasSelection);
    // After the menu closes, only row and pastePosition are used, not the item pointer.
    const int chosen = menuRunner ? menuRunner(menu, item) : 0;
    switch (chosen) {
    case kPlaylistItemCopy:
        CopySelection();
        break;
    case kPlaylistItemRename:
        if (IsSongRow(row))
            ShowRenameSongPopup(row);
        else
            ShowRenamePresetPopup(row);
        break;
    case kPlaylistItemPaste:
        PasteAt(pastePosition);
        break;
    case kPlaylistItemDelete:
        ShowDeleteConfirmation();
        break;
    case kPlaylistItemDuplicate:
        if (!selection.empty())
            PostDuplicate();
        break;
    default:
        UpdateItemStates();
        break;
    }
}

void PlaylistComponent::ShowPlaylistMenu()
{
    const std::string word = model.GetPlaylistWord(false);
    juce::PopupMenu menu;
    menu.addItem(1, juce::String::fromUTF8(("Rename " + word).c_str()));
    menu.addItem(2, juce::String::fromUTF8(("Save " + word + " As").c_str()));
    menu.addItem(3, juce::String::fromUTF8(("Export " + word).c_str()));
    menu.addItem(4, juce::String::fromUTF8(("Delete " + word).c_str()));
    // Only ids 1 to 4 are handled below; any other chosen id falls through to the default.
    model.ExtendPlaylistMenu(menu, model.GetCurrentPlaylistName());
    switch (menuRunner ? menuRunner(menu, this) : 0) {
    case 1:
        renamePlaylist();
        break;
    case 2:
        ShowSaveAsPopup();
        break;
    case 3:
        exportPlaylist();
        break;
    case 4:
        deletePlaylist();
        break;
    default:
        break;
    }
}

// ---- Row edits

void PlaylistComponent::CopySelection()
{
    model.CopyRows(GetActingRows());
}

void PlaylistComponent::PasteAt(int row)
{
    if (row < -1)
        return;
    Post([row](PlaylistComponent& list) {
        if (list.model.PasteCopiedElements(row, std::string()))
            list.model.RefreshCurrentPlaylist();
    });
}

void PlaylistComponent::PostDuplicate()
{
    // Copy and paste share one step so both see the same selection. Rows copied earlier are
    // replaced.
    Post([](PlaylistComponent& list) {
        list.CopySelection();
        if (list.model.PasteCopiedElements(list.HighestSelectedRow(), std::string()))
            list.model.RefreshCurrentPlaylist();
    });
}

void PlaylistComponent::ShowDeleteConfirmation()
{
    MessagePopup* popup = GetMessagePopup();
    if (popup == nullptr || selection.empty())
        return;
    const int count = currentIndex >= 0 && selection.count(currentIndex) != 0 ? static_cast<int>(selection.size()) : 1;
    const std::string word =
        selectionKind == kPresetsSelected ? model.GetPresetWord(count > 1) : model.GetSongWord(count > 1);
    popup->Reset(1);
    popup->SetMessage("Are you sure you want to delete " + std::to_string(count) + " " + word + " ?\n");
    juce::Component::SafePointer<PlaylistComponent> safe(this);
    // The count is fixed when the popup opens, but the rows are read when Ok is pressed.
    popup->SetButton(0, "Ok", true, [safe, count] { return safe != nullptr ? safe->DeleteSelectedRows(count) : true; });
    popup->SetButton(1, "Cancel", true, [] { return true; });
    popup->Open();
}

bool PlaylistComponent::DeleteSelectedRows(int count)
{
    const std::set<int32_t> rows = count > 1 ? std::set<int32_t>(selection.begin(), selection.end())
                                             : (currentIndex >= 0 ? std::set<int32_t>{currentIndex}
                                                                  : std::set<int32_t>{});
    if (rows.empty())
        return true;
    if (selectionKind == kPresetsSelected) {
        model.DeleteRows(rows);
    } else {
        std::vector<std::string> names;
        // Songs are deleted by name, so rows without a song name are left out.
        for (const Playlists::Song& song : model.GetSongsOfRows(rows))
            if (!song.name.empty())
                names.push_back(song.name);
        model.DeleteSongs(model.GetCurrentPlaylistName(), names);
        if (PresetBrowserController* browser = model.GetBrowserController())
            browser->DeleteUnusedLookupRows(true);
    }
    model.RefreshCurrentPlaylist();
    return true;
}

void PlaylistComponent::DeleteLoadedPreset()
{
    const std::string uuid = model.GetCurrentEntryUuid();
    if (uuid.empty())
        return;
    selection.clear();
    selectionKind = kPresetsSelected;
    currentIndex = -1;
    const auto& rows = model.GetRows();
    // The first match wins if several rows carry the same uuid.
    for (size_t i = 1; i < rows.size(); ++i)
        if (!rows[i].isSong && rows[i].entry.uuid == uuid) {
            selection.insert(static_cast<int>(i));
            currentIndex = static_cast<int>(i);
            break;
        }
    UpdateItemStates();
    // No row carries the loaded entry: nothing to confirm.
    if (currentIndex >= 0)
        ShowDeleteConfirmation();
}

// ---- Text popups

void PlaylistComponent::ShowModelError(bool succeeded, const std::string& error)
{
    if (!succeeded)
        ShowPopup("Error", error);
}

void PlaylistComponent::OpenTextPopup(const std::string& title, bool renaming, const std::string& initialText,
                                      std::function<void(const std::string&)> confirm)
{
    TextInputPopup* popup = GetTextInputPopup();
    if (popup == nullptr)
        return;
    popup->SetTitle(title);
    popup->SetTitleIcon(
        juce::String::charToString(renaming ? kPlaylistComponentRenameIcon : kPlaylistComponentNewIcon).toStdString());
    popup->SetMessage("");
    if (TextBox* box = popup->GetTextBox()) {
        box->SetInputRestrictions(kMaxNameLength, kNameCharacters);
        box->SetTextBoxText(initialText);
    }
    juce::Component::SafePointer<PlaylistComponent> safe(this);
    // The confirm functions capture this directly; the check here keeps them from running after
    // the component is gone.
    popup->confirmCallback = [safe, confirm](const std::string& text) {
        if (safe != nullptr)
            confirm(text);
        return true;
    };
    popup->SetOkCancelCallbacks({});
    popup->Open();
}

void PlaylistComponent::ShowSaveAsPopup()
{
    const std::string playlist = model.GetCurrentPlaylistName();
    const std::string title = "Save " + model.GetPlaylistWord(false) + " As";
    OpenTextPopup(title, false, playlist, [this, playlist](const std::string& text) {
        std::string error;
        // The error is passed by reference, so ShowModelError sees the text the model call has
        // just written.
        ShowModelError(model.DuplicatePlaylist(playlist, text, error), error);
    });
}

void PlaylistComponent::ShowNewSongPopup()
{
    const std::string playlist = model.GetCurrentPlaylistName();
    if (playlist.empty())
        return;
    const std::string title = "New " + model.GetSongWord(false);
    OpenTextPopup(title, false, model.GetNewSongName(), [this, playlist](const std::string& text) {
        std::string error;
        ShowModelError(model.AddSong(playlist, text, error, true), error);
    });
}

void PlaylistComponent::ShowRenameSongPopup(int row)
{
    if (!IsSongRow(row))
        return;
    const std::string playlist = model.GetCurrentPlaylistName();
    // Copied, because the rows can change while the popup is open; the confirm still names the
    // song it was opened for.
    const std::string song = model.GetRows()[static_cast<size_t>(row)].song.name;
    const std::string title = "Rename " + model.GetSongWord(false);
    OpenTextPopup(title, true, song, [this, playlist, song](const std::string& text) {
        std::string error;
        ShowModelError(model.RenameSong(playlist, song, text, error), error);
    });
}

void PlaylistComponent::ShowRenamePresetPopup(int row)
{
    const auto& rows = model.GetRows();
    if (row < 0 || static_cast<size_t>(row) >= rows.size() || rows[static_cast<size_t>(row)].isSong)
        return;
    const std::string playlist = model.GetCurrentPlaylistName();
    const Playlists::Entry entry = rows[static_cast<size_t>(row)].entry;
    const std::string title = "Rename " + model.GetPresetWord(false);
    OpenTextPopup(title, true, entry.name, [this, playlist, entry](const std::string& text) {
        std::string error;
        const bool renamed = model.RenamePreset(playlist, entry.name, entry.uuid, text, error);
        ShowModelError(renamed, error);
        if (!renamed)
            return;
        // The rows are read afresh after the rename, and the signal is sent only when the renamed
        // entry is the loaded one.
        const auto& current = model.GetRows();
        const int at = model.GetCurrentRow();
        if (at >= 0 && static_cast<size_t>(at) < current.size() && !current[static_cast<size_t>(at)].isSong &&
            current[static_cast<size_t>(at)].entry.uuid == entry.uuid)
            renamePresetDone(text);
    });
}

} // namespace Vellmar::DuveZezorizIdo
