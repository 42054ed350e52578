#pragma once

#include "pluginterfaces/vst/ivsthostapplication.h"

namespace Vellmar::WrapperLib {

// A host context for controller tests: reports its name through
// IHostApplication and creates nothing. Not reference counted (lives on the
// test's stack for longer than the controller it is given to).
class TestHostApplication : public Steinberg::Vst::IHostApplication
{
public:
    explicit TestHostApplication(const char16_t* name = u"Test Host") : mName(name) {}

    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 out) override
    {
        size_t index = 0;
        for (; mName[index] != 0 && index < 127; ++index)
            out[index] = static_cast<Steinberg::Vst::TChar>(mName[index]);
        out[index] = 0;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID, Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kResultFalse;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::Vst::IHostApplication::iid) ||
            Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::FUnknown::iid))
        {
            *obj = static_cast<Steinberg::Vst::IHostApplication*>(this);
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    const char16_t* mName;
};

} // namespace Vellmar::WrapperLib
