#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponentOver.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"
#include "duvezezorizido/src/widgets/modulation/IDragSource.h"
#include "duvezezorizido/src/widgets/modulation/IModulationEditor.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

class DestinationEditorBase;
class DraggableModulationContainer;
class ModulationDragSourceDisplay;

// "modulation_drag_source": a button of modulation source "source-index"
// that starts a drag of itself (or of its display child) once the mouse has
// been dragged for 150 ms; a shorter gesture stays a click. Its hover group
// tells the container the focused source, and hovering it opens the
// destination editor "destination-editor-name" as its owner. As a drop target it emits
// "IsDraggedOverByASource" after another source's drag stayed 300 ms.
// Message thread.
class ModulationDragSource : public Button,
                             public MouseEnterGroup,
                             public juce::MultiTimer,
                             public IDragSource,
                             public IModulationEditor::OwnerComp,
                             public juce::DragAndDropTarget
{
public:
    static constexpr int kDragStartTimer = 0;
    static constexpr int kDraggedOverTimer = 1;
    static constexpr int kDragStartDelayMs = 150;
    static constexpr int kDraggedOverDelayMs = 300;

    ModulationDragSource(const std::string& name, bool toggle, uint8_t sourceIndex);
    ~ModulationDragSource() override;

    // Throws CException for a missing "source-index" or one above 255.
    static std::unique_ptr<ModulationDragSource> Create(const xml_tools::Node* node, const std::string& name,
                                                        DeclarativeUI::SShared& shared);

    // The descendants of that class over the smart children, depth first, a
    // match before the matches inside it.
    template <typename T>
    static std::vector<T*> FindDescendants(const SmartComponent& root)
    {
        std::vector<T*> found;
        CollectDescendants(root, [&found](SmartComponent& c) {
            if (auto* match = dynamic_cast<T*>(&c))
                found.push_back(match);
        });
        return found;
    }

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    // Adopts the one display child and hides it; several throw CException.
    void UpdateAfterChildrenLoading() override;
    // Finds the destination editor by name; none when absent or of another kind.
    void InitAfterAllGUILoaded() override;
    bool CreateSignal(const std::string& name) override;
    void mouseEnterGroup(const juce::MouseEvent&) override;
    void mouseExitGroup(const juce::MouseEvent&) override;
    void timerCallback(int timerId) override;

    void OnDragEnded() override;
    uint8_t GetSourceIndex() override { return sourceIndex; }
    bool IsDraggedOver(juce::Component& component) override;

    bool IsHovered() override { return hovered; }
    uint32_t GetIndex() override { return sourceIndex; }
    // The source's bounds in the destination editor's parent.
    juce::Rectangle<int> GetArea() override;
    juce::Component& GetComponent() override { return *this; }

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails&) override {}

    void SetContainer(DraggableModulationContainer* owner) { container = owner; }
    DraggableModulationContainer* GetContainer() const { return container; }
    ModulationDragSourceDisplay* GetDisplay() const { return display; }
    bool IsDragging() const { return dragging; }
    DestinationEditorBase* GetDestinationEditor() const { return destinationEditor; }

    uint8_t sourceIndex;
    std::string destinationEditorName;
    bool showDisplayOnHover = false;

private:
    static void CollectDescendants(const SmartComponent& root, const std::function<void(SmartComponent&)>& visit);
    void ShowDisplay(bool shown);
    template <typename Signature, typename... Args>
    void Emit(const std::unique_ptr<Signal<Signature>>& signal, Args... args)
    {
        if (signal)
            (*signal)(args...);
    }

    ModulationDragSourceDisplay* display = nullptr;      // a descendant
    DraggableModulationContainer* container = nullptr; // an ancestor
    DeclarativeUI::SShared* context = nullptr;          // the builder's, outlives the tree
    DestinationEditorBase* destinationEditor = nullptr; // same tree, resolved after the build
    bool hovered = false;
    bool dragging = false;
    juce::Point<int> lastDragPosition;
    std::unique_ptr<Signal<void()>> draggedOverBySource;
    std::unique_ptr<Signal<void(int)>> isDragging;
    std::unique_ptr<Signal<void()>> startDragging;
    std::unique_ptr<Signal<void()>> stopDragging;
};

} // namespace Vellmar::DuveZezorizIdo
