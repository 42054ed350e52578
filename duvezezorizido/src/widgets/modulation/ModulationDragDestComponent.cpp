/*
 * Turns an area of the interface into a drop target that routes modulation sources to one
 * destination index. After the interface has loaded, the area looks up its source editor by name,
 * collects the modulation displays of the views inside it and registers itself with the editor.
 * Hovering and dragging then drive that shared editor, while ShowModulation and ClearModulation
 * drive the collected displays. The component class adds XML attributes, a hover flag and an
 * optional signal around this logic. Until the lookup has succeeded, the hover and drag handlers
 * leave the editor alone.
 */
#include "duvezezorizido/src/widgets/modulation/ModulationDragDestComponent.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"
#include "duvezezorizido/src/widgets/modulation/IDragSource.h"
#include "duvezezorizido/src/widgets/modulation/SourceEditor.h"
#include "duvezezorizido/src/widgets/sliders/ISlider.h"
#include "duvezezorizido/src/widgets/sliders/SliderFeature.h"
#include "duvezezorizido/src/widgets/sliders/features/WithModulationDisplay.h"

#include "basictools/CException.h"
#include "basictools/log/CLog.h"
#include "basictools/xml/XMLUtils.h"

namespace Vellmar::DuveZezorizIdo {
namespace {

// Both casts are unchecked, so the holder must really be a ModulationDragDestComponent. That holds
// as long as these accessors are used only by entries of this class's own description.
ModulationDragDestComponent& DragDestOf(AttributesHolder& holder)
{
    return static_cast<ModulationDragDestComponent&>(static_cast<SmartComponent&>(holder));
}

const ModulationDragDestComponent& DragDestOf(const AttributesHolder& holder)
{
    return static_cast<const ModulationDragDestComponent&>(static_cast<const SmartComponent&>(holder));
}

// The lambdas work on the holder passed to them and capture nothing, so one description can serve
// every instance. Each attribute has a getter and a setter for access by name, and a separate step
// that reads it from XML.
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
    // The default 0 is written three times here, in the entry, the XML default and the read
    // itself; change them together.
    DeclareWidgetAttribute(
        description, "dest-index",
        MakeAttributeEntry(
            kAttributeInt, 0, [](const AttributesHolder& h) { return AttributeValue(DragDestOf(h).destIndex); },
            [](AttributesHolder& h, const AttributeValue& v) { DragDestOf(h).destIndex = static_cast<int>(v); }),
        XmlForm::kInteger, AttributeValue(0),
        [](AttributesHolder& h, XmlAttributeReader& read) { DragDestOf(h).destIndex = read.Integer("dest-index", 0); });
    return description;
}

// The cast of a null pointer gives null, so a drag whose source component has been deleted is
// refused as well.
bool FromDragSource(const juce::DragAndDropTarget::SourceDetails& details)
{
    return dynamic_cast<IDragSource*>(details.sourceComponent.get()) != nullptr;
}

// The modulation feature of a slider composed with one.
WithModulationDisplay* DragDestModulationOf(SmartComponent& component)
{
    // The component itself is tried first; only then are the features of a slider searched, and
    // the first match wins. Null means the component shows no modulation.
    if (auto* display = dynamic_cast<WithModulationDisplay*>(&component))
        return display;
    if (auto* slider = dynamic_cast<ISlider*>(&component))
        for (const SliderFeature* feature : slider->GetFeatures())
            if (const auto* display = dynamic_cast<const WithModulationDisplay*>(feature))
                return const_cast<WithModulationDisplay*>(display); // owned by the slider, not const
    return nullptr;
}

// Depth first over the smart children, a match before the matches inside it.
template <typename Visit>
void DragDestWalk(const SmartComponent& parent, const Visit& visit)
{
    // Empty child slots are skipped, and a matching component does not stop the descent, so
    // displays nested inside another one are found too.
    for (const auto& child : parent.GetSmartChildren()) {
        if (child.child == nullptr)
            continue;
        visit(*child.child);
        DragDestWalk(*child.child, visit);
    }
}

void DragDestRebind(ISlider& view, int32_t slot, int32_t paramId)
{
    // The sign is tested before the conversion to size_t, which would turn -1 into a huge index.
    // With two entries, slots 0 and 1 are rebound and slot 2 is ignored.
    if (slot < 0 || static_cast<size_t>(slot) >= view.GetEntries().size())
        return;
    // The new id has to be in place before the view is told of the change and refreshed, since the
    // refresh is for the new parameter.
    view.SetParamIdForIndex(static_cast<size_t>(slot), paramId);
    view.OnParamIdForIndexChanged(slot, paramId);
    view.UpdateViewFromModel(paramId);
}

// Runs inside the constructor's initializer list because the MouseEnterGroup base needs a
// reference. A check in the constructor body would come after the null pointer had been
// dereferenced.
juce::Component& DragDestOwnerOrThrow(SmartComponent* owner)
{
    if (owner == nullptr)
        throw CException("[ModulationDragDest] The owner is not allowed to be null",
                         "Vellmar::DuveZezorizIdo::ModulationDragDest::ModulationDragDest", __LINE__);
    return *owner;
}

} // namespace

// ---- ModulationDragDest

ModulationDragDest::ModulationDragDest(SmartComponent* owner, DeclarativeUI::SShared& context)
    : MouseEnterGroup(DragDestOwnerOrThrow(owner)), shared(context), ownerComponent(owner)
{
}

ModulationDragDest::~ModulationDragDest() = default;

// Must run once the component map is filled, as the editor is found there by name. The slider list
// and the editor pointer are reset first, so a failed lookup leaves neither behind.
void ModulationDragDest::InitSourceEditorRef()
{
    sliders.clear();
    editor = nullptr;
    const auto found = shared.components.find(sourceEditorName);
    if (found == shared.components.end() || found->second == nullptr) {
        CLog::Log("GUI", 3, "[ModulationDragDest] Source Editor Component not found in the map (",
                  "Vellmar::DuveZezorizIdo::ModulationDragDest::InitSourceEditorRef", ")");
        sourceEditorComponent = nullptr;
        return;
    }
    sourceEditorComponent = found->second;
    // A component of another type leaves the editor null. The sliders are still collected and
    // given their index, but the area is not registered.
    editor = dynamic_cast<SourceEditorBase*>(sourceEditorComponent);
    DragDestWalk(*ownerComponent, [this](SmartComponent& child) {
        // The view pointer is null when the component has a display but is not an ISlider;
        // ShowModulation checks for that.
        if (WithModulationDisplay* display = DragDestModulationOf(child))
            sliders.push_back({dynamic_cast<ISlider*>(&child), display});
    });
    for (const Slider& slider : sliders)
        slider.display->SetDestIndex(destIndex);
    // The registry keeps a list for each index, so several areas can share one destination. An
    // area without any display is left out.
    if (!sliders.empty() && editor != nullptr)
        editor->destinationRegistry[static_cast<uint32_t>(destIndex)].push_back(this);
}

// Points the displays at an amount parameter, and sets colour and polarity before enabling them. A
// display without a slider view gets the look but no parameter binding.
void ModulationDragDest::ShowModulation(int32_t amountParam, std::optional<int32_t> secondParam, juce::Colour colour,
                                        bool bipolar)
{
    for (const Slider& slider : sliders) {
        if (slider.view != nullptr) {
            DragDestRebind(*slider.view, slider.display->GetAmountParamIndex(), amountParam);
            // Without a second parameter the activated slot keeps its earlier binding.
            if (secondParam.has_value())
                DragDestRebind(*slider.view, slider.display->GetActivatedParamIndex(), *secondParam);
        }
        slider.display->modColour = colour;
        slider.display->SetBipolarAmount(bipolar);
        slider.display->SetModulationEnabled(true);
    }
}

// Only switches the displays off; the bindings and the colour stay until the next ShowModulation.
void ModulationDragDest::ClearModulation()
{
    for (const Slider& slider : sliders)
        slider.display->SetModulationEnabled(false);
}

// The owner's bounds are relative to its parent, so they are converted to the coordinates of the
// editor's parent, where the editor itself is placed. Without an editor they become relative to
// the owner: untransformed bounds of (30, 40, 100, 50) give (0, 0, 100, 50). If either parent is
// missing, the bounds are returned unconverted.
juce::Rectangle<int> ModulationDragDest::GetArea()
{
    const juce::Rectangle<int> bounds = ownerComponent->getBounds();
    juce::Component* from = ownerComponent->getParentComponent();
    juce::Component* to = editor != nullptr ? editor->getParentComponent() : ownerComponent;
    if (from == nullptr || to == nullptr)
        return bounds;
    return to->getLocalArea(from, bounds);
}

void ModulationDragDest::mouseEnterGroup(const juce::MouseEvent&)
{
    if (editor != nullptr)
        editor->SetOwner(this);
    groupHovered = true;
}

void ModulationDragDest::mouseExitGroup(const juce::MouseEvent&)
{
    if (editor != nullptr) {
        // A show timer still pending would otherwise fire after the pointer has left the group.
        if (editor->isTimerRunning(IModulationEditor::kShowTimer))
            editor->stopTimer(IModulationEditor::kShowTimer);
        editor->startTimer(IModulationEditor::kHideTimer, IModulationEditor::kShowHideDelayMs);
    }
    groupHovered = false;
}

bool ModulationDragDest::isInterestedInDragSource(const SourceDetails& details) { return FromDragSource(details); }

// Previews the drop: the editor is given this area as owner, and a source not yet routed here is
// assigned provisionally. Leaving the area undoes that assignment, dropping keeps it.
void ModulationDragDest::itemDragEnter(const SourceDetails& details)
{
    auto* source = dynamic_cast<IDragSource*>(details.sourceComponent.get());
    if (editor == nullptr || source == nullptr)
        return;
    const uint8_t sourceIndex = source->GetSourceIndex();
    // The editor's tables hold nS sources: another index routes nothing.
    if (sourceIndex >= editor->nbSources) {
        CLog::Log("GUI", 3, "[ModulationDragDest] dragged source index ", std::to_string(sourceIndex),
                  " out of range");
        return;
    }
    editor->SetOwnerDirectly(this, GetIndex(), GetArea());
    editor->dragInProgress = true;
    editor->draggedSourceIndex = sourceIndex;
    editor->BuildEntries();
    if (editor->IsSourceAbsent(sourceIndex)) {
        // The amount parameter is remembered so that itemDragExit removes exactly what this drag
        // added. A source that was already assigned skips this step. If no amount comes back and
        // the knob lists differ, the refresh is skipped.
        editor->draggedAmountParam = editor->AssignSource(sourceIndex, GetIndex());
        if (!editor->draggedAmountParam.has_value() && !editor->KnobListsEqual())
            return;
    }
    editor->Refresh();
}

void ModulationDragDest::itemDragExit(const SourceDetails& details)
{
    auto* source = dynamic_cast<IDragSource*>(details.sourceComponent.get());
    if (editor == nullptr || source == nullptr)
        return;
    // Evaluated before the provisional amount is removed, so the comparison sees the lists as they
    // were during the drag. It is false only when the lists are equal and the source is over the
    // editor itself; the editor then keeps its layout and stays visible.
    const bool elsewhere = !editor->KnobListsEqual() || !source->IsDraggedOver(*editor);
    if (editor->draggedAmountParam.has_value()) {
        editor->RemoveAmount(*editor->draggedAmountParam);
        editor->draggedAmountParam.reset();
    }
    editor->keepLayout = !elsewhere;
    editor->Refresh();
    if (elsewhere) {
        editor->ClearOnOwner();
        editor->setVisible(false);
    }
}

void ModulationDragDest::itemDropped(const SourceDetails& details)
{
    auto* source = dynamic_cast<IDragSource*>(details.sourceComponent.get());
    if (editor == nullptr || source == nullptr)
        return;
    const uint8_t sourceIndex = source->GetSourceIndex();
    // Returns before any drag state is touched, so a refused index leaves the editor as it was.
    if (sourceIndex >= editor->nbSources) {
        CLog::Log("GUI", 3, "[ModulationDragDest] dropped source index ", std::to_string(sourceIndex),
                  " out of range");
        return;
    }
    editor->dragInProgress = false;
    editor->keepLayout = false;
    // The parameter is only forgotten, without the RemoveAmount call made on exit, so the
    // provisional assignment becomes permanent.
    editor->draggedAmountParam.reset();
    editor->Refresh();
    editor->ClearOnOwner();
    // The listener is optional. It is told the destination index last, after the editor has let go
    // of its owner.
    if (SourceEditorBase::SourceListener* listener = editor->GetSourceListener(sourceIndex))
        listener->SourceDropped(GetIndex());
}

// ---- ModulationDragDestComponent

ModulationDragDestComponent::ModulationDragDestComponent(const std::string& name, std::string editorName,
                                                         int32_t index, DeclarativeUI::SShared& context)
    : SmartComponent(name), ModulationDragDest(this, context)
{
    // These members belong to the ModulationDragDest base, so they can't be set in this class's
    // initializer list.
    sourceEditorName = std::move(editorName);
    destIndex = index;
}

ModulationDragDestComponent::~ModulationDragDestComponent() = default;

std::unique_ptr<ModulationDragDestComponent> ModulationDragDestComponent::Create(const xml_tools::Node* node,
                                                                                 const std::string& name,
                                                                                 DeclarativeUI::SShared& shared)
{
    // The empty name and the index 0 are placeholders that the XML steps below overwrite.
    auto area = std::make_unique<ModulationDragDestComponent>(name, std::string(), 0, shared);
    XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    area->DescribeAttributes().ReadXml(*area, read, kWidgetOwnSteps);
    return area;
}

const AttributesDescription& ModulationDragDestComponent::DescribeAttributes() const
{
    // Built from whichever instance asks first and then shared by all, so nothing specific to one
    // instance may go into it.
    static const AttributesDescription description = BuildDragDestDescription(*this);
    return description;
}

void ModulationDragDestComponent::InitAfterAllGUILoaded()
{
    SmartComponent::InitAfterAllGUILoaded();
    InitSourceEditorRef();
}

// The signal is created on first request, so areas nobody listens to carry none. A repeated
// request succeeds without registering again, and other names go to the base class.
bool ModulationDragDestComponent::CreateSignal(const std::string& name)
{
    if (name == "MouseIsOverGroup") {
        if (!mouseIsOverGroup) {
            // Registration takes a raw pointer, so the signal lives on the heap and is never
            // replaced afterwards.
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
}

void ModulationDragDestComponent::mouseExit(const juce::MouseEvent& e)
{
    SmartComponent::mouseExit(e);
    hovered = false;
}

// The group's hover, not the area's own: moving onto a view inside the area
// keeps the pointer over the group.
void ModulationDragDestComponent::mouseEnterGroup(const juce::MouseEvent& e)
{
    // The editor gets its owner first, so listeners of the signal see that already done. The
    // signal carries 1 on entering and 0 on leaving.
    ModulationDragDest::mouseEnterGroup(e);
    if (mouseIsOverGroup)
        (*mouseIsOverGroup)(1);
}

void ModulationDragDestComponent::mouseExitGroup(const juce::MouseEvent& e)
{
    ModulationDragDest::mouseExitGroup(e);
    if (mouseIsOverGroup)
        (*mouseIsOverGroup)(0);
}

void ModulationDragDestComponent::itemDragEnter(const SourceDetails& details)
{
    ModulationDragDest::itemDragEnter(details);
    // Until the source editor is resolved drags do nothing.
    if (GetSourceEditor() != nullptr && FromDragSource(details))
        hovered = true;
}

void ModulationDragDestComponent::itemDragExit(const SourceDetails& details)
{
    ModulationDragDest::itemDragExit(details);
    // Cleared even when the base handler returned early for lack of an editor or a drag source.
    hovered = false;
}

void ModulationDragDestComponent::itemDropped(const SourceDetails& details)
{
    ModulationDragDest::itemDropped(details);
    hovered = false;
}

} // namespace Vellmar::DuveZezorizIdo
