/*
 * Checks how an assignment becomes an editor entry and how a knob colour is dimmed. A table of
 * assignments runs against one list of three colours, so index 2 is the last valid source and
 * index 3 is the first one past the end.
 */
#include "duvezezorizido/src/widgets/modulation/SourceEditorEntry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

TEST(SourceEditorEntry, TakesTheSourceAndSidechainColoursAndTheDraggedAmount)
{
    const std::vector<juce::Colour> colours = {juce::Colour(0xFFFF0000u), juce::Colour(0xFF00FF00u),
                                               juce::Colour(0x80FFFFFFu)};
    struct Case
    {
        std::string name;
        ModulationAssignment assignment;
        std::optional<int32_t> dragged;
        uint32_t sourceColour;
        uint32_t sidechainColour;
        bool highlighted;
    };
    // In the second case the dragged id 999 matches no amount, so nothing is highlighted. In the
    // third, source 2 still finds its colour, sidechain source 3 falls back to opaque blue, and
    // the dragged id 102 equals the amount id.
    const std::vector<Case> cases = {
        {"plain", {1, 101, std::nullopt, std::nullopt, false}, std::nullopt, 0xFF00FF00u, 0xFF0000FFu, false},
        {"with sidechain", {0, 100, 200, SidechainAssignment{2, 300, 301}, true}, 999, 0xFFFF0000u, 0x80FFFFFFu,
         false},
        {"sidechain source past the colours", {2, 102, std::nullopt, SidechainAssignment{3, 300, std::nullopt}, false},
         102, 0x80FFFFFFu, 0xFF0000FFu, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SourceEditorEntry entry = SourceEditorEntry::FromAssignment(c.assignment, colours, c.dragged);
        EXPECT_EQ(entry.amountParam, c.assignment.amountParam);
        EXPECT_EQ(entry.activatedParam, c.assignment.activatedParam);
        EXPECT_EQ(entry.source, c.assignment.source);
        EXPECT_EQ(entry.hasSidechain, c.assignment.sidechain.has_value());
        // The optional may be dereferenced only when it holds a value.
        if (c.assignment.sidechain) {
            EXPECT_EQ(entry.sidechain.source, c.assignment.sidechain->source);
            EXPECT_EQ(entry.sidechain.amountParam, c.assignment.sidechain->amountParam);
            EXPECT_EQ(entry.sidechain.activatedParam, c.assignment.sidechain->activatedParam);
        }
        EXPECT_EQ(entry.sourceColour.getARGB(), c.sourceColour);
        EXPECT_EQ(entry.sidechainColour.getARGB(), c.sidechainColour);
        EXPECT_EQ(entry.highlighted, c.highlighted);
        EXPECT_EQ(entry.reserved, c.assignment.reserved);
    }
}

TEST(SourceEditorEntry, ADisabledKnobKeepsItsColourAtAlpha51)
{
    // Alpha 51 is 0x33. The second colour starts at 0x10, so the check also shows that dimming
    // sets the alpha even when that raises it; the enabled knob keeps 0x10.
    EXPECT_EQ(SourceEditorEntry::KnobColour(false, juce::Colour(0xFF123456u)).getARGB(), 0x33123456u);
    EXPECT_EQ(SourceEditorEntry::KnobColour(false, juce::Colour(0x10ABCDEFu)).getARGB(), 0x33ABCDEFu);
    EXPECT_EQ(SourceEditorEntry::KnobColour(true, juce::Colour(0x10ABCDEFu)).getARGB(), 0x10ABCDEFu);
}

} // namespace Vellmar::DuveZezorizIdo
