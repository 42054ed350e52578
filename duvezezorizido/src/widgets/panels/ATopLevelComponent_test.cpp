/*
 * Tests the overlay panel through widget trees built from XML, mostly a 50 x 50 panel in a 101 x
 * 101 parent. The odd parent size makes the integer rounding of the centring visible. Table tests
 * cover flags, colours and keys; the others follow one panel through openings, closings, focus
 * changes and reference changes. Tests that depend on the keyboard focus or on a layout pass
 * reopening the panel show the tree first, as both need a component that is really on screen.
 */
#include "duvezezorizido/src/widgets/panels/ATopLevelComponent.h"

#include "duvezezorizido/src/actions/AccessibilityLayersManager.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::Tree;

// A panel of 50 x 50 inside a 101 x 101 parent.
std::string PanelIn101(const std::string& attributes)
{
    return R"(<smartcomponent title="P" x="0" y="0" w="101" h="101"><toplevel title="T" x="0" y="0" w="50" h="50" )"
           + attributes + "/></smartcomponent>";
}

TEST(ATopLevelComponent, AttributesSetFlagsColourAndOverlay)
{
    struct Row
    {
        const char* attributes;
        uint8_t flags;
        uint32_t darkening;
        bool overlayDisabled;
    };
    // The flags are sums of bits: 16 centres on opening and is the default, 1 closes on click, 2
    // on Escape, 8 darkens the parent and 32 captures all keys. Turning centring off while
    // capturing therefore leaves 32 alone.
    const Row rows[] = {
        {"", 16, 0x80000000u, false},
        {R"(close-on-click="1" close-on-escape="true")", 16 | 1 | 2, 0x80000000u, false},
        {R"(center-on-opening="0" capture-all-keys="1")", 32, 0x80000000u, false},
        {R"(darkening-parent="1" darkening-color="FF102030")", 16 | 8, 0xFF102030u, false},
        // The colour is read only while darkening is on.
        {R"(darkening-color="FF102030")", 16, 0x80000000u, false},
        {R"(disable-transparent-overlay="1")", 16, 0x80000000u, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        Tree tree(PanelIn101(row.attributes));
        ASSERT_EQ(tree.Build(), "");
        auto& panel = tree.As<ATopLevelComponent>("T");
        EXPECT_EQ(panel.GetFlags(), row.flags);
        EXPECT_EQ(panel.darkeningColour, row.darkening);
        EXPECT_EQ(panel.overlayDisabled, row.overlayDisabled);
        // Without the overlay, nothing is added to the parent.
        EXPECT_EQ(panel.GetTransparentPanel().getParentComponent(),
                  row.overlayDisabled ? nullptr : &tree.Widget("P"));
    }
}

TEST(ATopLevelComponent, OpeningCentresInIntegersAndCoversTheParent)
{
    struct Row
    {
        const char* attributes;
        uint32_t overlay;
    };
    // The overlay colour is ARGB. Without darkening its alpha is 0; with darkening it is the
    // default half-transparent black or the colour from the XML, alpha included.
    const Row rows[] = {
        {"", 0x00FFFFFFu},
        {R"(darkening-parent="1")", 0x80000000u},
        {R"(darkening-parent="1" darkening-color="40FF0000")", 0x40FF0000u},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        Tree tree(PanelIn101(row.attributes));
        ASSERT_EQ(tree.Build(), "");
        auto& panel = tree.As<ATopLevelComponent>("T");
        // Closing first gives a known hidden start, so the checks below see what Open itself does.
        panel.Close();
        panel.Open();
        EXPECT_TRUE(panel.isVisible());
        // 101 / 2 - 50 / 2 in integers is 50 - 25 = 25 on both axes.
        EXPECT_EQ(panel.getBounds(), juce::Rectangle<int>(25, 25, 50, 50));
        SmartComponent& overlay = panel.GetTransparentPanel();
        EXPECT_TRUE(overlay.isVisible());
        EXPECT_EQ(overlay.getBounds(), juce::Rectangle<int>(0, 0, 101, 101));
        EXPECT_EQ(overlay.openGLOverlayColour, row.overlay);
        EXPECT_TRUE(panel.isAlwaysOnTop());
        // The parent's resize scales the panel to 100 x 75 and centres it again.
        tree.Widget("P").setSize(201, 151);
        // The width becomes 50 * 201 / 101 = 99.5, rounded to 100, and the height 50 * 151 / 101 =
        // 74.75, rounded to 75. Centring then gives 100 - 50 = 50 and 75 - 37 = 38.
        EXPECT_EQ(panel.getBounds(), juce::Rectangle<int>(50, 38, 100, 75));
        EXPECT_EQ(overlay.getBounds(), juce::Rectangle<int>(0, 0, 201, 151));
        panel.Close();
        EXPECT_FALSE(panel.isVisible());
        EXPECT_FALSE(overlay.isVisible());
        EXPECT_FALSE(panel.isAlwaysOnTop());
    }
}

TEST(ATopLevelComponent, KeysCloseOrAreCaptured)
{
    struct Row
    {
        const char* attributes;
        juce::KeyPress key;
        bool consumed;
        bool stillOpen;
    };
    const juce::KeyPress escape(juce::KeyPress::escapeKey);
    const juce::KeyPress letter('q');
    // Escape closes only with its flag and no modifier. When all keys are captured but
    // close-on-escape is off, Escape is consumed and the panel stays open.
    const Row rows[] = {
        {"", escape, false, true},
        {"", letter, false, true},
        {R"(close-on-escape="1")", escape, true, false},
        {R"(close-on-escape="1")", juce::KeyPress(juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0),
         false, true},
        {R"(close-on-escape="1")", juce::KeyPress(juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0),
         false, true},
        {R"(close-on-escape="1")", juce::KeyPress(juce::KeyPress::escapeKey, juce::ModifierKeys::altModifier, 0),
         false, true},
        {R"(capture-all-keys="1")", letter, true, true},
        {R"(capture-all-keys="1")", escape, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.attributes) + " " + row.key.getTextDescription().toStdString());
        Tree tree(PanelIn101(row.attributes));
        ASSERT_EQ(tree.Build(), "");
        auto& panel = tree.As<ATopLevelComponent>("T");
        panel.Open();
        // The key goes straight to the panel, so this test needs neither a shown tree nor the real
        // keyboard focus.
        EXPECT_EQ(panel.keyPressed(row.key), row.consumed);
        EXPECT_EQ(panel.isVisible(), row.stillOpen);
    }
}

TEST(ATopLevelComponent, ClickOnTheOverlayClosesOnlyWithCloseOnClick)
{
    for (const bool closeOnClick : {false, true}) {
        SCOPED_TRACE(closeOnClick);
        Tree tree(PanelIn101(closeOnClick ? R"(close-on-click="1")" : ""));
        ASSERT_EQ(tree.Build(), "");
        auto& panel = tree.As<ATopLevelComponent>("T");
        panel.Open();
        SmartComponent& overlay = panel.GetTransparentPanel();
        // The overlay clicks as soon as the button goes down.
        overlay.mouseDown(widgettest::EventOn(overlay));
        EXPECT_EQ(panel.isVisible(), !closeOnClick);
    }
}

TEST(ATopLevelComponent, ParentMustBeASmartComponent)
{
    juce::Component plain;
    // The panel is declared after its parent and so destroyed before it, while the parent still
    // exists.
    ATopLevelComponent panel("T", ATopLevelComponent::kCentreOnOpening);
    plain.addChildComponent(panel);
    try {
        panel.UpdateAfterChildrenLoading();
        FAIL() << "no exception";
    } catch (const CException& error) {
        EXPECT_EQ(testsupport::MessageOf(error), "The parent component of toplevel T should be a smartcomponent");
    }
    // Without a parent, opening does nothing.
    panel.setVisible(false);
    // UpdateAfterChildrenLoading threw with its parent pointer still null, so Open returns before
    // making anything visible. Hiding the panel beforehand makes that observable.
    panel.Open();
    EXPECT_FALSE(panel.isVisible());
}

TEST(ATopLevelComponent, OpenFinishedAtEveryOpeningAndAfterAScaleChange)
{
    Tree tree(PanelIn101(""));
    // UpdateChildrenBounds reopens the panel only if it is showing, which requires each ancestor
    // to be visible on a window too. Without this call the count would stay at 1.
    tree.Show();
    ASSERT_EQ(tree.Build(), "");
    auto& panel = tree.As<ATopLevelComponent>("T");
    int finished = 0;
    panel.GetSignalAs<void()>("OpenFinished")->connect([&] { ++finished; });
    panel.Open();
    EXPECT_EQ(finished, 1);
    // An open panel is opened again by the layout pass.
    panel.UpdateChildrenBounds();
    EXPECT_EQ(finished, 2);
    panel.Close();
    // A closed panel is only repositioned by the layout pass, so the count stays at 2.
    panel.UpdateChildrenBounds();
    EXPECT_EQ(finished, 2);
}

TEST(ATopLevelComponent, FocusReturnsToTheWidgetThatHadIt)
{
    Tree tree(R"(<smartcomponent title="F" x="300" y="0" w="20" h="20"/>)"
              R"(<smartcomponent title="G" x="300" y="40" w="20" h="20"/>)" + PanelIn101(""));
    tree.Show();
    ASSERT_EQ(tree.Build(), "");
    SmartComponent& field = tree.Widget("F");
    SmartComponent& first = tree.Widget("G");
    // Both widgets must accept the focus, or grabKeyboardFocus would not give it to them.
    field.setWantsKeyboardFocus(true);
    first.setWantsKeyboardFocus(true);
    auto& panel = tree.As<ATopLevelComponent>("T");
    // The main layer's first focus target is G.
    const auto actions = xml_tools::CreateDocumentFromString(
        R"(<accessibilitylayer title="Main Layer"><smartcomponent title="G"/></accessibilitylayer>)", false);
    // The panel closes into the layers of the builder that made it.
    ASSERT_NE(tree.builder.accessibilityLayers, nullptr);
    AccessibilityLayersManager& layers = *tree.builder.accessibilityLayers;
    ASSERT_EQ(panel.accessibilityLayers, &layers);
    layers.AddLayerFromXML(actions->root, "Main Layer", tree.builder.shared, {}, 0);
    layers.BuildLayers(tree.builder.shared);

    field.grabKeyboardFocus();
    panel.Open();
    EXPECT_EQ(panel.GetRememberedFocus(), &field);
    // The argument true also accepts focus on a child of the panel; the false used further down
    // demands the widget itself.
    EXPECT_TRUE(panel.hasKeyboardFocus(true));
    panel.Close();
    EXPECT_TRUE(field.hasKeyboardFocus(false));
    // Closing forgets the widget, so an old pointer does not carry over to the next opening.
    EXPECT_EQ(panel.GetRememberedFocus(), nullptr);

    // A remembered widget deleted meanwhile is forgotten: the focus goes to
    // the main layer's first target.
    field.grabKeyboardFocus();
    panel.Open();
    // Deleting F reaches the panel through its listener and clears the pointer. From here on field
    // refers to a destroyed widget and must not be used.
    tree.root.RemoveAndDeleteSmartChild(&field);
    EXPECT_EQ(panel.GetRememberedFocus(), nullptr);
    panel.Close();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_TRUE(first.hasKeyboardFocus(false));
}

TEST(ATopLevelComponent, ReferenceChosenBySlotLastsUntilClose)
{
    // "BO": below the reference, centred on it.
    Tree tree(R"(<smartcomponent title="A" x="0" y="0" w="100" h="20"/>)"
              R"(<smartcomponent title="B" x="200" y="100" w="100" h="20"/>)"
              R"(<toplevel title="T" x="0" y="0" w="50" h="50" rf-container-ref="A;B" rf-alignment="BO"/>)");
    ASSERT_EQ(tree.Build(), "");
    auto& panel = tree.As<ATopLevelComponent>("T");
    panel.Open();
    // With no reference chosen, B applies, the last of the two names. Its centre is 200 + 50 =
    // 250, less half the panel's width 225, and its lower edge is 100 + 20 = 120.
    EXPECT_EQ(panel.getPosition(), juce::Point<int>(225, 120));
    const auto setReference = panel.GetSlotAs<void(const std::string&)>("SetReferencePosition");
    ASSERT_TRUE(setReference.has_value());
    (*setReference)("A");
    // The same rule for A gives 50 - 25 = 25 and 0 + 20 = 20.
    EXPECT_EQ(panel.getPosition(), juce::Point<int>(25, 20));
    panel.Close();
    panel.Open();
    // Close dropped the choice of A, so the second opening is back at B.
    EXPECT_EQ(panel.getPosition(), juce::Point<int>(225, 120));
}

// Unaligned: just above the reference, left edges aligned, each placement
// from the reference, not from the fractions of the one before.
TEST(ATopLevelComponent, UnalignedPanelFollowsTheReferenceChosenBySlot)
{
    Tree tree(R"(<smartcomponent title="A" x="10" y="60" w="100" h="20"/>)"
              R"(<smartcomponent title="B" x="200" y="100" w="100" h="20"/>)"
              R"(<toplevel title="T" x="0" y="0" w="50" h="50" rf-container-ref="A;B"/>)");
    ASSERT_EQ(tree.Build(), "");
    auto& panel = tree.As<ATopLevelComponent>("T");
    panel.Open();
    // The left edge is B's 200, and the top is B's 100 less the panel's height of 50.
    EXPECT_EQ(panel.getPosition(), juce::Point<int>(200, 50));
    const auto setReference = panel.GetSlotAs<void(const std::string&)>("SetReferencePosition");
    ASSERT_TRUE(setReference.has_value());
    (*setReference)("A");
    // A starts at (10, 60), so the panel goes to 10 and 60 - 50 = 10.
    EXPECT_EQ(panel.getPosition(), juce::Point<int>(10, 10));
    (*setReference)("B");
    // Returning to B must give exactly the first place again; a drift would show that a placement
    // built on the previous one.
    EXPECT_EQ(panel.getPosition(), juce::Point<int>(200, 50));
}

TEST(ATopLevelComponent, MissingReferenceFailsTheInitialisation)
{
    // The names are looked up only after the tree is complete, so the error surfaces as the result
    // of Build rather than while the attributes are read.
    Tree tree(R"(<toplevel title="T" x="0" y="0" w="50" h="50" rf-container-ref="Nowhere" rf-alignment="BO"/>)");
    EXPECT_EQ(tree.Build(), "[SmartComponent] Mandatory child Nowhere not found");
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
