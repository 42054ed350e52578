/*
 * Checks how two slots share one pre-processor: who owns it, what an inactive slot holds back, and
 * in which order held values arrive on activation. HostPath builds the slots from test engines,
 * with an echo in slot 0 and the two parts in slots 1 and 2, slot 1 starting as the active one.
 * PreCalls reads the log of calls that the test pre-processor library keeps, so a test sees what
 * was really delivered and not just what the handler returned.
 */
#include "wrapperlib/src/VellmarProcessor/MultiPlugInHandler.h"

#include "wrapperlib/src/VellmarProcessor/AllocationCounter_test.h"
#include "wrapperlib/src/VellmarProcessor/AudioThreadLog.h"
#include "wrapperlib/src/VellmarProcessor/HostPathFixture_test.h"

#include "basictools/system/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace Vellmar::WrapperLib;
using testhost::HostPath;

namespace {

// The pre-processor calls recorded by the test library since the last Take.
class PreCalls
{
public:
    // Works only if Load yields the same loaded copy of the library that the handlers use, since
    // the call log lives inside it.
    PreCalls()
    {
        library.Load(testengines::Pre());
        count = reinterpret_cast<int (*)()>(library.GetSymbol("TestEnginePreCallCount"));
        call = reinterpret_cast<bool (*)(int, int*, float*)>(library.GetSymbol("TestEnginePreCall"));
        // Skips the calls made while the host path was being set up, so a test starts with an
        // empty list.
        seen = count();
    }
    std::vector<std::pair<int, float>> Take()
    {
        std::vector<std::pair<int, float>> calls;
        const int now = count();
        for (int n = seen; n < now; ++n)
        {
            int index = 0;
            float value = 0.0f;
            if (call(n, &index, &value))
                calls.emplace_back(index, value);
        }
        seen = now;
        return calls;
    }

private:
    // Has to stay loaded as long as the two function pointers below are used, because they point
    // into it.
    DynamicLibrary library;
    int (*count)() = nullptr;
    bool (*call)(int, int*, float*) = nullptr;
    int seen = 0;
};

// A preIndex of -1 means the parameter has no pre-processor index, and SetParameter then falls
// back to the engine index.
EngineParamDescriptor PreDescriptor(int32_t engineIndex, Transmission transmission, int32_t preIndex = -1)
{
    EngineParamDescriptor d;
    d.mEngineParamIndex = engineIndex;
    d.mTransmission = transmission;
    d.mPreProcessorParamIndex = preIndex;
    return d;
}

// Main tone: 4 parameters (ids 0 to 3); the pre-processor's "Drive", "PresetLoading", "Shape" are 4, 5, 6.
constexpr uint32_t kDrive = 4;
// The call log uses the pre-processor's own index, which is the id minus the base of 4: Drive is
// logged as 0, PresetLoading as 1 and Shape as 2.
constexpr uint32_t kPresetLoading = 5;
constexpr uint32_t kShape = 6;

}  // namespace

TEST(MultiPlugInHandler, TheFirstPartOwnsTheSharedPreProcessorAndBothRenderThroughTheHostPath)
{
    HostPath path(testengines::WithPreProcessor());
    ASSERT_EQ(path.manager.GetSlotCount(), 3u);
    EXPECT_EQ(dynamic_cast<MultiPlugInHandler*>(path.manager.ActiveSlot(0).handler.get()), nullptr)
        << "the echo's library exports no pre-processor";
    auto* owner = dynamic_cast<MultiPlugInHandler*>(path.manager.ActiveSlot(1).handler.get());
    auto* other = dynamic_cast<MultiPlugInHandler*>(path.manager.ActiveSlot(2).handler.get());
    ASSERT_NE(owner, nullptr);
    ASSERT_NE(other, nullptr);
    PrePlugInHandler* pre = path.manager.mPreProcessorHandler.get();
    ASSERT_NE(pre, nullptr);
    EXPECT_EQ(owner->GetPreProcessorHandler(), pre);
    EXPECT_EQ(other->GetPreProcessorHandler(), pre);
    EXPECT_TRUE(owner->IsPreProcessorActive());
    EXPECT_FALSE(other->IsPreProcessorActive());
    EXPECT_EQ(pre->GetIdBase(), 4u);
    EXPECT_EQ(pre->GetPresetLoadingId(), kPresetLoading);
    EXPECT_EQ(owner->FindPreProcessorParamId("Drive"), kDrive);
    // The name lookup depends on the handler being active, although both handlers hold the same
    // pre-processor pointer.
    EXPECT_EQ(other->FindPreProcessorParamId("Drive"), std::nullopt) << "inactive";
    EXPECT_TRUE(owner->IsPreProcessorParameter(kDrive));
    EXPECT_FALSE(owner->IsPreProcessorParameter(3));
    EXPECT_EQ(owner->GetParameterInfoMap(Transmission::ToPreProcessor).size(), 3u);
    EXPECT_EQ(owner->GetProcessorValueCount(kShape), 4u);

    path.events.NoteOn(60, 0);
    ASSERT_TRUE(path.Render(128));
    ASSERT_TRUE(path.Render(128));
    EXPECT_FLOAT_EQ(path.left[127], 1.0f) << "both parts render through their multi-processor handlers";
    AudioThreadLog::GetInstance().Drain();
}

TEST(MultiPlugInHandler, AnInactiveHandlerKeepsPreProcessorValuesUntilItIsActivated)
{
    HostPath path(testengines::WithPreProcessor());
    auto& owner = dynamic_cast<MultiPlugInHandler&>(*path.manager.ActiveSlot(1).handler);
    auto& other = dynamic_cast<MultiPlugInHandler&>(*path.manager.ActiveSlot(2).handler);
    PreCalls calls;

    // Declared outside the inner block because the handler stores only the pointer, and the bytes
    // are read later, on activation.
    const uint8_t bytes[8] = {};
    uint32_t size = sizeof bytes;
    {
        testsupport::ScopedAllocationCheck allocations;
        EXPECT_TRUE(other.SetParameter(PreDescriptor(kDrive, Transmission::ToPreProcessor), 0.7f));
        EXPECT_TRUE(other.SetParameter(PreDescriptor(kDrive, Transmission::ToPreProcessor), 0.75f)) << "latest wins";
        // False because the value was queued; the return value reports a transition trigger, not
        // success.
        EXPECT_FALSE(other.SetParameterFromPacket({kShape, 0, 0.25f}));
        EXPECT_TRUE(other.SetParameterData(kShape, bytes, size));
        EXPECT_EQ(allocations.Count(), 0u) << "the pending tables were reserved by Init";
    }
    EXPECT_TRUE(calls.Take().empty()) << "nothing reaches the pre-processor while inactive";
    // Three value writes leave two entries, as the second Drive value replaced the first. Shape's
    // data sits in a table of its own, so the same id can wait in both.
    EXPECT_EQ(other.GetPendingValues().size(), 2u);
    EXPECT_EQ(other.GetPendingData().size(), 1u);

    // The old owner is switched off first, so that the two handlers are not both active on the one
    // pre-processor.
    owner.SetPreProcessorActive(false);
    other.SetPreProcessorActive(true);
    const auto sent = calls.Take();
    // PresetLoading 1, two values, one data block and PresetLoading 0 make five calls.
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent.front(), std::make_pair(1, 1.0f)) << "PresetLoading 1 first";
    std::vector<std::pair<int, float>> values(sent.begin() + 1, sent.begin() + 3);
    // The pending table is a hash map with no fixed iteration order, so the two values are sorted
    // before they are compared.
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (std::vector<std::pair<int, float>>{{0, 0.75f}, {2, 0.25f}}));
    EXPECT_EQ(sent[3], std::make_pair(2, 8.0f)) << "then the data (its byte count)";
    EXPECT_EQ(sent.back(), std::make_pair(1, 0.0f)) << "PresetLoading 0 last";
    EXPECT_TRUE(other.GetPendingValues().empty());
    EXPECT_TRUE(other.GetPendingData().empty());

    // Now the first part is the inactive one.
    EXPECT_TRUE(owner.SetParameter(PreDescriptor(kDrive, Transmission::ToPreProcessor), 0.1f));
    // The 0.1 is now waiting in the owner's table, which sets up the case below where a newer
    // value must displace it.
    EXPECT_TRUE(calls.Take().empty());
    EngineParamDescriptor urgent = PreDescriptor(kDrive, Transmission::ToPreProcessor);
    urgent.mSendToPreProDuringTransition = true;
    EXPECT_TRUE(owner.SetParameter(urgent, 0.9f));
    // Had 0.1 stayed queued, the next activation would send it after 0.9 and bring back the older
    // value.
    EXPECT_EQ(calls.Take(), (std::vector<std::pair<int, float>>{{0, 0.9f}})) << "bypasses the queue";
    EXPECT_TRUE(owner.GetPendingValues().empty()) << "the pending value of the id was dropped";
    AudioThreadLog::GetInstance().Drain();
}

TEST(MultiPlugInHandler, SharedParametersReachBothEnginesAndUninitNeedsTheActivePreProcessor)
{
    HostPath path(testengines::WithPreProcessor());
    auto& owner = dynamic_cast<MultiPlugInHandler&>(*path.manager.ActiveSlot(1).handler);
    PreCalls calls;
    // Engine index 0 lies below the base of 4, so the main engine gets id 0 and the pre-processor
    // gets kDrive from the separate index.
    EXPECT_TRUE(owner.SetParameter(PreDescriptor(0, Transmission::SharedByPreAndProcessor, kDrive), 0.3f));
    float level = 0.0f;
    ASSERT_TRUE(owner.GetParameterValue(0, level));
    EXPECT_FLOAT_EQ(level, 0.3f);
    EXPECT_EQ(calls.Take(), (std::vector<std::pair<int, float>>{{0, 0.3f}}));
    // Index 99 is above the base, so the pre-processor is addressed with 99 itself and not with
    // kDrive; Drive therefore still reads 0.3 below.
    EXPECT_FALSE(owner.SetParameter(PreDescriptor(99, Transmission::SharedByPreAndProcessor, kDrive), 0.4f))
        << "the main engine refused";
    // The main engine is tried first, but without a pre-processor index no valid id is left for
    // the second half, so the call reports failure.
    EXPECT_FALSE(owner.SetParameter(PreDescriptor(1, Transmission::SharedByPreAndProcessor), 0.4f))
        << "a main id without a pre-processor index";
    float drive = 0.0f;
    ASSERT_TRUE(owner.GetParameterValue(kDrive, drive));
    EXPECT_FLOAT_EQ(drive, 0.3f);

    auto& other = dynamic_cast<MultiPlugInHandler&>(*path.manager.ActiveSlot(2).handler);
    // The inactive handler goes first and leaves the shared pre-processor alone, so the owner can
    // still reset it afterwards and return true.
    EXPECT_FALSE(other.Uninit()) << "inactive: false although its own engine was reset";
    EXPECT_FALSE(other.IsInitialized());
    EXPECT_TRUE(owner.Uninit());
    AudioThreadLog::GetInstance().Drain();
}

// Covers a handler with neither engine nor pre-processor: lookups give empty results, activation
// is refused, and Init returns false instead of using the null pointers.
TEST(MultiPlugInHandler, WithoutAPreProcessorHandlerItsTableIsEmpty)
{
    MultiPlugInHandler handler("alone", 0, nullptr, nullptr);
    EXPECT_TRUE(handler.GetParameterInfoMap(Transmission::ToPreProcessor).empty());
    EXPECT_EQ(handler.GetProcessorValueCount(kDrive), 0u);
    handler.SetPreProcessorActive(true);
    EXPECT_FALSE(handler.IsPreProcessorActive());
    EXPECT_FALSE(handler.Init(false));
}
