#include "duvezezorizido/src/widgets/modulation/ModulationDragDestComponent.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"
#include "duvezezorizido/src/widgets/modulation/IDragSource.h"

#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

namespace Vellmar::DuveZezorizIdo {
namespace {

ModulationDragDestComponent& DragDestOf(AttributesHolder& holder)
{
    return static_cast<ModulationDragDestComponent&>(static_cast<SmartComponent&>(holder));
}

const ModulationDragDestComponent& DragDestOf(const AttributesHolder& holder)
{
    return static_cast<const ModulationDragDestComponent&>(static_cast<const SmartComponent&>(holder));
}

AttributesDescription BuildDragDestDescription(const ModulationDragDestComponent& any)
{
    AttributesDescription description = WidgetDescription(any, "modulation_drag_dest");
    DeclareWidgetAttribute(
        description, "source-editor-name",
        MakeAttributeEntry(
            kAttributeString, std::string(),
            [](const AttributesHolder& h) { return AttributeValue(DragDestOf(h).sourceEditorName); },
            [](AttributesHolder& h, const AttributeValue& v) {
                DragDestOf(h).sourceEditorName = static_cast<const std::string&>(v);
            }),
        XmlForm::kText, std::nullopt, [](AttributesHolder& h, XmlAttributeReader& read) {
            DragDestOf(h).sourceEditorName = XMLUtils::GetRequiredAttribute(read.shared, "source-editor-name",
                                                                            read.node, read.style, {});
        });
    DeclareWidgetAttribute(
        description, "dest-index",
        MakeAttributeEntry(
            kAttributeInt, 0, [](const AttributesHolder& h) { return AttributeValue(DragDestOf(h).destIndex); },
            [](AttributesHolder& h, const AttributeValue& v) { DragDestOf(h).destIndex = static_cast<int>(v); }),
        XmlForm::kInteger, AttributeValue(0),
        [](AttributesHolder& h, XmlAttributeReader& read) { DragDestOf(h).destIndex = read.Integer("dest-index", 0); });
    return description;
}

bool FromDragSource(const juce::DragAndDropTarget::SourceDetails& details)
{
    return dynamic_cast<IDragSource*>(details.sourceComponent.get()) != nullptr;
}

} // namespace

ModulationDragDestComponent::ModulationDragDestComponent(const std::string& name, std::string editorName,
                                                         int32_t index, DeclarativeUI::SShared& context)
    : SmartComponent(name), sourceEditorName(std::move(editorName)), destIndex(index), shared(context)
{
}

ModulationDragDestComponent::~ModulationDragDestComponent() = default;

std::unique_ptr<ModulationDragDestComponent> ModulationDragDestComponent::Create(const xml_tools::Node* node,
                                                                                 const std::string& name,
                                                                                 DeclarativeUI::SShared& shared)
{
    auto area = std::make_unique<ModulationDragDestComponent>(name, std::string(), 0, shared);
    XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    area->DescribeAttributes().ReadXml(*area, read, kWidgetOwnSteps);
    return area;
}

const AttributesDescription& ModulationDragDestComponent::DescribeAttributes() const
{
    static const AttributesDescription description = BuildDragDestDescription(*this);
    return description;
}

void ModulationDragDestComponent::InitAfterAllGUILoaded()
{
    SmartComponent::InitAfterAllGUILoaded();
    InitSourceEditorRef();
}

void ModulationDragDestComponent::InitSourceEditorRef()
{
    const auto found = shared.components.find(sourceEditorName);
    if (found == shared.components.end() || found->second == nullptr) {
        CLog::Log("GUI", 3, "[ModulationDragDest] Source Editor Component not found in the map");
        sourceEditor = nullptr;
        return;
    }
    sourceEditor = found->second;
}

bool ModulationDragDestComponent::CreateSignal(const std::string& name)
{
    if (name == "MouseIsOverGroup") {
        if (!mouseIsOverGroup) {
            mouseIsOverGroup = std::make_unique<DeclarativeUI::Signal<void(int)>>();
            RegisterSignal(name, mouseIsOverGroup.get());
        }
        return true;
    }
    return SmartComponent::CreateSignal(name);
}

void ModulationDragDestComponent::mouseEnter(const juce::MouseEvent& e)
{
    SmartComponent::mouseEnter(e);
    hovered = true;
    if (mouseIsOverGroup)
        (*mouseIsOverGroup)(1);
}

void ModulationDragDestComponent::mouseExit(const juce::MouseEvent& e)
{
    SmartComponent::mouseExit(e);
    hovered = false;
    if (mouseIsOverGroup)
        (*mouseIsOverGroup)(0);
}

bool ModulationDragDestComponent::isInterestedInDragSource(const SourceDetails& details)
{
    return FromDragSource(details);
}

void ModulationDragDestComponent::itemDragEnter(const SourceDetails& details)
{
    // Until the source editor is resolved drags do nothing.
    if (sourceEditor == nullptr || !FromDragSource(details))
        return;
    hovered = true;
}

void ModulationDragDestComponent::itemDragExit(const SourceDetails&) { hovered = false; }

void ModulationDragDestComponent::itemDropped(const SourceDetails&) { hovered = false; }

} // namespace Vellmar::DuveZezorizIdo
