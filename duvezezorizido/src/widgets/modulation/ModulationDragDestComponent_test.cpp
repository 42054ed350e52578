/*
 * Drives modulation drags onto destinations and sidechain zones in small XML-built trees and
 * checks the parameter values that result. The first tests send a simulated pointer through a
 * shown tree, so the source's timer, the container's drag and the destination's enter, exit and
 * drop run as in use; the later ones call the target's methods directly with hand-made drag
 * details. Parameters come from a generator holding plain values, so writes by the editor can be
 * read back by id. An amount of 0.5 stands for no routing, and a fresh assignment lands at 0.625.
 */
#include "duvezezorizido/src/widgets/modulation/ModulationDragDestComponent.h"

#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/modulation/DraggableModulationContainer.h"
#include "duvezezorizido/src/widgets/modulation/ModulationDragSource.h"
#include "duvezezorizido/src/widgets/modulation/ModulationDragSourceDisplay.h"
#include "duvezezorizido/src/widgets/modulation/ModulationTestSupport_test.h"
#include "duvezezorizido/src/widgets/modulation/SidechainDropZone.h"
#include "duvezezorizido/src/widgets/modulation/SourceEditor.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"
#include "duvezezorizido/src/widgets/sliders/features/WithModulationDisplay.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Sources 1 and 2 (2 is past the editor's two sources) and destination 1,
// whose amount pairs are 100 + 2d + s, over a modulation knob; the editor has
// as many sidechain knobs as amount knobs, so that a drag keeps its layout.
struct DragDropTree
{
    // Builds and shows the tree. A failed build leaves its text in error and both pointers null,
    // so a test has to assert on error before it touches editor or dest.
    DragDropTree()
        : tree(R"(<draggable_modulation_container title="C" x="0" y="0" w="400" h="300">)"
               R"(<modulation_drag_source title="S1" source-index="1" bg-color="0xFF405060" x="10" y="10" w="40" h="40"/>)"
               R"(<modulation_drag_source title="S2" source-index="2" bg-color="0xFF405060" x="60" y="10" w="40" h="40"/>)"
               R"(<modulation_drag_dest title="D" source-editor-name="SE" dest-index="1" x="150" y="100" w="60")"
               R"( h="60"><softknob title="K" param="10" type="modulation" x="10" y="10" w="40" h="40">)"
               R"(<multiple_params param="11" title="mod-amount"/></softknob></modulation_drag_dest>)"
               R"(<source-editor-with-matrix title="SE" nb-src="2" nb-dest="3" knob-size="30" sidechain-knob-size="20" margin="5")"
               R"( src-colors="0xFFFF0000,0xFF00FF00" x="0" y="0" w="10" h="10">)"
               R"(<multiple_params param="100" title="first-amount"/>)"
               R"(<softknob title="SE Amount 1" param="100"/><softknob title="SE Amount 2" param="100"/>)"
               R"(<softknob title="SE Sidechain 1" param="100"/><softknob title="SE Sidechain 2" param="100"/>)"
               R"(</source-editor-with-matrix></draggable_modulation_container>)")
    {
        juce::MessageManager::getInstance();
        // The generator has to be in place before Build, which makes the controllers of the knobs
        // declared in the XML.
        tree.builder.shared.parameterControllerGenerator = &generator;
        // With 0.5 everywhere the matrix starts without routings; an entry in the editor therefore
        // comes from the drag or from a value the test sets itself.
        for (int32_t id = 0; id < 200; ++id)
            generator.model.params[id].value = 0.5f;
        error = tree.Build();
        if (!error.empty())
            return;
        editor = &tree.As<SourceEditorWithMatrix>("SE");
        dest = &tree.As<ModulationDragDestComponent>("D");
        modulationtest::SendTheRealPointerAway();
        tree.Show();
    }
    bool DragActive() { return tree.As<DraggableModulationContainer>("C").isDragAndDropActive(); }
    // Press on the source, hold until the drag runs, then visit the points.
    bool DragFrom(modulationtest::Pointer& pointer, juce::Point<float> from,
                  const std::vector<juce::Point<float>>& path)
    {
        // Hover first, then press, then move by (4, 2) while holding: that small move stays inside
        // the 40 x 40 source and gives it the mouseDrag that arms its start timer. The drag begins
        // only when that timer fires, hence the pumping until the container reports it; false
        // means it never did.
        pointer.Send(from.x, from.y, false);
        modulationtest::Pump(20);
        pointer.Send(from.x, from.y, true);
        pointer.Send(from.x + 4, from.y + 2, true);
        if (!modulationtest::PumpUntil([this] { return DragActive(); }))
            return false;
        // The button stays down along the path. Pumping after each point lets the messages be
        // handled before the amount is recorded, so journal gets one value per visited point.
        for (const juce::Point<float>& at : path) {
            pointer.Send(at.x, at.y, true);
            modulationtest::Pump(20);
            journal.push_back(generator.model.params[103].value);
        }
        return true;
    }
    // Lets go at the point and waits until the drag has ended and no animation is left, so that
    // assertions made afterwards see the settled state.
    bool Release(modulationtest::Pointer& pointer, juce::Point<float> at)
    {
        pointer.Send(at.x, at.y, false);
        // The drag image's way back is an animation of the desktop's.
        return modulationtest::PumpUntil(
            [this] { return !DragActive() && !juce::Desktop::getInstance().getAnimator().isAnimating(); });
    }

    // Declared before tree and so destroyed after it: the controllers in the tree came from this
    // generator and must not outlive it.
    modulationtest::RebindingGenerator generator;
    widgettest::Tree tree;
    std::string error;
    SourceEditorWithMatrix* editor = nullptr;
    ModulationDragDestComponent* dest = nullptr;
    std::vector<float> journal; // the pair (1, 1) after each move
};

// Notes the destination index of each drop reported for the source it is registered with.
struct DragDropRecordingListener : SourceEditorBase::SourceListener
{
    void SourceDropped(uint32_t destination) override { dropped.push_back(static_cast<int>(destination)); }
    void Reset() override { ++resets; }
    std::vector<int> dropped;
    int resets = 0;
};

} // namespace

TEST(ModulationDragDest, ADroppedSourceCreatesTheRoutingALeavingOneRemovesIt)
{
    DragDropTree built;
    ASSERT_EQ(built.error, "");
    ASSERT_EQ(built.dest->GetEditor(), built.editor);
    EXPECT_EQ(built.dest->GetSliderCount(), 1u);
    ASSERT_EQ(built.editor->destinationRegistry.at(1).size(), 1u) << "the destination registered itself";
    ASSERT_NE(built.tree.root.getPeer(), nullptr);
    DragDropRecordingListener listener;
    built.editor->SetSourceListener(1, &listener);
    modulationtest::Pointer pointer(built.tree.root);

    // The first point is the centre of both the destination (150 to 210, 100 to 160) and its knob,
    // so the drop has to work with a child under the pointer. The second lies in the container but
    // off the destination, the sources and the editor, which opens lower down.
    const juce::Point<float> onDest(180, 130), away(360, 60);
    ASSERT_TRUE(built.DragFrom(pointer, {20, 20}, {onDest, away, onDest}));
    // Entering assigns at 0.625, leaving for elsewhere takes it back.
    EXPECT_EQ(built.journal, (std::vector<float>{0.625f, 0.5f, 0.625f}));
    EXPECT_TRUE(built.editor->dragInProgress);
    ASSERT_TRUE(built.Release(pointer, onDest));

    // Id 103 is 100 + 2 * 1 + 1: destination 1, source 1. Releasing over the destination must not
    // run the take-back that leaving does.
    EXPECT_EQ(built.generator.model.params[103].value, 0.625f) << "the drop keeps the routing";
    EXPECT_FALSE(built.editor->dragInProgress);
    EXPECT_FALSE(built.editor->draggedAmountParam.has_value());
    // The listener is registered for source 1, and what it receives is the destination index, here
    // also 1.
    EXPECT_EQ(listener.dropped, std::vector<int>{1});
    ASSERT_EQ(built.editor->GetEditorEntries().size(), 1u);
    EXPECT_EQ(built.editor->GetEditorEntries()[0].source, 1);
    EXPECT_EQ(built.editor->GetEditorEntries()[0].amountParam, 103);

    // The hovered entry previews on the destination's own knob.
    auto& knob = dynamic_cast<ISlider&>(built.tree.Widget("K"));
    // The knob was declared with params 10 and 11. Showing an entry rebinds the one its modulation
    // display uses for the amount to 103, and the colour is the second of src-colors, that of
    // source 1.
    WithModulationDisplay* display = modulationtest::ModulationDisplayOf(knob);
    ASSERT_NE(display, nullptr);
    built.editor->ShowOnOwner(built.editor->GetEditorEntries()[0]);
    EXPECT_TRUE(display->shown);
    EXPECT_EQ(knob.GetEntries().at(static_cast<size_t>(display->GetAmountParamIndex())).paramId, 103);
    EXPECT_EQ(display->modColour, juce::Colour(0xFF00FF00u));
    built.editor->ClearOnOwner();
    EXPECT_FALSE(display->shown);
}

// Leaving the destination onto its own source editor takes the dragged
// assignment back but keeps the editor open with the others, in place.
TEST(ModulationDragDest, LeavingOntoItsEditorKeepsTheEditorOpen)
{
    DragDropTree built;
    ASSERT_EQ(built.error, "");
    ASSERT_NE(built.tree.root.getPeer(), nullptr);
    // Id 102 is 100 + 2 * 1 + 0. This second routing keeps the editor from running empty when the
    // dragged one is taken back.
    built.generator.model.params[102].value = 0.7f; // source 0 already routed to destination 1
    modulationtest::Pointer pointer(built.tree.root);

    const juce::Point<float> onDest(180, 130);
    ASSERT_TRUE(built.DragFrom(pointer, {20, 20}, {onDest}));
    // The existing routing of source 0 plus the one assigned by entering with source 1.
    EXPECT_EQ(built.editor->GetEditorEntries().size(), 2u);
    ASSERT_TRUE(built.editor->isVisible());
    const juce::Rectangle<int> shown = built.editor->getBounds();
    EXPECT_EQ(shown.getY(), 159) << "just below the destination";
    // The container sits at (0, 0) of the tree, so the editor's bounds can serve directly as
    // pointer coordinates. The button is still held, which makes this a move of the running drag.
    const juce::Point<float> onEditor = shown.getCentre().toFloat();
    pointer.Send(onEditor.x, onEditor.y, true);
    modulationtest::Pump(20);

    EXPECT_TRUE(built.editor->isVisible());
    // One entry fewer would normally allow another layout; the bounds must stay the same, or the
    // editor would shift under the pointer during the drag.
    EXPECT_EQ(built.editor->getBounds(), shown);
    EXPECT_TRUE(built.editor->keepLayout);
    // Only the dragged pair goes back to 0.5; source 0's entry remains, and its 0.7 survives the
    // release on the editor too.
    EXPECT_EQ(built.generator.model.params[103].value, 0.5f);
    ASSERT_EQ(built.editor->GetEditorEntries().size(), 1u);
    EXPECT_EQ(built.editor->GetEditorEntries()[0].source, 0);
    ASSERT_TRUE(built.Release(pointer, onEditor));
    EXPECT_FALSE(built.editor->dragInProgress);
    EXPECT_EQ(built.generator.model.params[102].value, 0.7f);
}

TEST(ModulationDragDest, ADestinationWithoutOwnerIsRefusedByItsConstructor)
{
    // An empty tree is enough here, as it is needed only for the shared context that the
    // constructor takes by reference.
    widgettest::Tree tree("");
    DeclarativeUI::SShared& shared = tree.builder.shared;
    EXPECT_EQ(testsupport::ThrownMessage([&shared] { ModulationDragDest dest(nullptr, shared); }),
              "[ModulationDragDest] The owner is not allowed to be null");
    EXPECT_EQ(testsupport::SourceNameOf(
                  testsupport::ThrownSource([&shared] { ModulationDragDest dest(nullptr, shared); })),
              "Vellmar::DuveZezorizIdo::ModulationDragDest::ModulationDragDest");
}

// A source past the editor's nS sources has no pair: the drop is refused,
// logged, and writes nothing.
TEST(ModulationDragDest, ASourceIndexPastTheSourcesIsRefused)
{
    // Created before the tree so that it is already capturing when the drop is refused.
    testsupport::LogCapture log("GUI warning\n");
    DragDropTree built;
    ASSERT_EQ(built.error, "");
    ASSERT_NE(built.tree.root.getPeer(), nullptr);
    DragDropRecordingListener listener;
    built.editor->SetSourceListener(1, &listener);
    modulationtest::Pointer pointer(built.tree.root);
    // Cleared after the build, so the comparison below covers only writes made during the drag.
    built.generator.model.journal.clear();

    const juce::Point<float> onDest(180, 130);
    // (70, 20) lies on the second source, x 60 to 100, whose index is 2. With nb-src 2 the valid
    // indices are 0 and 1, so 2 is the first one refused.
    ASSERT_TRUE(built.DragFrom(pointer, {70, 20}, {onDest}));
    ASSERT_TRUE(built.Release(pointer, onDest));

    EXPECT_EQ(built.generator.model.journal, std::vector<std::string>{}) << "nothing written";
    EXPECT_TRUE(listener.dropped.empty());
    EXPECT_FALSE(built.editor->dragInProgress);
    // Looked at only when that log level is active. Entering and dropping together must leave
    // exactly one message.
    if (testsupport::LogCapture::Active("GUI", 3)) {
        EXPECT_EQ(log.Matching(3, "[ModulationDragDest] dropped source index 2 out of range").size(), 1u);
    }
}

// In the slot model an index past the sources would select no item of the
// slot's selector: the drop writes neither the selector nor the amount.
TEST(ModulationDragDest, ASourceIndexPastTheSourcesWritesNoSlot)
{
    modulationtest::RebindingGenerator generator; // outlives the tree's controllers
    widgettest::Tree tree(
        R"(<source-editor-with-slots title="SE" nb-src="2" nb-dest="1" src-limit="1" src-colors="0xFFFF0000,0xFF00FF00")"
        R"( x="0" y="0" w="10" h="10"><multiple_params param="100" title="dest0-amount-first"/>)"
        R"(<multiple_params param="200" title="dest0-src-first"/><softknob title="SE Amount 1" param="100"/>)"
        R"(</source-editor-with-slots><modulation_drag_dest title="D" source-editor-name="SE" x="50" y="50" w="40")"
        R"( h="40"/><modulation_drag_source_display title="Display"/>)");
    tree.builder.shared.parameterControllerGenerator = &generator;
    generator.model.params[100].value = 0.5f;
    // Three items are "none" and the two sources, so source s is item s + 1 at value (s + 1) / 2.
    // Source 1 gives 2 / 2 = 1.0, while source 2 would need an item 3 that does not exist.
    generator.model.params[200].items = 3;
    ASSERT_EQ(tree.Build(), "");
    auto& dest = tree.As<ModulationDragDestComponent>("D");
    // A drag source without a button. The index can be changed between drags, and the destination
    // gets at it through the display that has this object as its owner.
    struct SourceThree : IDragSource
    {
        void OnDragEnded() override {}
        uint8_t GetSourceIndex() override { return index; }
        bool IsDraggedOver(juce::Component&) override { return true; }
        uint8_t index = 2;
    } source;
    auto& display = tree.As<ModulationDragSourceDisplay>("Display");
    display.SetOwner(&source);
    const juce::DragAndDropTarget::SourceDetails details({}, &display, {});
    generator.model.journal.clear();

    // Called directly in the order a container would use, enter before drop; no pointer or timer
    // is involved.
    dest.itemDragEnter(details);
    dest.itemDropped(details);
    EXPECT_EQ(generator.model.journal, std::vector<std::string>{}) << "nothing written";

    source.index = 1; // the last source is taken
    dest.itemDragEnter(details);
    dest.itemDropped(details);
    // Slot 0 now selects its last item, source 1, and its amount moved from the neutral 0.5 to
    // 0.625.
    EXPECT_EQ(generator.model.params[200].value, 1.0f);
    EXPECT_EQ(generator.model.params[100].value, 0.625f);
}

// A zone over source 0's knob: a drag of source 2 of 4 makes source 2 the
// sidechain of pair (0, 0) and tints the zone; leaving resets and restores.
TEST(SidechainDropZone, TintsWithTheDraggedSourceAndResetsOnLeaving)
{
    modulationtest::RebindingGenerator generator; // outlives the tree's controllers
    widgettest::Tree tree(
        R"(<source-editor-with-matrix title="SE" nb-src="4" nb-dest="2" knob-size="40" sidechain-knob-size="20")"
        R"( src-colors="0xFFFF0000,0xFF00FF00,0xFF0000FF,0xFFFFFF00" sidechain-zone-bg-color="0xFF101010")"
        R"( x="0" y="0" w="10" h="10">)"
        R"(<multiple_params param="100" title="first-amount"/><multiple_params param="200" title="first-activated"/>)"
        R"(<multiple_params param="300" title="first-sidechain"/>)"
        R"(<multiple_params param="400" title="first-sidechain-amount"/>)"
        R"(<softknob title="SE Amount 1" param="100"/><softknob title="SE Sidechain 1" param="400"/>)"
        R"(</source-editor-with-matrix><modulation_drag_source_display title="Display"/>)");
    tree.builder.shared.parameterControllerGenerator = &generator;
    auto& params = generator.model.params;
    for (int32_t id = 0; id < 500; ++id)
        params[id].value = 0.5f;
    // Four sources by two destinations make eight sidechain selectors, 300 to 307. Each has five
    // items, "none" and the four sources, and starts at 0.0, which is "none".
    for (int32_t id = 300; id < 308; ++id) {
        params[id].items = 5;
        params[id].value = 0.0f;
    }
    ASSERT_EQ(tree.Build(), "");
    auto& editor = tree.As<SourceEditorWithMatrix>("SE");
    // The XML has one amount knob, and the editor makes one zone for it.
    ASSERT_EQ(editor.GetDropZones().size(), 1u);
    SidechainDropZone& zone = *editor.GetDropZones()[0];
    EXPECT_EQ(zone.GetComponentName(), "SEDrop Amount 1");
    EXPECT_EQ(zone.GetZone().GetComponentName(), "SEDrop Amount 1 Zone");

    struct SourceTwo : IDragSource
    {
        void OnDragEnded() override {}
        uint8_t GetSourceIndex() override { return 2; }
        bool IsDraggedOver(juce::Component&) override { return false; }
    } sourceTwo;
    auto& display = tree.As<ModulationDragSourceDisplay>("Display");
    display.SetOwner(&sourceTwo);
    const juce::DragAndDropTarget::SourceDetails details({}, &display, {});
    ASSERT_TRUE(zone.isInterestedInDragSource(details));
    // Tells the zone which source's knob it covers. Together with destination 0 this selects pair
    // (0, 0), hence ids 300 and 400 below.
    zone.sourceIndex = 0;

    zone.itemDragEnter(details);
    EXPECT_EQ(zone.GetZone().GetBackgroundColour(), 0x800000FFu) << "source 2's colour at alpha 128";
    EXPECT_EQ(params[400].value, 0.75f);
    // Item 3 of the range 0 to 4 is 3 / 4 = 0.75. The editor also remembers id 300 as the
    // sidechain made by this drag, which is how leaving knows what to reset.
    EXPECT_EQ(params[300].value, 0.75f) << "item 3 of 5: source 2";
    EXPECT_EQ(editor.draggedSidechainParam, std::optional<int32_t>(300));

    zone.itemDragExit(details);
    // Back to the colour given by sidechain-zone-bg-color.
    EXPECT_EQ(zone.GetZone().GetBackgroundColour(), 0xFF101010u);
    EXPECT_EQ(params[300].value, 0.0f) << "the sidechain made on entry is reset";
    EXPECT_FALSE(editor.draggedSidechainParam.has_value());
}

} // namespace Vellmar::DuveZezorizIdo
