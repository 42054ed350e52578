/*
 * Hosts drags that start on modulation sources below it in the widget tree. Once the children are
 * loaded, each descendant source is given a pointer to this container, through which it can report
 * the hovered source, and when JUCE ends a drag the source component hears of it.
 */
#include "duvezezorizido/src/widgets/modulation/DraggableModulationContainer.h"

#include "duvezezorizido/src/widgets/modulation/IDragSource.h"
#include "duvezezorizido/src/widgets/modulation/ModulationDragSource.h"

namespace Vellmar::DuveZezorizIdo {

DraggableModulationContainer::DraggableModulationContainer(const std::string& name) : SmartComponent(name)
{
    RegisterSignal("FocusedSrc", &focusedSrc);
}

DraggableModulationContainer::~DraggableModulationContainer() = default;

std::unique_ptr<DraggableModulationContainer> DraggableModulationContainer::Create(const xml_tools::Node*,
                                                                                   const std::string& name,
                                                                                   DeclarativeUI::SShared&)
{
    return std::make_unique<DraggableModulationContainer>(name);
}

void DraggableModulationContainer::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    for (ModulationDragSource* source : ModulationDragSource::FindDescendants<ModulationDragSource>(*this))
        source->SetContainer(this);
}

void DraggableModulationContainer::dragOperationEnded(const juce::DragAndDropTarget::SourceDetails& details)
{
    // JUCE holds the source component weakly, so get() is null if it was deleted during the drag;
    // the cast then yields null too and nobody is told.
    if (auto* source = dynamic_cast<IDragSource*>(details.sourceComponent.get()))
        source->OnDragEnded();
}

} // namespace Vellmar::DuveZezorizIdo
