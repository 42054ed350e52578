/*
 * Builds the widget editor's desktop window from a GUI file and swaps the two panels inside it.
 * The window's constructor sets the file path and runs CreateEditor, which makes the root editor
 * first and then a builder over it. During the build the root's InitAfterAllGUILoaded looks its
 * widgets up through the window's builder, so that member must be set before the build starts. A
 * successful build is attached and shown, while a failed one is logged and leaves the window
 * without content. Content, editor and builder are released in that order, since the editor's
 * panels use the builder.
 */
#include "duvezezorizido/src/debug/WidgetEditorWindow.h"

#include "duvezezorizido/src/DeclarativeUI/DrawableParent.h"
#include "duvezezorizido/src/basics/BasicUIBuilder.h"
#include "duvezezorizido/src/debug/WidgetEditorCatalogPanel.h"
#include "duvezezorizido/src/debug/WidgetEditorPanel.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/resources/Resources.h"

namespace Vellmar::DuveZezorizIdo::Debug {

namespace {
// Alpha first: 0xFF makes it opaque, followed by red 0x1B, green 0x1B and blue 0x20.
constexpr uint32_t kWidgetEditorBackground = 0xFF1B1B20u;
// The editor's size while its GUI is built (the GUI file lays it out in it).
constexpr int kWidgetEditorWidth = 900;
constexpr int kWidgetEditorHeight = 640;
} // namespace

// ---- WidgetEditor

WidgetEditor::WidgetEditor(IPresetManager* manager, WidgetEditorWindow* owner)
    : SmartComponent("Widget Editor Panel"), ISmartComponentListener("Widget Editor Panel Listener"), window(owner),
      presetManager(manager)
{
}

WidgetEditor::~WidgetEditor()
{
    // The panels go while this component's base parts still exist. The destructor is defined here
    // because the header only forward-declares the panel types, which unique_ptr must know in full
    // to delete them.
    catalogPanel.reset();
    advancedPanel.reset();
}

void WidgetEditor::InitAfterAllGUILoaded()
{
    UIBuilder* builder = window ? window->GetBuilder() : nullptr;
    const auto find = [builder](const std::string& name) {
        return builder ? builder->FindNamedComponent(name) : nullptr;
    };
    SmartComponent* templatesButton = find("open-templates-panel-button");
    SmartComponent* advancedButton = find("open-advanced-editor-panel-button");
    SmartComponent* advancedArea = find("advanced-editor-panel");
    SmartComponent* catalogArea = find("catalog-panel");
    // All four are checked before a panel is created or a listener added, so a throw leaves both
    // panels null. The first missing name in this order is the one reported.
    const std::pair<SmartComponent*, const char*> required[] = {
        {templatesButton, "open-templates-panel-button"},
        {advancedButton, "open-advanced-editor-panel-button"},
        {advancedArea, "advanced-editor-panel"},
        {catalogArea, "catalog-panel"},
    };
    for (const auto& [widget, name] : required)
        if (widget == nullptr)
            THROW_CEXCEPTION("Component \"" + std::string(name) + "\" not found.");
    openTemplatesButton = templatesButton;
    openAdvancedButton = advancedButton;

    advancedPanel = std::make_unique<WidgetEditorAdvancedPanel>(presetManager, advancedArea, this);
    advancedPanel->Init();
    catalogPanel = std::make_unique<WidgetEditorCatalogPanel>(presetManager, catalogArea, this);
    catalogPanel->Init();
    SmartComponent::AddListener(openTemplatesButton, this);
    SmartComponent::AddListener(openAdvancedButton, this);
    catalogPanel->SetVisible(true);
    advancedPanel->SetVisible(false);
}

void WidgetEditor::onSmartComponentClicked(SmartComponent* widget, const juce::MouseEvent&)
{
    // Both panels are null until the initialisation has run through.
    if (advancedPanel == nullptr || catalogPanel == nullptr)
        return;
    if (widget == openTemplatesButton) {
        catalogPanel->SetVisible(true);
        advancedPanel->SetVisible(false);
    } else if (widget == openAdvancedButton) {
        advancedPanel->SetVisible(true);
        catalogPanel->SetVisible(false);
    }
}

// ---- WidgetEditorWindow

WidgetEditorWindow::WidgetEditorWindow(bool notAlwaysOnTop, IPresetManager* manager)
    : juce::DocumentWindow("Widget Editor", juce::Colour(kWidgetEditorBackground), juce::DocumentWindow::allButtons,
                           true),
      presetManager(manager)
{
    // The flag is inverted: false as the argument keeps the window on top.
    setAlwaysOnTop(!notAlwaysOnTop);
    mGuiFilePath = Resources::GetInstance().GetResourcesFolder() + "gui_xml/gui-widget-editor-generated.xml";
    CreateEditor();
}

WidgetEditorWindow::~WidgetEditorWindow()
{
    // The editor goes first: its panels and previewers use the builder.
    clearContentComponent();
    editor.reset();
    builder.reset();
}

void WidgetEditorWindow::CreateEditor()
{
    // The window does not own its content, so it must let go of the old editor before the next
    // line deletes it.
    clearContentComponent();
    editor = std::make_unique<WidgetEditor>(presetManager, this);
    editor->setSize(kWidgetEditorWidth, kWidgetEditorHeight);
    builder.reset();
    builder = std::make_unique<BasicUIBuilder>(editor.get());
    // The root is told, with the built widgets, that the whole GUI is loaded.
    builder->shared.components[editor->GetComponentName()] = editor.get();
    // An exception from the root's initialisation counts as a failed build too. The editor and
    // builder objects remain then, so lastError can still be read.
    if (builder->BuildUIFromXML(mGuiFilePath, nullptr)) {
        AttachGUI();
        centreWithSize(getWidth(), getHeight());
        return;
    }
    CLog::Log("gui", 4, "Condition failed  => isGuiXmlOK\nin file : ", __FILE_NAME__, ":", __LINE__,
              "\nBuild ui failed for file ", mGuiFilePath);
    CLog::Log("gui", 4, builder->lastError);
}

void WidgetEditorWindow::AttachGUI()
{
    if (editor == nullptr) {
        CLog::Log("gui", 4, "can not attach because of nullptr");
        return;
    }
    setVisible(true);
    // Non-owned, because the unique_ptr member deletes the editor; true resizes the window to fit
    // the editor's size.
    setContentNonOwned(editor.get(), true);
    // This follows the attachment, because the editor takes drawing attributes it does not set
    // from its new ancestors.
    UpdateDrawableParent(*editor);
    editor->setBounds(0, 0, getWidth(), getHeight());
}

void WidgetEditorWindow::closeButtonPressed()
{
    // The callback deletes this window: it runs from a copy.
    if (const std::function<void()> callback = closeCallback)
        callback();
}

} // namespace Vellmar::DuveZezorizIdo::Debug
