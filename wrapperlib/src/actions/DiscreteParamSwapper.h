#pragma once

#include "wrapperlib/src/actions/IParamAction.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::WrapperLib {

// "discrete_param_swapper": one target shown through one internal proxy per
// item of a discrete selector; only the selected proxy is connected to the
// target. Message thread.
class DiscreteParamSwapper : public IParamAction
{
public:
    static std::unique_ptr<DiscreteParamSwapper> Create(const xml_tools::Node* element, const std::string& elementName,
                                                        const ParamNameResolver& resolver, IBaseController* controller,
                                                        ActionsContext& context);

    DiscreteParamSwapper(uint32_t selectorId, uint32_t targetId, std::vector<uint32_t> proxies,
                         IBaseController* controller);

    int32_t GetCurrentIndex() const { return mCurrentIndex; }
    void ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t origin) override;

private:
    int32_t mCurrentIndex = 0;
    uint32_t mSelectorId;
    uint32_t mTargetId;
    std::vector<uint32_t> mProxyIds;
    IBaseController* mController; // not owned
    int32_t mOriginId = 0;
};

} // namespace Vellmar::WrapperLib
