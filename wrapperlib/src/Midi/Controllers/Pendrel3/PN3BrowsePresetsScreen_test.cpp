/*
 * Checks the preset screen's lines, icons, messages and encoder handling against a fake host. Most
 * tests set the host's fields directly and then fire a signal, call an update method or invoke a
 * slot, because changing a field alone redraws nothing. Icon numbers are reached from instrument
 * ids, which each test sets on the host's current preset.
 */
#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3BrowsePresetsScreen.h"

#include "wrapperlib/src/Midi/Controllers/Pendrel3/PN3TestSupport_test.h"

#include <gtest/gtest.h>

using namespace Vellmar;
using namespace Vellmar::WrapperLib;
using namespace Vellmar::WrapperLib::PN3Testing;

namespace {

void PrepareWarmPad(FakePN3Host& host)
{
    host.shown.name = "Warm";
    host.shown.type = "Pad";
    host.shown.subtype = "Soft";
    // Copied before the instrument is set, so the id 3 belongs to the current preset alone. With
    // no other preset being browsed, the icon has to come from there.
    host.current = host.shown;
    host.current.instrumentId = 3;
}
} // namespace

TEST(PN3BrowsePresetsScreen, AShownPresetShowsItsNameSubtypeAndInstrumentIcon)
{
    PN3Tree tree("<pn3_browse_presets title='p'/>", true, PrepareWarmPad);
    // Drops the messages of construction, so that the comparison below sees just the one caused by
    // presetShown.
    tree.Take();
    tree.browser->presetShown();
    // A single message carries the whole screen: the name in field 0, the subtype in field 3 and,
    // in field 6, icon 39 for instrument 3.
    EXPECT_EQ(tree.Take(), (std::vector<Bytes>{Join({{16}, Text(0, "Warm"), kNoColour1, Text(3, "Soft"), kNoColour2, {0x06, 39, 0x00}})}));
}

TEST(PN3BrowsePresetsScreen, TheLoadedModifiedPresetIsMarkedAndAnotherOneIsNot)
{
    PN3Tree tree("<pn3_browse_presets title='p'/>", true, PrepareWarmPad);
    auto& screen = tree.Get<PN3BrowsePresetsScreen>("p");
    tree.host->modified = true;
    screen.UpdateNameLine();
    EXPECT_EQ(screen.GetLine(0).text, "Warm*");
    // The modified flag is still set here; browsing another preset is what removes the star.
    tree.host->other = true;
    screen.UpdateNameLine();
    EXPECT_EQ(screen.GetLine(0).text, "Warm");
}

TEST(PN3BrowsePresetsScreen, TheTwoPartsOfAMultiGiveTheTwoIcons)
{
    PN3Tree tree("<pn3_browse_presets title='p' is-hotswap-slot='1'/>", true, [](FakePN3Host& host) {
        PrepareWarmPad(host);
        // Id 60 marks a multi, so the icons come from the part ids: 1 gives 18 and 2 gives 42.
        host.current.instrumentId = 60;
        host.current.part1InstrumentId = 1;
        host.current.part2InstrumentId = 2;
    });
    auto& screen = tree.Get<PN3BrowsePresetsScreen>("p");
    screen.UpdateLines();
    EXPECT_EQ(screen.GetLeftIcon(), std::optional<uint16_t>(18));
    EXPECT_EQ(screen.GetRightIcon(), std::optional<uint16_t>(42));
    // A part's screen leaves its second line alone.
    EXPECT_EQ(screen.GetLine(1).text, "");
    // Part id 0 has no icon, so the left one, 18, is repeated on the right of a part's screen.
    tree.host->current.part2InstrumentId = 0;
    screen.UpdateLines();
    EXPECT_EQ(screen.GetRightIcon(), std::optional<uint16_t>(18));
}

TEST(PN3BrowsePresetsScreen, TheSplitShortcutAsksForAKey)
{
    PN3Tree tree("<pn3_browse_presets title='p'/>", true, PrepareWarmPad);
    auto& screen = tree.Get<PN3BrowsePresetsScreen>("p");
    // The slot has to update the second line by itself: no UpdateLines call follows, and the
    // preset's subtype "Soft" would otherwise be expected there.
    CallSlot<void(int)>(screen, "DisplaySplitShortcut", 1);
    EXPECT_EQ(screen.GetLine(1).text, "PRESS A KEY TO SET SPLIT POINT");
}

TEST(PN3BrowsePresetsScreen, ASelectedIconOutOfRangeIsStoredAsZero)
{
    PN3Tree tree("<pn3_browse_presets title='p'/>");
    auto& screen = tree.Get<PN3BrowsePresetsScreen>("p");
    // A valid value precedes each invalid one, so a stored 0 proves a reset: 2 is replaced by 0
    // for input 3, and 1 by 0 for input -1.
    const std::pair<int, uint16_t> cases[] = {{2, 2}, {3, 0}, {1, 1}, {-1, 0}};
    for (const auto& [value, stored] : cases) {
        CallSlot<void(int)>(screen, "SetSelectedIcon", value);
        EXPECT_EQ(screen.GetSelectedIcon(), stored) << value;
    }
}

TEST(PN3BrowsePresetsScreen, TheEncoderBrowsesAndItsReleaseLoadsOrValidates)
{
    struct Case
    {
        const char* element;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"<pn3_browse_presets title='p'/>", {"DisplayBrowserEntry 2", "DisplayBrowserEntry 0 load"}},
        {"<pn3_browse_presets title='p' is-hotswap-slot='1'/>", {"DisplayBrowserEntry 2", "ValidatePreset 0"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.element);
        PN3Tree tree(row.element);
        EXPECT_TRUE(tree.Dispatch(Turn(2)));
        // The press is consumed without a host call, which is why four events leave two recorded
        // calls. The Back event is handled by neither the screen nor the browser in state 0.
        EXPECT_TRUE(tree.Dispatch(Press(true)));
        EXPECT_TRUE(tree.Dispatch(Press(false)));
        EXPECT_FALSE(tree.Dispatch(BackEvent(1)));
        EXPECT_EQ(tree.host->calls, row.calls);
    }
}
