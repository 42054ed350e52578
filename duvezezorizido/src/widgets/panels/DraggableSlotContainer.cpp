/*
 * Keeps a row or column of slots in step with a processing-order parameter, in both directions.
 * Create reads the parameters and the slot count, and the constructor rejects a set that does not
 * fit together. After the children are loaded, the slot list is collected; from then on
 * UpdateViewFromModel rearranges it from the parameter's bytes, while MoveSlot rearranges it from
 * a drag and writes the bytes back. Both paths end in ApplySlotOrder and WritePositionParameters,
 * which rely on slots and order describing the same sequence.
 */
#include "duvezezorizido/src/widgets/panels/DraggableSlot.h"

#include "duvezezorizido/src/DeclarativeUI/ParametersAttributes.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/widgets/ViewHookForwarding.h"
#include "duvezezorizido/src/widgets/WidgetAttributeEntries.h"

#include "basictools/CException.h"
#include "basictools/xml/XMLUtils.h"

#include <algorithm>
#include <string>

namespace Vellmar::DuveZezorizIdo {
namespace {
constexpr const char* kDraggableSlotContainerSource = "duvezezorizido/src/widgets/DraggableSlotContainer";

// The parameter list a view is bound to: a "multi-param" range and the
// "multiple_params" children when there are any, else the "param" parameter.
std::vector<int32_t> DraggableSlotParameterList(const xml_tools::Node* node, const std::string& name,
                                                DeclarativeUI::SShared& shared)
{
    const ParametersAttributes parameters(node, name, shared, "param");
    if (!parameters.paramIds.empty())
        return parameters.paramIds;
    if (parameters.paramId != -1)
        return {parameters.paramId};
    // An empty list is not an error yet; the constructor throws on it.
    return {};
}

} // namespace

// The flex box's table and the slot count, which the construction reads.
const AttributesDescription& DraggableSlotContainer::DescribeAttributes() const
{
    // Starts from a copy of the flex table, so the changes below do not touch the table plain flex
    // boxes use. It is built once and shared by all containers.
    static const AttributesDescription description = [this] {
        AttributesDescription d = Flex::DescribeAttributes();
        d.className = "draggable_slot_container";
        d.Add("nb-slots", WidgetAttributeEntry<DraggableSlotContainer>(
                              kAttributeUnsigned, AttributeValue(static_cast<uint64_t>(4)),
                              [](const DraggableSlotContainer& c) { return AttributeValue(c.nbSlots); },
                              [](DraggableSlotContainer& c, const AttributeValue& v) {
                                  c.nbSlots = static_cast<uint64_t>(v);
                              }));
        return d;
    }();
    return description;
}

std::unique_ptr<DraggableSlotContainer> DraggableSlotContainer::Create(const xml_tools::Node* node,
                                                                       const std::string& name,
                                                                       DeclarativeUI::SShared& shared)
{
    const std::vector<int32_t> paramIds = DraggableSlotParameterList(node, name, shared);
    const xml_tools::Node* style = shared.GetStyleNode(node);
    XmlAttributeReader read(node, style, shared);
    // Read before construction because the constructor checks the parameters against the count.
    const int nbSlots = read.Integer("nb-slots", 4);
    // A negative count would wrap to a huge value in the unsigned conversion below and defeat the
    // size checks.
    if (nbSlots < 0)
        THROW_CEXCEPTION_AT("DraggableSlotContainer: nb-slots must not be negative.", kDraggableSlotContainerSource,
                            __LINE__);
    auto container = std::make_unique<DraggableSlotContainer>(name, shared.parameterControllerGenerator, paramIds,
                                                              static_cast<uint64_t>(nbSlots));
    const bool horizontal = GetNodeAttributeAsBool("horizontal-container", node, style, true, shared.numericConstants);
    container->ReadFlexAttributes(node, shared, style, horizontal);
    return container;
}

DraggableSlotContainer::DraggableSlotContainer(const std::string& name,
                                               DeclarativeUI::IParameterControllerGenerator* generator,
                                               const std::vector<int32_t>& paramIds, uint64_t slotCount)
    : Flex(name), IViewControlled(generator, paramIds, this), nbSlots(slotCount)
{
    if (paramIds.empty())
        THROW_CEXCEPTION_AT("DraggableSlotContainer: missing mandatory parameter (processing order).",
                            kDraggableSlotContainerSource, __LINE__);
    // The first id is the order parameter by convention; any that follow are the slots' positions.
    orderParamId = paramIds.front();
    DeclarativeUI::IParameterController& orderController = GetParameterController(orderParamId);
    if (!orderController.IsDataParameter())
        THROW_CEXCEPTION_AT("DraggableSlotContainer: the first parameter must be a data (processing order).",
                            kDraggableSlotContainerSource, __LINE__);
    // A negative data size counts as zero. Fewer bytes than slots are accepted, more are not.
    if (static_cast<uint64_t>(std::max(orderController.GetDataSize(), 0)) > nbSlots)
        THROW_CEXCEPTION_AT("DraggableSlotContainer: data size > number of slot. Should be " + std::to_string(nbSlots) +
                                " bytes.",
                            kDraggableSlotContainerSource, __LINE__);
    if (paramIds.size() > 1) {
        // Position parameters come for all slots or for none: 4 slots need either 1 id or 5.
        if (paramIds.size() != nbSlots + 1)
            THROW_CEXCEPTION_AT("DraggableSlotContainer: the number of slot defined in the xml attribute (" +
                                    std::to_string(nbSlots) + ") is different than the number of parameters( " +
                                    std::to_string(paramIds.size()) + ").",
                                kDraggableSlotContainerSource, __LINE__);
        firstPositionParamId = paramIds[1];
        for (size_t i = 1; i < paramIds.size(); ++i) {
            DeclarativeUI::IParameterController& position = GetParameterControllerAt(i);
            // A position parameter needs one discrete value per place in the row, so 5 slots with
            // 4-valued parameters are refused.
            if (!position.IsDiscrete() || static_cast<uint64_t>(position.GetNbValues()) != nbSlots)
                THROW_CEXCEPTION_AT("DraggableSlotContainer: wrong discrete value nb for part size.",
                                    kDraggableSlotContainerSource, __LINE__);
        }
    }
    indexChangedSignal = std::make_unique<Signal<void(int)>>();
    RegisterSignal("DraggableItemIndexChanged", indexChangedSignal.get());
}

DraggableSlotContainer::~DraggableSlotContainer()
{
    // Clears the back pointers, so a slot destroyed later does not reach into this list from its
    // own destructor.
    for (DraggableSlot* slot : slots)
        slot->container = nullptr;
}

bool DraggableSlotContainer::CreateSignal(const std::string& name)
{
    return ForwardViewHook<ViewHook::kSignal>(
        this, [&] { return Flex::CreateSignal(name); }, [&] { return IViewControlled::CreateSignal(name); });
}

bool DraggableSlotContainer::CreateSlot(const std::string& name)
{
    return ForwardViewHook<ViewHook::kSlot>(
        this, [&] { return Flex::CreateSlot(name); }, [&] { return IViewControlled::CreateSlot(name); });
}

void DraggableSlotContainer::UpdateAfterChildrenLoading()
{
    slots.clear();
    // Children of other types stay in the flex box but take no part in the ordering. The list
    // starts in child order, and the bytes start as 0, 1, 2 and so on until the parameter or a
    // drag replaces them.
    for (const ChildEntry& entry : GetSmartChildren())
        if (auto* slot = dynamic_cast<DraggableSlot*>(entry.child.get())) {
            slot->container = this;
            slots.push_back(slot);
        }
    order.resize(slots.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<uint8_t>(i);
}

void DraggableSlotContainer::ApplySlotOrder()
{
    for (size_t i = 0; i < slots.size(); ++i)
        slots[i]->flexItem.order = static_cast<int>(i);
    // A running flex animation is cancelled first, flag and timer together, so that the layout
    // below is not left to later timer ticks.
    if (animating) {
        animating = false;
        stopTimer();
    }
    Relayout();
}

void DraggableSlotContainer::WritePositionParameters()
{
    if (firstPositionParamId == -1)
        return;
    // Positions are normalised over the last index: 4 slots give 0, 1/3, 2/3 and 1. A single slot
    // has no range to divide by and gets 0.
    const double last = nbSlots > 1 ? static_cast<double>(nbSlots - 1) : 0.0;
    for (size_t i = 0; i < order.size(); ++i) {
        const double value = last > 0.0 ? static_cast<double>(i) / last : 0.0;
        // The parameter belongs to the slot, the value to its place. With first id 20 and order 3,
        // 2, 1, 0, id 23 gets 0 and id 20 gets 1. Adding the slot index to the first id requires
        // the position ids to be consecutive.
        SetParamValueById(firstPositionParamId + order[i], value, false);
    }
}

void DraggableSlotContainer::UpdateViewFromModel(int32_t paramId)
{
    // Changes to the position parameters are ignored: they follow the order and do not drive it.
    if (paramId != orderParamId)
        return;
    const std::string data = GetParameterController(orderParamId).GetDataAsString();
    order.assign(data.begin(), data.end());
    std::vector<bool> seen(order.size(), false);
    bool valid = true;
    for (uint8_t byte : order) {
        // The bytes must be a permutation of 0 to size - 1. The range test comes first because it
        // keeps the lookup in seen within bounds; 0, 1, 2, 7 fails on it and 0, 0, 1, 2 fails on
        // the repeat.
        if (byte >= order.size() || seen[byte]) {
            valid = false;
            break;
        }
        seen[byte] = true;
    }
    if (!valid) {
        // A bad order is replaced by the identity in the parameter, and this call leaves the slots
        // where they are. They move when an update for the order parameter arrives again.
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<uint8_t>(i);
        SetParamDataById(orderParamId, std::string(order.begin(), order.end()), false);
        return;
    }
    std::vector<DraggableSlot*> arranged;
    for (uint8_t byte : order) {
        // Bytes name slots by slotIndex, not by their place in the list, and a byte that matches
        // no slot is skipped.
        const auto found = std::find_if(slots.begin(), slots.end(),
                                        [byte](const DraggableSlot* slot) { return slot->slotIndex == byte; });
        if (found != slots.end())
            arranged.push_back(*found);
    }
    slots = std::move(arranged);
    ApplySlotOrder();
    WritePositionParameters();
}

void DraggableSlotContainer::MoveSlot(DraggableSlot* dragged, DraggableSlot* target)
{
    // Entering itself must not cause a write.
    if (dragged == target)
        return;
    const auto draggedAt = std::find(slots.begin(), slots.end(), dragged);
    const auto targetAt = std::find(slots.begin(), slots.end(), target);
    if (draggedAt == slots.end() || targetAt == slots.end())
        return;
    // The direction has to be taken before the erase, which invalidates both iterators; the target
    // is therefore searched again below. It is still there, since it differs from the dragged
    // slot.
    const bool forward = draggedAt < targetAt;
    slots.erase(draggedAt);
    auto insertAt = std::find(slots.begin(), slots.end(), target);
    // For slots 0, 1, 2, 3, dragging 0 onto 2 leaves 1, 2, 3 after the erase and steps past 2,
    // giving 1, 2, 0, 3. Backward moves insert directly in front of the target.
    if (forward)
        ++insertAt;
    slots.insert(insertAt, dragged);
    ApplySlotOrder();
    order.resize(slots.size());
    // The bytes are rebuilt from the new list before either write, because WritePositionParameters
    // reads them too.
    for (size_t i = 0; i < slots.size(); ++i)
        order[i] = slots[i]->slotIndex;
    SetParamDataById(orderParamId, std::string(order.begin(), order.end()), false);
    WritePositionParameters();
}

void DraggableSlotContainer::dragOperationStarted(const juce::DragAndDropTarget::SourceDetails& details)
{
    auto* slot = dynamic_cast<DraggableSlot*>(details.sourceComponent.get());
    if (slot == nullptr)
        return;
    // The drag was started without an image: the one the drag shows is the
    // slot in its drag style.
    if (const juce::ScaledImage image = slot->CreateDragImage(); image.getImage().isValid())
        setDragImageForIndex(getNumCurrentDrags() - 1, image);
    // Hidden only after the image was taken, as the drag image now stands for the slot.
    slot->setVisible(false);
    for (DraggableSlot* each : slots) {
        // Slots paint from a cache during the drag, marked stale here so that it starts from their
        // current look. dragOperationEnded turns this off again.
        each->paintFromCache = true;
        each->cacheDirty = true;
        each->RepaintPaintBounds();
    }
}

void DraggableSlotContainer::dragOperationEnded(const juce::DragAndDropTarget::SourceDetails& details)
{
    if (auto* slot = dynamic_cast<DraggableSlot*>(details.sourceComponent.get())) {
        slot->setMouseCursor(juce::MouseCursor::NormalCursor);
        slot->setVisible(true);
        const auto at = std::find(slots.begin(), slots.end(), slot);
        // Reports the place where the slot ended, even if it never moved. All writes were already
        // made by MoveSlot, so nothing is written here.
        if (at != slots.end())
            (*indexChangedSignal)(static_cast<int>(at - slots.begin()));
    }
    // Outside the condition above, so the slots return to normal painting even when the source
    // component no longer exists.
    for (DraggableSlot* each : slots) {
        each->paintFromCache = false;
        each->RepaintPaintBounds();
    }
}

} // namespace Vellmar::DuveZezorizIdo
