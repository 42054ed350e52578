#pragma once

#include "wrapperlib/src/StandaloneHostNotifier.h"

#include "pluginterfaces/base/funknown.h"

namespace Vellmar::WrapperLib {

// What a standalone application asks the plug-in object for with
// queryInterface: its message listener and its notifier, where it attaches
// its receiver. Both live as long as the object; the link counts its
// references on the object.
class IStandaloneHostLink : public Steinberg::FUnknown
{
public:
    virtual DuveZezorizIdo::IStandaloneHostListener* PLUGIN_API GetHostListener() = 0;
    virtual DuveZezorizIdo::IStandaloneHostNotifier* PLUGIN_API GetHostNotifier() = 0;
    static const Steinberg::FUID iid;
};

DECLARE_CLASS_IID(IStandaloneHostLink, 0xF9D60786, 0x3B5A4422, 0xA9E22B28, 0x94B2D7D2)

// The plug-in object's link: a part of the object, not an object of its own.
class StandaloneHostLink final : public IStandaloneHostLink
{
public:
    StandaloneHostLink(Steinberg::FUnknown& owner, DuveZezorizIdo::IStandaloneHostListener& listener,
                       DuveZezorizIdo::IStandaloneHostNotifier& notifier)
        : owner(owner), listener(listener), notifier(notifier)
    {
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        return owner.queryInterface(iid, obj);
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return owner.addRef(); }
    Steinberg::uint32 PLUGIN_API release() override { return owner.release(); }
    DuveZezorizIdo::IStandaloneHostListener* PLUGIN_API GetHostListener() override { return &listener; }
    DuveZezorizIdo::IStandaloneHostNotifier* PLUGIN_API GetHostNotifier() override { return &notifier; }

private:
    Steinberg::FUnknown& owner;
    DuveZezorizIdo::IStandaloneHostListener& listener;
    DuveZezorizIdo::IStandaloneHostNotifier& notifier;
};

} // namespace Vellmar::WrapperLib
