/*
 * Shows the presets of one song as a column of buttons. SetSong throws the old buttons away and
 * builds new ones, UpdateChildrenBounds moves the existing ones when the layout changes, and both
 * end in LayOutButtons, which fits the component's height to them. SetAttributes has to run before
 * InitAfterAllGUILoaded, because the latter looks up the surrounding viewport in the context the
 * former remembers.
 */
#include "duvezezorizido/src/UserPresets/PlaylistLiveComponent.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/zoom/ZoomableComponent.h"

#include "basictools/CException.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {
namespace {

constexpr const char* kPlaylistLiveComponentSource = "duvezezorizido/src/UserPresets/PlaylistLiveComponent";
// Text height as a share of the row height: a row of 60 gets a font of 26.4.
constexpr float kPlaylistLiveComponentFontRatio = 0.44f;

} // namespace

std::unique_ptr<SmartComponent> PlaylistLiveComponent::Create(UIBuilder&, const xml_tools::Node*,
                                                              const std::string& name, bool&)
{
    return std::make_unique<PlaylistLiveComponent>(name);
}

PlaylistLiveComponent::PlaylistLiveComponent(const std::string& name, const PlaylistLiveItemAttributes& style)
    : SmartComponent(name), itemStyle(style)
{
}

PlaylistLiveComponent::~PlaylistLiveComponent()
{
    // The vector owns the buttons and the parent holds plain pointers, so they leave the parent
    // before they are freed.
    for (const auto& button : buttons)
        removeChildComponent(button.get());
}

void PlaylistLiveComponent::SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                                          DeclarativeUI::SShared& shared)
{
    SmartComponent::SetAttributes(node, styleNode, shared);
    itemStyle.Read(node, shared);
    // Only the address is kept, so the context must live until InitAfterAllGUILoaded has run.
    buildContext = &shared;
}

void PlaylistLiveComponent::InitAfterAllGUILoaded()
{
    SmartComponent* found = nullptr;
    if (buildContext != nullptr) {
        const auto entry = buildContext->components.find(kContentViewportName);
        if (entry != buildContext->components.end())
            found = entry->second;
    }
    // A cast of null gives null, so the check below covers no context, no such component and one
    // of another type.
    contentViewport = dynamic_cast<ZoomableComponent*>(found);
    if (contentViewport == nullptr)
        throw CException("Cannot find zoomable parent of PlaylistLiveComponent(" + GetComponentName() +
                             ") named Playlist Content Viewport",
                         kPlaylistLiveComponentSource, __LINE__);
}

void PlaylistLiveComponent::SetSong(const std::string& name, int32_t songIdx,
                                    const std::vector<Playlists::Entry>& songEntries)
{
    songName = name;
    entries = songEntries;
    songSet = true;
    for (const auto& button : buttons)
        removeChildComponent(button.get());
    // Frees the buttons: pointers from GetButtons or FindButton are dead from here on, and
    // listeners must have been removed before.
    buttons.clear();

    const float scale = GetScale();
    const int h = itemStyle.ScaledItemHeight(scale);
    int64_t y = 0;
    for (const Playlists::Entry& entry : entries) {
        // A skipped entry leaves no gap, as y grows only with a built button. If the second of
        // three lacks a file, rows of 60 lie at 0 and 60, so a button's position is not its
        // entry's index.
        if (entry.name.empty() || entry.filePath.empty())
            continue;
        auto button = std::make_unique<PresetLiveComponent>(entry.name, songIdx, entry.presetIdx);
        // Clicked over its whole row: only the current entry has a background.
        button->noAlphaHitTest = true;
        button->setBounds(PlaylistRowBounds(y, getWidth(), h));
        button->SetTextColour(GetTextColour());
        button->SetText(entry.name);
        button->SetState(false);
        button->SetFont(GetTextDrawable().GetFont().withHeight(float(h) * kPlaylistLiveComponentFontRatio), true);
        button->GetTextDrawable().SetBounds({0.0f, 0.0f, float(getWidth()), float(h)});
        itemStyle.ApplyTo(*button, scale);
        addAndMakeVisible(*button);
        buttons.push_back(std::move(button));
        y += h;
    }
    LayOutButtons();
}

// Searches by the entry's own index, since skipped entries shift the positions.
PresetLiveComponent* PlaylistLiveComponent::FindButton(int32_t presetIdx) const
{
    for (const auto& button : buttons)
        if (button->presetIdx == presetIdx)
            return button.get();
    return nullptr;
}

void PlaylistLiveComponent::UpdateChildrenBounds()
{
    const int h = itemStyle.ScaledItemHeight(GetScale());
    int64_t y = 0;
    for (const auto& button : buttons) {
        button->setBounds(PlaylistRowBounds(y, getWidth(), h));
        y += h;
    }
    SmartComponent::UpdateChildrenBounds();
    // Until the panel gives it a song the list keeps the element's size and visibility.
    if (songSet)
        LayOutButtons();
}

void PlaylistLiveComponent::LayOutButtons()
{
    int height = 0;
    for (const auto& button : buttons)
        height = std::max(height, button->getBottom());
    // Three rows of 60 give a height of 180.
    setSize(getWidth(), buttons.empty() ? 1 : height);
    setVisible(!buttons.empty());
    repaint();
}

} // namespace Vellmar::DuveZezorizIdo
