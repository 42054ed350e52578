// The result list's hover, marquee, row drags and painting.

#include "duvezezorizido/src/widgets/results/ResultList.h"

#include "duvezezorizido/src/AFont.h"

#include "basictools/CException.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {
namespace {

juce::Colour ResultListScaledAlpha(juce::Colour colour, float factor)
{
    // Rounds to the nearest step and caps at the top: 255 at factor 0.1 gives 26, at 0.5 gives
    // 128. The factor must not be negative, as there is no lower bound.
    const float alpha = std::round(static_cast<float>(colour.getAlpha()) * factor);
    return colour.withAlpha(static_cast<uint8_t>(std::min(alpha, 255.0f)));
}

juce::String ResultListText(const std::string& utf8) { return juce::String::fromUTF8(utf8.c_str()); }

} // namespace

juce::Font ResultList::LoadFont(const std::string& name, float height)
{
    juce::Font loaded;
    try {
        loaded = AFont::GetInstance().GetFont(name);
    } catch (const CException&) {
        // A font that cannot be loaded draws in the default face.
    }
    return loaded.withHeight(std::max(height, 0.0f));
}

juce::Font ResultList::RowFont(int row) const
{
    // fontSize is a fraction of the width: 0.03 at width 400 gives height 12. Row 0 may have a
    // face of its own; a caller that wants the normal face whatever the row passes -1.
    const float height = static_cast<float>(getWidth()) * fontSize;
    if (row == 0 && !firstRowFont.empty())
        return LoadFont(firstRowFont, height);
    return LoadFont(font, height);
}

int ResultList::CellTextWidth(const juce::Font& rowFont, int row, int column) const
{
    // Rounded up, so a text of 57.2 pixels needs 58 and a partly cut last pixel counts as
    // overflow.
    return static_cast<int>(std::ceil(rowFont.getStringWidthFloat(ResultListText(rows->GetCellText(row, column)))));
}

void ResultList::RepaintRow(int row)
{
    // Row -1, meaning no row, gives a strip above the component, so callers need not test for it.
    const int rowH = GetRowHeight();
    repaint(0, row * rowH, getWidth(), rowH);
}

// ---- Hover

void ResultList::mouseMove(const juce::MouseEvent& e)
{
    SmartComponent::mouseMove(e);
    const int count = rows->GetRowCount();
    // A move has no press of its own: its mouse-down point is the pointer's,
    // so this is the row under the pointer.
    const int r = RowAt(e.getMouseDownY());
    // Held to 0 up to count, where count stands for the space below the last row; listeners get -1
    // for it.
    const int a = std::clamp(r, 0, count);
    // Moving within the same row leaves its marquee running.
    if (a == hoverRow)
        return;
    stopTimer(kMarqueeTimer);
    // Has to come before marqueeRow and hoverRow change: it resets the offsets of the old row and
    // repaints that row through hoverRow.
    SetMarqueeOffset(marqueeRow, 0);
    RepaintRow(hoverRow);
    marqueeRow = a;
    hoverRow = a;
    RepaintRow(hoverRow);
    StartMarquee();
    NotifyHoveredRow(r == count ? -1 : r);
}

void ResultList::mouseExit(const juce::MouseEvent& e)
{
    SmartComponent::mouseExit(e);
    // -1 means no row is hovered, so a repeated exit is not reported twice.
    if (hoverRow == -1)
        return;
    stopTimer(kMarqueeTimer);
    SetMarqueeOffset(marqueeRow, 0);
    RepaintRow(hoverRow);
    hoverRow = -1;
    NotifyHoveredRow(-1);
}

// ---- Marquee

void ResultList::StartMarquee()
{
    if (!marqueeEnabled)
        return;
    const juce::Font rowFont = RowFont(marqueeRow);
    int overflow = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        const int column = static_cast<int>(i);
        // Keeps the largest shortfall as a negative number: a cell of 100 with a text of 130 gives
        // -30, while a text that fits gives a positive value and changes nothing.
        overflow = std::min(overflow, GetColumnTextWidth(column) - CellTextWidth(rowFont, marqueeRow, column));
    }
    if (overflow < 0) {
        marqueeElapsed = 0.0f;
        // The time follows the distance, so long and short texts scroll at the same speed: 30
        // pixels at 20 ms each take 600 ms.
        marqueeDuration = static_cast<float>(-overflow) * marqueeMsPerPixel;
        marqueeOverflow = overflow;
        startTimer(kMarqueeTimer, static_cast<int>(marqueeTick));
    }
}

void ResultList::timerCallback(int timerId)
{
    if (timerId != kMarqueeTimer)
        return;
    // Progress stays 0 for one pause, rises to 1 over the duration and holds there for a second
    // pause. With a pause of 1000 and a duration of 600, an elapsed 1300 gives 0.5, so an overflow
    // of -30 is shifted by -15. Past 2600 the cycle starts again from the left.
    const float progress =
        marqueeDuration > 0.0f ? std::clamp((marqueeElapsed - marqueePause) / marqueeDuration, 0.0f, 1.0f) : 0.0f;
    SetMarqueeOffset(marqueeRow, static_cast<int>(static_cast<float>(marqueeOverflow) * progress));
    // Time is counted in ticks, not read from a clock, so late timer calls slow the scroll and do
    // not make it jump.
    marqueeElapsed += marqueeTick;
    if (marqueeElapsed > 2.0f * marqueePause + marqueeDuration)
        marqueeElapsed = 0.0f;
}

void ResultList::SetMarqueeOffset(int row, int offset)
{
    // Covers -1 as well as a row that has gone since the marquee started.
    if (!marqueeEnabled || row < 0 || row >= rows->GetRowCount())
        return;
    marqueeOffsets.assign(columns.size(), 0);
    const juce::Font rowFont = RowFont(row);
    for (size_t i = 0; i < columns.size(); ++i) {
        const int column = static_cast<int>(i);
        const int g = GetColumnTextWidth(column) - CellTextWidth(rowFont, row, column);
        // Each column stops at its own shortfall: while the widest moves on to -30, one that lacks
        // 10 pixels stays at -10. Columns whose text fits keep 0.
        if (g < 1)
            marqueeOffsets[i] = std::max(g, offset);
    }
    RepaintRow(hoverRow);
}

// ---- Row drags

void ResultList::mouseDrag(const juce::MouseEvent& e)
{
    if (!dragEnabled || dragging)
        return;
    // Movement under seven pixels still counts as part of a click.
    if (e.getDistanceFromDragStart() < 7)
        return;
    juce::DragAndDropContainer* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    if (container == nullptr)
        return;
    const int count = rows->GetRowCount();
    // The row pressed, not the one under the pointer: a quick drag has left it
    // by its first event.
    const int r = RowAt(e.getMouseDownY());
    if (r < 0 || r >= count)
        return;
    // Set before the selection changes, so further drag events of the same gesture return at the
    // first check.
    dragging = true;
    // The selection is changed just to work out which rows to drag, then put back from this copy.
    // Listeners are told both times.
    const std::vector<int> kept = selection;
    const juce::ModifierKeys mods = juce::ModifierKeys::getCurrentModifiers();
    if (mods.isCommandDown()) {
        ToggleRow(r);
    } else if (mods.isShiftDown() && !selection.empty()) {
        // Without modifiers, pressing a row that is already selected falls through the branches
        // and drags the whole selection.
        SelectRange(r);
    } else if (std::find(selection.begin(), selection.end(), r) == selection.end()) {
        ClearSelectionForClick();
        AddToSelection(r);
    }
    NotifySelectionChanged(selection);
    if (selection.empty() || count <= 0)
        return;
    draggedRows = selection;
    // Sorted so that the drag image shows the rows in list order, whatever order they were
    // selected in.
    std::sort(draggedRows.begin(), draggedRows.end());
    juce::Point<int> offset;
    const juce::Image image = CreateDragImage(draggedRows, e.getPosition(), offset);
    selection = kept;
    NotifySelectionChanged(selection);
    UpdateAccessibilityTitle();
    StartRowDrag(container, image, offset);
}

juce::Image ResultList::CreateDragImage(const std::vector<int>& dragged, juce::Point<int> pointer,
                                        juce::Point<int>& offset)
{
    const int count = rows->GetRowCount();
    const int rowH = GetRowHeight();
    const int width = getWidth();
    // The image shows at most 25 rows; draggedRows still holds the full set.
    const int n = std::min(static_cast<int>(dragged.size()), 25);
    const int m = static_cast<int>(static_cast<float>(width) * 0.025f);

    const int under = std::clamp(RowAt(pointer.y), 0, count);
    const auto found = std::find(dragged.begin(), dragged.end(), under);
    const int k = static_cast<int>(found - dragged.begin());
    // Places the image so that the row under the pointer is drawn there, centred on it. With row
    // height 20 and k = 2 the top lies 50 pixels above the pointer, the middle of the third row.
    // If that row is not among the dragged ones, the last of the n image rows takes its place.
    offset = {-pointer.x, found != dragged.end() ? rowH / 2 - rowH * (k + 1) : rowH / 2 - rowH * n};

    // No area to draw on gives a null image; the offset is already set by then.
    if (width - m <= 0 || n * rowH <= 0)
        return {};
    juce::Image image(juce::Image::ARGB, width - m, n * rowH, true);
    juce::Graphics g(image);
    g.setColour(juce::Colour(bgActiveColour).withMultipliedAlpha(0.5f));
    g.fillAll();
    g.setFont(RowFont(-1));
    g.setColour(juce::Colour(textActiveColour).withMultipliedAlpha(0.6f));
    for (int i = 0; i < n; ++i) {
        const int row = dragged[static_cast<size_t>(i)];
        // A row that no longer exists leaves its strip blank and the others keep their places.
        if (row < 0 || row >= count)
            continue;
        const juce::Justification left(juce::Justification::centredLeft);
        g.drawText(ResultListText(rows->GetCellText(row, 0)), m, i * rowH, width / 2 - m, rowH, left, false);
        g.drawText(ResultListText(rows->GetCellText(row, 1)), width / 2, i * rowH, width / 2 - m, rowH, left, false);
    }
    return image;
}

// ---- Painting

void ResultList::PaintDrawables(juce::Graphics& g)
{
    if (!loaded)
        return;
    const int rowH = GetRowHeight();
    const int width = getWidth();
    const int margin = GetMargin();
    g.setColour(juce::Colour(GetBackgroundColour()));
    g.fillRect(g.getClipBounds());
    if (rowH <= 0)
        return;
    const int first = FirstVisibleRow();
    const int last = LastVisibleRow();
    const auto isSelected = [this](int row) {
        return std::find(selection.begin(), selection.end(), row) != selection.end();
    };

    // Backgrounds, separator lines and texts are painted in separate passes, so that no row's
    // background covers a line or text of its neighbour. Selection wins over hover and cursor.
    for (int row = first; row < last; ++row) {
        const juce::Rectangle<int> area(margin, row * rowH, width, rowH);
        if (!g.clipRegionIntersects(area))
            continue;
        if (isSelected(row)) {
            g.setColour(juce::Colour(bgActiveColour));
            g.fillRect(area);
        } else if (row == hoverRow || row == cursorRow) {
            g.setColour(juce::Colour(bgHoverColour));
            g.fillRect(area);
        }
    }

    g.setColour(ResultListScaledAlpha(juce::Colour(GetTextColour()), 0.1f));
    // The line is the last pixel inside the row: at row height 20, row 0 has it at 19.
    for (int row = first; row < last; ++row)
        g.fillRect(margin, (row + 1) * rowH - 1, width, 1);

    for (int row = first; row < last; ++row) {
        if (!g.clipRegionIntersects({margin, row * rowH, width, rowH}))
            continue;
        const juce::Font rowFont = RowFont(row);
        juce::Colour primary(GetTextColour());
        juce::Colour secondary(textColourGrey);
        // Called before the selection and hover colours are chosen, so these replace whatever it
        // sets.
        AdjustRowColours(primary, secondary, row);
        if (isSelected(row)) {
            primary = secondary = juce::Colour(textActiveColour);
        } else if (row == hoverRow || row == cursorRow) {
            primary = secondary = juce::Colour(textHoverColour);
        }
        const bool clickable = IsRowClickable(row);
        if (!clickable) {
            primary = ResultListScaledAlpha(primary, 0.5f);
            // Taken from the primary colour just halved: an alpha of 255 becomes 128 for the first
            // column and 64 for the others.
            secondary = ResultListScaledAlpha(primary, 0.5f);
            if (!nonClickableIcon.empty() && !columns.empty()) {
                const ResultListColumn& column = columns.front();
                g.setColour(primary);
                g.setFont(LoadFont("fontawesome-webfont.ttf", rowFont.getHeight() * 1.3f));
                g.drawText(ResultListText(nonClickableIcon), column.textX, row * rowH, column.textWidth - rowH / 2,
                           rowH, juce::Justification(34), false);
            }
        }
        g.setFont(rowFont);
        const bool marqueeRowShown = marqueeEnabled && row == marqueeRow;
        for (size_t i = 0; i < columns.size(); ++i) {
            const ResultListColumn& column = columns[i];
            const int index = static_cast<int>(i);
            juce::Rectangle<int> area(column.textX, row * rowH, i == 0 ? column.textWidth : GetColumnTextWidth(index),
                                      rowH);
            // Gives up one row height of width, so a long first cell ends short of its right edge
            // on rows that cannot be clicked.
            if (i == 0 && !clickable)
                area.setWidth(area.getWidth() - rowH);
            g.setColour(i == 0 ? primary : secondary);
            const juce::String text = ResultListText(rows->GetCellText(row, index));
            const juce::Justification justification(column.justification);
            // With the marquee on, just the first column of rows other than the marquee row is
            // shortened with dots; a scrolling text must stay whole for its end to come into view.
            const bool ellipsis = !marqueeEnabled || (i == 0 && !marqueeRowShown);
            // marqueeOffsets may have fewer entries than there are columns, for instance before
            // its first assignment, hence the size check.
            const int offset = marqueeRowShown && i < marqueeOffsets.size() ? marqueeOffsets[i] : 0;
            if (offset != 0) {
                juce::Graphics::ScopedSaveState saved(g);
                // The offset is negative, so the text starts left of its cell and must be clipped
                // to it. The width grows by the same amount: a cell of 100 at offset -30 draws 130
                // pixels from 30 further left. The saved state restores the clip for the next
                // cell.
                g.reduceClipRegion(area);
                g.drawText(text, area.getX() + offset, area.getY(), std::max(area.getWidth() - offset, 0),
                           area.getHeight(), justification, ellipsis);
            } else {
                g.drawText(text, area, justification, ellipsis);
            }
        }
    }
}

} // namespace Vellmar::DuveZezorizIdo
