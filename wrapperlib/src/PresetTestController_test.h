#pragma once

// A controller of the product for preset tests: the product's content
// description loaded once per process, the engine library of the built
// bundle in slot 0, slot 0's parameters, and a host process record to render
// blocks with.

#include "wrapperlib/src/AsyncPresetLoader.h"
#include "wrapperlib/src/TestHostApplication_test.h"
#include "wrapperlib/src/VST3/BaseController.h"
#include "wrapperlib/src/PresetManager.h"
#include "wrapperlib/src/PresetParamWrapper.h"
#include "wrapperlib/src/Params/ContentLoader.h"
#include "wrapperlib/src/Params/InstrumentParamDescArray.h"
#include "wrapperlib/src/Params/ParamIds.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"
#include "wrapperlib/src/Params/ParameterRegistry.h"
#include "wrapperlib/src/Params/ProcessorDescriptors.h"
#include "wrapperlib/src/VellmarProcessor/PlugInsManager.h"

#include "basictools/resources/Resources.h"
#include "basictools/testing/TestSupport.h"

#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <juce_events/juce_events.h>

#include <cstring>
#include <functional>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>
#include "TestPaths.h"

namespace presettest {

using namespace Vellmar::WrapperLib;
namespace Dz = Vellmar::DuveZezorizIdo;

// The product's parameter of that name; throws when the description has none.
inline uint32_t ProductParamId(const std::string& name)
{
    const std::optional<uint32_t> id = InstrumentParamDesc::FindParamByName(kProductInstrumentId, name);
    if (!id)
        throw std::out_of_range("no parameter " + name);
    return *id;
}

// A controller given no description of its own starts on the product's
// (read once per process, so not read again), with the repository's resources
// folder, where the mapping manager finds its configuration, as the primary
// one while it starts; unless told to start without one.
template <class Controller>
class ProductDescribed : public Controller
{
public:
    bool startOnProductDescription = true;
    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override
    {
        if (!this->mParamXML.empty() || !startOnProductDescription)
            return Controller::initialize(context);
        this->mParamXML = KESTROLYN_CONTENT_DESCRIPTION;
        Vellmar::Resources& resources = Vellmar::Resources::GetInstance();
        const std::string previous = resources.GetResourcesFolder();
        resources.SetResourcesFolder(std::string(KESTROLYN_SOURCE_DIR) + "/resources/");
        const Steinberg::tresult result = Controller::initialize(context);
        resources.SetResourcesFolder(previous);
        return result;
    }
};

// What the tests reach inside the controller.
class TestController : public ProductDescribed<BaseController>
{
public:
    using BaseController::mActionsXML;
    using BaseController::mEngineBridge;
    using BaseController::mParamXML;
    using BaseController::mPerformanceManager;
    using BaseController::mInitialized;
    using BaseController::mMaxSampleRate;
    using BaseController::mMinSampleRate;
    using BaseController::mPlugInsManager;
    using BaseController::mPlugInsMixer;
    using BaseController::mPresetManager;
    using BaseController::mRefreshingMappings;
    using BaseController::mRestoringState;
    using BaseController::mRemoteController;
    using BaseController::mRemoteControllerMutex;
    using BaseController::mUndoSystem;
};

struct ControllerDeleter
{
    void operator()(TestController* controller) const { controller->release(); }
};

// One queue of one parameter with one point.
class OnePointQueue : public Steinberg::Vst::IParamValueQueue
{
public:
    Steinberg::Vst::ParamID id = 0;
    Steinberg::Vst::ParamValue value = 0.0;
    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return 1; }
    Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& offset,
                                           Steinberg::Vst::ParamValue& out) override
    {
        if (index != 0)
            return Steinberg::kResultFalse;
        offset = 0;
        out = value;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32, Steinberg::Vst::ParamValue, Steinberg::int32&) override
    {
        return Steinberg::kResultFalse;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void**) override { return Steinberg::kNoInterface; }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

class Changes : public Steinberg::Vst::IParameterChanges
{
public:
    std::vector<OnePointQueue> queues; // sized before the audio thread reads it
    Steinberg::int32 count = 0;
    Steinberg::int32 PLUGIN_API getParameterCount() override { return count; }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override
    {
        return index >= 0 && index < count ? &queues[static_cast<size_t>(index)] : nullptr;
    }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID&,
                                                                  Steinberg::int32&) override
    {
        return nullptr;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void**) override { return Steinberg::kNoInterface; }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

inline const InstrumentParamDesc& ProductTable()
{
    return InstrumentParamDescArray::GetInstance().Find(kProductInstrumentId);
}

// The product's description (read once per process) and its processor; the
// engine folder of the bundle joins the resource folders so that the
// controller finds the engine library. Other tests of the program replace the
// process-wide processor list, so the product's processor is put back as the
// description names it whenever it is missing.
inline void LoadProductDescription()
{
    static const bool loaded = [] {
        // A description an earlier test read from another path (a copy of the
        // bundle's resources) left its tables behind: the product's own
        // declares them again.
        ProcessorDescriptors::DestroyInstance();
        InstrumentParamDescArray::DestroyInstance();
        Vellmar::MultiThreadLoader::Forget(KESTROLYN_CONTENT_DESCRIPTION);
        ContentLoader loader(kProductInstrumentId, true, {});
        std::string host = "TestHost";
        loader.Load(KESTROLYN_CONTENT_DESCRIPTION, &host);
        Vellmar::Resources::GetInstance().AddNewResourcesPath(
            std::filesystem::path(KESTROLYN_ENGINE_LIBRARY).parent_path().string());
        return true;
    }();
    (void)loaded;
    ProcessorDescriptors& processors = ProcessorDescriptors::GetInstance();
    const auto& list = processors.GetDescriptors();
    if (list.size() != 1 || list[0].mProcessorInstanceName != "KestrolynProcessor")
    {
        ProcessorDescriptors::DestroyInstance();
        ProcessorDescriptors::GetInstance().AddProcessorDescriptor(".\\kestrolynProcessor.dll", "KestrolynProcessor", true);
    }
}

// A float host-visible parameter stored in presets and applied as stored.
inline std::vector<uint32_t> PlainPresetParams(size_t count, uint32_t requiredFlags = 0, uint32_t absentFlags = 0)
{
    std::vector<uint32_t> ids;
    const InstrumentParamDesc& table = ProductTable();
    for (uint32_t i = 0; i < table.mVstParamDescriptors.size() && ids.size() < count; ++i)
    {
        const ParamDescriptor& d = table.mVstParamDescriptors[i];
        if (!d.mDefaultValue.IsFloat() || !d.HasFlag(SavedInPreset) || d.HasFlag(IgnoreOnLoad) || d.HasFlag(ResetOnLoad) ||
            d.HasFlag(OptimizeLoad) || d.mHasItems || d.mIsMidiControllerParam)
            continue;
        if ((d.mFlags & requiredFlags) != requiredFlags || (d.mFlags & absentFlags) != 0)
            continue;
        ids.push_back(i);
    }
    return ids;
}

// The repository's resources folder (where "mapping.pref.xml" lies) as the
// primary one while it lives, and a data root of its own (the shipped presets
// are installed there). Made before the controller: a base listed before
// Fixture.
struct ProductResourcesFolder
{
    testsupport::TempFolder folder;
    testsupport::ScopedEnvironment dataRoot{"KESTROLYN_DATA_ROOT", folder.path};
    std::string previous;
    ProductResourcesFolder()
    {
        LoadProductDescription();
        previous = Vellmar::Resources::GetInstance().GetResourcesFolder();
        Vellmar::Resources::GetInstance().SetResourcesFolder(std::string(KESTROLYN_SOURCE_DIR) + "/resources/");
    }
    ~ProductResourcesFolder() { Vellmar::Resources::GetInstance().SetResourcesFolder(previous); }
};

class Fixture
{
public:
    Fixture()
    {
        LoadProductDescription();
        controller.reset(new TestController());
        initializeResult = controller->initialize(&host);
        controller->GetParameterRegistry()->CreateVstParameters(0, static_cast<int32_t>(kProductInstrumentId));
    }
    ~Fixture()
    {
        controller->terminate();
    }

    PresetManager& Manager() { return *controller->GetPresetManager(); }
    AsyncPresetLoader& Loader() { return *Manager().GetAsyncLoader(); }
    float Value(uint32_t id) { return controller->GetParameterRegistry()->GetParamValue(id); }
    const std::string& Name(uint32_t id) { return ProductTable().mVstParamDescriptors[id % kSlotIdStride].mName; }

    // Processing set up and active, as a host starts it.
    void StartProcessing(int32_t blockSize = 256)
    {
        Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, blockSize, 48000.0};
        controller->setupProcessing(setup);
        controller->setActive(true);
        controller->setProcessing(true);
        left.assign(static_cast<size_t>(blockSize), 0.0f);
        right.assign(static_cast<size_t>(blockSize), 0.0f);
        channels[0] = left.data();
        channels[1] = right.data();
        output.numChannels = 2;
        output.channelBuffers32 = channels;
        data.numSamples = blockSize;
        data.numOutputs = 1;
        data.outputs = &output;
        data.inputParameterChanges = &changes;
        changes.queues.resize(16);
    }
    void ProcessBlock() { controller->process(data); }

    // The engine of slot 0, or null.
    Vellmar::Processor::IProcessor* Engine()
    {
        PlugInsManager* manager = controller->mPlugInsManager.get();
        if (manager == nullptr || manager->GetSlotCount() == 0 || !manager->ActiveSlot(0).HasEngine())
            return nullptr;
        return manager->ActiveSlot(0).handler->GetProcessor();
    }
    // The engine index of a parameter, found by the processor name the description gives it.
    std::optional<uint32_t> EngineIndex(uint32_t id)
    {
        Vellmar::Processor::IProcessor* engine = Engine();
        if (engine == nullptr)
            return std::nullopt;
        const ParamDescriptor& d = ProductTable().mVstParamDescriptors[id % kSlotIdStride];
        const std::string& name = d.mProcessorParamName.empty() ? d.mName : d.mProcessorParamName;
        auto* counted = static_cast<Vellmar::Processor::IProcessor_V2*>(engine);
        for (uint32_t i = 0; i < counted->GetParameterCount(); ++i)
        {
            Vellmar::Processor::ParameterInfo info;
            if (engine->GetParameterInfo(i, &info) && name == info.mName)
                return i;
        }
        return std::nullopt;
    }

    TestHostApplication host;
    std::unique_ptr<TestController, ControllerDeleter> controller;
    Steinberg::tresult initializeResult = Steinberg::kResultFalse;
    Steinberg::Vst::ProcessData data{};
    Steinberg::Vst::AudioBusBuffers output{};
    float* channels[2]{};
    std::vector<float> left, right;
    Changes changes;
};

// Records what a parameter's listeners hear.
class Recorder : public IParamListener
{
public:
    struct Heard
    {
        uint32_t id;
        float value;
        int32_t origin;
        bool worker;
        bool loading;
    };
    explicit Recorder(PresetManager* manager = nullptr) : manager(manager) {}
    void ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t origin) override
    {
        heard.push_back({id, value.IsFloat() ? value.GetFloat() : -1.0f, origin, AsyncPresetLoader::IsWorkerThread(),
                         manager != nullptr && manager->IsPresetLoading()});
        if (onHeard)
            onHeard(id);
    }
    PresetManager* manager;
    std::vector<Heard> heard;
    std::function<void(uint32_t)> onHeard;
};

// The value slot 0's engine holds for the parameter, -1 when it has none.
inline float EngineValue(Fixture& f, uint32_t id)
{
    const std::optional<uint32_t> index = f.EngineIndex(id);
    float value = -1.0f;
    if (!index || !f.Engine()->GetParameterValue(*index, &value))
        return -1.0f;
    return value;
}

} // namespace presettest
