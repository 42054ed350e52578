#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// A pedal board: slot 0 shows the pedal child its parameter selects, slots
// 1, 2, ... the effect child theirs select (an effect in one slot only), and
// generated cable images join the occupied slots from the input to the
// output. Bound parameters, all discrete: 0 the output routing (index 0: the
// direct output cables), 1 slot 0's pedal, then one per further slot; item
// index 0 is an empty slot. Cables whose image cannot be found are never
// made, and an update passes over them. Message thread.
class EffectPedals : public SmartComponent, public IViewControlled
{
public:
    // Image path prefixes (constants expanded); empty when not given.
    struct CableImages
    {
        std::string in, out, directOut, link, noStomp, noStompDirect;
    };

    EffectPedals(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<int32_t>& paramIds, int slotCountAttribute, int slotWidth, CableImages images);

    // The "effect-pedals" tag: "nb-slots" (decimal, required), "slot-width"
    // (integer expression, required) and the cable image prefixes, on the
    // node, then its predefined style. Throws "Attribute (<name>) required
    // not defined" and the string-to-integer conversion's error.
    static std::unique_ptr<EffectPedals> Create(const xml_tools::Node* node, const std::string& name,
                                                DeclarativeUI::SShared& shared);

    // Sorts the children into pedals and effects, hides them and makes the
    // cables.
    void UpdateAfterChildrenLoading() override;
    void UpdateChildrenBounds() override;
    void UpdateViewFromModel(int32_t paramId) override;

    int GetSlotCountAttribute() const { return slotCountAttribute; }
    // The slots handled: one per bound parameter after the routing.
    int GetSlotCount() const { return static_cast<int>(IViewControlled::entries.size()) - 1; }
    const std::vector<SmartComponent*>& GetPedals() const { return pedals; }
    const std::vector<SmartComponent*>& GetEffects() const { return effects; }
    // The generated cables that are visible, in the order the board owns them.
    std::vector<std::string> GetVisibleCableNames() const;
    // The cables made for each role; null when its image was missing.
    SmartComponent* GetInCable(int slot) const;
    SmartComponent* GetOutCable(int slot, bool direct) const;
    SmartComponent* GetLinkCable(int from, int to) const;

private:
    int IndexAt(size_t position);
    // A cable image holder with its image as "bg-image" and the image's
    // size; null when the image does not resolve.
    static std::unique_ptr<SmartComponent> MakeCable(const std::string& name, const std::string& image, int& width,
                                                     int& height);
    // Owned, shown and added (behind the other children when toBack).
    SmartComponent* PlaceCable(std::unique_ptr<SmartComponent> cable, int x, int y, int width, int height,
                               bool toBack);
    void MakeSlotCables(int slot, double fraction, int slotPixels, int pedalRight, int pedalTop);
    void MakeNoStompCables(double fraction, int slotPixels);
    void UpdateCables();

    int slotCountAttribute;
    int slotWidth;
    CableImages images;
    std::vector<SmartComponent*> pedals;  // children, not owned
    std::vector<SmartComponent*> effects; // children, not owned
    double slotFraction = 0.0;            // slot width / board width
    std::vector<int> occupiedSlots;
    // The generated cables, owned as smart children.
    std::vector<SmartComponent*> cables;
    std::map<int, SmartComponent*> inCables;
    std::map<int, SmartComponent*> outCables;
    std::map<int, SmartComponent*> directOutCables;
    std::map<std::pair<int, int>, SmartComponent*> linkCables;
    SmartComponent* noStompCable = nullptr;
    SmartComponent* noStompDirectCable = nullptr;
};

} // namespace Vellmar::DuveZezorizIdo
