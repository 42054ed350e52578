// The edited part of the current preset.
#include "wrapperlib/src/PresetManager.h"

#include "wrapperlib/src/VST3/BaseController.h"

namespace Vellmar::WrapperLib {

void PresetManager::SelectPartToEdit(int32_t part)
{
    if (part < 0 || part >= BaseController::kSlotCount)
        return;
    mPartMode = part;
    if (part != 0)
        mController.OnPartInstrumentChanged(part);
}

} // namespace Vellmar::WrapperLib
