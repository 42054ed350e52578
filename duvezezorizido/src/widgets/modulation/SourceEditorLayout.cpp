/*
 * Computes a source editor's geometry in one pass: item and row counts first, then the height that
 * sidechain lines add, the popup's place next to its owner, and finally each item's corner. The
 * function keeps no state, so equal inputs give equal layouts.
 */
#include "duvezezorizido/src/widgets/modulation/SourceEditorLayout.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {

SourceEditorLayout SourceEditorLayout::Compute(const Input& in)
{
    SourceEditorLayout out;
    const uint8_t nE = static_cast<uint8_t>(in.entrySidechains.size());
    const uint8_t nI = static_cast<uint8_t>(nE + in.nbPlaceholders);
    const uint8_t maxRow = std::max<uint8_t>(in.maxRow, 1);
    if (nI == 0)
        return out;
    out.perRow = std::min(maxRow, nI);
    // Division rounded up: 5 items in rows of 4 give 4 / 4 + 1 = 2 rows.
    out.rows = static_cast<uint8_t>((nI - 1) / maxRow + 1);
    const int colStep = in.knobW + in.gap;
    const auto columnX = [&](int col) { return col * colStep + in.pad + in.gap; };
    out.contentW = out.perRow * in.knobW + (out.perRow + 1) * in.gap + 2 * in.pad;

    std::vector<bool> marked(out.rows, false);
    if (in.listsEqual)
        for (size_t k = 0; k < nE; ++k)
            if (in.entrySidechains[k])
                marked[k / out.perRow] = true;
    const int nbMarked = static_cast<int>(std::count(marked.begin(), marked.end(), true));
    // During a drag every row leaves room for a sidechain line.
    const bool everyRow = in.dragInProgress && in.listsEqual;
    const int scRows = everyRow && !in.single ? out.rows : nbMarked;
    const auto sidechainsAbove = [&](int row) {
        return everyRow ? row : static_cast<int>(std::count(marked.begin(), marked.begin() + row, true));
    };
    out.contentH = out.rows * in.knobW + scRows * in.scH + 2 * in.pad + (out.rows + 1) * in.gap;

    const int width = out.contentW + 2 * in.bgM;
    const int height = out.contentH + 2 * in.bgM;
    const juce::Rectangle<int>& owner = in.ownerArea;
    // Centres the content on the owner: with owner x 300 and width 40, content 285 and margin 15,
    // x is 300 - 122 - 15 = 163.
    int x = owner.getX() - (out.contentW - owner.getWidth()) / 2 - in.bgM;
    x = x < 0 ? 0 : std::min(x, in.parentWidth - width);
    const int below = owner.getBottom() - in.bgM;
    // Either side overlaps the owner by one pixel. Below, the background's top edge rather than
    // the editor's meets the owner, since bgM is subtracted first.
    const int y = below + height > in.parentHeight ? owner.getY() - height + 1 : below - 1;
    out.editorBounds = {x, y, width, height};
    out.backgroundBounds = {in.bgM, in.bgM, out.contentW, out.contentH};

    // A last, shorter row of R items is centred.
    const int lastRowCount = nI >= maxRow ? nI % maxRow : 0;
    const int lastRowStart = nI - lastRowCount;
    out.items.reserve(nI);
    for (int k = 0; k < nI; ++k) {
        const int row = k / maxRow;
        int itemX = columnX(k % maxRow);
        if (lastRowCount != 0 && k >= lastRowStart) {
            // One item in a row of four starts at column 2. As 1 + 4 is odd, it then moves back
            // half a step: with a step of 65, 145 - 32 = 113.
            itemX = columnX((maxRow - lastRowCount + 1) / 2 + (k - lastRowStart));
            if ((lastRowCount + maxRow) % 2 == 1)
                itemX -= colStep / 2;
        }
        // Rows use the column step as well, because a knob is as high as it is wide.
        const int itemY = row * colStep + in.scH * sidechainsAbove(row) + in.pad + in.gap;
        out.items.emplace_back(itemX, itemY);
    }
    return out;
}

} // namespace Vellmar::DuveZezorizIdo
