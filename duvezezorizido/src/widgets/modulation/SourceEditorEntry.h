#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// A sidechain source that modulates an assignment's amount.
struct SidechainAssignment
{
    uint8_t source = 0;
    int32_t amountParam = -1;
    std::optional<int32_t> activatedParam;
};

// One source assigned to a destination, as a source editor's parameter model
// reports it.
struct ModulationAssignment
{
    uint8_t source = 0;
    int32_t amountParam = -1; // normalized; 0.5 is no modulation
    std::optional<int32_t> activatedParam; // 1.0 active, 0.0 muted
    std::optional<SidechainAssignment> sidechain;
    bool reserved = false;
};

// What a source editor shows for one assignment.
struct SourceEditorEntry
{
    static constexpr uint32_t kNoSidechainColour = 0xFF0000FFu;
    // Alpha of a knob whose assignment is muted or not the one dragged.
    static constexpr uint8_t kDimmedAlpha = 51;

    // The colours are the source colours; a source without one gets opaque
    // black, a sidechain source without one opaque blue. An entry is
    // highlighted when its amount is the one being dragged.
    static SourceEditorEntry FromAssignment(const ModulationAssignment& assignment,
                                            const std::vector<juce::Colour>& sourceColours,
                                            std::optional<int32_t> draggedAmountParam);
    // The colour a knob takes: the alpha becomes kDimmedAlpha when disabled.
    static juce::Colour KnobColour(bool enabled, juce::Colour colour);

    int32_t amountParam = -1;
    std::optional<int32_t> activatedParam;
    bool hasSidechain = false;
    SidechainAssignment sidechain;
    uint8_t source = 0;
    juce::Colour sourceColour;
    juce::Colour sidechainColour;
    bool highlighted = false;
    bool reserved = false;
};

} // namespace Vellmar::DuveZezorizIdo
