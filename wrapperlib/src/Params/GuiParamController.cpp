/*
 * Filters the manager's change notifications down to the ones a control should react to, then
 * routes them to one of its two hooks; the token stored at registration is what lets it recognise
 * its own edits.
 */
#include "wrapperlib/src/Params/GuiParamController.h"

#include "wrapperlib/src/IParamManager.h"
#include "wrapperlib/src/Params/EditSource.h"

namespace Vellmar::WrapperLib {

GuiParamController::GuiParamController(IParamManager& manager, uint32_t paramId, void* userData)
    : mManager(manager), mParamId(paramId), mUserData(userData)
{
}

// The registrations themselves are released by IParamListener's destructor.
GuiParamController::~GuiParamController() = default;

void GuiParamController::RegisterWithManager()
{
    mOriginToken = mManager.RegisterController(mParamId, this);
}

void GuiParamController::ParamChangedNotification(uint32_t id, const ::ParamValue& value, int32_t origin)
{
    if (id != mParamId || origin == mOriginToken)
        return;
    if (origin == ToInt(EditSource::MidiPosition))
        OnParamChangedFromOrigin6(value, origin);
    else
        OnParamChanged(value, origin);
}

// Does nothing by default: a subclass that needs changes from origin 6 must override this, because
// they do not also reach OnParamChanged.
void GuiParamController::OnParamChangedFromOrigin6(const ::ParamValue&, int32_t) {}

} // namespace Vellmar::WrapperLib
