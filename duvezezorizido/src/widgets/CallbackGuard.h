#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include "basictools/log/CLog.h"

#include <exception>

namespace Vellmar::DuveZezorizIdo {

// Runs the body of a JUCE callback (mouse, paint, timer) of the widget: a
// failure is logged ("gui", 4) with the widget's name and the handler, never
// thrown into JUCE.
template <typename Function>
void GuardCallback(const SmartComponent& widget, const char* handler, Function&& function) noexcept
{
    try {
        function();
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, handler, " of ", widget.GetComponentName(), " failed: ", error.what());
    } catch (...) {
        CLog::Log("gui", 4, handler, " of ", widget.GetComponentName(), " failed");
    }
}

} // namespace Vellmar::DuveZezorizIdo
