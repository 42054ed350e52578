/*
 * Drives the live view of the current playlist: a column of song buttons in this panel and, in a
 * separate PlaylistLiveComponent, the presets of the shown song. Clicks, arrow keys and slots go
 * to the playlist controller, which reports back through the view callbacks for current, cued and
 * shown rows. Refresh rebuilds both lists from the controller's data, and the signals carry song,
 * preset and comment texts outward. The shown song is the panel's own state and can differ from
 * the song of the current row. SetAttributes must come before InitAfterAllGUILoaded, which finds
 * the other components.
 */
#include "duvezezorizido/src/UserPresets/PlaylistLivePanel.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/UserPresets/PlaylistLiveComponent.h"
#include "duvezezorizido/src/widgets/zoom/ZoomableComponent.h"

#include <algorithm>
#include <stdexcept>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kPlaylistLivePanelRequester = "liveplaylistpanel";
constexpr float kPlaylistLivePanelFontRatio = 0.44f;
constexpr uint32_t kPlaylistLivePanelNoColour = 0x00FFFFFFu;

// Runs in the constructor's initialiser list, so a panel cannot be built without a preset manager
// that already has its browser controller.
PresetBrowserController& PlaylistLivePanelRequireBrowser(IPresetManager* presetManager)
{
    PresetBrowserController* browser = presetManager != nullptr ? presetManager->FindBrowserController() : nullptr;
    if (browser == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return *browser;
}

// Moves the view (x 0) so that the item's vertical centre is at the centre of
// the visible area, unless the viewport shows the item whole already.
void PlaylistLivePanelScrollIntoView(juce::Viewport& viewport, const juce::Component& item)
{
    juce::Component* viewed = viewport.getViewedComponent();
    if (viewed == nullptr || item.getParentComponent() == nullptr)
        return;
    // The item's bounds are relative to its parent, which need not be the viewed component, so
    // they are converted before being compared with the view.
    const juce::Rectangle<int> area = viewed->getLocalArea(item.getParentComponent(), item.getBounds());
    if (viewport.getViewArea().contains(area))
        return;
    // An item at 600 with height 60 in a view 400 high gives 600 + 30 - 200 = 430. The viewport
    // itself keeps the position within its content.
    viewport.setViewPosition(0, area.getY() + area.getHeight() / 2 - viewport.getViewHeight() / 2);
}

// The entry of a preset row of the model; null for any other row.
const Playlists::Entry* PlaylistLivePanelEntryOfRow(const IPlaylistController& model, int row)
{
    const std::vector<Playlists::Row>& rows = model.GetRows();
    // Song heading rows carry no preset and are refused like rows out of range, among them -1 for
    // no row. The pointer returned below leads into the model's own rows, so it must not be kept.
    if (row < 0 || size_t(row) >= rows.size() || rows[size_t(row)].isSong)
        return nullptr;
    return &rows[size_t(row)].entry;
}

} // namespace

std::unique_ptr<SmartComponent> PlaylistLivePanel::Create(UIBuilder& builder, const xml_tools::Node*,
                                                          const std::string& name, bool&)
{
    return std::make_unique<PlaylistLivePanel>(name, builder.GetPresetManager());
}

PlaylistLivePanel::PlaylistLivePanel(const std::string& name, IPresetManager* presetManagerIn)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), presetManager(presetManagerIn),
      model(PlaylistLivePanelRequireBrowser(presetManagerIn).GetPlaylistController())
{
    // The names are what the layout uses to connect signals and slots, so they must stay as they
    // are.
    RegisterSignal("song-name-changed", &songNameChanged);
    RegisterSignal("preset-name-changed", &presetNameChanged);
    RegisterSignal("preset-comments-changed", &presetCommentsChanged);
    RegisterSignal("song-preset-name-changed", &songPresetNameChanged);
    RegisterSlot<void()>("previous-preset", [this] { PreviousPreset(); });
    RegisterSlot<void()>("next-preset", [this] { NextPreset(); });
    RegisterSlot<void()>("previous-song", [this] { PreviousSong(); });
    RegisterSlot<void()>("next-song", [this] { NextSong(); });
    // Without keyboard focus keyPressed would not get the arrow keys.
    setWantsKeyboardFocus(true);
}

PlaylistLivePanel::~PlaylistLivePanel()
{
    // First of all, so that the model cannot call into a panel that is being taken apart.
    if (model != nullptr)
        model->RemoveView(this);
    // The components found by name are not owned and may be gone already; onSmartComponentDeleted
    // has set their pointers to null then. Those still alive must drop this listener, or they
    // would call a destroyed panel.
    if (liveComponent != nullptr) {
        ForgetLiveComponentButtons();
        SmartComponent::RemoveListener(liveComponent, this);
    }
    if (menuButton != nullptr)
        SmartComponent::RemoveListener(menuButton, this);
    for (const auto& item : songItems) {
        SmartComponent::RemoveListener(item.get(), this);
        removeChildComponent(item.get());
    }
}

void PlaylistLivePanel::SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                      DeclarativeUI::SShared& shared)
{
    SmartComponent::SetAttributes(node, styleNode, shared);
    itemStyle.Read(node, shared);
    buildContext = &shared;
}

void PlaylistLivePanel::InitAfterAllGUILoaded()
{
    setVisible(true);
    // Without SetAttributes there is nowhere to look up the other components; the panel then stays
    // unconnected to them and to the model.
    if (buildContext == nullptr)
        return;
    songViewport = &buildContext->GetRequiredComponentAs<ZoomableComponent>(kSongViewportName,
                                                                            kPlaylistLivePanelRequester, "");
    liveComponent = &buildContext->GetRequiredComponentAs<PlaylistLiveComponent>(kLiveComponentName,
                                                                                 kPlaylistLivePanelRequester, "");
    menuButton = &buildContext->GetRequiredComponent(kMenuButtonName, kPlaylistLivePanelRequester, "");
    SmartComponent::AddListener(liveComponent, this);
    SmartComponent::AddListener(menuButton, this);
    // Registered last, so that callbacks from the model find the component pointers set.
    if (model != nullptr)
        model->AddView(this);
}

void PlaylistLivePanel::UpdateChildrenBounds()
{
    SmartComponent::UpdateChildrenBounds();
    // A change of size or scale rebuilds the buttons instead of moving them.
    Refresh();
}

// Gives null for an index outside the current playlist, which happens when a shorter one is chosen
// while a later song is shown. The pointer leads into the model's list and is meant for immediate
// use.
const Playlists::Song* PlaylistLivePanel::SongAt(int32_t index) const
{
    if (model == nullptr || index < 0 || size_t(index) >= model->GetCurrentSongs().size())
        return nullptr;
    return &model->GetCurrentSongs()[size_t(index)];
}

// Must run before SetSong, which frees the buttons this loop goes through.
void PlaylistLivePanel::ForgetLiveComponentButtons()
{
    if (liveComponent != nullptr)
        for (const auto& button : liveComponent->GetButtons())
            SmartComponent::RemoveListener(button.get(), this);
}

// Rebuilds both lists from the model, then marks the current preset and sizes the panel. Every
// song button is replaced, so no pointer to one may be kept across this call.
void PlaylistLivePanel::Refresh()
{
    // Resizing the panel lays it out again, which would rebuild it once more.
    if (refreshing)
        return;
    refreshing = true;
    // A unique_ptr used as a scope guard: its deleter clears the flag on every way out, exceptions
    // included. Otherwise one failure would block all later rebuilds.
    const std::unique_ptr<bool, void (*)(bool*)> done(&refreshing, [](bool* flag) { *flag = false; });
    for (const auto& item : songItems) {
        SmartComponent::RemoveListener(item.get(), this);
        removeChildComponent(item.get());
    }
    songItems.clear();
    ForgetLiveComponentButtons();

    const float scale = GetScale();
    const int h = itemStyle.ScaledItemHeight(scale);
    int64_t y = 0;
    if (model != nullptr)
        for (const Playlists::Song& song : model->GetCurrentSongs()) {
            auto item = std::make_unique<PlaylistLiveItem>(song.name);
            // Clicked over its whole row: only the shown song has a background.
            item->noAlphaHitTest = true;
            item->setBounds(PlaylistRowBounds(y, getWidth(), h));
            item->SetTextColour(GetTextColour());
            // Set before ApplyTo, which takes these bounds and moves only their x.
            item->GetTextDrawable().SetBounds({0.0f, 0.0f, float(getWidth()), float(h)});
            item->SetFont(GetTextDrawable().GetFont().withHeight(float(h) * kPlaylistLivePanelFontRatio), true);
            itemStyle.ApplyTo(*item, scale);
            // On marks the song whose presets are shown, whether or not it is the one playing.
            item->SetState(song.idx == shownSong);
            item->SetText(song.name);
            SmartComponent::AddListener(item.get(), this);
            addAndMakeVisible(*item);
            songItems.push_back(std::move(item));
            y += h;
        }

    if (liveComponent != nullptr) {
        if (const Playlists::Song* song = SongAt(shownSong)) {
            liveComponent->SetSong(song->name, song->idx, song->presets);
            songNameChanged(song->name);
            // A cue that arrived for a song not shown at the time is coloured now, when that
            // song's buttons exist.
            if (cuePending) {
                OnCuedRowChanged(model->GetCuedRow());
                cuePending = false;
            }
        } else {
            // No such song: the empty list makes the preset component hide itself, and -1 matches
            // no song.
            liveComponent->SetSong({}, -1, {});
            songNameChanged(std::string());
        }
        // The buttons are new after SetSong, so the panel has to listen to them again.
        for (const auto& button : liveComponent->GetButtons())
            SmartComponent::AddListener(button.get(), this);
    }

    // The new preset buttons all start switched off, so the current one is marked again and the
    // texts are sent out.
    OnCurrentRowChanged(model != nullptr ? model->GetCurrentRow() : -1);
    // An empty panel is 1 high and hidden, like the preset list.
    setSize(getWidth(), songItems.empty() ? 1 : y);
    setVisible(!songItems.empty());
    repaint();
}

// Marks the current preset's button and sends out the texts. The argument is ignored and the row
// read from the model, so Refresh can call this too, and a late notification still shows the
// present state.
void PlaylistLivePanel::OnCurrentRowChanged(int)
{
    const int32_t row = model != nullptr ? model->GetCurrentRow() : -1;
    const Playlists::Entry* entry = model != nullptr ? PlaylistLivePanelEntryOfRow(*model, row) : nullptr;
    const int32_t s = model != nullptr ? model->GetSongOfRow(row).idx : -1;
    const int32_t p = entry != nullptr ? entry->presetIdx : -1;
    std::string presetName;
    if (liveComponent != nullptr) {
        // All buttons that are on go off first, so at most one is on afterwards.
        for (const auto& button : liveComponent->GetButtons())
            if (button->GetState())
                button->SetState(false);
        // The current preset belongs to another song, or the row is no preset. No button is
        // switched on, and the comment and preset name go out empty.
        if (s != shownSong || p == -1) {
            presetCommentsChanged(std::string());
        } else {
            if (PresetLiveComponent* button = liveComponent->FindButton(p))
                button->SetState(true);
            presetName = entry->name;
            presetCommentsChanged(presetManager != nullptr ? presetManager->GetCurrentPresetId().comment
                                                           : std::string());
        }
    }
    presetNameChanged(presetName);
    const Playlists::Song* song = SongAt(shownSong);
    // Gives "Intro : Deep", or "Intro : " while no preset of the shown song is current.
    songPresetNameChanged((song != nullptr ? song->name : std::string()) + " : " + presetName);
}

void PlaylistLivePanel::ShowRow(int row)
{
    if (songViewport == nullptr || model == nullptr)
        return;
    const Playlists::Entry* entry = PlaylistLivePanelEntryOfRow(*model, row);
    // The song must have a button here already, as its index is used to find one.
    if (entry == nullptr || entry->songIdx < 0 || size_t(entry->songIdx) >= songItems.size())
        return;
    // The panel may close before the message runs.
    juce::Component::SafePointer<PlaylistLivePanel> safe(this);
    // The two indices are copied because the entry lies in the model's rows, which may have been
    // rebuilt when the message runs.
    const int32_t songIndex = entry->songIdx;
    const int32_t presetIdx = entry->presetIdx;
    juce::MessageManager::callAsync([safe, songIndex, presetIdx] {
        if (PlaylistLivePanel* panel = safe.getComponent())
            panel->ShowEntry(songIndex, presetIdx);
    });
}

// Gives the cued preset's button a background of its own. A row that is no preset, such as -1,
// just removes the marking.
void PlaylistLivePanel::OnCuedRowChanged(int row)
{
    if (liveComponent == nullptr)
        return;
    const Playlists::Entry* entry = model != nullptr ? PlaylistLivePanelEntryOfRow(*model, row) : nullptr;
    for (const auto& button : liveComponent->GetButtons()) {
        // Every button first gets back the background of its state, which clears the previous cue.
        button->SetBackgroundColour(button->GetState() ? button->backgroundColourOn : button->backgroundColourOff);
        button->repaint();
    }
    if (entry == nullptr || entry->songIdx == -1 || entry->presetIdx == -1)
        return;
    // Remembered for Refresh, which repeats this call once a song's buttons are rebuilt.
    if (entry->songIdx != shownSong)
        cuePending = true;
    if (PresetLiveComponent* button = liveComponent->FindButton(entry->presetIdx)) {
        const uint32_t hover = button->GetHoverColour();
        // A cued button that is off borrows the hover colour; transparent white stands for no
        // hover colour and becomes 0, fully transparent.
        button->SetBackgroundColour(button->GetState() ? itemStyle.bgColourActive
                                                       : (hover == kPlaylistLivePanelNoColour ? 0u : hover));
        button->repaint();
    }
}

void PlaylistLivePanel::ShowEntry(int32_t songIndex, int32_t presetIdx)
{
    // The song is switched before scrolling, because Refresh replaces the very buttons that are
    // scrolled to.
    if (songIndex != shownSong) {
        shownSong = songIndex;
        Refresh();
    }
    if (songViewport != nullptr && songIndex >= 0 && size_t(songIndex) < songItems.size())
        PlaylistLivePanelScrollIntoView(songViewport->GetViewport(), *songItems[size_t(songIndex)]);
    // Scrolls the preset list from index 1 on; for index 0 or -1 it stays where it is.
    if (presetIdx >= 1 && liveComponent != nullptr && liveComponent->GetContentViewport() != nullptr)
        if (PresetLiveComponent* button = liveComponent->FindButton(presetIdx))
            PlaylistLivePanelScrollIntoView(liveComponent->GetContentViewport()->GetViewport(), *button);
}

// Shows a song and, with load, also makes the model select its first preset. If the current row
// already belongs to that song nothing is loaded, so clicking the playing song does not jump back
// to its first preset.
void PlaylistLivePanel::SelectSong(int32_t index, bool load)
{
    if (load && model != nullptr && index != model->GetSongOfRow(model->GetCurrentRow()).idx)
        model->SelectSongPreset(index, 0, false);
    if (index != shownSong) {
        shownSong = index;
        Refresh();
    }
}

void PlaylistLivePanel::PreviousPreset()
{
    // Row 0 has nothing before it, and a negative row means that there is no current one.
    if (model != nullptr && model->GetCurrentRow() > 0)
        model->LoadPreviousPreset();
}

void PlaylistLivePanel::NextPreset()
{
    if (model != nullptr)
        model->LoadNextPreset();
}

void PlaylistLivePanel::PreviousSong()
{
    // A shown song past the end of a shorter playlist steps back to its last song.
    const int32_t count = model != nullptr ? int32_t(model->GetCurrentSongs().size()) : 0;
    if (shownSong <= 0 || count == 0)
        return;
    // With song 7 shown and a playlist of 3 songs, min(6, 2) selects song 2, the last one.
    SelectSong(std::min(shownSong - 1, count - 1), true);
}

void PlaylistLivePanel::NextSong()
{
    const int32_t count = model != nullptr ? int32_t(model->GetCurrentSongs().size()) : 0;
    // Stops at the last song instead of starting again from the first.
    if (shownSong + 1 < count)
        SelectSong(shownSong + 1, true);
}

bool PlaylistLivePanel::keyPressed(const juce::KeyPress& key)
{
    const juce::ModifierKeys mods = key.getModifiers();
    // False passes the key on, so combinations with Shift, Ctrl or Alt stay free for others.
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;
    if (key.getKeyCode() == juce::KeyPress::upKey) {
        // The key counts as used even at the first preset, where nothing is loaded, so it does not
        // travel on to the parent.
        PreviousPreset();
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::downKey) {
        NextPreset();
        return true;
    }
    return false;
}

void PlaylistLivePanel::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    if (component == nullptr)
        return;
    // The menu button is told by its address, preset buttons by their type and song buttons by
    // their place in songItems. Anything else is ignored.
    if (component == menuButton) {
        ShowPlaylistsMenu();
        return;
    }
    if (auto* button = dynamic_cast<PresetLiveComponent*>(component)) {
        // The button carries its own song and preset index, so the click does not depend on which
        // song the panel shows.
        if (model != nullptr)
            model->SelectSongPreset(button->songIdx, button->presetIdx, false);
        return;
    }
    const auto item = std::find_if(songItems.begin(), songItems.end(),
                                   [component](const auto& each) { return each.get() == component; });
    if (item == songItems.end())
        return;
    // The panel may close before the message runs.
    juce::Component::SafePointer<PlaylistLivePanel> safe(this);
    // Selecting a song rebuilds the list and would destroy the clicked button while its click is
    // still being handled, so it waits for a message. The position is passed because the button
    // itself may be gone by then.
    const int32_t position = int32_t(item - songItems.begin());
    juce::MessageManager::callAsync([safe, position] {
        if (PlaylistLivePanel* panel = safe.getComponent())
            panel->SelectSong(position, true);
    });
}

void PlaylistLivePanel::ShowPlaylistsMenu()
{
    if (model == nullptr || menuButton == nullptr)
        return;
    const std::vector<Playlists::Playlist>& playlists = model->GetPlaylists();
    const std::string current = model->GetCurrentPlaylistName();
    juce::PopupMenu menu;
    // Ids start at 1 because the menu returns 0 when it is closed without a choice; id - 1 is the
    // index again. The current playlist is ticked.
    for (size_t i = 0; i < playlists.size(); ++i)
        menu.addItem(int(i) + 1, juce::String::fromUTF8(playlists[i].name.c_str()), true, playlists[i].name == current);
    juce::Component::SafePointer<PlaylistLivePanel> safe(this);
    // The call returns once the menu is closed, and other messages run meanwhile. A menuRunner,
    // when set, takes the place of the real menu.
    const int id = menuRunner ? menuRunner(menu, *menuButton)
                              : menu.showMenu(juce::PopupMenu::Options().withTargetComponent(menuButton));
    // The editor may have closed while the menu ran.
    if (safe == nullptr || id < 1 || size_t(id) > model->GetPlaylists().size())
        return;
    // Taken from the model again, with the id checked against its present size, as the list may
    // have changed while the menu was open. The copy stays valid when the playlist is switched.
    const std::string chosen = model->GetPlaylists()[size_t(id) - 1].name;
    if (chosen == model->GetCurrentPlaylistName())
        return;
    model->SetCurrentPlaylist(chosen);
    // Comes after the switch, so that the preset loaded is one of the chosen playlist.
    model->LoadNextPreset();
}

// Setting the pointer to null is what the null checks elsewhere, the destructor's included, rely
// on to leave a deleted component alone. The component is only compared by address here, as it is
// being destroyed.
void PlaylistLivePanel::onSmartComponentDeleted(SmartComponent* component)
{
    // The preset list's buttons are gone already and left on their own.
    if (component == liveComponent)
        liveComponent = nullptr;
    else if (component == menuButton)
        menuButton = nullptr;
    else if (component == songViewport)
        songViewport = nullptr;
}

} // namespace Vellmar::DuveZezorizIdo
