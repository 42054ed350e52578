#pragma once

#include "wrapperlib/src/VST3/IPluginCompatibility.h"

#include "base/source/fobject.h"

#include <atomic>
#include <string>

namespace Vellmar::WrapperLib {

// The compatibility class's object: tells VST3 hosts which VST2 plug-in the
// instrument replaces. Its own reference count starts at 1; any thread.
class PluginCompatibility : public Steinberg::FObject, public Steinberg::IPluginCompatibility
{
public:
    PluginCompatibility() = default;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    Steinberg::tresult PLUGIN_API getCompatibilityJSON(Steinberg::IBStream* stream) override;

private:
    std::atomic<Steinberg::int32> refCount{1};
};

// The 16 bytes of a class id as 32 upper-case hexadecimal digits in COM order
// (first 32 bits and two 16-bit fields little-endian, then the eight bytes).
std::string ClassIdToText(const Steinberg::TUID id);
// The class id that a VST3 wrapper of a VST2 plug-in uses for its component:
// "VST", the VST2 unique id and the first nine bytes of the lower-case name.
void Vst2IdToClassId(const std::string& lowerCaseName, Steinberg::TUID out);
// The compatibility JSON for the instrument class and the product name.
std::string CompatibilityJson(const std::string& productName);
// Writes CompatibilityJson into the stream; kResultFalse for no stream, the
// stream's error for a failed write (both logged).
Steinberg::tresult WriteCompatibilityJson(Steinberg::IBStream* stream, const std::string& productName);

// The instrument's class id, the ASCII bytes "lleVVASIKSTLProc".
const Steinberg::TUID& InstrumentClassId();
// VST2 unique id 'KSTL' packed big-endian.
constexpr Steinberg::int32 kVst2UniqueId = 0x4B53544C;

} // namespace Vellmar::WrapperLib
