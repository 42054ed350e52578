/*
 * Drives the editor panel that shows a component's XML with the styles it uses, previews edits and
 * saves them. Loading copies element texts out of the main GUI file and its includes into
 * componentText and styleTexts, and RefreshEditors then puts them into the code boxes. Return
 * stores the edited texts and previews them, while the save buttons write the code box content
 * back to the file recorded at loading. styleTexts and styleSources share the index styleIndex,
 * but styleTexts can be replaced from outside, so the sources are checked against their own size.
 * Init has to succeed before the advanced panel's other methods are used, as they use the widget
 * pointers unchecked.
 */
#include "duvezezorizido/src/debug/WidgetEditorPanel.h"

#include "duvezezorizido/src/DeclarativeUI/ComponentDefinitionSearch.h"
#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"
#include "duvezezorizido/src/basics/BasicUIBuilder.h"
#include "duvezezorizido/src/Preset/IPresetManager.h"
#include "duvezezorizido/src/debug/WidgetEditorGuiFile.h"
#include "duvezezorizido/src/debug/WidgetEditorWindow.h"
#include "duvezezorizido/src/debug/WidgetPreviewer.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"
#include "duvezezorizido/src/widgets/text/TextBox.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo::Debug {

namespace {
constexpr uint32_t kPreviewTextColour = 0xFFD3D3D3u;
constexpr const char* kPanelNoWidgetText = "No widget to show";

[[noreturn]] void ThrowPanelComponentNotFound(const std::string& name)
{
    THROW_CEXCEPTION("Component \"" + name + "\" not found.");
}

// Passes the pointer through with its own type, so a failed dynamic_cast is reported under the
// widget's name just like a failed look-up.
template <typename Widget>
Widget* Required(Widget* widget, const std::string& name)
{
    if (widget == nullptr)
        ThrowPanelComponentNotFound(name);
    return widget;
}

// A look-up of the main GUI file and the files it includes; what it read is
// freed with the holder.
struct GuiFileLookup
{
    // Owns the memory location.node points into, so a node may be used only while its
    // GuiFileLookup lives; the callers turn it into text before that ends.
    std::unique_ptr<xml_tools::XmlDocument> document;
    DeclarativeUI::ComponentDefinitionLocation location;
};

GuiFileLookup FindInMainGuiFile(IPresetManager* presetManager, const std::string& moduleName,
                                const std::string& title, const std::string& section)
{
    GuiFileLookup lookup;
    const UIBuilder* mainBuilder = presetManager ? presetManager->GetMainUIBuilder() : nullptr;
    // A named local, so that the reference below stays valid during the search when there is no
    // preset manager or no main builder.
    const DeclarativeUI::BasicShared noContext;
    const DeclarativeUI::BasicShared& context = mainBuilder ? mainBuilder->shared : noContext;
    try {
        lookup.location =
            DeclarativeUI::FindComponentDefinition(Resources::GetInstance().GetResourcesFolder(), moduleName + "_gui.xml",
                                                   title, section, lookup.document, context, false, true);
    } catch (const std::exception& error) {
        // A GUI file that does not parse holds nothing to edit.
        CLog::Log("gui", 4, "Widget editor: ", title, " not read: ", error.what());
        // Callers see a read failure exactly as a title that was not found: node is null.
        lookup.location = {};
    }
    return lookup;
}

// Copies what must outlive the look-up. When nothing was found fileName stays empty, which
// SaveText takes as having no file to write to.
WidgetSource SourceOf(const DeclarativeUI::ComponentDefinitionLocation& location)
{
    return {location.node != nullptr, location.node ? location.fileName : std::string(), location.loopConstants};
}
} // namespace

// ---- WidgetEditorPanel

WidgetEditorPanel::WidgetEditorPanel(IPresetManager* manager, SmartComponent* panel, WidgetEditor* owner)
    : ISmartComponentListener("Widget Editor Catalog Listener"),
      moduleName(Resources::GetInstance().GetProductName()), presetManager(manager), panelComponent(panel),
      editor(owner)
{
}

WidgetEditorPanel::~WidgetEditorPanel() = default;

// A missing editor, window or builder ends in the same exception as an unknown name, so the result
// is never null.
SmartComponent* WidgetEditorPanel::FindComponent(const std::string& name) const
{
    UIBuilder* builder = editor && editor->GetWindow() ? editor->GetWindow()->GetBuilder() : nullptr;
    SmartComponent* found = builder ? builder->FindNamedComponent(name) : nullptr;
    return Required(found, name);
}

void WidgetEditorPanel::Init()
{
    sidePanel = FindComponent("side-panel");
}

void WidgetEditorPanel::SetVisible(bool visible)
{
    // sidePanel is null until Init has run; before that only the panel's own area changes.
    if (sidePanel != nullptr)
        sidePanel->setVisible(false);
    panelComponent->setVisible(visible);
}

// ---- WidgetEditorAdvancedPanel

WidgetEditorAdvancedPanel::WidgetEditorAdvancedPanel(IPresetManager* manager, SmartComponent* panel,
                                                     WidgetEditor* owner)
    : WidgetEditorPanel(manager, panel, owner)
{
}

// The text editors keep plain pointers to their listeners, so this object has to leave their lists
// before it goes. The code boxes must still exist at this point. They are null if Init did not get
// as far as looking them up, and removing a listener that was never added does nothing.
WidgetEditorAdvancedPanel::~WidgetEditorAdvancedPanel()
{
    previewer.reset();
    if (componentEditor != nullptr)
        componentEditor->GetEditor().removeListener(this);
    if (styleEditor != nullptr)
        styleEditor->GetEditor().removeListener(this);
}

// Listeners are added only after every widget has passed its check, so an Init that throws for a
// missing widget leaves none registered here. Clear comes last because it uses nearly all the
// pointers set above.
void WidgetEditorAdvancedPanel::Init()
{
    WidgetEditorPanel::Init();
    previewArea = FindComponent("widget-previewer");
    previewer = std::make_unique<WidgetPreviewer>(presetManager, previewArea);

    // Looked up first, then checked in the panel's order; a widget of
    // another kind counts as missing.
    const auto find = [this](const std::string& name) -> SmartComponent* {
        UIBuilder* builder = editor && editor->GetWindow() ? editor->GetWindow()->GetBuilder() : nullptr;
        return builder ? builder->FindNamedComponent(name) : nullptr;
    };
    componentEditor = dynamic_cast<CodeBox*>(find("component-editor"));
    componentFileLabel = find("component-editor-filename");
    saveComponentButton = dynamic_cast<Button*>(find("component-editor-save"));
    styleEditor = dynamic_cast<CodeBox*>(find("style-editor"));
    styleCountLabel = find("style-editor-button-notifications");
    styleFileLabel = find("style-editor-filename");
    previousButton = dynamic_cast<Button*>(find("style-editor-previous"));
    nextButton = dynamic_cast<Button*>(find("style-editor-next"));
    saveStyleButton = dynamic_cast<Button*>(find("style-editor-save"));
    eraseAllButton = dynamic_cast<Button*>(find("erase-all-button"));
    Required(componentEditor, "component-editor");
    Required(componentFileLabel, "component-editor-filename");
    Required(saveComponentButton, "component-editor-save");
    Required(styleEditor, "style-editor");
    Required(styleCountLabel, "style-editor-button-notifications");
    Required(styleFileLabel, "style-editor-filename");
    Required(previousButton, "style-editor-previous");
    Required(nextButton, "style-editor-next");
    Required(saveStyleButton, "style-editor-save");
    Required(eraseAllButton, "erase-all-button");

    previewArea->SetTextColour(kPreviewTextColour);
    componentEditor->GetEditor().addListener(this);
    SmartComponent::AddListener(saveComponentButton, this);
    styleEditor->GetEditor().addListener(this);
    for (Button* button : {previousButton, nextButton, saveStyleButton, eraseAllButton})
        SmartComponent::AddListener(button, this);
    Clear();
}

void WidgetEditorAdvancedPanel::Clear()
{
    componentEditor->SetCode({});
    styleEditor->SetCode({});
    componentFileLabel->SetText({});
    styleFileLabel->SetText({});
    styleCountLabel->setVisible(false);
    for (Button* button : {previousButton, nextButton, saveComponentButton, saveStyleButton, eraseAllButton})
        button->setVisible(false);
    // The texts, their sources and the index are reset together; a leftover index or source would
    // pair a newly loaded style with the wrong file.
    styleTexts.clear();
    componentText.clear();
    styleSources.clear();
    styleIndex = 0;
    previewArea->DeleteAllSmartChildren();
    previewArea->SetText(kPanelNoWidgetText);
}

// Styles are appended to those already held, so Clear has to come first when another component is
// loaded. If the name is not found, the source is reset but the texts stay as they are.
void WidgetEditorAdvancedPanel::LoadComponent(const std::string& name)
{
    GuiFileLookup lookup = FindInMainGuiFile(presetManager, moduleName, name, "components");
    loadedComponent = SourceOf(lookup.location);
    if (lookup.location.node == nullptr)
        return;
    componentText = xml_tools::NodeToString(lookup.location.node);
    LoadStylesOfTree(lookup.location.node);
}

// Appends the element's style and then the styles it inherits from, nearest first. The part of a
// title after the first colon names the parent: if the look-up of "a" gives an element titled
// "a:b", its text is stored and "b" is looked up next. A name that is not found adds nothing, but
// its own part after a colon is still followed.
void WidgetEditorAdvancedPanel::LoadStyleChain(const xml_tools::Node* element)
{
    std::string name = xml_tools::GetStyleTitle(element);
    // Covers this one chain only, so a style used by two elements gets an entry for each.
    std::vector<std::string> seen;
    while (!name.empty()) {
        // A style that inherits from itself or from one of its children is read once.
        if (std::find(seen.begin(), seen.end(), name) != seen.end())
            break;
        seen.push_back(name);
        GuiFileLookup lookup = FindInMainGuiFile(presetManager, moduleName, name, "predefined-styles");
        if (lookup.location.node != nullptr) {
            // Text and source are added as a pair, which keeps both lists on the same index for
            // SaveText.
            styleTexts.push_back(xml_tools::NodeToString(lookup.location.node));
            styleSources.push_back(SourceOf(lookup.location));
            name = xml_tools::ValueOf(xml_tools::FindAttribute(lookup.location.node, "title"));
        }
        const size_t colon = name.find(':');
        if (colon == std::string::npos)
            break;
        name = name.substr(colon + 1);
    }
}

void WidgetEditorAdvancedPanel::LoadStylesOfTree(const xml_tools::Node* element)
{
    LoadStyleChain(element);
    const xml_tools::Node* child = element->first_node();
    while (child != nullptr && child->type() != rapidxml::node_element)
        child = child->next_sibling();
    if (child == nullptr)
        return;
    LoadStylesOfTree(child);
    const xml_tools::Node* sibling = child->next_sibling();
    while (sibling != nullptr && sibling->type() != rapidxml::node_element)
        sibling = sibling->next_sibling();
    if (sibling != nullptr)
        LoadStylesOfTree(sibling);
}

void WidgetEditorAdvancedPanel::RefreshEditors()
{
    componentEditor->SetCode(componentText);
    if (loadedComponent.found) {
        componentFileLabel->SetText(loadedComponent.fileName);
        saveComponentButton->setVisible(true);
    }
    if (!styleTexts.empty()) {
        // Shows the first style without touching styleIndex, so the index has to be 0 here, as
        // Clear leaves it.
        styleEditor->SetCode(styleTexts.front());
        styleCountLabel->SetText(std::to_string(styleTexts.size()));
        styleCountLabel->setVisible(true);
        if (styleTexts.size() >= 2) {
            previousButton->setVisible(true);
            nextButton->setVisible(true);
        }
        if (!styleSources.empty()) {
            styleFileLabel->SetText(styleSources.front().fileName);
            saveStyleButton->setVisible(true);
        }
    }
    eraseAllButton->setVisible(true);
}

// Needs styleIndex to be below styleTexts.size(); the click handler checks this before each step.
// What is shown is the stored text, so typing that was not confirmed with Return is not kept when
// stepping to another style.
void WidgetEditorAdvancedPanel::ShowStyle()
{
    styleEditor->SetCode(styleTexts[styleIndex]);
    if (styleIndex < styleSources.size())
        styleFileLabel->SetText(styleSources[styleIndex].fileName);
}

void WidgetEditorAdvancedPanel::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent&)
{
    if (widget == eraseAllButton) {
        Clear();
        panelComponent->repaint();
    } else if (widget == previousButton) {
        if (styleIndex == 0)
            return;
        --styleIndex;
        ShowStyle();
    } else if (widget == nextButton) {
        // Adding on the left avoids size() - 1, which would wrap around for an empty list. With
        // three styles, index 2 gives 3 >= 3 and stays; there is no wrap to the first style.
        if (styleIndex + 1 >= styleTexts.size())
            return;
        ++styleIndex;
        ShowStyle();
    } else if (widget == saveComponentButton) {
        SaveText(false);
    } else if (widget == saveStyleButton) {
        SaveText(true);
    }
}

// Return in one box takes over the text of both, so the preview never mixes a fresh text with an
// outdated one. Without styles the index check skips the style part.
void WidgetEditorAdvancedPanel::textEditorReturnKeyPressed(juce::TextEditor&)
{
    if (styleIndex < styleTexts.size()) {
        styleTexts[styleIndex] = styleEditor->GetEditorText();
        styleEditor->SetCode(styleTexts[styleIndex]);
    }
    componentText = componentEditor->GetEditorText();
    componentEditor->SetCode(componentText);
    previewer->Preview(componentText, styleTexts, loadedComponent.variables);
}

// Saves what the code box holds now, whether or not Return was pressed. The element to replace is
// found by the title in the edited text, so if the title was changed to one the file does not
// have, nothing is written and the result is false.
bool WidgetEditorAdvancedPanel::SaveText(bool style, const std::function<bool()>& beforeRename)
{
    std::string target;
    if (style) {
        if (styleIndex >= styleSources.size()) {
            CLog::Log("gui", 3, "Widget editor: the style has no GUI file to be saved in");
            return false;
        }
        target = styleSources[styleIndex].fileName;
    } else {
        target = loadedComponent.fileName;
    }
    // With an empty name the path below would be the resources folder itself.
    if (target.empty()) {
        CLog::Log("gui", 3, "Widget editor: the component has no GUI file to be saved in");
        return false;
    }
    const std::string text = style ? styleEditor->GetEditorText() : componentEditor->GetEditorText();
    std::unique_ptr<xml_tools::XmlDocument> document;
    try {
        document = xml_tools::CreateDocumentFromString(text, true);
    } catch (const std::exception& error) {
        CLog::Log("gui", 3, "Widget editor: the edited text is not saved: ", error.what());
        return false;
    }
    // Passes over nodes ahead of the element, such as a comment. The element belongs to document,
    // which therefore has to live until the replacement is done.
    xml_tools::Node* element = document->root;
    while (element != nullptr && element->type() != rapidxml::node_element)
        element = element->next_sibling();
    const std::string path = Resources::GetInstance().GetResourcesFolder() + target;
    if (element == nullptr || !ReplaceNodeInGuiFile(path, *element, beforeRename)) {
        CLog::Log("gui", 3, "Widget editor: no element of ", path, " was replaced");
        return false;
    }
    return true;
}

} // namespace Vellmar::DuveZezorizIdo::Debug
