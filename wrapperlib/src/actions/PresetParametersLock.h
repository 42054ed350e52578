#pragma once

#include "wrapperlib/src/actions/IParamAction.h"

#include <tsl/robin_map.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Vellmar::WrapperLib {

// "preset_parameters_lock": while its lock parameter is on, a preset load
// leaves the lockable parameters at the values the user last gave them.
// Message thread.
class PresetParametersLock : public IParamAction
{
public:
    static std::unique_ptr<PresetParametersLock> Create(const xml_tools::Node* element, const std::string& elementName,
                                                        const ParamNameResolver& resolver, IBaseController* controller,
                                                        ActionsContext& context);

    PresetParametersLock(uint32_t lockId, IBaseController* controller);

    // After a preset was applied: writes the stored values back (origin 4)
    // where they differ; true when anything was written.
    bool RestoreLockedValues();

    void ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t origin) override;

private:
    void Snapshot();
    // Tells the preset manager that the slot's preset was modified.
    void MarkModified(uint32_t id);

    uint32_t mLockId;
    tsl::robin_map<uint32_t, float> mFloats;
    tsl::robin_map<uint32_t, std::string> mData; // sized once to the parameter's data size
    IBaseController* mController; // not owned
};

} // namespace Vellmar::WrapperLib
