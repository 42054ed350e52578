// The texts the sound designer's comparison shows for the product's values.

#include "wrapperlib/src/SoundDesignInstrumentHooks.h"

#include "wrapperlib/src/PresetTestController_test.h"

#include "basictools/text/Version.h"

#include <gtest/gtest.h>

namespace {

using presettest::ProductTable;

// Checks two hooks against the product's real parameter table: the name and text shown for a
// value, and the judgement whether the modulation wheel does something. Each test builds its own
// fixture, takes the hooks from that fixture's controller and runs a table of rows through one
// hook, tracing each row so that a failure names it. The expected names and items are read from
// the table, while the cutoff range and the wheel routing are fixed expectations that a change of
// the product's parameters can break.
TEST(SoundDesignInstrumentHooks, ParameterDisplayShowsItemsMappedValuesOrTheBareValue)
{
    // Declared before the hooks so that it is destroyed after them: several hooks keep a reference
    // to its controller.
    presettest::Fixture product;
    const auto hooks = Vellmar::WrapperLib::MakeSoundDesignInstrumentHooks(*product.controller);
    ASSERT_TRUE(hooks.parameterDisplay);
    const Vellmar::Version version = ParseVersion("1.0.0");

    const auto& cutoff = ProductTable().mVstParamDescriptors[presettest::ProductParamId("Cutoff")];
    const std::string cutoffName = cutoff.mDisplayName.empty() ? cutoff.mName : cutoff.mDisplayName;
    const Vellmar::WrapperLib::ParamDescriptor* stepped = nullptr;
    // Picks the parameter by its shape, not its name. Without versioned item lists the text comes
    // from the current list whatever the version, and with four items the value 0.6 gives 0.6 x 4
    // = 2.4, item 2, while 1.0 gives 4, clamped to item 3.
    for (const auto& descriptor : ProductTable().mVstParamDescriptors)
        if (descriptor.mDefaultValue.IsFloat() && descriptor.GetNbItems() == 4 && descriptor.mVersionedItemLists.empty())
        {
            stepped = &descriptor;
            break;
        }
    // Ends the test here, since the lines below dereference the pointer.
    ASSERT_NE(stepped, nullptr) << "the product has a four-item parameter";
    const std::vector<std::string>& items = stepped->GetItems().names;

    struct Row
    {
        std::string name;
        float value;
        std::string shownName;
        std::string shownValue;
    };
    const std::vector<Row> rows = {
        // A continuous parameter: its mapped value (the stream's six significant digits).
        {"Cutoff", 1.0f, cutoffName, "20000"},
        {"Cutoff", 0.0f, cutoffName, "20"},
        // A stepped one: the item at value x count, the last item at 1.
        {stepped->mName, 0.0f, stepped->mDisplayName.empty() ? stepped->mName : stepped->mDisplayName, items[0]},
        {stepped->mName, 0.6f, stepped->mDisplayName.empty() ? stepped->mName : stepped->mDisplayName, items[2]},
        {stepped->mName, 1.0f, stepped->mDisplayName.empty() ? stepped->mName : stepped->mDisplayName, items[3]},
        // No such parameter: the name and the value with six decimals.
        {"NoSuchParameter", 0.25f, "NoSuchParameter", "0.250000"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name + " at " + std::to_string(row.value));
        const auto shown = hooks.parameterDisplay(Vellmar::WrapperLib::kProductInstrumentId, row.name, row.value, version);
        EXPECT_EQ(shown.first, row.shownName);
        EXPECT_EQ(shown.second, row.shownValue);
    }
}

} // namespace

namespace {

// The wheel guideline over the product's routing of the modulation wheel.
TEST(SoundDesignInstrumentHooks, TheWheelCountsAsAssignedWhenItsRoutingMovesSomething)
{
    presettest::Fixture product;
    const auto hooks = Vellmar::WrapperLib::MakeSoundDesignInstrumentHooks(*product.controller);
    ASSERT_TRUE(hooks.modWheelAssigned);
    // ModulationDest has three items: LFO amounts, vibrato, cutoff.
    constexpr float kLfoAmounts = 0.0f, kVibrato = 0.5f, kCutoff = 0.9f;
    // The routing values are normalized and pick the item at value x 3: 0.5 gives 1.5, item 1, and
    // 0.9 gives 2.7, item 2. An LFO amount counts when its plain value is not 0, so a negative one
    // does too; the depth must be above 0.
    const struct
    {
        const char* name;
        std::map<std::string, float> values;
        bool assigned;
    } rows[] = {
        {"the defaults: LFO amounts all at 0", {}, false},
        {"LFO amounts, pitch amount set", {{"ModulationDest", kLfoAmounts}, {"AmtLfoPitch", 0.75f}}, true},
        {"LFO amounts, negative amp amount", {{"ModulationDest", kLfoAmounts}, {"AmtLfoAmp", 0.2f}}, true},
        {"LFO amounts at 0, depth set", {{"ModulationDest", kLfoAmounts}, {"ModAmount", 0.8f}}, false},
        {"vibrato without depth", {{"ModulationDest", kVibrato}, {"ModAmount", 0.0f}}, false},
        {"vibrato with depth", {{"ModulationDest", kVibrato}, {"ModAmount", 0.3f}}, true},
        {"cutoff with depth", {{"ModulationDest", kCutoff}, {"ModAmount", 1.0f}}, true},
        {"cutoff, depth left at its default", {{"ModulationDest", kCutoff}, {"AmtLfoCutoff", 1.0f}}, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A new preset for each row, so that a parameter the row leaves out counts at its default.
        Vellmar::DuveZezorizIdo::PresetData preset;
        preset.id.name = row.name;
        preset.id.instrumentId = Vellmar::WrapperLib::kProductInstrumentId;
        preset.values = row.values;
        EXPECT_EQ(hooks.modWheelAssigned(preset), row.assigned);
    }
    // An instrument without the wheel routing is not judged.
    Vellmar::DuveZezorizIdo::PresetData other;
    // No routing parameter is found under this id, so the hook answers true before it reads a
    // value.
    other.id.instrumentId = 0;
    EXPECT_TRUE(hooks.modWheelAssigned(other));
}

} // namespace
