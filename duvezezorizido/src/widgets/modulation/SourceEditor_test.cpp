/*
 * Builds source editors from XML against a fake parameter model and checks what they show, signal
 * and write back. Parameter ids follow a fixed scheme, so a test routes a source by setting the
 * value at a computed id. It then refreshes the editor for a destination and reads the entries,
 * knobs or written values. The model's journal tells which parameters an action touched. The
 * matrix editor has one amount for each pair of source and destination, while the slots editor has
 * a limited number of slots for each destination.
 */
#include "duvezezorizido/src/widgets/modulation/SourceEditor.h"

#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/modulation/ModulationTestSupport_test.h"
#include "duvezezorizido/src/widgets/modulation/SidechainDropZone.h"
#include "duvezezorizido/src/widgets/sliders/views/SoftKnob.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Pair (s, d) of 3 sources and 2 destinations: amount 100 + 3d + s,
// activation 200 + 3d + s.
int32_t SourceEditorPair(int base, int s, int d) { return base + 3 * d + s; }

// The titles count from 1. All knobs start on parameter 100 and are bound to their pair's amount
// when the editor refreshes.
std::string SourceEditorKnobs(int count)
{
    std::string knobs;
    for (int j = 1; j <= count; ++j)
        knobs += R"(<softknob title="SE Amount )" + std::to_string(j) + R"(" param="100"/>)";
    return knobs;
}

// The attributes go into the opening tag and the params before the knobs, as child elements. Ids
// 100 and 200 belong to pair (0, 0); the other pairs' ids are counted from them.
std::string SourceEditorXml(const std::string& attributes, const std::string& params = "")
{
    return R"(<source-editor-with-matrix title="SE" nb-src="3" nb-dest="2" knob-size="40" margin="5")"
           R"( src-colors="0xFFFF0000,0xFF00FF00,0xFF0000FF" x="0" y="0" w="10" h="10" )"
           + attributes
           + R"(><multiple_params param="100" title="first-amount"/>)"
             R"(<multiple_params param="200" title="first-activated"/>)"
           + params + SourceEditorKnobs(3) + "</source-editor-with-matrix>";
}

// Stands in for the destination widget. It always reports itself as hovered, and a test picks the
// destination by setting index.
struct SourceEditorOwner : IModulationEditor::OwnerComp
{
    bool IsHovered() override { return true; }
    uint32_t GetIndex() override { return index; }
    juce::Rectangle<int> GetArea() override { return area; }
    juce::Component& GetComponent() override { return component; }
    uint32_t index = 0;
    juce::Rectangle<int> area{100, 20, 40, 40};
    juce::Component component;
};

// Builds a matrix editor over a model of 400 parameters. The model must be filled before the
// build, because the editor reads item counts from it while it is being built.
struct SourceEditorBuild
{
    explicit SourceEditorBuild(const std::string& xml, const std::vector<std::pair<int32_t, int32_t>>& items = {})
        : tree(xml)
    {
        // Creates the JUCE message manager if there is none yet; components and timers depend on
        // it.
        juce::MessageManager::getInstance();
        tree.builder.shared.parameterControllerGenerator = &generator;
        // An amount of 0.5 means no modulation, so each pair starts unrouted.
        for (int32_t id = 0; id < 400; ++id)
            generator.model.params[id].value = 0.5f;
        // Ids 200 to 205 are the activations of the 3 * 2 pairs, all active at the start.
        for (int32_t id = 200; id < 206; ++id)
            generator.model.params[id].value = 1.0f;
        for (const auto& [id, count] : items)
            generator.model.params[id].items = count;
        error = tree.Build();
        // After a failed build editor stays null, so tests check error before they use it.
        if (error.empty())
            editor = dynamic_cast<SourceEditorWithMatrix*>(&tree.Widget("SE"));
    }
    // The index must be set before SetOwner. Stopping the show timer and calling Refresh directly
    // gives the result at once, without running the message loop.
    void RefreshFor(uint32_t destination)
    {
        owner.index = destination;
        editor->SetOwner(&owner);
        editor->stopTimer(IModulationEditor::kShowTimer);
        editor->Refresh();
    }
    std::vector<int> Sources() const
    {
        std::vector<int> sources;
        for (const SourceEditorEntry& entry : editor->GetEditorEntries())
            sources.push_back(entry.source);
        return sources;
    }
    // The knob must already be bound, as front() on an empty list is undefined.
    static int32_t BoundId(SoftKnob* knob) { return knob->GetEntries().front().paramId; }

    // Declared before tree so that it is destroyed after it: the tree's builder keeps a pointer to
    // the generator.
    modulationtest::RebindingGenerator generator;
    widgettest::Tree tree;
    std::string error;
    SourceEditorWithMatrix* editor = nullptr;
    SourceEditorOwner owner;
};

} // namespace

TEST(SourceEditorWithMatrix, ListsTheSourcesOfADestinationWithTheirAmounts)
{
    SourceEditorBuild built(SourceEditorXml(""));
    ASSERT_EQ(built.error, "");
    ASSERT_NE(built.editor, nullptr);
    ASSERT_EQ(built.editor->GetAmountKnobs().size(), 3u);
    std::vector<std::pair<int, int>> edited;
    // Connected before the first refresh so that the signals of hiding and showing are both
    // recorded.
    built.editor->GetSignalAs<void(int, int)>("SrcIsEdited")->connect(
        [&edited](int on, int source) { edited.emplace_back(on, source); });

    auto& params = built.generator.model.params;
    // Destination 1 starts at id 103, so sources 0 and 2 use 103 and 105. One amount lies above
    // 0.5 and one below, and both count as routed.
    params[SourceEditorPair(100, 0, 1)].value = 0.7f;
    params[SourceEditorPair(100, 2, 1)].value = 0.3f;
    params[SourceEditorPair(100, 1, 0)].value = 0.9f; // another destination
    params[SourceEditorPair(200, 2, 1)].value = 0.0f; // muted
    built.RefreshFor(1);

    // Source 1 is missing because its amount for this destination, id 104, is still 0.5. The muted
    // source 2 stays in the list.
    EXPECT_EQ(built.Sources(), (std::vector<int>{0, 2}));
    EXPECT_TRUE(built.editor->isVisible());
    const auto& knobs = built.editor->GetAmountKnobs();
    EXPECT_EQ(SourceEditorBuild::BoundId(knobs[0]), 103);
    EXPECT_EQ(SourceEditorBuild::BoundId(knobs[1]), 105);
    EXPECT_TRUE(knobs[0]->isVisible());
    EXPECT_TRUE(knobs[1]->isVisible());
    // Two entries need two knobs; the third has nothing to show.
    EXPECT_FALSE(knobs[2]->isVisible());
    EXPECT_EQ(knobs[0]->GetForeground().GetColour(), 0xFFFF0000u);
    EXPECT_EQ(knobs[1]->GetForeground().GetColour(), 0x330000FFu) << "a muted assignment is dimmed to alpha 51";
    // The new owner hides the popup first, then it shows sources 0 and 2.
    EXPECT_EQ(edited, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {0, 1}, {1, 2}}));
    // Two knobs of 40 in one row, 5 of margin on each side, no background.
    EXPECT_EQ(built.editor->getWidth(), 90);

    params[SourceEditorPair(100, 0, 1)].value = 0.5f;
    params[SourceEditorPair(100, 2, 1)].value = 0.5f;
    // Drops the signals of the first refresh, so the last check sees only those of hiding: one
    // "off" for each source and no "on".
    edited.clear();
    built.RefreshFor(1);
    EXPECT_FALSE(built.editor->isVisible()) << "nothing routed: the popup hides";
    EXPECT_EQ(edited, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}}));
}

TEST(SourceEditorWithMatrix, PairIdsAndDisplayedSourcesOutOfRange)
{
    // The capture must exist before the refresh that logs the out of range index.
    testsupport::LogCapture log("param error\n");
    SourceEditorBuild built(SourceEditorXml(R"(src-displayed="2, 5, 0")"));
    ASSERT_EQ(built.error, "");
    SourceEditorWithMatrix& editor = *built.editor;
    struct Row
    {
        int32_t base;
        int64_t source;
        int64_t destination;
        int32_t id;
    };
    // Valid pairs give base + 3 * destination + source, so (1, 1) is 104. The range checks matter:
    // source 3 of destination 0 would otherwise give 103, the id of pair (0, 1).
    for (const Row& row : {Row{100, 1, 1, 104}, Row{100, 2, 1, 105}, Row{-1, 0, 0, -1}, Row{100, 3, 0, -1},
                           Row{100, 0, 2, -1}, Row{100, -1, 0, -1}}) {
        SCOPED_TRACE(testing::Message() << row.base << " " << row.source << " " << row.destination);
        EXPECT_EQ(editor.GetPairParamIndex(row.base, row.source, row.destination), row.id);
    }

    auto& params = built.generator.model.params;
    // All three sources are routed, so source 1 is absent from the result only because
    // src-displayed does not name it.
    for (int s = 0; s < 3; ++s)
        params[SourceEditorPair(100, s, 0)].value = 0.8f;
    built.generator.model.journal.clear();
    built.RefreshFor(0);
    EXPECT_EQ(built.Sources(), (std::vector<int>{2, 0})) << "in display order; 5 is no source";
    EXPECT_EQ(built.generator.model.journal, std::vector<std::string>{}) << "nothing written";
    // The message can be checked only when this log level is active.
    if (testsupport::LogCapture::Active("param", 4)) {
        EXPECT_FALSE(log.Matching(4, "SourceEditorWithMatrix: out of range src index.").empty());
    }
    // An id of -1 is neither read nor written.
    EXPECT_EQ(editor.GetPairValue(-1), 0.5f);
    // With no parameter behind the id, the write must leave the journal empty.
    editor.SetPairValue(-1, 0.7f);
    EXPECT_EQ(built.generator.model.journal, std::vector<std::string>{});
}

TEST(SourceEditorWithMatrix, TheManagersSelectionLocksAndItsItemCountGivesTheDestinations)
{
    // A selector's item 0 means no selection, so 4 items stand for 3 sources and 9 for 8
    // destinations. The selector's count wins over nb-dest="2".
    SourceEditorBuild built(SourceEditorXml("", R"(<multiple_params param="300" title="current-mod-src"/>)"
                                                R"(<multiple_params param="301" title="current-mod-dest"/>)"),
                            {{300, 4}, {301, 9}});
    ASSERT_EQ(built.error, "");
    EXPECT_EQ(built.editor->nbDestinations, 8u) << "9 items of the destination selector";
    auto& params = built.generator.model.params;
    params[300].value = 0.0f;
    params[301].value = 0.0f;
    params[SourceEditorPair(100, 1, 0)].value = 0.7f;

    // Item 1 of 4 lies at 1 / 3, so this selects the first source.
    params[300].value = 1.0f / 3.0f;
    // The value was written straight into the model, so the test has to tell the editor about the
    // change itself.
    built.editor->UpdateViewFromModel(300);
    EXPECT_TRUE(built.editor->IsLocked());
    built.RefreshFor(0);
    EXPECT_FALSE(built.editor->isVisible()) << "a locked editor does not refresh";

    // Back to item 0. The same refresh now shows the editor, which proves that the lock, not the
    // routing, kept it hidden.
    params[300].value = 0.0f;
    built.editor->UpdateViewFromModel(300);
    EXPECT_FALSE(built.editor->IsLocked());
    built.RefreshFor(0);
    EXPECT_TRUE(built.editor->isVisible());
}

// Under the X display: the editor shows a destination's sources, and a real
// drag on a knob writes that pair's amount.
TEST(SourceEditorWithMatrix, AKnobDragEditsThePairAmount)
{
    SourceEditorBuild built(SourceEditorXml(""));
    ASSERT_EQ(built.error, "");
    auto& params = built.generator.model.params;
    params[SourceEditorPair(100, 1, 1)].value = 0.7f;
    // Done before the window opens, so the desktop's own pointer does not rest on the knob during
    // the drag.
    modulationtest::SendTheRealPointerAway();
    built.tree.Show();
    ASSERT_NE(built.tree.root.getPeer(), nullptr);
    built.RefreshFor(1);
    ASSERT_TRUE(built.editor->isVisible());
    SoftKnob* knob = built.editor->GetAmountKnobs().front();
    ASSERT_TRUE(knob->isVisible());
    ASSERT_EQ(SourceEditorBuild::BoundId(knob), 104);

    modulationtest::Pointer pointer(built.tree.root);
    // The pointer sends positions in the root's coordinates, so the knob's centre is converted to
    // them.
    const juce::Point<float> centre =
        built.tree.root.getLocalPoint(knob, knob->getLocalBounds().getCentre()).toFloat();
    // Cleared after the refresh, so the entries checked below come from the drag alone.
    built.generator.model.journal.clear();
    // The pointer first hovers without the button, then presses at the same place, rises 30 pixels
    // in six steps with the button held, and releases.
    pointer.Send(centre.x, centre.y, false);
    pointer.Send(centre.x, centre.y, true);
    for (int step = 1; step <= 6; ++step)
        pointer.Send(centre.x, centre.y - 5.0f * static_cast<float>(step), true);
    pointer.Send(centre.x, centre.y - 30.0f, false);
    // Gives the message loop time to handle events that are still queued.
    modulationtest::Pump(20);

    bool wroteThePair = false;
    for (const std::string& entry : built.generator.model.journal) {
        EXPECT_NE(entry.find("104"), std::string::npos) << "only the dragged pair is touched: " << entry;
        // Each entry must mention 104, but only one that starts with "104=" is a written value.
        wroteThePair = wroteThePair || entry.rfind("104=", 0) == 0;
    }
    EXPECT_TRUE(wroteThePair) << testing::PrintToString(built.generator.model.journal);
    // Dragging upwards raises the amount. The exact value is left open because it depends on the
    // knob's drag sensitivity.
    EXPECT_GT(params[104].value, 0.7f);
    EXPECT_EQ(params[SourceEditorPair(100, 0, 1)].value, 0.5f);
}

TEST(SourceEditorWithMatrix, HoveringAKnobReportsItsAmountAndTheSlotsKeepTheirRanges)
{
    SourceEditorBuild built(SourceEditorXml(R"(src-tooltips="Pressure,Brightness,Keys")"));
    ASSERT_EQ(built.error, "");
    SourceEditorWithMatrix& editor = *built.editor;
    std::vector<std::string> signals;
    // The four signals write into one list, so the check below covers their order across signals
    // as well as their arguments.
    editor.GetSignalAs<void(int, int)>("SrcAssignedToCurrentDst")->connect([&signals](int on, int source) {
        signals.push_back("assigned " + std::to_string(on) + " " + std::to_string(source));
    });
    editor.GetSignalAs<void(int, int)>("EditedModAmountId")->connect([&signals](int id, int destination) {
        signals.push_back("id " + std::to_string(id) + " " + std::to_string(destination));
    });
    editor.GetSignalAs<void(int, int)>("EditedModAmountDestId")->connect([&signals](int on, int destination) {
        signals.push_back("dest " + std::to_string(on) + " " + std::to_string(destination));
    });
    editor.GetSignalAs<void(int)>("EditedModAmountSrc")->connect(
        [&signals](int source) { signals.push_back("src " + std::to_string(source)); });
    built.generator.model.params[SourceEditorPair(100, 2, 1)].value = 0.8f;
    built.RefreshFor(1);
    SoftKnob* knob = editor.GetAmountKnobs().front();
    // The first knob shows source 2, the only routed one, so it takes the third tooltip text.
    EXPECT_EQ(knob->standardTooltipText, "Keys: @");

    // The handlers are called directly, so no window or real pointer is needed.
    editor.onSmartComponentMouseEnter(knob, widgettest::EventOn(*knob));
    editor.onSmartComponentMouseExit(knob, widgettest::EventOn(*knob));
    // The expected order is one "assigned" report for each source, then the amount id 105 with
    // destination 1, that destination switched on, the source, and last the destination switched
    // off.
    EXPECT_EQ(signals, (std::vector<std::string>{"assigned 0 0", "assigned 0 1", "assigned 1 2", "id 105 1",
                                                 "dest 1 1", "src 2", "dest 0 1"}));
    signals.clear();
    // With a single routed source, the second knob has no entry behind it.
    editor.onSmartComponentMouseEnter(editor.GetAmountKnobs()[1], widgettest::EventOn(*knob));
    EXPECT_EQ(signals, std::vector<std::string>{}) << "a knob that shows no entry reports nothing";

    // Indexes past the lists change nothing.
    (*editor.GetSlotAs<void(const std::string&, int)>("SetSrcColor"))("0xFF123456", 3);
    (*editor.GetSlotAs<void(const std::string&, int)>("SetSrcTooltip"))("Other", 3);
    (*editor.GetSlotAs<void(int, int)>("SetSrcIsBipolar"))(3, 1);
    // Index 3 is the first past the end. The lists must neither grow nor change.
    EXPECT_EQ(editor.srcColors.size(), 3u);
    EXPECT_EQ(editor.srcTooltips, (std::vector<std::string>{"Pressure", "Brightness", "Keys"}));
    EXPECT_EQ(editor.srcBipolar, (std::vector<bool>{false, false, false}));
    (*editor.GetSlotAs<void(const std::string&, int)>("SetSrcColor"))("0xFF123456", 2);
    (*editor.GetSlotAs<void(int, int)>("SetSrcIsBipolar"))(2, 1);
    // Index 2 is the last valid one, so here the same slots take effect.
    EXPECT_EQ(editor.srcColors[2], juce::Colour(0xFF123456u));
    EXPECT_TRUE(editor.IsBipolar(2));
}

// A sidechain selector without an amount shows no sidechain knob, and once
// the pair's own amount is back at 0.5 leaving the editor clears it.
TEST(SourceEditorWithMatrix, ASidechainWithoutAnAmountIsNotShownAndIsCleanedUp)
{
    // Each of the six pairs has a sidechain selector from id 300 and a sidechain amount from id
    // 310. Four items stand for no source and the three sources.
    SourceEditorBuild built(SourceEditorXml("", R"(<multiple_params param="300" title="first-sidechain"/>)"
                                                R"(<multiple_params param="310" title="first-sidechain-amount"/>)"),
                            {{300, 4}, {301, 4}, {302, 4}, {303, 4}, {304, 4}, {305, 4}});
    ASSERT_EQ(built.error, "");
    auto& params = built.generator.model.params;
    // The constructor left the selectors at 0.5, so they are first set to item 0, no sidechain
    // source.
    for (int32_t id = 300; id < 306; ++id)
        params[id].value = 0.0f;
    params[SourceEditorPair(100, 0, 0)].value = 0.7f;
    params[SourceEditorPair(100, 1, 0)].value = 0.7f;
    params[SourceEditorPair(300, 0, 0)].value = 1.0f; // source 2 over pair (0, 0), its amount at 0.5
    params[SourceEditorPair(300, 1, 0)].value = 1.0f / 3.0f; // source 0 over pair (1, 0) at 0.9
    params[SourceEditorPair(310, 1, 0)].value = 0.9f;
    built.RefreshFor(0);
    const auto& entries = built.editor->GetEditorEntries();
    ASSERT_EQ(entries.size(), 2u);
    // The selector names source 2, but its amount, id 310, is still 0.5, so no sidechain is shown.
    EXPECT_FALSE(entries[0].hasSidechain);
    ASSERT_TRUE(entries[1].hasSidechain);
    EXPECT_EQ(entries[1].sidechain.source, 0);
    // Pair (1, 0) is one past the first sidechain amount: 310 + 1 = 311.
    EXPECT_EQ(entries[1].sidechain.amountParam, 311);
    EXPECT_EQ(entries[1].sidechainColour, juce::Colour(0xFFFF0000u));

    params[SourceEditorPair(100, 1, 0)].value = 0.5f; // the pair's amount turned back
    built.editor->CleanupSidechains();
    // The sidechain amount is still 0.9; the pair's own amount at 0.5 is enough to reset the
    // selector.
    EXPECT_EQ(params[SourceEditorPair(300, 1, 0)].value, 0.0f);
    // Here the pair's own amount is still 0.7, and it is the sidechain amount of 0.5 that makes
    // the selector useless.
    built.editor->CleanupSidechain(0, 0);
    EXPECT_EQ(params[SourceEditorPair(300, 0, 0)].value, 0.0f) << "a selector without an amount is cleared";
}

// Each sidechain knob's drop zone, and the zone's tinted circle, are in the
// component tree: a drag over the zone's place finds the zone as its target.
TEST(SourceEditorWithMatrix, TheSidechainDropZonesJoinTheTreeAsDropTargets)
{
    // One sidechain knob for each amount knob; the editor makes a drop zone for each of them.
    std::string knobs;
    for (int j = 1; j <= 3; ++j)
        knobs += R"(<softknob title="SE Sidechain )" + std::to_string(j) + R"(" param="310"/>)";
    SourceEditorBuild built(SourceEditorXml("", knobs));
    ASSERT_EQ(built.error, "");
    ASSERT_EQ(built.editor->GetDropZones().size(), 3u);
    SourceEditorWithMatrix& editor = *built.editor;
    // No refresh runs in this test, so the editor gets its size and visibility by hand. A hidden
    // or empty component would never be hit.
    editor.setBounds(0, 0, 200, 100);
    editor.setVisible(true);
    for (SidechainDropZone* zone : editor.GetDropZones()) {
        SCOPED_TRACE(zone->getName());
        ASSERT_EQ(zone->getParentComponent(), &editor);
        EXPECT_EQ(zone->GetZone().getParentComponent(), zone);
        EXPECT_TRUE(zone->GetZone().isVisible());
        zone->setBounds(10, 10, 40, 60);
        zone->setVisible(true);
        // Raises the zone above its siblings without taking the focus, since the hit test returns
        // the topmost component.
        zone->toFront(false);
        juce::Component* hit = editor.getComponentAt(zone->getBounds().getCentre());
        // The hit may be the circle inside the zone, so the search climbs to the nearest drop
        // target, as JUCE does during a drag.
        while (hit != nullptr && dynamic_cast<juce::DragAndDropTarget*>(hit) == nullptr)
            hit = hit->getParentComponent();
        EXPECT_EQ(hit, static_cast<juce::Component*>(zone));
        // The zones take turns at the same place, so each is hidden before the next one is tested.
        zone->setVisible(false);
    }
}

TEST(SourceEditorWithSlots, AssignsTheFirstFreeSlotAndRemovesIt)
{
    // Two destinations of two slots: destination k's first amount at 100 + 10k,
    // its first source at 200 + 10k; slot j adds j.
    const std::string xml =
        R"(<source-editor-with-slots title="SE" nb-src="3" nb-dest="2" src-limit="2" knob-size="40")"
        R"( src-colors="0xFFFF0000,0xFF00FF00,0xFF0000FF" x="0" y="0" w="10" h="10">)"
        R"(<multiple_params param="100" title="dest0-amount-first"/><multiple_params param="200" title="dest0-src-first"/>)"
        R"(<multiple_params param="110" title="dest1-amount-first"/><multiple_params param="210" title="dest1-src-first"/>)"
        + SourceEditorKnobs(2) + "</source-editor-with-slots>";
    // Declared before tree, which keeps a pointer to it and must be destroyed first.
    modulationtest::RebindingGenerator generator;
    widgettest::Tree tree(xml);
    tree.builder.shared.parameterControllerGenerator = &generator;
    auto& params = generator.model.params;
    for (int32_t id = 0; id < 400; ++id)
        params[id].value = 0.5f;
    // The source selectors need their four items before the build. Value 0 is item 0, no source.
    for (int32_t id : {200, 201, 210, 211}) {
        params[id].items = 4;
        params[id].value = 0.0f;
    }
    ASSERT_EQ(tree.Build(), "");
    auto& editor = tree.As<SourceEditorWithSlots>("SE");

    params[210].value = 1.0f / 3.0f; // slot 0 of destination 1: source 0, amount 0.5 (free)
    SourceEditorOwner owner;
    owner.index = 1;
    editor.SetOwner(&owner);
    editor.Refresh();
    EXPECT_TRUE(editor.GetEditorEntries().empty()) << "a slot at amount 0.5 is free and not shown";

    // Slot 0 still names source 0, but its amount of 0.5 makes it free, so it is taken over. The
    // returned value is the id of the slot's amount.
    EXPECT_EQ(editor.AssignSource(2, 1), std::optional<int32_t>(110));
    EXPECT_EQ(params[210].value, 1.0f) << "source 2 of 3: item 3";
    // The new amount has to differ from 0.5, or the slot would still count as free and the next
    // call would take it again.
    EXPECT_EQ(params[110].value, 0.625f);
    // Slot 0 is now in use, so slot 1 is taken, and a third source finds no room.
    EXPECT_EQ(editor.AssignSource(1, 1), std::optional<int32_t>(111));
    EXPECT_EQ(editor.AssignSource(0, 1), std::nullopt) << "both slots used";
    editor.Refresh();
    ASSERT_EQ(editor.GetEditorEntries().size(), 2u);
    // Entries follow the order of the slots, not that of the source indexes.
    EXPECT_EQ(editor.GetEditorEntries()[0].source, 2);
    EXPECT_EQ(editor.GetEditorEntries()[1].source, 1);

    // The slot is found from its amount id. Both the amount and its source selector, id 211,
    // return to their free values.
    editor.RemoveAmount(111);
    EXPECT_EQ(params[111].value, 0.5f);
    EXPECT_EQ(params[211].value, 0.0f);
}

TEST(SourceEditorBase, DeclarationErrors)
{
    struct Row
    {
        const char* xml;
        const char* error;
    };
    // The first row leaves out the first-amount parameter; the second gives one colour for two
    // sources.
    const Row rows[] = {
        {R"(<source-editor-with-matrix title="SE" nb-src="2" nb-dest="2" src-colors="0xFFFF0000,0xFF00FF00">)"
         R"(<multiple_params param="200" title="first-activated"/></source-editor-with-matrix>)",
         "Missing required parameter"},
        {R"(<source-editor-with-matrix title="SE" nb-src="2" nb-dest="2" src-colors="0xFFFF0000">)"
         R"(<multiple_params param="100" title="first-amount"/></source-editor-with-matrix>)",
         "[SourceEditorBase] must define a color for each source through the attribute src-colors"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.xml);
        modulationtest::RebindingGenerator generator;
        widgettest::Tree tree(row.xml);
        tree.builder.shared.parameterControllerGenerator = &generator;
        const std::string error = tree.Build();
        // Looks for the text inside the error, since the build may put more around it.
        EXPECT_NE(error.find(row.error), std::string::npos) << error;
    }
}

} // namespace Vellmar::DuveZezorizIdo
