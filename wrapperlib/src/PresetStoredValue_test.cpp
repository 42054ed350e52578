/*
 * Checks how stored preset entries become parameter values: data fitted to the default's length,
 * floats reset, clamped or defaulted, mapping values left past 0..1, and discrete values carried
 * between item lists by their text. Each test builds its own descriptor and preset in memory and
 * calls the resolving functions directly, with table rows for the variants. Expected log lines are
 * compared through LogCapture, and only where the "preset" channel is active at the level
 * concerned.
 */
#include "wrapperlib/src/PresetStoredValue.h"

#include "wrapperlib/src/Params/ParamDescriptor.h"

#include "duvezezorizido/src/Preset/PresetData.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Vellmar::WrapperLib;
using Vellmar::DuveZezorizIdo::PresetData;

namespace {

// Both names appear word for word in the log lines the tests expect, so changing either means
// changing those texts too.
PresetData NamedPreset()
{
    PresetData preset;
    preset.id.name = "Old Lead";
    preset.id.bankName = "Tests";
    return preset;
}

// Built from pointer and length, so zero bytes used as padding stay in the string and count in the
// comparison.
std::string Bytes(const ::ParamValue& value)
{
    return std::string(reinterpret_cast<const char*>(value.GetData()), value.GetSize());
}

} // namespace

TEST(PresetStoredValue, DataValuesTakeTheDescriptorsSizeAndSayWhenTheyDoNot)
{
    struct Row
    {
        const char* label;
        const char* stored; // nullptr: no entry
        bool variableSize;
        bool resetOnLoad;
        std::string expected;
        int logLevel; // 0: no size line
        const char* logText;
    };
    // Four bytes, which sets the size that stored data is fitted to; its text differs from all the
    // stored ones, so a default cannot pass for a stored value.
    const std::string fallback("dflt", 4);
    const std::vector<Row> rows = {
        {"same size", "abcd", false, false, "abcd", 0, nullptr},
        {"longer is cut", "abcdef", false, false, "abcd", 4,
         "Data size too big for parameter Blob in preset: Old Lead, in bank: Tests, expected:4, received: 6"},
        {"shorter is padded", "ab", false, false, std::string("ab\0\0", 4), 3,
         "Unexpected data size for parameter Blob in preset: Old Lead, in bank: Tests, expected:4, received: 2"},
        {"variable size takes any length", "abcdefgh", true, false, "abcdefgh", 0, nullptr},
        {"missing entry gives the default", nullptr, false, false, fallback, 0, nullptr},
        {"reset on load gives the default", "wxyz", false, true, fallback, 0, nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        ParamDescriptor descriptor;
        descriptor.mName = "Blob";
        descriptor.mDefaultValue = ::ParamValue(fallback.data(), fallback.size());
        descriptor.SetFlag(VariableSize, row.variableSize);
        descriptor.SetFlag(ResetOnLoad, row.resetOnLoad);
        PresetData preset = NamedPreset();
        // A null row leaves the preset without the entry, which is another case than an empty
        // string stored under the name.
        if (row.stored != nullptr)
            preset.SetString("Blob", row.stored);

        // Starts capturing before the call below, whose log line is what the row checks.
        testsupport::LogCapture log("preset 0\n");
        ::ParamValue value;
        ResolveStoredPresetValue(preset, std::nullopt, "Blob", descriptor, value);
        ASSERT_TRUE(value.IsData());
        EXPECT_EQ(Bytes(value), row.expected);
        // The value has been checked by now; only the log checks are left out when the level is
        // not active.
        if (!testsupport::LogCapture::Active("preset", 3))
            continue;
        // A row with a text wants that line exactly once at its level; the others want no size
        // complaint at either level.
        if (row.logText != nullptr)
            EXPECT_EQ(log.Matching(row.logLevel, row.logText).size(), 1u);
        else
            EXPECT_TRUE(log.Matching(3, "data size").empty() && log.Matching(4, "Data size").empty());
    }
}

TEST(PresetStoredValue, FloatValuesTakeResetStoredOrDefault)
{
    ParamDescriptor descriptor;
    descriptor.mName = "Cutoff";
    descriptor.mDefaultValue = ::ParamValue(0.25f);
    descriptor.mResetValue = 0.75f;
    PresetData preset = NamedPreset();
    ::ParamValue value;

    // The steps build on one another: no entry gives the default 0.25, then a stored 1.5 is
    // clamped to 1, and last the reset flag gives 0.75 although the entry is still there.
    ResolveStoredPresetValue(preset, std::nullopt, "Cutoff", descriptor, value);
    EXPECT_FLOAT_EQ(value.GetFloat(), 0.25f);
    preset.SetValue("Cutoff", 1.5f);
    ResolveStoredPresetValue(preset, std::nullopt, "Cutoff", descriptor, value);
    EXPECT_FLOAT_EQ(value.GetFloat(), 1.0f);
    descriptor.SetFlag(ResetOnLoad, true);
    ResolveStoredPresetValue(preset, std::nullopt, "Cutoff", descriptor, value);
    EXPECT_FLOAT_EQ(value.GetFloat(), 0.75f);
}

// A mapping's range and base parameters come back as saved, past 0..1 too;
// any other value, or a value that is not finite, is brought into 0..1 (NaN
// to 0).
TEST(PresetStoredValue, MappingRangeValuesComeBackUnclamped)
{
    // The last two rows are the counterexamples: a mapping flag alone does not lift the limits,
    // only the four roles marked true do.
    const struct
    {
        MappingFlag role;
        bool unbounded;
    } roles[] = {{IsMappingBaseValueParam, true}, {IsMappingTotalValueParam, true}, {IsMappingMinValueParam, true},
                 {IsMappingMaxValueParam, true},  {IsMappingAmountParam, false},    {Mappable, false}};
    const float infinity = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const auto& row : roles)
        for (const float stored : {-0.0079372935f, 1.3f, -infinity, nan})
        {
            SCOPED_TRACE(std::to_string(row.role) + " " + std::to_string(stored));
            ParamDescriptor descriptor;
            descriptor.mName = "Macro2_Min1";
            descriptor.mDefaultValue = ::ParamValue(0.0f);
            descriptor.SetMappingFlag(row.role, true);
            PresetData preset = NamedPreset();
            preset.SetValue("Macro2_Min1", stored);
            ::ParamValue value;
            ResolveStoredPresetValue(preset, std::nullopt, "Macro2_Min1", descriptor, value);
            // For 1.3 this gives 1.3 in an unbounded role and 1 in the others; minus infinity
            // gives 0 in every role.
            const float expected = std::isnan(stored)                         ? 0.0f
                                   : row.unbounded && std::isfinite(stored) ? stored
                                                                            : std::clamp(stored, 0.0f, 1.0f);
            // Exact equality is meant, as an unbounded value must come back bit for bit and the
            // others land on 0 or 1. NaN would fail here, being unequal even to itself.
            EXPECT_EQ(value.GetFloat(), expected);
        }
}

TEST(PresetStoredValue, OlderItemListsAreTranslatedByItemText)
{
    // 1.0.0 had A B C; 2.0.0 dropped B and added D.
    ItemList first{{"A", "B", "C"}, {0, 1, 2}};
    ItemList second{{"A", "C", "D"}, {0, 1, 2}};
    ParamDescriptor descriptor;
    descriptor.mName = "Shape";
    descriptor.mHasItems = true;
    // Stands for D, the last item of the current list, so falling back to the default cannot be
    // confused with finding C at 0.5.
    descriptor.mDefaultValue = ::ParamValue(1.0f);
    descriptor.mVersionedItemLists = {{{1, 0, 0}, &first, {}}, {{2, 0, 0}, &second, {}}};
    // The same object as the last history entry, not a copy: the translation compares list
    // pointers.
    descriptor.mItemList = &second;

    struct Row
    {
        const char* label;
        const char* savedBy; // nullptr: the preset names no version
        float stored;
        float expected;
    };
    // Worked through for old C: 1.0 is index 2 of A B C, and C sits at index 1 of A C D, so 1 / 2
    // = 0.5. Old B at 0.5 is index 1, has no match and gives the default 1.0.
    const std::vector<Row> rows = {
        {"no version: current", nullptr, 0.5f, 0.5f},
        {"current version", "2.0.0", 0.5f, 0.5f},
        {"newer version", "2.1.0", 0.5f, 0.5f},
        {"old C becomes the second item", "1.0.0", 1.0f, 0.5f},
        {"old A stays first", "1.2.3", 0.0f, 0.0f},
        {"old B no longer exists: default", "1.0.0", 0.5f, 1.0f},
        {"older than every list reads the first", "0.9.0", 1.0f, 0.5f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        PresetData preset = NamedPreset();
        // An empty text makes GetSavedByVersion return nullopt, which leaves the value
        // untranslated.
        preset.id.instrumentVersion = row.savedBy != nullptr ? row.savedBy : "";
        preset.SetValue("Shape", row.stored);
        ::ParamValue value;
        ResolveStoredPresetValue(preset, GetSavedByVersion(preset, false, 0), "Shape", descriptor, value);
        EXPECT_FLOAT_EQ(value.GetFloat(), row.expected);
    }

    // Created after the loop because its old B row takes the same path, and the check below
    // expects a single line.
    testsupport::LogCapture log("preset 0\n");
    EXPECT_FLOAT_EQ(TranslateVersionedItem(NamedPreset(), Vellmar::Version{1, 0, 0}, descriptor, 0.5f), 1.0f);
    if (testsupport::LogCapture::Active("preset", 4))
    {
        const char* text = "This preset [Old Lead] Had value [B] for parameter [Shape] which does not exist anymore.";
        EXPECT_EQ(log.Matching(4, text).size(), 1u);
    }
}

TEST(PresetStoredValue, PartsOfAMultiAreReadWithTheirOwnVersion)
{
    PresetData preset;
    preset.id.instrumentVersion = "3.0.0";
    preset.id.part1InstrumentVersion = "1.0.0";
    preset.id.part2InstrumentVersion = "";
    // Slot 1 is passed on purpose: without part set, the slot has no effect and the main version
    // is returned.
    EXPECT_EQ(GetSavedByVersion(preset, false, 1), (Vellmar::Version{3, 0, 0}));
    EXPECT_EQ(GetSavedByVersion(preset, true, 1), (Vellmar::Version{1, 0, 0}));
    // An empty part version stays nullopt and does not fall back to the main 3.0.0.
    EXPECT_EQ(GetSavedByVersion(preset, true, 2), std::nullopt);
}
