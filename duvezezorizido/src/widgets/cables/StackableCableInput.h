#pragma once

#include "duvezezorizido/src/widgets/cables/CableInput.h"
#include "duvezezorizido/src/widgets/cables/IStackableCableIO.h"

namespace Vellmar::DuveZezorizIdo {

// A cable input that takes one connection at a time, with a highlight ring
// (red at 60 % by default). Message thread.
class StackableCableInput : public CableInput, public IStackableCableIO
{
public:
    StackableCableInput(const std::string& name, int32_t routingParamId, int32_t secondParamId, int noneIndex,
                        int bypassIndex);

    // The "stackable_cableinput" tag: the routing parameter and a second
    // parameter (the node's parameter list in order: "param", then its
    // "multiple_params"; -1 when it binds only one), the input's indexes and
    // "highlight-color" (node, then its predefined style). Throws CException.
    static std::unique_ptr<StackableCableInput> Create(const xml_tools::Node* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared);

    int AddConnection() override;
    void RemoveConnection() override;
    bool CanConnect() const override;
    int GetConnectionCount() const override;

    int32_t GetSecondParamId() const { return secondParamId; }
    void SetRingShown(bool shown);
    void SetRingHighlighted(bool highlighted);
    const StackableJackRing& GetRing() const { return ring; }

    // Only the ring: none of the common drawables.
    void PaintDrawables(juce::Graphics& g) override;
    bool CreateSlot(const std::string& name) override;

private:
    int32_t secondParamId;
    bool free = true;
    StackableJackRing ring;
};

} // namespace Vellmar::DuveZezorizIdo
