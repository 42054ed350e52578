/*
 * Runs a real step editor, controller and zone overlay together on a small in-memory tutorial and
 * checks what reaches the widgets, the step and its XML node. The fixture loads the tutorial,
 * sizes the editor and lets the message loop run before the test body starts. Tests then act as a
 * user would, by clicks or by edits that notify listeners. Button clicks and asynchronous
 * notifications arrive through the message loop, so a check on their effect has to come after a
 * pump.
 */
#include "duvezezorizido/src/Tutorials/TutoStepEditor.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/Tutorials/TutoZoneSelection.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo::TutoEditor {
namespace {

using EditMode = TutoEditorController::EditMode;

// The first step has one of each thing the editor shows. Its title contains a line break (&#10;),
// which is gone once the step is shown: "First", break, "Step" reads "FirstStep". The second step
// has a preset but no texts, signals or zones, so selecting it shows whether the rows of the first
// one are cleared.
constexpr const char* kTutorial = R"(<rootnode>
	<screen cond="next" title="First&#10;Step" components="Cutoff">
		<body text="Hello" style="header"/>
		<body text="Big" style="title"/>
		<signal dest="Cutoff" slot="SwitchOff" value="1"/>
		<zone x="10" y="10" w="40" h="20" id="1"/>
	</screen>
	<screen cond="next" title="Second" preset="/Kestrolyn/Tutorials/Intro_Step2"/>
</rootnode>)";

// A step editor of 900 x 600 over a controller holding the two-step tutorial.
class TutoStepEditorTest : public ::testing::Test
{
protected:
    // The editor is a member, so it already exists, and has registered with the controller, when
    // this body loads the tutorial.
    TutoStepEditorTest()
    {
        shared.components["Cutoff"] = &cutoff;
        controller.LoadTutoFromPath(folder.MakeFile("Intro.xml", kTutorial));
        editor.setBounds(0, 0, 900, 600);
        Pump();
    }
    // Runs the message loop for 30 ms, long enough to deliver what the test has just posted.
    static void Pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil(30); }
    static void Click(juce::Button& button)
    {
        // triggerClick only posts the click; the listeners run inside Pump. The button may be
        // deleted there, as a row's "Remove" button is, so it must not be touched afterwards.
        button.triggerClick();
        Pump();
    }
    // Needs a loaded tutorial, since the pointer is not checked. The step is looked up again at
    // each call and so follows SelectStep.
    StepController& Step() { return *controller.CurrentStep(); }
    std::string Attribute(const char* name) { return xml_tools::ValueOf(xml_tools::FindAttribute(Step().mNode, name)); }

    // The order of these members matters. JUCE has to be up before the first component and goes
    // down last. The controller is given the overlay and the shared data, so they come before it,
    // and the editor comes last because its destructor still needs the controller to leave its
    // observers.
    juce::ScopedJuceInitialiser_GUI gui;
    testsupport::TempFolder folder;
    DeclarativeUI::SShared shared;
    SmartComponent cutoff{"Cutoff"};
    TutoZoneSelection overlay{"Zones"};
    TutoEditorController controller{nullptr, nullptr, &overlay, shared, false};
    TutoStepEditor editor{&controller};
};

TEST_F(TutoStepEditorTest, ShowsTheCurrentStepAndWritesItsTitleBackWithoutLineBreaks)
{
    EXPECT_EQ(editor.mTitleLabel.getText(), "Step 1 title ");
    EXPECT_EQ(editor.mTitleEditor.getText(), "FirstStep");
    EXPECT_EQ(Step().mTitle, "FirstStep");
    EXPECT_EQ(Attribute("title"), "FirstStep");
    EXPECT_EQ(editor.mPresetLabel.getText(), "");
    ASSERT_EQ(editor.mSubsteps.size(), 2u);
    EXPECT_EQ(editor.mSubsteps[0]->mTextEditor.getText(), "Hello");
    EXPECT_EQ(editor.mSubsteps[0]->mStyleChooser.getSelectedId(), 1);
    EXPECT_EQ(editor.mSubsteps[0]->getName(), "Substep 0");
    // Style 0 is not offered: nothing shows selected and the text keeps it.
    EXPECT_EQ(editor.mSubsteps[1]->mStyleChooser.getSelectedId(), 0);
    EXPECT_EQ(Step().mTexts[1].style, 0);
    EXPECT_EQ(editor.mSignalButtons[0]->getButtonText(), "Cutoff");
    EXPECT_TRUE(editor.mSlotChoosers[0]->isVisible());
    EXPECT_EQ(editor.mSlotChoosers[0]->getSelectedId(), 2);
    EXPECT_EQ(editor.mSignalButtons[1]->getButtonText(), "Select Component");
    EXPECT_FALSE(editor.mSlotChoosers[1]->isVisible());

    controller.SelectStep(1);
    Pump();
    EXPECT_EQ(editor.mTitleLabel.getText(), "Step 2 title ");
    EXPECT_EQ(editor.mPresetLabel.getText(), "Preload preset: /Kestrolyn/Tutorials/Intro_Step2");
    EXPECT_TRUE(editor.mSubsteps.empty());
    EXPECT_EQ(editor.mSignalButtons[0]->getButtonText(), "Select Component");
}

TEST_F(TutoStepEditorTest, ATitleWithAForeignCharacterIsRefusedAndAnEmptyOneIsWritten)
{
    // The true argument notifies the listeners, as typing would. The refusal message replaces the
    // text in the title editor itself, but must not end up in the step, which keeps "FirstStep".
    editor.mTitleEditor.setText("Bad!", true);
    Pump();
    EXPECT_EQ(editor.mTitleEditor.getText(), "Wrong character in step name !");
    EXPECT_EQ(Step().mTitle, "FirstStep");
    editor.mTitleEditor.setText("", true);
    Pump();
    EXPECT_EQ(Step().mTitle, "");
    EXPECT_EQ(Attribute("title"), "");
    // Clearing the title leaves the attribute in the node with an empty value; it is not removed.
    ASSERT_NE(xml_tools::FindAttribute(Step().mNode, "title"), nullptr);
}

TEST_F(TutoStepEditorTest, TextRowsEditAddAndRemoveTheStepsTexts)
{
    editor.mSubsteps[0]->mTextEditor.setText("Hello there", true);
    editor.mSubsteps[0]->mStyleChooser.setSelectedId(7, juce::sendNotificationAsync);
    Pump();
    EXPECT_EQ(Step().mTexts[0].text, "Hello there");
    EXPECT_EQ(Step().mTexts[0].style, 7);
    EXPECT_EQ(editor.mSubsteps.size(), 2u); // typing rebuilds nothing

    Click(editor.mAddTextButton);
    ASSERT_EQ(Step().mTexts.size(), 3u);
    EXPECT_EQ(Step().mTexts[2].text, "");
    EXPECT_EQ(Step().mTexts[2].style, 1);
    EXPECT_EQ(editor.mSubsteps.size(), 3u);

    // The clicked row is deleted by the rebuild it causes.
    Click(editor.mSubsteps[0]->mRemoveButton);
    ASSERT_EQ(Step().mTexts.size(), 2u);
    EXPECT_EQ(Step().mTexts[0].text, "Big");
    ASSERT_EQ(editor.mSubsteps.size(), 2u);
    EXPECT_EQ(editor.mSubsteps[0]->mTextEditor.getText(), "Big");
    // Rows are numbered afresh by the rebuild: "Big" moves from 1 to 0 and the added empty text
    // from 2 to 1. A row keeping its old index would edit the wrong text.
    EXPECT_EQ(editor.mSubsteps[1]->mRowIndex, 1);

    // Out of the list: erases nothing.
    SubstepComponent stray(5, &controller);
    Click(stray.mRemoveButton);
    EXPECT_EQ(Step().mTexts.size(), 2u);
}

TEST_F(TutoStepEditorTest, WithoutATutorialAddTextOnlyRefreshes)
{
    DeclarativeUI::SShared otherShared;
    TutoEditorController empty(nullptr, nullptr, static_cast<TutoZoneSelection*>(nullptr), otherShared, false);
    TutoStepEditor view(&empty);
    // There is no current step to add a text to. The view still has to cope with the refresh,
    // showing the label of step 1 and an empty title.
    Click(view.mAddTextButton);
    EXPECT_TRUE(view.mSubsteps.empty());
    EXPECT_EQ(view.mTitleLabel.getText(), "Step 1 title ");
    EXPECT_EQ(view.mTitleEditor.getText(), "");
}

TEST_F(TutoStepEditorTest, SignalButtonsEnterMoveAndLeaveSignalPicking)
{
    Click(*editor.mSignalButtons[0]);
    EXPECT_EQ(controller.mMode, TutoEditorController::ToInt(EditMode::SignalSelection));
    EXPECT_EQ(controller.mSelectedRow, 0);
    // Another row's button moves the picking to that row without leaving the mode; only a second
    // click on the pressed button ends it.
    Click(*editor.mSignalButtons[2]);
    EXPECT_EQ(controller.mMode, TutoEditorController::ToInt(EditMode::SignalSelection));
    EXPECT_EQ(controller.mSelectedRow, 2);
    EXPECT_FALSE(editor.mSignalButtons[0]->getToggleState());
    EXPECT_TRUE(editor.mSignalButtons[2]->getToggleState());
    Click(*editor.mSignalButtons[2]);
    EXPECT_EQ(controller.mMode, TutoEditorController::ToInt(EditMode::None));
    EXPECT_EQ(editor.mZonesButton.getButtonText(), "Zones Selection");

    editor.mSlotChoosers[0]->setSelectedId(1, juce::sendNotificationAsync);
    Pump();
    // Signals are keyed by destination, so row 0's chooser changes the entry of "Cutoff".
    EXPECT_EQ(static_cast<int>(Step().mSignals.at("Cutoff")), 1);
}

TEST_F(TutoStepEditorTest, LeavingZoneEditingCopiesTheOverlaysZonesIntoTheStep)
{
    // Selecting the step has already put its single zone on the overlay. The test then changes the
    // overlay's list directly, in place of drawing.
    ASSERT_EQ(overlay.mZones.size(), 1u);
    Click(editor.mZonesButton);
    EXPECT_EQ(controller.mMode, TutoEditorController::ToInt(EditMode::ZoneEditing));
    EXPECT_EQ(editor.mZonesButton.getButtonText(), "Save Zones");
    EXPECT_TRUE(overlay.isVisible());
    overlay.mZones.push_back(overlay.mZones[0]);
    overlay.mZones.back().id = "2";
    Click(editor.mZonesButton);
    EXPECT_EQ(controller.mMode, TutoEditorController::ToInt(EditMode::None));
    EXPECT_FALSE(overlay.isVisible());
    ASSERT_EQ(Step().mZones.size(), 2u);
    EXPECT_EQ(Step().mZones[1].id, "2");
    EXPECT_EQ(editor.mZonesButton.getButtonText(), "Zones Selection");

    // Picking components commits the zones as well.
    overlay.mZones.clear();
    Click(editor.mComponentSelectionButton);
    EXPECT_EQ(controller.mMode, TutoEditorController::ToInt(EditMode::ComponentSelection));
    EXPECT_TRUE(Step().mZones.empty());
    Click(editor.mComponentSelectionButton);
    EXPECT_EQ(controller.mMode, TutoEditorController::ToInt(EditMode::None));
}

TEST_F(TutoStepEditorTest, CheckSpellWithoutTextRowsEmptiesTheWarnings)
{
    // A stale warning is planted first, so that an empty list afterwards proves the check replaced
    // it.
    controller.mSpellWarnings = {"teh -> the "};
    controller.SelectStep(1);
    Pump();
    Click(editor.mSpellButton);
    EXPECT_TRUE(controller.mSpellWarnings.empty());
    EXPECT_TRUE(editor.mWarningLabels.empty());
}

TEST_F(TutoStepEditorTest, LaysOutFromItsFixedSizes)
{
    // At 900 wide a button takes 150, a sixth, so the last two of the bottom row start at 600 and
    // 750, and the row at 600 - 30 = 570. The second text row starts at 65: one row of 60 and a
    // gap of 5.
    struct Case
    {
        juce::Component* widget;
        juce::Rectangle<int> bounds;
    };
    // y1 = 115, the text viewport 499 - 20 - 30 - 115 = 334 high, so y2 = 449.
    const Case cases[] = {
        {&editor.mTitleEditor, {editor.mTitleLabel.getWidth() + 20, 0, 250, 30}},
        {&editor.mPresetLabel, {325, 0, 250, 30}},
        {&editor.mPresetButton, {650, 0, 250, 30}},
        {editor.mSignalButtons[1].get(), {142, 50, 112, 30}},
        {editor.mSlotChoosers[5].get(), {630, 80, 112, 30}},
        {&editor.mTextViewport, {20, 115, 870, 334}},
        {editor.mSubsteps[1].get(), {0, 65, 860, 60}},
        {&editor.mAddTextButton, {0, 570, 150, 30}},
        {&editor.mComponentSelectionButton, {600, 570, 150, 30}},
        {&editor.mZonesButton, {750, 570, 150, 30}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.widget->getBounds(), c.bounds) << c.widget->getName() << " " << c.bounds.toString();
    EXPECT_EQ(editor.mButtonWidth, 150);
    EXPECT_EQ(editor.mWarningLabel.getY(), 459);
    EXPECT_EQ(editor.mSpellButton.getX(), editor.mWarningLabel.getWidth() + 10);
    // The height comes to 81, so the warnings end at 479 + 81 = 560, 10 above the bottom buttons.
    EXPECT_EQ(editor.mWarningViewport.getBounds(), juce::Rectangle<int>(0, 479, 880, 600 - 20 - 30 - 449 - 20));
}

TEST_F(TutoStepEditorTest, AnEditorGoneBeforeItsControllerIsNoLongerTold)
{
    const size_t observers = controller.mObservers.size();
    {
        TutoStepEditor second(&controller);
        EXPECT_EQ(controller.mObservers.size(), observers + 1);
    }
    // This would reach the destroyed editor if it were still in the list.
    controller.NotifyObservers();
    controller.SelectStep(1);
    Pump();
    EXPECT_EQ(editor.mTitleLabel.getText(), "Step 2 title ");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo::TutoEditor
