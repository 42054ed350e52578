// The builder's side of the debug tool window: opening, closing and the
// registration of a tool's listener on every built widget.
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "duvezezorizido/src/debug/DebugController.h"

namespace Vellmar::DuveZezorizIdo {

void UIBuilder::OpenDebugToolWindow(bool openWidgetEditor)
{
    if (debugToolWindow != nullptr)
        return;
    auto window = std::make_unique<Debug::DebugWindow>(mPresetManager, openWidgetEditor);
    Debug::DebugWindow& opened = *window;
    opened.closeCallback = [this] { CloseDebugToolWindow(); };
    opened.setUsingNativeTitleBar(true);
    opened.setBounds(100, 100, 500, 680);
    opened.setVisible(true);
    debugToolWindow = std::move(window);
    opened.GetController().SetBaseView(baseView);
    SetComponentListener(&opened.GetController());
}

void UIBuilder::CloseDebugToolWindow()
{
    if (debugToolWindow == nullptr)
        return;
    SetComponentListener(nullptr);
    debugToolWindow.reset();
}

void UIBuilder::SetComponentListener(ISmartComponentListener* listener)
{
    if (listener == componentListener)
        return;
    if (componentListener != nullptr)
        for (const auto& [name, widget] : shared.components)
            if (widget != nullptr)
                SmartComponent::RemoveListener(widget, componentListener);
    componentListener = listener;
    if (listener != nullptr)
        for (const auto& [name, widget] : shared.components)
            if (widget != nullptr)
                SmartComponent::AddListener(widget, listener);
}

} // namespace Vellmar::DuveZezorizIdo
