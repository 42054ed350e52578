#pragma once

#include "wrapperlib/src/actions/IParamAction.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::WrapperLib {

// "proxy_param": several parameters (at most one of them host-visible) that
// hold one value. Message thread.
class ProxyParam : public IParamAction
{
public:
    static std::unique_ptr<ProxyParam> Create(const xml_tools::Node* element, const std::string& elementName,
                                              const ParamNameResolver& resolver, IBaseController* controller,
                                              ActionsContext& context);

    explicit ProxyParam(IBaseController* controller);

    void ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t origin) override;

private:
    IBaseController* mController; // not owned
    std::vector<uint32_t> mIds;
    int32_t mOriginId = 0;
};

} // namespace Vellmar::WrapperLib
