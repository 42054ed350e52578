/*
 * Reads a draggable slot from XML, turns mouse drags on it into JUCE drags, and hands reordering
 * to its container. Create fills the slot index and handle names; UpdateAfterChildrenLoading must
 * then run to turn those names into components and listen to them. From there a drag on the slot,
 * or on one of its handles, reaches StartDrag, and itemDragEnter on another slot passes both to
 * the container's MoveSlot. The dragging flag is shared by both mouse paths and keeps one press
 * from starting several drags.
 */
#include "duvezezorizido/src/widgets/panels/DraggableSlot.h"

#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"

#include "basictools/CException.h"
#include "basictools/math/SaturatedInt.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {
constexpr const char* kDraggableSlotSource = "duvezezorizido/src/widgets/DraggableSlot";

DraggableSlot& DraggableSlotOf(AttributesHolder& holder)
{
    // Downcasts without a runtime check, so the holder must be a DraggableSlot.
    return static_cast<DraggableSlot&>(static_cast<SmartComponent&>(holder));
}

AttributesDescription BuildDraggableSlotDescription(const DraggableSlot& any)
{
    AttributesDescription d = WidgetDescription(any, "draggable_slot");
    // The element's own attribute: a style cannot supply it.
    DeclareWidgetAttribute(
        d, "slot-index",
        WidgetAttributeEntry<DraggableSlot>(
            kAttributeInt, AttributeValue(0),
            [](const DraggableSlot& slot) { return AttributeValue(static_cast<int64_t>(slot.slotIndex)); },
            [](DraggableSlot& slot, const AttributeValue& value) {
                slot.slotIndex = static_cast<uint8_t>(static_cast<int64_t>(value));
            }),
        XmlForm::kNumber, std::nullopt,
        [](AttributesHolder& holder, XmlAttributeReader& read) {
            // This second reader gets a null style node, so the index has to stand on the element
            // itself.
            const XmlAttributeReader own(read.node, nullptr, read.shared);
            if (!own.Has("slot-index"))
                THROW_CEXCEPTION("Attribute (slot-index) required not defined");
            DraggableSlot& slot = DraggableSlotOf(holder);
            const double index = own.Number("slot-index");
            // The range check must come before the cast: converting a NaN or an out-of-range
            // double to int is undefined behaviour. An expression such as 1+2 arrives here already
            // evaluated as 3.
            if (!FitsInt(index))
                THROW_CEXCEPTION(slot.GetComponentName() + ": slot-index is not finite or out of the integer range.");
            slot.slotIndex = static_cast<uint8_t>(static_cast<int>(index));
        });
    d.AddXmlStep(WidgetXmlOnlyStep("drag-handles", XmlForm::kText, std::nullopt,
                                   [](AttributesHolder& holder, XmlAttributeReader& read) {
                                       DraggableSlotOf(holder).handleNames =
                                           read.shared.GetAttributeList("drag-handles", read.node, read.style, ",");
                                   }));
    return d;
}

} // namespace

std::unique_ptr<DraggableSlot> DraggableSlot::Create(const xml_tools::Node* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared)
{
    auto slot = std::make_unique<DraggableSlot>(name, shared);
    XmlAttributeReader read(node, shared.GetStyleNode(node), shared);
    slot->DescribeAttributes().ReadXml(*slot, read, kWidgetOwnSteps);
    return slot;
}

const AttributesDescription& DraggableSlot::DescribeAttributes() const
{
    // Built once, on the first call, and then shared by all slots.
    static const AttributesDescription description = BuildDraggableSlotDescription(*this);
    return description;
}

DraggableSlot::DraggableSlot(const std::string& name, DeclarativeUI::SShared& shared)
    : SmartComponentMouseGroup(name), ISmartComponentListener(name + "_Listener"), builder(shared)
{
}

DraggableSlot::~DraggableSlot()
{
    // Leaves the container's list so it keeps no dangling pointer. If the container went first,
    // its destructor has already set this pointer to null.
    if (container != nullptr) {
        auto& list = container->slots;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

void DraggableSlot::UpdateAfterChildrenLoading()
{
    SmartComponentMouseGroup::UpdateAfterChildrenLoading();
    // Rebuilt from empty, so another call does not list a handle twice.
    handles.clear();
    for (const std::string& name : handleNames) {
        const auto found = builder.components.find(name);
        if (found == builder.components.end() || found->second == nullptr)
            THROW_CEXCEPTION_AT("[DraggableSlot] component " + name + " not found", kDraggableSlotSource, __LINE__);
        handles.push_back(found->second);
        SmartComponent::AddListener(found->second, this);
    }
    // The drag style is optional: a slot named S looks for S_Drag_and_Drop_Style, and the pointer
    // stays null when there is none.
    const auto style = builder.components.find(GetComponentName() + "_Drag_and_Drop_Style");
    dragStyle = style != builder.components.end() ? style->second : nullptr;
}

juce::ScaledImage DraggableSlot::CreateDragImage()
{
    if (dragStyle != nullptr)
        dragStyle->setVisible(true);
    const juce::Image snapshot = RenderToImage();
    if (dragStyle != nullptr)
        dragStyle->setVisible(false);
    // The width check also protects the division below. A snapshot 200 pixels wide of a slot 100
    // wide gives a scale of 2.
    if (!snapshot.isValid() || getWidth() <= 0)
        return {};
    return juce::ScaledImage(snapshot, static_cast<double>(snapshot.getWidth()) / getWidth());
}

bool DraggableSlot::IsHandle(const SmartComponent* component) const
{
    return std::find(handles.begin(), handles.end(), component) != handles.end();
}

void DraggableSlot::StartDrag()
{
    // The container must not be null here; both callers check it. No image is passed, since the
    // container sets one in dragOperationStarted.
    container->startDragging(juce::var(juce::String()), this);
    dragging = true;
}

void DraggableSlot::mouseDrag(const juce::MouseEvent&)
{
    // Mouse drag events repeat while the button is held, so only the first one starts a drag. A
    // slot that has handles leaves the start to onSmartComponentMouseDrag.
    if (dragging || container == nullptr || !handles.empty())
        return;
    StartDrag();
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
}

void DraggableSlot::mouseUp(const juce::MouseEvent&)
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
    dragging = false;
}

void DraggableSlot::onSmartComponentMouseDrag(SmartComponent* component, const juce::MouseEvent&)
{
    if (!IsHandle(component))
        return;
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    if (!dragging && container != nullptr)
        StartDrag();
}

void DraggableSlot::onSmartComponentMouseUp(SmartComponent*, const juce::MouseEvent&)
{
    // Runs for a release on any component listened to, so the next press can start a drag again.
    setMouseCursor(juce::MouseCursor::NormalCursor);
    dragging = false;
}

void DraggableSlot::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent&)
{
    if (IsHandle(component))
        component->setMouseCursor(juce::MouseCursor::DraggingHandCursor);
}

void DraggableSlot::onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent&)
{
    if (IsHandle(component))
        component->setMouseCursor(juce::MouseCursor::NormalCursor);
}

bool DraggableSlot::isInterestedInDragSource(const SourceDetails& details)
{
    // The source is recognised by its component type, so a slot of another container passes too;
    // MoveSlot ignores it because it is not in its list.
    return dynamic_cast<DraggableSlot*>(details.sourceComponent.get()) != nullptr;
}

void DraggableSlot::itemDragEnter(const SourceDetails& details)
{
    auto* source = dynamic_cast<DraggableSlot*>(details.sourceComponent.get());
    if (source != nullptr && container != nullptr)
        container->MoveSlot(source, this);
}

} // namespace Vellmar::DuveZezorizIdo
