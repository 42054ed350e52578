/*
 * Sends pointer events to a window holding two drag sources and a drag target, and checks the
 * signals that come out. Handlers connected in the fixture append one text entry per signal to a
 * shared journal, and the tests compare its contents or the order of its entries. Reading the
 * journal empties it, so each phase of a gesture is judged on its own entries. Timers fire only
 * while the message loop is pumped, which is how the first test separates a click from a drag. The
 * second test covers declarations: the display child's adoption and the build errors.
 */
#include "duvezezorizido/src/widgets/modulation/ModulationDragSource.h"

#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/modulation/DraggableModulationContainer.h"
#include "duvezezorizido/src/widgets/modulation/ModulationDragSourceDisplay.h"
#include "duvezezorizido/src/widgets/modulation/ModulationTestSupport_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

using ModulationDragSourcePointer = modulationtest::Pointer;

// Blocks for about this long while delivering messages and timer callbacks; a plain sleep would
// deliver none of them to the widgets.
void ModulationDragSourcePump(int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); }

// The message loop runs until the condition holds, at most five seconds, so
// a loaded machine's late timers only make the wait longer.
bool ModulationDragSourcePumpUntil(const std::function<bool()>& condition)
{
    // The condition is tested before the first pump, so one that already holds costs no time. The
    // count adds nominal 10 ms slices, 500 at most, and doesn't measure the clock.
    for (int waited = 0; !condition() && waited < 5000; waited += 10)
        ModulationDragSourcePump(10);
    // Asked once more, so a condition that came true during the last slice still counts as met. It
    // must therefore be cheap and free of side effects, such as taking the journal.
    return condition();
}

// Sources 0 and 1 and a drag target that signals at once, in a container.
struct ModulationDragSourceTree
{
    // All three widgets span y 10 to 50; S0 spans x 10 to 50, S1 100 to 140 and T 200 to 240. The
    // tests' points at x 20, 120 and 220 each fall inside one of them, and the sources have
    // different indexes so that the focus entries can be told apart.
    ModulationDragSourceTree()
        : tree(R"(<draggable_modulation_container title="C" x="0" y="0" w="400" h="300">)"
               R"(<modulation_drag_source title="S0" source-index="0" bg-color="0xFF405060" x="10" y="10" w="40" h="40"/>)"
               R"(<modulation_drag_source title="S1" source-index="1" bg-color="0xFF405060" x="100" y="10" w="40")"
               R"( h="40"/>)"
               R"(<modulation-drag-target title="T" view="smartcomponent" timer-delay="0" x="200" y="10" w="40" h="40"/>)"
               R"(</draggable_modulation_container>)")
    {
        // After a failed build both source pointers stay null and nothing is connected, so a test
        // must assert on the error before it uses them.
        error = tree.Build();
        if (!error.empty())
            return;
        s0 = &tree.As<ModulationDragSource>("S0");
        s1 = &tree.As<ModulationDragSource>("S1");
        // The handlers capture this, so the fixture has to stay at one address for as long as its
        // signals can fire.
        tree.As<DraggableModulationContainer>("C").GetSignalAs<void(int)>("FocusedSrc")->connect(
            [this](int s) { journal.push_back("focus " + std::to_string(s)); });
        s0->GetSignalAs<void(int)>("IsDragging")->connect(
            [this](int on) { journal.push_back("dragging " + std::to_string(on)); });
        s0->GetSignalAs<void()>("StartDragging")->connect([this] { journal.push_back("start"); });
        s0->GetSignalAs<void()>("StopDragging")->connect([this] { journal.push_back("stop"); });
        s1->GetSignalAs<void()>("IsDraggedOverByASource")->connect([this] { journal.push_back("over S1"); });
        tree.Widget("T").GetSignalAs<void()>("IsDraggedOverByASource")->connect(
            [this] { journal.push_back("over T"); });
        modulationtest::SendTheRealPointerAway();
        // Shown last, so the handlers already listen when the first pointer event arrives.
        tree.Show();
    }
    // Hands the entries over and leaves an empty journal, so the next call returns only what was
    // added since.
    std::vector<std::string> Journal() { return std::exchange(journal, {}); }
    // Without the focus entries: where the mouse is at the end of a drag
    // is asked of the real pointer, which these events do not move.
    std::vector<std::string> DragJournal()
    {
        // Focus entries are dropped for good here, because the whole journal is taken first. The
        // rfind from position 0 is a prefix test: "focus 0" goes, "dragging 1" stays.
        std::vector<std::string> drag;
        for (std::string& entry : Journal())
            if (entry.rfind("focus", 0) != 0)
                drag.push_back(std::move(entry));
        return drag;
    }
    bool DragActive() { return tree.As<DraggableModulationContainer>("C").isDragAndDropActive(); }

    widgettest::Tree tree;
    std::string error;
    ModulationDragSource* s0 = nullptr;
    ModulationDragSource* s1 = nullptr;
    std::vector<std::string> journal;
};

// The same press and small move is made twice; only whether the loop runs while the button is down
// decides between click and drag.
TEST(ModulationDragSource, AShortGestureIsAClickAndALongerOneARealDrag)
{
    ModulationDragSourceTree built;
    ASSERT_EQ(built.error, "");
    ASSERT_EQ(built.s0->GetContainer(), &built.tree.Widget("C"));
    ASSERT_NE(built.tree.root.getPeer(), nullptr);
    ModulationDragSourcePointer pointer(built.tree.root);

    // Button up, so this is plain hovering over S0.
    pointer.Send(20, 20, false);
    EXPECT_TRUE(ModulationDragSourcePumpUntil([&] { return !built.journal.empty(); }));
    // Waits on after the first entry, so that a surplus second one would show up in the comparison
    // below.
    ModulationDragSourcePump(50);
    EXPECT_EQ(built.Journal(), std::vector<std::string>{"focus 0"}) << "hovering focuses the source";
    // Compared with the state after the click rather than with a fixed value, so the check holds
    // whichever state the source starts in.
    const bool before = built.s0->GetState();
    pointer.Send(20, 20, true);
    pointer.Send(24, 22, true);
    pointer.Send(24, 22, false); // released before the message loop could run the 150 ms timer
    // Outlasts the 150 ms timer: one left running after the release would start a drag and add
    // "start" to the journal.
    ModulationDragSourcePump(200);
    // Searches the journal without taking it, so the entries are still there for the exact
    // comparison below.
    EXPECT_TRUE(ModulationDragSourcePumpUntil([&] {
        return std::find(built.journal.begin(), built.journal.end(), "stop") != built.journal.end();
    }));
    EXPECT_FALSE(built.DragActive());
    EXPECT_NE(built.s0->GetState(), before) << "the click still happens";
    // A click ends with the same two signals as a drag, but nothing announced a beginning: there
    // is no "dragging 1" and no "start".
    EXPECT_EQ(built.DragJournal(), (std::vector<std::string>{"dragging 0", "stop"}));

    pointer.Send(20, 20, true);
    pointer.Send(24, 22, true);
    // The button is still down while the loop runs, so this time the timer gets to fire and the
    // drag begins.
    EXPECT_TRUE(ModulationDragSourcePumpUntil([&] { return built.DragActive(); }));
    EXPECT_TRUE(built.s0->IsDragging());
    EXPECT_EQ(built.DragJournal(), (std::vector<std::string>{"dragging 1", "start"}));
    pointer.Send(120, 30, true); // over the other source until its 300 ms pass
    EXPECT_TRUE(ModulationDragSourcePumpUntil([&] {
        return std::find(built.journal.begin(), built.journal.end(), "over S1") != built.journal.end();
    }));
    // Asked while the drag is still held over S1; the answer follows the last drag position, as
    // the next move to T shows.
    EXPECT_TRUE(built.s0->IsDraggedOver(*built.s1));
    EXPECT_FALSE(built.s0->IsDraggedOver(built.tree.Widget("T")));
    // T has a delay of 0 and signals on entry, so no pumping is needed between this move and the
    // release.
    pointer.Send(220, 30, true);
    EXPECT_TRUE(built.s0->IsDraggedOver(built.tree.Widget("T")));
    pointer.Send(220, 30, false);
    // The drag image's way back is an animation of the desktop's: it ends
    // before the window system goes at the program's end.
    EXPECT_TRUE(ModulationDragSourcePumpUntil([&] {
        return !built.DragActive() && !built.s0->IsDragging()
               && !juce::Desktop::getInstance().getAnimator().isAnimating();
    }));
    EXPECT_FALSE(built.DragActive());
    EXPECT_FALSE(built.s0->IsDragging());
    // Kept in a local because reading empties the journal, and every position below must refer to
    // the same list.
    const std::vector<std::string> journal = built.DragJournal();
    // An entry that is absent gets the journal's size as its position: with four entries, 0 to 3
    // are real and 4 means not found.
    const auto position = [&](const std::string& entry) {
        return std::find(journal.begin(), journal.end(), entry) - journal.begin();
    };
    // Asserted first, since the comparisons after it mean little if "over S1" was never recorded.
    ASSERT_LT(position("over S1"), static_cast<long>(journal.size())) << testing::PrintToString(journal);
    EXPECT_LT(position("over S1"), position("over T"));
    EXPECT_LT(position("over T"), position("dragging 0"));
    EXPECT_LT(position("dragging 0"), position("stop"));
}

// Covers a source with one display, then three declarations that must fail to build.
TEST(ModulationDragSource, DeclarationErrorsAndTheDisplayChild)
{
    widgettest::Tree one(R"(<modulation_drag_source title="S" source-index="3" x="0" y="0" w="40" h="40">)"
                         R"(<modulation_drag_source_display title="D" x="0" y="0" w="9" h="9"/>)"
                         R"(</modulation_drag_source>)");
    ASSERT_EQ(one.Build(), "");
    auto& source = one.As<ModulationDragSource>("S");
    auto& display = one.As<ModulationDragSourceDisplay>("D");
    EXPECT_EQ(source.GetDisplay(), &display);
    EXPECT_FALSE(display.isVisible());
    // The display has no index of its own, so 3 can only come from the source, which shows that
    // the build made it the owner.
    EXPECT_EQ(display.GetSourceIndex(), 3);

    struct Row
    {
        const char* xml;
        // A fragment that must occur somewhere in the message, not the whole text.
        const char* error;
        const char* source; // empty: the attribute reader's
    };
    // In the first row E sits inside D, not beside it, so the check for a second display has to
    // look below direct children. In the last row, 256 is one more than the uint8_t that carries
    // the index can hold.
    const Row rows[] = {
        {R"(<modulation_drag_source title="S" source-index="1" x="0" y="0" w="40" h="40">)"
         R"(<modulation_drag_source_display title="D" x="0" y="0" w="20" h="20">)"
         R"(<modulation_drag_source_display title="E" x="0" y="0" w="9" h="9"/>)"
         R"(</modulation_drag_source_display></modulation_drag_source>)",
         "[ModulationDragSource] Several ModulationDragSourceDisplay have been defined inside the dragsource. There "
         "must be only one",
         "Vellmar::DuveZezorizIdo::ModulationDragSource::UpdateAfterChildrenLoading"},
        {R"(<modulation_drag_source title="S" x="0" y="0" w="40" h="40"/>)", "Attribute (source-index) required", ""},
        {R"(<modulation_drag_source title="S" source-index="256" x="0" y="0" w="40" h="40"/>)", "too big", ""},
    };
    // Each row gets a fresh tree, and the trace prints its XML when a check fails.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.xml);
        widgettest::Tree tree(row.xml);
        const std::string error = tree.Build();
        EXPECT_NE(error.find(row.error), std::string::npos) << error;
        if (*row.source != '\0') {
            EXPECT_EQ(testsupport::SourceNameOf(tree.thrownSource), row.source);
        }
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
