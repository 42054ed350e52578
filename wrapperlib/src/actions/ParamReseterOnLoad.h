#pragma once

#include "wrapperlib/src/actions/IParamAction.h"
#include "wrapperlib/src/VST3/IBaseController.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vellmar::WrapperLib {

// "param_reseter_onload": puts one parameter back to its default whenever the
// user loads a preset (not when the host restores a state). Listens to the
// preset manager. Message thread.
class ParamReseterOnLoad : public IParamAction, public IPresetChangeListener
{
public:
    // Throws CException for a missing "param" or a name of no parameter.
    static std::unique_ptr<ParamReseterOnLoad> Create(const xml_tools::Node* element, const std::string& elementName,
                                                      const ParamNameResolver& resolver, IBaseController* controller,
                                                      ActionsContext& context);

    ParamReseterOnLoad(uint32_t id, IBaseController* controller);
    ~ParamReseterOnLoad() override;

    void OnCurrentPresetChanged() override;

private:
    uint32_t mId;
    IBaseController* mController; // not owned
};

} // namespace Vellmar::WrapperLib
