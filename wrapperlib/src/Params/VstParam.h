#pragma once

#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"

#include <base/source/fobject.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <atomic>
#include <shared_mutex>
#include <string_view>

namespace Vellmar::WrapperLib {

// A host parameter filled from a descriptor, with our value model beside it.
// The host's parameter information is composed on request from the stored
// name, unit and fields (no per-parameter copy of its 128-character texts), and
// the controller answers the host's parameter calls from it. Host calls
// (getInfo, toString, fromString, conversions) do not allocate beyond the
// text conversion and may run on any host thread. As the SDK's parameters
// do, it tells its SDK dependents (FObject::addDependent) of each change of
// the host-side value. Owned by its slot, never released through its count.
class VstParam : public Steinberg::FObject, public BaseParameter
{
public:
    // The parameter views the description's name, unit and mapping: the
    // description must outlive it, so a temporary one is refused.
    VstParam(uint32_t id, const ParamDescriptor& descriptor, ParameterNotifier& notifier);
    VstParam(uint32_t id, ParamDescriptor&& descriptor, ParameterNotifier& notifier) = delete;
    VstParam(const VstParam& other);

    // The host's information: identifier; title and short title the name, units
    // the host unit (each at most 127 characters, the rest of the field zero);
    // step count, default, flags and unit id.
    Steinberg::Vst::ParameterInfo getInfo() const;
    Steinberg::Vst::UnitID getUnitID() const { return mUnitId; }
    void setUnitID(Steinberg::Vst::UnitID unitId) { mUnitId = unitId; }

    // The host-side normalized value (any host thread).
    Steinberg::Vst::ParamValue getNormalized() const { return mNormalized.load(std::memory_order_relaxed); }
    // Stores the host-side normalized value (NaN refused, clamped to 0..1)
    // and, when it changed, tells the dependents (FObject::changed) and
    // answers true; an equal value is neither stored nor told.
    bool setNormalized(Steinberg::Vst::ParamValue value);
    void toString(Steinberg::Vst::ParamValue normalized, Steinberg::Vst::String128 text) const;
    bool fromString(const Steinberg::Vst::TChar* text, Steinberg::Vst::ParamValue& normalized) const;
    Steinberg::Vst::ParamValue toPlain(Steinberg::Vst::ParamValue normalized) const;
    Steinberg::Vst::ParamValue toNormalized(Steinberg::Vst::ParamValue plain) const;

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

    OBJ_METHODS(VstParam, Steinberg::FObject)

private:
    static std::string_view HostUnitView(std::string_view unit);
    // Excludes a rename or new unit (message thread) from a host's read of the
    // texts (any host thread); renames are rare, so one lock for the process.
    static std::shared_mutex& HostTextLock();

    ViewOrOwn<RangedPotardMapping> mMapping;  // the description's until set
    // Written on the message thread, read by the host on any of its threads.
    std::atomic<Steinberg::Vst::ParamValue> mNormalized{0.0};
    Steinberg::int32 mStepCount = 0;
    Steinberg::int32 mFlags = 0;
    Steinberg::Vst::UnitID mUnitId = 0;
};

} // namespace Vellmar::WrapperLib
