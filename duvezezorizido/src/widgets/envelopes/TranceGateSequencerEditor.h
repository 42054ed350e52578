#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// The drawn shapes of one step of the gate's ring, computed by the editor
// when it lays the ring out; the step area is also what its hit test uses.
struct TranceGateStepShape
{
    TranceGateStepShape() = default;

    float endAngle = 0.0f; // radians
    juce::Path stepArea;   // non-zero winding
    juce::Path gateShape;  // non-zero winding
};

// The trance gate's step sequencer: a sequence of 2 to 32 steps, each on or
// off and joined to the next or not, bound to three parameters, in this
// order: the step-on flags (32 bytes), the link flags (32 bytes) and the
// length. The length parameter's normalized value v gives n = int(31 v) in
// 32-bit arithmetic and the step count 2 (n < 1), n + 2 (n < 30) or 32.
// Optional fifth and sixth parameters rotate the pattern left or right
// whenever their item index is 1 or more (the fourth is left to the rest of
// the editor). Message thread.
class TranceGateSequencerEditor : public SmartComponent, public IViewControlled
{
public:
    static constexpr int32_t kMaxSteps = 32;
    // Positions of the parameters in the bound list; the first three are required.
    enum Binding : size_t
    {
        kStepOnParam,
        kLinkParam,
        kLengthParam,
        kBindingCount,
        kRotateLeftParam = 4,
        kRotateRightParam = 5,
        kMaxBindingCount
    };

    // One byte per step, 0 or 1; only the first length entries are played.
    struct Sequence
    {
        int32_t length = 2;
        std::array<uint8_t, kMaxSteps> stepOn{};
        std::array<uint8_t, kMaxSteps> linked{}; // the step is joined to the next
    };

    // ids: step-on flags, link flags, length, then up to three optional ones.
    // Reads the sequence from them. Throws CException when the list holds
    // fewer than three or more than six ids, and what IViewControlled throws.
    TranceGateSequencerEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                              const std::vector<int32_t>& ids);
    ~TranceGateSequencerEditor() override;

    // The step count of a normalized length.
    static int32_t StepCountOf(float normalized);
    // The normalized length that reads back as that step count (2..32).
    static float NormalizedOfStepCount(int32_t steps);

    // Re-reads the flags or the length of the parameter that changed; a
    // rotate parameter at item 1 or more rotates and sends the record.
    void UpdateViewFromModel(int32_t paramId) override;

    // Every step one place earlier over the first length steps, the first
    // becoming the last; the link flags move with their steps. Entries from
    // length to 31 stay; a length of 1 (or less) changes nothing.
    static void RotateLeft(Sequence& pattern);
    // Every step one place later, the last becoming the first.
    static void RotateRight(Sequence& pattern);

    // Up to 16 shown steps: the sequence played twice, the first half's last
    // step no longer joined to the second half; sends the record. More
    // shown steps: nothing.
    void DuplicateSequence();
    // Sends the record: the step-on flags, the link flags, then the length.
    void WriteSteps();

    // "DuplicateSequence", "SetStepOnColor", "SetCurrentStepOnColor" (hex
    // ARGB texts), "RotateLeft" and "RotateRight" (each rotates, then sends
    // the record), then the component's and the binding's.
    bool CreateSlot(const std::string& name) override;

    const Sequence& GetSequence() const { return sequence; }
    Sequence& GetSequence() { return sequence; }
    int32_t GetShownStepCount() const { return shownSteps; }
    juce::Colour GetStepOnColour() const { return stepOnColour; }
    juce::Colour GetCurrentStepOnColour() const { return currentStepOnColour; }
    const std::array<TranceGateStepShape, kMaxSteps>& GetStepShapes() const { return stepShapes; }

private:
    int32_t IdAt(Binding binding) const { return GetParamIdFromIdx(static_cast<size_t>(binding)); }
    void ReadFlags(Binding binding, std::array<uint8_t, kMaxSteps>& flags);
    void ReadLength();
    // The rotation a rotate parameter asks for; false when paramId is none.
    bool RotateOnRequest(int32_t paramId);

    Sequence sequence;
    std::array<TranceGateStepShape, kMaxSteps> stepShapes;
    int32_t shownSteps = 2;
    juce::Colour stepOnColour{0xFFFFFFFFu};        // "step-on-color"
    juce::Colour currentStepOnColour{0xFFFFFFFFu}; // "step-current-color-on"
    // Re-entry guard of CreateSlot through the component base.
    bool creatingSlot = false;
};

} // namespace Vellmar::DuveZezorizIdo
