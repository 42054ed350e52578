#pragma once

#include "wrapperlib/src/Params/BaseParameter.h"
#include "wrapperlib/src/Params/ParamDescriptor.h"

#include <public.sdk/source/vst/vstparameters.h>

namespace Vellmar::WrapperLib {

// A host parameter: the SDK's parameter filled from a descriptor, with our
// value model beside it. Host calls (toString, fromString, conversions) do not
// allocate beyond the SDK's string conversion and may run on any host thread.
class VstParam : public Steinberg::Vst::Parameter, public BaseParameter
{
public:
    VstParam(uint32_t id, const ParamDescriptor& descriptor, ParameterNotifier& notifier);
    VstParam(const VstParam& other);

    // Steinberg::Vst::Parameter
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
    void SetMapping(const RangedPotardMapping& mapping) { mMapping = mapping; }
    void ApplyValue(const ::ParamValue& value, int32_t origin) override;

    const RangedPotardMapping& GetMapping() const { return mMapping; }

    // The host's unit text of a description unit ("s-ms" shows "s", "ms-s" shows "ms").
    static std::string HostUnit(const std::string& unit);

private:
    RangedPotardMapping mMapping;
};

} // namespace Vellmar::WrapperLib
