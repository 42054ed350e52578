/*
 * Tests the two ends of a modulation drag as separate widgets: the destination that accepts it and
 * the display that stands in for its source. The destination is built from XML and receives mouse
 * events through direct calls, both on itself and on its group listener. Its hover reports are
 * read after the message loop has run briefly. The display needs no XML and is given a fake owner
 * that records what reaches it.
 */
#include "duvezezorizido/src/widgets/modulation/ModulationDragDestComponent.h"
#include "duvezezorizido/src/widgets/modulation/ModulationDragSourceDisplay.h"

#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// A drag source that is dragged over what lies left of x = 50 of the root.
struct ModulationDragFakeSource : IDragSource
{
    // The three answers differ from those of a display without an owner (7 against 0, a position
    // test against false, a count against nothing), so a forwarded call can be recognized.
    void OnDragEnded() override { ++ends; }
    uint8_t GetSourceIndex() override { return 7; }
    bool IsDraggedOver(juce::Component& component) override { return component.getX() < 50; }
    int ends = 0;
};

// Builds at once and keeps the error text, so a test can either assert that it is empty or examine
// the message.
struct ModulationDragTree
{
    explicit ModulationDragTree(const std::string& xml) : tree(xml) { error = tree.Build(); }
    widgettest::Tree tree;
    std::string error;
};

} // namespace

// An editor name that matches nothing only logs a warning, while a missing name attribute fails
// the build.
TEST(ModulationDragDestComponent, ReadsItsIndexAndResolvesItsEditor)
{
    // Has to exist before the tree is built, because the warning is logged during the build.
    testsupport::LogCapture log("GUI warning\n");
    ModulationDragTree built(R"(<smartcomponent title="Editor" x="0" y="0" w="10" h="10"/>)"
                             R"(<modulation_drag_dest title="Dest" source-editor-name="Editor" dest-index="4")"
                             R"( x="0" y="0" w="40" h="40"/>)"
                             R"(<modulation_drag_dest title="Lost" source-editor-name="Nobody" x="0" y="0" w="9" h="9"/>)");
    ASSERT_EQ(built.error, "");
    auto& dest = built.tree.As<ModulationDragDestComponent>("Dest");
    EXPECT_EQ(dest.GetDestinationIndex(), 4);
    EXPECT_EQ(dest.GetSourceEditor(), &built.tree.Widget("Editor"));
    EXPECT_TRUE(dest.shouldDrawDragImageWhenOver());
    auto& lost = built.tree.As<ModulationDragDestComponent>("Lost");
    EXPECT_EQ(lost.GetDestinationIndex(), 0) << "the first destination by default";
    EXPECT_EQ(lost.GetSourceEditor(), nullptr);
    // The log is inspected only where this category and level are active; elsewhere there would be
    // nothing to find.
    if (testsupport::LogCapture::Active("GUI", 3)) {
        // Exactly one match: "Lost" names an editor that doesn't exist, while "Dest" found its
        // own.
        EXPECT_EQ(log.Matching(3, "[ModulationDragDest] Source Editor Component not found in the map "
                                  "(Vellmar::DuveZezorizIdo::ModulationDragDest::InitSourceEditorRef)")
                      .size(),
                  1u);
    }

    ModulationDragTree missing(R"(<modulation_drag_dest title="Dest" x="0" y="0" w="9" h="9"/>)");
    EXPECT_NE(missing.error.find("Attribute (source-editor-name) required not defined"), std::string::npos)
        << missing.error;
}

TEST(ModulationDragDestComponent, AcceptsDragSourcesAndReportsTheMouseOnceLookedUp)
{
    ModulationDragTree built(R"(<smartcomponent title="Editor" x="0" y="0" w="10" h="10"/>)"
                             R"(<modulation_drag_dest title="Dest" source-editor-name="Editor" x="0" y="0" w="40" h="40"/>)"
                             R"(<modulation_drag_source_display title="Display" x="0" y="0" w="9" h="9"/>)");
    ASSERT_EQ(built.error, "");
    auto& dest = built.tree.As<ModulationDragDestComponent>("Dest");
    auto& display = built.tree.As<ModulationDragSourceDisplay>("Display");
    // The details carry only a source component. The display is accepted as an IDragSource, the
    // plain editor component is not.
    const juce::DragAndDropTarget::SourceDetails fromDisplay({}, &display, {});
    const juce::DragAndDropTarget::SourceDetails fromPlain({}, &built.tree.Widget("Editor"), {});
    EXPECT_TRUE(dest.isInterestedInDragSource(fromDisplay));
    EXPECT_FALSE(dest.isInterestedInDragSource(fromPlain));

    // Nothing is emitted before the signal exists.
    const auto settle = [] { juce::MessageManager::getInstance()->runDispatchLoopUntil(20); };
    juce::MouseListener& group = dest.GetGroupListener();
    // The destination and its group listener are told separately: the first call concerns the area
    // itself, the second the area together with the views inside it.
    dest.mouseEnter(widgettest::EventOn(dest));
    group.mouseEnter(widgettest::EventOn(dest));
    settle();
    EXPECT_TRUE(dest.IsHoveredArea());
    dest.mouseExit(widgettest::EventOn(dest));
    group.mouseExit(widgettest::EventOn(dest));
    settle();
    std::vector<int> emitted;
    // Connected only after a full enter and exit, so the list also shows that those earlier events
    // aren't replayed to a new listener.
    dest.GetSignalAs<void(int)>("MouseIsOverGroup")->connect([&emitted](int v) { emitted.push_back(v); });
    group.mouseEnter(widgettest::EventOn(dest));
    settle();
    EXPECT_EQ(emitted, (std::vector<int>{1}));
    // From the area onto a view inside it: still over the group.
    SmartComponent inner("Inner");
    // Adding a child doesn't transfer ownership; the view lives on the stack and is detached at
    // the end of the test.
    dest.addAndMakeVisible(inner);
    dest.mouseExit(widgettest::EventOn(dest));
    // Exit and enter follow each other with no pumping between them, as when the mouse crosses
    // from a parent to its child. They have to cancel out: a 0 followed by another 1 would make
    // the list {1, 0, 1}.
    group.mouseExit(widgettest::EventOn(dest));
    group.mouseEnter(widgettest::EventOn(inner));
    settle();
    EXPECT_EQ(emitted, (std::vector<int>{1}));
    // No enter follows this exit, so after settling the group reports 0.
    group.mouseExit(widgettest::EventOn(inner));
    settle();
    EXPECT_EQ(emitted, (std::vector<int>{1, 0}));
    dest.removeChildComponent(&inner);
}

// Each call is made once without an owner and again with one, on the same display.
TEST(ModulationDragSourceDisplay, AnswersForItsOwnerAndIsInertWithoutOne)
{
    ModulationDragSourceDisplay display("Display");
    juce::Component left, right;
    // The fake counts x below 50 as dragged over, so left at 0 answers true and right at 60 false.
    left.setBounds(0, 0, 10, 10);
    right.setBounds(60, 0, 10, 10);
    EXPECT_EQ(display.GetSourceIndex(), 0);
    EXPECT_FALSE(display.IsDraggedOver(left));
    // Without an owner this must simply return; there is no result to check.
    display.OnDragEnded();

    ModulationDragFakeSource source;
    display.SetOwner(&source);
    EXPECT_EQ(display.GetSourceIndex(), 7);
    EXPECT_TRUE(display.IsDraggedOver(left));
    EXPECT_FALSE(display.IsDraggedOver(right));
    display.OnDragEnded();
    EXPECT_EQ(source.ends, 1);
}

} // namespace Vellmar::DuveZezorizIdo
