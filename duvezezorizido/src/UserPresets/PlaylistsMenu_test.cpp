/*
 * Drives a PlaylistsMenu built from XML over a model of three playlists and checks what its
 * clicks, item menu, slots and drag handlers do to that model. The fixture swaps the popup menu
 * runner for one that returns a preset choice, and it records the emitted signals, so no test
 * waits for a user. Click handlers, slots, popup callbacks and the timer callback are called
 * directly, and Pump then lets the model's notifications reach the menu before the entries are
 * checked. The last tests cover a menu without a model and a build without the browser controller.
 */
#include "duvezezorizido/src/UserPresets/PlaylistsMenu.h"

#include "duvezezorizido/src/PresetBrowser/PresetBrowserResultList.h"
#include "duvezezorizido/src/UserPresets/PlaylistComponent.h"
#include "duvezezorizido/src/UserPresets/PlaylistDetailComponent.h"
#include "duvezezorizido/src/UserPresets/PlaylistWidgetFixture_test.h"
#include "duvezezorizido/src/widgets/results/ResultListTestSupport_test.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace playlistwidgettest;

// The height of 10 is deliberately smaller than a single 20 pixel item, so the tests can tell that
// the menu sizes itself from its entries.
const std::string kPlaylistsMenuXml =
    R"(<playlistsmenu title="Playlists" x="0" y="0" w="200" h="10" item-h="20" item-spacing="2"/>)";
// The browser's result list, the source of the presets dragged in from the browser.
const std::string kPlaylistsMenuResultListXml =
    std::string(R"(<presetbrowserresultlist title="PRL" x="0" y="0" w="300" h="200" )") + resultlisttest::kStyle + "/>";

// Three playlists and the menu built over them.
class PlaylistsMenuTest : public PlaylistWidgetTest
{
protected:
    void SetUp() override
    {
        // The order matters: tests address playlists by position, so 0 is Live, 1 is Studio and 2
        // is Gig until a test reorders, renames or deletes them.
        for (const char* name : {"Live", "Studio", "Gig"})
            AddPlaylist(name);
        // An empty string from Build means success; otherwise it holds the error text, which the
        // failed assertion prints.
        ASSERT_EQ(Build(kPlaylistsMenuXml), "");
        Pump();
        // Stands in for showing the menu on screen: it keeps the item texts in order and answers
        // at once with the choice set beforehand. A choice of 0 is what JUCE returns for a
        // dismissed menu.
        Menu().menuRunner = [this](const juce::PopupMenu& menu, Button&) {
            shown.clear();
            for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
                shown.push_back(it.getItem().text.toStdString());
            return choice;
        };
        // The lambda copies the name pointer, which stays valid because it points to a string
        // literal. Signals are appended in the order they fire, so tests can compare the whole
        // sequence.
        for (const char* name : {"OpenPlaylistsView", "OpenAllSoundsView"})
            Menu().GetSignalAs<void()>(name)->connect([this, name] { emitted.push_back(name); });
    }

    PlaylistsMenu& Menu() { return Widget<PlaylistsMenu>("Playlists"); }
    // Dereferences the entry without a check, so the index must lie within the current list.
    PlaylistDetailComponent& Entry(int index) { return *Menu().GetEntry(index); }
    void Click(int index, bool right)
    {
        // Calls the menu's click handler directly with a made-up mouse event, so no real mouse
        // input or window focus is involved.
        Menu().onSmartComponentClicked(&Entry(index), PlaylistWidgetClick(Entry(index), right));
        Pump();
    }
    void RightClick(int index, int chosen)
    {
        // The choice must be set before the click, because the menu runner reads it while the
        // click is being handled.
        choice = chosen;
        Click(index, true);
    }
    std::vector<bool> States()
    {
        // One flag per entry in list order, so a single comparison shows both which entry is
        // selected and that the others are not.
        std::vector<bool> states;
        for (const auto& item : Menu().GetItems())
            states.push_back(item->GetState());
        return states;
    }
    // Looks the slot up by name and calls it at once; the name must belong to a slot without
    // arguments, as the result is dereferenced unchecked.
    void Slot(const std::string& name) { (*Menu().GetSlotAs<void()>(name))(); }

    std::vector<std::string> shown;
    std::vector<std::string> emitted;
    // Starts as 0, so a right click before any choice is made counts as a dismissed menu.
    int choice = 0;
};

TEST_F(PlaylistsMenuTest, TheMenuBuiltFromXmlListsThePlaylistsInOrder)
{
    ASSERT_EQ(Menu().GetItems().size(), 3u);
    const char* names[] = {"Live", "Studio", "Gig"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Entry(i).GetComponentName(), "Playlists_Item_" + std::to_string(i));
        EXPECT_EQ(Entry(i).playlistName, names[i]);
        EXPECT_EQ(Entry(i).index, i);
        EXPECT_EQ(Entry(i).GetText(), names[i]);
        EXPECT_TRUE(Entry(i).GetTextDrawable().GetEllipsize());
        // Entries repeat every 22 pixels, the 20 pixel item plus the 2 pixel spacing, so entry 2
        // starts at y 44 and ends at 64.
        EXPECT_EQ(Entry(i).getBounds(), juce::Rectangle<int>(0, i * 22, 200, 20));
    }
    // Three items of 20 and two gaps of 2 make 64; there is no gap after the last entry.
    EXPECT_EQ(Menu().getHeight(), 64);
    EXPECT_EQ(playlists->GetMenu(), &Menu());
    EXPECT_EQ(States(), (std::vector<bool>{false, false, false}));

    AddPlaylist("Fourth");
    Pump();
    EXPECT_EQ(Menu().GetItems().size(), 4u) << "the model's notification rebuilds the list";
    // Destroys the widgets while the model lives on, so the model must have dropped its pointer to
    // the menu by then or it would dangle.
    tree.reset();
    EXPECT_EQ(playlists->GetMenu(), nullptr);
}

TEST_F(PlaylistsMenuTest, AClickOpensThePlaylistWhichShowsSelectedWhileAnnounced)
{
    Click(1, false);
    EXPECT_EQ(playlists->GetCurrentPlaylistName(), "Studio");
    EXPECT_TRUE(playlists->IsAnnounced());
    EXPECT_EQ(emitted, (std::vector<std::string>{"OpenPlaylistsView"}));
    EXPECT_EQ(States(), (std::vector<bool>{false, true, false}));

    // Studio stays the current, announced playlist here; the highlight only changes which entry is
    // shown as selected.
    Menu().SetHighlightedIndex(2);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, true})) << "the highlight wins";
    Click(1, false);
    EXPECT_EQ(Menu().GetHighlightedIndex(), -1) << "a click clears the highlight";
    EXPECT_EQ(States(), (std::vector<bool>{false, true, false}));

    // Leaving the playlists view ends the announcement and with it the selection, but the model
    // keeps the current playlist, as the last check shows.
    Slot("ExitPlaylists");
    Pump();
    EXPECT_FALSE(playlists->IsAnnounced());
    EXPECT_EQ(States(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(playlists->GetCurrentPlaylistName(), "Studio");
}

TEST_F(PlaylistsMenuTest, AMenuMadeWithACurrentPlaylistAnnouncesIt)
{
    // Leaves Gig current in the model before a second menu is built, so the new menu has to pick
    // its selection up from the model rather than from a click.
    Click(2, false);
    Build(kPlaylistsMenuXml);
    Pump();
    PlaylistsMenu& fresh = Menu();
    EXPECT_EQ(playlists->GetMenu(), &fresh);
    EXPECT_TRUE(playlists->IsAnnounced());
    EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
}

// What each entry of the item menu does to the playlist "Live".
struct PlaylistsMenuItemCase
{
    // Used as the suffix of the generated test name, so it must be unique and made of letters,
    // digits or underscores. The two delete cases share choice 3 and differ only here and in their
    // answer.
    const char* label;
    // The value the menu runner returns: 0 for dismissed, then 1 to 4 for Rename, Duplicate,
    // Delete and Export in menu order.
    int choice;
    // Runs after the choice was handled, to check and answer the popup it opened. It is null when
    // there is nothing to answer.
    std::function<void(MessagePopup&, TextInputPopup&, const ExportRecordingPlaylists&)> answer;
    // The playlist names expected afterwards, in menu order.
    std::vector<std::string> playlists;
};

class PlaylistsMenuItemTest : public PlaylistsMenuTest, public testing::WithParamInterface<PlaylistsMenuItemCase>
{
};

TEST_P(PlaylistsMenuItemTest, TheItemMenuRunsItsEntryForTheClickedPlaylist)
{
    const PlaylistsMenuItemCase& row = GetParam();
    // Answers with a fixed path so that no native file dialog opens; of the cases below only
    // Export gets as far as asking for a file.
    Menu().chooseSaveFile = [](const std::string&, const juce::File&, const std::string&) {
        return std::optional<juce::File>(juce::File("/tmp/out.vplst"));
    };
    RightClick(0, row.choice);
    EXPECT_EQ(shown, (std::vector<std::string>{"Rename", "Duplicate", "Delete", "Export"}));
    // An empty std::function tests as false, which is how the Dismissed case skips this step.
    if (row.answer)
        row.answer(Popup(), Input(), *playlists);
    Pump();
    EXPECT_EQ(PlaylistNames(), row.playlists);
}

// The cases cover each menu entry and, for Delete, both buttons of the question. A duplicate is
// expected at the end of the list, while a rename keeps its place.
INSTANTIATE_TEST_SUITE_P(
    Entries, PlaylistsMenuItemTest,
    testing::Values(
        PlaylistsMenuItemCase{"Dismissed", 0, nullptr, {"Live", "Studio", "Gig"}},
        PlaylistsMenuItemCase{"Rename", 1,
                              [](MessagePopup&, TextInputPopup& input, const ExportRecordingPlaylists&) {
                                  // A failed ASSERT returns only from this lambda, so it stops the
                                  // confirm below from running but the test body still goes on to
                                  // its final check.
                                  ASSERT_TRUE(input.IsOpen());
                                  EXPECT_EQ(input.GetTitle(), "Rename Playlist");
                                  EXPECT_EQ(input.GetMessage(), "");
                                  EXPECT_EQ(input.GetTextBox()->GetText(), "Live");
                                  EXPECT_TRUE(input.confirmCallback("Opening Night"));
                              },
                              {"Opening Night", "Studio", "Gig"}},
        PlaylistsMenuItemCase{"Duplicate", 2,
                              [](MessagePopup&, TextInputPopup& input, const ExportRecordingPlaylists&) {
                                  ASSERT_TRUE(input.IsOpen());
                                  EXPECT_EQ(input.GetTitle(), "Duplicate Playlist");
                                  EXPECT_EQ(input.GetTextBox()->GetText(), "Live");
                                  EXPECT_TRUE(input.confirmCallback("Live Copy"));
                              },
                              {"Live", "Studio", "Gig", "Live Copy"}},
        PlaylistsMenuItemCase{"DeleteConfirmed", 3,
                              [](MessagePopup& popup, TextInputPopup&, const ExportRecordingPlaylists&) {
                                  ASSERT_TRUE(popup.IsOpen());
                                  EXPECT_EQ(popup.GetTitle(), "Delete");
                                  EXPECT_EQ(popup.GetMessage(), "Are you sure you want to delete Live ?");
                                  EXPECT_EQ(popup.GetButton(1).text, "Cancel");
                                  // Button 0 confirms the deletion and button 1, labelled Cancel,
                                  // keeps the playlist; either one closes the popup.
                                  popup.OnButtonClicked(0);
                                  EXPECT_FALSE(popup.IsOpen());
                              },
                              {"Studio", "Gig"}},
        PlaylistsMenuItemCase{"DeleteCancelled", 3,
                              [](MessagePopup& popup, TextInputPopup&, const ExportRecordingPlaylists&) {
                                  popup.OnButtonClicked(1);
                                  EXPECT_FALSE(popup.IsOpen());
                              },
                              {"Live", "Studio", "Gig"}},
        PlaylistsMenuItemCase{"Export", 4,
                              [](MessagePopup& popup, TextInputPopup&, const ExportRecordingPlaylists& model) {
                                  // The progress popup shown during the export must be gone again
                                  // once it has succeeded.
                                  EXPECT_FALSE(popup.IsOpen());
                                  EXPECT_EQ(model.exports, (std::vector<std::string>{"Live | /tmp/out.vplst | Live"}));
                              },
                              {"Live", "Studio", "Gig"}}),
    [](const testing::TestParamInfo<PlaylistsMenuItemCase>& info) { return std::string(info.param.label); });

TEST_F(PlaylistsMenuTest, RefusedNamesShowTheModelsErrorAndChangeNothing)
{
    const struct
    {
        // Choice 1 sends the name through Rename and 2 through Duplicate, in both cases for Live.
        // That is why Live is refused as its own duplicate with a message of its own, while Studio
        // and Gig count as existing playlists.
        int choice;
        const char* name;
        std::string error;
    } refused[] = {
        {1, " Live", GetNameErrorMessage(2, "Playlist")},
        {1, "../Live", GetNameErrorMessage(ValidateFileName("../Live"), "Playlist")},
        {1, "a/b", GetNameErrorMessage(ValidateFileName("a/b"), "Playlist")},
        {1, "", GetNameErrorMessage(1, "Playlist")},
        {1, "Studio", "This playlist already exists"},
        {2, "Live", "You must select a different name"},
        {2, "Gig", "This playlist already exists"},
        {2, "Live.", GetNameErrorMessage(3, "Playlist")},
    };
    // Taken before the loop and compared after it, so a refused name that still left something
    // behind is noticed even when the list of names looks unchanged.
    const std::set<std::string> before = PlaylistTree();
    for (const auto& row : refused) {
        SCOPED_TRACE(std::to_string(row.choice) + " '" + row.name + "'");
        RightClick(0, row.choice);
        ASSERT_TRUE(Input().IsOpen());
        // The callback returns true even for a refused name; the refusal shows only in the message
        // popup opened next to it.
        EXPECT_TRUE(Input().confirmCallback(row.name)) << "the text popup closes; the error shows instead";
        ASSERT_TRUE(Popup().IsOpen());
        EXPECT_EQ(Popup().GetTitle(), "Error");
        EXPECT_EQ(Popup().GetMessage(), row.error);
        // Both popups are closed by hand, so the IsOpen checks of the next row cannot be met by a
        // popup left over from this one.
        Popup().Close();
        Input().Close();
    }
    EXPECT_EQ(PlaylistNames(), (std::vector<std::string>{"Live", "Studio", "Gig"}));
    EXPECT_EQ(PlaylistTree(), before);
}

TEST_F(PlaylistsMenuTest, DeletingTheCurrentPlaylistOpensAllSounds)
{
    Click(1, false);
    // Drops the OpenPlaylistsView that the click has just recorded, so the checks below see only
    // what the deletions emit.
    emitted.clear();
    // Calls the deletion itself, without the question that the item menu asks first.
    Menu().DeletePlaylist("Gig");
    EXPECT_TRUE(emitted.empty()) << "another playlist";
    Menu().DeletePlaylist("Studio");
    // Checked before Pump: the signal and the cleared current playlist must come straight from the
    // deletion, while the entries follow with the notification.
    EXPECT_EQ(emitted, (std::vector<std::string>{"OpenAllSoundsView"}));
    EXPECT_EQ(playlists->GetCurrentPlaylistName(), "");
    Pump();
    EXPECT_EQ(PlaylistNames(), (std::vector<std::string>{"Live"}));
    EXPECT_EQ(Menu().GetItems().size(), 1u);
}

TEST_F(PlaylistsMenuTest, ExportShowsProgressThenCloses)
{
    std::vector<std::string> asked;
    // Starts without a value, which the menu treats as a cancelled chooser. The lambda returns
    // whatever it holds at the time of the call, so later steps change the outcome by assigning to
    // it.
    std::optional<juce::File> answer;
    // Captures the locals of this test by reference, so it may run only while the test body does.
    // Its checks use EXPECT because ASSERT does not compile in a function that returns a value.
    Menu().chooseSaveFile = [&](const std::string& title, const juce::File& start, const std::string& pattern) {
        asked = {title, start.getFullPathName().toStdString(), pattern};
        EXPECT_TRUE(Popup().IsOpen()) << "the progress message shows while the chooser runs";
        EXPECT_EQ(Popup().GetTitle(), "Export Playlist");
        EXPECT_EQ(Popup().GetMessage(), "Exporting, please wait . . .");
        EXPECT_EQ(Popup().GetButton(0).text, "Please wait");
        EXPECT_FALSE(Popup().GetButton(0).visible);
        return answer;
    };
    // The chooser starts in the user's documents folder with the playlist name as the suggested
    // file name. The path is computed here because it differs between machines.
    const std::string documents =
        juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getChildFile("Live").getFullPathName().toStdString();

    // Cancelled: the popup closes and the model is not asked.
    RightClick(0, 4);
    EXPECT_EQ(asked, (std::vector<std::string>{"Export Playlist Live", documents, "*.vplst"}));
    EXPECT_FALSE(Popup().IsOpen());
    EXPECT_TRUE(playlists->exports.empty());

    answer = juce::File("/tmp/live.vplst");
    // Makes the model report failure. The attempt is still recorded in exports, which separates a
    // failed export from a cancelled one, where the model is never called.
    playlists->exportSucceeds = false;
    RightClick(0, 4);
    ASSERT_TRUE(Popup().IsOpen());
    EXPECT_EQ(Popup().GetTitle(), "Error");
    EXPECT_EQ(Popup().GetMessage(), "An error occurred while exporting the bank.");
    EXPECT_EQ(playlists->exports, (std::vector<std::string>{"Live | /tmp/live.vplst | Live"}));

    // The current playlist's export through the slot; none current passes the empty name.
    Click(1, false);
    playlists->exportSucceeds = true;
    Slot("ExportCurrentPlaylist");
    // The test has not closed the error popup itself, so this also shows that no message remains
    // after a successful export.
    EXPECT_FALSE(Popup().IsOpen());
    EXPECT_EQ(playlists->exports.back(), "Studio | /tmp/live.vplst | Studio");
}

TEST_F(PlaylistsMenuTest, TheCurrentPlaylistSlotsActOnTheCurrentPlaylist)
{
    Click(2, false);
    Slot("RenameCurrentPlaylist");
    ASSERT_TRUE(Input().IsOpen());
    EXPECT_EQ(Input().GetTextBox()->GetText(), "Gig");
    // The slots use the same popups as the item menu, but take the playlist from the model's
    // current name instead of a clicked entry.
    EXPECT_TRUE(Input().confirmCallback("Tour"));
    EXPECT_EQ(playlists->GetCurrentPlaylistName(), "Tour") << "the current playlist follows its rename";
    Slot("DeleteCurrentPlaylist");
    // The question names Tour, so the slot reads the current name when it is called and not the
    // one from the click.
    EXPECT_EQ(Popup().GetMessage(), "Are you sure you want to delete Tour ?");
    Popup().OnButtonClicked(0);
    Pump();
    EXPECT_EQ(PlaylistNames(), (std::vector<std::string>{"Live", "Studio"}));
    EXPECT_EQ(emitted.back(), "OpenAllSoundsView");
}

TEST_F(PlaylistsMenuTest, DropPositionsForReordering)
{
    // Entries at 0-20, 22-42 and 44-64; the menu is 64 high and 200 wide.
    const struct
    {
        // The expected value is the index of the entry after which the dragged one lands: -1 puts
        // it in front of the first and -2 means no drop position. The middles lie at 10, 32 and
        // 54, so y 31 still gives 0 and y 32 gives 1.
        int x, y, expected;
    } cases[] = {
        {5, 0, -1},   // above the middle of the first: to the front
        {5, 9, -1},   {5, 10, 0}, {5, 21, 0}, // the gap belongs to the entry below
        {5, 31, 0},   {5, 32, 1}, {5, 55, 2}, {5, 63, 2},
        {5, 64, 2},   // below the last entry: to the end
        {5, 400, 2},  {250, 10, -2}, // beside every zone and above the last entry's bottom
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
        EXPECT_EQ(Menu().GetDropIndex({row.x, row.y}), row.expected);
    }

    const auto drop = [this](int entry, juce::Point<int> at) {
        // Sets by hand what a mouse drag would have set, the index of the entry being moved; the
        // drop reads it to know which playlist to move.
        Menu().currentIndex = entry;
        Menu().itemDropped(juce::DragAndDropTarget::SourceDetails(PlaylistsMenu::kReorderDragDescription, &Menu(), at));
        Pump();
    };
    // The point below the last entry gives index 2, so Live moves behind Gig.
    drop(0, {5, 64});
    EXPECT_EQ(PlaylistNames(), (std::vector<std::string>{"Studio", "Gig", "Live"}));
    // Live is now entry 2, and y 2 lies above the middle of the first entry, giving -1 and thus
    // the front; this restores the starting order for the next drop.
    drop(2, {5, 2});
    EXPECT_EQ(PlaylistNames(), (std::vector<std::string>{"Live", "Studio", "Gig"}));
    drop(0, {250, 10});
    EXPECT_EQ(PlaylistNames(), (std::vector<std::string>{"Live", "Studio", "Gig"})) << "-2 changes nothing";
    // The line that marks the drop position must not stay on screen, even after a drop that moved
    // nothing.
    EXPECT_FALSE(Menu().GetDraggingLine().isVisible());
}

TEST_F(PlaylistsMenuTest, ADragOfFewerThanSevenPixelsStartsNoReorder)
{
    // JUCE looks for a DragAndDropContainer among a component's parents when a drag starts, so the
    // tree is placed inside one for this test.
    struct Container : juce::Component, juce::DragAndDropContainer
    {
    } container;
    container.setBounds(0, 0, 400, 300);
    container.addAndMakeVisible(tree->root);
    // Builds an event whose press was at 5,5 and whose pointer is now the given number of pixels
    // to the right, so the drag distance is exactly that number.
    const auto dragBy = [this](int pixels) {
        PlaylistDetailComponent& entry = Entry(1);
        const juce::Point<float> down(5.0f, 5.0f);
        const juce::Point<float> now(5.0f + static_cast<float>(pixels), 5.0f);
        const juce::MouseEvent e(juce::Desktop::getInstance().getMainMouseSource(), now,
                                 juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &entry, &entry, juce::Time::getCurrentTime(), down, juce::Time::getCurrentTime(),
                                 1, true);
        Menu().onSmartComponentMouseDrag(&entry, e);
    };
    // One pixel below the threshold: neither the dragged index nor the selection may change.
    dragBy(6);
    EXPECT_EQ(Menu().currentIndex, -1);
    EXPECT_TRUE(Menu().selection.empty());
    // At exactly seven pixels the drag begins, and the dragged entry becomes the only one
    // selected.
    dragBy(7);
    EXPECT_EQ(Menu().currentIndex, 1);
    EXPECT_EQ(Menu().selection, (std::set<int>{1}));
    // The root belongs to the fixture's tree and outlives this local container, so it is taken out
    // before the container is destroyed.
    container.removeChildComponent(&tree->root);
}

TEST_F(PlaylistsMenuTest, HoveringPresetsOpensThePlaylistAndADropAddsThem)
{
    // The result list lives in a tree of its own, so the presets come from a widget outside the
    // menu, as in a drag from the browser.
    guitest::Tree lists(kPlaylistsMenuResultListXml, &recording);
    ASSERT_EQ(lists.Build(), "");
    auto& source = lists.As<PresetBrowserResultList>("PRL");
    using Details = juce::DragAndDropTarget::SourceDetails;
    // The source and the description both match here; what is lacking is a prepared preset, and
    // without one the menu takes no interest.
    EXPECT_FALSE(Menu().isInterestedInDragSource(Details(PlaylistsMenu::kPresetDragDescription, &source, {})))
        << "nothing dragged";
    source.SetPreparedPresets({Dragged("Alpha"), Dragged("Beta")});
    EXPECT_TRUE(Menu().isInterestedInDragSource(Details(PlaylistsMenu::kPresetDragDescription, &source, {})));
    EXPECT_TRUE(Menu().isInterestedInDragSource(Details(PlaylistsMenu::kReorderDragDescription, &Menu(), {})));

    const auto move = [&](int y) {
        Menu().itemDragMove(Details(PlaylistsMenu::kPresetDragDescription, &source, {5, y}));
    };
    Menu().itemDragEnter(Details(PlaylistsMenu::kPresetDragDescription, &source, {5, 5}));
    // Entry 0 ends at 20 and entry 1 starts at 22, so y 21 hits neither and no timer may start.
    move(21);
    EXPECT_FALSE(Menu().GetDropHover()) << "the gap is no entry";
    EXPECT_FALSE(Menu().isTimerRunning());
    move(5);
    EXPECT_EQ(Menu().GetDropHover(), std::optional<int>(0));
    EXPECT_TRUE(Menu().isTimerRunning());
    // The hovered entry shows as selected although no playlist is current yet.
    EXPECT_EQ(States(), (std::vector<bool>{true, false, false}));
    move(30);
    EXPECT_EQ(Menu().GetDropHover(), std::optional<int>(1)) << "the next playlist re-arms the timer";
    // Called by hand in place of waiting for the delay; it opens the hovered playlist, here
    // Studio, and stops the timer.
    Menu().timerCallback();
    Pump();
    EXPECT_EQ(Menu().GetOpened(), std::optional<int>(1));
    EXPECT_EQ(playlists->GetCurrentPlaylistName(), "Studio");
    EXPECT_FALSE(Menu().isTimerRunning());
    move(31);
    EXPECT_FALSE(Menu().isTimerRunning()) << "the opened playlist does not re-arm it";
    EXPECT_EQ(Menu().GetDropHover(), std::optional<int>(1));
    // Forgets what was recorded while hovering, so the event check below covers the drop alone.
    recording.events.clear();
    recording.contents.clear();
    Menu().itemDropped(Details(PlaylistsMenu::kPresetDragDescription, &source, {5, 30}));
    Pump();
    // The drop makes a first song for the presets, since Studio had none, and keeps them in their
    // dragged order.
    EXPECT_EQ(Contents("Studio"), (std::vector<std::string>{"Song 1: Alpha Beta"}));
    EXPECT_FALSE(source.HasPreparedPresets()) << "the prepared list was taken over";
    // One event is sent per dropped preset, so two presets give two equal entries.
    EXPECT_EQ(recording.events, (std::vector<std::string>{"Preset DropInPlaylist 1", "Preset DropInPlaylist 1"}));
    EXPECT_NE(recording.contents.front().find("Alpha"), std::string::npos);
    // The drop must also reset the hover and opened state; otherwise the next drag would start
    // with the playlist of this one.
    EXPECT_FALSE(Menu().GetDropHover());
    EXPECT_FALSE(Menu().GetOpened());
    ExpectInStep("Studio");
}

// Each description is taken only from the class that drags it: presets from a result list, rows
// from the playlist editor. Another widget that sends the same description is refused, hovering
// opens nothing and its drop adds nothing.
TEST_F(PlaylistsMenuTest, ADropIsTakenOnlyFromTheClassThatSendsItsDescription)
{
    guitest::Tree lists(kPlaylistsMenuResultListXml, &recording);
    ASSERT_EQ(lists.Build(), "");
    auto& resultList = lists.As<PresetBrowserResultList>("PRL");
    PlaylistComponent editor("Editor", *playlists);
    FakePresetDragSource foreign;
    const struct
    {
        const char* source;
        // Points to the same object as component below: the prepared presets are reached through
        // this interface, while the drag details need the JUCE component.
        IPresetDragSource* dragSource;
        juce::Component* component;
        const char* description;
        bool taken;
    } rows[] = {
        {"another preset source with the result list's description", &foreign, &foreign,
         PlaylistsMenu::kPresetDragDescription, false},
        {"the playlist editor with the result list's description", &editor, &editor,
         PlaylistsMenu::kPresetDragDescription, false},
        {"the result list with the playlist editor's description", &resultList, &resultList,
         PlaylistsMenu::kEditorDragDescription, false},
        {"another preset source with the playlist editor's description", &foreign, &foreign,
         PlaylistsMenu::kEditorDragDescription, false},
        {"the result list with its own description", &resultList, &resultList, PlaylistsMenu::kPresetDragDescription,
         true},
    };
    using Details = juce::DragAndDropTarget::SourceDetails;
    // The accepted row has to stay last: the refused rows expect Gig to be empty, and the accepted
    // drop puts a song in it.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.source);
        row.dragSource->SetPreparedPresets({Dragged("Alpha")});
        // A y of 50 lies in the third entry, from 44 to 64, so the hover and the drop are both
        // aimed at Gig.
        const Details at(row.description, row.component, {5, 50});
        EXPECT_EQ(Menu().isInterestedInDragSource(at), row.taken);
        Menu().itemDragMove(at);
        EXPECT_EQ(Menu().GetDropHover().has_value(), row.taken);
        Menu().itemDropped(at);
        Pump();
        EXPECT_EQ(Contents("Gig"), row.taken ? std::vector<std::string>{"Song 1: Alpha"} : std::vector<std::string>{});
        EXPECT_EQ(row.dragSource->HasPreparedPresets(), !row.taken) << "a refused source keeps its presets";
        // Empties whatever a refused drop left behind. The result list serves two rows, so
        // leftovers from the first would otherwise reach the second.
        row.dragSource->TakePreparedPresets();
    }
    EXPECT_EQ(playlists->GetCurrentPlaylistName(), "") << "no refused hover opened a playlist";
    EXPECT_EQ(foreign.reads, 0);
}

TEST_F(PlaylistsMenuTest, OnlyThePlaylistEditorsRowsDroppedOnAPlaylistWithoutSongsGetASong)
{
    PlaylistComponent editor("Editor", *playlists);
    FakePresetDragSource foreign;
    foreign.presets = {Dragged("Alpha")};
    const struct
    {
        const char* source;
        juce::Component* component;
        // The foreign widget goes first and must leave Gig without a song. The editor's drop then
        // adds Song 1, with nothing after the colon because this test copies no rows into the
        // model.
        std::vector<std::string> contents;
    } rows[] = {
        {"another widget with the editor's description", &foreign, {}},
        {"the playlist editor", &editor, {"Song 1:"}},
    };
    using Details = juce::DragAndDropTarget::SourceDetails;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.source);
        Menu().itemDragMove(Details(PlaylistsMenu::kEditorDragDescription, row.component, {5, 50}));
        Menu().itemDropped(Details(PlaylistsMenu::kEditorDragDescription, row.component, {5, 50}));
        Pump();
        EXPECT_EQ(Contents("Gig"), row.contents);
    }
    EXPECT_EQ(foreign.reads, 0) << "the rows come from the model's copied rows";
}

TEST_F(PlaylistsMenuTest, WithoutModelTheMenuIsEmptyAndItsSlotsDoNothing)
{
    // Built directly with a null model, which the menu has to tolerate in its update, its slots
    // and its selection query.
    PlaylistsMenu bare("Bare", &recording, nullptr);
    bare.UpdatePlaylists(true);
    EXPECT_TRUE(bare.GetItems().empty());
    for (const char* slot : {"ExitPlaylists", "RenameCurrentPlaylist", "DeleteCurrentPlaylist", "ExportCurrentPlaylist",
                             "DragEnded"}) {
        SCOPED_TRACE(slot);
        EXPECT_NO_THROW((*bare.GetSlotAs<void()>(slot))());
    }
    // Index 0 is already past the end of the empty list, so the query has to answer false without
    // touching an entry.
    EXPECT_FALSE(bare.IsItemSelected(0));
}

TEST(PlaylistsMenuFactory, EachPlaylistWidgetNeedsTheBrowserController)
{
    // The new playlist button is held to the same requirement as the menu, so both are built over
    // a plain preset manager that is not the browser controller.
    for (const char* xml : {R"(<playlistsmenu title="Menu"/>)", R"(<newplaylistbutton title="New"/>)"}) {
        SCOPED_TRACE(xml);
        IPresetManager bare;
        guitest::Tree tree(xml, &bare);
        std::string message;
        // The error may come back as Build's result or as an exception; both end up in message, so
        // the check does not depend on the way it is reported.
        try {
            message = tree.Build();
        } catch (const std::runtime_error& error) {
            message = error.what();
        }
        EXPECT_NE(message.find("The preset Browser Controller hasn't been created yet"), std::string::npos) << message;
    }
}

} // namespace
