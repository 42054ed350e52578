#include "duvezezorizido/src/DeclarativeUI/UIBuilder.h"

#include "duvezezorizido/src/Performance/ScopedTimer.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/timing/CTiming.h"
#include "basictools/xml/XMLUtils.h"

#include <iterator>
#include <set>
#include <string>
#include <string_view>

namespace Vellmar::DuveZezorizIdo {
namespace {

bool HasChildElement(const xml_tools::Node* node)
{
    for (const xml_tools::Node* child = node->first_node(); child; child = child->next_sibling())
        if (child->type() == rapidxml::node_element)
            return true;
    return false;
}

// Files whose content the instrument views of other slots replace by an empty
// placeholder, before their components are built.
bool IsPlaceholderForOtherSlots(std::string_view fileName)
{
    return fileName == "gui_xml/gui-tuto-instrument-view-generated.xml"
           || fileName == "gui_xml/gui-macro-generated.xml";
}

// Files whose actions the instrument views of other slots leave out, with a
// placeholder in their place.
bool HasActionsOnlyInSlotZero(std::string_view fileName)
{
    static const char* const kFiles[] = {
        "gui_xml/gui-preset-info-generated.xml",           "gui_xml/gui-side-panel-generated.xml",
        "gui_xml/gui-about-generated.xml",                 "gui_xml/Ombrel7-tutorial-generated.xml",
        "gui_xml/gui-tuto-generated.xml",                  "gui_xml/gui-preset-browser-generated.xml",
        "gui_xml/gui-preset-browser-common-generated.xml", "gui_xml/gui-preset-browser-with-info-generated.xml",
        "gui_xml/gui-toolbar-generated.xml",               "gui_xml/gui-bottom-toolbar-generated.xml",
        "gui_xml/gui-preset-browser-common-overriden.xml", "gui_xml/gui-preset-browser-with-info-overriden.xml",
        "gui_xml/gui-preset-info-overriden.xml"};
    for (const char* file : kFiles)
        if (fileName == file)
            return true;
    return false;
}

// An empty widget that stands for content the slot does not build; owned by
// the parent, not registered.
void AddPlaceholder(SmartComponent& parent, const std::string& title)
{
    auto placeholder = std::make_unique<SmartComponent>(title);
    parent.addAndMakeVisible(placeholder.get());
    parent.AddSmartChild(std::move(placeholder));
}

} // namespace

bool UIBuilder::BuildSharedComponentsNode(const xml_tools::Node* element)
{
    const Performance::ScopedTimer timer("UIBuilder::BuildSharedComponentsNode", 1, "timing", performanceManager);
    // The tooltip display and managers of a previous document are gone.
    shared.tooltipDisplay = nullptr;
    shared.paramTooltipManager = nullptr;
    shared.tooltipManager = nullptr;
    paramTooltipManager.reset();
    textTooltipManager.reset();
    textTooltip.reset();
    if (pendingMessageManager) {
        const auto registered = shared.components.find(pendingMessageManager->GetComponentName());
        if (registered != shared.components.end() && registered->second == pendingMessageManager.get())
            shared.components.erase(registered);
        pendingMessageManager.reset();
    }
    messageManagerParent.clear();
    if (element)
        DeclarativeUI::ForEachChildNodeWithCallback(
            element, shared, [this](const xml_tools::Node* child) { BuildSharedComponent(child); }, 0);
    return true;
}

void UIBuilder::BuildSharedComponent(const xml_tools::Node* element)
{
    const std::string tag(xml_tools::NameOf(element));
    if (shared.recordUsedComponents)
        shared.usedComponents.insert(tag);
    if (tag == "predef-xml-file") {
        LoadPredefXmlFile(element);
    } else if (tag == "predefined-style") {
        AddPredefinedStyle(element);
    } else if (tag == "template-xml-file") {
        LoadTemplateXmlFile(element);
    } else if (tag == "dialog_midi_assign") {
        // Accepted; the MIDI assignment dialog is made by the editor.
    } else if (tag == "messagemanager") {
        BuildMessageManager(element);
    } else if (tag == "text_tooltip") {
        BuildTextTooltip();
    } else if (tag == "color_selector") {
        BuildColorSelector();
    } else if (tag == "multi_sample_memory" || tag == "swappable_sample_memory") {
        // Known shared objects whose widget classes this library does not
        // have yet: a GUI that needs one cannot be built without it.
        THROW_CEXCEPTION("sharedcomponent - " + tag + " cannot be built: its class is not available");
    } else if (!AcceptUnknownSharedComponent(element)) {
        THROW_CEXCEPTION("sharedcomponent - Node not existing " + tag);
    }
}

void UIBuilder::PlaceMessageManager()
{
    if (!pendingMessageManager)
        return;
    SmartComponent* parent = mRootComponent;
    if (!messageManagerParent.empty()) {
        const auto found = shared.components.find(messageManagerParent);
        parent = found != shared.components.end() ? found->second : nullptr;
        if (parent == nullptr)
            THROW_CEXCEPTION("Couldn't find component " + messageManagerParent + " (parent of messagemanager)");
    }
    if (parent == nullptr)
        return;
    SmartComponent* manager = pendingMessageManager.get();
    manager->setVisible(true);
    parent->addChildComponent(manager);
    parent->AddSmartChild(std::move(pendingMessageManager));
    manager->UpdateAfterChildrenLoading();
}

void UIBuilder::BuildXMLFileComponentNode(const xml_tools::Node* element, SmartComponent& parent, int32_t depth)
{
    const std::string title = XMLUtils::GetRequiredAttribute(shared, "title", element, nullptr, "");
    if (HasChildElement(element))
        throw CException("XML File component " + title + " Should not have children",
                         "Vellmar::DuveZezorizIdo::UIBuilder::BuildXMLFileComponentNode", 0);
    const CTiming timer("XML File component " + title, 1, "timing", true);
    const std::string fileName = XMLUtils::GetRequiredAttribute(shared, "filename", element, nullptr, "");
    if (shared.slotIndex != 0 && IsPlaceholderForOtherSlots(fileName)) {
        AddPlaceholder(parent, title);
        return;
    }
    CLog::Log("gui", 1, "Read xmlfilecomponent ", fileName);
    // Its styles and templates stay registered in the placeholder case and
    // point into the document, which is therefore kept.
    WithXmlFile(
        fileName, [&](const xml_tools::Node* root) { BuildXMLFileContent(root, title, fileName, parent, depth); },
        true);
}

void UIBuilder::BuildXMLFileContent(const xml_tools::Node* root, const std::string& title, const std::string& fileName,
                                    SmartComponent& parent, int32_t depth)
{
    if (const xml_tools::Node* constants = root->first_node("constants"))
        BuildConstantsAndMacrosNode(constants, false);

    // The styles this file defines are local to it. They are removed by the
    // names their definitions registered: an inheriting definition has handed
    // its title to the merged style, and its title names the base as well, so
    // the definitions themselves can no longer tell which name to remove.
    std::vector<std::string> localStyles;
    {
        std::vector<std::string>* const outer = mLocalStyleNames;
        mLocalStyleNames = &localStyles;
        try {
            BuildPredefinedStylesNode(root->first_node("predefined-styles"));
        } catch (...) {
            mLocalStyleNames = outer;
            throw;
        }
        mLocalStyleNames = outer;
    }

    std::set<std::string> earlierTemplates;
    for (const auto& entry : shared.componentTemplates)
        earlierTemplates.insert(entry.first);
    BuildTemplatesNode(root->first_node("templates"));

    if (const xml_tools::Node* components = root->first_node("components")) {
        if (components->first_attribute()) {
            auto created = std::make_unique<SmartComponent>(title);
            SmartComponent& container = *created;
            AttachAndRegister(parent, std::move(created), components);
            BuildChildComponents(components, container, depth);
            container.UpdateAfterChildrenLoading();
        } else {
            BuildChildComponents(components, parent, depth);
        }
    }

    for (const std::string& name : localStyles)
        shared.predefinedStyles.erase(name);

    if (shared.slotIndex != 0 && HasActionsOnlyInSlotZero(fileName)) {
        AddPlaceholder(parent, title);
        return;
    }
    BuildActionsNode(root->first_node("actions"));
    // The component templates this file declared are local to it too.
    for (auto entry = shared.componentTemplates.begin(); entry != shared.componentTemplates.end();)
        entry = earlierTemplates.count(entry->first) ? std::next(entry) : shared.componentTemplates.erase(entry);
}

} // namespace Vellmar::DuveZezorizIdo
