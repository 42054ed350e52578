#pragma once

#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"

#include "basictools/xml/xml_tools.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
class Button;
class CodeBox;
class IPresetManager;
class SmartComponent;
} // namespace Vellmar::DuveZezorizIdo

namespace Vellmar::DuveZezorizIdo::Debug {

class WidgetEditor;
class WidgetPreviewer;

// Where a component or a style was found: the GUI file (relative to the
// resources folder) and the template variables in force there.
struct WidgetSource
{
    bool found = false;
    std::string fileName;
    std::map<std::string, std::string> variables;
};

// One panel of the widget editor window: the panel's area in the window's
// GUI and the look-up of its widgets by name. Message thread.
class WidgetEditorPanel : public ISmartComponentListener
{
public:
    WidgetEditorPanel(IPresetManager* presetManager, SmartComponent* panelComponent, WidgetEditor* editor);
    ~WidgetEditorPanel() override;

    // Looks the panel's widgets up; throws CException for a missing one.
    virtual void Init();
    // Hides the side panel, then shows or hides the panel's area.
    virtual void SetVisible(bool visible);

    // The widget registered under the name in the window's builder; throws
    // CException "Component \"<name>\" not found." when there is none.
    SmartComponent* FindComponent(const std::string& name) const;
    SmartComponent* GetPanelComponent() const { return panelComponent; }

protected:
    std::string moduleName;
    IPresetManager* presetManager;
    SmartComponent* panelComponent;
    WidgetEditor* editor;
    SmartComponent* sidePanel = nullptr;
};

// The panel in which one component's XML and the texts of the predefined
// styles it uses are edited, previewed (Return in either code box) and saved
// back into the GUI files they came from. Message thread.
class WidgetEditorAdvancedPanel : public WidgetEditorPanel, public juce::TextEditor::Listener
{
public:
    WidgetEditorAdvancedPanel(IPresetManager* presetManager, SmartComponent* panelComponent, WidgetEditor* editor);
    ~WidgetEditorAdvancedPanel() override;

    void Init() override;
    // Empties the code boxes, the labels, the texts and the preview and hides
    // the buttons; the loaded component's source stays.
    void Clear();
    // The named component of the plug-in's main GUI file (or of a file it
    // includes), with the styles of its tree.
    void LoadComponent(const std::string& name);
    // Shows the texts and the buttons they call for; hides nothing.
    void RefreshEditors();
    // Writes the edited style (or component) element back into its GUI file
    // by temporary file and rename; false when nothing was written.
    // beforeRename as ReplaceNodeInGuiFile's.
    bool SaveText(bool style, const std::function<bool()>& beforeRename = {});

    void onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent& e) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;

    // The component and style texts (the catalogue replaces them).
    std::string componentText;
    std::vector<std::string> styleTexts;

    const WidgetSource& GetLoadedComponent() const { return loadedComponent; }
    const std::vector<WidgetSource>& GetStyleSources() const { return styleSources; }
    size_t GetStyleIndex() const { return styleIndex; }
    WidgetPreviewer& GetPreviewer() { return *previewer; }
    CodeBox& GetComponentEditor() { return *componentEditor; }
    CodeBox& GetStyleEditor() { return *styleEditor; }

private:
    void LoadStyleChain(const xml_tools::Node* element);
    void LoadStylesOfTree(const xml_tools::Node* element);
    void ShowStyle();

    SmartComponent* previewArea = nullptr;
    CodeBox* componentEditor = nullptr;
    CodeBox* styleEditor = nullptr;
    SmartComponent* componentFileLabel = nullptr;
    SmartComponent* styleFileLabel = nullptr;
    SmartComponent* styleCountLabel = nullptr;
    Button* previousButton = nullptr;
    Button* nextButton = nullptr;
    Button* saveComponentButton = nullptr;
    Button* saveStyleButton = nullptr;
    Button* eraseAllButton = nullptr;
    WidgetSource loadedComponent;
    std::vector<WidgetSource> styleSources;
    size_t styleIndex = 0;
    std::unique_ptr<WidgetPreviewer> previewer;
};

} // namespace Vellmar::DuveZezorizIdo::Debug
