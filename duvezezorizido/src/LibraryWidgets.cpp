#include "duvezezorizido/src/LibraryWidgets.h"

#include "duvezezorizido/src/PresetBrowser/PresetBrowserRegistration.h"
#include "duvezezorizido/src/dialogs/DialogRegistration.h"
#include "duvezezorizido/src/graphics/GraphicsRegistration.h"
#include "duvezezorizido/src/widgets/WidgetRegistration.h"

#include <mutex>

namespace Vellmar::DuveZezorizIdo {

void RegisterLibraryWidgets()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        RegisterCommonWidgets();
        RegisterDialogWidgets();
        RegisterGraphicsWidgets();
        RegisterPresetBrowserWidgets();
    });
}

} // namespace Vellmar::DuveZezorizIdo
