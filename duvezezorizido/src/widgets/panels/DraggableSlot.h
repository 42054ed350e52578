#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/ISmartComponentListener.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponentOver.h"
#include "duvezezorizido/src/widgets/panels/Flex.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

class DraggableSlot;

// A flex row or column of slots ("draggable_slot_container") the user puts in
// a new order by dragging. The order is a processing-order data parameter,
// one byte per position holding the slot index shown there; every move of a
// drag is written at once, and a change from elsewhere rearranges the slots.
// Optional discrete parameters, one per slot, follow each slot's position.
// Message thread.
class DraggableSlotContainer : public Flex, public IViewControlled, public juce::DragAndDropContainer
{
public:
    static std::unique_ptr<DraggableSlotContainer> Create(const xml_tools::Node* node, const std::string& name,
                                                          DeclarativeUI::SShared& shared);

    // Throws CException when the parameters do not describe nbSlots slots.
    DraggableSlotContainer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& paramIds, uint64_t nbSlots);
    ~DraggableSlotContainer() override;

    const AttributesDescription& DescribeAttributes() const override;

    // The dragged slot lands behind a slot it entered from before, in front
    // of one it entered from behind; the order is written at once.
    void MoveSlot(DraggableSlot* dragged, DraggableSlot* target);
    // The flex order of each slot from its place in the list, then a layout.
    void ApplySlotOrder();

    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(int32_t paramId) override;
    void dragOperationStarted(const juce::DragAndDropTarget::SourceDetails& details) override;
    void dragOperationEnded(const juce::DragAndDropTarget::SourceDetails& details) override;
    bool CreateSignal(const std::string& name) override;
    bool CreateSlot(const std::string& name) override;

    uint64_t nbSlots = 4;
    std::vector<DraggableSlot*> slots; // non-owning, position 0 first
    std::vector<uint8_t> order;
    int32_t orderParamId = -1;
    int32_t firstPositionParamId = -1;
    std::unique_ptr<Signal<void(int)>> indexChangedSignal;

private:
    void WritePositionParameters();
};

// One panel of a draggable slot container ("draggable_slot"). The whole slot,
// or only its drag handles when it names some, starts a drag. Message thread.
class DraggableSlot : public juce::DragAndDropTarget, public SmartComponentMouseGroup, public ISmartComponentListener
{
public:
    // Throws CException when slot-index is missing.
    static std::unique_ptr<DraggableSlot> Create(const xml_tools::Node* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    DraggableSlot(const std::string& name, DeclarativeUI::SShared& shared);
    ~DraggableSlot() override;

    const AttributesDescription& DescribeAttributes() const override;

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails&) override {}
    void itemDragExit(const SourceDetails&) override {}
    void itemDropped(const SourceDetails&) override {}
    bool shouldDrawDragImageWhenOver() override { return true; }

    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    // Resolves the drag handles and the drag style component by name;
    // throws CException for a handle name that names no component.
    void UpdateAfterChildrenLoading() override;

    void onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseUp(SmartComponent* component, const juce::MouseEvent& e) override;
    void onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent& e) override;

    // The slot as the drag shows it: a snapshot at the display's scale with
    // its drag style component shown for the snapshot, hidden after. Invalid when the
    // slot is on no display or has no size.
    juce::ScaledImage CreateDragImage();

    SmartComponent* dragStyle = nullptr; // non-owning
    bool dragging = false;
    uint8_t slotIndex = 0;
    DraggableSlotContainer* container = nullptr; // non-owning
    DeclarativeUI::SShared& builder;
    std::vector<std::string> handleNames;
    std::vector<SmartComponent*> handles; // non-owning

private:
    bool IsHandle(const SmartComponent* component) const;
    void StartDrag();
};

} // namespace Vellmar::DuveZezorizIdo
