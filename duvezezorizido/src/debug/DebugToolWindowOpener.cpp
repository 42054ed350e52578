// The builder's side of the debug tool window: opening, closing and the
// registration of a tool's listener (the debug window's, the tutorial
// editor's) on every built widget.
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

namespace {

// Moves the registration on every built widget from current to listener.
// The builder's own listener marks each widget while attached
// (clickModifierFlags[0]): Alt clicks are then the tool's, not the widget's.
void ReplaceWidgetsListener(DeclarativeUI::SShared& shared, ISmartComponentListener*& current,
                            ISmartComponentListener* listener, bool marksWidgets)
{
    if (current != nullptr)
        for (const auto& [name, widget] : shared.components)
            if (widget != nullptr) {
                SmartComponent::RemoveListener(widget, current);
                if (marksWidgets)
                    widget->clickModifierFlags[0] = false;
            }
    current = listener;
    if (listener != nullptr)
        for (const auto& [name, widget] : shared.components)
            if (widget != nullptr) {
                SmartComponent::AddListener(widget, listener);
                if (marksWidgets)
                    widget->clickModifierFlags[0] = true;
            }
}

} // namespace

void UIBuilder::SetComponentListener(ISmartComponentListener* listener)
{
    if (listener != componentListener)
        ReplaceWidgetsListener(shared, componentListener, listener, true);
}

void UIBuilder::SetTutorialEditorListener(ISmartComponentListener* listener)
{
    if (listener == tutorialEditorListener)
        return;
    ReplaceWidgetsListener(shared, tutorialEditorListener, listener, false);
    // The tutorial editor's controller was made over this builder's context
    // and finds the editor's widgets in it.
    if (auto* widget = dynamic_cast<SmartComponent*>(listener))
        widget->InitAfterAllGUILoaded();
}

} // namespace Vellmar::DuveZezorizIdo
