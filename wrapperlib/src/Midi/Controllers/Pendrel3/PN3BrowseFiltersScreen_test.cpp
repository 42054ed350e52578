/*
 * Runs the PN3 filter screen against a fake host and checks its list state, the bytes it sends and
 * the host calls it causes. FilterTree builds the screen and drains its first messages, so a later
 * Take returns what the test itself set off. Input arrives through the browser's filterEntry
 * signal, through text given to SetFilteringModeFromString or as dispatched controller events. The
 * expected indexes and counts follow from the names in PrepareFilters, so changing a name there
 * shifts results in several tests.
 */
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3BrowseFiltersScreen.h"

#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3TestSupport_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

using namespace Vellmar;
using namespace Vellmar::WrapperLib;
using namespace Vellmar::WrapperLib::PN3Testing;

namespace {
void PrepareFilters(FakePN3Host& host)
{
    // The empty third name must not be listed: the first test expects two entries and a count byte
    // of 2.
    host.filters[0] = {"Bass", "Pad", ""};
    host.filters[2] = {"Keys One"};
    host.filters[3] = {"Dark", "Warm"};
    // An empty category, so that the "Sound Banks" entry yields a list without entries.
    host.filters[4] = {};
    host.subtypes["Bass"] = {"Sub", "Acid", "Synth"};
}

FilterInfo Entry(const std::string& name, const std::string& header)
{
    FilterInfo info;
    info.name = name;
    info.header = header;
    return info;
}

// Builds the title message expected at the head of a list: command, 0, the title's characters,
// then a zero that ends the text, and the entry count as a single byte.
Bytes TitleBytes(uint8_t command, const std::string& title, uint8_t count)
{
    Bytes bytes = {command, 0x00};
    bytes.insert(bytes.end(), title.begin(), title.end());
    bytes.insert(bytes.end(), {0x00, 0x02, 0x00, count, 0x00});
    return bytes;
}

// A screen filled by PrepareFilters and refreshed once, with the messages of construction already
// taken.
struct FilterTree
{
    FilterTree() : tree("<pn3_browse_filters title='f'/>", true, PrepareFilters), screen(tree.Get<PN3BrowseFiltersScreen>("f"))
    {
        screen.Refresh(false);
        tree.Take();
    }
    // Must stay declared before screen: members are initialised in declaration order, and screen
    // is a reference obtained from tree.
    PN3Tree tree;
    PN3BrowseFiltersScreen& screen;
};
} // namespace

TEST(PN3BrowseFiltersScreen, TheTypesAreListedWithTheirCategoryIcons)
{
    FilterTree fixture;
    EXPECT_EQ(fixture.screen.GetList().title, "TYPES");
    ASSERT_EQ(fixture.screen.GetList().entries.size(), 2u);
    EXPECT_EQ(fixture.screen.GetList().entries[0].icon, std::optional<uint16_t>(1));
    EXPECT_EQ(fixture.screen.GetList().entries[1].icon, std::optional<uint16_t>(8));
    fixture.screen.SendDisplay();
    EXPECT_EQ(fixture.tree.Take().front(), TitleBytes(40, "TYPES", 2));
}

TEST(PN3BrowseFiltersScreen, AGenresEntrySwitchesToTheGenresListAndSelectsIt)
{
    // Both headers lead to the same mode, title and list; a new fixture for each keeps the first
    // switch from hiding a failure of the second.
    for (const char* header : {"Genres", "Characteristics"}) {
        SCOPED_TRACE(header);
        FilterTree fixture;
        fixture.tree.browser->filterEntry(Entry("Warm", header));
        EXPECT_EQ(fixture.screen.GetMode(), 3);
        EXPECT_EQ(fixture.screen.GetList().title, "GENRES");
        // "Warm" is the second of "Dark" and "Warm", hence index 1, and the title message counts 2
        // entries.
        EXPECT_EQ(fixture.screen.GetList().selected, 1u);
        EXPECT_EQ(fixture.tree.Take().front(), TitleBytes(20, "GENRES", 2));
    }
}

TEST(PN3BrowseFiltersScreen, ATypeNameListsItsSubtypesUnderTheTypesIcon)
{
    FilterTree fixture;
    fixture.screen.SetFilteringModeFromString("Bass");
    EXPECT_EQ(fixture.screen.GetMode(), 1);
    EXPECT_EQ(fixture.screen.GetSelectedType(), "Bass");
    EXPECT_TRUE(fixture.tree.host->filterSelectionPending);
    const std::vector<Bytes> sent = fixture.tree.Take();
    // The title goes first with a count of 3, then the entries, starting with "Sub". The decimal 1
    // in that message is the icon of "Bass", the same value the types list shows for it.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0], TitleBytes(40, "Bass", 3));
    EXPECT_EQ(sent[1], (Bytes{21, 0x00, 'S', 'u', 'b', 0x00, 0x01, 1, 0x00, 0x02, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00}));
    // Back to the types: no selection is pending for that change.
    fixture.tree.host->filterSelectionPending = false;
    fixture.screen.SetFilteringModeFromString("Types");
    EXPECT_FALSE(fixture.tree.host->filterSelectionPending);
}

TEST(PN3BrowseFiltersScreen, TextsMatchingNothingAreLoggedAndIgnored)
{
    // Created before the fixture, so that it also covers whatever the fixture logs.
    testsupport::LogCapture log("controllers error\n");
    FilterTree fixture;
    fixture.screen.SetFilteringModeFromString("Lead");
    fixture.screen.SetFilteringModeFromString("Instruments");
    // "Bass" is a valid type, but "Instruments" has moved the screen to mode 2, where a type name
    // is not accepted. The log therefore says "unknown mode" rather than "unknown type", and the
    // mode stays 2.
    fixture.screen.SetFilteringModeFromString("Bass");
    EXPECT_EQ(fixture.screen.GetMode(), 2);
    fixture.screen.SetSelected("Nowhere");
    // The messages are counted only when this log level is active; the calls above run either way.
    if (testsupport::LogCapture::Active("controllers", 4)) {
        EXPECT_EQ(log.Matching(4, "Cannot set filtering mode to Lead: unknown type").size(), 1u);
        EXPECT_EQ(log.Matching(4, "Cannot set filtering mode to Bass: unknown mode").size(), 1u);
        EXPECT_EQ(log.Matching(4, "Filter Nowhere not found in list view").size(), 1u);
    }
}

TEST(PN3BrowseFiltersScreen, AnEmptyCategoryOffersToClearAndItsBackReturnsToPresets)
{
    FilterTree fixture;
    // State 1 is entered first so that the Back event further down has a change to undo.
    fixture.tree.browser->SetState(1, false);
    fixture.tree.browser->filterEntry(Entry("", "Sound Banks"));
    EXPECT_FALSE(fixture.screen.HasEntries());
    const std::vector<Bytes> sent = fixture.tree.Take();
    ASSERT_FALSE(sent.empty());
    // The expected message holds fields 0 to 4 in order, each closed by a zero: the notice is
    // field 0 and the offer to clear is field 3.
    Bytes empty = {13, 0x00};
    for (char c : std::string("No presets found"))
        empty.push_back(static_cast<uint8_t>(c));
    empty.insert(empty.end(), {0x00, 0x01, 0x01, 0x00, 0x02, 0x01, 0x01, 0x01, 0x00, 0x03});
    for (char c : std::string("CLEAR BROWSING FILTERS"))
        empty.push_back(static_cast<uint8_t>(c));
    empty.insert(empty.end(), {0x00, 0x04, 0x00, 0x00});
    EXPECT_EQ(sent.back(), empty);
    fixture.tree.host->calls.clear();
    // A Back event of value 0 is left unhandled and changes nothing; value 1 performs the return.
    EXPECT_FALSE(fixture.tree.Dispatch(BackEvent(0)));
    EXPECT_TRUE(fixture.tree.Dispatch(BackEvent(1)));
    EXPECT_EQ(fixture.tree.browser->GetState(), 0);
    // The state 0 of an undo selects no first result; "UndoState" then ends soft connect.
    EXPECT_EQ(fixture.tree.host->calls, (std::vector<std::string>{"SetFilterMode 0", "DisplayPreset "}));
}

TEST(PN3BrowseFiltersScreen, BackWithEntriesClosesTheSearchOrRerunsTheQuery)
{
    FilterTree fixture;
    // While the host reports no search closed, the screen updates the preset list and leaves the
    // event unhandled. Once closeSearch is set, the event is consumed and no query follows.
    EXPECT_FALSE(fixture.tree.Dispatch(BackEvent(1)));
    EXPECT_EQ(fixture.tree.host->calls, (std::vector<std::string>{"CloseSearchOrReturn", "UpdatePresetList 11"}));
    fixture.tree.host->calls.clear();
    fixture.tree.host->closeSearch = true;
    EXPECT_TRUE(fixture.tree.Dispatch(BackEvent(1)));
    EXPECT_EQ(fixture.tree.host->calls, (std::vector<std::string>{"CloseSearchOrReturn"}));
}

TEST(PN3BrowseFiltersScreen, ThePressValidatesAndRemembersTheValueOfItsCategory)
{
    FilterTree fixture;
    fixture.tree.host->filterCategory = 0;
    fixture.screen.GetList().selected = 1;
    // The turn is passed to the host and does not move the list itself: the selection stays at 1,
    // so the press remembers "Pad".
    EXPECT_TRUE(fixture.tree.Dispatch(Turn(-1)));
    EXPECT_TRUE(fixture.tree.Dispatch(Press(true)));
    EXPECT_EQ(fixture.tree.host->calls, (std::vector<std::string>{"BrowseFilter -1 1", "ValidateFilter 1"}));
    EXPECT_EQ(fixture.tree.host->rememberedFilters[0], "Pad");
    // A pending selection comes back to the remembered value.
    fixture.tree.host->calls.clear();
    fixture.tree.host->filterSelectionPending = true;
    fixture.screen.GetList().selected = 0;
    // The entry names "Bass" at index 0, but "Pad" at index 1 is remembered for category 0. The
    // screen selects index 1, asks the host for the one step between them and uses up the pending
    // flag.
    fixture.tree.browser->filterEntry(Entry("Bass", "Types"));
    EXPECT_EQ(fixture.screen.GetList().selected, 1u);
    EXPECT_EQ(fixture.tree.host->calls, (std::vector<std::string>{"BrowseFilter 1 0"}));
    EXPECT_FALSE(fixture.tree.host->filterSelectionPending);
}
