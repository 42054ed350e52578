/*
 * Exercises the path from a slot's parameter descriptors to a loaded test engine and back. Apart
 * from the buffer sizing test, each test fills a descriptor table, calls Init and then
 * LoadPlugInsFactories on a manager, and binds a slot, which matches descriptors to engine
 * parameters by name and sends the values a modifier supplies. Further checks cover reading engine
 * values back into saved and unsaved lists, and imposed values that follow the ordinary ones. The
 * tables sit in one shared array, so each of these tests has its own instrument number.
 */
#include "wrapperlib/src/VellmarProcessor/PlugInsManager.h"

#include "wrapperlib/src/VellmarProcessor/AllocationCounter_test.h"
#include "wrapperlib/src/VellmarProcessor/PlugInsManagerTestPeer_test.h"
#include "wrapperlib/src/VellmarProcessor/TestEngines_test.h"

#include "wrapperlib/src/Params/InstrumentParamDescArray.h"

#include "basictools/system/DynamicLibrary.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

using namespace Vellmar::WrapperLib;

namespace {

constexpr uint32_t kTestInstrument = 77771;  // no other test uses it

// Supplies a value for parameter 0 and an empty optional for the rest. Empty is not the same as
// 0.0: the binding pass then sends nothing at all, which the checks on "Meter" depend on.
struct Modifier : IParametersModifier
{
    bool ShouldReadBackUnsavedParameters(uint32_t) const override { return false; }
    std::optional<float> GetParameterValue(uint32_t id) const override
    {
        if (id == 0)
            return 0.3f;
        return std::nullopt;
    }
};

// The second name is the one looked up in the engine, so "Loader" with "PresetLoading" is searched
// for as "PresetLoading"; the first labels the parameter in logs. Flags and transmission keep
// their defaults, and a test for another processor has to overwrite the instance id 0.
ParamDescriptor Describe(const char* name, const char* engineName, float value)
{
    ParamDescriptor descriptor;
    descriptor.mName = name;
    descriptor.mProcessorParamName = engineName;
    descriptor.mProcessorInstanceId = 0;
    descriptor.mDefaultValue = ParamValue(value);
    return descriptor;
}

}  // namespace

TEST(PlugInsManagerBinding, BindsByNameSendsValuesAndReportsUnknownNames)
{
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kTestInstrument);
    // The array outlives the test, so the table is filled only while empty. Without this check,
    // repeating the test in one process would add the same six descriptors again.
    if (table.GetVstParamCount() == 0)
    {
        table.AddParamDescriptor(true, Describe("Level", "Level", 0.5f), 0);
        table.AddParamDescriptor(true, Describe("Meter", "Meter", 0.9f), 1);
        ParamDescriptor ignored = Describe("Mode", "Mode", 1.0f);
        // IgnoreOnLoad is a bit position and not a mask, hence the shift; the |= keeps the flags
        // the descriptor already has by default.
        ignored.mFlags |= 1u << IgnoreOnLoad;
        table.AddParamDescriptor(true, ignored, 2);
        table.AddParamDescriptor(true, Describe("Loader", "PresetLoading", 0.0f), 3);
        table.AddParamDescriptor(true, Describe("Unknown", "NoSuchName", 0.0f), 4);
        table.AddParamDescriptor(true, Describe("Unnamed", "", 0.0f), 5);
    }
    // Declared before the manager so that it is destroyed after it: Init receives only the
    // modifier's address.
    Modifier modifier;
    PlugInsManager manager;
    manager.SetLibraryFolder(testengines::Folder());
    manager.SetProcessorDescriptions(testengines::OneProcessor());
    ASSERT_TRUE(manager.Init(&modifier, nullptr));
    ASSERT_TRUE(manager.LoadPlugInsFactories());
    SlotEntry& entry = manager.ActiveSlot(0);
    ParamEngineBinding binding(kTestInstrument);
    PlugInsManager::SlotParamContext context{table, 0, binding};

    testsupport::LogCapture log("parameters debug\ninternal debug\n");
    EXPECT_FALSE(manager.BindSlotParameters(entry, context));  // "NoSuchName" fails the pass
    EXPECT_EQ(log.Matching(4, "param `NoSuchName` not found in the engine `TestTone`. Meaning VST not recognized").size(),
              1u);
    EXPECT_EQ(log.Matching(4, "the parameter Unnamed did not provide processor_paramname informations").size(), 1u);
    EXPECT_EQ(log.Matching(3, "set parameter failed for param Meter param id 1").size(), 1u) << "no value";
    // VST order and engine order differ on purpose. "Level" is 0 on both sides, but "Meter" is VST
    // 1 and engine 2, while "Mode" is VST 2 and engine 1, so a binding that merely copied the
    // index would fail here.
    EXPECT_EQ(binding.GetEngineParamIndex(0), 0);
    EXPECT_EQ(binding.GetEngineParamIndex(1), 2);
    // The descriptor did not ask for this. Binding the engine name "PresetLoading" is what turns
    // the transmission off, so the marker is not sent along with ordinary values.
    EXPECT_EQ(binding.GetTransmission(3), Transmission::NotTransmitted);
    float value = 0.0f;
    ASSERT_TRUE(entry.handler->GetParameterValue(0, value));
    EXPECT_FLOAT_EQ(value, 0.3f);  // the controller's value
    ASSERT_TRUE(entry.handler->GetParameterValue(2, value));
    EXPECT_FLOAT_EQ(value, 0.0f);  // no value: nothing sent, not even the descriptor's default
    ASSERT_TRUE(entry.handler->GetParameterValue(1, value));
    EXPECT_FLOAT_EQ(value, 0.0f);  // IgnoreOnLoad: bound, nothing sent
    EXPECT_EQ(binding.GetEngineParamIndex(2), 1);
    // Bound once per engine.
    EXPECT_TRUE(manager.BindSlotParameters(entry, context));
}

namespace {

constexpr uint32_t kPassInstrument = 77772;  // no other test uses it

// The controller side of a binding pass: its values, the slot's loading marker
// (VST index 3) and whether unsaved read-backs are wanted.
struct PassModifier : IParametersModifier
{
    bool ShouldReadBackUnsavedParameters(uint32_t) const override { return readUnsaved; }
    std::optional<float> GetParameterValue(uint32_t id) const override
    {
        if (id == 0)
            return level;
        if (id == 1)
            return 0.0f;
        if (id == 2)
            return 0.25f;
        return std::nullopt;
    }
    // Parameter ids carry the slot in the millions: slot 0 gives 3 and slot 1 would give 1000003.
    // The last part must stay equal to the VST index under which PassTable adds "Loader".
    std::optional<uint32_t> GetPresetLoadingParamId(uint32_t slot) const override { return slot * 1000000u + 3u; }
    // Both fields are changed in the middle of the test, so later passes on the same manager see a
    // new level or a new wish for unsaved values.
    float level = 0.3f;
    bool readUnsaved = false;
};

// The test library's own counters, through the loaded library.
struct EngineCounters
{
    EngineCounters()
    {
        // The counters are useful only if this handle and the manager's reach the same loaded
        // image, so that calls made by the manager's engine show up here. The library member also
        // keeps the code behind both function pointers loaded.
        library.Load(testengines::Tone());
        v1Calls = reinterpret_cast<int (*)()>(library.GetSymbol("TestEngineV1Calls"));
        v1Offline = reinterpret_cast<int (*)()>(library.GetSymbol("TestEngineV1Offline"));
    }
    DynamicLibrary library;
    int (*v1Calls)() = nullptr;
    int (*v1Offline)() = nullptr;
};

// Three of the descriptors listen to the engine, and each meets a different read-back rule: engine
// index 0 is left out, default flags lead to the saved list, and cleared flags lead to the unsaved
// list.
const InstrumentParamDesc& PassTable()
{
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kPassInstrument);
    if (table.GetVstParamCount() == 0)
    {
        ParamDescriptor level = Describe("Level", "Level", 0.5f);
        level.mEngineListener = true;  // engine index 0: never read back
        table.AddParamDescriptor(true, level, 0);
        ParamDescriptor meter = Describe("Meter", "Meter", 0.0f);
        meter.mEngineListener = true;
        table.AddParamDescriptor(true, meter, 1);
        ParamDescriptor mode = Describe("Mode", "Mode", 0.25f);
        mode.mEngineListener = true;
        mode.mFlags = 0;  // neither saved nor in the preset lists: an unsaved read-back
        table.AddParamDescriptor(true, mode, 2);
        // Driven by the pass itself, as "PresetLoading" is: never sent as a value.
        ParamDescriptor loader = Describe("Loader", "Loading", 0.0f);
        loader.mTransmission = Transmission::NotTransmitted;
        table.AddParamDescriptor(true, loader, 3);
    }
    return table;
}

}  // namespace

TEST(PlugInsManagerBinding, BindSlotMarksTheLoadPushesValuesAndRendersOneSilentBlock)
{
    const InstrumentParamDesc& table = PassTable();
    EngineCounters counters;
    // Stops the test here if the library or the symbol was not found, because the next use would
    // call through a null pointer.
    ASSERT_NE(counters.v1Calls, nullptr);
    PassModifier modifier;
    PlugInsManager manager;
    manager.SetLibraryFolder(testengines::Folder());
    manager.SetProcessorDescriptions(testengines::OneProcessor());
    ASSERT_TRUE(manager.Init(&modifier, nullptr));
    ASSERT_TRUE(manager.LoadPlugInsFactories());
    SlotEntry& entry = manager.ActiveSlot(0);
    ParamEngineBinding binding(kPassInstrument);
    PlugInsManager::SlotParamContext context{table, 0, binding};

    // The notifier runs before collecting, before sending and after sending;
    // the engine's "Loading" is raised through all three.
    struct Seen
    {
        PlugInHandler* handler;
        std::vector<float> loading;
    } seen{entry.handler.get(), {}};
    // The lambda captures nothing so that it can become a plain function pointer; its state
    // travels through the void pointer instead. Starting from -1 keeps a failed read apart from a
    // marker that is lowered (0) or raised (1).
    PlugInsManager::BindingNotifier notifier{&seen, [](void* context) {
                                                 auto* s = static_cast<Seen*>(context);
                                                 float value = -1.0f;
                                                 s->handler->GetParameterValue(3, value);
                                                 s->loading.push_back(value);
                                             },
                                             true};
    // The library counts over its whole lifetime, so only the difference from this starting point
    // says how many blocks this test caused.
    const int before = counters.v1Calls();
    testsupport::LogCapture log("parameters info\n");
    EXPECT_TRUE(manager.BindSlot(entry, true, context, notifier));
    EXPECT_EQ(seen.loading, (std::vector<float>{1.0f, 1.0f, 1.0f}));
    float value = -1.0f;
    ASSERT_TRUE(entry.handler->GetParameterValue(3, value));
    EXPECT_FLOAT_EQ(value, 0.0f) << "the marker is lowered after the push";
    ASSERT_TRUE(entry.handler->GetParameterValue(0, value));
    EXPECT_FLOAT_EQ(value, 0.3f);
    EXPECT_EQ(log.Matching(2, "[XML] Binding between vst3 and engine parameters OK").size(), 1u);
    EXPECT_EQ(counters.v1Calls() - before, 1) << "one silent block";
    EXPECT_EQ(counters.v1Offline(), 1);

    // Read-back lists: "Meter" saved, "Mode" unsaved, "Level" (engine index 0) not at all.
    ASSERT_EQ(manager.mReadbackSnapshot[0].processorId, 0);
    ASSERT_EQ(manager.mReadbackSnapshot[0].saved.size(), 1u);
    // The two lists are checked through different numbers. "Meter" is recognised by its engine
    // index 2, "Mode" by its parameter id 2, although the engine index of "Mode" is 1.
    EXPECT_EQ(manager.mReadbackSnapshot[0].saved[0].engineIndex, 2u);
    ASSERT_EQ(manager.mReadbackSnapshot[0].unsaved.size(), 1u);
    EXPECT_EQ(manager.mReadbackSnapshot[0].unsaved[0].parameterId, 2u);

    // Written straight to the processor, as if the engine had changed its own parameters: index 2
    // is "Meter" and index 1 is "Mode". The controller's values stay as they were, so 0.75 and 0.5
    // can reach the lists only through a read-back.
    entry.handler->GetProcessor()->SetParameterValue(2, 0.75f);
    entry.handler->GetProcessor()->SetParameterValue(1, 0.5f);
    std::vector<PlugInsManager::SlotReadbackLists> lists;
    EXPECT_FALSE(manager.TakeReadbackSnapshot(lists)) << "nothing read yet";
    {
        // After BindSlot the lists already have their entries, so the read-back has to manage with
        // that storage. The inner scope limits the count to this one call and leaves out the
        // copying done by TakeReadbackSnapshot.
        testsupport::ScopedAllocationCheck allocations;
        EXPECT_TRUE(manager.ReadBackSlotParameters(0));
        EXPECT_EQ(allocations.Count(), 0u);
    }
    ASSERT_TRUE(manager.TakeReadbackSnapshot(lists));
    EXPECT_FLOAT_EQ(lists[0].saved[0].value.GetFloat(), 0.75f);
    // The engine holds 0.5 by now, but "Mode" still shows 0.25 because the modifier does not ask
    // for unsaved values. Once readUnsaved is set, the same call delivers 0.5.
    EXPECT_FLOAT_EQ(lists[0].unsaved[0].value.GetFloat(), 0.25f) << "unsaved values wait for the editor";
    modifier.readUnsaved = true;
    EXPECT_TRUE(manager.ReadBackSlotParameters(0));
    ASSERT_TRUE(manager.TakeReadbackSnapshot(lists));
    EXPECT_FLOAT_EQ(lists[0].unsaved[0].value.GetFloat(), 0.5f);
    // Plays another holder of the word. No guard object is involved, so the test has to put 0 back
    // itself, or the slot's read-back would stay blocked.
    PlugInsManagerTestPeer::ReadbackLock(manager, 0).store(2);
    EXPECT_FALSE(manager.ReadBackSlotParameters(0)) << "a busy lock skips the block";
    PlugInsManagerTestPeer::ReadbackLock(manager, 0).store(0);

    // An engine bound before (from the cache) is not looked up again but hears the values.
    modifier.level = 0.6f;
    EXPECT_FALSE(entry.needsBinding);
    // The empty notifier shows that a pass works without callbacks. The new level of 0.6 replaces
    // 0.3, and the counter reaches 2 because this pass renders its own silent block too.
    EXPECT_TRUE(manager.BindSlot(entry, false, context, {}));
    ASSERT_TRUE(entry.handler->GetParameterValue(0, value));
    EXPECT_FLOAT_EQ(value, 0.6f);
    EXPECT_EQ(counters.v1Calls() - before, 2);
}

TEST(PlugInsManagerBinding, PrerollBuffersGrowNeverShrinkAndHoldZeros)
{
    std::vector<std::vector<float>> buffers;
    std::vector<float*> pointers;
    PlugInsManager::SizePrerollBuffers(buffers, pointers, 2, 48);
    ASSERT_EQ(buffers.size(), 2u);
    // Leaves a mark that a plain resize from 48 to 16 samples would keep, since index 3 lies
    // within both lengths. The last check therefore proves that the samples are cleared and not
    // just cut.
    buffers[1][3] = 1.0f;
    PlugInsManager::SizePrerollBuffers(buffers, pointers, 1, 16);
    // Only the number of buffers is kept from shrinking. The length follows the request, so the
    // first buffer goes from 48 to 16 samples.
    EXPECT_EQ(buffers.size(), 2u) << "never shrinks";
    EXPECT_EQ(buffers[0].size(), 16u);
    EXPECT_EQ(pointers[0], buffers[0].data());
    PlugInsManager::SizePrerollBuffers(buffers, pointers, 2, 16);
    EXPECT_EQ(buffers[1], std::vector<float>(16, 0.0f));
}

TEST(PlugInsManagerBinding, PreProcessorParametersBindToTheSharedPreProcessorOrFailWithoutOne)
{
    constexpr uint32_t kPreInstrument = 77773;  // no other test uses it
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kPreInstrument);
    if (table.GetVstParamCount() == 0)
    {
        ParamDescriptor drive = Describe("Drive", "Drive", 0.0f);
        drive.mProcessorInstanceId = 1;
        // "Drive" belongs to processor 1 like "Level", and this setting alone sends its lookup to
        // the shared pre-processor instead of the part's engine.
        drive.mTransmission = Transmission::ToPreProcessor;
        table.AddParamDescriptor(true, drive, 0);
        ParamDescriptor level = Describe("Level", "Level", 0.0f);
        level.mProcessorInstanceId = 1;
        table.AddParamDescriptor(true, level, 1);
    }
    struct PreModifier : IParametersModifier
    {
        bool ShouldReadBackUnsavedParameters(uint32_t) const override { return false; }
        std::optional<float> GetParameterValue(uint32_t id) const override
        {
            // The part sits in slot 1, so "Drive" at VST index 0 has the id 1 * 1000000 + 0. It
            // gets 0.6 and everything else 0.2, which makes a value that went to the wrong
            // parameter visible.
            return id == 1000000u ? std::optional<float>(0.6f) : std::optional<float>(0.2f);
        }
    } modifier;

    PlugInsManager manager;
    manager.SetLibraryFolder(testengines::Folder());
    manager.SetProcessorDescriptions(testengines::WithPreProcessor());
    ASSERT_TRUE(manager.Init(&modifier, nullptr));
    ASSERT_TRUE(manager.LoadPlugInsFactories());
    SlotEntry& part = manager.ActiveSlot(1);
    ASSERT_TRUE(manager.PutProcessorInstanceInSlot(part, 1, 0));
    ASSERT_TRUE(manager.mPreProcessorHandler);
    ParamEngineBinding binding(kPreInstrument);
    PlugInsManager::SlotParamContext context{table, 1, binding};
    EXPECT_TRUE(manager.BindSlotParameters(part, context));
    const auto driveId = manager.mPreProcessorHandler->FindPreProcessorParamId("Drive");
    ASSERT_TRUE(driveId);
    EXPECT_EQ(binding.GetEngineParamIndex(0), static_cast<int32_t>(*driveId));
    EXPECT_FALSE(binding.GetPreProcessorParamIndex(0)) << "a pre-processor parameter has no second index";
    float value = 0.0f;
    ASSERT_TRUE(manager.mPreProcessorHandler->GetParameterValue(*driveId, value));
    EXPECT_FLOAT_EQ(value, 0.6f);
    EXPECT_EQ(binding.GetEngineParamIndex(1), 0) << "the part's own \"Level\"";

    // The same description against a library without a pre-processor.
    PlugInsManager plain;
    plain.SetLibraryFolder(testengines::Folder());
    plain.SetProcessorDescriptions(testengines::ThreeProcessors());
    ASSERT_TRUE(plain.Init(&modifier, nullptr));
    ASSERT_TRUE(plain.LoadPlugInsFactories());
    ASSERT_TRUE(plain.PutProcessorInstanceInSlot(plain.ActiveSlot(1), 1, 0));
    ParamEngineBinding other(kPreInstrument);
    PlugInsManager::SlotParamContext plainContext{table, 1, other};
    testsupport::LogCapture log("internal info\n");
    EXPECT_FALSE(plain.BindSlotParameters(plain.ActiveSlot(1), plainContext));
    EXPECT_EQ(log.Matching(4, "could not set bindinginfo of the descriptor ").size(), 1u);
}

namespace {

constexpr uint32_t kLimitedInstrument = 77774;  // no other test uses it

// A polyphony limiter that imposes "Mode" and "Meter", which the lists skip
// (OptimizeLoad, unchanged) or never hold.
struct LimitedModifier : IParametersModifier
{
    bool ShouldReadBackUnsavedParameters(uint32_t) const override { return false; }
    std::optional<float> GetParameterValue(uint32_t id) const override
    {
        return id == 0 ? std::optional<float>(0.1f) : std::nullopt;
    }
    bool HasParameterChanged(uint32_t) const override { return false; }
    std::vector<std::pair<uint32_t, float>> GetImposedEngineValues(uint32_t slot) const override
    {
        // Four pairs are offered for slot 0, ids 0 to 3, one more than the push accepts. The last
        // one, 0.7, is there to be dropped.
        return {{slot * 1000000u + 0u, 0.4f},
                {slot * 1000000u + 1u, 1.0f},
                {slot * 1000000u + 2u, 0.8f},
                {slot * 1000000u + 3u, 0.7f}};
    }
};

}  // namespace

TEST(PlugInsManagerBinding, TheLimitersPairsAreSentOnTheirOwnAfterTheLists)
{
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kLimitedInstrument);
    if (table.GetVstParamCount() == 0)
    {
        table.AddParamDescriptor(true, Describe("Level", "Level", 0.5f), 0);
        ParamDescriptor mode = Describe("Mode", "Mode", 0.0f);
        // Together with HasParameterChanged returning false, this flag makes the list skip "Mode",
        // so whatever its engine parameter receives must come from the imposed pairs.
        mode.mFlags |= 1u << OptimizeLoad;
        table.AddParamDescriptor(true, mode, 1);
        table.AddParamDescriptor(true, Describe("Meter", "Meter", 0.0f), 2);
        table.AddParamDescriptor(true, Describe("Loading", "Loading", 0.0f), 3);
    }
    LimitedModifier modifier;
    PlugInsManager manager;
    manager.SetLibraryFolder(testengines::Folder());
    manager.SetProcessorDescriptions(testengines::OneProcessor());
    ASSERT_TRUE(manager.Init(&modifier, nullptr));
    ASSERT_TRUE(manager.LoadPlugInsFactories());
    SlotEntry& entry = manager.ActiveSlot(0);
    ParamEngineBinding binding(kLimitedInstrument);
    PlugInsManager::SlotParamContext context{table, 0, binding};
    manager.BindSlotParameters(entry, context);
    PlugInHandler& handler = *entry.handler;
    // Binding has already sent values, so each engine parameter is first set to -1, which no
    // source in this test supplies. A parameter the push does not reach would still read -1
    // afterwards.
    for (uint32_t engineIndex : {0u, 1u, 2u, 3u})
        handler.GetProcessor()->SetParameterValue(engineIndex, -1.0f);
    // "Mode" counts here as well: OptimizeLoad does not take it out of the preset list, it is
    // passed over only when values are sent.
    ASSERT_EQ(table.mVstPresetParams.size(), 4u);
    manager.PushSlotParameterValues(context, handler, true, {});
    float value = 0.0f;
    ASSERT_TRUE(handler.GetParameterValue(0, value));
    // The list sends 0.1 for "Level" and the imposed pair then sends 0.4. In the opposite order
    // the engine would end up with 0.1, above or below the limit regardless.
    EXPECT_FLOAT_EQ(value, 0.4f) << "the limiter's value comes after the list's";
    ASSERT_TRUE(handler.GetParameterValue(1, value));
    EXPECT_FLOAT_EQ(value, 1.0f) << "skipped by OptimizeLoad, still limited";
    ASSERT_TRUE(handler.GetParameterValue(2, value));
    EXPECT_FLOAT_EQ(value, 0.8f);
    ASSERT_TRUE(handler.GetParameterValue(3, value));
    EXPECT_FLOAT_EQ(value, 0.0f) << "three pairs at most: the list's value stays";
}
