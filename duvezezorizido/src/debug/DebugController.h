#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {
class BaseView;
class Button;
class IPresetManager;
} // namespace Vellmar::DuveZezorizIdo

namespace Vellmar::DuveZezorizIdo::Debug {

class LogLevelEditor;
class SmartComponentMover;
class SmartComponentParamEditor;
class WidgetEditorWindow;

// A button of the debug tools: hit anywhere in its rectangle, the look-and-
// feel's menu colours, on-state colour FF00BCFA, listener registered, shown
// in parent.
std::unique_ptr<Button> CreateDebugButton(juce::Component& parent, ISmartComponentListener* listener,
                                          const std::string& id, const std::string& label, bool toggle = false);

// The content of the debug tool window: listens to every widget of the editor
// (the builder registers it), selects a widget on Alt+click for the mover and
// the parameter editor, and holds the log level editor and the Rebuild,
// "Show Repaint Zones" and "Widget Editor" buttons. Message thread.
class DebugController : public ISmartComponentListener, public SmartComponent, public juce::Timer
{
public:
    DebugController(IPresetManager* presetManager, bool openWidgetEditor);
    ~DebugController() override;

    // The editor's base view; none until the opener sets it.
    void SetBaseView(BaseView* view) { baseView = view; }
    BaseView* GetBaseView() const { return baseView; }
    SmartComponent* GetSelectedComponent() const { return selectedComponent; }
    SmartComponentMover& GetComponentMover() { return *componentMover; }
    SmartComponentParamEditor& GetParamEditor() { return *paramEditor; }
    LogLevelEditor& GetLogLevelEditor() { return *logLevelEditor; }
    Button& GetRebuildButton() { return *rebuildButton; }
    Button& GetRepaintButton() { return *repaintButton; }
    Button& GetWidgetEditorButton() { return *widgetEditorButton; }

    // Opens the "Widget Editor" window unless one is open; its close button
    // deletes it.
    void OpenWidgetEditor();
    // The open widget editor window, or null.
    WidgetEditorWindow* GetWidgetEditorWindow() const { return widgetEditorWindow.get(); }
    // Deletes the widget editor window (its close button does it later).
    void CloseWidgetEditor();
    void DeselectComponent();

    // ISmartComponentListener
    void onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& e) override;
    void onSmartComponentDeleted(SmartComponent* widget) override;
    // SmartComponent
    void UpdateChildrenBounds() override;
    void resized() override { UpdateChildrenBounds(); }
    // juce::Timer: the delayed deselection of an Alt+click on the selection.
    void timerCallback() override;

private:
    void SelectComponent(SmartComponent* widget);
    void ShowRepaintZones(bool on);

    SmartComponent* selectedComponent = nullptr;
    BaseView* baseView = nullptr;
    std::unique_ptr<SmartComponentMover> componentMover;
    std::unique_ptr<SmartComponentParamEditor> paramEditor;
    std::unique_ptr<LogLevelEditor> logLevelEditor;
    std::unique_ptr<Button> rebuildButton;
    std::unique_ptr<Button> repaintButton;
    std::unique_ptr<Button> widgetEditorButton;
    std::unique_ptr<WidgetEditorWindow> widgetEditorWindow;
    IPresetManager* presetManager;
};

// The "Debug Tool Window": a desktop window whose close button calls the
// opener's close callback. Message thread.
class DebugWindow : public juce::DocumentWindow
{
public:
    DebugWindow(IPresetManager* presetManager, bool openWidgetEditor);
    ~DebugWindow() override;

    DebugController& GetController() { return *controller; }
    // Nothing while no callback is set.
    void closeButtonPressed() override;

    std::function<void()> closeCallback;

private:
    IPresetManager* presetManager;
    std::unique_ptr<DebugController> controller;
};

} // namespace Vellmar::DuveZezorizIdo::Debug
