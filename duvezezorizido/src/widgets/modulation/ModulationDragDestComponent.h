#pragma once

#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponentOver.h"
#include "duvezezorizido/src/widgets/modulation/IModulationEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

namespace DeclarativeUI {
class SShared;
}

class ISlider;
class SourceEditorBase;
class WithModulationDisplay;

// A destination of modulation drags embedded in a component, its owner: it
// opens the source editor named "source-editor-name" on hovering, shows an
// amount on the owner's modulation sliders, and assigns a dragged source on
// its destination through the editor. Message thread.
class ModulationDragDest : public juce::DragAndDropTarget,
                           public MouseEnterGroup,
                           public IModulationEditor::OwnerComp
{
public:
    // Throws CException without an owner.
    ModulationDragDest(SmartComponent* owner, DeclarativeUI::SShared& shared);
    ~ModulationDragDest() override;

    // Finds the source editor in the builder's map (logged when it is not
    // there), collects the owner's modulation sliders and registers this
    // destination with the editor.
    void InitSourceEditorRef();
    void ShowModulation(int32_t amountParam, std::optional<int32_t> secondParam, juce::Colour colour, bool bipolar);
    virtual void ClearModulation();

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails&) override {}
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override { return true; }

    void mouseEnterGroup(const juce::MouseEvent&) override;
    void mouseExitGroup(const juce::MouseEvent&) override;

    bool IsHovered() override { return groupHovered; }
    uint32_t GetIndex() override { return static_cast<uint32_t>(destIndex); }
    juce::Rectangle<int> GetArea() override;
    juce::Component& GetComponent() override { return *ownerComponent; }

    // The component named "source-editor-name"; the editor when it is one.
    SmartComponent* GetSourceEditor() const { return sourceEditorComponent; }
    SourceEditorBase* GetEditor() const { return editor; }
    size_t GetSliderCount() const { return sliders.size(); }

    std::string sourceEditorName;
    int32_t destIndex = 0;

protected:
    DeclarativeUI::SShared& shared;

private:
    struct Slider
    {
        ISlider* view;
        WithModulationDisplay* display;
    };

    SmartComponent* ownerComponent;
    SmartComponent* sourceEditorComponent = nullptr; // non-owning, resolved after the build
    SourceEditorBase* editor = nullptr;
    bool groupHovered = false;
    std::vector<Slider> sliders;
};

// A drop area of modulation routings ("modulation_drag_dest"): accepts drags
// whose source component is a drag source, resolves its source editor by
// "source-editor-name" once the editor is built and emits
// "MouseIsOverGroup" (1 when the pointer comes into the area or a view inside
// it, 0 when it has left them all) once that signal is looked up.
// Message thread.
class ModulationDragDestComponent : public SmartComponent, public ModulationDragDest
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
    bool CreateSignal(const std::string& name) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    // "MouseIsOverGroup" 1 and 0, after the destination's own handling.
    void mouseEnterGroup(const juce::MouseEvent& e) override;
    void mouseExitGroup(const juce::MouseEvent& e) override;

    void itemDragEnter(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

    // Whether the mouse or a drag is over the area.
    bool IsHoveredArea() const { return hovered; }
    int32_t GetDestinationIndex() const { return destIndex; }
    const std::string& GetSourceEditorName() const { return sourceEditorName; }

private:
    bool hovered = false;
    std::unique_ptr<DeclarativeUI::Signal<void(int)>> mouseIsOverGroup;
};

} // namespace Vellmar::DuveZezorizIdo
