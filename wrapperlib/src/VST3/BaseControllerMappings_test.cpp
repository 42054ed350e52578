// The controller with its mapping manager over the product's description and
// default macros: start-up, a macro moved by the host reaching the engine,
// macro assignments through host state, and the selector's queries.
#include "wrapperlib/src/PresetTestController_test.h"

#include "wrapperlib/src/GUI/ZevevGuiParamController.h"
#include "wrapperlib/src/Macros/ParamMappingMgr.h"
#include "duvezezorizido/src/PresetBrowser/PresetBrowserController.h"
#include "duvezezorizido/src/PresetBrowser/CurrentSound.h"
#include "duvezezorizido/src/sounddesign/SoundDesignerModeController.h"
#include "duvezezorizido/src/sounddesign/ValidationIssues.h"
#include "wrapperlib/src/SoundDesignInstrumentHooks.h"
#include "wrapperlib/src/VellmarProcessor/AllocationCounter_test.h"
#include "wrapperlib/src/VellmarProcessor/AudioThreadLog.h"
#include "wrapperlib/src/VellmarProcessor/HostPathFixture_test.h"
#include "wrapperlib/src/VellmarProcessor/ProcessDataManager.h"
#include "wrapperlib/src/VellmarProcessor/Rebufferizer.h"

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"

#include "basictools/testing/TestSupport.h"

#include "pluginterfaces/base/ibstream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>
#include <thread>
#include "TestPaths.h"

namespace {

using namespace presettest;

uint32_t Id(const std::string& name)
{
    return ProductParamId(name);
}

int32_t MappedValue(TestController& controller, const std::string& name)
{
    const std::optional<std::string> data = controller.GetParamData(Id(name));
    int32_t value = -2;
    if (data && data->size() >= 4)
        std::memcpy(&value, data->data(), 4);
    return value;
}

// A memory stream for host state.
class HostStateStream : public Steinberg::IBStream
{
public:
    std::string bytes;
    size_t position = 0;
    Steinberg::tresult PLUGIN_API read(void* buffer, Steinberg::int32 count, Steinberg::int32* read) override
    {
        const size_t n = std::min(static_cast<size_t>(count), bytes.size() - position);
        std::memcpy(buffer, bytes.data() + position, n);
        position += n;
        if (read)
            *read = static_cast<Steinberg::int32>(n);
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API write(void* buffer, Steinberg::int32 count, Steinberg::int32* written) override
    {
        bytes.replace(position, std::min(static_cast<size_t>(count), bytes.size() - position),
                      static_cast<const char*>(buffer), static_cast<size_t>(count));
        position += static_cast<size_t>(count);
        if (written)
            *written = count;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API seek(Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override
    {
        const Steinberg::int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? static_cast<Steinberg::int64>(position)
                                                                                   : static_cast<Steinberg::int64>(bytes.size());
        position = static_cast<size_t>(std::clamp<Steinberg::int64>(base + pos, 0, static_cast<Steinberg::int64>(bytes.size())));
        if (result)
            *result = static_cast<Steinberg::int64>(position);
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API tell(Steinberg::int64* pos) override
    {
        if (pos)
            *pos = static_cast<Steinberg::int64>(position);
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void**) override { return Steinberg::kNoInterface; }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

// A parameter selector as the mapping manager sees it, keeping its text.
struct RecordingMappingSelector final : IMappingSelector
{
    void SetSelectorText(const std::string& shown) override { text = shown; }
    void Repaint() override {}
    void Emit(const std::string&, int) override {}
    int32_t GetMappingIndex() const override { return 0; }
    bool ShowsPrefix() const override { return false; }
    bool IsDefined() const override { return defined; }
    void SetDefined(bool isDefined) override { defined = isDefined; }
    void EnableClick(bool) override {}
    std::string text = "unset";
    bool defined = false;
};

// The product's fixture with the repository's resources and a data root of its own.
struct MacroFixture : ProductResourcesFolder, Fixture
{
};

// The same, with the controller initialised and its mapping manager at hand.
struct ManagerFixture : MacroFixture
{
    bool Ready() const { return initializeResult == Steinberg::kResultOk && controller->GetParamMappingMgr() != nullptr; }
    ParamMappingMgr& Manager() { return *controller->GetParamMappingMgr(); }
};

TEST(ControllerMappings, InitializeLoadsTheDefaultMacrosWithoutWarning)
{
    testsupport::LogCapture capture("parameters debug\nmacro debug\n");
    MacroFixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    ParamMappingMgr* manager = f.controller->GetParamMappingMgr();
    ASSERT_NE(manager, nullptr);
    for (int level = 3; level <= 6; ++level)
        for (const std::string& line : capture.lines)
            if (line.find("| parameters ") != std::string::npos || line.find("| macro ") != std::string::npos) {
                EXPECT_EQ(line.find(std::string(CLog::LevelName(level)) + " | "), std::string::npos) << line;
            }
    EXPECT_EQ(manager->LiveSlot(0).macros.size(), 8u);
    // Macro 1 ("Brightness") drives the cutoff and the filter envelope amount.
    int32_t first = -1, second = -1;
    ASSERT_TRUE(manager->GetMappedParam(static_cast<int32_t>(Id("__Macro1")), first, 0));
    ASSERT_TRUE(manager->GetMappedParam(static_cast<int32_t>(Id("__Macro1")), second, 1));
    EXPECT_EQ(first, static_cast<int32_t>(Id("Cutoff")));
    EXPECT_EQ(second, static_cast<int32_t>(Id("KestrolynVCF_AmtEnvCutoff")));
    EXPECT_EQ(MappedValue(*f.controller, "Macro1_Mapped1"), static_cast<int32_t>(Id("Cutoff")));
}

TEST(ControllerMappings, MacroFromTheHostMovesItsDestinationsInTheEngine)
{
    MacroFixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    f.StartProcessing();
    f.ProcessBlock();
    const uint32_t cutoff = Id("Cutoff");
    const uint32_t envAmount = Id("KestrolynVCF_AmtEnvCutoff");
    const float before = EngineValue(f, cutoff);
    ASSERT_GE(before, 0.0f);

    // Macro 1 over its whole course: each destination spans its default range
    // (cutoff 0.15..0.95, envelope amount 0.5..0.75), widened down to the
    // value the preset gave it so that the macro can reach it. The macro rests
    // where the cutoff's range gives the preset's cutoff; the envelope
    // amount's line turns about its start (0.5 at 0) until it passes through
    // the preset's own value there (its end at 1 would leave 0..1).
    const float low = f.controller->GetParamValue(Id("Macro1_Min1"));
    const float savedCutoff = f.controller->GetParamValue(cutoff);
    const float savedAmount = f.controller->GetParamValue(envAmount);
    EXPECT_NEAR(f.controller->GetParamValue(Id("Macro1_Max1")), 0.95f, 1e-6f);
    EXPECT_LE(low, 0.15f);
    EXPECT_NEAR(low, std::min(savedCutoff, 0.15f), 1e-6f);
    const float rest = (savedCutoff - low) / (0.95f - low);
    EXPECT_NEAR(f.controller->GetParamValue(Id("__Macro1")), rest, 1e-5f);
    ASSERT_GT(rest, 0.5f);
    EXPECT_GT(savedAmount, 0.5f);
    struct Case
    {
        double macro;
        float cutoff;
        float envAmount;
    };
    auto amountLine = [&](float x) { return 0.5f + (savedAmount - 0.5f) * x / rest; };
    const Case cases[] = {{1.0, 0.95f, amountLine(1.0f)},
                          {0.0, low, 0.5f},
                          {rest, savedCutoff, savedAmount},
                          {0.5, low + 0.5f * (0.95f - low), amountLine(0.5f)}};
    for (const Case& c : cases) {
        f.changes.queues[0].id = Id("__Macro1");
        f.changes.queues[0].value = c.macro;
        f.changes.count = 1;
        f.ProcessBlock();
        f.changes.count = 0;
        f.ProcessBlock();
        EXPECT_NEAR(EngineValue(f, cutoff), c.cutoff, 1e-4f) << c.macro;
        EXPECT_NEAR(EngineValue(f, envAmount), c.envAmount, 1e-4f) << c.macro;
    }
}

// A host's two-point macro automation reaches each destination as one group
// of changes, its values at both points in offset order, so the engine ramps
// the destination from the first point's value to the second's rather than
// from the value it held before the block.
TEST(ControllerMappings, TwoPointMacroAutomationGivesEachDestinationOneRampingGroup)
{
    MacroFixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    ProcessDataManager& data = *f.controller->GetProcessDataManager();
    PlugInHandler& handler = *f.controller->mPlugInsManager->ActiveSlot(0).handler;
    const uint32_t macro = Id("__Macro1");
    std::vector<uint32_t> destinations;
    for (const char* name : {"Cutoff", "KestrolynVCF_AmtEnvCutoff"}) {
        const std::optional<uint32_t> index = f.EngineIndex(Id(name));
        ASSERT_TRUE(index) << name;
        destinations.push_back(*index);
    }
    // The engine changes of one host block of the macro, as (place, offset, value) per destination.
    struct Change
    {
        size_t place;
        int32_t offset;
        float value;
    };
    std::vector<ParameterPacket> lastPackets;
    auto block = [&](std::vector<std::pair<int32_t, double>> points) {
        testhost::ParameterChanges changes;
        changes.queues.resize(1);
        changes.queues[0].id = macro;
        changes.queues[0].points = std::move(points);
        ProcessDataWithBuffers engine;
        EXPECT_TRUE(data.SetUpParams(&changes, engine, 0, handler));
        std::vector<std::vector<Change>> heard(destinations.size());
        const auto packets = engine.ParameterChanges();
        lastPackets.assign(packets.begin(), packets.end());
        for (size_t place = 0; place < packets.size(); ++place)
            for (size_t d = 0; d < destinations.size(); ++d)
                if (packets[place].mId == destinations[d])
                    heard[d].push_back({place, packets[place].mSampleOffset, packets[place].mValue});
        return heard;
    };
    block({{0, 0.5}}); // the values the start queued for the engine go with it
    const auto low = block({{0, 0.2}});
    const auto high = block({{0, 0.8}});
    block({{0, 0.5}});
    const auto ramp = block({{0, 0.2}, {511, 0.8}});
    for (size_t d = 0; d < destinations.size(); ++d) {
        SCOPED_TRACE(d);
        ASSERT_EQ(low[d].size(), 1u);
        ASSERT_EQ(high[d].size(), 1u);
        ASSERT_NE(low[d][0].value, high[d][0].value);
        ASSERT_EQ(ramp[d].size(), 2u);
        EXPECT_EQ(ramp[d][1].place, ramp[d][0].place + 1) << "one group";
        EXPECT_EQ(ramp[d][0].offset, 0);
        EXPECT_FLOAT_EQ(ramp[d][0].value, low[d][0].value);
        EXPECT_EQ(ramp[d][1].offset, 511);
        EXPECT_FLOAT_EQ(ramp[d][1].value, high[d][0].value);
    }

    // Through the rebufferizer, in engine blocks of 64: each destination
    // starts at the first point's value and rises towards the second's at
    // every block boundary, never from the value the engine held.
    struct Recorder : Rebufferizer::Engine
    {
        float ReadCurrentValue(uint32_t) override { return 0.0f; }
        bool RenderBlock(ProcessDataWithBuffers& engineBlock) override
        {
            blocks.emplace_back(engineBlock.ParameterChanges().begin(), engineBlock.ParameterChanges().end());
            return true;
        }
        std::vector<std::vector<ParameterPacket>> blocks;
    } recorder;
    constexpr uint32_t kEngineBlock = 64;
    constexpr uint32_t kHostFrames = 512;
    Vellmar::Processor::Info_V6 info;
    info.mBlockSize = kEngineBlock;
    info.mInterfaceLevel = 9;
    Rebufferizer rebufferizer;
    rebufferizer.SetUp(info, 0);
    ProcessDataWithBuffers host;
    host.mData.mSampleNumber = kHostFrames;
    host.mData.mTransport.mSampleRate = 44100.0f;
    for (const ParameterPacket& packet : lastPackets)
        ASSERT_TRUE(host.PushParameterChange(packet));
    ASSERT_TRUE(rebufferizer.Process(host, recorder));
    host.ClearParameterChanges();
    ASSERT_TRUE(rebufferizer.Process(host, recorder)); // the late engine block
    ASSERT_GE(recorder.blocks.size(), kHostFrames / kEngineBlock);
    for (size_t d = 0; d < destinations.size(); ++d) {
        SCOPED_TRACE(d);
        const float from = low[d][0].value;
        const float to = high[d][0].value;
        for (uint32_t b = 0; b < kHostFrames / kEngineBlock; ++b) {
            SCOPED_TRACE(b);
            const auto& changes = recorder.blocks[b];
            const auto found = std::find_if(changes.begin(), changes.end(),
                                            [&](const ParameterPacket& p) { return p.mId == destinations[d]; });
            ASSERT_NE(found, changes.end()) << "the destination is not sampled at the block's start";
            EXPECT_NEAR(found->mValue, from + (to - from) * static_cast<float>(b * kEngineBlock) / 511.0f, 1e-4f);
        }
    }
    Vellmar::WrapperLib::AudioThreadLog::GetInstance().Drain();
}

TEST(ControllerMappings, DefaultMacrosOnALoadedPresetKeepEngineAndParametersTogether)
{
    MacroFixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    f.StartProcessing();
    f.ProcessBlock();
    Dz::PresetData preset;
    preset.id.name = "Macro engine";
    preset.id.bankName = "Tests";
    preset.id.instrumentId = kProductInstrumentId;
    preset.SetValue("KestrolynVCF_AmtEnvCutoff", 0.62f);
    preset.SetValue("Cutoff", 0.3f);
    Dz::PresetLoadRequest request;
    ASSERT_TRUE(f.Manager().LoadPresetFromData(preset, request));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    f.ProcessBlock();
    f.ProcessBlock();
    for (const char* name : {"KestrolynVCF_AmtEnvCutoff", "Cutoff"})
        EXPECT_NEAR(EngineValue(f, Id(name)), f.controller->GetParamValue(Id(name)), 1e-5f) << name;
}

TEST(ControllerMappings, AMappingsRangeAndCurveHoldTheirGestureOnTheMappingsDestination)
{
    MacroFixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    TestController& controller = *f.controller;
    struct Case
    {
        const char* param;
        const char* destination;
    };
    // Macro 1's first mapping drives the cutoff, its second the filter
    // envelope amount.
    for (const Case& c : {Case{"Macro1_Min1", "Cutoff"}, Case{"Macro1_Max1", "Cutoff"},
                          Case{"Macro1_Env1_4", "Cutoff"}, Case{"Macro1_Env2_1", "KestrolynVCF_AmtEnvCutoff"}}) {
        SCOPED_TRACE(c.param);
        EXPECT_EQ(controller.GetHostGestureId(controller.GetDescriptorForParam(Id(c.param)), Id(c.param)),
                  Id(c.destination));
        controller.BeginEdit(ToInt(EditSource::BehaviourGesture), Id(c.param));
        EXPECT_EQ(controller.GetParamIdUnderGesture(), Id(c.destination));
        controller.EndEdit(ToInt(EditSource::BehaviourGesture), Id(c.param));
        EXPECT_EQ(controller.GetParamIdUnderGesture(), static_cast<uint32_t>(-1));
    }
}

TEST(ControllerMappings, AMappingsBaseAndTotalParametersMoveItsDestination)
{
    ManagerFixture f;
    ASSERT_TRUE(f.Ready());
    TestController& controller = *f.controller;
    ParamMappingMgr* manager = &f.Manager();
    const uint32_t cutoff = Id("Cutoff");
    const int32_t gesture = ToInt(EditSource::BehaviourGesture);

    // The total is the destination's own value: the base is re-derived from it.
    controller.PerformEdit(gesture, Id("Macro1_Total1"), ::ParamValue(0.3f));
    EXPECT_NEAR(controller.GetParamValue(cutoff), 0.3f, 1e-5f);

    // The base moves the destination by as much, the macro's share kept.
    MappingList mappings;
    const float share = manager->SumOfContributions(static_cast<int32_t>(cutoff), mappings);
    controller.PerformEdit(gesture, Id("Macro1_Base1"), ::ParamValue(0.2f));
    EXPECT_NEAR(manager->BaseValueOf(static_cast<int32_t>(cutoff)), 0.2f, 1e-5f);
    EXPECT_NEAR(controller.GetParamValue(cutoff), std::clamp(0.2f + share, 0.0f, 1.0f), 1e-5f);
}

// A parameter that is a mapping's total and a macro's name: the total moves
// the destination before the name refreshes the macro's selectors.
TEST(ControllerMappings, TheTotalValueReactionRunsBeforeTheMacroNameOne)
{
    ManagerFixture f;
    ASSERT_TRUE(f.Ready());
    TestController& controller = *f.controller;
    const uint32_t cutoff = Id("Cutoff");
    const uint32_t nameParam = Id("Macro1_Name");
    struct CutoffAtRefresh final : IMappingSelector
    {
        CutoffAtRefresh(TestController& c, uint32_t id) : controller(c), cutoffId(id) {}
        void SetSelectorText(const std::string&) override { seen.push_back(controller.GetParamValue(cutoffId)); }
        void Repaint() override {}
        void Emit(const std::string&, int) override {}
        // The macro's own selector, which shows its name.
        int32_t GetMappingIndex() const override { return -1; }
        bool ShowsPrefix() const override { return false; }
        bool IsDefined() const override { return true; }
        void SetDefined(bool) override {}
        void EnableClick(bool) override {}
        TestController& controller;
        uint32_t cutoffId;
        std::vector<float> seen;
    } selector(controller, cutoff);
    const int32_t macro = static_cast<int32_t>(Id("__Macro1"));
    f.Manager().RecordParamSelector(0, macro, &selector);
    ASSERT_GT(std::abs(controller.GetParamValue(cutoff) - 0.3f), 0.05f);

    ParamDescriptor both = controller.GetParamDescriptor(nameParam);
    both.SetMappingFlag(IsMappingTotalValueParam, true);
    both.mMappableParam = "__Macro1";
    both.mMappingIndex = 0;
    controller.OnMappingParamEdited(ToInt(EditSource::BehaviourGesture), nameParam, both, ::ParamValue(0.3f));
    EXPECT_NEAR(controller.GetParamValue(cutoff), 0.3f, 1e-5f);
    ASSERT_FALSE(selector.seen.empty());
    for (const float value : selector.seen)
        EXPECT_NEAR(value, 0.3f, 1e-5f);
    f.Manager().UnrecordParamSelector(macro, &selector);
}

TEST(ControllerMappings, TheSelectorsOfANewViewShowTheirMappingsOnceItIsBuilt)
{
    ManagerFixture f;
    ASSERT_TRUE(f.Ready());
    TestController& controller = *f.controller;
    ParamMappingMgr* manager = &f.Manager();
    const int32_t macro = static_cast<int32_t>(Id("__Macro1"));
    const uint32_t nameParam = Id("Macro1_Name");
    const std::string before = manager->LiveSlot(0).macroNameTexts.at(0);

    controller.SuspendMappingTabChanges(true);
    RecordingMappingSelector selector;
    manager->RecordParamSelector(0, macro, &selector);
    // A macro name written while the view is built waits for its end.
    const std::string name = "Brighter";
    controller.PerformEdit(ToInt(EditSource::Controller), nameParam, ::ParamValue(name.data(), name.size()));
    EXPECT_EQ(manager->LiveSlot(0).macroNameTexts.at(0), before);
    EXPECT_EQ(selector.text, "unset");

    controller.SuspendMappingTabChanges(false);
    EXPECT_EQ(manager->LiveSlot(0).macroNameTexts.at(0), name);
    EXPECT_EQ(selector.text, manager->GetMappedDisplayName(static_cast<int32_t>(Id("Cutoff")), false));
    EXPECT_FALSE(selector.text.empty());
    EXPECT_TRUE(selector.defined);
    manager->UnrecordParamSelector(macro, &selector);
}

TEST(ControllerMappings, ThePresetManagersEditedPartAndMacroRepairReachTheMappingManager)
{
    ManagerFixture f;
    ASSERT_TRUE(f.Ready());
    PresetManager* presets = f.controller->GetPresetManager();
    ASSERT_NE(presets, nullptr);
    f.Manager().SetEditedSlot(2);
    presets->SelectPartToEdit(0);
    EXPECT_EQ(f.Manager().GetEditedSlot(), 0);

    // A single instrument: the main slot's first four macros only, all in range.
    testsupport::LogCapture capture("gui debug\n");
    EXPECT_FALSE(presets->FixMacroMappings());
    EXPECT_EQ(capture.Matching(3, "No changes.").size(), 4u);
}

// A load re-seats a macro entry whose stored range is out of bounds, and the
// preset manager reports it until the next load begins.
TEST(ControllerMappings, ALoadRepairsBrokenMacroRangesAndThePresetManagerReportsIt)
{
    ManagerFixture f;
    ASSERT_TRUE(f.Ready());
    PresetManager& presets = *f.controller->GetPresetManager();
    // The sound as the parameters hold it: its macros and their mappings included.
    const Dz::PresetData clean = Dz::CurrentSoundPreset(presets);
    ASSERT_TRUE(clean.GetString("Macro1_Mapped1"));
    const struct
    {
        const char* name;
        float minimum, maximum;
        bool repaired;
    } cases[] = {
        {"in range", 0.1f, 0.9f, false},
        {"minimum below 0", -0.2f, 0.9f, true},
        {"maximum above 1", 0.0f, 1.3f, true},
        {"clean again", 0.0f, 1.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dz::PresetData preset = clean;
        preset.id.name = c.name;
        preset.SetValue("Macro1_Min1", c.minimum);
        preset.SetValue("Macro1_Max1", c.maximum);
        ASSERT_TRUE(presets.LoadPresetFromData(preset, Dz::PresetLoadRequest{}));
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        EXPECT_EQ(presets.MacrosRepairedOnLoad(), c.repaired);
        EXPECT_FALSE(f.Manager().NeedsMacroRepair(0, 0));
        EXPECT_GE(f.controller->GetParamValue(Id("Macro1_Min1")), 0.0f);
        EXPECT_LE(f.controller->GetParamValue(Id("Macro1_Max1")), 1.0f);
        EXPECT_EQ(MappedValue(*f.controller, "Macro1_Mapped1"), static_cast<int32_t>(Id("Cutoff")));
    }
}

// The sound designer's rule files code 12 for a broken macro range of the
// product, and fix 12 through the product's own preset manager repairs it.
TEST(ControllerMappings, ABrokenMacroRangeIsFiledAsCode12AndFixedThroughTheInstrument)
{
    ManagerFixture f;
    ASSERT_TRUE(f.Ready());
    PresetManager& presets = *f.controller->GetPresetManager();
    const auto hooks = MakeSoundDesignInstrumentHooks(*f.controller);
    ASSERT_TRUE(hooks.hasInvalidMacroRange);
    ASSERT_TRUE(hooks.applyPresetData) << "the fix loads through the controller's own state setting";
    Dz::PresetData preset = Dz::CurrentSoundPreset(presets);
    preset.id.name = "Broken Range";
    preset.id.bankName = "Tests";
    preset.id.instrumentId = kProductInstrumentId;
    EXPECT_FALSE(hooks.hasInvalidMacroRange(preset));

    // The entry's mapping: as the sound saves it, missing from the preset, or
    // set to the cutoff.
    enum class Mapping { AsSaved, Missing, ToCutoff };
    const int32_t cutoff = static_cast<int32_t>(Id("Cutoff"));
    const struct
    {
        const char* name;
        const char* parameter;
        float value;
        const char* mappingParameter;
        Mapping mapping;
        bool invalid;
    } rows[] = {
        {"minimum below 0", "Macro1_Min1", -0.2f, "Macro1_Mapped1", Mapping::AsSaved, true},
        {"maximum above 1", "Macro2_Max1", 1.25f, "Macro2_Mapped1", Mapping::AsSaved, true},
        {"bounds at the limits", "Macro1_Min1", 0.0f, "Macro1_Mapped1", Mapping::AsSaved, false},
        {"maximum of 1", "Macro1_Max1", 1.0f, "Macro1_Mapped1", Mapping::AsSaved, false},
        {"macro 4, the last the repair covers", "Macro4_Min1", -0.2f, "Macro4_Mapped1", Mapping::ToCutoff, true},
        {"macro 5, which the repair leaves", "Macro5_Min1", -0.2f, "Macro5_Mapped1", Mapping::ToCutoff, false},
        {"macro 8, which the repair leaves", "Macro8_Max3", 1.5f, "Macro8_Mapped3", Mapping::ToCutoff, false},
        {"a mapping missing from the preset loads unmapped", "Macro1_Min1", -0.2f, "Macro1_Mapped1",
         Mapping::Missing, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Dz::PresetData changed = preset;
        changed.SetValue(row.parameter, row.value);
        if (row.mapping == Mapping::Missing)
            changed.strings.erase(row.mappingParameter);
        else if (row.mapping == Mapping::ToCutoff)
            changed.SetString(row.mappingParameter, std::string(reinterpret_cast<const char*>(&cutoff), sizeof cutoff));
        EXPECT_EQ(hooks.hasInvalidMacroRange(changed), row.invalid);
        // The check files what the load repairs, no more, no less.
        ASSERT_TRUE(hooks.applyPresetData(changed));
        EXPECT_EQ(presets.MacrosRepairedOnLoad(), row.invalid);
    }
    // An entry stored as unmapped has no range to repair.
    Dz::PresetData unmapped = preset;
    unmapped.SetValue("Macro1_Min1", -0.2f);
    const int32_t none = -1;
    unmapped.SetString("Macro1_Mapped1", std::string(reinterpret_cast<const char*>(&none), sizeof none));
    EXPECT_FALSE(hooks.hasInvalidMacroRange(unmapped));

    Dz::PresetData broken = preset;
    broken.SetValue("Macro1_Min1", -0.2f);
    Dz::SoundDesignManager::SoundDesignerModeController designer(&presets, static_cast<int32_t>(kProductInstrumentId));
    designer.instrumentHooks = hooks;
    Dz::ValidationIssues errors(designer.errors.GetPresetRoot());
    Dz::ValidationIssues warnings(designer.errors.GetPresetRoot());
    bool hasFindings = false;
    Dz::RunPresetRules(errors, warnings, broken, {}, {}, {}, hasFindings, hooks);
    ASSERT_TRUE(errors.issues.contains(Dz::kIssueMacroRange));
    Dz::ValidationIssue issue = errors.issues.at(Dz::kIssueMacroRange).front();

    EXPECT_TRUE(designer.ApplyFix(issue));
    EXPECT_TRUE(presets.MacrosRepairedOnLoad());
    EXPECT_FALSE(hooks.hasInvalidMacroRange(issue.preset));
    ASSERT_TRUE(issue.preset.GetValue("Macro1_Min1"));
    EXPECT_GE(*issue.preset.GetValue("Macro1_Min1"), 0.0f);
    EXPECT_EQ(issue.preset.id.name, "Broken Range");
    EXPECT_EQ(MappedValue(*f.controller, "Macro1_Mapped1"), static_cast<int32_t>(Id("Cutoff")));

    // A sound without broken macros: the load repairs nothing and the fix fails.
    Dz::ValidationIssue clean = issue;
    EXPECT_FALSE(designer.ApplyFix(clean));
    EXPECT_EQ(clean.preset, issue.preset);
}

// A browser that keeps the tabs a preset load left current.
class TabRecordingBrowser final : public Vellmar::DuveZezorizIdo::PresetBrowserController
{
public:
    using PresetBrowserController::PresetBrowserController;
    void OnMappingTabRestored(int tab) override { restored.push_back(tab); }
    std::vector<int> restored;
};

TEST(ControllerMappings, APresetLoadHandsItsTabToTheBrowsersHook)
{
    ManagerFixture f;
    ASSERT_TRUE(f.Ready());
    PresetManager& presets = *f.controller->GetPresetManager();
    auto browser = std::make_shared<TabRecordingBrowser>("", presets, std::vector<std::string>{});
    presets.SetBrowserController(browser);
    f.Manager().OnPresetLoaded(0);
    EXPECT_EQ(browser->restored, std::vector<int>{0});
    presets.SetBrowserController(nullptr);
}

TEST(ControllerMappings, MappingTabsFollowTheTabParameter)
{
    MacroFixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    TestController& controller = *f.controller;
    EXPECT_EQ(controller.GetCurrentMappingTab(), 0);
    // The hardware's tab cycle writes the tab parameter; the manager (and the
    // hardware output manager, which finds no device) follow it.
    controller.SwitchMappingTab(0, 2);
    EXPECT_EQ(controller.GetCurrentMappingTab(), 2);
    EXPECT_NEAR(controller.GetParamValue(Id("MapControllerTab")), 0.6666667f, 1e-6f);
    controller.SwitchMappingTab(2, 0);
    EXPECT_EQ(controller.GetCurrentMappingTab(), 0);
    controller.SwitchMappingTab(0, 7); // no such tab: nothing
    EXPECT_EQ(controller.GetCurrentMappingTab(), 0);
}

TEST(ControllerMappings, AudioPathWithMacrosAllocatesNothing)
{
    MacroFixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    f.StartProcessing();
    for (int m = 0; m < 8; ++m) {
        f.changes.queues[static_cast<size_t>(m)].id = Id("__Macro" + std::to_string(m + 1));
        f.changes.queues[static_cast<size_t>(m)].value = 0.25;
    }
    f.changes.count = 8;
    f.ProcessBlock();
    f.ProcessBlock();
    testsupport::ScopedAllocationCheck counter;
    for (int block = 0; block < 16; ++block) {
        for (int m = 0; m < 8; ++m)
            f.changes.queues[static_cast<size_t>(m)].value = 0.05 * block;
        f.ProcessBlock();
    }
    EXPECT_EQ(counter.Count(), 0u);
}

TEST(ControllerMappings, HostStateKeepsMacroAssignments)
{
    HostStateStream state;
    uint32_t resonance = 0;
    {
        MacroFixture f;
        ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
        // Ids are known once the first controller has loaded the description.
        resonance = Id("KestrolynVCF_Resonance");
        ParamMappingMgr& manager = *f.controller->GetParamMappingMgr();
        // Macro 1's sixth slot takes the resonance too.
        manager.AssignMapping(static_cast<int32_t>(Id("__Macro1")), static_cast<int32_t>(Id("KestrolynVCF_Resonance")), 5);
        ASSERT_EQ(MappedValue(*f.controller, "Macro1_Mapped6"), static_cast<int32_t>(resonance));
        ASSERT_EQ(f.controller->getState(&state), Steinberg::kResultOk);
    }
    MacroFixture g;
    ASSERT_EQ(g.initializeResult, Steinberg::kResultOk);
    EXPECT_EQ(MappedValue(*g.controller, "Macro1_Mapped6"), -1);
    state.position = 0;
    ASSERT_EQ(g.controller->setState(&state), Steinberg::kResultOk);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(MappedValue(*g.controller, "Macro1_Mapped6"), static_cast<int32_t>(resonance));
    int32_t destination = -1;
    ASSERT_TRUE(g.controller->GetParamMappingMgr()->GetMappedParam(static_cast<int32_t>(Id("__Macro1")), destination, 5));
    EXPECT_EQ(destination, static_cast<int32_t>(resonance));
    // The default macros stay as they were.
    ASSERT_TRUE(g.controller->GetParamMappingMgr()->GetMappedParam(static_cast<int32_t>(Id("__Macro1")), destination, 0));
    EXPECT_EQ(destination, static_cast<int32_t>(Id("Cutoff")));
}

TEST(ControllerMappings, HostStateRecomputesTheMappingsOnceWithItsMidiController)
{
    HostStateStream state;
    {
        MacroFixture f;
        ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
        ASSERT_EQ(f.controller->getState(&state), Steinberg::kResultOk);
    }
    MacroFixture g;
    ASSERT_EQ(g.initializeResult, Steinberg::kResultOk);
    testsupport::LogCapture capture("timing info\nstate notice\n");
    state.position = 0;
    ASSERT_EQ(g.controller->setState(&state), Steinberg::kResultOk);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    // Held while the state is applied: slot 0's mappings are computed once,
    // after the state's MIDI controller has been selected.
    std::vector<size_t> recomputed;
    size_t controllerLine = capture.lines.size();
    for (size_t i = 0; i < capture.lines.size(); ++i) {
        if (capture.lines[i].find("LoadCurrentSlot 0 Mappings") != std::string::npos)
            recomputed.push_back(i);
        if (capture.lines[i].find("Midi controller saved in state") != std::string::npos)
            controllerLine = i;
    }
    ASSERT_LT(controllerLine, capture.lines.size());
    ASSERT_EQ(recomputed.size(), 1u);
    EXPECT_GT(recomputed[0], controllerLine);
    // The hold ends with the application: edits of unrelated parameters are
    // no longer taken for destinations.
    EXPECT_FALSE(g.controller->GetParamMappingMgr()->IsListenedDestination(static_cast<int32_t>(Id("Synth_Master_Volume"))));
    int32_t destination = -1;
    ASSERT_TRUE(g.controller->GetParamMappingMgr()->GetMappedParam(static_cast<int32_t>(Id("__Macro1")), destination, 0));
    EXPECT_EQ(destination, static_cast<int32_t>(Id("Cutoff")));
}

TEST(ControllerMappings, WholePresetLoadLeavesNoStaleDestinationDriven)
{
    MacroFixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    f.StartProcessing();
    f.ProcessBlock();
    const uint32_t cutoff = Id("Cutoff");
    auto moveMacro = [&](double value) {
        f.changes.queues[0].id = Id("__Macro1");
        f.changes.queues[0].value = value;
        f.changes.count = 1;
        f.ProcessBlock();
        f.changes.count = 0;
        f.ProcessBlock();
    };
    moveMacro(1.0);
    ASSERT_NEAR(EngineValue(f, cutoff), 0.95f, 1e-4f) << "the start-up preset's macro drives the cutoff";

    Dz::PresetData preset;
    preset.id.name = "No macros";
    preset.id.bankName = "Tests";
    preset.id.instrumentId = kProductInstrumentId;
    preset.SetValue("Cutoff", 0.3f);
    Dz::PresetLoadRequest request;
    request.async = true;
    ASSERT_TRUE(f.Manager().ApplyLoadedPreset(preset, request));
    f.Loader().WaitUntilIdle();
    f.ProcessBlock();
    // Loaded, but the manager has not yet heard of it (message thread): the
    // previous preset's mapping drives nothing.
    moveMacro(0.0);
    EXPECT_NEAR(EngineValue(f, cutoff), 0.3f, 1e-5f);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    f.ProcessBlock();
    EXPECT_NEAR(f.controller->GetParamValue(cutoff), 0.3f, 1e-5f);
    EXPECT_NEAR(EngineValue(f, cutoff), 0.3f, 1e-5f);

    // A refused load (an instrument no engine plays) leaves the mappings of
    // the current preset working.
    Dz::PresetData refused = preset;
    refused.id.name = "Refused";
    refused.id.instrumentId = 77;
    request.async = false;
    EXPECT_FALSE(f.Manager().ApplyLoadedPreset(refused, request));
    EXPECT_FALSE(f.controller->GetParamMappingMgr()->IsWholePresetLoadPending());
    moveMacro(1.0);
    EXPECT_NEAR(EngineValue(f, cutoff), 0.95f, 1e-4f);
}

// A mappable parameter that is itself the destination of a mapping, as its
// widget sees it: selected while the mapping's source is the selected
// parameter in map-assign mode, and shown with the MIDI assignment that the
// source receives.
TEST(ControllerMappings, AMappedMacrosWidgetFollowsItsSourcesSelectionAndAssignment)
{
    MacroFixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    TestController& controller = *f.controller;
    ParamMappingMgr& manager = *controller.GetParamMappingMgr();
    const uint32_t target = Id("__Macro1");
    const int32_t source = static_cast<int32_t>(Id("__Macro2"));
    int32_t found = -1;
    EXPECT_FALSE(manager.FindMappingSource(static_cast<int32_t>(target), found));
    manager.AssignMapping(source, static_cast<int32_t>(target), 5);
    ASSERT_TRUE(manager.FindMappingSource(static_cast<int32_t>(target), found));
    EXPECT_EQ(found, source);

    ZevevGuiParamController bridge(controller, target, nullptr, nullptr, &manager);
    ASSERT_TRUE(bridge.IsMappable());
    Vellmar::DuveZezorizIdo::MidiAssignable record;
    record.assignable = true;
    record.mappingAssignable = true;
    bridge.SetMidiAssignable(&record);
    ParameterRegistry& registry = *controller.GetParameterRegistry();
    const uint32_t selected = *registry.GetReservedInternalParamId(3, 0);
    const uint32_t changed = *registry.GetReservedInternalParamId(4, 0);
    const auto select = [&](int32_t id) {
        bridge.ParamChangedNotification(selected, ::ParamValue(static_cast<float>(id)), 2);
    };

    // Map-assign mode: a destination of the selected source shows only where
    // a click on it is the mapping manager's, never on a macro.
    const uint32_t assignMode = Id("MapAssignModeOn");
    controller.PerformEdit(2, assignMode, ::ParamValue(1.0f));
    bridge.ParamChangedNotification(assignMode, ::ParamValue(1.0f), 2);
    EXPECT_FALSE(record.mappingLearnOn) << "a macro driven by a macro is excluded";
    select(source);
    EXPECT_FALSE(record.selectedForLearn);
    select(static_cast<int32_t>(Id("Cutoff")));
    EXPECT_FALSE(record.selectedForLearn);
    manager.AssignMapping(source, -1, 5);
    bridge.ParamChangedNotification(assignMode, ::ParamValue(1.0f), 2);
    EXPECT_TRUE(record.mappingLearnOn) << "an unmapped one is not asked";
    // Outside it, only the parameter itself.
    manager.AssignMapping(source, static_cast<int32_t>(target), 5);
    controller.PerformEdit(2, assignMode, ::ParamValue(0.0f));
    select(source);
    EXPECT_FALSE(record.selectedForLearn);
    select(static_cast<int32_t>(target));
    EXPECT_TRUE(record.selectedForLearn);

    // Controller 21 on channel 4 assigned to the source is shown on its destination.
    const int32_t payload[6] = {source, 21, 4, 0, 0, 0};
    bridge.ParamChangedNotification(changed, ::ParamValue(payload, sizeof payload), 2);
    EXPECT_EQ(record.controller, 21);
    EXPECT_EQ(record.channel, 4);
}

TEST(ControllerMappings, SelectorQueriesAndAssignClicks)
{
    MacroFixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    TestController& controller = *f.controller;
    ParamMappingMgr& manager = *controller.GetParamMappingMgr();
    // A name that no parameter has selects nothing.
    EXPECT_EQ(controller.SelectParamByName("NoSuchParameter"), -1);
    EXPECT_FALSE(manager.IsMappingInProgress());
    // A macro with a plain first destination (macro 2, the resonance): assign
    // mode on, the macro selected and its first destination the target.
    EXPECT_EQ(controller.SelectParamByName("__Macro2"), -1);
    EXPECT_TRUE(manager.IsMappingInProgress());
    EXPECT_EQ(manager.GetSelectedParam(), static_cast<int32_t>(Id("__Macro2")));
    EXPECT_FLOAT_EQ(controller.GetParamValue(Id("CurrentMapAssignTargetParamId")),
                    static_cast<float>(Id("KestrolynVCF_Resonance")));

    // A click on the assign switch itself is taken; a click on a plain
    // parameter, the target being driven by the macro, goes to the edited
    // macro's first free slot.
    const uint32_t assignSwitch = Id("MapAssignModeOn");
    EXPECT_TRUE(controller.HandleMappingAssignClick(assignSwitch));
    manager.SetEditedMacroIndex(1);
    const int32_t macro2 = static_cast<int32_t>(Id("__Macro2"));
    const auto mappedTo = [&](uint32_t id) {
        for (int k = 0; k < 16; ++k) {
            int32_t destination = -1;
            if (manager.GetMappedParam(macro2, destination, k) && destination == static_cast<int32_t>(id))
                return true;
        }
        return false;
    };
    const uint32_t glide = Id("Glider_Time");
    ASSERT_FALSE(mappedTo(glide));
    controller.SetLastSelectedParameterId(glide, false, false);
    EXPECT_TRUE(mappedTo(glide));
    // Internal parameters are never assigned; without assign mode a click assigns nothing.
    const uint32_t internal = Id("Macro1_Amount1");
    controller.SetLastSelectedParameterId(internal, false, false);
    EXPECT_FALSE(mappedTo(internal));
    manager.SetMappingMode(false);
    const uint32_t cutoff = Id("Cutoff");
    controller.SetLastSelectedParameterId(cutoff, false, false);
    EXPECT_FALSE(mappedTo(cutoff));
}

// The controller's macro services over the default macros, the default
// mappings reached as the sound designer reaches them.
TEST(ControllerMappings, MacroServicesAndTheDefaultMappingsAgain)
{
    MacroFixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    TestController& controller = *f.controller;
    ParamMappingMgr& manager = *controller.GetParamMappingMgr();
    EXPECT_TRUE(controller.IsAnyMacroEdited());
    EXPECT_FALSE(controller.QueryMacroTargets()); // every default destination is a host parameter

    const int32_t macro1 = static_cast<int32_t>(Id("__Macro1"));
    manager.AssignMapping(macro1, -1, 0);
    ASSERT_EQ(MappedValue(controller, "Macro1_Mapped1"), -1);
    const auto hooks = MakeSoundDesignInstrumentHooks(controller);
    ASSERT_TRUE(hooks.loadDefaultMacroMappings);
    EXPECT_TRUE(hooks.loadDefaultMacroMappings(0, 0));
    EXPECT_EQ(MappedValue(controller, "Macro1_Mapped1"), static_cast<int32_t>(Id("Cutoff")));
    // The editor's "Automap" gives the current slot its defaults as well.
    manager.AssignMapping(macro1, -1, 0);
    EXPECT_TRUE(controller.AutomapCurrentSlot());
    EXPECT_EQ(MappedValue(controller, "Macro1_Mapped1"), static_cast<int32_t>(Id("Cutoff")));

    // The eight macros have no ninth.
    testsupport::LogCapture capture("common debug\n");
    EXPECT_FALSE(controller.ApplyMacroOperation(0, 8));
    EXPECT_EQ(capture.Matching(4, "Trying to generate macro at 8").size(), 1u);
}

TEST(ControllerMappings, EndOfASuspensionAppliesHeldUpdatesAndRefreshesTheMappings)
{
    MacroFixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    TestController& controller = *f.controller;
    ParamMappingMgr& manager = *controller.GetParamMappingMgr();
    const int32_t macro = static_cast<int32_t>(Id("__Macro1"));
    const int32_t glide = static_cast<int32_t>(Id("Glider_Time"));

    controller.SetMappingSuspended(true);
    EXPECT_TRUE(controller.IsMappingSuspended());
    EXPECT_TRUE(manager.IsMappingSuspended());
    // Held back while suspended: macro 1's first entry still drives the cutoff.
    manager.HoldMappingUpdate({static_cast<int32_t>(Id("Macro1_Mapped1")), -2, glide});
    EXPECT_EQ(MappedValue(controller, "Macro1_Mapped1"), static_cast<int32_t>(Id("Cutoff")));
    controller.SetParamName(static_cast<uint32_t>(macro), "Stale");

    controller.SetMappingSuspended(false);
    EXPECT_FALSE(controller.IsMappingSuspended());
    EXPECT_FALSE(manager.IsMappingSuspended());
    EXPECT_TRUE(manager.TakePendingMappingUpdates().empty());
    EXPECT_EQ(MappedValue(controller, "Macro1_Mapped1"), glide);
    int32_t first = -1;
    ASSERT_TRUE(manager.GetMappedParam(macro, first, 0));
    EXPECT_EQ(first, glide);
    // Every mapping of the current table refreshed its display names.
    EXPECT_NE(controller.GetParamInterface(static_cast<uint32_t>(macro)).GetName(), "Stale");
}

} // namespace

namespace {

TEST(ControllerMappingsThreaded, MacrosRenderWhilePresetsLoadAndAmountsChange)
{
    MacroFixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    f.StartProcessing(128);
    f.ProcessBlock();
    const uint32_t macro = Id("__Macro1");
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        int n = 0;
        while (!stop.load()) {
            f.changes.queues[0].id = macro;
            f.changes.queues[0].value = (n++ % 10) / 10.0;
            f.changes.count = 1;
            f.ProcessBlock();
            blocks.fetch_add(1);
            std::this_thread::yield();
        }
    });
    Dz::PresetLoadRequest request;
    request.async = true;
    const std::vector<uint32_t> ids = PlainPresetParams(4);
    for (int n = 0; n < 8; ++n) {
        Dz::PresetData preset;
        preset.id.name = "Macro thread " + std::to_string(n);
        preset.id.bankName = "Tests";
        preset.id.instrumentId = kProductInstrumentId;
        for (uint32_t id : ids)
            preset.SetValue(f.Name(id), static_cast<float>(n % 4) / 4.0f);
        ASSERT_TRUE(f.Manager().ApplyLoadedPreset(preset, request));
        f.controller->PerformEdit(ToInt(EditSource::Controller), Id("Macro1_Amount1"), ::ParamValue(0.5f + 0.05f * static_cast<float>(n)));
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    f.Loader().WaitUntilIdle();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    while (blocks.load() < 8)
        std::this_thread::yield();
    stop.store(true);
    audio.join();
    int32_t destination = -1;
    ASSERT_TRUE(f.controller->GetParamMappingMgr()->GetMappedParam(static_cast<int32_t>(macro), destination, 0));
    EXPECT_EQ(destination, static_cast<int32_t>(Id("Cutoff")));
}

} // namespace

namespace {

// Every factory preset, loaded with the default macros in place: each
// parameter keeps the value it was saved with (the macros rest where they
// give it), the engine plays what every macro destination shows, each macro at
// its top drives its destinations to the ends of their curves, moving it
// moves at least one of them, and back at rest it leaves the preset's sound as it was.
TEST(ControllerMappings, FactoryPresetsSoundAsSavedUnderTheDefaultMacros)
{
    MacroFixture f;
    ASSERT_EQ(f.initializeResult, Steinberg::kResultOk);
    f.StartProcessing();
    f.ProcessBlock();
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(KESTROLYN_SOURCE_DIR) /
                                                                           "resources/presets/Kestrolyn One/Factory"))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    ParamMappingMgr& mappings = *f.controller->GetParamMappingMgr();
    const InstrumentParamDesc& table = ProductTable();
    auto sendMacro = [&](int m, double value) {
        f.changes.queues[0].id = Id("__Macro" + std::to_string(m));
        f.changes.queues[0].value = value;
        f.changes.count = 1;
        f.ProcessBlock();
        f.changes.count = 0;
        f.ProcessBlock();
    };
    for (const std::filesystem::path& file : files) {
        const std::string presetName = file.filename().string();
        Dz::PresetData preset;
        ASSERT_TRUE(Dz::PresetData::ReadPresetFile(file, preset, 3)) << presetName;
        ASSERT_TRUE(f.Manager().LoadPresetFromData(preset, Dz::PresetLoadRequest{})) << presetName;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        f.ProcessBlock();
        for (const auto& [name, value] : preset.values) {
            if (const std::optional<uint32_t> id = InstrumentParamDesc::FindParamByName(kProductInstrumentId, name)) {
                EXPECT_NEAR(f.controller->GetParamValue(*id), value, 1e-5f) << presetName << ": " << name;
            }
        }
        for (int m = 1; m <= 8; ++m) {
            const std::string macroName = "Macro" + std::to_string(m);
            const int32_t macro = static_cast<int32_t>(Id("__" + macroName));
            struct Destination
            {
                uint32_t id;
                std::string name;
                float rest;
                float top;
            };
            std::vector<Destination> destinations;
            for (int k = 0; k < 16; ++k) {
                int32_t destination = -1;
                if (!mappings.GetMappedParam(macro, destination, k))
                    continue;
                const uint32_t id = static_cast<uint32_t>(destination);
                const ParamDescriptor& descriptor = table.mVstParamDescriptors[id % kSlotIdStride];
                const std::optional<float> saved = preset.GetValue(descriptor.mName);
                const float expected = saved ? *saved : descriptor.mDefaultValue.GetFloat();
                EXPECT_NEAR(f.controller->GetParamValue(id), expected, 1e-5f) << presetName << ": " << descriptor.mName;
                EXPECT_NEAR(EngineValue(f, id), expected, 1e-5f) << presetName << ": " << descriptor.mName;
                // The end of the two-point curve: minimum + y at 1 times the bipolar amount.
                const std::string n = std::to_string(k + 1);
                const float top = f.controller->GetParamValue(Id(macroName + "_Min" + n)) +
                                  f.controller->GetParamValue(Id(macroName + "_Env" + n + "_4")) *
                                      (2.0f * f.controller->GetParamValue(Id(macroName + "_Amount" + n)) - 1.0f);
                destinations.push_back({id, descriptor.mName, expected, std::clamp(top, 0.0f, 1.0f)});
            }
            ASSERT_FALSE(destinations.empty()) << presetName << ": " << macroName;
            const double rest = f.controller->GetParamValue(static_cast<uint32_t>(macro));
            sendMacro(m, 1.0);
            bool moved = false;
            for (const Destination& d : destinations) {
                const float value = EngineValue(f, d.id);
                EXPECT_NEAR(value, d.top, 1e-5f) << presetName << ": " << macroName << " at its top, " << d.name;
                moved = moved || std::abs(value - d.rest) > 1e-3f;
            }
            if (rest >= 1.0) {
                // Resting at its top (a value at the end of its range): the macro moves down.
                sendMacro(m, 0.0);
                for (const Destination& d : destinations)
                    moved = moved || std::abs(EngineValue(f, d.id) - d.rest) > 1e-3f;
            }
            EXPECT_TRUE(moved) << presetName << ": " << macroName << " moves nothing";
            sendMacro(m, rest);
            for (const Destination& d : destinations)
                EXPECT_NEAR(EngineValue(f, d.id), d.rest, 1e-5f) << presetName << ": " << macroName << " back at rest, " << d.name;
        }
        EXPECT_NEAR(EngineValue(f, Id("Cutoff")), preset.GetValue("Cutoff").value_or(0.6f), 1e-5f) << presetName;
    }
}

} // namespace

