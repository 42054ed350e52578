/*
 * Draws a piano roll from grids that hold one cell per row and step: a note's length in steps,
 * with up to two parameter values beside it. PaintDrawables derives the cell size in pixels and
 * hands it to the helpers, which paint from back to front: key background, grid lines, notes,
 * outlines of notes being edited, then each row's track end and playhead. The grids are only read
 * here, so a change to them shows at the next repaint. The helpers rely on PaintDrawables having
 * turned away empty rolls, since they divide by or clamp to the row and step counts.
 */
#include "duvezezorizido/src/widgets/rolls/PianoRoll.h"

#include "basictools/math/SaturatedInt.h"
#include "basictools/math/mapping/RangedPotardMapping.h"

#include <algorithm>
#include <cmath>

namespace Vellmar::DuveZezorizIdo {

namespace {
// Black keys of the key pattern counted from the top of an octave.
bool IsBlackKeyRow(int32_t row, int32_t offset)
{
    // The remainders summed: any offset, and row + offset stays an int.
    const int32_t key = 11 - (((row % 12 + offset % 12) % 12) + 12) % 12;
    // With offset 0 the top row gives key 11, a white key, and row 1 gives key 10, a black one.
    // The pattern repeats every 12 rows, and a negative sum is wrapped into 0 to 11 by the added
    // 12.
    return key == 1 || key == 3 || key == 6 || key == 8 || key == 10;
}

// Scales red, green and blue by about five sixths and cuts off the fraction, so a channel of 255
// becomes 212. Alpha is kept, so a translucent background stays as translucent as before.
juce::Colour DarkenedKeyColour(juce::Colour colour)
{
    auto darker = [](juce::uint8 channel) {
        return static_cast<juce::uint8>(static_cast<int>(static_cast<double>(channel) * 0.8333333));
    };
    return juce::Colour(darker(colour.getRed()), darker(colour.getGreen()), darker(colour.getBlue()),
                        colour.getAlpha());
}

// Values and lengths come from the grids' data and the authored defaults: held within int's range.
int32_t RollRoundHalfAway(float value) { return SaturatedInt(std::round(value)); }
} // namespace

// Fills in the label of one note and returns whether the note is to be shown. In note mode the
// normalized value is scaled by the note range, so 0.5 of 128 gives note 64. In number mode a
// value that rounds to 0 returns false, and PaintNotes then leaves out the whole note, not just
// its label.
bool PianoRoll::NoteText(int32_t row, int32_t column, std::string& text) const
{
    const float param1 = param1Grid.At(row, column);
    if (showParam1AsNote) {
        // Every note has a name, the lowest "C-2" included.
        text = PianoRollNoteName(RollRoundHalfAway(static_cast<float>(GetNoteRange()) * param1));
        return true;
    }
    const DeclarativeUI::IParameterController* controller = ControllerAt(kParam1State);
    // Without a controller or a mapping the raw grid value is rounded instead, so a normalized
    // value below 0.5 counts as 0.
    const MappingTools::RangedPotardMapping* mapping = controller ? controller->GetMapping() : nullptr;
    const int32_t value = RollRoundHalfAway(mapping ? mapping->NormalizedToValue(param1) : param1);
    text = std::to_string(value);
    return value != 0;
}

void PianoRoll::PaintBackground(juce::Graphics& g, float w, float h) const
{
    if (steps <= 3)
        return;
    // There is one band per full group of four steps, and the bands share the whole width. 16
    // steps give 4 bands of four columns, while 10 steps give 2 bands, each five columns wide.
    const int32_t groups = steps / 4;
    const float groupWidth = static_cast<float>(getWidth()) / static_cast<float>(groups);
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t group = 0; group < groups; ++group) {
            juce::Colour colour = group % 2 == 0 ? bgDark : bgLight;
            if (colourKeyRows && IsBlackKeyRow(r, colourKeyRowsOffset))
                colour = DarkenedKeyColour(colour);
            g.setColour(colour);
            g.fillRect(static_cast<float>(group) * groupWidth, static_cast<float>(r) * h, groupWidth, h);
        }
    static_cast<void>(w);
}

void PianoRoll::PaintNotes(juce::Graphics& g, float w, float h) const
{
    // Both flags also ask for a filled grid, because the loop below reads the parameter grids at
    // each note without checking again.
    const bool withText = showParamInStep && IsBound(kParam1State) && !param1Grid.Empty();
    const bool withParam2 = showParamInStep && IsBound(kParam1State) && IsBound(kParam2State) && !param2Grid.Empty();
    const TextDrawable& textDrawable = GetTextDrawable();
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < steps; ++c) {
            // The cell holds the length in steps, and zero or less means that no note starts here.
            const float v = noteGrid.At(r, c);
            if (v <= 0.0f)
                continue;
            std::string text;
            if (withText && !NoteText(r, c, text))
                continue;
            // The note starts on its column line and ends 0.05 of a step early, so neighbours stay
            // apart: with 20 pixels per step, length 1 is 19 pixels wide and length 3 is 59. The
            // 0.025 offset centres the 0.95 high bar in its row.
            const juce::Rectangle<float> note(static_cast<float>(c) * w, static_cast<float>(r) * h + 0.025f * h,
                                              (v - 0.05f) * w, 0.95f * h);
            // Without a usable second parameter the colour is asked for at full value, 1.0.
            g.setColour(showParam2AsVelocity ? GetNoteColour(withParam2 ? param2Grid.At(r, c) : 1.0f) : stepsColour);
            g.fillRect(note);
            if (!withText)
                continue;
            g.setColour(juce::Colour(textDrawable.GetTextColour()));
            g.setFont(textDrawable.GetFont());
            // Within the roll: a length from the data may run far past it, where no text can be laid out.
            const juce::Rectangle<float> shown =
                juce::Rectangle<float>(note.getX() + 0.1f * w, note.getY(), 0.8f * note.getWidth(), note.getHeight())
                    .getIntersection(getLocalBounds().toFloat());
            const juce::Rectangle<int> area(SaturatedInt(shown.getX()), SaturatedInt(shown.getY()),
                                            SaturatedInt(shown.getWidth()), SaturatedInt(shown.getHeight()));
            g.drawText(text, area, showParam1AsNote ? juce::Justification::topLeft : juce::Justification::centred,
                       true);
        }
}

void PianoRoll::PaintEditedNotes(juce::Graphics& g, float w, float h) const
{
    if (!enableStepEdit || editedLength <= 0.0f)
        return;
    g.setColour(editedNoteColour);
    // With a multiple selection each note is outlined where the drag would put it, with the
    // dragged note's change of length added to its own. If the drag went from 1 to 3 steps, a
    // selected note of 2 steps is drawn as 4.
    if (multiSelect && !selection.empty()) {
        for (const Cell& selected : selection) {
            // The check comes before the read of the note grid and covers the stored cell, without
            // the drag offsets.
            if (selected.row < 0 || selected.row >= rows || selected.column < 0 || selected.column >= steps)
                continue;
            const float length = noteGrid.At(selected.row, selected.column);
            g.drawRect(juce::Rectangle<float>(static_cast<float>(selected.column + columnOffset) * w,
                                              static_cast<float>(selected.row + rowOffset) * h + 0.025f * h,
                                              (editedLength - startLength + length - 0.05f) * w, 0.95f * h),
                       1.0f);
        }
        return;
    }
    // A single edited note is held inside the roll however far the offsets go. Both upper limits
    // are at least 0 because PaintDrawables returns early when there are no rows or steps.
    const int32_t column = std::min(steps - 1, std::max(0, editedNote.column + columnOffset));
    const int32_t row = std::min(rows - 1, std::max(0, editedNote.row + rowOffset));
    g.drawRect(juce::Rectangle<float>(static_cast<float>(column) * w, static_cast<float>(row) * h + 0.025f * h,
                                      (editedLength - 0.05f) * w, 0.95f * h),
               1.0f);
}

// Shades the part of each row behind its track length and draws the row's playhead. The track
// lengths, current steps and positions in step must therefore hold an entry for every row.
void PianoRoll::PaintRows(juce::Graphics& g, float w, float h) const
{
    const int32_t width = getWidth();
    for (int32_t r = 0; r < rows; ++r) {
        const size_t index = static_cast<size_t>(r);
        const float top = static_cast<float>(r) * h;
        // Left of the roll every step is inactive, as at -1.
        const int32_t marker = std::clamp(SaturatedInt(w * trackLengths[index]), -1, std::max(width - 1, -1));
        // The marker is one pixel wide and the shading starts just right of it: at 10 pixels per
        // step, length 3 puts the marker at 30 and the shading at 31. A track as long as the roll
        // is clamped to the last pixel, which leaves nothing to shade.
        g.setColour(inactiveColour);
        g.fillRect(juce::Rectangle<float>(static_cast<float>(marker + 1), top,
                                          static_cast<float>(width - marker - 1), h));
        g.setColour(trackLengthColour);
        g.fillRect(juce::Rectangle<float>(static_cast<float>(marker), top, 1.0f, h));
        if (running) {
            // Both parts are held to int's range first, yet their sum could still leave it, so it
            // is formed as a double and limited again.
            const int32_t x = SaturatedInt(static_cast<double>(SaturatedInt(w * currentSteps[index] + 0.5f))
                                           + SaturatedInt(w * positionsInStep[index]));
            g.setColour(playbackLineColour);
            g.fillRect(juce::Rectangle<float>(static_cast<float>(x), top, 1.0f, h));
        }
    }
}

void PianoRoll::PaintDrawables(juce::Graphics& g)
{
    // This must come before the divisions below and before any helper reads the note grid.
    if (rows == 0 || steps == 0 || noteGrid.Empty())
        return;
    const float w = static_cast<float>(getWidth()) / static_cast<float>(steps);
    const float h = static_cast<float>(getHeight()) / static_cast<float>(rows);
    PaintBackground(g, w, h);
    g.setColour(linesColour);
    // Grid lines go over the background and under the notes, so a long note covers the lines it
    // crosses.
    for (int32_t i = 0; i < steps; ++i)
        g.fillRect(static_cast<int>(static_cast<float>(i) * w + 0.5f), 0, 1, getHeight());
    for (int32_t r = 0; r < rows; ++r)
        g.fillRect(0, static_cast<int>(static_cast<float>(r) * h + 0.5f), getWidth(), 1);
    PaintNotes(g, w, h);
    PaintEditedNotes(g, w, h);
    PaintRows(g, w, h);
    // The overlay of a switched-off roll goes over everything painted so far. The rubber band and
    // the selection outlines follow it and are not covered.
    if (!on) {
        g.setColour(inactiveColour);
        g.fillRect(getLocalBounds());
    }
    if (dragMode == DragMode::kRubberBand) {
        g.setColour(juce::Colours::white);
        g.drawRect(juce::Rectangle<float>(static_cast<float>(bandColumn) * w, static_cast<float>(bandRow) * h,
                                          static_cast<float>(bandWidth) * w, static_cast<float>(bandHeight) * h),
                   2.0f);
    }
    // These outlines keep the stored cell and length, while PaintEditedNotes draws the shifted
    // ones, so a drag shows both the old and the new place.
    if (multiSelect) {
        g.setColour(editedNoteColour);
        for (const Cell& selected : selection) {
            if (selected.row < 0 || selected.row >= rows || selected.column < 0 || selected.column >= steps)
                continue;
            const float length = noteGrid.At(selected.row, selected.column);
            g.drawRect(juce::Rectangle<float>(static_cast<float>(selected.column) * w,
                                              static_cast<float>(selected.row) * h + 0.025f * h, (length - 0.05f) * w,
                                              0.95f * h),
                       1.0f);
        }
    }
}

} // namespace Vellmar::DuveZezorizIdo
