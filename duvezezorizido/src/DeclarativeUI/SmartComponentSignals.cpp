#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include "basictools/log/CLog.h"

#include <exception>
#include <memory>
#include <utility>

namespace Vellmar::DuveZezorizIdo {

namespace {

// Emits a signal that exists; what a connected slot raises is logged ("gui",
// 4) and ends the emission here instead of in the JUCE callback that called
// the handler. Each signal fires only once somebody asked for it; before
// that a handler pays one null test.
template <typename Signature, typename... Args>
void EmitGuarded(const SmartComponent& widget, const char* name, const std::unique_ptr<Signal<Signature>>& signal,
                 Args&&... args)
{
    if (!signal)
        return;
    try {
        (*signal)(std::forward<Args>(args)...);
    } catch (const std::exception& error) {
        CLog::Log("gui", 4, "Signal ", name, " of component ", widget.GetComponentName(), ": a slot failed: ",
                  error.what());
    } catch (...) {
        CLog::Log("gui", 4, "Signal ", name, " of component ", widget.GetComponentName(),
                  ": a slot failed: unknown exception");
    }
}

} // namespace

void SmartComponent::EmitMousePressSignals()
{
    EmitGuarded(*this, "MouseDown", mouseDownSignal, GetComponentName());
    EmitGuarded(*this, "MouseDownVoid", mouseDownVoid);
    EmitGuarded(*this, "MouseClick", mouseClick, 1);
}

void SmartComponent::EmitMouseReleaseSignals()
{
    EmitGuarded(*this, "MouseUpVoid", mouseUpVoid);
    EmitGuarded(*this, "MouseClick", mouseClick, 0);
}

void SmartComponent::EmitMouseDoubleClickSignal()
{
    EmitGuarded(*this, "MouseDoubleClickVoid", mouseDoubleClickVoid);
}

void SmartComponent::EmitMouseHoverSignal(bool entered)
{
    EmitGuarded(*this, "MouseHover", mouseHover, entered ? 1 : 0);
}

void SmartComponent::EmitDraggedYSignal(int y)
{
    EmitGuarded(*this, "ComponentDraggedY", componentDraggedY, y);
}

} // namespace Vellmar::DuveZezorizIdo
