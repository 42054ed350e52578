#pragma once

#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"

#include <public.sdk/source/vst/vstparameters.h>

#include <atomic>
#include <shared_mutex>
#include <string_view>

namespace Vellmar::WrapperLib {

// A host parameter: the SDK's parameter, its information filled from a
// descriptor, with our value model beside it; the controller answers the
// host's parameter calls from it. Host calls (HostInfo, toString, fromString,
// conversions) do not allocate beyond the text conversion and may run on any
// host thread. As the SDK's parameters do, it tells its SDK dependents
// (FObject::addDependent) of each change of the host-side value. Owned by its
// slot, never released through its count.
class VstParam : public Steinberg::Vst::Parameter, public BaseParameter
{
public:
    // The parameter views the description's name, unit and mapping: the
    // description must outlive it, so a temporary one is refused.
    VstParam(uint32_t id, const ParamDescriptor& descriptor, ParameterNotifier& notifier);
    VstParam(uint32_t id, ParamDescriptor&& descriptor, ParameterNotifier& notifier) = delete;
    VstParam(const VstParam& other);

    // A copy of the host's information taken against a rename or new unit:
    // what a host on another thread reads (getInfo's reference is for the
    // message thread).
    Steinberg::Vst::ParameterInfo HostInfo() const;
    void setUnitID(Steinberg::Vst::UnitID unitId) override;

    // The host-side normalized value (any host thread).
    Steinberg::Vst::ParamValue getNormalized() const;

    // Steinberg::Vst::Parameter
    // Stores the host-side normalized value (NaN refused, clamped to 0..1)
    // and, when it changed, tells the dependents (FObject::changed) and
    // answers true; an equal value is neither stored nor told.
    bool setNormalized(Steinberg::Vst::ParamValue value) override;
    void toString(Steinberg::Vst::ParamValue normalized, Steinberg::Vst::String128 text) const override;
    bool fromString(const Steinberg::Vst::TChar* text, Steinberg::Vst::ParamValue& normalized) const override;
    Steinberg::Vst::ParamValue toPlain(Steinberg::Vst::ParamValue normalized) const override;
    Steinberg::Vst::ParamValue toNormalized(Steinberg::Vst::ParamValue plain) const override;

    // BaseParameter
    void SetName(const std::string& name) override;
    // The host's default, unit and value mapping follow (host thread; allocates for the unit).
    void SetDefaultValue(float value) override;
    void SetUnit(const std::string& unit) override;
    void SetMapping(const RangedPotardMapping& mapping) { mMapping.Set(mapping); }
    // Origins 0 and 1 overwrite the host-side value without telling the
    // dependents; any later origin goes through setNormalized.
    void ApplyValue(const ::ParamValue& value, int32_t origin) override;

    const RangedPotardMapping& GetMapping() const { return mMapping.Get(); }

    // The host's unit text of a description unit ("s-ms" shows "s", "ms-s" shows "ms").
    static std::string HostUnit(const std::string& unit);

    OBJ_METHODS(VstParam, Steinberg::Vst::Parameter)

private:
    static std::string_view HostUnitView(std::string_view unit);
    // Excludes a rename or new unit (message thread) from a host's read of the
    // texts (any host thread); renames are rare, so one lock for the process.
    static std::shared_mutex& HostTextLock();

    // The host-side value, written on the message thread and read by the
    // host on any of its threads.
    std::atomic_ref<Steinberg::Vst::ParamValue> NormalizedRef() const
    {
        return std::atomic_ref<Steinberg::Vst::ParamValue>(const_cast<Steinberg::Vst::ParamValue&>(valueNormalized));
    }

    ViewOrOwn<RangedPotardMapping> mMapping;  // the description's until set
};

} // namespace Vellmar::WrapperLib
