#pragma once

#include "duvezezorizido/src/UserPresets/PlaylistRecords.h"
#include "duvezezorizido/src/widgets/buttons/Button.h"

#include <cstdint>
#include <string>

namespace Vellmar::DuveZezorizIdo {

// The preset row of the playlist editor: a toggle button that draws, instead
// of its text, three columns: the entry's number (presetIdx + 1) in the grey
// colour, its name (italic and grey for a placeholder) and its type in grey;
// the last third of the width stays empty. Holds a copy of its entry.
// Message thread.
class PresetsDetailComponent : public Button
{
public:
    // Where the three columns go, in pixels of the item.
    struct Columns
    {
        juce::Rectangle<int> number;
        juce::Rectangle<int> name;
        juce::Rectangle<int> type;
    };

    PresetsDetailComponent(const std::string& name, const Playlists::Entry& rowEntry, uint32_t greyArgb);

    void PaintDrawables(juce::Graphics& g) override;

    // The columns for the current size, scale and font.
    Columns GetColumns() const;
    // The name column's font and colour.
    juce::Font GetNameFont() const;
    uint32_t GetNameColour() const;

    Playlists::Entry entry;
    uint32_t greyColour = 0;
};

} // namespace Vellmar::DuveZezorizIdo
