#pragma once

#include "duvezezorizido/src/DeclarativeUI/IViewControlled.h"
#include "duvezezorizido/src/DeclarativeUI/SShared.h"
#include "duvezezorizido/src/DeclarativeUI/SmartComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>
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

// The trance gate's step sequencer ("trance-gate-sequencer-editor"): a ring
// of 2 to 32 steps, clockwise from twelve o'clock, each on or off and joined
// to the next or not, bound to three parameters, in this order: the step-on
// flags (32 bytes), the link flags (32 bytes) and the length. The length
// parameter's normalized value v gives n = int(31 v) in 32-bit arithmetic and
// the step count 2 (n < 1), n + 2 (n < 30) or 32. An optional fourth
// parameter gives the playing step to highlight; optional fifth and sixth
// ones rotate the pattern left or right whenever their item index is 1 or
// more. A left click toggles a step, a right click turns an on step off, a
// drag around the ring paints (from an off step), paints and ties (from an on
// step) or erases (right button); turning back undoes the steps passed over.
// Only the steps take the mouse: the centre hole and the corners belong to
// the components behind. Message thread.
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
        kCurrentStepParam = kBindingCount,
        kRotateLeftParam = 4,
        kRotateRightParam = 5,
        kMaxBindingCount
    };

    // One byte per step, 0 or 1; only the first length entries are played.
    struct Sequence
    {
        int32_t length = kMaxSteps;
        std::array<uint8_t, kMaxSteps> stepOn{};
        std::array<uint8_t, kMaxSteps> linked{}; // the step is joined to the next
    };

    // The parameters' titles, by position.
    static const std::vector<std::string>& RoleNames();

    // ids: step-on flags, link flags, length, then up to three optional ones.
    // Reads the sequence from them. Throws CException when the list holds
    // fewer than three or more than six ids, and what IViewControlled throws.
    TranceGateSequencerEditor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                              const std::vector<int32_t>& ids);
    ~TranceGateSequencerEditor() override;

    // The parameters by their titles ("steps", "ties", "nb-steps",
    // "current-step", "rotate-left", "rotate-right"); throws CException for
    // another title and when one of the first three is missing.
    static std::unique_ptr<TranceGateSequencerEditor> Create(const xml_tools::Node* node, const std::string& name,
                                                             DeclarativeUI::SShared& shared);
    // One id per title's role, in the order of RoleNames (-1 for none), as
    // every titled view binds them; throws as Create does.
    static std::vector<int32_t> BindingIds(const std::string& name, const std::vector<int32_t>& paramIds,
                                           const std::vector<std::string>& titles);

    // The step count of a normalized length; 2 for one below 1/31 or NaN.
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
    // Sends the record: the step-on flags, the link flags, then the length,
    // to a data parameter as a 4-byte little-endian count, to a plain one as
    // its normalized value.
    void WriteSteps();

    // "DuplicateSequence", "SetStepOnColor", "SetCurrentStepOnColor" (hex
    // ARGB texts), "RotateLeft" and "RotateRight" (each rotates, then sends
    // the record), then the component's and the binding's.
    bool CreateSlot(const std::string& name) override;

    // The step colours, each from the node, then its style.
    void SetAttributes(const xml_tools::Node* node, const xml_tools::Node* styleNode,
                       DeclarativeUI::SShared& shared) override;
    void UpdateChildrenBounds() override;
    void PaintDrawables(juce::Graphics& g) override;
    bool hitTest(int x, int y) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    // The shown step whose area holds the point, or -1.
    int32_t StepAt(juce::Point<float> point) const;
    // Lays the shown steps out on the ring of the current bounds.
    void RebuildGeometry();
    // The gate shapes: a run of on steps joined by their links is one shape,
    // kept by its first step; every other step is its own shape.
    void RebuildGateShapes();

    const Sequence& GetSequence() const { return sequence; }
    Sequence& GetSequence() { return sequence; }
    int32_t GetShownStepCount() const { return shownSteps; }
    juce::Colour GetStepOnColour() const { return stepOnColour; }
    juce::Colour GetCurrentStepOnColour() const { return currentStepOnColour; }
    int32_t GetCurrentStep() const { return currentStep; }
    // -1 when no step is under the mouse.
    int32_t GetHoveredStep() const { return hoverValid ? hover : -1; }
    const std::array<TranceGateStepShape, kMaxSteps>& GetStepShapes() const { return stepShapes; }

private:
    int32_t IdAt(Binding binding) const { return GetParamIdFromIdx(static_cast<size_t>(binding)); }
    void ReadFlags(Binding binding, std::array<uint8_t, kMaxSteps>& flags);
    void ReadLength();
    bool HasLength();
    // The step count to its parameter, notified.
    void WriteLength();
    // The rotation a rotate parameter asks for; false when paramId is none.
    bool RotateOnRequest(int32_t paramId);

    enum DragMode
    {
        kNoDrag,
        kPaintOn,
        kTie,
        kErase
    };
    // The first move of a drag onto a neighbouring step fixes its mode.
    void StartDrag(const juce::MouseEvent& e, int32_t step, int32_t previous);
    void ApplyDragStep(int32_t step);
    void RevertDragStep(int32_t previous);
    // Turns step i off and clears the links that touch it.
    void SwitchOff(int32_t step);

    Sequence sequence;
    std::array<TranceGateStepShape, kMaxSteps> stepShapes;
    int32_t shownSteps = kMaxSteps;
    int32_t currentStep = 0;
    int32_t hover = 0;
    bool hoverValid = false;
    int32_t pressed = 0;
    bool pressedValid = false;
    bool pressedWasOn = false;
    DragMode dragMode = kNoDrag;
    int dragDirection = 0; // 1: counter-clockwise
    bool reverted = false;
    Sequence snapshot;
    juce::Colour stepOffColour{0xFF000000u};          // "step-off-color"
    juce::Colour stepOnColour{0xFF0000FFu};           // "step-on-color"
    juce::Colour stepHoverColour{0xFF00FFFFu};        // "step-hover-color"
    juce::Colour stepHoverOnColour{0xFF00FFFFu};      // "step-hover-on-color"
    juce::Colour currentStepOnColour{0xFFFFC0CBu};    // "step-current-color-on"
    juce::Colour currentStepOffColour{0xFFFFC0CBu};   // "step-current-color-off"
    // Re-entry guard of CreateSlot through the component base.
    bool creatingSlot = false;
};

} // namespace Vellmar::DuveZezorizIdo
