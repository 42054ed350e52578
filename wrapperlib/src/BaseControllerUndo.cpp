/*
 * Gives the controller a new shared undo system, replacing any earlier one.
 */
#include "wrapperlib/src/BaseController.h"

#include "wrapperlib/src/Params/UndoSystem.h"

namespace Vellmar::WrapperLib {

void BaseController::CreateUndoSystem()
{
    mUndoSystem = std::make_shared<UndoSystem>();
}

} // namespace Vellmar::WrapperLib
