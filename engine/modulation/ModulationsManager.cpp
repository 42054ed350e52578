/*
 * Calls Prepare in the constructor to allocate the buffers, so their pointers are usable at once,
 * then narrows two pressure slots to 0..1.
 */
#include "engine/modulation/ModulationsManager.h"

namespace Vellmar::engine {

ModulationsManager::ModulationsManager()
    : PolyModulations("Modulations", MappingTools::RangedPotardMapping(-1.0f, 1.0f, 1, 0.0f))
{
    Prepare(0.0f, 0);
    ResetState(true);
    MakeAmountUnipolar(SlotIndex(11, kPressureSource));
    MakeAmountUnipolar(SlotIndex(39, kPressureSource));
}

ModulationsManager::~ModulationsManager() = default;

}  // namespace Vellmar::engine
