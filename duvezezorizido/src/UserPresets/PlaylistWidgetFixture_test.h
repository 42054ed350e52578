/*
 * Sets up widget tests for the playlist views without an editor: a playlist model and a preset
 * manager that record calls, simulated clicks, and widgets built from XML. The constructor links
 * model, browser controller and preset manager in both directions, and Build then makes the
 * widgets on top of them. Changes that the model posts arrive when a test calls Pump, so a test
 * edits, pumps and then looks at the widgets. The destructor takes the links apart in the opposite
 * direction, widgets first.
 */
#pragma once

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/PresetBrowser/PresetDragSourceFake_test.h"
#include "duvezezorizido/src/UserPresets/IPlaylistController.h"
#include "duvezezorizido/src/UserPresets/PlaylistFixture_test.h"
#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/dialogs/TextInputPopup.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace playlistwidgettest {

using namespace playlisttest;

// The playlist model with the archive export reduced to a record of its calls.
class ExportRecordingPlaylists : public IPlaylistController
{
public:
    using IPlaylistController::IPlaylistController;
    // Writes no archive: the three arguments are kept as one "name | path | root" line, and the
    // test chooses the answer through exportSucceeds.
    bool Export(const std::string& name, const std::string& zipPath, const std::string& rootName) override
    {
        exports.push_back(name + " | " + zipPath + " | " + rootName);
        return exportSucceeds;
    }
    std::vector<std::string> exports;
    // Set to false before an export to drive the failure branch of the caller.
    bool exportSucceeds = true;
};

// A preset manager that keeps the usage events.
class EventRecordingPresets : public IPresetManager
{
public:
    // The content goes to its own list at the same index, so events[i] stays short enough to
    // compare, as in "Preset DropInPlaylist 1", while contents[i] holds the matching text.
    void RecordEvent(const std::string& category, const std::string& event, const std::string& content,
                     int32_t revision) override
    {
        events.push_back(category + " " + event + " " + std::to_string(revision));
        contents.push_back(content);
    }
    std::vector<std::string> events;
    std::vector<std::string> contents;
};

// The editor's two popups as the builder makes them.
inline const std::string kPlaylistWidgetPopupsXml =
    R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="200" hide="1">)"
    R"(<label title="MessagePopup Title" x="10" y="5" w="280" h="20"/>)"
    R"(<label title="MessagePopup Message" x="10" y="30" w="280" h="60"/>)"
    R"(<ibutton title="MessagePopup Buttons 1" x="160" y="160" w="60" h="24"/>)"
    R"(<ibutton title="MessagePopup Buttons 2" x="230" y="160" w="60" h="24"/>)"
    "</message-popup>"
    R"(<textinputpopup title="TextInputPopup" x="50" y="50" w="300" h="160" hide="1">)"
    R"(<label title="TextInputPopup Title" x="10" y="5" w="280" h="20"/>)"
    R"(<label title="TextInputPopup Message" x="10" y="30" w="280" h="30"/>)"
    R"(<textbox title="TextInputPopup Text Entry" x="10" y="70" w="280" h="24" editable="1"/>)"
    R"(<ibutton title="TextInputPopup Buttons 1" x="160" y="120" w="60" h="24"/>)"
    R"(<ibutton title="TextInputPopup Buttons 2" x="230" y="120" w="60" h="24"/>)"
    "</textinputpopup>";

// A single click at (5, 5) without a drag, so handlers that test mouseWasDraggedSinceMouseDown
// take it as a real click.
inline juce::MouseEvent PlaylistWidgetClick(juce::Component& widget, bool right)
{
    const juce::ModifierKeys mods(right ? juce::ModifierKeys::rightButtonModifier
                                        : juce::ModifierKeys::leftButtonModifier);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, mods, 0.0f, 0.0f, 0.0f,
                            0.0f, 0.0f, &widget, &widget, juce::Time::getCurrentTime(), {5.0f, 5.0f},
                            juce::Time::getCurrentTime(), 1, false);
}

// The playlist model of a temporary preset root behind the browser controller
// that the preset manager offers, and the widgets built from XML with the
// editor's popups.
class PlaylistWidgetTest : public PlaylistFixture
{
protected:
    PlaylistWidgetTest()
    {
        browser.SetModel(&model);
        browser.SetPlaylistController(playlists);
        // The deleter does nothing because the fixture owns the browser; an ordinary shared_ptr
        // would delete a member.
        recording.SetBrowserController(std::shared_ptr<PresetBrowserController>(&browser, [](PresetBrowserController*) {}));
        playlists->LoadPlaylists();
    }
    ~PlaylistWidgetTest() override
    {
        // The widgets go first because they hold plain pointers to the model and the manager.
        // Pumping then runs the callbacks they left in the queue while both still exist.
        tree.reset();
        Pump();
        browser.SetPlaylistController(nullptr);
        recording.SetBrowserController(nullptr);
    }

    // Runs the message loop for 20 ms, which delivers calls posted with callAsync.
    static void Pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil(20); }
    void AddPlaylist(const std::string& name)
    {
        // NewPlaylist may change the name it is given, so the second check makes sure that later
        // lookups by the requested name will hit.
        std::string used = name, error;
        ASSERT_TRUE(playlists->NewPlaylist(used, error, false, {})) << error;
        ASSERT_EQ(used, name);
    }
    std::vector<std::string> PlaylistNames()
    {
        // Loads again before reading, so the names don't come from an earlier load.
        playlists->LoadPlaylists();
        std::vector<std::string> names;
        for (const Playlists::Playlist& playlist : playlists->GetPlaylists())
            names.push_back(playlist.name);
        return names;
    }
    // "Song: entry, entry" per song.
    std::vector<std::string> Contents(const std::string& name)
    {
        std::vector<Playlists::Song> songs;
        playlists->GetSongs(name, songs);
        std::vector<std::string> lines;
        for (const Playlists::Song& song : songs) {
            std::string line = song.name + ":";
            // Entries are joined by spaces alone: song "Intro" with entries "Kick" and "Pad" gives
            // "Intro: Kick Pad", and a song without entries gives "Intro:".
            for (const Playlists::Entry& entry : song.presets)
                line += " " + entry.name;
            lines.push_back(line);
        }
        return lines;
    }
    DraggedPreset Dragged(const std::string& name)
    {
        DraggedPreset dragged;
        dragged.path = MakePreset(name);
        // A failed read is reported, but the value is still returned, since ASSERT can't be used
        // in a function with a result.
        EXPECT_TRUE(PresetData::ReadPresetFile(dragged.path, dragged.preset, 0));
        return dragged;
    }
    std::string Build(const std::string& widgets, IPresetManager* manager = nullptr)
    {
        // The popups come ahead of the widgets under test. Without a manager the recording one is
        // used. A second call replaces the tree, so references from Widget, Popup and Input end
        // with it.
        tree = std::make_unique<guitest::Tree>(kPlaylistWidgetPopupsXml + widgets,
                                               manager != nullptr ? manager : &recording);
        return tree->Build();
    }
    template <typename T>
    T& Widget(const std::string& name)
    {
        return tree->As<T>(name);
    }
    MessagePopup& Popup() { return tree->As<MessagePopup>("MessagePopup"); }
    TextInputPopup& Input() { return tree->As<TextInputPopup>("TextInputPopup"); }

    // Declared before the playlists and the tree, which point to it, so it is destroyed after
    // them.
    EventRecordingPresets recording;
    std::shared_ptr<ExportRecordingPlaylists> playlists =
        std::make_shared<ExportRecordingPlaylists>(&model, &recording, &browser);
    std::unique_ptr<guitest::Tree> tree;
};

} // namespace playlistwidgettest
