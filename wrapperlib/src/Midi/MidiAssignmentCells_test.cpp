// The cells of an assignment row edit their slot through the manager.
#include "wrapperlib/src/Midi/MidiAssignmentCells.h"
#include "wrapperlib/src/Midi/MidiTestManager_test.h"

#include "basictools/math/mapping/RangedPotardMapping.h"
#include "duvezezorizido/src/DeclarativeUI/IParameterController.h"

#include <gtest/gtest.h>

#include <optional>

#include <string>
#include <vector>

namespace {

using namespace Vellmar::WrapperLib;

// A manager that records every learn call with its host flag.
struct MidiCellsRecordingManager : MidiTesting::TestManager
{
    using MidiConfigManager::SetMIDICCAssigned;
    // Records the call, then forwards to the base's shorter overload. The using declaration keeps
    // that overload visible, which this override would otherwise hide. An entry reads "3 10 4
    // host": parameter, controller, channel and, if set, the host flag.
    bool SetMIDICCAssigned(int32_t paramId, int controller, int channel, bool side, bool notifyHost) override
    {
        calls.push_back(std::to_string(paramId) + " " + std::to_string(controller) + " " + std::to_string(channel)
                        + (notifyHost ? " host" : ""));
        return MidiConfigManager::SetMIDICCAssigned(paramId, controller, channel, side);
    }
    std::vector<std::string> calls;
};

TEST(MidiAssignmentCells, ChoosingAChannelUnlearnsTheTargetAndKeepsTheRange)
{
    MidiCellsRecordingManager manager;
    // Parameter 3 sits on the cell's own slot and 8 on the channel it will move to, so the move
    // has something to unlearn on both ends.
    manager.SetMIDICCAssigned(3, 10, 0, false);
    manager.SetMIDICCAssigned(8, 10, 4, false);
    manager.SetMinMax(0.25f, 0.75f, 10, 0, false);
    MidiAssignementChannel cell("Channel_Selector_3", manager, 10, 0, false);
    // Drops whatever the setup recorded, leaving only the calls the cell makes.
    manager.calls.clear();
    // Stands in for the real menu, which would wait for a user. It checks the number of items and
    // answers with an id as the menu would.
    cell.menuRunner = [](const juce::PopupMenu& menu, Vellmar::DuveZezorizIdo::SmartComponent&) {
        int count = 0;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            ++count;
        EXPECT_EQ(count, 16);
        return 5; // "5"
    };
    cell.setBounds(0, 0, 20, 20);
    cell.mouseUp(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f},
                                  juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &cell, &cell,
                                  juce::Time(), {5.0f, 5.0f}, juce::Time(), 1, false));
    // The order matters as much as the content: target first, own slot second, and only the learn
    // carries the host flag.
    EXPECT_EQ(manager.calls, (std::vector<std::string>{"8 -1 -1", "3 -1 -1", "3 10 4 host"}));
    const MidiAssignmentConfig& config = manager.GetCurrentMidiConfig(false);
    EXPECT_EQ(config.GetParamForCC(10, 4), 3);
    EXPECT_FALSE(config.HasCCAssignment(10, 0));
    // Bounds are kept in steps of 1/127, so a stored value may be off by half a step, about 0.004.
    // 0.25 becomes 32/127, about 0.252.
    EXPECT_NEAR(config.GetMin(10, 4), 0.25f, 0.005f);
    EXPECT_NEAR(config.GetMax(10, 4), 0.75f, 0.005f);
    EXPECT_EQ(cell.GetChannel(), 4);
    EXPECT_FALSE(cell.IsBusy());
    manager.calls.clear();
    // The cell is already on channel 4, so the early return must leave the manager untouched.
    cell.SetChannel(4);
    EXPECT_TRUE(manager.calls.empty());
}

// On the controller side the target channel is the manager's lookup, which
// hides a named controller's "ignore" slot: its parameter is not unlearnt.
TEST(MidiAssignmentCells, ChoosingAChannelOnTheControllerSideLooksTheTargetUp)
{
    MidiCellsRecordingManager manager;
    MidiAssignmentConfig ctl = MidiTesting::MakeConfig("Pendrel", true);
    ctl.AddCCAssignment(10, 0, 3, false, false);
    ctl.AddCCAssignment(10, 4, 8, true, false);
    manager.currentControllerConfig = ctl;
    // The working copy was assigned directly, so it has to be published before the lookup can
    // answer from it.
    manager.PublishCurrentMidiConfigs();
    // Confirms the premise: the entry for parameter 8 exists, yet the lookup does not report it.
    // Without that, the expectation below would prove nothing, hence ASSERT.
    ASSERT_FALSE(manager.GetCCAssignmentInfo(10, 4, true).found);
    MidiAssignementChannel cell("Channel_Selector_3", manager, 10, 0, true);
    cell.SetChannel(4);
    // There is no "8 -1 -1" here, unlike the main side's move with an occupied target.
    EXPECT_EQ(manager.calls, (std::vector<std::string>{"3 -1 -1", "3 10 4 host"}));
    EXPECT_EQ(cell.GetChannel(), 4);
}

TEST(MidiAssignmentCells, AControllerMoveTellsTheHostOnEveryCall)
{
    MidiCellsRecordingManager manager;
    manager.SetMIDICCAssigned(3, 10, 0, false);
    manager.SetMIDICCAssigned(8, 12, 0, false);
    MidiAssignementCC cell("CC_Selector_3", manager, 10, 0, false);
    // The constructor has already put the controller number into the box.
    EXPECT_EQ(cell.GetText(), "10");
    manager.calls.clear();
    cell.SetController(12);
    // Same three steps as a channel move, but here the unlearns carry the host flag too.
    EXPECT_EQ(manager.calls, (std::vector<std::string>{"8 -1 -1 host", "3 -1 -1 host", "3 12 0 host"}));
    EXPECT_EQ(cell.GetController(), 12);
}

TEST(MidiAssignmentCells, TypedNumbersAreClampedAndEmptyIsZero)
{
    struct Case
    {
        const char* text;
        int controller;
    };
    // "200" exceeds the limit at its third digit, the empty text never enters the digit loop, and
    // leading zeros add nothing to the number.
    for (const Case& c : {Case{"200", 127}, Case{"", 0}, Case{"64", 64}, Case{"007", 7}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MidiAssignementCC::ParseController(c.text), c.controller);
    }
}

TEST(MidiAssignmentCells, ReturnMovesTheSlotToTheTypedController)
{
    MidiCellsRecordingManager manager;
    manager.SetMIDICCAssigned(3, 10, 0, false);
    MidiAssignementCC cell("CC_Selector_3", manager, 10, 0, false);
    // Three digits let numbers above 127 be typed, which is what makes the clamp reachable from
    // the box.
    cell.SetInputRestrictions(3, "0123456789");
    cell.GetEditor().setText("200", false);
    // The handler is called directly, so the test needs no keyboard focus or real key press.
    cell.textEditorReturnKeyPressed(cell.GetEditor());
    EXPECT_EQ(manager.GetCurrentMidiConfig(false).GetParamForCC(127, 0), 3);
    EXPECT_EQ(cell.GetController(), 127);
    // Typing the current number changes nothing.
    manager.calls.clear();
    // "200" left the cell on 127, so this text parses to the number it already has and no learn
    // may follow.
    cell.GetEditor().setText("127", false);
    cell.textEditorReturnKeyPressed(cell.GetEditor());
    EXPECT_TRUE(manager.calls.empty());
}

TEST(MidiAssignmentCells, DraggingASliderStoresTheQuantizedBound)
{
    MidiTesting::TestManager manager;
    manager.SetMIDICCAssigned(3, 10, 0, false);
    manager.SetMinMax(0.2f, 0.4f, 10, 0, false);
    MidiMinMaxSlider minimum("Param_3_Min_Slider", manager, nullptr, 10, 0, 0, false);
    // The value is there without a call to Refresh, since the constructor does it.
    EXPECT_NEAR(minimum.GetValue(), 0.2f, 0.005f);
    minimum.SetValue(0.5f);
    // 0.5 * 127 is 63.5, which rounds away from zero to 64.
    EXPECT_FLOAT_EQ(minimum.GetValue(), 64.0f / 127.0f);
    // The minimum may pass the maximum.
    minimum.SetValue(0.9f);
    const MidiAssignmentConfig& config = manager.GetCurrentMidiConfig(false);
    // 0.9 * 127 is 114.3, so step 114 is stored. The maximum is read and written back with it and
    // must still be close to 0.4.
    EXPECT_NEAR(config.GetMin(10, 0), 114.0f / 127.0f, 1e-5f);
    EXPECT_NEAR(config.GetMax(10, 0), 0.4f, 0.005f);
    // The cell was built with a null parameter controller, which gives an empty text.
    EXPECT_EQ(minimum.GetValueText(), "");
}

// A parameter with an optional range and a unit text.
struct MidiCellsRangedController : Vellmar::DuveZezorizIdo::DeclarativeUI::IParameterController
{
    float GetValue() const override { return 0.0f; }
    bool SetValue(float, bool) override { return false; }
    const std::vector<std::string>& GetTextArray() const override { return items; }
    const Vellmar::MappingTools::RangedPotardMapping* GetMapping() const override
    {
        // Null while no range is set, which sends the slider to its linear fallback.
        return range ? &*range : nullptr;
    }
    std::string GetUnit() const override { return unit; }
    // A member because GetTextArray returns a reference, which has to outlive the call.
    std::vector<std::string> items;
    std::optional<Vellmar::MappingTools::RangedPotardMapping> range;
    std::string unit;
};

// The bound reads as the parameter's plain value in its own format, the unit
// text right after the number.
TEST(MidiAssignmentCells, ASliderShowsTheBoundAsThePlainValueAndItsUnit)
{
    struct Row
    {
        const char* label;
        float minValue;
        float maxValue;
        bool ranged;
        const char* unit;
        float bound;
        const char* shown;
    };
    // A bound of 1 lands on the upper end of 0..10 and a bound of 0 on the lower end of -12..12.
    // The last row's limits are not used: without a range, 1 stays 1 and shows the two decimals of
    // the default mapping.
    const Row rows[] = {
        {"range and unit", 0.0f, 10.0f, true, "s", 127.0f / 127.0f, "10.0s"},
        {"range, no unit", -12.0f, 12.0f, true, "", 0.0f, "-12.0"},
        {"no range", 0.0f, 0.0f, false, "dB", 1.0f, "1.00dB"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        MidiTesting::TestManager manager;
        manager.SetMIDICCAssigned(3, 10, 0, false);
        // The row's bound is stored as the minimum because the cell below is built with bound 0.
        manager.SetMinMax(row.bound, 1.0f, 10, 0, false);
        MidiCellsRangedController parameter;
        if (row.ranged) {
            parameter.range.emplace(row.minValue, row.maxValue, 1, 1.0f);
            // One decimal, giving "10.0" where the unranged row shows "1.00".
            parameter.range->precision = 1;
        }
        parameter.unit = row.unit;
        // The slider keeps only a pointer to the parameter, which is declared earlier and so
        // destroyed later.
        MidiMinMaxSlider minimum("Param_3_Min_Slider", manager, &parameter, 10, 0, 0, false);
        EXPECT_EQ(minimum.GetValueText(), row.shown);
    }
}

} // namespace
