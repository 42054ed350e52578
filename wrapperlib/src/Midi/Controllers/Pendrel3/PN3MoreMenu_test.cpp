/*
 * Drives the more menu and the playlist list through a PN3Tree built from a line of XML over a
 * fake host. A test changes state through a named slot, the host or browser events, then reads
 * back the entries, the browser state, the host calls or the bytes sent. Take returns the messages
 * gathered so far and empties the store, so tests that compare bytes call it once beforehand to
 * drop what the build sent.
 */
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3MoreMenu.h"

#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3PlaylistView.h"
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3TestSupport_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

using namespace Vellmar;
using namespace Vellmar::WrapperLib;
using namespace Vellmar::WrapperLib::PN3Testing;

namespace {
// Copies the entry texts in list order; the cast is needed because GetList is called here on a
// const menu.
std::vector<std::string> Texts(const PN3MoreMenu& menu)
{
    std::vector<std::string> texts;
    for (const auto& entry : const_cast<PN3MoreMenu&>(menu).GetList().entries)
        texts.push_back(entry.text);
    return texts;
}

void PrepareWarmPadMenu(FakePN3Host& host) { host.current.name = "Warm pad 2"; }
} // namespace

// The same menu is checked before and after the flag changes: three entries become four, and the
// title is the preset name in upper case.
TEST(PN3MoreMenu, ItsEntriesFollowWhetherThePresetHasTwoParts)
{
    PN3Tree tree("<pn3_more_menu title='m'/>", true, PrepareWarmPadMenu);
    auto& menu = tree.Get<PN3MoreMenu>("m");
    EXPECT_EQ(Texts(menu), (std::vector<std::string>{"EDIT PRESET", "ADD PART 2", "KEYBOARD SETTINGS"}));
    EXPECT_EQ(menu.GetList().title, "WARM PAD 2");
    CallSlot<void(int)>(menu, "SetIsMulti", 1);
    EXPECT_EQ(Texts(menu), (std::vector<std::string>{"EDIT PRESET", "REPLACE PARTS", "REMOVE PART 2", "KEYBOARD SETTINGS"}));
}

// The slot call leaves a hidden menu at its initial false, in contrast to the visible menu above.
TEST(PN3MoreMenu, WhileHiddenTheMultiFlagIsKept)
{
    PN3Tree tree("<pn3_more_menu title='m' hide='1'/>");
    auto& menu = tree.Get<PN3MoreMenu>("m");
    CallSlot<void(int)>(menu, "SetIsMulti", 1);
    EXPECT_FALSE(menu.IsMulti());
}

// The resulting browser state depends on the entry, not on its index: KEYBOARD SETTINGS leads to
// state 4 from index 2 in the short menu and from index 3 in the long one.
TEST(PN3MoreMenu, ReleasingTheEncoderRunsTheSelectedEntry)
{
    struct Case
    {
        bool multi;
        int32_t steps;
        int state;
        const char* logged;
    };
    const Case cases[] = {
        {false, 2, 4, "Selected element 2 => KEYBOARD SETTINGS"},
        {true, 3, 4, "Selected element 3 => KEYBOARD SETTINGS"},
        {true, 2, 3, "Selected element 2 => REMOVE PART 2"},
        {false, 1, 2, "Selected element 1 => ADD PART 2"},
        {false, 0, 5, "Selected element 0 => EDIT PRESET"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.logged);
        testsupport::LogCapture log("controllers debug\n");
        PN3Tree tree("<pn3_more_menu title='m'/>");
        auto& menu = tree.Get<PN3MoreMenu>("m");
        // The flag goes first, because it decides which entries the encoder then steps through,
        // starting at index 0.
        CallSlot<void(int)>(menu, "SetIsMulti", row.multi ? 1 : 0);
        tree.Dispatch(Turn(row.steps));
        EXPECT_TRUE(tree.Dispatch(Press(false)));
        EXPECT_EQ(tree.browser->GetState(), row.state);
        if (testsupport::LogCapture::Active("controllers", 0)) {
            EXPECT_EQ(log.Matching(0, row.logged).size(), 1u);
        }
    }
}

TEST(PN3MoreMenu, ItsLookIsTheTitleAndItsEntries)
{
    PN3Tree tree("<pn3_more_menu title='m'/>", true, PrepareWarmPadMenu);
    tree.Take();
    tree.Get<PN3MoreMenu>("m").SendDisplay();
    const std::vector<Bytes> sent = tree.Take();
    // One message for the title and one for each of the three entries of a single preset: 1 + 3 =
    // 4.
    ASSERT_EQ(sent.size(), 4u);
    Bytes title = {20, 0x00};
    for (char c : std::string("WARM PAD 2"))
        title.push_back(static_cast<uint8_t>(c));
    title.insert(title.end(), {0x00, 0x02, 0x00, 0x03, 0x00});
    EXPECT_EQ(sent[0], title);
}

TEST(PN3PlaylistView, ItListsThePlaylistsAndChoosesThroughTheOutputManager)
{
    PN3Tree tree("<pn3_playlist_view title='p'/>", true,
                 [](FakePN3Host& host) { host.playlists = {"Live", "Studio"}; });
    auto& view = tree.Get<PN3PlaylistView>("p");
    ASSERT_EQ(view.GetList().entries.size(), 2u);
    EXPECT_EQ(view.GetList().title, "Playlists");
    // One step moves from entry 0 to entry 1, \"Studio\", and the release passes that same index
    // to the host.
    tree.Dispatch(Turn(1));
    EXPECT_TRUE(tree.Dispatch(Press(false)));
    EXPECT_EQ(tree.host->calls, (std::vector<std::string>{"SetActivePlaylist 1"}));
}

TEST(PN3PlaylistView, WithoutPlaylistsOnlyTheTitleIsSent)
{
    PN3Tree tree("<pn3_playlist_view title='p'/>");
    tree.Take();
    tree.Get<PN3PlaylistView>("p").SendDisplay();
    EXPECT_EQ(tree.Take(), (std::vector<Bytes>{{20, 0x00, 'P', 'l', 'a', 'y', 'l', 'i', 's', 't', 's', 0x00, 0x02, 0x00, 0x00, 0x00}}));
}

// The failed build shows up as a logged error, which is checked only where that log level is
// active.
TEST(PN3PlaylistView, WithoutPresetBrowserControllerTheBuildFails)
{
    testsupport::LogCapture log("controllers error\n");
    PN3Tree tree("<pn3_playlist_view title='p'/>", false, [](FakePN3Host& host) { host.noBrowserController = true; });
    if (testsupport::LogCapture::Active("controllers", 4)) {
        EXPECT_EQ(log.Matching(4, "The preset Browser Controller hasn't been created yet").size(), 1u);
    }
}

TEST(PN3MoreMenu, ShowingTheBrowserReadsWhetherTheCurrentPresetHasTwoParts)
{
    PN3Tree tree("<pn3_more_menu title='m'/>");
    auto& menu = tree.Get<PN3MoreMenu>("m");
    tree.host->current.name = "Duo";
    tree.host->current.mode = 1;
    tree.host->current.instrumentId = 60;
    tree.host->current.part1InstrumentId = 1;
    tree.host->current.part2InstrumentId = 2;
    // The preset changed after the build and no slot was called, so hiding and showing the browser
    // is what brings the new name and the flag into the menu.
    tree.browser->SetVisible(false);
    tree.browser->SetVisible(true);
    EXPECT_TRUE(menu.IsMulti());
    EXPECT_EQ(Texts(menu), (std::vector<std::string>{"EDIT PRESET", "REPLACE PARTS", "REMOVE PART 2", "KEYBOARD SETTINGS"}));
    EXPECT_EQ(menu.GetList().title, "DUO");
}
