// The controller with the product's own files: initialize loads the actions
// file, and the behaviours it declares act through the controller's services.
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/BundleResourcesCopy_test.h"
#include "wrapperlib/src/TestHostApplication_test.h"

#include "wrapperlib/src/VST3/BaseControllerFixture_test.h"
#include "wrapperlib/src/VST3/ControllerMappingHost.h"
#include "wrapperlib/src/PresetTestController_test.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/AsyncPresetLoader.h"
#include "duvezezorizido/src/Preset/IPresetParamWrapper.h"
#include "wrapperlib/src/actions/EngineCache.h"
#include "wrapperlib/src/actions/PolyLimiter.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ProcessorDescriptors.h"
#include "wrapperlib/src/VellmarProcessor/AudioThreadLog.h"
#include "wrapperlib/src/VellmarProcessor/PlugInHandler.h"
#include "wrapperlib/src/VellmarProcessor/PlugInsManager.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"

#include "pluginterfaces/vst/ivsthostapplication.h"
#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace {

using namespace Steinberg;
using namespace Vellmar::WrapperLib;

class ProductController : public BaseController
{
public:
    using BaseController::mPlugInsManager;
    bool IsAAXHost() const override { return aaxHost; }
    bool aaxHost = false;
};

struct ControllerDeleter
{
    void operator()(ProductController* controller) const
    {
        controller->terminate();
        controller->release();
    }
};
using ControllerPtr = std::unique_ptr<ProductController, ControllerDeleter>;

// Controllers that find the product's files in a copy of the built bundle.
class ProductControllerActions : public ::testing::Test
{
protected:
    ProductControllerActions() : dataRoot("KESTROLYN_DATA_ROOT", folder.path) {}

    void SetUp() override { previousResources = testsupport::UseBundleResourcesCopy(folder); }
    void TearDown() override { Vellmar::Resources::GetInstance().SetResourcesFolder(previousResources); }

    ControllerPtr Make()
    {
        ControllerPtr controller(new ProductController());
        controller->SetResourcesFolder("Kestrolyn One.so");
        EXPECT_EQ(controller->initialize(&host), kResultOk);
        return controller;
    }

    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot;
    TestHostApplication host;
    std::string previousResources;
};

TEST_F(ProductControllerActions, InitializeLoadsTheActionsFileAndItsBehavioursActThroughTheController)
{
    ControllerPtr controller(new ProductController());
    controller->SetResourcesFolder("Kestrolyn One.so");
    {
        testsupport::LogCapture log("description warning\nparameters warning\ninternal warning\n");
        ASSERT_EQ(controller->initialize(&host), kResultOk);
        // Only the categories the actions file reports in count (the MIDI
        // ports of the machine log their own errors).
        for (const std::string& line : log.lines)
            for (const char* category : {"| description", "| parameters", "| internal"})
                EXPECT_EQ(line.find(category), std::string::npos) << line;
    }
    ASSERT_TRUE(controller->IsInitialized());
    EXPECT_NE(controller->GetActionsXML().find("Kestrolyn One_actions.xml"), std::string::npos);
    const SlotRecord& main = controller->GetSlotRecord(0, false);
    ASSERT_TRUE(main.mEngineCache);
    ASSERT_TRUE(main.mPolyLimiter);
    EXPECT_EQ(main.mLinkedParams.size(), 4u);

    // The engine hosting took the cache settings: two engines in all, the
    // product's processor kept between one and two.
    PlugInsManager& manager = *controller->mPlugInsManager;
    const int32_t processor = ProcessorDescriptors::GetInstance().Find("KestrolynProcessor").mProcessorId;
    EXPECT_EQ(manager.mCacheMaxCount, 2u);
    ASSERT_EQ(manager.mCacheConfig.count(processor), 1u);
    EXPECT_EQ(manager.mCacheConfig.at(processor).min_count, 1u);
    EXPECT_EQ(manager.mCacheConfig.at(processor).max_count, 2u);
    EXPECT_EQ(manager.mTransitionKind, 0u);
    EXPECT_FALSE(manager.mWaitForAsyncLoad);

    auto id = [&](const char* name) { return controller->FindParamIdByName(0, name); };
    const uint32_t playMode = id("PlayMode");
    const uint32_t unisonOn = id("UnisonOn");
    const uint32_t legato = id("UnisonLegato");
    const uint32_t voices = id("UnisonVoiceNb");
    ASSERT_NE(playMode, kNoParamId);
    ASSERT_NE(unisonOn, kNoParamId);

    // The limiter follows the unison parameters of the product's instrument.
    ASSERT_TRUE(controller->PerformEdit(ToInt(EditSource::Controller), unisonOn, ParamValue(1.0f)));
    ASSERT_TRUE(controller->PerformEdit(ToInt(EditSource::Controller), voices, ParamValue(1.0f)));
    ASSERT_TRUE(controller->GetLimitedEngineValue(0, unisonOn).has_value());
    EXPECT_FLOAT_EQ(*controller->GetLimitedEngineValue(0, unisonOn), 1.0f);
    EXPECT_FLOAT_EQ(*controller->GetLimitedEngineValue(0, voices), 1.0f); // 8 voices: within the budget
    EXPECT_FALSE(controller->GetLimitedEngineValue(0, playMode).has_value());

    // A polyphonic play mode, set as a host sets it, leaves unison and its legato.
    ASSERT_TRUE(controller->PerformEdit(ToInt(EditSource::Controller), legato, ParamValue(1.0f)));
    ASSERT_EQ(controller->setParamNormalized(playMode, 0.625), kResultOk); // "Poly 4"
    EXPECT_FLOAT_EQ(controller->GetParamValue(unisonOn), 0.0f);
    EXPECT_FLOAT_EQ(controller->GetParamValue(legato), 0.0f);
    EXPECT_DOUBLE_EQ(controller->getParamNormalized(unisonOn), 0.0);
    // Leaving unison ends legato; a mono play mode keeps unison.
    ASSERT_TRUE(controller->PerformEdit(ToInt(EditSource::Controller), unisonOn, ParamValue(1.0f)));
    ASSERT_TRUE(controller->PerformEdit(ToInt(EditSource::Controller), legato, ParamValue(1.0f)));
    ASSERT_EQ(controller->setParamNormalized(unisonOn, 0.0), kResultOk);
    EXPECT_FLOAT_EQ(controller->GetParamValue(legato), 0.0f);
    ASSERT_TRUE(controller->PerformEdit(ToInt(EditSource::Controller), unisonOn, ParamValue(1.0f)));
    ASSERT_EQ(controller->setParamNormalized(playMode, 0.375), kResultOk); // "Legato"
    EXPECT_FLOAT_EQ(controller->GetParamValue(unisonOn), 1.0f);

    // terminate releases the behaviours and unbinds the limiter, which stays;
    // a new initialize loads them again, once.
    ASSERT_EQ(controller->terminate(), kResultOk);
    ASSERT_TRUE(controller->GetSlotRecord(0, false).mPolyLimiter);
    EXPECT_FALSE(controller->GetLimitedEngineValue(0, unisonOn).has_value());
    EXPECT_TRUE(controller->GetSlotRecord(0, false).mParamActions.empty());
    ASSERT_EQ(controller->initialize(&host), kResultOk);
    EXPECT_EQ(controller->GetSlotRecord(0, false).mLinkedParams.size(), 4u);
    EXPECT_TRUE(controller->GetSlotRecord(0, false).mPolyLimiter);
}

// The engine's own value of one of its parameters, by name.
float EngineValue(PlugInHandler& engine, const char* name)
{
    const auto index = engine.FindParamIdByName(name);
    float value = -1.0f;
    EXPECT_TRUE(index.has_value()) << name;
    if (index) {
        EXPECT_TRUE(engine.GetProcessor()->GetParameterValue(*index, &value));
    }
    return value;
}

// The product's controller as a host drives it: set up for processing, its
// edits recorded by the host, host values played in blocks of 64 frames.
class ProcessingProduct
{
public:
    explicit ProcessingProduct(ControllerPtr made) : controller(std::move(made)), left(64), right(64)
    {
        controller->setComponentHandler(&handler);
        Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, 64, 48000.0};
        EXPECT_EQ(controller->setupProcessing(setup), kResultOk);
        EXPECT_EQ(controller->setActive(true), kResultOk);
        channels[0] = left.data();
        channels[1] = right.data();
        output.numChannels = 2;
        output.channelBuffers32 = channels;
        data.numOutputs = 1;
        data.outputs = &output;
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = 64;
    }
    ~ProcessingProduct()
    {
        controller->setActive(false);
        controller->setComponentHandler(nullptr);
    }
    // One block carrying the host's values, then one without: an idle engine
    // takes its parameter changes with the block after.
    void Play(const std::vector<std::pair<uint32_t, double>>& values)
    {
        PlayBlock(values);
        PlayBlock({});
    }
    void PlayBlock(const std::vector<std::pair<uint32_t, double>>& values)
    {
        presettest::Changes changes;
        for (const auto& [id, value] : values) {
            changes.queues.emplace_back();
            changes.queues.back().id = id;
            changes.queues.back().value = value;
        }
        changes.count = static_cast<int32>(changes.queues.size());
        data.inputParameterChanges = &changes;
        EXPECT_EQ(controller->process(data), kResultOk);
        data.inputParameterChanges = nullptr;
    }
    // What the host heard from the controller, played to the engine as a host does.
    void PlayHostEdits()
    {
        std::vector<std::pair<uint32_t, double>> values;
        for (const std::string& call : handler.calls) {
            unsigned id = 0;
            double value = 0.0;
            if (std::sscanf(call.c_str(), "perform %u %lf", &id, &value) == 2)
                values.emplace_back(id, value);
        }
        handler.calls.clear();
        Play(values);
    }
    PlugInHandler& Engine() { return *controller->mPlugInsManager->ActiveSlot(0).handler; }
    uint32_t Id(const char* name) { return controller->FindParamIdByName(0, name); }

    ControllerPtr controller;
    EditTesting::RecordingHandler handler;
    std::vector<float> left, right;
    float* channels[2];
    Vst::AudioBusBuffers output{};
    Vst::ProcessData data{};
};

// The loader's polyphony values go to the engine only where it has such
// parameters (this engine has none); the unison values reach the engine's own
// parameters as the limiter passes them on.
TEST_F(ProductControllerActions, TheLimiterSendsOnlyWhatTheEngineHas)
{
    testsupport::LogCapture log("internal warning\nparameters warning\nprocess warning\n");
    ProcessingProduct product(Make());
    ASSERT_TRUE(product.controller->mPlugInsManager->ActiveSlot(0).HasEngine());
    const uint32_t unisonOn = product.Id("UnisonOn");
    const uint32_t voices = product.Id("UnisonVoiceNb");
    const uint32_t budget = product.Id("PolyLimiter");
    ASSERT_NE(budget, kNoParamId);
    product.controller->UpdateSlotPolyLimiters(); // the 8-voice budget into "PolyLimiter"
    EXPECT_FLOAT_EQ(product.controller->GetParamValue(budget), 8.0f / 512.0f); // kept on the plug-in side
    for (const double value : {1.0, 0.5, 0.0}) {
        SCOPED_TRACE(value);
        // As a host does: the controller hears the values, the engine plays them.
        ASSERT_EQ(product.controller->setParamNormalized(unisonOn, 1.0), kResultOk);
        ASSERT_EQ(product.controller->setParamNormalized(voices, value), kResultOk);
        product.Play({{unisonOn, 1.0}, {voices, value}});
        product.controller->UpdateSlotPolyLimiters();
        EXPECT_FLOAT_EQ(EngineValue(product.Engine(), "UnisonOn"), 1.0f);
        EXPECT_FLOAT_EQ(EngineValue(product.Engine(), "UnisonVoiceNb"), static_cast<float>(value));
    }
    AudioThreadLog::GetInstance().Drain(); // the audio thread's lines into the log
    for (const std::string& line : log.lines)
        for (const char* category : {"| internal", "| parameters", "| process"})
            EXPECT_EQ(line.find(category), std::string::npos) << line;
}

// A CPU budget declared for the product's instrument reaches the engine's voice
// limiter at set-up, and a host state restored later leaves it there (the
// parameter is in no state); the budget is added to the product's file here.
TEST_F(ProductControllerActions, SetUpGivesTheEngineTheDeclaredCpuBudget)
{
    const std::string name = "bundle/Contents/Resources/Kestrolyn One_actions.xml";
    std::string text = testsupport::ReadFile(folder / name);
    const std::string unisonOn = "unison_on_param=\"UnisonOn\"";
    const size_t at = text.find(unisonOn);
    ASSERT_NE(at, std::string::npos);
    text.insert(at + unisonOn.size(), " max_allowed_cpu=\"80\"");
    const std::string actions = folder.MakeFile(name, text);

    testsupport::LogCapture log("internal warning\nparameters warning\nprocess warning\n");
    ProcessingProduct product(Make());
    ASSERT_EQ(product.controller->GetActionsXML(), actions);
    const uint32_t cpu = product.Id("PolyMaxAllowedCPU");
    ASSERT_NE(cpu, kNoParamId);
    product.Play({});
    // 80 % of the engine's 0..100 range.
    EXPECT_FLOAT_EQ(product.controller->GetParamValue(cpu), 0.8f);
    EXPECT_FLOAT_EQ(EngineValue(product.Engine(), "PolyMaxAllowedCPU"), 0.8f);

    MemoryStream saved;
    ASSERT_EQ(product.controller->getState(&saved), kResultOk);
    saved.seek(0, IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(product.controller->setState(&saved), kResultOk);
    product.Play({});
    EXPECT_FLOAT_EQ(EngineValue(product.Engine(), "PolyMaxAllowedCPU"), 0.8f);
    AudioThreadLog::GetInstance().Drain();
    for (const std::string& line : log.lines)
        for (const char* category : {"| internal", "| parameters", "| process"})
            EXPECT_EQ(line.find(category), std::string::npos) << line;
}

// Under the AAX module an activation pulses "Panic" (1, then 0); elsewhere
// it moves nothing.
TEST_F(ProductControllerActions, AnActivationUnderTheAAXModulePulsesPanic)
{
    for (bool aax : {false, true}) {
        SCOPED_TRACE(aax);
        ControllerPtr controller = Make();
        const uint32_t panic = controller->FindParamIdByName(0, "Panic");
        ASSERT_NE(panic, kNoParamId);
        controller->aaxHost = aax;
        std::vector<float> heard;
        struct Listener : IParamListener
        {
            std::vector<float>& heard;
            explicit Listener(std::vector<float>& h) : heard(h) {}
            void ParamChangedNotification(uint32_t, const ::ParamValue& value, int32_t) override
            {
                heard.push_back(value.GetFloat());
            }
        } listener(heard);
        controller->RegisterParamListener(panic, &listener);
        EXPECT_EQ(controller->setActive(true), kResultOk);
        const std::vector<float> pulse = aax ? std::vector<float>{1.0f, 0.0f} : std::vector<float>{};
        EXPECT_EQ(heard, pulse);
        EXPECT_EQ(controller->setActive(false), kResultOk);
        controller->UnregisterController(panic, &listener);
    }
}

// The editor's matrix and the envelope link act through the controller and
// the host down to the engine's own parameters.
TEST_F(ProductControllerActions, TheMatrixAndTheEnvelopeLinkReachTheEngine)
{
    testsupport::LogCapture log("internal warning\nparameters warning\nprocess warning\nmessage warning\n");
    ProcessingProduct product(Make());
    BaseController& controller = *product.controller;
    auto id = [&](const char* name) { return product.Id(name); };
    product.handler.calls.clear();

    ASSERT_TRUE(controller.PerformEdit(ToInt(EditSource::BehaviourGesture), id("ModMatrix_Destination1"), ParamValue(13.0f / 40.0f))); // "Resonance"
    ASSERT_TRUE(controller.PerformEdit(ToInt(EditSource::BehaviourGesture), id("ModMatrix_Row1_Col1_Amount"), ParamValue(0.75f)));
    ASSERT_TRUE(controller.PerformEdit(ToInt(EditSource::BehaviourGesture), id("ModMatrix_Row2_Col1_Amount"), ParamValue(0.0f)));
    EXPECT_FLOAT_EQ(controller.GetParamValue(id("Modulations_Dst13_Src1_Amount")), 0.75f);
    EXPECT_DOUBLE_EQ(controller.getParamNormalized(id("Modulations_Dst13_Src1_Amount")), 0.75);
    product.PlayHostEdits();
    EXPECT_FLOAT_EQ(EngineValue(product.Engine(), "Modulations_Dst13_Src1_Amount"), 0.75f);
    EXPECT_FLOAT_EQ(EngineValue(product.Engine(), "Modulations_Dst13_Src2_Amount"), 0.0f);

    ASSERT_TRUE(controller.PerformEdit(ToInt(EditSource::BehaviourGesture), id("FilterEnvs_Attack"), ParamValue(0.25f)));
    ASSERT_TRUE(controller.PerformEdit(ToInt(EditSource::BehaviourGesture), id("EnvelopeLink"), ParamValue(1.0f)));
    EXPECT_FLOAT_EQ(controller.GetParamValue(id("AmpEnvs_Attack")), 0.25f);
    EXPECT_DOUBLE_EQ(controller.getParamNormalized(id("AmpEnvs_Attack")), 0.25);
    product.PlayHostEdits();
    EXPECT_FLOAT_EQ(EngineValue(product.Engine(), "AmpEnvs_Attack"), 0.25f);
    // A host value of one envelope moves the other in the host and the engine.
    ASSERT_EQ(controller.setParamNormalized(id("AmpEnvs_Decay"), 0.125), kResultOk);
    EXPECT_FLOAT_EQ(controller.GetParamValue(id("FilterEnvs_Decay")), 0.125f);
    product.Play({{id("AmpEnvs_Decay"), 0.125}});
    product.PlayHostEdits();
    EXPECT_FLOAT_EQ(EngineValue(product.Engine(), "FilterEnvs_Decay"), 0.125f);
    EXPECT_FLOAT_EQ(EngineValue(product.Engine(), "AmpEnvs_Decay"), 0.125f);
    AudioThreadLog::GetInstance().Drain();
    for (const std::string& line : log.lines)
        for (const char* category : {"| internal", "| parameters", "| process", "| message"})
            EXPECT_EQ(line.find(category), std::string::npos) << line;
}

TEST_F(ProductControllerActions, TheControllerAnswersTheHostExtensionInterfaces)
{
    ControllerPtr controller = Make();
    const TUID nks1 = INLINE_UID(0x4E93AF45, 0xA4904C68, 0xBF41B535, 0x443028AE);
    const TUID metadata = INLINE_UID(0x5F2E1675, 0x46C24B61, 0x87684487, 0x53E4FD07);
    void* object = nullptr;
    ASSERT_EQ(controller->queryInterface(nks1, &object), kResultOk);
    EXPECT_EQ(object, static_cast<nks::INKS1Plugin*>(controller.get()));
    static_cast<FUnknown*>(object)->release();
    ASSERT_EQ(controller->queryInterface(metadata, &object), kResultOk);
    auto* writer = static_cast<nks::INKSMetadataPlugin*>(object);
    EXPECT_EQ(writer->WriteNKSMetadata(nullptr), 1);
    writer->release();
    ASSERT_EQ(controller->queryInterface(Vst::IMidiMapping::iid, &object), kResultOk);
    static_cast<FUnknown*>(object)->release();
}

} // namespace

// ---- The services over a small instrument of their own ----

namespace EditTesting {
namespace {

struct Listener : IPresetChangeListener
{
    void OnCurrentPresetChanged() override { ++heard; }
    int heard = 0;
};

// Counts the host's title refreshes.
TEST(ControllerServices, PresentationChangesReachTheHostParameterAndRenamesAreAnnounced)
{
    TestControllerPtr controller = MakeTestController();
    TitleHandler titles;
    controller->setComponentHandler(&titles);
    const VstParam* p1 = controller->GetHostParameter(1);
    ASSERT_NE(p1, nullptr);
    EXPECT_EQ(p1->getPrecision(), 4);

    controller->SetParamName(1, "Cutoff Mode A");
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(p1->getInfo().shortTitle)), u"Cutoff Mode A");
    EXPECT_EQ(controller->GetParamInterface(1).GetName(), "Cutoff Mode A");
    EXPECT_EQ(titles.titleRefreshes, 1);
    controller->SetParamName(1, "Cutoff Mode A"); // unchanged: the host is not asked
    EXPECT_EQ(titles.titleRefreshes, 1);
    controller->SetParamName(1, ""); // the description's own name again
    EXPECT_EQ(controller->GetParamInterface(1).GetName(), "P1");
    EXPECT_EQ(titles.titleRefreshes, 2);
    controller->mRestoringState = true; // renamed, the host learns it later
    controller->SetParamName(1, "Later");
    EXPECT_EQ(controller->GetParamInterface(1).GetName(), "Later");
    EXPECT_EQ(titles.titleRefreshes, 2);
    controller->mRestoringState = false;
    controller->SetParamName(kMidiChannel, "Internal"); // internal: never announced
    EXPECT_EQ(titles.titleRefreshes, 2);
    controller->SetParamName(kNoParamId, "x");
    controller->SetParamName(99999, "x");

    // The mapping manager's renames take the same way: a mapped title, then
    // the description's own title back when the mapping goes.
    ControllerMappingHost mappings(*controller);
    mappings.SetParamDisplayName(1, "Macro > P1");
    EXPECT_EQ(controller->GetParamInterface(1).GetName(), "Macro > P1");
    EXPECT_EQ(titles.titleRefreshes, 3);
    mappings.SetParamDisplayName(1, "");
    EXPECT_EQ(controller->GetParamInterface(1).GetName(), "P1");
    EXPECT_EQ(titles.titleRefreshes, 4);

    controller->SetParamUnit(1, "s-ms");
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(p1->getInfo().units)), u"s");
    controller->SetParamDefaultNormalized(1, 0.75f);
    EXPECT_DOUBLE_EQ(p1->getInfo().defaultNormalizedValue, 0.75);
    EXPECT_FLOAT_EQ(controller->GetParamInterface(1).GetDefaultValue(), 0.75f);
    RangedPotardMapping range;
    range.minValue = 20.0f;
    range.maxValue = 200.0f;
    controller->SetParamMapping(1, range);
    EXPECT_NEAR(p1->toPlain(0.5), 110.0, 1e-3);

    EXPECT_THROW(controller->GetParamInterface(99999), std::out_of_range);
    EXPECT_EQ(controller->FindParamIdByName(0, "List4"), kList);
    EXPECT_EQ(controller->FindParamIdByName(0, "MIDI Channel"), kMidiChannel);
    EXPECT_EQ(controller->FindParamIdByName(0, "Nothing"), kNoParamId);
    EXPECT_EQ(controller->FindParamIdByName(1, "List4"), kNoParamId); // no instrument in part 1
    EXPECT_EQ(controller->GetInstrumentIdOfSlot(0), kInstrument);
    EXPECT_EQ(controller->GetInstrumentIdOfSlot(3), 0u);
    controller->setComponentHandler(&controller->handler);
}

TEST(ControllerServices, LoadingFlagsAndPresetListeners)
{
    TestControllerPtr controller = MakeTestController({1});
    EXPECT_FALSE(controller->IsLoadingContent());
    controller->mRestoringState = true;
    EXPECT_TRUE(controller->IsLoadingContent());
    controller->mRestoringState = false;
    controller->mSlotRecords[1].busy = true;
    EXPECT_TRUE(controller->IsLoadingContent());
    controller->mSlotRecords[1].busy = false;
    EXPECT_FALSE(controller->IsUndoingOrRedoing());
    EXPECT_EQ(controller->FindParamIdByName(1, "List4"), 1000000u + kList);

    // Without a preset manager a listener is not registered.
    Listener listener;
    controller->AddPresetListener(&listener);
    controller->CreatePresetManager();
    ASSERT_NE(controller->GetPresetManager(), nullptr);
    controller->GetPresetManager()->NotifyListeners(Vellmar::DuveZezorizIdo::IPresetManager::kCurrentPresetChanged);
    EXPECT_EQ(listener.heard, 0);
    controller->AddPresetListener(&listener);
    controller->AddPresetListener(&listener); // once
    controller->GetPresetManager()->NotifyListeners(Vellmar::DuveZezorizIdo::IPresetManager::kCurrentPresetChanged);
    EXPECT_EQ(listener.heard, 1);
    controller->GetPresetManager()->mPresetLoading = true;
    EXPECT_TRUE(controller->IsPresetLoading());
    EXPECT_TRUE(controller->IsLoadingContent());
    controller->GetPresetManager()->mPresetLoading = false;
    controller->RemovePresetListener(&listener);
    controller->GetPresetManager()->NotifyListeners(Vellmar::DuveZezorizIdo::IPresetManager::kCurrentPresetChanged);
    EXPECT_EQ(listener.heard, 1);
}

// Records what the edit path hands the engine.
class SendRecorder : public TestController
{
public:
    using TestController::TestController;
    void SendParamToProcessor(uint32_t id, const ::ParamValue& value) override
    {
        sent.push_back({id, value.IsFloat() ? value.GetFloat() : -2.0f, 0});
    }
    std::vector<Heard> sent;
};

TEST(ControllerServices, TheEditPathSendsTheLimitersValueToTheEngine)
{
    std::unique_ptr<SendRecorder, TestControllerDeleter> controller(new SendRecorder({1}));
    PolyLimiterInstrumentSettings settings;
    settings.polyParam = "List4"; // items a..d: 1 to 4 voices
    settings.maxVoices = 2;
    std::map<uint32_t, std::array<PolyLimiterInstrumentSettings, 2>> instruments{{kInstrument, {settings, settings}}};
    controller->mSlotRecords[1].mPolyLimiter = std::make_shared<PolyLimiter>(1, controller.get(), instruments, "");
    controller->UpdateSlotPolyLimiters();

    const uint32_t list = 1000000u + kList;
    ASSERT_TRUE(controller->PerformEdit(ToInt(EditSource::Controller), list, ::ParamValue(1.0f))); // 4 voices asked for
    ASSERT_FALSE(controller->sent.empty());
    EXPECT_EQ(controller->sent.back().id, list);
    EXPECT_NEAR(controller->sent.back().value, 1.0f / 3.0f, 1e-6f); // the 2-voice item
    EXPECT_FLOAT_EQ(controller->GetParamValue(list), 1.0f);         // the parameter keeps what was set
    ASSERT_TRUE(controller->PerformEdit(ToInt(EditSource::Controller), 1000001u, ::ParamValue(0.4f)));
    EXPECT_EQ(controller->sent.back().id, 1000001u);
    EXPECT_FLOAT_EQ(controller->sent.back().value, 0.4f); // not limited
    controller->ReleaseSlotActions();
}

// A behaviour passes the host's origin on: its dependent change must still
// reach the host (and through it the engine), which only knows its own value;
// it does so after the host's call has returned, in a gesture of its own.
TEST(ControllerServices, ADependentChangeDuringAHostValueReachesTheHost)
{
    TestControllerPtr controller = MakeTestController();
    struct Mirror : IParamListener
    {
        void ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t origin) override
        {
            if (id == 1)
                owner->PerformEdit(origin, 2, ::ParamValue(1.0f - value.GetFloat()));
        }
        BaseController* owner = nullptr;
    } mirror;
    mirror.owner = controller.get();
    controller->Listen(1, mirror);
    controller->SetMessagesDispatched(true);
    controller->handler.calls.clear();
    ASSERT_EQ(controller->setParamNormalized(1, 0.25), kResultOk);
    EXPECT_FLOAT_EQ(controller->Value(2), 0.75f);
    EXPECT_TRUE(controller->handler.calls.empty());
    for (int attempt = 0; attempt < 200 && controller->handler.calls.size() < 3; ++attempt)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    EXPECT_EQ(controller->handler.calls, (std::vector<std::string>{"begin 2", "perform 2 0.750000", "end 2"}));
    // A host value on its own is not echoed back.
    controller->handler.calls.clear();
    ASSERT_EQ(controller->setParamNormalized(3, 0.5), kResultOk);
    EXPECT_TRUE(controller->handler.calls.empty());
}

// A part that receives an instrument loads that instrument's actions file.
TEST(ControllerServices, APartLoadsTheActionsFileOfItsNewInstrument)
{
    testsupport::TempFolder folder;
    folder.MakeFile("EditTestInstrument_actions.xml", R"(<rootnode>
  <param_reseter src="List4">
    <child name="a"/>
    <child name="b"><param name="P1" defaultvalnorm="0.5"/></child>
    <child name="c"/>
    <child name="d"/>
  </param_reseter>
</rootnode>)");
    Vellmar::Resources& resources = Vellmar::Resources::GetInstance();
    resources.EnsureInitialised();
    const std::string previous = resources.GetResourcesFolder();
    resources.AddNewResourcesPath(folder.path + "/");
    InstrumentParamDescArray::GetInstance().SetInstrumentName(kInstrument, "EditTestInstrument");

    TestControllerPtr controller = MakeTestController();
    controller->CreateVstParametersForSlot(1, kInstrument);
    EXPECT_EQ(controller->mSlotRecords[1].mInstrumentName, "EditTestInstrument");
    EXPECT_EQ(controller->mSlotRecords[1].mParamActions.size(), 1u);
    EXPECT_TRUE(controller->mSlotRecords[0].mParamActions.empty());
    ASSERT_TRUE(controller->PerformEdit(ToInt(EditSource::Controller), 1000000u + kList, ::ParamValue(1.0f / 3.0f))); // item "b"
    EXPECT_FLOAT_EQ(controller->Value(1000001u), 0.5f);
    // The same instrument again keeps the behaviours it has.
    controller->CreateVstParametersForSlot(1, kInstrument);
    EXPECT_EQ(controller->mSlotRecords[1].mParamActions.size(), 1u);
    controller->ReleaseSlotActions();

    InstrumentParamDescArray::GetInstance().SetInstrumentName(kInstrument, "");
    resources.SetResourcesFolder(previous);
}

TEST(ControllerServices, AReversedPartLinkNamesItsMasterInThePartsDescription)
{
    TestControllerPtr controller = MakeTestController({1});
    InstrumentParamDesc& table = InstrumentParamDescArray::GetInstance().Find(kInstrument);
    controller->SetReversedLinkMaster(1000000u + 2, 1000000u + 1);
    EXPECT_EQ(table.mVstParamDescriptors[2].mReversedLinkMaster, 1000001);
    controller->SetReversedLinkMaster(kMidiChannel, 1); // internal: ignored
    controller->SetReversedLinkMaster(2000000u + 2, 1); // no instrument in part 2
    table.mVstParamDescriptors[2].mReversedLinkMaster = -1;
}

} // namespace
} // namespace EditTesting

namespace EditTesting {
namespace {

namespace Dz = Vellmar::DuveZezorizIdo;

// Stands in for the preset wrapper: on the loader's worker, while the loaded
// set is being filled, it notes the table the controller chooses and runs the
// test's step (by default part 1's actions file is read, as an instrument
// change of the part reads it there); nothing else is applied.
class WorkerStepWrapper : public Dz::IPresetParamWrapper
{
public:
    explicit WorkerStepWrapper(BaseController& controller) : controller(controller) {}
    void SetFilterMode(uint32_t, uint32_t) override {}
    uint32_t GetFilterMode() const override { return 0; }
    bool ApplyPresetToParameters(const Dz::PresetData&, uint32_t, bool) override
    {
        tableOnWorker = controller.GetActiveSlotTable();
        onWorker();
        return false;
    }
    bool BuildPresetFromParameters(Dz::PresetData&, uint32_t) override { return false; }
    std::vector<uint32_t> GetParameterIds(uint32_t) const override { return {}; }
    std::string GetParameterName(uint32_t) const override { return {}; }

    BaseController& controller;
    std::atomic<int32_t> tableOnWorker{-1};
    std::function<void()> onWorker = [this] { controller.LoadActionsXML(1, "LimiterTestInstrument", controller); };
};

class WorkerPresetManager : public PresetManager
{
public:
    explicit WorkerPresetManager(BaseController& controller) : PresetManager(controller)
    {
        auto owned = std::make_unique<WorkerStepWrapper>(controller);
        wrapper = owned.get();
        mPresetParamWrapper = std::move(owned);
    }
    WorkerStepWrapper* wrapper = nullptr;
};

class LimiterController : public TestController
{
public:
    using TestController::TestController;
    ~LimiterController() override { mPresetManager.reset(); }
    WorkerPresetManager& InstallPresetManager()
    {
        auto manager = std::make_shared<WorkerPresetManager>(*this);
        mPresetManager = manager;
        return *manager;
    }
};

struct LimiterControllerDeleter
{
    void operator()(LimiterController* controller) const { controller->release(); }
};

// Queues an asynchronous load of a preset of the test instrument.
bool LoadPartPresetAsync(WorkerPresetManager& manager)
{
    Dz::PresetData preset;
    preset.id.name = "Part";
    preset.id.bankName = "Tests";
    preset.id.instrumentId = kInstrument;
    Dz::PresetLoadRequest request;
    request.async = true;
    return manager.LoadPresetFromData(preset, request);
}

} // namespace

// A part's actions read on the loader's worker go into the alternate record;
// its polyphony limiter is read from the current record of the slot it names,
// so it is placed there, and a slot keeps the first limiter it has.
TEST(ControllerServicesThreaded, APartsLimiterLoadedOnTheWorkerGoesToTheSlotItNames)
{
    testsupport::TempFolder folder;
    folder.MakeFile("LimiterTestInstrument_actions.xml",
                    R"(<rootnode><poly_limiter><instrument name="Kestrolyn One" max_voices="2"/></poly_limiter></rootnode>)");
    Vellmar::Resources& resources = Vellmar::Resources::GetInstance();
    resources.EnsureInitialised();
    const std::string previous = resources.GetResourcesFolder();
    resources.AddNewResourcesPath(folder.path + "/");

    std::unique_ptr<LimiterController, LimiterControllerDeleter> controller(new LimiterController({1}));
    WorkerPresetManager& manager = controller->InstallPresetManager();
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        ASSERT_TRUE(LoadPartPresetAsync(manager));
        manager.GetAsyncLoader()->WaitUntilIdle();
        ASSERT_EQ(manager.wrapper->tableOnWorker.load(), 1) << "the worker fills the alternate set";
        ASSERT_TRUE(controller->mSlotRecords[1].mPolyLimiter);
        EXPECT_EQ(controller->mSlotRecords[1].mPolyLimiter->GetSlot(), 1u);
        EXPECT_FALSE(controller->mAltSlotRecords[1].mPolyLimiter);
    }
    for (int i = 0; i < 10; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    controller->ReleaseSlotActions();
    resources.SetResourcesFolder(previous);
}

// On the loader's worker, filling the alternate set, a parameter's descriptor
// is that of the instrument the alternate record of its slot holds; on any
// other thread that of the current record.
TEST(ControllerServicesThreaded, TheLoadersThreadFindsDescriptorsInTheAlternateTable)
{
    constexpr uint32_t kAlternateInstrument = 93017; // no other test uses it
    InstrumentParamDesc& alternate = InstrumentParamDescArray::GetInstance().Create(kAlternateInstrument);
    if (alternate.GetVstParamCount() == 0) {
        ParamDescriptor d;
        d.mName = d.mDisplayName = "Alternate0";
        alternate.AddParamDescriptor(true, d, 0);
    }
    std::unique_ptr<LimiterController, LimiterControllerDeleter> controller(new LimiterController({1}));
    controller->mAltSlotRecords[1].mInstrumentId = kAlternateInstrument;
    WorkerPresetManager& manager = controller->InstallPresetManager();
    constexpr uint32_t kPartParam = 1000000; // local 0 of slot 1
    std::string onWorker;
    manager.wrapper->onWorker = [&] { onWorker = controller->GetDescriptorForParam(kPartParam).mName; };
    ASSERT_TRUE(LoadPartPresetAsync(manager));
    manager.GetAsyncLoader()->WaitUntilIdle();
    ASSERT_EQ(manager.wrapper->tableOnWorker.load(), 1) << "the worker fills the alternate set";
    EXPECT_EQ(onWorker, "Alternate0");
    EXPECT_EQ(controller->GetDescriptorForParam(kPartParam).mName, "P0");
    for (int i = 0; i < 10; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
}

} // namespace EditTesting
