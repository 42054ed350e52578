// Undo recording on the product's controller with its preset manager,
// browser controller and engine: a preset load as one step, the values edits
// undo to; and on controllers of their own, the mapping manager's echo of a
// host move and the steps part instruments name.
#include "wrapperlib/src/PresetTestController_test.h"

#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/UndoSystem.h"
#include "wrapperlib/src/VST3/BaseControllerMessageListener.h"

#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"

#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace undotest {

using namespace presettest;

// A history on a clock of the test's own, its tasks run at once.
std::shared_ptr<Vellmar::WrapperLib::UndoSystem> TestClockHistory(int64_t& nowNs)
{
    Vellmar::WrapperLib::UndoSystem::Environment environment;
    environment.now = [&nowNs] { return nowNs; };
    environment.post = [](std::function<void()> task) {
        task();
        return true;
    };
    environment.isMessageThread = [] { return true; };
    return std::make_shared<Vellmar::WrapperLib::UndoSystem>(environment);
}

Vellmar::WrapperLib::UndoSystem& UseTestClock(Fixture& f, int64_t& nowNs)
{
    f.controller->mUndoSystem = TestClockHistory(nowNs);
    return *f.controller->mUndoSystem;
}

Dz::PresetData NamedPreset(Fixture& f, const std::string& name, const std::vector<uint32_t>& ids,
                           const std::vector<float>& values)
{
    Dz::PresetData preset;
    preset.id.name = name;
    preset.id.bankName = "Tests";
    preset.id.instrumentId = kProductInstrumentId;
    for (size_t i = 0; i < ids.size(); ++i)
        preset.SetValue(f.Name(ids[i]), values[i]);
    return preset;
}

std::vector<float> Values(Fixture& f, const std::vector<uint32_t>& ids)
{
    std::vector<float> values;
    for (uint32_t id : ids)
        values.push_back(f.Value(id));
    return values;
}

void ExpectValues(Fixture& f, const std::vector<uint32_t>& ids, const std::vector<float>& wanted)
{
    ASSERT_EQ(ids.size(), wanted.size());
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_NEAR(f.Value(ids[i]), wanted[i], 1e-6f) << f.Name(ids[i]);
}

// Loads the preset synchronously or on the loader's worker, and lets the
// message thread run what the load posted.
bool Load(Fixture& f, const Dz::PresetData& preset, bool async)
{
    Dz::PresetLoadRequest request;
    request.async = async;
    if (!f.Manager().LoadPresetFromData(preset, request))
        return false;
    if (async)
        f.Loader().WaitUntilIdle();
    for (int i = 0; i < 10; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    return true;
}

} // namespace undotest

// An edited sound, then a preset loaded: one step named after the preset,
// whose undo brings the edited sound back (not the preset before the edit)
// and whose redo the preset; the history records again after it.
TEST(BaseControllerUndo, APresetLoadIsOneStepUndoneAndRedone)
{
    using namespace undotest;
    for (const bool async : {false, true}) {
        SCOPED_TRACE(async ? "on the loader's worker" : "synchronous");
        Fixture f;
        ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
        // A browser without database: it lists nothing and loads files.
        f.controller->CreatePresetBrowserController("", {});
        ASSERT_NE(f.Manager().FindBrowserController(), nullptr);
        int64_t nowNs = 10'000'000'000;
        Vellmar::WrapperLib::UndoSystem& undo = UseTestClock(f, nowNs);
        const std::vector<uint32_t> ids = PlainPresetParams(3);
        ASSERT_EQ(ids.size(), 3u);

        ASSERT_TRUE(Load(f, NamedPreset(f, "First", ids, {0.125f, 0.25f, 0.375f}), async));
        ASSERT_EQ(undo.GetTransactionCount(), 1);
        nowNs += 1'000'000'000;
        // The musician's edit after the load belongs to the sound the next load replaces.
        ASSERT_TRUE(f.controller->PerformEdit(ToInt(EditSource::FirstRegistered), ids[1], ParamValue(0.5f)));
        ASSERT_EQ(undo.GetTransactionCount(), 2);
        const std::vector<float> edited = Values(f, ids);
        nowNs += 1'000'000'000;

        ASSERT_TRUE(Load(f, NamedPreset(f, "Second", ids, {0.625f, 0.75f, 0.875f}), async));
        ASSERT_EQ(undo.GetTransactionCount(), 3) << "the load's own changes are no steps";
        EXPECT_EQ(undo.GetTransactionName(3), "Preset Load : Second");
        EXPECT_TRUE(undo.IsEnabled());
        EXPECT_FALSE(f.controller->IsPresetChangeUndoOpen());
        const std::vector<float> loaded = Values(f, ids);
        ExpectValues(f, ids, {0.625f, 0.75f, 0.875f});

        nowNs += 1'000'000'000;
        undo.Undo();
        ExpectValues(f, ids, edited);
        EXPECT_EQ(f.Manager().GetCurrentPresetId().name, "First");
        EXPECT_EQ(undo.GetCurrentIndex(), 2);
        EXPECT_EQ(undo.GetTransactionCount(), 3) << "an undo's load is no new step";
        nowNs += 1'000'000'000;
        undo.Redo();
        ExpectValues(f, ids, loaded);
        EXPECT_EQ(f.Manager().GetCurrentPresetId().name, "Second");
        EXPECT_EQ(undo.GetCurrentIndex(), 3);
        EXPECT_EQ(undo.GetTransactionCount(), 3);

        nowNs += 1'000'000'000;
        EXPECT_TRUE(f.controller->PerformEdit(ToInt(EditSource::FirstRegistered), ids[0], ParamValue(0.0625f)));
        EXPECT_EQ(undo.GetTransactionCount(), 4);
    }
}

// Without a browser controller the begin refuses before it disables the
// history (replaces disabling it first and leaving it disabled); the load
// goes on, and later edits are recorded. With recording off a load records
// nothing and leaves the enabled state as it was.
TEST(BaseControllerUndo, ARefusedOrSwitchedOffPresetChangeLeavesTheHistoryAsItWas)
{
    using namespace undotest;
    Fixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    int64_t nowNs = 10'000'000'000;
    Vellmar::WrapperLib::UndoSystem& undo = UseTestClock(f, nowNs);
    const std::vector<uint32_t> ids = PlainPresetParams(2);
    ASSERT_EQ(ids.size(), 2u);

    f.Manager().SetBrowserController(nullptr);
    EXPECT_THROW(f.controller->BeginPresetChangeUndo(0), std::runtime_error);
    EXPECT_TRUE(undo.IsEnabled());
    EXPECT_FALSE(f.controller->IsPresetChangeUndoOpen());
    ASSERT_TRUE(Load(f, NamedPreset(f, "Refused", ids, {0.25f, 0.5f}), false));
    ExpectValues(f, ids, {0.25f, 0.5f});
    EXPECT_EQ(undo.GetTransactionCount(), 0);
    EXPECT_TRUE(undo.IsEnabled());
    nowNs += 1'000'000'000;
    EXPECT_TRUE(f.controller->PerformEdit(ToInt(EditSource::FirstRegistered), ids[0], ParamValue(0.75f)));
    EXPECT_EQ(undo.GetTransactionCount(), 1);

    f.controller->SetUndoRecording(false, false);
    undo.SetEnabled(false);
    nowNs += 1'000'000'000;
    ASSERT_TRUE(Load(f, NamedPreset(f, "Unrecorded", ids, {0.125f, 0.25f}), false));
    EXPECT_EQ(undo.GetTransactionCount(), 1);
    EXPECT_FALSE(undo.IsEnabled()) << "the enabled state is left as it was";
}

// A preset parameter changed twice: the first change finds no remembered
// value and compares against the parameter's own (equal: no step); the
// second undoes to the value remembered at the first, not to one a silent
// set gave meanwhile. A parameter of the loaded preset undoes to the
// preset's value likewise.
TEST(BaseControllerUndo, AnEditUndoesToTheValueRememberedAtTheLastChangeUndoHeardOf)
{
    using namespace undotest;
    Fixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    f.controller->CreatePresetBrowserController("", {});
    int64_t nowNs = 10'000'000'000;
    Vellmar::WrapperLib::UndoSystem& undo = UseTestClock(f, nowNs);
    const std::vector<uint32_t> ids = PlainPresetParams(2);
    ASSERT_EQ(ids.size(), 2u);
    ASSERT_TRUE(Load(f, NamedPreset(f, "Reference", {ids[0]}, {0.25f}), false));
    const int base = undo.GetTransactionCount();

    struct Row
    {
        const char* what;
        uint32_t id;
        bool firstChange; // a change to the value the parameter holds, before the silent set
    };
    const Row rows[] = {{"not in the loaded preset", ids[1], true}, {"in the loaded preset", ids[0], false}};
    int steps = base;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const float remembered = f.Value(row.id);
        nowNs += 1'000'000'000;
        if (row.firstChange) {
            ASSERT_TRUE(f.controller->PerformEdit(ToInt(EditSource::FirstRegistered), row.id, ParamValue(remembered)));
            EXPECT_EQ(undo.GetTransactionCount(), steps) << "equal to the parameter's own value: no step";
        }
        ASSERT_TRUE(f.controller->PerformEdit(ToInt(EditSource::Silent), row.id, ParamValue(0.7f)));
        nowNs += 1'000'000'000;
        ASSERT_TRUE(f.controller->PerformEdit(ToInt(EditSource::FirstRegistered), row.id, ParamValue(0.9f)));
        ASSERT_EQ(undo.GetTransactionCount(), ++steps);
        nowNs += 1'000'000'000;
        undo.Undo();
        EXPECT_NEAR(f.Value(row.id), remembered, 1e-6f);
        nowNs += 1'000'000'000;
        undo.Redo();
        EXPECT_NEAR(f.Value(row.id), 0.9f, 1e-6f);
    }
}

// What the next editor edit undoes to after a change the history does not
// record: the host's move (the values undo remembers follow every change it
// hears of, recorded or not), a restored host state and a preset load undone
// from the history (each replaces the values of the load recorded before it:
// replaces keeping those of the last recorded load). While the instance
// writes its own values (start-up, a mapping refresh, the editor's build) an
// edit is no step and moves no remembered value: the next edit undoes to the
// preset's.
TEST(BaseControllerUndo, AfterAnUnrecordedChangeAnEditUndoesToTheValueUndoRemembered)
{
    using namespace undotest;
    struct Row
    {
        const char* what;
        std::function<void(Fixture&, uint32_t, int64_t&)> change; // leaves the parameter at 0.6
        float undoneTo = 0.6f;
    };
    // An editor edit to 0.6 while the instance is suspended as the function says.
    const auto suspendedEdit = [](void (*suspend)(TestController&, bool)) {
        return [suspend](Fixture& f, uint32_t id, int64_t&) {
            suspend(*f.controller, true);
            ASSERT_TRUE(f.controller->PerformEdit(ToInt(EditSource::FirstRegistered), id, ParamValue(0.6f)));
            suspend(*f.controller, false);
        };
    };
    const Row rows[] = {
        {"start-up", suspendedEdit([](TestController& c, bool on) { c.mInitialized = !on; }), 0.25f},
        {"a mapping refresh", suspendedEdit([](TestController& c, bool on) { c.mRefreshingMappings = on; }), 0.25f},
        {"the editor's build", suspendedEdit([](TestController& c, bool on) { c.SetGuiLoading(on); }), 0.25f},
        {"a host move",
         [](Fixture& f, uint32_t id, int64_t&) {
             ASSERT_TRUE(f.controller->PerformEdit(ToInt(EditSource::Host), id, ParamValue(0.6f)));
         }},
        {"a restored host state",
         [](Fixture& f, uint32_t id, int64_t& nowNs) {
             Dz::PresetData state = NamedPreset(f, "Restored", {id}, {0.6f});
             ASSERT_TRUE(f.controller->setStateFromPresetData(state, true));
             EXPECT_EQ(f.controller->mUndoSystem->GetTransactionCount(), 0) << "a restore clears the history";
             // Past the window in which changes after a clear belong to the restored state.
             nowNs += 3'000'000'000;
         }},
        {"a preset load undone",
         [](Fixture& f, uint32_t id, int64_t& nowNs) {
             ASSERT_TRUE(f.controller->PerformEdit(ToInt(EditSource::FirstRegistered), id, ParamValue(0.6f)));
             nowNs += 1'000'000'000;
             ASSERT_TRUE(Load(f, NamedPreset(f, "Second", {id}, {0.125f}), false));
             nowNs += 1'000'000'000;
             f.controller->mUndoSystem->Undo();
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Fixture f;
        ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
        f.controller->CreatePresetBrowserController("", {});
        int64_t nowNs = 10'000'000'000;
        Vellmar::WrapperLib::UndoSystem& undo = UseTestClock(f, nowNs);
        const uint32_t id = PlainPresetParams(1).at(0);
        ASSERT_TRUE(Load(f, NamedPreset(f, "First", {id}, {0.25f}), false));
        nowNs += 1'000'000'000;
        row.change(f, id, nowNs);
        ASSERT_NEAR(f.Value(id), 0.6f, 1e-6f);
        const int before = undo.GetCurrentIndex();
        nowNs += 1'000'000'000;
        ASSERT_TRUE(f.controller->PerformEdit(ToInt(EditSource::FirstRegistered), id, ParamValue(0.9f)));
        ASSERT_EQ(undo.GetCurrentIndex(), before + 1) << "the edit is a step";
        nowNs += 1'000'000'000;
        undo.Undo();
        EXPECT_NEAR(f.Value(id), row.undoneTo, 1e-6f);
    }
}

// A forced step is recorded even while a state is being restored, where a
// controller edit is none.
TEST(BaseControllerUndo, AForcedStepIsRecordedWhileAStateIsRestored)
{
    using namespace undotest;
    Fixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    int64_t nowNs = 10'000'000'000;
    Vellmar::WrapperLib::UndoSystem& undo = UseTestClock(f, nowNs);
    const uint32_t id = PlainPresetParams(1).at(0);
    const float start = f.Value(id);
    f.controller->mRestoringState = true;
    ASSERT_TRUE(f.controller->PerformEdit(ToInt(EditSource::Controller), id, ParamValue(start == 0.5f ? 0.7f : 0.5f)));
    EXPECT_EQ(undo.GetTransactionCount(), 0) << "a controller edit is no step";
    nowNs += 1'000'000'000;
    ASSERT_TRUE(f.controller->PerformRecordedEdit(ToInt(EditSource::Controller), id, ParamValue(0.125f)));
    f.controller->mRestoringState = false;
    EXPECT_EQ(undo.GetTransactionCount(), 1) << "a forced step";
}

namespace undotest {

// A controller over an instrument of its own: "Dest", a source "Proxy" of
// the general mapping family with one mapping slot "__Mapped__1", and the
// real mapping manager reading a mapping file that lets "Proxy" drive "Dest".
constexpr uint32_t kEchoInstrument = 9321; // used by no other test

class EchoController : public Vellmar::WrapperLib::BaseController
{
public:
    explicit EchoController(int64_t& nowNs)
    {
        InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(kEchoInstrument);
        if (table.GetVstParamCount() == 0) {
            table.Reserve(2, 1);
            ParamDescriptor dest;
            dest.mName = dest.mDisplayName = "Dest";
            dest.mDefaultValue = ParamValue(0.2f);
            table.AddParamDescriptor(true, dest, 0);
            ParamDescriptor proxy;
            proxy.mName = proxy.mDisplayName = "Proxy";
            proxy.mDefaultValue = ParamValue(0.5f);
            proxy.SetMappingFlag(Mappable, true);
            proxy.mMappingParam = "__Mapped__1";
            table.AddParamDescriptor(true, proxy, 1);
            ParamDescriptor slot;
            slot.mName = slot.mDisplayName = "__Mapped__1";
            const int32_t none = -1;
            slot.mDefaultValue = ParamValue(&none, sizeof none);
            slot.SetMappingFlag(IsMappingParam, true);
            table.AddParamDescriptor(false, slot, kInternalParamBit);
        }
        mSlotRecords[0].mInstrumentId = kEchoInstrument;
        mParameterRegistry->CreateVstParameters(0, static_cast<int32_t>(kEchoInstrument));
        mMessageListener = std::make_unique<BaseControllerMessageListener>(this);
        mInitialized = true;
        mUndoSystem = TestClockHistory(nowNs);
    }
    float Value(uint32_t id) { return GetParamValue(id); }
};

struct EchoResources
{
    testsupport::TempFolder folder;
    std::string previous = Vellmar::Resources::GetInstance().GetResourcesFolder();
    EchoResources()
    {
        folder.MakeFile("mapping.pref.xml",
                        R"(<rootnode><param name="__Mapped__" dest_slot="0"><dest name="Dest"/></param></rootnode>)");
        Vellmar::Resources::GetInstance().SetResourcesFolder(folder.path + "/");
    }
    ~EchoResources() { Vellmar::Resources::GetInstance().SetResourcesFolder(previous); }
};

} // namespace undotest

// A host move of a mapped source awaits the mapping manager's echo on its
// destination (origin 8, never a step itself): the echo is taken, and the
// musician's next edit of the destination is recorded and undoes to the
// value the echo gave it, not to the one remembered from the edit before. A mapping whose destination the manager does
// not follow writes no echo: none is awaited past the host's edit, so the
// next edit is recorded all the same.
TEST(BaseControllerUndo, AHostMoveOfAMappedSourceNeverTakesTheNextEditOfItsDestination)
{
    using namespace undotest;
    struct Row
    {
        const char* what;
        bool followed; // assigned by the manager, which then listens to the destination
    };
    for (const Row& row : {Row{"the echo comes", true}, Row{"no echo comes", false}}) {
        SCOPED_TRACE(row.what);
        EchoResources resources;
        int64_t nowNs = 10'000'000'000;
        std::unique_ptr<EchoController, void (*)(EchoController*)> controller(new EchoController(nowNs),
                                                                              [](EchoController* c) { c->release(); });
        ASSERT_TRUE(controller->InitMappingManager({}));
        ParamMappingMgr& manager = *controller->GetParamMappingMgr();
        const uint32_t dest = 0;
        const uint32_t proxy = 1;
        if (row.followed) {
            ASSERT_TRUE(manager.AssignMappingByNames("Proxy", "Dest", -1, 0));
        } else {
            MappingFamily& family = manager.LiveSlot(0).families.at("__Mapped__");
            ASSERT_TRUE(manager.SetMapping(static_cast<int32_t>(kInternalParamBit), 0, static_cast<int32_t>(dest),
                                           &family));
        }
        ASSERT_TRUE(manager.IsMappedParam(static_cast<int32_t>(proxy)));
        EXPECT_FALSE(manager.IsMappedParam(static_cast<int32_t>(dest)));
        UndoSystem& undo = controller->GetUndoSystem();
        // An edit before: undo remembers its value until the echo replaces it.
        ASSERT_TRUE(controller->PerformEdit(ToInt(EditSource::FirstRegistered), dest, ParamValue(0.25f)));
        const int steps = undo.GetTransactionCount();
        const float untouched = controller->Value(dest);

        // Twice: an awaited echo is taken once and awaits no second one.
        for (const float moved : {0.3f, 0.4f}) {
            nowNs += 1'000'000'000;
            ASSERT_TRUE(controller->PerformEdit(ToInt(EditSource::Host), proxy, ParamValue(moved)));
            EXPECT_NEAR(controller->Value(dest), row.followed ? moved : untouched, 1e-6f);
        }
        EXPECT_EQ(undo.GetTransactionCount(), steps) << "host moves and echoes are no steps";
        const float found = controller->Value(dest);
        nowNs += 1'000'000'000;
        ASSERT_TRUE(controller->PerformEdit(ToInt(EditSource::FirstRegistered), dest, ParamValue(0.8f)));
        ASSERT_EQ(undo.GetTransactionCount(), steps + 1) << "the musician's edit was taken for an echo";
        nowNs += 1'000'000'000;
        undo.Undo();
        EXPECT_NEAR(controller->Value(dest), found, 1e-6f);
    }
}

namespace undotest {

// Part instruments that name their own steps: the sequencer (22) on part
// slot 1, the synthesis converter (26) on part slot 2, and the same
// parameters in an instrument of the test's own on slot 0, which names none.
constexpr uint32_t kOwnStepsInstrument = 9352;
constexpr uint32_t kSequencerInstrument = 22;
constexpr uint32_t kConversionInstrument = 26;
constexpr uint32_t kOwnSlot = 0;
constexpr uint32_t kSequencerSlot = 1;
constexpr uint32_t kConversionSlot = 2;

// The sequencer's generator buttons: what the engine does on them is the step,
// their own change is not kept in presets.
const char* const kSequencerButtons[] = {
    "ArpSeq_Randomize",        "ArpSeq_Apply",         "ArpSeq_GeneratePitch",
    "ArpSeq_GenerateOnOff",    "ArpSeq_GenerateOctave", "ArpSeq_GenerateVelocity",
    "ArpSeq_GenerateGateLength", "ArpSeq_GenerateSlide", "ArpSeq_ClearPitch",
};

void FillNamedStepInstrument(uint32_t instrumentId)
{
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Create(instrumentId);
    if (table.FindParamIndex("ArpSeq_Pitch3"))
        return;
    const char* const plain[] = {"Voice2_Glimmerax_Voice_Analyse", "Voice2_Level", "Voice10_Glimmerax_Voice_Analyse",
                                 "Voice10_Level", "ArpSeq_Pitch", "ArpSeq_Pitch3", "ArpSeq_Slide16", "ArpSeq_Swing"};
    const char* const paths[] = {"Voice2_WavetableVoicePath", "Voice10_WavetableVoicePath"};
    table.Reserve(std::size(plain) + std::size(kSequencerButtons), std::size(paths));
    uint32_t vst = 0;
    for (const char* name : plain) {
        ParamDescriptor d;
        d.mName = d.mDisplayName = name;
        d.mDefaultValue = ParamValue(0.0f);
        table.AddParamDescriptor(true, d, vst++);
    }
    for (const char* name : kSequencerButtons) {
        ParamDescriptor d;
        d.mName = d.mDisplayName = name;
        d.mDefaultValue = ParamValue(0.0f);
        d.SetFlag(SavedInPreset, false);
        table.AddParamDescriptor(true, d, vst++);
    }
    uint32_t internal = 0;
    for (const char* name : paths) {
        ParamDescriptor d;
        d.mName = d.mDisplayName = name;
        d.mDefaultValue.SetData(nullptr, 4);
        d.SetFlag(VariableSize, true);
        d.SetFlag(IsAudioSamplePath, true);
        table.AddParamDescriptor(false, d, kInternalParamBit | internal++);
    }
}

class NamedStepController : public Vellmar::WrapperLib::BaseController
{
public:
    explicit NamedStepController(int64_t& nowNs)
    {
        const std::pair<uint32_t, uint32_t> slots[] = {{kOwnSlot, kOwnStepsInstrument},
                                                       {kSequencerSlot, kSequencerInstrument},
                                                       {kConversionSlot, kConversionInstrument}};
        for (const auto& [slot, instrument] : slots) {
            FillNamedStepInstrument(instrument);
            mSlotRecords[slot].mInstrumentId = instrument;
            mParameterRegistry->CreateVstParameters(slot, static_cast<int32_t>(instrument));
        }
        mMessageListener = std::make_unique<BaseControllerMessageListener>(this);
        mInitialized = true;
        mUndoSystem = TestClockHistory(nowNs);
    }
    uint32_t Id(uint32_t slot, const std::string& name) const
    {
        const std::optional<uint32_t> local =
            InstrumentParamDesc::FindParamByName(mSlotRecords[slot].mInstrumentId, name);
        EXPECT_TRUE(local.has_value()) << name;
        return MakeFullParamId(slot, local.value_or(0));
    }
    bool Set(int32_t origin, uint32_t slot, const std::string& name, float value)
    {
        return PerformEdit(origin, Id(slot, name), ParamValue(value));
    }
    bool SetPath(uint32_t slot, const std::string& name, const std::string& path)
    {
        return PerformEdit(ToInt(EditSource::FirstRegistered), Id(slot, name), ParamValue(path.data(), path.size()));
    }
};

struct NamedStepFixture
{
    int64_t nowNs = 10'000'000'000;
    std::unique_ptr<NamedStepController, void (*)(NamedStepController*)> controller{
        new NamedStepController(nowNs), [](NamedStepController* c) { c->release(); }};
    UndoSystem& undo = controller->GetUndoSystem();
    void Advance(int64_t ms) { nowNs += ms * 1'000'000; }
};

constexpr int32_t kEditor = ToInt(EditSource::FirstRegistered);
constexpr int32_t kEngine = ToInt(EditSource::Engine);

} // namespace undotest

// A voice's analyse trigger set to 1.0 on the converter opens one step named
// after the voice; what the analysis sets joins it however late, and the
// voice's new wavetable path, reported with it, ends it. Another value, or
// the same parameters of another instrument, make plain steps.
TEST(BaseControllerUndo, AVoiceConvertedToSynthesisIsOneNamedStep)
{
    using namespace undotest;
    struct Row
    {
        const char* what;
        uint32_t slot;
        const char* voice;
        float analyse;
        const char* stepName; // null: no conversion step
    };
    const Row rows[] = {
        {"voice 2", kConversionSlot, "Voice2", 1.0f, "Track 2 Convert To Synthesis"},
        {"voice 10", kConversionSlot, "Voice10", 1.0f, "Track 10 Convert To Synthesis"},
        {"an analyse value other than 1.0", kConversionSlot, "Voice2", 0.5f, nullptr},
        {"on the sequencer", kSequencerSlot, "Voice2", 1.0f, nullptr},
        {"on an instrument without named steps", kOwnSlot, "Voice2", 1.0f, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        NamedStepFixture f;
        const std::string voice = row.voice;
        ASSERT_TRUE(f.controller->Set(kEditor, row.slot, voice + "_Glimmerax_Voice_Analyse", row.analyse));
        f.Advance(500);
        ASSERT_TRUE(f.controller->Set(kEngine, row.slot, voice + "_Level", 0.25f));
        f.Advance(50);
        ASSERT_TRUE(f.controller->SetPath(row.slot, voice + "_WavetableVoicePath", "wavetables/analysed.wav"));
        if (row.stepName != nullptr) {
            ASSERT_EQ(f.undo.GetTransactionCount(), 1);
            EXPECT_EQ(f.undo.GetTransactionName(1), row.stepName);
            EXPECT_EQ(f.undo.GetTransaction(0)->changes.size(), 3u);
        } else {
            EXPECT_EQ(f.undo.GetTransactionCount(), 2) << "the analysis and its results, 500 ms apart";
            EXPECT_NE(f.undo.GetTransactionName(1).find("Analyse"), std::string::npos);
        }
        // The step is over: a later edit is one of its own.
        const int steps = f.undo.GetTransactionCount();
        f.Advance(1000);
        ASSERT_TRUE(f.controller->Set(kEditor, row.slot, voice + "_Level", 0.75f));
        EXPECT_EQ(f.undo.GetTransactionCount(), steps + 1);
    }
}

// The sequencer's generators name the step the engine's report of the
// changed steps then makes; a report without a fresh name while the history
// is idle is no step.
TEST(BaseControllerUndo, SequencerGeneratorsNameTheStepTheirResultsMake)
{
    using namespace undotest;
    struct Row
    {
        const char* button;
        float value;
        const char* stepName; // null: the report is no step
    };
    const Row rows[] = {
        {"ArpSeq_Randomize", 1.0f, "Sequencer Regen"},
        {"ArpSeq_Randomize", 0.5f, nullptr},
        {"ArpSeq_Apply", 0.75f, "Sequencer Apply Random Values"},
        {"ArpSeq_Apply", 0.5f, nullptr},
        {"ArpSeq_GeneratePitch", 1.0f, "Pitch Random Generation"},
        {"ArpSeq_GenerateOnOff", 1.0f, "OnOff Random Generation"},
        {"ArpSeq_GenerateOctave", 1.0f, "Octave Random Generation"},
        {"ArpSeq_GenerateVelocity", 1.0f, "Velocity Random Generation"},
        {"ArpSeq_GenerateGateLength", 1.0f, "Gate Length Random Generation"},
        {"ArpSeq_GenerateSlide", 1.0f, "Slide Random Generation"},
        {"ArpSeq_ClearPitch", 1.0f, "Sequencer Reset Pitch"},
        {"ArpSeq_ClearPitch", 0.25f, "Sequencer Reset Pitch"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.button) + " " + std::to_string(row.value));
        NamedStepFixture f;
        ASSERT_TRUE(f.controller->Set(kEditor, kSequencerSlot, row.button, row.value));
        EXPECT_EQ(f.undo.GetTransactionCount(), 0) << "the button is not kept in presets";
        f.Advance(50);
        ASSERT_TRUE(f.controller->Set(kEngine, kSequencerSlot, "ArpSeq_Pitch3", 0.6f));
        f.Advance(20);
        ASSERT_TRUE(f.controller->Set(kEngine, kSequencerSlot, "ArpSeq_Slide16", 1.0f));
        if (row.stepName == nullptr) {
            EXPECT_EQ(f.undo.GetTransactionCount(), 0);
            continue;
        }
        ASSERT_EQ(f.undo.GetTransactionCount(), 1);
        EXPECT_EQ(f.undo.GetTransactionName(1), row.stepName);
        EXPECT_EQ(f.undo.GetTransaction(0)->changes.size(), 2u);
    }
}

// The engine's report of a sequencer step (a name longer than one of the step
// prefixes) is no step of its own while the history is idle; other
// parameters, other origins and other instruments are recorded.
TEST(BaseControllerUndo, AnEngineReportOfASequencerStepIsNoStepOfItsOwn)
{
    using namespace undotest;
    struct Row
    {
        const char* what;
        int32_t origin;
        uint32_t slot;
        const char* parameter;
        bool recorded;
    };
    const Row rows[] = {
        {"a pitch step", kEngine, kSequencerSlot, "ArpSeq_Pitch3", false},
        {"a slide step", kEngine, kSequencerSlot, "ArpSeq_Slide16", false},
        {"the prefix alone", kEngine, kSequencerSlot, "ArpSeq_Pitch", true},
        {"no step parameter", kEngine, kSequencerSlot, "ArpSeq_Swing", true},
        {"the editor's edit of a step", kEditor, kSequencerSlot, "ArpSeq_Pitch3", true},
        {"a step of the converter", kEngine, kConversionSlot, "ArpSeq_Pitch3", true},
        {"a step of an instrument without named steps", kEngine, kOwnSlot, "ArpSeq_Pitch3", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        NamedStepFixture f;
        ASSERT_TRUE(f.controller->Set(row.origin, row.slot, row.parameter, 0.6f));
        EXPECT_EQ(f.undo.GetTransactionCount(), row.recorded ? 1 : 0);
    }

    // A report within the step being built joins it; once the history is
    // idle again the next report is none, until a generator names a step.
    NamedStepFixture f;
    ASSERT_TRUE(f.controller->Set(kEditor, kSequencerSlot, "ArpSeq_Swing", 0.5f));
    f.Advance(50);
    ASSERT_TRUE(f.controller->Set(kEngine, kSequencerSlot, "ArpSeq_Pitch3", 0.6f));
    ASSERT_EQ(f.undo.GetTransactionCount(), 1);
    EXPECT_EQ(f.undo.GetTransaction(0)->changes.size(), 2u);
    f.Advance(1000);
    ASSERT_TRUE(f.controller->Set(kEngine, kSequencerSlot, "ArpSeq_Pitch3", 0.7f));
    EXPECT_EQ(f.undo.GetTransactionCount(), 1);
    f.Advance(1000);
    ASSERT_TRUE(f.controller->Set(kEditor, kSequencerSlot, "ArpSeq_GeneratePitch", 1.0f));
    f.Advance(50);
    ASSERT_TRUE(f.controller->Set(kEngine, kSequencerSlot, "ArpSeq_Pitch3", 0.8f));
    ASSERT_EQ(f.undo.GetTransactionCount(), 2);
    EXPECT_EQ(f.undo.GetTransactionName(2), "Pitch Random Generation");
    // The engine's report undoes to the value the last report left, recorded or not.
    f.Advance(1000);
    f.undo.Undo();
    EXPECT_NEAR(f.controller->GetParamValue(f.controller->Id(kSequencerSlot, "ArpSeq_Pitch3")), 0.7f, 1e-6f);
}

// A load notice the loader's thread posted counts no change as waiting once
// it has run, even when the host ended the controller before: the controller
// started again opens the step of a message-thread load at once.
TEST(BaseControllerUndoThreaded, ANoticePostedBeforeTerminateLeavesNothingWaiting)
{
    using namespace undotest;
    Fixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    std::thread loader([&] { f.controller->OnPresetLoadingChanged(true); });
    loader.join();
    f.controller->terminate();
    for (int i = 0; i < 10; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);

    ASSERT_EQ(f.controller->initialize(&f.host), Steinberg::kResultOk);
    f.controller->CreatePresetBrowserController("", {});
    ASSERT_FALSE(f.controller->IsPresetChangeUndoOpen());
    f.controller->OnPresetLoadingChanged(true);
    EXPECT_TRUE(f.controller->IsPresetChangeUndoOpen()) << "handled at once, not queued behind a lost notice";
    f.controller->OnPresetLoadingChanged(false);
    EXPECT_FALSE(f.controller->IsPresetChangeUndoOpen());
}
