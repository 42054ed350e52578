#pragma once

#include "wrapperlib/src/ParamNameResolver.h"
#include "wrapperlib/src/Params/ParameterNotifier.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Vellmar::WrapperLib {

class IBaseController;
struct ParamDescriptor;

// The base of every behaviour declared in an actions file. The owner deletes a
// behaviour through the virtual destructor, which unregisters it from every
// parameter it listens to. Message thread.
class IParamAction : public IParamListener
{
public:
    ~IParamAction() override = default;
    // Behaviours that listen to nothing keep this empty reaction.
    void ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t origin) override;
};


// The build context of one actions file.
using ActionsContext = DuveZezorizIdo::DeclarativeUI::SShared;

} // namespace Vellmar::WrapperLib
