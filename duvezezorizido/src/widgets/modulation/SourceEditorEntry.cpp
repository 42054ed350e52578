/*
 * Turns an assignment reported by the model into the record an editor draws from, resolving source
 * indexes to colours once so that drawing needs no further lookup. KnobColour then dims such a
 * colour when a knob is disabled.
 */
#include "duvezezorizido/src/widgets/modulation/SourceEditorEntry.h"

namespace Vellmar::DuveZezorizIdo {

SourceEditorEntry SourceEditorEntry::FromAssignment(const ModulationAssignment& assignment,
                                                    const std::vector<juce::Colour>& sourceColours,
                                                    std::optional<int32_t> draggedAmountParam)
{
    SourceEditorEntry entry;
    entry.amountParam = assignment.amountParam;
    entry.activatedParam = assignment.activatedParam;
    entry.hasSidechain = assignment.sidechain.has_value();
    // Without a sidechain the member keeps its defaults, including source 0, so readers must test
    // hasSidechain first.
    if (entry.hasSidechain)
        entry.sidechain = *assignment.sidechain;
    entry.source = assignment.source;
    // The attributes give one colour per source; a model may still report an
    // index past them.
    entry.sourceColour = assignment.source < sourceColours.size() ? sourceColours[assignment.source]
                                                                  : juce::Colour(0xFF000000u);
    // The hasSidechain test keeps that default source 0 from picking the first source's colour.
    entry.sidechainColour = entry.hasSidechain && entry.sidechain.source < sourceColours.size()
                                ? sourceColours[entry.sidechain.source]
                                : juce::Colour(kNoSidechainColour);
    entry.highlighted = draggedAmountParam.has_value() && *draggedAmountParam == assignment.amountParam;
    entry.reserved = assignment.reserved;
    return entry;
}

juce::Colour SourceEditorEntry::KnobColour(bool enabled, juce::Colour colour)
{
    // The alpha is replaced, not scaled: 0x10ABCDEF becomes 0x33ABCDEF, which is more opaque than
    // before.
    return enabled ? colour : colour.withAlpha(kDimmedAlpha);
}

} // namespace Vellmar::DuveZezorizIdo
