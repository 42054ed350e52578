#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// A row of effect slots ("stomps"): slot k shows the panel of the effect its
// discrete parameter selects, and an effect stands in one slot only, so that
// choosing in one slot the effect of another swaps the two. Two titled
// parameters, "Start Loading Stomps" and "Stop Loading Stomps", bracket a
// preset load; at its end empty slots take unused effects and the effects no
// slot holds get their parameters reset. Panels are the children named
// "Effect...<k>" (k the slot's digit, 1 to the slot count), in XML order:
// panel i of a slot is effect index i. Message thread.
class Stomps : public SmartComponent, public IViewControlled
{
public:
    static constexpr const char* kStartLoadingTitle = "Start Loading Stomps";
    static constexpr const char* kStopLoadingTitle = "Stop Loading Stomps";

    // paramIds: the slot parameters first (slot k at k - 1); the loading ids
    // are -1 when not bound. emptyIndex -1: no index means an empty slot.
    Stomps(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
           const std::vector<int32_t>& paramIds, int slotCount, int emptyIndex, int32_t startLoadingId,
           int32_t stopLoadingId);

    // The "stomps" tag: "nb-effects" (required) and "empty-index" (-1 when
    // absent), both on the node itself, and the node's parameter list.
    // Throws "Attribute (nb-effects) required not defined" and "<name>: <S>
    // slot parameters required, <n> bound".
    static std::unique_ptr<Stomps> Create(const xml_tools::Node* node, const std::string& name,
                                          DeclarativeUI::SShared& shared);

    // Sorts the "Effect" children into their slots (hidden, always on top)
    // and remembers the slot values; throws "<name>: effect panel <child>
    // does not end with a slot digit" for an "Effect" child whose last
    // character is not a digit.
    void UpdateAfterChildrenLoading() override;
    // Nothing before the children are loaded.
    void UpdateViewFromModel(int32_t paramId) override;

    int GetSlotCount() const { return slotCount; }
    int GetEmptyIndex() const { return emptyIndex; }
    bool IsLoadingStomps() const { return loading; }
    const std::vector<std::vector<SmartComponent*>>& GetSlotPanels() const { return slotPanels; }

private:
    int32_t SlotParamId(int slot) const { return IViewControlled::entries[static_cast<size_t>(slot)].paramId; }
    int SlotOf(int32_t paramId) const;
    // Bound with a parameter controller.
    bool IsBound(int32_t paramId);
    int ItemCountOf(int32_t paramId);
    int IndexOf(int32_t paramId);
    int IndexOfValue(int32_t paramId, float value);
    // Whether some slot holds the effect, as the value map says.
    bool IsHeld(int effectIndex);
    void EndLoading();
    void OnSlotChanged(int slot);
    // Every parameter-bound widget under the first slot's panel of the
    // effect takes its parameters' defaults.
    void ResetEffectParameters(int effectIndex);
    void ShowSlots();

    int slotCount;
    int emptyIndex;
    int32_t startLoadingId;
    int32_t stopLoadingId;
    std::vector<std::vector<SmartComponent*>> slotPanels; // children, not owned
    // Slot parameter id -> its last known normalized value.
    std::map<int32_t, float> lastValues;
    bool ready = false;
    bool loading = false;
};

} // namespace Vellmar::DuveZezorizIdo
