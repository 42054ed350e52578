/*
 * Tests the tutorial list's grouping, its host-dependent group and its set-up errors on real
 * components, without loading a GUI file. The fixture hands the runner to the list directly, so
 * the first two tests skip InitAfterAllGUILoaded. The last test calls it against a text box built
 * by hand, and therefore has to register the runner in the shared actions first.
 */
#include "duvezezorizido/src/Tutorials/TutoListComponent.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/Tutorials/TutorialAction.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include "basictools/CException.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <iterator>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A list bound to a runner without tutorials.
class TutoListTest : public ::testing::Test
{
protected:
    TutoListTest()
    {
        // The runner gets a reference to shared, which is already constructed because it is
        // declared earlier.
        runner = std::make_unique<TutorialAction>("Tutorial", nullptr, shared, std::vector<int32_t>{});
        list.mTutorial = runner.get();
        // Layout takes its wrapping width from the component, so a real width is needed; the
        // height of 10 is replaced by UpdateChildrenBounds.
        list.setSize(300, 10);
    }
    // Joins component name and shown text, as in "03_Delay=Delay", so one comparison checks both.
    // at() throws for a group that does not exist.
    std::vector<std::string> Buttons(size_t group) const
    {
        std::vector<std::string> names;
        for (const auto& button : list.mGroups.at(group).buttons)
            names.push_back(button->GetComponentName() + "=" + button->GetTextDrawable().GetText());
        return names;
    }

    // Declaration order matters: JUCE has to be up before any component is created and is shut
    // down last. The list is destroyed first, while the runner and shared it points to still
    // exist.
    juce::ScopedJuceInitialiser_GUI gui;
    DeclarativeUI::SShared shared;
    std::unique_ptr<TutorialAction> runner;
    TutoListComponent list{"Tuto_List", &shared};
};

TEST_F(TutoListTest, GroupsKeepTheirPlaceAndShowDisplayTitles)
{
    // Set before SetGroup, because the header's text is filled there and only when categories are
    // used.
    runner->categoriesUsed = true;
    list.SetGroup("Main Panel", {"01_Oscillators", "02_Filters"});
    list.SetGroup("Effects", {"03_Delay"});
    // The second call for "Main Panel" must replace its two buttons with one and leave the group
    // at index 0, ahead of "Effects".
    list.SetGroup("Main Panel", {"04_Envelopes"});
    ASSERT_EQ(list.mGroups.size(), 2u);
    EXPECT_EQ(list.mGroups[0].header->GetComponentName(), "Main Panel");
    EXPECT_EQ(list.mGroups[0].header->GetTextDrawable().GetText(), "Main Panel");
    EXPECT_EQ(Buttons(0), std::vector<std::string>{"04_Envelopes=Envelopes"});
    EXPECT_EQ(Buttons(1), std::vector<std::string>{"03_Delay=Delay"});

    list.UpdateChildrenBounds();
    const Button& delay = *list.mGroups[1].buttons[0];
    const SmartComponent& header = *list.mGroups[1].header;
    EXPECT_GT(delay.getY(), header.getY());
    // Strictly greater, because spacing is added below the last button and again after the last
    // group.
    EXPECT_GT(list.getHeight(), delay.getBottom());
    EXPECT_EQ(list.mTitle->GetTextDrawable().GetText(), "Explore The Instrument");
}

TEST_F(TutoListTest, TheRoutingHelpGroupShowsOnlyTheHostsTutorial)
{
    struct Case
    {
        const char* host;
        std::vector<std::string> names;
        std::vector<std::string> shown; // empty: no group
    };
    // In order: the host has no tutorial, so the fallback shows; the host has one, so the fallback
    // is left out; neither is available, so the group disappears.
    const Case cases[] = {
        {"Cakewalk", {"Ableton Live", "Unknown Host"}, {"Unknown Host=Unknown Host"}},
        {"Ableton Live", {"Ableton Live", "Unknown Host"}, {"Ableton Live=Ableton Live"}},
        {"Cakewalk", {"Ableton Live"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        // Each case starts without the group; otherwise SetGroup would reuse the one left by the
        // case before.
        list.mGroups.clear();
        runner->hostName = c.host;
        list.SetGroup("Routing Help", c.names);
        if (c.shown.empty()) {
            EXPECT_TRUE(list.mGroups.empty());
        } else {
            // Stops the test on a wrong count, since the next line reads group 0.
            ASSERT_EQ(list.mGroups.size(), 1u);
            EXPECT_EQ(Buttons(0), c.shown);
        }
    }
}

TEST_F(TutoListTest, AMissingPartOfTheTextBoxFailsTheSetUp)
{
    // Without this entry the set-up would return early at the missing action and never reach the
    // panel parts.
    shared.actions["Tutorial"] = runner.get();
    // Same order as the lookups in InitAfterAllGUILoaded, so the first absent part is the one
    // reported. The expected messages below are matched by index.
    const char* const parts[] = {"tuto_TextBox_Steps", "tuto_TextBox_Close", "tuto_TextBox_Next",
                                 "tuto_TextBox_Prev"};
    const char* const errors[] = {"tuto_TextBox_Steps in gui-tuto.xml not found .",
                                  "mTuto_TextBox_Close in gui-tuto.xml not found .",
                                  "mTuto_TextBox_Next in gui-tuto.xml not found .",
                                  "mTuto_TextBox_Prev in gui-tuto.xml not found ."};
    // The box holds the parts before the missing one, in a child of its own.
    for (size_t missing = 0; missing < std::size(parts); ++missing) {
        SCOPED_TRACE(parts[missing]);
        SmartComponent box("tuto_TextBox");
        auto holder = std::make_unique<SmartComponent>("Holder");
        // For missing = 2 the box holds Steps and Close, so the lookup of Next is the one that
        // throws.
        for (size_t i = 0; i < missing; ++i)
            holder->AddSmartChild(std::make_unique<SmartComponent>(parts[i]));
        box.AddSmartChild(std::move(holder));
        // The map keeps only the address of this local box; each round overwrites the entry with
        // its own box.
        shared.components["tuto_TextBox"] = &box;
        try {
            // The throw comes before any listener is added, so no part has to be unregistered
            // before the box is destroyed.
            list.InitAfterAllGUILoaded();
            ADD_FAILURE() << "no CException thrown";
        } catch (const CException& error) {
            EXPECT_EQ(testsupport::MessageOf(error), errors[missing]);
            EXPECT_EQ(testsupport::SourceNameOf(testsupport::SourceOf(error)),
                      "duvezezorizido/src/Tutorials/TutoListComponent");
        }
        // The parts die with the box.
        list.mTextBox = list.mStepsLabel = list.mCloseButton = list.mNextButton = list.mPrevButton = nullptr;
    }
    // The last box is gone after the loop, so its address must not stay in the map.
    shared.components.erase("tuto_TextBox");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
