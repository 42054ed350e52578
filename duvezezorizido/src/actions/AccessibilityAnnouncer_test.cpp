// The editor's one announcement path: the accessibility mode lets it through,
// and each place that announces keeps its priority.
#include "duvezezorizido/src/actions/AccessibilityAnnouncer.h"
#include "duvezezorizido/src/actions/AccessibilityAnnouncer_test.h"

#include "basictools/testing/TestSupport.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/InstrumentTable.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/PresetResultList.h"
#include "duvezezorizido/src/PresetBrowser/SmartSearchBarPresetBrowser.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using accessibilitytest::AnnouncementLog;
using accessibilitytest::Heard;
using accessibilitytest::ScopedAccessibilityMode;

TEST(AccessibilityAnnounce, OnlyTheAccessibilityModeLetsAnAnnouncementThrough)
{
    // Listening starts before the mode is switched off, so the empty log below is due to the mode
    // and not to a missing observer.
    AnnouncementLog listening;
    {
        ScopedAccessibilityMode off(false);
        AccessibilityAnnounce("silent", AnnouncementPriority::High);
    }
    EXPECT_TRUE(listening.heard.empty());
    ScopedAccessibilityMode on(true);
    AccessibilityAnnounce("spoken", AnnouncementPriority::Low);
    EXPECT_EQ(listening.heard, (Heard{{"spoken", AnnouncementPriority::Low}}));

    // The newest observer hears; the earlier one again once it ended.
    {
        AnnouncementLog inner;
        AccessibilityAnnounce("inner", AnnouncementPriority::Medium);
        EXPECT_EQ(inner.heard, (Heard{{"inner", AnnouncementPriority::Medium}}));
    }
    AccessibilityAnnounce("outer", AnnouncementPriority::Medium);
    // Two entries, "spoken" and "outer": the inner observer took "inner" without passing it on to
    // this one.
    EXPECT_EQ(listening.heard.size(), 2u);
    EXPECT_EQ(listening.heard.back().first, "outer");
}

// The focus moved by Tab (medium), the preset list's tag changes and the
// search bar's notices (both high) all reach the one path.
TEST(AccessibilityAnnounce, EachAnnouncingPlaceKeepsItsPriority)
{
    // Creates JUCE's message manager on this thread before the widgets below are constructed,
    // since JUCE components belong to the message thread.
    juce::MessageManager::getInstance();
    // Declared before the presets, so the folder is removed after the manager that was given a
    // controller for the database in it.
    testsupport::TempFolder folder;
    IPresetManager presets;
    presets.SetBrowserController(
        std::make_shared<PresetBrowserController>(folder / "db.db3", presets, std::vector<std::string>()));
    PresetsResultList list("List", std::make_unique<PresetsResultListController>(nullptr), ResultListAttribute{}, 0,
                           "");
    SmartSearchBarPresetBrowser bar("Search", TextBoxAttributes{}, 10, &presets);
    ToolkitAccessibilityAnnouncer focus;

    struct Row
    {
        const char* place;
        std::function<void(const std::string&)> announce;
        AnnouncementPriority expected;
    };
    // The list and the bar are exercised through their own announce functions, so the priority
    // checked is the one each of them chose; the row gives the text alone.
    const Row rows[] = {
        {"focus", [&focus](const std::string& text) { focus.Announce(text); }, AnnouncementPriority::Medium},
        {"preset list", list.announce, AnnouncementPriority::High},
        {"search bar", bar.announce, AnnouncementPriority::High},
    };
    ScopedAccessibilityMode on(true);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.place);
        // A fresh log for each row, so the comparison below sees this place's announcement and no
        // earlier one.
        AnnouncementLog listening;
        // Calling an empty std::function would throw std::bad_function_call, so a place without an
        // announcer stops the test here with a clear failure.
        ASSERT_TRUE(row.announce);
        row.announce(row.place);
        EXPECT_EQ(listening.heard, (Heard{{row.place, row.expected}}));
    }
    // Nested inside the mode set above: at the end this one restores on, and then the outer one
    // restores the process's own mode.
    ScopedAccessibilityMode off(false);
    // The same functions have just been heard, so silence now can be put down to the mode.
    for (const Row& row : rows) {
        AnnouncementLog listening;
        row.announce(row.place);
        EXPECT_TRUE(listening.heard.empty()) << row.place;
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
