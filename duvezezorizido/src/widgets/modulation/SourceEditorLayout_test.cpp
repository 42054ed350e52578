/*
 * Runs SourceEditorLayout::Compute over a table of inputs and compares rows, editor bounds,
 * background and item corners with numbers worked out by hand. The inputs share one set of sizes
 * from a helper, and each case changes only what it is about, such as the owner's place, a
 * sidechain flag or a drag. A second test covers an empty input and a row limit of 0.
 */
#include "duvezezorizido/src/widgets/modulation/SourceEditorLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vellmar::DuveZezorizIdo {
namespace {

// The cases fill this by position, so the order of the fields must match the initialisers below.
struct SourceEditorLayoutCase
{
    std::string name;
    SourceEditorLayout::Input in;
    uint8_t rows;
    uint8_t perRow;
    juce::Rectangle<int> editor;
    std::vector<juce::Point<int>> items;
};

// Fixes knobs of 60, sidechain lines of 30, padding of 10, rows of four and a parent of 800 by
// 600. Fixed items, drag and single keep their defaults until a case sets them.
SourceEditorLayout::Input SourceEditorLayoutInput(int gap, int bgM, std::vector<bool> sidechains,
                                                  juce::Rectangle<int> owner)
{
    SourceEditorLayout::Input in;
    in.knobW = 60;
    in.scH = 30;
    in.gap = gap;
    in.pad = 10;
    in.bgM = bgM;
    in.maxRow = 4;
    in.entrySidechains = std::move(sidechains);
    in.listsEqual = true;
    in.ownerArea = owner;
    in.parentWidth = 800;
    in.parentHeight = 600;
    return in;
}

} // namespace

TEST(SourceEditorLayout, PlacesRowsAndThePopupAsTheTableSays)
{
    const std::vector<bool> five(5, false), three(3, false), six(6, false);
    // Entry 1 lies in row 0, so that row is the only one marked.
    std::vector<bool> sixSecondWithSidechain(6, false);
    sixSecondWithSidechain[1] = true;

    std::vector<SourceEditorLayoutCase> cases;
    // Five in rows of four: the fifth alone, half a column left of column 2.
    cases.push_back({"five items", SourceEditorLayoutInput(5, 15, five, {300, 50, 40, 40}), 2, 4,
                     {163, 74, 315, 185},
                     {{15, 15}, {80, 15}, {145, 15}, {210, 15}, {113, 80}}});
    // Four entries and one fixed item lay out as five items.
    auto withPlaceholder = SourceEditorLayoutInput(5, 15, std::vector<bool>(4, false), {300, 50, 40, 40});
    withPlaceholder.nbPlaceholders = 1;
    cases.push_back({"four and a fixed item", withPlaceholder, 2, 4, {163, 74, 315, 185},
                     {{15, 15}, {80, 15}, {145, 15}, {210, 15}, {113, 80}}});
    // Three: one row three columns wide; no room below: above the owner.
    cases.push_back({"three above", SourceEditorLayoutInput(0, 0, three, {100, 500, 40, 40}), 1, 3,
                     {20, 421, 200, 80},
                     {{10, 10}, {70, 10}, {130, 10}}});
    // Centring would give x = 780 - 90 = 690, but the editor is 200 wide and must end at 800, so x
    // becomes 600.
    cases.push_back({"pushed left of the right edge", SourceEditorLayoutInput(0, 0, three, {780, 50, 20, 20}), 1, 3,
                     {600, 69, 200, 80},
                     {{10, 10}, {70, 10}, {130, 10}}});
    // Centring gives 100 - 110 - 15 = -25, which is raised to 0. The fifth item sits at 130 - 30 =
    // 100.
    cases.push_back({"never left of 0", SourceEditorLayoutInput(0, 15, five, {100, 50, 40, 40}), 2, 4,
                     {0, 74, 290, 170},
                     {{10, 10}, {70, 10}, {130, 10}, {190, 10}, {100, 70}}});
    // A sidechain in row 0 pushes row 1 down; two last items need no half step.
    cases.push_back({"sidechain row", SourceEditorLayoutInput(0, 0, sixSecondWithSidechain, {300, 50, 40, 40}), 2, 4,
                     {190, 89, 260, 170},
                     {{10, 10}, {70, 10}, {130, 10}, {190, 10}, {70, 100}, {130, 100}}});
    auto unequal = SourceEditorLayoutInput(0, 0, sixSecondWithSidechain, {300, 50, 40, 40});
    // The flag on entry 1 is now ignored, so the height loses the 30 of its line: 2 * 60 + 20 =
    // 140.
    unequal.listsEqual = false;
    cases.push_back({"sidechains need equal lists", unequal, 2, 4, {190, 89, 260, 140},
                     {{10, 10}, {70, 10}, {130, 10}, {190, 10}, {70, 70}, {130, 70}}});
    auto dragging = SourceEditorLayoutInput(0, 0, six, {300, 50, 40, 40});
    // No entry has a sidechain, yet both rows reserve a line: 120 + 2 * 30 + 20 = 200.
    dragging.dragInProgress = true;
    cases.push_back({"every row during a drag", dragging, 2, 4, {190, 89, 260, 200},
                     {{10, 10}, {70, 10}, {130, 10}, {190, 10}, {70, 100}, {130, 100}}});
    auto draggingSingle = dragging;
    // The copy keeps the drag flag, so the single flag alone brings the height from 200 down to
    // 140.
    draggingSingle.single = true;
    cases.push_back({"single during a drag counts marked rows", draggingSingle, 2, 4, {190, 89, 260, 140},
                     {{10, 10}, {70, 10}, {130, 10}, {190, 10}, {70, 100}, {130, 100}}});

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SourceEditorLayout layout = SourceEditorLayout::Compute(c.in);
        EXPECT_EQ(layout.rows, c.rows);
        EXPECT_EQ(layout.perRow, c.perRow);
        EXPECT_EQ(layout.editorBounds, c.editor);
        // The background is the editor's area less one margin on each side, so its size follows
        // from the expected editor bounds.
        EXPECT_EQ(layout.backgroundBounds,
                  juce::Rectangle<int>(c.in.bgM, c.in.bgM, c.editor.getWidth() - 2 * c.in.bgM,
                                       c.editor.getHeight() - 2 * c.in.bgM));
        EXPECT_EQ(layout.items, c.items);
    }
}

TEST(SourceEditorLayout, NothingToPlaceGivesAnEmptyLayout)
{
    SourceEditorLayout::Input in = SourceEditorLayoutInput(0, 0, {}, {0, 0, 10, 10});
    const SourceEditorLayout layout = SourceEditorLayout::Compute(in);
    EXPECT_EQ(layout.rows, 0);
    EXPECT_TRUE(layout.items.empty());
    in.maxRow = 0; // refused by the attributes; never a division by zero here
    in.entrySidechains = {false, false};
    // The limit is raised to 1, which puts two entries in one column of two rows.
    EXPECT_EQ(SourceEditorLayout::Compute(in).rows, 2);
}

} // namespace Vellmar::DuveZezorizIdo
