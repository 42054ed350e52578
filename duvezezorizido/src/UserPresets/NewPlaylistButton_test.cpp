/*
 * Drives the button built from XML against the fixture's model, browser and popups, and checks the
 * playlists that result. Clicks, drags and slots are called directly, and a popup is answered by
 * calling its confirmCallback. That call returns the answer but does not close the popup, so tests
 * that check again whether it is open close it themselves first.
 */
#include "duvezezorizido/src/UserPresets/NewPlaylistButton.h"

#include "duvezezorizido/src/UserPresets/PlaylistWidgetFixture_test.h"
#include "duvezezorizido/src/UserPresets/PlaylistsMenu.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace playlistwidgettest;

// The title is the name under which New() finds the widget.
const std::string kNewPlaylistButtonXml = R"(<newplaylistbutton title="NewPlaylist" x="0" y="0" w="100" h="20"/>)";

class NewPlaylistButtonTest : public PlaylistWidgetTest
{
protected:
    // Build returns an error text, empty on success. A fatal failure here keeps the test body from
    // running against a missing widget.
    void SetUp() override { ASSERT_EQ(Build(kNewPlaylistButtonXml), ""); }

    NewPlaylistButton& New() { return Widget<NewPlaylistButton>("NewPlaylist"); }
    void Click() { New().onSmartComponentClicked(&New(), PlaylistWidgetClick(New(), false)); }
    // The click's popup confirmed with the text; its answer (true: it closes).
    bool ClickAndConfirm(const std::string& text)
    {
        // EXPECT rather than ASSERT below, as ASSERT needs a function that returns void.
        Click();
        EXPECT_TRUE(Input().IsOpen());
        return Input().confirmCallback(text);
    }
};

TEST_F(NewPlaylistButtonTest, AClickProposesTheFirstFreeNameAndMakesOneEmptySong)
{
    EXPECT_FALSE(New().IsToggle());
    Click();
    ASSERT_TRUE(Input().IsOpen());
    EXPECT_EQ(Input().GetTitle(), "New Playlist");
    EXPECT_EQ(Input().GetMessage(), "");
    EXPECT_EQ(Input().GetTextBox()->GetText(), "Playlist 1");
    Input().Close();

    // With 1 and 2 taken, ProposeName has to go on to n = 3.
    AddPlaylist("Playlist 1");
    AddPlaylist("Playlist 2");
    Click();
    EXPECT_EQ(Input().GetTextBox()->GetText(), "Playlist 3");
    EXPECT_TRUE(Input().confirmCallback("Playlist 3"));
    // Popup() is the message popup for errors, Input() the one that asks for the name.
    EXPECT_FALSE(Popup().IsOpen());
    EXPECT_EQ(Contents("Playlist 3"), (std::vector<std::string>{"Song 1:"}));
    ExpectInStep("Playlist 3");

    // A taken name is numbered by the model.
    EXPECT_TRUE(ClickAndConfirm("Playlist 3"));
    // The song is found in "Playlist 3 (1)", which shows that the callback goes on with the name
    // the model settled on and not with the one typed.
    EXPECT_EQ(PlaylistNames(), (std::vector<std::string>{"Playlist 1", "Playlist 2", "Playlist 3", "Playlist 3 (1)"}));
    EXPECT_EQ(Contents("Playlist 3 (1)"), (std::vector<std::string>{"Song 1:"}));
}

TEST_F(NewPlaylistButtonTest, ARefusedNameShowsTheCheckAndKeepsThePopupOpen)
{
    // The first three rows pin the error number; the others take it from ValidateFileName, so they
    // check that its verdict reaches the popup.
    const struct
    {
        const char* name;
        std::string error;
    } refused[] = {
        {" Live", GetNameErrorMessage(2, "Playlist")},
        {"Live.", GetNameErrorMessage(3, "Playlist")},
        {"", GetNameErrorMessage(1, "Playlist")},
        {"../Live", GetNameErrorMessage(ValidateFileName("../Live"), "Playlist")},
        {"a/b", GetNameErrorMessage(ValidateFileName("a/b"), "Playlist")},
        {"nul", GetNameErrorMessage(ValidateFileName("nul"), "Playlist")},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(std::string("'") + row.name + "'");
        EXPECT_FALSE(ClickAndConfirm(row.name)) << "the text popup stays open";
        ASSERT_TRUE(Popup().IsOpen());
        EXPECT_EQ(Popup().GetTitle(), "Error");
        EXPECT_EQ(Popup().GetMessage(), row.error);
        // Both are closed in each round, or the next row's open checks would pass on popups left
        // over from this one.
        Popup().Close();
        Input().Close();
    }
    // A refusal must come before anything is created, in the list as well as in the tree.
    EXPECT_TRUE(PlaylistNames().empty());
    EXPECT_TRUE(PlaylistTree().empty());
}

TEST_F(NewPlaylistButtonTest, DroppedPresetsMakeAPlaylistHoldingThemWithoutAnExtraSong)
{
    FakePresetDragSource source;
    source.presets = {Dragged("Alpha"), Dragged("Beta"), Dragged("Gamma")};
    using Details = juce::DragAndDropTarget::SourceDetails;
    // Same description as the real source, but a plain component: only the type of the source
    // makes the difference.
    juce::Component other;
    EXPECT_FALSE(New().isInterestedInDragSource(Details("ROW_PRESET_DRAG", &other, {})));
    ASSERT_TRUE(New().isInterestedInDragSource(Details("ROW_PRESET_DRAG", &source, {})));
    New().itemDragEnter(Details("ROW_PRESET_DRAG", &source, {5, 5}));
    New().itemDragMove(Details("ROW_PRESET_DRAG", &source, {5, 5}));
    EXPECT_TRUE(New().IsDropHighlighted());
    New().itemDropped(Details("ROW_PRESET_DRAG", &source, {5, 5}));
    EXPECT_FALSE(New().IsDropHighlighted());
    // Entering and moving must not read the presets; the one read belongs to the drop.
    EXPECT_EQ(source.reads, 1);
    ASSERT_TRUE(Input().IsOpen());
    EXPECT_EQ(Input().GetTextBox()->GetText(), "Playlist 1");
    EXPECT_TRUE(Input().confirmCallback("Set"));
    EXPECT_EQ(Contents("Set"), (std::vector<std::string>{"Song 1: Alpha Beta Gamma"}));
    ExpectInStep("Set");

    // An exit before the drop: no playlist.
    Input().Close();
    // The move alone switches the highlight on again, so it is the exit that makes the following
    // drop do nothing.
    New().itemDragMove(Details("ROW_PRESET_DRAG", &source, {5, 5}));
    New().itemDragExit(Details("ROW_PRESET_DRAG", &source, {5, 5}));
    New().itemDropped(Details("ROW_PRESET_DRAG", &source, {5, 5}));
    EXPECT_FALSE(Input().IsOpen());
}

TEST_F(NewPlaylistButtonTest, FromTheToolbarTheSelectionOrElseTheCurrentPreset)
{
    PresetDataId current;
    current.name = "Current";
    current.bankName = "Mine";
    current.instrumentId = kOwnInstrumentId;
    current.type = "Bass";
    const std::string currentPath = MakePreset("Current");
    // The preset is entered with its path and then made current, because the button takes the data
    // from the manager but looks up the path by id.
    model.AddOrUpdatePreset(current, currentPath, 1);
    recording.SetCurrentPreset(PresetData(current), 0);
    // Returns void so that ASSERT can be used; a failure there leaves just the lambda.
    const auto fromToolbar = [this](const std::string& name) {
        (*New().GetSlotAs<void()>("NewPlaylistFromToolbar"))();
        ASSERT_TRUE(Input().IsOpen());
        EXPECT_TRUE(Input().confirmCallback(name));
    };

    fromToolbar("Now");
    EXPECT_EQ(Contents("Now"), (std::vector<std::string>{"Song 1: Current"}));

    // Rows selected in the browser view's result list; an unreadable file is left out.
    model.resultRows.resize(3);
    model.resultRows[0].filePath = MakePreset("First");
    model.resultRows[1].filePath = folder / "missing";
    model.resultRows[2].filePath = MakePreset("Third");
    // Picked backwards to prove that selection order counts: row 2 gives Third, row 1 has no file
    // and is skipped, row 0 gives First. "Current" is absent although it is still the current
    // preset.
    browser.selectedRows = {2, 1, 0};
    fromToolbar("Picked");
    EXPECT_EQ(Contents("Picked"), (std::vector<std::string>{"Song 1: Third First"}));
}

TEST_F(NewPlaylistButtonTest, FromTheToolbarWithoutControllerLogsInsteadOfThrowingOutOfTheSlot)
{
    // Replaces the case where the slot threw "The preset Browser Controller
    // hasn't been created yet" into the message loop.
    recording.SetBrowserController(nullptr);
    // The method itself still throws; it is the slot that catches and logs, which the next line
    // checks.
    EXPECT_THROW(New().CollectToolbarPresets(), std::runtime_error);
    EXPECT_NO_THROW((*New().GetSlotAs<void()>("NewPlaylistFromToolbar"))());
    EXPECT_FALSE(Input().IsOpen());
    EXPECT_TRUE(PlaylistNames().empty());
}

TEST_F(NewPlaylistButtonTest, WithoutModelNothingHappens)
{
    // Made without Create, so it holds no builder and the popups are set up by hand.
    NewPlaylistButton bare("Bare", &recording, nullptr);
    bare.InitPopups(tree->builder);
    // Proves that the popup is there, so that its staying closed below is due to the null model
    // alone.
    ASSERT_EQ(bare.GetTextInputPopup(), &Input());
    bare.onSmartComponentClicked(&bare, PlaylistWidgetClick(bare, false));
    bare.CreateNewPlaylist({});
    EXPECT_EQ(bare.ProposeName(), "");
    EXPECT_FALSE(Input().IsOpen());
}

} // namespace
