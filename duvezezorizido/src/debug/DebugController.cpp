/*
 * Runs the debug tool window: one controller listens to the editor's widgets and to the tool's own
 * buttons, and sorts the clicks that arrive. An Alt+click leads to SelectComponent, which marks
 * the widget, attaches the mover and the parameter editor, and loads the widget into the widget
 * editor when that is open. DeselectComponent takes the marks off and detaches both editors; it
 * has to run before another widget is selected. The selected widget is not owned, so its deletion
 * clears the pointer. DebugWindow owns the controller and shows it as its content.
 */
#include "duvezezorizido/src/debug/DebugController.h"

#include "duvezezorizido/src/AColour.h"
#include "duvezezorizido/src/DeclarativeUI/ViewComp.h"
#include "duvezezorizido/src/debug/GuiRebuild.h"
#include "duvezezorizido/src/debug/LogLevelEditor.h"
#include "duvezezorizido/src/debug/SmartComponentMover.h"
#include "duvezezorizido/src/debug/SmartComponentParamEditor.h"
#include "duvezezorizido/src/debug/WidgetEditorPanel.h"
#include "duvezezorizido/src/debug/WidgetEditorWindow.h"
#include "duvezezorizido/src/debug/WidgetPreviewer.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include "basictools/log/CLog.h"

namespace Vellmar::DuveZezorizIdo::Debug {

namespace {
constexpr uint32_t kDebugButtonOnColour = 0xFF00BCFAu;
constexpr float kDebugButtonFontSize = 12.0f;
// An Alt+click on the selection deselects it once the click is over.
constexpr int kDebugDeselectMilliseconds = 20;
// The debug-selection flag: buttons ignore Shift clicks while the component
// mover drags them.
constexpr size_t kDebugSelectionFlag = 1;
} // namespace

// The caller owns the button: parent merely shows it, so the returned pointer must be kept for as
// long as the button is wanted.
std::unique_ptr<Button> CreateDebugButton(juce::Component& parent, ISmartComponentListener* listener,
                                          const std::string& id, const std::string& label, bool toggle)
{
    auto button = std::make_unique<Button>(id, toggle);
    button->noAlphaHitTest = true;
    button->SetText(label);
    const uint32_t text = AColour::GetInstance().GetColour("popupmenu-text").getARGB();
    button->textColourOff = button->textColourOn = text;
    button->textColoursSet = true;
    button->backgroundColourOff = AColour::GetInstance().GetColour("popupmenu-bg").getARGB();
    button->backgroundColoursSet = true;
    button->SetBackgroundColourActive(kDebugButtonOnColour);
    button->ApplyStateColours();
    button->SetBackgroundColour(button->backgroundColourOff);
    SmartComponent::AddListener(button.get(), listener);
    parent.addAndMakeVisible(*button);
    return button;
}

DebugController::DebugController(IPresetManager* manager, bool openWidgetEditor)
    : ISmartComponentListener("Debug Tool Listener"), SmartComponent("Debug Tool"), presetManager(manager)
{
    rebuildButton = CreateDebugButton(*this, this, "Rebuild_Button", "Rebuild");
    repaintButton = CreateDebugButton(*this, this, "Debug Repaint", "Show Repaint Zones", true);
    widgetEditorButton = CreateDebugButton(*this, this, "Widget Editor", "Widget Editor");
    componentMover = std::make_unique<SmartComponentMover>("Component Mover");
    paramEditor = std::make_unique<SmartComponentParamEditor>("Component Param Editor");
    logLevelEditor = std::make_unique<LogLevelEditor>("Log Level Editor");
    addAndMakeVisible(*componentMover);
    addAndMakeVisible(*paramEditor);
    addAndMakeVisible(*logLevelEditor);
    if (openWidgetEditor)
        OpenWidgetEditor();
}

// The body runs while the mover and the parameter editor still exist, which DeselectComponent
// needs in order to detach them.
DebugController::~DebugController()
{
    stopTimer();
    // The selection must not keep the flags of a window that is gone.
    DeselectComponent();
}

void DebugController::OpenWidgetEditor()
{
    if (widgetEditorWindow != nullptr)
        return;
    widgetEditorWindow = std::make_unique<WidgetEditorWindow>(true, presetManager);
    // A window whose GUI did not build stays empty: it is not kept, so that
    // the next request tries again.
    if (widgetEditorWindow->GetEditor() == nullptr || widgetEditorWindow->getContentComponent() == nullptr) {
        widgetEditorWindow.reset();
        return;
    }
    widgetEditorWindow->closeCallback = [this] { CloseWidgetEditor(); };
    widgetEditorWindow->setUsingNativeTitleBar(true);
}

void DebugController::CloseWidgetEditor()
{
    widgetEditorWindow.reset();
}

// The tool's own buttons arrive through the same callback as the widgets. They are told apart by
// pointer first and work with or without Alt.
void DebugController::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& e)
{
    if (widget == rebuildButton.get()) {
        StartGuiRebuild(baseView);
        return;
    }
    if (widget == repaintButton.get()) {
        ShowRepaintZones(repaintButton->GetState());
        return;
    }
    if (widget == widgetEditorButton.get()) {
        OpenWidgetEditor();
        return;
    }
    if (widget == nullptr || !e.mods.isAltDown())
        return;
    if (widget == selectedComponent) {
        // The widget stays selected until the timer fires; another Alt+click on it before then
        // just restarts the delay.
        startTimer(kDebugDeselectMilliseconds);
        return;
    }
    // Both editors must let go of the old widget before SetComponent gets the new one, since
    // attaching does not remove their listener from the previous widget.
    DeselectComponent();
    SelectComponent(widget);
}

void DebugController::ShowRepaintZones(bool on)
{
    if (baseView == nullptr || baseView->viewComp == nullptr)
        return;
    ViewComp& root = *baseView->viewComp;
    const bool wasOn = root.repaintFlash;
    root.repaintFlash = on;
    // Only the change from on to off asks for a repaint of the root; switching on, or repeating a
    // state, just stores the flag.
    if (wasOn && !on)
        root.repaint();
}

void DebugController::SelectComponent(SmartComponent* widget)
{
    // Drops a deselection still pending for the previous widget. After an Alt+click on selected A
    // and then on B within 20 ms, the tick would otherwise deselect B.
    stopTimer();
    selectedComponent = widget;
    widget->clickModifierFlags[kDebugSelectionFlag] = true;
    widget->SetHighlighted(true);
    widget->repaint();
    setWantsKeyboardFocus(true);
    grabKeyboardFocus();
    paramEditor->SetComponent(widget);
    componentMover->SetComponent(widget);
    WidgetEditor* editor = widgetEditorWindow ? widgetEditorWindow->GetEditor() : nullptr;
    WidgetEditorAdvancedPanel* panel = editor ? editor->GetAdvancedPanel() : nullptr;
    if (panel == nullptr)
        return;
    // The order matters: the panel is emptied, then loaded by the widget's name, and the preview
    // reads the texts and variables that the load left in the panel.
    panel->Clear();
    panel->LoadComponent(widget->GetComponentName());
    panel->RefreshEditors();
    panel->GetPreviewer().Preview(panel->componentText, panel->styleTexts, panel->GetLoadedComponent().variables);
    panel->GetPanelComponent()->repaint();
}

void DebugController::DeselectComponent()
{
    if (selectedComponent == nullptr)
        return;
    SmartComponent* widget = selectedComponent;
    // Cleared before the widget and the editors are called, so that a nested call finds no
    // selection and returns at once.
    selectedComponent = nullptr;
    widget->clickModifierFlags[kDebugSelectionFlag] = false;
    widget->SetHighlighted(false);
    widget->repaint();
    paramEditor->SetComponent(nullptr);
    componentMover->SetComponent(nullptr);
}

void DebugController::timerCallback()
{
    DeselectComponent();
    // A juce::Timer keeps firing until it is stopped, and one tick is enough here.
    stopTimer();
}

void DebugController::onSmartComponentDeleted(SmartComponent* widget)
{
    // The editors hear of it themselves; the widget is not touched any more.
    if (widget == selectedComponent) {
        selectedComponent = nullptr;
        stopTimer();
    }
}

void DebugController::UpdateChildrenBounds()
{
    const int w = getWidth();
    componentMover->setBounds(0, 0, w, 250);
    paramEditor->setBounds(0, 250, w, 180);
    logLevelEditor->setBounds(0, 430, w, 180);
    const auto place = [](Button& button, int x) {
        button.setBounds(x, 630, 140, 35);
        button.GetTextDrawable().SetFontSize(kDebugButtonFontSize);
    };
    // 70 is half the button width, so the buttons are centred at one fifth, one half and four
    // fifths of the width. At a width of 500 they start at 30, 180 and 330.
    place(*rebuildButton, w / 5 - 70);
    place(*repaintButton, w / 2 - 70);
    place(*widgetEditorButton, 4 * w / 5 - 70);
    // juce calls resized only when the size changes, so both editors are laid out explicitly, even
    // if their bounds stay the same.
    componentMover->UpdateChildrenBounds();
    paramEditor->UpdateChildrenBounds();
    componentMover->repaint();
    paramEditor->repaint();
}

DebugWindow::DebugWindow(IPresetManager* manager, bool openWidgetEditor)
    : juce::DocumentWindow("Debug Tool Window", juce::Colour(0xFF1B1B20u), juce::DocumentWindow::allButtons, true),
      presetManager(manager), controller(std::make_unique<DebugController>(manager, openWidgetEditor))
{
    setOpaque(false);
    // The window just refers to the controller, which the unique_ptr keeps owning; false stops the
    // window from following the content's size.
    setContentNonOwned(controller.get(), false);
}

DebugWindow::~DebugWindow()
{
    // Takes the controller out of the window while both exist: the member is destroyed before the
    // base class destructor runs.
    clearContentComponent();
}

void DebugWindow::closeButtonPressed()
{
    // The callback deletes this window: it runs from a copy.
    if (const std::function<void()> callback = closeCallback)
        callback();
}

} // namespace Vellmar::DuveZezorizIdo::Debug
