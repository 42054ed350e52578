#pragma once

#include "wrapperlib/src/Params/ParameterNotifier.h"

#include <cstdint>

namespace Vellmar::WrapperLib {

class IParamManager;

// The listener base that ties one editor control to one parameter. The
// control's own edits carry its origin token and are not reported back to it;
// a change from origin 6 goes to OnParamChangedFromOrigin6. Message thread.
class GuiParamController : public IParamListener
{
public:
    // Does not register: the editor's subclass registers itself through
    // RegisterWithManager once it is fully built.
    GuiParamController(IParamManager& manager, uint32_t paramId, void* userData = nullptr);
    ~GuiParamController() override;

    void ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t origin) override;
    virtual void OnParamChanged(const ::ParamValue& value, int32_t origin) = 0;
    virtual void OnParamChangedFromOrigin6(const ::ParamValue& value, int32_t origin);

    uint32_t GetParamId() const { return mParamId; }
    int32_t GetOriginToken() const { return mOriginToken; }
    void* GetUserData() const { return mUserData; }

protected:
    // Registers with the manager for the parameter and keeps the origin token it returns.
    void RegisterWithManager();

    IParamManager& mManager;
    uint32_t mParamId;
    int32_t mOriginToken = -1; // -1 until registered
    void* mUserData;
};

} // namespace Vellmar::WrapperLib
