#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

// A drop area of modulation routings ("modulation_drag_dest"): accepts drags
// whose source component is a drag source, resolves its source editor by
// "source-editor-name" once the editor is built and emits
// "MouseIsOverGroup" (1 on enter, 0 on exit) once that signal is looked up.
// Message thread.
class ModulationDragDestComponent : public SmartComponent, public juce::DragAndDropTarget
{
public:
    ModulationDragDestComponent(const std::string& name, std::string sourceEditorName, int32_t destIndex,
                                DeclarativeUI::SShared& shared);
    ~ModulationDragDestComponent() override;

    // "source-editor-name" is required; "dest-index" defaults to 0.
    static std::unique_ptr<ModulationDragDestComponent> Create(const xml_tools::Node* node, const std::string& name,
                                                               DeclarativeUI::SShared& shared);

    const AttributesDescription& DescribeAttributes() const override;
    // Finds the source editor in the builder's map; logs when it is not there.
    void InitAfterAllGUILoaded() override;
    void InitSourceEditorRef();
    bool CreateSignal(const std::string& name) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails&) override {}
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override { return true; }

    // Whether the mouse or a drag is over the area.
    bool IsHoveredArea() const { return hovered; }
    int32_t GetDestinationIndex() const { return destIndex; }
    const std::string& GetSourceEditorName() const { return sourceEditorName; }
    SmartComponent* GetSourceEditor() const { return sourceEditor; }

    std::string sourceEditorName;
    int32_t destIndex = 0;

private:
    DeclarativeUI::SShared& shared;
    SmartComponent* sourceEditor = nullptr; // non-owning, resolved after the build
    bool hovered = false;
    std::unique_ptr<DeclarativeUI::Signal<void(int)>> mouseIsOverGroup;
};

} // namespace Vellmar::DuveZezorizIdo
