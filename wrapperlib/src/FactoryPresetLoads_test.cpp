// Every preset of the factory bank loaded through the asynchronous loader of
// an initialised controller that carries the product's description, actions
// and engine: the preset is current, unmodified and holds its stored values
// once the loader and the message thread are done with it.
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/TestHostApplication_test.h"

#include "wrapperlib/src/AsyncPresetLoader.h"
#include "wrapperlib/src/Params/InstrumentParamDesc.h"
#include "wrapperlib/src/BundleResourcesCopy_test.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ProcessorDescriptors.h"
#include "wrapperlib/src/PresetManager.h"

#include "duvezezorizido/src/Preset/PresetData.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace Steinberg;
namespace Dz = Vellmar::DuveZezorizIdo;
using Vellmar::WrapperLib::BaseController;

struct ControllerDeleter
{
    void operator()(BaseController* controller) const
    {
        controller->terminate();
        controller->release();
    }
};

// The envelope stages the editor shows through the link's own parameters.
const std::vector<std::pair<std::string, std::string>> kEnvelopeViews{
    {"FilterEnvs_Attack", "EnvLink_Filter_Attack"},   {"FilterEnvs_Decay", "EnvLink_Filter_Decay"},
    {"FilterEnvs_Sustain", "EnvLink_Filter_Sustain"}, {"FilterEnvs_Release", "EnvLink_Filter_Release"},
    {"AmpEnvs_Attack", "EnvLink_Amp_Attack"},         {"AmpEnvs_Decay", "EnvLink_Amp_Decay"},
    {"AmpEnvs_Sustain", "EnvLink_Amp_Sustain"},       {"AmpEnvs_Release", "EnvLink_Amp_Release"},
};

class FactoryPresetLoadsThreaded : public ::testing::Test
{
protected:
    FactoryPresetLoadsThreaded() : dataRoot("KESTROLYN_DATA_ROOT", folder.path) {}

    void SetUp() override
    {
        previousResources = testsupport::UseBundleResourcesCopy(folder);

        controller.reset(new BaseController());
        controller->SetResourcesFolder("Kestrolyn One.so");
        ASSERT_EQ(controller->initialize(&host), kResultOk);
        ASSERT_NE(controller->GetPresetManager(), nullptr);
        editorOrigin = controller->TakeOriginToken();
    }
    void TearDown() override
    {
        controller.reset();
        Vellmar::Resources::GetInstance().SetResourcesFolder(previousResources);
    }

    Vellmar::WrapperLib::PresetManager& Manager() { return *controller->GetPresetManager(); }
    uint32_t Id(const std::string& name) const
    {
        const std::optional<uint32_t> id =
            Vellmar::WrapperLib::InstrumentParamDesc::FindParamByName(BaseController::ProductInstrumentIndex, name);
        if (!id)
            throw std::runtime_error("no parameter " + name);
        return *id;
    }
    float Value(const std::string& name) { return controller->GetParamValue(Id(name)); }
    // An edit of the editor's widget bound to the parameter.
    void EditAsTheEditor(const std::string& name, float value)
    {
        ASSERT_TRUE(controller->PerformEdit(editorOrigin, Id(name), ::ParamValue(value)));
    }
    std::string PathOf(const std::string& presetName) const
    {
        const Dz::BankPresets bank = controller->GetCurrentBankPresets();
        for (size_t row = 0; row < bank.paths.size(); ++row)
            if (bank.names[row] == presetName)
                return bank.paths[row];
        throw std::runtime_error("no preset " + presetName);
    }
    void ExpectStoredValues(const Dz::PresetData& stored)
    {
        for (const auto& [name, value] : stored.values)
            EXPECT_FLOAT_EQ(Value(name), value) << name;
        // The editor's envelope views show the loaded stages.
        for (const auto& [stage, view] : kEnvelopeViews)
            EXPECT_FLOAT_EQ(Value(view), Value(stage)) << view;
    }

    // Loads the file as the editor's toolbar does, waits for the loader's
    // worker, then lets the message thread handle what the load left for it.
    void LoadAndSettle(const std::string& path)
    {
        Dz::PresetLoadRequest request;
        request.path = path;
        request.slot = 0;
        request.readFlags = 3;
        request.async = true;
        ASSERT_EQ(Manager().Load(request), Dz::kPresetLoaded) << path;
        Manager().GetAsyncLoader()->WaitUntilIdle();
        Settle();
    }
    // The message queue is first in, first out: once a marker posted now has
    // run, everything posted before it has. Twice, for what those post in turn.
    static void Settle()
    {
        for (int pass = 0; pass < 2; ++pass) {
            auto reached = std::make_shared<bool>(false);
            juce::MessageManager::callAsync([reached] { *reached = true; });
            while (!*reached)
                juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        }
    }

    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot;
    Vellmar::WrapperLib::TestHostApplication host;
    std::string previousResources;
    std::unique_ptr<BaseController, ControllerDeleter> controller;
    int32_t editorOrigin = 0;
};

TEST_F(FactoryPresetLoadsThreaded, EveryFactoryPresetLoadsUnmodifiedWithItsStoredValues)
{
    const Dz::BankPresets bank = controller->GetCurrentBankPresets();
    ASSERT_GE(bank.paths.size(), 30u);
    for (size_t row = 0; row < bank.paths.size(); ++row) {
        SCOPED_TRACE(bank.names[row]);
        Dz::PresetData stored;
        ASSERT_TRUE(Dz::PresetData::ReadPresetFile(bank.paths[row], stored, 3));
        LoadAndSettle(bank.paths[row]);
        EXPECT_EQ(Manager().GetCurrentPresetId().name, bank.names[row]);
        EXPECT_FALSE(Manager().IsCurrentPresetModified());
        ExpectStoredValues(stored);
        EXPECT_FLOAT_EQ(Value("EnvelopeLink"), 0.0f);
    }

    // The user's edit of an envelope view moves its stage alone and marks the preset.
    const float ampDecay = Value("AmpEnvs_Decay");
    EditAsTheEditor("EnvLink_Filter_Decay", 0.45f);
    EXPECT_FLOAT_EQ(Value("FilterEnvs_Decay"), 0.45f);
    EXPECT_FLOAT_EQ(Value("AmpEnvs_Decay"), ampDecay);
    EXPECT_TRUE(Manager().IsCurrentPresetModified());
}

TEST_F(FactoryPresetLoadsThreaded, APresetStoredWithTheEnvelopeLinkOnKeepsBothEnvelopesAsStored)
{
    // Envelopes whose decays and sustains differ, stored with the link on.
    Dz::PresetData stored;
    ASSERT_TRUE(Dz::PresetData::ReadPresetFile(PathOf("Mallet Pluck"), stored, 3));
    stored.id.name = "Linked Mallet";
    stored.SetValue("EnvelopeLink", 1.0f);
    ASSERT_NE(stored.values.at("FilterEnvs_Decay"), stored.values.at("AmpEnvs_Decay"));
    Dz::PresetLoadRequest request;
    request.slot = 0;
    request.async = true;
    ASSERT_TRUE(Manager().ApplyLoadedPreset(stored, request));
    Manager().GetAsyncLoader()->WaitUntilIdle();
    Settle();
    EXPECT_EQ(Manager().GetCurrentPresetId().name, "Linked Mallet");
    EXPECT_FALSE(Manager().IsCurrentPresetModified());
    ExpectStoredValues(stored);

    // Linked from now on: an edit of one envelope's view moves both and marks the preset.
    EditAsTheEditor("EnvLink_Filter_Decay", 0.45f);
    EXPECT_FLOAT_EQ(Value("FilterEnvs_Decay"), 0.45f);
    EXPECT_FLOAT_EQ(Value("AmpEnvs_Decay"), 0.45f);
    EXPECT_TRUE(Manager().IsCurrentPresetModified());
}

TEST_F(FactoryPresetLoadsThreaded, HostAndEditorEditsWaitWhileALoadsStepsRun)
{
    // Another thread holds the loader's lock as a load's steps do; the host's
    // and the editor's edits on the message thread apply only once it is free.
    const uint32_t cutoff = Id("Cutoff");
    for (const bool fromHost : {true, false}) {
        SCOPED_TRACE(fromHost ? "host" : "editor");
        std::atomic<bool> holding{false};
        std::atomic<bool> released{false};
        std::thread load([&] {
            const auto hold = Manager().GetAsyncLoader()->HoldLoads();
            holding = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            released = true;
        });
        while (!holding)
            std::this_thread::yield();
        const float value = fromHost ? 0.25f : 0.75f;
        if (fromHost)
            EXPECT_EQ(controller->setParamNormalized(cutoff, value), kResultOk);
        else
            EditAsTheEditor("Cutoff", value);
        EXPECT_TRUE(released) << "the edit ran while the lock was held";
        load.join();
        EXPECT_FLOAT_EQ(Value("Cutoff"), value);
    }
}

} // namespace
