/*
 * Builds the search drop-down and its search bar from XML over a small temporary preset database,
 * then checks which chips a text yields, where they sit, how the highlight moves and what hides
 * the dialog. Most tests call ShowResults directly; the later ones type into the bar and call its
 * pause timer by hand, so the same path runs without waiting. Each ShowResults call replaces the
 * chips and clears the highlight, so a chip must be fetched again from GetResults afterwards. The
 * creation tests at the end use no fixture and check the error text that a failed build returns.
 */
#include "duvezezorizido/src/PresetBrowser/SearchResultDialog.h"

#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserModel.h"
#include "duvezezorizido/src/PresetBrowser/SmartSearchBarPresetBrowser.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Vellmar::DuveZezorizIdo;
using Names = std::vector<std::string>;

// Lays out seven zones of 50 pixels in a column, each holding one result row 49 high and 400 wide.
// The three colours differ, so a chip's text colour tells which rule set it: FF00FF00 is the
// dialog's own, FF101010 the plain item, FFF0F000 the active filter. No search-result-width is
// given, so the width passed to ShowResults counts.
std::string SearchDialogXml()
{
    std::string zones;
    // The dialog finds its zones and rows while it is being built and throws when one is missing,
    // so all seven categories are needed here even though the tests match only types and banks.
    // The bank titles use the plural "Banks", unlike the enumerator.
    for (const char* category : {"Instrument", "Type", "Subtype", "Style", "Banks", "Designer", "Artist"})
        zones += std::string(R"(<label title=")") + category + R"( Filter Zone" x="0" y="0" w="400" h="50">)" +
                 R"(<flex-horizontal title=")" + category + R"( Filter Result" x="0" y="0" w="400" h="49"/></label>)";
    return R"(<search-result-dialog title="SearchResultDialog" x="0" y="0" w="400" h="350" text-color="FF00FF00" )"
           R"(item-text-color="FF101010" item-text-color-active="FFF0F000">)"
           R"(<flex-vertical title="Rows" x="0" y="0" w="400" h="350" align-items="flex-start">)" +
           zones + R"(</flex-vertical></search-result-dialog>)" +
           R"(<smartsearchbarpresetbrowser title="Search" x="20" y="10" w="300" h="30"/>)";
}

// Fixture presets in a temporary preset root, the browser's controller and
// the search widgets built from XML.
struct SearchResultDialogFixture : testing::Test
{
    // The controller has to be registered with the preset manager before the tree is built,
    // because both search widgets refuse to be created without one.
    SearchResultDialogFixture()
    {
        juce::MessageManager::getInstance();
        controller = std::make_shared<PresetBrowserController>(folder / "db.db3", presets, Names{});
        controller->SetModel(&model);
        presets.SetBrowserController(controller);
        // Six of the seven types contain "pad" in some case and "Bass" does not; four banks
        // contain it and "Mine", used three times, does not. Both counts exceed what a category
        // shows, so the limits can be seen. The types with a quote, an underscore and a percent
        // sign serve the wildcard test.
        const struct
        {
            const char* name;
            const char* bank;
            const char* type;
        } rows[] = {
            {"One", "Pad Bank", "Pad"},     {"Two", "Pads Two", "Pad Soft"}, {"Three", "Padded", "Pad's"},
            {"Four", "Padlock", "Pad_X"},   {"Five", "Mine", "Pad%Y"},       {"Six", "Mine", "Bass"},
            {"Seven", "Mine", "PadXX"},
        };
        for (const auto& row : rows) {
            PresetDataId identity;
            identity.name = row.name;
            identity.bankName = row.bank;
            identity.instrumentId = kOwnInstrumentId;
            identity.type = row.type;
            // All presets share one subtype without "pad" in it, which gives a category that stays
            // empty for the usual search text.
            identity.subtype = "Warm";
            model.AddOrUpdatePreset(identity, folder.MakeFile(std::string("p/") + row.name, "preset"), 1);
        }
        tree.root.setSize(400, 400); // room for the dialog's seven rows
        // Build returns the error message, so an empty string means that the whole tree was
        // created.
        EXPECT_EQ(tree.Build(), "");
        dialog = &tree.As<SearchResultDialog>("SearchResultDialog");
        bar = &tree.As<SmartSearchBarPresetBrowser>("Search");
    }

    // Returns the values in chip order, so comparing the result with a list also checks the order
    // unless the test sorts it.
    Names Values(SearchResultCategory category) const
    {
        Names values;
        for (const SearchResultComponent* chip : dialog->GetResults())
            if (chip->GetCategory() == category)
                values.push_back(chip->GetValue());
        return values;
    }

    // Members are destroyed in reverse order: the widget tree goes first, while the controller,
    // preset manager and model it works with still exist, and the folder with the database file
    // goes last. Keep the folder first and the tree after the others when adding members.
    testsupport::TempFolder folder;
    PresetBrowserModel model{folder / "db.db3", {GetInstrumentName(kOwnInstrumentId, true)}};
    IPresetManager presets;
    std::shared_ptr<PresetBrowserController> controller;
    guitest::Tree tree{SearchDialogXml(), &presets};
    // Both pointers refer to widgets owned by the tree and are set once it has been built.
    SearchResultDialog* dialog = nullptr;
    SmartSearchBarPresetBrowser* bar = nullptr;
};

TEST_F(SearchResultDialogFixture, MatchesAreChipsLimitedPerCategoryInRowsOfTheirZones)
{
    // The capitals check that case is ignored, since the stored names are written "Pad". Any three
    // of the matching types fit the 400 pixel row: the widest choice takes 158 + 10 + 110 + 10 +
    // 110 = 398, so it is the limit and not the space that stops at three.
    dialog->ShowResults("PAD", 5, 40, 600);
    ASSERT_TRUE(dialog->IsDialogVisible());
    EXPECT_EQ(Values(SearchResultCategory::Type).size(), 3u);   // of six matching types
    EXPECT_EQ(Values(SearchResultCategory::Bank).size(), 2u);   // of four matching banks
    EXPECT_TRUE(Values(SearchResultCategory::Subtype).empty()); // "Warm" does not match
    EXPECT_EQ(dialog->GetRowsShown(), 2);
    EXPECT_TRUE(dialog->GetZone(SearchResultCategory::Type)->isVisible());
    EXPECT_FALSE(dialog->GetZone(SearchResultCategory::Style)->isVisible());
    // The height follows the rows shown: two zones of 50 pixels give 100, not the 350 of the XML.
    EXPECT_EQ(dialog->getBounds(), juce::Rectangle<int>(5, 40, 600, 100));
    const SearchResultComponent& first = *dialog->GetResults().front();
    EXPECT_EQ(first.GetComponentName(), "Type " + first.GetValue() + " Filter Result");
    EXPECT_EQ(first.GetText(), first.GetValue());
    // Chips of a row follow each other with a gap, longer values wider.
    const SearchResultComponent& second = *dialog->GetResults()[1];
    ASSERT_EQ(second.GetCategory(), SearchResultCategory::Type);
    EXPECT_GT(second.getX(), first.getRight());
    // Compares two orderings instead of fixed widths, so the check holds whichever matching types
    // come first.
    EXPECT_EQ(first.GetValue().size() < second.GetValue().size(), first.getWidth() < second.getWidth());
    // The index runs on across the categories and equals the position in GetResults, which is also
    // how the highlight index is read.
    for (size_t i = 0; i < dialog->GetResults().size(); ++i)
        EXPECT_EQ(dialog->GetResults()[i]->GetIndex(), static_cast<int>(i));
}

// Each chip is a flex item of its row: centred across it, its width at
// least 30 + 16 per byte of its value, at most 45 high and 10 pixels from
// the next; the row places the chips one after the other.
TEST_F(SearchResultDialogFixture, ChipsAreFlexItemsThatTheirRowPlacesInTurn)
{
    dialog->ShowResults("PAD", 5, 40, 600);
    ASSERT_TRUE(dialog->IsDialogVisible());
    for (const SearchResultCategory category : {SearchResultCategory::Type, SearchResultCategory::Bank}) {
        SCOPED_TRACE(GetSearchResultCategoryName(category));
        const SmartComponent* row = dialog->GetResultRow(category);
        // Positions are relative to the row, so each category starts again at 0.
        int expectedX = 0;
        int chips = 0;
        for (const SearchResultComponent* chip : dialog->GetResults()) {
            if (chip->GetCategory() != category)
                continue;
            SCOPED_TRACE(chip->GetValue());
            ++chips;
            // "Pad" gives 30 + 16 x 3 = 78 and "Pad_X" gives 30 + 16 x 5 = 110.
            const int width = 30 + 16 * static_cast<int>(chip->GetValue().size());
            EXPECT_EQ(chip->getParentComponent(), row);
            // 3 is the numeric value of juce::FlexItem::AlignSelf::center.
            EXPECT_EQ(chip->flexItem.alignSelf, 3);
            EXPECT_EQ(chip->flexItem.marginRight, 10);
            EXPECT_EQ(chip->flexItem.maxHeight, 45);
            EXPECT_EQ(chip->flexItem.minWidth, width);
            // The gap is a right margin alone; a left margin would push the first chip away from
            // the row's edge.
            EXPECT_EQ(chip->flexItem.marginLeft, 0);
            EXPECT_EQ(chip->getBounds(), juce::Rectangle<int>(expectedX, 2, width, 45)); // (49 - 45) / 2 down
            EXPECT_TRUE(chip->isVisible());
            // After a chip 78 wide at 0 the next one is expected at 88.
            expectedX += width + 10;
        }
        // Counting the chips keeps the loop from passing when a row holds none: three are expected
        // for types, two for banks.
        EXPECT_EQ(chips, 2 + (category == SearchResultCategory::Type ? 1 : 0));
    }
}

// A value too long for what is left of its row is dropped; a shorter one
// after it still takes its place behind the last chip.
TEST_F(SearchResultDialogFixture, AChipThatDoesNotFitIsDroppedAndALaterShorterOneFits)
{
    int number = 0;
    for (const char* type : {"zq A", "zq Very Long Type Name", "zq B"}) {
        PresetDataId identity;
        // A separate name and file for each type make three presets instead of updates of one.
        identity.name = "Z" + std::to_string(++number);
        identity.bankName = "Mine";
        identity.instrumentId = kOwnInstrumentId;
        identity.type = type;
        model.AddOrUpdatePreset(identity, folder.MakeFile("p/" + identity.name, "preset"), 1);
    }
    // Only the types contain "zq", as the bank is "Mine" and the subtype is left empty, so every
    // chip in the results belongs to the type row.
    dialog->ShowResults("zq", 0, 0, 600);
    // 30 + 16 x 4 = 94 wide; the long one would end at 94 + 10 + 382 = 486, past 400.
    EXPECT_EQ(Values(SearchResultCategory::Type), (Names{"zq A", "zq B"}));
    ASSERT_EQ(dialog->GetResults().size(), 2u);
    // The second chip starts at 94 + 10 = 104, directly after the first, so the dropped one leaves
    // no hole.
    EXPECT_EQ(dialog->GetResults()[1]->getX(), 104);
    // A dropped chip uses up no index either; otherwise this one would be 2 and no longer match
    // its position in the results.
    EXPECT_EQ(dialog->GetResults()[1]->GetIndex(), 1);
}

// Hiding gives a highlighted chip the dialog's own text colour and keeps the
// highlight; without a highlight the chips keep their colours.
TEST_F(SearchResultDialogFixture, HideGivesTheHighlightedChipTheDialogsTextColour)
{
    dialog->ShowResults("pad", 0, 0, 600);
    // The second chip is needed as the unhighlighted one to compare with.
    ASSERT_GE(dialog->GetResults().size(), 2u);
    dialog->MoveDown();
    ASSERT_TRUE(dialog->IsHighlightSet());
    dialog->Hide();
    EXPECT_FALSE(dialog->IsDialogVisible());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialog->IsHighlightSet());
    EXPECT_EQ(dialog->GetResults()[0]->GetTextColour(), 0xFF00FF00u);
    EXPECT_EQ(dialog->GetResults()[1]->GetTextColour(), 0xFF101010u);

    // Showing the results again drops the highlight that Hide had kept, which sets up the case of
    // hiding without one.
    dialog->ShowResults("pad", 0, 0, 600);
    ASSERT_FALSE(dialog->IsHighlightSet());
    dialog->Hide();
    for (const SearchResultComponent* chip : dialog->GetResults())
        EXPECT_EQ(chip->GetTextColour(), 0xFF101010u) << chip->GetValue();
}

// With one variation of the instrument chosen in the browser, the names come
// only from that variation's presets; without one, from all.
TEST_F(SearchResultDialogFixture, AChosenVariationLimitsTheNamesToItsPresets)
{
    // The variation is written straight into the tables, since the fixture's presets are added
    // without one. Execute returns 0 on success.
    Database& database = model.GetDatabase();
    ASSERT_EQ(database.Execute("INSERT INTO Variations (name, display_name, variation_idx, instrument_id) VALUES "
                               "('Dark', 'Dark', 7, ?)",
                               {kOwnInstrumentId}),
              0);
    const int dark = database.ExecuteInt("SELECT key_id FROM Variations WHERE name = 'Dark'");
    ASSERT_GT(dark, 0);
    // Presets refer to a variation by its key, not its name. Of the two moved to Dark, "Six" has
    // the type "Bass" without an "x", so it also shows that the text still filters within the
    // variation.
    ASSERT_EQ(database.Execute("UPDATE Preset_Id SET instrument_variation_key_id = ? WHERE name IN ('Six', 'Seven')",
                               {dark}),
              0);
    const struct
    {
        std::vector<std::string> chosen;
        Names types; // of the text "x"
    } rows[] = {
        {{}, {"PadXX", "Pad_X"}},
        {{"Dark"}, {"PadXX"}},
        {{"Dark", "Other"}, {"PadXX", "Pad_X"}}, // no single variation
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.chosen.size());
        // Variations are chosen by name through the instruments controller; the dialog picks the
        // choice up on its next ShowResults.
        controller->GetInstrumentsController().SetSelectedItems(row.chosen, false);
        dialog->ShowResults("x", 5, 40, 600);
        Names types = Values(SearchResultCategory::Type);
        // The order is not under test here. Sorting puts "PadXX" before "Pad_X" because a capital
        // X comes before the underscore in ASCII.
        std::sort(types.begin(), types.end());
        EXPECT_EQ(types, row.types);
    }
    controller->GetInstrumentsController().SetSelectedItems({}, false);
}

// "%" and "_" keep their LIKE meaning; a quote matches itself.
TEST_F(SearchResultDialogFixture, WildcardsKeepTheirMeaningAndQuotesMatchThemselves)
{
    // In "d_x" the underscore stands for exactly one character, so both "Pad_X" and "PadXX" match;
    // in "d%y" the percent sign stands for any run, and only "Pad%Y" has a y after its d. The
    // lists are compared unsorted, so "Pad_X", added first, must also come first.
    const struct
    {
        const char* text;
        Names types;
    } rows[] = {{"d_x", {"Pad_X", "PadXX"}}, {"d%y", {"Pad%Y"}}, {"'", {"Pad's"}}, {"d's", {"Pad's"}}, {"zz_", {}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        dialog->ShowResults(row.text, 0, 0, 600);
        EXPECT_EQ(Values(SearchResultCategory::Type), row.types);
        // This holds because none of these texts matches a bank or the subtype; a match there
        // would show the dialog without any type chip.
        EXPECT_EQ(dialog->IsDialogVisible(), !row.types.empty());
    }
}

TEST_F(SearchResultDialogFixture, NothingMatchingLeavesTheDialogHidden)
{
    dialog->ShowResults("zzz", 0, 0, 600);
    EXPECT_FALSE(dialog->IsDialogVisible());
    EXPECT_TRUE(dialog->GetResults().empty());
}

// The filter is set before ShowResults, which builds the chips anew and colours them by the filter
// of that moment. "Pad's" and "Pad Soft" belong to the same category, so the second search shows
// that the colour depends on the value being selected and not on its category having a filter.
TEST_F(SearchResultDialogFixture, AnActiveFilterChipTakesTheActiveTextColour)
{
    controller->GetTypesController().ToggleItem("Pad's", true, false);
    dialog->ShowResults("d's", 0, 0, 600);
    ASSERT_EQ(dialog->GetResults().size(), 1u);
    EXPECT_EQ(dialog->GetResults()[0]->GetTextColour(), 0xFFF0F000u);
    dialog->ShowResults("soft", 0, 0, 600);
    ASSERT_EQ(dialog->GetResults().size(), 1u);
    EXPECT_EQ(dialog->GetResults()[0]->GetTextColour(), 0xFF101010u);
}

// "pad" yields five chips, three types followed by two banks, so the last index is 4. Down moves
// by row and, in the last row, goes to the last chip; Up from the bank row returns to the first
// type, and Up from the top row clears the highlight.
TEST_F(SearchResultDialogFixture, DownHighlightsTheFirstChipThenTheNextRowAndUpClearsIt)
{
    dialog->ShowResults("pad", 0, 0, 600);
    dialog->MoveDown();
    EXPECT_TRUE(dialog->IsHighlightSet());
    EXPECT_EQ(dialog->GetHighlightIndex(), 0);
    dialog->MoveDown();
    EXPECT_EQ(dialog->GetResults()[static_cast<size_t>(dialog->GetHighlightIndex())]->GetCategory(),
              SearchResultCategory::Bank);
    dialog->MoveDown(); // no row below: the last chip
    EXPECT_EQ(dialog->GetHighlightIndex(), static_cast<int>(dialog->GetResults().size()) - 1);
    dialog->MoveUp();
    EXPECT_EQ(dialog->GetHighlightIndex(), 0);
    dialog->MoveUp();
    EXPECT_FALSE(dialog->IsHighlightSet());
}

TEST_F(SearchResultDialogFixture, ChipsAreButtonsForAssistiveTechnology)
{
    dialog->ShowResults("pad", 0, 0, 600);
    ASSERT_FALSE(dialog->GetResults().empty());
    SearchResultComponent& chip = *dialog->GetResults().front();
    // The handler is requested directly, because JUCE creates one by itself only for a component
    // that is in a window.
    EXPECT_EQ(chip.createAccessibilityHandler()->getRole(), juce::AccessibilityRole::button);
}

// Every way of hiding the dialog goes through Hide: the hide request, a
// re-layout and a focus loss clear the visible flag the search bar reads, and
// a focus loss clears the highlight even once the dialog is already hidden.
TEST_F(SearchResultDialogFixture, CloseRelayoutAndFocusLossHideTheDialogAndClearItsFlag)
{
    // The rows differ in what happens to the highlight: the first two keep it, so the chip gets
    // the dialog's colour, while the focus loss clears it and the chip returns to the item colour.
    const struct
    {
        const char* way;
        std::function<void(SearchResultDialog&)> hide;
        bool highlightKept;
        uint32_t highlightedTextColour; // the dialog's own, or the item colour once the highlight is cleared
    } rows[] = {
        {"hide request", [](SearchResultDialog& d) { d.Close(); }, true, 0xFF00FF00u},
        {"re-layout", [](SearchResultDialog& d) { d.UpdateChildrenBounds(); }, true, 0xFF00FF00u},
        {"focus lost",
         [](SearchResultDialog& d) { d.focusOfChildComponentChanged(juce::Component::focusChangedDirectly); },
         false, 0xFF101010u},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.way);
        // Showing the results again makes the dialog visible and clears what the previous row
        // left, so the rows do not depend on each other.
        dialog->ShowResults("pad", 0, 0, 600);
        ASSERT_TRUE(dialog->IsDialogVisible());
        dialog->MoveDown();
        ASSERT_TRUE(dialog->IsHighlightSet());
        row.hide(*dialog);
        EXPECT_FALSE(dialog->IsDialogVisible());
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->IsHighlightSet(), row.highlightKept);
        EXPECT_EQ(dialog->GetResults()[0]->GetTextColour(), row.highlightedTextColour);
    }

    // Hidden with a highlight (Hide keeps it): a focus loss still clears it.
    dialog->ShowResults("pad", 0, 0, 600);
    dialog->MoveDown();
    dialog->Hide();
    ASSERT_TRUE(dialog->IsHighlightSet());
    dialog->focusOfChildComponentChanged(juce::Component::focusChangedDirectly);
    EXPECT_FALSE(dialog->IsHighlightSet());
    EXPECT_EQ(dialog->GetResults()[0]->GetTextColour(), 0xFF101010u);
}

TEST_F(SearchResultDialogFixture, TheSearchBarShowsTheDialogUnderItselfAfterThePause)
{
    // The test sets no owner: building the tree has already linked the bar and the dialog.
    EXPECT_EQ(dialog->GetOwner(), bar);
    bar->SetTextBoxText("pad");
    // Calling the timer callback by hand stands for the end of the typing pause; setting the text
    // alone is not what the test relies on to show results.
    bar->timerCallback(SmartSearchBar::kSearchPauseTimer);
    ASSERT_TRUE(dialog->IsDialogVisible());
    // The bar lies at (20, 10) and is 300 by 30, so the dialog starts at y = 10 + 30 = 40 and
    // takes over the bar's x and width.
    EXPECT_EQ(dialog->getPosition(), juce::Point<int>(20, 40));
    EXPECT_EQ(dialog->getWidth(), 300);
    bar->SetTextBoxText("");
    bar->timerCallback(SmartSearchBar::kSearchPauseTimer);
    EXPECT_FALSE(dialog->IsDialogVisible());
}

TEST_F(SearchResultDialogFixture, FocusAloneDoesNotStartEditingAndTheStateFlagHidesTheDialog)
{
    // One callback serves for both the focus notice and the start of editing, so an unwanted edit
    // start would show as a count of 2.
    struct EditStarts : ISmartComponentListener
    {
        EditStarts() : ISmartComponentListener("EditStarts") {}
        void onSmartComponentFocusGained(SmartComponent*) override { ++count; } // focus notices and edit starts
        int count = 0;
    } starts;
    SmartComponent::AddListener(bar, &starts);
    bar->focusGained(juce::Component::focusChangedByTabKey);
    EXPECT_EQ(starts.count, 1); // the focus notice alone: no edit start
    // Keys need the browser's preset list, absent here: not taken.
    EXPECT_FALSE(bar->keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_EQ(starts.count, 1);
    // The listener is a local object registered by address, so it has to be removed before the
    // test ends, while the bar still exists.
    SmartComponent::RemoveListener(bar, &starts);

    bar->SetTextBoxText("pad");
    bar->timerCallback(SmartSearchBar::kSearchPauseTimer);
    ASSERT_TRUE(dialog->IsDialogVisible());
    // False is tried first because it must leave the dialog open; the following true then has
    // something to hide.
    bar->SetStateFlag(false);
    EXPECT_TRUE(dialog->IsDialogVisible());
    bar->SetStateFlag(true);
    EXPECT_FALSE(dialog->IsDialogVisible());
}

TEST_F(SearchResultDialogFixture, ChoosingAResultAddsItsFilterAndClearsTheSearch)
{
    bar->SetTextBoxText("d's");
    bar->timerCallback(SmartSearchBar::kSearchPauseTimer);
    ASSERT_EQ(dialog->GetResults().size(), 1u);
    // The highlight decides what validating does: with one, the chip's filter is applied and the
    // text cleared; without one, the first preset is loaded.
    dialog->MoveDown();
    EXPECT_TRUE(dialog->IsHighlightSet());
    bar->OnSearchValidated(); // Return after the pause
    EXPECT_TRUE(controller->GetTypesController().IsSelected("Pad's"));
    EXPECT_EQ(bar->GetText(), "");
    EXPECT_FALSE(dialog->IsDialogVisible());
    // Index 5 lies beyond the single result of this search, and such an index is refused with
    // false.
    EXPECT_FALSE(bar->SelectResult(5));
}

// No Down key comes before validation, so there is no highlight. Each callback must run exactly
// once, and the text stays because the search itself remains in force.
TEST_F(SearchResultDialogFixture, ReturnWithoutHighlightHidesTheDialogAndLoadsTheFirstPreset)
{
    int loads = 0, focuses = 0;
    bar->loadFirstPreset = [&loads] { ++loads; };
    bar->focusFirstRow = [&focuses] { ++focuses; };
    bar->SetTextBoxText("pad");
    bar->timerCallback(SmartSearchBar::kSearchPauseTimer);
    bar->OnSearchValidated();
    EXPECT_FALSE(dialog->IsDialogVisible());
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(focuses, 1);
    EXPECT_EQ(bar->GetText(), "pad");
}

TEST_F(SearchResultDialogFixture, WithoutActiveFilterViewTheTextsSayNoActiveFilters)
{
    EXPECT_EQ(bar->GetActiveFiltersText(), "Currently no active filters.");
    // The title embeds the filter text checked above, and its trailing space is part of the
    // expected string.
    EXPECT_EQ(bar->GetEditorAccessibilityTitle(),
              "Search editor, Currently no active filters. Type in to search presets then press Enter to apply "
              "filter, use arrow keys to select filters or tab to exit the editor. ");
}

// The preset manager is left without a controller on purpose. The two widgets are built
// separately, so each has to report the error itself; the message is searched for the phrase, as
// the builder may add to it.
TEST(SearchResultDialogCreation, WithoutBrowserControllerTheWidgetsAreRefused)
{
    juce::MessageManager::getInstance();
    IPresetManager presets;
    for (const char* xml : {R"(<search-result-dialog title="SearchResultDialog"/>)",
                            R"(<smartsearchbarpresetbrowser title="Search"/>)"}) {
        SCOPED_TRACE(xml);
        guitest::Tree tree(xml, &presets);
        const std::string message = tree.Build();
        EXPECT_NE(message.find("The preset Browser Controller hasn't been created yet"), std::string::npos)
            << message;
    }
}

// A result width is an expression truncated to an int: one that no int
// holds is refused, naming the dialog.
TEST(SearchResultDialogCreation, AWidthNoIntHoldsIsRefused)
{
    juce::MessageManager::getInstance();
    testsupport::TempFolder folder;
    IPresetManager presets;
    presets.SetBrowserController(std::make_shared<PresetBrowserController>(folder / "db.db3", presets, Names{}));
    // The four values cover infinity, not-a-number, a finite value below the int range, and the
    // first value above its maximum of 2147483647.
    for (const char* width : {"1/0", "0/0", "-10^20", "2147483648"}) {
        SCOPED_TRACE(width);
        guitest::Tree tree(std::string(R"(<search-result-dialog title="SearchResultDialog" search-result-width=")")
                               + width + R"("/>)",
                           &presets);
        // The dialog also lacks its zones here, so this exact message shows that the width is
        // checked before the children are looked up.
        EXPECT_EQ(tree.Build(), "SearchResultDialog: search-result-width is not finite or out of the integer range.");
        // Checks that the error is raised in the dialog's own source and not somewhere in the
        // evaluation of the expression.
        EXPECT_EQ(testsupport::SourceNameOf(tree.thrownSource), "duvezezorizido/src/PresetBrowser/SearchResultDialog");
    }
}

TEST(SearchResultDialogCreation, MissingRowsOrZonesAreNamed)
{
    juce::MessageManager::getInstance();
    testsupport::TempFolder folder;
    IPresetManager presets;
    presets.SetBrowserController(std::make_shared<PresetBrowserController>(folder / "db.db3", presets, Names{}));
    // With a controller present creation succeeds, so the build gets as far as the lookup of zones
    // and rows, which finds none in an empty dialog.
    guitest::Tree tree(R"(<search-result-dialog title="SearchResultDialog"/>)", &presets);
    const std::string message = tree.Build();
    EXPECT_NE(message.find("SearchResultDialog not all mandatory Results component have been found."),
              std::string::npos)
        << message;
}

} // namespace
