/*
 * Checks the effect bus from outside, by comparing rendered audio with the input or with a slot
 * run alone, and by inspecting the wired pointers. BusRig holds an enabled bus and a stereo test
 * signal; most tests set parameters through it, call Init and then render in blocks. SendWetAlone
 * supplies the reference for the send tests, so its settings have to agree with SetSend.
 */
#include "engine/fx/bus/FX9Container.h"

#include "engine/fx/chorus/EffectRig_test.h"

#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::Processor {
namespace {

using dsp::testing::EffectRig;
using dsp::testing::Sine;
using dsp::testing::SineAmplitude;
using EffectBus = FX9Container<1, 0>;

// At this rate a block is 1 ms, and the default run of 4800 samples is 100 blocks or 100 ms.
constexpr float kRate = 48000.0f;
constexpr uint32_t kBlock = 48;
constexpr size_t kLength = 4800;

// Flat bus index of a slot parameter: slot 2 with parameter 515 gives 2 * 532 + 515 = 1579, which
// the layout test expects to be FX3_ModuleType.
uint32_t SlotIndex(uint32_t k, uint32_t index) { return k * EffectBus::kSlotParameterCount + index; }

std::string NameOf(dsp::Module& module, uint32_t index)
{
    char text[256];
    dsp::ParameterNameBuffer buffer(text, sizeof(text));
    module.GetParameterName(index, buffer);
    // The text is copied into a string because the buffer it was written to ends with this
    // function.
    return std::string(buffer.View());
}

// The bus fed with one stereo sine; slots are set through the bus's flat indices.
struct BusRig
{
    // The members declared below are already built when this body runs, so the signals and the bus
    // can be used here. The bus is off by default and would just copy its input, hence the enable.
    BusRig()
    {
        rig.SetSignal(0, left);
        rig.SetSignal(1, right);
        bus->SetParameterPlain(EffectBus::kEnable, 1.0f);
    }
    void SetSlot(uint32_t k, uint32_t index, float plain) { bus->SetParameterPlain(SlotIndex(k, index), plain); }
    std::vector<std::vector<float>> Run(size_t samples = kLength)
    {
        return rig.Run(*bus, samples);
    }

    // The channels carry different frequencies so that swapped or mixed channels show up in a
    // comparison.
    std::vector<float> left = Sine(kLength, 440.0, kRate, 0.5f);
    std::vector<float> right = Sine(kLength, 660.0, kRate, 0.5f);
    std::unique_ptr<EffectBus> bus = std::make_unique<EffectBus>();
    EffectRig rig{EffectBus::kInputCount, 2, kBlock};
};

// One slot on its own, configured like a bus slot and fed the same signal.
std::vector<float> SendWetAlone(uint32_t type, const std::vector<float>& left, const std::vector<float>& right)
{
    // At the default 0 dB input gain a bus slot sees the plain input, so this slot's output can
    // stand for the wet part of the same effect inside the bus.
    FXVariant slot("FX");
    slot.SetParameterPlain(FXVariant::kModuleType, static_cast<float>(type));
    slot.SetParameterPlain(FXVariant::kRoutingMode, 1.0f);
    slot.SetParameterNormalized(FXVariant::kSendLevel, 1.0f);
    slot.Init(kRate, kBlock);
    EffectRig rig(FXVariant::kInputCount, 2, kBlock);
    rig.SetSignal(0, left);
    rig.SetSignal(1, right);
    // Returns the left channel only, which is why the send tests compare out[0].
    return rig.Run(slot, left.size())[0];
}

// Mirrors the settings of SendWetAlone: type, routing mode 1 and full send level. A setting
// changed in one must be changed in the other, or the reference no longer fits.
void SetSend(BusRig& rig, uint32_t k, uint32_t type)
{
    rig.SetSlot(k, FXVariant::kModuleType, static_cast<float>(type));
    rig.SetSlot(k, FXVariant::kRoutingMode, 1.0f);
    rig.bus->SetParameterNormalized(SlotIndex(k, FXVariant::kSendLevel), 1.0f);
}

TEST(FX9Container, ParameterLayoutAndDefaults)
{
    // Neither Init nor a block runs here, so the values read below are those the constructor
    // leaves.
    EffectBus bus;
    // Four slots of 532 parameters make 2128, plus the bus's own five.
    EXPECT_EQ(bus.GetParameterCount(), 2133u);
    EXPECT_EQ(bus.GetInputCount(), 10u);
    EXPECT_EQ(bus.GetOutputCount(), 2u);
    const struct
    {
        uint32_t index;
        const char* name;
    } names[] = {
        {0, "FX1_BypassUselessParam"}, {515, "FX1_ModuleType"},     {532, "FX2_BypassUselessParam"},
        {1579, "FX3_ModuleType"},      {1596, "FX4_BypassUselessParam"}, {2127, "FX4_Dry_Wet_Internal"},
        {2128, "FX_Routing"},          {2129, "FX_Enable"},         {2130, "__FX_InGainCompensated"},
        {2131, "FX_Bus1_Volume"},      {2132, "FX_Bus2_Volume"},
    };
    for (const auto& row : names)
    {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(NameOf(bus, row.index), row.name);
    }
    EXPECT_FLOAT_EQ(bus.GetParameterNormalized(EffectBus::kRouting), 0.0f);
    EXPECT_FLOAT_EQ(bus.GetParameterNormalized(EffectBus::kEnable), 0.0f);
    // Compares plain values, because 0 dB is not the lower end of these ranges and so is not
    // normalized 0.
    for (uint32_t index : {EffectBus::kInGainCompensated, EffectBus::kBus1Volume, EffectBus::kBus2Volume})
    {
        SCOPED_TRACE(index);
        EXPECT_FLOAT_EQ(bus.GetOwnParameter(index - EffectBus::kRouting).GetPlain(), 0.0f);
    }
    EXPECT_EQ(bus.GetOrder(), (std::array<uint32_t, 4>{0, 1, 2, 3}));
}

TEST(FX9Container, DisabledBusPassesTheInputExactly)
{
    BusRig rig;
    rig.bus->SetParameterPlain(EffectBus::kEnable, 0.0f);
    // The 12 dB gain and four fully wet distortions would clearly alter the signal if the disabled
    // path touched either.
    rig.bus->SetParameterPlain(EffectBus::kInGainCompensated, 12.0f);
    for (uint32_t k = 0; k < 4; ++k)
    {
        rig.SetSlot(k, FXVariant::kModuleType, static_cast<float>(FXVariant::kDistortionType));
        rig.SetSlot(k, FXVariant::kDryWet, 1.0f);
    }
    rig.bus->Init(kRate, kBlock);
    const auto out = rig.Run();
    // Exact equality is intended: the disabled path copies the samples, whereas applying a gain
    // and its inverse could leave rounding errors.
    EXPECT_EQ(out[0], rig.left);
    EXPECT_EQ(out[1], rig.right);
}

TEST(FX9Container, PassThroughSlotsLeaveTheLevel)
{
    const struct
    {
        float routing;
        float inGainDb;
        float bus1Db;
        float bus2Db;
        // Expected output divided by input. In parallel routing it is the sum of 0.5 * 10^(dB /
        // 20) over both buses: 0 dB gives 0.5 and -80 dB gives 0.00005, so that pair yields
        // 0.50005. In serial routing it stays 1 whatever the volumes are.
        float factor;
    } rows[] = {
        {0.0f, 0.0f, 0.0f, 0.0f, 1.0f},
        {0.0f, 12.0f, 0.0f, 0.0f, 1.0f},
        {0.0f, -40.0f, -80.0f, -80.0f, 1.0f},  // bus volumes act in parallel routing only
        {1.0f, 0.0f, 0.0f, 0.0f, 1.0f},
        {1.0f, 12.0f, 0.0f, 0.0f, 1.0f},
        {1.0f, 0.0f, 0.0f, -80.0f, 0.5f + 0.5e-4f},
        {1.0f, 0.0f, -80.0f, 0.0f, 0.5e-4f + 0.5f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "routing " << row.routing << ", gain " << row.inGainDb << ", buses "
                                          << row.bus1Db << ", " << row.bus2Db);
        BusRig rig;
        rig.bus->SetParameterPlain(EffectBus::kRouting, row.routing);
        rig.bus->SetParameterPlain(EffectBus::kInGainCompensated, row.inGainDb);
        rig.bus->SetParameterPlain(EffectBus::kBus1Volume, row.bus1Db);
        rig.bus->SetParameterPlain(EffectBus::kBus2Volume, row.bus2Db);
        rig.bus->Init(kRate, kBlock);
        const auto out = rig.Run();
        // The comparison starts at sample 0, so the bus volumes must already stand at their values
        // after Init; a glide from another level would fail the first samples.
        for (size_t i = 0; i < kLength; ++i)
        {
            ASSERT_NEAR(out[0][i], row.factor * rig.left[i], 1e-6f) << i;
            ASSERT_NEAR(out[1][i], row.factor * rig.right[i], 1e-6f) << i;
        }
    }
}

TEST(FX9Container, SerialSendsPassTheDrySignalAndAddTheirWetOutputAtTheEnd)
{
    const auto reverbWet = SendWetAlone(FXVariant::kReverbType, Sine(kLength, 440.0, kRate, 0.5f),
                                        Sine(kLength, 660.0, kRate, 0.5f));
    const auto delayWet = SendWetAlone(FXVariant::kDelayType, Sine(kLength, 440.0, kRate, 0.5f),
                                       Sine(kLength, 660.0, kRate, 0.5f));
    // Guards the comparisons below: with a nearly silent wet signal they would pass even if the
    // bus dropped the sends.
    ASSERT_GT(SineAmplitude(reverbWet, 2400), 1e-3);
    ASSERT_GT(SineAmplitude(delayWet, 2400), 1e-3);

    // A send reverb in FX2: FX3 and FX4 carry the dry signal, the wet part comes after FX4.
    {
        BusRig rig;
        // Slot index 1 is FX2, so the dry signal still has two slots to cross before the wet part
        // is added.
        SetSend(rig, 1, FXVariant::kReverbType);
        rig.bus->Init(kRate, kBlock);
        const auto out = rig.Run();
        for (size_t i = 0; i < kLength; ++i)
            ASSERT_NEAR(out[0][i], rig.left[i] + reverbWet[i], 1e-5f) << i;
    }
    // A silent FX4 leaves only the wet part.
    {
        BusRig rig;
        SetSend(rig, 1, FXVariant::kReverbType);
        // Bypass with both copying and crossfading off makes FX4 put out silence. The dry signal
        // ends there, while the reverb survives because it is added after the last slot.
        rig.SetSlot(3, FXVariant::kBypass, 1.0f);
        rig.SetSlot(3, FXVariant::kCopyOnBypass, 0.0f);
        rig.SetSlot(3, FXVariant::kCrossfadeOnBypass, 0.0f);
        rig.bus->Init(kRate, kBlock);
        const auto out = rig.Run();
        for (size_t i = 0; i < kLength; ++i)
            ASSERT_NEAR(out[0][i], reverbWet[i], 1e-5f) << i;
    }
    // Two sends: both wet parts are summed and added once.
    {
        BusRig rig;
        // The delay in FX1 passes its dry input on, so the reverb in FX3 gets the plain sines and
        // not the echoes. That is why the two references, each rendered alone, can simply be
        // added.
        SetSend(rig, 0, FXVariant::kDelayType);
        SetSend(rig, 2, FXVariant::kReverbType);
        rig.bus->Init(kRate, kBlock);
        const auto out = rig.Run();
        for (size_t i = 0; i < kLength; ++i)
            ASSERT_NEAR(out[0][i], rig.left[i] + delayWet[i] + reverbWet[i], 1e-5f) << i;
    }
}

TEST(FX9Container, ModulationChannelsReachTheActiveEffect)
{
    const struct
    {
        uint32_t type;
        int32_t a;
        int32_t b;
        // These rows repeat the wiring table of the bus as expected values, so a deliberate change
        // to that table has to be made here as well.
        std::vector<uint32_t> cleared;
    } rows[] = {
        {0, -1, -1, {}},
        {1, 3, 6, {4, 5, 7, 8, 9, 11}},
        {2, 12, 13, {14, 15, 16, 17, 18, 19}},
        {3, 20, 21, {22, 23, 24, 25}},
        {4, 28, 29, {30, 31, 32, 33, 34, 35, 36}},
        {5, 37, 39, {38}},
        {6, 40, 41, {}},
        {7, 42, 43, {44}},
        {8, 45, 46, {47, 48}},
        {9, 49, 52, {50, 51}},
        {10, 55, 57, {56, 58, 59, 60, 61, 62}},
        {11, 63, 64, {65}},
        {12, 71, 72, {73}},
        {13, 74, 75, {76, 77, 78, 79}},
        {14, 91, 90, {}},
        {15, 93, 94, {95, 96, 97, 98}},
        {16, 99, 100, {}},
        {17, 101, 104, {102, 103, 105, 106}},
    };
    // Any slot but the first shows that the slot number is added to the input index: slot 1 must
    // get channel A from input 3 and channel B from input 7.
    const uint32_t slot = 1;
    EffectBus bus;
    bus.SetParameterPlain(EffectBus::kEnable, 1.0f);
    bus.Init(kRate, kBlock);
    std::vector<std::vector<float>> channels(EffectBus::kInputCount, std::vector<float>(4 + kBlock, 0.0f));
    std::vector<float*> inputs(EffectBus::kInputCount);
    // Each input has its own buffer, so comparing pointers is enough to tell which channel reached
    // an entry. The pointers start four samples in, leaving zeros in front of the block.
    for (uint32_t c = 0; c < EffectBus::kInputCount; ++c)
        inputs[c] = channels[c].data() + 4;
    std::vector<float> out0(kBlock), out1(kBlock);
    float* outputs[2] = {out0.data(), out1.data()};
    dsp::ProcessContext context;
    context.inputs = inputs.data();
    context.inputCount = EffectBus::kInputCount;
    context.outputs = outputs;
    context.outputCount = 2;
    context.sampleCount = kBlock;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.type);
        // The same bus is kept through all rows without another Init, so the wiring must follow a
        // type change from one block to the next.
        bus.SetParameterPlain(SlotIndex(slot, FXVariant::kModuleType), static_cast<float>(row.type));
        ASSERT_TRUE(dsp::RunModule(bus, context));
        const auto& list = bus.GetSlotInputs(slot);
        EXPECT_NE(list[0], nullptr);
        EXPECT_NE(list[1], nullptr);
        // Entry 107 is the send level input. It gets channel A for each type, including bypass,
        // which has no table entries.
        EXPECT_EQ(list[107], inputs[2 + slot]);
        // The bypass row has -1 for both channels, so testing a covers b too.
        if (row.a >= 0)
        {
            EXPECT_EQ(list[static_cast<size_t>(row.a)], inputs[2 + slot]);
            EXPECT_EQ(list[static_cast<size_t>(row.b)], inputs[6 + slot]);
        }
        for (uint32_t entry : row.cleared)
            EXPECT_EQ(list[entry], nullptr) << entry;
    }
}

TEST(FX9Container, SwitchingTheBusOffClearsTheSlots)
{
    auto echoAfterBurst = [](bool toggleOff) {
        BusRig rig;
        rig.SetSlot(0, FXVariant::kModuleType, static_cast<float>(FXVariant::kDelayType));
        rig.SetSlot(0, FXVariant::kDryWet, 1.0f);
        // 50 ms is 2400 samples at this rate. The first echo of the 48-sample burst therefore
        // comes after the burst block and well inside the 9600 samples rendered later.
        rig.SetSlot(0, 19, 50.0f);  // delay time, ms
        rig.bus->Init(kRate, kBlock);
        rig.rig.SetSignal(0, std::vector<float>(kBlock, 0.5f));
        rig.rig.SetSignal(1, std::vector<float>(kBlock, 0.5f));
        rig.Run(kBlock);
        rig.rig.SetSignal(0, {});
        rig.rig.SetSignal(1, {});
        if (toggleOff)
        {
            rig.bus->SetParameterPlain(EffectBus::kEnable, 0.0f);
            // A block must run while the bus is off, because the reset happens when the parameter
            // change is applied. Switching off and straight back on would leave the bus enabled at
            // that point, and nothing would be cleared.
            rig.Run(kBlock);
            rig.bus->SetParameterPlain(EffectBus::kEnable, 1.0f);
        }
        const auto out = rig.Run(9600);
        double peak = 0.0;
        for (float x : out[0])
            peak = std::max(peak, static_cast<double>(std::fabs(x)));
        return peak;
    };
    // The run without the toggle proves that an echo is there to be cleared; without it the second
    // check could pass on silence.
    EXPECT_GT(echoAfterBurst(false), 0.05);
    EXPECT_LT(echoAfterBurst(true), 1e-6);
}

}  // namespace
}  // namespace Vellmar::Processor

namespace Vellmar::Processor {
namespace {

TEST(FX9Container, RunsWithoutSubnormalsAndRestoresTheCallersMode)
{
    // A reverb tail started far below the normal range: without flush-to-zero its
    // samples would be subnormal (slow on this processor); the caller's mode comes back.
    BusRig rig;
    std::vector<float> tiny(kLength, 0.0f);
    // 1e-36 is still a normal float, the smallest being about 1.2e-38, so the input itself is not
    // flushed but its decaying tail soon falls below the normal range.
    tiny[0] = 1e-36f;
    rig.rig.SetSignal(0, tiny);
    rig.rig.SetSignal(1, tiny);
    rig.SetSlot(0, FXVariant::kModuleType, static_cast<float>(FXVariant::kReverbType));
    rig.bus->SetParameterNormalized(SlotIndex(0, FXVariant::kDryWet), 1.0f);
    rig.bus->Init(kRate, kBlock);
    // Flush-to-zero is bit 15 (0x8000) and denormals-are-zero is bit 6 (0x0040) of the control
    // register. Both are cleared first, so any flushing seen in the output comes from the bus.
    constexpr unsigned kFlushBits = 0x8040;
    const unsigned saved = _mm_getcsr();
    _mm_setcsr(saved & ~kFlushBits);
    const unsigned callers = _mm_getcsr();
    const auto out = rig.Run();
    const unsigned after = _mm_getcsr();
    // The original mode is put back before the checks, so a failure cannot leave the altered mode
    // to later tests.
    _mm_setcsr(saved);
    EXPECT_EQ(after, callers);
    size_t subnormal = 0;
    for (const auto& channel : out)
        for (const float x : channel)
            subnormal += std::fpclassify(x) == FP_SUBNORMAL ? 1 : 0;
    EXPECT_EQ(subnormal, 0u);
}

TEST(FX9Container, ANonFiniteInputSampleLeavesTheBusAsSilence)
{
    // With the effects off the bus passes its input on: a NaN is written as 0.
    BusRig rig;
    rig.bus->SetParameterPlain(EffectBus::kEnable, 0.0f);
    // Samples 100 and 200 lie in different blocks of 48, the third and the fifth, and in different
    // channels.
    rig.left[100] = NAN;
    rig.right[200] = INFINITY;
    // The rig was given its signals in the BusRig constructor, so the edited vectors are handed
    // over again.
    rig.rig.SetSignal(0, rig.left);
    rig.rig.SetSignal(1, rig.right);
    rig.bus->Init(kRate, kBlock);
    const auto out = rig.Run();
    EXPECT_EQ(out[0][100], 0.0f);
    EXPECT_EQ(out[1][200], 0.0f);
    // The neighbouring sample must come through unchanged: only the bad sample is replaced, not
    // the whole block.
    EXPECT_EQ(out[0][101], rig.left[101]);
    EXPECT_GE(rig.bus->GetNonFiniteBlockCount(), 1u);
}

}  // namespace
}  // namespace Vellmar::Processor
