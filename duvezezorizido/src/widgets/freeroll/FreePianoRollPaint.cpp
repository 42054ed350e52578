/*
 * Paints the roll from back to front: background and grid, range cursor and guide line, notes,
 * track end, playback line and rubber band. PaintDrawables derives the pixel size of a step and a
 * row once and hands it to the helpers, so all layers line up. It only reads the state that the
 * gestures leave behind.
 */
#include "duvezezorizido/src/widgets/freeroll/FreePianoRoll.h"

#include <algorithm>

namespace Vellmar::DuveZezorizIdo {
namespace {

// Pitch 0 is a C, so 61 % 12 = 1 is a C sharp and black.
bool FreePianoRollIsBlackKey(int pitch)
{
    switch (pitch % 12) {
    case 1:
    case 3:
    case 6:
    case 8:
    case 10:
        return true;
    default:
        return false;
    }
}

// Scales the colour channels and drops the fraction, 100 becoming 83; alpha is kept.
juce::Colour FreePianoRollDarkened(juce::Colour colour)
{
    const auto scaled = [](uint8_t channel) { return static_cast<uint8_t>(channel * 0.8333333f); };
    return juce::Colour(scaled(colour.getRed()), scaled(colour.getGreen()), scaled(colour.getBlue()),
                        colour.getAlpha());
}

} // namespace

void FreePianoRoll1024::PaintDrawables(juce::Graphics& g)
{
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    // Both counts are divisors below.
    if (maxLength == 0 || rows == 0)
        return;
    const float sw = width / static_cast<float>(maxLength);
    const float rh = height / static_cast<float>(rows);
    const float s = GetScale();
    PaintBackground(g, width, height, sw, rh);
    // During a move or rubber band the range lives in workingRange; selection changes only on
    // release.
    const Range shown = moving ? workingRange : selection;
    // An empty range is shown as a cursor, three scaled pixels wide and centred on its step.
    if (shown.IsEmpty()) {
        g.setColour(cursorColour);
        g.fillRect(shown.start * sw - 1.5f * s, 0.0f, 3.0f * s, height);
    }
    if (isWorking && hovered >= 0 && static_cast<uint32_t>(hovered) < working.count) {
        const freeroll::Note& note = working[static_cast<uint32_t>(hovered)];
        // The guide line follows the edge being dragged, and is thicker while a started drag is
        // not positioned freely.
        const float at = mode == kModeStretchEnd ? note.End() : note.start;
        g.setColour(juce::Colours::black);
        g.fillRect(at * sw, 0.0f, (dragStarted && !freePositioning ? 4.0f : 2.0f) * s, height);
    }
    PaintNotes(g, sw, rh);
    PaintTrackEnd(g, width, height, sw, s);
    if (running) {
        g.setColour(playbackLineColour);
        g.fillRect(static_cast<float>(static_cast<int>(playbackPosition * sw)), 0.0f, 1.0f, height);
    }
    if (mode == kModeRubberBand) {
        g.setColour(juce::Colours::white);
        // Band rows count from the bottom, pixels from the top. With 24 rows, a band from row 3
        // that is 4 high starts 17 rows down.
        g.drawRect(band[0] * sw, (static_cast<float>(rows) - band[1] - band[3]) * rh, band[2] * sw, band[3] * rh,
                   2.0f);
    }
}

void FreePianoRoll1024::PaintBackground(juce::Graphics& g, float width, float height, float sw, float rh) const
{
    const uint32_t groups = maxLength / 4;
    if (groups > 0) {
        const float groupWidth = width / static_cast<float>(groups);
        for (uint32_t r = 0; r < rows; ++r) {
            // Row 0 is painted at the top and holds the highest pitch: with lowest 36 and 24 rows
            // it is 59.
            const int pitch = static_cast<int>(lowest + rows - 1 - r);
            for (uint32_t group = 0; group < groups; ++group) {
                juce::Colour colour = group % 2 == 0 ? bgDark : bgLight;
                if (scaleIndex != 0 && freeroll::InScale(pitch, Mask()))
                    colour = colour.interpolatedWith(notesColour, 0.25f);
                if (FreePianoRollIsBlackKey(pitch))
                    colour = FreePianoRollDarkened(colour);
                g.setColour(colour);
                g.fillRect(static_cast<float>(group) * groupWidth, static_cast<float>(r) * rh, groupWidth, rh);
            }
        }
    }
    g.setColour(linesColour);
    // Adding 0.5 before the cast rounds to whole pixels, which keeps the lines sharp.
    if (height > 0.0f)
        for (uint32_t i = 0; i < maxLength; ++i)
            g.fillRect(static_cast<float>(static_cast<int>(static_cast<float>(i) * sw + 0.5f)), 0.0f, 1.0f, height);
    if (width > 0.0f)
        for (uint32_t j = 0; j < rows; ++j)
            g.fillRect(0.0f, static_cast<float>(static_cast<int>(static_cast<float>(j) * rh + 0.5f)), width, 1.0f);
}

void FreePianoRoll1024::PaintNotes(juce::Graphics& g, float sw, float rh) const
{
    for (const freeroll::Note& note : GetActive()) {
        // With lowest 36 and 24 rows, pitch 59 gives 60 - 59 - 1 = 0, the top row. Very short
        // notes are drawn at kMinLength so they stay visible.
        const juce::Rectangle<float> box(note.start * sw,
                                         static_cast<float>(static_cast<int>(lowest + rows) - note.pitch - 1) * rh,
                                         std::max(note.length, freeroll::kMinLength) * sw, rh);
        juce::Colour colour = GetNoteColour(static_cast<float>(note.velocity) / 127.0f);
        if ((note.flags & freeroll::kHighlighted) != 0)
            colour = colour.withRotatedHue(0.5f);
        g.setColour(colour);
        g.fillRect(box);
        g.setColour(note.IsSelected() ? editedNoteColour : juce::Colours::black);
        g.drawRect(box, 1.0f);
    }
}

void FreePianoRoll1024::PaintTrackEnd(juce::Graphics& g, float width, float height, float sw, float s) const
{
    float x = static_cast<float>(trackLength) * sw;
    // A track as long as the roll would put its end line just outside the right edge, so it is
    // pulled in.
    if (x == width)
        x -= 2.0f * s;
    g.setColour(trackLengthColour);
    g.fillRect(static_cast<float>(static_cast<int>(x)), 0.0f, 1.0f, height);
    g.setColour(inactiveColour);
    g.fillRect(x + 1.0f, 0.0f, width - x - 1.0f, height);
}

} // namespace Vellmar::DuveZezorizIdo
