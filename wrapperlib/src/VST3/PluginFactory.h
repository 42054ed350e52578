#pragma once

#include "pluginterfaces/base/ipluginbase.h"

#include <atomic>
#include <vector>

namespace Vellmar::WrapperLib {

// The module's VST3 class factory: factory information and class records as
// registered, offered to hosts in their 8-bit and Unicode forms. Classes are
// registered once at creation; the host's calls only read. Any thread.
class CPluginFactory : public Steinberg::IPluginFactory3
{
public:
    using CreateFunction = Steinberg::FUnknown* (*)(void* context);

    // Reference count 1. The factory of the module (Current) is the last one
    // created; deleting it clears that pointer.
    explicit CPluginFactory(const Steinberg::PFactoryInfo& info);
    virtual ~CPluginFactory();

    // The record is copied; the create function makes a new instance.
    bool registerClass(const Steinberg::PClassInfo2& info, CreateFunction create, void* context = nullptr);

    static CPluginFactory* Current();

    // FUnknown
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    // IPluginFactory
    Steinberg::tresult PLUGIN_API getFactoryInfo(Steinberg::PFactoryInfo* info) override;
    Steinberg::int32 PLUGIN_API countClasses() override;
    Steinberg::tresult PLUGIN_API getClassInfo(Steinberg::int32 index, Steinberg::PClassInfo* info) override;
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::FIDString cid, Steinberg::FIDString iid, void** obj) override;

    // IPluginFactory2
    Steinberg::tresult PLUGIN_API getClassInfo2(Steinberg::int32 index, Steinberg::PClassInfo2* info) override;

    // IPluginFactory3
    Steinberg::tresult PLUGIN_API getClassInfoUnicode(Steinberg::int32 index, Steinberg::PClassInfoW* info) override;
    Steinberg::tresult PLUGIN_API setHostContext(Steinberg::FUnknown* context) override;

private:
    struct ClassEntry
    {
        Steinberg::PClassInfo2 info;
        CreateFunction create;
        void* context;
    };

    Steinberg::PFactoryInfo factoryInfo;
    std::vector<ClassEntry> classes;
    std::atomic<Steinberg::uint32> refCount{1};
};

// Copies a text into a fixed field: at most width bytes, the rest zero-filled,
// no terminator when the text fills the field.
void CopyFixedText(char* field, size_t width, const char* text);

} // namespace Vellmar::WrapperLib
