/*
 * Checks that channel lookups treat unlisted and null channels as absent, and that mirroring to
 * the right output copes with either side missing. The tests fill a context by hand and compare
 * whole sample buffers or returned pointers.
 */
#include "engine/fx/ChannelAccess.h"

#include <gtest/gtest.h>

#include <vector>

namespace Vellmar::dsp {
namespace {

constexpr uint32_t kBlock = 8;

TEST(ChannelAccessTest, MonoOutputIsMirroredIntoTheRightChannel)
{
    struct Case
    {
        const char* name;
        bool leftPresent;
        bool rightPresent;
        uint32_t outputCount;
        float expectedRight;
    };
    // An expected 7 means the right buffer was not written. A missing left output must still
    // overwrite it with zeros, or the previous block would be heard again.
    const Case cases[] = {
        {"both outputs", true, true, 2, 0.5f},
        {"no left output: silence", false, true, 2, 0.0f},
        {"no right output", true, false, 2, 7.0f},
        {"one output listed", true, true, 1, 7.0f},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<float> left(kBlock, 0.5f), right(kBlock, 7.0f);
        float* outputs[2] = {row.leftPresent ? left.data() : nullptr, row.rightPresent ? right.data() : nullptr};
        ProcessContext context;
        context.outputs = outputs;
        context.outputCount = row.outputCount;
        context.sampleCount = kBlock;
        MirrorLeftOutput(context);
        EXPECT_EQ(right, std::vector<float>(kBlock, row.expectedRight));
        EXPECT_EQ(left, std::vector<float>(kBlock, 0.5f));
    }
}

TEST(ChannelAccessTest, ChannelsBeyondTheListedCountsAreAbsent)
{
    float samples[kBlock] = {};
    float* list[2] = {samples, samples};
    ProcessContext context;
    // Both entries are valid pointers, so a null result for channel 1 can come only from the count
    // of 1.
    context.inputs = list;
    context.inputCount = 1;
    context.outputs = list;
    context.outputCount = 0;
    EXPECT_EQ(InputOrNull(context, 0), samples);
    EXPECT_EQ(InputOrNull(context, 1), nullptr);
    EXPECT_EQ(OutputOrNull(context, 0), nullptr);
    // The reverse case: the count promises two channels but there is no array, which must be
    // tested before indexing.
    context.outputs = nullptr;
    context.outputCount = 2;
    EXPECT_EQ(OutputOrNull(context, 1), nullptr);
}

}  // namespace
}  // namespace Vellmar::dsp
