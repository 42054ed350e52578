/*
 * Drives a real controller and content window together, with tutorials read from a temporary
 * folder. Loading or clicking changes the controller's steps, the controller notifies the content
 * window, and the tests then compare the rows, the step order, the XML tree and the saved file.
 * Clicks are delivered through JUCE's message loop, so each one has finished its work before the
 * next check. Rows are replaced by such changes, which is why the tests fetch them from mRows
 * again each time.
 */
#include "duvezezorizido/src/Tutorials/TutoEditorWindow.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/Tutorials/TutoZoneSelection.h"
#include "duvezezorizido/src/Tutorials/TutorialAction.h"

#include "basictools/testing/TestSupport.h"

#include "TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <fstream>
#include <sstream>

namespace Vellmar::DuveZezorizIdo::TutoEditor {
namespace {

// In the raw string the character reference reaches the file unchanged and is read as a line
// break. It follows 28 characters, so the 50-character cut keeps 28, the break and 21 more, and
// the label shows 49.
constexpr const char* kThreeSteps = R"(<rootnode>
	<screen cond="next" title="A"/>
	<screen cond="next" title="B"/>
	<screen cond="next" title="An extremely long step title&#10;that goes on and on and on past the fifty characters"/>
</rootnode>)";

// A 900 x 600 content window over a controller; Load opens the three steps.
class TutoEditorWindowTest : public ::testing::Test
{
protected:
    TutoEditorWindowTest() { content.setBounds(0, 0, 900, 600); }
    // Loading notifies the content window, so the rows exist on return without a call to
    // OnModelChanged.
    void Load()
    {
        path = folder.MakeFile("Intro.xml", kThreeSteps);
        controller.LoadTutoFromPath(path);
    }
    static void Click(juce::Button& button)
    {
        // triggerClick only posts a message; the 30 ms of dispatching delivers it. The button may
        // be deleted meanwhile, so the reference is not used afterwards.
        button.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
    }
    std::vector<std::string> Titles() const
    {
        std::vector<std::string> titles;
        for (const StepController& step : controller.mSteps)
            titles.push_back(step.mTitle);
        return titles;
    }
    std::string FileText() const
    {
        // Reads from disk, so changes to the steps show up only after Save.
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Member order matters here: JUCE must be up before any component and go down last, and
    // content must be destroyed before controller, which its destructor uses.
    juce::ScopedJuceInitialiser_GUI gui;
    testsupport::TempFolder folder;
    std::string path;
    DeclarativeUI::SShared shared;
    TutoZoneSelection overlay{"Zones"};
    TutoEditorController controller{nullptr, nullptr, &overlay, shared, false};
    ContentWindow content{&controller};
};

TEST_F(TutoEditorWindowTest, WithoutATutorialOnlyTheToolbarAndTheEmptyListShow)
{
    // Nothing has been loaded, so no notification has come; the call is made by hand.
    content.OnModelChanged();
    EXPECT_TRUE(content.mToolbar.isVisible());
    EXPECT_TRUE(content.mStepViewport.isVisible());
    EXPECT_TRUE(content.mRows.empty());
    for (juce::Component* hidden : std::initializer_list<juce::Component*>{
             &content.mStepEditor, &content.mNewStepButton, &content.mMoveUpButton, &content.mMoveDownButton})
        EXPECT_FALSE(hidden->isVisible());
}

TEST_F(TutoEditorWindowTest, LaysOutTheListTheButtonsAndTheStepEditor)
{
    Load();
    // Each button is 900 / 9 - 20 = 80 wide and starts where the one before ends: 20, 100, 180.
    // The top is 600 - 30 = 570.
    EXPECT_EQ(content.mNewStepButton.getBounds(), juce::Rectangle<int>(20, 570, 80, 30));
    EXPECT_EQ(content.mMoveUpButton.getBounds(), juce::Rectangle<int>(100, 570, 80, 30));
    EXPECT_EQ(content.mMoveDownButton.getBounds(), juce::Rectangle<int>(180, 570, 80, 30));
    EXPECT_EQ(content.mStepEditor.getBounds(), juce::Rectangle<int>(300, 0, 600, 600));
    EXPECT_EQ(content.mToolbar.getBounds(), juce::Rectangle<int>(0, 0, 300, 30));
    EXPECT_EQ(content.mStepViewport.getBounds(), juce::Rectangle<int>(0, 30, 280, 540));
    ASSERT_EQ(content.mRows.size(), 3u);
    EXPECT_EQ(content.mStepCount, 3);
    // The third row starts at 2 * 35 = 70 and is 300 - 60 = 240 wide.
    EXPECT_EQ(content.mRows[2]->getBounds(), juce::Rectangle<int>(20, 70, 240, 35));
    EXPECT_TRUE(content.mStepEditor.isVisible());
}

TEST_F(TutoEditorWindowTest, RowsShowNumberTitleAndTheCurrentStep)
{
    Load();
    ASSERT_EQ(content.mRows.size(), 3u);
    EXPECT_EQ(content.mRows[0]->getButtonText(), "Step 1");
    EXPECT_EQ(content.mRows[0]->mNumberLabel.getText(), "Step 1: ");
    EXPECT_EQ(content.mRows[0]->mTitleLabel.getText(), "A");
    EXPECT_TRUE(content.mRows[0]->mIsCurrent);
    EXPECT_FALSE(content.mRows[1]->mIsCurrent);
    // The first 50 characters, on one line.
    EXPECT_EQ(content.mRows[2]->mTitleLabel.getText(), "An extremely long step titlethat goes on and on a");
    Click(*content.mRows[1]);
    EXPECT_EQ(controller.CurrentStep()->mTitle, "B");
    ASSERT_EQ(content.mRows.size(), 3u);
    EXPECT_TRUE(content.mRows[1]->mIsCurrent);
    // Removes the first step while the second is current, through a row built after the previous
    // click.
    Click(content.mRows[0]->mRemoveButton);
    EXPECT_EQ(Titles().size(), 2u);
    EXPECT_EQ(content.mRows.size(), 2u);
}

TEST_F(TutoEditorWindowTest, MovingTheCurrentStepChangesItsPlaceInTheListAndTheFile)
{
    Load();
    Click(content.mMoveUpButton); // the first: nothing
    EXPECT_EQ(Titles()[0], "A");
    Click(content.mMoveDownButton);
    ASSERT_EQ(Titles().size(), 3u);
    EXPECT_EQ(Titles()[0], "B");
    EXPECT_EQ(Titles()[1], "A");
    EXPECT_EQ(controller.CurrentStep()->mTitle, "A");
    EXPECT_EQ(content.mRows[1]->getButtonText(), "Step 2");
    EXPECT_TRUE(content.mRows[1]->mIsCurrent);
    ASSERT_TRUE(controller.Save());
    const std::string text = FileText();
    // Compares offsets in the saved text: B's title must now stand before A's.
    EXPECT_LT(text.find("title=\"B\""), text.find("title=\"A\""));

    // SelectStep takes a step's mIndex, not its position, so the id is looked up at the wanted
    // position. The order is now B, A, the long title.
    controller.SelectStep(controller.mSteps[2].mIndex);
    Click(content.mMoveDownButton); // the last: nothing
    EXPECT_EQ(Titles()[1], "A");
    EXPECT_EQ(controller.CurrentStep(), &controller.mSteps[2]);
    Click(content.mMoveUpButton);
    EXPECT_EQ(Titles()[2], "A");
    EXPECT_EQ(controller.CurrentStep(), &controller.mSteps[1]);
}

// The shipped tour, whose steps but the first two have a "set" before their
// screen: a move takes each step's set along, and a new step goes right after
// the current step's screen, in front of the next step's set.
TEST_F(TutoEditorWindowTest, StepsMoveAndAreAddedWithTheSetsBeforeTheirScreens)
{
    // Works on a copy, since Save writes to the loaded path and must not touch the shipped tour.
    path = folder / "01_First Steps.xml";
    std::filesystem::copy_file(std::string(KESTROLYN_SOURCE_DIR) + "/resources/gui_xml/tutorials/01_First Steps.xml",
                               path);
    controller.LoadTutoFromPath(path);
    // The root's elements: a screen by its title, a set by its first signal's value.
    const auto elements = [&](size_t count = 10) {
        std::vector<std::string> shown;
        for (const xml_tools::Node* node = controller.mRootNode->first_node(); node != nullptr;
             node = node->next_sibling()) {
            // Built with an explicit length, so it does not rely on the name being terminated.
            const std::string name(node->name(), node->name_size());
            const char* attribute = name == "set" ? "value" : "title";
            const xml_tools::Node* holder = name == "set" ? node->first_node("signal") : node;
            const xml_tools::Attribute* value = holder != nullptr ? holder->first_attribute(attribute) : nullptr;
            shown.push_back(name + " " + (value != nullptr ? std::string(value->value()) : std::string()));
        }
        // Trims to the first count entries and never pads, because resize gets the smaller of the
        // two numbers.
        shown.resize(std::min(shown.size(), count));
        return shown;
    };
    // Asking for 20 shows that there are exactly 10 elements: six screens and the four sets in
    // front of the last four.
    const std::vector<std::string> shipped = elements(20);
    ASSERT_EQ(shipped.size(), 10u);
    ASSERT_EQ(shipped[2], "set 0");
    ASSERT_EQ(shipped[3], "screen Turn The Cutoff");

    // The third step is elements 2 and 3; moving it up puts both in front of "Play A Note", and
    // moving it down must restore the shipped order exactly.
    controller.SelectStep(controller.mSteps[2].mIndex);
    Click(content.mMoveUpButton);
    EXPECT_EQ(elements(5), (std::vector<std::string>{"screen Welcome", "set 0", "screen Turn The Cutoff",
                                                     "screen Play A Note", "set 3"}));
    EXPECT_EQ(controller.CurrentStep()->mTitle, "Turn The Cutoff");
    Click(content.mMoveDownButton);
    EXPECT_EQ(elements(20), shipped);

    controller.SelectStep(controller.mSteps[1].mIndex);
    Click(content.mNewStepButton);
    EXPECT_EQ(elements(5), (std::vector<std::string>{"screen Welcome", "screen Play A Note", "screen No Title", "set 0",
                                                     "screen Turn The Cutoff"}));
    ASSERT_TRUE(controller.Save());
    EXPECT_LT(FileText().find("title=\"Play A Note\""), FileText().find("<set>"));
}

// Removing a step takes its "set" along: the saved tour still reads, with one
// step fewer.
TEST_F(TutoEditorWindowTest, ARemovedStepsSetLeavesWithItAndTheSavedTourStillReads)
{
    path = folder.path + "/01_First Steps.xml";
    std::filesystem::copy_file(std::string(KESTROLYN_SOURCE_DIR) + "/resources/gui_xml/tutorials/01_First Steps.xml",
                               path);
    controller.LoadTutoFromPath(path);
    ASSERT_EQ(content.mRows.size(), 6u);
    // The fourth step has a set of its own. Were only its screen removed, that set would stand
    // directly before the next step's, which is the pattern searched for in the saved text.
    Click(content.mRows[3]->mRemoveButton);
    ASSERT_TRUE(controller.Save());
    EXPECT_EQ(FileText().find("</set>\n\t<set>"), std::string::npos);

    std::vector<TutoDescription> catalogue;
    bool categoriesUsed = false;
    std::vector<uint32_t> paramIds;
    std::string newsTutoName;
    // Reads the saved file back through TutorialAction rather than the controller that wrote it.
    TutorialAction::GetTutosAndParams({{"01_First Steps", path}}, catalogue, categoriesUsed, paramIds, newsTutoName,
                                      shared);
    ASSERT_EQ(catalogue.size(), 1u);
    std::vector<std::string> titles;
    for (const TutoStep& step : catalogue[0].steps)
        titles.push_back(step.screen.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Welcome", "Play A Note", "Turn The Cutoff", "Load A Preset",
                                                "Save It"}));
}

TEST_F(TutoEditorWindowTest, TheWindowsCloseButtonCallsItsCallback)
{
    TutoEditorWindow window;
    EXPECT_EQ(window.getName(), "Tutorial Editor");
    window.closeButtonPressed(); // no callback yet
    int closed = 0;
    // This callback only counts, because the window is a local variable and must not be deleted by
    // it. The earlier press, made without a callback, leaves the final count at 1.
    window.mCloseCallback = [&closed] { ++closed; };
    // Makes a second controller, separate from the fixture's but using the same overlay and shared
    // state.
    window.Build(nullptr, nullptr, &overlay, shared, false);
    EXPECT_EQ(window.getContentComponent(), window.mContent.get());
    window.closeButtonPressed();
    EXPECT_EQ(closed, 1);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::TutoEditor
