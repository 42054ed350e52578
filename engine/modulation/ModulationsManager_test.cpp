/*
 * Drives the matrix through whole blocks: normalized parameters and source values go in, a block
 * runs, and destination values and activity markers are read straight from the buffers. The
 * fixture is built anew for each test, so voices start off and amounts at zero. A written source
 * must be marked changed before the block, and a voice must be on for its destinations to be
 * computed. StartVoice and SetVoiceActive act at once, without a block.
 */
#include "engine/modulation/ModulationsManager.h"

#include <gtest/gtest.h>

#include <string>

namespace Vellmar::engine {
namespace {

// Compared exactly, not within a tolerance, so it must be the same float that UpdateActiveMarkers
// writes.
constexpr float kMarker = 1.23456f;
constexpr uint32_t kSlots = 80;

class ModulationsManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        matrix.Init(48000.0f, 48);
        context.sampleCount = 48;
    }

    // Slot = 2 x destination + source, so (31, 1) is parameter 63. Bipolar slots give 2n - 1: 0.75
    // becomes 0.5. A failed ASSERT leaves only this helper, not the calling test.
    void SetAmount(uint32_t destination, uint32_t source, float normalized)
    {
        ASSERT_TRUE(matrix.SetParameterNormalized(2 * destination + source, normalized));
    }
    void SetActivated(uint32_t destination, uint32_t source, bool on)
    {
        ASSERT_TRUE(matrix.SetParameterNormalized(kSlots + 2 * destination + source, on ? 1.0f : 0.0f));
    }
    // Writes the voice's own buffer, which the voice ignores while the source is global. Without
    // the mark, a block of unchanged length does not pick the value up.
    void WriteVoiceSource(uint32_t voice, uint32_t source, float value)
    {
        matrix.GetVoiceSourceBuffer(voice, source).data[0] = value;
        matrix.MarkSourceChanged(source);
    }
    void WriteGlobalSource(uint32_t source, float value)
    {
        matrix.GetGlobalSourceBuffer(source).data[0] = value;
        matrix.MarkSourceChanged(source);
    }
    float VoiceValue(uint32_t voice, uint32_t destination)
    {
        return matrix.GetVoiceDestinationBuffer(voice, destination).data[0];
    }
    // Destination buffers carry one header float before the first value, so index -1 is inside the
    // allocation; source buffers have no such header.
    float VoiceMarker(uint32_t voice, uint32_t destination)
    {
        return matrix.GetVoiceDestinationBuffer(voice, destination).data[-1];
    }
    float GlobalValue(uint32_t destination) { return matrix.GetGlobalDestinationBuffer(destination).data[0]; }
    float GlobalMarker(uint32_t destination) { return matrix.GetGlobalDestinationBuffer(destination).data[-1]; }
    void RunBlock() { ASSERT_TRUE(dsp::RunModule(matrix, context)); }
    std::string Name(uint32_t index)
    {
        char text[128];
        dsp::ParameterNameBuffer buffer(text, sizeof text);
        matrix.GetParameterName(index, buffer);
        return std::string(buffer.View());
    }

    ModulationsManager matrix;
    dsp::ProcessContext context;
};

// Names count from 1, indices from 0: 22 = 2 x 11 + 0 is Dst12_Src1, and 159 = 80 + 2 x 39 + 1 is
// the switch of Dst40_Src2.
TEST_F(ModulationsManagerTest, ParameterNamesCoverAmountsThenSwitches)
{
    const struct
    {
        uint32_t index;
        const char* name;
    } rows[] = {
        {0, "Modulations_Dst1_Src1_Amount"},     {1, "Modulations_Dst1_Src2_Amount"},
        {22, "Modulations_Dst12_Src1_Amount"},   {79, "Modulations_Dst40_Src2_Amount"},
        {80, "Modulations_Dst1_Src1_Activated"}, {159, "Modulations_Dst40_Src2_Activated"},
    };
    EXPECT_EQ(matrix.GetParameterCount(), 160u);
    EXPECT_EQ(matrix.GetName(), "Modulations");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(Name(row.index), row.name);
    }
    EXPECT_EQ(Name(160), "");
    EXPECT_TRUE(matrix.SetParameterNormalized(160, 1.0f));
    EXPECT_EQ(matrix.GetParameterNormalized(160), 0.0f);
    EXPECT_EQ(matrix.GetParameterNormalized(159), 1.0f);
}

// Slots 23 and 79 are the brightness neighbours of 22 and 78; at 0 they must still give -1, since
// the unipolar range belongs to a slot, not to its destination.
TEST_F(ModulationsManagerTest, AmountMappingsBipolarExceptTwoUnipolarSlots)
{
    const struct
    {
        uint32_t slot;
        float normalized;
        float amount;
    } rows[] = {
        {0, 0.5f, 0.0f},  {0, 1.0f, 1.0f},  {0, 0.0f, -1.0f}, {0, 0.75f, 0.5f},
        {22, 1.0f, 1.0f}, {22, 0.0f, 0.0f}, {22, 0.5f, 0.5f}, {78, 1.0f, 1.0f},
        {78, 0.0f, 0.0f}, {23, 0.0f, -1.0f}, {79, 0.0f, -1.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "slot " << row.slot << " normalized " << row.normalized);
        ASSERT_TRUE(matrix.SetParameterNormalized(row.slot, row.normalized));
        EXPECT_FLOAT_EQ(matrix.GetAmount(row.slot), row.amount);
        EXPECT_FLOAT_EQ(matrix.GetParameterNormalized(row.slot), row.normalized);
    }
}

TEST_F(ModulationsManagerTest, ZeroAmountsLeaveMarkersAndValuesAtZero)
{
    matrix.StartVoice(0);
    WriteVoiceSource(0, 0, 0.7f);
    WriteVoiceSource(0, 1, 0.3f);
    WriteGlobalSource(0, 0.9f);
    RunBlock();
    for (uint32_t d = 0; d < 40; ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(VoiceMarker(0, d), 0.0f);
        EXPECT_EQ(GlobalMarker(d), 0.0f);
        EXPECT_EQ(VoiceValue(0, d), 0.0f);
        EXPECT_EQ(GlobalValue(d), 0.0f);
        EXPECT_FALSE(matrix.IsGlobalDestinationActive(d));
    }
}

// Third row: 0.75 and 0.25 map to +0.5 and -0.5, and with both sources at 1 the terms cancel to 0.
// The marker is still set because it follows the amounts, not the sum.
TEST_F(ModulationsManagerTest, VoiceDestinationSumsBothSources)
{
    const struct
    {
        float amount0, amount1;  // normalized
        float source0, source1;
        float expected;
    } rows[] = {
        {0.0f, 0.5f, 0.5f, 0.0f, -0.5f},  // amount -1 on a source value of 0.5
        {1.0f, 1.0f, 0.5f, 0.25f, 0.75f},
        {0.75f, 0.25f, 1.0f, 1.0f, 0.0f},
        {0.5f, 0.0f, 1.0f, 0.5f, -0.5f},
    };
    matrix.StartVoice(3);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.expected);
        SetAmount(4, 0, row.amount0);
        SetAmount(4, 1, row.amount1);
        WriteVoiceSource(3, 0, row.source0);
        WriteVoiceSource(3, 1, row.source1);
        RunBlock();
        EXPECT_FLOAT_EQ(VoiceValue(3, 4), row.expected);
        EXPECT_EQ(VoiceMarker(3, 4), kMarker);
        EXPECT_FLOAT_EQ(matrix.GetDisplayValue(4), row.expected);
    }
}

TEST_F(ModulationsManagerTest, MarkerFollowsNonZeroAmountOnEitherSource)
{
    SetAmount(2, 1, 1.0f);
    RunBlock();
    // No voice is on here; markers are written for all voices and the global buffer regardless.
    for (uint32_t v = 0; v < 8; ++v)
        EXPECT_EQ(VoiceMarker(v, 2), kMarker) << v;
    EXPECT_EQ(GlobalMarker(2), kMarker);
    EXPECT_EQ(VoiceMarker(0, 3), 0.0f);

    SetAmount(2, 0, 0.0f);  // -1 on source 0 as well
    SetAmount(2, 1, 0.5f);  // source 1 back to 0
    // Source 0 becomes non-zero in the same block as source 1 returns to zero, so testing one
    // source alone could drop the marker.
    RunBlock();
    EXPECT_EQ(VoiceMarker(5, 2), kMarker);

    SetAmount(2, 0, 0.5f);
    RunBlock();
    EXPECT_EQ(VoiceMarker(5, 2), 0.0f);
    EXPECT_EQ(GlobalMarker(2), 0.0f);
}

TEST_F(ModulationsManagerTest, DeactivationZeroesEffectiveAmountAndReactivationRestoresIt)
{
    matrix.StartVoice(0);
    SetAmount(7, 1, 1.0f);
    WriteVoiceSource(0, 1, 0.5f);
    RunBlock();
    EXPECT_FLOAT_EQ(VoiceValue(0, 7), 0.5f);

    // Slot 15 = 2 x 7 + 1. Switching it off zeroes the effective amount but keeps the stored one,
    // so switching it on again restores 1.0 x 0.5 with no new source write.
    SetActivated(7, 1, false);
    RunBlock();
    EXPECT_EQ(matrix.GetEffectiveAmount(15), 0.0f);
    EXPECT_FLOAT_EQ(matrix.GetAmount(15), 1.0f);
    EXPECT_EQ(matrix.GetParameterNormalized(kSlots + 15), 0.0f);
    EXPECT_EQ(VoiceValue(0, 7), 0.0f);
    EXPECT_EQ(VoiceMarker(0, 7), 0.0f);

    SetActivated(7, 1, true);
    RunBlock();
    EXPECT_FLOAT_EQ(matrix.GetEffectiveAmount(15), 1.0f);
    EXPECT_FLOAT_EQ(VoiceValue(0, 7), 0.5f);
    EXPECT_EQ(VoiceMarker(0, 7), kMarker);
}

TEST_F(ModulationsManagerTest, OnlyVoicesThatAreOnAreComputed)
{
    SetAmount(0, 1, 1.0f);
    WriteVoiceSource(1, 1, 0.4f);
    WriteVoiceSource(2, 1, 0.6f);
    matrix.StartVoice(1);
    RunBlock();
    EXPECT_FLOAT_EQ(VoiceValue(1, 0), 0.4f);
    EXPECT_EQ(VoiceValue(2, 0), 0.0f);
    // The 0.6 written earlier has waited in voice 2's own buffer; StartVoice computes 1.0 x 0.6
    // immediately.
    matrix.StartVoice(2);
    EXPECT_FLOAT_EQ(VoiceValue(2, 0), 0.6f);
}

TEST_F(ModulationsManagerTest, VoiceSwitchedOffHasItsValuesReset)
{
    SetAmount(5, 0, 1.0f);
    SetAmount(30, 1, 1.0f);  // a global destination
    matrix.StartVoice(4);
    WriteVoiceSource(4, 0, 0.8f);
    WriteVoiceSource(4, 1, 0.5f);
    RunBlock();
    ASSERT_FLOAT_EQ(VoiceValue(4, 5), 0.8f);

    // Clears the voice's sources and per-voice values at once. The marker remains, as it tells
    // whether an amount is live, not whether the voice is on.
    matrix.SetVoiceActive(4, false);
    EXPECT_EQ(VoiceValue(4, 5), 0.0f);
    EXPECT_EQ(matrix.GetVoiceSourceBuffer(4, 0).data[0], 0.0f);
    EXPECT_EQ(matrix.GetVoiceSourceBuffer(4, 1).data[0], 0.0f);
    EXPECT_EQ(VoiceMarker(4, 5), kMarker);
    EXPECT_FALSE(matrix.IsVoiceOn(4));

    // Later blocks leave the silent voice alone.
    WriteVoiceSource(4, 0, 0.8f);
    RunBlock();
    EXPECT_EQ(VoiceValue(4, 5), 0.0f);
}

// First block: 0.5 - 0.25 = 0.25. With voice 6 selected: 0.5 - 0.75 = -0.25, where its own
// pressure of 1.0 would have given +0.25. With brightness 0.5: 0.5 - 0.5 = 0.
TEST_F(ModulationsManagerTest, GlobalDestinationsReadGlobalPressureAndSelectedVoiceBrightness)
{
    SetAmount(31, 0, 1.0f);
    SetAmount(31, 1, 0.0f);  // -1
    WriteGlobalSource(0, 0.5f);
    WriteGlobalSource(1, 0.25f);
    RunBlock();
    // No voice selected: both sources from the global buffers.
    EXPECT_FLOAT_EQ(GlobalValue(31), 0.25f);
    EXPECT_TRUE(matrix.IsGlobalDestinationActive(31));

    WriteVoiceSource(6, 0, 1.0f);
    WriteVoiceSource(6, 1, 0.75f);
    matrix.StartVoice(6);
    EXPECT_EQ(matrix.GetSelectedVoice(), 6);
    // Pressure stays global for global destinations; brightness is voice 6's.
    EXPECT_FLOAT_EQ(GlobalValue(31), -0.25f);
    EXPECT_FLOAT_EQ(matrix.GetDisplayValue(31), -0.25f);
    // Later blocks follow the selected voice's brightness.
    WriteVoiceSource(6, 1, 0.5f);
    RunBlock();
    EXPECT_FLOAT_EQ(GlobalValue(31), 0.0f);
}

// Destination 0 is per voice, yet no voice buffer is read: without a selection the display
// combines the global sources, 1.0 x 0.3.
TEST_F(ModulationsManagerTest, DisplayWithoutSelectedVoiceUsesGlobalSources)
{
    SetAmount(0, 0, 1.0f);
    WriteGlobalSource(0, 0.3f);
    RunBlock();
    EXPECT_FLOAT_EQ(matrix.GetDisplayValue(0), 0.3f);
}

TEST_F(ModulationsManagerTest, GlobalPressureModeRoutesEveryVoiceToTheGlobalBuffer)
{
    SetAmount(1, 0, 1.0f);
    matrix.StartVoice(0);
    matrix.StartVoice(1);
    WriteVoiceSource(0, 0, 0.2f);
    WriteVoiceSource(1, 0, 0.4f);
    RunBlock();
    EXPECT_FLOAT_EQ(VoiceValue(0, 1), 0.2f);

    matrix.SetSourceGlobal(0, true);
    EXPECT_TRUE(matrix.IsSourceGlobal(0));
    // The block before has consumed the earlier marks, so the mask holds just bit 0 from this
    // switch.
    EXPECT_EQ(matrix.GetChangedSources(), 1u);
    EXPECT_EQ(matrix.GetGlobalSourceBuffer(0).data[0], 0.0f);
    WriteGlobalSource(0, 0.9f);
    RunBlock();
    EXPECT_FLOAT_EQ(VoiceValue(0, 1), 0.9f);
    EXPECT_FLOAT_EQ(VoiceValue(1, 1), 0.9f);

    // Turning a voice off keeps the shared global pressure.
    matrix.SetVoiceActive(0, false);
    EXPECT_FLOAT_EQ(matrix.GetGlobalSourceBuffer(0).data[0], 0.9f);

    // Voice 1's own buffer was untouched in global mode, so its 0.4 comes back without a new
    // write; the switch itself marks the source for the next block.
    matrix.SetSourceGlobal(0, false);
    RunBlock();
    EXPECT_FLOAT_EQ(VoiceValue(1, 1), 0.4f);
}

TEST_F(ModulationsManagerTest, ChangedBlockLengthRecomputesEverything)
{
    SetAmount(9, 1, 1.0f);
    matrix.StartVoice(2);
    // Uses up the pending amount change, so the next block has nothing to recompute.
    RunBlock();
    // A source written without marking it changed is picked up only when the
    // block length changes.
    matrix.GetVoiceSourceBuffer(2, 1).data[0] = 0.5f;
    RunBlock();
    EXPECT_EQ(VoiceValue(2, 9), 0.0f);
    context.sampleCount = 32;
    RunBlock();
    EXPECT_FLOAT_EQ(VoiceValue(2, 9), 0.5f);
}

TEST_F(ModulationsManagerTest, BuffersAreStableAcrossPrepareAndReset)
{
    // Callers may keep these pointers: only the first Prepare, run by the constructor, allocates;
    // later ones return early because the length is already 1.
    float* destination = matrix.GetVoiceDestinationBuffer(7, 39).data;
    float* source = matrix.GetGlobalSourceBuffer(1).data;
    EXPECT_EQ(matrix.GetVoiceDestinationBuffer(7, 39).length, 1u);
    SetAmount(39, 1, 1.0f);
    matrix.Init(96000.0f, 96);
    matrix.Reset(true);
    EXPECT_EQ(matrix.GetVoiceDestinationBuffer(7, 39).data, destination);
    EXPECT_EQ(matrix.GetGlobalSourceBuffer(1).data, source);
    EXPECT_FLOAT_EQ(matrix.GetAmount(79), 1.0f);
}

}  // namespace
}  // namespace Vellmar::engine
