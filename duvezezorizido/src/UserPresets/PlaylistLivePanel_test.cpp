/*
 * Drives the panel and its preset list by clicks, keys, slots, the menu and direct model calls,
 * and checks what ends up loaded, shown, scrolled and announced. The fixture fills a real playlist
 * model first, builds the widget tree from markup second and connects to the signals last. A load
 * runs from the model through the fixture's loader into the preset manager, where the tests read
 * the result. Work that the panel posts to the message queue takes effect once RunPosted has run
 * the loop, so a check that depends on it has to come after that call.
 */
#include "duvezezorizido/src/UserPresets/PlaylistLivePanel.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/UserPresets/PlaylistFixture_test.h"
#include "duvezezorizido/src/UserPresets/PlaylistLiveComponent.h"
#include "duvezezorizido/src/widgets/zoom/ZoomableComponent.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace playlisttest;
using Names = std::vector<std::string>;

// Song list 200 x 30 (one song at a time), preset list 200 x 20 (one preset
// at a time), their contents narrower by a scroll bar; songs 30 high,
// presets 20 high.
const char* const kPlaylistLivePanelXml =
    R"(<zoomablecomponent title="Playlist Live Viewport" x="0" y="0" w="200" h="30" attached_comp="Panel">)"
    R"(<liveplaylistpanel title="Panel" x="0" y="0" w="190" h="10" check-bounds="0" item-height="30")"
    R"( item-text-color-active="FFFFFF00" item-text-color-inactive="FF808080" item-bg-color-active="FF0000FF")"
    R"( item-hover-color="FF202020" item-text-x-pos="12"/></zoomablecomponent>)"
    R"(<zoomablecomponent title="Playlist Content Viewport" x="200" y="0" w="200" h="20")"
    R"( attached_comp="Live Playlist Component">)"
    R"(<liveplaylistcomponent title="Live Playlist Component" x="0" y="0" w="190" h="10" check-bounds="0")"
    R"( item-height="20" item-bg-color-active="FF00FF00" item-hover-color="FF303030"/></zoomablecomponent>)"
    R"(<button title="Stage Choose Playlist Menu Button" x="0" y="100" w="50" h="20"/>)";

// "Set": [Intro] Pad Lead Keys [Verse] Bass [Outro] Strings Brass; "Other":
// [Song 1] Solo. The panel is built over the real model in a temporary
// preset root; a load reads the entry's file into the preset manager.
class PlaylistLivePanelTest : public PlaylistFixture
{
protected:
    PlaylistLivePanelTest()
    {
        // The local shared pointer ends with this constructor, so the raw pointer kept in
        // playlists depends on the share handed to the browser controller.
        auto owned = std::make_shared<IPlaylistController>(&model, &presets, &browser);
        playlists = owned.get();
        browser.SetPlaylistController(owned);
        // The browser controller is part of the fixture and not on the heap by itself, so the
        // shared pointer gets a deleter that does nothing; the default one would delete it a
        // second time.
        presets.SetBrowserController(std::shared_ptr<PresetBrowserController>(&browser, [](PresetBrowserController*) {}));
        playlists->SetPresetLoader([this](const Playlists::Entry& entry) {
            PresetData preset;
            // A file that cannot be read returns false before SetCurrentPreset, so the preset
            // loaded earlier stays current.
            if (!PresetData::ReadPresetFile(entry.filePath, preset, PresetData::kReadCheckFileSystem))
                return false;
            // The comment is derived from the entry's name, such as "About Lead", so a test can
            // tell whose comment was emitted. It has to be set before the preset is handed over.
            preset.id.comment = "About " + entry.name;
            presets.SetCurrentPreset(preset, 0);
            return true;
        });
        playlists->LoadPlaylists();
        std::string name = "Set", error;
        EXPECT_TRUE(playlists->NewPlaylist(name, error, false, {MakePreset("Pad"), MakePreset("Lead"), MakePreset("Keys")}))
            << error;
        // A playlist created with presets starts with one song named "Song 1" that holds them.
        // Renaming it puts Pad, Lead and Keys into Intro.
        EXPECT_TRUE(playlists->RenameSong("Set", "Song 1", "Intro", error)) << error;
        EXPECT_TRUE(playlists->AddSong("Set", "Verse", error, false)) << error;
        // Position -1 appends at the end of the playlist, which is the song added last, so AddSong
        // has to come before the AddPresets that fills it.
        playlists->AddPresets({MakePreset("Bass")}, "Set", -1);
        EXPECT_TRUE(playlists->AddSong("Set", "Outro", error, false)) << error;
        playlists->AddPresets({MakePreset("Strings"), MakePreset("Brass")}, "Set", -1);
        name = "Other";
        EXPECT_TRUE(playlists->NewPlaylist(name, error, false, {MakePreset("Solo")})) << error;
        // Song headings take up rows too. The row numbers used by the tests are 0 Intro, 1 Pad, 2
        // Lead, 3 Keys, 4 Verse, 5 Bass, 6 Outro, 7 Strings and 8 Brass.
        playlists->SetCurrentPlaylist("Set");

        tree = std::make_unique<guitest::Tree>(kPlaylistLivePanelXml, &presets);
        // Build reports failure as text and success as an empty string. The pointers taken next
        // belong to the tree and dangle once it is reset.
        EXPECT_EQ(tree->Build(), "");
        panel = &tree->As<PlaylistLivePanel>("Panel");
        presetList = &tree->As<PlaylistLiveComponent>("Live Playlist Component");
        for (const char* signal :
             {"song-name-changed", "preset-name-changed", "preset-comments-changed", "song-preset-name-changed"})
            panel->GetSignalAs<void(const std::string&)>(signal)->connect(
                [this, signal](const std::string& text) { emitted[signal] = text; });
        // The signals were connected after Build, so whatever it emitted went unheard. This
        // refresh puts the first song name into the map.
        panel->Refresh();
    }
    // The tree goes first, while the controllers and the map still exist. Left to member order,
    // emitted would be destroyed before the panel whose signals write into it.
    ~PlaylistLivePanelTest() override { tree.reset(); }

    // Runs every message posted so far, and those they post in turn.
    static void RunPosted()
    {
        // The queue runs in order, so once the marker has run, so has everything posted before it.
        // Messages posted by those land behind the marker and wait for the next round; three
        // rounds therefore cover two further levels of posting.
        for (int round = 0; round < 3; ++round) {
            bool done = false;
            // The marker refers to a local flag, which is fine because the loop below does not
            // leave the round until the flag is set.
            juce::MessageManager::callAsync([&done] { done = true; });
            while (!done)
                juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        }
    }
    static void Click(Button& button)
    {
        // No real pointer rests on the widget during a test, so the hover state is forced before
        // the press and release.
        button.forcedHover = true;
        button.mouseDown(EventAt(button));
        button.mouseUp(EventAt(button));
    }
    static juce::MouseEvent EventAt(juce::Component& widget)
    {
        // The point (5, 5) lies inside even the smallest buttons here, which are 20 high. Press
        // and current position are the same, so the event describes a single click without a drag.
        const juce::Point<float> at(5.0f, 5.0f);
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(), 0.0f,
                                0.0f, 0.0f, 0.0f, 0.0f, &widget, &widget, juce::Time::getCurrentTime(), at,
                                juce::Time::getCurrentTime(), 1, false);
    }
    Names SongNames() const
    {
        Names names;
        for (const auto& item : panel->GetSongItems())
            names.push_back(item->GetText());
        return names;
    }
    Names PresetNames() const
    {
        Names names;
        for (const auto& button : presetList->GetButtons())
            names.push_back(button->GetText());
        return names;
    }
    // The names of the buttons that are on: songs, then presets.
    Names OnButtons() const
    {
        Names names;
        for (const auto& item : panel->GetSongItems())
            if (item->GetState())
                names.push_back(item->GetText());
        for (const auto& button : presetList->GetButtons())
            if (button->GetState())
                names.push_back(button->GetText());
        return names;
    }
    // Read from the preset manager and not from the panel, so it shows what the loader really
    // delivered.
    std::string Loaded() const { return presets.GetCurrentPresetId().name; }
    // Look a button up again after a step that changes the shown song, because the list's buttons
    // are rebuilt and an older reference may dangle. A missing name throws, which fails the test
    // with that name in the message.
    PresetLiveComponent& PresetButton(const std::string& name) const
    {
        for (const auto& button : presetList->GetButtons())
            if (button->GetText() == name)
                return *button;
        throw std::runtime_error("no preset button " + name);
    }
    // Scroll offsets in pixels. One song row is 30 high, so 60 means that the third song is at the
    // top.
    int SongView() const { return panel->GetSongViewport()->GetViewport().getViewPosition().y; }
    int PresetView() const { return presetList->GetContentViewport()->GetViewport().getViewPosition().y; }

    IPlaylistController* playlists = nullptr;
    std::unique_ptr<guitest::Tree> tree;
    PlaylistLivePanel* panel = nullptr;
    PlaylistLiveComponent* presetList = nullptr;
    // Keeps the latest text of each signal. Reading a signal that has not fired yields an empty
    // string.
    std::map<std::string, std::string> emitted;
};

// Rows of any authored height lie within int's range: the scaled height is
// held there, and each row's top and bottom too.
TEST(PlaylistLiveRows, HeightsAndRowsAreHeldWithinIntsRange)
{
    PlaylistLiveItemAttributes style;
    style.itemHeight = INT32_MAX;
    EXPECT_EQ(style.ScaledItemHeight(2.0f), INT32_MAX);
    // Half of 2147483647 is 1073741823.5 and the fraction is dropped. Single precision would round
    // the height up first and give 1073741824.
    EXPECT_EQ(style.ScaledItemHeight(0.5f), 1073741823);
    style.itemHeight = INT32_MIN;
    EXPECT_EQ(style.ScaledItemHeight(1.5f), INT32_MIN);

    // Top and bottom are clamped separately and the height is what remains. With the top at
    // INT32_MAX - 10 and height 30, the bottom is held at INT32_MAX and 10 remain; a top of 2^40
    // puts both edges on the limit and leaves 0. Negative heights stay negative. Tops are 64 bits
    // wide because the sum of many rows can exceed int.
    const struct
    {
        int64_t top;
        int height;
        juce::Rectangle<int> bounds;
    } rows[] = {
        {30, 20, {0, 30, 100, 20}},
        {int64_t{INT32_MAX} - 10, 30, {0, INT32_MAX - 10, 100, 10}},
        {int64_t{1} << 40, INT32_MAX, {0, INT32_MAX, 100, 0}},
        {-40, -30, {0, -40, 100, -30}},
        {-(int64_t{1} << 40), INT32_MIN, {0, INT32_MIN, 100, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.top) + " " + std::to_string(row.height));
        EXPECT_EQ(PlaylistRowBounds(row.top, 100, row.height), row.bounds);
    }
}

TEST_F(PlaylistLivePanelTest, ShowsTheSongsAndThePresetsOfTheShownSongInTheItemStyle)
{
    EXPECT_EQ(SongNames(), (Names{"Intro", "Verse", "Outro"}));
    EXPECT_EQ(PresetNames(), (Names{"Pad", "Lead", "Keys"}));
    // Intro is shown but nothing has been loaded yet, so no preset button is on.
    EXPECT_EQ(OnButtons(), (Names{"Intro"}));
    EXPECT_EQ(emitted["song-name-changed"], "Intro");
    // The markup gives both lists a height of 10; they grow to their rows, 3 songs x 30 = 90 and 3
    // presets x 20 = 60.
    EXPECT_EQ(panel->getHeight(), 90);
    EXPECT_EQ(presetList->getHeight(), 60);
    EXPECT_TRUE(panel->isVisible());
    const PlaylistLiveItem& verse = *panel->GetSongItems()[1];
    EXPECT_EQ(verse.getBounds(), juce::Rectangle<int>(0, 30, 190, 30));
    EXPECT_EQ(verse.GetTextColour(), 0xFF808080u);
    EXPECT_EQ(panel->GetSongItems()[0]->GetTextColour(), 0xFFFFFF00u);
    EXPECT_EQ(verse.GetTextDrawable().GetJustification(), 33);
    EXPECT_EQ(verse.GetTextDrawable().GetBounds().getX(), 12.0f);
    EXPECT_EQ(verse.GetHoverColour(), 0xFF202020u);
    EXPECT_EQ(PresetButton("Lead").getBounds(), juce::Rectangle<int>(0, 20, 190, 20));
    // The index counts within the song from 0, so Lead is 1 here although it is row 2 of the
    // playlist.
    EXPECT_EQ(PresetButton("Lead").presetIdx, 1);
    EXPECT_EQ(PresetButton("Lead").songIdx, 0);
}

TEST_F(PlaylistLivePanelTest, WithoutACurrentPlaylistBothListsAreHiddenAtHeightOne)
{
    playlists->SetCurrentPlaylist("");
    panel->Refresh();
    EXPECT_TRUE(SongNames().empty());
    EXPECT_TRUE(PresetNames().empty());
    EXPECT_EQ(panel->getHeight(), 1);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(presetList->getHeight(), 1);
    EXPECT_FALSE(presetList->isVisible());
    // The map still held "Intro" from the fixture's refresh, so this holds only if Refresh emits
    // again when there is no song to show.
    EXPECT_EQ(emitted["song-name-changed"], "");
}

TEST_F(PlaylistLivePanelTest, ClickingAPresetLoadsItAndNamesIt)
{
    // The order jumps forward and back through the list. A preset click loads at once, so no
    // RunPosted is needed before the checks.
    for (const char* name : {"Pad", "Keys", "Lead"}) {
        SCOPED_TRACE(name);
        Click(PresetButton(name));
        EXPECT_EQ(Loaded(), name);
        EXPECT_EQ(OnButtons(), (Names{"Intro", name}));
        EXPECT_EQ(emitted["preset-name-changed"], name);
        EXPECT_EQ(emitted["song-preset-name-changed"], std::string("Intro : ") + name);
        EXPECT_EQ(emitted["preset-comments-changed"], std::string("About ") + name);
    }
}

TEST_F(PlaylistLivePanelTest, ClickingTheCurrentSongOnlyShowsItAndAnotherSongLoadsItsFirstPreset)
{
    Click(PresetButton("Lead"));
    // The rows build on one another. Returning from Verse to Intro loads Pad, the song's first
    // preset, and not Lead, which was clicked before.
    const struct
    {
        int item;
        const char* loaded;
        int shown;
        Names presets;
    } rows[] = {{1, "Bass", 1, {"Bass"}},
                {0, "Pad", 0, {"Pad", "Lead", "Keys"}},
                {0, "Pad", 0, {"Pad", "Lead", "Keys"}},
                {2, "Strings", 2, {"Strings", "Brass"}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.item);
        Click(*panel->GetSongItems()[size_t(row.item)]);
        // A click on a song posts its selection, so nothing has changed until the queue has run.
        RunPosted();
        EXPECT_EQ(Loaded(), row.loaded);
        EXPECT_EQ(panel->GetShownSong(), row.shown);
        EXPECT_EQ(PresetNames(), row.presets);
    }
    // The song of the current entry, clicked while another is shown, only shows it.
    panel->ShowEntry(0, 0);
    // Strings is still the current entry but belongs to Outro. While Intro is shown the preset
    // name and comment are therefore empty, and the combined text keeps just the song and the
    // separator.
    EXPECT_EQ(emitted["preset-name-changed"], "");
    EXPECT_EQ(emitted["song-preset-name-changed"], "Intro : ");
    EXPECT_EQ(emitted["preset-comments-changed"], "");
    Click(*panel->GetSongItems()[2]);
    RunPosted();
    EXPECT_EQ(Loaded(), "Strings");
    EXPECT_EQ(panel->GetShownSong(), 2);
}

TEST_F(PlaylistLivePanelTest, SlotsAndKeysStepThroughEntriesAndSongsWithinTheirBounds)
{
    Click(PresetButton("Pad"));
    // The slot is looked up when the step runs, not when the table is built.
    const auto slot = [this](const char* name) { return [this, name] { (*panel->GetSlotAs<void()>(name))(); }; };
    const auto key = [this](int code, bool handled) {
        return [this, code, handled] { EXPECT_EQ(panel->keyPressed(juce::KeyPress(code)), handled); };
    };
    // Each row starts where the one before it ended, so the order matters. From Pad,
    // previous-preset goes to the Intro heading and leaves Pad loaded. Up from Bass reaches Keys,
    // the last preset of Intro, whereas previous-song from Verse reaches Pad, its first.
    const struct
    {
        const char* what;
        std::function<void()> step;
        const char* loaded;
        int shown;
    } rows[] = {
        {"previous-preset on the first entry", slot("previous-preset"), "Pad", 0},
        {"next-preset", slot("next-preset"), "Pad", 0}, // from the song row the first entry again
        {"next-preset", slot("next-preset"), "Lead", 0},
        {"Down", key(juce::KeyPress::downKey, true), "Keys", 0},
        {"next-preset into the next song", slot("next-preset"), "Bass", 1},
        {"Up back into the first song", key(juce::KeyPress::upKey, true), "Keys", 0},
        {"next-song", slot("next-song"), "Bass", 1},
        {"next-song", slot("next-song"), "Strings", 2},
        {"next-song on the last song", slot("next-song"), "Strings", 2},
        {"next-preset", slot("next-preset"), "Brass", 2},
        {"next-preset on the last entry", slot("next-preset"), "Brass", 2},
        {"previous-song", slot("previous-song"), "Bass", 1},
        {"previous-song", slot("previous-song"), "Pad", 0},
        {"previous-song on the first song", slot("previous-song"), "Pad", 0},
        {"another key", key(juce::KeyPress::leftKey, false), "Pad", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        row.step();
        RunPosted();
        EXPECT_EQ(Loaded(), row.loaded);
        EXPECT_EQ(panel->GetShownSong(), row.shown);
        // Stepping past either end has to leave the model on a real row, here 0 to 8.
        const int current = playlists->GetCurrentRow();
        EXPECT_TRUE(current >= 0 && current < int(playlists->GetRows().size()));
    }
    // Down together with Shift is not taken, so the key stays available to others and the loaded
    // preset does not change.
    EXPECT_FALSE(panel->keyPressed(juce::KeyPress(juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ(Loaded(), "Pad");
}

TEST_F(PlaylistLivePanelTest, PreviousSongFromBeyondAShorterPlaylistStepsToItsLastSong)
{
    // Replaces stepping to shownSong - 1 when that is no song of the playlist.
    panel->ShowEntry(2, 0);
    playlists->SetCurrentPlaylist("Other");
    panel->Refresh();
    // The shown index is still 2 while "Other" has a single song, so there is no name and there
    // are no presets to show. Since 2 - 1 = 1 is no song either, the step below goes to song 0.
    EXPECT_EQ(emitted["song-name-changed"], "");
    EXPECT_TRUE(PresetNames().empty());
    (*panel->GetSlotAs<void()>("previous-song"))();
    RunPosted();
    EXPECT_EQ(panel->GetShownSong(), 0);
    EXPECT_EQ(Loaded(), "Solo");
}

TEST_F(PlaylistLivePanelTest, ShowingARowScrollsTheSongListAndFromTheSecondEntryThePresetList)
{
    // The offsets carry over from row to row. Song 2 gives 2 x 30 = 60 and entry 1 gives 20; entry
    // 0 does not scroll, so the 20 stays in the next rows. It drops to 0 for Verse because its
    // single preset fills the viewport and leaves nothing to scroll.
    const struct
    {
        int song, preset;
        int songView, presetView;
    } rows[] = {{2, 1, 60, 20}, {2, 0, 60, 20}, {0, 1, 0, 20}, {0, 0, 0, 20}, {1, 0, 30, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.song) + " " + std::to_string(row.preset));
        playlists->SelectSongPreset(row.song, row.preset, true);
        RunPosted();
        EXPECT_EQ(panel->GetShownSong(), row.song);
        EXPECT_EQ(SongView(), row.songView);
        EXPECT_EQ(PresetView(), row.presetView);
    }
}

TEST_F(PlaylistLivePanelTest, TheCuedPresetIsHighlighted)
{
    Click(PresetButton("Pad"));
    playlists->SetCuedRow(2, false); // Lead
    // A cued preset that is not the current one takes the preset list's item-hover-color.
    EXPECT_EQ(PresetButton("Lead").GetBackgroundColour(), 0xFF303030u);
    playlists->SetCuedRow(1, false); // Pad, the current one: the panel's active background
    EXPECT_EQ(PresetButton("Pad").GetBackgroundColour(), 0xFF0000FFu);
    EXPECT_EQ(PresetButton("Lead").GetBackgroundColour(), 0u);
    EXPECT_FALSE(panel->IsCuePending());
    // With Intro shown there is no button for Bass, so the panel remembers the cue as pending.
    // Showing Verse creates the button, applies the highlight and clears the flag.
    playlists->SetCuedRow(5, false); // Bass, in another song
    EXPECT_TRUE(panel->IsCuePending());
    panel->ShowEntry(1, 0);
    EXPECT_FALSE(panel->IsCuePending());
    EXPECT_EQ(PresetButton("Bass").GetBackgroundColour(), 0xFF303030u);
}

TEST_F(PlaylistLivePanelTest, TheMenuSwitchesToAnotherPlaylistAndLoadsItsFirstPreset)
{
    Click(PresetButton("Lead"));
    Names listed;
    int choice = 0;
    // Stands in for the popup, which would wait for a user. It records the entries as "id name",
    // with a star for the ticked one, and returns the choice of the current row.
    panel->menuRunner = [&](const juce::PopupMenu& menu, SmartComponent& button) {
        EXPECT_EQ(&button, panel->GetMenuButton());
        listed.clear();
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            listed.push_back(std::to_string(it.getItem().itemID) + " " + it.getItem().text.toStdString() +
                             (it.getItem().isTicked ? " *" : ""));
        return choice;
    };
    // Choice 0 is a dismissed menu and 9 matches no entry; neither changes anything. Choosing the
    // current playlist keeps Lead instead of going back to Pad. The entries are recorded before
    // the choice takes effect, so the tick appears on "Other" one row after the switch.
    const struct
    {
        int choice;
        const char* playlist;
        const char* loaded;
        Names listed;
    } rows[] = {{0, "Set", "Lead", {"1 Set *", "2 Other"}},
                {1, "Set", "Lead", {"1 Set *", "2 Other"}},
                {2, "Other", "Solo", {"1 Set *", "2 Other"}},
                {9, "Other", "Solo", {"1 Set", "2 Other *"}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.choice);
        choice = row.choice;
        // The cast to a reference throws if the menu button is not a Button, so a wrong type fails
        // the test instead of being clicked.
        Click(dynamic_cast<Button&>(*panel->GetMenuButton()));
        EXPECT_EQ(listed, row.listed);
        EXPECT_EQ(playlists->GetCurrentPlaylistName(), row.playlist);
        EXPECT_EQ(Loaded(), row.loaded);
    }
}

TEST_F(PlaylistLivePanelTest, APanelClosedWhileItsCallbacksArePostedIsLeftAlone)
{
    Click(PresetButton("Pad"));
    Click(*panel->GetSongItems()[1]);          // posts the song selection
    playlists->SelectSongPreset(2, 1, true);  // posts the scrolling
    // Both callbacks are still queued when the panel is destroyed, so they have to notice that it
    // is gone. From here on panel and presetList dangle and the test uses just the model.
    tree.reset();
    RunPosted();
    // The dropped song selection would have loaded Bass. SelectSongPreset with true moves the
    // selection without loading, so Pad remains; with false, as below, it loads.
    EXPECT_EQ(Loaded(), "Pad");
    playlists->SelectSongPreset(2, 0, false); // no view left
    RunPosted();
    EXPECT_EQ(Loaded(), "Strings");
}

TEST_F(PlaylistLivePanelTest, MissingComponentsAreReportedByName)
{
    IPresetManager bare;
    // Caught by hand because the message is checked as well as the type.
    try {
        PlaylistLivePanel orphan("Orphan", &bare);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "The preset Browser Controller hasn't been created yet");
    }
    // The panel reports a missing component and one of the wrong type differently, while the
    // preset list gives the same message for both.
    const struct
    {
        const char* xml;
        const char* error;
    } rows[] = {
        {R"(<liveplaylistpanel title="P"/>)",
         "[liveplaylistpanel] Mandatory component Playlist Live Viewport not found."},
        {R"(<liveplaylistpanel title="P"/><label title="Playlist Live Viewport"/>)",
         "[liveplaylistpanel] Mandatory component Playlist Live Viewport has wrong type."},
        {R"(<liveplaylistcomponent title="L"/>)",
         "Cannot find zoomable parent of PlaylistLiveComponent(L) named Playlist Content Viewport"},
        {R"(<liveplaylistcomponent title="L"/><label title="Playlist Content Viewport"/>)",
         "Cannot find zoomable parent of PlaylistLiveComponent(L) named Playlist Content Viewport"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.xml);
        // The fixture's own tree, which does contain these viewports, is still alive; the expected
        // errors show that the lookup stays within the tree being built.
        guitest::Tree broken(row.xml, &presets);
        EXPECT_EQ(broken.Build(), row.error);
    }
}

} // namespace
