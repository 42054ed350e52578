/*
 * Builds small widget trees from XML over fake parameters and checks the popup that lists a
 * source's destinations. The XML helpers produce the editor's markup, and the build fixture feeds
 * it to the tree builder, keeping either the error text or the built editor. A test then writes
 * normalised values into the fake model, sets an owner and refreshes the editor, which reads the
 * model again and rebinds its rows. Results are read back as parameter ids, bounds, visibility,
 * display state or recorded signals. Amounts start at the neutral 0.5, so a pair counts as routed
 * once a test moves it away from there.
 */
#include "duvezezorizido/src/widgets/modulation/DestinationEditor.h"

#include "duvezezorizido/src/DeclarativeUI/UIBuilderTestSupport_test.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/modulation/ModulationDragDestComponent.h"
#include "duvezezorizido/src/widgets/modulation/ModulationDragSource.h"
#include "duvezezorizido/src/widgets/modulation/SourceEditor.h"
#include "duvezezorizido/src/widgets/modulation/ModulationTestSupport_test.h"
#include "duvezezorizido/src/widgets/sliders/views/SoftBar.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Pair (s, d) of 2 sources and 3 destinations: amount 100 + 2d + s,
// activation 200 + 2d + s; source activations 300 + s.
constexpr int32_t kDestEditorAmounts = 100;

// The titles must begin with "DE Dest <k> ", because the editor titled "DE" finds its rows and
// their parts by name. Parameters 0 and 1 are just initial bindings; a refresh rebinds the slider
// and the button to the pair the row shows. Passing false for withText leaves out the label, which
// makes the row invalid.
std::string DestEditorRow(int k, bool withText = true)
{
    const std::string prefix = "DE Dest " + std::to_string(k) + " ";
    return R"(<smartcomponent title=")" + prefix + R"(Container">)"
           + (withText ? R"(<label title=")" + prefix + R"(Text"/>)" : std::string())
           + R"(<softbar title=")" + prefix + R"(Amount" param="0"/><buttoncontrolled title=")" + prefix
           + R"(OffOn" param="1"/></smartcomponent>)";
}

// The attributes are spliced into the opening tag and the rows among the children, so a caller can
// also pass extra multiple_params nodes through the rows argument. Only the first id of each
// parameter block is declared; the others follow from the pair, for example amount 100 + 2 * 2 + 1
// = 105 for source 1 and destination 2. The group ranges deliberately run past the three
// destinations.
std::string DestEditorXml(const std::string& attributes, const std::string& rows)
{
    return R"(<destination-editor-with-matrix title="DE" nb-src="2" nb-dest="3" x="0" y="0" w="100" h="60" )"
           + attributes
           + R"(><multiple_params param="100" title="first-amount"/>)"
             R"(<multiple_params param="200" title="first-activated"/>)"
             R"(<multiple_params param="300" title="first-source-activated"/>)"
             R"(<content><dest-group id="7" name="Filter" dests="0, NS - 1"/>)"
             R"(<dest-group name="Drive" dest-from="2" dest-to="5" dest-from2="3" dest-to2="3" dest-from3="9")"
             R"( dest-to3="9" parent="263"/></content>)"
             R"(<content><dest-group name="First"/></content>)"
           + rows + R"(<buttoncontrolled title="DE OffOn" param="2"/></destination-editor-with-matrix>)";
}

// Fake parameters whose controllers follow a rebinding, as the editor's do.
struct DestEditorParameters : widgettest::FakeGenerator
{
    // Moves the view from its old id to the new one in the model's id-to-view multimap, so that
    // the model and the controller agree on the binding. The controller must be a FakeController,
    // since the static_cast doesn't check it.
    void RebindParameterController(DeclarativeUI::IParameterController* controller, int32_t id,
                                   IViewControlled*) override
    {
        auto* fake = static_cast<widgettest::FakeController*>(controller);
        // Several views may share one id, so the entry to remove is found by its view pointer;
        // erasing by id would unregister the others too.
        const auto [first, last] = model.views.equal_range(fake->id);
        for (auto it = first; it != last; ++it)
            if (it->second == fake->view) {
                model.views.erase(it);
                // The erased iterator can't be advanced, so the loop has to end here.
                break;
            }
        fake->id = id;
        // Indexing creates a default parameter when the model has none under the new id.
        model.params[id];
        if (fake->view)
            model.views.emplace(id, fake->view);
    }
};

// An owner whose index and area a test sets directly, with no real source widget behind it. It
// reports itself as hovered at all times, and its area is taken in the coordinates of the editor's
// parent.
struct DestEditorOwner : IModulationEditor::OwnerComp
{
    bool IsHovered() override { return true; }
    uint32_t GetIndex() override { return index; }
    juce::Rectangle<int> GetArea() override { return area; }
    juce::Component& GetComponent() override { return component; }
    uint32_t index = 0;
    juce::Rectangle<int> area;
    juce::Component component;
};

// Holds everything one test needs alive: parameters, tree, editor and owner. After a failed build
// the error text is set and the editor pointer stays null, so tests check the error before they
// touch the editor.
struct DestEditorBuild
{
    // Selectors have three items; destination names parameters 3 and 4 have
    // three and four.
    explicit DestEditorBuild(const std::string& xml, const std::vector<int32_t>& selectors = {}) : tree(xml)
    {
        // JUCE components and timers need the message manager, so it is created before the tree is
        // built.
        juce::MessageManager::getInstance();
        // The generator and the constant have to be in place before Build, which uses them while
        // it reads the XML. With NS = 2 the list "0, NS - 1" gives destinations 0 and 1.
        tree.builder.shared.parameterControllerGenerator = &generator;
        tree.builder.shared.numericConstants["NS"] = 2.0;
        // 0.5 is the neutral amount, so nothing is routed at the start. The ids up to 399 cover
        // amounts 100 to 105, activations 200 to 205 and source activations 300 and 301.
        for (int32_t id = 0; id < 400; ++id)
            generator.model.params[id].value = 0.5f;
        for (int32_t id : {1, 2})
            generator.model.params[id].items = 2;
        // Three items stand for no source, source 0 and source 1, so the normalised values 0, 0.5
        // and 1 select them in that order.
        for (int32_t id : selectors)
            generator.model.params[id].items = 3;
        generator.model.params[3].items = 3;
        generator.model.params[4].items = 4;
        error = tree.Build();
        // The cast gives null for an editor of the slot kind; the slot test fetches its editor
        // from the tree by type instead.
        if (error.empty())
            editor = dynamic_cast<DestinationEditorWithMatrix*>(&tree.Widget("DE"));
    }
    // Source 1 and destination 2 give 100 + 4 + 1 = 105. The value is written straight into the
    // model, so the editor shows it at its next refresh.
    void SetPair(int s, int d, float value) { generator.model.params[kDestEditorAmounts + 2 * d + s].value = value; }
    // Shows the rows for a source at once. The show timer is stopped after SetOwner so that the
    // direct Refresh is the one that counts and no delayed show comes in later. It needs a
    // successfully built matrix editor.
    void RefreshFor(uint32_t source, juce::Rectangle<int> area)
    {
        owner.index = source;
        owner.area = area;
        editor->SetOwner(&owner);
        editor->stopTimer(IModulationEditor::kShowTimer);
        editor->Refresh();
    }
    // The ids come in row order, so comparing the vectors checks the order of the rows as well as
    // their content.
    std::vector<int32_t> AmountIds() const
    {
        std::vector<int32_t> ids;
        for (const auto& assignment : editor->GetShownAssignments())
            ids.push_back(assignment.amountParamId);
        return ids;
    }
    // Reads the first entry, so the view must have at least one.
    int32_t BoundId(IViewControlled* view) const { return view->GetEntries().front().paramId; }

    // Declared before the tree, which keeps a pointer to it through the builder; members are
    // destroyed in reverse order, so the generator outlives the tree.
    DestEditorParameters generator;
    guitest::Tree tree;
    std::string error;
    DestinationEditorWithMatrix* editor = nullptr;
    DestEditorOwner owner;
};

} // namespace

// Group membership comes from the XML alone and isn't cut to the number of destinations: 3, 4 and
// 5 have groups although the editor has destinations 0 to 2.
TEST(DestinationEditor, ReadsGroupsAndRowsUpToTheFirstMissingContainer)
{
    DestEditorBuild built(DestEditorXml(R"(dest-names="Cutoff,Reso,Drive")",
                                        DestEditorRow(1) + DestEditorRow(2) + DestEditorRow(4)));
    ASSERT_EQ(built.error, "");
    DestinationEditorWithMatrix& editor = *built.editor;
    ASSERT_EQ(editor.GetRows().size(), 2u) << "row 4 follows a missing row 3";
    EXPECT_NE(editor.GetRows()[1].offOn, nullptr);
    EXPECT_EQ(editor.GetRows()[1].sidechainSource, nullptr);

    // Group 8 follows the one with id 7; each content node counts from 0.
    const std::map<uint8_t, std::string> names = {{0, "First"}, {7, "Filter"}, {8, "Drive"}};
    EXPECT_EQ(editor.GetGroupNames(), names);
    EXPECT_EQ(editor.GetGroupsOf(0), (std::set<uint8_t>{7}));
    EXPECT_EQ(editor.GetGroupsOf(1), (std::set<uint8_t>{7}));
    // 2..5 and the parent 263 mod 256; "3".."3" ends the ranges before 9.
    for (int d : {2, 3, 4, 5})
        EXPECT_EQ(editor.GetGroupsOf(d), (std::set<uint8_t>{7, 8})) << d;
    // The range "2" to "5" includes its end, so 6 is the first destination past it.
    EXPECT_TRUE(editor.GetGroupsOf(6).empty());
    EXPECT_TRUE(editor.GetGroupsOf(9).empty());
}

// Two stages refuse a bad editor. The constructor refuses a name list that is too short, such as
// two names for three destinations. Four names, or no attribute, get past it and fail once the
// children are loaded. In the last case the attribute has the right three names, but the bound
// parameter 4 has four items and its count decides.
TEST(DestinationEditor, RejectsMissingRowPartsAndWrongNameCounts)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {DestEditorXml(R"(dest-names="Cutoff,Reso")", DestEditorRow(1)),
         "[DestinationEditorBase] dest-names: Must declare 3 destination names. Only 2 destination names are "
         "declared"},
        {DestEditorXml(R"(dest-names="Cutoff,Reso,Drive")", DestEditorRow(1, false)),
         "[DestinationEditorBase] must define a Text component and an Amount Slider"},
        {DestEditorXml("", DestEditorRow(1)),
         "[DestinationEditorBase] wrong number of destination names defined 0 (param) vs 3 (gui attribute)"},
        {DestEditorXml(R"(dest-names="a,b,c,d")", DestEditorRow(1)),
         "[DestinationEditorBase] wrong number of destination names defined 4 (param) vs 3 (gui attribute)"},
        {DestEditorXml(R"(dest-names="a,b,c")",
                       R"(<multiple_params param="4" title="dest-names"/>)" + DestEditorRow(1)),
         "[DestinationEditorBase] wrong number of destination names defined 4 (param) vs 3 (gui attribute)"},
    };
    for (const auto& [xml, message] : cases) {
        SCOPED_TRACE(message);
        DestEditorBuild built(xml);
        // Searches for the message inside the error, so text that the builder may put around it
        // doesn't matter.
        EXPECT_NE(built.error.find(message), std::string::npos) << built.error;
        // The constructor's refusal names it, the others the children's reading.
        EXPECT_EQ(testsupport::SourceNameOf(built.tree.thrownSource),
                  message.find("Must declare") != std::string::npos
                      ? "Vellmar::DuveZezorizIdo::DestinationEditorBase::DestinationEditorBase"
                      : "Vellmar::DuveZezorizIdo::DestinationEditorBase::UpdateAfterChildrenLoading");
    }
}

// Walks one editor through several refreshes, each starting from the state the previous one left.
// The order of the blocks matters, because the pair values and the hidden destinations carry over.
TEST(DestinationEditor, ShowsTheSourcesRoutedPairsInRowsBelowTheSource)
{
    DestEditorBuild built(
        DestEditorXml(R"(dest-names="Cutoff,Reso,Drive" offset-x-from-source="10" allow-hiding-dests="1")",
                      DestEditorRow(1) + DestEditorRow(2)));
    ASSERT_EQ(built.error, "");
    DestinationEditorWithMatrix& editor = *built.editor;
    const auto& rows = editor.GetRows();
    // These three pairs have the amount ids 101, 105 and 102. The last belongs to source 0 and
    // must not appear among the rows of source 1.
    built.SetPair(1, 0, 0.8f);
    built.SetPair(1, 2, 0.3f);
    built.SetPair(0, 1, 0.6f);

    // Near the parent's right edge: pushed left to fit its 400 pixels.
    built.RefreshFor(1, {350, 20, 30, 40});
    EXPECT_EQ(built.AmountIds(), (std::vector<int32_t>{101, 105}));
    EXPECT_TRUE(editor.isVisible());
    // The top is the lower edge of the source area, 20 + 40 = 60. With a width of 100 in a parent
    // of 400, the largest x that fits is 300.
    EXPECT_EQ(editor.getBounds(), juce::Rectangle<int>(300, 60, 100, 60));
    EXPECT_EQ(built.BoundId(rows[0].amount), 101);
    // Rows are filled without gaps: destination 1 isn't routed, so the second row takes
    // destination 2, with amount 105 and activation 205. A row's index is therefore not its
    // destination.
    EXPECT_EQ(built.BoundId(rows[1].amount), 105);
    EXPECT_EQ(built.BoundId(rows[1].offOn), 205);
    EXPECT_EQ(editor.GetShownAssignments()[1].name, "Drive");
    // The editor's own button follows the source, not a row: 300 + 1 for source 1.
    EXPECT_EQ(built.BoundId(dynamic_cast<IViewControlled*>(&built.tree.Widget("DE OffOn"))), 301);
    EXPECT_TRUE(rows[1].container->isVisible());

    // One destination: the second row hides; x left of the parent is 0.
    built.RefreshFor(0, {-40, 0, 30, 10});
    EXPECT_EQ(built.AmountIds(), (std::vector<int32_t>{102}));
    EXPECT_FALSE(rows[1].container->isVisible());
    EXPECT_EQ(editor.getBounds().getTopLeft(), juce::Point<int>(0, 10));

    // More destinations than rows: the first rows' worth.
    built.SetPair(0, 0, 0.0f);
    // Both ends of the range differ from 0.5 and count as routed. Source 0 now has the pairs 100,
    // 102 and 104, and with two rows the last one is dropped.
    built.SetPair(0, 2, 1.0f);
    built.RefreshFor(0, {0, 0, 10, 10});
    EXPECT_EQ(built.AmountIds(), (std::vector<int32_t>{100, 102}));

    // A hidden destination leaves the rows at the next refresh.
    auto hide = editor.GetSlotAs<void(int, int)>("HideDest");
    // The slot takes a destination and a flag whose low bits decide: 0x101 hides, while 0x100
    // shows again although it isn't zero. Destination 7 is past the three that exist, and its call
    // leaves the rows as they are.
    ASSERT_TRUE(hide.has_value());
    (*hide)(0, 0x101);
    (*hide)(7, 1);
    built.RefreshFor(1, {0, 0, 10, 10});
    EXPECT_EQ(built.AmountIds(), (std::vector<int32_t>{105}));
    (*hide)(0, 0x100);
    built.RefreshFor(1, {0, 0, 10, 10});
    EXPECT_EQ(built.AmountIds(), (std::vector<int32_t>{101, 105}));

    // Nothing routed: the editor hides.
    for (int d = 0; d < 3; ++d)
        built.SetPair(1, d, 0.5f);
    // All three amounts of source 1 are neutral again, so there is no row to show.
    built.RefreshFor(1, {0, 0, 10, 10});
    EXPECT_FALSE(editor.isVisible());
}

// Runs the path from a hovered source widget to the open popup with the real timers, where the
// other tests call Refresh directly.
TEST(DestinationEditor, HoveringADragSourceThatNamesItOpensItForThatSource)
{
    DestEditorBuild built(
        DestEditorXml(R"(dest-names="Cutoff,Reso,Drive")", DestEditorRow(1) + DestEditorRow(2))
        + R"(<modulation_drag_source title="Src" source-index="1" destination-editor-name="DE")"
          R"( x="200" y="100" w="30" h="20"/>)"
          R"(<modulation_drag_source title="Alone" source-index="0" destination-editor-name="Nobody")"
          R"( x="250" y="100" w="30" h="20"/>)");
    ASSERT_EQ(built.error, "");
    DestinationEditorWithMatrix& editor = *built.editor;
    auto& source = dynamic_cast<ModulationDragSource&>(built.tree.Widget("Src"));
    auto& alone = dynamic_cast<ModulationDragSource&>(built.tree.Widget("Alone"));
    EXPECT_EQ(source.GetDestinationEditor(), &editor);
    EXPECT_EQ(alone.GetDestinationEditor(), nullptr) << "a missing editor is ignored";
    built.SetPair(1, 2, 0.8f);

    // No mouse moves in a test, so the enter events are sent by hand, both to the widget and to
    // its group listener.
    source.mouseEnter(widgettest::EventOn(source));
    source.GetGroupListener().mouseEnter(widgettest::EventOn(source));
    EXPECT_EQ(editor.GetOwner(), &source);
    EXPECT_EQ(editor.GetOwnerIndex(), 1u);
    EXPECT_EQ(editor.GetOwnerArea(), juce::Rectangle<int>(200, 100, 30, 20)) << "in the editor's parent";
    EXPECT_TRUE(editor.isTimerRunning(IModulationEditor::kShowTimer));
    // The show comes from a timer, so messages must be pumped before the editor can appear.
    EXPECT_TRUE(modulationtest::PumpUntil([&] { return editor.isVisible(); }));
    EXPECT_EQ(built.AmountIds(), (std::vector<int32_t>{105}));

    source.mouseExit(widgettest::EventOn(source));
    source.GetGroupListener().mouseExit(widgettest::EventOn(source));
    // Leaving cancels a pending show and starts the delayed hide, so the popup doesn't vanish at
    // once.
    EXPECT_FALSE(editor.isTimerRunning(IModulationEditor::kShowTimer));
    EXPECT_TRUE(editor.isTimerRunning(IModulationEditor::kHideTimer));
    EXPECT_TRUE(modulationtest::PumpUntil([&] { return !editor.isVisible(); }));
    // This source found no editor under the name it gives, so entering it leaves the earlier owner
    // in place.
    alone.mouseEnter(widgettest::EventOn(alone));
    EXPECT_EQ(editor.GetOwner(), &source);
}

// Follows a preview from a row to another widget: the editor asks the source editor "SE", which
// shows the amount on the knob inside the drag destination with index 2. No widget stands for
// destination 0, so previewing it changes nothing the test can see.
TEST(DestinationEditor, PreviewsTheShownAmountsOnTheDestinationsOwnSliders)
{
    DestEditorBuild built(
        DestEditorXml(R"(dest-names="Cutoff,Reso,Drive" source-editor-name="SE")", DestEditorRow(1) + DestEditorRow(2))
        + R"(<source-editor-with-matrix title="SE" nb-src="2" nb-dest="3" src-colors="0xFFFF0000,0xFF00FF00")"
          R"( x="0" y="0" w="10" h="10"><multiple_params param="100" title="first-amount"/>)"
          R"(<softknob title="SE Amount 1" param="100"/></source-editor-with-matrix>)"
          R"(<modulation_drag_dest title="D" source-editor-name="SE" dest-index="2" x="150" y="100" w="60" h="60">)"
          R"(<softknob title="K" param="10" type="modulation" x="10" y="10" w="40" h="40">)"
          R"(<multiple_params param="11" title="mod-amount"/></softknob></modulation_drag_dest>)");
    ASSERT_EQ(built.error, "");
    DestinationEditorWithMatrix& editor = *built.editor;
    ASSERT_EQ(editor.GetSourceEditor(), &built.tree.Widget("SE"));
    auto& knob = dynamic_cast<ISlider&>(built.tree.Widget("K"));
    WithModulationDisplay* display = modulationtest::ModulationDisplayOf(knob);
    ASSERT_NE(display, nullptr);
    // Looks up the id at each call, because a preview rebinds the knob's amount entry: it is
    // declared with parameter 11 and holds 105 while source 1 is shown. An index outside the
    // entries makes at() throw.
    const auto boundAmount = [&] {
        return knob.GetEntries().at(static_cast<size_t>(display->GetAmountParamIndex())).paramId;
    };
    built.SetPair(1, 0, 0.7f);
    built.SetPair(1, 2, 0.8f);

    // Showing source 1's rows previews each on its destination.
    built.RefreshFor(1, {0, 0, 10, 10});
    ASSERT_EQ(built.AmountIds(), (std::vector<int32_t>{101, 105}));
    EXPECT_TRUE(display->shown);
    EXPECT_EQ(boundAmount(), 105);
    // Source 1 takes the second colour in "src-colors".
    EXPECT_EQ(display->modColour, juce::Colour(0xFF00FF00u)) << "in the source's colour";

    // Leaving a row's amount ends its preview; hovering the other row clears this one.
    const auto& rows = editor.GetRows();
    editor.HighlightDestination(rows[1].amount, false);
    EXPECT_FALSE(display->shown);
    editor.HighlightDestination(rows[1].amount, true);
    EXPECT_TRUE(display->shown);
    // A new highlight replaces the one before it. Row 0 belongs to destination 0, so the knob of
    // destination 2 loses its display.
    editor.HighlightDestination(rows[0].amount, true);
    EXPECT_FALSE(display->shown);
    editor.HighlightDestination(rows[1].amount, true);
    editor.setVisible(false);
    EXPECT_FALSE(display->shown) << "hiding ends every preview";
}

// Fixes the exact order of the signals. DestIsEdited, GrouptIsEdited and AmountIsHovered carry an
// on/off value and then a destination or group; DestSwitchModId carries the amount parameter and
// then the destination.
TEST(DestinationEditor, ReportsShownHoveredAndEditedDestinationsWithTheirGroups)
{
    DestEditorBuild built(DestEditorXml(R"(dest-names="Cutoff,Reso,Drive")", DestEditorRow(1) + DestEditorRow(2)));
    ASSERT_EQ(built.error, "");
    DestinationEditorWithMatrix& editor = *built.editor;
    EXPECT_FALSE(editor.GetSlotAs<void(int, int)>("HideDest").has_value()) << "hiding not allowed";
    // The first owner hides the editor; what follows is the show alone.
    editor.SetOwner(&built.owner);
    std::vector<std::string> events;
    // Signals are looked up by these exact strings, so the spelling must match the registered
    // names.
    for (const char* name : {"AmountIsHovered", "DestIsEdited", "GrouptIsEdited", "DestSwitchModId"}) {
        const std::string label = name;
        editor.GetSignalAs<void(int, int)>(name)->connect([&events, label](int a, int b) {
            events.push_back(label + " " + std::to_string(a) + " " + std::to_string(b));
        });
    }
    built.SetPair(0, 0, 0.9f);
    built.SetPair(0, 2, 0.1f);
    built.RefreshFor(0, {0, 0, 10, 10});
    // Each shown row reports its destination, its amount id and then its groups in ascending
    // order: destination 0 with id 100 and group 7, destination 2 with id 104 and groups 7 and 8.
    // Only after both rows do the hover states go out as off.
    EXPECT_EQ(events, (std::vector<std::string>{"DestIsEdited 1 0", "DestSwitchModId 100 0", "GrouptIsEdited 1 7",
                                                 "DestIsEdited 1 2", "DestSwitchModId 104 2", "GrouptIsEdited 1 7",
                                                 "GrouptIsEdited 1 8", "AmountIsHovered 0 0",
                                                 "AmountIsHovered 0 2"}));

    events.clear();
    SmartComponent& second = *editor.GetRows()[1].amount;
    editor.HighlightDestination(&second, true);
    editor.HighlightDestination(&second, false);
    // Entering and leaving both switch all groups off first, including group 0, which has no
    // destinations, and then switch on those of the row's destination. The two halves differ only
    // in the hover value, so groups 7 and 8 stay on after leaving.
    EXPECT_EQ(events, (std::vector<std::string>{"GrouptIsEdited 0 0", "GrouptIsEdited 0 7", "GrouptIsEdited 0 8",
                                                 "AmountIsHovered 1 2", "GrouptIsEdited 1 7", "GrouptIsEdited 1 8",
                                                 "GrouptIsEdited 0 0", "GrouptIsEdited 0 7", "GrouptIsEdited 0 8",
                                                 "AmountIsHovered 0 2", "GrouptIsEdited 1 7",
                                                 "GrouptIsEdited 1 8"}));

    events.clear();
    editor.setVisible(false);
    // Hiding clears DestIsEdited for all three destinations, also for 1, which had no row, while
    // AmountIsHovered goes out just for the two that were shown.
    EXPECT_EQ(events, (std::vector<std::string>{"DestIsEdited 0 0", "DestIsEdited 0 1", "DestIsEdited 0 2",
                                                 "GrouptIsEdited 0 0", "GrouptIsEdited 0 7", "GrouptIsEdited 0 8",
                                                 "AmountIsHovered 0 0", "AmountIsHovered 0 2"}));
}

TEST(DestinationEditor, RenamesADestinationOnlyWithinTheNames)
{
    testsupport::LogCapture log("gui error\n");
    DestEditorBuild built(DestEditorXml(R"(dest-names="Cutoff,Reso,Drive")", DestEditorRow(1)));
    ASSERT_EQ(built.error, "");
    // Indices 0 to 2 are valid here, so the calls with 3 and -1 are refused and change no name.
    auto rename = built.editor->GetSlotAs<void(const std::string&, int)>("SetDestName");
    ASSERT_TRUE(rename.has_value());
    (*rename)("Pitch", 1);
    (*rename)("Lost", 3);
    (*rename)("Lost", -1);
    built.SetPair(1, 1, 0.7f);
    built.RefreshFor(1, {0, 0, 10, 10});
    ASSERT_EQ(built.editor->GetShownAssignments().size(), 1u);
    EXPECT_EQ(built.editor->GetShownAssignments()[0].name, "Pitch");
    // The messages can be checked only while error logging is active for this channel; the
    // renaming itself is checked either way.
    if (testsupport::LogCapture::Active("gui", 4)) {
        EXPECT_EQ(log.Matching(4, "[DestinationEditorBase] Slot SetDestNameused with an invalid index 3").size(), 1u);
        EXPECT_EQ(log.Matching(4, "[DestinationEditorBase] Slot SetDestNameused with an invalid index -1").size(),
                  1u);
    }

    // A bound names parameter names the destinations by its items.
    DestEditorBuild named(DestEditorXml(R"(dest-names="a,b,c")",
                                        R"(<multiple_params param="3" title="dest-names"/>)" + DestEditorRow(1)));
    ASSERT_EQ(named.error, "");
    // Parameter 3 has three items, matching the three destinations, so the build succeeds and its
    // item text replaces the name "c" from the attribute.
    named.SetPair(0, 2, 0.7f);
    named.RefreshFor(0, {0, 0, 10, 10});
    ASSERT_EQ(named.editor->GetShownAssignments().size(), 1u);
    EXPECT_EQ(named.editor->GetShownAssignments()[0].name, "item2");
}

// Here a source can reach one destination through several slots, so the rows stand for slots and
// not for destinations.
TEST(DestinationEditor, SlotModelShowsEverySlotTheSourceIsRoutedThrough)
{
    // 2 sources, 2 destinations, 2 slots: source activations 10, 11; slot 0
    // of destination d: amount 20 + 2d, source 30 + 2d, activation 40 + 2d;
    // slot 1 one above. Source items: 0 none, k source k - 1.
    std::string params;
    const std::vector<std::pair<int, std::string>> declared = {
        {10, "src0-activated"},        {11, "src1-activated"},        {20, "dest0-amount-first"},
        {30, "dest0-src-first"},       {40, "dest0-activated-first"}, {22, "dest1-amount-first"},
        {32, "dest1-src-first"},       {42, "dest1-activated-first"}};
    for (const auto& [id, title] : declared)
        params += R"(<multiple_params param=")" + std::to_string(id) + R"(" title=")" + title + R"("/>)";
    // Three rows for two destinations are allowed, since two slots each can give up to four
    // assignments. The selectors 30 to 33 get three items, so that 0.5 reads as source 0 and 1.0
    // as source 1.
    DestEditorBuild built(R"(<destination-editor-with-slots title="DE" nb-src="2" nb-dest="2" src-limit="2")"
                          R"( dest-names="Cutoff,Reso" x="0" y="0" w="100" h="60">)"
                          + params + DestEditorRow(1) + DestEditorRow(2) + DestEditorRow(3)
                          + R"(</destination-editor-with-slots>)",
                          {30, 31, 32, 33});
    ASSERT_EQ(built.error, "");
    auto& editor = built.tree.As<DestinationEditorWithSlots>("DE");
    // All four selectors are set below, because one left at the initial 0.5 would name source 0.
    auto& models = built.generator.model.params;
    models[20].value = 0.8f;
    models[30].value = 1.0f; // destination 0, slot 0: source 1
    models[21].value = 0.2f;
    models[31].value = 1.0f; // destination 0, slot 1: source 1
    models[22].value = 0.9f;
    models[32].value = 0.5f; // destination 1, slot 0: source 0
    models[23].value = 0.5f;
    models[33].value = 1.0f; // destination 1, slot 1: source 1 at neutral

    // The same steps as RefreshFor, written out because the fixture's editor pointer is null for
    // this kind of editor.
    built.owner.index = 1;
    editor.SetOwner(&built.owner);
    editor.stopTimer(IModulationEditor::kShowTimer);
    editor.Refresh();
    // A reference to the editor's own list, so it shows the new rows after the second refresh
    // without being fetched again.
    const auto& shown = editor.GetShownAssignments();
    // Both slots of destination 0 name source 1 with amounts off neutral. Slot 1 of destination 1
    // names it too, but its amount of 0.5 routes nothing.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].amountParamId, 20);
    EXPECT_EQ(shown[0].activationParamId, 40);
    EXPECT_EQ(shown[1].amountParamId, 21);
    EXPECT_EQ(shown[1].activationParamId, 41);
    EXPECT_EQ(shown[1].destination, 0u);
    EXPECT_EQ(shown[1].name, "Cutoff");
    EXPECT_EQ(editor.GetSourceActivationParam(1), 11);
    EXPECT_FALSE(editor.GetRows()[2].container->isVisible());

    built.owner.index = 0;
    editor.SetOwner(&built.owner);
    editor.stopTimer(IModulationEditor::kShowTimer);
    editor.Refresh();
    ASSERT_EQ(shown.size(), 1u);
    // Amount 22 is slot 0 of destination 1, the one slot whose selector stands at 0.5 and so names
    // source 0.
    EXPECT_EQ(shown[0].amountParamId, 22);
    EXPECT_EQ(shown[0].name, "Reso");
}

// The row has all the sidechain views, but the matrix assignment brings no sidechain parameters.
// The views are then bound to -1, and the amount and its border must hide although the row itself
// is shown.
TEST(DestinationEditor, SidechainViewsHideWhileNoSidechainSourceIsBound)
{
    const std::string prefix = "DE Dest 1 ";
    DestEditorBuild built(DestEditorXml(
        R"(dest-names="Cutoff,Reso,Drive")",
        R"(<smartcomponent title=")" + prefix + R"(Container"><label title=")" + prefix + R"(Text"/>)"
            + R"(<softbar title=")" + prefix + R"(Amount" param="0"/>)"
            + R"(<buttoncontrolled title=")" + prefix + R"(Sidechain Source" param="1"/>)"
            + R"(<softbar title=")" + prefix + R"(Sidechain Amount" param="5"/>)"
            + R"(<smartcomponent title=")" + prefix + R"(Sidechain Amount Border"/></smartcomponent>)"));
    ASSERT_EQ(built.error, "");
    const auto& row = built.editor->GetRows().at(0);
    ASSERT_NE(row.sidechainSource, nullptr);
    ASSERT_NE(row.sidechainAmount, nullptr);
    ASSERT_NE(row.sidechainBorder, nullptr);
    built.SetPair(0, 0, 0.7f);
    built.RefreshFor(0, {0, 0, 10, 10});
    EXPECT_EQ(built.BoundId(row.sidechainSource), -1);
    EXPECT_EQ(built.BoundId(row.sidechainAmount), -1);
    EXPECT_FALSE(row.sidechainAmount->isVisible());
    EXPECT_FALSE(row.sidechainBorder->isVisible());

    // A source view with an empty list: the row stays hidden.
    row.sidechainSource->GetEntries().clear();
    // The row keeps the source as a controlled view, while the listener callback takes a
    // component, so the same object is cast across.
    auto* source = dynamic_cast<SmartComponent*>(row.sidechainSource);
    ASSERT_NE(source, nullptr);
    // The double click makes the editor check the sidechain source again, this time with no entry
    // to read an id from. BoundId can't be used on this view any more, as it reads the first
    // entry.
    built.editor->onSmartComponentDoubleClicked(source, widgettest::EventOn(*source));
    EXPECT_FALSE(row.sidechainAmount->isVisible());
    EXPECT_FALSE(row.sidechainBorder->isVisible());
}

} // namespace Vellmar::DuveZezorizIdo
