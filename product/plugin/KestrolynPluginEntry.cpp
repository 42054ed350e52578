// The module's exported entry points: the VST3 class factory with the
// instrument and the compatibility class, and the VST2 entry.
#include "product/plugin/KestrolynController.h"

#include "wrapperlib/src/PluginCompatibility.h"
#include "wrapperlib/src/vst2/Vst2Wrapper.h"
#include "wrapperlib/src/VST3/ModuleEntry.h"
#include "wrapperlib/src/VST3/ModuleMessageLoop.h"
#include "wrapperlib/src/VST3/PluginFactory.h"

#include "basictools/log/CLog.h"

#include <cstring>
#include <mutex>

#include "base/source/updatehandler.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

namespace {

using namespace Steinberg;
using Vellmar::WrapperLib::CopyFixedText;

constexpr const char* kProductName = "Kestrolyn One";
constexpr const char* kVersion = "1.0.6.6366";
// Written literally: the SDK this module is built with is older.
constexpr const char* kSdkVersion = "VST 3.7.5";

FUnknown* CreateKestrolynController(void* /*context*/)
{
    Vellmar::Kestrolyn::KestrolynController* controller = nullptr;
    try
    {
        // The module's JUCE is its own: the module runs its message loop.
        Vellmar::WrapperLib::ModuleMessageLoop::SetOwnThread(true);
        controller = new Vellmar::Kestrolyn::KestrolynController();
    }
    catch (...)
    {
        CLog::Log("internal", 4, "could not create instance of controller\n");
        return nullptr;
    }
    return static_cast<Vst::IEditController*>(controller);
}

FUnknown* CreatePluginCompatibility(void* /*context*/)
{
    try
    {
        return static_cast<IPluginCompatibility*>(new Vellmar::WrapperLib::PluginCompatibility());
    }
    catch (...)
    {
        return nullptr;
    }
}

PClassInfo2 FillClassInfo(const TUID classId, const char* category)
{
    PClassInfo2 info; // zero-filled
    std::memcpy(info.cid, classId, sizeof(TUID));
    info.cardinality = PClassInfo::kManyInstances;
    CopyFixedText(info.category, PClassInfo::kCategorySize, category);
    CopyFixedText(info.name, PClassInfo::kNameSize, kProductName);
    info.classFlags = 0;
    CopyFixedText(info.subCategories, PClassInfo2::kSubCategoriesSize, "Instrument|Synth");
    CopyFixedText(info.vendor, PClassInfo2::kVendorSize, "");
    CopyFixedText(info.version, PClassInfo2::kVersionSize, kVersion);
    CopyFixedText(info.sdkVersion, PClassInfo2::kVersionSize, kSdkVersion);
    return info;
}

PFactoryInfo FactoryInfo()
{
    PFactoryInfo info("", "", "", PFactoryInfo::kUnicode);
    CopyFixedText(info.vendor, PFactoryInfo::kNameSize, "Vellmar");
    CopyFixedText(info.url, PFactoryInfo::kURLSize, "https://www.vellmar.invalid");
    CopyFixedText(info.email, PFactoryInfo::kEmailSize, "support@vellmar.invalid");
    return info;
}

} // namespace

KESTROLYN_EXPORT IPluginFactory* PLUGIN_API GetPluginFactory()
{
    try
    {
        // Every edit controller's constructor asks for the SDK's update handler,
        // whose creation is unguarded: instances a host creates on two threads at
        // once would make and register it twice. It is made once, before any.
        static std::once_flag updateHandlerMade;
        std::call_once(updateHandlerMade, [] { UpdateHandler::instance(); });
        if (auto* factory = Vellmar::WrapperLib::CPluginFactory::Current())
        {
            factory->addRef();
            return factory;
        }
        static const PClassInfo2 instrumentClass =
            FillClassInfo(Vellmar::WrapperLib::InstrumentClassId(), kVstAudioEffectClass);
        static const PClassInfo2 compatibilityClass =
            FillClassInfo(IPluginCompatibility::iid.toTUID(), "Plugin Compatibility Class");
        auto* factory = new Vellmar::WrapperLib::CPluginFactory(FactoryInfo());
        factory->registerClass(instrumentClass, &CreateKestrolynController);
        factory->registerClass(compatibilityClass, &CreatePluginCompatibility);
        return factory;
    }
    catch (...)
    {
        return nullptr;
    }
}

// The VST2 entry: the same instrument behind our VST2 wrapper. A host that
// reports VST version 0 gets no effect.
KESTROLYN_EXPORT Vellmar::Vst2::AEffect* VSTPluginMain(Vellmar::Vst2::HostCallback host)
{
    try
    {
        if (host == nullptr || host(nullptr, Vellmar::Vst2::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
            return nullptr;
        IPluginFactory* factory = GetPluginFactory();
        if (factory == nullptr)
            return nullptr;
        // The programs are the factory bank's presets.
        auto programNames = [](Steinberg::Vst::IComponent& component) {
            auto* controller = dynamic_cast<Vellmar::WrapperLib::BaseController*>(&component);
            return controller != nullptr ? controller->GetFactoryProgramNames() : std::vector<std::string>();
        };
        Vellmar::WrapperLib::Vst2Wrapper* wrapper = Vellmar::WrapperLib::Vst2Wrapper::Create(
            factory, Vellmar::WrapperLib::InstrumentClassId(), Vellmar::WrapperLib::kVst2UniqueId, host,
            programNames);
        factory->release();
        return wrapper != nullptr ? wrapper->GetEffect() : nullptr;
    }
    catch (...)
    {
        return nullptr;
    }
}

KESTROLYN_EXPORT Vellmar::Vst2::AEffect* MAIN(Vellmar::Vst2::HostCallback host)
{
    return VSTPluginMain(host);
}
