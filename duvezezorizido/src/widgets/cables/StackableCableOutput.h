#pragma once

#include "duvezezorizido/src/widgets/cables/CableOutput.h"
#include "duvezezorizido/src/widgets/cables/IStackableCableIO.h"

namespace Vellmar::DuveZezorizIdo {

// A cable output that feeds up to "stack-max" cables, with a highlight ring
// (green at 60 % by default). Message thread.
class StackableCableOutput : public CableOutput, public IStackableCableIO
{
public:
    StackableCableOutput(const std::string& name, const std::string& target, uint32_t cableColour, int stackMax);

    // The "stackable_cableoutput" tag: the output's attributes, "stack-max"
    // (integer expression, 1 when absent) and "highlight-color" (node, then
    // its predefined style). Throws CException.
    static std::unique_ptr<StackableCableOutput> Create(const xml_tools::Node* node, const std::string& name,
                                                        DeclarativeUI::SShared& shared);

    // The count before this connection.
    int AddConnection() override;
    void RemoveConnection() override;
    bool CanConnect() const override;
    int GetConnectionCount() const override;

    int GetStackMax() const { return stackMax; }
    void SetRingShown(bool shown);
    void SetRingHighlighted(bool highlighted);
    const StackableJackRing& GetRing() const { return ring; }

    // Only the ring: none of the common drawables.
    void PaintDrawables(juce::Graphics& g) override;
    bool CreateSlot(const std::string& name) override;

private:
    int stackMax;
    int connectionCount = 0;
    StackableJackRing ring;
};

} // namespace Vellmar::DuveZezorizIdo
