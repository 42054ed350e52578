/*
 * Shows the playlists as a column of entries and turns clicks, menu choices and drops into calls
 * on the playlist model. The view holds no playlist data: after an edit the model calls
 * UpdatePlaylists, which builds the entries again from its list. Two kinds of drag share the drop
 * methods. A drag of the menu's own entry reorders playlists by way of currentIndex and
 * GetDropIndex, while one from outside goes through the hover state, the timer and dragSource.
 * Entries may be replaced while a menu or popup is open, so actions that finish later carry the
 * playlist's name and a SafePointer to the menu.
 */
#include "duvezezorizido/src/UserPresets/PlaylistsMenu.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetDragSource.h"
#include "duvezezorizido/src/PresetBrowser/PresetResultList.h"
#include "duvezezorizido/src/UserPresets/IPlaylistController.h"
#include "duvezezorizido/src/UserPresets/PlaylistComponent.h"
#include "duvezezorizido/src/UserPresets/PlaylistDetailComponent.h"
#include "duvezezorizido/src/UserPresets/PlaylistLiveItem.h"
#include "duvezezorizido/src/dialogs/TextInputPopup.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"
#include "duvezezorizido/src/widgets/popups/PopupMenuShow.h"

#include "basictools/math/SaturatedInt.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace Vellmar::DuveZezorizIdo {

namespace {

constexpr const char* kPlaylistsMenuNoController = "The preset Browser Controller hasn't been created yet";

// The default menuRunner; the entry is passed on as the place to show the menu.
int PlaylistsMenuRunMenu(const juce::PopupMenu& menu, Button& item)
{
    return ShowPopupMenuAt(menu, &item);
}

std::optional<juce::File> PlaylistsMenuChooseSaveFile(const std::string& title, const juce::File& start,
                                                      const std::string& pattern)
{
    // browseForFileToSave blocks until the dialog closes, and its argument asks for a warning
    // before an existing file is overwritten.
    juce::FileChooser chooser(juce::String::fromUTF8(title.c_str()), start, juce::String::fromUTF8(pattern.c_str()));
    if (!chooser.browseForFileToSave(true))
        return std::nullopt;
    return chooser.getResult();
}

// The drag source's presets: its prepared list (taken over) or else read now.
std::vector<DraggedPreset> PlaylistsMenuTakePresets(IPresetDragSource& source)
{
    // Taking the prepared presets empties the source's list, so a drop calls this once and keeps
    // the result.
    if (source.HasPreparedPresets())
        return source.TakePreparedPresets();
    return source.GetDraggedPresets();
}

std::vector<std::string> PlaylistsMenuPaths(const std::vector<DraggedPreset>& presets)
{
    std::vector<std::string> paths;
    paths.reserve(presets.size());
    for (const DraggedPreset& preset : presets)
        paths.push_back(preset.path);
    return paths;
}

// What a drag from outside the menu brings: presets from a result list, rows of the playlist editor,
// or nothing the menu takes. Both the source's class and the description must match, so a widget
// that only borrows a description is refused.
enum class PlaylistsMenuDropKind
{
    None,
    ResultListPresets,
    EditorRows,
};

// A null source fails both casts and gives None. The menu's own reorder drag gives None too, so
// callers test for it first.
PlaylistsMenuDropKind PlaylistsMenuKindOf(const juce::Component* source, const juce::var& description)
{
    const std::string text = description.toString().toStdString();
    if (text == PlaylistsMenu::kPresetDragDescription && dynamic_cast<const PresetsResultList*>(source) != nullptr)
        return PlaylistsMenuDropKind::ResultListPresets;
    if (text == PlaylistsMenu::kEditorDragDescription && dynamic_cast<const PlaylistComponent*>(source) != nullptr)
        return PlaylistsMenuDropKind::EditorRows;
    return PlaylistsMenuDropKind::None;
}

} // namespace

std::unique_ptr<PlaylistsMenu> PlaylistsMenu::Create(UIBuilder& builder, const xml_tools::Node* node,
                                                     const std::string& name)
{
    IPresetManager* presets = builder.GetPresetManager();
    PresetBrowserController* browser = presets != nullptr ? presets->FindBrowserController() : nullptr;
    // Only the browser controller is required. Its playlist controller may be null, and the menu
    // is then built without a model.
    if (browser == nullptr)
        throw std::runtime_error(kPlaylistsMenuNoController);
    auto menu = std::make_unique<PlaylistsMenu>(name, presets, browser->GetPlaylistController());
    menu->ReadAttributes(node, builder);
    // Read after the constructor has run, so only entries built from here on can get the icon.
    // InitAfterAllGUILoaded rebuilds the list later and gives it to them.
    menu->itemIcon = Button::GetIconAttribute(node, builder.shared);
    menu->hasItemIcon = !menu->itemIcon.iconText.empty();
    return menu;
}

// The last parameter is left as the caller set it.
std::unique_ptr<SmartComponent> PlaylistsMenu::CreateWidget(UIBuilder& builder, const xml_tools::Node* node,
                                                            const std::string& name, bool&)
{
    return Create(builder, node, name);
}

PlaylistsMenu::PlaylistsMenu(const std::string& name, IPresetManager* presets, IPlaylistController* playlists)
    : UserPresetsViewBase(name), menuRunner(PlaylistsMenuRunMenu), chooseSaveFile(PlaylistsMenuChooseSaveFile),
      model(playlists), presetManager(presets)
{
    separators = false;
    RegisterSignal("OpenPlaylistsView", &openPlaylistsView);
    RegisterSignal("OpenAllSoundsView", &openAllSoundsView);
    // Once the announcement is cleared, IsItemSelected no longer marks the current playlist, and
    // the posted update repaints the entries accordingly. It runs after the current call has
    // ended, when the menu may be gone or another one registered, so everything is tested again.
    RegisterSlot<void()>("ExitPlaylists", [this] {
        if (model == nullptr)
            return;
        model->ClearAnnounced();
        if (model->GetMenu() == nullptr)
            return;
        juce::MessageManager::callAsync([safe = juce::Component::SafePointer<PlaylistsMenu>(this)] {
            if (safe != nullptr && safe->model != nullptr && safe->model->GetMenu() != nullptr)
                safe->model->GetMenu()->UpdatePlaylists(false);
        });
    });
    RegisterSlot<void()>("RenameCurrentPlaylist", [this] {
        if (model != nullptr)
            ShowRenamePopup(model->GetCurrentPlaylistName());
    });
    RegisterSlot<void()>("DeleteCurrentPlaylist", [this] {
        if (model != nullptr)
            ShowDeleteConfirmation(model->GetCurrentPlaylistName());
    });
    RegisterSlot<void()>("ExportCurrentPlaylist", [this] {
        if (model != nullptr)
            ExportPlaylist(model->GetCurrentPlaylistName());
    });
    // For drags that end without a drop or an exit reaching this menu, so that no line or hover
    // mark stays behind.
    RegisterSlot<void()>("DragEnded", [this] {
        HideDraggingLine();
        EndDragStates();
        UpdateItemStates();
    });
    // Signals and slots are registered before this return, so connections made by name also work
    // for a menu without a model.
    if (model == nullptr)
        return;
    // Registered before the refresh below, so that the model already has this menu to notify.
    model->SetMenu(this);
    // A playlist may already be current when the menu is created, for example when the view is
    // built again. MarkAnnounced lets InitAfterAllGUILoaded send the signal once more when all
    // widgets exist.
    if (!model->GetCurrentPlaylistName().empty()) {
        OnCurrentPlaylistSet();
        model->MarkAnnounced();
    }
    model->RefreshPlaylists();
}

PlaylistsMenu::~PlaylistsMenu()
{
    stopTimer();
    // Another menu may have registered since; clearing the pointer without this test would cut
    // that one off.
    if (model != nullptr && model->GetMenu() == this)
        model->SetMenu(nullptr);
}

PlaylistDetailComponent* PlaylistsMenu::GetEntry(int index) const
{
    const auto& items = GetItems();
    // The negative test comes first because the cast to size_t would turn -1 into a huge number.
    // An index out of range gives null.
    if (index < 0 || static_cast<size_t>(index) >= items.size())
        return nullptr;
    return dynamic_cast<PlaylistDetailComponent*>(items[static_cast<size_t>(index)].get());
}

// Leaves the timer and dragSource alone; a timer that still fires finds dropHover false and does
// nothing.
void PlaylistsMenu::EndDragStates()
{
    dropHover = false;
    dropHoverIndex = 0;
    opened = false;
    openedIndex = 0;
}

// ---- Notifications of the model

void PlaylistsMenu::UpdatePlaylists(bool rebuild)
{
    // With rebuild false the entries stay and only their bounds and states are refreshed. A
    // rebuild destroys every entry, so pointers to entries don't outlive this call.
    if (rebuild) {
        ClearItems();
        highlightedIndex = -1;
        if (model != nullptr)
            for (const Playlists::Playlist& playlist : model->GetPlaylists()) {
                // The number of entries so far makes the component name unique: "X_Item_0", then
                // "X_Item_1" for a menu named X.
                auto item = std::make_unique<PlaylistDetailComponent>(
                    GetComponentName() + "_Item_" + std::to_string(GetItems().size()), playlist.name, playlist.idx);
                item->SetText(playlist.name);
                item->GetTextDrawable().SetEllipsize(true);
                if (hasItemIcon)
                    item->SetIconAttributes(itemIcon);
                AddItem(std::move(item));
            }
    }
    UpdateChildrenBounds();
    // The rebuild cleared the highlight; the browser sets it again for its current "My Playlists" entry.
    if (rebuild && model != nullptr && model->GetMenu() == this)
        if (PresetBrowserController* browser = model->GetBrowserController())
            browser->UpdateBrowseHighlights();
}

// Set by the browser; -1 removes the highlight. While it is 0 or more it overrides the other marks
// in IsItemSelected.
void PlaylistsMenu::SetHighlightedIndex(int index)
{
    if (index == highlightedIndex)
        return;
    highlightedIndex = index;
    UpdateItemStates();
}

void PlaylistsMenu::OnCurrentPlaylistSet()
{
    openPlaylistsView();
}

// ---- Edits

void PlaylistsMenu::DeletePlaylist(const std::string& name)
{
    if (model == nullptr)
        return;
    // Read before the deletion, since the model may choose another current playlist or none while
    // deleting.
    const std::string current = model->GetCurrentPlaylistName();
    model->DeletePlaylist(name);
    if (name == current)
        openAllSoundsView();
}

void PlaylistsMenu::RenamePlaylist(const std::string& oldName, const std::string& newName)
{
    if (model == nullptr)
        return;
    // On success nothing is updated here; the model reports the new name through UpdatePlaylists.
    std::string error;
    if (!model->RenamePlaylist(oldName, newName, error))
        ShowError(error);
}

void PlaylistsMenu::ShowRenamePopup(const std::string& name)
{
    // The text popup is shared with ShowDuplicatePopup, so title, message, text and callback are
    // all set on each opening; anything left out would show the previous use.
    TextInputPopup* popup = GetTextInputPopup();
    if (popup == nullptr || model == nullptr)
        return;
    popup->SetTitle("Rename " + model->GetPlaylistWord(false));
    popup->SetMessage("");
    if (TextBox* box = popup->GetTextBox()) {
        box->SetInputRestrictions(32, "");
        box->SetTextBoxText(name);
    }
    // The name is captured by value, as the popup stays open after this function returns. A
    // refused name also answers true, and the reason appears in the "Error" popup.
    popup->confirmCallback = [safe = juce::Component::SafePointer<PlaylistsMenu>(this), name](const std::string& text) {
        if (safe != nullptr)
            safe->RenamePlaylist(name, text);
        return true;
    };
    popup->SetOkCancelCallbacks({});
    popup->Open();
}

void PlaylistsMenu::ShowDuplicatePopup(const std::string& name)
{
    TextInputPopup* popup = GetTextInputPopup();
    if (popup == nullptr || model == nullptr)
        return;
    popup->SetTitle("Duplicate " + model->GetPlaylistWord(false));
    popup->SetMessage("");
    if (TextBox* box = popup->GetTextBox()) {
        box->SetInputRestrictions(32, "");
        box->SetTextBoxText(name);
    }
    // Unlike a rename this calls the model directly, so the model is tested as well as the menu.
    // The first name is the source, the typed text the copy.
    popup->confirmCallback = [safe = juce::Component::SafePointer<PlaylistsMenu>(this), name](const std::string& text) {
        if (safe == nullptr || safe->model == nullptr)
            return true;
        std::string error;
        if (!safe->model->DuplicatePlaylist(name, text, error))
            safe->ShowError(error);
        return true;
    };
    popup->SetOkCancelCallbacks({});
    popup->Open();
}

void PlaylistsMenu::ShowDeleteConfirmation(const std::string& name)
{
    // Without a message popup nothing is deleted, as there is no way to ask.
    if (messagePopup == nullptr || model == nullptr)
        return;
    messagePopup->Reset(1);
    messagePopup->SetMessage("Are you sure you want to delete " + name + " ?");
    // Deletion happens only in this callback and goes through the virtual DeletePlaylist, so a
    // subclass's version is used.
    messagePopup->SetButton(0, "Ok", true, [safe = juce::Component::SafePointer<PlaylistsMenu>(this), name] {
        if (safe != nullptr)
            safe->DeletePlaylist(name);
        return true;
    });
    messagePopup->SetButton(1, "Cancel", true, [] { return true; });
    messagePopup->Open();
}

void PlaylistsMenu::ExportPlaylist(const std::string& name)
{
    if (model == nullptr)
        return;
    const std::string word = model->GetPlaylistWord(false);
    const juce::File start =
        juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getChildFile(juce::String::fromUTF8(name.c_str()));
    // Opened before the file dialog, so it is already showing while the export blocks the message
    // thread. Each path below has to close it or replace its content.
    if (messagePopup != nullptr) {
        messagePopup->Reset(6);
        messagePopup->SetTitle("Export " + word);
        messagePopup->SetMessage("Exporting, please wait . . .");
        messagePopup->SetButton(0, "Please wait", false, [] { return true; });
        messagePopup->Open();
    }
    // An extension of ".abc" gives the pattern "*.abc"; an empty or blank one gives "*", which
    // accepts any file.
    const std::string extension = model->GetFileExtension();
    const std::string pattern =
        juce::String::fromUTF8(extension.c_str()).trim().isEmpty() ? std::string("*") : "*" + extension;
    // An empty chooseSaveFile counts as a cancelled dialog.
    const std::optional<juce::File> chosen =
        chooseSaveFile ? chooseSaveFile("Export " + word + " " + name, start, pattern) : std::nullopt;
    if (!chosen) {
        if (messagePopup != nullptr)
            messagePopup->Close();
        return;
    }
    // The playlist name is passed twice: as the playlist to export and as the root name in the
    // archive.
    if (model->Export(name, chosen->getFullPathName().toStdString(), name)) {
        if (messagePopup != nullptr)
            messagePopup->Close();
        return;
    }
    // Without a popup a failed export ends silently. Otherwise the waiting popup is reset and
    // opened again with the error.
    if (messagePopup == nullptr)
        return;
    messagePopup->Reset(4);
    messagePopup->SetMessage("An error occurred while exporting the bank.");
    messagePopup->Open();
}

// ---- Layout and selection

void PlaylistsMenu::InitAfterAllGUILoaded()
{
    UserPresetsViewBase::InitAfterAllGUILoaded();
    setVisible(true);
    if (model == nullptr)
        return;
    // Builds the entries anew, now with the attributes that Create read after the constructor.
    UpdatePlaylists(true);
    // The constructor's signal may have come before anything was connected to it, so it is
    // repeated here. Setting the cued row to its present value makes the model tell the views
    // about it again.
    if (model->IsAnnounced()) {
        openPlaylistsView();
        model->SetCuedRow(model->GetCuedRow(), false);
    }
}

void PlaylistsMenu::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    const float scale = GetScale();
    // With scale 1.5, itemHeight 20 and itemSpacing 4, rows are 30 high with gaps of 6, so three
    // entries start at 0, 36 and 72 and the menu becomes 102 high.
    const int h = SaturatedInt(static_cast<double>(scale) * itemHeight);
    const int gap = SaturatedInt(static_cast<double>(scale) * itemSpacing);
    const juce::Font font = GetTextDrawable().GetBaseFont();
    const float fontSize = GetTextDrawable().GetFontSize();
    // 64 bits wide, so a long list can't overflow the sum; it is limited to int only when the
    // height is set.
    int64_t y = 0;
    bool first = true;
    for (const auto& item : GetItems()) {
        // Hidden entries take neither a row nor a gap.
        if (!item->isVisible())
            continue;
        if (!first)
            y += gap;
        first = false;
        item->GetTextDrawable().SetFont(font);
        item->GetTextDrawable().SetFontSize(fontSize);
        item->setBounds(PlaylistRowBounds(y, getWidth(), h));
        y += h;
    }
    // At least one row high, so an empty menu still has an area. The size is set only when it
    // changes, which stops a layout that a resize triggers from repeating.
    const int height = std::max(SaturatedInt(static_cast<double>(y)), h);
    if (height > 0 && height != getHeight())
        setSize(getWidth(), height);
    UpdateItemStates();
    repaint();
}

// The first state that applies decides alone: the browser's highlight, then the entry under a
// drag, then the announced current playlist. With highlight 2 and a drag over entry 0, only entry
// 2 is marked.
bool PlaylistsMenu::IsItemSelected(int index) const
{
    if (highlightedIndex >= 0)
        return index == highlightedIndex;
    if (dropHover)
        return index == dropHoverIndex;
    if (model != nullptr && model->IsAnnounced() && !model->GetCurrentPlaylistName().empty())
        return model->GetPlaylist(index).name == model->GetCurrentPlaylistName();
    return false;
}

void PlaylistsMenu::SelectItem(int index)
{
    if (model != nullptr) {
        // An empty name means there is no such playlist, and the current one is kept. The layout
        // is refreshed in both cases.
        const std::string name = model->GetPlaylist(index).name;
        if (!name.empty())
            model->SetCurrentPlaylist(name);
    }
    UpdateChildrenBounds();
}

void PlaylistsMenu::ShowItemMenu(Button* item)
{
    auto* entry = dynamic_cast<PlaylistDetailComponent*>(item);
    if (entry == nullptr || model == nullptr)
        return;
    // Copied before the menu opens, since a rebuild during the menu can destroy the entry.
    const std::string name = entry->playlistName;
    juce::PopupMenu menu;
    menu.addItem(static_cast<int>(ItemMenuEntry::Rename), "Rename");
    menu.addItem(static_cast<int>(ItemMenuEntry::Duplicate), "Duplicate");
    menu.addItem(static_cast<int>(ItemMenuEntry::Delete), "Delete");
    if (CanExport())
        menu.addItem(static_cast<int>(ItemMenuEntry::Export), "Export");
    // Lets the model add items of its own; their ids must stay clear of 1 to 4, which the switch
    // below handles.
    model->ExtendPlaylistMenu(menu, name);
    // The entry is not used after the menu: the model's posted rebuilds may run while it is open.
    const int chosen = menuRunner ? menuRunner(menu, *entry) : 0;
    switch (static_cast<ItemMenuEntry>(chosen)) {
    case ItemMenuEntry::Rename:
        ShowRenamePopup(name);
        break;
    case ItemMenuEntry::Duplicate:
        ShowDuplicatePopup(name);
        break;
    case ItemMenuEntry::Delete:
        ShowDeleteConfirmation(name);
        break;
    case ItemMenuEntry::Export:
        ExportPlaylist(name);
        break;
    // Reached with 0 when the menu is dismissed and with ids that the model added.
    default:
        UpdateItemStates();
        break;
    }
}

// ---- Mouse

void PlaylistsMenu::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& e)
{
    auto* button = dynamic_cast<Button*>(component);
    if (button == nullptr)
        return;
    const int index = IndexOfItem(button);
    // A click of either button drops the browser's highlight, so that the current playlist's mark
    // can show again.
    highlightedIndex = -1;
    if (e.mods.isRightButtonDown()) {
        // The exit event clears the button's hover look, which would otherwise remain because the
        // mouse left while the menu was open.
        juce::Component::SafePointer<Button> safe(button);
        ShowItemMenu(button);
        // The menu may have rebuilt the entries.
        if (safe != nullptr)
            safe->mouseExit(e);
    } else if (!e.mouseWasDraggedSinceMouseDown()) {
        // The mouse release that ends a reorder drag also arrives here and must not select the
        // entry.
        SelectItem(index);
    }
    UpdateItemStates();
    if (model != nullptr)
        model->RefreshHardwareView();
}

void PlaylistsMenu::onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent& e)
{
    // The distance is rounded first: 6.4 pixels count as 6 and do nothing, 6.6 count as 7 and
    // start the drag.
    if (juce::roundToInt(e.getDistanceFromDragStart()) < kDragThreshold)
        return;
    auto* button = dynamic_cast<Button*>(component);
    if (button == nullptr)
        return;
    juce::DragAndDropContainer* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    // Drag events keep coming while the mouse moves, so a running drag must not be started again.
    if (container == nullptr || container->isDragAndDropActive())
        return;
    const int index = IndexOfItem(button);
    if (index < 0)
        return;
    // itemDropped later moves the playlist at currentIndex, so it has to be set before the drag
    // starts.
    selection = {index};
    currentIndex = index;
    UpdateItemStates();

    // At least 1 by 1 pixel, because a Graphics needs a valid image.
    juce::Image image(juce::Image::ARGB, std::max(1, button->getWidth()), std::max(1, button->getHeight()), true);
    {
        juce::Graphics g(image);
        button->paintEntireComponent(g, false);
    }
    image.multiplyAllAlphas(0.7f);
    const juce::Point<int> mouse = e.getEventRelativeTo(button).getPosition();
    // The image hangs above the pointer so that it doesn't hide the insertion line. Grabbed at
    // (12, 5) in a 30 high entry, the offset is (-12, -35), and the image ends 5 pixels above the
    // pointer.
    const juce::Point<int> offset(-mouse.x, -(button->getHeight() + mouse.y));
    container->startDragging(kReorderDragDescription, this, juce::ScaledImage(image), false, &offset);
}

int PlaylistsMenu::GetDropIndex(juce::Point<int> position) const
{
    const auto& items = GetItems();
    if (items.empty())
        return -2;
    const Button* previous = nullptr;
    int last = -1;
    for (size_t i = 0; i < items.size(); ++i) {
        const Button& item = *items[i];
        if (!item.isVisible())
            continue;
        // Each zone starts at the bottom of the previous visible entry, so the gap belongs to the
        // entry below it. With entries at 0 to 30 and 36 to 66, the second zone is 30 to 66 and
        // its entry's middle is 51: y 40 gives 0, y 55 gives 1, and y 10 gives -1.
        const int top = previous != nullptr ? previous->getBottom() : item.getY();
        const juce::Rectangle<int> zone(item.getX(), top, item.getWidth(), item.getBottom() - top);
        if (zone.contains(position))
            return position.y < item.getY() + item.getHeight() / 2 ? static_cast<int>(i) - 1 : static_cast<int>(i);
        previous = &item;
        last = static_cast<int>(i);
    }
    if (last < 0)
        return -2;
    // Below the last visible entry the drop goes to the end, whatever the x position.
    if (position.y >= getHeight() || position.y >= items[static_cast<size_t>(last)]->getBottom())
        return last;
    return -2;
}

// ---- Drops

bool PlaylistsMenu::isInterestedInDragSource(const SourceDetails& details)
{
    // Reordering is accepted before the source is examined, as the menu itself is no preset
    // source.
    if (details.sourceComponent.get() == this)
        return true;
    auto* source = dynamic_cast<IPresetDragSource*>(details.sourceComponent.get());
    if (source == nullptr
        || PlaylistsMenuKindOf(details.sourceComponent.get(), details.description) == PlaylistsMenuDropKind::None)
        return false;
    // Only counts the presets; taking the prepared list here would leave nothing for the drop.
    const int count = source->HasPreparedPresets() ? static_cast<int>(source->GetPreparedPresets().size())
                                                   : source->GetDraggedPresetCount();
    return count > 0;
}

void PlaylistsMenu::itemDragEnter(const SourceDetails&)
{
    // Forgets the hover of an earlier drag, so that no entry is marked before the first move.
    dropHover = false;
    dropHoverIndex = 0;
    UpdateItemStates();
}

void PlaylistsMenu::itemDragMove(const SourceDetails& details)
{
    juce::Component* sourceComponent = details.sourceComponent.get();
    if (sourceComponent == this) {
        // The result is the entry to insert after, so the line is drawn at its bottom edge. For
        // -1, before the first entry, it is drawn at the top.
        const int drop = GetDropIndex(details.localPosition);
        if (drop >= static_cast<int>(GetItems().size()))
            HideDraggingLine();
        else if (drop < 0)
            ShowDraggingLine(0);
        else
            ShowDraggingLine(GetItems()[static_cast<size_t>(drop)]->getBottom());
        return;
    }
    if (PlaylistsMenuKindOf(sourceComponent, details.description) == PlaylistsMenuDropKind::None)
        return;
    // Unlike GetDropIndex this needs the pointer inside an entry's bounds; a gap between entries
    // is no target.
    int found = -1;
    const auto& items = GetItems();
    for (size_t i = 0; i < items.size() && found < 0; ++i)
        if (dynamic_cast<PlaylistDetailComponent*>(items[i].get()) != nullptr && items[i]->isVisible()
            && items[i]->getBounds().contains(details.localPosition))
            found = static_cast<int>(i);
    if (found < 0) {
        // Leaving the entries cancels the pending opening, so a playlist the drag merely passed
        // over doesn't open.
        stopTimer();
        dropHover = false;
        UpdateItemStates();
        return;
    }
    // This drag has already opened the entry; restarting the timer would select the same playlist
    // again and again.
    if (opened && openedIndex == found)
        return;
    dropHover = true;
    dropHoverIndex = found;
    UpdateItemStates();
    // The timer and the drop both use this pointer, which becomes null if the source component is
    // deleted during the drag.
    dragSource = sourceComponent;
    // Each move starts the countdown afresh, so the pointer has to rest for the full time before
    // the playlist opens.
    startTimer(kHoverOpenMs);
    if (sourceComponent != nullptr)
        sourceComponent->setMouseCursor(juce::MouseCursor::CopyingCursor);
}

void PlaylistsMenu::timerCallback()
{
    // A juce timer repeats until stopped, and one opening is enough.
    stopTimer();
    if (!dropHover || dragSource == nullptr)
        return;
    // Marked as opened before selecting, so that later moves over the entry return early in
    // itemDragMove.
    opened = true;
    openedIndex = dropHoverIndex;
    SelectItem(dropHoverIndex);
}

void PlaylistsMenu::itemDragExit(const SourceDetails& details)
{
    stopTimer();
    // itemDragMove gave the source a copying cursor, which has to be undone on leaving as well as
    // on dropping.
    if (juce::Component* source = details.sourceComponent.get())
        source->setMouseCursor(juce::MouseCursor::NormalCursor);
    HideDraggingLine();
    EndDragStates();
    UpdateItemStates();
}

void PlaylistsMenu::itemDropped(const SourceDetails& details)
{
    // A countdown still running would otherwise open the playlist after the drop.
    stopTimer();
    juce::Component* sourceComponent = details.sourceComponent.get();
    if (sourceComponent != nullptr)
        sourceComponent->setMouseCursor(juce::MouseCursor::NormalCursor);
    opened = false;
    openedIndex = 0;
    if (sourceComponent == this) {
        HideDraggingLine();
        // The target is worked out from the drop position, not from the line drawn last, and -1
        // moves the playlist to the front.
        if (model != nullptr)
            model->MovePlaylist(currentIndex, GetDropIndex(details.localPosition));
        return;
    }
    auto* source = dynamic_cast<IPresetDragSource*>(dragSource.getComponent());
    // dropHover is true only after a move over an entry, so a drop in a gap adds nothing.
    if (dropHover && source != nullptr && model != nullptr) {
        const std::string name = model->GetPlaylist(dropHoverIndex).name;
        PlaylistDetailComponent* entry = GetEntry(dropHoverIndex);
        const PlaylistsMenuDropKind kind = PlaylistsMenuKindOf(dragSource.getComponent(), details.description);
        // Rows of the playlist editor come as its copied rows.
        if (kind == PlaylistsMenuDropKind::EditorRows && !model->IsFixedLayout()) {
            std::vector<Playlists::Song> songs;
            model->GetSongs(name, songs);
            std::string error;
            // Rows are pasted into songs, so an empty playlist first gets one with the model's
            // default name.
            if (songs.empty() && !model->AddSong(name, model->GetNewSongName(), error, true))
                ShowError(error);
            if (entry != nullptr) {
                model->PasteCopiedElements(-2, name);
                // Only the current playlist is on display, so a paste into another one needs no
                // such notice.
                if (name == model->GetCurrentPlaylistName())
                    model->OnPlaylistModified(name);
            }
        } else if (kind == PlaylistsMenuDropKind::ResultListPresets && entry != nullptr) {
            // Kept in a local because the list is needed twice, for the events and for the paths.
            const std::vector<DraggedPreset> presets = PlaylistsMenuTakePresets(*source);
            // One usage event per preset; without a preset manager the presets are still added.
            if (presetManager != nullptr)
                for (const DraggedPreset& preset : presets)
                    presetManager->RecordEvent("Preset", "DropInPlaylist", preset.preset.id.ToJson(preset.path), 1);
            model->AddPresets(PlaylistsMenuPaths(presets), entry->playlistName, -1);
        }
    }
    // Cleared only now, since the code above reads the target entry from dropHoverIndex.
    dropHover = false;
    dropHoverIndex = 0;
    UpdateItemStates();
}

} // namespace Vellmar::DuveZezorizIdo
