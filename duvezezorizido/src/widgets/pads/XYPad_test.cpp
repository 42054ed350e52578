/*
 * Checks a pad built from XML against fake parameters: clicks and drags turned into values, values
 * turned into pin positions, and when the pin shows. A test builds a BoundTree, expects an empty
 * error text from Build, sends mouse events or parameter changes to the pad, then reads the
 * parameters and the pin back. In the default geometry a 20 x 20 pin in a 200 x 100 pad leaves 180
 * x 80 pixels of travel, from which the expected numbers follow.
 */
#include "duvezezorizido/src/widgets/pads/XYPad.h"

#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::BoundTree;
using widgettest::EventAt;

// A 200 x 100 pad on parameters 1 (X) and 2 (Y), with 3 (Lock) when asked,
// and a 20 x 20 pin holding its hover overlay.
std::string PadXml(const std::string& attributes, bool lock, const std::string& size = R"(w="200" h="100")")
{
    // The titles carry the wiring: the child is "Pad Pin" because the pad is "Pad", and the "XYPad
    // ..." titles pick the roles. Size is a separate argument so that a test can replace w and h
    // without repeating them in one element.
    return R"(<xypad title="Pad" x="0" y="0" )" + size + " " + attributes + R"(>
        <multiple_params title="XYPad X" param="1"/>
        <multiple_params title="XYPad Y" param="2"/>)"
           + (lock ? R"(<multiple_params title="XYPad Lock" param="3"/>)" : std::string()) + R"(
        <smartcomponent title="Pad Pin" x="0" y="0" w="20" h="20">
          <smartcomponent title="Pad Pin Hover" x="0" y="0" w="20" h="20"/>
        </smartcomponent>
      </xypad>)";
}

TEST(XYPad, AClickPlacesThePinAndWritesBothParameters)
{
    BoundTree tree(PadXml("", false));
    ASSERT_EQ(tree.Build(), "");
    XYPad& pad = tree.As<XYPad>("Pad");
    struct Row
    {
        float px, py, x, y;
        int pinX, pinY;
    };
    // The pin is centred on the click: for (100, 50) its corner goes to (90, 40), so X is 90/180 =
    // 0.5 and Y is 1 - 40/80 = 0.5. The first two rows are the ends of the travel.
    const Row rows[] = {{10, 90, 0, 0, 0, 80}, {190, 10, 1, 1, 180, 0}, {100, 50, 0.5f, 0.5f, 90, 40}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.px) + "," + std::to_string(row.py));
        pad.mouseDown(EventAt(pad, row.px, row.py));
        pad.mouseUp(EventAt(pad, row.px, row.py));
        EXPECT_FLOAT_EQ(tree.parameters.params[1].value, row.x);
        EXPECT_FLOAT_EQ(tree.parameters.params[2].value, row.y);
        EXPECT_EQ(pad.GetPin()->getPosition(), juce::Point<int>(row.pinX, row.pinY));
    }
}

TEST(XYPad, WithoutForceLockThePinShowsWhilePressedUnlessLocked)
{
    for (float lock : {0.0f, 1.0f}) {
        SCOPED_TRACE(lock);
        BoundTree tree(PadXml(R"(force-lock="0")", true));
        tree.parameters.params[3].value = lock;
        ASSERT_EQ(tree.Build(), "");
        XYPad& pad = tree.As<XYPad>("Pad");
        // Hidden after the build even when the Lock parameter is already 1; the lock matters here
        // only at the release.
        EXPECT_FALSE(pad.GetPin()->isVisible());
        pad.mouseDown(EventAt(pad, 50, 50));
        EXPECT_TRUE(pad.GetPin()->isVisible());
        pad.mouseUp(EventAt(pad, 50, 50));
        EXPECT_EQ(pad.GetPin()->isVisible(), lock != 0.0f);
    }
}

TEST(XYPad, OpenOrClosePinSlotShowsAlwaysAndHidesOnlyWhenUnlocked)
{
    struct Row
    {
        const char* forceLock;
        int argument;
        bool visible;
    };
    const Row rows[] = {{"0", 1, true}, {"0", 0, false}, {"1", 0, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.forceLock) + " " + std::to_string(row.argument));
        BoundTree tree(PadXml(std::string(R"(force-lock=")") + row.forceLock + "\"", true));
        ASSERT_EQ(tree.Build(), "");
        XYPad& pad = tree.As<XYPad>("Pad");
        const auto slot = pad.GetSlotAs<void(int)>("OpenOrClosePin");
        ASSERT_TRUE(slot.has_value());
        // Starts from the opposite of what the argument asks for, so a slot that does nothing
        // fails the first two rows. In the third, force lock must keep the pin visible despite
        // argument 0.
        pad.GetPin()->setVisible(row.argument == 0);
        (*slot)(row.argument);
        EXPECT_EQ(pad.GetPin()->isVisible(), row.visible);
    }
}

TEST(XYPad, WithoutALockParameterThePinNeverCloses)
{
    BoundTree tree(PadXml(R"(force-lock="0")", false));
    ASSERT_EQ(tree.Build(), "");
    XYPad& pad = tree.As<XYPad>("Pad");
    pad.mouseDown(EventAt(pad, 50, 50));
    pad.mouseUp(EventAt(pad, 50, 50));
    // Force lock is off, yet the release leaves the pin shown, unlike in a pad whose Lock
    // parameter is 0.
    EXPECT_TRUE(pad.GetPin()->isVisible());
}

TEST(XYPad, LockParameterChangesShowOrHideThePin)
{
    BoundTree tree(PadXml(R"(force-lock="0")", true));
    ASSERT_EQ(tree.Build(), "");
    XYPad& pad = tree.As<XYPad>("Pad");
    tree.parameters.params[3].value = 1.0f;
    pad.UpdateViewFromModel(3);
    EXPECT_TRUE(pad.GetPin()->isVisible());
    tree.parameters.params[3].value = 0.0f;
    pad.UpdateViewFromModel(3);
    EXPECT_FALSE(pad.GetPin()->isVisible());
}

TEST(XYPad, AParameterChangeMovesThePin)
{
    BoundTree tree(PadXml("", false));
    ASSERT_EQ(tree.Build(), "");
    XYPad& pad = tree.As<XYPad>("Pad");
    tree.parameters.params[1].value = 0.25f;
    tree.parameters.params[2].value = 0.75f;
    // One call with X's id updates both axes: left is 0.25 * 180 = 45 and top is 100 - 0.75 * 80 -
    // 20 = 20. The popup point is then 45 + 20 = 65 and 20 + 10 = 30.
    pad.UpdateViewFromModel(1);
    EXPECT_EQ(pad.GetPin()->getPosition(), juce::Point<int>(45, 20));
    EXPECT_EQ(pad.GetPopupPosition(), std::make_pair(65, 30));
}

// The pad's size equals the pin's: no room to move divides by nothing.
TEST(XYPad, APadTheSizeOfItsPinGivesTheOriginInsteadOfDividingByZero)
{
    BoundTree tree(PadXml("", false, R"(w="20" h="20")"));
    ASSERT_EQ(tree.Build(), "");
    XYPad& pad = tree.As<XYPad>("Pad");
    // Start outside 0..1, so that outputs left unwritten fail the checks. The expected Y is 1
    // because the top of the pad counts as 1.
    float x = -1.0f, y = -1.0f;
    pad.ComputeXY(15.0f, 5.0f, x, y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 1.0f);
    pad.mouseDown(EventAt(pad, 15, 5));
    EXPECT_TRUE(std::isfinite(tree.parameters.params[1].value));
    EXPECT_EQ(pad.GetPin()->getPosition(), juce::Point<int>(0, 0));
}

TEST(XYPad, WithoutJumpToMouseOnlyAPressOnThePinDragsIt)
{
    BoundTree tree(PadXml(R"(jump-to-mouse="false")", false));
    ASSERT_EQ(tree.Build(), "");
    XYPad& pad = tree.As<XYPad>("Pad");
    // The pin rests at the bottom left (0, 80).
    pad.mouseDown(EventAt(pad, 150, 20));
    pad.mouseDrag(widgettest::DragEventAt(pad, 150, 20, 160, 30));
    EXPECT_TRUE(tree.parameters.params[1].writes.empty());
    pad.mouseUp(EventAt(pad, 160, 30));
    pad.mouseDown(EventAt(pad, 5, 85));
    EXPECT_TRUE(pad.IsHoveringPin());
    // The press is 5 pixels into the pin, yet the drag gives exactly 0.5: the pin is centred on
    // the pointer and the grab offset is dropped. Keeping it would put the corner at 95 and X near
    // 0.53.
    pad.mouseDrag(widgettest::DragEventAt(pad, 5, 85, 100, 50));
    EXPECT_FLOAT_EQ(tree.parameters.params[1].value, 0.5f);
    EXPECT_FLOAT_EQ(tree.parameters.params[2].value, 0.5f);
}

TEST(XYPad, HoverFollowsThePinAndShowsItsOverlay)
{
    BoundTree tree(PadXml("", false));
    ASSERT_EQ(tree.Build(), "");
    XYPad& pad = tree.As<XYPad>("Pad");
    SmartComponent& overlay = tree.Widget("Pad Pin Hover");
    pad.mouseMove(EventAt(pad, 10, 90));
    EXPECT_TRUE(pad.IsHoveringPin());
    EXPECT_TRUE(overlay.isVisible());
    pad.mouseMove(EventAt(pad, 100, 10));
    EXPECT_FALSE(pad.IsHoveringPin());
    EXPECT_FALSE(overlay.isVisible());
    // The pin's right and bottom edges are outside it.
    EXPECT_TRUE(pad.IsOverPin({0, 80}));
    EXPECT_FALSE(pad.IsOverPin({20, 80}));
    EXPECT_FALSE(pad.IsOverPin({0, 100}));
}

TEST(XYPad, AParameterWithoutControllerIsSkipped)
{
    BoundTree tree(PadXml("", false));
    tree.parameters.missing.insert(2);
    ASSERT_EQ(tree.Build(), "");
    XYPad& pad = tree.As<XYPad>("Pad");
    EXPECT_NO_THROW(pad.mouseDown(EventAt(pad, 100, 50)));
    EXPECT_NO_THROW(pad.mouseDrag(widgettest::DragEventAt(pad, 100, 50, 190, 50)));
    EXPECT_NO_THROW(pad.mouseUp(EventAt(pad, 190, 50)));
    // X gets one write from the press (90/180) and one from the drag (180/180), none from the
    // release. The absent Y must not block them.
    EXPECT_EQ(tree.parameters.params[1].writes, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(tree.parameters.params.count(2), 0u);
}

TEST(XYPad, AuthoringToolsSetForceLockThroughItsTable)
{
    BoundTree tree(PadXml("", true));
    ASSERT_EQ(tree.Build(), "");
    XYPad& pad = tree.As<XYPad>("Pad");
    const AttributesDescription& table = pad.DescribeAttributes();
    EXPECT_EQ(table.className, "xypad");
    // The setter takes effect at once, with no mouse release needed to close the pin.
    table.GetAttribute("force-lock").setter(pad, AttributeValue(0));
    EXPECT_FALSE(pad.GetPin()->isVisible());
    EXPECT_EQ(static_cast<int>(table.GetAttribute("force-lock").getter(pad)), 0);
}

TEST(XYPad, BuildErrorsNameThePad)
{
    struct Row
    {
        std::string xml;
        std::string message;
        std::string source; // the throwing function; empty: not the pad's own check
    };
    // The rows fail at different stages: a missing Y stops Create, a missing pin is noticed only
    // once the children are loaded, and an unknown title is reported as such although Y is missing
    // too.
    const Row rows[] = {
        {R"(<xypad title="Pad"><multiple_params title="XYPad X" param="1"/></xypad>)",
         "XYPad Pad: needs to have at least X and Y params.", "Vellmar::DuveZezorizIdo::XYPad::Create"},
        {R"(<xypad title="Pad"><multiple_params title="XYPad X" param="1"/><multiple_params title="XYPad Y" param="2"/></xypad>)",
         R"(XYPad Pad: needs to have a Pin smartcomponent called "Pad Pin" inside it.)",
         "Vellmar::DuveZezorizIdo::XYPad::UpdateAfterChildrenLoading"},
        {R"(<xypad title="Pad"><multiple_params title="XYPad X" param="1"/><multiple_params title="Z" param="2"/></xypad>)",
         "Pad : unsupported parameter Z", ""},
        {R"(<xypad title="Pad" force-lock="yes"><multiple_params title="XYPad X" param="1"/><multiple_params title="XYPad Y" param="2"/></xypad>)",
         "XYPad Pad: force-lock is not a decimal integer: yes", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.xml);
        BoundTree tree(row.xml);
        EXPECT_EQ(tree.Build(), row.message);
        if (!row.source.empty()) {
            EXPECT_EQ(testsupport::SourceNameOf(tree.thrownSource), row.source);
        }
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
