// Effects switched to one channel through their "St." controls, as a host
// renders them: the right channel of the output follows the left one, never
// silence nor a block left from the stereo blocks before.
#include "product/plugin/hosttests/HostTestSupport.h"
#include "product/plugin/hosttests/PlainHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace KestrolynHostTests;
using namespace Steinberg;
using namespace std::chrono_literals;

constexpr double kSampleRate = 48000.0;
constexpr int32 kBlockSize = 256;
constexpr double kEffectTypes = 17.0; // the last "FX 1 Module Type" index

struct Setting
{
    std::u16string title;
    double normalized;
};

struct Channels
{
    double leftRms = 0.0;
    double rightRms = 0.0;
    double largestDifference = 0.0;
};

// The blocks that Render returns: each block's left samples, then its right ones.
Channels Measure(const std::vector<float>& rendered)
{
    Channels result;
    size_t frames = 0;
    for (size_t block = 0; block + 2 * kBlockSize <= rendered.size(); block += 2 * kBlockSize)
        for (size_t i = 0; i < kBlockSize; ++i) {
            const double left = rendered[block + i];
            const double right = rendered[block + kBlockSize + i];
            result.leftRms += left * left;
            result.rightRms += right * right;
            result.largestDifference = std::max(result.largestDifference, std::abs(left - right));
            ++frames;
        }
    if (frames > 0) {
        result.leftRms = std::sqrt(result.leftRms / static_cast<double>(frames));
        result.rightRms = std::sqrt(result.rightRms / static_cast<double>(frames));
    }
    return result;
}

class MonoEffectsHost : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(module.Error(), ""); }

    ScopedDataRoot dataRoot;
    PlainModule module;
};

TEST_F(MonoEffectsHost, AnEffectSwitchedToOneChannelAfterStereoBlocksGivesTheRightChannelTheLeftOne)
{
    struct Row
    {
        const char* name;
        int effectType;                // "FX 1 Module Type"
        std::vector<Setting> effect;   // with the type, before the stereo blocks
        std::vector<Setting> mono;     // the "St." controls, after them
    };
    const std::vector<Setting> echoes{{u"FX 1 Octaver Delay Time Ms", 0.3},
                                      {u"FX 1 Octaver Delay Feedback", 0.5},
                                      {u"FX 1 Octaver Delay Pitch Shift", 0.75}};
    std::vector<Setting> octaveUp = echoes;
    octaveUp.push_back({u"FX 1 Octaver Delay Mode", 0.5});
    const Row rows[] = {
        {"bit crusher", 11, {{u"FX 1 Bit Crusher Stereo", 1.0}}, {{u"FX 1 Bit Crusher Stereo", 0.5}}},
        {"multiband compressor", 10, {}, {{u"FX 1 Multiband Compressor Stereo", 0.0}}},
        {"octaver delay, one line", 4, echoes, {{u"FX 1 Octaver Delay Stereo", 0.0}}},
        {"octaver delay, two lines", 4, octaveUp, {{u"FX 1 Octaver Delay Stereo", 0.0}}},
        {"octaver delay, each line's own switch", 4, octaveUp,
         {{u"FX 1 Octaver Delay Line 1 Stereo", 0.0}, {u"FX 1 Octaver Delay Line 2 Stereo", 0.0}}},
    };
    ASSERT_FALSE(dataRoot.Path().empty());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<PlainInstance> instance = PlainInstance::Create(module);
        ASSERT_NE(instance, nullptr);
        ASSERT_TRUE(instance->Initialize());
        ASSERT_TRUE(instance->Activate(kSampleRate, kBlockSize));
        const auto changes = [&](const std::vector<Setting>& settings) {
            std::vector<std::pair<Vst::ParamID, double>> result;
            for (const Setting& setting : settings) {
                const Vst::ParamID id = instance->FindParameter(setting.title);
                EXPECT_NE(id, Vst::kNoParamId) << std::string(setting.title.begin(), setting.title.end());
                result.emplace_back(id, setting.normalized);
            }
            return result;
        };
        std::vector<Setting> effect = row.effect;
        effect.push_back({u"FX Enable", 1.0});
        effect.push_back({u"FX 1 Module Type", row.effectType / kEffectTypes});
        effect.push_back({u"FX 1 Dry/Wet", 1.0});

        const Channels stereo = Measure(instance->Render(400ms, {48, 55, 64}, changes(effect)));
        ASSERT_GT(stereo.rightRms, 0.001) << "the stereo blocks are heard on the right";
        // The switch goes with the first block; the engine's own block latency carries the
        // last stereo samples into that block, so the measure starts after it.
        ASSERT_FALSE(instance->Render(20ms, {}, changes(row.mono)).empty());
        const Channels mono = Measure(instance->Render(400ms, {}));
        EXPECT_GT(mono.leftRms, 0.001);
        EXPECT_GT(mono.rightRms, 0.001) << "the right channel is silent";
        EXPECT_LE(mono.largestDifference, 1e-6) << "left RMS " << mono.leftRms << ", right RMS " << mono.rightRms;
        instance->Shut();
    }
}

} // namespace
