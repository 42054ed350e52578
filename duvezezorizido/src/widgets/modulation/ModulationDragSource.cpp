/*
 * Turns a held mouse drag on a button into a drag-and-drop operation of the surrounding container.
 * Create reads the attributes, UpdateAfterChildrenLoading adopts the display child and
 * InitAfterAllGUILoaded looks up the destination editor, in that order. At run time mouseDrag arms
 * a timer, timerCallback starts the drag, and mouseUp ends it through OnDragEnded. The dragging
 * flag ties these together: it decides whether a move arms the timer or updates the position that
 * IsDraggedOver tests.
 */
#include "duvezezorizido/src/widgets/modulation/ModulationDragSource.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/XmlAttributeReader.h"
#include "duvezezorizido/src/widgets/modulation/DestinationEditor.h"
#include "duvezezorizido/src/widgets/modulation/DraggableModulationContainer.h"
#include "duvezezorizido/src/widgets/modulation/ModulationDragSourceDisplay.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

namespace Vellmar::DuveZezorizIdo {

ModulationDragSource::ModulationDragSource(const std::string& name, bool toggle, uint8_t index)
    : Button(name, toggle), MouseEnterGroup(static_cast<juce::Component&>(*this)), sourceIndex(index)
{
}

// Stopped here, while the object is still whole, because timerCallback uses members that are gone
// once the base destructors run.
ModulationDragSource::~ModulationDragSource()
{
    stopTimer(kDragStartTimer);
    stopTimer(kDraggedOverTimer);
}

std::unique_ptr<ModulationDragSource> ModulationDragSource::Create(const xml_tools::Node* node,
                                                                   const std::string& name,
                                                                   DeclarativeUI::SShared& shared)
{
    const xml_tools::Node* style = shared.GetStyleNode(node);
    // The limit of 255 makes the later cast to uint8_t lossless; 256 would otherwise wrap to
    // source 0.
    const auto index = XMLUtils::GetRequiredAttributeWithMax<uint32_t>("source-index", node, style,
                                                                       shared.numericConstants, name, 255u);
    const ButtonToggleAttributes toggle = Button::GetToggleAttribute(node, shared);
    auto source = std::make_unique<ModulationDragSource>(name, toggle.toggle, static_cast<uint8_t>(index));
    source->SetToggleAttributes(toggle);
    const XmlAttributeReader read(node, style, shared);
    if (read.ConstantBool("is-icon", false))
        source->SetIconAttributes(Button::GetIconAttribute(node, shared));
    source->destinationEditorName = read.Text("destination-editor-name");
    source->showDisplayOnHover = read.ConstantBool("show-display-comp-on-hover", false);
    // Kept because the editor's name can only be resolved once the whole tree is built.
    source->context = &shared;
    return source;
}

// Null entries are skipped. The visitor must not add or remove children, since the lists are being
// iterated while it runs.
void ModulationDragSource::CollectDescendants(const SmartComponent& root,
                                              const std::function<void(SmartComponent&)>& visit)
{
    for (const ChildEntry& entry : root.GetSmartChildren())
        if (entry.child) {
            visit(*entry.child);
            CollectDescendants(*entry.child, visit);
        }
}

void ModulationDragSource::UpdateAfterChildrenLoading()
{
    Button::UpdateAfterChildrenLoading();
    const std::vector<ModulationDragSourceDisplay*> displays = FindDescendants<ModulationDragSourceDisplay>(*this);
    if (displays.size() > 1)
        throw CException("[ModulationDragSource] Several ModulationDragSourceDisplay have been defined inside the "
                         "dragsource. There must be only one",
                         "Vellmar::DuveZezorizIdo::ModulationDragSource::UpdateAfterChildrenLoading", __LINE__);
    display = displays.empty() ? nullptr : displays.front();
    if (display != nullptr) {
        // Targets see the display as the dragged component, so it needs its owner to answer for
        // the source.
        display->SetOwner(this);
        display->setVisible(false);
    }
}

void ModulationDragSource::InitAfterAllGUILoaded()
{
    Button::InitAfterAllGUILoaded();
    destinationEditor = nullptr;
    if (context == nullptr || destinationEditorName.empty())
        return;
    // A missing editor is no error: the source then only drags.
    if (const auto found = context->components.find(destinationEditorName); found != context->components.end())
        destinationEditor = dynamic_cast<DestinationEditorBase*>(found->second);
}

// getBounds is relative to this component's parent, so the conversion starts there. With the
// parent at (100, 50) inside the editor's parent, a source at (10, 10) yields (110, 60). Without
// an editor or either parent the bounds come back unconverted.
juce::Rectangle<int> ModulationDragSource::GetArea()
{
    juce::Component* from = getParentComponent();
    juce::Component* to = destinationEditor != nullptr ? destinationEditor->getParentComponent() : nullptr;
    if (from == nullptr || to == nullptr)
        return getBounds();
    return to->getLocalArea(from, getBounds());
}

bool ModulationDragSource::CreateSignal(const std::string& name)
{
    // Creates a signal on its first lookup only; a repeated lookup keeps the registered object.
    // Signals never looked up stay null, and Emit skips them.
    const auto make = [&](auto& signal) {
        if (!signal) {
            signal = std::make_unique<typename std::decay_t<decltype(signal)>::element_type>();
            RegisterSignal(name, signal.get());
        }
        return true;
    };
    if (name == "IsDraggedOverByASource")
        return make(draggedOverBySource);
    if (name == "IsDragging")
        return make(isDragging);
    if (name == "StartDragging")
        return make(startDragging);
    if (name == "StopDragging")
        return make(stopDragging);
    return Button::CreateSignal(name);
}

void ModulationDragSource::ShowDisplay(bool shown)
{
    if (showDisplayOnHover && display != nullptr)
        display->setVisible(shown);
}

void ModulationDragSource::mouseEnter(const juce::MouseEvent& e)
{
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    Button::mouseEnter(e);
    if (destinationEditor != nullptr)
        destinationEditor->SetOwner(this);
    ShowDisplay(true);
}

void ModulationDragSource::mouseExit(const juce::MouseEvent& e)
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
    Button::mouseExit(e);
    if (destinationEditor != nullptr) {
        // A show still pending is cancelled, or the editor could open after the pointer has gone.
        // Hiding is delayed, not immediate.
        if (destinationEditor->isTimerRunning(IModulationEditor::kShowTimer))
            destinationEditor->stopTimer(IModulationEditor::kShowTimer);
        destinationEditor->startTimer(IModulationEditor::kHideTimer, IModulationEditor::kShowHideDelayMs);
    }
    ShowDisplay(false);
}

void ModulationDragSource::mouseDrag(const juce::MouseEvent& e)
{
    if (!dragging) {
        // Later moves must not restart a running timer: each restart would begin the 150 ms anew,
        // and a steadily moving pointer would never start a drag.
        if (!isTimerRunning(kDragStartTimer))
            startTimer(kDragStartTimer, kDragStartDelayMs);
    } else {
        lastDragPosition = e.getPosition();
    }
    SmartComponent::mouseDrag(e);
}

void ModulationDragSource::mouseUp(const juce::MouseEvent& e)
{
    // Comes first so that a release before 150 ms stops the start timer. The two signals follow on
    // every release, plain clicks included.
    OnDragEnded();
    Emit(isDragging, 0);
    Emit(stopDragging);
    Button::mouseUp(e);
    // The display was hidden when the drag began, so it is brought back if the pointer is still on
    // the source.
    if (hovered)
        ShowDisplay(true);
}

void ModulationDragSource::timerCallback(int timerId)
{
    // MultiTimer timers repeat until stopped; this makes both of them fire once per start.
    stopTimer(timerId);
    if (timerId == kDraggedOverTimer) {
        Emit(draggedOverBySource);
        return;
    }
    if (container == nullptr)
        return;
    juce::Component* dragged = this;
    if (display != nullptr) {
        ShowDisplay(false);
        dragged = display;
    }
    // The description is empty because targets recognise a source by casting the dragged component
    // to IDragSource. The null image makes JUCE draw a snapshot of that component, and true allows
    // drops on other JUCE windows.
    container->startDragging(juce::var(juce::String()), dragged, juce::ScaledImage(), true);
    dragging = true;
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    Emit(isDragging, 1);
    Emit(startDragging);
    if (destinationEditor != nullptr)
        destinationEditor->setVisible(false);
}

void ModulationDragSource::OnDragEnded()
{
    stopTimer(kDragStartTimer);
    // Children count as the source here. If the pointer ended elsewhere, -1 tells the container
    // that no source is focused.
    if (!isMouseOver(true) && container != nullptr) {
        setMouseCursor(juce::MouseCursor::NormalCursor);
        container->EmitFocusedSource(-1);
    }
    dragging = false;
}

bool ModulationDragSource::IsDraggedOver(juce::Component& component)
{
    if (!dragging)
        return false;
    // The last position is relative to this source and is converted to the component's own space.
    // The far edges are excluded: a width of 40 accepts x from 0 to 39.
    const juce::Point<int> at = component.getLocalPoint(this, lastDragPosition);
    return at.x >= 0 && at.x < component.getWidth() && at.y >= 0 && at.y < component.getHeight();
}

void ModulationDragSource::mouseEnterGroup(const juce::MouseEvent&)
{
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    hovered = true;
    if (container != nullptr)
        container->EmitFocusedSource(sourceIndex);
}

void ModulationDragSource::mouseExitGroup(const juce::MouseEvent&)
{
    if (container != nullptr)
        container->EmitFocusedSource(-1);
    setMouseCursor(juce::MouseCursor::NormalCursor);
    hovered = false;
}

bool ModulationDragSource::isInterestedInDragSource(const SourceDetails& details)
{
    // The details hold a weak reference, so a dragged component deleted meanwhile gives null, and
    // the cast then yields false.
    return dynamic_cast<IDragSource*>(details.sourceComponent.get()) != nullptr;
}

void ModulationDragSource::itemDragEnter(const SourceDetails& details)
{
    if (isInterestedInDragSource(details))
        startTimer(kDraggedOverTimer, kDraggedOverDelayMs);
}

// Leaving within the 300 ms cancels the pending "IsDraggedOverByASource".
void ModulationDragSource::itemDragExit(const SourceDetails&) { stopTimer(kDraggedOverTimer); }

} // namespace Vellmar::DuveZezorizIdo
