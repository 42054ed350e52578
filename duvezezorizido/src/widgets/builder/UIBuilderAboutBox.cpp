/*
 * Opens the about panel by looking it up by component name; a missing or differently typed
 * component just produces a log line.
 */
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "duvezezorizido/src/widgets/status/AboutPanel.h"

#include "basictools/log/CLog.h"

namespace Vellmar::DuveZezorizIdo {

void UIBuilder::OpenAboutBox()
{
    if (auto* panel = dynamic_cast<AboutPanel*>(FindNamedComponent("AboutPanel")))
        panel->Open();
    else
        CLog::Log("gui", 4, "No component called AboutPanel");
}

} // namespace Vellmar::DuveZezorizIdo
