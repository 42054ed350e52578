/*
 * Raises the flag that IsAnnounced reports until ClearAnnounced or Deactivate.
 */
#include "duvezezorizido/src/UserPresets/IPlaylistController.h"

namespace Vellmar::DuveZezorizIdo {

void IPlaylistController::MarkAnnounced()
{
    announced = true;
}

} // namespace Vellmar::DuveZezorizIdo
