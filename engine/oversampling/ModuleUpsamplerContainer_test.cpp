/*
 * Drives an upsampling container through Init, Process and Reset, and checks what its children
 * receive and what reaches the host outputs. Both children merely copy input to output, so each
 * expected sample can be traced to the host input and the conversions on the way. Most tests build
 * a container, add connections, call Init, fill a Bus with host samples, run a block and then read
 * the children's input pointers and payloads. Pointer comparisons show whether a buffer is shared,
 * passed on or cleared, while sample comparisons show how it was converted. One test calls the
 * hold conversion directly, without a container.
 */
#include "engine/oversampling/ModuleUpsamplerContainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/framework/FakeModule_test.h"
#include "engine/framework/UnitModule.h"
#include "engine/oversampling/ResamplingFilter.h"

namespace Vellmar::dsp {
namespace {

// Copies input k to output k (0 where the input is null) and records how it was run.
class PassThrough : public UnitModule {
public:
    // The channel count is used for inputs and outputs alike, so each input has an output to be
    // copied to.
    PassThrough(std::string name, std::uint32_t channels)
        : UnitModule(std::move(name), channels, channels, std::vector<std::string>{"Gain"}) {}

    void Prepare(float sampleRate, std::uint32_t blockSize) override {
        preparedRate = sampleRate;
        preparedBlock = blockSize;
    }
    // Deliberately keeps the recorded values: a reset of the container leaves processCalls and the
    // other fields as they were.
    void ResetState(bool) override {}
    bool ApplyParameterChanges(const ProcessContext&) override { return true; }
    // Null inputs are written as zeros, so a child without a connection outputs silence instead of
    // what its output buffer held before.
    bool Process(const ProcessContext& context) override {
        // Accumulates over the life of the child, while seenSampleCount below holds just the
        // latest block's length.
        ++processCalls;
        seenSampleCount = context.sampleCount;
        for (std::uint32_t k = 0; k < context.outputCount; ++k) {
            const float* in = k < context.inputCount ? context.inputs[k] : nullptr;
            for (std::uint32_t i = 0; i < context.sampleCount; ++i) {
                context.outputs[k][i] = in != nullptr ? in[i] : 0.0f;
            }
        }
        return true;
    }

    float preparedRate = 0.0f;
    std::uint32_t preparedBlock = 0;
    int processCalls = 0;
    std::uint32_t seenSampleCount = 0;
};

using Container = ModuleUpsamplerContainer<PassThrough, PassThrough>;
// The written-out sample lists and the refusal message with 9 and 8 further down rely on this
// value.
constexpr std::uint32_t kBlock = 8;
// Channels are numbered 0 to 2, so kChannels itself serves as the first invalid channel index in
// the refusal tests.
constexpr std::uint32_t kChannels = 3;

// Four host inputs and two outputs over two children of three channels each.
std::unique_ptr<Container> MakeContainer(std::uint32_t factor0, std::uint32_t factor1, bool autoReduce = false) {
    // The tuples hold references to temporaries, which live until the end of this full expression.
    // The children therefore have to be constructed within the container's constructor.
    auto container = std::make_unique<Container>("Core", 4, 2, std::vector<ModuleParam>{ModuleParam("Own")},
                                                 std::forward_as_tuple("Osc", kChannels),
                                                 std::forward_as_tuple("Vcf", kChannels));
    // EXPECT is used because the ASSERT macros need a function returning void. Init is left to the
    // caller, so connections and kernels can be added first.
    EXPECT_TRUE(container->SetOversamplingFactor(0, factor0, autoReduce));
    EXPECT_TRUE(container->SetOversamplingFactor(1, factor1, autoReduce));
    return container;
}

// Host-rate buffers of one block, each input with a 4-float header whose last float is the
// connected marker.
struct Bus {
    // Outputs start at -9, a value the tests' signals never produce, so an output that was not
    // written can be told from one written with silence. Inputs start silent with a marker of 0.
    explicit Bus(std::uint32_t inputs = 4, std::uint32_t outputs = 2)
        : inputStorage(inputs, std::vector<float>(4 + kBlock, 0.0f)), outputStorage(outputs, std::vector<float>(kBlock, -9.0f)) {
        // The stored pointers lead into the inner vectors: inputs_[k][-1] is element 3 of the
        // storage, the marker. They stay valid as long as no inner vector reallocates, and a
        // copied Bus would still point into the original's buffers.
        for (auto& storage : inputStorage) {
            inputs_.push_back(storage.data() + 4);
        }
        for (auto& storage : outputStorage) {
            outputs_.push_back(storage.data());
        }
    }
    // Leaves the header alone, so a marker set earlier survives. The samples must number at most
    // kBlock, as nothing checks the size here.
    void Fill(std::uint32_t input, const std::vector<float>& samples) {
        std::copy(samples.begin(), samples.end(), inputs_[input]);
    }
    // The context points at this Bus's own pointer arrays, so the Bus must outlive it. A
    // sampleCount above kBlock exceeds the storage and is usable just for a block the container
    // refuses before touching the buffers.
    ProcessContext Context(std::uint32_t sampleCount = kBlock) {
        ProcessContext context;
        context.inputs = inputs_.data();
        context.inputCount = static_cast<std::uint32_t>(inputs_.size());
        context.outputs = outputs_.data();
        context.outputCount = static_cast<std::uint32_t>(outputs_.size());
        context.sampleCount = sampleCount;
        return context;
    }
    // Copies the full kBlock samples whatever sampleCount was run.
    std::vector<float> Output(std::uint32_t k) const { return outputStorage[k]; }

    std::vector<std::vector<float>> inputStorage;
    std::vector<std::vector<float>> outputStorage;
    std::vector<float*> inputs_;
    std::vector<float*> outputs_;
};

// Ramp(1) gives 1, 2, ... 8. Whole numbers are exact in float, so results that only repeat or
// shift them can be compared with EXPECT_EQ.
std::vector<float> Ramp(float start) {
    std::vector<float> x(kBlock);
    for (std::uint32_t i = 0; i < kBlock; ++i) {
        x[i] = start + static_cast<float>(i);
    }
    return x;
}

// The copy lets a whole buffer be compared and printed as one vector. The pointer must be readable
// for count floats.
std::vector<float> Read(const float* samples, std::size_t count) { return std::vector<float>(samples, samples + count); }

// Checks how the configured factors 2 and 4 shrink at higher host rates with auto-reduce on: 88200
// and 96000 Hz give 1 and 2, 176400 Hz gives 1 and 1, and 352800 Hz goes no lower than 1. With
// auto-reduce off they stay 2 and 4 at any of the rates tried.
TEST(ModuleUpsamplerContainer, InitRunsEachChildAtItsEffectiveFactor) {
    struct Case {
        float rate;
        bool autoReduce;
        std::uint32_t expected0, expected1;
    };
    const Case cases[] = {{44100.0f, true, 2, 4},   {96000.0f, true, 1, 2},  {88200.0f, true, 1, 2},
                          {176400.0f, true, 1, 1},  {352800.0f, true, 1, 1}, {192000.0f, false, 2, 4},
                          {352800.0f, false, 2, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rate << " Hz, auto-reduce " << c.autoReduce);
        const auto containerHolder = MakeContainer(2, 4, c.autoReduce);
        Container& container = *containerHolder;
        // Added before the effective factors are known, so the checks below show that Init brings
        // the connection's two factors up to date.
        const std::uint32_t handle = container.AddInternalConnection(0, 0);
        container.Init(c.rate, kBlock);
        EXPECT_EQ(container.GetEffectiveFactor(0), c.expected0);
        EXPECT_EQ(container.GetEffectiveFactor(1), c.expected1);
        // A child is prepared for its own rate and block: at 96000 Hz child 1 runs at factor 2, so
        // it sees 192000 Hz and blocks of 16.
        EXPECT_EQ(container.GetChild<0>().preparedRate, static_cast<float>(c.expected0) * c.rate);
        EXPECT_EQ(container.GetChild<0>().preparedBlock, c.expected0 * kBlock);
        EXPECT_EQ(container.GetChild<1>().preparedRate, static_cast<float>(c.expected1) * c.rate);
        EXPECT_EQ(container.GetChild<1>().preparedBlock, c.expected1 * kBlock);
        EXPECT_EQ(container.GetInternalConnection(handle).sourceFactor, c.expected0);
        EXPECT_EQ(container.GetInternalConnection(handle).destFactor, c.expected1);

        // Child output slices are 16-byte aligned and a padded block apart.
        const auto outputs = container.GetChildOutputs(1);
        for (std::uint32_t k = 0; k < kChannels; ++k) {
            ASSERT_NE(outputs[k], nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(outputs[k]) % 16, 0u);
        }
        // Subtracting float pointers counts floats, so the stride is compared in samples, not
        // bytes. At 44100 Hz it is taken for a block of 4 * 8 = 32.
        EXPECT_EQ(outputs[1] - outputs[0], static_cast<std::ptrdiff_t>(BlockStride(c.expected1 * kBlock)));
    }
}

using testing::AnyLineHas;

TEST(ModuleUpsamplerContainer, BrokenLimitsAreRefused) {
    // Created ahead of the container so that the messages of the calls below fall within its
    // lifetime.
    testing::LogCapture capture;
    const auto containerHolder = MakeContainer(2, 4);
    Container& container = *containerHolder;
    // Three refusals: a factor of 0, a factor of 33, and a child index one past the last. The
    // configured factors must come through unchanged.
    EXPECT_FALSE(container.SetOversamplingFactor(0, 0, false));
    EXPECT_FALSE(container.SetOversamplingFactor(1, 33, false));
    EXPECT_FALSE(container.SetOversamplingFactor(2, 2, false));
    EXPECT_EQ(container.GetConfiguredFactor(0), 2u);
    EXPECT_EQ(container.GetConfiguredFactor(1), 4u);

    // Each call has one index out of range: child channel 3 or child 2. A refused call returns
    // kNoConnection and, as the count of 0 below shows for inputs, leaves no half-made entry
    // behind.
    EXPECT_EQ(container.AddInputConnection(0, 0, kChannels, ConnectionMode::Hold, 0), Container::kNoConnection);
    EXPECT_EQ(container.AddInputConnection(0, 2, 0, ConnectionMode::Hold, 0), Container::kNoConnection);
    EXPECT_EQ(container.AddOutputConnection(kChannels, 0), Container::kNoConnection);
    EXPECT_EQ(container.AddInternalConnection(kChannels, 0), Container::kNoConnection);
    EXPECT_EQ(container.AddInternalConnection(0, kChannels), Container::kNoConnection);
    EXPECT_EQ(container.GetInputConnectionCount(), 0u);
    // No connection has been added yet, so index 0 is itself out of range here.
    EXPECT_FALSE(container.SetConnectionDelay(0, 3));
    // A kernel is refused for ratio 1, and an empty one for ratio 2.
    EXPECT_FALSE(container.SetFirOverride(1, {1.0f}));
    EXPECT_FALSE(container.SetFirOverride(2, {}));
    // Asking for the latency of a connection that does not exist yields 0.
    EXPECT_EQ(container.GetInternalConnectionLatency(0), 0.0f);

    // A block longer than the prepared one writes nothing.
    container.AddOutputConnection(0, 0, ConnectionMode::Hold);
    container.Init(44100.0f, kBlock);
    Bus bus;
    // Host output 0 is connected by now, so finding -9 in it afterwards proves the refusal and not
    // just a missing connection. The child's call count of 0 shows that the check comes before any
    // child is run.
    EXPECT_FALSE(container.Process(bus.Context(kBlock + 1)));
    EXPECT_EQ(bus.Output(0), std::vector<float>(kBlock, -9.0f));
    EXPECT_EQ(container.GetChild<0>().processCalls, 0);
    // The refusal leaves the container usable: a block of exactly the prepared length still runs.
    EXPECT_TRUE(container.Process(bus.Context()));

    // Messages are compared just when the capture is active; otherwise the return values above
    // carry the test.
    if (capture.Active()) {
        EXPECT_TRUE(AnyLineHas(capture.lines, "SetOversamplingFactor: factor 33 for child 1 of \"Core\" refused"));
        EXPECT_TRUE(AnyLineHas(capture.lines, "AddInputConnection: channel 3 of child 0 in \"Core\" does not exist"));
        EXPECT_TRUE(AnyLineHas(capture.lines, "Process: block of 9 samples refused by \"Core\" prepared for 8"));
    }
}

TEST(ModuleUpsamplerContainer, InputConnectionsConvertByMode) {
    const auto containerHolder = MakeContainer(4, 1);
    Container& container = *containerHolder;
    // The arguments are host input, child, child channel, mode and marker forwarding. Each of the
    // four modes gets its own host input, so no conversion depends on another.
    const std::uint32_t value = container.AddInputConnection(0, 0, 0, ConnectionMode::Value, 0);
    container.AddInputConnection(1, 0, 1, ConnectionMode::Hold, 0);
    container.AddInputConnection(2, 0, 2, ConnectionMode::Linear, 0);
    container.AddInputConnection(3, 1, 0, ConnectionMode::Filter, 0);
    container.Init(48000.0f, kBlock);
    Bus bus;
    bus.Fill(0, Ramp(1.0f));
    bus.Fill(1, Ramp(1.0f));
    bus.Fill(2, Ramp(1.0f));
    bus.Fill(3, Ramp(1.0f));
    ASSERT_TRUE(RunModule(container, bus.Context()));

    const auto inputs = container.GetChildInputs(0);
    // Child 0 runs at factor 4, so a host block of 8 reaches it as 32 samples.
    EXPECT_EQ(container.GetChild<0>().seenSampleCount, 4 * kBlock);
    // Value: the first sample only, the rest of the payload as prepared.
    std::vector<float> expectedValue(4 * kBlock, 0.0f);
    expectedValue[0] = 1.0f;
    EXPECT_EQ(Read(inputs[0], 4 * kBlock), expectedValue);
    EXPECT_EQ(inputs[0], container.GetInputConnection(value).GetPayload());
    // Hold: each sample four times.
    const std::vector<float> held = Read(inputs[1], 4 * kBlock);
    // Integer division gives the source index: outputs 0 to 3 are 1, outputs 4 to 7 are 2, and the
    // last four are 8.
    for (std::uint32_t i = 0; i < 4 * kBlock; ++i) {
        EXPECT_EQ(held[i], static_cast<float>(1 + i / 4)) << i;
    }
    // Linear: one input behind, from 0 after the reset.
    const std::vector<float> linear = Read(inputs[2], 4 * kBlock);
    // The ramp climbs from the reset value 0 to the first input 1 over four outputs, so output 4
    // is 1 and output 31 is 7.75. The last input, 8, is not reached until the next block.
    for (std::uint32_t i = 0; i < 4 * kBlock; ++i) {
        EXPECT_FLOAT_EQ(linear[i], static_cast<float>(i) / 4.0f) << i;
    }
    // Factor 1: the child reads the host buffer itself.
    EXPECT_EQ(container.GetChildInputs(1)[0], bus.inputs_[3]);

    // The next block's linear ramp starts from the previous block's last input.
    bus.Fill(2, Ramp(9.0f));
    // The carried-over value shows up at once: output 0 is the previous block's 8, and output 2
    // lies two of four steps towards 9, which is 8.5. Had the state been lost between blocks, the
    // ramp would start from 0.
    ASSERT_TRUE(RunModule(container, bus.Context()));
    EXPECT_FLOAT_EQ(container.GetChildInputs(0)[2][0], 8.0f);
    EXPECT_FLOAT_EQ(container.GetChildInputs(0)[2][2], 8.5f);
}

TEST(ModuleUpsamplerContainer, FilterConnectionsResampleWithTheBuiltInKernels) {
    // Child 0 at 2x, child 1 at 4x: host -> 2x input, 2x -> 4x internal, 4x -> host output.
    const auto containerHolder = MakeContainer(2, 4);
    Container& container = *containerHolder;
    container.AddInputConnection(0, 0, 0, ConnectionMode::Filter, 0);
    // No mode is given here or for the output connection; the comparison with the FIR filters
    // below shows that the default is filtering.
    const std::uint32_t internal = container.AddInternalConnection(0, 0);
    container.AddOutputConnection(0, 0);
    container.Init(44100.0f, kBlock);
    EXPECT_EQ(container.GetInternalConnectionLatency(internal), 48.0f);

    // The reference filters keep their history from block to block, as the container's do. They
    // are therefore made once, outside the loop, and fed the same blocks in the same order.
    ResamplingFilter up2(2, ResamplerKind::Fir, 2 * kBlock);
    ResamplingFilter up4(2, ResamplerKind::Fir, 2 * kBlock);
    ResamplingFilter down4(4, ResamplerKind::Fir, 4 * kBlock);
    Bus bus;
    for (int block = 0; block < 12; ++block) {
        SCOPED_TRACE(block);
        std::vector<float> x(kBlock);
        for (std::uint32_t i = 0; i < kBlock; ++i) {
            // Gives whole numbers from -5 to 5; block 0 is -5, -2, 1, 4, -4, -1, 2, 5. The block
            // term shifts the pattern, so a repeated or skipped block would show up.
            x[i] = static_cast<float>((block * 7 + static_cast<int>(i) * 3) % 11) - 5.0f;
        }
        bus.Fill(0, x);
        ASSERT_TRUE(RunModule(container, bus.Context()));

        std::vector<float> at2(2 * kBlock);
        std::vector<float> at4(4 * kBlock);
        std::vector<float> host(kBlock);
        // Counts are given at the lower-rate side of each step: 8 samples become 16, then 32, and
        // the last call turns 32 back into 8.
        up2.Upsample(x.data(), at2.data(), kBlock);
        up4.Upsample(at2.data(), at4.data(), 2 * kBlock);
        down4.Downsample(at4.data(), host.data(), kBlock);
        // Exact equality can be asked for because the children only copy: the container's path
        // must equal the three filters run in series, bit for bit.
        EXPECT_EQ(Read(container.GetChildInputs(0)[0], 2 * kBlock), at2);
        EXPECT_EQ(Read(container.GetChildInputs(1)[0], 4 * kBlock), at4);
        EXPECT_EQ(bus.Output(0), host);
    }
}

// Linear conversion lags by one source sample, which from factor 1 is 2 samples at factor 2 and 4
// at factor 4. Hold adds no delay, nor does linear conversion downwards from 4 to 2. Equal factors
// need no conversion, so even the filter mode reports 0.
TEST(ModuleUpsamplerContainer, InternalLatencyFollowsFactorsAndMode) {
    struct Case {
        std::uint32_t source, dest;
        ConnectionMode mode;
        float expected;
    };
    const Case cases[] = {{1, 2, ConnectionMode::Linear, 2.0f}, {1, 2, ConnectionMode::Hold, 0.0f},
                          {1, 4, ConnectionMode::Linear, 4.0f}, {2, 4, ConnectionMode::Filter, 48.0f},
                          {1, 4, ConnectionMode::Filter, 96.0f}, {4, 2, ConnectionMode::Filter, 24.0f},
                          {4, 2, ConnectionMode::Linear, 0.0f}, {2, 2, ConnectionMode::Filter, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.source << " -> " << c.dest << ", mode " << static_cast<int>(c.mode));
        const auto containerHolder = MakeContainer(c.source, c.dest);
        Container& container = *containerHolder;
        const std::uint32_t handle = container.AddInternalConnection(1, 2, c.mode);
        container.Init(44100.0f, kBlock);
        EXPECT_EQ(container.GetInternalConnectionLatency(handle), c.expected);
    }

    // An override kernel of 5 taps at ratio 2: latency (5 - 1) / 2, times 2 x 0.5.
    const auto overriddenHolder = MakeContainer(1, 2);
    Container& overridden = *overriddenHolder;
    // Registered under ratio 2, which is what factors 1 and 2 give, so the connection below picks
    // it up. The result of 2 shows that latency follows the kernel in use, not the built-in one.
    ASSERT_TRUE(overridden.SetFirOverride(2, {0.1f, 0.2f, 0.4f, 0.2f, 0.1f}));
    const std::uint32_t handle = overridden.AddInternalConnection(0, 0);
    overridden.Init(44100.0f, kBlock);
    EXPECT_EQ(overridden.GetInternalConnectionLatency(handle), 2.0f);
}

// Connections with the same source, target factor and mode are converted once, and sameAs holds
// the index of the earlier one. Connections 0 and 1 read host input 0 at factor 2; connection 2
// reads it at factor 4 and cannot use their result.
TEST(ModuleUpsamplerContainer, EquivalentConnectionsConvertOnce) {
    const auto containerHolder = MakeContainer(2, 4);
    Container& container = *containerHolder;
    const std::uint32_t first = container.AddInputConnection(0, 0, 0, ConnectionMode::Hold, 0);
    container.AddInputConnection(0, 0, 1, ConnectionMode::Hold, 0);  // same: shares the first
    container.AddInputConnection(0, 1, 0, ConnectionMode::Hold, 0);  // other factor: its own
    // Targets channels 1 and 2 because channel 0 of child 1 is already fed by the input connection
    // above.
    const std::uint32_t a = container.AddInternalConnection(0, 1);
    const std::uint32_t b = container.AddInternalConnection(0, 2);   // same source and factor
    container.Init(44100.0f, kBlock);
    EXPECT_EQ(container.GetInputConnection(1).sameAs, static_cast<std::int32_t>(first));
    EXPECT_EQ(container.GetInputConnection(2).sameAs, upsampler::kNotShared);
    EXPECT_EQ(container.GetInternalConnection(b).sameAs, 0);

    Bus bus;
    bus.Fill(0, Ramp(1.0f));
    ASSERT_TRUE(RunModule(container, bus.Context()));
    const auto inputs0 = container.GetChildInputs(0);
    // Sharing input connections means sharing the buffer itself: both entries hold one pointer, so
    // a child that wrote to one of these inputs would change the other as well.
    EXPECT_EQ(inputs0[1], inputs0[0]);
    EXPECT_EQ(inputs0[0], container.GetInputConnection(first).GetPayload());
    EXPECT_EQ(container.GetChildInputs(1)[0], container.GetInputConnection(2).GetPayload());
    // The second internal connection copies the first one's samples into its own buffer.
    EXPECT_NE(container.GetInternalConnection(b).GetPayload(), container.GetInternalConnection(a).GetPayload());
    EXPECT_EQ(Read(container.GetInternalConnection(b).GetPayload(), 4 * kBlock),
              Read(container.GetInternalConnection(a).GetPayload(), 4 * kBlock));

    // A disabled earlier connection leaves the later one to convert on its own.
    container.SetInputConnectionEnabled(first, false);
    ASSERT_TRUE(RunModule(container, bus.Context()));
    EXPECT_EQ(container.GetChildInputs(0)[0], nullptr);
    EXPECT_EQ(container.GetChildInputs(0)[1], container.GetInputConnection(1).GetPayload());
    // Held at factor 2 the payload is 1, 1, 2, 2 and so on, so index 2 is the second input. This
    // shows that connection 1 has filled its own buffer although Init had marked it as sharing.
    EXPECT_EQ(container.GetChildInputs(0)[1][2], 2.0f);
}

// The later connection may share unless it forwards the marker and the earlier does not, since the
// shared payload would then lack it. The opposite case is accepted, and the later connection's
// child input then carries the marker too.
TEST(ModuleUpsamplerContainer, MarkForwardingDecidesSharing) {
    struct Case {
        int earlierForwards, laterForwards;
        bool shared;
    };
    for (const Case& c : {Case{0, 0, true}, Case{1, 0, true}, Case{1, 1, true}, Case{0, 1, false}}) {
        SCOPED_TRACE(::testing::Message() << c.earlierForwards << ", " << c.laterForwards);
        const auto containerHolder = MakeContainer(2, 1);
        Container& container = *containerHolder;
        container.AddInputConnection(0, 0, 0, ConnectionMode::Hold, c.earlierForwards);
        container.AddInputConnection(0, 0, 1, ConnectionMode::Hold, c.laterForwards);
        container.Init(44100.0f, kBlock);
        EXPECT_EQ(container.GetInputConnection(1).sameAs, c.shared ? 0 : upsampler::kNotShared);
    }

    // A forwarded marker is 1.23456 when the source's is not 0, else 0.
    const auto containerHolder = MakeContainer(2, 1);
    Container& container = *containerHolder;
    const std::uint32_t index = container.AddInputConnection(0, 0, 0, ConnectionMode::Hold, 1);
    container.Init(44100.0f, kBlock);
    Bus bus;
    // Index -1 is the last float of the four-float header. A value of 0.5 shows that the marker is
    // normalised to kConnectedMarker, not copied.
    bus.inputs_[0][-1] = 0.5f;
    ASSERT_TRUE(RunModule(container, bus.Context()));
    EXPECT_EQ(container.GetInputConnection(index).GetPayload()[-1], kConnectedMarker);
    // The second block shows that the forwarded marker is renewed per block: a source marker gone
    // back to 0 clears the one written before.
    bus.inputs_[0][-1] = 0.0f;
    ASSERT_TRUE(RunModule(container, bus.Context()));
    EXPECT_EQ(container.GetInputConnection(index).GetPayload()[-1], 0.0f);
}

TEST(ModuleUpsamplerContainer, DisabledConnectionsCarryNothing) {
    const auto containerHolder = MakeContainer(1, 2);
    Container& container = *containerHolder;
    const std::uint32_t input = container.AddInputConnection(0, 1, 1, ConnectionMode::Hold, 0);
    const std::uint32_t internal = container.AddInternalConnection(0, 0);
    const std::uint32_t output = container.AddOutputConnection(0, 0, ConnectionMode::Hold);
    // Switched off before Init, so the child's entry has to be null from the start and not just
    // after a block.
    container.SetInternalConnectionEnabled(internal, false);
    container.Init(44100.0f, kBlock);
    EXPECT_EQ(container.GetChildInputs(1)[0], nullptr);

    Bus bus;
    ASSERT_TRUE(RunModule(container, bus.Context()));
    EXPECT_NE(container.GetChildInputs(1)[1], nullptr);
    container.SetInputConnectionEnabled(input, false);
    container.SetOutputConnectionEnabled(output, false);
    // The first block wrote to this output, so the fill value is put back to detect a further
    // write. Assigning the same size does not reallocate, so the pointer in outputs_ stays valid.
    bus.outputStorage[0].assign(kBlock, -9.0f);
    ASSERT_TRUE(RunModule(container, bus.Context()));
    EXPECT_EQ(container.GetChildInputs(1)[1], nullptr);
    // A disabled output connection leaves the host buffer as it is and does not write silence into
    // it.
    EXPECT_EQ(bus.Output(0), std::vector<float>(kBlock, -9.0f));
}

// Of two connections into one child input the later one decides, switched on or off, and a
// connection switched on again carries its signal from the next block.
TEST(ModuleUpsamplerContainer, TheLaterConnectionIntoAnInputDecides) {
    // The case to note is earlier on, later off: the result is null, because the later connection
    // clears the entry the earlier one has filled. The earlier signal does not show through.
    struct Case {
        bool earlierOn, laterOn;
        int carrier;  // 0: the earlier connection's payload, 1: the later one's, -1: none
    };
    for (const Case& c : {Case{true, true, 1}, Case{true, false, -1}, Case{false, true, 1}, Case{false, false, -1}}) {
        SCOPED_TRACE(::testing::Message() << c.earlierOn << ", " << c.laterOn);
        const auto containerHolder = MakeContainer(2, 1);
        Container& container = *containerHolder;
        const std::uint32_t earlier = container.AddInputConnection(0, 0, 0, ConnectionMode::Hold, 0);
        const std::uint32_t later = container.AddInputConnection(1, 0, 0, ConnectionMode::Linear, 0);
        container.Init(44100.0f, kBlock);
        Bus bus;
        bus.Fill(0, Ramp(1.0f));
        // Different host inputs and modes keep the two connections from sharing, so their payload
        // pointers differ and identify the carrier.
        bus.Fill(1, Ramp(2.0f));
        container.SetInputConnectionEnabled(earlier, c.earlierOn);
        container.SetInputConnectionEnabled(later, c.laterOn);
        ASSERT_TRUE(RunModule(container, bus.Context()));
        const float* expected = c.carrier < 0 ? nullptr
                                              : container.GetInputConnection(c.carrier == 0 ? earlier : later).GetPayload();
        EXPECT_EQ(container.GetChildInputs(0)[0], expected);

        // Ends up in the same state whatever the case started with: the earlier connection on and
        // the later one off, then on again.
        container.SetInputConnectionEnabled(earlier, true);
        container.SetInputConnectionEnabled(later, false);
        ASSERT_TRUE(RunModule(container, bus.Context()));
        EXPECT_EQ(container.GetChildInputs(0)[0], nullptr);
        container.SetInputConnectionEnabled(later, true);
        ASSERT_TRUE(RunModule(container, bus.Context()));
        EXPECT_EQ(container.GetChildInputs(0)[0], container.GetInputConnection(later).GetPayload());
    }
}

// A connection whose host input is missing or beyond the context's count is skipped, switched
// on or off: the child keeps its last conversion. Only a host pointer passed on as it is (factor
// 1) is not kept, as it belonged to the earlier block.
TEST(ModuleUpsamplerContainer, AbsentHostInputsLeaveTheChildsEntryAsItWas) {
    // With factor 1 the child's entry is the host's own pointer and must not outlive its block, so
    // it turns null. With factor 2 it points to the connection's payload, which lasts, so the
    // entry stays. Being switched off makes no difference while the input is absent.
    struct Case {
        std::uint32_t factor;
        ConnectionMode mode;
        bool switchedOff;  // in the block whose inputs are absent
        bool kept;
    };
    const Case cases[] = {
        {1, ConnectionMode::Hold, false, false}, {2, ConnectionMode::Hold, false, true},
        {2, ConnectionMode::Filter, false, true}, {2, ConnectionMode::Linear, true, true},
        {1, ConnectionMode::Hold, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "factor " << c.factor << ", mode " << static_cast<int>(c.mode)
                                          << (c.switchedOff ? ", switched off" : ""));
        const auto containerHolder = MakeContainer(1, c.factor);
        Container& container = *containerHolder;
        const std::uint32_t first = container.AddInputConnection(0, 1, 1, c.mode, 0);
        const std::uint32_t second = container.AddInputConnection(3, 1, 2, c.mode, 0);
        container.Init(44100.0f, kBlock);

        Bus bus;
        bus.Fill(0, Ramp(1.0f));
        bus.Fill(3, Ramp(5.0f));
        ASSERT_TRUE(RunModule(container, bus.Context()));
        const float* before1 = container.GetChildInputs(1)[1];
        const float* before2 = container.GetChildInputs(1)[2];
        ASSERT_NE(before1, nullptr);
        ASSERT_NE(before2, nullptr);
        // Copied now because an unchanged pointer alone would not show whether the payload had
        // been overwritten in the next block.
        const std::vector<float> converted = Read(before1, c.factor * kBlock);

        // Input 0 goes missing and input 3 lies beyond the context's count.
        if (c.switchedOff) {
            container.SetInputConnectionEnabled(first, false);
            container.SetInputConnectionEnabled(second, false);
        }
        float* const present = bus.inputs_[0];
        bus.inputs_[0] = nullptr;
        // Covers both kinds of absence at once: input 0 is a null pointer within the count, while
        // input 3 still has a valid pointer but lies outside the count of 3.
        ProcessContext context = bus.Context();
        context.inputCount = 3;
        ASSERT_TRUE(RunModule(container, context));
        EXPECT_EQ(container.GetChildInputs(1)[1], c.kept ? before1 : nullptr);
        EXPECT_EQ(container.GetChildInputs(1)[2], c.kept ? before2 : nullptr);
        if (c.kept) {
            EXPECT_EQ(Read(container.GetChildInputs(1)[1], c.factor * kBlock), converted);
        }

        // Back with its input, a switched-off connection clears its entry.
        bus.inputs_[0] = present;
        // The new context counts all four inputs again. Connections that are on deliver a pointer,
        // and those switched off now take effect and null their entries.
        ASSERT_TRUE(RunModule(container, bus.Context()));
        EXPECT_EQ(container.GetChildInputs(1)[1] == nullptr, c.switchedOff);
        EXPECT_EQ(container.GetChildInputs(1)[2] == nullptr, c.switchedOff);
    }
}

TEST(ModuleUpsamplerContainer, DelayedConnectionsStartFromTheirFillValue) {
    const auto containerHolder = MakeContainer(1, 2);
    Container& container = *containerHolder;
    // Runs at factor 1, where an undelayed connection would pass the host pointer on. The delay
    // needs a buffer, so the child's entry is the payload instead, as checked below.
    const std::uint32_t plain = container.AddInputConnection(0, 0, 0, ConnectionMode::Hold, 0);
    const std::uint32_t converted = container.AddInputConnection(1, 1, 0, ConnectionMode::Hold, 0);
    container.Init(44100.0f, kBlock);
    ASSERT_TRUE(container.SetConnectionDelay(plain, 3));
    // The delay is counted in samples at the child's rate: 5 at factor 2 puts five zeros before 1,
    // 1, 2, 2 and so on, which is two and a half host samples.
    ASSERT_TRUE(container.SetConnectionDelay(converted, 5));

    Bus bus;
    bus.Fill(0, Ramp(1.0f));
    bus.Fill(1, Ramp(1.0f));
    ASSERT_TRUE(RunModule(container, bus.Context()));
    EXPECT_EQ(Read(container.GetChildInputs(0)[0], kBlock), (std::vector<float>{0, 0, 0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(container.GetChildInputs(0)[0], container.GetInputConnection(plain).GetPayload());
    EXPECT_EQ(Read(container.GetChildInputs(1)[0], 2 * kBlock),
              (std::vector<float>{0, 0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6}));

    // Switching a voice back on restarts its ring empty.
    container.GetInputConnection(plain).ResetState();
    ASSERT_TRUE(RunModule(container, bus.Context()));
    EXPECT_EQ(Read(container.GetChildInputs(0)[0], kBlock), (std::vector<float>{0, 0, 0, 1, 2, 3, 4, 5}));

    // With the prefill flag a reset restarts the ring filled with the block's first sample.
    container.GetInputConnection(plain).prefillOnFirstBlock = true;
    container.Reset(false);
    // Starting at 4 makes the three prefilled samples distinct from both a zeroed ring and the
    // leftover 6, 7, 8. The fourth 4 is the first sample itself, arriving after the delay.
    bus.Fill(0, Ramp(4.0f));
    ASSERT_TRUE(RunModule(container, bus.Context()));
    EXPECT_EQ(Read(container.GetChildInputs(0)[0], kBlock), (std::vector<float>{4, 4, 4, 4, 5, 6, 7, 8}));
}

TEST(UpsamplerConnection, HoldWritesEachSampleFactorTimesForEveryCount) {
    // Counts across the eight- and four-sample steps and the single-sample rest.
    for (std::uint32_t factor : {2u, 3u, 4u}) {
        // Zero samples must write nothing, and 21 = 8 + 8 + 4 + 1 passes through each of the step
        // sizes in one call.
        for (std::uint32_t n = 0; n <= 21; ++n) {
            SCOPED_TRACE(::testing::Message() << "factor " << factor << ", " << n << " samples");
            upsampler::InputConnection connection(0, 0, 0, ConnectionMode::Hold, 0);
            std::vector<float> source(n);
            for (std::uint32_t i = 0; i < n; ++i) {
                source[i] = static_cast<float>(i + 1);
            }
            // The extra element is a guard: it must still be -1 afterwards, which shows that a
            // wide step does not write past factor * n. The source starts at 1, so -1 cannot be a
            // converted sample.
            std::vector<float> destination(factor * n + 1, -1.0f);
            upsampler::UpsampleConnection(source.data(), destination.data(), n, factor, connection);
            for (std::uint32_t t = 0; t < factor * n; ++t) {
                ASSERT_EQ(destination[t], source[t / factor]) << "output " << t;
            }
            EXPECT_EQ(destination[factor * n], -1.0f);
        }
    }
}

TEST(ModuleUpsamplerContainer, HeldAndDelayedConnectionsMatchTheSampleBySampleDelay) {
    // Rings whose length and position are multiples of the factor are filled by the held
    // conversion directly; the others go sample by sample. Both must give the held input
    // delayed by the ring length, across blocks and with the block shorter than the ring.
    struct Case {
        std::uint32_t factor;
        std::int32_t delay;
        std::uint32_t samples;  // per block
    };
    // With factor 4 and delay 12, a block of 5 gives 20 samples, so the ring wraps and ends at
    // position 8, still a multiple of 4. Delay 5 at factor 2 is the case off the multiples. Delay
    // 32 equals one block exactly, and delay 40 with 12 samples per block is longer than three
    // blocks.
    const Case cases[] = {{4, 8, kBlock}, {4, 12, 5}, {2, 6, kBlock}, {2, 5, kBlock}, {4, 32, kBlock}, {4, 40, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "factor " << c.factor << ", delay " << c.delay << ", blocks of "
                                          << c.samples);
        const auto containerHolder = MakeContainer(1, c.factor);
        Container& container = *containerHolder;
        const std::uint32_t index = container.AddInputConnection(0, 1, 0, ConnectionMode::Hold, 0);
        // Prepared for kBlock even where the case runs shorter blocks, so blocks of 3 and 5
        // samples also test running below the prepared length.
        container.Init(44100.0f, kBlock);
        ASSERT_TRUE(container.SetConnectionDelay(index, c.delay));
        std::vector<float> held;
        std::vector<float> seen;
        Bus bus;
        for (int block = 0; block < 6; ++block) {
            // Blocks start at 1, 11, 21 and so on and cover eight values, so no value occurs in
            // two blocks and a sample taken from the wrong one is noticed.
            const std::vector<float> input = Ramp(static_cast<float>(1 + 10 * block));
            bus.Fill(0, input);
            ASSERT_TRUE(RunModule(container, bus.Context(c.samples)));
            // Builds the undelayed signal from the samples really run, leaving out the rest of the
            // ramp in short blocks.
            for (std::uint32_t i = 0; i < c.samples; ++i) {
                held.insert(held.end(), c.factor, input[i]);
            }
            const std::vector<float> out = Read(container.GetChildInputs(1)[0], c.factor * c.samples);
            seen.insert(seen.end(), out.begin(), out.end());
        }
        for (std::size_t t = 0; t < seen.size(); ++t) {
            // The comparison guards the subtraction, which is unsigned and would wrap for t below
            // the delay. With delay 5, output 5 is the first held sample.
            const float expected = t < static_cast<std::size_t>(c.delay) ? 0.0f : held[t - c.delay];
            ASSERT_EQ(seen[t], expected) << "sample " << t;
        }
    }
}

TEST(ModuleUpsamplerContainer, ResetClearsConversionStateAndOwnFlags) {
    const auto containerHolder = MakeContainer(1, 4);
    Container& container = *containerHolder;
    const std::uint32_t internal = container.AddInternalConnection(0, 0);
    container.AddInputConnection(0, 0, 0, ConnectionMode::Hold, 0);
    container.AddOutputConnection(0, 0);
    container.Init(44100.0f, kBlock);
    EXPECT_TRUE(container.IsAnyOwnParameterChanged());
    // Process alone leaves the own flags as Init set them; Reset(false) clears them.

    Bus bus;
    bus.Fill(0, Ramp(1.0f));
    // Calls Process itself so that the own flags checked next depend on just Init and Reset.
    ASSERT_TRUE(container.Process(bus.Context()));
    container.Reset(false);
    EXPECT_FALSE(container.IsAnyOwnParameterChanged());
    EXPECT_FALSE(container.IsOwnParameterChanged(0));
    EXPECT_TRUE(container.IsResetPending());
    // The reset clears the converted samples too, not just the filter state, so all 32 payload
    // samples are zero before another block is run.
    EXPECT_EQ(Read(container.GetInternalConnection(internal).GetPayload(), 4 * kBlock),
              std::vector<float>(4 * kBlock, 0.0f));

    // Filter histories are cleared: silence in, exact silence out.
    bus.Fill(0, std::vector<float>(kBlock, 0.0f));
    // The ramp run before the reset would ring on through the filters into this block if any
    // history were left, so exact zeros prove that it is gone.
    ASSERT_TRUE(container.Process(bus.Context()));
    EXPECT_EQ(bus.Output(0), std::vector<float>(kBlock, 0.0f));

    // The argument decides the own flags: false cleared them above, true marks the container's one
    // parameter as changed again.
    container.Reset(true);
    EXPECT_TRUE(container.IsOwnParameterChanged(0));
}

TEST(ModuleUpsamplerContainer, ProcessHookRunsInsteadOfTheChild) {
    const auto containerHolder = MakeContainer(2, 1);
    Container& container = *containerHolder;
    container.AddInputConnection(0, 0, 0, ConnectionMode::Hold, 0);
    std::uint32_t seenSamples = 0;
    const float* seenInput = nullptr;
    // The hook captures the two locals by reference, so they must be alive whenever it runs.
    ASSERT_TRUE(container.SetChildProcess(0, [&](const ProcessContext& context) {
        seenSamples = context.sampleCount;
        seenInput = context.inputs[0];
    }));
    EXPECT_FALSE(container.SetChildProcess(2, {}));
    container.Init(44100.0f, kBlock);
    Bus bus;
    ASSERT_TRUE(RunModule(container, bus.Context()));
    // The hook replaces the call for child 0 alone; child 1 is still processed as usual.
    EXPECT_EQ(container.GetChild<0>().processCalls, 0);
    EXPECT_EQ(container.GetChild<1>().processCalls, 1);
    // The hook gets the context the child would have had: the block at factor 2, 16 samples, and
    // the connection's payload as input.
    EXPECT_EQ(seenSamples, 2 * kBlock);
    EXPECT_EQ(seenInput, container.GetInputConnection(0).GetPayload());

    // An empty function removes the hook, so the child runs from the next block. Its count of 1
    // after two blocks confirms that it was skipped in the first.
    ASSERT_TRUE(container.SetChildProcess(0, {}));
    ASSERT_TRUE(RunModule(container, bus.Context()));
    EXPECT_EQ(container.GetChild<0>().processCalls, 1);
}

}  // namespace
}  // namespace Vellmar::dsp
