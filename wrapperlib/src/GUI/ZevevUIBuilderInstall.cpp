/*
 * Gives a slot a new UI builder on the root, in place of the one it held; an index outside the
 * slot records is ignored.
 */
#include "wrapperlib/src/GUI/ZevevUIBuilder.h"
#include "wrapperlib/src/VST3/BaseController.h"

#include "duvezezorizido/src/DeclarativeUI/ViewComp.h"

namespace Vellmar::WrapperLib {

void BaseController::InstallUIBuilder(int slot, DuveZezorizIdo::ViewComp* root)
{
    if (slot < 0 || static_cast<size_t>(slot) >= mSlotRecords.size())
        return;
    mSlotRecords[static_cast<size_t>(slot)].mUIBuilder = MakeZevevUIBuilder(*this, slot, root);
}

} // namespace Vellmar::WrapperLib
