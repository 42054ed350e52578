/*
 * Checks the confirmation button together with a real popup and fake parameters. ConfirmationBuild
 * builds both from XML and keeps any build error as text; Click sends a press and its release, and
 * the tests then answer through the popup's OnButtonClicked, where 0 is "Ok" and 1 is "Cancel".
 * Results are read from the fake model, the button state and the release notifications.
 */
#include "duvezezorizido/src/widgets/buttons/ConfirmationButton.h"

#include "duvezezorizido/src/dialogs/MessagePopup.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

const char* const kConfirmationPopupXml =
    R"(<message-popup title="MessagePopup" x="0" y="0" w="200" h="100" hide="1">)"
    R"(<label title="MessagePopup Title"/><label title="MessagePopup Message"/>)"
    R"(<ibutton title="MessagePopup Buttons 1"/><ibutton title="MessagePopup Buttons 2"/></message-popup>)";

// A confirmation button on parameter 5 beside the editor's popup.
struct ConfirmationBuild
{
    // The default popup can be replaced to test a missing or wrong one. The attributes text is
    // inserted inside the element, so it must start with a space when it is not empty.
    explicit ConfirmationBuild(const std::string& attributes, const std::string& popup = kConfirmationPopupXml)
        : tree(popup + R"(<confirmationbutton title="Reset" param="5" x="0" y="0" w="40" h="20")" + attributes + "/>")
    {
        // Must be set before Build, which creates the button's parameter access through this
        // generator.
        tree.builder.shared.parameterControllerGenerator = &generator;
        error = tree.Build();
        // After a failed build the button pointer stays null, so tests check the error before they
        // call Click or Popup.
        if (error.empty())
            button = &tree.As<ConfirmationButton>("Reset");
    }
    void Click()
    {
        // Stands in for a real pointer over the button, which a test does not have.
        button->forcedHover = true;
        button->mouseDown(widgettest::EventOn(*button));
        button->mouseUp(widgettest::EventOn(*button));
    }
    MessagePopup& Popup() { return *button->GetPopup(); }

    widgettest::FakeGenerator generator;
    widgettest::Tree tree;
    std::string error;
    ConfirmationButton* button = nullptr;
};

} // namespace

TEST(ConfirmationButton, OnlyOkPerformsThePress)
{
    ConfirmationBuild built(R"( info-text="Reset everything?")");
    ASSERT_EQ(built.error, "");
    EXPECT_TRUE(built.button->clickOnMouseDown);
    built.Click();
    MessagePopup& popup = built.Popup();
    EXPECT_TRUE(popup.IsOpen());
    EXPECT_EQ(popup.GetMessage(), "Reset everything?");
    EXPECT_TRUE(popup.IsMessageVisible());
    EXPECT_EQ(popup.GetButton(0).text, "Ok");
    EXPECT_EQ(popup.GetButton(1).text, "Cancel");
    // The full click is over, yet the value is still 0: opening the popup must not touch the
    // parameter.
    EXPECT_EQ(built.generator.model.Value(5), 0.0f);

    // Cancel: nothing changes; the next press asks again.
    popup.OnButtonClicked(1);
    EXPECT_FALSE(popup.IsOpen());
    EXPECT_EQ(built.generator.model.Value(5), 0.0f);
    EXPECT_FALSE(built.button->GetState());
    built.Click();
    EXPECT_TRUE(popup.IsOpen());
    popup.OnButtonClicked(0);
    EXPECT_FALSE(popup.IsOpen());
    EXPECT_EQ(built.generator.model.Value(5), 1.0f);
    EXPECT_TRUE(built.button->GetState());
    EXPECT_FALSE(built.button->IsWaiting());
}

// Whether learn takes the replayed press or not.
TEST(ConfirmationButton, AConfirmedPressIsReleasedOnce)
{
    struct ReleaseCounter : ISmartComponentListener
    {
        ReleaseCounter() : ISmartComponentListener("Counter") {}
        void onSmartComponentMouseUp(SmartComponent*, const juce::MouseEvent&) override { ++releases; }
        int releases = 0;
    };
    for (const bool learning : {false, true}) {
        SCOPED_TRACE(learning);
        ConfirmationBuild built("");
        ASSERT_EQ(built.error, "");
        built.Click();
        // Attached after Click, so the release of the original click is not counted and the
        // expected 1 is the replayed release alone.
        ReleaseCounter counter;
        SmartComponent::AddListener(built.button, &counter);
        int signals = 0;
        built.button->GetSignalAs<void()>("MouseUpVoid")->connect([&signals] { ++signals; });
        // Switched on between the click and the answer, so learn meets the replayed press. The
        // value then stays 0, while without learn it becomes 1.
        built.generator.model.assignmentTakesClicks = learning;
        built.Popup().OnButtonClicked(0);
        EXPECT_EQ(counter.releases, 1);
        EXPECT_EQ(signals, 1);
        EXPECT_EQ(built.generator.model.Value(5), learning ? 0.0f : 1.0f);
        // The counter is a local that dies before the button, so it has to be removed first.
        SmartComponent::RemoveListener(built.button, &counter);
    }
}

TEST(ConfirmationButton, AnEmptyInfoTextHidesTheMessageLine)
{
    ConfirmationBuild built("");
    ASSERT_EQ(built.error, "");
    built.Click();
    EXPECT_TRUE(built.Popup().IsOpen());
    EXPECT_FALSE(built.Popup().IsMessageVisible());
}

TEST(ConfirmationButton, AReplayedPressTakenByMidiLearnChangesNothing)
{
    ConfirmationBuild built("");
    ASSERT_EQ(built.error, "");
    built.Click();
    built.generator.model.assignmentTakesClicks = true;
    built.Popup().OnButtonClicked(0);
    EXPECT_EQ(built.generator.model.Value(5), 0.0f);
    EXPECT_FALSE(built.button->GetState());
}

TEST(ConfirmationButton, TheEditorNeedsItsMessagePopup)
{
    // The first build has no popup at all; the second has a label with the popup's title, so the
    // lookup succeeds by name and fails on the type.
    ConfirmationBuild missing("", "");
    EXPECT_NE(missing.error.find("Mandatory component MessagePopup not found"), std::string::npos) << missing.error;
    ConfirmationBuild wrong("", R"(<label title="MessagePopup"/>)");
    EXPECT_NE(wrong.error.find("Mandatory component MessagePopup has wrong type."), std::string::npos) << wrong.error;
}

} // namespace Vellmar::DuveZezorizIdo
