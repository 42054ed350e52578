#pragma once

#include "wrapperlib/src/actions/IParamAction.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Vellmar::WrapperLib {

// "param_forcer": writes its parameters straight back to one fixed
// normalized value whatever changes them. Message thread.
class ParamForcer : public IParamAction
{
public:
    static std::unique_ptr<ParamForcer> Create(const xml_tools::Node* element, const ParamNameResolver& resolver,
                                               IBaseController* controller, ActionsContext& context);

    ParamForcer(float value, std::vector<uint32_t> ids, IBaseController* controller);

    void ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t origin) override;

private:
    float mValue;
    std::vector<uint32_t> mIds;
    IBaseController* mController; // not owned
    int32_t mOriginId = 0;
};

} // namespace Vellmar::WrapperLib
