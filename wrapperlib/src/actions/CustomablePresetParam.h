#pragma once

#include "wrapperlib/src/actions/IParamAction.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Vellmar::WrapperLib {

// "customablepresetparam": a discrete chooser of built-in value sets for a
// group of float parameters; its last item is "custom", which recalls the
// values the user made. Message thread.
class CustomablePresetParam : public IParamAction
{
public:
    static std::unique_ptr<CustomablePresetParam> Create(const xml_tools::Node* element,
                                                         const ParamNameResolver& resolver,
                                                         IBaseController* controller, ActionsContext& context);

    CustomablePresetParam(uint32_t presetId, std::vector<uint32_t> ids, std::vector<std::vector<float>> presets,
                          bool noRecall, uint32_t lockId, bool clearOnLoad, IBaseController* controller);
    ~CustomablePresetParam() override;

    void ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t origin) override;

private:
    int32_t CurrentItem() const;

    uint32_t mPresetId;
    std::vector<uint32_t> mIds;
    int32_t mItemCount = 1;
    IBaseController* mController; // not owned
    std::vector<float> mCustomValues;
    std::vector<std::vector<float>> mPresetValues;
    bool mNoRecall;
    uint32_t mLockId;
    bool mLocked = false;
    bool mClearOnLoad;
    bool mApplying = false;
};

} // namespace Vellmar::WrapperLib
