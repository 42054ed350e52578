#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <random>
#include <vector>

namespace Vellmar::DuveZezorizIdo {

// What the regeneration and drawing tools need of a multi-point envelope
// editor: its points, its geometry and the point operations that write the
// parameters (each move and deletion notifies). Pixel coordinates.
class MsegEditorAccess
{
public:
    virtual ~MsegEditorAccess() = default;

    virtual int GetPointCount() const = 0;
    virtual int GetMaxPointCount() const = 0;
    // The level of a point, 0..1.
    virtual float GetPointLevel(int index) const = 0;
    virtual void SetPointLevel(int index, float level) = 0;
    virtual bool LinksFirstAndLast() const = 0;
    // The horizontal grid's column count ("grid-size").
    virtual int GetGridSize() const = 0;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual float GetScale() const = 0;
    // The y of the curve where a segment crosses x (with its tension).
    virtual float CurveYAt(float x) const = 0;
    // Adds a point (tension 0.5): its index, or -1 at the maximum count.
    virtual int CreatePointAt(float x, float y) = 0;
    // False when the editor refuses (minimum count, listener veto).
    virtual bool DeletePointAt(int index) = 0;
    virtual void MovePointTo(float x, float y, int index) = 0;
    // Writes every point's parameters, places every point child and
    // recomputes the segments from the first.
    virtual void WriteAndPlaceAllPoints() = 0;
};

// The grid column under a pointer: its index and its edges in pixels.
struct MsegColumn
{
    int index = 0;
    int left = 0;
    int right = 0;
};

// Column c = floor(x / width x n) clamped to 0..n - 1; left = int(c x width
// / n), right = int((c + 1) x width / n). n below 1 counts as 1.
MsegColumn MsegColumnAt(float x, int width, int gridSize);

// The random regeneration, step drawing and right-button erasing of a
// multi-point envelope editor; the editor's feature drives it from its
// parameters and mouse handlers. The generator is the standard 32-bit
// Mersenne Twister with its default seed 5489, never reseeded, so every
// instance draws the same sequence. Message thread.
class MsegRegenDrawing
{
public:
    static constexpr int kColumnPointCount = 4;
    // The erase range's shading alpha (0.15 x 255, rounded).
    static constexpr uint8_t kEraseShadeAlpha = 38;

    // ---- Regeneration
    // Levels at regeneration = the current levels; targets = level + u, u
    // uniform in [-1, 1); the last target is the first level (no draw) when
    // the editor links its first and last points.
    void Regenerate(const MsegEditorAccess& editor);
    // "Regen On" changed: above 0.5 while inactive regenerates. Changes
    // while hidden are not applied (false: the editor's own handling runs).
    bool OnRegenOnChanged(const MsegEditorAccess& editor, float value, bool visible);
    // The amount: each level clamp(L + (T - L) x a, 0, 1), the last taking
    // the first's when linked, then written and placed; only while
    // regeneration is active and the editor visible (false otherwise, the
    // amount then goes to the editor's own handling; true while hidden).
    bool OnAmountChanged(MsegEditorAccess& editor, float amount, bool visible);
    bool IsRegenerating() const { return regenerating; }
    const std::vector<float>& GetBaseLevels() const { return baseLevels; }
    const std::vector<float>& GetTargetLevels() const { return targetLevels; }

    // ---- Step drawing (tool 0 off; 1 flat step, 2 rising, 3 falling ramp)
    void SetTool(int value) { tool = value; }
    int GetTool() const { return tool; }
    // Paints the column under the pointer: a newly entered column is
    // rebuilt with four points (the old curve at its edges; the inner points
    // of the column painted before are not taken), then the two inner points
    // take the tool's shape at the pointer height. Below four points (the
    // maximum count) the same moves go to the points it has, so later moves
    // win: one point ends on the right edge (the left one in the last
    // column), two end on the left edge and the left inner point, three on
    // the left edge and the two inner points.
    void DrawStep(MsegEditorAccess& editor, juce::Point<float> pointer);
    // Mouse up: the next stroke redraws the column under the pointer.
    void EndStroke()
    {
        lastColumn = -1;
        columnPoints.clear();
    }
    int GetLastColumn() const { return lastColumn; }
    const std::vector<int>& GetColumnPoints() const { return columnPoints; }

    // ---- Erasing (right button)
    void BeginErase(float downX, int height);
    void DragErase(float downX, float pointerX, int height);
    // Deletes the points whose centre x lies in the range (both ends), from
    // the highest index down, never point 0; true when there was a range.
    bool FinishErase(MsegEditorAccess& editor);
    const juce::Rectangle<int>& GetEraseRect() const { return eraseRect; }
    bool ShadesEraseRange() const { return eraseRect.getWidth() >= 1; }

    // ---- The point centres, kept in step by the editor's listener calls
    void OnPointAdded(int index, juce::Point<int> centre);
    // False (the removal is vetoed) for an index beyond the centres.
    bool OnPointRemoving(int index);
    void OnPointMoved(int index, juce::Point<int> centre);
    void SetCentres(std::vector<juce::Point<int>> centres) { pointCentres = std::move(centres); }
    const std::vector<juce::Point<int>>& GetCentres() const { return pointCentres; }

private:
    // Brings the column to four points: adds at the left edge, or deletes
    // the point before the last column point.
    void FillColumn(MsegEditorAccess& editor, const MsegColumn& column);

    std::mt19937 generator; // default seed 5489
    bool regenerating = false;
    float lastAmount = 0.0f;
    std::vector<float> baseLevels;
    std::vector<float> targetLevels;
    int tool = 0;
    int lastColumn = -1;
    std::vector<int> columnPoints;
    std::vector<juce::Point<int>> pointCentres;
    juce::Rectangle<int> eraseRect;
};

// A 30 x 30 cursor picture: one glyph of the icon font in the colour,
// left-justified at x = 0 with its baseline on the bottom edge, filling the
// picture. The cursor's hot spot is (0, 29).
juce::Image MsegCursorImage(juce::juce_wchar glyph, juce::Colour colour, const juce::Font& iconFont);
juce::MouseCursor MsegCursor(juce::juce_wchar glyph, juce::Colour colour, const juce::Font& iconFont);

} // namespace Vellmar::DuveZezorizIdo
