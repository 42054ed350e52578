/*
 * Checks that CompareKey agrees with comparing the joined text, and that Get, Descriptor and
 * ParamId agree on the combined positions of a small table filled here.
 */
#include "wrapperlib/src/PresetNameOrder.h"

#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamIds.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace Vellmar::WrapperLib;

TEST(PresetNameOrder, KeysCompareAsTheJoinedTextWould)
{
    struct Row
    {
        const char* key;
        const char* prefix;
        const char* name;
    };
    // The rows cover a key shorter than the prefix, one equal to it, an empty name, and keys where
    // the prefix alone decides: _Slot2_A sorts after _Slot1_Z although A precedes Z.
    const std::vector<Row> rows = {
        {"Cutoff", "", "Cutoff"},       {"Cutoff", "", "Cut"},           {"Cut", "", "Cutoff"},
        {"_Slot1_Cutoff", "_Slot1_", "Cutoff"}, {"_Slot1_", "_Slot1_", "A"}, {"_Slot", "_Slot1_", "A"},
        {"_Slot2_A", "_Slot1_", "Z"},   {"_Slot1_Z", "_Slot1_", "A"},    {"Attack", "_Slot1_", "A"},
        {"_Slot1_", "_Slot1_", ""},
    };
    // Only the sign of a string comparison is specified, so magnitudes are not compared.
    auto sign = [](int c) { return c < 0 ? -1 : c > 0 ? 1 : 0; };
    for (const Row& row : rows)
    {
        const std::string joined = std::string(row.prefix) + row.name;
        EXPECT_EQ(sign(PresetNameOrder::CompareKey(row.key, row.prefix, row.name)), sign(std::string(row.key).compare(joined)))
            << row.key << " / " << joined;
    }
}

TEST(PresetNameOrder, ParametersComeInTheOrderOfThePresetsMaps)
{
    constexpr uint32_t kInstrument = 9143;
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kInstrument);
    // A table that already has VST parameters is left as it is, so descriptors are not added
    // twice.
    if (table.GetVstParamCount() == 0)
    {
        // Internals take positions 0 and 1, these names 2 to 5. Uppercase sorts before underscore
        // and underscore before lowercase, giving A, Alpha, Zeta, _Slot, a, b, or positions 4, 1,
        // 0, 3, 5, 2.
        const std::vector<const char*> vst = {"b", "_Slot", "A", "a"};
        const std::vector<const char*> internal = {"Zeta", "Alpha"};
        table.Reserve(vst.size(), internal.size());
        for (uint32_t i = 0; i < vst.size(); ++i)
        {
            ParamDescriptor d;
            d.mName = d.mDisplayName = vst[i];
            table.AddParamDescriptor(true, d, i);
        }
        for (uint32_t i = 0; i < internal.size(); ++i)
        {
            ParamDescriptor d;
            d.mName = d.mDisplayName = internal[i];
            table.AddParamDescriptor(false, d, i);
        }
    }
    const auto order = PresetNameOrder::Get(table);
    std::map<std::string, uint32_t> expected; // the preset maps' order
    for (uint32_t combined = 0; combined < order->size(); ++combined)
        expected[PresetNameOrder::Descriptor(table, combined).mName] = combined;
    // Must stop the test on a mismatch, since the loop advances the map iterator once per entry; a
    // duplicate name would collapse in the map and show up here.
    ASSERT_EQ(order->size(), expected.size());
    auto it = expected.begin();
    for (const PresetNameOrder::Entry& entry : *order)
    {
        EXPECT_EQ(entry.name, it->first);
        EXPECT_EQ(entry.combined, it->second);
        ++it;
    }
    // Internal parameters first, with the internal bit; the VST ones after.
    EXPECT_EQ(PresetNameOrder::ParamId(table, 2, 1), kInternalParamBit | 2000001u);
    // Position 2 is the first VST parameter after two internals, so its index is 0 and the id is
    // just the base of slot 1.
    EXPECT_EQ(PresetNameOrder::ParamId(table, 1, 2), 1000000u);
    // Built once for the description.
    EXPECT_EQ(PresetNameOrder::Get(table), order);
}
