/*
 * Checks how the entries of one child of an instrument are written under the name of another. A
 * shared sample builder gives each case a fresh preset, so a conversion in one cannot affect the
 * next. The tests cover the marker text, one full conversion compared entry by entry, and the
 * calls that must leave the preset as it was.
 */
#include "duvezezorizido/src/Preset/PresetData.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace Vellmar::DuveZezorizIdo;

namespace {

// Two children of part 1 and the main instrument's own child 1.
PresetData PresetDataChildrenSample()
{
    PresetData preset;
    // Child11 must not be taken for Child1, and the bare name "Child1" is a match without any
    // separator. "_Slot1_Level" belongs to no child.
    preset.values = {{"_Slot1_Child1_Cutoff", 0.25f}, {"_Slot1_Child1_Res", 0.5f}, {"_Slot1_Child2_Cutoff", 0.9f},
                     {"_Slot1_Child11_Cutoff", 0.1f}, {"_Slot1_Level", 0.7f},    {"Child1", 0.3f}};
    preset.strings = {{"_Slot1_Child1_Curve", "abc"}, {"_Slot1_Name", "part"}};
    return preset;
}

} // namespace

TEST(PresetDataChildren, MarkersCountChildrenFromOne)
{
    EXPECT_EQ(PresetData::GetChildMarker(0), "Child1");
    EXPECT_EQ(PresetData::GetChildMarker(2), "Child3");
}

TEST(PresetDataChildren, TheSourceChildIsWrittenOverTheDestinationAndTheRestStays)
{
    PresetData preset = PresetDataChildrenSample();
    ASSERT_TRUE(preset.ConvertPresetChildXToChildY(0, 1));
    // Six values become eight: Cutoff of Child2 goes from 0.9 to 0.25, while "_Slot1_Child2_Res"
    // and "Child2" are new. The source entries stay.
    const std::map<std::string, float> values = {
        {"_Slot1_Child1_Cutoff", 0.25f}, {"_Slot1_Child1_Res", 0.5f},   {"_Slot1_Child2_Cutoff", 0.25f},
        {"_Slot1_Child2_Res", 0.5f},     {"_Slot1_Child11_Cutoff", 0.1f}, {"_Slot1_Level", 0.7f},
        {"Child1", 0.3f},                {"Child2", 0.3f}};
    EXPECT_EQ(preset.values, values);
    const std::map<std::string, std::string> strings = {
        {"_Slot1_Child1_Curve", "abc"}, {"_Slot1_Child2_Curve", "abc"}, {"_Slot1_Name", "part"}};
    EXPECT_EQ(preset.strings, strings);
}

TEST(PresetDataChildren, NothingToCopyLeavesThePresetUnchanged)
{
    struct Row
    {
        int source;
        int destination;
        bool converted;
    };
    // A child without entries, negative indexes, and a child onto itself.
    const Row rows[] = {{4, 0, false}, {-1, 0, false}, {0, -1, false}, {0, 0, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.source) + " -> " + std::to_string(row.destination));
        PresetData preset = PresetDataChildrenSample();
        EXPECT_EQ(preset.ConvertPresetChildXToChildY(row.source, row.destination), row.converted);
        EXPECT_EQ(preset, PresetDataChildrenSample());
    }
}
