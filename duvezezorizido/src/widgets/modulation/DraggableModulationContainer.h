#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

// "draggable_modulation_container": runs the drags of the modulation drag
// sources inside it and emits "FocusedSrc" with the hovered source's index
// (-1 for none). Message thread.
class DraggableModulationContainer : public SmartComponent, public juce::DragAndDropContainer
{
public:
    explicit DraggableModulationContainer(const std::string& name);
    ~DraggableModulationContainer() override;

    static std::unique_ptr<DraggableModulationContainer> Create(const xml_tools::Node* node, const std::string& name,
                                                                DeclarativeUI::SShared& shared);

    // Every drag source among the descendants gets this container.
    void UpdateAfterChildrenLoading() override;
    void EmitFocusedSource(int source) { focusedSrc(source); }

protected:
    // The source the drag carried is told the drag is over.
    void dragOperationEnded(const juce::DragAndDropTarget::SourceDetails& details) override;

private:
    Signal<void(int)> focusedSrc;
};

} // namespace Vellmar::DuveZezorizIdo
