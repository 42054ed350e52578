#pragma once

#include "duvezezorizido/src/Preset/PresetDataId.h"

namespace Vellmar::DuveZezorizIdo {

// Whoever opens the preset save popup (the preset toolbars, the multi-part
// preset loader). Message thread.
class SavePopupListener
{
public:
    virtual ~SavePopupListener() = default;
    // The user confirmed: performs the save of identity (saveAs: under a new
    // name or bank).
    virtual void PopupSaveOk(const PresetDataId& identity, bool saveAs) = 0;
    // Told whenever the popup hides, after a save or not.
    virtual void PopupClosed() = 0;
};

} // namespace Vellmar::DuveZezorizIdo
