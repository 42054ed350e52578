/*
 * Builds a real CableManager from XML and drives it with mouse events, parameter changes and
 * visibility changes, then checks what it writes, draws and lists. Bay joins the document text to
 * a fake generator whose model holds the parameter values and journals each write as begin, value
 * and end. Values spread evenly over the items: with three items, indexes 0, 1 and 2 are written
 * as 0, 0.5 and 1. Model values set before Build give the starting connections. Events are sent to
 * the jacks in their local pixels, while drop points are given in the manager's.
 */
#include "duvezezorizido/src/widgets/cables/CableManager.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/UndoSystemFakes_test.h"
#include "duvezezorizido/src/widgets/BoundWidgetFakes_test.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/cables/CableInput.h"
#include "duvezezorizido/src/widgets/cables/CableOutput.h"

#include "duvezezorizido/src/Preset/IUndoSystem.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Vellmar::DuveZezorizIdo {
namespace {

using widgettest::DragEventAt;
using widgettest::EventAt;

// The edit history's grouping calls, in order.
struct FakeUndo : undofakes::NullUndoSystem
{
    // The flags are recorded as digits, so "begin '' 1" stands for an empty name with reverse
    // order on.
    void BeginTransaction(const std::string& name, bool reverseOrder) override
    {
        calls.push_back("begin '" + name + "' " + (reverseOrder ? "1" : "0"));
        open = true;
    }
    void EndTransaction(bool keepMergeable) override
    {
        calls.push_back(std::string("end ") + (keepMergeable ? "1" : "0"));
        open = false;
    }
    // The manager asks this before it opens a group, so presetting open to true plays the part of
    // a transaction started elsewhere.
    bool IsTransactionOpen() const override { return open; }

    bool open = false;
    std::vector<std::string> calls;
};

struct FakePresets : IPresetManager
{
    IUndoSystem* GetUndoSystem() const override { return undo; }
    // Not owned; the test that sets it keeps the fake alive.
    IUndoSystem* undo = nullptr;
};

struct Generator : widgettest::FakeGenerator
{
    IPresetManager* GetPresetManager() const override { return presets; }
    // Null by default, so the tests that leave it alone run without any undo grouping.
    IPresetManager* presets = nullptr;
};

// A separate base because bases are constructed in the order they are listed: in Bay the generator
// exists before the Tree and is destroyed after it, so widgets can still reach it while they are
// torn down.
struct GeneratorHolder
{
    Generator generator;
};

// Jack centres of the default bay, in the manager's (and the root's) pixels.
const juce::Point<int> kIn1{50, 250}, kIn2{350, 250}, kOut1{50, 50}, kOut2{350, 50};

// A 400 x 300 bay with inputs 1 and 2 on routing parameters 101 and 102
// (items "item0" .. "item<n-1>", none index 0) and outputs 1 ("item1", red)
// and 2 ("item2", blue), each jack 20 x 20. Each replacement swaps one token
// of the document text.
std::string BayXml(const std::vector<std::pair<std::string, std::string>>& replacements = {},
                   const std::string& children = "")
{
    std::string xml = R"(<cablemanager title="Bay" x="0" y="0" w="400" h="300" NB_INPUTS NB_OUTPUTS NONE ATTRS>
        PARAM1<multiple_params param="102"/>
        <cableinput title="Bay In 1" x="40" y="240" w="20" h="20" param="101" none-index="0" bypass-index="2"/>
        <cableinput title="IN2" x="340" y="240" w="20" h="20" param="SECOND_ID"/>
        <cableoutput title="Bay Out 1" x="40" y="40" w="20" h="20" out-target="item1" cable-color="FFFF0000"/>
        <cableoutput title="OUT2" x="340" y="40" w="20" h="20" out-target="TARGET2" cable-color="FF0000FF"/>
        CHILDREN
      </cablemanager>)";
    std::vector<std::pair<std::string, std::string>> tokens = {{"NB_INPUTS", R"(nb-inputs="2")"},
                                                               {"NB_OUTPUTS", R"(nb-outputs="2")"},
                                                               {"NONE", R"(none-index="0")"},
                                                               {"PARAM1", R"(<multiple_params param="101"/>)"},
                                                               {"IN2", "Bay In 2"},
                                                               {"SECOND_ID", "102"},
                                                               {"OUT2", "Bay Out 2"},
                                                               {"TARGET2", "item2"},
                                                               {"ATTRS", ""},
                                                               {"CHILDREN", children}};
    // A later pair with the same key wins, and a key that is not in the token list is ignored.
    for (const auto& [key, value] : replacements)
        for (auto& token : tokens)
            if (token.first == key)
                token.second = value;
    // Each key replaces its first occurrence, so it has to stay in the template, or replace
    // throws, and must not turn up earlier inside other text. CHILDREN comes last, so the inserted
    // child elements are not searched for the other keys.
    for (const auto& [key, value] : tokens)
        xml.replace(xml.find(key), key.size(), value);
    return xml;
}

struct Bay : GeneratorHolder, widgettest::Tree
{
    // The item count applies to both routing parameters and has to be in place before Build, which
    // refuses a parameter without an item list. Parameter 103 gets no items here; the test that
    // uses it sets them itself.
    explicit Bay(const std::string& xml = BayXml(), int items = 3) : Tree(xml)
    {
        builder.shared.parameterControllerGenerator = &generator;
        for (int32_t id : {101, 102})
            Model().params[id].items = items;
    }
    widgettest::FakeModel& Model() { return generator.model; }
    CableManager& Manager() { return As<CableManager>("Bay"); }
    SmartComponent& Jack(const std::string& name) { return Widget("Bay " + name); }
    // Presses on the jack, drags to the point (manager pixels) and releases there.
    void DragAndDrop(const std::string& jackName, juce::Point<int> to)
    {
        SmartComponent& jack = Jack(jackName);
        // The jacks are direct children of the manager, so subtracting the position is enough to
        // convert. From In 1 at (40, 240), the point (350, 250) becomes (310, 10).
        const juce::Point<float> target = (to - jack.getPosition()).toFloat();
        // The first event starts the drag and the second moves the free end to the target, so both
        // branches of the manager's drag handling run before the release.
        jack.mouseDrag(DragEventAt(jack, 10, 10, 12, 12));
        jack.mouseDrag(DragEventAt(jack, 10, 10, target.x, target.y));
        jack.mouseUp(EventAt(jack, target.x, target.y));
    }
};

// A release at (5, 5), inside the 20 x 20 jacks, with the press at the same point and the dragged
// flag off, so it reads as a plain click of the right button.
juce::MouseEvent RightClickOn(juce::Component& widget)
{
    const juce::Point<float> at{5.0f, 5.0f};
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                            juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &widget, &widget, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false);
}

// One line per entry: "header <text>", "---", "<id> <text>" with " off" when
// disabled and " ticked" when ticked; a sub-menu's entries follow its line,
// indented.
void Describe(const juce::PopupMenu& menu, std::vector<std::string>& lines, const std::string& indent = "")
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        const juce::PopupMenu::Item& item = it.getItem();
        if (item.isSectionHeader) {
            lines.push_back(indent + "header " + item.text.toStdString());
            continue;
        }
        if (item.isSeparator) {
            lines.push_back(indent + "---");
            continue;
        }
        // A sub-menu line says "sub" in place of an id, because the entries inside it are what a
        // menu result can name.
        std::string line = indent + (item.subMenu ? "sub" : std::to_string(item.itemID)) + " " + item.text.toStdString();
        if (!item.isEnabled)
            line += " off";
        if (item.isTicked)
            line += " ticked";
        lines.push_back(line);
        if (item.subMenu)
            Describe(*item.subMenu, lines, indent + "  ");
    }
}

std::vector<std::string> Lines(const juce::PopupMenu& menu)
{
    std::vector<std::string> lines;
    Describe(menu, lines);
    return lines;
}

juce::Colour PixelAt(const juce::Image& image, juce::Point<int> p) { return image.getPixelAt(p.x, p.y); }

// The point at fraction t of the way from a to b, rounded to whole pixels: halfway from input 1 to
// output 2 is (200, 150).
juce::Point<int> Between(juce::Point<int> a, juce::Point<int> b, float t)
{
    return a + ((b - a).toFloat() * t).roundToInt();
}

TEST(CableManager, ARoutingValueShowsACableBetweenItsJacks)
{
    Bay bay;
    bay.Model().params[101].value = 1.0f; // item 2: output 2
    ASSERT_EQ(bay.Build(), "");
    CableManager& manager = bay.Manager();
    juce::Image image = manager.createComponentSnapshot(manager.getLocalBounds());
    // No simulation step has run yet, so the cable still lies on the straight line between the
    // centres. More blue than red shows that it took the colour of output 2.
    for (float t : {0.2f, 0.5f, 0.8f}) {
        SCOPED_TRACE(t);
        const juce::Colour pixel = PixelAt(image, Between(kIn1, kOut2, t));
        EXPECT_GT(pixel.getAlpha(), 0);
        EXPECT_GT(pixel.getBlue(), pixel.getRed());
    }
    // Input 2 is not connected: nothing between it and either output.
    for (juce::Point<int> p : {Between(kIn2, kOut1, 0.25f), Between(kIn2, kOut2, 0.5f), Between(kIn1, kOut1, 0.5f)})
        EXPECT_EQ(PixelAt(image, p).getAlpha(), 0) << p.toString();
    EXPECT_FALSE(manager.GetCable(1)->GetStyle().isVisible());

    // The host connects input 2 to output 1: a red cable appears.
    bay.Model().Set(102, 0.5f);
    image = manager.createComponentSnapshot(manager.getLocalBounds());
    // A quarter of the way gives (275, 200). The middle, (200, 150), would not do, since the blue
    // cable of input 1 passes through it as well.
    const juce::Colour pixel = PixelAt(image, Between(kIn2, kOut1, 0.25f));
    EXPECT_GT(pixel.getAlpha(), 0);
    EXPECT_GT(pixel.getRed(), pixel.getBlue());
}

TEST(CableManager, ValuesAtOrBelowTheNoneIndexDrawNoCable)
{
    // With three items the rows stand for indexes 0, 1 and 2, the value 0.99 being close enough to
    // count as the last one. The none index of 1 rules out the index below it as well as itself.
    const struct
    {
        float value;
        bool shown;
    } rows[] = {{0.0f, false}, {0.5f, false}, {0.99f, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        Bay bay(BayXml({{"NONE", R"(none-index="1")"}}));
        bay.Model().params[101].value = row.value;
        ASSERT_EQ(bay.Build(), "");
        EXPECT_EQ(bay.Manager().GetCable(0)->GetStyle().isVisible(), row.shown);
    }
}

TEST(CableManager, DragsWriteTheRoutingParametersTheyConnect)
{
    // Clear of all four jacks, so a release here finds neither an input nor an output.
    const juce::Point<int> kEmpty{200, 150};
    // Each row gives the jack dragged, the drop point, the state expected before the release and
    // the complete journal. Rows that start on an input begin with a write of 0 because the drag
    // itself disconnects it, even for input 2, which stood at 0 already.
    const struct
    {
        const char* jack;
        juce::Point<int> drop;
        CableManager::DragState during;
        std::vector<std::string> journal;
    } rows[] = {
        // Input 1 starts on output 2, input 2 unconnected.
        {"Out 2", kIn2, CableManager::DragState::FromOutput, {"begin 102", "102=1", "end 102"}},
        {"Out 1", kIn1, CableManager::DragState::FromOutput, {"begin 101", "101=0.5", "end 101"}},
        {"Out 2", kEmpty, CableManager::DragState::FromOutput, {}},
        {"Out 2", kOut1, CableManager::DragState::FromOutput, {}},
        // Pulled out: the input is disconnected; a drop on an input connects
        // that one to the same output.
        {"In 1", kEmpty, CableManager::DragState::PulledOut, {"begin 101", "101=0", "end 101"}},
        {"In 1", kIn2, CableManager::DragState::PulledOut,
         {"begin 101", "101=0", "end 101", "begin 102", "102=1", "end 102"}},
        {"In 1", kIn1, CableManager::DragState::PulledOut,
         {"begin 101", "101=0", "end 101", "begin 101", "101=1", "end 101"}},
        // A new cable from an unconnected input connects on an output only.
        {"In 2", kOut1, CableManager::DragState::FromInput,
         {"begin 102", "102=0", "end 102", "begin 102", "102=0.5", "end 102"}},
        {"In 2", kIn1, CableManager::DragState::FromInput, {"begin 102", "102=0", "end 102"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.jack) + " to " + row.drop.toString().toStdString());
        Bay bay;
        bay.Model().params[101].value = 1.0f;
        ASSERT_EQ(bay.Build(), "");
        CableManager& manager = bay.Manager();
        std::vector<int> draggedY;
        manager.GetSignalAs<void(int)>("ComponentDraggedY")->connect([&](int y) { draggedY.push_back(y); });
        SmartComponent& jack = bay.Jack(row.jack);
        // The drop point in the jack's local pixels, since mouse events carry positions relative
        // to the component that receives them.
        const juce::Point<float> target = (row.drop - jack.getPosition()).toFloat();
        jack.mouseDrag(DragEventAt(jack, 10, 10, 12, 12));
        jack.mouseDrag(DragEventAt(jack, 10, 10, target.x, target.y));
        // Checked before the release, which puts the state back to Idle and hides the cable being
        // dragged.
        EXPECT_EQ(manager.GetDragState(), row.during);
        EXPECT_TRUE(manager.GetCurrentCable().GetStyle().isVisible());
        // The last point is the free end, which follows the pointer; the first one stays at the
        // jack the cable hangs from.
        EXPECT_EQ(manager.GetCurrentCable().GetPoints().back().x, row.drop.x);
        // One signal for each drag event, the one that starts the drag included, with the height
        // in the manager's pixels.
        ASSERT_EQ(draggedY.size(), 2u);
        EXPECT_EQ(draggedY.back(), row.drop.y);
        jack.mouseUp(EventAt(jack, target.x, target.y));
        EXPECT_EQ(bay.Model().journal, row.journal);
        EXPECT_EQ(manager.GetDragState(), CableManager::DragState::Idle);
        EXPECT_FALSE(manager.GetCurrentCable().GetStyle().isVisible());
    }
}

TEST(CableManager, ADragShowsTheBordersOfTheJacksItCanReach)
{
    Bay bay;
    bay.Model().params[101].value = 1.0f;
    ASSERT_EQ(bay.Build(), "");
    // One digit per jack in the order In 1, In 2, Out 1, Out 2, so "1100" means that just the
    // inputs are outlined.
    const auto borders = [&] {
        std::string shown;
        for (const char* jack : {"In 1", "In 2", "Out 1", "Out 2"})
            shown += bay.Jack(jack).GetBorderEnabled() ? "1" : "0";
        return shown;
    };
    EXPECT_EQ(borders(), "0000");
    // In 1 is connected, so its pulled-out end can go to an input; In 2 is not, so its new cable
    // needs an output. The rows share one bay, and In 1 is left disconnected after the first,
    // which the other two do not depend on.
    for (const auto& [jack, during] : {std::pair{"In 1", "1100"}, {"In 2", "0011"}, {"Out 1", "1100"}}) {
        SCOPED_TRACE(jack);
        SmartComponent& widget = bay.Jack(jack);
        // The point (30, 30) lies outside the 20 x 20 jack and under no other one, so the release
        // connects nothing.
        widget.mouseDrag(DragEventAt(widget, 10, 10, 30, 30));
        EXPECT_EQ(borders(), during);
        widget.mouseUp(EventAt(widget, 30, 30));
        EXPECT_EQ(borders(), "0000");
    }
}

TEST(CableManager, PullingACableGroupsItsEditsInOneUndoTransaction)
{
    for (bool alreadyGrouping : {false, true}) {
        SCOPED_TRACE(alreadyGrouping);
        // The fakes are declared before the bay, so they outlive the manager that reaches them
        // through the generator.
        FakeUndo undo;
        undo.open = alreadyGrouping;
        FakePresets presets;
        presets.undo = &undo;
        Bay bay;
        bay.generator.presets = &presets;
        bay.Model().params[101].value = 1.0f;
        ASSERT_EQ(bay.Build(), "");
        // This drag makes two writes, 101 back to 0 and 102 to 1, and both have to fall between a
        // single begin and end.
        bay.DragAndDrop("In 1", kIn2);
        const std::vector<std::string> grouped = {"begin '' 1", "end 0"};
        // With a transaction already open the manager makes no grouping calls at all, neither a
        // begin nor the end that would close somebody else's group.
        EXPECT_EQ(undo.calls, alreadyGrouping ? std::vector<std::string>() : grouped);
        // A drag from an output makes a single write: no group.
        undo.calls.clear();
        bay.DragAndDrop("Out 1", kIn1);
        EXPECT_EQ(undo.calls, std::vector<std::string>{});
        // The outside transaction must still be open after both drags.
        EXPECT_EQ(undo.open, alreadyGrouping);
    }
}

TEST(CableManager, OutputMenuListsTheInputSubMenusAndRemovesItsConnections)
{
    // The order "1_0" lists input 2 before input 1, and "1" names input 2 a second time. The
    // sub-menu without a display order is missing from the expected menu.
    Bay bay(BayXml({}, R"(<input-submenu title="Inputs" display-order="1_0"/>
                          <input-submenu title="Second" display-order="1"/>
                          <input-submenu title="No order"/>)"));
    bay.Model().params[101].value = 1.0f;
    bay.Model().params[102].value = 1.0f;
    ASSERT_EQ(bay.Build(), "");
    CableManager& manager = bay.Manager();
    // Items 0 and 1 belong to "Inputs", so item 2 is the single entry of "Second". The same input
    // stays enabled in the first sub-menu, because the flag belongs to the entry and not to the
    // input.
    manager.GetSlotAs<void(int, int)>("SetInputMenuItemEnabled").value()(2, 0);
    // Sub-menus are counted from 0, so 1 is "Second"; its line gets an "off" of its own, apart
    // from that of its entry.
    manager.GetSlotAs<void(int, int)>("SetInputSubMenuEnabled").value()(1, 0);
    std::vector<std::string> shown;
    SmartComponent* shownOn = nullptr;
    int answer = 0;
    // Takes the place of the modal menu: it notes what would be shown and on which jack, then
    // returns the id held in answer at that moment.
    manager.SetMenuRunner([&](const juce::PopupMenu& menu, SmartComponent& jack) {
        shown = Lines(menu);
        shownOn = &jack;
        return answer;
    });
    SmartComponent& out2 = bay.Jack("Out 2");
    out2.mouseUp(RightClickOn(out2));
    EXPECT_EQ(shown, (std::vector<std::string>{"header item2", "sub Inputs", "  11 P102", "  10 P101", "sub Second off",
                                               "  11 P102 off", "---", "2 Remove Connections"}));
    EXPECT_EQ(shownOn, &out2);
    // The answer was 0, as for a dismissed menu, so nothing may be written.
    EXPECT_EQ(bay.Model().journal, std::vector<std::string>{});

    answer = CableManager::kRemoveItemId;
    out2.mouseUp(RightClickOn(out2));
    // Both inputs were on output 2, so both are disconnected, in the order of the routing
    // parameters.
    EXPECT_EQ(bay.Model().journal, (std::vector<std::string>{"begin 101", "101=0", "end 101", "begin 102", "102=0",
                                                             "end 102"}));

    // Nothing is connected to it any more: no removal entry.
    bay.Model().journal.clear();
    // Entry 1 is input 2, so the write goes to parameter 102 with the index of the clicked output:
    // item 2 of three, written as 1.
    answer = CableManager::kFirstEntryId + 1;
    out2.mouseUp(RightClickOn(out2));
    EXPECT_EQ(shown.back(), "  11 P102 off");
    EXPECT_EQ(bay.Model().journal, (std::vector<std::string>{"begin 102", "102=1", "end 102"}));

    // A left click shows no menu; an id the menu does not hold does nothing.
    bay.Model().journal.clear();
    shown.clear();
    // The same release with no right button among its modifiers.
    out2.mouseUp(EventAt(out2, 5, 5));
    EXPECT_TRUE(shown.empty());
    // The bypass id belongs to input menus, position 2 is past the two inputs, and 99 is past them
    // as well.
    for (int unknown : {CableManager::kBypassItemId, CableManager::kFirstEntryId + 2, 99}) {
        answer = unknown;
        bay.Jack("Out 1").mouseUp(RightClickOn(bay.Jack("Out 1")));
    }
    EXPECT_EQ(bay.Model().journal, std::vector<std::string>{});
}

TEST(CableManager, InputMenuTicksTheConnectionAndOffersRemovalOrBypass)
{
    // Together the sub-menus list all three items, item 0 in one of its own, so the tick can be
    // followed from one sub-menu to the other.
    const std::string submenus = R"(<output-submenu title="Outputs" display-order="1_2"/>
                                    <output-submenu title="None" display-order="0"/>)";
    // Both parameters start at the row's value. An empty menu means that the listing is not
    // compared and just the effect of the answer counts.
    const struct
    {
        const char* jack;
        float value;
        std::vector<std::string> menu;
        int answer;
        std::vector<std::string> journal;
    } rows[] = {
        // In 1: own none index 0, bypass index 2.
        {"In 1", 0.0f,
         {"header P101", "sub Outputs", "  11 item1", "  12 item2", "sub None ticked", "  10 item0 ticked", "---",
          "1 Bypass Default Connection"},
         CableManager::kBypassItemId, {"begin 101", "101=1", "end 101"}},
        {"In 1", 0.5f,
         {"header P101", "sub Outputs ticked", "  11 item1 ticked", "  12 item2", "sub None", "  10 item0", "---",
          "2 Remove Connection"},
         CableManager::kRemoveItemId, {"begin 101", "101=0", "end 101"}},
        {"In 1", 0.5f, {}, CableManager::kFirstEntryId + 2, {"begin 101", "101=1", "end 101"}},
        // In 2 has no none index of its own (-1): removal is always offered,
        // and writes the first item instead of a value below the range.
        {"In 2", 0.0f,
         {"header P102", "sub Outputs", "  11 item1", "  12 item2", "sub None ticked", "  10 item0 ticked", "---",
          "2 Remove Connection"},
         CableManager::kRemoveItemId, {"begin 102", "102=0", "end 102"}},
        {"In 2", 0.0f, {}, CableManager::kBypassItemId, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.jack) + " " + std::to_string(row.value) + " " + std::to_string(row.answer));
        Bay bay(BayXml({}, submenus));
        bay.Model().params[101].value = row.value;
        bay.Model().params[102].value = row.value;
        ASSERT_EQ(bay.Build(), "");
        std::vector<std::string> shown;
        // The row is captured by reference, which holds because the runner is called within the
        // same turn of the loop.
        bay.Manager().SetMenuRunner([&](const juce::PopupMenu& menu, SmartComponent&) {
            shown = Lines(menu);
            return row.answer;
        });
        SmartComponent& jack = bay.Jack(row.jack);
        jack.mouseUp(RightClickOn(jack));
        // Rows that leave the menu out repeat the set-up of an earlier row with a different
        // answer.
        if (!row.menu.empty()) {
            EXPECT_EQ(shown, row.menu);
        }
        EXPECT_EQ(bay.Model().journal, row.journal);
    }
}

TEST(CableManager, DisplayOrdersListTheirEntriesOrAreRejected)
{
    // The bay has three items and two routing parameters. Output sub-menus name items, 0 to 2, and
    // input sub-menus name routing positions, 0 and 1, so the index 2 is accepted in the first
    // kind and refused in the second.
    const struct
    {
        const char* child;
        std::vector<int> items;
        std::string error;
    } rows[] = {
        {R"(<output-submenu title="T" display-order=""/>)", {}, ""},
        {R"(<output-submenu title="T" display-order="0__2"/>)", {0, 2}, ""},
        {R"(<output-submenu title="T" display-order="-1"/>)", {},
         "display-order -1 attribute on component Bay out of order for indexParam -1"},
        {R"(<output-submenu title="T" display-order="3"/>)", {},
         "display-order 3 attribute on component Bay out of order for indexParam 3"},
        {R"(<output-submenu title="T" display-order="0_1_2"/>)", {},
         "display-order 0_1_2 attribute on component Bay not well formed (idxVstX_idxVstY_...)"},
        {R"(<input-submenu title="T" display-order="1_0"/>)", {1, 0}, ""},
        {R"(<input-submenu title="T" display-order="2"/>)", {},
         "display-order 2 attribute on component Bay out of order for indexParam 2"},
        {R"(<input-submenu title="T" display-order="0_1_0_1"/>)", {},
         "display-order 0_1_0_1 attribute on component Bay not well formed (idxVstX_idxVstY_...)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.child);
        Bay bay(BayXml({}, row.child));
        // Build returns the text of the error, or an empty string on success, so a single
        // comparison covers both kinds of row.
        EXPECT_EQ(bay.Build(), row.error);
        // Tells from the element's name which list to read and which operation should have
        // refused.
        const bool output = std::string(row.child).find("output") != std::string::npos;
        if (!row.error.empty()) {
            // The sub-menu operation that refused names itself.
            EXPECT_EQ(testsupport::SourceNameOf(bay.thrownSource),
                      output ? "Vellmar::DuveZezorizIdo::CableManager::AddOutputSubMenu"
                             : "Vellmar::DuveZezorizIdo::CableManager::AddInputSubMenu");
            continue;
        }
        const CableManager& manager = bay.Manager();
        const std::vector<CableSubMenu>& menus = output ? manager.GetOutputSubMenus() : manager.GetInputSubMenus();
        ASSERT_EQ(menus.size(), 1u);
        std::vector<int> items;
        // The stored order must be that of the attribute, since the menu lists its entries in the
        // same order.
        for (const CableMenuItem& item : menus[0].items)
            items.push_back(item.index);
        EXPECT_EQ(items, row.items);
    }
    // A piece that is no number fails the build with the conversion's error.
    Bay bay(BayXml({}, R"(<output-submenu title="T" display-order="x"/>)"));
    // The text comes from std::stoi itself and is passed on unchanged, so it depends on the
    // standard library in use.
    EXPECT_EQ(bay.Build(), "stoi");
}

TEST(CableManager, MenuSlotsCountItemsAcrossSubMenus)
{
    // Across both sub-menus the slot's item numbers are 0 and 1 for "A" and 2 for "B"; these are
    // places in the list, not the item indexes of the display orders.
    Bay bay(BayXml({}, R"(<output-submenu title="A" display-order="1_2"/>
                          <output-submenu title="B" display-order="0"/>)"));
    ASSERT_EQ(bay.Build(), "");
    CableManager& manager = bay.Manager();
    const auto item = manager.GetSlotAs<void(int, int)>("SetOutputMenuItemEnabled").value();
    const auto subMenu = manager.GetSlotAs<void(int, int)>("SetOutputSubMenuEnabled").value();
    // Square brackets mark an enabled sub-menu and round ones a disabled one, with a digit for
    // each entry: "(10)[0]" is "A" off with its second entry off, then "B" on with its entry off.
    const auto state = [&] {
        std::string text;
        for (const CableSubMenu& menu : manager.GetOutputSubMenus()) {
            text += menu.enabled ? "[" : "(";
            for (const CableMenuItem& entry : menu.items)
                text += entry.enabled ? "1" : "0";
            text += menu.enabled ? "]" : ")";
        }
        return text;
    };
    item(2, 0);
    EXPECT_EQ(state(), "[11][0]");
    // There are three items and two sub-menus, so 3 and 2 are the first numbers past the end.
    // These calls and the negative ones must leave the state as it was.
    item(3, 0);
    item(-1, 0);
    subMenu(2, 0);
    subMenu(-1, 0);
    EXPECT_EQ(state(), "[11][0]");
    // Switching "A" off does not touch the flags of its entries; the first one stays 1 inside the
    // round brackets.
    item(1, 0);
    subMenu(0, 0);
    EXPECT_EQ(state(), "(10)[0]");
    item(2, 1);
    // Any number but 0 enables. The second entry of "A" is still off afterwards, since enabling a
    // sub-menu does not enable what it holds.
    subMenu(0, 7);
    EXPECT_EQ(state(), "[10][1]");
}

TEST(CableManager, BuildErrorsNameTheMissingOrMismatchedDeclaration)
{
    // Each row breaks one declaration of an otherwise valid bay, so the error can be traced to
    // that change. The input count is tested from both sides: three declared inputs for two
    // parameters, and two inputs for a single parameter.
    const struct
    {
        std::vector<std::pair<std::string, std::string>> replacements;
        std::string error;
    } rows[] = {
        {{{"NB_INPUTS", ""}}, "Attribute (nb-inputs) required not defined"},
        {{{"NB_OUTPUTS", ""}}, "Attribute (nb-outputs) required not defined"},
        {{{"NONE", ""}}, "Attribute (none-index) required not defined"},
        {{{"NB_INPUTS", R"(nb-inputs="3")"}},
         "Cable Manager - The number of cable inputs does not match the number of parameters"},
        {{{"PARAM1", ""}}, "Cable Manager - The number of cable inputs does not match the number of parameters"},
        {{{"IN2", "Bay In 3"}}, "Cable Manager - Cable input not found: Bay In 2"},
        {{{"PARAM1", R"(<multiple_params param="103"/>)"}},
         "Cable Manager - Param id for cable input: Bay In 1 not found in the cable manager param list"},
        {{{"SECOND_ID", "101"}},
         "Cable Manager - Param id for cable input: Bay In 2 is already bound to cable input Bay In 1"},
        {{{"OUT2", "Bay Out 3"}}, "Cable Manager - Cable output not found: Bay Out 2"},
        {{{"TARGET2", "nowhere"}},
         "Cable Manager - Target : nowhere, for cable ouput: Bay Out 2 not found in the cable manager out target list"},
        {{{"TARGET2", ""}}, "Bay Out 2: Attribute (out-target) required not defined"},
        {{{"ATTRS", R"(finger_active="yes")"}},
         "Invalid argument for attribute finger_active in node Bay: required one of 0, false, 1, true instead of : yes"},
        // Counts no GUI needs, and numbers no int holds, before any jack or cable is made.
        {{{"NB_INPUTS", R"(nb-inputs="2147483648")"}}, "attribute nb-inputs too big: 2147483648 (max 4096)"},
        {{{"NB_OUTPUTS", R"(nb-outputs="4097")"}}, "attribute nb-outputs too big: 4097 (max 4096)"},
        {{{"NONE", R"(none-index="2147483648")"}}, "attribute none-index too big: 2147483648 (max 2147483647)"},
        {{{"NONE", R"(none-index="0 - 2147483649")"}},
         "attribute none-index too small: -2147483649 (min -2147483648)"},
        {{{"NONE", R"(none-index="0/0")"}}, "attribute none-index is not a number in expression:\n0/0\n^\n"},
        // No cable steps with a physics value that is not a finite number.
        {{{"ATTRS", R"(gravity="nan")"}}, "attribute gravity is not a finite number: nan"},
        {{{"ATTRS", R"(mass="-inf")"}}, "attribute mass is not a finite number: -inf"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.error);
        std::string xml = BayXml(row.replacements);
        // An emptied token would leave the attribute present with no value. This row needs it to
        // be absent, so the 13 characters of the attribute, quotes included, are cut out.
        if (row.replacements[0].first == "TARGET2" && row.replacements[0].second.empty())
            xml.replace(xml.find(R"(out-target="")"), 13, "");
        Bay bay(xml);
        // Gives 103 an item list, so that the row that swaps it in for 101 fails on the jack's
        // parameter id and not on a parameter that is not discrete.
        bay.Model().params[103].items = 3;
        EXPECT_EQ(bay.Build(), row.error);
        // Its own checks and its required attributes name the manager.
        if (row.error.rfind("Cable Manager - ", 0) == 0 || row.error.rfind("Attribute (", 0) == 0) {
            // The condition tests how the message starts, since rfind from position 0 can match
            // only there. The missing out-target is reported with the jack's name in front and so
            // is left out.
            EXPECT_EQ(testsupport::SourceNameOf(bay.thrownSource), "duvezezorizido/src/widgets/CableManager");
        }
    }
    Bay continuous;
    // No items makes the parameter continuous, and a continuous parameter has no index that could
    // name an output.
    continuous.Model().params[102].items = 0;
    EXPECT_EQ(continuous.Build(),
              "IViewControlled - The parameter P102(attached to Bay) should be discrete but isn't, maybe you forgot to "
              "assign an item list for this parameter.");
    // The conversion's error fails the build.
    Bay badNumber(BayXml({{"ATTRS", R"(gravity="heavy")"}}));
    // The message is that of std::stof, which is handed on as it is.
    EXPECT_EQ(badNumber.Build(), "stof");
}

TEST(CableManager, AttributesReachThePhysicsAndTheJacks)
{
    // The manager's bypass-index of 3 is there to show that it does not reach the jacks: In 2
    // below still reports -1.
    Bay bay(BayXml({{"ATTRS", R"(gravity="250" air_damping="0.5" finger_active="false" finger_size="7" mass="0.25"
                                 bypass-index="3")"}}));
    ASSERT_EQ(bay.Build(), "");
    const CablePhysics& physics = bay.Manager().GetPhysics();
    EXPECT_DOUBLE_EQ(physics.gravity, 250.0);
    // The number passes through a float before it is stored as a double, so the expected value
    // takes the same way.
    EXPECT_DOUBLE_EQ(physics.airDamping, static_cast<double>(0.5f));
    EXPECT_FALSE(physics.fingerActive);
    EXPECT_DOUBLE_EQ(physics.fingerSize, 7.0);
    EXPECT_DOUBLE_EQ(physics.mass, 0.25);
    // This value and the next two are not set in the document, so the checks pin the defaults.
    EXPECT_DOUBLE_EQ(physics.springStrength, 15.0);
    EXPECT_DOUBLE_EQ(physics.deltaTime, static_cast<double>(0.01));
    EXPECT_DOUBLE_EQ(physics.fingerStrength, 50.0);

    const auto& in1 = bay.As<CableInput>("Bay In 1");
    const auto& in2 = bay.As<CableInput>("Bay In 2");
    EXPECT_EQ(in1.GetRoutingParamId(), 101);
    EXPECT_EQ(in1.GetNoneIndex(), 0);
    EXPECT_EQ(in1.GetBypassIndex(), 2);
    // In 2 declares no none index, and the manager's 0 is not handed down to it.
    EXPECT_EQ(in2.GetNoneIndex(), -1);
    EXPECT_EQ(in2.GetBypassIndex(), -1);
    EXPECT_EQ(bay.As<CableOutput>("Bay Out 2").GetTarget(), "item2");
    // The text is hexadecimal with alpha first: FF for opaque, then no red, no green and full
    // blue.
    EXPECT_EQ(bay.As<CableOutput>("Bay Out 2").GetCableColour(), 0xFF0000FFu);
}

TEST(CableManager, HidingAJackDisconnectsItsCablesUntilReconnected)
{
    // Both inputs start on output 2. Hiding it therefore disconnects both, hiding In 2 only its
    // own input, and hiding Out 1, which feeds nothing, writes nothing.
    const struct
    {
        const char* jack;
        std::vector<std::string> journal;
    } rows[] = {
        {"Out 2", {"begin 101", "101=0", "end 101", "begin 102", "102=0", "end 102"}},
        {"In 2", {"begin 102", "102=0", "end 102"}},
        {"Out 1", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.jack);
        Bay bay;
        bay.Model().params[101].value = 1.0f;
        bay.Model().params[102].value = 1.0f;
        ASSERT_EQ(bay.Build(), "");
        // Needed because a bay that is not on the desktop disconnects nothing when a jack is
        // hidden.
        bay.Show();
        bay.Jack(row.jack).setVisible(false);
        EXPECT_EQ(bay.Model().journal, row.journal);
        // Showing the jack again must not restore the connection, so the journal has to stay the
        // same.
        bay.Jack(row.jack).setVisible(true);
        EXPECT_EQ(bay.Model().journal, row.journal);
        // Just the Out 1 row leaves parameter 102 at 1, and there the second cable must still
        // show.
        EXPECT_EQ(bay.Manager().GetCable(1)->GetStyle().isVisible(), bay.Model().Value(102) == 1.0f);
    }
}

// While the first routing parameter is busy (a preset loading), a jack that
// stops showing keeps its connection.
TEST(CableManager, AJackHiddenWhileTheRoutingIsBusyKeepsItsIndex)
{
    Bay bay;
    bay.Model().params[101].value = 1.0f;
    bay.Model().params[102].value = 1.0f;
    ASSERT_EQ(bay.Build(), "");
    bay.Show();
    // The busy parameter is 101 although the jack hidden next belongs to 102: the first parameter
    // decides for the whole bay.
    bay.Model().params[101].busy = true;
    bay.Jack("In 2").setVisible(false);
    EXPECT_EQ(bay.Model().journal, std::vector<std::string>{});
    EXPECT_EQ(bay.Model().Value(102), 1.0f);
}

TEST(CableManager, HidingTheWholeBayOrLoadingDisconnectsNothing)
{
    Bay bay;
    bay.Model().params[101].value = 1.0f;
    ASSERT_EQ(bay.Build(), "");
    // Not on the desktop: nothing shows, so nothing is disconnected.
    bay.Jack("Out 2").setVisible(false);
    // Checked here as well as at the end, so that a write made before the bay was shown is not
    // blamed on hiding the manager.
    EXPECT_EQ(bay.Model().journal, std::vector<std::string>{});
    bay.Jack("Out 2").setVisible(true);
    bay.Show();
    // The jacks stop showing because their parent does, while their own visible flags stay set;
    // that must not count as hiding a jack.
    bay.Manager().setVisible(false);
    EXPECT_EQ(bay.Model().journal, std::vector<std::string>{});
}

TEST(CableManager, TwoItemsWriteZeroOrOneAndOneItemWritesZero)
{
    // With two items, index 1 is written as 1 and index 0 as 0. With a single item the value is 0
    // whichever index is meant, so connecting and disconnecting look alike in the journal. The
    // none index of -1 lets item 0 count as an output there.
    const struct
    {
        int items;
        const char* none;
        const char* target;
        std::vector<std::string> journal;
    } rows[] = {
        {2, R"(none-index="0")", "item1", {"begin 101", "101=1", "end 101", "begin 101", "101=0", "end 101"}},
        {1, R"(none-index="-1")", "item0", {"begin 101", "101=0", "end 101", "begin 101", "101=0", "end 101"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.items);
        // One output: the second output jack is a plain widget.
        std::string xml = BayXml({{"NONE", row.none}, {"OUT2", "Other"}});
        // The lengths 14 and 18 cover the searched text with its quotes, so they have to change
        // along with the template.
        xml.replace(xml.find(R"(nb-outputs="2")"), 14, R"(nb-outputs="1")");
        xml.replace(xml.find(R"(out-target="item1")"), 18, std::string(R"(out-target=")") + row.target + "\"");
        Bay bay(xml, row.items);
        ASSERT_EQ(bay.Build(), "");
        bay.DragAndDrop("Out 1", kIn1);
        EXPECT_TRUE(bay.Manager().GetCable(0)->GetStyle().isVisible());
        // The drop on empty space adds the second write of the journal, the disconnection made
        // when the cable is pulled out.
        bay.DragAndDrop("In 1", {200, 150});
        EXPECT_EQ(bay.Model().journal, row.journal);
    }
}

TEST(CableManager, ItemsBeforeTheOutputsPlaceEachOutputAtItsItem)
{
    // Items "item0" (none), "item1", "item2", "item3" with outputs on items 2
    // and 3 only: output 2 is past the output count.
    std::string xml = BayXml({{"TARGET2", "item3"}});
    xml.replace(xml.find(R"(out-target="item1")"), 18, R"(out-target="item2")");
    Bay bay(xml, 4);
    // With four items, 0.99 is nearest to index 3, the item of "Bay Out 2".
    bay.Model().params[101].value = 0.99f;
    ASSERT_EQ(bay.Build(), "");
    CableManager& manager = bay.Manager();
    // The argument is the item index, not the number of the output jack: the second jack is found
    // under 3, and item 1, which no jack targets, gives null.
    EXPECT_EQ(manager.GetOutputJack(3), &bay.Jack("Out 2"));
    EXPECT_EQ(manager.GetOutputJack(1), nullptr);
    ASSERT_TRUE(manager.GetCable(0)->GetStyle().isVisible());
    // The cable's last point lies at the output end, so its position tells which output jack was
    // found.
    EXPECT_EQ(manager.GetCable(0)->GetPoints().back().x, kOut2.x);
    // Item 1 has no jack: no cable, nothing drawn from it.
    bay.Model().Set(101, 0.3f);
    EXPECT_FALSE(manager.GetCable(0)->GetStyle().isVisible());
    // The input's index is above the none index but has no jack, so the drag has to start as a new
    // cable from the input. Nothing is checked afterwards; the step passes by running to its end
    // without an anchor.
    bay.DragAndDrop("In 1", {200, 150});
}

TEST(CableManager, AJackRemovedFromTheGuiIsForgotten)
{
    Bay bay;
    bay.Model().params[101].value = 1.0f;
    ASSERT_EQ(bay.Build(), "");
    CableManager& manager = bay.Manager();
    ASSERT_TRUE(manager.GetCable(0)->GetStyle().isVisible());
    // Both the builder's entry and the pointer the manager hands back are dropped, so the test
    // itself keeps no hold on the jack.
    bay.builder.shared.components.erase("Bay Out 2");
    manager.RemoveSmartChildByName("Bay Out 2", true).reset();
    EXPECT_EQ(manager.GetOutputJack(2), nullptr);
    EXPECT_FALSE(manager.GetCable(0)->GetStyle().isVisible());
    // Still item 2 of three, but a changed value makes the manager look for the output again, and
    // it must not come upon the removed jack.
    bay.Model().Set(101, 0.99f);
    EXPECT_FALSE(manager.GetCable(0)->GetStyle().isVisible());
    // Its input now counts as unconnected: a drag draws a new cable from it.
    SmartComponent& in1 = bay.Jack("In 1");
    in1.mouseDrag(DragEventAt(in1, 10, 10, 30, 30));
    // The parameter still holds index 2, above the none index of 0; the missing jack alone turns
    // this into a new cable instead of a pulled-out one.
    EXPECT_EQ(manager.GetDragState(), CableManager::DragState::FromInput);
    in1.mouseUp(EventAt(in1, 30, 30));
}

TEST(CableManager, ResizingRelaysEveryCableStraightThenItSagsAgain)
{
    // The finger is switched off so that the position of the mouse cannot push the cable and
    // disturb the sag.
    Bay bay(BayXml({{"ATTRS", R"(finger_active="0")"}}));
    bay.Model().params[101].value = 1.0f;
    ASSERT_EQ(bay.Build(), "");
    bay.Show(); // cables move while they show
    CableManager& manager = bay.Manager();
    const Cable& cable = *manager.GetCable(0);
    // How far the point at index 20 lies below the straight line between the ends, as y grows
    // downwards. The fraction 20/39 fits a cable of 40 points, numbered 0 to 39; 0 means straight
    // and a positive result means sagging.
    const auto midSag = [&] {
        const std::vector<CablePoint>& points = cable.GetPoints();
        const CablePoint& a = points.front();
        const CablePoint& b = points.back();
        return points[20].y - (a.y + (b.y - a.y) * 20.0 / 39.0);
    };
    EXPECT_NEAR(midSag(), 0.0, 1e-9);
    // Called directly, so the test does not have to wait for a running message loop.
    manager.timerCallback(); // at least one step of the simulation
    EXPECT_GT(midSag(), 0.0);

    // Half of 400 x 300, which scales the jacks to 10 x 10, so their centre is (5, 5) in the lines
    // below. The cable must be laid out afresh, which takes away the sag it had gathered.
    manager.setSize(200, 150);
    EXPECT_NEAR(midSag(), 0.0, 1e-9);
    const juce::Point<int> in1 = manager.getLocalPoint(&bay.Jack("In 1"), juce::Point<int>(5, 5));
    EXPECT_DOUBLE_EQ(cable.GetPoints().front().x, in1.x);
    EXPECT_DOUBLE_EQ(cable.GetPoints().front().y, in1.y);
    // The thickness follows the width of the input jack, so it has to shrink with the bay.
    EXPECT_EQ(cable.GetStyle().GetThickness(), bay.Jack("In 1").getWidth());
    manager.timerCallback(); // at least one step of the simulation
    EXPECT_GT(midSag(), 0.0);
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
