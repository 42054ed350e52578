/*
 * Turns a click, a drop of presets or a toolbar slot into one request to name a playlist. The
 * three ways in differ just in the preset list they pass to CreateNewPlaylist, which fills the
 * text popup and leaves a callback there; the playlist is made when that callback runs. Create
 * comes first and keeps the builder, and InitAfterAllGUILoaded then uses it to set up the popups,
 * without which no request can open. The drop handlers share dropHighlight, which both drives the
 * look and decides whether a drop counts.
 */
#include "duvezezorizido/src/UserPresets/NewPlaylistButton.h"

#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/UserPresets/IPlaylistController.h"
#include "duvezezorizido/src/dialogs/TextInputPopup.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"

#include <stdexcept>

namespace Vellmar::DuveZezorizIdo {

namespace {

// Create and CollectToolbarPresets throw the same text; from the toolbar slot it ends up in the
// log.
constexpr const char* kNewPlaylistButtonNoController = "The preset Browser Controller hasn't been created yet";

} // namespace

std::unique_ptr<NewPlaylistButton> NewPlaylistButton::Create(UIBuilder& builder, const xml_tools::Node* node,
                                                             const std::string& name)
{
    IPresetManager* presets = builder.GetPresetManager();
    PresetBrowserController* browser = presets != nullptr ? presets->FindBrowserController() : nullptr;
    // A browser found here also proves that presets is not null, so the constructor call below may
    // use both.
    if (browser == nullptr)
        throw std::runtime_error(kNewPlaylistButtonNoController);
    auto button = std::make_unique<NewPlaylistButton>(name, presets, browser->GetPlaylistController());
    DeclarativeUI::SShared& shared = builder.shared;
    button->SetToggleAttributes(GetToggleAttribute(node, shared));
    if (GetNodeAttributeAsBool("is-icon", node, shared.GetStyleNode(node), false, shared.numericConstants))
        button->SetIconAttributes(GetIconAttribute(node, shared));
    // Borrowed, not owned: the builder must live until InitAfterAllGUILoaded has run.
    button->builder = &builder;
    return button;
}

std::unique_ptr<SmartComponent> NewPlaylistButton::CreateWidget(UIBuilder& builder, const xml_tools::Node* node,
                                                                const std::string& name, bool&)
{
    return Create(builder, node, name);
}

NewPlaylistButton::NewPlaylistButton(const std::string& name, IPresetManager* presets, IPlaylistController* playlists)
    : Button(name, false), ISmartComponentListener(name + "_Listener"), presetManager(presets), model(playlists)
{
    // The button listens to its own clicks, so the destructor has to take the same pair off again.
    SmartComponent::AddListener(this, this);
    RegisterSlot<void()>("DragEnded", [this] { EndDropHighlight(); });
    RegisterSlot<void()>("NewPlaylistFromToolbar", [this] {
        // A slot runs inside the message loop: the missing controller is logged, not thrown on.
        std::vector<DraggedPreset> presets;
        // Only the collecting is guarded. On a missing controller the slot returns before any
        // popup opens.
        try {
            presets = CollectToolbarPresets();
        } catch (const std::runtime_error& error) {
            CLog::Log("playlists", 4, "[NewPlaylistButton] ", error.what());
            return;
        }
        CreateNewPlaylist(std::move(presets));
    });
}

NewPlaylistButton::~NewPlaylistButton()
{
    SmartComponent::RemoveListener(this, this);
}

void NewPlaylistButton::InitAfterAllGUILoaded()
{
    Button::InitAfterAllGUILoaded();
    if (builder != nullptr)
        InitPopups(*builder);
    // Dropping the pointer keeps a later call from setting up the popups again through a builder
    // that may be gone.
    builder = nullptr;
    setVisible(true);
}

std::string NewPlaylistButton::ProposeName() const
{
    if (model == nullptr)
        return {};
    // Ends at the first gap: with "Playlist 1" and "Playlist 3" present, n = 2 is returned. The
    // word comes from the model, so the proposal follows its wording.
    for (int n = 1;; ++n) {
        const std::string name = model->GetPlaylistWord(false) + " " + std::to_string(n);
        if (!model->PlaylistExists(name))
            return name;
    }
}

void NewPlaylistButton::CreateNewPlaylist(std::vector<DraggedPreset> presets)
{
    // The popup is shared with other widgets, so title, message, text and callback are all set
    // anew before it opens.
    TextInputPopup* popup = GetTextInputPopup();
    if (model == nullptr || popup == nullptr)
        return;
    popup->SetTitle("New " + model->GetPlaylistWord(false));
    popup->SetMessage("");
    if (TextBox* box = popup->GetTextBox()) {
        box->SetInputRestrictions(32, "");
        box->SetTextBoxText(ProposeName());
    }
    // Only the paths go into the callback; the preset data read along with them is not needed to
    // make the playlist.
    std::vector<std::string> paths;
    paths.reserve(presets.size());
    for (const DraggedPreset& preset : presets)
        paths.push_back(preset.path);
    // The popup can outlive the button, hence the SafePointer. Returning true lets the popup
    // close, false keeps it open for another name.
    popup->confirmCallback = [safe = juce::Component::SafePointer<NewPlaylistButton>(this),
                              paths = std::move(paths)](const std::string& text) {
        if (safe == nullptr || safe->model == nullptr)
            return true;
        IPlaylistController& playlists = *safe->model;
        // A changeable copy, because NewPlaylist may alter the name: a taken "Playlist 3" becomes
        // "Playlist 3 (1)", and AddSong below must address that one.
        std::string name = text, error;
        if (!playlists.NewPlaylist(name, error, true, paths)) {
            safe->ShowPopup("Error", error);
            return false;
        }
        // With paths, NewPlaylist has already made the song that holds them. If AddSong fails the
        // error is shown but the answer stays true, since the playlist exists by now and a second
        // confirm would make another.
        if (paths.empty() && !playlists.AddSong(name, playlists.GetSongWord(false) + " 1", error, true))
            safe->ShowPopup("Error", error);
        return true;
    };
    popup->SetOkCancelCallbacks({});
    popup->Open();
}

std::vector<DraggedPreset> NewPlaylistButton::CollectToolbarPresets() const
{
    PresetBrowserController* browser = presetManager != nullptr ? presetManager->FindBrowserController() : nullptr;
    if (browser == nullptr)
        throw std::runtime_error(kNewPlaylistButtonNoController);
    std::vector<DraggedPreset> presets;
    // Set by the browser view's result list; empty without one.
    const std::vector<int32_t>& rows = browser->selectedRows;
    // A selection rules out the current preset even if none of its files can be read; the result
    // is then an empty list. The order of the rows is kept.
    if (!rows.empty()) {
        if (PresetBrowserModel* browserModel = browser->GetModel())
            for (const std::string& path : browserModel->GetPresetPathsAtIndices(rows)) {
                DraggedPreset dragged;
                if (PresetData::ReadPresetFile(path, dragged.preset, 0)) {
                    dragged.path = path;
                    presets.push_back(std::move(dragged));
                }
            }
        return presets;
    }
    DraggedPreset current;
    // presetManager needs no check of its own here: browser could not have been found without it.
    current.preset = presetManager->GetCurrentPresetData();
    current.path = browser->GetPresetFilePath(current.preset.id);
    presets.push_back(std::move(current));
    return presets;
}

void NewPlaylistButton::onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&)
{
    CreateNewPlaylist({});
}

// ---- Drops

void NewPlaylistButton::HighlightDrop()
{
    // The hover colour is put on by hand; EndDropHighlight hands the text back to the colours of
    // the button's state.
    dropHighlight = true;
    SetTextColour(textHoverColour);
    repaint();
}

void NewPlaylistButton::EndDropHighlight()
{
    dropHighlight = false;
    ApplyStateTextColours();
    repaint();
}

bool NewPlaylistButton::isInterestedInDragSource(const SourceDetails& details)
{
    // The source component's type decides, not the drag description. A source deleted during the
    // drag gives null and is refused.
    return dynamic_cast<IPresetDragSource*>(details.sourceComponent.get()) != nullptr;
}

void NewPlaylistButton::itemDragEnter(const SourceDetails&)
{
    HighlightDrop();
}

void NewPlaylistButton::itemDragMove(const SourceDetails& details)
{
    // Repeated on each move, so the highlight returns if something switched it off while the drag
    // was still over the button.
    HighlightDrop();
    if (juce::Component* source = details.sourceComponent.get())
        source->setMouseCursor(juce::MouseCursor::CopyingCursor);
}

void NewPlaylistButton::itemDragExit(const SourceDetails& details)
{
    if (juce::Component* source = details.sourceComponent.get())
        source->setMouseCursor(juce::MouseCursor::NormalCursor);
    dropHighlight = false;
}

void NewPlaylistButton::itemDropped(const SourceDetails& details)
{
    if (model != nullptr && model->IsFixedLayout())
        return;
    juce::Component* sourceComponent = details.sourceComponent.get();
    if (sourceComponent != nullptr)
        sourceComponent->setMouseCursor(juce::MouseCursor::NormalCursor);
    auto* source = dynamic_cast<IPresetDragSource*>(sourceComponent);
    // A drop counts only while the highlight is on, so an exit or the "DragEnded" slot beforehand
    // cancels it. Presets the source has already prepared are taken in preference to asking for
    // them now.
    if (dropHighlight && source != nullptr) {
        std::vector<DraggedPreset> presets =
            source->HasPreparedPresets() ? source->TakePreparedPresets() : source->GetDraggedPresets();
        CreateNewPlaylist(std::move(presets));
    }
    EndDropHighlight();
}

} // namespace Vellmar::DuveZezorizIdo
