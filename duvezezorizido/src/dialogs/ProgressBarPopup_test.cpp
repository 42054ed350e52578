/*
 * Builds ProgressBarPopup from XML and checks its parts, its build errors and the whole course of
 * a cancel. Clicks are simulated by calling mouseDown and mouseUp on the widgets themselves, so
 * they take the path of a real click through the listener to Cancel. The cancel test is one
 * sequence: the flag and the action left by one step are what the next step starts from.
 */
#include "duvezezorizido/src/dialogs/ProgressBarPopup.h"

#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/status/ProgressBar.h"

#include <gtest/gtest.h>

#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::EventOn;
using widgettest::Tree;

// A progress popup named name, with its bar declared under barTag.
std::string PopupXml(const std::string& name, const std::string& barTag = "progressbar")
{
    // The part "Buttons 1" is the one that GetButton(0) returns. Passing another barTag keeps the
    // bar's name but changes its class.
    return R"(<progressbarpopup title=")" + name + R"(" x="50" y="50" w="300" h="120" hide="1">)"
           R"(<label title=")" + name + R"( Title" x="10" y="5" w="280" h="20"/>)"
           R"(<label title=")" + name + R"( Message" x="10" y="30" w="280" h="30"/>)"
           "<" + barTag + R"( title=")" + name + R"( ProgressBar" x="10" y="65" w="280" h="10"/>)"
           R"(<ibutton title=")" + name + R"( Buttons 1" x="230" y="85" w="60" h="24"/>)"
           "</progressbarpopup>";
}

} // namespace

TEST(ProgressBarPopup, BuiltFromXmlWithItsBarAndCancel)
{
    // The second name shows that the bar is looked up under the popup's full name, not under a
    // fixed one.
    for (const char* name : {"ProgressBarPopup", "Export ProgressBarPopup"}) {
        SCOPED_TRACE(name);
        Tree tree(PopupXml(name));
        ASSERT_EQ(tree.Build(), "");
        auto& popup = tree.As<ProgressBarPopup>(name);
        EXPECT_EQ(popup.GetFlags(), ATopLevelComponent::kDarkenParent);
        EXPECT_EQ(popup.resizeMode, 2);
        EXPECT_EQ(popup.GetProgressBar(), &tree.Widget(std::string(name) + " ProgressBar"));
        // The XML gives the button no text, so "Cancel" comes from the popup's own set-up.
        EXPECT_EQ(popup.GetButton(0).component->GetText(), "Cancel");
        EXPECT_TRUE(popup.GetButton(0).component->isVisible());
        EXPECT_FALSE(popup.IsOpen());
    }
}

TEST(ProgressBarPopup, BuildErrors)
{
    const char* kMissing = "Missing mandatory ProgressBar in ProgressBarPopup";
    struct Row
    {
        const char* what;
        std::string xml;
        const char* error;
    };
    // The first row has no child of the bar's name. The second has one, but it is a label, so only
    // the class check can reject it.
    const Row rows[] = {
        {"no bar", R"(<progressbarpopup title="ProgressBarPopup"><label title="ProgressBarPopup Title"/>)"
                   R"(<label title="ProgressBarPopup Message"/></progressbarpopup>)",
         kMissing},
        {"the bar is not a status bar", PopupXml("ProgressBarPopup", "label"), kMissing},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Tree tree(row.xml);
        // Build returns the error's text, or an empty string on success.
        EXPECT_EQ(tree.Build(), row.error);
    }
}

TEST(ProgressBarPopup, CancelFlagsRunsTheActionAndCloses)
{
    Tree tree(PopupXml("ProgressBarPopup"));
    ASSERT_EQ(tree.Build(), "");
    auto& popup = tree.As<ProgressBarPopup>("ProgressBarPopup");
    SmartComponent& cancel = *popup.GetButton(0).component;
    // The button does not close the popup by itself: Cancel does.
    EXPECT_FALSE(popup.GetButton(0).closesPopup);

    int actions = 0;
    popup.SetCancelAction([&actions] { ++actions; });
    popup.SetMessage("Exporting presets");
    popup.Open();
    // A click on the darkened editor does not cancel.
    SmartComponent& overlay = popup.GetTransparentPanel();
    // The overlay is the panel that covers the editor while the popup is open. A press on it must
    // neither close the popup nor set the flag.
    overlay.mouseDown(EventOn(overlay));
    EXPECT_TRUE(popup.IsOpen());
    EXPECT_FALSE(popup.IsCancelled());

    cancel.mouseDown(EventOn(cancel));
    cancel.mouseUp(EventOn(cancel));
    EXPECT_TRUE(popup.IsCancelled());
    // Exactly one run shows that a single click is not handled twice on its way through the
    // listeners.
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(popup.IsOpen());

    // The flag stays until the caller resets it.
    popup.Open();
    // Opening again does not clear the flag, so a caller starting a new operation has to call
    // ResetCancelled.
    EXPECT_TRUE(popup.IsCancelled());
    popup.ResetCancelled();
    EXPECT_FALSE(popup.IsCancelled());

    // The action stays across closing until a caller replaces it.
    cancel.mouseDown(EventOn(cancel));
    cancel.mouseUp(EventOn(cancel));
    EXPECT_TRUE(popup.IsCancelled());
    EXPECT_EQ(actions, 2);
    EXPECT_FALSE(popup.IsOpen());

    // With an empty action the count stays at 2, yet the flag is still set and the popup still
    // closes.
    popup.SetCancelAction({});
    popup.ResetCancelled();
    popup.Open();
    cancel.mouseDown(EventOn(cancel));
    cancel.mouseUp(EventOn(cancel));
    EXPECT_TRUE(popup.IsCancelled());
    EXPECT_EQ(actions, 2);
    EXPECT_FALSE(popup.IsOpen());
}

} // namespace Vellmar::DuveZezorizIdo
