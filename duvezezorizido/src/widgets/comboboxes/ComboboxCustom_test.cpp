/*
 * Builds small XML trees over a fake parameter model, presses the combobox and the panel's
 * buttons, and reads back the open state, the toggles, the signals and the model's journal. The
 * combobox looks its panel up during the build, so the order of the elements in the XML matters.
 * Build returns an error text that is empty on success; the failure cases compare that text with
 * the expected message.
 */
#include "duvezezorizido/src/widgets/comboboxes/ComboboxCustom.h"

#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::EventOn;
using widgettest::FakeGenerator;
using widgettest::Tree;

// A panel "P" with buttons for items 1 and 3 of a three-item parameter and a
// close button, then the combobox "c" (attributes added).
struct CustomComboboxes
{
    explicit CustomComboboxes(const std::string& attributes, bool panelFirst = true)
        : tree(Elements(attributes, panelFirst))
    {
        // Starts at value 0, which is item 0. With three items the stored values are 0, 0.5 and 1.
        generator.model.params[3] = {"Three", 0.0f, 3};
        tree.builder.shared.parameterControllerGenerator = &generator;
    }
    static std::string Elements(const std::string& attributes, bool panelFirst)
    {
        // Button names count from 1 while items count from 0. There is no P_Item2, which leaves a
        // null entry at index 1 of the collected buttons.
        const std::string panel = R"(<toplevel title="P" x="100" y="100" w="100" h="100">)"
                                  R"(<button title="P_Item1" x="0" y="0" w="20" h="20"/>)"
                                  R"(<button title="P_Item3" x="0" y="40" w="20" h="20"/>)"
                                  R"(<button title="P_Close" x="80" y="0" w="20" h="20"/></toplevel>)";
        const std::string box = R"(<combobox-custom title="c" x="0" y="150" w="80" h="20" param="3" custom-comp="P" )"
                                + attributes + "/>";
        // With the combobox ahead of the panel, the leading "S" gives the root a child, so the
        // build fails on the panel that is not found and not on a root without children.
        return panelFirst ? panel + box : R"(<smartcomponent title="S"/>)" + box + panel;
    }
    ComboboxCustom& Get() { return tree.As<ComboboxCustom>("c"); }
    Button& ButtonNamed(const std::string& name) { return tree.As<Button>(name); }
    void Click(const std::string& name)
    {
        Button& b = ButtonNamed(name);
        // The press and release are synthetic, so the hover state is set by hand.
        b.forcedHover = true;
        b.mouseDown(EventOn(b));
        b.mouseUp(EventOn(b));
    }

    // Declared before the tree, which keeps a pointer to it, so the tree is destroyed first.
    FakeGenerator generator;
    Tree tree;
};

TEST(ComboboxCustom, ItemButtonsReflectAndWriteTheItem)
{
    // "item2" is the item at index 2, which belongs to the button P_Item3.
    CustomComboboxes boxes(R"(disable-elements="item2")");
    ASSERT_EQ(boxes.tree.Build(), "");
    ComboboxCustom& c = boxes.Get();
    ASSERT_EQ(c.GetItemButtons().size(), 3u);
    EXPECT_EQ(c.GetItemButtons()[1], nullptr);
    std::vector<int> items;
    boost::signals2::scoped_connection click =
        c.GetSignalAs<void(int)>("ClickOnItem")->connect([&](int i) { items.push_back(i); });
    c.mouseDown(EventOn(c));
    EXPECT_TRUE(c.IsOpen());
    EXPECT_TRUE(boxes.tree.Widget("P").isVisible());
    EXPECT_TRUE(boxes.ButtonNamed("P_Item1").GetToggleState());
    EXPECT_FALSE(boxes.ButtonNamed("P_Item3").isEnabled());
    // The disabled state has been checked, so the button is enabled by hand to let the click
    // through. Clearing the journal afterwards leaves the click's write as the one entry to
    // compare.
    boxes.ButtonNamed("P_Item3").setEnabled(true);
    boxes.generator.model.journal.clear();
    boxes.Click("P_Item3");
    // Item 2 of three is stored as 2 / 2 = 1, and the write comes without begin and end entries.
    EXPECT_EQ(boxes.generator.model.journal, (std::vector<std::string>{"3=1"}));
    EXPECT_EQ(items, (std::vector<int>{2}));
    EXPECT_FALSE(c.IsOpen());
    EXPECT_FALSE(boxes.tree.Widget("P").isVisible());
}

TEST(ComboboxCustom, CloseButtonAndPanelClicksClose)
{
    for (const bool closeOnClick : {true, false}) {
        SCOPED_TRACE(closeOnClick);
        CustomComboboxes boxes(closeOnClick ? "" : R"(close-on-click="0")");
        ASSERT_EQ(boxes.tree.Build(), "");
        ComboboxCustom& c = boxes.Get();
        (*c.GetSlotAs<void()>("OpenCustomCompVoid"))();
        ASSERT_TRUE(c.IsOpen());
        c.onSmartComponentClicked(&boxes.tree.Widget("P"), EventOn(c));
        // A click on the panel itself closes it only in the close-on-click mode, so the slot is
        // called again before the close button is tried. That button closes the panel in both
        // modes.
        EXPECT_EQ(c.IsOpen(), !closeOnClick);
        (*c.GetSlotAs<void()>("OpenCustomCompVoid"))();
        boxes.Click("P_Close");
        EXPECT_FALSE(c.IsOpen());
    }
}

TEST(ComboboxCustom, DoubleClickModeKeepsThePanelOpenOnASingleClick)
{
    CustomComboboxes boxes(R"(close-on-double-click="1")");
    ASSERT_EQ(boxes.tree.Build(), "");
    ComboboxCustom& c = boxes.Get();
    c.OpenCustomComponent();
    boxes.Click("P_Item3");
    EXPECT_TRUE(c.IsOpen());
    EXPECT_TRUE(boxes.ButtonNamed("P_Item3").GetToggleState());
    // The listener method is called directly for the double click. P_Item1 is item 0, so the value
    // goes from 1 to 0 / 2 = 0 and the panel closes.
    c.onSmartComponentDoubleClicked(&boxes.ButtonNamed("P_Item1"), EventOn(c));
    EXPECT_FALSE(c.IsOpen());
    EXPECT_FLOAT_EQ(boxes.generator.model.Value(3), 0.0f);
}

TEST(ComboboxCustom, APressWithoutABoundControllerIsOnlyLogged)
{
    CustomComboboxes boxes("");
    ASSERT_EQ(boxes.tree.Build(), "");
    ComboboxCustom& box = boxes.Get();
    try {
        box.ResetParamIds({-1});
    } catch (const CException&) {
        // The rebinding's own refresh needs a controller; the press is what is tested.
    }
    ASSERT_FALSE(box.HasController());
    testsupport::LogCapture log("parameters error\n");
    EXPECT_NO_THROW(box.mouseDown(EventOn(box)));
    // The message is counted only when the channel is active at this level; the check that nothing
    // is thrown holds either way.
    if (testsupport::LogCapture::Active("parameters", 4)) {
        EXPECT_EQ(log.Matching(4, "GetParameterController().IsValid() = 0").size(), 1u);
    }
}

TEST(ComboboxCustom, BuildErrorsNameThePanel)
{
    CustomComboboxes later("", false);
    EXPECT_EQ(later.tree.Build(), "The custom component P has not been found.");
    // Nothing stands before the combobox, so the root has no children yet when the panel is looked
    // up.
    Tree first(R"(<combobox-custom title="c" param="3" custom-comp="P"/>)");
    FakeGenerator generator;
    generator.model.params[3] = {"Three", 0.0f, 3};
    first.builder.shared.parameterControllerGenerator = &generator;
    EXPECT_EQ(first.Build(), "The RootComponent has not yet loaded its children so the custom component P cannot be "
                             "found. \nPlease move the custom component definition outside of this component");
    Tree missing(R"(<smartcomponent title="S"/><combobox-custom title="c" param="3"/>)");
    missing.builder.shared.parameterControllerGenerator = &generator;
    EXPECT_EQ(missing.Build(), "Attribute (custom-comp) required not defined");
    // "S" exists and is found, but a plain smartcomponent cannot be placed against a reference.
    Tree plain(R"(<smartcomponent title="S"/><combobox-custom title="c" param="3" custom-comp="S"/>)");
    plain.builder.shared.parameterControllerGenerator = &generator;
    EXPECT_EQ(plain.Build(), "The window associated to ComboboxCustom c needs to be a ReferencePositionHandler.");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
