// The product's output stream: the engine's output reaches the block its
// stream parameter names, through the host's process call and without a heap
// call; no other source of values (presets, the host state, the host, the
// console, a mapping) moves the address. Beside it the
// held notes' frequencies, lowest first.
#include "wrapperlib/src/PresetTestController_test.h"
#include "wrapperlib/src/VellmarProcessor/AllocationCounter_test.h"
#include "wrapperlib/src/VellmarProcessor/ProcessDataManager.h"

#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/Remote/RemoteController.h"
#include "wrapperlib/src/ipc/SocketClient_test.h"

#include "basictools/stream/StreamDataBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace presettest;

namespace {

// The parameter's value is an address in raw bytes, and FromData turns it back into a block.
// Comparing the result with the engine's own block shows whether the address has moved.
const Vellmar::StreamDataBlock* ScopeBlock(Fixture& f)
{
    const ::ParamValue& value =
        f.controller->GetParameterRegistry()->GetParamInterface(ProductParamId("OutputScope")).GetValue();
    return Vellmar::StreamDataBlock::FromData(value.GetData(), value.GetSize());
}

// 8 bytes naming no block of this instance.
std::string ForgedAddress()
{
    const uint64_t forged = 0x5000;
    // The length is given because the number contains zero bytes, at which a string built from the
    // pointer alone would end.
    return std::string(reinterpret_cast<const char*>(&forged), sizeof forged);
}

// A preset of the product whose stream parameter names the forged address.
Dz::PresetData ForgedPreset(const std::string& name)
{
    Dz::PresetData preset;
    preset.id.name = name;
    preset.id.bankName = "Tests";
    preset.id.instrumentId = kProductInstrumentId;
    preset.strings["OutputScope"] = ForgedAddress();
    return preset;
}

std::vector<float> ScopeFrequencies(Fixture& f)
{
    const ::ParamValue& value = f.controller->GetParameterRegistry()
                                    ->GetParamInterface(ProductParamId("OutputScopeFrequencies"))
                                    .GetValue();
    // The number of entries comes from the size of the value, 4 bytes to a float, so the callers
    // can check it; the bytes are copied out rather than read through a cast pointer.
    std::vector<float> frequencies(value.GetSize() / sizeof(float));
    std::memcpy(frequencies.data(), value.GetData(), frequencies.size() * sizeof(float));
    return frequencies;
}

} // namespace

TEST(BaseControllerOutputScope, TheEnginesOutputReachesTheStreamBlockWithoutAHeapCall)
{
    Fixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    f.StartProcessing(256);
    // Taken from the engine's side, as the block the parameter has to name.
    Vellmar::StreamDataBlock* block = f.controller->GetProcessDataManager()->GetFeedbackStreamBlock({0, 0});
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(ScopeBlock(f), block) << "the parameter names stream 0's block";
    EXPECT_EQ(block->Rate(), 48000.0f);

    // The note starts and four blocks run before the heap is watched, so that allocations made
    // only at the start of a note are not counted.
    f.controller->SendComputerKeyboardNote(57, true, true);
    for (int i = 0; i < 4; ++i)
        f.ProcessBlock();
    std::vector<float> mix;
    // Room for all 4 * 256 = 1024 values is made up front; otherwise push_back would allocate
    // inside the counted stretch.
    mix.reserve(4 * f.left.size());
    uint64_t allocations = 0;
    {
        testsupport::ScopedAllocationCheck check(testsupport::AllocationScope::ThisThread);
        // Blocks 4 to 19 run under the check, which makes 20 in all. The mix of both channels is
        // kept for the last four only.
        for (int i = 4; i < 20; ++i) {
            f.ProcessBlock();
            if (i >= 16)
                for (size_t s = 0; s < f.left.size(); ++s)
                    mix.push_back(0.5f * (f.left[s] + f.right[s]));
        }
        // Read while the check is still in scope, and compared after it has closed, so that the
        // test's own reporting is not counted.
        allocations = check.Count();
    }
    EXPECT_EQ(allocations, 0u);

    // The last four blocks' mix is the last 1024 values of the stream.
    std::vector<float> streamed(20 * 256);
    // Nothing has been read from the stream before, so all 20 * 256 = 5120 values are waiting, and
    // the kept mix starts at value 16 * 256 = 4096.
    const uint64_t got = block->Read(streamed.data(), streamed.size());
    ASSERT_EQ(got, 20u * 256u);
    float peak = 0.0f, largestDifference = 0.0f;
    for (size_t s = 0; s < mix.size(); ++s) {
        peak = std::max(peak, std::fabs(mix[s]));
        largestDifference = std::max(largestDifference, std::fabs(mix[s] - streamed[16 * 256 + s]));
    }
    EXPECT_GT(peak, 0.01f) << "the held note sounds";
    // The difference has to be exactly 0: the stream carries the mix sample for sample. The peak
    // above keeps two silent signals from passing as equal.
    EXPECT_EQ(largestDifference, 0.0f);
}

TEST(BaseControllerOutputScope, PresetsAndTheHostStateLeaveTheStreamAddressAlone)
{
    Fixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    f.StartProcessing(256);
    const Vellmar::StreamDataBlock* bound = ScopeBlock(f);
    ASSERT_NE(bound, nullptr);

    // A preset naming the parameter (in place of the default that a preset
    // without it gave: an empty address, the scope stopped at every load).
    const Dz::PresetData preset = ForgedPreset("Forged");
    Dz::PresetLoadRequest request;
    // The load is done when the call returns, so the address checked next is the one the preset
    // left behind.
    request.async = false;
    ASSERT_TRUE(f.Manager().LoadPresetFromData(preset, request));
    EXPECT_EQ(ScopeBlock(f), bound);

    // This preset has no value for the stream parameter, so the load takes the other path, in
    // which missing parameters get their defaults.
    Dz::PresetData plain;
    plain.id = preset.id;
    plain.id.name = "Plain";
    ASSERT_TRUE(f.Manager().LoadPresetFromData(plain, request));
    EXPECT_EQ(ScopeBlock(f), bound);

    // The host's state.
    Dz::PresetData state = preset;
    f.controller->setStateFromPresetData(state, true);
    EXPECT_EQ(ScopeBlock(f), bound);
}

// The stream parameter takes its value from the engine alone: the host, the
// console's "set", a host state, a preset and a macro mapped onto it all
// leave it naming the engine's block, which the engine's output still fills.
TEST(BaseControllerOutputScope, NoSourceButTheEngineMovesTheStreamAddress)
{
    ipctest::RuntimeFolder runtime;
    // Bases are constructed in the order they are listed, so the resources folder is in place
    // before the fixture sets up its controller, and it is removed only after the fixture is gone.
    struct WithMacros : ProductResourcesFolder, Fixture
    {
    } f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    f.StartProcessing(256);
    Vellmar::StreamDataBlock* block = f.controller->GetProcessDataManager()->GetFeedbackStreamBlock({0, 0});
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(ScopeBlock(f), block);
    const uint32_t scope = ProductParamId("OutputScope");

    struct Row
    {
        const char* source;
        std::function<void(Fixture&)> set;
    };
    const Row rows[] = {
        {"the host", [&](Fixture& fx) { fx.controller->setParamNormalized(scope, 0.5); }},
        {"the console's set",
         [](Fixture& fx) {
             // This message has to come first: the remote controller that runs console commands is
             // expected to exist after it.
             fx.controller->OnStandaloneHostMessage(2, nullptr, 0);
             ASSERT_NE(fx.controller->GetRemoteController(), nullptr);
             // The text is 8 characters long, the size of a real address, so a wrong length cannot
             // be the reason for refusing it.
             const std::string reply = fx.controller->GetRemoteController()->ExecuteCommand("set OutputScope abcdefgh");
             EXPECT_NE(reply.find("holds engine data"), std::string::npos) << reply;
         }},
        {"a host state",
         [](Fixture& fx) {
             Dz::PresetData state = ForgedPreset("Forged state");
             fx.controller->setStateFromPresetData(state, true);
         }},
        {"a preset",
         [](Fixture& fx) {
             const Dz::PresetData preset = ForgedPreset("Forged preset");
             Dz::PresetLoadRequest request;
             request.async = false;
             EXPECT_TRUE(fx.Manager().LoadPresetFromData(preset, request));
         }},
        {"a macro mapped onto it",
         [&](Fixture& fx) {
             ParamMappingMgr* manager = fx.controller->GetParamMappingMgr();
             ASSERT_NE(manager, nullptr);
             const int32_t macro = static_cast<int32_t>(ProductParamId("__Macro1"));
             manager->AssignMapping(macro, static_cast<int32_t>(scope), 0);
             // Reads the mapping back, so the row cannot pass merely because the mapping was never
             // made.
             int32_t destination = -1;
             ASSERT_TRUE(manager->GetMappedParam(macro, destination, 0));
             ASSERT_EQ(destination, static_cast<int32_t>(scope));
             // Two different values, each followed by a block, so the macro really moves and the
             // engine has a chance to apply the mapping.
             for (const double value : {0.25, 0.75}) {
                 fx.controller->setParamNormalized(static_cast<uint32_t>(macro), value);
                 fx.ProcessBlock();
             }
         }},
    };
    // The rows run one after another on the same fixture. The macro's mapping is made last and is
    // still in place during the final check.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.source);
        row.set(f);
        EXPECT_EQ(ScopeBlock(f), block);
    }

    // The engine's output still reaches the block the parameter names.
    std::vector<float> drained(64 * 256);
    // Empties the stream of what the earlier blocks wrote, so the read below returns just the 4 *
    // 256 values of the four new blocks.
    block->Read(drained.data(), drained.size());
    f.controller->SendComputerKeyboardNote(57, true, true);
    for (int i = 0; i < 4; ++i)
        f.ProcessBlock();
    ASSERT_EQ(ScopeBlock(f), block);
    std::vector<float> streamed(4 * 256);
    EXPECT_EQ(block->Read(streamed.data(), streamed.size()), 4u * 256u);
    float peak = 0.0f;
    for (const float sample : streamed)
        peak = std::max(peak, std::fabs(sample));
    EXPECT_GT(peak, 0.0f) << "the held note reaches the scope";
}

TEST(BaseControllerOutputScope, TheHeldNotesFrequenciesAreWrittenLowestFirstAndReleaseClearsThem)
{
    Fixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    // The list always has 16 entries, with zeros for those unused. This test runs no block itself:
    // the frequencies are expected to follow the key calls directly.
    ASSERT_EQ(ScopeFrequencies(f), std::vector<float>(16, 0.0f));

    struct Step
    {
        int note;
        bool on;
        std::vector<float> held; // then zeros
    };
    // Each step builds on the one before. The values are 440 * 2^((note - 69) / 12): note 57 gives
    // 220 and note 72 gives 523.2511. Note 57 arrives second but is listed first, and a release
    // closes the gap it leaves.
    const Step steps[] = {
        {69, true, {440.0f}},
        {57, true, {220.0f, 440.0f}},
        {72, true, {220.0f, 440.0f, 523.2511f}},
        {69, false, {220.0f, 523.2511f}},
        {57, false, {523.2511f}},
        {72, false, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "note " << step.note << (step.on ? " on" : " off"));
        f.controller->SendComputerKeyboardNote(step.note, step.on, true);
        const std::vector<float> frequencies = ScopeFrequencies(f);
        ASSERT_EQ(frequencies.size(), 16u);
        // The entries after the held notes are checked as well, so a released note left behind at
        // the end of the list would be found.
        for (size_t i = 0; i < frequencies.size(); ++i)
            EXPECT_NEAR(frequencies[i], i < step.held.size() ? step.held[i] : 0.0f, 1e-3f) << "entry " << i;
    }
}

TEST(BaseControllerOutputScope, MoreHeldNotesThanEntriesKeepTheLowest)
{
    Fixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    // Twenty notes for 16 entries, played from the top down. Notes 100 to 85 fill the list, then
    // each of 84 to 81 pushes out the highest one, which leaves 81 to 96.
    for (int note = 100; note >= 81; --note)
        f.controller->SendComputerKeyboardNote(note, true, true);
    const std::vector<float> frequencies = ScopeFrequencies(f);
    ASSERT_EQ(frequencies.size(), 16u);
    EXPECT_NEAR(frequencies.front(), 440.0f * std::exp2(12.0f / 12.0f), 1e-2f) << "note 81";
    // Note 96 is 27 semitones above 69, about 2093 Hz, and gets a wider tolerance than note 81 at
    // 880 Hz.
    EXPECT_NEAR(frequencies.back(), 440.0f * std::exp2(27.0f / 12.0f), 1e-1f) << "note 96";
}
