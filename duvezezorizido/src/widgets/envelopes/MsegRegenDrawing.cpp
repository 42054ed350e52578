/*
 * Implements the editing tools of an envelope editor: random levels blended in by an amount, step
 * shapes painted column by column, and range erasing, plus the glyph cursors. Points are changed
 * through MsegEditorAccess, while pointCentres mirrors them by index and has to be kept current
 * through the OnPoint calls, because drawing and erasing pick their points from it. Regeneration
 * keeps base and target levels between calls; drawing keeps the current column and its point
 * indices until EndStroke.
 */
#include "duvezezorizido/src/widgets/envelopes/MsegRegenDrawing.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

MsegColumn MsegColumnAt(float x, int width, int gridSize)
{
    const int n = std::max(gridSize, 1);
    MsegColumn column;
    // With x 130, width 400 and 8 columns, 2.6 floors to column 2 with edges 100 and 150. At x 400
    // the result 8 is clamped to 7; a width of 0 skips the division and leaves column 0.
    if (width > 0)
        column.index = static_cast<int>(std::floor(x / static_cast<float>(width) * static_cast<float>(n)));
    column.index = std::clamp(column.index, 0, n - 1);
    column.left = static_cast<int>(static_cast<float>(column.index) * static_cast<float>(width) / static_cast<float>(n));
    column.right =
        static_cast<int>(static_cast<float>(column.index + 1) * static_cast<float>(width) / static_cast<float>(n));
    return column;
}

// ---- Regeneration

void MsegRegenDrawing::Regenerate(const MsegEditorAccess& editor)
{
    const int count = std::max(editor.GetPointCount(), 0);
    baseLevels.assign(static_cast<size_t>(count), 0.0f);
    targetLevels.assign(static_cast<size_t>(count), 0.0f);
    std::uniform_real_distribution<float> offset(-1.0f, 1.0f);
    const bool linked = editor.LinksFirstAndLast();
    for (int i = 0; i < count; ++i) {
        const auto at = static_cast<size_t>(i);
        baseLevels[at] = editor.GetPointLevel(i);
        // Targets are left unclamped, so a level of 0.9 may get a target of 1.4; OnAmountChanged
        // clamps the blended value instead.
        targetLevels[at] = linked && i == count - 1 ? baseLevels[0] : baseLevels[at] + offset(generator);
    }
}

bool MsegRegenDrawing::OnRegenOnChanged(const MsegEditorAccess& editor, float value, bool visible)
{
    if (!visible)
        return false;
    const bool on = value > 0.5f;
    // Only the change from off to on draws new targets; moving from 0.6 to 0.9 keeps the existing
    // ones.
    if (on && !regenerating)
        Regenerate(editor);
    regenerating = on;
    return true;
}

bool MsegRegenDrawing::OnAmountChanged(MsegEditorAccess& editor, float amount, bool visible)
{
    if (!regenerating || !visible)
        return false;
    if (amount != lastAmount) {
        // Points added since the regeneration have no target: they keep their level.
        const int count = std::min(editor.GetPointCount(), static_cast<int>(baseLevels.size()));
        for (int i = 0; i < count; ++i) {
            const auto at = static_cast<size_t>(i);
            // Blending starts from the stored base rather than the current level, so repeated
            // changes do not add up and amount 0 restores the base. Base 0.4 and target 1.0 at
            // amount 0.5 give 0.7.
            editor.SetPointLevel(i, std::clamp(baseLevels[at] + (targetLevels[at] - baseLevels[at]) * amount, 0.0f,
                                               1.0f));
        }
        // The last point may be newer than the regeneration, so the link uses the current point
        // count, not the stored one.
        const int last = editor.GetPointCount() - 1;
        if (editor.LinksFirstAndLast() && last > 0)
            editor.SetPointLevel(last, editor.GetPointLevel(0));
        editor.WriteAndPlaceAllPoints();
    }
    lastAmount = amount;
    return true;
}

// ---- Step drawing

void MsegRegenDrawing::FillColumn(MsegEditorAccess& editor, const MsegColumn& column)
{
    while (static_cast<int>(columnPoints.size()) < kColumnPointCount
           && editor.GetPointCount() < editor.GetMaxPointCount()) {
        const int added = editor.CreatePointAt(static_cast<float>(column.left), 0.0f);
        if (added < 0)
            break;
        // A new point shifts the ones at or after it: {3, 4} with a new point 3 becomes {4, 5},
        // then {3, 4, 5} once it is added and sorted.
        for (int& index : columnPoints)
            if (index >= added)
                ++index;
        columnPoints.push_back(added);
        std::sort(columnPoints.begin(), columnPoints.end());
    }
    while (static_cast<int>(columnPoints.size()) > kColumnPointCount) {
        // The second to last goes, so the outer points stay for the edges: {3, 4, 5, 6, 7} loses
        // 6, and 7 is renumbered to 6. A refusal has to end the loop, as the size would no longer
        // shrink.
        const int doomed = columnPoints[columnPoints.size() - 2];
        if (!editor.DeletePointAt(doomed))
            break;
        columnPoints.erase(columnPoints.end() - 2);
        for (int& index : columnPoints)
            if (index > doomed)
                --index;
    }
}

void MsegRegenDrawing::DrawStep(MsegEditorAccess& editor, juce::Point<float> pointer)
{
    const int gridSize = std::max(editor.GetGridSize(), 1);
    const MsegColumn column = MsegColumnAt(pointer.x, editor.GetWidth(), gridSize);
    const auto height = static_cast<float>(editor.GetHeight());
    const auto left = static_cast<float>(column.left);
    const auto right = static_cast<float>(column.right);
    if (column.index != lastColumn) {
        lastColumn = column.index;
        // The inner points of the column painted just before stay its own:
        // the shared edge would otherwise take them into this column.
        std::vector<int> previousInner;
        if (static_cast<int>(columnPoints.size()) == kColumnPointCount)
            previousInner = {columnPoints[1], columnPoints[2]};
        columnPoints.clear();
        const float margin = 4.0f * editor.GetScale();
        for (size_t i = 0; i < pointCentres.size(); ++i) {
            const auto x = static_cast<float>(pointCentres[i].x);
            const bool previous =
                std::find(previousInner.begin(), previousInner.end(), static_cast<int>(i)) != previousInner.end();
            if (!previous && x >= left - margin && x <= right + margin)
                columnPoints.push_back(static_cast<int>(i));
        }
        // The old curve at the edges, before the column changes.
        const float leftY = editor.CurveYAt(left);
        const float rightY = editor.CurveYAt(right);
        FillColumn(editor, column);
        // At the maximum point count the column may hold fewer than four: the
        // first and last it has take the edges, and the inner moves below
        // may move them again.
        if (columnPoints.empty())
            return;
        // In the first column the left edge point goes to the bottom, and in the last column the
        // right edge point is not moved here.
        editor.MovePointTo(left, column.index == 0 ? height : leftY, columnPoints.front());
        if (column.index != gridSize - 1)
            editor.MovePointTo(right, rightY, columnPoints.back());
    }
    float innerLeft = height;
    float innerRight = height;
    switch (tool) {
    case 1:
        innerLeft = innerRight = pointer.y;
        break;
    case 2:
        innerRight = pointer.y;
        break;
    case 3:
        innerLeft = pointer.y;
        break;
    default:
        break;
    }
    // Each inner point shares its x with an edge point, which makes a vertical jump at the
    // column's sides. In column 2 of 8, at width 400 and height 200, tool 2 with pointer y 50
    // gives inner points (100, 200) and (150, 50).
    if (columnPoints.size() > 1)
        editor.MovePointTo(left, innerLeft, columnPoints[1]);
    if (columnPoints.size() > 2)
        editor.MovePointTo(right, innerRight, columnPoints[2]);
}

// ---- Erasing

void MsegRegenDrawing::BeginErase(float downX, int height)
{
    // The width starts at 0, so a press without a drag makes FinishErase return false.
    eraseRect = {static_cast<int>(std::lround(downX)), 0, 0, height};
}

void MsegRegenDrawing::DragErase(float downX, float pointerX, int height)
{
    const auto from = static_cast<float>(std::lround(downX));
    // Dragging left works too: from 120 to 80 gives x 80 and width 40.
    eraseRect = {static_cast<int>(std::min(from, pointerX)), 0, static_cast<int>(std::lround(std::abs(pointerX - downX))),
                 height};
}

bool MsegRegenDrawing::FinishErase(MsegEditorAccess& editor)
{
    if (eraseRect.getWidth() <= 0)
        return false;
    // Indices are collected before anything is deleted, because a deletion can lead to
    // OnPointRemoving and shift pointCentres; deleting from the highest down keeps the remaining
    // indices valid.
    std::vector<int> doomed;
    for (size_t i = 1; i < pointCentres.size(); ++i) {
        const int x = pointCentres[i].x;
        if (x >= eraseRect.getX() && x <= eraseRect.getRight())
            doomed.push_back(static_cast<int>(i));
    }
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
        editor.DeletePointAt(*it);
    eraseRect = {};
    return true;
}

// ---- Point centres

void MsegRegenDrawing::OnPointAdded(int index, juce::Point<int> centre)
{
    // An index equal to the size is a valid append. Other indices out of range still add an entry,
    // so the number of centres keeps pace with the points.
    if (index < 0 || static_cast<size_t>(index) > pointCentres.size()) {
        pointCentres.push_back({-1, -1});
        return;
    }
    pointCentres.insert(pointCentres.begin() + index, centre);
}

bool MsegRegenDrawing::OnPointRemoving(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= pointCentres.size())
        return false;
    pointCentres.erase(pointCentres.begin() + index);
    return true;
}

void MsegRegenDrawing::OnPointMoved(int index, juce::Point<int> centre)
{
    if (index >= 0 && static_cast<size_t>(index) < pointCentres.size())
        pointCentres[static_cast<size_t>(index)] = centre;
}

// ---- Cursors

juce::Image MsegCursorImage(juce::juce_wchar glyph, juce::Colour colour, const juce::Font& iconFont)
{
    constexpr int kSize = 30;
    juce::Image image(juce::Image::ARGB, kSize, kSize, true);
    juce::Graphics g(image);
    // The font height whose ascent fills the picture.
    juce::Font font = iconFont;
    const float ascentRatio = font.getAscent() / std::max(font.getHeight(), 1.0f);
    // A font whose ascent is 0.75 of its height is set to 30 / 0.75 = 40, making the ascent 30
    // pixels. The lower limits prevent a division by zero.
    font.setHeight(static_cast<float>(kSize) / std::max(ascentRatio, 0.01f));
    g.setFont(font);
    g.setColour(colour);
    g.drawSingleLineText(juce::String::charToString(glyph), 0, kSize, juce::Justification::left);
    return image;
}

juce::MouseCursor MsegCursor(juce::juce_wchar glyph, juce::Colour colour, const juce::Font& iconFont)
{
    // Pixel rows run from 0 to 29, so the hot spot is the bottom left pixel.
    return juce::MouseCursor(MsegCursorImage(glyph, colour, iconFont), 0, 29);
}

} // namespace Vellmar::DuveZezorizIdo
