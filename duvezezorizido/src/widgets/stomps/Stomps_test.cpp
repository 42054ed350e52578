/*
 * Runs a three-slot row against a fake parameter model and checks swapping, the power button, the
 * end of a load, the sorting of panels and the build errors. StompsXml writes the row and Row sets
 * the slots' starting items before the build. Tests change parameters in the model, as an editor
 * or a preset load would, then compare the model's slot values with the visible panels. Since the
 * row writes swapped and refilled effects back to the model, both sides have to agree.
 */
#include "duvezezorizido/src/widgets/stomps/Stomps.h"

#include "duvezezorizido/src/widgets/ParameterFakes_test.h"
#include "duvezezorizido/src/widgets/WidgetsTestSupport_test.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include <gtest/gtest.h>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Effect items: 0 "none", 1 A, 2 B, 3 C; value i / 3 selects item i.
constexpr float kItemValue[] = {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
// This order is also the order in which each slot's panels are written, so a position in this
// table equals the item index that selects the panel.
constexpr const char* kEffectNames[] = {"None", "A", "B", "C"};

// Listed as the first base of Row, so it is constructed before the widget tree and destroyed after
// it.
struct StompsGeneratorHolder
{
    widgettest::FakeGenerator generator;
};

// A row of three slots on 201..203 with the loading parameters 210 and 211;
// every slot holds the panels "Effect<X><slot>" for X = None, A, B, C. The
// first slot's B and C panels hold a knob-like button on 302 and 303, and
// slot 2's C panel ends with a plain button.
std::string StompsXml(const std::string& rowAttributes, const std::string& extraChildren = "")
{
    // The slot parameters must come first, because the row takes slot k from entry k - 1. The two
    // loading parameters are found by their titles.
    std::string xml = R"(<stomps title="Row" )" + rowAttributes + R"(>
        <multiple_params title="Slot 1" param="201"/>
        <multiple_params title="Slot 2" param="202"/>
        <multiple_params title="Slot 3" param="203"/>
        <multiple_params title="Start Loading Stomps" param="210"/>
        <multiple_params title="Stop Loading Stomps" param="211"/>)";
    for (int slot = 1; slot <= 3; ++slot)
        for (const char* effect : kEffectNames) {
            // The closing digit assigns the panel to its slot: "EffectB1" is effect 2 of slot 1.
            const std::string name = std::string("Effect") + effect + std::to_string(slot);
            std::string inner;
            // The two knobs sit in slot 1 because a reset walks only the first slot's panels, even
            // when another slot holds the effect.
            if (slot == 1 && std::string(effect) == "B")
                inner = R"(<buttoncontrolled title="KnobB" param="302"/>)";
            if (slot == 1 && std::string(effect) == "C")
                inner = R"(<buttoncontrolled title="KnobC" param="303"/>)";
            // The button comes after a label because the row switches on a panel's last child
            // only.
            if (slot == 2 && std::string(effect) == "C")
                inner = R"(<label title="TextC2"/><button title="PowerC2"/>)";
            xml += R"(<smartcomponent title=")" + name + R"(">)" + inner + "</smartcomponent>";
        }
    return xml + extraChildren + "</stomps>";
}

struct Row : StompsGeneratorHolder, widgettest::Tree
{
    // slots: the item index of each slot before the build.
    Row(const std::string& xml, std::vector<int> slots) : Tree(xml)
    {
        builder.shared.parameterControllerGenerator = &generator;
        for (int32_t slot = 0; slot < 3; ++slot) {
            generator.model.params[201 + slot].items = 4;
            generator.model.params[201 + slot].value = kItemValue[slots[static_cast<size_t>(slot)]];
        }
        // The starting value 1 differs from the default 0.25, so a knob that was reset can be told
        // from one left alone.
        for (int32_t id : {302, 303}) {
            generator.model.params[id].value = 1.0f;
            generator.model.params[id].defaultValue = 0.25f;
        }
    }
    widgettest::FakeModel& Model() { return generator.model; }
    Stomps& Stomp() { return As<Stomps>("Row"); }
    // Reads the model, so effects the row itself moved to other slots are included.
    std::vector<int> Slots()
    {
        std::vector<int> indexes;
        for (int32_t id : {201, 202, 203})
            indexes.push_back(DeclarativeUI::IParameterController::ItemIndexOf(Model().Value(id), 4));
        return indexes;
    }
    // The visible panels, slot by slot.
    std::vector<std::string> Shown()
    {
        std::vector<std::string> names;
        for (const auto& panels : Stomp().GetSlotPanels())
            for (SmartComponent* panel : panels)
                if (panel->isVisible())
                    names.push_back(panel->GetComponentName());
        return names;
    }
};

// From (A, B, C), giving slot 1 effect B hands slot 2 the A that slot 1 held, and slot 3 is
// untouched. In the last row slot 3 goes to the empty index and the other two keep their effects.
TEST(Stomps, ChoosingAnotherSlotsEffectSwapsTheTwo)
{
    const struct
    {
        int32_t slotId;
        int effect;
        std::vector<int> slots;
        std::vector<std::string> shown;
    } rows[] = {
        // (A, B, C) -> (A, C, B)
        {202, 3, {1, 3, 2}, {"EffectA1", "EffectC2", "EffectB3"}},
        {201, 2, {2, 1, 3}, {"EffectB1", "EffectA2", "EffectC3"}},
        // The empty index is never swapped.
        {203, 0, {1, 2, 0}, {"EffectA1", "EffectB2", "EffectNone3"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.slotId);
        Row stomps(StompsXml(R"(nb-effects="3" empty-index="0")"), {1, 2, 3});
        ASSERT_EQ(stomps.Build(), "");
        EXPECT_EQ(stomps.Shown(), (std::vector<std::string>{"EffectA1", "EffectB2", "EffectC3"}));
        stomps.Model().Set(row.slotId, kItemValue[row.effect]);
        EXPECT_EQ(stomps.Slots(), row.slots);
        EXPECT_EQ(stomps.Shown(), row.shown);
    }
}

// Slot 2 goes from B to C, which no other slot holds, so no swap takes part. The same choice is
// made outside and during a load, and only the first may turn the button on.
TEST(Stomps, AChoiceSwitchesThePanelsLastButtonOnOutsideLoading)
{
    for (const bool loading : {false, true}) {
        SCOPED_TRACE(loading);
        Row stomps(StompsXml(R"(nb-effects="3" empty-index="0")"), {1, 2, 0});
        ASSERT_EQ(stomps.Build(), "");
        auto& power = stomps.As<Button>("PowerC2");
        // Building the row shows the panels without switching any power button, so the button is
        // still off here.
        ASSERT_FALSE(power.GetState());
        if (loading)
            stomps.Model().Set(210, 1.0f);
        stomps.Model().Set(202, kItemValue[3]);
        EXPECT_EQ(power.GetState(), !loading);
        EXPECT_EQ(stomps.Stomp().IsLoadingStomps(), loading);
    }
}

// In the first row B is reset because slot 2 takes it, while C keeps its value because slot 3
// holds it. In the second row the empty index is -1, so item 0 is an ordinary effect and its slot
// is not refilled.
TEST(Stomps, TheEndOfALoadRefillsEmptySlotsAndResetsUnusedEffects)
{
    const struct
    {
        const char* attributes;
        std::vector<int> before;
        std::vector<int> after;
        float knobB, knobC; // 302 and 303 after the load
    } rows[] = {
        // Slot 2 empty: it takes B, the lowest effect no slot uses, whose
        // parameters start from their defaults.
        {R"(nb-effects="3" empty-index="0")", {1, 0, 3}, {1, 2, 3}, 0.25f, 1.0f},
        // No empty index: no slot changes, C (held by none) is reset.
        {R"(nb-effects="3")", {0, 1, 2}, {0, 1, 2}, 1.0f, 0.25f},
        // Without the default empty index every effect is held: nothing reset.
        {R"(nb-effects="3")", {1, 2, 3}, {1, 2, 3}, 1.0f, 1.0f},
    };
    // In the last row no slot holds item 0, but its panel in slot 1 has no children, so its reset
    // changes neither knob.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attributes);
        Row stomps(StompsXml(row.attributes), row.before);
        ASSERT_EQ(stomps.Build(), "");
        stomps.Model().Set(210, 1.0f);
        EXPECT_TRUE(stomps.Stomp().IsLoadingStomps());
        stomps.Model().Set(211, 1.0f);
        EXPECT_FALSE(stomps.Stomp().IsLoadingStomps());
        EXPECT_EQ(stomps.Slots(), row.after);
        EXPECT_FLOAT_EQ(stomps.Model().Value(302), row.knobB);
        EXPECT_FLOAT_EQ(stomps.Model().Value(303), row.knobC);
        // The expected panels follow from the slots: {1, 2, 3} gives EffectA1, EffectB2 and
        // EffectC3.
        std::vector<std::string> shown;
        for (size_t slot = 0; slot < 3; ++slot)
            shown.push_back(std::string("Effect") + kEffectNames[row.after[slot]] + std::to_string(slot + 1));
        EXPECT_EQ(stomps.Shown(), shown);
    }
}

// Digits 5 and 0 lie outside the three slots, so those panels join no list and the counts stay at
// 4. "Effect Extra" has the prefix but no closing digit, which stops the build.
TEST(Stomps, PanelsBelongToTheSlotOfTheirLastDigit)
{
    const struct
    {
        const char* extra;
        std::vector<size_t> panelCounts;
        const char* error;
    } rows[] = {
        {"", {4, 4, 4}, ""},
        {R"(<smartcomponent title="EffectD5"/><smartcomponent title="EffectD0"/>)", {4, 4, 4}, ""},
        {R"(<smartcomponent title="Effect Extra"/>)", {},
         "Row: effect panel Effect Extra does not end with a slot digit"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.extra);
        Row stomps(StompsXml(R"(nb-effects="3" empty-index="0")", row.extra), {1, 2, 3});
        const std::string error = stomps.Build();
        if (*row.error != '\0') {
            EXPECT_NE(error.find(row.error), std::string::npos) << error;
            continue;
        }
        ASSERT_EQ(error, "");
        std::vector<size_t> counts;
        for (const auto& panels : stomps.Stomp().GetSlotPanels())
            counts.push_back(panels.size());
        EXPECT_EQ(counts, row.panelCounts);
    }
}

// The second row asks for two slots with one parameter in the list; without that error slot 2
// would address an entry that does not exist.
TEST(Stomps, RequiredAttributes)
{
    const struct
    {
        const char* xml;
        const char* error;
    } rows[] = {
        {R"(<stomps title="Row"><multiple_params param="201"/></stomps>)",
         "Attribute (nb-effects) required not defined"},
        {R"(<stomps title="Row" nb-effects="2"><multiple_params param="201"/></stomps>)",
         "Row: 2 slot parameters required, 1 bound"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.xml);
        Row stomps(row.xml, {0, 0, 0});
        const std::string error = stomps.Build();
        EXPECT_NE(error.find(row.error), std::string::npos) << error;
        // Only the missing attribute is reported under the row's source name here. The loop
        // variable is a reference, so its address tells which row is running.
        if (&row == &rows[0]) {
            EXPECT_EQ(testsupport::SourceNameOf(stomps.thrownSource), "duvezezorizido/src/widgets/Stomps");
        }
    }
}

} // namespace
} // namespace Vellmar::DuveZezorizIdo
