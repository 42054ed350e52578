// The MIDI assignment list over the test manager: its rows follow the
// configuration and the manager's notifications, and its keys, context menu
// and cells edit the configuration.
#include "wrapperlib/src/Midi/MidiAssignmentResultList.h"
#include "wrapperlib/src/Midi/MidiTestManager_test.h"

#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/Preset/IPresetParamWrapper.h"
#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/results/ResultListTestSupport_test.h"

#include "basictools/CException.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Vellmar::WrapperLib;
namespace Dz = Vellmar::DuveZezorizIdo;
using Dz::resultlisttest::EventAt;

// Fake parameters whose description may give a display name and a label
// besides the name; the assignable ones are offered by the chooser.
struct MidiListShownController : Dz::widgettest::FakeController
{
    // The parameters have the same names as the members. Inside the parentheses of the
    // initialisers the name means the parameter, so each string is moved from the argument into
    // its member.
    MidiListShownController(int32_t id, Dz::widgettest::FakeModel& model, Dz::IViewControlled* view,
                            std::string shown, std::string label, bool assignable)
        : FakeController(id, model, view), shown(std::move(shown)), label(std::move(label)), assignable(assignable)
    {
    }
    std::string GetDisplayName() const override { return shown; }
    // The chooser puts this label in front of the name. When it is empty the name stands alone,
    // with no leading space.
    std::string GetMidiPrefixName() const override { return label; }
    // The chooser leaves out a parameter that answers false, even if the preset contains it.
    bool IsMidiAssignable() const override { return assignable; }
    std::string shown;
    std::string label;
    bool assignable;
};

struct MidiListShownGenerator : Dz::widgettest::FakeGenerator
{
    // Looks the id up in the maps at the time of the call and copies the strings. A test must
    // therefore fill the maps before the list asks for the parameter; a controller made earlier
    // keeps its old texts.
    std::unique_ptr<Dz::DeclarativeUI::IParameterController> CreateParameterController(int32_t id,
                                                                                        Dz::SmartComponent*,
                                                                                        Dz::IViewControlled* view) override
    {
        // An id missing from a map is normal and gives an empty text. An id missing from the set
        // gives a parameter that can't be assigned.
        const auto found = displayNames.find(id);
        const auto labelled = labels.find(id);
        return std::make_unique<MidiListShownController>(id, model, view,
                                                         found == displayNames.end() ? "" : found->second,
                                                         labelled == labels.end() ? "" : labelled->second,
                                                         assignable.count(id) != 0);
    }
    std::map<int32_t, std::string> displayNames;
    std::map<int32_t, std::string> labels;
    std::set<int32_t> assignable;
};

// The current preset's parameters, in the given order.
class MidiListPresetParameters : public Dz::IPresetParamWrapper
{
public:
    explicit MidiListPresetParameters(std::vector<uint32_t> ids) : ids(std::move(ids)) {}
    // The filter and the preset conversions are stubs that do nothing or report failure. The one
    // useful answer here is the list of ids.
    void SetFilterMode(uint32_t, uint32_t) override {}
    uint32_t GetFilterMode() const override { return 0; }
    bool ApplyPresetToParameters(const Dz::PresetData&, uint32_t, bool) override { return false; }
    bool BuildPresetFromParameters(Dz::PresetData&, uint32_t) override { return false; }
    // Ignores its argument and returns the ids in the order they were given, which is the order
    // the chooser's items must follow.
    std::vector<uint32_t> GetParameterIds(uint32_t) const override { return ids; }
    std::string GetParameterName(uint32_t) const override { return {}; }
    std::vector<uint32_t> ids;
};

class MidiListPresetManager : public Dz::IPresetManager
{
public:
    // Fills the base class's wrapper member, which then owns the parameter list.
    explicit MidiListPresetManager(std::vector<uint32_t> ids)
    {
        mPresetParamWrapper = std::make_unique<MidiListPresetParameters>(std::move(ids));
    }
};

// A list of the main (or controller) side over a test manager and fake
// parameters; the menus answer from a queue and record their items.
struct MidiListFixture
{
    // The flag selects the side the list belongs to: false follows the main configuration, true
    // the controller's. The list gets no preset manager, so the chooser's test builds its own
    // list.
    explicit MidiListFixture(bool controllerSide = false)
    {
        Dz::ResultListAttribute base;
        // Click computes its positions from this height of 20, so the two must change together.
        base.rowHeight = 20.0f;
        base.fontSize = 10.0f;
        MidiAssignmentListStyle style;
        style.margin = 2;
        style.controllerEditMode = controllerSide;
        list = std::make_unique<MidiAssignmentResultList>("MidiList", base, nullptr, manager, &generator, style);
        // A height of 100 holds five rows of 20, the most that a test clicking into the rows uses.
        list->setBounds(0, 0, 400, 100);
        // Stands in for the real popup, which would wait for a user. It records the items, then
        // returns the next queued answer, or 0 when none is queued, which is what JUCE returns for
        // a dismissed menu.
        list->menuRunner = [this](const juce::PopupMenu& menu, juce::Component*) {
            menus.push_back(Items(menu));
            const int answer = answers.empty() ? 0 : answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
            return answer;
        };
    }

    // Turns a menu into comparable texts, with the state as a suffix: a disabled "Delete" becomes
    // "Delete (disabled)". An item that is both gets "(disabled)" before "(ticked)". The iterator
    // does not descend into submenus.
    static std::vector<std::string> Items(const juce::PopupMenu& menu)
    {
        std::vector<std::string> items;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
            const juce::PopupMenu::Item& item = it.getItem();
            std::string text = item.text.toStdString();
            if (!item.isEnabled)
                text += " (disabled)";
            if (item.isTicked)
                text += " (ticked)";
            items.push_back(text);
        }
        return items;
    }

    // The channel counts from 0. The side comes from the list's own style, so the manager's
    // notification is one that this list accepts.
    void Learn(int32_t paramId, int controller, int channel)
    {
        manager.SetMIDICCAssigned(paramId, controller, channel, list->GetStyle().controllerEditMode);
    }
    // One text per row, from top to bottom. Column 0 is the channel, column 2 the parameter's
    // name.
    std::vector<std::string> Column(int column) const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < list->GetRowCount(); ++i)
            texts.push_back(list->GetCellText(i, column));
        return texts;
    }
    // Clicks five pixels into the row, halfway across the list: row 3 is at y 65. The given
    // modifiers are added to the mouse button's flag and do not replace it.
    void Click(int row, bool right, int64_t time, juce::ModifierKeys mods = {})
    {
        const juce::ModifierKeys buttons = right ? juce::ModifierKeys::rightButtonModifier
                                                 : juce::ModifierKeys::leftButtonModifier;
        list->mouseUp(EventAt(*list, 200, row * 20 + 5, time, buttons.withFlags(mods.getRawFlags())));
    }
    void Tick() { list->timerCallback(MidiAssignmentResultList::kReplacementTimer); }

    // The manager and the generator are declared before the list because the list is built on
    // them. Members are destroyed in reverse, so the list goes first.
    MidiTesting::TestManager manager;
    MidiListShownGenerator generator;
    std::unique_ptr<MidiAssignmentResultList> list;
    std::vector<std::vector<std::string>> menus;
    std::vector<int> answers;
};

TEST(MidiAssignmentResultList, ANewListShowsNoRowsUntilTold)
{
    MidiListFixture f;
    // Writing to the configuration notifies nobody. The row appears only once the list is told
    // that the configuration changed.
    f.manager.GetCurrentMidiConfig(false).AddCCAssignment(7, 0, 3, false, false);
    EXPECT_EQ(f.list->GetRowCount(), 0);
    f.list->OnMidiConfigChanged();
    EXPECT_EQ(f.list->GetRowCount(), 1);
}

TEST(MidiAssignmentResultList, RowsAreOrderedByChannelThenController)
{
    MidiListFixture f;
    MidiAssignmentConfig& config = f.manager.GetCurrentMidiConfig(false);
    // Added out of order on purpose. The channel decides before the controller, so 90 on channel 0
    // comes ahead of 3 and 20 on channel 1, which gives parameters 7, 6, 5.
    config.AddCCAssignment(20, 1, 5, false, false);
    config.AddCCAssignment(3, 1, 6, false, false);
    config.AddCCAssignment(90, 0, 7, false, false);
    f.manager.PublishCurrentMidiConfigs();
    f.list->OnMidiConfigChanged();
    EXPECT_EQ(f.Column(0), (std::vector<std::string>{"1", "2", "2"}));
    // The CC column's own text stays empty for an assigned row, because the cell's editor shows
    // the number.
    EXPECT_EQ(f.Column(1), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(f.Column(2), (std::vector<std::string>{"P7", "P6", "P5"}));
    const MidiAssignmentRow& first = f.list->GetRows()[0];
    ASSERT_TRUE(first.minSlider && first.maxSlider && first.channelCell && first.controllerCell);
    EXPECT_EQ(first.minSlider->getName(), "Param_7_Min_Slider");
    EXPECT_EQ(first.maxSlider->getName(), "Param_7_Max_Slider");
    EXPECT_EQ(first.channelCell->getName(), "Channel_Selector_7");
    EXPECT_EQ(first.controllerCell->getName(), "CC_Selector_7");
    EXPECT_EQ(first.controllerCell->GetText(), "90");
    // The number shows once: in the cell's editor, not also as the cell's own text.
    EXPECT_EQ(first.controllerCell->GetEditorText(), "90");
    EXPECT_TRUE(first.controllerCell->GetEditor().isVisible());
    EXPECT_FALSE(first.controllerCell->GetTextDisplay());
    // The second row starts one row height down, so its slider is placed in the list's
    // coordinates.
    EXPECT_EQ(f.list->GetRows()[1].minSlider->getY(), 20);
    // The columns run from 0 to 4, so 5 is the first index out of range.
    EXPECT_THROW(first.GetCellText(5), Vellmar::CException);
}

TEST(MidiAssignmentResultList, TheControlColumnShowsTheParametersName)
{
    MidiListFixture f;
    // The display names differ from the model's names so that the test can tell which one the
    // column shows: it is the model's name. Parameter 9 has neither and falls back to "P9".
    f.generator.displayNames = {{7, "Glide Time"}, {6, "Amp Attack"}};
    f.generator.model.params[7].name = "Glider_Time";
    f.generator.model.params[6].name = "AmpEnvs_Attack";
    f.Learn(7, 5, 0);
    f.Learn(6, 73, 0);
    f.Learn(9, 74, 0);
    EXPECT_EQ(f.Column(2), (std::vector<std::string>{"Glider_Time", "AmpEnvs_Attack", "P9"}));
}

// The chooser offers the current preset's assignable parameters in its order,
// each as its label then its name, and answers the picked one's id.
TEST(MidiAssignmentResultList, TheChooserListsLabelThenNameOfTheAssignableParameters)
{
    // Declared before the fixture so that it outlives the list that is given its address. Id 8 is
    // in the preset but not assignable, so it must be missing from the menu.
    MidiListPresetManager presets({7, 8, 6, 9});
    MidiListFixture f;
    f.list = std::make_unique<MidiAssignmentResultList>("MidiList", Dz::ResultListAttribute{}, &presets, f.manager,
                                                        &f.generator, MidiAssignmentListStyle{});
    // The new list replaces the fixture's, and the menu runner went with the old one, so it is set
    // again here.
    f.list->menuRunner = [&f](const juce::PopupMenu& menu, juce::Component*) {
        f.menus.push_back(MidiListFixture::Items(menu));
        // Menu answers count from 1, so 2 picks the second item offered. With 8 left out the items
        // are 7, 6, 9, and the answer is id 6.
        return 2;
    };
    f.generator.model.params[7].name = "Glider_Time";
    f.generator.model.params[6].name = "AmpEnvs_Attack";
    f.generator.model.params[9].name = "Volume";
    f.generator.displayNames = {{7, "Glide Time"}, {6, "Amp Attack"}};
    f.generator.labels = {{6, "Amp"}};
    f.generator.assignable = {7, 6, 9};
    EXPECT_EQ(f.list->ChooseParameter(), (std::pair<bool, int32_t>{true, 6}));
    ASSERT_EQ(f.menus.size(), 1u);
    EXPECT_EQ(f.menus[0], (std::vector<std::string>{"Glider_Time", "Amp AmpEnvs_Attack", "Volume"}));
}

// The row menu, attached to its minimum slider, and the chooser at the mouse
// are both at least 200 pixels wide.
TEST(MidiAssignmentResultList, BothMenusAreAtLeast200Wide)
{
    // A plain component is enough, since the options are only read and no menu opens.
    juce::Component slider;
    const juce::PopupMenu::Options attached = MidiAssignmentResultList::MenuOptions(&slider);
    const juce::PopupMenu::Options atMouse = MidiAssignmentResultList::MenuOptions(nullptr);
    EXPECT_EQ(attached.getTargetComponent(), &slider);
    EXPECT_EQ(atMouse.getTargetComponent(), nullptr);
    EXPECT_EQ(attached.getMinimumWidth(), 200);
    EXPECT_EQ(atMouse.getMinimumWidth(), 200);
}

TEST(MidiAssignmentResultList, TheControllerSideListsEditableSlotsWithFixedCells)
{
    MidiListFixture f(true);
    MidiAssignmentConfig& config = f.manager.GetCurrentMidiConfig(true);
    config.AddCCAssignment(20, 0, 5, false, false);
    // A parameter of -1 means that nothing is assigned. This slot is listed all the same because
    // it is editable, while the assigned slot 20 is not editable and stays out.
    config.AddCCAssignment(21, 0, -1, false, false);
    config.SetEditable(21, 0, true);
    // The controller side has its own notification, which the fixture's list follows in this mode.
    f.list->OnFallbackMidiConfigChanged();
    ASSERT_EQ(f.list->GetRowCount(), 1);
    EXPECT_EQ(f.list->GetRows()[0].controller, 21);
    EXPECT_FALSE(f.list->GetRows()[0].channelCell->isEnabled());
    EXPECT_FALSE(f.list->GetRows()[0].controllerCell->isEnabled());
    f.Click(0, true, 1000);
    ASSERT_EQ(f.menus.size(), 1u);
    // The third item is "Delete", after "Absolute" and "Relative". On this side the slots are
    // fixed, so it is shown but can't be picked.
    EXPECT_EQ(f.menus[0][2], "Delete (disabled)");
    // Keys are taken and delete nothing.
    EXPECT_TRUE(f.list->keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_EQ(f.list->GetRowCount(), 1);
}

TEST(MidiAssignmentResultList, ALearnAddsARowAndAChangeOfAShownRowWaitsForTheTimer)
{
    MidiListFixture f;
    f.Learn(4, 10, 0);
    ASSERT_EQ(f.list->GetRowCount(), 1);
    // A row added by a learn becomes the selection.
    EXPECT_EQ(f.list->GetSelection(), std::vector<int>{0});
    f.Learn(5, 11, 0);
    f.Learn(6, 12, 0);
    ASSERT_EQ(f.list->GetRowCount(), 3);
    // Two changes of shown rows within one period: only the later one
    // applies. The timer runs only while a change waits.
    EXPECT_FALSE(f.list->isTimerRunning(MidiAssignmentResultList::kReplacementTimer));
    // Both calls name controllers that already have rows, 10 in the first and 11 in the second.
    // The list keeps a single waiting change, so the second call overwrites the first: row 0 stays
    // "P4" and row 1 becomes "P9".
    f.list->OnAssignmentChanged(8, 10, 0, 0.0f, 1.0f, false);
    f.list->OnAssignmentChanged(9, 11, 0, 0.0f, 1.0f, false);
    EXPECT_TRUE(f.list->HasPendingReplacement());
    EXPECT_TRUE(f.list->isTimerRunning(MidiAssignmentResultList::kReplacementTimer));
    f.Tick();
    EXPECT_FALSE(f.list->HasPendingReplacement());
    EXPECT_FALSE(f.list->isTimerRunning(MidiAssignmentResultList::kReplacementTimer));
    EXPECT_EQ(f.Column(2), (std::vector<std::string>{"P4", "P9", "P6"}));
    // The other side's notifications are not the list's.
    f.list->OnAssignmentChanged(7, 30, 0, 0.0f, 1.0f, true);
    EXPECT_EQ(f.list->GetRowCount(), 3);
}

TEST(MidiAssignmentResultList, AnUnlearnKeepsTheRowWithoutCellsUntilHidden)
{
    MidiListFixture f;
    f.Learn(4, 10, 0);
    f.Learn(5, 11, 0);
    // A controller of -1 takes the assignment of parameter 4 away.
    f.manager.SetMIDICCAssigned(4, -1, 0, false);
    ASSERT_EQ(f.list->GetRowCount(), 2);
    // Read this reference only up to the next change of the rows. The learn selection below adds a
    // row, so later checks go through the list again.
    const MidiAssignmentRow& kept = f.list->GetRows()[0];
    EXPECT_TRUE(kept.kept);
    // An unassigned row has no sliders or cells to edit, so the list draws a dash for both the
    // channel and the controller, where an assigned row leaves the CC text empty.
    EXPECT_FALSE(kept.minSlider || kept.channelCell || kept.controllerCell);
    EXPECT_EQ(f.Column(0)[0], "-");
    EXPECT_EQ(f.Column(1)[0], "-");
    EXPECT_EQ(f.Column(2)[0], "P4");
    // Selecting a parameter for learning adds an unassigned row, selected.
    f.manager.SetParamSelectedForLearn(9, false);
    ASSERT_EQ(f.list->GetRowCount(), 3);
    EXPECT_EQ(f.list->GetSelection(), std::vector<int>{2});
    // Hidden (its page left), it ends learn and drops the parameter picked from it.
    f.manager.learnActive = true;
    // A JUCE component starts out invisible, and hiding it again would be no change. It has to be
    // shown first for the hiding to be noticed.
    f.list->setVisible(true);
    f.list->setVisible(false);
    EXPECT_FALSE(f.manager.learnActive);
    EXPECT_EQ(f.manager.selected, -1);
    // Hiding drops both rows without an assignment, the unlearned "P4" and the merely selected
    // "P9", and leaves the one that is still assigned.
    EXPECT_EQ(f.Column(2), std::vector<std::string>{"P5"});
}

TEST(MidiAssignmentResultList, LearningTheSelectedParameterReplacesItsRowInPlace)
{
    MidiListFixture f;
    f.Learn(4, 10, 0);
    f.manager.SetParamSelectedForLearn(9, false);
    ASSERT_EQ(f.list->GetRowCount(), 2);
    // Parameter 9 already has an unassigned row at index 1. The learn fills that row and does not
    // append a third; channel 2 shows as "3".
    f.Learn(9, 40, 2);
    f.Tick();
    ASSERT_EQ(f.list->GetRowCount(), 2);
    EXPECT_EQ(f.Column(0), (std::vector<std::string>{"1", "3"}));
    EXPECT_TRUE(f.list->GetRows()[1].controllerCell);
    EXPECT_EQ(f.list->GetRows()[1].controllerCell->GetText(), "40");
}

TEST(MidiAssignmentResultList, AChannelChosenInARowsCellMovesTheRowThroughTheTimer)
{
    MidiListFixture f;
    f.Learn(4, 10, 0);
    MidiAssignementChannel& cell = *f.list->GetRows()[0].channelCell;
    // The answer 5 is the channel as shown. The configuration counts from 0, so the assignment
    // ends up on channel 4 there.
    cell.menuRunner = [](const juce::PopupMenu&, Dz::SmartComponent&) { return 5; };
    // The cell's own unlearn reaches the list while the cell runs: it stays alive.
    cell.mouseUp(EventAt(cell, 2, 2, 1000, juce::ModifierKeys::leftButtonModifier));
    // The move is a change of a shown row and waits for the timer. The tick puts a new row in
    // place, so the cell reference above is not used after it.
    f.Tick();
    ASSERT_EQ(f.list->GetRowCount(), 1);
    EXPECT_EQ(f.Column(0), std::vector<std::string>{"5"});
    EXPECT_EQ(f.Column(2), std::vector<std::string>{"P4"});
    EXPECT_EQ(f.manager.GetCurrentMidiConfig(false).GetParamForCC(10, 4), 4);
    // The unlearn on the way leaves no trace: the row has its cells back and is not a kept row
    // with dashes.
    EXPECT_TRUE(f.list->GetRows()[0].channelCell);
}

TEST(MidiAssignmentResultList, DeleteRemovesTheSelectedRowsAndUnlearnsThem)
{
    MidiListFixture f;
    // Gives parameters 10 to 14 on controllers 20 to 24, so row i holds parameter 10 + i on
    // controller 20 + i.
    for (int i = 0; i < 5; ++i)
        f.Learn(10 + i, 20 + i, 0);
    f.Click(1, false, 1000);
    // The command modifier adds the row to the selection; a plain click would replace it.
    f.Click(3, false, 2000, juce::ModifierKeys::commandModifier);
    ASSERT_EQ(f.list->GetSelection(), (std::vector<int>{1, 3}));
    EXPECT_TRUE(f.list->keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    // Two rows that are not neighbours show that the indices hold during removal. If row 1 went
    // first and index 3 were then used as it stands, "P14" would go and "P13" would stay.
    EXPECT_EQ(f.Column(2), (std::vector<std::string>{"P10", "P12", "P14"}));
    EXPECT_FALSE(f.manager.GetCurrentMidiConfig(false).HasCCAssignment(21, 0));
    EXPECT_FALSE(f.manager.GetCurrentMidiConfig(false).HasCCAssignment(23, 0));
    EXPECT_TRUE(f.manager.GetCurrentMidiConfig(false).HasCCAssignment(22, 0));
    EXPECT_TRUE(f.list->GetSelection().empty());
}

TEST(MidiAssignmentResultList, BackspaceOnAnEmptyListIsNotTaken)
{
    MidiListFixture f;
    // With no rows the key is refused, so JUCE can offer it to other components. A list with rows
    // takes it even where deletion is not allowed, as the controller side shows.
    EXPECT_FALSE(f.list->keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey)));
}

TEST(MidiAssignmentResultList, CtrlASelectsAllThenNone)
{
    MidiListFixture f;
    for (int i = 0; i < 3; ++i)
        f.Learn(10 + i, 20 + i, 0);
    const juce::KeyPress ctrlA('a', juce::ModifierKeys::ctrlModifier, 'a');
    EXPECT_TRUE(f.list->keyPressed(ctrlA));
    EXPECT_EQ(f.list->GetSelection(), (std::vector<int>{0, 1, 2}));
    // The same key toggles: when all rows are already selected, it clears the selection.
    EXPECT_TRUE(f.list->keyPressed(ctrlA));
    EXPECT_TRUE(f.list->GetSelection().empty());
}

TEST(MidiAssignmentResultList, TheContextMenuActsOnTheSelectionOrTheClickedRow)
{
    MidiListFixture f;
    for (int i = 0; i < 4; ++i)
        f.Learn(10 + i, 20 + i, 0);
    f.Click(0, false, 1000);
    f.Click(1, false, 2000, juce::ModifierKeys::commandModifier);
    f.Click(2, false, 3000, juce::ModifierKeys::commandModifier);
    ASSERT_EQ(f.list->GetSelection().size(), 3u);

    // Inside the selection: all three stay, no "Change Parameter"; "Relative" sets all three.
    f.answers = {2};
    f.Click(1, true, 4000);
    ASSERT_EQ(f.menus.size(), 1u);
    EXPECT_EQ(f.menus[0], (std::vector<std::string>{"Absolute (ticked)", "Relative", "Delete"}));
    EXPECT_EQ(f.list->GetSelection().size(), 3u);
    const MidiAssignmentConfig& config = f.manager.GetCurrentMidiConfig(false);
    // Controllers 20 to 22 belong to the three selected rows. 23 is the row outside the selection
    // and must keep its mode.
    for (int c = 20; c < 23; ++c)
        EXPECT_TRUE(config.IsRelative(c, 0)) << c;
    EXPECT_FALSE(config.IsRelative(23, 0));

    // Outside it: only the clicked row is selected and the parameter can change.
    f.Click(3, true, 5000);
    ASSERT_EQ(f.menus.size(), 2u);
    EXPECT_EQ(f.list->GetSelection(), std::vector<int>{3});
    EXPECT_EQ(f.menus[1].back(), "Change Parameter");
}

TEST(MidiAssignmentResultList, ARangeChangeBelowOneHundredthDoesNotRefresh)
{
    MidiListFixture f;
    f.Learn(4, 10, 0);
    // The configuration already holds 0.2 while the slider still shows 0. If the small
    // notification below caused a refresh, the slider could not stay at 0, so the check would
    // notice.
    f.manager.GetCurrentMidiConfig(false).SetMinMax(10, 0, 0.2f, 1.0f);
    f.manager.PublishCurrentMidiConfigs();
    MidiMinMaxSlider& minimum = *f.list->GetRows()[0].minSlider;
    f.list->OnMinMaxChanged(10, 0, 0.005f, 1.0f, false);
    EXPECT_FLOAT_EQ(minimum.GetValue(), 0.0f);
    // Now the reported minimum is 0.2 away from the shown 0, well over one hundredth, and the
    // slider follows. The tolerance leaves room for rounding in the slider.
    f.list->OnMinMaxChanged(10, 0, 0.2f, 1.0f, false);
    EXPECT_NEAR(minimum.GetValue(), 0.2f, 0.005f);
}

TEST(MidiAssignmentResultList, TheHeaderHasTheColumnTitlesAndNoTitleText)
{
    // Default attributes are enough, because the header brings its own columns.
    Dz::ResultListAttribute base;
    MidiAssignmentResultListHeader header("Header", base);
    std::vector<std::string> titles;
    float widths = 0.0f;
    for (const Dz::ResultListColumn& column : header.GetColumns()) {
        titles.push_back(column.title);
        widths += column.relativeWidth;
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Ch", "CC", "Control", "Min", "Max"}));
    // The relative widths are shares of the whole and must add up to 1. Whoever adds or widens a
    // column has to take the difference from the others.
    EXPECT_FLOAT_EQ(widths, 1.0f);
    EXPECT_EQ(header.GetColumns()[3].justification, 33);
}

} // namespace
