/*
 * Checks lookups, misses and the dump text of the processor table on a table emptied before and
 * after the test.
 */
#include "wrapperlib/src/Params/ProcessorDescriptors.h"

#include <gtest/gtest.h>

namespace Vellmar::WrapperLib {
namespace {

TEST(ProcessorDescriptors, LookupsAndDump)
{
    // The table is process-wide, so records added earlier would shift the ids expected below.
    ProcessorDescriptors::DestroyInstance();
    ProcessorDescriptors& table = ProcessorDescriptors::GetInstance();
    EXPECT_EQ(table.Dump(), "");
    EXPECT_FALSE(table.AddProcessorDescriptor("", "Named", false));
    EXPECT_FALSE(table.AddProcessorDescriptor(".\\lib.dll", "", false));
    // The two rejected calls above used up no id, so this record gets 0.
    ASSERT_TRUE(table.AddProcessorDescriptor(".\\synth.dll", "Synth", true));
    ASSERT_TRUE(table.AddProcessorDescriptor(".\\other.dll", "Synth", false));
    EXPECT_EQ(table.GetDescriptor(-1).mProcessorId, -1);
    EXPECT_EQ(table.GetDescriptor(2).mProcessorId, -1);
    EXPECT_EQ(table.GetDescriptor(1).mLibPath, ".\\other.dll");
    EXPECT_EQ(table.Find("Synth").mProcessorId, 0); // the first of one name
    EXPECT_EQ(table.Find("synth").mProcessorId, -1); // case-sensitive
    EXPECT_EQ(table.Dump(), "ProcessorDescriptor idx0 Type:.\\synth.dll Name:Synth Id:0\n"
                            "ProcessorDescriptor idx1 Type:.\\other.dll Name:Synth Id:1\n");
    // Leaves no test records behind; the table reference is invalid from here on.
    ProcessorDescriptors::DestroyInstance();
}

} // namespace
} // namespace Vellmar::WrapperLib
