#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {
class BasicUIBuilder;
class IPresetManager;
} // namespace Vellmar::DuveZezorizIdo

namespace Vellmar::DuveZezorizIdo::Debug {

class WidgetEditorAdvancedPanel;
class WidgetEditorCatalogPanel;
class WidgetEditorWindow;

// The root of the widget editor window: builds its two panels once the
// window's GUI is built and swaps them on its two tab buttons. Message thread.
class WidgetEditor : public SmartComponent, public ISmartComponentListener
{
public:
    WidgetEditor(IPresetManager* presetManager, WidgetEditorWindow* window);
    ~WidgetEditor() override;

    // Creates the panels over the window's widgets; throws CException
    // "Component \"<name>\" not found." for a missing one (the build fails).
    void InitAfterAllGUILoaded() override;
    void onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& e) override;

    WidgetEditorWindow* GetWindow() const { return window; }
    WidgetEditorAdvancedPanel* GetAdvancedPanel() const { return advancedPanel.get(); }
    WidgetEditorCatalogPanel* GetCatalogPanel() const { return catalogPanel.get(); }

private:
    SmartComponent* openTemplatesButton = nullptr;
    SmartComponent* openAdvancedButton = nullptr;
    std::unique_ptr<WidgetEditorAdvancedPanel> advancedPanel;
    std::unique_ptr<WidgetEditorCatalogPanel> catalogPanel;
    WidgetEditorWindow* window;
    IPresetManager* presetManager;
};

// The "Widget Editor" desktop window: its content is declared in the
// resources' "gui_xml/gui-widget-editor-generated.xml" and built by a tool
// window builder. A window whose GUI does not build stays hidden and empty.
// Its close button calls the owner's callback. Message thread.
class WidgetEditorWindow : public juce::DocumentWindow
{
public:
    // notAlwaysOnTop false keeps the window above the others.
    WidgetEditorWindow(bool notAlwaysOnTop, IPresetManager* presetManager);
    ~WidgetEditorWindow() override;

    // Builds the editor from the GUI file; logs a failed build.
    void CreateEditor();
    // Shows the window with the editor as its content, at the window's size.
    void AttachGUI();
    // The callback when one is set; otherwise nothing.
    void closeButtonPressed() override;

    WidgetEditor* GetEditor() const { return editor.get(); }
    BasicUIBuilder* GetBuilder() const { return builder.get(); }
    const std::string& GetGuiFilePath() const { return mGuiFilePath; }

    std::function<void()> closeCallback;

private:
    std::string mGuiFilePath;
    IPresetManager* presetManager;
    std::unique_ptr<WidgetEditor> editor;
    std::unique_ptr<BasicUIBuilder> builder;
};

} // namespace Vellmar::DuveZezorizIdo::Debug
