#pragma once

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

// Parameter name to full id in the actions file's slot, 0xFFFFFFFF when the
// slot's descriptors have no such name.
using ParamNameResolver = std::function<uint32_t(const std::string&)>;

// The build context of one actions file.
using ActionsContext = DuveZezorizIdo::DeclarativeUI::SShared;

} // namespace Vellmar::WrapperLib
