/*
 * Checks the drag target twice over: with real drags that run through the message loop, and with
 * direct calls to its drag callbacks. Both use the same declarations, a display to drag and three
 * targets that differ in view and delay. Signals are counted, and pumping the loop for longer or
 * shorter than a delay decides whether that target's timer may fire.
 */
#include "duvezezorizido/src/widgets/modulation/ModulationDragTarget.h"

#include "duvezezorizido/src/DeclarativeUI/SmartComponentOver.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"
#include "duvezezorizido/src/widgets/modulation/ModulationDragSourceDisplay.h"
#include "duvezezorizido/src/widgets/modulation/ModulationTestSupport_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Starts a real drag of the display on its first mouse drag.
struct ModulationDragTargetStarter : juce::MouseListener, juce::DragAndDropContainer
{
    // Listens to the component itself but not to its children (the false argument). The reference
    // isn't owned, so the component must outlive the starter; in the test the tree is declared
    // first and so destroyed last.
    explicit ModulationDragTargetStarter(juce::Component& dragged) : display(dragged)
    {
        display.addMouseListener(this, false);
    }
    ~ModulationDragTargetStarter() override { display.removeMouseListener(this); }
    void mouseDrag(const juce::MouseEvent&) override
    {
        // Every further move of the held mouse arrives here too, so a drag that is already running
        // must not be started again. The last argument puts the drag image on the desktop, which
        // is needed because this container isn't a component that could hold it.
        if (!isDragAndDropActive())
            startDragging(juce::var(juce::String()), &display, juce::ScaledImage(), true);
    }
    juce::Component& display;
};

using ModulationDragTargetPointer = modulationtest::Pointer;

// "Later" names neither view nor delay, so it exercises both defaults: a button and 300 ms. The
// gap from x 140 to 200 belongs to no target.
constexpr const char* kModulationDragTargets =
    R"(<modulation_drag_source_display title="Display" x="0" y="0" w="20" h="20"/>)"
    R"(<modulation-drag-target title="Now" view="smartcomponent" timer-delay="0" x="100" y="0" w="40" h="40"/>)"
    R"(<modulation-drag-target title="Later" bg-color="0xFF203040" x="200" y="0" w="40" h="40"/>)"
    R"(<modulation-drag-target title="Group" view="smartcomponentmousegroup" timer-delay="100")"
    R"( x="300" y="0" w="40" h="40"/>)";

TEST(ModulationDragTarget, RealDragsSignalAfterTheirDelay)
{
    widgettest::Tree tree(kModulationDragTargets);
    ASSERT_EQ(tree.Build(), "");
    EXPECT_NE(dynamic_cast<ModulationDragTargetT<Button>*>(&tree.Widget("Later")), nullptr) << "button by default";
    EXPECT_EQ(tree.As<ModulationDragTargetT<Button>>("Later").GetDelay(), 300);
    EXPECT_NE(dynamic_cast<ModulationDragTargetT<SmartComponent>*>(&tree.Widget("Now")), nullptr);
    EXPECT_NE(dynamic_cast<ModulationDragTargetT<SmartComponentMouseGroup>*>(&tree.Widget("Group")), nullptr);
    std::map<std::string, int> signalled;
    // The name is captured by value because the loop variable changes with each target.
    for (const char* name : {"Now", "Later", "Group"})
        tree.Widget(name).GetSignalAs<void()>("IsDraggedOverByASource")->connect([&signalled, name] {
            ++signalled[name];
        });
    modulationtest::SendTheRealPointerAway();
    tree.Show();
    ASSERT_NE(tree.root.getPeer(), nullptr);
    ModulationDragTargetStarter starter(tree.Widget("Display"));
    ModulationDragTargetPointer pointer(tree.root);
    const auto pump = [](int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); };

    pointer.Send(10, 10, false);
    pointer.Send(10, 10, true);
    pointer.Send(14, 12, true);
    // The drag starts inside the first mouse-drag callback, so it is active without any pumping.
    ASSERT_TRUE(starter.isDragAndDropActive());
    pointer.Send(120, 20, true); // a delay of 0: at once
    EXPECT_EQ(signalled["Now"], 1);
    pointer.Send(220, 20, true); // leaves "Later" after about 100 ms: nothing
    pump(100);
    // x 180 lies in the gap between "Now" and "Later", so the timer is stopped at about 100 of its
    // 300 ms. Pumping 400 ms more would expose one that still ran.
    pointer.Send(180, 20, true);
    pump(400);
    EXPECT_EQ(signalled["Later"], 0);
    pointer.Send(220, 20, true); // stays 300 ms: once
    // Well past 300 ms, yet the count stays 1: the timer stops itself before it emits, so one
    // visit gives one signal.
    pump(500);
    EXPECT_EQ(signalled["Later"], 1);
    pointer.Send(320, 20, true);
    // "Group" waits 100 ms, so this leaves ample room for a late timer.
    pump(300);
    EXPECT_EQ(signalled["Group"], 1);
    pointer.Send(320, 20, false); // dropping does nothing more
    pump(500); // the drag image fades out
    // Compares the whole map, so a second signal from a target visited earlier would show here as
    // well.
    EXPECT_EQ(signalled, (std::map<std::string, int>{{"Now", 1}, {"Later", 1}, {"Group", 1}}));
    EXPECT_FALSE(starter.isDragAndDropActive());
}

// A bad view fails the build; a drag from a component that isn't a drag source is ignored.
TEST(ModulationDragTarget, RefusesOtherViewsAndPlainDrags)
{
    widgettest::Tree slider(R"(<modulation-drag-target title="T" view="slider" x="0" y="0" w="9" h="9"/>)");
    EXPECT_EQ(slider.Build(), "[ModulationDragTarget] Unsupported view: slider. You might need to implement it in "
                              "ModulationDragTarget.h file first.");
    EXPECT_EQ(testsupport::SourceNameOf(slider.thrownSource), "Vellmar::DuveZezorizIdo::ModulationDragTarget::Create");

    widgettest::Tree tree(kModulationDragTargets);
    ASSERT_EQ(tree.Build(), "");
    auto& now = tree.As<ModulationDragTargetT<SmartComponent>>("Now");
    int signalled = 0;
    now.GetSignalAs<void()>("IsDraggedOverByASource")->connect([&signalled] { ++signalled; });
    // Only the source component matters to the target, which tests whether it is an IDragSource.
    // "Later" is a target and not a source.
    const juce::DragAndDropTarget::SourceDetails plain({}, &tree.Widget("Later"), {});
    EXPECT_FALSE(now.isInterestedInDragSource(plain));
    // Called without asking for interest first: the entry callback repeats the test itself, so
    // nothing is emitted.
    now.itemDragEnter(plain);
    EXPECT_EQ(signalled, 0);
    const juce::DragAndDropTarget::SourceDetails fromDisplay({}, &tree.Widget("Display"), {});
    EXPECT_TRUE(now.isInterestedInDragSource(fromDisplay));
    // With a delay of 0 the signal comes within the call, so the count is checked without pumping.
    now.itemDragEnter(fromDisplay);
    EXPECT_EQ(signalled, 1);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
